#include "TaBuilders/TaBuildDaemon.h"

#include "TaBuilders/TaSourceControl.h"
#include "TaPackagers/TaPackagerSupport.h"
#include "TaUpdaters/TaProjectUpdater.h"

#include "core/TaArray.h"
#include "files/TaDirectory.h"
#include "files/TaFilePath.h"
#include "files/TaProcess.h"
#include "platform/os/TaOsFile.h"
#include "platform/os/TaOsTime.h"
#include "project/TaConfigurationManager.h"
#include "project/TaConfigurationProject.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace ta_build_daemon
{

const char* const USAGE = "TaBuildDaemon.exe BuildFileDirectoryPath TempBuildDirectoryPath";
const char* const BUILDER = "TaProjectBuilder";

void PrintText(const TTaString<char>& text, FILE* stream)
{
    std::fwrite(text.GetText(), 1, static_cast<size_t>(text.GetLength()), stream);
    std::fflush(stream);
}

// The oldest request of the queue (the later of creation and last-write
// time; the first listed wins a tie); empty when there is none. Only regular
// files are requests: any other entry named like one (a folder, a FIFO, a
// dangling link) is never opened, and told once (reported keeps the names
// already told).
TTaString<char> OldestRequest(const TTaString<char>& queueFolder, std::set<std::string>& reported)
{
    CTaArray<TTaString<char>> files;
    CTaArray<TTaString<char>> others;
    CTaArray<TTaString<char>> extensions;
    extensions.Add("build");
    TaRetrieveFilesFromDirectory(queueFolder, files, extensions, &others);
    for (const TTaString<char>& other : others)
    {
        const std::string shown = TaPackagerSystemPath(other).GetText();
        if (reported.insert(shown).second)
        {
            std::fprintf(stderr, "Skipping '%s': not a regular file\n", shown.c_str());
            std::fflush(stderr);
        }
    }
    if (files.IsEmpty())
        return TTaString<char>();
    int32_t oldest = 0;
    uint64_t oldestTime = TaGetFileTime(files[0]);
    for (int32_t i = 1; i < files.GetCount(); ++i)
    {
        const uint64_t time = TaGetFileTime(files[i]);
        if (time < oldestTime)
        {
            oldest = i;
            oldestTime = time;
        }
    }
    return files[oldest];
}

// Makes the project file and CMake lists paths of the request absolute
// against the scratch folder and saves the request. A request that does not
// load is left as it is (the builder reports it).
void RewriteRequest(const TTaString<char>& request, const TTaString<char>& scratchFolder)
{
    CTaConfigurationManager configurations;
    if (!TaPackagerLoadBuildFile(request, configurations))
        return;
    CTaConfigurationProject* project = configurations.GetProject();
    if (!project)
        return;
    TTaString<char> projectFile = project->GetProjectFile();
    TTaString<char> cmakeLists = project->GetProjectCMakeLists();
    CTaFilePath::ConvertToAbsolute(projectFile, scratchFolder);
    CTaFilePath::ConvertToAbsolute(cmakeLists, scratchFolder);
    project->SetProjectFile(projectFile);
    project->SetProjectCMakeLists(cmakeLists);
    configurations.SaveAll();
}

void HandleRequest(const TTaString<char>& request, const TTaString<char>& scratchFolder,
                   const TTaString<char>& builderFolder)
{
    TTaString<char> scratch = scratchFolder;
    TaCreatePath(scratch);
    std::printf("Run process with argument : %s\n", TaPackagerSystemPath(request).GetText());
    std::fflush(stdout);
    RewriteRequest(request, scratchFolder);

    CTaArray<TTaString<char>> arguments;
    arguments.Add(TaPackagerSystemPath(request));
    arguments.Add(TaPackagerSystemPath(scratchFolder));
    const TTaString<char> builder = TaPackagerSystemPath(builderFolder + "/" + BUILDER);
    TTaString<char> out;
    TTaString<char> error;
    CTaProcess process;
    process.RunProcessRetrieveOutput(builder.GetText(), TaJoinCommandArguments(arguments).GetText(), out, error);
    // The daemon goes on whatever one build gave.
    CTaProcess::ClearErrors();
    PrintText(out, stdout);
    PrintText(error, stderr);

    TaDeleteFile(request);
    TaDeleteFile(TaBuildKeyFilePath(request, ".pb"));
    TaDeleteFile(TaBuildKeyFilePath(request, ".pem"));
    TaRemoveDirectoryRecursively(scratchFolder, true);
    std::fflush(stdout);
}

} // namespace ta_build_daemon

bool TaRunBuildDaemon(const TTaString<char>& queueFolder, const TTaString<char>& scratchFolder,
                      const TTaString<char>& builderFolder, int32_t turns, uint32_t pollMilliseconds)
{
    using namespace ta_build_daemon;
    // The scratch folder is emptied after every build: it may not hold the
    // queue, nor lie inside it.
    if (TaPackagerFoldersOverlap(scratchFolder, queueFolder))
    {
        std::fprintf(stderr, "The temporary build folder '%s' must lie outside the build file folder '%s'\n",
                     TaPackagerSystemPath(scratchFolder).GetText(), TaPackagerSystemPath(queueFolder).GetText());
        std::fflush(stderr);
        return false;
    }
    // The rewritten project paths must not depend on the folder the builder
    // resolves them from: a relative scratch folder is made absolute here.
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(TaPackagerSystemPath(scratchFolder).GetText(), error);
    const TTaString<char> scratch = error ? scratchFolder : TTaString<char>(absolute.string().c_str());
    std::set<std::string> reported;
    for (int32_t turn = 0; turns < 0 || turn < turns; ++turn)
    {
        // A queue folder that is missing, or is a file, would be polled for
        // ever without a word; one that goes away while the daemon runs ends
        // it too.
        if (!TaOsIsDirectory(queueFolder.GetText()))
        {
            const TTaString<char> shown = TaPackagerSystemPath(queueFolder);
            std::error_code ignored;
            std::fprintf(stderr, "The build file folder '%s' %s\n", shown.GetText(),
                         std::filesystem::exists(shown.GetText(), ignored) ? "is not a folder" : "does not exist");
            std::fflush(stderr);
            return false;
        }
        const TTaString<char> request = OldestRequest(queueFolder, reported);
        if (!request.IsEmpty())
            HandleRequest(request, scratch, builderFolder);
        TaOsSleepMilliseconds(pollMilliseconds);
    }
    return true;
}

int TaBuildDaemonMain(int argc, const char* const* argv)
{
    if (argc != 3)
    {
        std::printf("%s\n", ta_build_daemon::USAGE);
        std::fflush(stdout);
        return 1;
    }
    return TaRunBuildDaemon(argv[1], argv[2], TaGetProgramFolder(argv[0])) ? 0 : 1;
}
