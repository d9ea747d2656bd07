/*
 * Draws the id image that picking looks up. RenderPickBuffer lays the layers' objects down first,
 * then the manipulator, closes the scene and only then has the finished pixels read back, so later
 * picks see this drawing until the next call.
 */
#include "viewport/TaRenderViewPickBuffer.h"

#include "render/TaDisplayDriver.h"
#include "render/TaRenderTexture.h"
#include "scene/TaLayerManager.h"
#include "shell/TaEditorInterface.h"

CTaRenderViewPickBuffer::~CTaRenderViewPickBuffer() { m_pickBuffer.Release(); }

void CTaRenderViewPickBuffer::RenderPickBuffer()
{
    CTaRenderTexture* target = m_pickBuffer.GetRenderTexture();
    // Null before Initialize and after Release; the pass then does nothing.
    if (!target)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->BeginNamedEvent("RenderPickBuffer", 0xFFFFFFFFu);
    driver->BeginScene();
    target->Begin();
    // Nothing is 0; blending off so that a pixel is the id drawn last.
    driver->SetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    driver->SetClearStencil(0);
    driver->SetClearZ(1.0f);
    driver->SetZFunc(TA_COMPARE_LESSEQUAL);
    driver->SetBlendNone();
    driver->ClearColorDepth();
    driver->EnableZ();
    CTaManipulator& manipulator = m_pickBuffer.GetManipulator();
    if (g_EditorInterface.GetActivedView() == ITaEditorInterface::e_active_view_level)
        CTaLayerManager::GetInstance()->RenderPickBuffer3D(manipulator.GetSizeFactor());
    // With depth emptied the handles are drawn over any object in front of them, so a click on a
    // handle finds the handle.
    driver->ClearDepth();
    const ITaEditorInterface::EModifier modifier = g_EditorInterface.GetModifier();
    if (modifier == ITaEditorInterface::e_modifier_move || modifier == ITaEditorInterface::e_modifier_rotate ||
        modifier == ITaEditorInterface::e_modifier_scale)
    {
        // The layers' pass leaves depth off; the handles hide each other.
        driver->EnableZ();
        manipulator.RenderPickBuffer();
    }
    target->End();
    driver->EndScene();
    driver->EndNamedEvent();
    m_pickBuffer.UpdateOffscreenSurface();
}
