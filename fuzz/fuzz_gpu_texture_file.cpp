// Fuzzes the GPU layer's texture-file readers (DDS, KTX, TGA: the reader is
// picked by the file's first bytes, as the loader does) and the block
// decoder over every level read. Besides the sanitizers' checks: a refused
// file leaves the image empty with a reason, and a read one has sane sizes and
// exactly the bytes each level needs in the device's layout.
#include "platform/gpu/TaGpuBlockDecode.h"
#include "platform/gpu/TaGpuTextureFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the file's bytes, so that reads past its end are caught.
    std::vector<uint8_t> file(data, data + size);
    STaGpuTextureImage image;
    std::string error;
    if (!TaGpuReadTextureFile(file.data(), file.size(), image, error))
    {
        if (!image.Levels.empty() || image.Width != 0 || error.empty())
            std::abort();
        return 0;
    }
    if (image.Width == 0 || image.Height == 0 || image.Width > TA_GPU_TEXTURE_FILE_MAX_SIZE ||
        image.Height > TA_GPU_TEXTURE_FILE_MAX_SIZE || image.Levels.empty() || image.Levels.size() > 15)
        std::abort();
    for (size_t level = 0; level < image.Levels.size(); ++level)
    {
        uint32_t w = image.Width >> level, h = image.Height >> level;
        w = w ? w : 1;
        h = h ? h : 1;
        if (image.Levels[level].size() != TaGpuLevelBytes(image.Format, w, h))
            std::abort();
        if (TaGpuFormatIsCompressed(image.Format) && uint64_t(w) * h <= 4096)
        {
            std::vector<uint8_t> rgba;
            if (!TaGpuDecodeLevel(image.Format, image.Levels[level].data(), image.Levels[level].size(), w, h, rgba) ||
                rgba.size() != size_t(w) * h * 4)
                std::abort();
        }
    }
    return 0;
}
