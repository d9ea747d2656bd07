// CTaLoadingScreen: the loading screen of a game -- a logo, a looping frame
// animation and rotating tips, faded in and out -- as a render-thread job of
// the display driver. The runtime application describes it at start-up and
// hands it to the display driver when loading begins. The display driver
// runs no render thread, so nothing but tests calls the three entry points.
//
// The fades assume 30 renders per second: each render moves a fade by 1/30 s
// of its time. A description is taken within bounds: at most 30 frames (0
// draws no frame), a negative fade time as 0 (the fade ends after one
// render), a tip time of at least one render.
// Process-wide, created on first use. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaRandomValue.h"
#include "render/TaDisplayDriver.h"

class CTaTexture;
class CTaFont;
class CTaShader;

// What the loading screen shows, filled by the caller and copied by
// CTaLoadingScreen::Initialize.
struct CTaLoadingScreenDescription
{
    static constexpr int32_t kMaxFrames = 30;

    CTaTexture* m_pLogo = nullptr;
    int32_t m_iFrameCount = 0;
    int32_t m_iRendersPerFrame = 1;
    CTaTexture* m_apFrames[kMaxFrames] = {};
    float m_fFadeInTime = 0.0f;  // seconds
    float m_fFadeOutTime = 0.0f; // seconds
    float m_fTipTime = 5.0f;     // seconds
};

// The screen quad that shows a w × h texture with its top-left texel at
// pixel (x, y): corners half a pixel up and left, so that texels land on
// pixels; texture coordinates (0, 0) to (1, 1). Positions are pixels for the
// effect's projection.
void TaLoadingScreenQuad(float x, float y, float w, float h, SScreenQuad& quad);

class CTaLoadingScreen : public CTaDisplayDriverRenderThread, public CTaSingleton<CTaLoadingScreen>
{
    friend class CTaSingleton<CTaLoadingScreen>;

public:
    static constexpr int32_t RENDERS_PER_SECOND = 30;
    // The fade step of one render, 1/30 in single precision.
    static constexpr float FADE_STEP = 0.033333335f;

    CTaLoadingScreen(const CTaLoadingScreen&) = delete;
    CTaLoadingScreen& operator=(const CTaLoadingScreen&) = delete;
    ~CTaLoadingScreen() override;

    // Finds the "singletexture.fx" shader and its handles and the font
    // "raw_text_medium.abc", and copies the description within bounds; the
    // animation counter, the current tip and the random seed start at 0.
    void Initialize(const CTaLoadingScreenDescription& description);
    // The logo's place as fractions of the free space (0.5, 0.5: centred).
    void SetLogoPosition(float x, float y);
    // The animation's top-left corner in pixels.
    void SetAnimationPosition(float x, float y);
    // Inserts the tip at a random place among those still to come, unless an
    // equal text is listed; the random generator advances either way.
    void AddLoadingTip(const TTaString<wchar_t>& tip);
    void ClearLoadingTip();

    // Fades in: scenes at grey levels 0, step, 2 × step ... below 1.
    void Thread_Start() override;
    // One scene at full brightness; the tips turn over every tip time.
    void Thread_Render() override;
    // Fades out: scenes at levels 1, 1 − step ... above 0; the next tip.
    void Thread_Stop() override;

    // The description as taken: within bounds, frames past the count null.
    const CTaLoadingScreenDescription& GetDescription() const { return m_Description; }
    int32_t GetFrameCount() const { return m_Description.m_iFrameCount; }
    int32_t GetRendersPerFrame() const { return m_Description.m_iRendersPerFrame; }
    int32_t GetTipTimeInRenders() const { return m_iTipTimeInRenders; }
    int32_t GetAnimationCounter() const { return m_iAnimationCounter; }
    int32_t GetTipRenderCounter() const { return m_iTipRenderCounter; }
    int32_t GetCurrentTip() const { return m_iCurrentTip; }
    const CTaArray<TTaString<wchar_t>>& GetTips() const { return m_Tips; }
    const CTaRandomValue& GetRandom() const { return m_Random; }
    CTaShader* GetShader() const { return m_pShader; }
    CTaFont* GetFont() const { return m_pFont; }

protected:
    CTaLoadingScreen();
    // (1 − cos(2π × tip render counter / tip time)) × 4, at most 1.
    float Thread_TipIntensity() const;

private:
    // One scene: the logo and the animation frame in `colour`, presented.
    void RenderScene(const CTaRGBA<float>& colour);
    void DrawTexture(CTaTexture* texture, float x, float y, const CTaRGBA<float>& colour, int width, int height);
    // One fade from `from` in `direction` (+1 in, −1 out), each render moving
    // the level by (1/30) / `time`; a time of 0 is one render.
    void Fade(float from, float direction, float time);

    CTaShader* m_pShader = nullptr;
    const char* m_hTechnique = nullptr;
    const char* m_hTexture = nullptr;
    const char* m_hWorldViewProjection = nullptr;
    const char* m_hDiffuseColor = nullptr;
    CTaFont* m_pFont = nullptr;
    // The logo, the frames, renders per frame, frame count and fade times.
    CTaLoadingScreenDescription m_Description;
    CTaArray<TTaString<wchar_t>> m_Tips;
    int32_t m_iTipTimeInRenders = 5 * RENDERS_PER_SECOND;
    int32_t m_iAnimationCounter = 0;
    int32_t m_iTipRenderCounter = 0;
    int32_t m_iCurrentTip = 0;
    CTaRandomValue m_Random;
    float m_fLogoX = 0.5f, m_fLogoY = 0.5f;
    float m_fAnimationX = 1024.0f, m_fAnimationY = 528.0f;
};
