/*
 * Keeps one pointer to the installed settings source and answers every query through it, falling
 * back to a constant built-in object while the pointer is null.
 */
#include "files/TaResourceSettings.h"

namespace
{

class CTaDefaultResourceSettings final : public ITaResourceSettings
{
public:
    ELanguageCode GetCurrentLanguage() const override { return e_language_english; }
    const TTaString<char>& GetResourcePath() const override { return Empty(); }
    const TTaString<char>& GetExpansionResourcePath() const override { return Empty(); }

private:
    static const TTaString<char>& Empty()
    {
        // Static, so the reference the getters return stays valid after the call.
        static const TTaString<char> empty;
        return empty;
    }
};

const CTaDefaultResourceSettings s_defaultResourceSettings;
const ITaResourceSettings* s_resourceSettings = nullptr;

} // namespace

void TaSetResourceSettings(const ITaResourceSettings* settings)
{
    s_resourceSettings = settings;
}

const ITaResourceSettings& TaGetResourceSettings()
{
    return s_resourceSettings ? *s_resourceSettings : s_defaultResourceSettings;
}
