// CTaGameEventCompiler: the work of the TaGameEventCompiler tool, which turns
// a project's event-system folder (stats, game events, achievements,
// leaderboards and Steam settings, authored as XML) into the runtime data of
// one target platform.
//
// Command line (after the program name), exactly three arguments:
//   <Input Directory> <Output Directory> <Platform>
// The platform name is one of the pipeline's twelve, in any letter case.
//
// Steps, in this order, each reading the tables the earlier ones filled:
//   stats         Stats\*.xml                   -> stats.sml
//   events        Events\*.xml (not XboxOne)    -> events.sml
//                 Events\*.man (XboxOne, one)   -> events.bin (CTaEventManifest)
//   achievements  Achievements\conditions.xml   -> achievements.sml
//   leaderboards  Leaderboards\definitions.xml  -> leaderboards.sml
//   Steam         Steam.xml (Windows, Linux and Mac only) -> Steam.sml
// Every SML output is little-endian, whatever the platform; a missing output
// folder is created (its parent must exist). Each step prints its own messages on standard output and writes
// its output whole or not at all (a temporary file renamed into place); a
// failed step does not stop the later ones.
//
// Exit codes: -1 for a wrong argument count (after the usage line), -2 for an
// unknown platform ("Bad platform name"), 1 when the input folder is missing
// or holds no input of any step for the platform, when the output folder
// cannot be created, or when a step failed (an input file that exists but
// cannot be loaded, a refused input, an output that cannot be written), else 0. A missing optional input (achievements, leaderboards,
// Steam settings) is only reported: a project need not have them.
//
// Paths are engine paths: the input and output folders as given, joined to
// the names above with '\'; messages show them as the system spells them
// (with '/'). The tables live as long as the compiler.
#pragma once

#include "TaGameEvents/TaGameEventTables.h"

#include "core/TaArray.h"
#include "core/TaString.h"

#include <cstdint>

class CTaScriptTree;
class CTaScriptTreeNode;

class CTaGameEventCompiler
{
public:
    enum EExitCode : int32_t
    {
        e_exit_success = 0,
        e_exit_step_failed = 1,
        e_exit_usage = -1,
        e_exit_bad_platform = -2
    };

    // One run of the tool over the arguments that follow the program name;
    // returns the exit code.
    static int32_t Run(int32_t argc, const char* const* argv);

    // True when the input folder holds something a step of the platform reads:
    // a stats file, an event file (a manifest for XboxOne), or anything at the
    // name of the achievements, leaderboards or (where read) Steam settings.
    static bool HasInputs(const TTaString<char>& input, int32_t platform);

    // Runs the steps for a platform (CTaCompiler::EPlatform); false when one
    // of them failed.
    bool Compile(const TTaString<char>& input, const TTaString<char>& output, int32_t platform);

    // The steps; each false when it failed (a missing optional input is no
    // failure).
    bool CompileStats(const TTaString<char>& input, const TTaString<char>& output);
    bool CompileEvents(const TTaString<char>& input, const TTaString<char>& output, int32_t platform);
    bool CompileAchievements(const TTaString<char>& input, const TTaString<char>& output);
    bool CompileLeaderboards(const TTaString<char>& input, const TTaString<char>& output);
    bool CompileSteam(const TTaString<char>& input, const TTaString<char>& output);

    // Appends to a rule of an event the "stat_id" of its "stat" and, when the
    // stats table is not empty, a "subrule" child per parameter of that stat.
    void CompleteRule(CTaScriptTreeNode& rule) const;
    // Appends a "subrule" child ("param", "min", "max") per parameter, each
    // holding the subrules of the parameter's nested parameters.
    static void AddSubrules(CTaScriptTreeNode& node, const CTaArray<STaStatParameter>& parameters);

    // The folder and a name below it, joined with '\' (none added when the
    // folder ends with a separator).
    static TTaString<char> JoinPath(const TTaString<char>& folder, const char* name);

    const CTaStatDefinitionTable& GetStats() const { return m_stats; }
    const CTaRegisteredNameTable& GetEvents() const { return m_events; }
    const CTaRegisteredNameTable& GetAchievements() const { return m_achievements; }
    const CTaRegisteredNameTable& GetLeaderboards() const { return m_leaderboards; }

private:
    // How loading an input went.
    enum ELoadResult : int32_t
    {
        e_load_done = 0,
        e_load_missing = 1, // nothing at the path
        e_load_failed = 2   // there, but not a loadable XML script tree
    };

    // Loads an XML input; prints the read message unless it was loaded.
    static ELoadResult LoadInput(const TTaString<char>& path, CTaScriptTree& tree);
    // Saves the tree as little-endian SML; false after the write message.
    static bool SaveOutput(CTaScriptTree& tree, const TTaString<char>& path);
    // The events.sml of the listed XML files, numbering their events.
    bool WriteEventsSml(const CTaArray<TTaString<char>>& files, const TTaString<char>& output);
    // The events.bin of a manifest.
    static bool WriteEventsBin(const TTaString<char>& manifest, const TTaString<char>& output);

    CTaStatDefinitionTable m_stats;
    CTaRegisteredNameTable m_events;
    CTaRegisteredNameTable m_achievements;
    CTaRegisteredNameTable m_leaderboards;
};
