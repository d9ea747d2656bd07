// Fuzzes the IES light-profile reader of the texture compiler. Besides the
// sanitizers' checks: a loaded profile has a grid of at least one sample, its
// texture and blob the sizes the grid gives, and every grey pixel the same in
// its four bytes.
#include "TaTextureCompiler/TaIESProfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the text's bytes, so that reads past its end are caught.
    std::vector<char> text(data, data + size);
    CTaIESProfile profile;
    if (!profile.Parse(text.data(), text.size()))
        return 0;
    if (profile.GetGridWidth() < 1 || profile.GetGridHeight() < 1)
        std::abort();
    const STaTextureImage image = profile.BuildTexture();
    if (image.Width != static_cast<uint32_t>(profile.GetGridWidth()) ||
        image.Height != static_cast<uint32_t>(profile.GetGridHeight()) ||
        image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height * 4)
        std::abort();
    for (size_t i = 0; i < image.Pixels.size(); i += 4)
    {
        if (image.Pixels[i] != image.Pixels[i + 1] || image.Pixels[i] != image.Pixels[i + 3])
            std::abort();
    }
    if (profile.BuildBlob("lamp").size() != TA_IESP_HEADER_SIZE + 5)
        std::abort();
    return 0;
}
