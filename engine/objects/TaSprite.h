// CTaSprite: one flat image drawn as a textured quad -- the picture of a 2D
// entity or of a GUI control. A sprite of a library has a texture of its own
// (bound by its library on first use); one made from a render texture shows
// that texture's colour target. Every sprite draws with the sprite shader of
// CTaSpriteManager, one draw call of two triangles from the four vertices it
// carries; there is no batching. A sprite never owns its texture. Main
// thread only.
#pragma once

#include "core/TaEnum.h"
#include "core/TaIdentifier.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"

#include <cstdint>

class CTaRenderTexture;
class CTaTexture;

class CTaSprite
{
public:
    // Where the image comes from.
    struct ESpriteType : public TTaEnum<ESpriteType>
    {
        enum : int32_t
        {
            e_sprite_type_texture = 0,        // the texture
            e_sprite_type_editor = 1,         // drawn without texture or technique
            e_sprite_type_render_texture = 2, // the render texture's colour target
        };

        ESpriteType(int32_t value = e_sprite_type_texture) : m_value(value) {}
        ESpriteType(const ESpriteType& other) = default;
        ESpriteType& operator=(const ESpriteType& other) = default;
        ~ESpriteType() override = default;
        operator int32_t() const { return m_value; }

        // 0 "texture", 1 "editor", 2 "render_texture".
        static const STaEnum::SEntry& GetMaps();

        int32_t m_value;
    };

    // One vertex of the quad: a two-float position and a two-float texture
    // coordinate, 16 bytes.
    struct SVertex
    {
        SVertex() : Position(0.0f, 0.0f), TexCoord(0.0f, 0.0f) {}
        SVertex(const CTaVector2& position, const CTaVector2& texCoord) : Position(position), TexCoord(texCoord) {}
        SVertex(const SVertex& other) = default;
        SVertex& operator=(const SVertex& other) = default;
        CTaVector2 Position;
        CTaVector2 TexCoord;
    };

    // Type texture, default identifiers, size 0, no texture, a zero quad.
    CTaSprite() = default;
    virtual ~CTaSprite() = default;

    // Stores the identifiers and the size, forgets the texture and fills the
    // quad over the unit square: vertex 0 (0, 1) at (left, top), 1 (1, 1) at
    // (right, top), 2 (0, 0) at (left, bottom), 3 (1, 0) at (right, bottom),
    // so that the image's top row lies at y = 1.
    void Initialize(const CTaIdentifier& sprite, const CTaIdentifier& texture, float width, float height, float left,
                    float top, float right, float bottom);
    // Type render texture: the size becomes the texture's and the quad covers
    // it whole.
    void SetRenderTexture(CTaRenderTexture* renderTexture);

    void SetTexture(CTaTexture* texture) { m_pTexture = texture; }
    CTaTexture* GetTexture() const { return m_pTexture; }
    CTaRenderTexture* GetRenderTexture() const { return m_pRenderTexture; }
    const CTaIdentifier& GetTextureName() const { return m_textureName; }
    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    const ESpriteType& GetType() const { return m_type; }
    float GetWidth() const { return m_fWidth; }
    float GetHeight() const { return m_fHeight; }
    const SVertex* GetQuad() const { return m_aQuad; }
    // Nothing to release: the texture belongs to the texture manager.
    void Release() {}
    // The shader is the sprite manager's; nothing to prepare here.
    static void InitSpriteShaders() {}

    // Draws the quad through model × viewProjection in the colour, with the
    // pick technique when pick is set, else the frozen one when frozen is set.
    // Nothing without the sprite shader, for a texture sprite without a
    // loaded texture (a texture without a device texture is logged), or for
    // a render-texture sprite without its render texture. Culling off, depth
    // writes off, depth test on; the blend state is the caller's.
    void Render(const CTaMatrix44& model, const CTaMatrix44& viewProjection, bool pick, const CTaRGBA<float>& colour,
                bool frozen) const;

private:
    ESpriteType m_type;
    CTaIdentifier m_identifier;
    CTaIdentifier m_textureName;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    CTaTexture* m_pTexture = nullptr;             // not owned
    CTaRenderTexture* m_pRenderTexture = nullptr; // not owned
    SVertex m_aQuad[4];
};
