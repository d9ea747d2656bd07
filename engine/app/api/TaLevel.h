// TaLevel: the game API of levels: the data sets of the level that is
// running. Static functions only. Main thread only.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaString.h"

struct TaDataSet;

struct TaLevel
{
    // Null without a current level. Else the data set of that name of the
    // first level with the current level's identifier that is loading or
    // loaded; null when none is. The first argument is not looked at.
    static TaDataSet* FindDataSet(const CTaIdentifier& level, const CTaIdentifier& dataSet);
    // Levels are loaded by the application: false, nothing done.
    static bool Load(const CTaIdentifier& level);
    static bool LoadFromURL(const TTaString<char>& url, const TTaString<char>& level);
    // Nothing to release.
    static void Release();
};
