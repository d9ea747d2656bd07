// TaFBXAnimExportOptions.h -- the FBX animation importer's options, read once
// per command from the parsed command line and shared by every step of the
// conversion.
#pragma once

#include "TaFBXScene/TaFBXObject.h"
#include "core/TaString.h"

#include <cstdint>

namespace TaCmdLine
{
class CTaResult;
}

struct STaAnimExportOptions
{
    bool recursive = false;       // -s: search sub-folders too
    bool verbose = false;         // -v
    bool prs = false;             // -prs: one transform track per bone where possible
    bool binary = false;          // -bin: binary .anm instead of the XML form
    bool legacyBoneNames = false; // -lbn: bones named bone_000, bone_001, ...
    bool legacy = false;          // -legacy: the old skeleton-animation format
    bool moved = false;           // -moved: only bones that moved
    bool additive = false;        // -additive: deltas from the reference pose
    bool flat = false;            // -f / --flat: every bone without parent
    bool yUp = false;             // -y / --y-up
    bool zUp = false;             // -z / --z-up
    float timeScale = 1.0f;       // -timescale
    float refTime = -1.0f;        // -tref, seconds; negative: not given
    float minTime = -1.0f;        // -tmin, seconds; negative: not given
    float maxTime = -1.0f;        // -tmax, seconds; negative: not given
    int32_t refFrame = -1;        // -fref; negative: not given
    int32_t minFrame = -1;        // -fmin; negative: not given
    int32_t maxFrame = -1;        // -fmax; negative: not given
    // -out with ".auto_ext" appended when given: the output name later replaces
    // the text after the last '.', so only that suffix goes and any dot the
    // user wrote stays. Empty when not given.
    TTaString<char> outName;

    // The export time span of the file being converted (FBX times),
    // computed per file by TaFBXAnimComputeTimeSpan.
    bool hasRef = false;
    bool hasMin = false;
    bool hasMax = false;
    CTaFBXTime ref;
    CTaFBXTime min;
    CTaFBXTime max;

    // Copies every switch's value (or its default) from the parse result, then
    // applies the forcing rules, printing a warning on standard output for each
    // one that changes something: legacy, flat and additive need prs; legacy
    // exports every bone (moved off) and is never additive.
    void Read(const TaCmdLine::CTaResult& result);
};
