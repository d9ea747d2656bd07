// Git source control: the credential choice and key paths as tables, the
// credential callbacks' once-per-operation answers, and the builder against
// bare origins made by Debian's git (file://, and a git daemon on 127.0.0.1
// whose hook refuses the push).
#include "TaBuilderTestSupport.h"

#include "TaBuilders/TaSourceControlGit.h"
#include "TaPackagers/TaPackagerSupport.h"

#include <thread>
#include <utility>

namespace ta_builder_test
{
namespace
{

TEST(GitCredentialChoiceTest, HttpsInLowerCaseTakesTheRecordElseTheKey)
{
    struct SCase
    {
        const char* Address;
        TaGitCredentialCallback Expected;
    };
    const SCase cases[] = {
        {"https://git.example.org/game.git", TaGitUserPassCredentials},
        {"https", TaGitUserPassCredentials},
        {"HTTPS://git.example.org/game.git", TaGitSshKeyCredentials},
        {"Https://git.example.org/game.git", TaGitSshKeyCredentials},
        {"http://git.example.org/game.git", TaGitSshKeyCredentials},
        {"ssh://git@git.example.org/game.git", TaGitSshKeyCredentials},
        {"git@git.example.org:game.git", TaGitSshKeyCredentials},
        {"http", TaGitSshKeyCredentials},
        {"", TaGitSshKeyCredentials},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(TaChooseGitCredentials(c.Address), c.Expected) << c.Address;
}

TEST(GitKeyPathTest, TheFileNamesExtensionIsReplaced)
{
    struct SCase
    {
        const char* BuildFile;
        const char* Public;
        const char* Private;
    };
    const SCase cases[] = {
        {"C:\\queue\\game.build", "C:\\queue\\game.pb", "C:\\queue\\game.pem"},
        {"/queue/game.build", "/queue/game.pb", "/queue/game.pem"},
        // A folder named like a build file is not touched.
        {"C:\\builds.build\\a.build", "C:\\builds.build\\a.pb", "C:\\builds.build\\a.pem"},
        {"/q/x.build/game.build", "/q/x.build/game.pb", "/q/x.build/game.pem"},
        {"/q/x.build/game", "/q/x.build/game.pb", "/q/x.build/game.pem"},
        {"/q/game.v2.build", "/q/game.v2.pb", "/q/game.v2.pem"},
        {"/q/.build", "/q/.build.pb", "/q/.build.pem"},
        {"game.build", "game.pb", "game.pem"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(std::string(TaBuildKeyFilePath(c.BuildFile, ".pb").GetText()), c.Public) << c.BuildFile;
        EXPECT_EQ(std::string(TaBuildKeyFilePath(c.BuildFile, ".pem").GetText()), c.Private) << c.BuildFile;
    }
}

class GitCredentialCallbackTest : public BuilderTest
{
protected:
    void Load(const std::string& url)
    {
        m_buildFile = m_root / "queue" / "game.build";
        WriteBuildFile(m_buildFile, m_root / "repo", "Git", url, {{"Release", {}}}, "alice", "pa55-word");
        ASSERT_TRUE(TaPackagerLoadBuildFile(m_buildFile.c_str(), m_configurations));
        m_git.Initialize(CTaConfigurationHelper(), m_configurations, CTaFilePath(m_buildFile.c_str(), false),
                         (m_root / "repo").c_str());
    }

    // Calls the callback and describes what it gave ("" with its result when
    // it gave nothing).
    static std::string Ask(TaGitCredentialCallback callback, const char* user, uint32_t allowed)
    {
        git_credential* credential = nullptr;
        const int result = callback(&credential, "url", user, allowed, nullptr);
        const std::string text = TaDescribeGitCredential(credential).GetText();
        TaFreeGitCredential(credential);
        return result == 0 ? text : "error " + std::to_string(result);
    }

    CTaGitLibrary m_library;
    fs::path m_buildFile;
    CTaConfigurationManager m_configurations;
    CTaSourceControlGit m_git;
};

TEST_F(GitCredentialCallbackTest, EachKindIsGivenOncePerOperationThenTheCallbackFails)
{
    Load("ssh://git.example.org/game.git");
    // Keys the builder can hand over: first without, then with a pass phrase.
    const auto makeKeys = [this](const std::string& passphrase)
    {
        ASSERT_EQ(MakeKeyPair(m_root / "queue" / "key", passphrase), 0);
        fs::rename(m_root / "queue" / "key", m_root / "queue" / "game.pem");
        fs::rename(m_root / "queue" / "key.pub", m_root / "queue" / "game.pb");
    };
    makeKeys("");
    const std::string keys = " " + (m_root / "queue" / "game.pb").string() + " " + (m_root / "queue" / "game.pem").string();
    const uint32_t methods = e_git_credential_ssh_key | e_git_credential_userpass;
    m_git.BeginOperation();
    EXPECT_EQ(Ask(TaGitSshKeyCredentials, nullptr, e_git_credential_username), "username git");
    EXPECT_EQ(Ask(TaGitSshKeyCredentials, nullptr, methods), "ssh-key git" + keys + " no-passphrase");
    // The server refused the key: nothing more to offer.
    EXPECT_EQ(Ask(TaGitSshKeyCredentials, nullptr, methods), "error -16");
    EXPECT_EQ(Ask(TaGitSshKeyCredentials, nullptr, e_git_credential_username), "error -16");

    // A new operation starts afresh; the address's user replaces "git", and
    // the pass phrase comes from the environment.
    CScopedEnvironment passphrase("TA_BUILDER_SSH_PASSPHRASE", "open sesame");
    makeKeys("open sesame");
    m_git.BeginOperation();
    EXPECT_EQ(Ask(TaGitSshKeyCredentials, "deploy", methods), "ssh-key deploy" + keys + " passphrase");
    EXPECT_EQ(Ask(TaGitSshKeyCredentials, "deploy", methods), "error -16");
    // A server that takes no key gets nothing.
    m_git.BeginOperation();
    EXPECT_EQ(Ask(TaGitSshKeyCredentials, nullptr, e_git_credential_userpass), "error -16");

    m_git.BeginOperation();
    EXPECT_EQ(Ask(TaGitUserPassCredentials, nullptr, methods), "userpass alice");
    EXPECT_EQ(Ask(TaGitUserPassCredentials, nullptr, methods), "error -16");
    m_git.BeginOperation();
    EXPECT_EQ(Ask(TaGitUserPassCredentials, nullptr, e_git_credential_ssh_key), "error -16");
}

// What keeps a key from being handed to the server, one reason each.
TEST_F(GitCredentialCallbackTest, KeyFilesAreCheckedBeforeTheyAreHandedOver)
{
    const fs::path folder = m_root / "keys";
    fs::create_directories(folder);
    ASSERT_EQ(MakeKeyPair(folder / "open", ""), 0);
    ASSERT_EQ(MakeKeyPair(folder / "locked", "open sesame"), 0);
    ASSERT_EQ(MakeKeyPair(folder / "openssh_open", "", "RFC4716"), 0);
    ASSERT_EQ(MakeKeyPair(folder / "openssh_locked", "open sesame", "RFC4716"), 0);
    ta_test_support::WriteFileText(folder / "garbage", "-----BEGIN EC PRIVATE KEY-----\nnot base64 at all\n");
    ta_test_support::WriteFileText(folder / "garbage.pub", "x");
    struct SCase
    {
        const char* Key;
        const char* Passphrase;
        const char* Expected; // a part of the reason; "" when the key is fine
    };
    const SCase cases[] = {
        {"open", "", ""},
        {"open", "not needed", ""},
        {"locked", "open sesame", ""},
        {"locked", "", "needs a pass phrase and none is set in TA_BUILDER_SSH_PASSPHRASE"},
        {"locked", "open sesamE", "does not open the private key"},
        {"openssh_open", "", ""},
        {"openssh_locked", "", "needs a pass phrase"},
        {"openssh_locked", "open sesame", ""},
        {"garbage", "", "is not a private key"},
        {"missing", "", "next to the build file is missing"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.Key) + " with \"" + c.Passphrase + "\"");
        const fs::path key = folder / c.Key;
        const std::string reason =
            TaCheckSshKeyFiles((key.string() + ".pub").c_str(), key.c_str(), c.Passphrase).GetText();
        if (c.Expected[0] == 0)
            EXPECT_EQ(reason, "");
        else
            EXPECT_NE(reason.find(c.Expected), std::string::npos) << reason;
    }
    // The public key is needed as well.
    fs::remove(folder / "open.pub");
    EXPECT_NE(std::string(TaCheckSshKeyFiles((folder / "open.pub").c_str(), (folder / "open").c_str(), "").GetText())
                  .find("the public key"),
              std::string::npos);
}

TEST(GitTimeoutSettingTest, AWholeNumberOfSecondsAboveZeroElseSixty)
{
    const std::pair<const char*, int32_t> cases[] = {
        {nullptr, 60}, {"", 60}, {"5", 5}, {"1", 1}, {"86400", 86400}, {"0", 60}, {"-3", 60},
        {"2.5", 60},   {"5s", 60}, {" 5", 60}, {"86401", 60}, {"99999999999", 60},
    };
    for (const auto& c : cases)
    {
        CScopedEnvironment setting("TA_BUILDER_NETWORK_TIMEOUT", c.first);
        EXPECT_EQ(CTaSourceControlGit::GetTimeoutSeconds(), c.second) << (c.first ? c.first : "unset");
    }
}

TEST(GitCredentialCallbackWithoutSourceControlTest, AnswersMinusOne)
{
    CTaGitLibrary library;
    {
        // A source control that ran and is gone leaves none current.
        CTaSourceControlGit git;
        git.BeginOperation();
        EXPECT_EQ(CTaSourceControlGit::GetCurrent(), &git);
    }
    ASSERT_EQ(CTaSourceControlGit::GetCurrent(), nullptr);
    git_credential* credential = nullptr;
    EXPECT_EQ(TaGitSshKeyCredentials(&credential, "u", nullptr, e_git_credential_ssh_key, nullptr), -1);
    EXPECT_EQ(TaGitUserPassCredentials(&credential, "u", nullptr, e_git_credential_userpass, nullptr), -1);
    EXPECT_EQ(credential, nullptr);
}

class GitBuilderTest : public BuilderTest
{
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        MakeOrigin();
        m_clone = m_root / "clone";
        m_buildFile = m_root / "queue" / "game.build";
    }

    // One field of the origin's commit (git log format).
    std::string Origin(const std::string& format, const std::string& commit = "master") const
    {
        return GitText({"--git-dir", m_origin.string(), "log", "-1", "--format=" + format, commit});
    }

    // The origin's commit message exactly as stored.
    std::string OriginMessage() const
    {
        const std::string raw = Git({"--git-dir", m_origin.string(), "cat-file", "commit", "master"}).Out;
        const size_t body = raw.find("\n\n");
        return body == std::string::npos ? raw : raw.substr(body + 2);
    }

    fs::path m_clone;
    fs::path m_buildFile;
};

TEST_F(GitBuilderTest, ClonesBuildsAndPushesTheSignedCommit)
{
    const std::string sources = Origin("%H");
    WriteBuildFile(m_buildFile, m_clone, "Git", "file://" + m_origin.string(), {{"Release", {}}});
    CScopedEnvironment write("TA_FAKE_WRITE", (m_clone / "Game" / "packaged.txt").c_str());
    const SToolRun run = Build(m_buildFile, m_clone);
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;

    const std::string banners = "\t*****************************************\n"
                                "\t*\t\tGit : Start clone repository\t  *\n"
                                "\t*****************************************\n"
                                "\t\tRepository : " + m_clone.string() + "\n"
                                "\t\tUrl : file://" + m_origin.string() + "\n"
                                "\t*****************************************\n"
                                "\t*\t\tGit : Clone Successfull\t          *\n"
                                "\t*****************************************\n";
    EXPECT_NE(run.Out.find(banners), std::string::npos) << run.Out;
    EXPECT_TRUE(fs::exists(m_clone / "CMakeLists.txt"));

    EXPECT_EQ(Origin("%an|%ae|%cn|%ce"), "Talvo Reasearch Packager|builds@example.org|"
                                          "Talvo Reasearch Packager|builds@example.org");
    EXPECT_EQ(OriginMessage(), "Talvo Packaging Commit !\n");
    EXPECT_EQ(Origin("%P"), sources);
    EXPECT_EQ(GitText({"--git-dir", m_origin.string(), "show", "master:Game/packaged.txt"}), "packaged");
}

TEST_F(GitBuilderTest, ACommitIsPushedAlsoWithNothingChangedAndASecondRunBuildsTheNewSources)
{
    WriteBuildFile(m_buildFile, m_clone, "Git", "file://" + m_origin.string(), {{"Release", {}}});
    const SToolRun first = Build(m_buildFile, m_clone);
    ASSERT_EQ(first.ExitCode, 0) << first.Out << first.Err;
    const std::string packaged = Origin("%H");
    EXPECT_EQ(Origin("%T"), Origin("%T", "master~1"));
    EXPECT_EQ(OriginMessage(), "Talvo Packaging Commit !\n");

    // Someone pushes new sources; the clone also holds a local change.
    ASSERT_EQ(Git({"-C", m_work.string(), "pull", "-q", "origin", "master"}).ExitCode, 0);
    ta_test_support::WriteFileText(m_work / "new_source.cpp", "int x;\n");
    ASSERT_EQ(Git({"-C", m_work.string(), "add", "-A"}).ExitCode, 0);
    ASSERT_EQ(Git({"-C", m_work.string(), "commit", "-q", "-m", "more sources"}).ExitCode, 0);
    ASSERT_EQ(Git({"-C", m_work.string(), "push", "-q", "origin", "master"}).ExitCode, 0);
    const std::string moved = Origin("%H");
    ta_test_support::WriteFileText(m_clone / "CMakeLists.txt", "local edit\n");

    const SToolRun second = Build(m_buildFile, m_clone);
    ASSERT_EQ(second.ExitCode, 0) << second.Out << second.Err;
    // No clone banner for a folder that holds the repository.
    EXPECT_EQ(second.Out.find("Clone Successfull"), std::string::npos);
    EXPECT_TRUE(fs::exists(m_clone / "new_source.cpp"));
    EXPECT_EQ(ta_test_support::ReadFileText(m_clone / "CMakeLists.txt"), "project(Sample)\n");
    EXPECT_EQ(Origin("%P"), moved);
    EXPECT_EQ(GitText({"--git-dir", m_origin.string(), "rev-list", "--count", "master"}), "4");
    EXPECT_EQ(GitText({"--git-dir", m_origin.string(), "merge-base", "--is-ancestor", packaged, "master"}), "");
}

TEST_F(GitBuilderTest, FailuresNameTheirReasonAndMaskThePassword)
{
    // An origin that does not exist: the clone fails with libgit2's reason.
    const std::string missing = "file://" + (m_root / "missing.git").string();
    WriteBuildFile(m_buildFile, m_clone, "Git", missing, {{"Release", {}}});
    SToolRun run = Build(m_buildFile, m_clone);
    EXPECT_EQ(run.ExitCode, 255);
    EXPECT_NE(run.Out.find("\t *\t\tGit : Clone fail\t\t\t  *\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Failed cloning repository\nCan't clone the repository: "), std::string::npos) << run.Out;
    EXPECT_NE(run.Err.find("Failed building configuration Release\n"), std::string::npos);
    EXPECT_TRUE(Calls().empty());

    // A password in the address is never printed.
    WriteBuildFile(m_buildFile, m_clone, "Git", "https://alice:hunter2-pw@127.0.0.1:1/game.git", {{"Release", {}}});
    run = Build(m_buildFile, m_clone);
    EXPECT_EQ(run.ExitCode, 255);
    EXPECT_NE(run.Out.find("\t\tUrl : https://alice:****@127.0.0.1:1/game.git\n"), std::string::npos) << run.Out;
    EXPECT_EQ((run.Out + run.Err).find("hunter2-pw"), std::string::npos);
    EXPECT_EQ((run.Out + run.Err).find("s3cret-pw"), std::string::npos);

    // No e-mail address for the commit: Push fails naming the setting, and
    // the origin is unchanged.
    const std::string before = Origin("%H");
    WriteBuildFile(m_buildFile, m_clone, "Git", "file://" + m_origin.string(), {{"Release", {}}});
    CScopedEnvironment noEmail("TA_BUILDER_COMMIT_EMAIL", nullptr);
    run = Build(m_buildFile, m_clone);
    EXPECT_EQ(run.ExitCode, 255);
    EXPECT_NE(run.Out.find("Failed pushing repository\nNo e-mail address for the commit: set TA_BUILDER_COMMIT_EMAIL\n"),
              std::string::npos)
        << run.Out;
    EXPECT_EQ(Origin("%H"), before);
}

TEST_F(GitBuilderTest, AFailedFetchOrIndexWriteFailsTheRunAndPushesNothing)
{
    WriteBuildFile(m_buildFile, m_clone, "Git", "file://" + m_origin.string(), {{"Release", {}}});
    // The index cannot be written while git's lock file is there: made by
    // the packaging step, after the clone.
    CScopedEnvironment lock("TA_FAKE_WRITE", (m_clone / ".git" / "index.lock").c_str());
    const std::string before = Origin("%H");
    SToolRun run = Build(m_buildFile, m_clone);
    EXPECT_EQ(run.ExitCode, 255) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Failed pushing repository\nCan't write the index: "), std::string::npos) << run.Out;
    EXPECT_EQ(Origin("%H"), before);

    // An existing clone whose origin is gone: stale sources are not built.
    fs::remove(m_clone / ".git" / "index.lock");
    fs::rename(m_origin, m_root / "moved.git");
    fs::remove(m_log);
    run = Build(m_buildFile, m_clone);
    EXPECT_EQ(run.ExitCode, 255) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Failed cloning repository\nCan't fetch from \"origin\": "), std::string::npos) << run.Out;
    EXPECT_TRUE(Calls().empty());
}

// A server that accepts the connection and never says a word: the builder
// gives up after the time-out without progress and leaves no clone behind.
TEST_F(GitBuilderTest, ASilentServerFailsWithinTheTimeOutAndLeavesNoFolder)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    // Accepts every connection and keeps it open, silent, until the test ends.
    std::vector<int> accepted;
    std::thread server(
        [&]
        {
            for (;;)
            {
                const int connection = accept(listener, nullptr, nullptr);
                if (connection < 0)
                    return;
                accepted.push_back(connection);
            }
        });

    CScopedEnvironment timeout("TA_BUILDER_NETWORK_TIMEOUT", "2");
    for (const std::string scheme : {"ssh://git@", "git://"})
    {
        SCOPED_TRACE(scheme);
        WriteBuildFile(m_buildFile, m_clone, "Git", scheme + "127.0.0.1:" + std::to_string(port) + "/game.git",
                       {{"Release", {}}});
        const SToolRun run = Build(m_buildFile, m_clone);
        EXPECT_EQ(run.ExitCode, 255) << run.Out << run.Err;
        EXPECT_NE(run.Out.find("Failed cloning repository\nThe server sent nothing for 2 s "
                               "(TA_BUILDER_NETWORK_TIMEOUT): the transfer was stopped\n"),
                  std::string::npos)
            << run.Out;
        EXPECT_FALSE(fs::exists(m_clone));
        EXPECT_FALSE(fs::exists(m_root / "clone.cloning"));
        EXPECT_TRUE(Calls().empty());
    }
    shutdown(listener, SHUT_RDWR);
    close(listener);
    server.join();
    for (const int connection : accepted)
        close(connection);
}

TEST_F(GitBuilderTest, APushTheServerRefusesFails)
{
    ta_test_support::WriteFileText(m_origin / "hooks" / "pre-receive", "#!/bin/sh\necho 'no pushes today' >&2\nexit 1\n");
    fs::permissions(m_origin / "hooks" / "pre-receive", fs::perms::owner_all);
    const int port = FreePort();
    ASSERT_GT(port, 0);
    CBackgroundServer daemon({"/usr/bin/git", "daemon", "--reuseaddr", "--export-all", "--enable=receive-pack",
                              "--listen=127.0.0.1", "--port=" + std::to_string(port), "--base-path=" + m_root.string(),
                              m_root.string()},
                             m_root / "daemon.log");
    ASSERT_TRUE(WaitForPort(port)) << ta_test_support::ReadFileText(m_root / "daemon.log");
    const std::string before = Origin("%H");

    WriteBuildFile(m_buildFile, m_clone, "Git", "git://127.0.0.1:" + std::to_string(port) + "/origin.git",
                   {{"Release", {}}});
    const SToolRun run = Build(m_buildFile, m_clone);
    EXPECT_EQ(run.ExitCode, 255) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Clone Successfull"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Project packaged !\n"), std::string::npos);
    EXPECT_NE(run.Out.find("Failed pushing repository\nThe server refused the push: refs/heads/master: "),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Err.find("Failed building configuration Release\n"), std::string::npos);
    EXPECT_EQ(Origin("%H"), before);
}

} // namespace
} // namespace ta_builder_test
