// CStandInBrowser: a stand-in "xdg-open" first on PATH while it lives, which
// appends every address it is handed to a file, one a line, so that tests see
// what the engine asked the system to open without opening anything. The
// opener runs detached: Received waits for the addresses to arrive.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TaTestSupport.h"

namespace ta_test_support
{

class CStandInBrowser
{
public:
    explicit CStandInBrowser(const std::string& prefix)
    {
        m_folder = UniqueTestFolder(prefix);
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_log = m_folder / "opened.txt";
        {
            std::ofstream script(m_folder / "xdg-open");
            script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << m_log.string() << "\"\n";
        }
        std::filesystem::permissions(m_folder / "xdg-open", std::filesystem::perms::owner_all);
        const std::string searchPath = m_folder.string() + ":/usr/bin:/bin";
        m_path = std::make_unique<CScopedEnvironment>("PATH", searchPath.c_str());
    }
    ~CStandInBrowser()
    {
        m_path.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CStandInBrowser(const CStandInBrowser&) = delete;
    CStandInBrowser& operator=(const CStandInBrowser&) = delete;

    // The addresses handed over, sorted, once `count` of them arrived (the
    // shared wait limit at most) and a further 100 ms passed, so that one too
    // many shows. The opener is started detached: the order of arrival is not
    // the order of the calls.
    std::vector<std::string> Received(size_t count) const
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTestWaitLimitMs);
        while (Lines().size() < count && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Nothing to wait on: one address too many would come late, if at all.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<std::string> lines = Lines();
        std::sort(lines.begin(), lines.end());
        return lines;
    }

private:
    std::vector<std::string> Lines() const
    {
        std::istringstream in(ReadFileText(m_log));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_log;
    std::unique_ptr<CScopedEnvironment> m_path;
};

} // namespace ta_test_support
