#include "TaPackagers/TaPackager.h"

#include "TaPackagers/TaDistribution.h"
#include "TaPackagers/TaPackagerSupport.h"
#include "TaUpdaters/TaProjectUpdater.h"

#include "core/TaReflectionInformation.h"
#include "files/TaDirectory.h"
#include "files/TaFile.h"
#include "files/TaProcess.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsFile.h"
#include "project/TaConfigurationBuild.h"
#include "project/TaConfigurationHelper.h"
#include "project/TaConfigurationManager.h"
#include "project/TaConfigurationProject.h"
#include "project/TaProject.h"
#include "project/TaProjectSettings.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ta_packager
{

// The part of a path after its last separator ('\' or '/'): the file's name
// as it stands, also without an extension (a program built for Linux).
TTaString<char> FileNamePart(const TTaString<char>& path)
{
    const int32_t back = path.ReverseFind("\\", -1, true);
    const int32_t slash = path.ReverseFind("/", -1, true);
    const int32_t last = back > slash ? back : slash;
    return path.SubString(last + 1, -1);
}

// The path made absolute against the current folder (engine spelling).
TTaString<char> AbsoluteAgainstCurrentFolder(const TTaString<char>& path)
{
    TTaString<char> result = path;
    CTaFilePath::ConvertToNativePath(result);
    if (result.IsEmpty() || CTaFilePath::IsAbsolute(result))
        return result;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
        return result;
    CTaFilePath::ConvertToAbsolute(result, TTaString<char>(current.string().c_str()));
    return result;
}

// Which files of a folder a copy takes.
enum EFilter
{
    e_filter_all,        // every file
    e_filter_big_files,  // ".bf", see CopyCompiledAssets
    e_filter_mp3,        // ".mp3"
    e_filter_wav         // ".wav", arriving as ".wave"
};

bool Takes(EFilter filter, const TTaString<char>& path, int32_t platform)
{
    switch (filter)
    {
    case e_filter_all:
        return true;
    case e_filter_big_files:
        // The string tables travel as the loose files of Resources\String;
        // only the Windows game reads its sounds from big files.
        if (!path.EndsWith(".bf") || path.EndsWith("BF-string-table.bf"))
            return false;
        if (path.EndsWith("BF-audiostreams.bf") || path.EndsWith("BF-wav.bf"))
            return platform == CTaConfigurationHelper::PLATFORM_WINDOWS;
        return true;
    case e_filter_mp3:
        return path.EndsWith(".mp3");
    case e_filter_wav:
        return path.EndsWith(".wav");
    }
    return false;
}

// Copies the files directly in source (not its sub-folders) that the filter
// takes into destination, announcing each. False, naming the file on
// standard error, when one could not be copied; the others are still copied.
bool CopyFolderFiles(const TTaString<char>& source, const TTaString<char>& destination, EFilter filter,
                     int32_t platform)
{
    CTaArray<TaFindFile> files;
    TaEnumerateDirectory(source, files);
    bool succeeded = true;
    for (int32_t i = 0; i < files.GetCount(); ++i)
    {
        const TTaString<char>& path = files[i].GetPath();
        if (!Takes(filter, path, platform))
            continue;
        TTaString<char> target = destination;
        if (!target.EndsWith("\\"))
            target += "\\";
        target += FileNamePart(path);
        if (filter == e_filter_wav)
            target += "e";
        std::printf("Copying %s\n", TaPackagerSystemPath(path).GetText());
        std::fflush(stdout);
        if (!TaCopyFile(path, target))
        {
            std::fprintf(stderr, "Error : Can't copy %s to %s !\n", TaPackagerSystemPath(path).GetText(),
                         TaPackagerSystemPath(target).GetText());
            succeeded = false;
        }
    }
    return succeeded;
}

// The "setting" element of that name in the general group of the project file.
const CTaScriptTreeNode* FindSettingElement(const CTaScriptTreeNode* general, const char* key)
{
    return general->FindChildByIdAndAttributeValue(CTaIdentifier("setting"), CTaIdentifier("name"),
                                                   CTaIdentifier(key));
}

} // namespace ta_packager

CTaPackager::CTaPackager() = default;
CTaPackager::~CTaPackager() = default;

const char* CTaPackager::GetPlatformFolderName(int32_t platform)
{
    switch (platform)
    {
    case CTaConfigurationHelper::PLATFORM_WINDOWS:
        return "Windows\\";
    case CTaConfigurationHelper::PLATFORM_IOS:
        return "iOS\\";
    case CTaConfigurationHelper::PLATFORM_ANDROID:
        return "Android\\";
    default:
        return nullptr;
    }
}

bool CTaPackager::Initialize(int argc, const char* const* argv)
{
    using namespace ta_packager;
    if (argc < 4)
        return false;
    m_programPath = CTaFilePath(argv[0], true);
    m_sToolsFolder = TaGetProgramFolder(argv[0]);
    m_buildFilePath = CTaFilePath(AbsoluteAgainstCurrentFolder(argv[2]), true);
    if (argc > 4)
        m_targetPath = CTaFilePath(AbsoluteAgainstCurrentFolder(argv[4]), true);
    const TTaString<char>& buildFile = m_buildFilePath.GetAsString();

    CTaConfigurationManager configurations;
    const CTaConfigurationBuild* build = nullptr;
    if (TaPackagerLoadBuildFile(buildFile, configurations))
        build = configurations.GetBuild(CTaIdentifier(argv[3]));
    if (!build || !configurations.GetProject())
    {
        std::fprintf(stderr, "Unknown build configuration \"%s\"\n", argv[3]);
        return false;
    }
    // The configuration's name is a folder below the compiled folder: it has to
    // be one plain name, checked before any folder is made or emptied.
    if (!TaPackagerIsPlainName(build->GetName()))
    {
        std::fprintf(stderr, "Error : The build configuration name \"%s\" is not a plain folder name !\n",
                     build->GetName().GetText());
        return false;
    }
    TTaString<char> projectFile = configurations.GetProject()->GetProjectFile();
    CTaFilePath::ConvertToAbsolute(projectFile, m_buildFilePath.getFilePath());
    m_projectFilePath = CTaFilePath(projectFile, true);
    const TTaString<char> shownProject = TaPackagerSystemPath(projectFile);

    m_platform = CTaConfigurationHelper::FindPlatformIndex(build->GetPlatform().GetText());
    const char* platformFolder = GetPlatformFolderName(m_platform);
    if (!platformFolder)
    {
        std::fprintf(stderr, "Unsupported platform.\n");
        return false;
    }

    // A project of an older format is brought up to date by the project
    // updater of the tools folder; its output is not shown and its result not
    // used: the load below tells whether it helped.
    CTaProject project(projectFile);
    if (TaPackagerFileExists(projectFile) && !project.CheckProjectVersion())
    {
        CTaArray<TTaString<char>> arguments;
        arguments.Add(TaPackagerSystemPath(projectFile));
        TTaString<char> out;
        TTaString<char> error;
        TaPackagerRunProgram(TaPackagerSystemPath(m_sToolsFolder + "/TaProjectUpdater"), arguments, out, error);
        CTaProcess::ClearErrors();
    }
    if (!project.Initialize())
    {
        std::fprintf(stderr, "Can't load file %s\n", shownProject.GetText());
        return false;
    }

    // Which settings the file holds: a setting the file lacks is reported,
    // not read as its default.
    CTaScriptTree tree;
    const CTaScriptTreeNode* general = nullptr;
    {
        CTaFile file;
        CTaScriptTreeSerializerXML xml;
        if (file.Open(projectFile, e_file_system_open_mode_read_binary, false) == e_file_system_error_none &&
            xml.LoadXmlFromFileHandle(tree, file.GetHandle()) && tree.GetRootNode())
        {
            const CTaScriptTreeNode* settings = tree.GetRootNode()->FindChild(CTaIdentifier("project_settings"));
            general = settings ? settings->FindChild(CTaIdentifier("general")) : nullptr;
        }
    }
    const CTaProjectSettings* group = project.GetGeneralProjectSettings();
    if (!general || !group)
    {
        std::fprintf(stderr, "project_settings general node not found in file %s\n", shownProject.GetText());
        return false;
    }
    const void* object = static_cast<const void*>(group);
    CTaReflectionInformation record;
    auto find = [&](const char* key) {
        return FindSettingElement(general, key) != nullptr && group->FindReflectionInformation(CTaIdentifier(key), record);
    };
    const TTaString<char> projectFolder = project.GetProjectDirectory();
    auto projectRelative = [&](const TTaString<char>& text) {
        TTaString<char> path = text;
        CTaFilePath::ConvertToNativePath(path);
        return projectFolder + path;
    };

    if (find("generalName"))
        m_sGameName = record.GetValueString(object);
    else
        std::fprintf(stderr, "project_settings name not found in file %s\n", shownProject.GetText());
    // An empty icon setting leaves the project's folder alone: the platform
    // steps then find no icon file name.
    if (find("generalIcon"))
        m_sIconPath = projectRelative(record.GetValueString(object));
    else
        std::fprintf(stderr, "project_settings icon not found in file %s\n", shownProject.GetText());
    if (find("generalSplashScreen"))
        m_sSplashScreenPath = projectRelative(record.GetValueString(object));
    else
    {
        std::fprintf(stderr, "No splashscreen !\n");
        if (m_platform == CTaConfigurationHelper::PLATFORM_ANDROID)
            return false;
    }
    if (find("generalminor"))
        m_minorVersion = record.GetValueInt(object);
    else
        std::fprintf(stderr, "project_settings minor not found in file %s\n", shownProject.GetText());
    if (find("generalmajor"))
        m_majorVersion = record.GetValueInt(object);
    else
        std::fprintf(stderr, "project_settings major not found in file %s\n", shownProject.GetText());

    // What the run reads: no file it writes may replace one of them.
    TaOsAddRunInput(m_buildFilePath.GetAsString().GetText());
    TaOsAddRunInput(projectFile.GetText());
    TaOsAddRunInput(m_sIconPath.GetText());
    TaOsAddRunInput(m_sSplashScreenPath.GetText());
    TaOsAddRunInput(m_targetPath.GetAsString().GetText());

    // The temporary folder already ends with a separator. It is emptied by a
    // clean: one named outside the project is refused before anything is touched.
    TTaString<char> folderError;
    if (!project.GetRealFolderInside("generalTmp", m_sCompiledFolder, folderError))
    {
        std::fprintf(stderr, "%s\n", folderError.GetText());
        return false;
    }
    m_sCompiledFolder += platformFolder;
    m_sBuildFolder = m_sCompiledFolder + build->GetName() + "\\";

    m_pDistribution.reset(TaCreateDistribution(m_sBuildFolder, buildFile, build->GetName()));
    if (!m_pDistribution)
    {
        std::fprintf(stderr, "Error : Can't resolve build configuration !\n");
        return false;
    }
    return true;
}

bool CTaPackager::CopyCompiledAssets(const TTaString<char>& sourceFolder, const TTaString<char>& destinationFolder)
{
    using namespace ta_packager;
    const TTaString<char> source = m_sCompiledFolder + sourceFolder;
    const TTaString<char> destination = m_sBuildFolder + destinationFolder;
    if (!TaPackagerCreateFolder(destination))
        return false;
    bool succeeded = true;

    std::printf("#Info: Start copying Big Files\n");
    succeeded = CopyFolderFiles(source, destination, e_filter_big_files, m_platform) && succeeded;

    struct SFolder
    {
        const char* Name;
        const char* Info;
    };
    static const SFolder s_folders[3] = {
        {"Game", "#Info: Start copying Game directory\n"},
        {"Settings", "#Info: Start copying Settings directory\n"},
        {"Videos", "#Info: Start copying Videos directory\n"},
    };
    for (const SFolder& folder : s_folders)
    {
        if (!TaPackagerCreateFolder(destination + folder.Name))
            return false;
        std::printf("%s", folder.Info);
        succeeded = CopyFolderFiles(source + folder.Name, destination + folder.Name, e_filter_all, m_platform) &&
                    succeeded;
    }

    if (!TaPackagerCreateFolder(destination + "Resources"))
        return false;
    std::printf("#Info: Start copying String Tables directory\n");
    if (!TaPackagerCreateFolder(destination + "Resources\\String"))
        return false;
    succeeded = CopyFolderFiles(source + "Resources\\String", destination + "Resources\\String", e_filter_all,
                                m_platform) &&
                succeeded;

    if (m_platform == CTaConfigurationHelper::PLATFORM_ANDROID)
    {
        std::printf("#Info: Start copying Audio Stream directory\n");
        if (!TaPackagerCreateFolder(destination + "Resources\\AudioStreams"))
            return false;
        succeeded = CopyFolderFiles(source + "Resources\\AudioStreams", destination + "Resources\\AudioStreams",
                                    e_filter_mp3, m_platform) &&
                    succeeded;
        std::printf("#Info: Start copying Sounds directory\n");
        if (!TaPackagerCreateFolder(destination + "Resources\\Sounds"))
            return false;
        succeeded = CopyFolderFiles(source + "Resources\\Sounds", destination + "Resources\\Sounds", e_filter_wav,
                                    m_platform) &&
                    succeeded;
    }
    std::fflush(stdout);
    return succeeded;
}

bool CTaPackager::CleanBuildFolder()
{
    return TaRemoveDirectoryRecursively(m_sBuildFolder, false);
}

bool CTaPackager::CopyTargetInto(const TTaString<char>& folder)
{
    using namespace ta_packager;
    if (!TaPackagerCreateFolder(folder))
        return false;
    const TTaString<char>& source = m_targetPath.GetAsString();
    const TTaString<char> target = folder + FileNamePart(source);
    if (source.IsEmpty() || !TaCopyFile(source, target))
    {
        std::fprintf(stderr, "Error : Can't copy %s to %s !\n", TaPackagerSystemPath(source).GetText(),
                     TaPackagerSystemPath(target).GetText());
        return false;
    }
    return true;
}
