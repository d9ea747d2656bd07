#include "platform/gpu/TaGpuLine.h"

#include <cmath>

#include "core/TaLog.h"
#include "platform/gpu/TaGpuFixedFunction.h"

CTaGpuLine::CTaGpuLine(ITaGpuDevice* device) : m_Device(device)
{
    if (m_Device)
        m_Device->AddRef();
}

CTaGpuLine::~CTaGpuLine()
{
    if (m_Begun)
        End();
    if (m_Device)
        m_Device->Release();
}

uint32_t CTaGpuLine::Release()
{
    uint32_t refs = --m_Refs;
    if (refs == 0)
        delete this;
    return refs;
}

TaGpuResult CTaGpuLine::Begin()
{
    if (m_Begun || m_Lost || !m_Device)
        return TA_GPU_ERR_INVALIDCALL;
    for (size_t i = 0; i < sizeof(kSavedStates) / sizeof(kSavedStates[0]); ++i)
        m_Device->GetRenderState(kSavedStates[i], &m_Saved[i]);
    m_Device->SetRenderState(TA_GPU_RS_ALPHABLENDENABLE, 1);
    m_Device->SetRenderState(TA_GPU_RS_SRCBLEND, TA_GPU_BLEND_SRCALPHA);
    m_Device->SetRenderState(TA_GPU_RS_DESTBLEND, TA_GPU_BLEND_INVSRCALPHA);
    m_Device->SetRenderState(TA_GPU_RS_BLENDOP, TA_GPU_BLENDOP_ADD);
    m_Device->SetRenderState(TA_GPU_RS_CULLMODE, TA_GPU_CULL_NONE);
    m_Device->SetRenderState(TA_GPU_RS_ZENABLE, TA_GPU_ZB_FALSE);
    m_Device->SetRenderState(TA_GPU_RS_ZWRITEENABLE, 0);
    m_Device->SetRenderState(TA_GPU_RS_ALPHATESTENABLE, 0);
    m_Device->SetRenderState(TA_GPU_RS_FILLMODE, TA_GPU_FILL_SOLID);
    m_Device->SetProgram(nullptr);
    m_Device->SetTexture(0, nullptr);
    m_Device->SetFVF(TA_GPU_FVF_XYZRHW | TA_GPU_FVF_DIFFUSE);
    m_Begun = true;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuLine::End()
{
    if (!m_Begun)
        return TA_GPU_ERR_INVALIDCALL;
    for (size_t i = 0; i < sizeof(kSavedStates) / sizeof(kSavedStates[0]); ++i)
        m_Device->SetRenderState(kSavedStates[i], m_Saved[i]);
    m_Begun = false;
    return TA_GPU_OK;
}

void CTaGpuLine::Quad(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy,
                      uint32_t colourAB, uint32_t colourCD)
{
    // a-b is one long side, c-d the other (c beside a): two triangles.
    const SVertex a = {ax, ay, 0.0f, 1.0f, colourAB}, b = {bx, by, 0.0f, 1.0f, colourAB};
    const SVertex c = {cx, cy, 0.0f, 1.0f, colourCD}, d = {dx, dy, 0.0f, 1.0f, colourCD};
    m_Vertices.insert(m_Vertices.end(), {a, b, c, c, b, d});
}

TaGpuResult CTaGpuLine::Draw(const STaGpuPoint2* points, uint32_t count, uint32_t colour)
{
    if (m_Lost || !m_Device || (count > 0 && !points))
        return TA_GPU_ERR_INVALIDCALL;
    if (count < 2)
        return TA_GPU_OK;
    const bool ownBegin = !m_Begun;
    if (ownBegin && Begin() != TA_GPU_OK)
        return TA_GPU_ERR_INVALIDCALL;

    m_Vertices.clear();
    const float half = m_Width * 0.5f;
    const uint32_t clear = colour & 0x00FFFFFFu;
    for (uint32_t i = 0; i + 1 < count; ++i)
    {
        float x0 = points[i].X, y0 = points[i].Y, x1 = points[i + 1].X, y1 = points[i + 1].Y;
        float dx = x1 - x0, dy = y1 - y0;
        float length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0.0f) || !std::isfinite(length))
            continue;
        dx /= length;
        dy /= length;
        // Lengthened by half the width where another segment joins.
        if (i > 0)
        {
            x0 -= dx * half;
            y0 -= dy * half;
        }
        if (i + 2 < count)
        {
            x1 += dx * half;
            y1 += dy * half;
        }
        const float nx = -dy, ny = dx;  // unit normal
        Quad(x0 + nx * half, y0 + ny * half, x1 + nx * half, y1 + ny * half, x0 - nx * half, y0 - ny * half,
             x1 - nx * half, y1 - ny * half, colour, colour);
        if (m_Antialias)
        {
            const float outer = half + 1.0f;
            Quad(x0 + nx * half, y0 + ny * half, x1 + nx * half, y1 + ny * half, x0 + nx * outer, y0 + ny * outer,
                 x1 + nx * outer, y1 + ny * outer, colour, clear);
            Quad(x0 - nx * half, y0 - ny * half, x1 - nx * half, y1 - ny * half, x0 - nx * outer, y0 - ny * outer,
                 x1 - nx * outer, y1 - ny * outer, colour, clear);
        }
    }
    TaGpuResult result = TA_GPU_OK;
    if (!m_Vertices.empty())
        result = m_Device->DrawPrimitiveUP(TA_GPU_PT_TRIANGLELIST, uint32_t(m_Vertices.size() / 3), m_Vertices.data(),
                                           sizeof(SVertex));
    if (ownBegin)
        End();
    return result;
}

TaGpuResult CTaGpuLine::OnLostDevice()
{
    if (m_Begun)
        End();
    m_Lost = true;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuLine::OnResetDevice()
{
    m_Lost = false;
    return TA_GPU_OK;
}

TaGpuResult TaGpuCreateLine(ITaGpuDevice* device, CTaGpuLine** line)
{
    if (!device || !line)
        return TA_GPU_ERR_INVALIDCALL;
    *line = new CTaGpuLine(device);
    return TA_GPU_OK;
}
