// CTaEntity3: the placeable object that draws a mesh (or a dynamic mesh) in
// a layer (layer-object kind 12), animates it with its animation player,
// skins it through one sub-mesh instance per sub-mesh, moves the mesh's
// colliders with its bones and carries the per-object render settings the
// renderers read (cast shadow, render-if-occluded colours, ghost, silhouette,
// pulse and outline). CTaEntity3Manager, its singleton manager, follows the
// kinds' pattern (objects/TaObjectKind.h) and also keeps dynamic entities
// that belong to no pool.
//
// Costs: one 16-byte-aligned block of skinning matrices (64 bytes a bone),
// reallocated only when the bone count changes; the sub-mesh instances are
// re-skinned once per set of matrices the player produced. The meshes are
// not owned. Main thread only.
#pragma once

#include "animation/TaAnimationPlayer.h"
#include "core/TaArray.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaMatrix44.h"
#include "math/TaVector3.h"
#include "math/geometry/TaSphere.h"
#include "objects/TaMesh.h"
#include "objects/TaObjectKind.h"
#include "objects/TaSubMeshInstance.h"
#include "render/TaMaterialParameter.h"

#include <cstdint>

class CTaEntity3Manager;
class CTaMaterial;
class CTaMetaAnimation;
class CTaMetaAnimationEventHandler;
class CTaSkeletonAnimation;
struct STaLevelPreload;

class CTaEntity3 : public TTaLayerObjectKind<CTaEntity3, CTaEntity3Manager>
{
    friend class TTaLayerObjectKind<CTaEntity3, CTaEntity3Manager>;

public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaEntity3;

    // Shown, white, at the origin, unturned, scale 1, casting shadows; in no
    // layer; its own player bound and current.
    CTaEntity3(const CTaIdentifier& pool, const CTaIdentifier& name);
    CTaEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const CTaVector3& position,
               const CTaEulerAngles& rotation, const CTaVector3& scale);
    ~CTaEntity3() override;

    // Out of the attach manager's lists (its own record and every record
    // that targets it), the layer object's release, then every sub-mesh
    // instance released, the skinning matrices freed and the player cleared.
    void Release() override;
    // The layer object's members, then "Flags" and the render settings.
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // The bounding sphere's x, y and its radius as both extents.
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override;

    // ---- reading and writing ----
    // SerializeFrom (the kinds' pattern) reads the whole node, the mesh named
    // by "mesh" included (a name no mesh has keeps the former mesh). The same without "mesh"; "cast_shadow" is true only when it reads "true".
    bool SerializeFromWithoutSetMesh(CTaScriptTreeNode* node);
    // The layer object's attributes, the render settings, then "mesh".
    virtual bool SerializeToWithoutMesh(CTaScriptTreeNode* node);
    // The movable's UpdateWorldTM, recursive.
    virtual void UpdateWorldTM() { CTaMovable::UpdateWorldTM(true); }
    using CTaMovable::UpdateWorldTM;
    // The render settings and "mesh" (absent without a mesh).
    void ReadOwnAttributes(const CTaScriptTreeNode* node);
    void WriteOwnAttributes(CTaScriptTreeNode* node) const;

    // ---- mesh ----
    // Null is ignored. Keeps the dynamic mesh; one sub-mesh instance per
    // sub-mesh (GPU skinning allowed), the bone flags from the spring system
    // (true without one), copies of the colliders; a bone count that differs
    // from the matrices' gives a new zeroed block and clears both matrix flags.
    void SetMesh(CTaMesh* mesh);
    // Null is ignored. Clears the mesh, then the same from the dynamic mesh.
    void SetMesh(CTaMeshDynamic* mesh);
    CTaMesh* GetMesh() const { return m_pMesh; }
    CTaMeshDynamic* GetMeshDynamic() const { return m_pMeshDynamic; }
    // The sub-meshes drawn: the mesh's, else the dynamic mesh's, else none.
    const CTaMeshContent* GetSubMeshes() const
    {
        return m_pMesh ? static_cast<const CTaMeshContent*>(m_pMesh) : m_pMeshDynamic;
    }
    CTaArray<CTaSubMeshInstance>& GetSubMeshInstances() { return m_aInstances; }
    // No bound check.
    CTaSubMeshInstance* GetSubMeshInstance(int index) { return &m_aInstances[index]; }
    int GetSubMeshInstanceCount() const { return m_aInstances.GetCount(); }
    // The skinning matrices, one per bone of the mesh's skeleton.
    int32_t GetSkinningMatrixCount() const { return m_iMatrixCount; }
    const CTaMatrix44* GetSkinningMatrices() const { return m_pMatrices; }
    // For an animation that poses the entity from outside its player (a game
    // component): the matrices to write, then SetMatricesUpdated.
    CTaMatrix44* GetWritableSkinningMatrices() { return m_pMatrices; }
    // The matrices hold a new pose: the mesh re-skins at the next update.
    void SetMatricesUpdated()
    {
        m_bMatricesValid = true;
        m_bMeshUpdatePending = true;
    }
    const CTaArray<bool>& GetBoneFlags() const { return m_aBoneFlags; }
    int GetColliderCount() const { return m_aColliders.GetCount(); }
    const CTaCollider& GetCollider(int index) const { return m_aColliders[index]; }

    // ---- animation (on the current player) ----
    CTaAnimationPlayer* GetAnimationPlayer() const { return m_pPlayer; }
    // Makes that player current and binds it to this entity; null is ignored.
    void SetAnimationPlayer(CTaAnimationPlayer* player);
    void SetAnimationPlayerDefault() { m_pPlayer = &m_ownPlayer; }
    // Through the player; when it takes the animation the playing flag
    // follows the player.
    void SetSkeletonAnimation(CTaSkeletonAnimation* animation, bool loop);
    void SetMetaAnimation(CTaMetaAnimation* animation, bool loop, CTaMetaAnimationEventHandler* handler);
    // Sets the player's meta animation to none, clears the playing flag and both matrix flags and returns
    // the sub-mesh instances to the bind pose.
    void StopAnimation();
    void RestartAnimation() { m_pPlayer->Restart(); }
    void PauseAnimation() { m_bAnimationPaused = true; }
    void ResumeAnimation() { m_bAnimationPaused = false; }
    bool IsAnimationPaused() const { return m_bAnimationPaused; }
    bool IsAnimationPlaying() const { return m_bAnimationPlaying; }
    bool IsAnimationLooping() const { return m_pPlayer->IsLoop(); }
    void SetAnimationLooping(bool loop) { m_pPlayer->SetLoop(loop); }
    float GetAnimationTime() const { return m_pPlayer->GetTime(); }
    void SetAnimationTime(float time);
    void AddAnimationTime(float dt);
    // The matrices hold a pose the player produced.
    bool AreMatricesValid() const { return m_bMatricesValid; }

    // ---- per frame and drawing ----
    // Nothing when not shown or without a current camera; otherwise the
    // effects (unless paused), the animation, and the colliders following
    // their bones. Virtual: the layers call it.
    virtual void Update(float dt, bool paused);
    // The player's step (0 when paused), the bone matrices and the
    // re-skinning of the sub-mesh instances.
    void UpdateAnimation(float dt, bool paused);
    // The outline and pulse values from the frame clock (dt is not used).
    void UpdateEffects(float dt);
    // Each sub-mesh with `material`, else its main material: variant 31 when
    // `silhouette`, else 15, the override list bound, every pass. Nothing
    // when hidden or without meshes.
    void Render(CTaMaterial* material, bool silhouette);
    // The editor's red spheres at the colliders. Virtual: the layers call it.
    virtual void RenderColliders();
    // The mesh's sphere in world space (radius times the largest scale).
    const CTaSphere& ComputeBoundingSphere();
    const CTaSphere& GetBoundingSphere() const { return m_boundingSphere; }
    // The sphere the visibility test uses: grown by half and moved by the
    // first skinning matrix while animated.
    CTaSphere GetSphereForCulling() const;
    // Adds the entity's main memory and its instances' to both counters.
    void GetMemoryUsage(int& ram, int& vram) const;

    // ---- render settings ----
    CTaMaterialOverrideParametersList& GetMaterialOverride() { return m_materialOverride; }
    void SetCastShadow(bool castShadow) { m_bCastShadow = castShadow; }
    bool IsCastShadow() const { return m_bCastShadow; }
    void SetGhost(bool on) { m_bGhost = on; }
    bool IsGhost() const { return m_bGhost; }
    void SetSilhouette(bool on) { m_bSilhouette = on; }
    bool IsSilhouette() const { return m_bSilhouette; }
    void SetSilhouetteModulate(bool on) { m_bSilhouetteModulate = on; }
    bool IsSilhouetteModulate() const { return m_bSilhouetteModulate; }
    void SetSilhouetteColor(const CTaRGBA<float>& colour) { m_silhouetteColor = colour; }
    const CTaRGBA<float>& GetSilhouetteColor() const { return m_silhouetteColor; }
    void SetPulse(bool on) { m_bPulse = on; }
    bool IsPulse() const { return m_bPulse; }
    void SetPulseFade(float fade) { m_fPulseFade = fade; }
    // x offset, y amplitude, z frequency in cycles per second.
    void SetPulseFactor(const CTaVector3& factor) { m_pulseFactor = factor; }
    const CTaVector3& GetPulseFactor() const { return m_pulseFactor; }
    void SetPulseColor(const CTaRGB<float>& colour) { m_pulseColor = colour; }
    const CTaRGB<float>& GetPulseColor() const { return m_pulseColor; }
    // The pulse's current strength, from UpdateEffects.
    float GetPulseValue() const { return m_fPulseValue; }
    // "Render if Occluded", with its "Modulate color" and "Saturate color".
    void SetRenderIfOccluded(bool on) { m_bRenderIfOccluded = on; }
    bool IsRenderIfOccluded() const { return m_bRenderIfOccluded; }
    void SetRenderIfOccludedColor(const CTaRGBA<float>& modulate, const CTaRGBA<float>& saturate)
    {
        m_modulateColor = modulate;
        m_saturateColor = saturate;
    }
    const CTaRGBA<float>& GetModulateColor() const { return m_modulateColor; }
    const CTaRGBA<float>& GetSaturateColor() const { return m_saturateColor; }
    // "Not an Occluder".
    void SetNotAnOccluder(bool on) { m_bNotAnOccluder = on; }
    bool IsNotAnOccluder() const { return m_bNotAnOccluder; }
    // "Outline", with its fade; the value swings from UpdateEffects.
    void SetOutline(bool on) { m_bOutline = on; }
    bool IsOutline() const { return m_bOutline; }
    void SetOutlineFade(float fade) { m_fOutlineFade = fade; }
    float GetOutlineValue() const { return m_fOutlineValue; }
    // The culling sphere's centre is then never moved by the first bone.
    void DisableBoudingSphereCenterTransform() { m_bSphereCenterNotTransformed = true; }

protected:
    // The layer object, the meshes and every setting that is read and
    // written (cast shadow, ghost, outline, render-if-occluded flags and
    // colours) with the silhouette and pulse settings; player, matrices,
    // instances and colliders start anew.
    CTaEntity3(const CTaEntity3& other);

private:
    void BindOwnPlayer();
    // Instances, bone flags, colliders and matrices for a mesh's content.
    void TakeContent(const CTaMeshContent& content);
    void FreeMatrices();
    // Reads the attributes after "mesh"; `strictShadow` makes anything but
    // "true" clear cast shadow.
    void ReadSettings(const CTaScriptTreeNode* node, bool strictShadow);
    void WriteSettings(CTaScriptTreeNode* node) const;
    // Collider i follows the skinning matrix of its bone (count from `content`).
    void UpdateColliders(const CTaMeshContent& content);
    bool HasPlayerMotion() const { return m_pPlayer->HasSkeletonAnimation(); }

    CTaSphere m_boundingSphere = CTaSphere(CTaVector3(0.0f, 0.0f, 0.0f), -3.4028235e38f);
    CTaMesh* m_pMesh = nullptr;               // not owned
    CTaMeshDynamic* m_pMeshDynamic = nullptr; // not owned
    CTaMaterialOverrideParametersList m_materialOverride;
    CTaAnimationPlayer m_ownPlayer;
    CTaAnimationPlayer* m_pPlayer = nullptr;
    int32_t m_iMatrixCount = 0;
    CTaMatrix44* m_pMatrices = nullptr; // owned, 16-byte aligned
    bool m_bMatricesValid = false;
    bool m_bMeshUpdatePending = false;
    CTaArray<bool> m_aBoneFlags;
    bool m_bAnimationPlaying = false;
    bool m_bAnimationPaused = false;
    bool m_bCastShadow = true;
    bool m_bSphereCenterNotTransformed = false;
    bool m_bNotAnOccluder = false;
    bool m_bRenderIfOccluded = false;
    CTaRGBA<float> m_modulateColor = CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f);
    CTaRGBA<float> m_saturateColor = CTaRGBA<float>(0.0f, 0.0f, 0.0f, 0.0f);
    bool m_bGhost = false;
    bool m_bSilhouette = false;
    bool m_bSilhouetteModulate = false;
    CTaRGBA<float> m_silhouetteColor = CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f);
    bool m_bPulse = false;
    float m_fPulseFade = 1.0f;
    float m_fPulseValue = 0.0f;
    CTaVector3 m_pulseFactor = CTaVector3(0.0f, 0.0f, 0.0f);
    CTaRGB<float> m_pulseColor = CTaRGB<float>(0.0f, 0.0f, 0.0f);
    bool m_bOutline = false;
    float m_fOutlineFade = 1.0f;
    float m_fOutlineValue = 0.0f;
    CTaArray<CTaSubMeshInstance> m_aInstances;
    CTaArray<CTaCollider> m_aColliders;
};

class CTaEntity3Manager : public TTaObjectKindManager<CTaEntity3Manager, CTaEntity3>
{
    friend class CTaSingleton<CTaEntity3Manager>;

public:
    static const STaObjectKind KIND;

    // Frees the dynamic-entity array, not the entities.
    ~CTaEntity3Manager() override = default;

    // The level's preload gatherer of meshes, sub-meshes and textures joins
    // with the manager.
    void OnPostInitialize() override;
    void OnPreRelease() override;

    CTaEntity3* CreateEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer, bool shown,
                              const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                              CTaMesh* mesh);
    CTaEntity3* CreateEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer, bool shown,
                              const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                              CTaMeshDynamic* mesh);
    // The first overload under the first free "entity<MESH>_NNN".
    CTaEntity3* CreateEntity3AutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                      const CTaVector3& position, const CTaEulerAngles& rotation,
                                      const CTaVector3& scale, CTaMesh* mesh);
    // A copy under a new name (objects/TaObjectKind.h, CreateCopy).
    CTaEntity3* CreateEntity3(const CTaEntity3* source, const CTaIdentifier& name) { return CreateCopy(source, name); }
    // From an "entity" node; null for another node or a failed read.
    CTaEntity3* CreateEntity3(const CTaIdentifier& pool, CTaScriptTreeNode* node) { return CreateFromNode(pool, node); }
    // Out of its layer, then destroyed through the pool.
    void DestroyEntity3(CTaEntity3* entity);

    // An entity of no pool and no name, in the layer, kept in the dynamic
    // array.
    CTaEntity3* CreateDynamicEntity(CTaMesh* mesh, CTaLayer* layer, bool shown, const CTaVector3& position,
                                    const CTaEulerAngles& rotation, const CTaVector3& scale);
    // Deletes an entity of the dynamic array (the last takes its place) after
    // taking it out of its layer; any other entity is left alone with a
    // warning, since a pool owns it.
    void DestroyDynamicEntity(CTaEntity3* entity);
    const CTaArray<CTaEntity3*>& GetDynamicEntities() const { return m_aDynamicEntities; }

    // The first free automatic name of an entity drawing that mesh.
    CTaIdentifier GenerateAutoName(const CTaIdentifier& pool, const CTaMesh* mesh) const;

    // The meshes of a pool's entities, their sub-meshes and the textures of
    // those sub-meshes' materials, for the level's preload lists.
    static void GatherMeshes(const CTaIdentifier& pool, STaLevelPreload& lists);

    // The entities draw no debug view.
    void DebugRender(const CTaMatrix44&, const CTaArray<CTaObject*>&, float) {}

private:
    CTaEntity3Manager() = default;
    // Construct, set the mesh, put into the layer, add to the pool.
    template <class TMesh>
    CTaEntity3* CreateWithMesh(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer, bool shown,
                               const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                               TMesh* mesh);

    CTaArray<CTaEntity3*> m_aDynamicEntities;
};
