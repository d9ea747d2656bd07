#include "TaPackagers/TaDistributionSteam.h"

#include "TaPackagers/TaPackagerSupport.h"

#include "files/TaDirectory.h"
#include "files/TaProcess.h"
#include "platform/os/TaOsDirectory.h"
#include "project/TaBuildConfigurationFile.h"
#include "project/TaConfigurationDistribution.h"

#include <cstdio>
#include <string>

namespace ta_distribution_steam
{

// One line of a Steam build script: the level's tabs, then the key, and the
// value when there is one, each between double quotes.
void AddScriptLine(TTaString<char>& text, int level, const TTaString<char>& key, const TTaString<char>* value)
{
    for (int i = 0; i < level; ++i)
        text += "\t";
    text += "\"";
    text += key;
    text += "\"";
    if (value)
    {
        text += " \"";
        text += *value;
        text += "\"";
    }
    text += "\n";
}

void AddScriptLine(TTaString<char>& text, int level, const char* key, const TTaString<char>& value)
{
    AddScriptLine(text, level, TTaString<char>(key), &value);
}

void AddScriptKey(TTaString<char>& text, int level, const char* key)
{
    AddScriptLine(text, level, TTaString<char>(key), nullptr);
}

void AddScriptBrace(TTaString<char>& text, int level, const char* brace)
{
    for (int i = 0; i < level; ++i)
        text += "\t";
    text += brace;
    text += "\n";
}

// A word of the content builder's command script: as it is, or between double
// quotes when it holds a blank or a tab or is empty, so that the builder reads
// it as one word. The builder's words know no escapes: a word with a double
// quote or a line break cannot be written (a line break would start a command
// of its own), and false is returned.
bool ScriptWord(const TTaString<char>& word, TTaString<char>& out)
{
    const std::string text = word.GetText();
    if (text.find_first_of("\"\r\n") != std::string::npos)
        return false;
    if (!text.empty() && text.find_first_of(" \t") == std::string::npos)
        out = word;
    else
        out = TTaString<char>("\"") + word + "\"";
    return true;
}

} // namespace ta_distribution_steam


bool CTaDistributionSteam::Initialize(TTaString<char>& buildFolder, const CTaConfigurationDistribution* distribution,
                                      const CTaConfigurationBuild* build)
{
    using namespace ta_distribution_steam;
    CTaDistribution::Initialize(buildFolder, distribution, build);
    buildFolder = buildFolder.Replace("/", "\\");
    m_sAppBuildPath = buildFolder + "app_build.vdf";
    m_sDepotBuildPath = buildFolder + "depot_build.vdf";
    m_sOutputFolder = ".\\output\\";
    m_sContentFolder = ".\\content\\";
    // The content builder writes its logs and caches into the output folder;
    // the game goes into the content folder, which from here on is the
    // packager's build folder.
    if (!TaPackagerCreateFolder(buildFolder + m_sOutputFolder))
        return false;
    buildFolder = buildFolder + m_sContentFolder;
    m_sBuildFolder = buildFolder;
    m_sContentRoot = buildFolder.EndsWith("\\") ? buildFolder : buildFolder + "\\";
    if (!TaPackagerCreateFolder(m_sContentRoot))
        return false;

    if (distribution)
    {
        m_sSteamBuildersPath = distribution->GetSteamBuildersPath();
        m_sAppID = distribution->GetAppID();
        m_sDesc = distribution->GetDesc();
        m_sDepotID = distribution->GetDepotID();
        m_sAccount = distribution->GetSteamAccount();
        m_sPassword = distribution->GetSteamPassword();
    }
    return true;
}

TTaString<char> CTaDistributionSteam::GetAppBuildText() const
{
    using namespace ta_distribution_steam;
    const TTaString<char> empty;
    TTaString<char> text;
    AddScriptKey(text, 0, "appbuild");
    AddScriptBrace(text, 0, "{");
    AddScriptLine(text, 1, "appid", m_sAppID);
    AddScriptLine(text, 1, "desc", m_sDesc);
    // Relative to the script's own folder.
    AddScriptLine(text, 1, "buildoutput", TaPackagerSystemPath(m_sOutputFolder));
    AddScriptLine(text, 1, "contentroot", TaPackagerSystemPath(m_sContentFolder));
    AddScriptLine(text, 1, "setlive", empty);
    AddScriptLine(text, 1, "preview", TTaString<char>("0"));
    AddScriptLine(text, 1, "local", empty);
    AddScriptKey(text, 1, "depots");
    AddScriptBrace(text, 1, "{");
    const TTaString<char> depotScript = TaPackagerSystemPath(m_sDepotBuildPath);
    AddScriptLine(text, 2, m_sDepotID, &depotScript);
    AddScriptBrace(text, 1, "}");
    AddScriptBrace(text, 0, "}");
    return text;
}

TTaString<char> CTaDistributionSteam::GetDepotBuildText() const
{
    using namespace ta_distribution_steam;
    TTaString<char> text;
    AddScriptKey(text, 0, "DepotBuildConfig");
    AddScriptBrace(text, 0, "{");
    AddScriptLine(text, 1, "DepotID", m_sDepotID);
    AddScriptLine(text, 1, "ContentRoot", TaPackagerSystemPath(m_sContentRoot));
    AddScriptKey(text, 1, "FileMapping");
    AddScriptBrace(text, 1, "{");
    AddScriptLine(text, 2, "LocalPath", TTaString<char>("*"));
    AddScriptLine(text, 2, "DepotPath", TTaString<char>("."));
    AddScriptLine(text, 2, "recursive", TTaString<char>("1"));
    AddScriptBrace(text, 1, "}");
    AddScriptLine(text, 1, "FileExclusion", TTaString<char>("*.pdb"));
    AddScriptBrace(text, 0, "}");
    return text;
}

bool CTaDistributionSteam::WriteScript(const TTaString<char>& path, const TTaString<char>& text)
{
    const TTaString<char> shown = TaPackagerSystemPath(path);
    switch (TaPackagerWriteTextFile(path, text))
    {
    case e_packager_write_ok:
        return true;
    case e_packager_write_open:
        std::fprintf(stderr, "Error : Can't open %s !\n", shown.GetText());
        return false;
    case e_packager_write_write:
        std::fprintf(stderr, "Error : Can't write %s !\n", shown.GetText());
        return false;
    case e_packager_write_close:
        std::fprintf(stderr, "Error : Can't close %s !\n", shown.GetText());
        return false;
    }
    return false;
}

bool CTaDistributionSteam::WriteAppBuildFile()
{
    return WriteScript(m_sAppBuildPath, GetAppBuildText());
}

bool CTaDistributionSteam::WriteDepotBuildFile()
{
    return WriteScript(m_sDepotBuildPath, GetDepotBuildText());
}

bool CTaDistributionSteam::Configure()
{
    if (!WriteAppBuildFile())
    {
        std::fprintf(stderr, "Error : Failed creating app build file !\n");
        return false;
    }
    if (!WriteDepotBuildFile())
    {
        std::fprintf(stderr, "Error : Failed creating depot build file !\n");
        return false;
    }
    return true;
}

TTaString<char> CTaDistributionSteam::GetContentBuilderPath() const
{
    const TTaString<char> builders = TaPackagerSystemPath(m_sSteamBuildersPath);
    const TTaString<char> linuxBuilder = TaPackagerSystemPath(builders + "/builder_linux/steamcmd.sh");
    if (TaPackagerFileExists(linuxBuilder))
        return linuxBuilder;
    return TaPackagerSystemPath(builders + "/builder/steamcmd");
}

bool CTaDistributionSteam::RunSteamCommand()
{
    using namespace ta_distribution_steam;
    const TTaString<char> builder = GetContentBuilderPath();

    // The login goes into a script of a folder that only this user can enter,
    // never onto the command line.
    const std::string folder = TaOsCreatePrivateFolder("ta_steam_");
    if (folder.empty())
    {
        std::fprintf(stderr, "Error : Can't create a private folder for the Steam command script !\n");
        std::fprintf(stderr, "Error : Failed Steam Packaging !\n");
        return false;
    }
    const TTaString<char> script((folder + "/steam_commands.txt").c_str());
    TTaString<char> account;
    TTaString<char> password;
    TTaString<char> appScript;
    bool succeeded = false;
    TTaString<char> out;
    TTaString<char> error;
    if (!ScriptWord(m_sAccount, account) || !ScriptWord(m_sPassword, password) ||
        !ScriptWord(TaPackagerSystemPath(m_sAppBuildPath), appScript))
    {
        std::fprintf(stderr, "Error : The Steam account, password or app build path holds a double quote or a line "
                             "break !\n");
    }
    else if (TaBuildConfigMakeOwnerOnlyFile(script) &&
             TaPackagerWriteTextFile(script,
                                     TTaString<char>("login ") + account + " " + password + "\n" +
                                         "run_app_build_http " + appScript + "\n" + "quit\n",
                                     false) == e_packager_write_ok)
    {
        CTaArray<TTaString<char>> arguments;
        arguments.Add("+runscript");
        arguments.Add(script);
        CTaProcess::ClearErrors();
        succeeded = TaPackagerRunProgram(builder, arguments, out, error);
    }
    else
    {
        std::fprintf(stderr, "Error : Can't write the Steam command script !\n");
    }
    TaDeleteFile(script);
    TaRemoveDirectory(TTaString<char>(folder.c_str()));

    std::fprintf(stderr, "%s", CTaProcess::MaskSecrets(out.GetText()).GetText());
    std::fprintf(stderr, "%s", CTaProcess::MaskSecrets(error.GetText()).GetText());
    if (!succeeded)
    {
        std::fprintf(stderr, "Error : Failed Steam Packaging !\n");
        return false;
    }
    return true;
}

bool CTaDistributionSteam::Build()
{
    if (!RunSteamCommand())
    {
        std::fprintf(stderr, "Error : Failed executing steam command line !\n");
        return false;
    }
    return true;
}
