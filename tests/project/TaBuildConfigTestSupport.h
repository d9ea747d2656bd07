// Shared fixture of the build-file and build-command tests: a fresh folder per
// test (with a space in its name, as users' folders have), plain file helpers
// that go around the engine's file code, and a guard that changes an
// environment variable for the length of a test.
#pragma once

#include "core/TaString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <unistd.h>

namespace ta_build_config_test
{

namespace fs = std::filesystem;

class BuildConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
        {
            if (c == '/')
                c = '_';
        }
        m_root = fs::path(::testing::TempDir()) / ("ta_build " + std::to_string(getpid()) + "_" + name);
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
    TTaString<char> TaPath(const std::string& relative) const { return TTaString<char>(Path(relative).c_str()); }

    void WriteText(const std::string& relative, const std::string& text) const
    {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream out(m_root / relative, std::ios::binary);
        out << text;
    }
    std::string ReadText(const std::string& relative) const
    {
        std::ifstream in(m_root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& relative) const { return fs::exists(m_root / relative); }
    fs::perms Mode(const std::string& relative) const
    {
        return fs::status(m_root / relative).permissions() & fs::perms::mask;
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
};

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

} // namespace ta_build_config_test
