// The runtime launcher's work: the command line, loading the game module,
// the frame observer that stops after n frames and writes the last picture.
// main only maps the result to the exit code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTaDynamicLibrary;

// The game module of the run (loaded by TaRuntimeRun, never unloaded).
extern CTaDynamicLibrary* g_pTaRuntimeModule;

// A key pressed by the script: down after the game's update of that frame
// (counted from 1), up after the next one.
struct STaRuntimePress
{
    int Frame = 0;
    std::string Key;       // the keyboard entry's name ("space", "f", "p")
    uint8_t ScanCode = 0;  // its PC scan code
};

struct STaRuntimeOptions
{
    std::string Module;     // the game module's path
    std::string Folder;     // the game folder to enter; empty: stay
    std::string Screenshot; // the PNG of the last frame; empty: none
    bool Headless = false;  // the headless back-end (EGL), no window
    int Frames = 0;         // frames to run; 0: until the game ends
    // Keys pressed through the scripted input back-end, which then stands in
    // for the system's input for the whole run; none: the system's input.
    std::vector<STaRuntimePress> Presses;
};

// Reads "<module> [--folder <dir>] [--headless] [--frames <n>]
// [--screenshot <file.png>] [--press <frame>:<key>]...". False, with the
// reason, on anything else: a missing or second module, an unknown option, an
// option without its value, a frame count that is not a positive number, a
// screenshot without frames, a press without a positive frame or a key name
// of the keyboard.
bool TaRuntimeParseArguments(int argc, const char* const* argv, STaRuntimeOptions& options, std::string& error);

// Loads the module, enters the folder, checks that it is a game folder (its
// "Generic" and "Linux/OpenGL3" folders), makes every file of those two and
// the module inputs of the run (no write of the run replaces one, through
// any link) and calls the module's entry with the address of the module's
// handle. 1 with one line on standard error when the module, its entry or
// the folder cannot be used or the picture cannot be written; else the
// entry's result.
int TaRuntimeRun(const STaRuntimeOptions& options);

// The whole program: usage and 2 for a wrong command line, else TaRuntimeRun.
int TaRuntimeMain(int argc, const char* const* argv);
