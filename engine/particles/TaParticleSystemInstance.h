// CTaParticleSystemInstance: a placed particle system in a layer (layer-object
// kind 14). It owns one bucket per bucket definition of its particle system,
// starts, stops and updates them, and draws them in the layers' particle and
// heat-haze passes. The buckets are also its children in the movable
// hierarchy (unless a prefab took them over); the bucket list owns them.
//
// Flags: started (a bucket is started), active (a bucket has particles) and
// delayed (a bucket waits for its start delay), refreshed by Update. With
// "same restart" the buckets restart together, from the instance, once all
// of them have finished. A hidden instance neither updates nor draws.
// Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "objects/TaObjectKind.h"
#include "render/TaDisplayDriver.h"

#include <cstdint>

class CTaParticleSystem;
class CTaParticleSystemBucket;
class CTaParticleSystemBucketPreset;
class CTaParticleSystemInstanceManager;

class CTaParticleSystemInstance : public TTaLayerObjectKind<CTaParticleSystemInstance, CTaParticleSystemInstanceManager>
{
    friend class TTaLayerObjectKind<CTaParticleSystemInstance, CTaParticleSystemInstanceManager>;

public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaParticleSystemInstance;
    static constexpr int INITIAL_BUCKET_CAPACITY = 16;

    // Shown, white, at the origin, unturned, scale 1, no buckets; in no layer.
    CTaParticleSystemInstance(const CTaIdentifier& pool, const CTaIdentifier& name);
    // With these values; when the particle-system manager finds the system
    // (loading it), its buckets are built, same restart is taken from it and
    // the colour is set from `colour`. An unknown system builds no bucket.
    CTaParticleSystemInstance(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown,
                              const CTaIdentifier& system, const CTaVector3& position,
                              const CTaEulerAngles& rotation, const CTaVector3& scale,
                              const CTaRGBA<float>& colour);
    ~CTaParticleSystemInstance() override;

    // Out of the attach manager's lists, the layer object's release (the
    // child buckets are released), then every bucket of the list deleted.
    void Release() override;
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // The layer object's reading first; then "instancename" (the instance's
    // identifier) and "particle_system_identifier"; then the prefab step.
    bool SerializeFrom(CTaScriptTreeNode* node) override;
    // The layer object's writing, then the two strings.
    bool SerializeTo(CTaScriptTreeNode* node) override;
    // The x-y box around every bucket's smoothed render box, each taken in
    // its bucket's own frame; with no bucket centre 0 and extents -FLT_MAX.
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override;

    // --- buckets -------------------------------------------------------------
    // A new bucket of the instance's pool initialised from the preset,
    // appended and made a child; returned.
    CTaParticleSystemBucket* CreateBucket(const CTaParticleSystemBucketPreset& preset);
    // Takes the bucket out of the list and destroys it. A bucket the
    // instance does not hold is left alone (a warning is logged): it belongs
    // to another instance or to the editor.
    void RemoveBucket(CTaParticleSystemBucket* bucket);
    CTaParticleSystemBucket* GetBucket(int index) const { return m_aBuckets[index]; }
    int GetBucketCount() const { return m_aBuckets.GetCount(); }
    int GetBucketNumberFromPointer(const CTaParticleSystemBucket* bucket) const;
    void MoveBucketUp(int index);
    void MoveBucketDown(int index);

    const CTaIdentifier& GetParticleSystemIdentifier() const { return m_particleSystem; }
    void SetParticleSystemIdentifier(const CTaIdentifier& system) { m_particleSystem = system; }
    bool IsStarted() const { return m_bStarted; }
    bool IsActive() const { return m_bAlive; }
    bool IsDelayed() const { return m_bDelayed; }
    bool IsSameRestart() const { return m_bSameRestart; }
    void SetSameRestart(bool sameRestart) { m_bSameRestart = sameRestart; }
    bool IsPreviewParticleSystem() const { return m_bPreview; }
    void SetPreviewParticleSystem(bool preview) { m_bPreview = preview; }

    // Every bucket started; delayed when one of them waits.
    void Start();
    // Every bucket stopped (particles gone) or only its emission stopped;
    // started and delayed false.
    void Stop();
    void StopEmission();
    // The frame step (seconds): the same restart, then every bucket updated
    // with the instance as owner and the flags gathered from them.
    void Update(float dt);

    // True when started or alive and one bucket is visible.
    virtual bool IsVisible() const;
    // Every bucket drawn with the instance's colour as tint, when shown.
    virtual void Render();
    // One distortion quad per visible heat-haze bucket, over its projected
    // box, when shown (see the source).
    virtual void RenderHeatHaze();

    // Every bucket's usage, then 4 per bucket slot plus 448 to memory.
    void GetMemoryUsage(int& memory, int& video) const;
    // The particle system of that name (its definitions cleared) or a new
    // one, given one definition per bucket and the instance's colour.
    CTaParticleSystem* CreateParticleSystem(const CTaIdentifier& name);
    CTaParticleSystem* CreateParticleSystem() { return CreateParticleSystem(m_particleSystem); }

    // Builds the buckets from the system's definitions and takes its same
    // restart and colour (the managers' creations and copies).
    void BuildFrom(const CTaParticleSystem& system);

protected:
    // The layer-object base and the particle-system identifier; the buckets
    // are built from the particle system again, not copied.
    CTaParticleSystemInstance(const CTaParticleSystemInstance& other);
    // Kept for the stand-ins of the tests of other subsystems.
    void SetStarted(bool started) { m_bStarted = started; }
    void SetActive(bool active) { m_bAlive = active; }

private:
    CTaArray<CTaParticleSystemBucket*> m_aBuckets;
    bool m_bStarted = false;
    bool m_bAlive = false;
    bool m_bDelayed = false;
    bool m_bSameRestart = false;
    CTaIdentifier m_particleSystem;
    bool m_bPreview = false;
};

// The heat-haze quad of one bucket: its smoothed render box (min x, y, z,
// max x, y, z) through `worldView`, z clamped to at most -zNear, projected.
// Strength t = (w/2 * h/2 - 0.002) * 55.555557, at most 1; false (nothing to
// draw) when t <= 0. The quad spans the box with its top raised by
// 0.4 * min(h, 1), at the box's middle depth, w = 1; corners (0, 1), (0, 0),
// (1, 1), (1, 0) in texture coordinates 0-1, t * 0.008 in the third; `colour`
// on every vertex.
bool TaHeatHazeQuad(const float* box, const CTaMatrix44& worldView, float zNear, const CTaMatrix44& projection,
                    uint32_t colour, SScreenQuad& quad);

// The kind's shared bodies reach the manager: it is complete wherever the
// instance is.
#include "particles/TaParticleSystemInstanceManager.h"
