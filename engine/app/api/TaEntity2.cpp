/*
 * Wraps the engine's 2D sprite entities in handles for game code. The Create overloads all end in
 * the CreateEntity2 template: a layer given by name is first resolved to a handle, and the sprite
 * travels on either as two names or as a pointer. The blend and pivot setters share two helpers
 * that turn a constant into the engine's own type. Size and overlap queries work from the current
 * sprite's width and height, while point tests are left to the engine entity.
 */
#include "app/api/TaEntity2.h"

#include "app/api/TaLayer.h"
#include "app/api/TaSprite.h"
#include "objects/TaSpriteLibrary.h"
#include "objects/TaSpriteManager.h"

TaEntity2* TaEntity2::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaEntity2Manager, CTaEntity2, TaEntity2>(pool, name);
}

void TaEntity2::Destroy(TaEntity2* object) { TaApiDestroy<CTaEntity2Manager>(object); }

void TaEntity2::GetEntity2Array(const CTaIdentifier& pool, CTaArray<TaEntity2*>& out) { TaApiList<CTaEntity2Manager, CTaEntity2>(pool, out); }

TaEntity2* TaEntity2::Duplicates(TaEntity2*) { return nullptr; }

namespace
{
    const CTaRGBA<float> kWhite(1.0f, 1.0f, 1.0f, 1.0f);

    // The pack stands for the one part in which the creation paths differ: library and sprite
    // names, or a single sprite pointer. It expands in the middle of the argument list, so its
    // types select the manager's matching CreateEntity2, and the starting pivot, blend and colour
    // are written only once.
    template <typename... Sprite>
    TaEntity2* CreateEntity2(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                             const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                             bool show, const Sprite&... sprite)
    {
        return TaApiCreated(CTaEntity2Manager::GetInstance()->CreateEntity2(
            pool, name, layer, show, CTaEntity2::EPivot(CTaEntity2::EPivot::e_pivot_center_center), position,
            rotation, scale, sprite..., EBlendFunction(EBlendFunction::e_blend_function_alpha), kWhite));
    }

    // The number is converted without a range check, so pass only constants of EBlendFunction; the
    // same goes for SetPivot and EPivot.
    void SetBlend(TaEntity2* entity, int32_t blend) { TaToEngine(entity)->SetBlendFunction(EBlendFunction(blend)); }
    void SetPivot(TaEntity2* entity, int32_t pivot) { TaToEngine(entity)->SetPivot(CTaEntity2::EPivot(pivot)); }

    // The zero size for a missing sprite lets GetWidth, GetHeight and Intersect do without null
    // tests of their own.
    CTaVector2 SpriteSize(const CTaEntity2* entity)
    {
        const CTaSprite* sprite = entity->GetSprite();
        return sprite ? CTaVector2(sprite->GetWidth(), sprite->GetHeight()) : CTaVector2(0.0f, 0.0f);
    }
}

TaEntity2* TaEntity2::Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer,
                             const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite,
                             const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                             bool show)
{
    return CreateEntity2(pool, name, TaToEngine(layer), position, rotation, scale, show, spriteLibrary, sprite);
}

TaEntity2* TaEntity2::Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& layer,
                             const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite,
                             const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                             bool show)
{
    // TaLayer::Find yields a handle, so this call selects the overload above that takes a layer
    // pointer and does not recurse. A failed lookup gets no handling of its own here.
    return Create(pool, name, TaLayer::Find(layer), spriteLibrary, sprite, position, rotation, scale, show);
}

TaEntity2* TaEntity2::Create(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, TaSprite* sprite,
                             const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                             bool show)
{
    return CreateEntity2(pool, name, TaToEngine(layer), position, rotation, scale, show, TaToEngine(sprite));
}

TaEntity2* TaEntity2::Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& layer,
                             TaSprite* sprite, const CTaVector3& position, const CTaEulerAngles& rotation,
                             const CTaVector3& scale, bool show)
{
    return Create(pool, name, TaLayer::Find(layer), sprite, position, rotation, scale, show);
}

void TaEntity2::SetBlendNone(TaEntity2* entity) { SetBlend(entity, EBlendFunction::e_blend_function_none); }
void TaEntity2::SetBlendAdd(TaEntity2* entity) { SetBlend(entity, EBlendFunction::e_blend_function_additive); }
void TaEntity2::SetBlendAlpha(TaEntity2* entity) { SetBlend(entity, EBlendFunction::e_blend_function_alpha); }
void TaEntity2::SetBlendAlphaAdd(TaEntity2* entity) { SetBlend(entity, EBlendFunction::e_blend_function_alpha_add); }
void TaEntity2::SetBlendSub(TaEntity2* entity) { SetBlend(entity, EBlendFunction::e_blend_function_sub); }

// EPivot is an alias of the engine's type, so these constants keep their meaning when SetPivot
// converts them back.
void TaEntity2::SetPivotTopLeft(TaEntity2* entity) { SetPivot(entity, EPivot::e_pivot_top_left); }
void TaEntity2::SetPivotTopCenter(TaEntity2* entity) { SetPivot(entity, EPivot::e_pivot_top_center); }
void TaEntity2::SetPivotTopRight(TaEntity2* entity) { SetPivot(entity, EPivot::e_pivot_top_right); }
void TaEntity2::SetPivotCenterLeft(TaEntity2* entity) { SetPivot(entity, EPivot::e_pivot_center_left); }
void TaEntity2::SetPivotCenterCenter(TaEntity2* entity) { SetPivot(entity, EPivot::e_pivot_center_center); }
void TaEntity2::SetPivotCenterRight(TaEntity2* entity) { SetPivot(entity, EPivot::e_pivot_center_right); }
void TaEntity2::SetPivotBottomLeft(TaEntity2* entity) { SetPivot(entity, EPivot::e_pivot_bottom_left); }
void TaEntity2::SetPivotBottomCenter(TaEntity2* entity) { SetPivot(entity, EPivot::e_pivot_bottom_center); }
void TaEntity2::SetPivotBottomRight(TaEntity2* entity) { SetPivot(entity, EPivot::e_pivot_bottom_right); }

void TaEntity2::SetPivotCustom(TaEntity2* entity, const CTaVector2& pivot)
{
    // The mode alone carries no point, so both calls are needed; the mode is switched first, and
    // the point then goes to an entity already set to custom.
    SetPivot(entity, EPivot::e_pivot_custom);
    TaToEngine(entity)->SetPivotCustom(pivot);
}

void TaEntity2::SetSprite(TaEntity2* entity, TaSprite* sprite)
{
    // With a null sprite the entity handle is not even converted, so this call cannot be used to
    // take a sprite away.
    if (sprite)
        TaToEngine(entity)->SetSprite(TaToEngine(sprite));
}

void TaEntity2::SetSprite(TaEntity2* entity, const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite)
{
    // The sprite name is looked up only inside the named library. A miss at either step returns
    // silently, so a caller that needs to know must compare the entity's sprite itself.
    CTaSpriteLibrary* library = CTaSpriteManager::GetInstance()->FindSpriteLibrary(spriteLibrary);
    if (!library)
        return;
    if (CTaSprite* found = library->FindSprite(sprite))
        TaToEngine(entity)->SetSprite(found);
}

// The entity's scale plays no part: a sprite 64 wide on an entity scaled by 2 still gives 64.
float TaEntity2::GetWidth(TaEntity2* entity) { return SpriteSize(TaToEngine(entity)).x; }

float TaEntity2::GetHeight(TaEntity2* entity) { return SpriteSize(TaToEngine(entity)).y; }

bool TaEntity2::Intersect(TaEntity2* a, TaEntity2* b)
{
    const CTaEntity2* ea = TaToEngine(a);
    const CTaEntity2* eb = TaToEngine(b);
    // Relative positions are compared as they stand, so the answer is meaningful when both
    // entities are placed in the same frame of reference.
    const CTaVector2 ca = ea->GetRelativePosition2();
    const CTaVector2 cb = eb->GetRelativePosition2();
    const CTaVector2 ha = SpriteSize(ea) * 0.5f;
    const CTaVector2 hb = SpriteSize(eb) * 0.5f;
    // True when b lies wholly beyond a on the positive side of x or y; the next test is its mirror
    // image. For two 10 by 10 sprites with a at (0, 0), b at (10, 0) gives 5 > 5, which is false,
    // so they meet; at (11, 0) it gives 6 > 5 and they are apart.
    if (cb.x - hb.x > ca.x + ha.x || cb.y - hb.y > ca.y + ha.y)
        return false;
    if (ca.x - ha.x > cb.x + hb.x || ca.y - ha.y > cb.y + hb.y)
        return false;
    return true;
}

// Unlike Intersect, this hands the point to the engine entity, which decides what counts as
// inside.
bool TaEntity2::Includes(TaEntity2* entity, const CTaVector2& point) { return TaToEngine(entity)->Includes(point); }

bool TaEntity2::IncludesWithAlphaTest(TaEntity2* entity, const CTaVector2& point)
{
    return TaToEngine(entity)->IncludesWithAlphaTest(point);
}
