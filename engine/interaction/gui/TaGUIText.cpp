/*
 * Creates and destroys the text zones that controls own, sharing the pool and layer of
 * CTaGUILookSet; each zone made here should end in TaGUIDestroyTextZone.
 */
#include "interaction/gui/TaGUIText.h"

#include "core/TaId.h"
#include "interaction/gui/TaGUILookSet.h"
#include "objects/TaFontManager.h"

#include <string>

CTaFont* TaGUIFindFont(const CTaIdentifier& font) { return CTaFontManager::GetInstance()->FindFont(font); }

CTaTextZone* TaGUICreateTextZone(const CTaAABB2& box, const CTaVector3& position, const CTaTextZone::EAlign& align,
                                 CTaFont* font, const TTaString<char>& text)
{
    CTaTextZone* zone = new CTaTextZone(CTaGUILookSet::Pool(), TAID::GetSingleton()->text, true, box, position,
                                        CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f), align, false,
                                        font, CTaRGBA<float>(1.0f, 0.0f, 0.0f, 1.0f));
    zone->SetLayer(CTaGUILookSet::Layer());
    zone->SetText(TaGUIWiden(text));
    return zone;
}

TTaString<wchar_t> TaGUIWiden(const TTaString<char>& text)
{
    std::wstring wide;
    // Going through unsigned char keeps bytes above 127 positive where char is signed: 0xE9
    // becomes 233, not a negative value.
    for (const char* c = text.GetText(); *c; ++c)
        wide.push_back(wchar_t(static_cast<unsigned char>(*c)));
    return TTaString<wchar_t>(wide.c_str());
}

void TaGUIDestroyTextZone(CTaTextZone*& zone)
{
    if (!zone)
        return;
    zone->SetLayer(nullptr);
    delete zone;
    // Clearing the caller's pointer makes a second call on it harmless.
    zone = nullptr;
}
