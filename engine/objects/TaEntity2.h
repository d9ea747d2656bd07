// CTaEntity2: the placeable 2D sprite of a layer (layer-object kind 17) --
// buttons, pictures, backgrounds and the other flat images of a game's
// screens -- and CTaEntity2Manager, the singleton that creates, names, reads
// and writes them. The entity shows one sprite of a sprite library
// (objects/TaSpriteLibrary.h) as a quad of the sprite's size times its
// scale, placed by a pivot: the point of the sprite rectangle that sits at
// the entity's position. The sprite and library are plain references to
// resources of the sprite manager and are never released here. The kinds'
// shared pattern is objects/TaObjectKind.h. Main thread only.
#pragma once

#include "core/TaEnum.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "objects/TaObjectKind.h"
#include "render/TaBlendFunction.h"

#include <cstdint>

class CTaEntity2Manager;
class CTaSprite;
class CTaSpriteLibrary;
struct STaLevelPreload;

class CTaEntity2 : public TTaLayerObjectKind<CTaEntity2, CTaEntity2Manager>
{
    friend class TTaLayerObjectKind<CTaEntity2, CTaEntity2Manager>;

public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaEntity2;

    // Which point of the sprite rectangle sits at the entity's position.
    struct EPivot : public TTaEnum<EPivot>
    {
        enum : int32_t
        {
            e_pivot_top_left = 0,
            e_pivot_top_center = 1,
            e_pivot_top_right = 2,
            e_pivot_center_left = 3,
            e_pivot_center_center = 4,
            e_pivot_center_right = 5,
            e_pivot_bottom_left = 6,
            e_pivot_bottom_center = 7,
            e_pivot_bottom_right = 8,
            e_pivot_custom = 9,
        };

        EPivot(int32_t value = e_pivot_center_center) : m_value(value) {}
        EPivot(const EPivot& other) = default;
        EPivot& operator=(const EPivot& other) = default;
        ~EPivot() override = default;
        operator int32_t() const { return m_value; }

        // "top_left" ... "bottom_right", "custom", in value order.
        static const STaEnum::SEntry& GetMaps();

        int32_t m_value;
    };

    // Shown, white, at the origin, unturned, scale 1, pivot center_center,
    // custom pivot (0.5, 0.5), blend none; no sprite; in no layer.
    CTaEntity2(const CTaIdentifier& pool, const CTaIdentifier& name);
    // The sprite of that identifier in the library of that identifier (none
    // when either is missing or the sprite identifier is empty).
    CTaEntity2(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const EPivot& pivot,
               const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
               const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite, const EBlendFunction& blend,
               const CTaRGBA<float>& colour);
    // The sprite itself, of no library.
    CTaEntity2(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const EPivot& pivot,
               const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
               CTaSprite* sprite, const EBlendFunction& blend, const CTaRGBA<float>& colour);

    // The layer object's members, then "Pivot", "Custom Pivot", the label
    // "Blending" and "Mode".
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // The drawn rectangle (relative position and scale): its centre and half
    // sizes; all zero extents without a sprite.
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override;

    CTaSpriteLibrary* GetSpriteLibrary() const { return m_pSpriteLibrary; }
    CTaSprite* GetSprite() const { return m_pSprite; }
    // Only the sprite changes; the library stays.
    void SetSprite(CTaSprite* sprite) { m_pSprite = sprite; }
    const EPivot& GetPivot() const { return m_pivot; }
    void SetPivot(const EPivot& pivot) { m_pivot = pivot; }
    const CTaVector2& GetPivotCustom() const { return m_pivotCustom; }
    void SetPivotCustom(const CTaVector2& pivot) { m_pivotCustom = pivot; }
    const EBlendFunction& GetBlendFunction() const { return m_blendFunction; }
    void SetBlendFunction(const EBlendFunction& blend) { m_blendFunction = blend; }

    // The quad's offset from the position in sprite units (x, y): (0, -1)
    // for top_left ... (-1, 0) for bottom_right, minus the custom pivot for
    // custom, (0, 0) for any other value.
    CTaVector2 GetPivotOffset() const;

    // Draws the sprite through the view-projection with the entity's blend
    // function (frozen: in grey). Nothing when not shown, hidden, without a
    // sprite, or blended "alpha" / "alpha_add" with a colour alpha of 0.
    // Virtual so that tests can watch the 2D renderer's calls.
    virtual void Render(const CTaMatrix44& viewProjection);
    // Draws the sprite's opaque texels in the pick colour; nothing under the
    // conditions of Render or when frozen. The blend state is the caller's.
    using CTaLayerObject::RenderPickBuffer;
    void RenderPickBuffer(const CTaMatrix44& viewProjection, const CTaRGBA<float>& colour);

    // Whether the point (world units, X-Y plane) lies in the drawn rectangle
    // of world position and world scale (rotation ignored), half-open: left
    // and bottom edges in, right and top edges out. False without a sprite.
    bool Includes(const CTaVector2& point) const;
    // The same, and the texel under the point has a non-zero alpha.
    bool IncludesWithAlphaTest(const CTaVector2& point) const;

    // "sprite_library", "sprite_name" (only with a library found), "pivot",
    // "pivot_custom_x", "pivot_custom_y", "blend_function"; absent or empty
    // ones keep the members, unknown names store -1.
    void ReadOwnAttributes(const CTaScriptTreeNode* node);
    // "pivot", "pivot_custom_x", "pivot_custom_y", "sprite_library",
    // "sprite_name" and, for values 0 to 4, "blend_function".
    void WriteOwnAttributes(CTaScriptTreeNode* node) const;

protected:
    // Copies the layer object (the copy joins this object's layer), library,
    // sprite, pivots and blend function.
    CTaEntity2(const CTaEntity2& other) = default;

private:
    // The drawn rectangle of size (width, height) whose pivot is at position:
    // its bottom-left corner.
    CTaVector2 RectangleOrigin(const CTaVector2& position, float width, float height) const;
    // The model matrix: pivot offset, sprite size, world matrix.
    CTaMatrix44 ModelMatrix() const;
    // Render's conditions for drawing at all.
    bool IsDrawable() const;

    CTaSpriteLibrary* m_pSpriteLibrary = nullptr; // not owned
    CTaSprite* m_pSprite = nullptr;               // not owned; its library's
    EPivot m_pivot;
    CTaVector2 m_pivotCustom = CTaVector2(0.5f, 0.5f);
    EBlendFunction m_blendFunction;
};

class CTaEntity2Manager : public TTaObjectKindManager<CTaEntity2Manager, CTaEntity2>
{
    friend class CTaSingleton<CTaEntity2Manager>;

public:
    static const STaObjectKind KIND;

    // The level's preload gatherer of sprite textures joins with the manager.
    void OnPostInitialize() override;
    void OnPreRelease() override;

    // A new entity in the layer and the pool; null without a layer.
    CTaEntity2* CreateEntity2(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer, bool shown,
                              const CTaEntity2::EPivot& pivot, const CTaVector3& position,
                              const CTaEulerAngles& rotation, const CTaVector3& scale,
                              const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite,
                              const EBlendFunction& blend, const CTaRGBA<float>& colour);
    CTaEntity2* CreateEntity2(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer, bool shown,
                              const CTaEntity2::EPivot& pivot, const CTaVector3& position,
                              const CTaEulerAngles& rotation, const CTaVector3& scale, CTaSprite* sprite,
                              const EBlendFunction& blend, const CTaRGBA<float>& colour);
    // The first overload under the first free "sprite<library>_<sprite>_NNN".
    CTaEntity2* CreateEntity2AutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                      const CTaEntity2::EPivot& pivot, const CTaVector3& position,
                                      const CTaEulerAngles& rotation, const CTaVector3& scale,
                                      const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite,
                                      const EBlendFunction& blend, const CTaRGBA<float>& colour);
    // A copy under a new name (objects/TaObjectKind.h, CreateCopy).
    CTaEntity2* CreateEntity2(const CTaEntity2* source, const CTaIdentifier& name) { return CreateCopy(source, name); }
    // From an "entity2" or "sprite" node; null for another node or a failed read.
    CTaEntity2* CreateEntity2(const CTaIdentifier& pool, CTaScriptTreeNode* node) { return CreateFromNode(pool, node); }

    // The first free automatic name of an entity showing that sprite.
    CTaIdentifier GenerateAutoName(const CTaIdentifier& pool, const CTaIdentifier& spriteLibrary,
                                   const CTaIdentifier& sprite) const;

    // The textures of the sprites of a pool's entities, for the level's
    // "sprite_texture_list".
    static void GatherSpriteTextures(const CTaIdentifier& pool, STaLevelPreload& lists);

private:
    CTaEntity2Manager() = default;
};
