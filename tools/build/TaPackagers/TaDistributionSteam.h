// CTaDistributionSteam: the Steam distribution of the Windows packager. Its
// Initialize turns the packager's build folder into a content folder of
// Steam's content builder: the build folder keeps the two build scripts
// (app_build.vdf, depot_build.vdf, CR LF line ends) and the builder's output
// folder, and the game goes into its ".\content\" folder. "--configure" writes
// the scripts, "--build" uploads.
//
// The upload: the content builder is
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

#include "TaPackagers/TaDistribution.h"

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
