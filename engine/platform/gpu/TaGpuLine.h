// The line drawer: screen-space polylines of a given width in one colour,
// drawn through the device's fixed-function path (XYZRHW | DIFFUSE
// triangles, no texture, alpha blending SRCALPHA / INVSRCALPHA).
//
// Geometry: each segment is a quad of the line's width centred on the
// segment (screen point (i, j) is the centre of pixel (i, j), so a width-1
// horizontal line from (x0, y) to (x1, y) lights row y, columns x0 to
// x1 − 1). Where two segments of one polyline meet, both are lengthened by
// half the width so the joint has no notch. With antialiasing on, a one-pixel
// fringe whose alpha falls from the colour's to 0 borders each side.
//
// Begin sets the states the drawing needs and End puts back the render
// states it changed. Draw outside a Begin/End pair does its own Begin and
// End. The drawer holds no device resources, so OnLostDevice and
// OnResetDevice only close an open Begin: a Draw while lost is refused.
// After End the device has no program, vertex format XYZRHW | DIFFUSE and no
// texture on stage 0: a caller that draws on sets its own again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpu/TaGpuDevice.h"

struct STaGpuPoint2
{
    float X, Y;
};

class CTaGpuLine
{
public:
    explicit CTaGpuLine(ITaGpuDevice* device);
    ~CTaGpuLine();
    CTaGpuLine(const CTaGpuLine&) = delete;
    CTaGpuLine& operator=(const CTaGpuLine&) = delete;

    uint32_t AddRef() { return ++m_Refs; }
    // Deletes the drawer with its last reference.
    uint32_t Release();

    void SetWidth(float width) { m_Width = width > 0.0f ? width : 1.0f; }
    float GetWidth() const { return m_Width; }
    void SetAntialias(bool on) { m_Antialias = on; }
    bool GetAntialias() const { return m_Antialias; }

    TaGpuResult Begin();
    // Draws `count` points (count − 1 segments) in a D3DCOLOR (0xAARRGGBB).
    TaGpuResult Draw(const STaGpuPoint2* points, uint32_t count, uint32_t colour);
    TaGpuResult End();

    TaGpuResult OnLostDevice();
    TaGpuResult OnResetDevice();

private:
    struct SVertex
    {
        float X, Y, Z, Rhw;
        uint32_t Colour;
    };
    void Quad(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, uint32_t colourAB,
              uint32_t colourCD);

    ITaGpuDevice* m_Device;
    uint32_t m_Refs = 1;
    float m_Width = 1.0f;
    bool m_Antialias = false;
    bool m_Begun = false;
    bool m_Lost = false;
    static constexpr uint32_t kSavedStates[] = {TA_GPU_RS_ALPHABLENDENABLE, TA_GPU_RS_SRCBLEND,
                                                TA_GPU_RS_DESTBLEND,        TA_GPU_RS_BLENDOP,
                                                TA_GPU_RS_CULLMODE,         TA_GPU_RS_ZENABLE,
                                                TA_GPU_RS_ZWRITEENABLE,     TA_GPU_RS_ALPHATESTENABLE,
                                                TA_GPU_RS_FILLMODE};
    uint32_t m_Saved[sizeof(kSavedStates) / sizeof(kSavedStates[0])] = {};
    std::vector<SVertex> m_Vertices;
};

// Makes a line drawer for `device` (Direct3D's D3DXCreateLine); the caller
// owns the one reference.
TaGpuResult TaGpuCreateLine(ITaGpuDevice* device, CTaGpuLine** line);
