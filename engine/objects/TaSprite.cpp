/*
 * Fills the four vertices of an image's quad and draws them in a single call. Initialize or
 * SetRenderTexture sets the size and corners. Render then finds the image that the sprite's type
 * asks for, and a sprite whose texture is not ready leaves before any driver or shader state is
 * changed. The shader and its parameter handles come from the sprite manager and are shared, so
 * the matrix and colour are set again for each draw.
 */
#include "objects/TaSprite.h"

#include "core/TaLog.h"
#include "files/TaResource.h"
#include "objects/TaSpriteManager.h"
#include "render/TaDisplayDriver.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"
#include "render/TaVertexDeclaration.h"

// Render passes the vertices as raw memory with this size as the stride, so the struct must stay
// in step with the Sprite vertex declaration.
static_assert(sizeof(CTaSprite::SVertex) == 16, "a sprite vertex is two float pairs");

const STaEnum::SEntry& CTaSprite::ESpriteType::GetMaps()
{
    // Filled once, on the first call; later calls return the same map.
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        maps.AddPair(e_sprite_type_texture, "texture");
        maps.AddPair(e_sprite_type_editor, "editor");
        maps.AddPair(e_sprite_type_render_texture, "render_texture");
        return maps;
    }();
    return s_maps;
}

// The type and the render texture pointer are left alone, which lets SetRenderTexture set them
// before calling this. The texture pointer is cleared, so SetTexture has to come afterwards.
void CTaSprite::Initialize(const CTaIdentifier& sprite, const CTaIdentifier& texture, float width, float height,
                           float left, float top, float right, float bottom)
{
    m_identifier = sprite;
    m_textureName = texture;
    m_fWidth = width;
    m_fHeight = height;
    m_pTexture = nullptr;
    // The order is that of a triangle strip: vertices 0, 1, 2 form the upper left triangle and 1,
    // 2, 3 the lower right one. Corners listed around the edge instead would give overlapping
    // triangles and a gap.
    m_aQuad[0] = SVertex(CTaVector2(0.0f, 1.0f), CTaVector2(left, top));
    m_aQuad[1] = SVertex(CTaVector2(1.0f, 1.0f), CTaVector2(right, top));
    m_aQuad[2] = SVertex(CTaVector2(0.0f, 0.0f), CTaVector2(left, bottom));
    m_aQuad[3] = SVertex(CTaVector2(1.0f, 0.0f), CTaVector2(right, bottom));
}

void CTaSprite::SetRenderTexture(CTaRenderTexture* renderTexture)
{
    m_type = ESpriteType(ESpriteType::e_sprite_type_render_texture);
    m_pRenderTexture = renderTexture;
    const CTaRenderTexture::ETarget colour = CTaRenderTexture::e_target_color0;
    // The size is read only here, so a target whose size changes needs another call. Null gives
    // size 0, and Render then draws nothing.
    m_fWidth = renderTexture ? static_cast<float>(renderTexture->GetWidth(colour)) : 0.0f;
    m_fHeight = renderTexture ? static_cast<float>(renderTexture->GetHeight(colour)) : 0.0f;
    Initialize(m_identifier, m_textureName, m_fWidth, m_fHeight, 0.0f, 0.0f, 1.0f, 1.0f);
}

void CTaSprite::Render(const CTaMatrix44& model, const CTaMatrix44& viewProjection, bool pick,
                       const CTaRGBA<float>& colour, bool frozen) const
{
    CTaSpriteManager* sprites = CTaSpriteManager::GetInstance();
    CTaShader* shader = sprites->GetSpriteShader();
    if (!shader)
        return;
    ITaGpuTexture* image = nullptr;
    if (m_type == ESpriteType::e_sprite_type_texture)
    {
        if (!m_pTexture)
            return;
        image = m_pTexture->GetTextureRef();
        if (!image)
        {
            // Logged on each Render call while the texture has no device texture, not just once.
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Sprite not loaded: '%s'",
                  CTaResource::GetNameText(m_textureName).GetText());
            return;
        }
        if (m_pTexture->GetStatus() != CTaResource::e_status_loaded)
            return;
    }
    else if (m_type == ESpriteType::e_sprite_type_render_texture)
    {
        if (!m_pRenderTexture)
            return;
        image = m_pRenderTexture->GetTextureRef(CTaRenderTexture::e_target_color0);
    }

    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetVertexDeclaration(&TaVertexDeclarations::Sprite);
    const CTaMatrix44 worldViewProjection = model.MultiplyCorrect(viewProjection);
    shader->SetMatrix(sprites->GetWorldViewProjection(), &worldViewProjection);
    if (m_type != ESpriteType::e_sprite_type_editor)
    {
        if (image)
            shader->SetTextureRef(sprites->GetTexture(), image);
        // Only a texture sprite is sure to have m_pTexture here, having passed the null test
        // above; SetRenderTexture leaves that pointer null.
        if (m_type == ESpriteType::e_sprite_type_texture)
            shader->SetVector(sprites->GetTextureSize(), CTaVector4(static_cast<float>(m_pTexture->GetWidth()),
                                                                    static_cast<float>(m_pTexture->GetHeight()),
                                                                    0.0f, 0.0f));
        shader->SetTechnique(pick     ? sprites->GetTechniquePickBuffer()
                             : frozen ? sprites->GetTechniqueFrozen()
                                      : sprites->GetTechniqueDefault());
    }
    // Without culling, a model matrix that mirrors the quad and so reverses its winding still
    // shows it. With depth writes off, sprites are hidden by nearer geometry already drawn but do
    // not hide each other, so overlapping sprites depend on draw order.
    driver->SetCullModeNone();
    driver->DisableZWrite();
    driver->EnableZRead();
    shader->SetVector(sprites->GetDiffuseColor(), colour);
    shader->SetDefaultVariables();
    shader->CommitChanges();
    shader->Begin();
    shader->BeginPass(0);
    // A strip of 2 triangles takes 2 + 2 = 4 vertices, the whole of m_aQuad.
    driver->DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, 2, m_aQuad, sizeof(SVertex));
    shader->EndPass();
    shader->End();
}
