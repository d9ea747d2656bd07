// CTaFullScreenEffectLightPass: the light buffer of the light pre-pass
// renderer. From the G-buffer's normals, shininess and depth it sums the
// directional light of the global settings and the visible point lights into
// one A16B16G16R16F texture of the target's size (diffuse in rgb, specular in
// a; docs/shading.md), drawing the screen as 16 × 8 tiles: each tile is one
// quad drawn with the pass of "directional_1" whose index is that tile's light
// count (0 to 47). One render texture; nothing allocated per frame. The Render
// slot is empty: the renderer calls RenderLightPass.
#pragma once

#include "math/TaVector4.h"
#include "render/TaFullScreenEffect.h"

class CTaCamera;
class CTaLightManager;

class CTaFullScreenEffectLightPass : public CTaFullScreenEffect
{
public:
    // A tile quad's vertex: clip-space position and texture coordinate 0 (the
    // layout of TaVertexDeclarations::LightPass).
    struct SVertex
    {
        float Position[2];
        float TexCoord[2];
    };
    static constexpr int TILE_COLUMNS = 16;
    static constexpr int TILE_ROWS = 8;
    // The technique holds one pass for each light count from 0 to this.
    static constexpr int MAX_LIGHTS_PER_TILE = 47;

    CTaFullScreenEffectLightPass() = default;
    ~CTaFullScreenEffectLightPass() override = default;

    // Creates the light texture (width × height, A16B16G16R16F), finds
    // "lightprepass.fx" and looks up its handles.
    void Initialize(int width, int height) override;
    // Destroys the light texture and forgets the shader.
    void Release() override;
    void Render(const CTaMatrix44&, const CTaMatrix44&, CTaSurface*) override {}

    // The inputs; no reference is taken.
    void SetNormalShininessMap(ITaGpuTexture* texture, CTaSurface* surface)
    {
        m_pNormalShininessTexture = texture;
        m_pNormalShininessSurface = surface;
    }
    void SetDepthMap(ITaGpuTexture* texture, CTaSurface* surface)
    {
        m_pDepthTexture = texture;
        m_pDepthSurface = surface;
    }
    void SetSSAOMap(ITaGpuTexture* texture) { m_pSSAOTexture = texture; }
    // The share of the occlusion the light takes (0: none, 1: all).
    void SetSSAOIntensity(float intensity) { m_fSSAOFactor = intensity; }
    float GetSSAOIntensity() const { return m_fSSAOFactor; }

    // Fills the light texture for the camera from the light manager's tiles;
    // nothing without a camera, a light manager, the effect file or the
    // light texture.
    void RenderLightPass(const CTaCamera* camera, CTaLightManager* lights);
    // Draws the tile (x0, y0)–(x1, y1), in pixels of the light texture, with
    // texture coordinates (s0, t0) at its top left and (s1, t1) at its bottom
    // right, with the declaration and pass the caller set.
    void RenderQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1);
    // Tile (column, row) of a viewport of that size: its rectangle in pixels
    // (x0, y0, x1, y1) and texture coordinates (s0, t0, s1, t1), in that order.
    static void ComputeTile(const CTaVector2& viewport, int column, int row, float tile[8]);
    // The four vertices RenderQuad draws for a light texture of width × height.
    static void MakeQuad(int width, int height, float x0, float y0, float x1, float y1, float s0, float t0, float s1,
                         float t1, SVertex vertices[4]);

    CTaSurface* GetLightSurface();
    CTaRenderTexture* GetLightRenderTexture() const { return m_pLightTexture; }
    // The light texture the last light pass filled; null before the first.
    ITaGpuTexture* GetLightTexture() const { return m_pLastLightTexture; }
    void WaitForSpuLighting() {}

private:
    float m_fSSAOFactor = 0.9f;
    ITaGpuTexture* m_pNormalShininessTexture = nullptr;
    CTaSurface* m_pNormalShininessSurface = nullptr;
    ITaGpuTexture* m_pDepthTexture = nullptr;
    CTaSurface* m_pDepthSurface = nullptr;
    ITaGpuTexture* m_pSSAOTexture = nullptr;
    CTaShader* m_pShader = nullptr;
    CTaRenderTexture* m_pLightTexture = nullptr;
    ITaGpuTexture* m_pLastLightTexture = nullptr;
    const char* m_hInverseViewProj = nullptr;
    const char* m_hCameraPosition = nullptr;
    const char* m_hDirectionalLightVector = nullptr;
    const char* m_hDirectionalLightColor = nullptr;
    const char* m_hPointLightPositionAttNear = nullptr;
    const char* m_hPointLightColorAttFar = nullptr;
    const char* m_hNormalShininessMap = nullptr;
    const char* m_hDepthMap = nullptr;
    const char* m_hSSAOMap = nullptr;
    const char* m_hSSAOFactor = nullptr;
    const char* m_hLightCount = nullptr;
    const char* m_hDirectional[2] = {nullptr, nullptr};
};
