// CTaRenderViewPickBuffer: fills the pick buffer when the render view asks
// for it (its pick-buffer flag): the pickable objects of every shown layer
// in the level view, then the manipulator's handles, each in the colour of
// its pick id, then the read-back. The render view owns one.
#pragma once

#include "viewport/TaPickBuffer.h"

class CTaRenderViewPickBuffer
{
public:
    CTaRenderViewPickBuffer() = default;
    CTaRenderViewPickBuffer(const CTaRenderViewPickBuffer&) = delete;
    CTaRenderViewPickBuffer& operator=(const CTaRenderViewPickBuffer&) = delete;
    // Releases the pick buffer first.
    virtual ~CTaRenderViewPickBuffer();

    void Initialize() { m_pickBuffer.Initialize(); }
    void Release() { m_pickBuffer.Release(); }
    // Draws the pick pass into the pick buffer and reads it back.
    void RenderPickBuffer();
    // Offered to extensions; computes nothing.
    int UpdateLevelMeshMemoryUsage() { return 0; }

    CTaPickBuffer& GetPickBuffer() { return m_pickBuffer; }

private:
    CTaPickBuffer m_pickBuffer;
};
