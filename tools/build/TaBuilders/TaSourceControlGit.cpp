#include "TaBuilders/TaSourceControlGit.h"

#include "files/TaProcess.h"
#include "project/TaConfigurationSourceControl.h"

#include <git2.h>
#include <git2/sys/credential.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ta_source_control_git
{

const char* const SIGNATURE_NAME = "Talvo Reasearch Packager";
const char* const COMMIT_MESSAGE = "Talvo Packaging Commit !\n";
const char* const REMOTE_NAME = "origin";
const char* const PUSH_REFSPEC = "refs/heads/master:refs/heads/master";
const char* const BANNER_LINE = "\t*****************************************\n";

// The source control whose Clone or Push runs (see GetCurrent).
CTaSourceControlGit* s_pCurrent = nullptr;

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
    const char* user = usernameFromUrl && usernameFromUrl[0] ? usernameFromUrl : CTaSourceControlGit::DEFAULT_SSH_USER;
    // libgit2 asks for the user name first when the address names none.
    if ((allowedTypes & GIT_CREDENTIAL_USERNAME) && current->TakeCredential(GIT_CREDENTIAL_USERNAME))
        return git_credential_username_new(out, user);
    if ((allowedTypes & GIT_CREDENTIAL_SSH_KEY) && current->TakeCredential(GIT_CREDENTIAL_SSH_KEY))
    {
        const TTaString<char> passphrase = ta_source_control_git::Setting(CTaSourceControlGit::PASSPHRASE_VARIABLE);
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
    const int reset = git_reset(m_pRepository, target, GIT_RESET_HARD, &checkoutOptions);
    git_object_free(target);
    if (reset < 0)
        return Fail(("Can't reset to " + tracking).c_str());
    return true;
}

bool CTaSourceControlGit::Clone()
{
    using namespace ta_source_control_git;
    m_sErrorText = TTaString<char>();
    // The pass phrase reaches the children through the environment: no echo
    // of theirs may show it.
    CTaProcess::AddSecret(Setting(PASSPHRASE_VARIABLE).GetText());
    PrintBanner("\t*\t\tGit : Start clone repository\t  *\n");
    BeginOperation();
    PrintMasked("\t\tRepository : %s\n", m_sRepositoryPath);
    const TTaString<char> url = GetUrl();

    git_checkout_options checkoutOptions;
    git_checkout_options_init(&checkoutOptions, GIT_CHECKOUT_OPTIONS_VERSION);
    checkoutOptions.checkout_strategy = GIT_CHECKOUT_FORCE;
    git_clone_options cloneOptions;
    git_clone_options_init(&cloneOptions, GIT_CLONE_OPTIONS_VERSION);
    cloneOptions.checkout_opts = checkoutOptions;
    cloneOptions.fetch_opts.callbacks.credentials = TaChooseGitCredentials(url.GetText());

    PrintMasked("\t\tUrl : %s\n", url);
    std::fflush(stdout);
    Release();
    if (git_libgit2_init() <= 0)
        return Fail("Can't start libgit2");
    m_bLibraryUp = true;

    const TTaString<char> folder = m_sRepositoryPath.Replace("\\", "/");
    if (git_repository_open(&m_pRepository, folder.GetText()) == 0)
    {
        if (Update())
            return true;
        Release();
        return false;
    }
    m_pRepository = nullptr;
    if (git_clone(&m_pRepository, url.GetText(), folder.GetText(), &cloneOptions) == 0)
    {
        PrintBanner("\t*\t\tGit : Clone Successfull\t          *\n");
        std::fflush(stdout);
        return true;
    }
    Fail("Can't clone the repository");
    m_pRepository = nullptr;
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
    bool pushed = false;
    {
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
    }
    Release();
    return pushed;
}
