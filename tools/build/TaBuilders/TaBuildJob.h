// The TaProjectBuilder tool:
//   TaProjectBuilder <build file> <repository folder>
// builds every build configuration of the build file, in file order, one
// CTaBuildJob each: fetch the sources (only when the build file's source
// control is "Git", TaSourceControlGit.h), clear the project's temporary
// folder, configure the game packager, configure and build the game code with
// CMake once per architecture, compile the assets, package the game and push
// the result. Each step is a child process whose command line comes from
// CTaConfigurationHelper; the other tools are found in the builder's own
// folder, cmake along PATH.
//
// Exit codes (a shell sees -1 as 255), messages on standard error:
//    0  every configuration built (also when the file lists none)
//   -1  not exactly two arguments                TaProjectBuilder buildFileDirectory repositoryPath
//   -1  no such build file                       Configuration file does not exists at specified path !
//   -1  a build file that is not one             Can't read build file <path>
//   -1  a configuration failed                   Failed building configuration <name>
// Later configurations are not built once one fails. Steps print their start
// and success texts and the children's output (every registered secret
// masked) on standard output, their failure texts on standard error. The
// ssh pass phrase is taken out of the environment before any child starts.
#pragma once

#include "TaBuilders/TaSourceControl.h"

#include "core/TaString.h"
#include "files/TaFilePath.h"
#include "project/TaConfigurationHelper.h"
#include "project/TaConfigurationManager.h"

#include <memory>

class CTaProcess;

class CTaBuildJob
{
public:
    CTaBuildJob() = default;
    CTaBuildJob(const CTaBuildJob&) = delete;
    CTaBuildJob& operator=(const CTaBuildJob&) = delete;
    virtual ~CTaBuildJob() = default;

    // Fills the job: the tools folder (the running program's), copies of the
    // values, the command composer, and the source control when the build
    // file's type is "Git" exactly (else "Can't resolve source control type !"
    // and the job neither clones nor pushes).
    void Initialize(const TTaString<char>& buildFilePath, const CTaConfigurationManager& configurations,
                    const TTaString<char>& buildName, const TTaString<char>& repositoryPath);
    // Runs the job's steps in order; true when every one succeeded.
    bool Run(CTaProcess* process);
    // Runs one step and waits for it, echoing what it wrote (standard output,
    // then standard error) on standard output; true when it started and
    // exited with 0. The texts are printed when not empty.
    bool RunStep(CTaProcess* process, const TTaString<char>& program, const TTaString<char>& arguments,
                 const char* startText, const char* successText, const char* failureText);
    // Prints the text on standard output when it is not empty.
    static void PrintMessage(const char* text);

    // Null when the build file names no source control the builder knows.
    CTaSourceControl* GetSourceControl() const { return m_pSourceControl.get(); }
    const TTaString<char>& GetToolsFolder() const { return m_sToolsFolder; }

private:
    // Deletes what is below the project's temporary folder, and the folder;
    // false (nothing deleted) when that folder is not set, is the root, the
    // project folder or a folder above it.
    bool ClearTemporaryFolder();

    CTaFilePath m_buildFile;
    CTaConfigurationHelper m_helper;
    std::unique_ptr<CTaSourceControl> m_pSourceControl;
    TTaString<char> m_sBuildFilePath;
    CTaConfigurationManager m_configurations;
    TTaString<char> m_sBuildName;
    TTaString<char> m_sToolsFolder;
};

// The temporary folder of a project file as the builder clears it (absolute,
// engine spelling), or empty, after a message on standard error, when
// clearing it would delete the project: the setting is missing or empty, or
// names the root, the project's folder or a folder above it.
TTaString<char> TaBuilderTemporaryFolder(const TTaString<char>& projectFile);

// The tool: arguments as main receives them; returns the exit code.
int TaProjectBuilderMain(int argc, const char* const* argv);
