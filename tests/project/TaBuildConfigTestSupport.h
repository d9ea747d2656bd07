// Shared fixture of the build-file and build-command tests: the fresh folder per
// test of support/TaTestSupport.h (with a space in its name, as users' folders
// have) and its plain file helpers, and a guard that changes an environment
// variable for the length of a test.
#pragma once

#include "core/TaString.h"
#include "support/TaTestSupport.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace ta_build_config_test
{

namespace fs = std::filesystem;

class BuildConfigTest : public ta_test_support::TempFolderTest
{
protected:
    BuildConfigTest() : TempFolderTest("ta_build ") {}

    TTaString<char> TaPath(const std::string& relative) const { return TTaString<char>(Path(relative).c_str()); }

    fs::perms Mode(const std::string& relative) const
    {
        return fs::status(m_root / relative).permissions() & fs::perms::mask;
    }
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
