// Fuzzes the PSD reader of the texture compiler: the whole document (layers,
// names, masks, channel planes) and its merged picture alone. Besides the
// sanitizers' checks: every layer of a loaded document holds exactly its
// rectangle's pixels, and a decoded merged picture four bytes per pixel.
#include "TaTextureCompiler/TaPSDFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the file's bytes, so that reads past its end are caught.
    std::vector<uint8_t> file(data, data + size);
    CTaPSDFile document;
    if (document.Parse(file.data(), file.size()))
    {
        for (int32_t i = 0; i < document.GetLayerCount(); ++i)
        {
            const STaPSDLayer& layer = document.GetLayer(i);
            if (layer.GetWidth() < 0 || layer.GetHeight() < 0 || layer.Name.size() > CTaPSDFile::MAX_NAME ||
                layer.Pixels.size() != static_cast<size_t>(layer.GetWidth()) * layer.GetHeight() * 4)
                std::abort();
        }
        const std::vector<std::string> paths(static_cast<size_t>(document.GetLayerCount()), "out\\layer00.dds");
        if (TaPSDLayerListText(document, paths).empty())
            std::abort();
    }
    STaTextureImage image;
    if (CTaPSDFile::DecodeMergedImage(file.data(), file.size(), image))
    {
        if (image.Width == 0 || image.Height == 0 ||
            image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height * 4)
            std::abort();
    }
    else if (!image.Pixels.empty())
        std::abort();
    return 0;
}
