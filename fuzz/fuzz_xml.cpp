// Fuzzes the XML parser with arbitrary text. Besides the sanitizers' checks:
// the nesting measure never falls below the depth TinyXML really reaches, and
// whatever parses must print as text that parses back to an equal tree and
// prints identically.
#include "files/TaScriptTreeSerializerXML.h"
#include "files/TaXmlNesting.h"
#include "support/TaTinyXmlDepth.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.append(8, '\0'); // the padding TinyXML's UTF-8 reading may step into

    // Inputs are small (libFuzzer's -max_len), so TinyXML may be run directly
    // to compare its real depth with the measure.
    const int measured = TaXmlNestingDepth(text.c_str(), TA_SCRIPT_TREE_MAX_DEPTH);
    if (measured <= TA_SCRIPT_TREE_MAX_DEPTH)
    {
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        if (ta_test_support::TinyXmlDepth(&document) > measured)
            std::abort();
    }

    CTaScriptTreeSerializerXML xml;
    CTaScriptTree tree;
    if (!xml.Parse(tree, TTaString<char>(text.c_str())))
    {
        if (tree.GetRootNode())
            std::abort(); // a refused text leaves an empty tree
        return 0;
    }
    TTaString<char> printed;
    if (!xml.Dump(tree, printed))
        std::abort();
    CTaScriptTree again;
    if (!xml.Parse(again, printed) || !(*again.GetRootNode() == *tree.GetRootNode()))
        std::abort();
    TTaString<char> reprinted;
    if (!xml.Dump(again, reprinted) || !(printed == reprinted))
        std::abort();
    return 0;
}
