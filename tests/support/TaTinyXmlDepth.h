// The element depth of a document TinyXML built, measured without recursion:
// the reference the XML nesting measure is checked against, by the XML tests
// and by the XML fuzz target.
#pragma once

#include <tinyxml.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace ta_test_support
{

inline int TinyXmlDepth(const TiXmlNode* root)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> pending;
    for (const TiXmlNode* child = root->FirstChild(); child; child = child->NextSibling())
        pending.emplace_back(child, 1);
    while (!pending.empty())
    {
        const std::pair<const TiXmlNode*, int> item = pending.back();
        pending.pop_back();
        if (!item.first->ToElement())
            continue;
        deepest = std::max(deepest, item.second);
        for (const TiXmlNode* child = item.first->FirstChild(); child; child = child->NextSibling())
            pending.emplace_back(child, item.second + 1);
    }
    return deepest;
}

} // namespace ta_test_support
