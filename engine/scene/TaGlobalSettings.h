// CTaGlobalSettings: the engine's process-wide global settings, as far as the
// base layer reads them: the current language (the string tables load the
// table of that language) and the resource paths every folder and big file of
// the resource managers is formed from.
//
// The scene model builds the rest of the settings (display, debug switches,
// reflection of the members) around these. Three values, no allocation until
// a path is set. Main thread only.
#pragma once

#include "core/TaSingleton.h"
#include "core/TaString.h"

// The languages of the string tables.
enum ELanguageCode : int32_t
{
    e_language_german = 0,
    e_language_english = 1,
    e_language_spanish = 2,
    e_language_french = 3,
    e_language_italian = 4
};

class CTaGlobalSettings : public CTaSingleton<CTaGlobalSettings>
{
    friend class CTaSingleton<CTaGlobalSettings>;

public:
    CTaGlobalSettings(const CTaGlobalSettings&) = delete;
    CTaGlobalSettings& operator=(const CTaGlobalSettings&) = delete;
    virtual ~CTaGlobalSettings() = default;

    ELanguageCode GetCurrentLanguage() const { return m_eCurrentLanguage; }
    void SetCurrentLanguage(ELanguageCode language) { m_eCurrentLanguage = language; }

    // The folder of the compiled content, ending with a separator; every path
    // handed to the resource managers is this text followed by a folder or
    // big-file name.
    const TTaString<char>& GetResourcePath() const { return m_sResourcePath; }
    void SetResourcePath(const TTaString<char>& path) { m_sResourcePath = path; }
    // A second content folder whose texture big files are added after the
    // main ones when it is not empty.
    const TTaString<char>& GetExpansionResourcePath() const { return m_sExpansionResourcePath; }
    void SetExpansionResourcePath(const TTaString<char>& path) { m_sExpansionResourcePath = path; }

private:
    CTaGlobalSettings() = default;

    ELanguageCode m_eCurrentLanguage = e_language_english;
    TTaString<char> m_sResourcePath;
    TTaString<char> m_sExpansionResourcePath;
};
