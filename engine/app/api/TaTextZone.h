// TaTextZone: the game API of text zones: find, list, destroy. A
// TaTextZone* is the zone's CTaObject address. Static functions only. Main
// thread only.
#pragma once

#include "app/api/TaObject.h"
#include "objects/TaTextZone.h"

struct TaLayer;

struct TaTextZone : TaObject
{
    static TaTextZone* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaTextZone* object);
    static void GetTextZoneArray(const CTaIdentifier& pool, CTaArray<TaTextZone*>& out);
    // Null; nothing is copied.
    static TaTextZone* Duplicates(TaTextZone* object);

    // "top_left" 0 ... "bottom_right" 8, the engine's numbers.
    using EAlign = CTaTextZone::EAlign;

    // A new zone of the layer, made by the game, in the font of that name (none
    // when unknown); null, and nothing made, without a layer. The flag after
    // the alignment reaches the zone unused.
    static TaTextZone* Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer,
                              const CTaAABB2& box, const CTaVector3& position, const CTaEulerAngles& rotation,
                              const CTaVector3& scale, const EAlign& align, bool flag, const CTaIdentifier& font,
                              const CTaRGBA<float>& colour, bool show);
    static TaTextZone* Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& layer,
                              const CTaAABB2& box, const CTaVector3& position, const CTaEulerAngles& rotation,
                              const CTaVector3& scale, const EAlign& align, bool flag, const CTaIdentifier& font,
                              const CTaRGBA<float>& colour, bool show);

    // Each byte (read as unsigned char) becomes one wide character; an empty
    // text clears the zone's. The text is laid out again.
    static void SetText(TaTextZone* zone, const TTaString<char>& text);
    static void SetText(TaTextZone* zone, const TTaString<wchar_t>& text);
    static const TTaString<wchar_t>& GetText(TaTextZone* zone);
    // 0 to 8 only; any other value changes nothing.
    static void SetAlign(TaTextZone* zone, const EAlign& align);
    // The alignment when it is 1 to 8, else 0.
    static EAlign GetAlign(TaTextZone* zone);
    static void SetClipping(TaTextZone* zone, bool clipping);
    static bool IsClipping(TaTextZone* zone);
    static void SetAABB(TaTextZone* zone, const CTaAABB2& box);
    static void SetAABB(TaTextZone* zone, const CTaVector2& minimum, const CTaVector2& maximum);
    static const CTaAABB2& GetAABB(TaTextZone* zone);
    // (max x - min x, max y - min y).
    static CTaVector2 GetSize(TaTextZone* zone);
    static void ComputeRealHeight(TaTextZone* zone, const TTaString<wchar_t>& text, float& height);
};

TA_API_OBJECT_HANDLE(TaTextZone, CTaTextZone)
