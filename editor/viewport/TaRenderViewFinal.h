// CTaRenderViewFinal: what the render view draws after the engine's render
// graph. On the final surface it draws the editor's overlays (grid, rubber
// band, link segment, manipulator) into the main render target over the
// finished frame, after clearing depth, so scene geometry never hides them;
// on a buffer surface (light, shadow, normal, SSAO, depth, pick buffer) it
// copies that buffer over the frame instead and draws no overlay; on the glow
// surface it leaves the frame as the engine drew it. The render view owns
// one; its render texture comes from the render-texture manager.
#pragma once

class CTaRenderTexture;
struct ITaGpuSurface;

class CTaRenderViewFinal
{
public:
    CTaRenderViewFinal() = default;
    CTaRenderViewFinal(const CTaRenderViewFinal&) = delete;
    CTaRenderViewFinal& operator=(const CTaRenderViewFinal&) = delete;
    virtual ~CTaRenderViewFinal() = default;

    // Creates the render texture through the manager.
    void Initialize();
    // Destroys it.
    void Release();
    // Called from the render view's post-render hook.
    void Render();
    // Shows the buffer of the current surface in place of the frame.
    void BlitDebug();

    CTaRenderTexture* GetRenderTexture() const { return m_pRenderTexture; }

private:
    // The surface of the buffer shown for the current surface, with a
    // reference the caller gives back; null for none.
    static ITaGpuSurface* DebugSurface();

    CTaRenderTexture* m_pRenderTexture = nullptr;
};
