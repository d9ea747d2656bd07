// CTaPackager: the platform packager of TaGamePackager, abstract. It lays out
// a playable game for one build configuration of a build file in the build
// folder, next to the project's compiled assets:
//   compiled folder  "<project temporary folder>\<platform folder>\"
//   build folder     "<compiled folder>\<build name>\" (a distribution may
//                    move it, Steam into its ".\content\" folder)
// Initialize reads the build file, the project (upgraded by TaProjectUpdater
// from the tools folder when it is older than the current format) and its
// general settings, and creates the configuration's distribution; the four
// modes of the command line are the four pure operations. The platform
// packagers derive from it (TaPackagerIOS.h, TaPackagerWindows.h, ...).
//
// Paths are held the engine's way ('\'); they leave through
// TaPackagerSystemPath (TaPackagerSupport.h). Progress goes to standard
// output ("#Info" lines for the editor's console), failures to standard
// error. One object per run.
#pragma once

#include "core/TaString.h"
#include "files/TaFilePath.h"

#include <cstdint>
#include <memory>

class CTaDistribution;

class CTaPackager
{
public:
    CTaPackager();
    CTaPackager(const CTaPackager&) = delete;
    CTaPackager& operator=(const CTaPackager&) = delete;
    virtual ~CTaPackager();

    // The shared part; every platform calls it first. The arguments are the
    // program's (mode, build file, configuration name [, target [, ...]]).
    // False, with a message, when the build file, the configuration, its
    // platform, the project or its general settings group cannot be had, or
    // when the distribution cannot be made. Each missing general setting is
    // reported and the others are still read.
    virtual bool Initialize(int argc, const char* const* argv);
    virtual bool Configure() = 0;
    virtual bool Build() = 0;
    virtual bool Clean() = 0;
    virtual bool Copy() = 0;

    // --- what Initialize gathered --------------------------------------------
    const CTaFilePath& GetProgramPath() const { return m_programPath; }
    // The folder of the program, with a trailing separator: the tools folder.
    const TTaString<char>& GetToolsFolder() const { return m_sToolsFolder; }
    const CTaFilePath& GetBuildFilePath() const { return m_buildFilePath; }
    const CTaFilePath& GetProjectFilePath() const { return m_projectFilePath; }
    const TTaString<char>& GetBuildFolder() const { return m_sBuildFolder; }
    const TTaString<char>& GetCompiledFolder() const { return m_sCompiledFolder; }
    const TTaString<char>& GetGameName() const { return m_sGameName; }
    const TTaString<char>& GetIconPath() const { return m_sIconPath; }
    const TTaString<char>& GetSplashScreenPath() const { return m_sSplashScreenPath; }
    int32_t GetMajorVersion() const { return m_majorVersion; }
    int32_t GetMinorVersion() const { return m_minorVersion; }
    CTaDistribution* GetDistribution() const { return m_pDistribution.get(); }
    int32_t GetPlatform() const { return m_platform; }
    const CTaFilePath& GetTargetPath() const { return m_targetPath; }

    // The platform's folder below the temporary folder: "Windows\", "iOS\" or
    // "Android\"; null for another platform.
    static const char* GetPlatformFolderName(int32_t platform);

    // Copies the compiled assets of compiled folder + sourceFolder into build
    // folder + destinationFolder: the big files (".bf"; never
    // "BF-string-table.bf"; "BF-audiostreams.bf" and "BF-wav.bf" for Windows
    // only), the files of "Game", "Settings", "Videos" and "Resources\String"
    // and, for Android, the ".mp3" of "Resources\AudioStreams" and the ".wav"
    // of "Resources\Sounds" (arriving as ".wave"). Sub-folders are not copied;
    // a missing source folder copies nothing. False, naming the path on
    // standard error, when a folder cannot be made or a file not copied.
    bool CopyCompiledAssets(const TTaString<char>& sourceFolder, const TTaString<char>& destinationFolder);

protected:
    // Deletes everything in the build folder, which stays. False when
    // something could not be deleted.
    bool CleanBuildFolder();
    // Copies the target file into the build folder (made with its parents)
    // under its own name.
    bool CopyTarget() { return CopyTargetInto(m_sBuildFolder); }
    // The same into another folder.
    bool CopyTargetInto(const TTaString<char>& folder);

    CTaFilePath m_programPath;
    TTaString<char> m_sToolsFolder;
    CTaFilePath m_buildFilePath;
    CTaFilePath m_projectFilePath;
    TTaString<char> m_sBuildFolder;
    TTaString<char> m_sCompiledFolder;
    TTaString<char> m_sGameName;
    TTaString<char> m_sIconPath;
    TTaString<char> m_sSplashScreenPath;
    int32_t m_majorVersion = 0;
    int32_t m_minorVersion = 0;
    std::unique_ptr<CTaDistribution> m_pDistribution;
    int32_t m_platform = -1;
    CTaFilePath m_targetPath;
};
