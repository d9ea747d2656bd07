// CTaFullScreenEffectFXAA: fast approximate anti-aliasing of the scene
// texture into the current render target ("fxaa.fx": "EnableFXAA", the PC
// quality path of FXAA 3.11 at preset 12 with luma from green), or its copy
// unchanged ("DisableFXAA"). The reciprocal frame sent to the program is the
// display window's, whatever the target. No render textures; the effect is
// its handles.
#pragma once

#include "render/TaFullScreenEffect.h"

class CTaFullScreenEffectFXAA : public CTaFullScreenEffect
{
public:
    CTaFullScreenEffectFXAA() = default;
    ~CTaFullScreenEffectFXAA() override = default;

    // Finds "fxaa.fx" and looks up the handles; the size is not used.
    void Initialize(int width, int height) override;
    void Release() override {}
    // Anti-aliases the scene texture into the current target; the arguments
    // are not used. Nothing without the effect file or a scene texture.
    void Render(const CTaMatrix44& view, const CTaMatrix44& projection, CTaSurface* surface) override;
    virtual void Render();
    // Draws the scene texture into the current target unchanged.
    void Clear();

private:
    // Binds the scene texture on stage 0 and draws pass 0 of the current technique.
    void Draw(bool mipFilter);

    CTaShader* m_pShader = nullptr;
    const char* m_hEnableFXAA = nullptr;
    const char* m_hDisableFXAA = nullptr;
    const char* m_hQualityRcpFrame = nullptr;
    const char* m_hConsoleRcpFrameOpt = nullptr;
    const char* m_hConsoleRcpFrameOpt2 = nullptr;
    const char* m_hConsole360RcpFrameOpt2 = nullptr;
    const char* m_hQualitySubpix = nullptr;
    const char* m_hQualityEdgeThreshold = nullptr;
    const char* m_hQualityEdgeThresholdMin = nullptr;
    const char* m_hConsoleEdgeSharpness = nullptr;
    const char* m_hConsoleEdgeThreshold = nullptr;
    const char* m_hConsoleEdgeThresholdMin = nullptr;
    const char* m_hConsole360ConstDir = nullptr;
};
