// The display driver's render states, transforms, targets, clears, draws,
// immediate drawing and pixel queries: fixed mappings onto the device, with
// no state cached or filtered.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gpu/TaGpuFixedFunction.h"
#include "platform/gpu/TaGpuLine.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDriverIndexBuffer.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaShader.h"
#include "render/TaVertexDeclaration.h"

namespace
{

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kMaxArcStep = 0.3926991f;  // π / 8

uint32_t OpaqueARGB(const CTaRGB<float>& colour) { return TaDisplayPackARGB(CTaRGBA<float>(colour, 1.0f)); }

// A vertex in render-target pixels with its colour (XYZRHW | DIFFUSE).
struct SScreenVertex
{
    float X, Y, Z, Rhw;
    uint32_t Colour;
};
static_assert(sizeof(SScreenVertex) == 20, "pre-transformed vertex layout");

struct SLineVertex
{
    float X, Y, Z;
    uint32_t Colour;
};
static_assert(sizeof(SLineVertex) == 16, "line vertex layout");

}  // namespace

void CTaDisplayDriver::SetRenderState(uint32_t state, uint32_t value)
{
    if (m_pDevice)
        m_pDevice->SetRenderState(state, value);
}

// ---------------------------------------------------------------------------
// Render states.

void CTaDisplayDriver::SetCullModeNone() { SetRenderState(TA_GPU_RS_CULLMODE, TA_GPU_CULL_NONE); }
void CTaDisplayDriver::SetCullModeCW() { SetRenderState(TA_GPU_RS_CULLMODE, TA_GPU_CULL_CW); }
void CTaDisplayDriver::SetCullModeCCW() { SetRenderState(TA_GPU_RS_CULLMODE, TA_GPU_CULL_CCW); }

void CTaDisplayDriver::SetBlendNone(int)
{
    SetRenderState(TA_GPU_RS_ALPHABLENDENABLE, 0);
    SetRenderState(TA_GPU_RS_BLENDOP, TA_GPU_BLENDOP_ADD);
    SetRenderState(TA_GPU_RS_SRCBLEND, TA_GPU_BLEND_ONE);
    SetRenderState(TA_GPU_RS_DESTBLEND, TA_GPU_BLEND_ZERO);
}

void CTaDisplayDriver::SetBlendAlpha(int)
{
    SetRenderState(TA_GPU_RS_ALPHABLENDENABLE, 1);
    SetRenderState(TA_GPU_RS_BLENDOP, TA_GPU_BLENDOP_ADD);
    SetRenderState(TA_GPU_RS_SRCBLEND, TA_GPU_BLEND_SRCALPHA);
    SetRenderState(TA_GPU_RS_DESTBLEND, TA_GPU_BLEND_INVSRCALPHA);
}

void CTaDisplayDriver::SetBlendAdd(int)
{
    SetRenderState(TA_GPU_RS_ALPHABLENDENABLE, 1);
    SetRenderState(TA_GPU_RS_BLENDOP, TA_GPU_BLENDOP_ADD);
    SetRenderState(TA_GPU_RS_SRCBLEND, TA_GPU_BLEND_ONE);
    SetRenderState(TA_GPU_RS_DESTBLEND, TA_GPU_BLEND_ONE);
}

void CTaDisplayDriver::SetBlendAlphaAdd(int)
{
    SetRenderState(TA_GPU_RS_ALPHABLENDENABLE, 1);
    SetRenderState(TA_GPU_RS_BLENDOP, TA_GPU_BLENDOP_ADD);
    SetRenderState(TA_GPU_RS_SRCBLEND, TA_GPU_BLEND_SRCALPHA);
    SetRenderState(TA_GPU_RS_DESTBLEND, TA_GPU_BLEND_ONE);
}

void CTaDisplayDriver::SetBlendSub(int)
{
    SetRenderState(TA_GPU_RS_ALPHABLENDENABLE, 1);
    SetRenderState(TA_GPU_RS_BLENDOP, TA_GPU_BLENDOP_SUBTRACT);
    SetRenderState(TA_GPU_RS_SRCBLEND, TA_GPU_BLEND_SRCALPHA);
    SetRenderState(TA_GPU_RS_DESTBLEND, TA_GPU_BLEND_ONE);
}

void CTaDisplayDriver::EnableZRead() { SetRenderState(TA_GPU_RS_ZENABLE, TA_GPU_ZB_TRUE); }
void CTaDisplayDriver::DisableZRead() { SetRenderState(TA_GPU_RS_ZENABLE, TA_GPU_ZB_FALSE); }
void CTaDisplayDriver::EnableZWrite() { SetRenderState(TA_GPU_RS_ZWRITEENABLE, 1); }
void CTaDisplayDriver::DisableZWrite() { SetRenderState(TA_GPU_RS_ZWRITEENABLE, 0); }

void CTaDisplayDriver::EnableZ()
{
    SetRenderState(TA_GPU_RS_ZENABLE, TA_GPU_ZB_TRUE);
    SetRenderState(TA_GPU_RS_ZWRITEENABLE, 1);
}

void CTaDisplayDriver::DisableZ()
{
    SetRenderState(TA_GPU_RS_ZENABLE, TA_GPU_ZB_FALSE);
    SetRenderState(TA_GPU_RS_ZWRITEENABLE, 0);
}

void CTaDisplayDriver::SetZFunc(ETaCompareFunction function) { SetRenderState(TA_GPU_RS_ZFUNC, uint32_t(function)); }

void CTaDisplayDriver::EnableStencilWrite(int reference)
{
    SetRenderState(TA_GPU_RS_STENCILENABLE, 1);
    SetRenderState(TA_GPU_RS_STENCILPASS, TA_GPU_STENCILOP_REPLACE);
    SetRenderState(TA_GPU_RS_STENCILREF, uint32_t(reference));
    SetRenderState(TA_GPU_RS_STENCILFUNC, TA_GPU_CMP_ALWAYS);
}

void CTaDisplayDriver::EnableStencilIncrement(int reference)
{
    SetRenderState(TA_GPU_RS_STENCILENABLE, 1);
    SetRenderState(TA_GPU_RS_STENCILREF, uint32_t(reference));
    SetRenderState(TA_GPU_RS_STENCILFUNC, TA_GPU_CMP_ALWAYS);
    SetRenderState(TA_GPU_RS_STENCILPASS, TA_GPU_STENCILOP_INCRSAT);
}

void CTaDisplayDriver::EnableStencilCompare(int reference, ETaCompareFunction function)
{
    SetRenderState(TA_GPU_RS_STENCILENABLE, 1);
    SetRenderState(TA_GPU_RS_STENCILREF, uint32_t(reference));
    SetRenderState(TA_GPU_RS_STENCILFUNC, uint32_t(function));
    SetRenderState(TA_GPU_RS_STENCILPASS, TA_GPU_STENCILOP_KEEP);
}

void CTaDisplayDriver::ResetStencilWrite()
{
    SetRenderState(TA_GPU_RS_STENCILENABLE, 0);
    SetRenderState(TA_GPU_RS_STENCILREF, 0);
    SetRenderState(TA_GPU_RS_STENCILFUNC, TA_GPU_CMP_ALWAYS);
    SetRenderState(TA_GPU_RS_STENCILPASS, TA_GPU_STENCILOP_KEEP);
}

void CTaDisplayDriver::EnableStencilWrite(bool enable) { SetRenderState(TA_GPU_RS_STENCILENABLE, enable ? 1 : 0); }

void CTaDisplayDriver::SetColorWrite(unsigned mask) { SetRenderState(TA_GPU_RS_COLORWRITEENABLE, mask); }

void CTaDisplayDriver::SetFillMode(ETaFillMode mode)
{
    m_eFillMode = mode;
    SetRenderState(TA_GPU_RS_FILLMODE, uint32_t(mode));
}

void CTaDisplayDriver::SetDepthBias(float slopeScale, unsigned bias)
{
    uint32_t bits = 0;
    memcpy(&bits, &slopeScale, sizeof(bits));
    SetRenderState(TA_GPU_RS_SLOPESCALEDEPTHBIAS, bits);
    SetRenderState(TA_GPU_RS_DEPTHBIAS, bias);
}

void CTaDisplayDriver::EnableScissorTest() { SetRenderState(TA_GPU_RS_SCISSORTESTENABLE, 1); }
void CTaDisplayDriver::DisableScissorTest() { SetRenderState(TA_GPU_RS_SCISSORTESTENABLE, 0); }

bool CTaDisplayDriver::IsScissorTest() const
{
    uint32_t value = 0;
    if (m_pDevice)
        m_pDevice->GetRenderState(TA_GPU_RS_SCISSORTESTENABLE, &value);
    return value != 0;
}

void CTaDisplayDriver::EnableAlphaTest(unsigned char reference, ETaCompareFunction function)
{
    SetRenderState(TA_GPU_RS_ALPHATESTENABLE, 1);
    SetRenderState(TA_GPU_RS_ALPHAREF, reference);
    SetRenderState(TA_GPU_RS_ALPHAFUNC, uint32_t(function));
}

void CTaDisplayDriver::DisableAlphaTest() { SetRenderState(TA_GPU_RS_ALPHATESTENABLE, 0); }

// ---------------------------------------------------------------------------
// Transforms, scissor and constants.

void CTaDisplayDriver::SetMatrix(EMatrix which, const CTaMatrix44& matrix) { SetMatrix(which, matrix.m); }

void CTaDisplayDriver::SetMatrix(EMatrix which, const float* matrix16)
{
    if (!m_pDevice)
        return;
    switch (which)
    {
    case e_matrix_world: m_pDevice->SetTransform(TA_GPU_TS_WORLD, matrix16); break;
    case e_matrix_view: m_pDevice->SetTransform(TA_GPU_TS_VIEW, matrix16); break;
    case e_matrix_projection: m_pDevice->SetTransform(TA_GPU_TS_PROJECTION, matrix16); break;
    case e_matrix_texture:
        m_pDevice->SetTextureStageState(0, TA_GPU_TSS_TEXTURETRANSFORMFLAGS, TA_GPU_TTFF_COUNT2);
        m_pDevice->SetTransform(TA_GPU_TS_TEXTURE0, matrix16);
        break;
    default: break;
    }
}

void CTaDisplayDriver::SetScissorRect(const CTaRectangle2i& rectangle)
{
    if (!m_pDevice)
        return;
    const CTaVector2i& p = rectangle.GetPosition();
    const STaGpuRect rect = {p.x, p.y, p.x + rectangle.GetWidth(), p.y + rectangle.GetHeight()};
    m_pDevice->SetScissorRect(&rect);
}

void CTaDisplayDriver::GetScissorRect(CTaRectangle2i* rectangle) const
{
    STaGpuRect rect = {};
    if (!rectangle || !m_pDevice || m_pDevice->GetScissorRect(&rect) != TA_GPU_OK)
        return;
    rectangle->SetPosition(CTaVector2i(rect.Left, rect.Top));
    rectangle->SetWidth(rect.Right - rect.Left);
    rectangle->SetHeight(rect.Bottom - rect.Top);
}

void CTaDisplayDriver::SetVertexShaderConstant(int startRegister, const float* data, int registerCount)
{
    if (m_pDevice && startRegister >= 0 && registerCount >= 0)
        m_pDevice->SetVertexShaderConstantF(uint32_t(startRegister), data, uint32_t(registerCount));
}

// ---------------------------------------------------------------------------
// Targets and textures.

void CTaDisplayDriver::SetRenderTarget(int index, CTaSurface* surface)
{
    if (index < 0 || index >= 4)
        return;
    m_pRenderTargets[index] = surface;
    if (m_pDevice)
        m_pDevice->SetRenderTarget(uint32_t(index), surface ? surface->GetD3DSurface() : nullptr);
    if (index == 0)
    {
        m_iRenderTargetWidth = surface ? surface->GetWidth() : 0;
        m_iRenderTargetHeight = surface ? surface->GetHeight() : 0;
    }
}

void CTaDisplayDriver::GetRenderTargetSize(int& width, int& height) const
{
    width = m_iRenderTargetWidth;
    height = m_iRenderTargetHeight;
}

void CTaDisplayDriver::SetDepthStencilTarget(CTaSurface* surface)
{
    m_pDepthStencilTarget = surface;
    if (m_pDevice)
        m_pDevice->SetDepthStencilSurface(surface ? surface->GetD3DSurface() : nullptr);
}

void CTaDisplayDriver::SetTexture(int stage, ITaGpuTexture* texture)
{
    if (m_pDevice && stage >= 0)
        m_pDevice->SetTexture(uint32_t(stage), texture);
}

void CTaDisplayDriver::SetVertexTexture(int index, ITaGpuTexture* texture)
{
    if (m_pDevice && index >= 0)
        m_pDevice->SetTexture(TA_GPU_VERTEX_SAMPLER_BASE + uint32_t(index), texture);
}

void CTaDisplayDriver::SetTextureAddressClamp2(int stage)
{
    if (!m_pDevice || stage < 0)
        return;
    m_pDevice->SetSamplerState(uint32_t(stage), TA_GPU_SAMP_ADDRESSU, TA_GPU_TADDRESS_CLAMP);
    m_pDevice->SetSamplerState(uint32_t(stage), TA_GPU_SAMP_ADDRESSV, TA_GPU_TADDRESS_CLAMP);
}

void CTaDisplayDriver::SetTexturePointSampling(int stage, bool mip)
{
    if (!m_pDevice || stage < 0)
        return;
    m_pDevice->SetSamplerState(uint32_t(stage), TA_GPU_SAMP_MINFILTER, TA_GPU_TEXF_POINT);
    m_pDevice->SetSamplerState(uint32_t(stage), TA_GPU_SAMP_MAGFILTER, TA_GPU_TEXF_POINT);
    m_pDevice->SetSamplerState(uint32_t(stage), TA_GPU_SAMP_MIPFILTER, mip ? TA_GPU_TEXF_LINEAR : TA_GPU_TEXF_NONE);
}

void CTaDisplayDriver::SetTextureLinearSampling(int stage, bool mip)
{
    if (!m_pDevice || stage < 0)
        return;
    m_pDevice->SetSamplerState(uint32_t(stage), TA_GPU_SAMP_MINFILTER, TA_GPU_TEXF_LINEAR);
    m_pDevice->SetSamplerState(uint32_t(stage), TA_GPU_SAMP_MAGFILTER, TA_GPU_TEXF_LINEAR);
    m_pDevice->SetSamplerState(uint32_t(stage), TA_GPU_SAMP_MIPFILTER, mip ? TA_GPU_TEXF_LINEAR : TA_GPU_TEXF_NONE);
}

void CTaDisplayDriver::Stretch(ITaGpuSurface* source, const STaGpuRect* sourceRect, ITaGpuTexture* texture)
{
    if (!m_pDevice || !texture)
        return;
    ITaGpuSurface* old = nullptr;
    if (m_pDevice->GetRenderTarget(0, &old) != TA_GPU_OK)
        old = nullptr;
    ITaGpuSurface* level = nullptr;
    if (texture->GetSurfaceLevel(0, &level) == TA_GPU_OK && level)
    {
        m_pDevice->SetRenderTarget(0, level);
        m_pDevice->StretchRect(source ? source : old, sourceRect, level, nullptr, TA_GPU_STRETCH_NONE);
        if (old)
            m_pDevice->SetRenderTarget(0, old);
        level->Release();
    }
    if (old)
        old->Release();
}

void CTaDisplayDriver::StretchCurrentSurfaceToTexture(ITaGpuTexture* texture) { Stretch(nullptr, nullptr, texture); }

void CTaDisplayDriver::StretchSurfaceToTexture(CTaSurface* source, ITaGpuTexture* texture)
{
    if (source && source->GetD3DSurface())
        Stretch(source->GetD3DSurface(), nullptr, texture);
}

void CTaDisplayDriver::StretchCurrentSubsurfaceToTexture(ITaGpuTexture* texture, CTaVector2i position,
                                                         CTaVector2i size)
{
    const STaGpuRect rect = {position.x, position.y, position.x + size.x, position.y + size.y};
    Stretch(nullptr, &rect, texture);
}

void CTaDisplayDriver::GetRenderTargetData(ITaGpuSurface* source, ITaGpuSurface* destination)
{
    if (m_pDevice)
        m_pDevice->GetRenderTargetData(source, destination);
}

// ---------------------------------------------------------------------------
// Clears.

void CTaDisplayDriver::SetClearColor(float r, float g, float b, float a)
{
    auto channel = [](float value) {
        const float scaled = std::trunc(value * 255.0f);
        return uint32_t(std::clamp(scaled, 0.0f, 255.0f));
    };
    m_uClearColor = (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

void CTaDisplayDriver::ClearColor()
{
    if (m_pDevice)
        m_pDevice->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, m_uClearColor, m_fClearZ, uint32_t(m_iClearStencil));
}

void CTaDisplayDriver::ClearDepth()
{
    if (m_pDevice)
        m_pDevice->Clear(0, nullptr, TA_GPU_CLEAR_ZBUFFER | TA_GPU_CLEAR_STENCIL, m_uClearColor, m_fClearZ,
                         uint32_t(m_iClearStencil));
}

void CTaDisplayDriver::ClearColorDepth()
{
    if (m_pDevice)
        m_pDevice->Clear(0, nullptr, TA_GPU_CLEAR_TARGET | TA_GPU_CLEAR_ZBUFFER | TA_GPU_CLEAR_STENCIL, m_uClearColor,
                         m_fClearZ, uint32_t(m_iClearStencil));
}

void CTaDisplayDriver::ClearStencil()
{
    if (m_pDevice)
        m_pDevice->Clear(0, nullptr, TA_GPU_CLEAR_STENCIL, m_uClearColor, m_fClearZ, uint32_t(m_iClearStencil));
}

// ---------------------------------------------------------------------------
// Vertex input and draws.

void CTaDisplayDriver::SetVertexDeclaration(const CTaVertexDeclaration* declaration)
{
    if (m_pDevice)
        m_pDevice->SetVertexDeclaration(declaration ? declaration->GetDrivenObj() : nullptr);
}

void CTaDisplayDriver::SetVertexBuffer(int stream, const CTaDriverVertexBuffer* buffer)
{
    if (!m_pDevice || stream < 0)
        return;
    if (buffer)
        m_pDevice->SetStreamSource(uint32_t(stream), buffer->GetDrivenObj(), 0, uint32_t(buffer->GetStride()));
    else
        m_pDevice->SetStreamSource(uint32_t(stream), nullptr, 0, 0);
}

void CTaDisplayDriver::SetIndexBuffer(const CTaDriverIndexBuffer* buffer)
{
    if (m_pDevice)
        m_pDevice->SetIndices(buffer ? buffer->GetDrivenObj() : nullptr);
}

void CTaDisplayDriver::DrawPrimitive(ETaPrimitiveType type, unsigned startVertex, unsigned primitiveCount)
{
    if (m_pDevice)
        m_pDevice->DrawPrimitive(uint32_t(type), startVertex, primitiveCount);
}

void CTaDisplayDriver::DrawPrimitiveUP(ETaPrimitiveType type, unsigned primitiveCount, const void* vertices,
                                       unsigned stride)
{
    if (m_pDevice)
        m_pDevice->DrawPrimitiveUP(uint32_t(type), primitiveCount, vertices, stride);
}

void CTaDisplayDriver::DrawIndexedPrimitive(ETaPrimitiveType type, unsigned vertexCount, unsigned primitiveCount)
{
    if (m_pDevice)
        m_pDevice->DrawIndexedPrimitive(uint32_t(type), 0, 0, vertexCount, 0, primitiveCount);
}

void CTaDisplayDriver::DrawIndexedPrimitiveUP(ETaPrimitiveType type, unsigned vertexCount, unsigned primitiveCount,
                                              const unsigned short* indices, const void* vertices, unsigned stride)
{
    if (m_pDevice)
        m_pDevice->DrawIndexedPrimitiveUP(uint32_t(type), 0, vertexCount, primitiveCount, indices,
                                          TA_GPU_FMT_INDEX16, vertices, stride);
}

void CTaDisplayDriver::DrawIndexedPrimitiveUP(ETaPrimitiveType type, unsigned vertexCount, unsigned primitiveCount,
                                              const unsigned int* indices, const void* vertices, unsigned stride)
{
    if (m_pDevice)
        m_pDevice->DrawIndexedPrimitiveUP(uint32_t(type), 0, vertexCount, primitiveCount, indices,
                                          TA_GPU_FMT_INDEX32, vertices, stride);
}

void CTaDisplayDriver::DrawScreenQuad(const SScreenQuad* quads, int count, CTaShader* shader)
{
    if (!m_pDevice)
        return;
    m_pDevice->SetVertexDeclaration(m_pScreenQuadDeclaration);
    if (shader)
    {
        shader->Begin();
        shader->BeginPass(0);
    }
    const unsigned drawn = unsigned(std::clamp(count, 0, QUAD_COUNT));
    m_pDevice->DrawIndexedPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 0, drawn * 4, drawn * 2, m_pQuadIndices,
                                      TA_GPU_FMT_INDEX16, quads, sizeof(SScreenQuad::SVertex));
    if (shader)
    {
        shader->EndPass();
        shader->End();
    }
}

// ---------------------------------------------------------------------------
// Immediate drawing.

void CTaDisplayDriver::RenderLine(float x1, float y1, float x2, float y2, const CTaRGBA<float>& colour, int width)
{
    if (!m_pLine)
        return;
    const STaGpuPoint2 points[2] = {{x1, y1}, {x2, y2}};
    m_pLine->SetWidth(float(width));
    m_pLine->SetAntialias(true);
    m_pLine->Begin();
    m_pLine->Draw(points, 2, TaDisplayPackARGB(colour));
    m_pLine->End();
}

void CTaDisplayDriver::RenderLine(const CTaVector3& from, const CTaVector3& to, const CTaRGBA<float>& colour)
{
    if (!m_pDevice)
        return;
    const uint32_t argb = TaDisplayPackARGB(colour);
    const SLineVertex vertices[2] = {{from.x, from.y, from.z, argb}, {to.x, to.y, to.z, argb}};
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetProgram(nullptr);
    m_pDevice->SetFVF(TA_GPU_FVF_XYZ | TA_GPU_FVF_DIFFUSE);
    m_pDevice->DrawPrimitiveUP(TA_GPU_PT_LINELIST, 1, vertices, sizeof(SLineVertex));
}

void CTaDisplayDriver::RenderArc(float cx, float cy, float radius, float startDegrees, float endDegrees,
                                 const CTaRGBA<float>& colour, int width)
{
    if (!(radius > 0.0f) || std::fabs(startDegrees - endDegrees) < 0.01f)
        return;
    const float start = startDegrees * kDegreesToRadians;
    const float end = endDegrees * kDegreesToRadians;
    float step = std::min(8.0f / radius, kMaxArcStep);
    auto pointAt = [&](float angle, float& x, float& y) {
        x = cx + std::cos(angle) * radius;
        y = cy - std::sin(angle) * radius;
    };
    float x0 = 0, y0 = 0, x = 0, y = 0;
    if (std::fabs(end - start) >= std::fabs(step) + kTwoPi)
    {
        const int segments = int(kTwoPi / step);
        float firstX = 0, firstY = 0;
        pointAt(0.0f, firstX, firstY);
        x0 = firstX;
        y0 = firstY;
        for (int i = 1; i <= segments; ++i)
        {
            pointAt(float(i) * step, x, y);
            RenderLine(x0, y0, x, y, colour, width);
            x0 = x;
            y0 = y;
        }
        RenderLine(x0, y0, firstX, firstY, colour, width);
        return;
    }
    const int segments = int(std::fabs(end - start) / step);
    if (start > end)
        step = -step;
    pointAt(start, x0, y0);
    for (int i = 1; i <= segments; ++i)
    {
        pointAt(start + float(i) * step, x, y);
        RenderLine(x0, y0, x, y, colour, width);
        x0 = x;
        y0 = y;
    }
    pointAt(end, x, y);
    RenderLine(x0, y0, x, y, colour, width);
}

void CTaDisplayDriver::RenderTriangle2(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c,
                                       const CTaRGB<float>& colour)
{
    if (!m_pDevice)
        return;
    const uint32_t argb = OpaqueARGB(colour);
    const SScreenVertex vertices[3] = {{a.x, a.y, 0, 1, argb}, {b.x, b.y, 0, 1, argb}, {c.x, c.y, 0, 1, argb}};
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetFVF(TA_GPU_FVF_XYZRHW | TA_GPU_FVF_DIFFUSE);
    m_pDevice->DrawPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 1, vertices, sizeof(SScreenVertex));
}

void CTaDisplayDriver::RenderRectangle2(const CTaVector2& corner1, const CTaVector2& corner2,
                                        const CTaRGB<float>& colour)
{
    if (!m_pDevice)
        return;
    const uint32_t argb = OpaqueARGB(colour);
    const SScreenVertex vertices[4] = {{corner1.x, corner1.y, 0, 1, argb},
                                       {corner1.x, corner2.y, 0, 1, argb},
                                       {corner2.x, corner1.y, 0, 1, argb},
                                       {corner2.x, corner2.y, 0, 1, argb}};
    m_pDevice->SetTexture(0, nullptr);
    SetCullModeNone();
    m_pDevice->SetProgram(nullptr);
    m_pDevice->SetFVF(TA_GPU_FVF_XYZRHW | TA_GPU_FVF_DIFFUSE);
    m_pDevice->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, vertices, sizeof(SScreenVertex));
}

void CTaDisplayDriver::RenderSprite()
{
    if (!m_pDevice || !m_pSpriteVertexBuffer)
        return;
    m_pDevice->SetProgram(nullptr);
    m_pDevice->SetStreamSource(0, m_pSpriteVertexBuffer->GetDrivenObj(), 0,
                               uint32_t(m_pSpriteVertexBuffer->GetStride()));
    m_pDevice->SetFVF(uint32_t(m_pSpriteVertexBuffer->GetFVF()));
    m_pDevice->DrawPrimitive(TA_GPU_PT_TRIANGLESTRIP, 0, 2);
}

// ---------------------------------------------------------------------------
// Pixel queries.

void CTaDisplayDriver::CreatePixelQuery(CTaDisplayDriverPixelQuery& query)
{
    if (!m_pDevice)
        return;
    if (query.m_pQuery)
    {
        query.m_pQuery->Release();
        query.m_pQuery = nullptr;
    }
    if (m_pDevice->CreateQuery(TA_GPU_QUERYTYPE_OCCLUSION, &query.m_pQuery) != TA_GPU_OK)
        query.m_pQuery = nullptr;
}

CTaDisplayDriverPixelQuery::~CTaDisplayDriverPixelQuery()
{
    if (m_pQuery)
        m_pQuery->Release();
}

void CTaDisplayDriverPixelQuery::Begin()
{
    if (m_pQuery)
        m_pQuery->Issue(TA_GPU_ISSUE_BEGIN);
}

void CTaDisplayDriverPixelQuery::End()
{
    if (m_pQuery)
        m_pQuery->Issue(TA_GPU_ISSUE_END);
}

unsigned CTaDisplayDriverPixelQuery::Get()
{
    if (!m_pQuery)
        return 0;
    uint32_t pixels = 0;
    TaGpuResult result;
    while ((result = m_pQuery->GetData(&pixels, sizeof(pixels), TA_GPU_GETDATA_FLUSH)) == TA_GPU_S_FALSE)
        CTaDisplayDriver::Sleep(1);
    return result == TA_GPU_OK ? pixels : 0;
}
