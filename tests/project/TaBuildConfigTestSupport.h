// Shared fixture of the build-file and build-command tests: the fresh folder per
// test of support/TaTestSupport.h (with a space in its name, as users' folders
// have), its plain file helpers and its environment-variable guard.
#pragma once

#include "core/TaString.h"
#include "support/TaTestSupport.h"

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

using ta_test_support::CScopedEnvironment;

} // namespace ta_build_config_test
