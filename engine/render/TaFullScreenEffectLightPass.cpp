/*
 * Accumulates the scene's lighting into a floating-point texture, one screen tile at a time.
 * Initialize creates the texture and looks up the shader handles. RenderLightPass sends the
 * camera, surface textures and directional light once, then gives each tile its own point lights
 * and draws it as a quad. ComputeTile supplies the tile's pixel and texture rectangles, and
 * RenderQuad turns them into vertices through MakeQuad. The tile grid must match the light
 * manager's, since the same column and row index its light lists.
 */
#include "render/TaFullScreenEffectLightPass.h"

#include <algorithm>
#include <cstdio>

#include "objects/TaCamera.h"
#include "objects/TaLight.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaVertexDeclaration.h"
#include "scene/TaGlobalSettings.h"

// The struct's size is passed as the vertex stride when the quad is drawn, so a change here must
// go together with the LightPass vertex declaration.
static_assert(sizeof(CTaFullScreenEffectLightPass::SVertex) == 16, "light-pass quad vertex layout");
static_assert(CTaFullScreenEffectLightPass::TILE_COLUMNS == CTaLightManager::TILE_COLUMNS &&
                  CTaFullScreenEffectLightPass::TILE_ROWS == CTaLightManager::TILE_ROWS,
              "the light pass draws the light manager's tiles");

void CTaFullScreenEffectLightPass::Initialize(int width, int height)
{
    // Created before the shader is looked up, so the texture and its surface exist even when the
    // effect file is not found.
    m_pLightTexture = CreateTarget(width, height, e_surface_pixel_format_argb16f);
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("lightprepass.fx"));
    if (!m_pShader)
        return;
    const CTaShader::EShaderStage pixel = CTaShader::e_shader_stage_pixel;
    m_hInverseViewProj = m_pShader->GetParameterHandle("mInverseViewProj", pixel);
    m_hCameraPosition = m_pShader->GetParameterHandle("vCameraPosition", pixel);
    m_hDirectionalLightVector = m_pShader->GetParameterHandle("DirectionalLightVector", pixel);
    m_hDirectionalLightColor = m_pShader->GetParameterHandle("DirectionalLightColor", pixel);
    m_hPointLightPositionAttNear = m_pShader->GetParameterHandle("PointLight_Position_AttNear", pixel);
    m_hPointLightColorAttFar = m_pShader->GetParameterHandle("PointLight_Color_AttFar", pixel);
    m_hNormalShininessMap = m_pShader->GetParameterHandle("NormalShininessMap", pixel);
    m_hDepthMap = m_pShader->GetParameterHandle("DepthMap", pixel);
    m_hSSAOMap = m_pShader->GetParameterHandle("SSAOMap", pixel);
    m_hSSAOFactor = m_pShader->GetParameterHandle("fSSAOFactor", pixel);
    m_hLightCount = m_pShader->GetParameterHandle("LightCount", pixel);
    for (int i = 0; i < 2; ++i)
    {
        char name[32];
        snprintf(name, sizeof(name), "directional_%d", i);
        m_hDirectional[i] = m_pShader->GetTechniqueHandle(name);
    }
}

void CTaFullScreenEffectLightPass::Release()
{
    DestroyTarget(m_pLightTexture);
    m_pShader = nullptr;
}

CTaSurface* CTaFullScreenEffectLightPass::GetLightSurface()
{
    return m_pLightTexture ? m_pLightTexture->GetSurface(CTaRenderTexture::e_target_color0) : nullptr;
}

// Maps pixel coordinates to clip space and flips y, as pixel rows count downwards while clip space
// points up. At a width of 1280, x = 0 becomes about -1.0008 and x = 1280 about 0.9992. The
// corners go top left, top right, bottom left, bottom right, the order a two-triangle strip needs.
void CTaFullScreenEffectLightPass::MakeQuad(int width, int height, float x0, float y0, float x1, float y1, float s0,
                                            float t0, float s1, float t1, SVertex vertices[4])
{
    // Pixel edges as the device takes them: half a pixel up and left.
    const float halfWidth = float(width) * 0.5f;
    const float halfHeight = float(height) * 0.5f;
    auto X = [&](float x) { return (x - 0.5f) / halfWidth - 1.0f; };
    auto Y = [&](float y) { return -((y - 0.5f) / halfHeight - 1.0f); };
    vertices[0] = {{X(x0), Y(y0)}, {s0, t0}};
    vertices[1] = {{X(x1), Y(y0)}, {s1, t0}};
    vertices[2] = {{X(x0), Y(y1)}, {s0, t1}};
    vertices[3] = {{X(x1), Y(y1)}, {s1, t1}};
}

// Writes left, top, right, bottom in pixels, then the same edges as fractions of the screen. A
// tile's right edge is computed just as its neighbour's left edge is, so no gap opens between
// them. With 4 columns over 1280 pixels, column 1 would span 320 to 640 and 0.25 to 0.5.
void CTaFullScreenEffectLightPass::ComputeTile(const CTaVector2& viewport, int column, int row, float tile[8])
{
    const float tileWidth = viewport.x / float(TILE_COLUMNS);
    const float tileHeight = viewport.y / float(TILE_ROWS);
    tile[0] = float(column) * tileWidth;
    tile[1] = float(row) * tileHeight;
    tile[2] = float(column + 1) * tileWidth;
    tile[3] = float(row + 1) * tileHeight;
    tile[4] = float(column) / float(TILE_COLUMNS);
    tile[5] = float(row) / float(TILE_ROWS);
    tile[6] = float(column + 1) / float(TILE_COLUMNS);
    tile[7] = float(row + 1) / float(TILE_ROWS);
}

// Pixel positions are scaled by the light texture's own size, while RenderLightPass derives its
// tiles from the camera's viewport. The tiles therefore fill the texture exactly when the two
// sizes agree. Without a texture size nothing is drawn.
void CTaFullScreenEffectLightPass::RenderQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1,
                                              float t1)
{
    int width = 0;
    int height = 0;
    if (m_pLightTexture)
    {
        width = m_pLightTexture->GetTextureCreationData(CTaRenderTexture::e_target_color0).Width;
        height = m_pLightTexture->GetTextureCreationData(CTaRenderTexture::e_target_color0).Height;
    }
    if (width <= 0 || height <= 0)
        return;
    SVertex vertices[4];
    MakeQuad(width, height, x0, y0, x1, y1, s0, t0, s1, t1, vertices);
    CTaDisplayDriver::GetInstance()->DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, 2, vertices, sizeof(SVertex));
}

void CTaFullScreenEffectLightPass::RenderLightPass(const CTaCamera* camera, CTaLightManager* lights)
{
    if (!camera || !lights || !m_pShader || !m_pLightTexture)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    m_pLightTexture->Begin();
    // Each tile is drawn once and overwrites what the texture held, so the lights of a tile must
    // all be handled in its single pass.
    driver->SetBlendNone();
    driver->SetCullModeNone();
    driver->DisableZ();
    driver->SetVertexDeclaration(&TaVertexDeclarations::LightPass);

    // The inverse of view times projection is the two inverses in reverse order, so the
    // projection's comes first.
    const CTaMatrix44 inverseViewProj =
        camera->GetProjectionMatrix().getInverseGeneric(nullptr).MultiplyCorrect(
            camera->GetViewMatrix().getInverseGeneric(nullptr));
    m_pShader->SetMatrix(m_hInverseViewProj, &inverseViewProj);
    m_pShader->SetVector(m_hCameraPosition, CTaVector4(camera->GetRelativePosition(), 1.0f));
    m_pShader->SetTextureRef(m_hNormalShininessMap, m_pNormalShininessTexture);
    m_pShader->SetTextureRef(m_hDepthMap, m_pDepthTexture);
    m_pShader->SetTextureRef(m_hSSAOMap, m_pSSAOTexture);
    m_pShader->SetFloat(m_hSSAOFactor, m_fSSAOFactor);
    const CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    const CTaVector4 direction(settings->GetDirectionalLightVector(), 0.0f);
    const CTaRGBA<float>& c = settings->GetDirectionalLightColor();
    const CTaVector4 colour(c.r, c.g, c.b, c.a);
    m_pShader->SetVectorArray(m_hDirectionalLightVector, &direction, 1);
    m_pShader->SetVectorArray(m_hDirectionalLightColor, &colour, 1);

    m_pShader->SetTechnique(m_hDirectional[1]);
    m_pShader->Begin();
    for (int row = 0; row < TILE_ROWS; ++row)
        for (int column = 0; column < TILE_COLUMNS; ++column)
        {
            // The count is also the pass index below: a tile with 3 lights draws with pass 3, and
            // an empty one still draws with pass 0. The technique therefore needs passes 0 to
            // MAX_LIGHTS_PER_TILE, and lights beyond that limit are left out.
            const int count = std::min(lights->GetVisibleLightCount(column, row), MAX_LIGHTS_PER_TILE);
            m_pShader->SetVectorArray(m_hPointLightPositionAttNear,
                                      lights->GetVisibleLightPositionAttNear(column, row), count);
            m_pShader->SetVectorArray(m_hPointLightColorAttFar, lights->GetVisibleLightDiffuseAttFar(column, row),
                                      count);
            // The tile's values are set and committed between the previous EndPass and the next
            // BeginPass, so each pass starts with its own lights.
            m_pShader->SetDefaultVariables();
            m_pShader->CommitChanges();
            m_pShader->BeginPass(count);
            float tile[8];
            ComputeTile(camera->GetViewport(), column, row, tile);
            RenderQuad(tile[0], tile[1], tile[2], tile[3], tile[4], tile[5], tile[6], tile[7]);
            m_pShader->EndPass();
        }
    m_pShader->End();
    m_pLightTexture->End();
    // Updated only after End, once the tiles are complete. A call that returns early leaves the
    // earlier pointer in place.
    m_pLastLightTexture = TextureOf(m_pLightTexture);
}
