// Helpers of the tests of the template lists, the script-tree converter and
// the game file creator: script trees from XML text, a one-line text form of
// a tree to compare against, a big- to little-endian rewrite of SML images
// (the engine reads SML little-endian only), a fresh folder per test and a
// runner for the real tool binaries.
#pragma once

#include "core/TaString.h"
#include "files/TaProcess.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace ta_templates_test
{

namespace fs = std::filesystem;

typedef std::vector<uint8_t> Bytes;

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

// What a tool run gave back.
struct SToolRun
{
    int32_t ExitCode = -1000; // -1000 when the tool could not be started
    std::string Out;
    std::string Err;
};

inline std::string ToolPath(const char* name)
{
    const char* fromEnvironment = std::getenv("TA_TOOLS_DIR");
    return std::string(fromEnvironment != nullptr && fromEnvironment[0] != 0 ? fromEnvironment : TA_TOOLS_DIR) + "/" +
           name;
}

// Runs a tool of <build>/bin with the arguments, each quoted so that it
// arrives unchanged (an empty one included), and waits for it. The exit code
// is the one a shell sees (0..255).
inline SToolRun RunTool(const char* name, const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
    {
        if (!text.empty())
            text += ' ';
        text += TaOsQuoteArgument(argument.c_str());
    }
    SToolRun run;
    CTaProcess process;
    // The process object echoes each start and reports failed children on
    // standard output: keep that out of the test log.
    ::testing::internal::CaptureStdout();
    process.RunProcessAsync(ToolPath(name).c_str(), text.c_str());
    if (process.GetStatus() == CTaProcess::e_process_running)
    {
        CTaProcess* processes[1] = {&process};
        while (!process.HasEnded())
            CTaProcess::WaitForAny(processes, 1, 1000);
        run.ExitCode = process.GetExitCode();
        TTaString<char> out;
        TTaString<char> error;
        process.WaitForCompletionRetrieveOutput(out, error);
        run.Out = out.GetText();
        run.Err = error.GetText();
    }
    ::testing::internal::GetCapturedStdout();
    CTaProcess::ClearErrors();
    return run;
}

// A fresh folder per test, removed afterwards.
class TemplatesToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("ta_templates_") + std::to_string(getpid()) + "_" + info->test_suite_name() +
                           "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        m_root = fs::path(::testing::TempDir()) / name;
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }
    void WriteText(const std::string& relative, const std::string& text) const
    {
        std::ofstream out(m_root / relative, std::ios::binary);
        out << text;
    }
    Bytes ReadBytes(const std::string& relative) const
    {
        std::ifstream in(m_root / relative, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& relative) const { return fs::exists(m_root / relative); }
    // Entry names of the test folder, sorted (temporary files would show here).
    std::vector<std::string> EntryNames() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_root))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_root;
};

} // namespace ta_templates_test
