#include "render/TaDrawer.h"

#include "objects/TaSpriteManager.h"
#include "platform/gpu/TaGpuPixel.h"
#include "render/TaDisplayDriver.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"
#include "render/TaVertexDeclaration.h"

static_assert(sizeof(CTaDrawer::SVertex) == 16, "drawer vertex layout");

namespace
{
constexpr CTaRenderTexture::ETarget kCanvas = CTaRenderTexture::e_target_color0;
}

const CTaDrawer::SVertex* CTaDrawer::GetQuad()
{
    static const SVertex quad[4] = {
        SVertex(CTaVector2(-0.5f, 0.5f), CTaVector2(0.0f, 0.0f)),
        SVertex(CTaVector2(0.5f, 0.5f), CTaVector2(1.0f, 0.0f)),
        SVertex(CTaVector2(-0.5f, -0.5f), CTaVector2(0.0f, 1.0f)),
        SVertex(CTaVector2(0.5f, -0.5f), CTaVector2(1.0f, 1.0f)),
    };
    return quad;
}

void CTaDrawer::Initialize(unsigned width, unsigned height)
{
    m_pRenderTexture = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    m_pRenderTexture->CreateTexture(kCanvas, int(width), int(height), e_surface_pixel_format_argb8);
    // Right-handed orthographic projection of the canvas, near 0.1, far 2.
    const CTaMatrix44 projection(2.0f / float(width), 0.0f, 0.0f, 0.0f,  //
                                 0.0f, 2.0f / float(height), 0.0f, 0.0f,  //
                                 0.0f, 0.0f, -1.0f / 1.9f, 0.0f,          //
                                 0.0f, 0.0f, -0.1f / 1.9f, 1.0f);
    CTaMatrix44 view;
    view.setLookAtRH(CTaVector3(0.0f, 0.0f, 1.0f), CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 1.0f, 0.0f));
    m_ViewProjection = view.MultiplyCorrect(projection);
}

void CTaDrawer::Release()
{
    if (m_pRenderTexture)
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pRenderTexture);
}

void CTaDrawer::Clear(const CTaRGBA<float>& colour)
{
    if (!m_pRenderTexture)
        return;
    // The canvas has no depth buffer; one of another size left bound (the
    // main target's) would cut the clear down to its own size.
    CTaDisplayDriver::GetInstance()->SetDepthStencilTarget(nullptr);
    m_pRenderTexture->Clear(kCanvas, colour);
}

int CTaDrawer::GetWidth() const { return m_pRenderTexture ? m_pRenderTexture->GetWidth(kCanvas) : 0; }

int CTaDrawer::GetHeight() const { return m_pRenderTexture ? m_pRenderTexture->GetHeight(kCanvas) : 0; }

void CTaDrawer::GetBytes(unsigned char*, int, int) {}

void CTaDrawer::Draw(CTaTexture* texture, const CTaVector2& position, const CTaVector3& scale,
                     const CTaRGBA<float>& colour)
{
    CTaSpriteManager* sprites = CTaSpriteManager::GetInstance();
    CTaShader* shader = sprites->GetSpriteShader();
    if (!texture || !texture->GetTextureRef() || !m_pRenderTexture || !shader)
        return;
    const float width = float(texture->GetWidth());
    const float height = float(texture->GetHeight());
    // Pixel centres lie on whole screen points: the quad's edges go up and
    // left of them onto the device's pixel edges, so that each texel's centre
    // meets a pixel's and a picture drawn on whole pixels at scale 1 is
    // copied, not blended with its neighbours (canvas y points up).
    const CTaMatrix44 world =
        CTaMatrix44::makeScale(CTaVector3(width * scale.x, height * scale.y, 1.0f))
            .MultiplyCorrect(CTaMatrix44::makeTranslation(
                CTaVector3(position.x - TA_GPU_PIXEL_SHIFT, position.y + TA_GPU_PIXEL_SHIFT, 0.0f)));
    const CTaMatrix44 worldViewProjection = world.MultiplyCorrect(m_ViewProjection);

    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    m_pRenderTexture->Begin();
    driver->SetDepthStencilTarget(nullptr);  // as in Clear
    shader->SetTechnique(sprites->GetTechniqueDefault());
    shader->SetMatrix(sprites->GetWorldViewProjection(), &worldViewProjection);
    shader->SetTextureRef(sprites->GetTexture(), texture->GetTextureRef());
    shader->SetVector(sprites->GetTextureSize(), CTaVector4(width, height, 0.0f, 0.0f));
    shader->SetVector(sprites->GetDiffuseColor(), colour);
    shader->SetDefaultVariables();
    shader->CommitChanges();

    driver->DisableAlphaTest();
    driver->SetBlendAlpha();
    driver->SetCullModeNone();
    driver->DisableZ();

    shader->Begin();
    shader->BeginPass(0);
    driver->SetVertexDeclaration(&TaVertexDeclarations::Drawer);
    driver->DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, 2, GetQuad(), sizeof(SVertex));
    shader->EndPass();
    shader->End();
    m_pRenderTexture->End();
}
