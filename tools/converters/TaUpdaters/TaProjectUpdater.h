// The work of the TaProjectUpdater tool: upgrades a project file (*.project)
// to project version "1.1", then runs TaLevelUpdater, from the tool's own
// folder, on every level of the project's "Levels\" folder and every prefab
// of its "Resources\Prefab\" folder, one after the other.
//
// Command line: TaProjectUpdater <project file>; only the first argument is
// used. Progress goes to standard output, failures of the project file to
// standard error:
//
//   no argument                      usage line on standard output      -1
//   extension other than "project"   the same usage line                -2
//   project file not readable        "Cannot load XML from file <path>"   1
//                                    (stops: without its settings there
//                                    is no folder to look for levels in)
//   project file read-only           "Cannot write project file <path>:   1
//                                    <reason>" (checked before writing)
//   generic folder outside the       "The project setting generalGeneric  1
//   project's folder                 =... names a folder outside ..."
//   project file not written         "Cannot write project file"          1
//   (any of these three stops before a level is touched: the levels are
//   upgraded for a project that was upgraded)
//   a level updater run failed       reported by the process layer       (goes on)
//                                                                         1
//   otherwise                                                             0
//
// Paths are printed with '/', as they are typed on this system; the project
// and level files keep their own spelling. Before each level updater run the
// file's path is printed. The level
// updater's own lines are captured, not shown: a run that fails is reported
// by the process layer with what it wrote on standard error.
//
// The project file is always rewritten (through a temporary file renamed into
// place), also when it is current. Project versions are two numbers ("1.0");
// the comparison is the project's own (TaIsVersionOlder).
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

class CTaScriptTreeNode;

// What one level updater run gave.
struct STaLevelUpdaterRun
{
    TTaString<char> Path;   // the level or prefab file
    bool Succeeded = false; // started and exited with 0
    TTaString<char> Output; // what it wrote on standard output and error
};

// Loads, upgrades and rewrites the project file, printing the upgrade lines.
// False (after one line on standard error) when the file could not be read,
// cannot be written (checked before the write: a read-only file or folder) or
// could not be written -- it is then left untouched; *loaded (when given)
// tells whether it read. With genericFolder, the upgraded settings' generic
// folder is given back made absolute (ending in '\'), and one that leads out
// of the project's folder is refused (one line naming "generalGeneric") before
// anything is written.
bool UpdateProjectFile(const TTaString<char>& path, bool* loaded = nullptr, TTaString<char>* genericFolder = nullptr);

// Version 1.0: the old one-node-per-setting children of "project_settings"
// become the "general" group of "setting" nodes (a missing
// "project_settings" is created). False, changing nothing, unless the root's
// "project_version" (absent: "0.0") is older than "1.0".
bool UpdateProjectTo_1_0(CTaScriptTreeNode* root);
// Version 1.1: only the version changes. False, changing nothing, unless the
// root's version is older than "1.1".
bool UpdateProjectTo_1_1(CTaScriptTreeNode* root);
// Reads and removes every child of the settings node, then appends the
// "general" group (with its "mobile" group) filled from what was read, with
// defaults for what was missing.
void ConvertProjectSettings(CTaScriptTreeNode* settings);

// Runs the level updater (programFolder + "TaLevelUpdater") on every ".level"
// and ".prefab" file of the folder and its sub-folders (the folder's own files
// first), printing each path before its run. Every run, with its captured
// output, is appended to runs when given. True when every run succeeded (also when there was
// nothing to run).
bool UpdateLevelsIn(const TTaString<char>& folder, const TTaString<char>& programFolder,
                    CTaArray<STaLevelUpdaterRun>* runs);

// The folder of the running program with a trailing '/', read from the
// system; the folder part of argv0 when the system does not tell.
TTaString<char> TaGetProgramFolder(const char* argv0);

// The tool: arguments as main receives them; returns the exit code.
int TaProjectUpdaterMain(int argc, const char* const* argv);
