// Shared fixture of the project-builder, source-control and daemon tests.
//
// A tools folder of the test's own ("<test>/tools/") holds the real
// TaProjectBuilder (hard-linked, else copied, from <build>/bin: the builder
// finds its sibling tools in its own folder) beside logging fakes of
// TaGamePackager and TaAssetCompiler; a fake "cmake" lies in "<test>/bin/",
// first on PATH. Every fake appends "<name> <arguments>" to "<test>/calls.log"
// and prints "<name> ran"; the environment steers them:
//   TA_FAKE_FAIL     a call whose "<name> <arguments>" holds this text exits 3
//                    after "<name> failed" on standard error;
//   TA_FAKE_QUIET    set: a fake writes only "<name> warns" on standard error
//                    and exits 0;
//   TA_FAKE_WRITE    a file that the packager's "--build" writes "packaged" into;
//   TA_FAKE_ECHO     a text each fake prints on both streams (a build script
//                    echoing a setting), appending to "<test>/environment.log"
//                    "<name> inherited" when it was given
//                    TA_BUILDER_SSH_PASSPHRASE, else "<name> clean".
// Git repositories are made with Debian's git; runs are bounded in time.
#pragma once

#include "support/TaTestSupport.h"
#include "TaBuildToolsTestSupport.h"

#include "platform/os/TaOsProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

namespace ta_builder_test
{

namespace fs = std::filesystem;
using ta_build_tools_test::CountOf;
using ta_build_tools_test::Lines;
using ta_test_support::CScopedEnvironment;
using ta_test_support::SToolRun;
using ta_tools_test::ShellExitCode;

// Runs program with the arguments (each arriving whole) and waits for it, at
// most `seconds` (the shared wait limit unless a test's subject is a time-out);
// a program still running then is killed and its exit code is -2000. A
// program that never ends by itself (the daemon) is killed the same way as
// soon as `done` holds.
inline SToolRun RunBounded(const std::string& program, const std::vector<std::string>& arguments,
                           int seconds = ta_test_support::kTestWaitLimitSeconds, const std::function<bool()>& done = {})
{
    std::string text;
    for (const std::string& argument : arguments)
        text += (text.empty() ? "" : " ") + TaOsQuoteArgument(argument.c_str());
    SToolRun run;
    CTaProcess process;
    ::testing::internal::CaptureStdout();
    process.RunProcessAsync(program.c_str(), text.c_str());
    bool killed = false;
    if (process.GetStatus() == CTaProcess::e_process_running)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        CTaProcess* processes[1] = {&process};
        while (!process.HasEnded())
        {
            if (!killed && (std::chrono::steady_clock::now() > deadline || (done && done())))
            {
                kill(process.GetWaitHandle(), SIGKILL);
                killed = true;
            }
            CTaProcess::WaitForAny(processes, 1, 200);
        }
        run.ExitCode = killed ? -2000 : process.GetExitCode();
        TTaString<char> out;
        TTaString<char> error;
        process.WaitForCompletionRetrieveOutput(out, error);
        run.Out = out.GetText();
        run.Err = error.GetText();
    }
    ::testing::internal::GetCapturedStdout();
    CTaProcess::ClearErrors();
    return run;
}

// Debian's git, with a fixed identity for the test's own commits.
inline SToolRun Git(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all = {"-c", "user.name=Test Author", "-c", "user.email=test@example.org",
                                    "-c", "init.defaultBranch=master", "-c", "protocol.file.allow=always"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunBounded("/usr/bin/git", all);
}

// git's output without the final line end.
inline std::string GitText(const std::vector<std::string>& arguments)
{
    std::string text = Git(arguments).Out;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// An ECDSA key pair made by ssh-keygen: path (private) and path.pub; "PEM"
// or "RFC4716" (OpenSSH's own form) as format. ssh-keygen's exit code.
inline int MakeKeyPair(const fs::path& path, const std::string& passphrase, const std::string& format = "PEM")
{
    fs::remove(path);
    fs::remove(path.string() + ".pub");
    return RunBounded("/usr/bin/ssh-keygen",
                      {"-q", "-m", format, "-t", "ecdsa", "-N", passphrase, "-C", "builder", "-f", path.string()})
        .ExitCode;
}

// A TCP port of 127.0.0.1 that was free a moment ago.
inline int FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = -1;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

// True once something accepts connections on the port (at most the shared
// wait limit).
inline bool WaitForPort(int port, int seconds = ta_test_support::kTestWaitLimitSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(s);
        if (connected)
            return true;
        usleep(50 * 1000);
    }
    return false;
}

// A server program of the test (git daemon, sshd) running in the background
// with its output in a log file; stopped, by its own id, when the object goes.
class CBackgroundServer
{
public:
    CBackgroundServer(const std::vector<std::string>& arguments, const fs::path& log)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const std::string logPath = log.string();
        m_pid = fork();
        if (m_pid == 0)
        {
            FILE* out = std::fopen(logPath.c_str(), "w");
            if (out)
            {
                dup2(fileno(out), 1);
                dup2(fileno(out), 2);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~CBackgroundServer()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    CBackgroundServer(const CBackgroundServer&) = delete;
    CBackgroundServer& operator=(const CBackgroundServer&) = delete;

private:
    pid_t m_pid = -1;
};

// One build configuration of a test build file.
struct SBuildEntry
{
    std::string Name;
    std::vector<std::string> Architectures;
};

class BuilderTest : public ta_test_support::TempFolderTest
{
protected:
    BuilderTest() : TempFolderTest("ta_builder_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_tools = m_root / "tools";
        m_bin = m_root / "bin";
        m_log = m_root / "calls.log";
        fs::create_directories(m_tools);
        fs::create_directories(m_bin);
        std::error_code error;
        const fs::path builder = ta_test_support::ToolPath("TaProjectBuilder");
        fs::create_hard_link(builder, m_tools / "TaProjectBuilder", error);
        if (error)
            fs::copy_file(builder, m_tools / "TaProjectBuilder");
        WriteFake(m_tools / "TaGamePackager", "TaGamePackager");
        WriteFake(m_tools / "TaAssetCompiler", "TaAssetCompiler");
        WriteFake(m_bin / "cmake", "cmake");
        const char* path = std::getenv("PATH");
        m_path = std::make_unique<CScopedEnvironment>("PATH", (m_bin.string() + ":" + (path ? path : "")).c_str());
        m_email = std::make_unique<CScopedEnvironment>("TA_BUILDER_COMMIT_EMAIL", "builds@example.org");
        m_fail = std::make_unique<CScopedEnvironment>("TA_FAKE_FAIL", nullptr);
        m_quiet = std::make_unique<CScopedEnvironment>("TA_FAKE_QUIET", nullptr);
        m_write = std::make_unique<CScopedEnvironment>("TA_FAKE_WRITE", nullptr);
        m_echo = std::make_unique<CScopedEnvironment>("TA_FAKE_ECHO", nullptr);
    }

    void TearDown() override
    {
        m_echo.reset();
        m_write.reset();
        m_quiet.reset();
        m_fail.reset();
        m_email.reset();
        m_path.reset();
        TempFolderTest::TearDown();
    }

    void WriteFake(const fs::path& path, const std::string& name) const
    {
        const std::string log = m_log.string();
        const std::string text =
            "#!/bin/sh\n"
            "{ printf '%s' '" + name + "'; for a in \"$@\"; do printf ' %s' \"$a\"; done; printf '\\n'; } >> '" + log + "'\n"
            "if [ -n \"$TA_FAKE_FAIL\" ]; then\n"
            "  case \"" + name + " $*\" in *\"$TA_FAKE_FAIL\"*) echo '" + name + " failed' >&2; exit 3;; esac\n"
            "fi\n"
            "if [ -n \"$TA_FAKE_WRITE\" ] && [ \"$1\" = --build ]; then echo packaged > \"$TA_FAKE_WRITE\"; fi\n"
            "if [ -n \"$TA_FAKE_ECHO\" ]; then\n"
            "  echo \"$TA_FAKE_ECHO\"; echo \"$TA_FAKE_ECHO\" >&2\n"
            "  echo '" + name + "' \"${TA_BUILDER_SSH_PASSPHRASE+inherited}${TA_BUILDER_SSH_PASSPHRASE-clean}\" >> '" +
            (m_root / "environment.log").string() + "'\n"
            "fi\n"
            "if [ -n \"$TA_FAKE_QUIET\" ]; then echo '" + name + " warns' >&2; exit 0; fi\n"
            "echo '" + name + " ran'\n";
        ta_test_support::WriteFileText(path, text);
        fs::permissions(path, fs::perms::owner_all);
    }

    // A game project in folder: "Game/game.project" with the temporary
    // folder setting, and a "CMakeLists.txt".
    static void WriteProject(const fs::path& folder, const std::string& temporary = "Cooking")
    {
        ta_test_support::WriteFileText(folder / "Game" / "game.project",
                                       "<project project_version=\"1.1\">\n    <project_settings>\n        <general>\n"
                                       "            <setting name=\"generalName\" value=\"Sample\"/>\n"
                                       "            <setting name=\"generalTmp\" value=\"" + temporary + "\"/>\n"
                                       "        </general>\n    </project_settings>\n</project>\n");
        ta_test_support::WriteFileText(folder / "CMakeLists.txt", "project(Sample)\n");
    }

    // A build file whose project lies in the repository folder (absolute
    // paths, as the daemon writes them), with the source-control record and
    // the Windows configurations.
    void WriteBuildFile(const fs::path& path, const fs::path& repository, const std::string& type,
                        const std::string& url, const std::vector<SBuildEntry>& builds,
                        const std::string& user = "builder", const std::string& password = "s3cret-pw") const
    {
        std::string text = "<configurations>\n"
                           "    <projectconfig projectfile=\"" + (repository / "Game" / "game.project").string() +
                           "\" projectcmakelists=\"" + (repository / "CMakeLists.txt").string() + "\"/>\n"
                           "    <sourcecontrolconfig using=\"" + type + "\" url=\"" + url + "\" username=\"" + user +
                           "\" password=\"" + password + "\"/>\n"
                           "    <buildconfigs>\n";
        for (const SBuildEntry& build : builds)
        {
            text += "        <build name=\"" + build.Name + "\" platform=\"Windows\" distribution=\"\" api=\"DX9\">\n";
            for (const std::string& architecture : build.Architectures)
                text += "            <architecture name=\"" + architecture + "\"/>\n";
            text += "        </build>\n";
        }
        text += "    </buildconfigs>\n    <distribconfigs/>\n</configurations>\n";
        ta_test_support::WriteFileText(path, text);
    }

    SToolRun Build(const fs::path& buildFile, const fs::path& repository, int seconds = ta_test_support::kTestWaitLimitSeconds) const
    {
        return RunBounded((m_tools / "TaProjectBuilder").string(), {buildFile.string(), repository.string()}, seconds);
    }

    // The calls the fakes logged, one a line.
    std::vector<std::string> Calls() const
    {
        return fs::exists(m_log) ? Lines(ta_test_support::ReadFileText(m_log)) : std::vector<std::string>();
    }

    // A repository "work" with the project committed, and its bare copy
    // "origin.git", the builder's origin.
    void MakeOrigin()
    {
        m_work = m_root / "work";
        m_origin = m_root / "origin.git";
        ASSERT_EQ(Git({"init", "-q", "-b", "master", m_work.string()}).ExitCode, 0);
        WriteProject(m_work);
        ASSERT_EQ(Git({"-C", m_work.string(), "add", "-A"}).ExitCode, 0);
        ASSERT_EQ(Git({"-C", m_work.string(), "commit", "-q", "-m", "sources"}).ExitCode, 0);
        ASSERT_EQ(Git({"clone", "-q", "--bare", m_work.string(), m_origin.string()}).ExitCode, 0);
        ASSERT_EQ(Git({"-C", m_work.string(), "remote", "add", "origin", m_origin.string()}).ExitCode, 0);
    }

    fs::path m_tools;
    fs::path m_bin;
    fs::path m_log;
    fs::path m_work;
    fs::path m_origin;
    std::unique_ptr<CScopedEnvironment> m_path;
    std::unique_ptr<CScopedEnvironment> m_email;
    std::unique_ptr<CScopedEnvironment> m_fail;
    std::unique_ptr<CScopedEnvironment> m_quiet;
    std::unique_ptr<CScopedEnvironment> m_write;
    std::unique_ptr<CScopedEnvironment> m_echo;
};

} // namespace ta_builder_test
