/*
 * Supplies the drawing and sampling groundwork that the post-processing passes build on. A pass
 * sets its technique and parameters, then calls a quad helper that commits them and draws pass 0
 * into whatever render target is current. The sample-set functions fill fixed arrays of 16 vectors
 * that the passes upload whole, so unused entries are zeroed here. The scene texture is one static
 * pointer shared by the effects; it is borrowed, and may be null.
 */
#include "render/TaFullScreenEffect.h"

#include <cmath>

#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"
#include "render/TaVertexDeclaration.h"

// Six 4-byte floats. DrawFullScreenQuad passes this size as the vertex stride, so padding or an
// added member would no longer fit the vertex declaration.
static_assert(sizeof(CTaFullScreenEffect::SQuadVertex) == 24, "full-screen quad vertex layout");

CTaRenderTexture* CTaFullScreenEffect::g_pSceneTexture = nullptr;

void CTaFullScreenEffect::SetSceneTexture(CTaRenderTexture* texture) { g_pSceneTexture = texture; }

CTaRenderTexture* CTaFullScreenEffect::GetSceneTexture() { return g_pSceneTexture; }

void CTaFullScreenEffect::MakeFullScreenQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1,
                                             float t1, SQuadVertex vertices[4])
{
    // The rectangle's position drops out; only its size counts. For 1280 × 720, dx is 0.5 / 1280 =
    // 0.000390625, which puts the left edge at −1.000390625 and the right edge at 0.999609375.
    const float width = x1 - x0;
    const float height = y1 - y0;
    // A quarter of a pixel: half a pixel's width in clip units is 1 / size.
    const float dx = width > 0.0f ? 0.5f / width : 0.0f;
    const float dy = height > 0.0f ? 0.5f / height : 0.0f;
    // Top left, bottom left, top right, bottom right: as a strip, vertices 0-1-2 and 1-2-3 form
    // the two triangles that fill the rectangle.
    vertices[0] = {{-1.0f - dx, 1.0f + dy, 1.0f, 1.0f}, {s0, t0}};
    vertices[1] = {{-1.0f - dx, -1.0f + dy, 1.0f, 1.0f}, {s0, t1}};
    vertices[2] = {{1.0f - dx, 1.0f + dy, 1.0f, 1.0f}, {s1, t0}};
    vertices[3] = {{1.0f - dx, -1.0f + dy, 1.0f, 1.0f}, {s1, t1}};
}

void CTaFullScreenEffect::DrawFullScreenQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1,
                                             float t1)
{
    SQuadVertex vertices[4];
    MakeFullScreenQuad(x0, y0, x1, y1, s0, t0, s1, t1, vertices);
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // The quad lies at z = 1, the far end of the depth range, so depth is switched off around the
    // draw to keep stored depth from hiding it.
    driver->DisableZ();
    driver->SetVertexDeclaration(&TaVertexDeclarations::FullScreenQuad);
    driver->DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, 2, vertices, sizeof(SQuadVertex));
    driver->EnableZ();
}

void CTaFullScreenEffect::DrawFullScreenQuad()
{
    int width = 0;
    int height = 0;
    // The size is read at the moment of drawing, so the intended target must already be bound.
    CTaDisplayDriver::GetInstance()->GetRenderTargetSize(width, height);
    DrawFullScreenQuad(0.0f, 0.0f, float(width), float(height), 0.0f, 0.0f, 1.0f, 1.0f);
}

void CTaFullScreenEffect::DrawFullScreenQuad(CTaShader* shader)
{
    if (!shader)
        return;
    // The commit happens here, before Begin(), so callers must have chosen the technique and set
    // their parameters before calling.
    shader->SetDefaultVariables();
    shader->CommitChanges();
    shader->Begin();
    shader->BeginPass(0);
    DrawFullScreenQuad();
    shader->EndPass();
    shader->End();
}

void CTaFullScreenEffect::DrawScreenQuadPass0(CTaShader& shader, const SScreenQuad& quad)
{
    shader.SetDefaultVariables();
    shader.CommitChanges();
    shader.Begin();
    shader.BeginPass(0);
    CTaDisplayDriver::GetInstance()->DrawScreenQuad(&quad, 1, nullptr);
    shader.EndPass();
    shader.End();
}

const SScreenQuad& CTaFullScreenEffect::GetStandardScreenQuad()
{
    // Strip order as in MakeFullScreenQuad, but at z = 0 and without the quarter-pixel shift.
    static const SScreenQuad quad = {{
        {{-1.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0xFFFFFFFFu},
        {{-1.0f, -1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, 0xFFFFFFFFu},
        {{1.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, 0xFFFFFFFFu},
        {{1.0f, -1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, 0xFFFFFFFFu},
    }};
    return quad;
}

float CTaFullScreenEffect::GaussianDistribution(float x, float y, float rho)
{
    // This is the one-dimensional normalising factor, even when both x and y are used, so weights
    // taken over a two-dimensional grid do not add up to 1. With rho = 1 the value at the origin
    // is about 0.3989. Rho must not be 0, as it is divided by.
    const float g = 1.0f / std::sqrt(2.0f * 3.14159265f * rho * rho);
    return g * std::exp(-(x * x + y * y) / (2.0f * rho * rho));
}

namespace
{
// The n × n down-scale set: row i, column j at ((j − c) / W, (i − c) / H),
// c = (n − 1) / 2; the tail of the 16 entries is zero.
void DownScaleOffsets(int n, int width, int height, CTaVector4 offsets[CTaFullScreenEffect::SAMPLE_COUNT])
{
    // Width and height must not be 0. With n = 4 and a width of 1280, centre is 1.5 and the first
    // column lies at −1.5 / 1280 = −0.001171875, the last at +0.001171875.
    const float tu = 1.0f / float(width);
    const float tv = 1.0f / float(height);
    const float centre = float(n - 1) * 0.5f;
    int index = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            offsets[index++] = CTaVector4((float(j) - centre) * tu, (float(i) - centre) * tv, 0.0f, 0.0f);
    // For n = 4 the grid fills the array exactly; for n = 2 this clears the remaining 12 entries.
    // A larger n than 4 would overrun the array.
    for (; index < CTaFullScreenEffect::SAMPLE_COUNT; ++index)
        offsets[index] = CTaVector4(0.0f, 0.0f, 0.0f, 0.0f);
}
}  // namespace

void CTaFullScreenEffect::GetSampleOffsets_DownScale4x4(int width, int height, CTaVector4 offsets[SAMPLE_COUNT])
{
    DownScaleOffsets(4, width, height, offsets);
}

void CTaFullScreenEffect::GetSampleOffsets_DownScale2x2(int width, int height, CTaVector4 offsets[SAMPLE_COUNT])
{
    DownScaleOffsets(2, width, height, offsets);
}

void CTaFullScreenEffect::GetSampleOffsets_GaussBlur5x5(int width, int height, CTaVector4 offsets[SAMPLE_COUNT],
                                                        CTaVector4 weights[SAMPLE_COUNT], float multiplier,
                                                        bool normalise)
{
    const float tu = 1.0f / float(width);
    const float tv = 1.0f / float(height);
    float total = 0.0f;
    int index = 0;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
        {
            // Dropping the 12 outer points of the 25 leaves 13, which fits the 16-entry arrays.
            if (std::abs(x) + std::abs(y) > 2)
                continue;
            offsets[index] = CTaVector4(float(x) * tu, float(y) * tv, 0.0f, 0.0f);
            const float w = GaussianDistribution(float(x), float(y), 1.0f);
            weights[index] = CTaVector4(w, w, w, w);
            total += w;
            ++index;
        }
    // The multiplier is applied only in this branch. The raw weights add up to about 0.399 + 4 ×
    // (0.242 + 0.147 + 0.054) = 2.17, so with a multiplier of 1 the centre weight becomes about
    // 0.184.
    if (normalise && total != 0.0f)
        for (int i = 0; i < index; ++i)
        {
            const float f = multiplier / total;
            weights[i] = CTaVector4(weights[i].x * f, weights[i].y * f, weights[i].z * f, weights[i].w * f);
        }
    for (; index < SAMPLE_COUNT; ++index)
    {
        offsets[index] = CTaVector4(0.0f, 0.0f, 0.0f, 0.0f);
        weights[index] = CTaVector4(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

CTaRenderTexture* CTaFullScreenEffect::CreateTarget(int width, int height, ESurfacePixelFormat format)
{
    // The manager creates the render texture and also destroys it, so give it back through
    // DestroyTarget() rather than deleting it.
    CTaRenderTexture* texture = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    texture->CreateTexture(CTaRenderTexture::e_target_color0, width, height, format);
    return texture;
}

void CTaFullScreenEffect::DestroyTarget(CTaRenderTexture*& texture)
{
    if (texture)
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(texture);
    texture = nullptr;
}

ITaGpuTexture* CTaFullScreenEffect::TextureOf(CTaRenderTexture* texture)
{
    return texture ? texture->GetTextureRef(CTaRenderTexture::e_target_color0) : nullptr;
}

CTaTexture* CTaFullScreenEffect::FindTexture(const char* fileName)
{
    return CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier(fileName));
}

ITaGpuTexture* CTaFullScreenEffect::TextureOf(CTaTexture* texture) { return texture ? texture->GetTextureRef() : nullptr; }
