// Shared fixture of the project tests: the fresh folder per test and the plain
// text helpers of support/TaTestSupport.h, with the folder also in the
// engine's spelling.
#pragma once

#include "core/TaString.h"
#include "support/TaTestSupport.h"

#include <string>

namespace ta_project_test
{

namespace fs = std::filesystem;

class ProjectTest : public ta_test_support::TempFolderTest
{
protected:
    ProjectTest() : TempFolderTest("ta_project_") {}

    TTaString<char> TaPath(const std::string& relative) const { return TTaString<char>(Path(relative).c_str()); }
    // Path in the engine's spelling: '\' separators.
    std::string EnginePath(const std::string& relative) const { return ta_test_support::EngineSpelling(Path(relative)); }
    // The test folder in the engine's spelling: '\' separators and a trailing '\'.
    std::string EngineFolder() const { return ta_test_support::EngineSpelling(m_root.string() + "/"); }

    void MakeFolder(const std::string& relative) const { fs::create_directories(m_root / relative); }

    static std::string ReadFile(const fs::path& path) { return ta_test_support::ReadFileText(path); }

    // Files of the test folder whose names are not the given one (leftover
    // temporary files of an atomic write would show here).
    int CountOtherFiles(const std::string& keep) const { return CountFilesBesides({keep}); }
};

} // namespace ta_project_test
