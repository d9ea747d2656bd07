/*
 * Fills the options from the parse result by switch name, then settles the combinations that
 * exclude each other. The rules run in order on the values just copied: those that force prs come
 * first, then those by which legacy turns moved and additive off. The order shows in the output:
 * with -legacy -additive and no -prs, the legacy rule forces prs, so the additive rule prints no
 * second prs warning.
 */
#include "TaFBXAnimExportOptions.h"

#include "core/TaCmdLine.h"

#include <cstdio>

void STaAnimExportOptions::Read(const TaCmdLine::CTaResult& result)
{
    *this = STaAnimExportOptions();
    recursive = result.GetSwitch("s");
    verbose = result.GetSwitch("v");
    prs = result.GetSwitch("prs");
    binary = result.GetSwitch("bin");
    legacyBoneNames = result.GetSwitch("lbn");
    legacy = result.GetSwitch("legacy");
    moved = result.GetSwitch("moved");
    additive = result.GetSwitch("additive");
    flat = result.GetSwitch("f");
    yUp = result.GetSwitch("y");
    zUp = result.GetSwitch("z");
    timeScale = result.GetSwitch("timescale");
    refTime = result.GetSwitch("tref");
    minTime = result.GetSwitch("tmin");
    maxTime = result.GetSwitch("tmax");
    // The cast picks the integer reading of the switch value.
    refFrame = static_cast<int>(result.GetSwitch("fref"));
    minFrame = static_cast<int>(result.GetSwitch("fmin"));
    maxFrame = static_cast<int>(result.GetSwitch("fmax"));
    outName = static_cast<const char*>(result.GetSwitch("out"));
    if (!outName.IsEmpty())
        outName += ".auto_ext";

    if (legacy && !prs)
    {
        std::fputs("\nWARNING: Legacy mode requires prs mode too, so it will be forced.", stdout);
        prs = true;
    }
    if (flat && !prs)
    {
        std::fputs("\nWARNING: Flat mode requires prs mode too, so it will be forced.", stdout);
        prs = true;
    }
    if (additive && !prs)
    {
        std::fputs("\nWARNING: Additive mode requires prs mode too, so it will be forced.", stdout);
        prs = true;
    }
    if (legacy && moved)
    {
        std::fputs("\nWARNING: Legacy mode does requires that animations contain tracks for all bones.", stdout);
        moved = false;
    }
    // By now prs has been forced, and it stays on although additive is dropped.
    if (legacy && additive)
    {
        std::fputs("\nWARNING: Legacy mode does not support additive animations.", stdout);
        additive = false;
    }
}
