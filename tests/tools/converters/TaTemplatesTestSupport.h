// Helpers of the tests of the template lists, the script-tree converter and
// the game file creator: script trees from XML text, a one-line text form of
// a tree to compare against, a big- to little-endian rewrite of SML images
// (the engine reads SML little-endian only), and the fresh folder per test
// and the runner of the real tool binaries from tests/support.
#pragma once

#include "core/TaString.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace ta_templates_test
{

namespace fs = std::filesystem;

using ta_test_support::Bytes;
using ta_test_support::RunTool;
using ta_test_support::SToolRun;
using ta_test_support::ToolPath;

// A tree parsed from XML text; fails the test when the text does not parse.
inline void ParseXml(CTaScriptTree& tree, const char* text)
{
    CTaScriptTreeSerializerXML serializer;
    ASSERT_TRUE(serializer.Parse(tree, text)) << text;
    ASSERT_NE(tree.GetRootNode(), nullptr);
}

// name(attribute=value,...)[child child ...]: names as the XML printer writes
// them (lower case); the attribute list and the child list only when present.
inline std::string Dump(const CTaScriptTreeNode& node)
{
    std::string text = CTaScriptTreeSerializerXML::GetXmlName(node.GetIdentifier());
    if (node.GetAttributeCount() > 0)
    {
        text += '(';
        for (int32_t i = 0; i < node.GetAttributeCount(); ++i)
        {
            const CTaScriptTreeAttribute& attribute = node.GetAttribute(i);
            if (i > 0)
                text += ',';
            text += CTaScriptTreeSerializerXML::GetXmlName(attribute.GetIdentifier());
            text += '=';
            text += attribute.GetValue().GetText();
        }
        text += ')';
    }
    if (node.GetChildCount() > 0)
    {
        text += '[';
        for (int32_t i = 0; i < node.GetChildCount(); ++i)
        {
            if (i > 0)
                text += ' ';
            text += Dump(*node.GetChild(i));
        }
        text += ']';
    }
    return text;
}

// Rewrites a big-endian SML image in place into the little-endian one: every
// number of the node records and of the name table is reversed, texts stay.
// False when the image is not well formed.
class CSmlSwapper
{
public:
    explicit CSmlSwapper(Bytes& bytes) : m_bytes(bytes) {}

    bool Swap()
    {
        if (!SwapNode(0))
            return false;
        uint32_t names = 0;
        if (!SwapU32(&names))
            return false;
        for (uint32_t i = 0; i < names; ++i)
        {
            if (!SkipText())
                return false;
        }
        return m_position == m_bytes.size();
    }

private:
    bool SwapBytes(size_t width, uint64_t* value)
    {
        if (m_bytes.size() - m_position < width)
            return false;
        std::reverse(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position),
                     m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position + width));
        uint64_t result = 0;
        for (size_t i = 0; i < width; ++i)
            result |= static_cast<uint64_t>(m_bytes[m_position + i]) << (8 * i);
        m_position += width;
        if (value)
            *value = result;
        return true;
    }
    bool SwapU32(uint32_t* value)
    {
        uint64_t wide = 0;
        if (!SwapBytes(4, &wide))
            return false;
        *value = static_cast<uint32_t>(wide);
        return true;
    }
    bool SkipText()
    {
        while (m_position < m_bytes.size())
        {
            if (m_bytes[m_position++] == 0)
                return true;
        }
        return false;
    }
    bool SwapNode(int depth)
    {
        uint32_t attributes = 0;
        uint32_t children = 0;
        if (depth > 64 || !SwapBytes(8, nullptr) || !SwapU32(&attributes) || !SwapU32(&children))
            return false;
        for (uint32_t i = 0; i < attributes; ++i)
        {
            uint32_t type = 0;
            if (!SwapBytes(8, nullptr) || !SwapU32(&type))
                return false;
            const bool ok = type == 1   ? SwapBytes(8, nullptr)
                            : type == 2 ? SwapBytes(4, nullptr)
                            : type == 3 ? SwapBytes(4, nullptr)
                            : type == 4 ? SkipText()
                                        : false;
            if (!ok)
                return false;
        }
        for (uint32_t i = 0; i < children; ++i)
        {
            if (!SwapNode(depth + 1))
                return false;
        }
        return true;
    }

    Bytes& m_bytes;
    size_t m_position = 0;
};

// Loads SML bytes (big-endian ones rewritten first) with the engine's reader.
inline bool LoadSml(CTaScriptTree& tree, Bytes bytes, bool bigEndian)
{
    if (bigEndian && !CSmlSwapper(bytes).Swap())
        return false;
    CTaScriptTreeSerializerSML serializer;
    return !bytes.empty() && serializer.LoadSmlFromMemory(tree, bytes.data(), static_cast<unsigned int>(bytes.size()));
}

// A fresh folder per test, removed afterwards.
class TemplatesToolTest : public ta_test_support::TempFolderTest
{
protected:
    TemplatesToolTest() : TempFolderTest("ta_templates_") {}
};

} // namespace ta_templates_test
