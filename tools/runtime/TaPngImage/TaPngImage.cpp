#include "TaPngImage/TaPngImage.h"

#include <png.h>

#include <vector>

#include "platform/os/TaOsFile.h"

namespace
{
bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}
} // namespace

bool TaWritePng(const char* path, int width, int height, const uint32_t* pixels, std::string* error)
{
    if (!path || !pixels || width <= 0 || height <= 0)
        return Fail(error, "no picture to write");
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        rgb.insert(rgb.end(), {uint8_t(pixels[i] >> 16), uint8_t(pixels[i] >> 8), uint8_t(pixels[i])});

    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call measures, the second encodes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr))
    {
        const std::string reason = image.message;
        png_image_free(&image);
        return Fail(error, "cannot encode the picture: " + reason);
    }
    std::vector<uint8_t> encoded(size);
    const bool encodedOk = png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), 0, nullptr) != 0;
    const std::string message = image.message;
    png_image_free(&image);
    if (!encodedOk)
        return Fail(error, "cannot encode the picture: " + message);

    STaOsFile* file = TaOsFileOpen(path, e_os_file_write);
    if (!file)
        return Fail(error, std::string("cannot write ") + path);
    if (TaOsFileWrite(file, encoded.data(), size) != size)
    {
        TaOsFileDiscard(file);
        return Fail(error, std::string("cannot write ") + path);
    }
    if (!TaOsFileClose(file))
        return Fail(error, std::string("cannot write ") + path);
    return true;
}
