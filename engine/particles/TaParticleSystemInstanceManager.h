// CTaParticleSystemInstanceManager: the pooled manager of every placed
// particle system ("particle_system_instance_manager"). It creates instances
// by name, with an automatic name, from level nodes ("particle_system") and
// as copies, writes them back into levels, and keeps the editor's preview
// objects (an owned editor bucket, an owned bucket preview, the editor's
// instance, not owned) and the heat-haze full-screen effect (owned).
//
// Level instances are updated by their layer; the manager's own Update only
// advances the editor bucket and the bucket preview. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "objects/TaObjectKind.h"
#include "particles/TaParticleSystemInstance.h"

class CTaFullScreenEffectHeatHaze;
class CTaParticleSystemBucket;
class CTaParticleSystemBucketPreset;

class CTaParticleSystemInstanceManager
    : public TTaObjectKindManager<CTaParticleSystemInstanceManager, CTaParticleSystemInstance>
{
    friend class CTaSingleton<CTaParticleSystemInstanceManager>;

public:
    static const STaObjectKind KIND;

    ~CTaParticleSystemInstanceManager() override;

    // Makes the heat-haze effect (a previous one released first) at the
    // display window's size, and the editor bucket when there is none.
    void OnPreInitialize() override;
    // Releases, deletes and forgets the heat-haze effect, the editor bucket
    // and the bucket preview.
    void OnPostRelease() override;
    // A "particle_system" node (see CreateParticleSystemInstance(pool, node)).
    CTaManaged* CreateObject(const CTaIdentifier& pool, CTaScriptTreeNode* node) override;

    // Null for an empty system or instance name or an unknown system.
    // Otherwise a shown instance with the system's buckets, same restart and
    // colour, put in the layer and added to the pool; not started.
    CTaParticleSystemInstance* CreateParticleSystemInstance(const CTaIdentifier& pool, CTaLayer* layer,
                                                            const CTaIdentifier& system, const CTaIdentifier& name,
                                                            const CTaVector3& position,
                                                            const CTaEulerAngles& rotation,
                                                            const CTaVector3& scale);
    // The same under the first free "PS<system>_NNN" of the pool.
    CTaParticleSystemInstance* CreateParticleSystemInstanceAutoName(const CTaIdentifier& pool, CTaLayer* layer,
                                                                    const CTaIdentifier& system,
                                                                    const CTaVector3& position,
                                                                    const CTaEulerAngles& rotation,
                                                                    const CTaVector3& scale);
    // From a level node: null for another node or a node that cannot be
    // read (nothing left behind). A system that is not found is logged
    // ("Can't find particle system with name '%s' for instance '%s'", error,
    // files) and gives null, but the instance stays in the pool without
    // buckets so that saving keeps it. Otherwise built and started.
    CTaParticleSystemInstance* CreateParticleSystemInstance(const CTaIdentifier& pool, CTaScriptTreeNode* node);
    // A copy of source (its buckets rebuilt from the system) in source's
    // layer or "layer_default", added to source's pool.
    CTaParticleSystemInstance* CreateParticleSystemInstance(const CTaParticleSystemInstance& source,
                                                            const CTaIdentifier& name)
    {
        return CreateCopy(&source, name);
    }

    // Every "particle_system" child created as above; with a parent, the
    // instance and then each of its buckets become its children. True.
    bool SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node, CTaMovable* parent);
    // One "particle_system" node per instance of the pool in a layer and
    // without parent; false for a missing pool. (The base's.)

    // The editor bucket and the bucket preview advanced, unless paused.
    void Update(float dt);
    void Pause() { m_bPaused = true; }
    void Resume() { m_bPaused = false; }
    bool IsPaused() const { return m_bPaused; }

    // Stop on every instance of every pool.
    void StopAllInstances();
    // Calls visit(CTaParticleSystemInstance&) for every instance of every pool.
    template <class FVisit>
    void ForEachInstance(FVisit visit) const
    {
        for (int32_t p = 0; p < GetPoolCount(); ++p)
            for (int32_t i = 0; i < GetObjectCount(p); ++i)
                visit(*static_cast<CTaParticleSystemInstance*>(GetObjectA(p, i)));
    }

    // The editor bucket (made when missing) initialised from the preset.
    CTaParticleSystemBucket* LoadEditorBucketPreset(const CTaParticleSystemBucketPreset& preset);
    // A new bucket preview (the previous one destroyed) from the preset.
    CTaParticleSystemBucket* LoadBucketPreviewPreset(const CTaParticleSystemBucketPreset& preset);
    void RenderEditorBucket();
    void RenderBucketPreview();
    void RenderEditorParticleSystemInstance();

    CTaParticleSystemBucket* GetEditorBucket() const { return m_pEditorBucket; }
    // The manager owns what it holds from then on; the previous one is
    // the caller's.
    void SetEditorBucket(CTaParticleSystemBucket* bucket) { m_pEditorBucket = bucket; }
    CTaParticleSystemBucket* GetBucketPreview() const { return m_pBucketPreview; }
    void SetBucketPreview(CTaParticleSystemBucket* bucket) { m_pBucketPreview = bucket; }
    CTaParticleSystemInstance* GetEditorParticleSystemInstance() const { return m_pEditorInstance; }
    void SetEditorParticleSystemInstance(CTaParticleSystemInstance* instance) { m_pEditorInstance = instance; }
    CTaFullScreenEffectHeatHaze* GetHeatHaze() const { return m_pHeatHaze; }
    CTaFullScreenEffectHeatHaze* GetHeatHazeEffect() const { return m_pHeatHaze; }
    // Stores the instance in that slot of that pool. Indices outside the
    // pools or their objects are refused with a warning; false then.
    bool SetParticleSystemInstance(int poolIndex, int objectIndex, CTaParticleSystemInstance* instance);

    // The heat-haze effect's BeginRender and EndRender; nothing without it.
    void BeginHeatHaze();
    void EndHeatHaze();

    // While debug information is shown: a wire box (half extents 5) at each
    // instance's relative position, not hidden and not the preview: grey
    // when frozen, white when selected, red otherwise.
    void DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& selected);
    // A wire box (half extents 2) at each bucket's relative position, white
    // when selected, green otherwise.
    void DebugRenderBuckets(const CTaMatrix44& viewProjection, const CTaParticleSystemInstance* instance,
                            const CTaArray<CTaParticleSystemBucket*>& selected);
    // One information line per instance:
    // "ps_inst;<system>;<instance>;<pool>;<memory>;<video>;<sum>".
    void DebugReportMemoryUsage() const;

private:
    CTaParticleSystemInstanceManager() = default;
    static void DestroyBucket(CTaParticleSystemBucket*& bucket);

    bool m_bPaused = false;
    CTaParticleSystemBucket* m_pEditorBucket = nullptr;
    CTaParticleSystemBucket* m_pBucketPreview = nullptr;
    CTaParticleSystemInstance* m_pEditorInstance = nullptr;
    CTaFullScreenEffectHeatHaze* m_pHeatHaze = nullptr;
};
