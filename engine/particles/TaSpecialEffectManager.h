// CTaSpecialEffectManager: the process-wide owner of the screen and camera
// effects that game code, animations and dialogues trigger: a camera shake
// (which also makes the pads rumble), a full-screen colour fade, a timed
// radial blur, the ribbon trails and a set of lightning-bolt parameters.
//
// Shakes and blurs are started and stopped by handle: each kind counts its
// starts (the first handle is 1) and only the latest handle of a kind stops
// it. The application initialises the manager with its 3D camera on every
// camera change and updates it once a frame. No render pass of the engine
// calls the three render steps: the trails, the blur and the fade appear
// where the game's own rendering calls RenderMain and RenderLast.
//
// The manager owns its ribbon trails (Release deletes them); shields are the
// game's own objects. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/TaVector3.h"
#include "particles/TaSpecialEffectCameraShake.h"
#include "particles/TaSpecialEffectFade.h"
#include "render/TaFullscreenRadialBlur.h"

class CTaCamera;
class CTaSpecialEffectRibbonTrail;

// Parameters of lightning bolts, kept for the game; nothing draws with them.
struct STaLightningBoltParameters
{
    STaLightningBoltParameters(float width, const CTaRGB<float>& colour, float glowWidth,
                               const CTaRGB<float>& glowColour)
        : Width(width), Color(colour), GlowWidth(glowWidth), GlowColor(glowColour)
    {
    }
    STaLightningBoltParameters(const STaLightningBoltParameters& other) { *this = other; }
    STaLightningBoltParameters& operator=(const STaLightningBoltParameters& other);

    float Width;
    CTaRGB<float> Color;
    float GlowWidth;
    CTaRGB<float> GlowColor;
};

class CTaSpecialEffectManager : public CTaSingleton<CTaSpecialEffectManager>
{
    friend class CTaSingleton<CTaSpecialEffectManager>;

public:
    CTaSpecialEffectManager(const CTaSpecialEffectManager&) = delete;
    CTaSpecialEffectManager& operator=(const CTaSpecialEffectManager&) = delete;
    // Does not delete the trails: Release does.
    virtual ~CTaSpecialEffectManager() = default;

    // Gives the camera to the shake, initialises the blur at the display
    // window's size and the fade (finds its shader). Repeated on every camera
    // change.
    void Initialize(CTaCamera* camera);
    // Deletes every ribbon trail (each released first, giving back its light).
    void Release();
    // The frame; `dt` in seconds: the shake, then the fade.
    void Update(float dt);

    // ---- Camera shake ----

    // Duration in seconds; intensity in world units, the amplitudes at most 1.
    // Every pad (0 to 6) rumbles with that intensity and duration. Returns
    // the new shake handle.
    int StartCameraShake(float duration, float intensity);
    // Stops the shake only for the latest shake handle.
    void StopCameraShake(int handle);
    CTaSpecialEffectCameraShake& GetCameraShake() { return m_CameraShake; }

    // ---- Radial blur ----

    // With a camera, the position is projected by its view-projection (with
    // the divide); without, its x and y are taken as they are. The blur's
    // centre is that (x, y) + (0.5, 0.5). Duration in seconds. Returns the
    // new blur handle.
    int StartRadialBlur(CTaCamera* camera, const CTaVector3& position, float radius, float duration, float strength);
    // Stops the blur only for the latest blur handle.
    void StopRadialBlur(int handle);
    CTaFullscreenRadialBlur& GetRadialBlur() { return m_RadialBlur; }

    // ---- Fade ----

    // From clear to the colour, or from the colour to clear, over `duration`
    // seconds (0 or less: at once). The fade keeps its end state until
    // cancelled or followed by another.
    void StartFadeIn(const CTaRGB<float>& colour, float duration);
    void StartFadeOut(const CTaRGB<float>& colour, float duration);
    // Stops the fade: the screen is no longer covered.
    void CancelFade();
    // Started and not past its duration.
    bool IsFading() const;
    CTaSpecialEffectFade& GetFade() { return m_Fade; }

    // ---- Lightning ----

    void SetLigningBoltParameters(float width, const CTaRGB<float>& colour, float glowWidth,
                                  const CTaRGB<float>& glowColour);
    const STaLightningBoltParameters& GetLightningBoltParameters() const { return m_LightningBolt; }
    // Bolts are not drawn: does nothing.
    void AddLightningBolt(const CTaVector3&, const CTaVector3&) {}

    // ---- Ribbon trails ----

    // A new trail (constructed, not initialised) at the end of the list; the
    // manager owns it.
    CTaSpecialEffectRibbonTrail* CreateRibbonTrail();
    // Releases and deletes a trail of the list; any other pointer is ignored.
    void ReleaseRibbonTrail(CTaSpecialEffectRibbonTrail* trail);
    const CTaArray<CTaSpecialEffectRibbonTrail*>& GetRibbonTrails() const { return m_aRibbonTrails; }

    // ---- Rendering ----

    // The lightning step: an empty named event "R:Lightning Geom".
    void RenderSurface(const CTaMatrix44& viewProjection);
    // The trails in creation order inside the named event "R:Ribbon Trail",
    // then the radial blur (drawn only while active).
    void RenderMain();
    // The fade.
    void RenderLast();

private:
    CTaSpecialEffectManager();

    CTaArray<CTaSpecialEffectRibbonTrail*> m_aRibbonTrails;
    STaLightningBoltParameters m_LightningBolt;
    CTaSpecialEffectCameraShake m_CameraShake;
    int m_iCameraShakeHandle = 0;
    CTaFullscreenRadialBlur m_RadialBlur;
    int m_iRadialBlurHandle = 0;
    CTaSpecialEffectFade m_Fade;
};
