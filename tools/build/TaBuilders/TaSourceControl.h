// CTaSourceControl: the source control of one build job, abstract. The
// project builder fetches the sources with Clone before it builds them and
// commits and pushes the result with Push after packaging. It holds copies
// of the job's command composer and configuration set, the build file's path
// and the local repository folder. CTaSourceControlGit is the one
// implementation (TaSourceControlGit.h).
//
// The ssh keys of a repository are files next to the build file, named after
// it: TaBuildKeyFilePath gives their paths, for the git layer that reads
// them and for the build daemon that deletes them with their request.
#pragma once

#include "core/TaString.h"
#include "files/TaFilePath.h"
#include "project/TaConfigurationHelper.h"
#include "project/TaConfigurationManager.h"

// The key file of a build file: the file name's extension (after the last
// '.' of the name, not of the folders) replaced by `extension` (".pb" for
// the public key, ".pem" for the private key); a name without extension gets
// it appended. "q/x.build/game.build" gives "q/x.build/game.pb".
TTaString<char> TaBuildKeyFilePath(const TTaString<char>& buildFilePath, const char* extension);

class CTaSourceControl
{
public:
    CTaSourceControl() = default;
    CTaSourceControl(const CTaSourceControl&) = delete;
    CTaSourceControl& operator=(const CTaSourceControl&) = delete;
    virtual ~CTaSourceControl() = default;

    // Copies the four values; nothing is read or contacted yet.
    virtual void Initialize(const CTaConfigurationHelper& helper, const CTaConfigurationManager& configurations,
                            const CTaFilePath& buildFilePath, const TTaString<char>& repositoryPath);
    // Makes the repository folder hold the current sources: cloned when
    // missing, else brought up to the server's branch. True on success.
    virtual bool Clone() = 0;
    // Commits everything in the folder and pushes it. True on success.
    virtual bool Push() = 0;

    // Why the last Clone or Push failed (secrets masked); empty after a
    // success.
    const TTaString<char>& GetErrorText() const { return m_sErrorText; }

protected:
    CTaConfigurationHelper m_helper;
    CTaConfigurationManager m_configurations;
    CTaFilePath m_buildFilePath;
    TTaString<char> m_sRepositoryPath;
    TTaString<char> m_sErrorText;
};
