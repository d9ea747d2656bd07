// Fuzzes the texture compiler's image-reading layer: the first byte picks the
// reader (0 TGA, 1 PNG, 2 JPEG, by its value modulo 3), the rest is the file.
// Besides the sanitizers' checks: a refused file leaves the image empty, and a
// decoded one has sane dimensions and exactly four bytes per pixel.
#include "TaTextureCompiler/TaTextureImage.h"
#include "files/TaTgaImage.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const ETaTextureImageKind s_kinds[3] = {e_texture_image_tga, e_texture_image_png, e_texture_image_jpeg};
    const ETaTextureImageKind kind = s_kinds[data[0] % 3];
    // A copy of exactly the file's bytes, so that reads past its end are caught.
    std::vector<uint8_t> file(data + 1, data + size);
    STaTextureImage image;
    if (!TaDecodeTextureImage(kind, file.data(), file.size(), image))
    {
        if (!image.Pixels.empty() || image.Width != 0 || image.Height != 0)
            std::abort();
        return 0;
    }
    const uint64_t pixels = static_cast<uint64_t>(image.Width) * image.Height;
    if (pixels == 0 || pixels > CTaTgaImage::MAX_PIXELS || image.Pixels.size() != pixels * 4)
        std::abort();
    if (kind == e_texture_image_jpeg && image.HasAlpha)
        std::abort();
    // Sources without alpha decode opaque.
    if (!image.HasAlpha)
    {
        for (size_t i = 3; i < image.Pixels.size(); i += 4)
        {
            if (image.Pixels[i] != 0xFF)
                std::abort();
        }
    }
    return 0;
}
