/*
 * Lets game code find, create, destroy and change the text zones held by the text-zone manager.
 * Lookup, listing and destruction go through shared API templates, while creation resolves the
 * layer and font names before asking the manager for a zone. The other calls go directly to the
 * zone and need a non-null pointer. Text and alignment get extra handling here: narrow text is
 * widened, and alignments outside the known range are kept from passing in either direction.
 */
#include "app/api/TaTextZone.h"

#include "app/api/TaLayer.h"
#include "objects/TaFontManager.h"

TaTextZone* TaTextZone::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaTextZoneManager, CTaTextZone, TaTextZone>(pool, name);
}

void TaTextZone::Destroy(TaTextZone* object) { TaApiDestroy<CTaTextZoneManager>(object); }

void TaTextZone::GetTextZoneArray(const CTaIdentifier& pool, CTaArray<TaTextZone*>& out) { TaApiList<CTaTextZoneManager, CTaTextZone>(pool, out); }

// Makes no copy; the result is null for every zone, so callers must be ready for that.
TaTextZone* TaTextZone::Duplicates(TaTextZone*) { return nullptr; }

TaTextZone* TaTextZone::Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer,
                               const CTaAABB2& box, const CTaVector3& position, const CTaEulerAngles& rotation,
                               const CTaVector3& scale, const EAlign& align, bool flag, const CTaIdentifier& font,
                               const CTaRGBA<float>& colour, bool show)
{
    CTaFont* found = CTaFontManager::GetInstance()->FindFont(font);
    CTaTextZone* zone = CTaTextZoneManager::GetInstance()->CreateTextZone(pool, name, TaToEngine(layer), box, position,
                                                                          rotation, scale, align, flag, found, colour);
    // The manager makes its zones shown.
    if (zone && !show)
        zone->SetShow(false);
    return TaApiCreated(zone);
}

TaTextZone* TaTextZone::Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& layer,
                               const CTaAABB2& box, const CTaVector3& position, const CTaEulerAngles& rotation,
                               const CTaVector3& scale, const EAlign& align, bool flag, const CTaIdentifier& font,
                               const CTaRGBA<float>& colour, bool show)
{
    // Only the layer's name is resolved here; the other overload does the rest, so both create
    // zones in the same way.
    return Create(pool, name, TaLayer::Find(layer), box, position, rotation, scale, align, flag, font, colour, show);
}

void TaTextZone::SetText(TaTextZone* zone, const TTaString<char>& text)
{
    const int32_t length = text.GetLength();
    TTaString<wchar_t> wide;
    // Empty text skips the copy but is still set below, so it clears the zone.
    if (length > 0)
    {
        // The size must be set before the buffer is fetched, since the loop writes length
        // characters into it directly.
        wide.Resize(length);
        wchar_t* out = wide.GetBuffer();
        const char* in = text.GetText();
        // Each byte becomes one wide character of the same value, with no decoding of multi-byte
        // text. Going through unsigned char keeps byte 0xE9 at 0x00E9; a signed char would be
        // sign-extended to a different character.
        for (int32_t i = 0; i < length; ++i)
            out[i] = static_cast<wchar_t>(static_cast<unsigned char>(in[i]));
    }
    TaToEngine(zone)->SetText(wide);
}

void TaTextZone::SetText(TaTextZone* zone, const TTaString<wchar_t>& text)
{
    CTaTextZone* engine = TaToEngine(zone);
    // GetText returns a reference to the zone's own string, which a caller may pass straight back.
    // Comparing addresses catches that case: the string is not assigned from itself, and only the
    // vertices are rebuilt. An equal text held in another string takes the normal path.
    if (&text == &engine->GetText())
        engine->UpdateVertexBuffer();
    else
        engine->SetText(text);
}

const TTaString<wchar_t>& TaTextZone::GetText(TaTextZone* zone) { return TaToEngine(zone)->GetText(); }

void TaTextZone::SetAlign(TaTextZone* zone, const EAlign& align)
{
    // A value outside the range is ignored, and the zone keeps the alignment it had.
    if (align.m_value >= EAlign::e_align_top_left && align.m_value <= EAlign::e_align_bottom_right)
        TaToEngine(zone)->SetAlign(align);
}

TaTextZone::EAlign TaTextZone::GetAlign(TaTextZone* zone)
{
    const int32_t align = TaToEngine(zone)->GetAlign().m_value;
    // An engine value outside the range is reported as top left, so game code only receives
    // alignments it knows; the zone itself is not changed.
    return EAlign(align >= 1 && align <= EAlign::e_align_bottom_right ? align : EAlign::e_align_top_left);
}

void TaTextZone::SetClipping(TaTextZone* zone, bool clipping) { TaToEngine(zone)->SetClipping(clipping); }
bool TaTextZone::IsClipping(TaTextZone* zone) { return TaToEngine(zone)->IsClipping(); }
void TaTextZone::SetAABB(TaTextZone* zone, const CTaAABB2& box) { TaToEngine(zone)->SetAABB(box); }

void TaTextZone::SetAABB(TaTextZone* zone, const CTaVector2& minimum, const CTaVector2& maximum)
{
    TaToEngine(zone)->SetAABB(minimum, maximum);
}

const CTaAABB2& TaTextZone::GetAABB(TaTextZone* zone) { return TaToEngine(zone)->GetAABB(); }
CTaVector2 TaTextZone::GetSize(TaTextZone* zone) { return TaToEngine(zone)->GetSize(); }

void TaTextZone::ComputeRealHeight(TaTextZone* zone, const TTaString<wchar_t>& text, float& height)
{
    TaToEngine(zone)->ComputeRealHeight(text, height);
}
