// The distributions of the game packager: what happens to a packaged game
// after each step of its platform packager. A build configuration names a
// distribution record of its build file; the record's kind picks the class:
//   CTaDistribution        (no record, or an unknown kind, outside Windows)
//                          every step succeeds doing nothing;
//   CTaDistributionZip     "Zip", or the default of a Windows configuration;
//                          nothing of its own yet;
//   CTaDistributionSteam   "Steam": the build folder becomes a content folder
//                          of Steam's content builder, "--configure" writes the
//                          two build scripts, "--build" uploads.
//
// The Steam upload: the content builder is
//   <builders>/builder_linux/steamcmd.sh   when there, else
//   <builders>/builder/steamcmd
// started with "+runscript <script>". The script holds the login (account and
// password), the app build and "quit"; it is written readable by the user
// only into a private folder outside the build folder (which the project
// builder pushes) and deleted, with its folder, whatever the upload gave. So
// the password is on no command line (every local user can read those), in
// no echo and in no file of the build folder.
//
// Messages go to standard error and never show the password.
#pragma once

#include "core/TaString.h"

#include <memory>

class CTaConfigurationBuild;
class CTaConfigurationDistribution;
class CTaConfigurationManager;

class CTaDistribution
{
public:
    CTaDistribution();
    CTaDistribution(const CTaDistribution&) = delete;
    CTaDistribution& operator=(const CTaDistribution&) = delete;
    virtual ~CTaDistribution();

    // Keeps a copy of the loaded build file, which shares its records: the
    // records handed to Initialize stay valid while the distribution lives.
    void KeepConfigurations(const CTaConfigurationManager& configurations);

    // Keeps both records (owned by the build file, which outlives the
    // distribution) and a copy of the build folder. buildFolder is the
    // packager's own, which a distribution may change. True.
    virtual bool Initialize(TTaString<char>& buildFolder, const CTaConfigurationDistribution* distribution,
                            const CTaConfigurationBuild* build);
    // The steps that follow the platform packager's own; true.
    virtual bool Configure() { return true; }
    virtual bool Build() { return true; }
    virtual bool Clean() { return true; }

protected:
    std::unique_ptr<CTaConfigurationManager> m_pConfigurations;
    const CTaConfigurationBuild* m_pBuild = nullptr;
    const CTaConfigurationDistribution* m_pDistribution = nullptr;
    TTaString<char> m_sBuildFolder;
};

class CTaDistributionZip : public CTaDistribution
{
};

class CTaDistributionSteam : public CTaDistribution
{
public:
    // The build folder (its '/' turned into '\') gets the two script paths and
    // the output folder; the packager's build folder becomes its ".\content\"
    // folder, the content root. Both folders are created with their parents.
    // False, with a message, when one cannot be created.
    bool Initialize(TTaString<char>& buildFolder, const CTaConfigurationDistribution* distribution,
                    const CTaConfigurationBuild* build) override;
    // Writes the app and the depot build scripts.
    bool Configure() override;
    // Runs the upload.
    bool Build() override;

    // The texts of the two scripts, "\n" line ends (written as CR LF).
    TTaString<char> GetAppBuildText() const;
    TTaString<char> GetDepotBuildText() const;
    const TTaString<char>& GetAppBuildPath() const { return m_sAppBuildPath; }
    const TTaString<char>& GetDepotBuildPath() const { return m_sDepotBuildPath; }
    const TTaString<char>& GetContentRoot() const { return m_sContentRoot; }
    // The content builder that RunSteamCommand starts (see the header comment).
    TTaString<char> GetContentBuilderPath() const;

protected:
    bool WriteAppBuildFile();
    bool WriteDepotBuildFile();
    bool RunSteamCommand();

private:
    // Writes one script, with its messages; false on failure.
    bool WriteScript(const TTaString<char>& path, const TTaString<char>& text);

    TTaString<char> m_sSteamBuildersPath;
    TTaString<char> m_sContentRoot;
    TTaString<char> m_sAppID;
    TTaString<char> m_sDesc;
    TTaString<char> m_sOutputFolder;
    TTaString<char> m_sContentFolder;
    TTaString<char> m_sDepotID;
    TTaString<char> m_sAppBuildPath;
    TTaString<char> m_sDepotBuildPath;
    TTaString<char> m_sAccount;
    TTaString<char> m_sPassword;
};

// The distribution of the named build configuration of the build file,
// initialised with the packager's build folder (which it may change); null,
// with a message, when the build file or the configuration cannot be found
// or the distribution cannot be initialised. Unknown or missing distribution
// records print "Warning : Distribution <name> not found, using default !".
// The build file's records are kept for the program's life.
CTaDistribution* TaCreateDistribution(TTaString<char>& buildFolder, const TTaString<char>& buildFilePath,
                                      const TTaString<char>& buildName);
