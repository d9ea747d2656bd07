// Fuzzes the SML loader with arbitrary bytes. Besides the sanitizers'
// checks: a refused image leaves the tree alone; whatever loads saves and
// loads again to settled bytes, and prints as XML that parses back to the
// same printed text.
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    CTaScriptTreeSerializerSML sml;
    CTaScriptTree tree;
    if (!sml.LoadSmlFromMemory(tree, bytes.empty() ? nullptr : bytes.data(), static_cast<unsigned int>(size)))
    {
        if (tree.GetRootNode())
            std::abort(); // a refused image must leave the tree alone
        return 0;
    }

    // Numbers read from texts lose what "%f" does not show, so the images settle
    // from the second save on: save, load, save and load again must repeat it.
    CTaArray<unsigned char> first;
    if (!sml.SaveSmlToImage(tree, false, first))
        std::abort();
    CTaScriptTree settled;
    if (!sml.LoadSmlFromMemory(settled, first.GetData(), static_cast<unsigned int>(first.GetCount())))
        std::abort();
    CTaArray<unsigned char> second;
    if (!sml.SaveSmlToImage(settled, false, second))
        std::abort();
    CTaScriptTree again;
    if (!sml.LoadSmlFromMemory(again, second.GetData(), static_cast<unsigned int>(second.GetCount())))
        std::abort();
    CTaArray<unsigned char> third;
    if (!sml.SaveSmlToImage(again, false, third) || !(second == third))
        std::abort();

    CTaScriptTreeSerializerXML xml;
    TTaString<char> printed;
    if (!xml.Dump(tree, printed))
        std::abort();
    CTaScriptTree parsed;
    if (!xml.Parse(parsed, printed))
        std::abort();
    TTaString<char> reprinted;
    if (!xml.Dump(parsed, reprinted) || !(printed == reprinted))
        std::abort();
    return 0;
}
