// Git over ssh against an sshd of the test's own on 127.0.0.1: keys made by
// ssh-keygen in PEM form lie beside the build file as .pb and .pem, the host
// is known through $HOME/.ssh/known_hosts. Clone and push work with and
// without a pass phrase; an unknown host key and a refused key fail, a key
// the builder cannot use (no pass phrase, a wrong one, no .pem) fails with
// its own reason, and every run is bounded in time.
#include "TaBuilderTestSupport.h"

#include <pwd.h>
#include <sys/stat.h>

namespace ta_builder_test
{
namespace
{

class GitSshTest : public BuilderTest
{
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        MakeOrigin();
        m_ssh = m_root / "sshd";
        m_queue = m_root / "queue";
        m_home = m_root / "home";
        fs::create_directories(m_ssh);
        fs::create_directories(m_queue);
        fs::create_directories(m_home / ".ssh");
        m_homeVariable = std::make_unique<CScopedEnvironment>("HOME", m_home.c_str());

        const passwd* user = getpwuid(geteuid());
        ASSERT_NE(user, nullptr);
        m_user = user->pw_name;
        // sshd started by root needs its privilege-separation folder.
        if (geteuid() == 0 && !fs::exists("/run/sshd"))
        {
            fs::create_directories("/run/sshd");
            chmod("/run/sshd", 0755);
        }
        ASSERT_EQ(Keygen(m_ssh / "host_key", ""), 0);
        m_port = FreePort();
        ASSERT_GT(m_port, 0);
        ta_test_support::WriteFileText(m_ssh / "authorized_keys", "");
        ta_test_support::WriteFileText(m_ssh / "sshd_config",
                                       "Port " + std::to_string(m_port) + "\n"
                                       "ListenAddress 127.0.0.1\n"
                                       "HostKey " + (m_ssh / "host_key").string() + "\n"
                                       "PidFile " + (m_ssh / "sshd.pid").string() + "\n"
                                       "AuthorizedKeysFile " + (m_ssh / "authorized_keys").string() + "\n"
                                       "StrictModes no\n"
                                       "UsePAM no\n"
                                       "PubkeyAuthentication yes\n"
                                       "PasswordAuthentication no\n"
                                       "KbdInteractiveAuthentication no\n"
                                       "PermitRootLogin prohibit-password\n"
                                       "LogLevel VERBOSE\n");
        m_sshd = std::make_unique<CBackgroundServer>(
            std::vector<std::string>{"/usr/sbin/sshd", "-D", "-e", "-f", (m_ssh / "sshd_config").string()},
            m_ssh / "sshd.log");
        ASSERT_TRUE(WaitForPort(m_port)) << ta_test_support::ReadFileText(m_ssh / "sshd.log");
        m_buildFile = m_queue / "game.build";
        m_url = "ssh://" + m_user + "@127.0.0.1:" + std::to_string(m_port) + m_origin.string();
    }

    void TearDown() override
    {
        m_sshd.reset();
        m_homeVariable.reset();
        BuilderTest::TearDown();
    }

    // An ECDSA key pair in PEM form: path (private) and path.pub.
    static int Keygen(const fs::path& path, const std::string& passphrase) { return MakeKeyPair(path, passphrase); }

    // A key pair beside the build file (game.pem, game.pb); authorized by
    // the server when authorize is set.
    void MakeBuildKeys(const std::string& passphrase, bool authorize) const
    {
        ASSERT_EQ(Keygen(m_queue / "key", passphrase), 0);
        fs::rename(m_queue / "key", m_queue / "game.pem");
        fs::rename(m_queue / "key.pub", m_queue / "game.pb");
        if (authorize)
            ta_test_support::WriteFileText(m_ssh / "authorized_keys",
                                           ta_test_support::ReadFileText(m_queue / "game.pb"));
    }

    // known_hosts names the server's host key (or another one).
    void KnowHost(const fs::path& hostKeyPublic) const
    {
        std::string key = ta_test_support::ReadFileText(hostKeyPublic);
        key = key.substr(0, key.rfind(' '));
        ta_test_support::WriteFileText(m_home / ".ssh" / "known_hosts",
                                       "[127.0.0.1]:" + std::to_string(m_port) + " " + key + "\n");
    }

    std::string OriginCommitter() const
    {
        return GitText({"--git-dir", m_origin.string(), "log", "-1", "--format=%cn", "master"});
    }

    std::string SshdLog() const { return ta_test_support::ReadFileText(m_ssh / "sshd.log"); }

    fs::path m_ssh;
    fs::path m_queue;
    fs::path m_home;
    fs::path m_buildFile;
    std::string m_user;
    std::string m_url;
    int m_port = -1;
    std::unique_ptr<CScopedEnvironment> m_homeVariable;
    std::unique_ptr<CBackgroundServer> m_sshd;
};

TEST_F(GitSshTest, ClonesAndPushesWithAndWithoutPassPhrase)
{
    KnowHost(m_ssh / "host_key.pub");
    for (const std::string passphrase : {"", "correct horse battery"})
    {
        SCOPED_TRACE("pass phrase \"" + passphrase + "\"");
        MakeBuildKeys(passphrase, true);
        CScopedEnvironment setting("TA_BUILDER_SSH_PASSPHRASE", passphrase.empty() ? nullptr : passphrase.c_str());
        const fs::path clone = m_root / ("clone" + std::to_string(passphrase.size()));
        WriteBuildFile(m_buildFile, clone, "Git", m_url, {{"Release", {}}});
        const std::string before = GitText({"--git-dir", m_origin.string(), "rev-parse", "master"});

        const SToolRun run = Build(m_buildFile, clone);
        ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err << SshdLog();
        EXPECT_NE(run.Out.find("Git : Clone Successfull"), std::string::npos);
        EXPECT_EQ(OriginCommitter(), "Talvo Reasearch Packager");
        EXPECT_EQ(GitText({"--git-dir", m_origin.string(), "log", "-1", "--format=%P", "master"}), before);
        if (!passphrase.empty())
        {
            EXPECT_EQ((run.Out + run.Err).find(passphrase), std::string::npos);
        }
    }
}

TEST_F(GitSshTest, AnUnknownHostKeyFails)
{
    MakeBuildKeys("", true);
    // known_hosts names another key for this address.
    ASSERT_EQ(Keygen(m_ssh / "other_host_key", ""), 0);
    KnowHost(m_ssh / "other_host_key.pub");
    const fs::path clone = m_root / "clone";
    WriteBuildFile(m_buildFile, clone, "Git", m_url, {{"Release", {}}});

    SToolRun run = Build(m_buildFile, clone);
    EXPECT_EQ(run.ExitCode, 255) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Failed cloning repository\nCan't clone the repository: "), std::string::npos) << run.Out;
    EXPECT_TRUE(Calls().empty());

    // No known_hosts at all.
    fs::remove(m_home / ".ssh" / "known_hosts");
    run = Build(m_buildFile, clone);
    EXPECT_EQ(run.ExitCode, 255) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Failed cloning repository"), std::string::npos) << run.Out;
}

TEST_F(GitSshTest, ARefusedKeyFailsInsteadOfRetrying)
{
    KnowHost(m_ssh / "host_key.pub");
    MakeBuildKeys("", false);
    ASSERT_EQ(Keygen(m_ssh / "someone_else", ""), 0);
    ta_test_support::WriteFileText(m_ssh / "authorized_keys", ta_test_support::ReadFileText(m_ssh / "someone_else.pub"));
    const fs::path clone = m_root / "clone";
    WriteBuildFile(m_buildFile, clone, "Git", m_url, {{"Release", {}}});

    const SToolRun run = Build(m_buildFile, clone);
    // -2000 would mean the run had to be killed.
    EXPECT_EQ(run.ExitCode, 255) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("the server refused the ssh key next to the build file"), std::string::npos) << run.Out;
    EXPECT_FALSE(fs::exists(clone / "CMakeLists.txt"));
}

// The key's own faults are told apart from the server's refusal: the
// server accepts this key, so each failure here is the builder's.
TEST_F(GitSshTest, KeyFaultsNameTheirCauseNotTheServer)
{
    KnowHost(m_ssh / "host_key.pub");
    MakeBuildKeys("the right phrase", true);
    const fs::path clone = m_root / "clone";
    WriteBuildFile(m_buildFile, clone, "Git", m_url, {{"Release", {}}});
    struct SCase
    {
        const char* Passphrase;
        bool RemovePem;
        std::string Message;
    };
    const SCase cases[] = {
        {nullptr, false, "needs a pass phrase and none is set in TA_BUILDER_SSH_PASSPHRASE"},
        {"the wrong phrase", false, "the pass phrase in TA_BUILDER_SSH_PASSPHRASE does not open the private key"},
        {"the right phrase", true, "the private key " + (m_queue / "game.pem").string() +
                                       " next to the build file is missing"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Message);
        CScopedEnvironment setting("TA_BUILDER_SSH_PASSPHRASE", c.Passphrase);
        if (c.RemovePem)
            fs::remove(m_queue / "game.pem");
        const SToolRun run = Build(m_buildFile, clone);
        EXPECT_EQ(run.ExitCode, 255) << run.Out << run.Err;
        EXPECT_NE(run.Out.find(c.Message), std::string::npos) << run.Out;
        EXPECT_EQ(run.Out.find("the server refused"), std::string::npos) << run.Out;
        EXPECT_FALSE(fs::exists(clone));
        EXPECT_FALSE(fs::exists(m_root / "clone.cloning"));
    }
}

} // namespace
} // namespace ta_builder_test
