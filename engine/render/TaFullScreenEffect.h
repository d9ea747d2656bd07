// CTaFullScreenEffect: the base of the post-processing passes. Each effect
// draws one screen-filling quad (or a few) with its effect file, reading the
// rendered scene as a texture and writing into a render texture or the
// current render target.
//
// The base holds no data: it offers the four operations every effect has,
// the scene texture that all effects share (set by whoever renders the
// frame, never by an effect), the quad-drawing operations and the sample
// sets (down-scales and Gaussian kernels) several effects send to their
// programs. The quads are built on the stack or once per process; nothing is
// allocated per frame.
//
// Copying an effect copies its members as they are: the copy shares the
// source's render textures, shader and handles. Main thread only.
#pragma once

#include "math/TaMatrix44.h"
#include "math/TaVector4.h"
#include "render/TaDisplayDriver.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaSurface.h"

class CTaTexture;


class CTaFullScreenEffect
{
public:
    // A vertex of the full-screen quad: clip-space position and texture
    // coordinate 0 (the layout of TaVertexDeclarations::FullScreenQuad).
    struct SQuadVertex
    {
        float Position[4];  // x, y, z, w
        float TexCoord[2];  // u, v
    };

    // Sample arrays reach the programs as 16 four-component vectors, however
    // many entries a set fills; the rest are zero.
    static constexpr int SAMPLE_COUNT = 16;
    static constexpr int GAUSS_5X5_COUNT = 13;

    CTaFullScreenEffect() = default;
    CTaFullScreenEffect(const CTaFullScreenEffect&) = default;
    CTaFullScreenEffect& operator=(const CTaFullScreenEffect&) = default;
    virtual ~CTaFullScreenEffect() = default;

    // Creates the effect's render textures for a target of that size and
    // looks up its effect file.
    virtual void Initialize(int width, int height) = 0;
    // Destroys what Initialize created and forgets the shader.
    virtual void Release() = 0;
    virtual void Render(const CTaMatrix44& view, const CTaMatrix44& projection, CTaSurface* surface) = 0;

    // The scene texture every effect reads. No reference is taken.
    static void SetSceneTexture(CTaRenderTexture* texture);
    static CTaRenderTexture* GetSceneTexture();

    // Draws the quad that covers the whole current target, for a target of
    // (x1 − x0) × (y1 − y0) pixels, texture coordinates (s0, t0) at the top
    // left to (s1, t1) at the bottom right. Depth test and writes are on
    // afterwards, whatever they were before.
    void DrawFullScreenQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1);
    // The same for the driver's current render-target size and coordinates 0 to 1.
    void DrawFullScreenQuad();
    // Pass 0 of the shader's current technique around DrawFullScreenQuad(),
    // after the screen variables and the commit; nothing without a shader.
    void DrawFullScreenQuad(CTaShader* shader);

    // The four vertices DrawFullScreenQuad draws (triangle-strip order): the
    // quad is moved up and left by a quarter of a pixel (0.5 / size in clip
    // units); a size of 0 or less moves nothing.
    static void MakeFullScreenQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1,
                                   SQuadVertex vertices[4]);
    // The standard screen quad for CTaDisplayDriver::DrawScreenQuad: clip
    // space (−1, 1) to (1, −1), coordinates 0 to 1, opaque white. Built on
    // first use and kept for the life of the process.
    static const SScreenQuad& GetStandardScreenQuad();

    // ---- Shared sample sets (W, H: the size of the texture named per use) ----

    // exp(−(x² + y²) / (2ρ²)) / sqrt(2πρ²).
    static float GaussianDistribution(float x, float y, float rho);
    // 16 offsets ((j − 1.5) / W, (i − 1.5) / H) for rows i and columns j of 0..3.
    static void GetSampleOffsets_DownScale4x4(int width, int height, CTaVector4 offsets[SAMPLE_COUNT]);
    // 4 offsets ((j − 0.5) / W, (i − 0.5) / H) for rows i and columns j of 0..1.
    static void GetSampleOffsets_DownScale2x2(int width, int height, CTaVector4 offsets[SAMPLE_COUNT]);
    // The 13 points of the 5 × 5 diamond (x outer, y inner, |x| + |y| ≤ 2)
    // at (x / W, y / H) with the weight exp(−(x² + y²) / 2) / sqrt(2π) in all
    // four components. Normalised: every component divided by the sum of the
    // first components (unless it is 0), then multiplied by `multiplier`.
    static void GetSampleOffsets_GaussBlur5x5(int width, int height, CTaVector4 offsets[SAMPLE_COUNT],
                                              CTaVector4 weights[SAMPLE_COUNT], float multiplier, bool normalise);

    static CTaRenderTexture* g_pSceneTexture;

protected:
    // A named profiling event around one step, from construction to the end
    // of the scope.
    class CNamedEvent
    {
    public:
        explicit CNamedEvent(const char* name) { CTaDisplayDriver::GetInstance()->BeginNamedEvent(name, 0xFFFFFFFFu); }
        ~CNamedEvent() { CTaDisplayDriver::GetInstance()->EndNamedEvent(); }
        CNamedEvent(const CNamedEvent&) = delete;
        CNamedEvent& operator=(const CNamedEvent&) = delete;
    };

    static constexpr CTaRenderTexture::ETarget kColour = CTaRenderTexture::e_target_color0;

    // A render texture with one colour texture of that size and format.
    static CTaRenderTexture* CreateTarget(int width, int height, ESurfacePixelFormat format);
    // Destroys it through the manager and nulls the pointer; nothing for null.
    static void DestroyTarget(CTaRenderTexture*& texture);
    // Colour target 0's texture, null without a render texture.
    static ITaGpuTexture* TextureOf(CTaRenderTexture* texture);
    // The texture manager's texture of that file name, null when it holds none.
    static CTaTexture* FindTexture(const char* fileName);
    // A texture resource's driver texture, null without one.
    static ITaGpuTexture* TextureOf(CTaTexture* texture);
    // Screen variables, commit, then pass 0 of the shader's current technique
    // around one DrawScreenQuad of `quad` (no shader argument).
    static void DrawScreenQuadPass0(CTaShader& shader, const SScreenQuad& quad);
    // Begins the shader, draws through `draw` in each of its passes, ends it.
    template <class TDraw>
    static void AllPasses(CTaShader& shader, TDraw draw)
    {
        const int passes = shader.Begin();
        for (int pass = 0; pass < passes; ++pass)
        {
            shader.BeginPass(pass);
            draw();
            shader.EndPass();
        }
        shader.End();
    }
};
