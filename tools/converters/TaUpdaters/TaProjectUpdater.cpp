#include "TaUpdaters/TaProjectUpdater.h"

#include "files/TaDirectory.h"
#include "files/TaFilePath.h"
#include "files/TaProcess.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsFile.h"
#include "platform/os/TaOsProcess.h"
#include "project/TaProject.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace ta_project_updater
{

const char* const USAGE = "TaProjectUpdater <project file>\n";

const CTaIdentifier& VersionKey()
{
    static const CTaIdentifier s_key("project_version");
    return s_key;
}

TTaString<char> GetProjectFileVersion(const CTaScriptTreeNode* root)
{
    TTaString<char> version("0.0");
    root->GetAttributeValueAsString(VersionKey(), version);
    return version;
}

// Moves "project_version" to the last place with the new value.
void SetProjectFileVersion(CTaScriptTreeNode* root, const char* version)
{
    const CTaScriptTreeAttribute* found = root->FindAttribute(VersionKey());
    if (found)
    {
        // Assignment keeps every field, so the copy compares equal.
        CTaScriptTreeAttribute copy;
        copy = *found;
        root->RemoveAttribute(copy);
    }
    root->AddAttribute(CTaScriptTreeAttribute(VersionKey(), version));
}

// Whether the project file can be replaced (the guarded writer puts a
// temporary file beside it and renames it into place); else false after one
// line on standard error saying why. Asked before anything is changed.
bool CanWriteProjectFile(const TTaString<char>& path)
{
    const std::string file = TaOsResolvePath(path.GetText());
    std::string folder = std::filesystem::path(file).parent_path().string();
    if (folder.empty())
        folder = ".";
    std::string reason;
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        reason = "its folder " + folder + ": " + std::strerror(errno);
    else if (!TaOsCheckOutput(path.GetText()))
        reason = "the file is read-only";
    if (reason.empty())
        return true;
    fprintf(stderr, "Cannot write project file %s: %s\n", TaOsToSystemPath(path.GetText()).c_str(), reason.c_str());
    return false;
}

// The generic folder the (upgraded) tree names, made absolute against the
// project file's folder; false after one line naming the setting when it
// leads out of that folder: the levels below it are rewritten.
bool FindGenericFolder(const CTaScriptTreeNode* root, const TTaString<char>& path, TTaString<char>& folder)
{
    TTaString<char> value;
    const CTaScriptTreeNode* settings = root->FindChild(CTaIdentifier("project_settings"));
    const CTaScriptTreeNode* general = settings ? settings->FindChild(CTaIdentifier("general")) : nullptr;
    const CTaScriptTreeNode* setting =
        general ? general->FindChildByIdAndAttributeValue(CTaIdentifier("setting"), CTaIdentifier("name"),
                                                          CTaIdentifier("generalGeneric"))
                : nullptr;
    if (setting)
        value = setting->GetAttributeValueAsString(CTaIdentifier("value"));
    TTaString<char> error;
    if (TaResolveProjectFolder(CTaFilePath(path, true).getFilePath(), "generalGeneric", value, folder, error))
        return true;
    fprintf(stderr, "%s\n", error.GetText());
    return false;
}

void AddSetting(CTaScriptTreeNode* group, const char* name, const TTaString<char>& value)
{
    static const CTaIdentifier s_setting("setting");
    static const CTaIdentifier s_name("name");
    static const CTaIdentifier s_value("value");
    CTaScriptTreeNode* setting = new CTaScriptTreeNode(s_setting);
    setting->AddAttribute(CTaScriptTreeAttribute(s_name, name));
    setting->AddAttribute(CTaScriptTreeAttribute(s_value, value));
    group->AddChild(setting);
}

void AddSetting(CTaScriptTreeNode* group, const char* name, int value)
{
    AddSetting(group, name, TTaString<char>::FromInt(value));
}

} // namespace ta_project_updater

void ConvertProjectSettings(CTaScriptTreeNode* settings)
{
    using namespace ta_project_updater;
    const CTaIdentifier nameNode("name");
    const CTaIdentifier versionNode("version");
    const CTaIdentifier orientationNode("orientation");
    const CTaIdentifier resourcePathNode("resource_path");
    const CTaIdentifier iconNode("icon");
    const CTaIdentifier splashNode("splashscreen");
    const CTaIdentifier languagesNode("languages");
    const CTaIdentifier value("value");
    const CTaIdentifier path("path");

    TTaString<char> name("Project Name");
    int major = 0;
    int minor = 0;
    int landscape = 0;
    int portrait = 1;
    TTaString<char> resourcePath("Generic");
    TTaString<char> icon;
    TTaString<char> splash;
    int language = 1;

    // Every old child is read by its name and removed; children of other
    // names (an old "workspace_path" among them) simply go.
    while (settings->GetChildCount() > 0)
    {
        CTaScriptTreeNode* child = settings->GetChild(0);
        const CTaIdentifier& id = child->GetIdentifier();
        if (id == nameNode)
        {
            name = child->GetAttributeValueAsString(value);
            if (name.IsEmpty())
                name = "Project Name";
        }
        else if (id == versionNode)
        {
            major = child->GetAttributeValueAsInt(CTaIdentifier("major"));
            minor = child->GetAttributeValueAsInt(CTaIdentifier("minor"));
        }
        else if (id == orientationNode)
        {
            landscape = child->GetAttributeValueAsInt(CTaIdentifier("landscape"));
            portrait = child->GetAttributeValueAsInt(CTaIdentifier("portrait"));
        }
        else if (id == resourcePathNode)
        {
            resourcePath = child->GetAttributeValueAsString(value);
            if (resourcePath.IsEmpty())
                resourcePath = "generic";
        }
        else if (id == iconNode)
            icon = child->GetAttributeValueAsString(path);
        else if (id == splashNode)
            splash = child->GetAttributeValueAsString(path);
        else if (id == languagesNode)
            language = child->GetAttributeValueAsInt(CTaIdentifier("language"));
        settings->RemoveChild(0);
        child->Empty();
        delete child;
    }

    CTaScriptTreeNode* general = new CTaScriptTreeNode(CTaIdentifier("general"));
    settings->AddChild(general);
    AddSetting(general, "generalName", name);
    AddSetting(general, "generalGeneric", resourcePath);
    AddSetting(general, "generalTmp", TTaString<char>("tmp"));
    AddSetting(general, "generalIcon", icon);
    AddSetting(general, "generalSplashScreen", splash);
    AddSetting(general, "major", major);
    AddSetting(general, "minor", minor);
    AddSetting(general, "english", language);
    CTaScriptTreeNode* mobile = new CTaScriptTreeNode(CTaIdentifier("mobile"));
    general->AddChild(mobile);
    AddSetting(mobile, "landscape", landscape);
    AddSetting(mobile, "portrait", portrait);
}

bool UpdateProjectTo_1_0(CTaScriptTreeNode* root)
{
    using namespace ta_project_updater;
    if (!TaIsVersionOlder(GetProjectFileVersion(root), "1.0"))
        return false;
    const CTaIdentifier settingsNode("project_settings");
    CTaScriptTreeNode* settings = root->FindChild(settingsNode);
    if (!settings)
    {
        settings = new CTaScriptTreeNode(settingsNode);
        root->AddChild(settings);
    }
    ConvertProjectSettings(settings);
    SetProjectFileVersion(root, "1.0");
    return true;
}

bool UpdateProjectTo_1_1(CTaScriptTreeNode* root)
{
    using namespace ta_project_updater;
    if (!TaIsVersionOlder(GetProjectFileVersion(root), "1.1"))
        return false;
    SetProjectFileVersion(root, "1.1");
    return true;
}

bool UpdateProjectFile(const TTaString<char>& path, bool* loaded, TTaString<char>* genericFolder)
{
    using namespace ta_project_updater;
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    const bool read = xml.Load(tree, path) && tree.GetRootNode();
    if (loaded)
        *loaded = read;
    if (!read)
    {
        fprintf(stderr, "Cannot load XML from file %s\n", TaOsToSystemPath(path.GetText()).c_str());
        return false;
    }
    CTaScriptTreeNode* root = tree.GetRootNode();
    if (root->GetIdentifier() == CTaIdentifier("project"))
    {
        // Both tests use the version as it was read: an old project shows
        // both lines.
        const TTaString<char> version = GetProjectFileVersion(root);
        if (TaIsVersionOlder(version, "1.0"))
        {
            fputs("Update project to 1.0\n", stdout);
            UpdateProjectTo_1_0(root);
        }
        if (TaIsVersionOlder(version, "1.1"))
        {
            fputs("Update project to 1.1\n", stdout);
            UpdateProjectTo_1_1(root);
        }
    }
    if (genericFolder && !FindGenericFolder(root, path, *genericFolder))
        return false;
    if (!CanWriteProjectFile(path))
        return false;
    if (!xml.Save(tree, path))
    {
        fputs("Cannot write project file\n", stderr);
        return false;
    }
    return true;
}

bool UpdateLevelsIn(const TTaString<char>& folder, const TTaString<char>& programFolder,
                    CTaArray<STaLevelUpdaterRun>* runs)
{
    CTaArray<TTaString<char>> extensions;
    extensions.Add("level");
    extensions.Add("prefab");
    CTaArray<TTaString<char>> files;
    TaRetrieveFilesFromDirectoryRecursive(folder, files, extensions);

    const TTaString<char> program = programFolder + "TaLevelUpdater";
    bool allSucceeded = true;
    for (int i = 0; i < files.GetCount(); ++i)
    {
        // Printed, and handed to the level updater (which prints it in its
        // messages), with the system's '/': the user reads the path as they
        // would type it.
        const std::string shown = TaOsToSystemPath(files[i].GetText());
        fputs(shown.c_str(), stdout);
        fputs("\n", stdout);
        fflush(stdout);
        // Quoted so that a path with blanks arrives as one argument.
        const std::string argument = TaOsQuoteArgument(shown.c_str());
        STaLevelUpdaterRun run;
        run.Path = files[i];
        TTaString<char> out;
        TTaString<char> error;
        CTaProcess process;
        run.Succeeded = process.RunProcessRetrieveOutput(program.GetText(), argument.c_str(), out, error);
        // Kept for the caller only: the tool's output shows the path of each
        // run, and a failed run's report from the process layer.
        run.Output = out + error;
        fflush(stdout);
        if (!run.Succeeded)
            allSucceeded = false;
        if (runs)
            runs->Add(run);
    }
    return allSucceeded;
}

TTaString<char> TaGetProgramFolder(const char* argv0)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && self.has_parent_path())
        return TTaString<char>((self.parent_path().string() + "/").c_str());
    return CTaFilePath(argv0, false).getFilePath();
}

int TaProjectUpdaterMain(int argc, const char* const* argv)
{
    using namespace ta_project_updater;
    if (argc < 2)
    {
        fputs(USAGE, stdout);
        return -1;
    }
    const TTaString<char> programFolder = TaGetProgramFolder(argv[0]);
    const CTaFilePath projectPath(argv[1], false);
    if (projectPath.getFileExt() != "project")
    {
        fputs(USAGE, stdout);
        return -2;
    }
    printf("Updating project %s ...\n", TaOsToSystemPath(projectPath.GetAsString().GetText()).c_str());
    fflush(stdout);
    // Without a project file there are no settings to find the levels by: the
    // folders would be guessed (the file system's root for a bare name).
    // The levels are upgraded for the project's new version only: a project
    // file that is not rewritten (unreadable, not writable, or naming a
    // generic folder outside its own) leaves every level as it is.
    TTaString<char> generic;
    if (!UpdateProjectFile(projectPath.GetAsString(), nullptr, &generic))
        return 1;
    bool succeeded = true;
    const TTaString<char> levels = generic + "Levels\\";
    const TTaString<char> prefabs = generic + "Resources\\Prefab\\";

    printf("Updating Levels %s ...\n", TaOsToSystemPath(levels.GetText()).c_str());
    fflush(stdout);
    succeeded = UpdateLevelsIn(levels, programFolder, nullptr) && succeeded;
    printf("Updating Prefabs %s ...\n", TaOsToSystemPath(prefabs.GetText()).c_str());
    fflush(stdout);
    succeeded = UpdateLevelsIn(prefabs, programFolder, nullptr) && succeeded;
    fflush(stdout);
    return succeeded ? 0 : 1;
}
