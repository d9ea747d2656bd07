// CompileAssets: one compilation of a project for one asset target, after the
// command line has been checked (TaAssetCompilerCommandLine.h). The phases run
// in a fixed order, each waiting for its own children before the next starts:
//
//   "Parsing tools..."                 reference times of the converter records
//   "Parsing configuration files..."   the texture rules of the target
//   "Creating workers..."              the pool of child-process slots
//   "Processing settings..."           event system, input actions, sounds
//                                      sprite banks of the target
//   "Starting DownScaleTexture..."     half- and quarter-size sprites (no flag set)
//                                      the asset folder rows the flags select,
//                                      then the user resources
//   "Done !"                           then the identifier hash file
//
// The process (and so every child) runs at the idle priority, nice 19.
#pragma once

#include "TaAssetCompilation/TaAssetCompilerCommandLine.h"

// Runs every phase. True when the run failed: a child failed to start or
// ended with a non-zero code (the later phases still run), a big file could
// not be written, or the hash file could not be written.
bool CompileAssets(const STaAssetCompileRequest& request);
