// CTaLoadingScreen: the loading screen of a game -- a logo, a looping frame
// animation and tips -- as a render-thread job of the display driver. The
// runtime application describes it at start-up and hands it to the display
// driver when loading begins. For now it keeps what its description says
// (the drawing is not here yet; the display driver runs no render thread).
// Process-wide, created on first use. Main thread only.
#pragma once

#include "core/TaSingleton.h"
#include "render/TaDisplayDriver.h"

#include <cstdint>

class CTaTexture;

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

class CTaLoadingScreen : public CTaDisplayDriverRenderThread, public CTaSingleton<CTaLoadingScreen>
{
    friend class CTaSingleton<CTaLoadingScreen>;

public:
    CTaLoadingScreen(const CTaLoadingScreen&) = delete;
    CTaLoadingScreen& operator=(const CTaLoadingScreen&) = delete;

    // Copies the description: renders per frame at least 1, the frame count
    // kept within the frames there are, the tip time in renders at 30 renders
    // per second.
    void Initialize(const CTaLoadingScreenDescription& description)
    {
        m_description = description;
        if (m_description.m_iRendersPerFrame < 1)
            m_description.m_iRendersPerFrame = 1;
        if (m_description.m_iFrameCount < 0)
            m_description.m_iFrameCount = 0;
        if (m_description.m_iFrameCount > CTaLoadingScreenDescription::kMaxFrames)
            m_description.m_iFrameCount = CTaLoadingScreenDescription::kMaxFrames;
        m_iTipTimeInRenders = int32_t(description.m_fTipTime * 30.0f);
    }
    const CTaLoadingScreenDescription& GetDescription() const { return m_description; }
    int32_t GetTipTimeInRenders() const { return m_iTipTimeInRenders; }

    void Thread_Start() override {}
    void Thread_Render() override {}
    void Thread_Stop() override {}

private:
    CTaLoadingScreen() = default;

    CTaLoadingScreenDescription m_description;
    int32_t m_iTipTimeInRenders = 150;
};
