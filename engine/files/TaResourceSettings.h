// The values the resource layer reads at start-up that a layer above it
// owns: the current language, whose string table is loaded, and the two
// resource paths the folders and big files of the resource kinds are formed
// from. The owner (the scene's global settings) hands down a source of them
// with TaSetResourceSettings; until one is handed down the language is
// English and both paths are empty, the global settings' defaults.
// Main thread only.
#pragma once

#include "core/TaString.h"

#include <cstdint>

// The languages of the string tables.
enum ELanguageCode : int32_t
{
    e_language_german = 0,
    e_language_english = 1,
    e_language_spanish = 2,
    e_language_french = 3,
    e_language_italian = 4
};

class ITaResourceSettings
{
public:
    virtual ELanguageCode GetCurrentLanguage() const = 0;
    // Both end with "\" unless empty.
    virtual const TTaString<char>& GetResourcePath() const = 0;
    virtual const TTaString<char>& GetExpansionResourcePath() const = 0;

protected:
    ~ITaResourceSettings() = default;
};

// Installs the source (not owned; it must outlive its use); null restores the
// defaults.
void TaSetResourceSettings(const ITaResourceSettings* settings);
// The installed source, or the defaults.
const ITaResourceSettings& TaGetResourceSettings();
