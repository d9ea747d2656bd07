#include "TaBuilders/TaBuildJob.h"

#include "TaBuilders/TaSourceControlGit.h"
#include "TaPackagers/TaPackagerSupport.h"
#include "TaUpdaters/TaProjectUpdater.h"

#include "files/TaDirectory.h"
#include "files/TaProcess.h"
#include "platform/os/TaOsDirectory.h"
#include "project/TaConfigurationSourceControl.h"
#include "project/TaProject.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ta_build_job
{

const char* const USAGE = "TaProjectBuilder buildFileDirectory repositoryPath\n";

// Prints text as it is (never as a format) on the stream.
void PrintText(const TTaString<char>& text, FILE* stream)
{
    std::fwrite(text.GetText(), 1, static_cast<size_t>(text.GetLength()), stream);
}

// A failure line of the source control, followed by the reason when there is
// one (already masked).
void PrintSourceControlFailure(const char* message, const CTaSourceControl& sourceControl)
{
    std::fputs(message, stdout);
    if (!sourceControl.GetErrorText().IsEmpty())
    {
        std::fputs("\n", stdout);
        PrintText(sourceControl.GetErrorText(), stdout);
        std::fputs("\n", stdout);
    }
    std::fflush(stdout);
}

} // namespace ta_build_job

TTaString<char> TaBuilderTemporaryFolder(const TTaString<char>& projectFile)
{
    using namespace ta_build_job;
    CTaProject project(projectFile);
    const TTaString<char> setting = project.GetProjectTempDirectory();
    if (setting.IsEmpty())
    {
        std::fprintf(stderr, "The project %s names no temporary folder: nothing is cleared\n",
                     TaPackagerSystemPath(projectFile).GetText());
        return TTaString<char>();
    }
    // The setting names a folder inside the project's: an absolute path, a
    // ".." or a link (a cloned "Cooking" pointing elsewhere) would reach
    // beside the repository.
    TTaString<char> folder;
    TTaString<char> error;
    if (!project.GetRealFolderInside("generalTmp", folder, error))
    {
        std::fprintf(stderr, "%s\n", error.GetText());
        return TTaString<char>();
    }
    TTaString<char> projectFolder = project.GetProjectDirectory();
    if (projectFolder.IsEmpty())
        projectFolder = ".";
    // Clearing the project's folder, one above it (the clone) or the root
    // would delete the sources themselves.
    if (TaOsIsInsideFolder(projectFolder.GetText(), folder.GetText()))
    {
        std::fprintf(stderr, "Refusing to clear the temporary folder %s: it holds the project\n",
                     TaPackagerSystemPath(folder).GetText());
        return TTaString<char>();
    }
    return folder;
}

void CTaBuildJob::PrintMessage(const char* text)
{
    if (text && text[0])
    {
        std::printf("%s", text);
        std::fflush(stdout);
    }
}

void CTaBuildJob::Initialize(const TTaString<char>& buildFilePath, const CTaConfigurationManager& configurations,
                             const TTaString<char>& buildName, const TTaString<char>& repositoryPath)
{
    m_sToolsFolder = TaGetProgramFolder("");
    m_sBuildFilePath = buildFilePath;
    m_configurations = configurations;
    m_sBuildName = buildName;
    m_buildFile = CTaFilePath(buildFilePath, false);
    m_helper.Initialize(m_sBuildFilePath, m_configurations, m_sBuildName, m_sToolsFolder);

    const CTaConfigurationSourceControl* record = m_configurations.GetSourceControl();
    if (record && record->GetType() == "Git")
    {
        m_pSourceControl = std::make_unique<CTaSourceControlGit>();
        m_pSourceControl->Initialize(m_helper, m_configurations, m_buildFile, repositoryPath);
    }
    else
        PrintMessage("Can't resolve source control type !\n");
}

bool CTaBuildJob::ClearTemporaryFolder()
{
    const TTaString<char> folder = TaBuilderTemporaryFolder(m_helper.GetProjectFilePath());
    if (folder.IsEmpty())
        return false;
    TaRemoveDirectoryRecursively(folder, false);
    TaRemoveDirectory(folder);
    std::fflush(stdout);
    return true;
}

bool CTaBuildJob::RunStep(CTaProcess* process, const TTaString<char>& program, const TTaString<char>& arguments,
                          const char* startText, const char* successText, const char* failureText)
{
    process->WaitForCompletion();
    PrintMessage(startText);
    TTaString<char> out;
    TTaString<char> error;
    process->RunProcessRetrieveOutput(program.GetText(), arguments.GetText(), out, error);
    // A child may print what it was given (a build script echoing its
    // settings): no registered secret reaches the log through it.
    ta_build_job::PrintText(CTaProcess::MaskSecrets(out.GetText()), stdout);
    ta_build_job::PrintText(CTaProcess::MaskSecrets(error.GetText()), stdout);
    std::fflush(stdout);
    if (CTaProcess::CheckForErrors())
    {
        if (failureText && failureText[0])
            std::fputs(failureText, stderr);
        return false;
    }
    PrintMessage(successText);
    return true;
}

bool CTaBuildJob::Run(CTaProcess* process)
{
    using namespace ta_build_job;
    if (!process)
    {
        std::fputs("Invalid Process !\n", stderr);
        return false;
    }
    process->WaitForCompletion();

    if (m_pSourceControl && !m_pSourceControl->Clone())
    {
        PrintSourceControlFailure("Failed cloning repository", *m_pSourceControl);
        return false;
    }
    // Again now that the sources are in place: the project file is read. A
    // project it refuses (no temporary folder, or one outside the project)
    // has said why: nothing is cleared or built.
    if (!m_helper.Initialize(m_sBuildFilePath, m_configurations, m_sBuildName, m_sToolsFolder))
    {
        if (!m_helper.GetFolderError().IsEmpty())
            std::fprintf(stderr, "%s\n", m_helper.GetFolderError().GetText());
        return false;
    }
    if (!ClearTemporaryFolder())
        return false;

    TTaString<char> program;
    TTaString<char> arguments;
    m_helper.GetConfigurePackagerCommand(program, arguments);
    if (!RunStep(process, program, arguments, "Start configuring project...\n", "Project configured !\n",
                 "Failed configuring project...\n"))
        return false;
    // The first pair runs also for a configuration without architectures.
    do
    {
        m_helper.GetBuildProjectCommand(program, arguments);
        if (!RunStep(process, program, arguments, "Start building project...\n", "Project builed !\n",
                     "Failed building project...\n"))
            return false;
        m_helper.GetCompileProjectCommand(program, arguments);
        if (!RunStep(process, program, arguments, "Start compiling project...\n", "Project compiled !\n",
                     "Failed compiling project...\n"))
            return false;
    } while (m_helper.HasAnotherArchitecture());
    m_helper.GetCompileAssetsCommand(program, arguments);
    if (!RunStep(process, program, arguments, "Start compiling assets...\n", "Assets compiled !\n",
                 "Failed Compiling assets...\n"))
        return false;
    m_helper.GetPackageCommand(program, arguments);
    if (!RunStep(process, program, arguments, "Start packaging project...\n", "Project packaged !\n",
                 "Failed packaging project...\n"))
        return false;

    if (m_pSourceControl && !m_pSourceControl->Push())
    {
        PrintSourceControlFailure("Failed pushing repository", *m_pSourceControl);
        return false;
    }
    return true;
}

int TaProjectBuilderMain(int argc, const char* const* argv)
{
    using namespace ta_build_job;
    if (argc != 3)
    {
        std::fputs(USAGE, stderr);
        return -1;
    }
    // Checked before loading: loading a missing build file would create it.
    if (!TaPackagerFileExists(argv[1]))
    {
        std::fputs("Configuration file does not exists at specified path !\n", stderr);
        return -1;
    }
    // A time-out the user set but that cannot be read would be replaced by
    // the default without a word.
    TTaString<char> timeoutError;
    if (!CTaSourceControlGit::CheckTimeoutSetting(timeoutError))
    {
        std::fprintf(stderr, "%s\n", timeoutError.GetText());
        return -1;
    }
    // The pass phrase is for the ssh layer alone: no child inherits it.
    CTaSourceControlGit::TakePassPhraseFromEnvironment();
    CTaConfigurationManager configurations;
    if (!TaPackagerLoadBuildFile(argv[1], configurations))
    {
        std::fprintf(stderr, "Can't read build file %s\n", argv[1]);
        return -1;
    }
    CTaProcess process;
    const CTaArray<TTaString<char>> names = configurations.GetListBuild();
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        CTaBuildJob job;
        job.Initialize(argv[1], configurations, names[i], argv[2]);
        if (!job.Run(&process))
        {
            std::fflush(stdout);
            std::fprintf(stderr, "Failed building configuration %s\n", names[i].GetText());
            return -1;
        }
    }
    std::fflush(stdout);
    return 0;
}
