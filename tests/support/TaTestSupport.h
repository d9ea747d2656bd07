// Shared fixture of the test programs: a fresh folder per test, removed
// afterwards, byte and text helpers that go around the engine's file code, so
// that the tests check it against the system's own view of the files,
// deterministic sample bytes, and a guard that changes an environment variable
// for the length of a test.
//
// The folder is <TempDir>/<prefix><pid>_<suite>_<test>: the process id keeps
// test programs that ctest runs side by side apart, the suite and test names
// keep the tests of one program apart. Header only, on the standard library and
// GoogleTest alone, so that every test program (the platform layer's included)
// can use it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

namespace ta_test_support
{

namespace fs = std::filesystem;

typedef std::vector<uint8_t> Bytes;

// The one limit every test waits with for a child process, a window or an
// event: generous, so that a slow or loaded machine (sanitizers, two shared
// cores) never turns a wait into a failure, and well under ctest's 600 s per
// test. A test waits on the event it expects, never on a short clock; only a
// test whose subject is a time-out keeps its own short limit.
constexpr int kTestWaitLimitMs = 300000;
constexpr int kTestWaitLimitSeconds = kTestWaitLimitMs / 1000;

// The folder of the running test (not created here). The '/' of parameterised
// test names become '_', so that the folder is one level below the temporary one.
inline fs::path UniqueTestFolder(const std::string& prefix)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        prefix + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return fs::path(::testing::TempDir()) / name;
}

// A system path in the engine's spelling: '\' separators.
inline std::string EngineSpelling(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Writes the file whole, making the folders above it first.
inline void WriteFileBytes(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFileText(const fs::path& path, const std::string& text)
{
    WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

// The whole file; empty when it cannot be read.
inline Bytes ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every whole 32-bit word byte-reversed: what a file written with the word
// swap on holds in place of the plain one.
inline Bytes SwapWords(const Bytes& bytes)
{
    Bytes out(bytes);
    for (size_t i = 0; i + 3 < out.size(); i += 4)
    {
        std::swap(out[i], out[i + 3]);
        std::swap(out[i + 1], out[i + 2]);
    }
    return out;
}

inline std::string ReadFileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names of the entries of a folder (hidden ones included), sorted: leftover
// temporary files of an atomic write show here.
inline std::vector<std::string> SortedEntryNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Deterministic bytes: mostly repeating text with some noise, so that they
// compress but not trivially.
inline Bytes MakeSample(size_t size, uint32_t seed)
{
    Bytes bytes(size);
    uint32_t state = seed * 2654435761u + 1u;
    static const char s_words[] = "the quick brown fox jumps over the lazy dog; texture tile 0123456789 ";
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1664525u + 1013904223u;
        bytes[i] = (state >> 28) == 0 ? static_cast<uint8_t>(state >> 20)
                                      : static_cast<uint8_t>(s_words[(i + (state >> 30)) % (sizeof(s_words) - 1)]);
    }
    return bytes;
}

// Sets (or, with no value, removes) an environment variable and puts the
// previous state back when it goes.
class CScopedEnvironment
{
public:
    CScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CScopedEnvironment()
    {
        if (m_previous)
            setenv(m_name.c_str(), m_previous->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// Base of the fixtures that work in a folder of their own; a fixture names its
// prefix ("ta_files_") in its constructor.
class TempFolderTest : public ::testing::Test
{
protected:
    explicit TempFolderTest(std::string prefix) : m_folderPrefix(std::move(prefix)) {}

    void SetUp() override
    {
        m_root = UniqueTestFolder(m_folderPrefix);
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // Absolute system path of a file inside the test folder.
    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }

    void WriteBytes(const std::string& relative, const Bytes& bytes) const { WriteFileBytes(m_root / relative, bytes); }
    void WriteText(const std::string& relative, const std::string& text) const { WriteFileText(m_root / relative, text); }
    Bytes ReadBytes(const std::string& relative) const { return ReadFileBytes(m_root / relative); }
    std::string ReadText(const std::string& relative) const { return ReadFileText(m_root / relative); }
    bool Exists(const std::string& relative) const { return fs::exists(m_root / relative); }
    // Names of the entries of a folder of the test tree, sorted.
    std::vector<std::string> EntryNames(const std::string& relative = "") const
    {
        return SortedEntryNames(m_root / relative);
    }
    // Regular files of the test folder other than the given ones (leftover
    // temporary files of an atomic write would show here).
    int CountFilesBesides(std::initializer_list<std::string> keep) const
    {
        int count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_root))
        {
            if (!entry.is_regular_file())
                continue;
            bool kept = false;
            for (const std::string& name : keep)
                kept = kept || entry.path().filename() == name;
            count += kept ? 0 : 1;
        }
        return count;
    }

    fs::path m_root;

private:
    std::string m_folderPrefix;
};

// xmllint's answer to an XPath expression over the file, its error text
// included, without trailing new lines and blanks.
inline std::string XPath(const std::string& file, const std::string& expression)
{
    const std::string command = "xmllint --xpath '" + expression + "' '" + file + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return "<popen failed>";
    std::string out;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof(buffer), pipe.get()))
        out.append(buffer, n);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// The names of the events a recording back-end's log begins ("BeginEvent
// <colour> <name>" ... "EndEvent"): every event, each nested one indented by
// two blanks a level, or with `nested` false the outermost ones only.
inline std::vector<std::string> NamedEvents(const std::string& log, bool nested)
{
    std::vector<std::string> events;
    size_t start = 0;
    int depth = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.compare(0, 11, "BeginEvent ") == 0)
        {
            if (nested || depth == 0)
                events.push_back(std::string(size_t(2 * depth), ' ') + line.substr(line.find(' ', 11) + 1));
            ++depth;
        }
        else if (line == "EndEvent")
            --depth;
        start = end + 1;
    }
    return events;
}

} // namespace ta_test_support
