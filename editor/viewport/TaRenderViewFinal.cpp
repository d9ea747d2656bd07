/*
 * Adds the editor's last drawing to the main render target. Render goes one of two ways by the
 * editor's current surface: the final surface gets overlays through a render texture that wraps
 * the main colour and depth for the length of the call, any other goes to BlitDebug. DebugSurface
 * finds the buffer to show and hands over a reference, which BlitDebug releases. Initialize has to
 * run before overlays can appear.
 */
#include "viewport/TaRenderViewFinal.h"

#include "app/TaApplication.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaRenderTexture.h"
#include "render/TaSurface.h"
#include "shell/TaEditorInterface.h"
#include "viewport/QTaRenderView.h"

void CTaRenderViewFinal::Initialize()
{
    // Creates only when none is held, so a repeated call keeps the first texture instead of losing
    // it.
    if (!m_pRenderTexture)
        m_pRenderTexture = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
}

void CTaRenderViewFinal::Release()
{
    if (m_pRenderTexture)
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pRenderTexture);
    m_pRenderTexture = nullptr;
}

void CTaRenderViewFinal::Render()
{
    if (g_EditorInterface.GetSurface() != ITaEditorInterface::e_surface_final)
    {
        BlitDebug();
        return;
    }
    if (!m_pRenderTexture)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->BeginNamedEvent("MainRenderTarget : Editor draw", 0xFFFFFFFFu);
    CTaSurface colour;
    CTaSurface depth;
    // The wrappers refer to the driver's own surfaces, so the overlays land directly in the
    // finished frame and need no copy afterwards.
    colour.InitializeFrom(driver->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    if (CTaSurface* mainDepth = driver->GetDepthStencilTarget())
        depth.InitializeFrom(mainDepth->GetD3DSurface());
    m_pRenderTexture->CreateFrom(&colour, &depth);
    m_pRenderTexture->Begin();
    driver->ClearDepth();
    // Depth is tested again after the clear, so overlays can still hide one another.
    driver->EnableZ();
    // The views the editor draws its overlays in (the level view and the
    // ones an extension may choose).
    const int view = int(g_EditorInterface.GetActivedView());
    if (g_pRenderView && (view == 5 || view == 1 || view == 3 || view == 4 || view == 2))
    {
        driver->BeginNamedEvent("RenderGrid", 0xFFFFFFFFu);
        g_pRenderView->RenderGrid();
        driver->EndNamedEvent();
        driver->BeginNamedEvent("RenderSelectionBox", 0xFFFFFFFFu);
        g_pRenderView->RenderSelectionRectangle();
        driver->EndNamedEvent();
        driver->BeginNamedEvent("RenderLink", 0xFFFFFFFFu);
        g_pRenderView->RenderLink();
        driver->EndNamedEvent();
        const ITaEditorInterface::EModifier modifier = g_EditorInterface.GetModifier();
        if (modifier == ITaEditorInterface::e_modifier_move || modifier == ITaEditorInterface::e_modifier_rotate ||
            modifier == ITaEditorInterface::e_modifier_scale)
            g_pRenderView->GetPickBuffer().RenderManipulator(g_pRenderView->IsDraggingManipulator());
    }
    m_pRenderTexture->End();
    // The render texture lets its wrapped targets go; the two wrappers give
    // their own references back.
    m_pRenderTexture->CreateFrom(nullptr, nullptr);
    colour.Release();
    depth.Release();
    driver->EndNamedEvent();
}

ITaGpuSurface* CTaRenderViewFinal::DebugSurface()
{
    ITaGpuTexture* texture = nullptr;
    // Without an application there are no renderers to ask; the texture stays null and so does the
    // result.
    CTaLightPrePassRenderer* lightPrePass = g_pApplication ? &g_pApplication->GetLightPrePassRenderer() : nullptr;
    switch (g_EditorInterface.GetSurface())
    {
    case ITaEditorInterface::e_surface_light: texture = lightPrePass ? lightPrePass->GetLightTexture() : nullptr; break;
    case ITaEditorInterface::e_surface_shadow:
        texture = g_pApplication ? g_pApplication->GetShadowRenderer().GetShadowTexture() : nullptr;
        break;
    case ITaEditorInterface::e_surface_normal: texture = lightPrePass ? lightPrePass->GetNormalTexture() : nullptr; break;
    case ITaEditorInterface::e_surface_ssao: texture = lightPrePass ? lightPrePass->GetSSAOTexture() : nullptr; break;
    case ITaEditorInterface::e_surface_depth: texture = lightPrePass ? lightPrePass->GetDepthTexture() : nullptr; break;
    case ITaEditorInterface::e_surface_pick_buffer:
    {
        ITaGpuSurface* surface = g_pRenderView ? g_pRenderView->GetPickBuffer().GetRenderTargetSurface() : nullptr;
        // Takes a reference of its own so that BlitDebug can release every result alike; without
        // it the pick buffer's target would lose one with each frame shown.
        if (surface)
            surface->AddRef();
        return surface;
    }
    default: return nullptr;
    }
    ITaGpuSurface* surface = nullptr;
    // Level 0 is the full-size image. After a failed call the pointer is nulled, so the caller has
    // nothing to release.
    if (texture && texture->GetSurfaceLevel(0, &surface) != TA_GPU_OK)
        surface = nullptr;
    return surface;
}

void CTaRenderViewFinal::BlitDebug()
{
    ITaGpuSurface* surface = DebugSurface();
    if (!surface)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    CTaRenderTexture& main = driver->GetMainRenderTarget();
    main.Begin();
    ITaGpuSurface* target = main.GetD3DSurface(CTaRenderTexture::e_target_color0);
    // The buffer may be the main target itself, in which case it is shown already.
    if (target && surface != target)
    {
        const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
        const STaGpuRect destination = {0, 0, int32_t(window->GetWidth()), int32_t(window->GetHeight())};
        // A null source rectangle takes the whole buffer, so one of another size is scaled to the
        // window: 512 x 512 would fill 1920 x 1080.
        driver->GetDevice()->StretchRect(surface, nullptr, target, &destination, TA_GPU_TEXF_NONE);
    }
    main.End();
    surface->Release();
}
