// CTaSpecialEffectShield: a glowing sphere around a character. The game
// creates it, initialises it for an owner entity, switches it on and off and
// renders it at the shield's centre once a frame; nothing else in the engine
// holds shields.
//
// With transitions, switching on opens the shield over the transition time
// (the rim colour fades in, the opening particle system and the "on" sound
// start) and switching off closes it (the rim fades out, the closing
// particles and the "off" sound); while it is up the rim size pulses between
// 0.10 and 0.14 at 1.5 Hz. Without transitions the sphere is simply drawn
// while the shield is on. A dynamic light sits at the centre while the
// shield is on, swelling with the rim as it opens.
//
// The asset names are fixed: the meshes "plasma_sphere" and "shield_sphere",
// the sounds "wizard_shield_on" and "wizard_shield_off", the particle
// systems "particle_system_open_shield" and "particle_system_close_shield",
// and the parameters "RimColor" and "RimSize" of the sphere's effect. Content
// without one of them gives a shield without that part. Times are
// milliseconds of the engine clock (CTaTimer::GetInstance), updated once a
// frame by the application; transitions end only inside Render. The sphere
// entity belongs to the entity manager, the particle instances to theirs.
// Main thread only.
#pragma once

#include "core/TaTimer.h"
#include "math/TaColor.h"
#include "math/TaVector3.h"

class CTaDynamicLight;
class CTaEntity3;
class CTaParticleSystemInstance;
class CTaSoundResource;

class CTaSpecialEffectShield
{
public:
    enum EState : int
    {
        e_state_steady = 0,
        e_state_opening = 1,
        e_state_closing = 2,
    };

    // Off, steady, radius 1, transitions of 500 ms, a white light reaching
    // 200; the pulse clock starts now.
    CTaSpecialEffectShield();
    CTaSpecialEffectShield(const CTaSpecialEffectShield&) = delete;
    CTaSpecialEffectShield& operator=(const CTaSpecialEffectShield&) = delete;
    // As Release.
    virtual ~CTaSpecialEffectShield();

    // Makes the (hidden) sphere entity of "plasma_sphere" or "shield_sphere"
    // in the pool "global" on the first layer, looks up the sounds and, with
    // transitions, adds "RimColor" and "RimSize" to the sphere's own material
    // parameters and creates the two particle instances on the owner's layer.
    void Initialize(CTaEntity3* owner, float radius, bool plasma, bool withTransitions);
    // Switches the shield; ignored while a transition runs and when nothing
    // changes. On borrows the light, off gives it back.
    void SetActive(bool on);
    bool IsActive() const { return m_bActive; }
    EState GetState() const { return m_eState; }
    // Engine clock now minus the start of the current state (ms).
    float GetStateTime() const;
    // One frame at `centre` (see the class comment); a shield that is off
    // and steady draws nothing and holds no light.
    void Render(const CTaVector3& centre);
    // Forgets the sphere (the entity manager deletes it), radius 1, off, and
    // gives the light back. The particle instances and the state stay.
    void Release();

    void SetRadius(float radius) { m_fRadius = radius; }
    float GetRadius() const { return m_fRadius; }
    // Milliseconds; 0 or less ends a transition at its first Render.
    void SetTransitionTime(float milliseconds) { m_fTransitionTime = milliseconds; }
    void SetLightColor(const CTaRGB<float>& colour) { m_LightColor = colour; }
    void SetLightAttenuation(float attenuation) { m_fLightAttenuation = attenuation; }

    CTaEntity3* GetSphere() const { return m_pSphere; }
    CTaDynamicLight* GetLight() const { return m_pLight; }
    CTaParticleSystemInstance* GetOpeningParticles() const { return m_pOpeningParticles; }
    CTaParticleSystemInstance* GetClosingParticles() const { return m_pClosingParticles; }
    // Indexes into the sphere's own material parameters; -1 without them.
    int GetRimColorParameterIndex() const { return m_iRimColorParameter; }
    int GetRimSizeParameterIndex() const { return m_iRimSizeParameter; }
    // The clock of the rim's pulse (a test may give it a clock of its own).
    CTaTimer& GetPulseClock() { return m_PulseClock; }

private:
    // Writes the rim colour with that alpha, or the rim size, into the
    // sphere's parameter at `index` when it has one.
    void SetRimColorAlpha(float alpha);
    void SetRimSize(float size);
    void ReleaseLight();

    CTaEntity3* m_pSphere = nullptr;
    float m_fRadius = 1.0f;
    bool m_bActive = false;
    EState m_eState = e_state_steady;
    bool m_bWithTransitions = false;
    CTaRGBA<float> m_RimColor{77.0f / 255.0f, 166.0f / 255.0f, 176.0f / 255.0f, 1.0f};
    float m_fRimSize = 0.12f;
    CTaSoundResource* m_pOnSound = nullptr;
    CTaSoundResource* m_pOffSound = nullptr;
    float m_fStateStartTime = 0.0f;
    float m_fTransitionTime = 500.0f;
    CTaRGB<float> m_LightColor{1.0f, 1.0f, 1.0f};
    float m_fLightAttenuation = 200.0f;
    CTaParticleSystemInstance* m_pOpeningParticles = nullptr;
    CTaParticleSystemInstance* m_pClosingParticles = nullptr;
    CTaDynamicLight* m_pLight = nullptr;
    CTaTimer m_PulseClock;
    float m_fPulseAmplitude = 0.0f;
    float m_fPulseBase = 0.0f;
    float m_fPulseFrequency = 0.0f;  // hertz
    float m_fPulsePhase = 0.0f;
    int m_iRimColorParameter = -1;
    int m_iRimSizeParameter = -1;
};
