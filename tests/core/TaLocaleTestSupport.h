// A scope in which the whole process runs in a locale with a decimal comma
// (the editor's toolkit installs the user's locale the same way), for tests
// that check numbers are read and written alike in every locale.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace ta_locale_test
{
// Switches the process to a locale with a decimal comma. When none is
// installed, one is compiled into a temporary folder with localedef (from the
// system's locale sources) and found through LOCPATH. The destructor returns
// to the "C" locale.
class CScopedCommaLocale
{
public:
    CScopedCommaLocale()
    {
        if (TrySet())
            return;
        const std::string folder =
            ::testing::TempDir() + "ta_locale_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        const std::string command = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" + folder +
                                    "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        setenv("LOCPATH", folder.c_str(), 1);
        m_folder = folder;
        TrySet();
    }
    ~CScopedCommaLocale()
    {
        std::setlocale(LC_ALL, "C");
        if (!m_folder.empty())
        {
            unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }
    CScopedCommaLocale(const CScopedCommaLocale&) = delete;
    CScopedCommaLocale& operator=(const CScopedCommaLocale&) = delete;

    bool IsActive() const { return m_active; }

private:
    bool TrySet()
    {
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"})
        {
            if (std::setlocale(LC_ALL, name))
            {
                m_active = std::localeconv()->decimal_point[0] == ',';
                return m_active;
            }
        }
        return false;
    }

    bool m_active = false;
    std::string m_folder;
};
} // namespace ta_locale_test
