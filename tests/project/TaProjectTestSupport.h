// Shared fixture of the project tests: a fresh folder per test (removed
// afterwards) and plain text helpers that go around the engine's file code.
#pragma once

#include "core/TaString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>

namespace ta_project_test
{

namespace fs = std::filesystem;

class ProjectTest : public ::testing::Test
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
        m_root = fs::path(::testing::TempDir()) / ("ta_project_" + std::to_string(getpid()) + "_" + name);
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
    // The test folder in the engine's spelling: '\' separators and a trailing '\'.
    std::string EngineFolder() const
    {
        std::string folder = m_root.string() + "/";
        for (char& c : folder)
        {
            if (c == '/')
                c = '\\';
        }
        return folder;
    }

    void WriteText(const std::string& relative, const std::string& text) const
    {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream out(m_root / relative, std::ios::binary);
        out << text;
    }
    std::string ReadText(const std::string& relative) const { return ReadFile(m_root / relative); }
    bool Exists(const std::string& relative) const { return fs::exists(m_root / relative); }
    void MakeFolder(const std::string& relative) const { fs::create_directories(m_root / relative); }

    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Files of the test folder whose names are not the given one (leftover
    // temporary files of an atomic write would show here).
    int CountOtherFiles(const std::string& keep) const
    {
        int count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_root))
        {
            if (entry.is_regular_file() && entry.path().filename() != keep)
                ++count;
        }
        return count;
    }

    fs::path m_root;
};

} // namespace ta_project_test
