// The work of the TaLevelUpdater tool: brings one level (.level) or prefab
// (.prefab) file, in the XML script-tree form, up to the current save version
// TA_LEVEL_SAVE_VERSION by running every upgrade step newer than the file's
// version, oldest first (TaLevelUpgradeSteps.h).
//
// Command line: TaLevelUpdater <level file>; only the first argument is used
// and the path is taken as given. Every message goes to standard output: the
// line of each step before it runs ("Update to 1.0.0"), and the failures:
//
//   no argument                   "TaLevelUpdater <level file>"         -1
//   the file cannot be opened     "Cannot open file <path>"             -1
//   not a readable XML tree       "Cannot load XML from file <path>"    -1
//   a step fails                  "Failed to update file <path> to <v>" -1
//   a step is due, but the file is
//   not one well-formed document   the same, with the first due version  -1
//   the file cannot be written    "Failed to save file <path>"          -1
//
// A file that TinyXML reads but that is not one well-formed document (content
// after the root element, an undefined entity, an unquoted attribute value...)
// would be written back with loss: when a step is due it is refused instead.
// The file is written at most once, after every step has succeeded, through
// a temporary file renamed over it: a run that fails anywhere leaves the file
// as it was. A file at the current version (or higher, or with a version that
// is not three numbers) is not written at all.
//
// Cost: the whole file is held as a script tree while it is upgraded.
#pragma once

#include "TaUpdaters/TaLevelUpgradeSteps.h"

#include "core/TaString.h"

#include <cstdint>

// What became of one file.
enum ETaLevelUpdateResult : int32_t
{
    e_level_update_current = 0,     // no step was due; the file was not written
    e_level_update_updated = 1,     // the steps ran and the file was written
    e_level_update_open_failed = 2, // the file could not be opened for reading
    e_level_update_load_failed = 3, // the file is not an XML script tree
    e_level_update_step_failed = 4, // a step failed; the file was not written
    e_level_update_save_failed = 5, // the file could not be written; it is unchanged
    e_level_update_not_well_formed = 6, // a step was due, but the file is not one well-formed
                                        // document (TaXmlWellFormed.h); it was not written
    e_level_update_not_a_level = 7, // the root is neither "level" nor "prefab" (a project file,
                                    // any other XML): it was not written
};

// Upgrades the file with the given chain (oldest step first), printing the
// tool's lines on standard output.
ETaLevelUpdateResult TaUpdateLevelFile(const TTaString<char>& path, const STaLevelUpgradeStep* chain, int count);
// The same with the current engine's chain.
ETaLevelUpdateResult TaUpdateLevelFile(const TTaString<char>& path);

// The tool: arguments as main receives them; returns the exit code.
int TaLevelUpdaterMain(int argc, const char* const* argv);
