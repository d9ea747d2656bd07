// Shared fixture of the build-tool tests: a small game project made by the
// test (project file, build file, compiled assets), a fake Steam content
// builder that records what it is handed, and the runner of the real
// TaGamePackager from <build>/bin.
//
// The project lives in "<test folder>/My Game/" (a blank in every path the
// packager writes or hands on); its temporary folder is "Cooking". The build
// file "<test folder>/game.build" names the project file relatively and holds
// the configurations the test adds.
#pragma once

#include "tools/converters/TaToolsTestSupport.h"

#include "project/TaConfigurationHelper.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace ta_build_tools_test
{

namespace fs = std::filesystem;

using ta_test_support::RunProgram;
using ta_test_support::RunTool;
using ta_test_support::SToolRun;
using ta_test_support::ToolPath;
using ta_tools_test::ShellExitCode;

// One build configuration of the test's build file.
struct SBuild
{
    std::string Name;
    std::string Platform;
    std::string Distribution;
    std::string Api;
};

// One distribution record of the test's build file.
struct SDistrib
{
    std::string Name;
    std::string Kind;
    std::string BuildersPath;
    std::string Account;
    std::string Password;
    std::string AppId;
    std::string Desc;
    std::string DepotId;
};

// A general setting of the project file: key and value.
typedef std::vector<std::pair<std::string, std::string>> Settings;

// The general settings of a complete project with an icon.
inline Settings DefaultSettings()
{
    return {{"generalName", "Sample Game"}, {"generalGeneric", "Generic"},   {"generalTmp", "Cooking"},
            {"generalIcon", "logo.png"},    {"generalSplashScreen", "splash.png"}, {"generalMajor", "2"},
            {"generalMinor", "7"}};
}

// The files and folders below a folder, relative, sorted; folders end in '/'.
inline std::vector<std::string> Tree(const fs::path& folder)
{
    std::vector<std::string> entries;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::string relative = fs::relative(it->path(), folder).string();
        if (it->is_directory())
            relative += "/";
        entries.push_back(relative);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// How many times text holds part.
inline int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The permission bits of a path (-1 when it is not there).
inline int Mode(const fs::path& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}

class PackagerTest : public ta_test_support::TempFolderTest
{
protected:
    PackagerTest() : TempFolderTest("ta_build_tools_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_project = m_root / "My Game";
        fs::create_directories(m_project);
        m_buildFile = m_root / "game.build";
    }

    // Writes the project file (format version and general settings).
    void WriteProject(const Settings& settings, const std::string& version = "1.1") const
    {
        std::string text = "<project project_version=\"" + version + "\">\n    <project_settings>\n        <general>\n";
        for (const auto& setting : settings)
            text += "            <setting name=\"" + setting.first + "\" value=\"" + setting.second + "\"/>\n";
        text += "        </general>\n    </project_settings>\n</project>\n";
        ta_test_support::WriteFileText(m_project / "game.project", text);
    }

    // Writes the build file with the configurations and distributions.
    void WriteBuildFile(const std::vector<SBuild>& builds, const std::vector<SDistrib>& distribs = {}) const
    {
        std::string text = "<configurations>\n"
                           "    <projectconfig projectfile=\"My Game/game.project\" projectcmakelists=\"CMakeLists.txt\"/>\n"
                           "    <buildconfigs>\n";
        for (const SBuild& build : builds)
            text += "        <build name=\"" + build.Name + "\" platform=\"" + build.Platform + "\" distribution=\"" +
                    build.Distribution + "\" api=\"" + build.Api + "\"/>\n";
        text += "    </buildconfigs>\n    <distribconfigs>\n";
        for (const SDistrib& d : distribs)
            text += "        <distrib name=\"" + d.Name + "\" distribution=\"" + d.Kind + "\">\n"
                    "            <steambuilderspath value=\"" + d.BuildersPath + "\"/>\n"
                    "            <steamaccount value=\"" + d.Account + "\"/>\n"
                    "            <steampassword value=\"" + d.Password + "\"/>\n"
                    "            <appid value=\"" + d.AppId + "\"/>\n"
                    "            <desc value=\"" + d.Desc + "\"/>\n"
                    "            <depotid value=\"" + d.DepotId + "\"/>\n"
                    "        </distrib>\n";
        text += "    </distribconfigs>\n</configurations>\n";
        ta_test_support::WriteFileText(m_buildFile, text);
    }

    // A PNG icon of the project, made by ImageMagick.
    void WriteIcon(const std::string& name) const
    {
        const std::string convert = TaFindProgramOnPath("convert").GetText();
        ASSERT_FALSE(convert.empty()) << "ImageMagick's convert is not on PATH";
        const SToolRun run = RunProgram(convert, {"-size", "100x80", "xc:red", (m_project / name).string()});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
    }

    // A fake content builder at <builders>/<relative>: it writes its
    // arguments, one a line, to "builder-args.txt", a copy of the script it is
    // handed to "builder-script.txt", the modes of the script and of its
    // folder and the folder itself to "builder-script-info.txt" (all in the
    // test folder), prints a line on each stream and exits with exitCode.
    void WriteFakeBuilder(const fs::path& builders, const std::string& relative, int exitCode) const
    {
        const fs::path log = m_root;
        const std::string text = "#!/bin/sh\n"
                                 ": > '" + (log / "builder-args.txt").string() + "'\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + (log / "builder-args.txt").string() + "'; done\n"
                                 "if [ \"$1\" = +runscript ]; then\n"
                                 "  cp \"$2\" '" + (log / "builder-script.txt").string() + "'\n"
                                 "  { stat -c %a \"$2\"; stat -c %a \"$(dirname \"$2\")\"; dirname \"$2\"; } > '" +
                                 (log / "builder-script-info.txt").string() + "'\n"
                                 "fi\n"
                                 "echo 'builder output'\n"
                                 "echo 'builder error' >&2\n"
                                 "exit " + std::to_string(exitCode) + "\n";
        const fs::path path = builders / relative;
        ta_test_support::WriteFileText(path, text);
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }

    // Runs the real TaGamePackager with the arguments, in the test folder.
    SToolRun Package(const std::vector<std::string>& arguments) const
    {
        ta_tools_test::CurrentFolder here(m_root);
        return RunTool("TaGamePackager", arguments);
    }

    // The compiled folder of a platform ("Windows") and a build folder in it.
    fs::path Compiled(const std::string& platform) const { return m_project / "Cooking" / platform; }

    fs::path m_project;
    fs::path m_buildFile;
};

} // namespace ta_build_tools_test
