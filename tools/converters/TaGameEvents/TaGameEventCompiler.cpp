#include "TaGameEvents/TaGameEventCompiler.h"

#include "TaAssetTargets/TaCompiler.h"
#include "TaGameEvents/TaEventManifest.h"

#include "core/TaIdentifier.h"
#include "files/TaDirectory.h"
#include "files/TaFilePath.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsDirectory.h"
#include "platform/os/TaOsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

const char* const USAGE = "TaGameEventCompiler <Input Directory> <Output Directory> <Platform>\n";

// The names of the nodes and attributes the steps read and write.
struct STaEventNames
{
    CTaIdentifier Event{"event"};
    CTaIdentifier Events{"events"};
    CTaIdentifier Rules{"rules"};
    CTaIdentifier Subrule{"subrule"};
    CTaIdentifier Stat{"stat"};
    CTaIdentifier Stats{"stats"};
    CTaIdentifier Achievements{"achievements"};
    CTaIdentifier Leaderboards{"leaderboards"};
    CTaIdentifier Id{"id"};
    CTaIdentifier Name{"name"};
    CTaIdentifier Type{"type"};
    CTaIdentifier Param{"param"};
    CTaIdentifier Min{"min"};
    CTaIdentifier Max{"max"};
    CTaIdentifier Identifier{"identifier"};
    CTaIdentifier StatId{"stat_id"};
    CTaIdentifier AchievementId{"achievement_id"};
    CTaIdentifier LeaderboardId{"leaderboard_id"};
};

const STaEventNames& Names()
{
    static const STaEventNames s_names;
    return s_names;
}

// A path as messages show it: as the system spells it, with '/'.
std::string Shown(const TTaString<char>& path) { return TaOsToSystemPath(path.GetText()); }

// A decimal attribute of a table id.
CTaScriptTreeAttribute IdAttribute(const CTaIdentifier& identifier, int32_t id)
{
    return CTaScriptTreeAttribute(identifier, static_cast<unsigned int>(id));
}

// The files of a folder (no sub-folders), in the listing's name order.
CTaArray<TTaString<char>> ListFiles(const TTaString<char>& folder)
{
    CTaArray<TaFindFile> found;
    TaEnumerateDirectory(folder, found);
    CTaArray<TTaString<char>> files;
    for (const TaFindFile& file : found)
        files.Add(file.GetPath());
    return files;
}

// Whether a path's extension is exactly the text (letter case counts).
bool HasExtension(const TTaString<char>& path, const char* extension)
{
    return CTaFilePath(path, false).getFileExt() == extension;
}

// Appends to each child of group the id its "identifier" has in a table.
template <class TTable>
void AddIdentifierIds(CTaScriptTreeNode* group, const CTaIdentifier& attribute, const TTable& table)
{
    if (group == nullptr)
        return;
    for (int32_t i = 0; i < group->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = group->GetChild(i);
        const TTaString<char>& identifier = child->GetAttributeValueAsString(Names().Identifier);
        child->AddAttribute(IdAttribute(attribute, table.Lookup(identifier)));
    }
}

} // namespace

int32_t CTaGameEventCompiler::Run(int32_t argc, const char* const* argv)
{
    if (argc != 3)
    {
        std::fputs(USAGE, stdout);
        return e_exit_usage;
    }
    const CTaCompiler::EPlatform platform = CTaCompiler::GetPlatformFromName(argv[2]);
    if (platform == CTaCompiler::e_platform_unknown)
    {
        std::fputs("Bad platform name\n", stdout);
        return e_exit_bad_platform;
    }
    if (!TaOsIsDirectory(argv[0]))
    {
        std::fflush(stdout);
        std::fprintf(stderr, "Error : Unable to read input directory : %s !\n", TaOsToSystemPath(argv[0]).c_str());
        return e_exit_step_failed;
    }
    // A folder without a single input would "succeed" with nothing written:
    // a wrong folder, most likely.
    if (!HasInputs(argv[0], platform))
    {
        std::fflush(stdout);
        std::fprintf(stderr,
                     "Error : Nothing to compile in input directory : %s (no stats, events, achievements, "
                     "leaderboards or Steam settings) !\n",
                     TaOsToSystemPath(argv[0]).c_str());
        return e_exit_step_failed;
    }
    // The output folder is made as the other compilers make theirs (one
    // level: its parent must exist).
    if (!TaOsIsDirectory(argv[1]) && TaOsCreateDirectory(argv[1]) != e_os_create_directory_created)
    {
        const int error = errno;
        std::fflush(stdout);
        std::fprintf(stderr, "Error : Unable to create output directory : %s (%s) !\n",
                     TaOsToSystemPath(argv[1]).c_str(), std::strerror(error));
        return e_exit_step_failed;
    }
    // No output may replace a file of the input folder.
    const STaOsRunInputScope inputs;
    TaOsAddRunInputFolder(argv[0]);
    CTaGameEventCompiler compiler;
    const bool compiled = compiler.Compile(argv[0], argv[1], platform);
    std::fflush(stdout);
    return compiled ? e_exit_success : e_exit_step_failed;
}

bool CTaGameEventCompiler::HasInputs(const TTaString<char>& input, int32_t platform)
{
    const bool xboxOne = platform == CTaCompiler::e_platform_xbox_one;
    for (const TTaString<char>& file : ListFiles(JoinPath(input, "Stats")))
    {
        if (HasExtension(file, "xml"))
            return true;
    }
    for (const TTaString<char>& file : ListFiles(JoinPath(input, "Events")))
    {
        if (HasExtension(file, xboxOne ? "man" : "xml"))
            return true;
    }
    // Anything at an optional input's name counts: the step reports what it
    // cannot load.
    CTaArray<const char*> optional;
    optional.Add("Achievements\\conditions.xml");
    optional.Add("Leaderboards\\definitions.xml");
    if (platform == CTaCompiler::e_platform_windows || platform == CTaCompiler::e_platform_linux ||
        platform == CTaCompiler::e_platform_mac)
        optional.Add("Steam.xml");
    for (const char* name : optional)
    {
        const TTaString<char> path = JoinPath(input, name);
        if (TaOsFileExists(path.GetText()) || TaOsIsDirectory(path.GetText()))
            return true;
    }
    return false;
}

bool CTaGameEventCompiler::Compile(const TTaString<char>& input, const TTaString<char>& output, int32_t platform)
{
    // Every step runs, whatever the ones before it gave.
    bool ok = CompileStats(input, output);
    ok = CompileEvents(input, output, platform) && ok;
    ok = CompileAchievements(input, output) && ok;
    ok = CompileLeaderboards(input, output) && ok;
    if (platform == CTaCompiler::e_platform_windows || platform == CTaCompiler::e_platform_linux ||
        platform == CTaCompiler::e_platform_mac)
        ok = CompileSteam(input, output) && ok;
    return ok;
}

TTaString<char> CTaGameEventCompiler::JoinPath(const TTaString<char>& folder, const char* name)
{
    if (folder.IsEmpty() || folder.EndsWith("\\") || folder.EndsWith("/"))
        return folder + name;
    return folder + "\\" + name;
}

CTaGameEventCompiler::ELoadResult CTaGameEventCompiler::LoadInput(const TTaString<char>& path, CTaScriptTree& tree)
{
    CTaScriptTreeSerializerXML serializer;
    if (serializer.Load(tree, path) && tree.GetRootNode() != nullptr)
        return e_load_done;
    std::printf("Error : Unable to read input file : %s !\n", Shown(path).c_str());
    const bool present = TaOsFileExists(path.GetText()) || TaOsIsDirectory(path.GetText());
    return present ? e_load_failed : e_load_missing;
}

bool CTaGameEventCompiler::SaveOutput(CTaScriptTree& tree, const TTaString<char>& path)
{
    CTaScriptTreeSerializerSML serializer;
    if (serializer.Save(tree, path, false))
        return true;
    std::printf("Error : Unable to write output file : %s !\n", Shown(path).c_str());
    return false;
}

bool CTaGameEventCompiler::CompileStats(const TTaString<char>& input, const TTaString<char>& output)
{
    const CTaArray<TTaString<char>> entries = ListFiles(JoinPath(input, "Stats"));
    CTaArray<TTaString<char>> files;
    for (const TTaString<char>& entry : entries)
    {
        if (HasExtension(entry, "xml"))
            files.Add(entry);
        else
            std::fputs("Ignoring unknown file !\n", stdout);
    }
    if (files.IsEmpty())
        return true;

    for (const TTaString<char>& file : files)
    {
        CTaScriptTree tree;
        // Listed, so present: any load failure is a failure.
        if (LoadInput(file, tree) != e_load_done)
            return false;
        if (!m_stats.AddStats(*tree.GetRootNode()))
        {
            std::printf("Error : Too many stats in input file : %s (more than %d in all) !\n", Shown(file).c_str(),
                        static_cast<int>(TA_MAX_STAT_COUNT));
            return false;
        }
    }

    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(Names().Stats);
    root->ReserveChildren(m_stats.GetCount());
    for (int32_t id = 0; id < m_stats.GetCount(); ++id)
    {
        const STaStatDefinition& stat = m_stats.Get(id);
        CTaScriptTreeNode* node = new CTaScriptTreeNode(Names().Stat);
        node->AddAttribute(IdAttribute(Names().Id, stat.Id));
        node->AddAttribute(CTaScriptTreeAttribute(Names().Name, stat.Name));
        if (const char* type = CTaStatDefinitionTable::GetTypeText(stat.Type))
            node->AddAttribute(CTaScriptTreeAttribute(Names().Type, type));
        root->AddChild(node);
    }
    return SaveOutput(tree, JoinPath(output, "stats.sml"));
}

bool CTaGameEventCompiler::CompileEvents(const TTaString<char>& input, const TTaString<char>& output,
                                         int32_t platform)
{
    const CTaArray<TTaString<char>> entries = ListFiles(JoinPath(input, "Events"));
    CTaArray<TTaString<char>> xmlFiles;
    CTaArray<TTaString<char>> manifests;
    for (const TTaString<char>& entry : entries)
    {
        if (HasExtension(entry, "xml"))
            xmlFiles.Add(entry);
        else if (HasExtension(entry, "man"))
            manifests.Add(entry);
        else
            std::fputs("Ignoring unknown file !\n", stdout);
    }
    if (platform == CTaCompiler::e_platform_xbox_one)
    {
        // Exactly one manifest makes events.bin; none or several, nothing.
        if (manifests.GetCount() != 1)
            return true;
        return WriteEventsBin(manifests[0], output);
    }
    if (xmlFiles.IsEmpty())
        return true;
    return WriteEventsSml(xmlFiles, output);
}

bool CTaGameEventCompiler::WriteEventsSml(const CTaArray<TTaString<char>>& files, const TTaString<char>& output)
{
    CTaScriptTree result;
    CTaScriptTreeNode* root = result.CreateRootNode(Names().Events);
    for (const TTaString<char>& file : files)
    {
        CTaScriptTree tree;
        if (LoadInput(file, tree) != e_load_done)
            return false;
        CTaScriptTreeNode* source = tree.GetRootNode();
        CTaArray<CTaScriptTreeNode*> events;
        source->GetChildrenByIdArray(Names().Event, events);
        for (CTaScriptTreeNode* event : events)
        {
            // Moved over whole: the output tree owns it from here on.
            source->RemoveChild(event);
            root->AddChild(event);
            const TTaString<char> name = event->GetAttributeValueAsString(Names().Name);
            event->AddAttribute(IdAttribute(Names().Id, m_events.GetCount()));
            m_events.Register(name);
            if (CTaScriptTreeNode* rules = event->FindChild(Names().Rules))
            {
                for (int32_t i = 0; i < rules->GetChildCount(); ++i)
                    CompleteRule(*rules->GetChild(i));
            }
        }
    }
    return SaveOutput(result, JoinPath(output, "events.sml"));
}

bool CTaGameEventCompiler::WriteEventsBin(const TTaString<char>& manifestPath, const TTaString<char>& output)
{
    CTaEventManifest manifest;
    std::string reason;
    const CTaEventManifest::EResult read = manifest.Read(manifestPath, reason);
    if (read == CTaEventManifest::e_result_not_loaded)
    {
        std::printf("Failed to load file \"%s\"\n", Shown(manifestPath).c_str());
        return false;
    }
    if (read == CTaEventManifest::e_result_refused)
    {
        std::printf("Error : Unable to compile event manifest : %s (%s) !\n", Shown(manifestPath).c_str(),
                    reason.c_str());
        return false;
    }
    const TTaString<char> path = JoinPath(output, "events.bin");
    if (manifest.Write(path))
        return true;
    std::printf("Error : Unable to write output file : %s !\n", Shown(path).c_str());
    return false;
}

void CTaGameEventCompiler::CompleteRule(CTaScriptTreeNode& rule) const
{
    const int32_t statId = m_stats.Lookup(rule.GetAttributeValueAsString(Names().Stat));
    rule.AddAttribute(IdAttribute(Names().StatId, statId));
    if (m_stats.GetCount() > 0)
        AddSubrules(rule, m_stats.Get(statId).Parameters);
}

void CTaGameEventCompiler::AddSubrules(CTaScriptTreeNode& node, const CTaArray<STaStatParameter>& parameters)
{
    for (const STaStatParameter& parameter : parameters)
    {
        CTaScriptTreeNode* subrule = new CTaScriptTreeNode(Names().Subrule);
        node.AddChild(subrule);
        subrule->AddAttribute(CTaScriptTreeAttribute(Names().Param, parameter.Name));
        subrule->AddAttribute(CTaScriptTreeAttribute(Names().Min, static_cast<int>(parameter.Min)));
        subrule->AddAttribute(CTaScriptTreeAttribute(Names().Max, static_cast<int>(parameter.Max)));
        AddSubrules(*subrule, parameter.Parameters);
    }
}

bool CTaGameEventCompiler::CompileAchievements(const TTaString<char>& input, const TTaString<char>& output)
{
    CTaScriptTree tree;
    const ELoadResult loaded = LoadInput(JoinPath(input, "Achievements\\conditions.xml"), tree);
    if (loaded != e_load_done)
        return loaded == e_load_missing;
    CTaScriptTreeNode* root = tree.GetRootNode();
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* achievement = root->GetChild(i);
        const TTaString<char> name = achievement->GetAttributeValueAsString(Names().Name);
        achievement->AddAttribute(IdAttribute(Names().Id, m_achievements.GetCount()));
        m_achievements.Register(name);
        for (int32_t c = 0; c < achievement->GetChildCount(); ++c)
        {
            CTaScriptTreeNode* condition = achievement->GetChild(c);
            const TTaString<char>& stat = condition->GetAttributeValueAsString(Names().Stat);
            condition->AddAttribute(IdAttribute(Names().StatId, m_stats.Lookup(stat)));
        }
    }
    return SaveOutput(tree, JoinPath(output, "achievements.sml"));
}

bool CTaGameEventCompiler::CompileLeaderboards(const TTaString<char>& input, const TTaString<char>& output)
{
    CTaScriptTree tree;
    const ELoadResult loaded = LoadInput(JoinPath(input, "Leaderboards\\definitions.xml"), tree);
    if (loaded != e_load_done)
        return loaded == e_load_missing;
    CTaScriptTreeNode* root = tree.GetRootNode();
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* leaderboard = root->GetChild(i);
        const TTaString<char> name = leaderboard->GetAttributeValueAsString(Names().Name);
        const int32_t statId = m_stats.Lookup(leaderboard->GetAttributeValueAsString(Names().Stat));
        leaderboard->AddAttribute(IdAttribute(Names().Id, m_leaderboards.GetCount()));
        leaderboard->AddAttribute(IdAttribute(Names().StatId, statId));
        m_leaderboards.Register(name);
    }
    return SaveOutput(tree, JoinPath(output, "leaderboards.sml"));
}

bool CTaGameEventCompiler::CompileSteam(const TTaString<char>& input, const TTaString<char>& output)
{
    CTaScriptTree tree;
    const ELoadResult loaded = LoadInput(JoinPath(input, "Steam.xml"), tree);
    if (loaded != e_load_done)
        return loaded == e_load_missing;
    CTaScriptTreeNode* root = tree.GetRootNode();
    AddIdentifierIds(root->FindChild(Names().Stats), Names().StatId, m_stats);
    AddIdentifierIds(root->FindChild(Names().Achievements), Names().AchievementId, m_achievements);
    AddIdentifierIds(root->FindChild(Names().Leaderboards), Names().LeaderboardId, m_leaderboards);
    return SaveOutput(tree, JoinPath(output, "Steam.sml"));
}
