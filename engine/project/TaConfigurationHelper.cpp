/*
 * Turns one named build of a build file into the command lines that configure, compile and package
 * the game and compile its assets; it runs none of them. Initialize comes first: it copies the
 * chosen records into members, then FindTmpDirectory reads the project file and creates the
 * working folders. The command methods work from those members. GetCompileProjectCommand also
 * moves on to the next architecture, so for each architecture the configure command has to be
 * asked for before the compile command. Each command comes either as a list of arguments or as one
 * quoted text joined from that list.
 */
#include "project/TaConfigurationHelper.h"

#include "files/TaDirectory.h"
#include "files/TaFile.h"
#include "files/TaFilePath.h"
#include "files/TaProcess.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsFile.h"
#include "platform/os/TaOsProcess.h"
#include "project/TaBuildConfigurationFile.h"
#include "project/TaConfigurationBuild.h"
#include "project/TaConfigurationDistribution.h"
#include "project/TaConfigurationManager.h"
#include "project/TaConfigurationProject.h"
#include "project/TaConfigurationSourceControl.h"
#include "project/TaProject.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The position of a name is its platform index, which the command methods compare with constants
// such as PLATFORM_ANDROID, so this order and those constants have to change together.
const char* const CTaConfigurationHelper::PLATFORM_NAMES[PLATFORM_COUNT] = {
    "Windows", "Linux", "Mac", "Xbox360", "XboxOne", "PS3", "PS4", "PSVita", "iOS", "Android", "WiiU", "3DS",
};

// As with the platforms, the position of a name is the value that ends up in m_apiIndex.
const char* const CTaConfigurationHelper::API_NAMES[API_COUNT] = {
    "DX9", "DX11", "OpenGL3", "OpenGLES2", "GCM", "GNM", "GXM", "GX", "GX2",
};

// Ignores case, unlike FindName below, which Initialize uses: "windows" gives 0 here but matches
// nothing there. Null and unknown names give -1.
int32_t CTaConfigurationHelper::FindPlatformIndex(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int32_t i = 0; i < PLATFORM_COUNT; ++i)
    {
        if (taStrcmpNoCase(PLATFORM_NAMES[i], name) == 0)
            return i;
    }
    return -1;
}

namespace ta_configuration_helper
{

// The CMake target that builds the game.
const char* const BUILD_TARGET = "BuildZEPH";

bool IsExecutableFile(const std::string& path)
{
    namespace fs = std::filesystem;
    // With an error code, a missing or unreadable path makes this return false instead of
    // throwing.
    std::error_code error;
    const fs::file_status status = fs::status(fs::path(path), error);
    if (error || !fs::is_regular_file(status))
        return false;
    // One execute bit of any class is enough; whether the current user is the one it applies to is
    // not checked.
    const fs::perms execute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (status.permissions() & execute) != fs::perms::none;
}

// An engine path as the system spells it.
TTaString<char> SystemPath(const TTaString<char>& path)
{
    return path.Replace("\\", "/");
}

// A program of the pipeline in the tools folder.
TTaString<char> ToolPath(const TTaString<char>& toolsDirectory, const char* name)
{
    TTaString<char> path = SystemPath(toolsDirectory);
    // An empty folder gets no slash, so the bare program name remains instead of a path at the
    // system's root.
    if (!path.IsEmpty() && !path.EndsWith("/"))
        path += "/";
    return path + name;
}

// A folder made absolute against the folder of a file (a file without a
// folder leaves a relative folder relative, to the working directory).
TTaString<char> AbsoluteAgainstFileFolder(const TTaString<char>& path, const TTaString<char>& file)
{
    TTaString<char> result = path;
    const TTaString<char> base = CTaFilePath(file, true).getFilePath();
    if (base.IsEmpty())
        CTaFilePath::ConvertToNativePath(result);
    else
        CTaFilePath::ConvertToAbsolute(result, base);
    return result;
}

// Starts a CMake command line that runs in folder: "cmake -E chdir <folder>
// cmake", to which the caller appends the inner cmake's own arguments.
void StartCMakeInFolder(const TTaString<char>& cmake, const TTaString<char>& folder, TTaString<char>& program,
                        CTaArray<TTaString<char>>& arguments)
{
    program = cmake;
    // The list is emptied first, so a caller may pass the same array for one command after
    // another.
    arguments.Deallocate();
    arguments.Add("-E");
    arguments.Add("chdir");
    arguments.Add(SystemPath(folder));
    arguments.Add(cmake);
}

void CreateFolder(const TTaString<char>& folder)
{
    TTaString<char> path = folder;
    TaCreatePath(path);
}

// Exact, case-sensitive search. An unknown name returns the index passed in, so the caller's
// earlier choice stays as it was.
int32_t FindName(const char* const* table, int32_t count, const TTaString<char>& name, int32_t current)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (name == table[i])
            return i;
    }
    return current;
}

// Registers the values of the project's key-store passwords as process
// secrets, wherever their settings sit below `root`.
void RegisterProjectSecrets(const CTaScriptTreeNode* root)
{
    const CTaIdentifier settingId("setting");
    const CTaIdentifier nameId("name");
    const CTaIdentifier valueId("value");
    const CTaIdentifier keys[2] = {CTaIdentifier("androidKeyStorePwd"), CTaIdentifier("androidKeyAliasPwd")};
    // An explicit stack replaces recursion, so the depth of the tree does not use up the call
    // stack. The visiting order is of no importance, since each match is only registered.
    std::vector<const CTaScriptTreeNode*> pending{root};
    while (!pending.empty())
    {
        const CTaScriptTreeNode* node = pending.back();
        pending.pop_back();
        if (node->GetIdentifier() == settingId)
        {
            const CTaIdentifier key(node->GetAttributeValueAsString(nameId));
            if (key == keys[0] || key == keys[1])
                CTaProcess::AddSecret(node->GetAttributeValueAsString(valueId).GetText());
        }
        for (int i = 0; i < node->GetChildCount(); ++i)
            pending.push_back(node->GetChild(i));
    }
}

} // namespace ta_configuration_helper

// Gives the first match in PATH order, or an empty text when PATH is unset, the name is empty or
// no folder holds the program.
TTaString<char> TaFindProgramOnPath(const char* program)
{
    const char* searchPath = std::getenv("PATH");
    if (!searchPath || !program || !program[0])
        return TTaString<char>();
    const std::string folders(searchPath);
    size_t start = 0;
    // For "/usr/bin:/bin" the pieces start at 0 and 9; after the second, start is 14, past the
    // size of 13, and the loop ends. A start equal to the size is still valid for substr and gives
    // an empty piece.
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string candidate = folders.substr(start, end - start);
        // Empty entries are skipped, so "::" or a trailing ':' does not stand for the working
        // directory as it does in a shell.
        if (!candidate.empty())
        {
            if (candidate.back() != '/')
                candidate += '/';
            candidate += program;
            if (ta_configuration_helper::IsExecutableFile(candidate))
                return TTaString<char>(candidate.c_str());
        }
        start = end + 1;
    }
    return TTaString<char>();
}

TTaString<char> TaJoinCommandArguments(const CTaArray<TTaString<char>>& arguments)
{
    std::string text;
    for (int32_t i = 0; i < arguments.GetCount(); ++i)
    {
        if (i > 0)
            text += ' ';
        // Each argument is quoted on its own before joining, so one that contains spaces is meant
        // to remain a single argument in the text.
        text += TaOsQuoteArgument(arguments[i].GetText());
    }
    return TTaString<char>(text.c_str());
}

// The project and the named build are required; source control and distribution are optional. A
// false result can come after members were already changed, so the commands are for use only after
// true.
bool CTaConfigurationHelper::Initialize(TTaString<char> buildFilePath, CTaConfigurationManager& configurations,
                                        TTaString<char> buildName, TTaString<char> toolsDirectory)
{
    using namespace ta_configuration_helper;
    const CTaConfigurationProject* project = configurations.GetProject();
    if (!project)
    {
        std::fprintf(stderr, "No project configuration in build file %s\n", buildFilePath.GetText());
        return false;
    }
    const CTaConfigurationBuild* build = configurations.GetBuild(CTaIdentifier(buildName));
    if (!build)
    {
        std::fprintf(stderr, "No build configuration named %s in build file %s\n", buildName.GetText(),
                     buildFilePath.GetText());
        return false;
    }
    const CTaConfigurationSourceControl* sourceControl = configurations.GetSourceControl();
    const TTaString<char> distributionName = build->GetDistribution();
    // A distribution name that matches no record is not an error here; the pointer is null and the
    // build goes on without a prefix for it.
    const CTaConfigurationDistribution* distribution =
        distributionName.IsEmpty() ? nullptr : configurations.GetDistrib(CTaIdentifier(distributionName));

    TTaString<char> prefix;
    if (distribution && distribution->GetDistribution() == "Steam")
        prefix = ".\\content\\";
    // Tested after the store, so an Android build uses the libs folder even when its distribution
    // is "Steam".
    if (build->GetPlatform() == "Android")
        prefix = ".\\libs\\";

    // These members are set before FindTmpDirectory runs, because it reads the project path and
    // builds its folders from the platform and build names.
    m_sBuildFilePath = buildFilePath;
    m_sProjectFilePath = AbsoluteAgainstFileFolder(project->GetProjectFile(), buildFilePath);
    m_sCMakeListsPath = AbsoluteAgainstFileFolder(project->GetProjectCMakeLists(), buildFilePath);

    m_sPlatformName = build->GetPlatform();
    m_platformIndex = FindName(PLATFORM_NAMES, PLATFORM_COUNT, m_sPlatformName, m_platformIndex);
    m_sApiName = build->GetApi();
    m_apiIndex = FindName(API_NAMES, API_COUNT, m_sApiName, m_apiIndex);

    // Starts again at the first architecture, so the object can be initialised for another build
    // after its commands have moved the index.
    m_architectureIndex = 0;
    m_aArchitectures = build->GetArchitectures();
    m_sCMakeArguments = build->GetArgs();
    m_sLibraryPath = build->GetLibraryPath();
    m_sHeaderPath = build->GetHeaderPath();
    m_sBuildName = build->GetName();
    m_sToolsDirectory = toolsDirectory;
    m_sSourceControlUser = sourceControl ? sourceControl->GetUserId() : TTaString<char>();
    m_sSourceControlPassword = sourceControl ? sourceControl->GetUserPwd() : TTaString<char>();
    m_sSourceControlUrl = sourceControl ? sourceControl->GetUrl() : TTaString<char>();

    m_sCMakePath = TaFindProgramOnPath("cmake");

    // Cleared so that a failure below leaves no folder of an earlier build behind; the command
    // methods test the temporary folder for emptiness before creating anything under it.
    m_sTempDirectory = TTaString<char>();
    m_sBuildOutputDirectory = TTaString<char>();
    m_sPlatformTempDirectory = TTaString<char>();
    m_sFolderError = TTaString<char>();
    if (!FindTmpDirectory(prefix))
    {
        // A refused folder leaves its reason in m_sFolderError and is not printed here; the other
        // failures have already printed their own line.
        if (m_sFolderError.IsEmpty())
            std::fprintf(stderr, "Can't read project file !\n");
        return false;
    }
    return true;
}

bool CTaConfigurationHelper::FindTmpDirectory(TTaString<char> prefix)
{
    using namespace ta_configuration_helper;
    // Shown with '/': the path the user typed and the shell knows.
    const std::string shown = TaOsToSystemPath(m_sProjectFilePath.GetText());
    // Points into the string above, which has to live as long as the messages that use it.
    const char* path = shown.c_str();
    CTaFile file;
    if (m_sProjectFilePath.IsEmpty() ||
        file.Open(m_sProjectFilePath, e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
    {
        std::fprintf(stderr, "Cannot open file %s\n", path);
        return false;
    }
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    if (!xml.LoadXmlFromFileHandle(tree, file.GetHandle()) || !tree.GetRootNode())
    {
        std::fprintf(stderr, "Cannot load XML from file %s\n", path);
        return false;
    }
    // The tree is already in memory, so the file need not stay open while the folders are worked
    // out.
    file.Close();
    const CTaScriptTreeNode* settings = tree.GetRootNode()->FindChild(CTaIdentifier("project_settings"));
    if (!settings)
    {
        std::fprintf(stderr, "Cannot find project_settings node in file %s\n", path);
        return false;
    }
    const CTaScriptTreeNode* general = settings->FindChild(CTaIdentifier("general"));
    if (!general)
    {
        std::fprintf(stderr, "Cannot find general node in file %s\n", path);
        return false;
    }
    // Done before the checks that can still fail, so the key-store passwords are registered even
    // when the temporary folder setting turns out to be missing or refused.
    RegisterProjectSecrets(general);
    const CTaScriptTreeNode* temporary = general->FindChildByIdAndAttributeValue(
        CTaIdentifier("setting"), CTaIdentifier("name"), CTaIdentifier("generalTmp"));
    if (!temporary)
    {
        std::fprintf(stderr, "project_settings temp not found in file %s\n", path);
        return false;
    }

    // The folder is created and later emptied: it has to lie inside the
    // project's folder.
    TTaString<char> folder;
    TTaString<char> error;
    if (!TaResolveProjectFolder(CTaFilePath(m_sProjectFilePath, true).getFilePath(), "generalTmp",
                                temporary->GetAttributeValueAsString(CTaIdentifier("value")), folder, error))
    {
        m_sFolderError = error;
        return false;
    }
    // Trailing separators go, because the joins below add their own. A lone "\\" is kept, so the
    // path never becomes empty here.
    while (folder.GetLength() > 1 && folder.EndsWith("\\"))
        folder = folder.SubString(0, folder.GetLength() - 1);
    m_sTempDirectory = folder;
    // With the folder "\\game\\tmp", platform "Android", build "Demo" and the libs prefix, the
    // result after the replacement is "/game/tmp/Android/Demo/./libs//". The doubled separator and
    // the "." do not change which folder is meant.
    const TTaString<char> output =
        m_sTempDirectory + "\\" + m_sPlatformName + "\\" + m_sBuildName + "\\" + prefix + "\\";
    m_sBuildOutputDirectory = output.Replace("\\", "/");
    CreateFolder(m_sBuildOutputDirectory);
    // Keeps the engine's '\\' separators, unlike the output folder; SystemPath converts it where
    // it enters a command line.
    m_sPlatformTempDirectory = m_sTempDirectory + "\\" + m_sPlatformName;
    CreateFolder(m_sPlatformTempDirectory);
    return true;
}

// Past the last architecture, or with none listed, the result is empty, so callers need no range
// check.
TTaString<char> CTaConfigurationHelper::GetCurrentArchitecture() const
{
    if (m_architectureIndex >= 0 && m_architectureIndex < m_aArchitectures.GetCount())
        return m_aArchitectures[m_architectureIndex];
    return TTaString<char>();
}

// Each architecture gets a folder of its own, such as "\\game\\tmp\\Android\\x86", so the CMake
// caches of two architectures do not overwrite each other. Both the configure and the compile
// command call this and, for one index, get the same folder.
TTaString<char> CTaConfigurationHelper::PrepareConfigureFolder() const
{
    const TTaString<char> architecture = GetCurrentArchitecture();
    const TTaString<char> folder =
        m_sPlatformTempDirectory + "\\" + (m_aArchitectures.IsEmpty() ? TTaString<char>("tmp") : architecture);
    // Without a temporary folder the path would start at the system's root.
    if (!m_sTempDirectory.IsEmpty())
        ta_configuration_helper::CreateFolder(folder);
    return folder;
}

// Builds the configure command for the current architecture without advancing it, so it can be
// asked for again with the same result.
void CTaConfigurationHelper::GetBuildProjectCommand(TTaString<char>& program, CTaArray<TTaString<char>>& arguments)
{
    using namespace ta_configuration_helper;
    const TTaString<char> architecture = GetCurrentArchitecture();
    // The folder is created before the command is returned, since "cmake -E chdir" needs an
    // existing folder to change into.
    StartCMakeInFolder(m_sCMakePath, PrepareConfigureFolder(), program, arguments);

    switch (m_platformIndex)
    {
    case PLATFORM_WINDOWS:
    case PLATFORM_IOS:
        arguments.Add("-G");
        arguments.Add(m_platformIndex == PLATFORM_WINDOWS ? "Visual Studio 10" : "Xcode");
        arguments.Add(TTaString<char>("-DTALVO_SDK_LIB_PATH=") + SystemPath(m_sLibraryPath));
        // Visual Studio and Xcode generators hold several configurations at once, so the list is
        // narrowed to Release here; the makefile generator below takes a single build type
        // instead.
        arguments.Add("-DCMAKE_CONFIGURATION_TYPES=Release");
        break;
    case PLATFORM_ANDROID:
    {
        arguments.Add("-G");
        arguments.Add("MinGW Makefiles");
        arguments.Add("-DANDROID_NATIVE_API_LEVEL=android-9");
        arguments.Add(TTaString<char>("-DANDROID_ABI=") + architecture);
        // The variable is optional: when it is unset or empty, no make program is passed and CMake
        // has to find one itself.
        const char* ndk = std::getenv("ANDROID_NDK_ROOT");
        if (ndk && ndk[0])
        {
            const TTaString<char> make =
                TTaString<char>(ndk) + "\\prebuilt\\windows-x86_64\\bin\\make.exe";
            arguments.Add(TTaString<char>("-DCMAKE_MAKE_PROGRAM=") + SystemPath(make));
        }
        // Android libraries are looked up per architecture: "/sdk/lib" with "x86" gives
        // "/sdk/lib/x86".
        arguments.Add(TTaString<char>("-DTALVO_SDK_LIB_PATH=") + SystemPath(m_sLibraryPath) + "/" + architecture);
        arguments.Add("-DCMAKE_BUILD_TYPE=Release");
        break;
    }
    // The remaining platforms name no generator, library path or build type; CMake's default
    // generator applies, and only the common definitions below are passed.
    default:
        break;
    }
    arguments.Add(TTaString<char>("-DTALVO_SDK_HEADER_PATH=") + SystemPath(m_sHeaderPath));
    arguments.Add(TTaString<char>("-DBUILD_FILE_PATH=") + SystemPath(m_sBuildFilePath));
    arguments.Add(TTaString<char>("-DBUILD_CONFIG_NAME=") + m_sBuildName);
    arguments.Add(TTaString<char>("-DTALVO_TOOLS_DIR=") + SystemPath(m_sToolsDirectory));

    // The extra arguments are one text written for a command line: decoded
    // from their held form and split the way that command line would be.
    const TTaString<char> extra = TaBuildConfigDecodeEntities(m_sCMakeArguments);
    // These follow the fixed definitions, so a "-D" that repeats one of them is the later one on
    // the line, and CMake keeps the later value.
    for (const std::string& argument : TaOsSplitCommandLine(extra.GetText()))
        arguments.Add(TTaString<char>(argument.c_str()));

    arguments.Add(SystemPath(m_sCMakeListsPath));
}

void CTaConfigurationHelper::GetBuildProjectCommand(TTaString<char>& program, TTaString<char>& arguments)
{
    CTaArray<TTaString<char>> vector;
    GetBuildProjectCommand(program, vector);
    // Joined from the list form, so the two forms cannot drift apart.
    arguments = TaJoinCommandArguments(vector);
}

void CTaConfigurationHelper::GetCompileProjectCommand(TTaString<char>& program,
                                                      CTaArray<TTaString<char>>& arguments)
{
    using namespace ta_configuration_helper;
    // Has to run while the index still names the architecture that was configured, because the
    // folder is derived from it.
    StartCMakeInFolder(m_sCMakePath, PrepareConfigureFolder(), program, arguments);
    arguments.Add("--build");
    // The build folder is ".", since chdir has already entered the configured one.
    arguments.Add(".");
    arguments.Add("--target");
    arguments.Add(BUILD_TARGET);
    // Needed by generators with several configurations; those with a single one ignore it and use
    // the build type given when configuring.
    arguments.Add("--config");
    arguments.Add("Release");
    // Asking for the command is what advances, not running it: a second call for the same
    // architecture would already describe the next one.
    ++m_architectureIndex;
}

void CTaConfigurationHelper::GetCompileProjectCommand(TTaString<char>& program, TTaString<char>& arguments)
{
    CTaArray<TTaString<char>> vector;
    // Goes through the list form, so this call advances the architecture as well; use one form or
    // the other for each architecture, not both.
    GetCompileProjectCommand(program, vector);
    arguments = TaJoinCommandArguments(vector);
}

void CTaConfigurationHelper::GetCompileAssetsCommand(TTaString<char>& program,
                                                     CTaArray<TTaString<char>>& arguments)
{
    using namespace ta_configuration_helper;
    // The folder for this platform and API, such as "\\game\\tmp\\Windows\\DX11", is made before
    // the asset compiler is started. Without a temporary folder nothing is created, as the path
    // would begin at the root.
    if (!m_sTempDirectory.IsEmpty())
        CreateFolder(m_sTempDirectory + "\\" + m_sPlatformName + "\\" + m_sApiName);
    program = ToolPath(m_sToolsDirectory, "TaAssetCompiler");
    arguments.Deallocate();
    arguments.Add(SystemPath(m_sProjectFilePath));
    arguments.Add(m_sPlatformName);
    arguments.Add(m_sApiName);
    // Sprites are downscaled for the mobile targets only.
    if (m_platformIndex != PLATFORM_IOS && m_platformIndex != PLATFORM_ANDROID)
        arguments.Add("-no_sprite_downscale");
}

void CTaConfigurationHelper::GetCompileAssetsCommand(TTaString<char>& program, TTaString<char>& arguments)
{
    CTaArray<TTaString<char>> vector;
    GetCompileAssetsCommand(program, vector);
    arguments = TaJoinCommandArguments(vector);
}

// The mode is the first argument and selects what the packager does; the configure and package
// commands differ in nothing else.
void CTaConfigurationHelper::GetTaGamePackagerCommand(TTaString<char>& program,
                                                      CTaArray<TTaString<char>>& arguments, TTaString<char> mode)
{
    using namespace ta_configuration_helper;
    program = ToolPath(m_sToolsDirectory, "TaGamePackager");
    arguments.Deallocate();
    arguments.Add(mode);
    arguments.Add(SystemPath(m_sBuildFilePath));
    arguments.Add(m_sBuildName);
    // The argument is left out altogether when the test fails, not passed as an empty text. It
    // depends on the current index, so the result changes once a compile command has been asked
    // for.
    if (HasAnotherArchitecture())
        arguments.Add(GetCurrentArchitecture());
}

void CTaConfigurationHelper::GetTaGamePackagerCommand(TTaString<char>& program, TTaString<char>& arguments,
                                                      TTaString<char> mode)
{
    CTaArray<TTaString<char>> vector;
    GetTaGamePackagerCommand(program, vector, mode);
    arguments = TaJoinCommandArguments(vector);
}

void CTaConfigurationHelper::GetConfigurePackagerCommand(TTaString<char>& program,
                                                         CTaArray<TTaString<char>>& arguments)
{
    GetTaGamePackagerCommand(program, arguments, "--configure");
}

void CTaConfigurationHelper::GetConfigurePackagerCommand(TTaString<char>& program, TTaString<char>& arguments)
{
    GetTaGamePackagerCommand(program, arguments, "--configure");
}

void CTaConfigurationHelper::GetPackageCommand(TTaString<char>& program, CTaArray<TTaString<char>>& arguments)
{
    GetTaGamePackagerCommand(program, arguments, "--build");
}

void CTaConfigurationHelper::GetPackageCommand(TTaString<char>& program, TTaString<char>& arguments)
{
    GetTaGamePackagerCommand(program, arguments, "--build");
}

// For example "Windows\\DX11", the same platform and API part that the asset folder has below the
// temporary folder.
TTaString<char> CTaConfigurationHelper::GetTargetBuildAsString() const
{
    return m_sPlatformName + "\\" + m_sApiName;
}
