/*
 * Runs a shield as a small state machine whose steps are driven by drawing. SetActive starts an
 * opening or closing transition and stamps its start time; Render measures the time since then,
 * fades the rim, returns the state to steady and places the light, particles and sphere at the
 * given centre. A shield that is no longer rendered therefore never finishes its transition, and
 * SetActive keeps ignoring requests meanwhile. Initialize gathers the optional parts, and later
 * code tests each pointer or index before using it.
 */
#include "particles/TaSpecialEffectShield.h"

#include <algorithm>
#include <cmath>

#include "core/TaId.h"
#include "interaction/TaSoundManager.h"
#include "math/TaEulerAngles.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaMesh.h"
#include "objects/TaMeshManager.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "render/TaDisplayDriver.h"
#include "render/TaMaterial.h"
#include "render/TaShader.h"
#include "scene/TaLayerManager.h"

namespace
{
// State times are stamped and measured on this clock; the rim pulse runs on m_PulseClock instead,
// so the two must not be mixed.
float EngineClock() { return CTaTimer::GetInstance()->GetAbsolute(); }

// The effect of the mesh's first drawn material, or null.
CTaShader* FirstShaderOf(const CTaMesh* mesh)
{
    if (!mesh || mesh->GetSubMeshCount() == 0 || !mesh->GetSubMesh(0))
        return nullptr;
    const CTaMaterial* material = mesh->GetSubMesh(0)->GetMaterial(CTaSubMesh::e_material_main);
    return material ? material->GetShader() : nullptr;
}
}  // namespace

CTaSpecialEffectShield::CTaSpecialEffectShield() = default;

CTaSpecialEffectShield::~CTaSpecialEffectShield()
{
    Release();
}

// The owner is used only to find the layer for the particle instances and is not kept, which is
// why Render must be given the centre. The sphere is created before the rim parameters because
// they are added to its material override.
void CTaSpecialEffectShield::Initialize(CTaEntity3* owner, float radius, bool plasma, bool withTransitions)
{
    const TAID* id = TAID::GetSingleton();
    // Content without the sphere gives a shield without one.
    CTaMesh* mesh = CTaMeshManager::GetInstance()->FindMesh(CTaIdentifier(plasma ? "plasma_sphere" : "shield_sphere"));
    m_pSphere = nullptr;
    if (mesh)
    {
        CTaLayerManager* layers = CTaLayerManager::GetInstance();
        // With no layers at all, the sphere is created with a null layer.
        CTaLayer* first = layers->GetLayerCount() > 0 ? layers->GetLayer(0) : nullptr;
        m_pSphere = CTaEntity3Manager::GetInstance()->CreateEntity3(
            id->global, id->empty_identifier, first, true, CTaVector3(0.0f, 0.0f, 0.0f),
            CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f), mesh);
        // The shield draws the sphere itself, not the layer.
        if (m_pSphere)
            m_pSphere->SetShow(false);
    }

    m_RimColor = CTaRGBA<float>(77.0f / 255.0f, 166.0f / 255.0f, 176.0f / 255.0f, 1.0f);
    m_fRimSize = 0.12f;
    // -1 makes SetRimColorAlpha and SetRimSize do nothing unless the parameters are added below.
    m_iRimColorParameter = -1;
    m_iRimSizeParameter = -1;
    if (withTransitions)
    {
        // The parameter handles come from the effect of the sphere's own mesh, so both the entity
        // and a shader are needed before anything is added.
        CTaShader* shader = FirstShaderOf(mesh);
        if (m_pSphere && shader)
        {
            CTaMaterialParameter rimColor;
            rimColor.Set("RimColor", shader->GetParameterHandle("RimColor"), m_RimColor);
            // The returned index is the only link to the parameter; later writes go through it.
            m_iRimColorParameter = m_pSphere->GetMaterialOverride().AddParameter(rimColor);
            CTaMaterialParameter rimSize;
            rimSize.Set("RimSize", shader->GetParameterHandle("RimSize"), m_fRimSize);
            m_iRimSizeParameter = m_pSphere->GetMaterialOverride().AddParameter(rimSize);
        }
        m_fPulseAmplitude = 0.02f;
        m_fPulseBase = 0.12f;
        m_fPulseFrequency = 1.5f;
        m_fPulsePhase = 0.0f;
    }

    m_bWithTransitions = withTransitions;
    // Looked up for every shield, though SetActive plays them only with transitions.
    CTaSoundManager* sounds = CTaSoundManager::GetInstance();
    m_pOnSound = sounds->FindSoundResource(CTaIdentifier("wizard_shield_on"));
    m_pOffSound = sounds->FindSoundResource(CTaIdentifier("wizard_shield_off"));

    // Systems the content lacks give no instance: nothing to start or move.
    m_pOpeningParticles = nullptr;
    m_pClosingParticles = nullptr;
    if (withTransitions)
    {
        CTaParticleSystemInstanceManager* instances = CTaParticleSystemInstanceManager::GetInstance();
        CTaLayer* layer = owner ? owner->GetLayer() : nullptr;
        const CTaVector3 zero(0.0f, 0.0f, 0.0f);
        const CTaEulerAngles unturned(0.0f, 0.0f, 0.0f);
        const CTaVector3 unit(1.0f, 1.0f, 1.0f);
        m_pOpeningParticles = instances->CreateParticleSystemInstanceAutoName(
            id->global, layer, CTaIdentifier("particle_system_open_shield"), zero, unturned, unit);
        m_pClosingParticles = instances->CreateParticleSystemInstanceAutoName(
            id->global, layer, CTaIdentifier("particle_system_close_shield"), zero, unturned, unit);
    }

    m_fRadius = radius;
}

// Without transitions nothing moves the start time from its initial 0, so the result is then the
// whole engine clock.
float CTaSpecialEffectShield::GetStateTime() const
{
    return EngineClock() - m_fStateStartTime;
}

void CTaSpecialEffectShield::SetActive(bool on)
{
    // A request made during a transition is dropped, not queued; the caller has to repeat it once
    // the state is steady.
    if (m_eState != e_state_steady || on == m_bActive)
        return;
    if (m_bWithTransitions)
    {
        m_eState = on ? e_state_opening : e_state_closing;
        if (CTaParticleSystemInstance* particles = on ? m_pOpeningParticles : m_pClosingParticles)
            particles->Start();
        CTaSoundResource* sound = on ? m_pOnSound : m_pOffSound;
        if (sound)
            CTaSoundManager::GetInstance()->PlaySFX(sound, false, nullptr);
        m_fStateStartTime = EngineClock();
    }
    if (on)
    {
        if (!m_pLight && CTaLightManager::IsInstanced())
            m_pLight = CTaLightManager::GetInstance()->AcquireDynamicLight();
    }
    else
    {
        // The light goes out as soon as closing begins, while the sphere is still fading.
        ReleaseLight();
    }
    // The flag flips at once and so tells the requested state, not the visible one. While closing
    // it is already false, and only the non-steady state keeps Render drawing.
    m_bActive = on;
}

void CTaSpecialEffectShield::SetRimColorAlpha(float alpha)
{
    // An index outside the list selects nothing: the value goes nowhere.
    if (!m_pSphere || m_iRimColorParameter < 0 ||
        m_iRimColorParameter >= m_pSphere->GetMaterialOverride().GetParameterCount())
        return;
    // Only the alpha varies; red, green and blue come from m_RimColor, whose own alpha is not used
    // here.
    m_pSphere->GetMaterialOverride()
        .GetParameter(m_iRimColorParameter)
        .SetValueColor(CTaRGBA<float>(m_RimColor.r, m_RimColor.g, m_RimColor.b, alpha));
}

void CTaSpecialEffectShield::SetRimSize(float size)
{
    if (!m_pSphere || m_iRimSizeParameter < 0 ||
        m_iRimSizeParameter >= m_pSphere->GetMaterialOverride().GetParameterCount())
        return;
    m_pSphere->GetMaterialOverride().GetParameter(m_iRimSizeParameter).SetValueFloat(size);
}

// Advances the transition and the pulse before drawing, so the sphere shows this frame's rim
// values.
void CTaSpecialEffectShield::Render(const CTaVector3& centre)
{
    const float now = EngineClock();
    const float elapsed = now - m_fStateStartTime;
    // Both conditions matter: an inactive shield that is still closing has to be drawn until its
    // transition ends.
    if (!m_bActive && m_eState == e_state_steady)
    {
        ReleaseLight();
        return;
    }

    // The light's reach grows with the opening rim; it is full once steady.
    float reach = 1.0f;
    if (m_bWithTransitions)
    {
        if (m_eState != e_state_steady)
        {
            const bool opening = m_eState == e_state_opening;
            // Testing for a time of 0 or less first also keeps the division below from dividing by
            // zero.
            if (m_fTransitionTime <= 0.0f || elapsed > m_fTransitionTime)
            {
                // A transition without time takes its end value at once;
                // otherwise the rim keeps the last value it was given.
                if (m_fTransitionTime <= 0.0f)
                    SetRimColorAlpha(opening ? 1.0f : 0.0f);
                // The rest of this call still draws the sphere; a closed shield takes the early
                // return from the next call on.
                m_eState = e_state_steady;
                m_fStateStartTime = now;
            }
            else
            {
                // With 500 ms and 125 ms elapsed the share is 0.25: an opening rim gets alpha
                // 0.25, a closing one 0.75. Only opening scales the light's reach.
                const float share = elapsed / m_fTransitionTime;
                SetRimColorAlpha(opening ? share : 1.0f - share);
                if (opening)
                    reach = std::clamp(share, 0.0f, 1.0f);
            }
        }
        m_PulseClock.Update();
        const float t = m_PulseClock.GetAbsolute();
        constexpr float kTwoPi = 6.28318530718f;
        // t is in milliseconds, so 0.001 turns it into seconds for the frequency in hertz. With
        // base 0.12, amplitude 0.02, phase 0 and 1.5 Hz, the size is 0.14 at t = 0, about 0.10
        // near 333 ms and back at 0.14 near 667 ms.
        SetRimSize(std::cos(t * (m_fPulseFrequency * kTwoPi) * 0.001f + m_fPulsePhase) * m_fPulseAmplitude +
                   m_fPulseBase);
        // Both instances are moved in the steady state too, so particles started by a finished
        // transition keep following an active shield.
        for (CTaParticleSystemInstance* particles : {m_pOpeningParticles, m_pClosingParticles})
        {
            if (particles)
                particles->SetRelativePosition(centre, true);
        }
    }

    if (m_pLight)
    {
        m_pLight->SetRelativePosition(centre, true);
        // The second distance never falls below radius + 1, so for a radius of 0 or more it stays
        // above the first even as opening begins. With radius 2, attenuation 200 and reach 0.25
        // the pair is 2 and 50; at reach 0.01 it is 2 and 3.
        m_pLight->SetAttenuationDirect(std::max(m_fRadius, 0.1f),
                                       std::max(m_fLightAttenuation * reach, m_fRadius + 1.0f));
        m_pLight->SetColorModulateSettings(CTaRGBA<float>(m_LightColor.r, m_LightColor.g, m_LightColor.b, 1.0f));
    }

    // Set before the sphere test, so the culling state afterwards does not depend on whether there
    // is a sphere.
    CTaDisplayDriver::GetInstance()->SetCullModeCW();
    if (!m_pSphere)
        return;
    m_pSphere->SetRelativePosition(centre, true);
    m_pSphere->SetRelativeRotation(CTaEulerAngles(0.0f, 0.0f, 0.0f), true);
    // The entity was created at unit scale; the radius is applied here on every call, so SetRadius
    // takes effect at the next Render.
    m_pSphere->SetRelativeScale(CTaVector3(m_fRadius, m_fRadius, m_fRadius), true);
    m_pSphere->Render(nullptr, false);
}

// The pointer is cleared after the return, so SetActive, Render and Release can each call this
// without giving the light back twice.
void CTaSpecialEffectShield::ReleaseLight()
{
    if (!m_pLight)
        return;
    if (CTaLightManager::IsInstanced())
        CTaLightManager::GetInstance()->ReleaseDynamicLight(m_pLight);
    m_pLight = nullptr;
}

// The rim indexes keep their values, but both setters test the sphere first and so do nothing
// after this.
void CTaSpecialEffectShield::Release()
{
    m_pSphere = nullptr;
    m_fRadius = 1.0f;
    m_bActive = false;
    ReleaseLight();
}
