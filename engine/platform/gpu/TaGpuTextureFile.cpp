#include "platform/gpu/TaGpuTextureFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "files/TaTgaImage.h"
#include "platform/os/TaOsFile.h"

namespace
{

// A little-endian 32-bit word.
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool Fail(std::string& error, STaGpuTextureImage& image, const char* format, ...) __attribute__((format(printf, 3, 4)));
bool Fail(std::string& error, STaGpuTextureImage& image, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    error = text;
    image.Clear();
    return false;
}

// Levels a width × height chain can have: down to 1 × 1.
uint32_t MaxLevels(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    for (uint32_t size = width > height ? width : height; size > 1; size /= 2)
        ++levels;
    return levels;
}

uint32_t LevelSize(uint32_t size, uint32_t level)
{
    size >>= level;
    return size ? size : 1;
}

// Bytes of a level as stored in the file (bits per pixel for the
// uncompressed layouts), in 64-bit arithmetic.
uint64_t StoredLevelBytes(uint32_t deviceFormat, uint32_t bitsPerPixel, uint32_t width, uint32_t height)
{
    if (TaGpuFormatIsCompressed(deviceFormat))
        return ((uint64_t(width) + 3) / 4) * ((uint64_t(height) + 3) / 4) * uint64_t(TaGpuFormatBytes(deviceFormat));
    return uint64_t(width) * height * (bitsPerPixel / 8);
}

bool CheckSize(uint32_t width, uint32_t height, uint32_t levels, const char* kind, std::string& error,
               STaGpuTextureImage& image)
{
    if (width == 0 || height == 0 || width > TA_GPU_TEXTURE_FILE_MAX_SIZE || height > TA_GPU_TEXTURE_FILE_MAX_SIZE)
        return Fail(error, image, "%s: size %u x %u is outside 1 to %u", kind, width, height,
                    TA_GPU_TEXTURE_FILE_MAX_SIZE);
    if (levels > MaxLevels(width, height))
        return Fail(error, image, "%s: %u mip levels for %u x %u (at most %u)", kind, levels, width, height,
                    MaxLevels(width, height));
    return true;
}

// An uncompressed layout given by channel masks: each mask is 0 or eight
// contiguous bits on a byte boundary.
struct SMaskLayout
{
    uint32_t Bytes = 0;                     // per pixel: 1, 3 or 4
    int Shift[4] = {-1, -1, -1, -1};        // R, G, B, A: bit position, −1 when absent
    bool Luminance = false;                 // R's byte feeds R, G and B
};

bool MaskShift(uint32_t mask, uint32_t bits, int& shift)
{
    if (mask == 0)
        return true;
    for (uint32_t s = 0; s + 8 <= bits; s += 8)
        if (mask == (0xFFu << s))
        {
            shift = int(s);
            return true;
        }
    return false;
}

// Widens one stored level to B, G, R, A bytes (the A8R8G8B8 memory order).
void Widen(const SMaskLayout& layout, const uint8_t* in, uint64_t pixels, uint8_t* out)
{
    for (uint64_t i = 0; i < pixels; ++i, in += layout.Bytes, out += 4)
    {
        uint32_t value = 0;
        for (uint32_t b = 0; b < layout.Bytes; ++b)
            value |= uint32_t(in[b]) << (8 * b);
        auto channel = [&](int k, uint8_t absent) {
            return layout.Shift[k] < 0 ? absent : uint8_t(value >> layout.Shift[k]);
        };
        uint8_t r = channel(0, 0), g = layout.Luminance ? r : channel(1, 0), b = layout.Luminance ? r : channel(2, 0);
        out[0] = b;
        out[1] = g;
        out[2] = r;
        out[3] = channel(3, 0xFF);
    }
}

// Reads `levels` levels stored back to back from `data` (`size` bytes held).
// `widen` null copies the stored bytes; otherwise the level is widened to
// four bytes per pixel. `sizePrefix` (KTX) puts a 32-bit byte count before
// each level, which must equal the level's size, and pads levels to 4 bytes.
bool ReadLevels(const char* kind, const uint8_t* data, size_t size, uint64_t offset, uint32_t storedBits,
                const SMaskLayout* widen, bool sizePrefix, uint32_t levels, STaGpuTextureImage& image,
                std::string& error)
{
    // Every level's offset and size first, then the allocations.
    std::vector<uint64_t> offsets(levels), sizes(levels);
    for (uint32_t level = 0; level < levels; ++level)
    {
        uint32_t w = LevelSize(image.Width, level), h = LevelSize(image.Height, level);
        uint64_t bytes = StoredLevelBytes(image.Format, storedBits, w, h);
        if (sizePrefix)
        {
            if (offset + 4 > size)
                return Fail(error, image, "%s: level %u's size lies past the end of the file", kind, level);
            uint64_t stated = U32(data + offset);
            offset += 4;
            if (stated != bytes)
                return Fail(error, image, "%s: level %u holds %llu bytes, a %u x %u level needs %llu", kind, level,
                            (unsigned long long)stated, w, h, (unsigned long long)bytes);
        }
        if (offset + bytes > size)
            return Fail(error, image, "%s: level %u (%llu bytes at %llu) lies past the end of the file (%zu bytes)",
                        kind, level, (unsigned long long)bytes, (unsigned long long)offset, size);
        offsets[level] = offset;
        sizes[level] = bytes;
        offset += bytes;
        if (sizePrefix)
            offset = (offset + 3) & ~uint64_t(3);
    }
    image.Levels.resize(levels);
    for (uint32_t level = 0; level < levels; ++level)
    {
        const uint8_t* at = data + offsets[level];
        if (!widen)
        {
            image.Levels[level].assign(at, at + sizes[level]);
            continue;
        }
        uint64_t pixels = sizes[level] / widen->Bytes;
        image.Levels[level].resize(size_t(pixels * 4));
        Widen(*widen, at, pixels, image.Levels[level].data());
    }
    return true;
}

// DDS header fields (after the 4-byte magic; offsets from the file's start).
constexpr uint32_t DDSD_DEPTH = 0x800000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40,
                   DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_VOLUME = 0x200000;

}  // namespace

void STaGpuTextureImage::Clear()
{
    Format = TA_GPU_FMT_UNKNOWN;
    Width = Height = 0;
    Levels.clear();
}

bool TaGpuReadDDS(const uint8_t* data, size_t size, STaGpuTextureImage& image, std::string& error)
{
    image.Clear();
    if (size < 4 || memcmp(data, "DDS ", 4) != 0)
        return Fail(error, image, "DDS: not a DDS file (no \"DDS \" signature)");
    if (size < 128)
        return Fail(error, image, "DDS: the header needs 128 bytes, the file has %zu", size);
    if (U32(data + 4) != 124 || U32(data + 76) != 32)
        return Fail(error, image, "DDS: bad header sizes (%u, %u)", U32(data + 4), U32(data + 76));
    const uint32_t flags = U32(data + 8), height = U32(data + 12), width = U32(data + 16);
    const uint32_t depth = U32(data + 24), caps2 = U32(data + 112);
    uint32_t levels = U32(data + 28);
    if (levels == 0)
        levels = 1;
    if (caps2 & DDSCAPS2_CUBEMAP)
        return Fail(error, image, "DDS: cube maps are not supported");
    if ((caps2 & DDSCAPS2_VOLUME) || ((flags & DDSD_DEPTH) && depth > 1))
        return Fail(error, image, "DDS: volume textures are not supported");
    if (!CheckSize(width, height, levels, "DDS", error, image))
        return false;

    const uint32_t pfFlags = U32(data + 80), fourCC = U32(data + 84), bits = U32(data + 88);
    const uint32_t masks[4] = {U32(data + 92), U32(data + 96), U32(data + 100), U32(data + 104)};
    image.Width = width;
    image.Height = height;
    if (pfFlags & DDPF_FOURCC)
    {
        if (fourCC == TaGpuFourCC('D', 'X', '1', '0'))
            return Fail(error, image, "DDS: the DX10 header extension is not supported");
        switch (fourCC)
        {
        case TA_GPU_FMT_DXT1: case TA_GPU_FMT_DXT3: case TA_GPU_FMT_DXT5: case TA_GPU_FMT_BC4: case TA_GPU_FMT_BC5:
            image.Format = fourCC;
            break;
        case TaGpuFourCC('B', 'C', '4', 'U'): image.Format = TA_GPU_FMT_BC4; break;
        case TaGpuFourCC('B', 'C', '5', 'U'): image.Format = TA_GPU_FMT_BC5; break;
        default:
        {
            char code[5] = {char(fourCC), char(fourCC >> 8), char(fourCC >> 16), char(fourCC >> 24), 0};
            for (char& c : code)
                if (c && (c < 32 || c > 126))
                    c = '?';
            return Fail(error, image, "DDS: compressed format \"%s\" is not supported", code);
        }
        }
        return ReadLevels("DDS", data, size, 128, 0, nullptr, false, levels, image, error);
    }

    SMaskLayout layout;
    bool ok = false;
    if ((pfFlags & DDPF_RGB) && (bits == 32 || bits == 24))
    {
        layout.Bytes = bits / 8;
        ok = MaskShift(masks[0], bits, layout.Shift[0]) && MaskShift(masks[1], bits, layout.Shift[1]) &&
             MaskShift(masks[2], bits, layout.Shift[2]) &&
             ((pfFlags & DDPF_ALPHAPIXELS) ? MaskShift(masks[3], bits, layout.Shift[3]) : true) &&
             layout.Shift[0] >= 0 && layout.Shift[1] >= 0 && layout.Shift[2] >= 0;
    }
    else if ((pfFlags & DDPF_LUMINANCE) && bits == 8 && masks[0] == 0xFF)
    {
        layout.Bytes = 1;
        layout.Shift[0] = 0;
        layout.Luminance = true;
        ok = true;
    }
    else if ((pfFlags & DDPF_ALPHA) && bits == 8)
    {
        layout.Bytes = 1;
        layout.Shift[3] = 0;
        ok = true;
    }
    if (!ok)
        return Fail(error, image, "DDS: pixel format (flags 0x%x, %u bits, masks %08x %08x %08x %08x) is not supported",
                    pfFlags, bits, masks[0], masks[1], masks[2], masks[3]);
    const bool alpha = layout.Shift[3] >= 0;
    image.Format = alpha ? TA_GPU_FMT_A8R8G8B8 : TA_GPU_FMT_X8R8G8B8;
    // The device's own byte order is stored as it is.
    const bool native = bits == 32 && layout.Shift[0] == 16 && layout.Shift[1] == 8 && layout.Shift[2] == 0 &&
                        (layout.Shift[3] == 24 || !alpha);
    // Level sizes are checked against the stored bits; the device format is
    // four bytes a pixel either way.
    const uint32_t deviceFormat = image.Format;
    image.Format = TA_GPU_FMT_UNKNOWN;  // StoredLevelBytes: uncompressed
    bool read = ReadLevels("DDS", data, size, 128, bits, native ? nullptr : &layout, false, levels, image, error);
    if (read)
        image.Format = deviceFormat;
    return read;
}

bool TaGpuReadKTX(const uint8_t* data, size_t size, STaGpuTextureImage& image, std::string& error)
{
    static const uint8_t identifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    image.Clear();
    if (size < 12 || memcmp(data, identifier, 12) != 0)
        return Fail(error, image, "KTX: not a KTX 1.1 file (bad identifier)");
    if (size < 64)
        return Fail(error, image, "KTX: the header needs 64 bytes, the file has %zu", size);
    if (U32(data + 12) != 0x04030201)
        return Fail(error, image, "KTX: only little-endian files are supported (endianness 0x%08x)", U32(data + 12));
    const uint32_t glType = U32(data + 16), glFormat = U32(data + 24), internal = U32(data + 28);
    const uint32_t width = U32(data + 36), height = U32(data + 40), depth = U32(data + 44);
    const uint32_t arrays = U32(data + 48), faces = U32(data + 52), keyValueBytes = U32(data + 60);
    uint32_t levels = U32(data + 56);
    if (levels == 0)
        levels = 1;
    if (faces == 6)
        return Fail(error, image, "KTX: cube maps are not supported");
    if (faces != 1)
        return Fail(error, image, "KTX: %u faces (only 1 is supported)", faces);
    if (depth > 1)
        return Fail(error, image, "KTX: volume textures are not supported");
    if (arrays != 0)
        return Fail(error, image, "KTX: texture arrays are not supported");
    if (!CheckSize(width, height, levels, "KTX", error, image))
        return false;

    SMaskLayout rgba;  // bytes R, G, B, A
    rgba.Bytes = 4;
    rgba.Shift[0] = 0;
    rgba.Shift[1] = 8;
    rgba.Shift[2] = 16;
    rgba.Shift[3] = 24;
    const SMaskLayout* widen = nullptr;
    uint32_t storedBits = 0;
    switch (internal)
    {
    case 0x8058:  // GL_RGBA8
        if (glType != 0x1401 || glFormat != 0x1908)
            return Fail(error, image, "KTX: RGBA8 with type 0x%x and format 0x%x is not supported", glType, glFormat);
        widen = &rgba;
        storedBits = 32;
        break;
    case 0x83F0: case 0x83F1: image.Format = TA_GPU_FMT_DXT1; break;  // RGB and RGBA DXT1
    case 0x83F2: image.Format = TA_GPU_FMT_DXT3; break;
    case 0x83F3: image.Format = TA_GPU_FMT_DXT5; break;
    case 0x8DBB: image.Format = TA_GPU_FMT_BC4; break;  // RGTC1 red
    case 0x8DBD: image.Format = TA_GPU_FMT_BC5; break;  // RGTC2 red-green
    default: return Fail(error, image, "KTX: internal format 0x%x is not supported", internal);
    }
    if (image.Format != TA_GPU_FMT_UNKNOWN && (glType != 0 || glFormat != 0))
        return Fail(error, image, "KTX: a compressed format with type 0x%x and format 0x%x", glType, glFormat);
    image.Width = width;
    image.Height = height;
    const uint64_t start = 64 + uint64_t(keyValueBytes);
    if (start > size)
        return Fail(error, image, "KTX: %u bytes of key/value data lie past the end of the file", keyValueBytes);
    bool read = ReadLevels("KTX", data, size, start, storedBits, widen, true, levels, image, error);
    if (read && widen)
        image.Format = TA_GPU_FMT_A8R8G8B8;
    return read;
}

bool TaGpuReadTGA(const uint8_t* data, size_t size, STaGpuTextureImage& image, std::string& error)
{
    image.Clear();
    STaTgaHeader header;
    if (!TaTgaReadHeader(data, size, header))
        return Fail(error, image, "TGA: the header needs 18 bytes, the file has %zu", size);
    const uint32_t kind = header.ImageType & 7u;
    const bool known = (header.ImageType == 2 || header.ImageType == 3 || header.ImageType == 10 ||
                        header.ImageType == 11) &&
                       ((kind == 2 && (header.PixelDepth == 24 || header.PixelDepth == 32)) ||
                        (kind == 3 && header.PixelDepth == 8));
    if (!known)
        return Fail(error, image, "TGA: image type %u at %u bits is not supported (types 2, 3, 10, 11; 8, 24, 32 bits)",
                    header.ImageType, header.PixelDepth);
    if (header.Width > TA_GPU_TEXTURE_FILE_MAX_SIZE || header.Height > TA_GPU_TEXTURE_FILE_MAX_SIZE ||
        header.Width == 0 || header.Height == 0)
        return Fail(error, image, "TGA: size %u x %u is outside 1 to %u", header.Width, header.Height,
                    TA_GPU_TEXTURE_FILE_MAX_SIZE);
    CTaTgaImage tga;
    if (!tga.Decode(data, size))
        return Fail(error, image, "TGA: the pixel data is truncated or damaged");
    image.Format = tga.HasAlpha() ? TA_GPU_FMT_A8R8G8B8 : TA_GPU_FMT_X8R8G8B8;
    image.Width = tga.GetWidth();
    image.Height = tga.GetHeight();
    image.Levels.resize(1);
    image.Levels[0].swap(tga.GetPixels());  // B, G, R, A rows, top first: A8R8G8B8's memory order
    return true;
}

bool TaGpuReadTextureFile(const uint8_t* data, size_t size, STaGpuTextureImage& image, std::string& error)
{
    if (size >= 4 && memcmp(data, "DDS ", 4) == 0)
        return TaGpuReadDDS(data, size, image, error);
    if (size >= 4 && memcmp(data, "\xABKTX", 4) == 0)
        return TaGpuReadKTX(data, size, image, error);
    return TaGpuReadTGA(data, size, image, error);
}

TaGpuResult TaGpuCreateTextureFromImage(ITaGpuDevice* device, const STaGpuTextureImage& image,
                                        ITaGpuTexture** texture, std::string& error)
{
    if (!texture)
        return TA_GPU_ERR_INVALIDCALL;
    *texture = nullptr;
    if (!device || image.Levels.empty())
    {
        error = "texture: no device or no image";
        return TA_GPU_ERR_INVALIDCALL;
    }
    ITaGpuTexture* made = nullptr;
    TaGpuResult result = device->CreateTexture(image.Width, image.Height, uint32_t(image.Levels.size()), 0,
                                               image.Format, TA_GPU_POOL_MANAGED, &made);
    if (result != TA_GPU_OK)
    {
        error = "texture: the device refused a " + std::to_string(image.Width) + " x " + std::to_string(image.Height) +
                " " + TaGpuFormatName(image.Format) + " texture";
        return result;
    }
    for (uint32_t level = 0; level < image.Levels.size(); ++level)
    {
        STaGpuLockedRect locked;
        STaGpuSurfaceDesc desc;
        made->GetLevelDesc(level, &desc);
        const std::vector<uint8_t>& bytes = image.Levels[level];
        if (bytes.size() != TaGpuLevelBytes(image.Format, desc.Width, desc.Height) ||
            (result = made->LockRect(level, &locked, nullptr, 0)) != TA_GPU_OK)
        {
            error = "texture: level " + std::to_string(level) + " cannot be filled";
            made->Release();
            return result != TA_GPU_OK ? result : TA_GPU_ERR_INVALIDCALL;
        }
        memcpy(locked.Bits, bytes.data(), bytes.size());
        made->UnlockRect(level);
    }
    *texture = made;
    return TA_GPU_OK;
}

TaGpuResult TaGpuCreateTextureFromFileInMemory(ITaGpuDevice* device, const void* data, size_t size,
                                               ITaGpuTexture** texture, std::string& error)
{
    if (texture)
        *texture = nullptr;
    STaGpuTextureImage image;
    if (!data || !TaGpuReadTextureFile(static_cast<const uint8_t*>(data), size, image, error))
        return TA_GPU_ERR_INVALIDCALL;
    return TaGpuCreateTextureFromImage(device, image, texture, error);
}

TaGpuResult TaGpuCreateTextureFromFile(ITaGpuDevice* device, const char* path, ITaGpuTexture** texture,
                                       std::string& error)
{
    if (texture)
        *texture = nullptr;
    STaOsFile* file = path ? TaOsFileOpen(path, e_os_file_read) : nullptr;
    if (!file)
    {
        error = std::string("The file '") + (path ? path : "") + "' can't be opened for reading.";
        return TA_GPU_ERR_NOTAVAILABLE;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = TaOsFileRead(file, chunk, sizeof(chunk))) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    bool failed = TaOsFileHasFailed(file);
    TaOsFileClose(file);
    if (failed)
    {
        error = std::string("Could not read file '") + path + "'.";
        return TA_GPU_ERR_NOTAVAILABLE;
    }
    TaGpuResult result = TaGpuCreateTextureFromFileInMemory(device, bytes.data(), bytes.size(), texture, error);
    if (result != TA_GPU_OK)
        error = std::string(path) + ": " + error;
    return result;
}
