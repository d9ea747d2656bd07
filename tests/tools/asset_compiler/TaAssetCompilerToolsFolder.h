// A tools folder of a test's own for the asset compiler's phases: links named
// after the tools the compiler starts, pointing at the fake tool (or at the
// real tools of the build), recipes beside them, and the fake tool's log
// (TA_FAKE_TOOL_LOG) read back as one argument vector per run.
#pragma once

#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace ta_asset_compiler_test
{

namespace fs = std::filesystem;

// One logged run: the tool's file name, then its arguments.
typedef std::vector<std::string> SRun;

inline void LinkFakeTool(const fs::path& toolsFolder, const std::string& name, const std::string& recipe = "")
{
    fs::create_directories(toolsFolder);
    fs::create_symlink(TA_FAKE_TOOL, toolsFolder / name);
    if (!recipe.empty())
        ta_test_support::WriteFileText(toolsFolder / (name + ".fake"), recipe);
}

// A link to the real tool of the build.
inline void LinkRealTool(const fs::path& toolsFolder, const std::string& name)
{
    fs::create_directories(toolsFolder);
    fs::create_symlink(ta_test_support::ToolPath(name.c_str()), toolsFolder / name);
}

// The runs of the log, sorted (children of one phase run side by side, so
// their lines come in any order).
inline std::vector<SRun> ReadRuns(const fs::path& log)
{
    std::vector<SRun> runs;
    std::stringstream lines(ta_test_support::ReadFileText(log));
    std::string line;
    while (std::getline(lines, line))
    {
        SRun run;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t'))
            run.push_back(field);
        runs.push_back(run);
    }
    std::sort(runs.begin(), runs.end());
    return runs;
}

} // namespace ta_asset_compiler_test
