// The TaGamePackager tool:
//   TaGamePackager --configure | --build | --copy | --clean
//                  <build file> <configuration name> [<target path> [<architecture>]]
// lays out the game of one build configuration (see TaPackager.h). The
// project builder runs "--configure" before the game code is built, "--copy"
// for each built binary and "--build" after the assets are compiled.
//
// Exit codes (a shell sees -1 ... -8 as 255 ... 248), messages on standard
// error:
//    0  the mode's step succeeded
//   -1  fewer than three arguments                      usage text
//   -2  no such build file or configuration             Unknown build configuration "<name>"
//   -2  a mode other than the four (case counts)        usage text
//   -3  the platform is not Windows, iOS or Android     Unsupported platform.
//   -4  the packager's Initialize failed                Failed initializing Packager.
//   -5  "--configure" failed                            Failed Configure in TaGamePackager.
//   -6  "--build" failed                                Failed Build in TaGamePackager.
//   -7  "--copy" without a target, or the copy failed   Failed copying target in TaGamePackager.
//   -8  "--clean" failed                                Failed Clean in TaGamePackager.
// "--copy" without a target path is refused before anything is read or made.
#pragma once

#include <cstdint>

class CTaPackager;

// A new packager for the platform (index of CTaConfigurationHelper's
// table); null for a platform without one.
CTaPackager* TaCreatePackager(int32_t platform);

// The tool: arguments as main receives them; returns the exit code.
int TaGamePackagerMain(int argc, const char* const* argv);
