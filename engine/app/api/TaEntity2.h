// TaEntity2: the game API of 2D sprite entities: find, list, destroy; the
// pivot names. A TaEntity2* is the entity's CTaObject address. Static
// functions only. Main thread only.
#pragma once

#include "app/api/TaObject.h"
#include "objects/TaEntity2.h"

struct TaLayer;
struct TaSprite;

struct TaEntity2 : TaObject
{
    // "top_left" 0 ... "bottom_right" 8, "custom" 9.
    using EPivot = CTaEntity2::EPivot;
    static TaEntity2* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaEntity2* object);
    static void GetEntity2Array(const CTaIdentifier& pool, CTaArray<TaEntity2*>& out);
    // Null; nothing is copied.
    static TaEntity2* Duplicates(TaEntity2* object);
    // A new entity of the layer (pivot center_center, blend alpha, white),
    // made by the game; null without a layer. The layer may be given by name.
    static TaEntity2* Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer,
                             const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite,
                             const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                             bool show);
    static TaEntity2* Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& layer,
                             const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite,
                             const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                             bool show);
    static TaEntity2* Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, TaSprite* sprite,
                             const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                             bool show);
    static TaEntity2* Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& layer,
                             TaSprite* sprite, const CTaVector3& position, const CTaEulerAngles& rotation,
                             const CTaVector3& scale, bool show);

    static void SetBlendNone(TaEntity2* entity);
    static void SetBlendAdd(TaEntity2* entity);
    static void SetBlendAlpha(TaEntity2* entity);
    static void SetBlendAlphaAdd(TaEntity2* entity);
    static void SetBlendSub(TaEntity2* entity);

    static void SetPivotTopLeft(TaEntity2* entity);
    static void SetPivotTopCenter(TaEntity2* entity);
    static void SetPivotTopRight(TaEntity2* entity);
    static void SetPivotCenterLeft(TaEntity2* entity);
    static void SetPivotCenterCenter(TaEntity2* entity);
    static void SetPivotCenterRight(TaEntity2* entity);
    static void SetPivotBottomLeft(TaEntity2* entity);
    static void SetPivotBottomCenter(TaEntity2* entity);
    static void SetPivotBottomRight(TaEntity2* entity);
    // Pivot "custom" at that point.
    static void SetPivotCustom(TaEntity2* entity, const CTaVector2& pivot);

    // A null sprite, or a library or sprite that is not there, keeps the
    // entity's sprite.
    static void SetSprite(TaEntity2* entity, TaSprite* sprite);
    static void SetSprite(TaEntity2* entity, const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite);
    // The sprite's size; 0 without a sprite.
    static float GetWidth(TaEntity2* entity);
    static float GetHeight(TaEntity2* entity);
    // Whether the sprite-sized rectangles centred on the two entities'
    // relative positions overlap (touching edges count). Scale, rotation and
    // pivot are not looked at; an entity without a sprite is a point.
    static bool Intersect(TaEntity2* a, TaEntity2* b);
    static bool Includes(TaEntity2* entity, const CTaVector2& point);
    static bool IncludesWithAlphaTest(TaEntity2* entity, const CTaVector2& point);
};

TA_API_OBJECT_HANDLE(TaEntity2, CTaEntity2)
