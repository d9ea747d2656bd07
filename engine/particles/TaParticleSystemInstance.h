// CTaParticleSystemInstance: a placed particle system in a layer (layer-object
// kind 14): its buckets emit, move and draw the particles of one particle
// system.
//
// For now this header holds only what the layers need of it: the kind and
// the placement of a layer object (its hidden flag included), the visibility
// test, the two draws the layers' particle and heat-haze passes call, and the
// started and active flags the attach manager reads (it moves only started or
// active instances).
// Without buckets an instance is never started, so it is not visible and
// draws nothing. The buckets, the update, the identifiers, copying, reading
// and writing are grown here, in place, with the instance's manager; until
// then the class is abstract. Main thread only.
#pragma once

#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "scene/TaLayerObject.h"

class CTaParticleSystemInstance : public CTaLayerObject
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaParticleSystemInstance;

    // Shown, white, at the origin, unturned, scale 1, no buckets; in no layer.
    CTaParticleSystemInstance(const CTaIdentifier& pool, const CTaIdentifier& name)
        : CTaLayerObject(pool, name, e_type_particle_system_instance, true, CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f),
                         e_axis_xyz, CTaVector3(0.0f, 0.0f, 0.0f), CTaEulerAngles(0.0f, 0.0f, 0.0f),
                         CTaVector3(1.0f, 1.0f, 1.0f))
    {
    }

    const CTaRTTI& GetRtti() const override { return TYPE; }
    // Leaves the attach manager's lists, then the layer object's release.
    void Release() override;

    // True when the instance is started or alive and one of its buckets lies
    // inside the particle camera's frustum. No buckets yet: false.
    virtual bool IsVisible() const { return false; }
    // Draws the particles of every bucket. No buckets yet: nothing.
    virtual void Render() {}
    // Draws the heat-haze buckets into the heat-haze effect's target. No
    // buckets yet: nothing.
    virtual void RenderHeatHaze() {}

    // Started: playing was asked for; active: particles are alive. Both false
    // until the instance's update sets them.
    bool IsStarted() const { return m_bStarted; }
    bool IsActive() const { return m_bActive; }
    // Same restart: the buckets restart together, from the instance, and not
    // each on its own restart time.
    bool IsSameRestart() const { return m_bSameRestart; }
    void SetSameRestart(bool sameRestart) { m_bSameRestart = sameRestart; }

protected:
    CTaParticleSystemInstance(const CTaParticleSystemInstance& other) = default;
    void SetStarted(bool started) { m_bStarted = started; }
    void SetActive(bool active) { m_bActive = active; }

private:
    bool m_bStarted = false;
    bool m_bActive = false;
    bool m_bSameRestart = false;
};
