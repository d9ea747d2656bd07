// Three phases of a compilation that do not go through the asset folders: the
// project's settings (game events, input actions, sounds), the packing of the
// sprites into texture banks, and the half- and quarter-size copies of the
// sprites. Each builds command lines for sibling tools of the tools folder
// (CTaAssetConverterTable), starts them on slots of the process-wide pool
// (TaWorkerPool.h) and waits for all of them before it returns.
//
// A command whose outputs are all there and none older than what it reads
// (its program, its input files, the folders it lists) is not started: run
// on the same inputs, the tool would write the same bytes again (or, for the
// sprite tools, leave them alone), so a compile with nothing changed starts
// no child here. Anything missing, unreadable or newer starts the tool as
// before.
//
// Every path on these command lines is quoted (backslashes before the closing
// quote doubled), so a project folder with blanks reaches each tool as one
// argument. A tool that cannot start or fails raises CTaProcess's error flag;
// the phase goes on with the next command. A missing folder lists nothing.
#pragma once

#include "TaAssetTargets/TaAssetTarget.h"

#include "core/TaArray.h"
#include "core/TaString.h"

#include <cstdint>

// The sibling tools these phases start, without ".exe".
extern const char* const TA_GAME_EVENT_COMPILER_TOOL;   // "TaGameEventCompiler"
extern const char* const TA_SCRIPT_TREE_CONVERTER_TOOL; // "TaScriptTreeConverter"
extern const char* const TA_TEXTURE_PACKER_TOOL;        // "TaTexturePacker"
extern const char* const TA_TEXTURE_DOWNSCALER_TOOL;    // "TaTextureDownscaler"

// A path as one argument of a command text: always in double quotes, with
// the backslashes before the closing quote (and before a quote inside)
// doubled, as the command-text splitting rules need.
TTaString<char> TaQuotePathArgument(const TTaString<char>& path);

// The texture banks of a list of sprite file names without their extension,
// in list order: a name with a dot gives the text up to and including its
// first dot, once (a group equal to an earlier one without regard to case is
// not repeated); a name without a dot is a bank of its own, as it stands.
void TaGetSpriteGroups(const CTaArray<TTaString<char>>& names, CTaArray<TTaString<char>>& groups);

// The game event compiler (sourceFolder\EventSystem\ outputFolder platform)
// and the script-tree converter for sourceFolder\InputActions\configuration.xml
// -> outputFolder\inputs.sml and sourceFolder\sounds.xml ->
// outputFolder\sounds.sml, with "LE" or "BE" for the byte order of the table's
// platform. The output folder is created (one level).
void CompileSettings(const TTaString<char>& sourceFolder, const TTaString<char>& outputFolder);

// One texture packer run per sprite group of the TGA files (extension in any
// case) directly in spriteFolder, writing into bankFolder (created, one
// level) for the target's folder name.
void PackSprites(const TTaString<char>& spriteFolder, const TTaString<char>& bankFolder, ETaAssetTarget target);

// One texture downscaler run per TGA file directly in sourceFolder, writing
// the same name into destinationFolder (created, one level), each side
// divided by factor.
void DownscaleSprites(const TTaString<char>& sourceFolder, const TTaString<char>& destinationFolder, int32_t factor);
