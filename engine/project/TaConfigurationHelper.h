// CTaConfigurationHelper: the command lines of the build pipeline for one
// build configuration of a loaded build file (CTaConfigurationManager). The
// project builder runs, for each build configuration and in this order:
//   1. Initialize;
//   2. GetConfigurePackagerCommand (the game packager, "--configure");
//   3. for each architecture (once, in a folder "tmp", for a build without
//      any): GetBuildProjectCommand (CMake configures the game's CMake
//      project) and GetCompileProjectCommand (CMake builds the target
//      "BuildZEPH"), while HasAnotherArchitecture;
//   4. GetCompileAssetsCommand (TaAssetCompiler for the build's platform and
//      graphics API);
//   5. GetPackageCommand (the game packager, "--build").
// Each command is a program path and its arguments, handed to CTaProcess.
//
// Arguments are built one value at a time, as an argument vector (the
// CTaArray forms); the text forms quote each argument so that CTaProcess
// splits the text back into exactly that vector. A value with spaces is
// therefore one argument, and the build's extra CMake arguments -- held with
// "&quot;" for each double quote -- are decoded and split by the same quoting
// rules before CMake sees them. Paths are engine paths ('\') in the fields and
// system paths ('/') in the commands; programs carry no ".exe".
//
// The helper reads the project's temporary folder from the project file
// itself (the "generalTmp" setting of its "general" group) and creates the
// folders the steps write into. Messages go to standard error and never show
// a password. Cost: a few dozen texts; Initialize reads the project file once
// and looks for cmake along PATH.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

#include <cstdint>

class CTaConfigurationManager;

// Full path of the first executable regular file named `program` in one of
// the folders of the environment variable PATH (separated by ':'; empty
// entries skipped); empty when there is none. The name is taken as given
// (no ".exe" is added).
TTaString<char> TaFindProgramOnPath(const char* program);

// The arguments as one text: each quoted when it holds a blank, a tab or a
// double quote, or is empty, so that CTaProcess gives back exactly these
// arguments.
TTaString<char> TaJoinCommandArguments(const CTaArray<TTaString<char>>& arguments);

class CTaConfigurationHelper
{
public:
    // The platform table: index -> name.
    static constexpr int32_t PLATFORM_COUNT = 12;
    static const char* const PLATFORM_NAMES[PLATFORM_COUNT];
    // The graphics-API table: index -> name.
    static constexpr int32_t API_COUNT = 9;
    static const char* const API_NAMES[API_COUNT];
    static constexpr int32_t PLATFORM_WINDOWS = 0;
    static constexpr int32_t PLATFORM_IOS = 8;
    static constexpr int32_t PLATFORM_ANDROID = 9;

    // The index of a platform name in PLATFORM_NAMES, letter case ignored
    // ("windows" is 0); -1 for a name that is not in the table. The one lookup
    // of the tools that take a platform name (game packager, asset compiler).
    static int32_t FindPlatformIndex(const char* name);

    CTaConfigurationHelper() = default;
    CTaConfigurationHelper(const CTaConfigurationHelper&) = default;
    CTaConfigurationHelper& operator=(const CTaConfigurationHelper&) = default;
    virtual ~CTaConfigurationHelper() = default;

    // Takes the build named buildName (letter case ignored) of the loaded set,
    // its distribution, the set's project and source-control records, looks
    // for cmake along PATH and reads the project's temporary folder, creating
    // the build output folder and the platform's temporary folder.
    // False, with a message, when the set has no project record (not loaded)
    // or no such build: the helper is then left unchanged. Also false when the
    // project file gives no temporary folder ("Can't read project file !"),
    // or names one outside the project's folder (said by GetFolderError, not
    // printed: the builder initializes once before its clone and once after):
    // the other fields are set all the same, the three temporary folder texts
    // stay empty and no step creates a folder.
    bool Initialize(TTaString<char> buildFilePath, CTaConfigurationManager& configurations,
                    TTaString<char> buildName, TTaString<char> toolsDirectory);

    // CMake configures the game's CMake project for the current architecture:
    // cmake -E chdir <configure folder> <cmake> <platform options>
    //   -DTALVO_SDK_HEADER_PATH=... -DBUILD_FILE_PATH=... -DBUILD_CONFIG_NAME=...
    //   -DTALVO_TOOLS_DIR=... <extra arguments> <CMake project>
    // The configure folder (the platform's temporary folder, then the
    // architecture or "tmp") is created. Android names the NDK's make program
    // when ANDROID_NDK_ROOT is set and not empty (an empty value would point
    // it at the root of the file system).
    void GetBuildProjectCommand(TTaString<char>& program, CTaArray<TTaString<char>>& arguments);
    void GetBuildProjectCommand(TTaString<char>& program, TTaString<char>& arguments);
    // CMake builds the target "BuildZEPH" (Release) in the configure folder;
    // then the current architecture advances by one.
    void GetCompileProjectCommand(TTaString<char>& program, CTaArray<TTaString<char>>& arguments);
    void GetCompileProjectCommand(TTaString<char>& program, TTaString<char>& arguments);
    // The current architecture is below the number of architectures.
    bool HasAnotherArchitecture() const { return m_architectureIndex < m_aArchitectures.GetCount(); }
    // TaAssetCompiler <project file> <platform> <API> [-no_sprite_downscale]
    // (the last for every platform but iOS and Android); creates the folder
    // <temporary>\<platform>\<API>.
    void GetCompileAssetsCommand(TTaString<char>& program, CTaArray<TTaString<char>>& arguments);
    void GetCompileAssetsCommand(TTaString<char>& program, TTaString<char>& arguments);
    // TaGamePackager --configure / --build <build file> <build name>
    // [<current architecture>] (the architecture while one is left).
    void GetConfigurePackagerCommand(TTaString<char>& program, CTaArray<TTaString<char>>& arguments);
    void GetConfigurePackagerCommand(TTaString<char>& program, TTaString<char>& arguments);
    void GetPackageCommand(TTaString<char>& program, CTaArray<TTaString<char>>& arguments);
    void GetPackageCommand(TTaString<char>& program, TTaString<char>& arguments);
    // Leaves both unchanged.
    void GetCleanCommand(TTaString<char>& program, TTaString<char>& arguments) const
    {
        (void)program;
        (void)arguments;
    }

    // "<platform>\<API>".
    TTaString<char> GetTargetBuildAsString() const;
    // Does nothing.
    void Release() {}

    // --- what Initialize gathered -----------------------------------------------
    int32_t GetPlatformIndex() const { return m_platformIndex; }
    int32_t GetApiIndex() const { return m_apiIndex; }
    const TTaString<char>& GetPlatformName() const { return m_sPlatformName; }
    const TTaString<char>& GetApiName() const { return m_sApiName; }
    int32_t GetArchitectureIndex() const { return m_architectureIndex; }
    const CTaArray<TTaString<char>>& GetArchitectures() const { return m_aArchitectures; }
    const TTaString<char>& GetToolsDirectory() const { return m_sToolsDirectory; }
    // Empty when cmake is not on PATH.
    const TTaString<char>& GetCMakePath() const { return m_sCMakePath; }
    const TTaString<char>& GetBuildName() const { return m_sBuildName; }
    // The build's extra CMake arguments in their held form ("&quot;").
    const TTaString<char>& GetCMakeArguments() const { return m_sCMakeArguments; }
    // <temporary>/<platform>/<build>/<prefix>/ with '/' separators, where the
    // prefix is ".\libs\" for Android, ".\content\" for a Steam distribution,
    // else empty.
    const TTaString<char>& GetBuildOutputDirectory() const { return m_sBuildOutputDirectory; }
    const TTaString<char>& GetPlatformTempDirectory() const { return m_sPlatformTempDirectory; }
    const TTaString<char>& GetTempDirectory() const { return m_sTempDirectory; }
    const TTaString<char>& GetCMakeListsPath() const { return m_sCMakeListsPath; }
    const TTaString<char>& GetLibraryPath() const { return m_sLibraryPath; }
    const TTaString<char>& GetHeaderPath() const { return m_sHeaderPath; }
    const TTaString<char>& GetProjectFilePath() const { return m_sProjectFilePath; }
    const TTaString<char>& GetBuildFilePath() const { return m_sBuildFilePath; }
    const TTaString<char>& GetSourceControlUser() const { return m_sSourceControlUser; }
    // Registered as a process secret when the build file was read.
    const TTaString<char>& GetSourceControlPassword() const { return m_sSourceControlPassword; }
    const TTaString<char>& GetSourceControlUrl() const { return m_sSourceControlUrl; }
    // After an Initialize refused for it: the line naming the temporary
    // folder setting that leads out of the project's folder; else empty.
    const TTaString<char>& GetFolderError() const { return m_sFolderError; }

protected:
    // The game packager with the mode ("--configure" or "--build").
    void GetTaGamePackagerCommand(TTaString<char>& program, CTaArray<TTaString<char>>& arguments,
                                  TTaString<char> mode);
    void GetTaGamePackagerCommand(TTaString<char>& program, TTaString<char>& arguments, TTaString<char> mode);
    // Reads the temporary folder from the project file and sets (and creates)
    // the three temporary folders; false, with a message naming the project
    // file, when the file does not open or load or lacks "project_settings",
    // "general" or the "generalTmp" setting, and false with m_sFolderError
    // set when that folder leads out of the project's folder.
    bool FindTmpDirectory(TTaString<char> prefix);

private:
    // The current architecture, or "" when the build has none or all are done.
    TTaString<char> GetCurrentArchitecture() const;
    // <platform temporary folder>\<architecture or "tmp">, created (with its
    // parents) when the temporary folder is known.
    TTaString<char> PrepareConfigureFolder() const;

    int32_t m_platformIndex = 0;
    int32_t m_apiIndex = 0;
    TTaString<char> m_sPlatformName;
    TTaString<char> m_sApiName;
    int32_t m_architectureIndex = 0;
    CTaArray<TTaString<char>> m_aArchitectures;
    TTaString<char> m_sToolsDirectory;
    TTaString<char> m_sCMakePath;
    TTaString<char> m_sBuildName;
    TTaString<char> m_sCMakeArguments;
    TTaString<char> m_sBuildOutputDirectory;
    TTaString<char> m_sPlatformTempDirectory;
    TTaString<char> m_sTempDirectory;
    TTaString<char> m_sCMakeListsPath;
    TTaString<char> m_sLibraryPath;
    TTaString<char> m_sHeaderPath;
    TTaString<char> m_sProjectFilePath;
    TTaString<char> m_sBuildFilePath;
    TTaString<char> m_sSourceControlUser;
    TTaString<char> m_sSourceControlPassword;
    TTaString<char> m_sSourceControlUrl;
    TTaString<char> m_sFolderError;
};
