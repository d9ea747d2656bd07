// CTaParticleSystemInstanceManager: the process-wide manager of the placed
// particle systems.
//
// For now this header holds only what the render graph's 3D node needs of
// it: the heat-haze effect that the manager makes at start-up and the pair
// of calls between which the layers draw their heat-haze particles. The
// pools of instances, their update, creation from level nodes and saving
// are grown here, in place, when the particle-system instances come. The
// effect is owned. Main thread only.
#pragma once

#include "core/TaSingleton.h"

class CTaFullScreenEffectHeatHaze;
class CTaParticleSystemBucket;

class CTaParticleSystemInstanceManager : public CTaSingleton<CTaParticleSystemInstanceManager>
{
    friend class CTaSingleton<CTaParticleSystemInstanceManager>;

public:
    CTaParticleSystemInstanceManager(const CTaParticleSystemInstanceManager&) = delete;
    CTaParticleSystemInstanceManager& operator=(const CTaParticleSystemInstanceManager&) = delete;
    virtual ~CTaParticleSystemInstanceManager();

    // Start-up and shut-down as the application runs them: Initialize makes
    // the heat-haze effect (OnPreInitialize), Release drops it
    // (OnPostRelease).
    void Initialize() { OnPreInitialize(); }
    void Release() { OnPostRelease(); }
    // The instances' frame step.
    void Update(float dt) { (void)dt; }
    // While paused the instances do not advance.
    void Pause() { m_bPaused = true; }
    void Resume() { m_bPaused = false; }
    bool IsPaused() const { return m_bPaused; }

    // Makes the heat-haze effect (a previous one released first) and
    // initialises it at the display window's size.
    void OnPreInitialize();
    // Releases, deletes and forgets the heat-haze effect; nothing without one.
    void OnPostRelease();

    // The heat-haze effect's BeginRender and EndRender; nothing without the
    // effect.
    void BeginHeatHaze();
    void EndHeatHaze();
    // Null before OnPreInitialize and after OnPostRelease.
    CTaFullScreenEffectHeatHaze* GetHeatHazeEffect() const { return m_pHeatHaze; }

    // The editor's free-standing bucket: always updated at once and always
    // visible. Not owned yet (the editor's instance sets it); null by default.
    void SetEditorBucket(CTaParticleSystemBucket* bucket) { m_pEditorBucket = bucket; }
    CTaParticleSystemBucket* GetEditorBucket() const { return m_pEditorBucket; }

private:
    CTaParticleSystemInstanceManager() = default;

    CTaParticleSystemBucket* m_pEditorBucket = nullptr;
    bool m_bPaused = false;

    CTaFullScreenEffectHeatHaze* m_pHeatHaze = nullptr;
};
