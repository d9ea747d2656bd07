// CTaSourceControlGit: the source control of a build over libgit2 (the only
// file of ours that includes git2.h is its source).
//
// Clone clones the address of the build file's source-control record into
// the repository folder, or, when the folder already holds a repository,
// fetches "origin" and resets the current branch hard to the fetched one (a
// failed fetch fails Clone: stale sources are never built). Push adds every
// file, commits as "Talvo Reasearch Packager" with the message
// "Talvo Packaging Commit !\n" on top of HEAD (also when nothing changed) and
// pushes refs/heads/master to "origin"; a reference the server refuses fails
// Push with the server's reason. Push frees the repository and libgit2 also
// when it fails.
//
// Credentials: an address that begins with "https" (case counts) answers with
// the record's user name and password; every other one with the ssh key
// files next to the build file (TaBuildKeyFilePath: ".pb" public, ".pem"
// private), as the address's user, else "git". Each kind is given at most
// once per operation, then the callback fails, so a refused key ends the
// operation instead of retrying for ever. Host keys are checked by libgit2
// against ~/.ssh/known_hosts; there is no certificate callback.
//
// Before the key is handed over, its files are checked here: a missing
// ".pem" or ".pb", a key locked by a pass phrase with none set, and a pass
// phrase that does not open the key each fail with their own text, so that
// "the server refused the ssh key next to the build file" means the server.
//
// Every transfer (clone, fetch, push) runs in a watched copy of the process
// (TaOsRunWatched): libgit2 has no time-out of its own, and a server that
// accepts the connection and never answers would hold the builder for ever.
// A transfer silent for longer than the time-out is stopped and fails. A
// clone is made in "<folder>.cloning" beside the repository folder and
// renamed into place once complete: a failed or stopped clone leaves no
// folder behind.
//
// Settings from the environment:
//   TA_BUILDER_SSH_PASSPHRASE  the private key's pass phrase (none: unset);
//   TA_BUILDER_COMMIT_EMAIL    the signature's e-mail address (unset: Push
//                              fails naming it);
//   TA_BUILDER_NETWORK_TIMEOUT the seconds a transfer may stay without
//                              progress (a whole number above 0; default 60).
// No password or pass phrase is printed; addresses and libgit2's error texts
// are printed masked (CTaProcess::MaskSecrets).
#pragma once

#include "TaBuilders/TaSourceControl.h"

#include <cstdint>
#include <functional>

struct git_credential;
struct git_repository;

// libgit2's credential callback (git_credential_acquire_cb).
typedef int (*TaGitCredentialCallback)(git_credential** out, const char* url, const char* usernameFromUrl,
                                       unsigned int allowedTypes, void* payload);

// The credential kinds of libgit2 that the builder gives (GIT_CREDENTIAL_*
// bits, checked against git2.h in the source).
enum ETaGitCredentialKind : uint32_t
{
    e_git_credential_userpass = 1u << 0,
    e_git_credential_ssh_key = 1u << 1,
    e_git_credential_username = 1u << 5
};

// libgit2 started for the life of the object (for callers that use the
// callbacks outside Clone and Push, such as tests).
class CTaGitLibrary
{
public:
    CTaGitLibrary();
    ~CTaGitLibrary();
    CTaGitLibrary(const CTaGitLibrary&) = delete;
    CTaGitLibrary& operator=(const CTaGitLibrary&) = delete;
};

// What a credential made by the callbacks holds, never its secrets:
// "userpass <user>", "username <user>" or "ssh-key <user> <public> <private>
// passphrase|no-passphrase"; empty for null.
TTaString<char> TaDescribeGitCredential(git_credential* credential);
// Frees a credential the callbacks made (null does nothing).
void TaFreeGitCredential(git_credential* credential);

// Why the ssh key files cannot be handed to the server, or empty when they
// can: a missing private or public key file, a private key locked by a pass
// phrase with none given, or a pass phrase that does not open it (checked for
// PEM keys; a key in OpenSSH's own form is only checked for needing one).
TTaString<char> TaCheckSshKeyFiles(const TTaString<char>& publicKey, const TTaString<char>& privateKey,
                                   const TTaString<char>& passphrase);

// The callback for an address: TaGitUserPassCredentials when it has at least
// five characters and begins with "https" exactly, else TaGitSshKeyCredentials.
TaGitCredentialCallback TaChooseGitCredentials(const char* address);
// The record's user name and password of the current source control, once
// per operation; -1 without a current source control.
int TaGitUserPassCredentials(git_credential** out, const char* url, const char* usernameFromUrl,
                             unsigned int allowedTypes, void* payload);
// The user name (when libgit2 asks for it) and then the ssh key files of the
// current source control, each once per operation; -1 without a current
// source control.
int TaGitSshKeyCredentials(git_credential** out, const char* url, const char* usernameFromUrl,
                           unsigned int allowedTypes, void* payload);

class CTaSourceControlGit : public CTaSourceControl
{
public:
    // The ssh user when the address names none.
    static constexpr const char* DEFAULT_SSH_USER = "git";
    static constexpr const char* PASSPHRASE_VARIABLE = "TA_BUILDER_SSH_PASSPHRASE";
    static constexpr const char* EMAIL_VARIABLE = "TA_BUILDER_COMMIT_EMAIL";
    static constexpr const char* TIMEOUT_VARIABLE = "TA_BUILDER_NETWORK_TIMEOUT";
    static constexpr int32_t DEFAULT_TIMEOUT_SECONDS = 60;

    // Takes the pass phrase out of the environment for the rest of the
    // process: kept for the key callback, registered as a secret, and
    // removed from the environment so that no child process inherits it.
    // The builder calls it once, before anything is started.
    static void TakePassPhraseFromEnvironment();
    // The pass phrase taken, else the environment's; empty when there is none.
    static TTaString<char> GetPassPhrase();
    // The seconds a transfer may stay without progress (TIMEOUT_VARIABLE, or
    // the default when it is unset or not a whole number above 0).
    static int32_t GetTimeoutSeconds();
    // False, with one line for the user in `error`, when TIMEOUT_VARIABLE is
    // set to something else than a whole number of seconds from 1 to 86400
    // (unset or empty is the default). The builder refuses to start then,
    // rather than wait the default silently.
    static bool CheckTimeoutSetting(TTaString<char>& error);

    CTaSourceControlGit() = default;
    // Frees a repository that a failed Clone left open.
    ~CTaSourceControlGit() override;

    bool Clone() override;
    bool Push() override;

    // The source-control record's address.
    TTaString<char> GetUrl();
    TTaString<char> GetPublicKeyPath();
    TTaString<char> GetPrivateKeyPath();
    // The record's user name and password (empty without a record).
    TTaString<char> GetUserName();
    TTaString<char> GetUserPassword();

    // The object whose operation runs; the callbacks read it. Null outside
    // Clone and Push.
    static CTaSourceControlGit* GetCurrent();
    // Makes this the current source control and forgets which credentials
    // were given: each operation starts afresh. Clone and Push call it.
    void BeginOperation();
    // Marks a credential kind (a libgit2 GIT_CREDENTIAL_* bit) as given;
    // false when it was given before in this operation.
    bool TakeCredential(uint32_t kind);

private:
    // Keeps libgit2's last error text (masked) after what, and fails.
    bool Fail(const char* what);
    // Fetches "origin" into the open repository and resets hard to it.
    bool Update();
    // Runs a transfer in a watched copy of the process (see above); the
    // copy's error text comes back into m_sErrorText. True when it succeeded.
    bool RunWatched(const std::function<bool()>& transfer);
    // Frees the repository and ends this object's use of libgit2.
    void Release();

    git_repository* m_pRepository = nullptr;
    bool m_bLibraryUp = false;
    uint32_t m_credentialsGiven = 0;
};
