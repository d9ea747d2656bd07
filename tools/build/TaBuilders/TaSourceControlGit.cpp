#include "TaBuilders/TaSourceControlGit.h"

#include "files/TaProcess.h"
#include "platform/os/TaOsProcess.h"
#include "project/TaConfigurationSourceControl.h"

#include <git2.h>
#include <git2/sys/credential.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace ta_source_control_git
{

const char* const SIGNATURE_NAME = "Talvo Reasearch Packager";
const char* const COMMIT_MESSAGE = "Talvo Packaging Commit !\n";
const char* const REMOTE_NAME = "origin";
const char* const PUSH_REFSPEC = "refs/heads/master:refs/heads/master";
const char* const BANNER_LINE = "\t*****************************************\n";

// The source control whose Clone or Push runs (see GetCurrent).
CTaSourceControlGit* s_pCurrent = nullptr;
// Inside the watched copy running a transfer: where its signs of progress go.
int32_t s_reportFd = -1;
// The pass phrase once taken out of the environment.
bool s_bPassPhraseTaken = false;
std::string s_passPhrase;

// Every answer of the server, every object received or sent and every file
// checked out is progress: the transfer's silence is measured between them.
void Beat()
{
    TaOsWatchedBeat(s_reportFd);
}

int OnTransferProgress(const git_indexer_progress*, void*)
{
    Beat();
    return 0;
}

int OnSidebandProgress(const char*, int, void*)
{
    Beat();
    return 0;
}

int OnPackProgress(int, uint32_t, uint32_t, void*)
{
    Beat();
    return 0;
}

int OnPushTransferProgress(unsigned int, unsigned int, size_t, void*)
{
    Beat();
    return 0;
}

void OnCheckoutProgress(const char*, size_t, size_t, void*)
{
    Beat();
}

void WatchTransfer(git_remote_callbacks& callbacks)
{
    callbacks.transfer_progress = OnTransferProgress;
    callbacks.sideband_progress = OnSidebandProgress;
    callbacks.pack_progress = OnPackProgress;
    callbacks.push_transfer_progress = OnPushTransferProgress;
}

std::string ReadWholeFile(const std::string& path, bool& found)
{
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::ostringstream text;
    if (found)
        text << in.rdbuf();
    return text.str();
}

// The cipher name of a key in OpenSSH's own form ("none" when it is not
// locked), empty when the text is not such a key.
std::string OpenSshKeyCipher(const std::string& text)
{
    const std::string begin = "-----BEGIN OPENSSH PRIVATE KEY-----";
    const size_t start = text.find(begin);
    const size_t end = text.find("-----END OPENSSH PRIVATE KEY-----");
    if (start == std::string::npos || end == std::string::npos || end < start)
        return std::string();
    std::string base64;
    for (size_t i = start + begin.size(); i < end; ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            base64 += text[i];
    std::string bytes(base64.size(), '\0');
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(base64.data()),
                                        static_cast<int>(base64.size()));
    // "openssh-key-v1\0", then the cipher name as a 32-bit big-endian length and its bytes.
    const size_t magic = 15;
    if (decoded < static_cast<int>(magic + 4) || bytes.compare(0, magic, std::string("openssh-key-v1\0", magic)) != 0)
        return std::string();
    const unsigned char* length = reinterpret_cast<const unsigned char*>(bytes.data()) + magic;
    const size_t size = (size_t(length[0]) << 24) | (size_t(length[1]) << 16) | (size_t(length[2]) << 8) | length[3];
    if (size == 0 || magic + 4 + size > static_cast<size_t>(decoded))
        return std::string();
    return bytes.substr(magic + 4, size);
}

// OpenSSL's pass-phrase callback: the pass phrase given, never a prompt.
int GivePassPhrase(char* buffer, int size, int, void* payload)
{
    const std::string* passphrase = static_cast<const std::string*>(payload);
    if (!passphrase || passphrase->empty() || static_cast<int>(passphrase->size()) > size)
        return 0;
    std::memcpy(buffer, passphrase->data(), passphrase->size());
    return static_cast<int>(passphrase->size());
}

// Text printed as it is (a path or an address may hold '%'), masked.
void PrintMasked(const char* format, const TTaString<char>& value)
{
    std::printf(format, CTaProcess::MaskSecrets(value.GetText()).GetText());
}

void PrintBanner(const char* middle)
{
    std::fputs(BANNER_LINE, stdout);
    std::fputs(middle, stdout);
    std::fputs(BANNER_LINE, stdout);
}

// An environment setting; empty when unset.
TTaString<char> Setting(const char* name)
{
    const char* value = std::getenv(name);
    return TTaString<char>(value ? value : "");
}

// What the server said about each pushed reference; a refused one is kept.
int OnPushUpdateReference(const char* reference, const char* status, void* payload)
{
    if (status != nullptr)
    {
        std::string* refusals = static_cast<std::string*>(payload);
        if (!refusals->empty())
            *refusals += "; ";
        *refusals += std::string(reference ? reference : "?") + ": " + status;
    }
    return 0;
}

// The libgit2 objects of one Push, freed whatever happens.
struct SPushObjects
{
    git_index* Index = nullptr;
    git_signature* Signature = nullptr;
    git_commit* Parent = nullptr;
    git_tree* Tree = nullptr;
    git_remote* Remote = nullptr;
    ~SPushObjects()
    {
        git_remote_free(Remote);
        git_tree_free(Tree);
        git_commit_free(Parent);
        git_signature_free(Signature);
        git_index_free(Index);
    }
};

} // namespace ta_source_control_git

#if defined(__SANITIZE_ADDRESS__)
// Leaks of the libraries themselves, kept out of the leak reports of every
// program that links this layer: libgit2 1.5.1 leaves the match data of a
// regular-expression search that finds nothing (setting a config value, as
// git_remote_add_push does, searches that way), and its ssh transport leaves
// the known-hosts list that libssh2 read and a few transport buffers on every
// connection. A few KiB per operation, freed at exit; the stacks end inside
// the libraries (built without frame pointers), so they are matched by
// library.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpcre2-8.so\n"
           "leak:libgit2.so\n"
           "leak:libssh2.so\n";
}
#endif

static_assert(uint32_t(e_git_credential_userpass) == uint32_t(GIT_CREDENTIAL_USERPASS_PLAINTEXT));
static_assert(uint32_t(e_git_credential_ssh_key) == uint32_t(GIT_CREDENTIAL_SSH_KEY));
static_assert(uint32_t(e_git_credential_username) == uint32_t(GIT_CREDENTIAL_USERNAME));

CTaGitLibrary::CTaGitLibrary()
{
    git_libgit2_init();
}

CTaGitLibrary::~CTaGitLibrary()
{
    git_libgit2_shutdown();
}

TTaString<char> TaDescribeGitCredential(git_credential* credential)
{
    if (!credential)
        return TTaString<char>();
    std::string text;
    switch (credential->credtype)
    {
    case GIT_CREDENTIAL_USERPASS_PLAINTEXT:
        text = std::string("userpass ") + reinterpret_cast<git_credential_userpass_plaintext*>(credential)->username;
        break;
    case GIT_CREDENTIAL_USERNAME:
        text = std::string("username ") + reinterpret_cast<git_credential_username*>(credential)->username;
        break;
    case GIT_CREDENTIAL_SSH_KEY:
    {
        const git_credential_ssh_key* key = reinterpret_cast<git_credential_ssh_key*>(credential);
        text = std::string("ssh-key ") + key->username + " " + (key->publickey ? key->publickey : "") + " " +
               (key->privatekey ? key->privatekey : "") + (key->passphrase ? " passphrase" : " no-passphrase");
        break;
    }
    default:
        text = "other";
        break;
    }
    return TTaString<char>(text.c_str());
}

void TaFreeGitCredential(git_credential* credential)
{
    git_credential_free(credential);
}

TTaString<char> TaCheckSshKeyFiles(const TTaString<char>& publicKey, const TTaString<char>& privateKey,
                                   const TTaString<char>& passphrase)
{
    using namespace ta_source_control_git;
    bool found = false;
    const std::string text = ReadWholeFile(privateKey.GetText(), found);
    if (!found)
        return TTaString<char>((std::string("the private key ") + privateKey.GetText() +
                                " next to the build file is missing").c_str());
    std::error_code error;
    if (!std::filesystem::is_regular_file(publicKey.GetText(), error))
        return TTaString<char>((std::string("the public key ") + publicKey.GetText() +
                                " next to the build file is missing").c_str());
    const std::string given = passphrase.GetText();
    const std::string cipher = OpenSshKeyCipher(text);
    const bool locked = cipher.empty() ? text.find("ENCRYPTED") != std::string::npos : cipher != "none";
    if (locked && given.empty())
        return TTaString<char>((std::string("the private key ") + privateKey.GetText() +
                                " needs a pass phrase and none is set in " +
                                CTaSourceControlGit::PASSPHRASE_VARIABLE).c_str());
    if (!cipher.empty())
        return TTaString<char>(); // OpenSSH's own form: its pass phrase is tried by the ssh layer
    BIO* in = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
    EVP_PKEY* key = in ? PEM_read_bio_PrivateKey(in, nullptr, GivePassPhrase, const_cast<std::string*>(&given))
                       : nullptr;
    EVP_PKEY_free(key);
    BIO_free(in);
    ERR_clear_error();
    if (key)
        return TTaString<char>();
    if (locked)
        return TTaString<char>((std::string("the pass phrase in ") + CTaSourceControlGit::PASSPHRASE_VARIABLE +
                                " does not open the private key " + privateKey.GetText()).c_str());
    return TTaString<char>((std::string("the private key ") + privateKey.GetText() + " is not a private key")
                               .c_str());
}

TaGitCredentialCallback TaChooseGitCredentials(const char* address)
{
    if (address && std::strlen(address) >= 5 && std::strncmp(address, "https", 5) == 0)
        return TaGitUserPassCredentials;
    return TaGitSshKeyCredentials;
}

int TaGitUserPassCredentials(git_credential** out, const char* url, const char* usernameFromUrl,
                             unsigned int allowedTypes, void* payload)
{
    (void)url;
    (void)usernameFromUrl;
    (void)payload;
    CTaSourceControlGit* current = CTaSourceControlGit::GetCurrent();
    if (!current)
        return -1;
    ta_source_control_git::Beat();
    if ((allowedTypes & GIT_CREDENTIAL_USERPASS_PLAINTEXT) && current->TakeCredential(GIT_CREDENTIAL_USERPASS_PLAINTEXT))
        return git_credential_userpass_plaintext_new(out, current->GetUserName().GetText(),
                                                     current->GetUserPassword().GetText());
    git_error_set_str(GIT_ERROR_NET, "the server refused the user name and password of the build file");
    return GIT_EAUTH;
}

int TaGitSshKeyCredentials(git_credential** out, const char* url, const char* usernameFromUrl,
                           unsigned int allowedTypes, void* payload)
{
    (void)url;
    (void)payload;
    CTaSourceControlGit* current = CTaSourceControlGit::GetCurrent();
    if (!current)
        return -1;
    ta_source_control_git::Beat();
    const char* user = usernameFromUrl && usernameFromUrl[0] ? usernameFromUrl : CTaSourceControlGit::DEFAULT_SSH_USER;
    // libgit2 asks for the user name first when the address names none.
    if ((allowedTypes & GIT_CREDENTIAL_USERNAME) && current->TakeCredential(GIT_CREDENTIAL_USERNAME))
        return git_credential_username_new(out, user);
    if ((allowedTypes & GIT_CREDENTIAL_SSH_KEY) && current->TakeCredential(GIT_CREDENTIAL_SSH_KEY))
    {
        const TTaString<char> passphrase = CTaSourceControlGit::GetPassPhrase();
        // The key's own faults are told apart from a refusal by the server.
        const TTaString<char> fault =
            TaCheckSshKeyFiles(current->GetPublicKeyPath(), current->GetPrivateKeyPath(), passphrase);
        if (!fault.IsEmpty())
        {
            git_error_set_str(GIT_ERROR_SSH, fault.GetText());
            return GIT_EAUTH;
        }
        return git_credential_ssh_key_new(out, user, current->GetPublicKeyPath().GetText(),
                                          current->GetPrivateKeyPath().GetText(),
                                          passphrase.IsEmpty() ? nullptr : passphrase.GetText());
    }
    git_error_set_str(GIT_ERROR_SSH, "the server refused the ssh key next to the build file");
    return GIT_EAUTH;
}

CTaSourceControlGit::~CTaSourceControlGit()
{
    Release();
    if (ta_source_control_git::s_pCurrent == this)
        ta_source_control_git::s_pCurrent = nullptr;
}

void CTaSourceControlGit::TakePassPhraseFromEnvironment()
{
    using namespace ta_source_control_git;
    s_passPhrase = Setting(PASSPHRASE_VARIABLE).GetText();
    s_bPassPhraseTaken = true;
    CTaProcess::AddSecret(s_passPhrase.c_str());
    TaOsRemoveEnvironmentVariable(PASSPHRASE_VARIABLE);
}

TTaString<char> CTaSourceControlGit::GetPassPhrase()
{
    using namespace ta_source_control_git;
    return s_bPassPhraseTaken ? TTaString<char>(s_passPhrase.c_str()) : Setting(PASSPHRASE_VARIABLE);
}

namespace ta_source_control_git
{

// The setting's seconds; 0 when it is unset, empty or not a whole number from
// 1 to 86400 (at most a day, so that the milliseconds stay in range).
int32_t ReadTimeoutSetting(const TTaString<char>& text)
{
    int32_t seconds = 0;
    const char* end = text.GetText() + text.GetLength();
    const std::from_chars_result read = std::from_chars(text.GetText(), end, seconds);
    if (text.IsEmpty() || read.ec != std::errc() || read.ptr != end || seconds <= 0 || seconds > 86400)
        return 0;
    return seconds;
}

} // namespace ta_source_control_git

int32_t CTaSourceControlGit::GetTimeoutSeconds()
{
    const int32_t seconds = ta_source_control_git::ReadTimeoutSetting(ta_source_control_git::Setting(TIMEOUT_VARIABLE));
    return seconds > 0 ? seconds : DEFAULT_TIMEOUT_SECONDS;
}

bool CTaSourceControlGit::CheckTimeoutSetting(TTaString<char>& error)
{
    using namespace ta_source_control_git;
    const TTaString<char> text = Setting(TIMEOUT_VARIABLE);
    if (text.IsEmpty() || ReadTimeoutSetting(text) > 0)
        return true;
    error = TTaString<char>(TIMEOUT_VARIABLE) + "=" + text +
            " is not a whole number of seconds from 1 to 86400; unset it for the default of " +
            std::to_string(DEFAULT_TIMEOUT_SECONDS).c_str();
    return false;
}

CTaSourceControlGit* CTaSourceControlGit::GetCurrent()
{
    return ta_source_control_git::s_pCurrent;
}

void CTaSourceControlGit::BeginOperation()
{
    ta_source_control_git::s_pCurrent = this;
    m_credentialsGiven = 0;
}

bool CTaSourceControlGit::TakeCredential(uint32_t kind)
{
    if (m_credentialsGiven & kind)
        return false;
    m_credentialsGiven |= kind;
    return true;
}

TTaString<char> CTaSourceControlGit::GetUrl()
{
    const CTaConfigurationSourceControl* record = m_configurations.GetSourceControl();
    return record ? record->GetUrl() : TTaString<char>();
}

TTaString<char> CTaSourceControlGit::GetPublicKeyPath()
{
    return TaBuildKeyFilePath(m_configurations.GetBuildFilePath(), ".pb").Replace("\\", "/");
}

TTaString<char> CTaSourceControlGit::GetPrivateKeyPath()
{
    return TaBuildKeyFilePath(m_configurations.GetBuildFilePath(), ".pem").Replace("\\", "/");
}

TTaString<char> CTaSourceControlGit::GetUserName()
{
    const CTaConfigurationSourceControl* record = m_configurations.GetSourceControl();
    return record ? record->GetUserId() : TTaString<char>();
}

TTaString<char> CTaSourceControlGit::GetUserPassword()
{
    const CTaConfigurationSourceControl* record = m_configurations.GetSourceControl();
    return record ? record->GetUserPwd() : TTaString<char>();
}

bool CTaSourceControlGit::Fail(const char* what)
{
    const git_error* error = git_error_last();
    std::string text = what;
    if (error && error->message && error->message[0])
        text += std::string(": ") + error->message;
    m_sErrorText = CTaProcess::MaskSecrets(text.c_str());
    return false;
}

void CTaSourceControlGit::Release()
{
    if (m_pRepository)
    {
        git_repository_free(m_pRepository);
        m_pRepository = nullptr;
    }
    if (m_bLibraryUp)
    {
        git_libgit2_shutdown();
        m_bLibraryUp = false;
    }
}

bool CTaSourceControlGit::Update()
{
    // The current branch, to be set to what the server holds for it.
    git_reference* head = nullptr;
    if (git_repository_head(&head, m_pRepository) < 0)
        return Fail("Can't read the repository's HEAD");
    const std::string branch = git_reference_shorthand(head);
    git_reference_free(head);

    git_remote* remote = nullptr;
    if (git_remote_lookup(&remote, m_pRepository, ta_source_control_git::REMOTE_NAME) < 0)
        return Fail("Can't find the remote \"origin\"");
    git_fetch_options fetchOptions;
    git_fetch_options_init(&fetchOptions, GIT_FETCH_OPTIONS_VERSION);
    fetchOptions.callbacks.credentials = TaChooseGitCredentials(GetUrl().GetText());
    ta_source_control_git::WatchTransfer(fetchOptions.callbacks);
    const int fetched = git_remote_fetch(remote, nullptr, &fetchOptions, nullptr);
    git_remote_free(remote);
    if (fetched < 0)
        return Fail("Can't fetch from \"origin\"");

    const std::string tracking = std::string("refs/remotes/") + ta_source_control_git::REMOTE_NAME + "/" + branch;
    git_object* target = nullptr;
    if (git_revparse_single(&target, m_pRepository, tracking.c_str()) < 0)
        return Fail(("Can't find " + tracking).c_str());
    git_checkout_options checkoutOptions;
    git_checkout_options_init(&checkoutOptions, GIT_CHECKOUT_OPTIONS_VERSION);
    checkoutOptions.checkout_strategy = GIT_CHECKOUT_FORCE;
    checkoutOptions.progress_cb = ta_source_control_git::OnCheckoutProgress;
    const int reset = git_reset(m_pRepository, target, GIT_RESET_HARD, &checkoutOptions);
    git_object_free(target);
    if (reset < 0)
        return Fail(("Can't reset to " + tracking).c_str());
    return true;
}

bool CTaSourceControlGit::RunWatched(const std::function<bool()>& transfer)
{
    using namespace ta_source_control_git;
    const int32_t seconds = GetTimeoutSeconds();
    STaOsWatchedRun run;
    const bool started = TaOsRunWatched(
        [&](int32_t reportFd) -> int32_t
        {
            s_reportFd = reportFd;
            const bool done = transfer();
            TaOsWatchedReport(reportFd, m_sErrorText.GetText());
            return done ? 0 : 1;
        },
        seconds * 1000, run);
    if (!started)
    {
        m_sErrorText = "Can't start the transfer: no process could be made for it";
        return false;
    }
    if (run.timedOut)
    {
        m_sErrorText = TTaString<char>(("The server sent nothing for " + std::to_string(seconds) + " s (" +
                                        TIMEOUT_VARIABLE + "): the transfer was stopped")
                                           .c_str());
        return false;
    }
    m_sErrorText = CTaProcess::MaskSecrets(run.text.c_str());
    if (run.exitCode != 0 && m_sErrorText.IsEmpty())
        m_sErrorText = TTaString<char>(("The transfer ended abnormally (" + std::to_string(run.exitCode) + ")").c_str());
    return run.exitCode == 0;
}

bool CTaSourceControlGit::Clone()
{
    using namespace ta_source_control_git;
    m_sErrorText = TTaString<char>();
    CTaProcess::AddSecret(GetPassPhrase().GetText());
    PrintBanner("\t*\t\tGit : Start clone repository\t  *\n");
    BeginOperation();
    PrintMasked("\t\tRepository : %s\n", m_sRepositoryPath);
    const TTaString<char> url = GetUrl();

    git_checkout_options checkoutOptions;
    git_checkout_options_init(&checkoutOptions, GIT_CHECKOUT_OPTIONS_VERSION);
    checkoutOptions.checkout_strategy = GIT_CHECKOUT_FORCE;
    checkoutOptions.progress_cb = OnCheckoutProgress;
    git_clone_options cloneOptions;
    git_clone_options_init(&cloneOptions, GIT_CLONE_OPTIONS_VERSION);
    cloneOptions.checkout_opts = checkoutOptions;
    cloneOptions.fetch_opts.callbacks.credentials = TaChooseGitCredentials(url.GetText());
    WatchTransfer(cloneOptions.fetch_opts.callbacks);

    PrintMasked("\t\tUrl : %s\n", url);
    std::fflush(stdout);
    Release();
    if (git_libgit2_init() <= 0)
        return Fail("Can't start libgit2");
    m_bLibraryUp = true;

    const TTaString<char> folder = m_sRepositoryPath.Replace("\\", "/");
    if (git_repository_open(&m_pRepository, folder.GetText()) == 0)
    {
        if (RunWatched([this] { return Update(); }))
            return true;
        Release();
        return false;
    }
    m_pRepository = nullptr;

    // Cloned beside the folder and renamed into place once complete.
    namespace fs = std::filesystem;
    std::string target = folder.GetText();
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    const std::string staging = target + ".cloning";
    std::error_code error;
    fs::remove_all(staging, error);
    bool cloned = false;
    if (fs::is_directory(target, error) && !fs::is_empty(target, error))
        m_sErrorText = CTaProcess::MaskSecrets(
            ("Can't clone the repository: " + target + " exists and is neither empty nor a repository").c_str());
    else
    {
        cloned = RunWatched(
            [&]
            {
                git_repository* repository = nullptr;
                const bool done = git_clone(&repository, url.GetText(), staging.c_str(), &cloneOptions) == 0;
                git_repository_free(repository);
                return done || Fail("Can't clone the repository");
            });
        if (cloned)
        {
            fs::rename(staging, target, error);
            if (error)
            {
                m_sErrorText = CTaProcess::MaskSecrets(
                    ("Can't move the clone into " + target + ": " + error.message()).c_str());
                cloned = false;
            }
            else if (git_repository_open(&m_pRepository, target.c_str()) < 0)
            {
                m_pRepository = nullptr;
                cloned = Fail("Can't open the cloned repository");
            }
        }
    }
    if (cloned)
    {
        PrintBanner("\t*\t\tGit : Clone Successfull\t          *\n");
        std::fflush(stdout);
        return true;
    }
    fs::remove_all(staging, error);
    Release();
    PrintBanner("\t *\t\tGit : Clone fail\t\t\t  *\n");
    std::fflush(stdout);
    return false;
}

bool CTaSourceControlGit::Push()
{
    using namespace ta_source_control_git;
    m_sErrorText = TTaString<char>();
    BeginOperation();
    if (!m_pRepository)
    {
        m_sErrorText = "No repository is open: Push needs a Clone first";
        return false;
    }
    // The commit is made in the watched copy too: its files are on disk, and
    // the parent only frees the repository afterwards.
    const bool pushed = RunWatched([this] {
        bool pushed = false;
        SPushObjects objects;
        std::string refusals;
        const TTaString<char> email = Setting(EMAIL_VARIABLE);
        const char* const everything[] = {"*"};
        git_strarray pattern = {const_cast<char**>(everything), 1};
        git_oid parentId;
        git_oid treeId;
        git_oid commitId;
        const TTaString<char> url = GetUrl();
        git_push_options pushOptions;
        git_push_options_init(&pushOptions, GIT_PUSH_OPTIONS_VERSION);
        pushOptions.callbacks.credentials = TaChooseGitCredentials(url.GetText());
        pushOptions.callbacks.push_update_reference = OnPushUpdateReference;
        pushOptions.callbacks.payload = &refusals;
        WatchTransfer(pushOptions.callbacks);
        const char* const refspec[] = {PUSH_REFSPEC};
        git_strarray refspecs = {const_cast<char**>(refspec), 1};

        if (email.IsEmpty())
            m_sErrorText = TTaString<char>("No e-mail address for the commit: set ") + EMAIL_VARIABLE;
        else if (git_repository_index(&objects.Index, m_pRepository) < 0)
            Fail("Can't read the index");
        else if (git_index_add_all(objects.Index, &pattern, GIT_INDEX_ADD_DEFAULT, nullptr, nullptr) < 0)
            Fail("Can't add the files to the index");
        else if (git_index_write(objects.Index) < 0)
            Fail("Can't write the index");
        else if (git_signature_now(&objects.Signature, SIGNATURE_NAME, email.GetText()) < 0)
            Fail("Can't make the commit signature");
        else if (git_reference_name_to_id(&parentId, m_pRepository, "HEAD") < 0 ||
                 git_commit_lookup(&objects.Parent, m_pRepository, &parentId) < 0)
            Fail("Can't find the HEAD commit");
        else if (git_index_write_tree(&treeId, objects.Index) < 0 ||
                 git_tree_lookup(&objects.Tree, m_pRepository, &treeId) < 0)
            Fail("Can't write the tree");
        else if (git_commit_create_v(&commitId, m_pRepository, "HEAD", objects.Signature, objects.Signature, nullptr,
                                     COMMIT_MESSAGE, objects.Tree, 1, objects.Parent) < 0)
            Fail("Can't create the commit");
        else if (git_remote_lookup(&objects.Remote, m_pRepository, REMOTE_NAME) < 0)
            Fail("Can't find the remote \"origin\"");
        else if (!git_remote_connected(objects.Remote) &&
                 git_remote_connect(objects.Remote, GIT_DIRECTION_PUSH, &pushOptions.callbacks, nullptr, nullptr) < 0)
            Fail("Can't connect to \"origin\"");
        else if (git_remote_add_push(m_pRepository, git_remote_name(objects.Remote), PUSH_REFSPEC) < 0)
            Fail("Can't add the push refspec");
        else if (git_remote_upload(objects.Remote, &refspecs, &pushOptions) < 0)
            Fail("Can't push to \"origin\"");
        else if (!refusals.empty())
            m_sErrorText = CTaProcess::MaskSecrets(("The server refused the push: " + refusals).c_str());
        else
            pushed = true;
        return pushed;
    });
    Release();
    return pushed;
}
