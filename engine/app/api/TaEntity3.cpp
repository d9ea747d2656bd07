/*
 * Carries the game's static entity calls over to the entity manager and to the entities
 * themselves. Lookup, listing, creation and destruction go through the manager, while the other
 * working calls cast the handle back to its engine object and call one of its methods. That cast
 * checks nothing, so a caller must pass a live entity, not null. The four creates narrow down to
 * one template, and both bone queries rely on one helper to decide whether a pose matrix can be
 * read.
 */
#include "app/api/TaEntity3.h"

#include "app/api/TaLayer.h"

namespace
{
    // The mesh and dynamic-mesh forms of the manager's create.
    template <class THandle>
    TaEntity3* CreateIn(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                        const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                        THandle* mesh)
    {
        // The type of the mesh handle picks the TaToEngine overload, and the engine pointer it
        // yields then picks the manager's mesh or dynamic-mesh create. A null mesh stays null
        // through the cast, so the manager receives it as null.
        return TaApiCreated(CTaEntity3Manager::GetInstance()->CreateEntity3(pool, name, TaToEngine(layer), show,
                                                                            position, rotation, scale,
                                                                            TaToEngine(mesh)));
    }
}

TaEntity3* TaEntity3::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaEntity3Manager, CTaEntity3, TaEntity3>(pool, name);
}

void TaEntity3::Destroy(TaEntity3* object) { TaApiDestroy<CTaEntity3Manager>(object); }

void TaEntity3::GetEntity3Array(const CTaIdentifier& pool, CTaArray<TaEntity3*>& out) { TaApiList<CTaEntity3Manager, CTaEntity3>(pool, out); }

TaEntity3* TaEntity3::Duplicates(TaEntity3*) { return nullptr; }

TaEntity3* TaEntity3::CreateEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                                    const CTaVector3& position, const CTaEulerAngles& rotation,
                                    const CTaVector3& scale, TaMesh* mesh)
{
    return CreateIn(pool, name, layer, show, position, rotation, scale, mesh);
}

TaEntity3* TaEntity3::CreateEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& layer,
                                    bool show, const CTaVector3& position, const CTaEulerAngles& rotation,
                                    const CTaVector3& scale, TaMesh* mesh)
{
    // The name is resolved once, here, and the resulting pointer selects the overload that takes a
    // TaLayer*. A name that finds no layer therefore ends like a null layer, with no entity.
    return CreateEntity3(pool, name, TaLayer::Find(layer), show, position, rotation, scale, mesh);
}

TaEntity3* TaEntity3::CreateEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                                    const CTaVector3& position, const CTaEulerAngles& rotation,
                                    const CTaVector3& scale, TaMeshDynamic* mesh)
{
    return CreateIn(pool, name, layer, show, position, rotation, scale, mesh);
}

TaEntity3* TaEntity3::CreateEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& layer,
                                    bool show, const CTaVector3& position, const CTaEulerAngles& rotation,
                                    const CTaVector3& scale, TaMeshDynamic* mesh)
{
    return CreateEntity3(pool, name, TaLayer::Find(layer), show, position, rotation, scale, mesh);
}

// A null answer from the entity stays null through the cast, so callers can test the handle.
TaMesh* TaEntity3::GetMesh(TaEntity3* entity) { return TaToHandle(TaToEngine(entity)->GetMesh()); }
TaMeshDynamic* TaEntity3::GetMeshDynamic(TaEntity3* entity) { return TaToHandle(TaToEngine(entity)->GetMeshDynamic()); }

void TaEntity3::AnimationPlay(TaEntity3* entity, TaAnimation* animation, bool loop)
{
    TaToEngine(entity)->SetMetaAnimation(TaToEngine(animation), loop, nullptr);
}

void TaEntity3::AnimationPause(TaEntity3* entity) { TaToEngine(entity)->PauseAnimation(); }
void TaEntity3::AnimationResume(TaEntity3* entity) { TaToEngine(entity)->ResumeAnimation(); }
void TaEntity3::AnimationRestart(TaEntity3* entity) { TaToEngine(entity)->RestartAnimation(); }
bool TaEntity3::AnimationIsPaused(TaEntity3* entity) { return TaToEngine(entity)->IsAnimationPaused(); }
bool TaEntity3::AnimationIsPlaying(TaEntity3* entity) { return TaToEngine(entity)->IsAnimationPlaying(); }
// The player answers for its current animation's playback, else its own flag.
bool TaEntity3::AnimationIsLooping(TaEntity3* entity) { return TaToEngine(entity)->IsAnimationLooping(); }
void TaEntity3::AnimationSetLooping(TaEntity3* entity, bool loop) { TaToEngine(entity)->SetAnimationLooping(loop); }
float TaEntity3::AnimationGetTime(TaEntity3* entity) { return TaToEngine(entity)->GetAnimationTime(); }
void TaEntity3::AnimationSetTime(TaEntity3* entity, float time) { TaToEngine(entity)->SetAnimationTime(time); }
void TaEntity3::AnimationAddTime(TaEntity3* entity, float dt) { TaToEngine(entity)->AddAnimationTime(dt); }

namespace
{
    // Returns a pointer into the entity's own skinning array, or null when that element must not
    // be read. The pointer is borrowed: use it at once and do not keep it.
    const CTaMatrix44* BoneMatrix(const CTaEntity3* entity, int32_t bone)
    {
        // The index is signed, so a negative one has to be refused as well, or it would address
        // memory before the array. With 30 matrices, bones 0 to 29 pass, and -1 and 30 give null.
        // An index in range is still refused while the matrices are not valid.
        if (bone < 0 || bone >= entity->GetSkinningMatrixCount() || !entity->AreMatricesValid())
            return nullptr;
        return entity->GetSkinningMatrices() + bone;
    }
}

const CTaMatrix44& TaEntity3::GetBoneObjectTM(TaEntity3* entity, int32_t bone)
{
    // Static because the function returns a reference: a plain local would be gone by the time the
    // caller read it. Failing calls all share this one matrix.
    static const CTaMatrix44 identity = CTaMatrix44::makeIdentity();
    const CTaMatrix44* matrix = BoneMatrix(TaToEngine(entity), bone);
    // Both branches are lvalues of the same type, so no temporary is made and the reference points
    // at the entity's array or at the shared identity. A caller that needs the value after the
    // pose changes must copy it.
    return matrix ? *matrix : identity;
}

CTaMatrix44 TaEntity3::GetBoneWorldTM(TaEntity3* entity, int32_t bone)
{
    const CTaEntity3* engine = TaToEngine(entity);
    const CTaMatrix44* matrix = BoneMatrix(engine, bone);
    // The bone matrix comes first and the world matrix second; swapping them gives a wrong result
    // once rotation or scale is involved. Without either, a bone at (0, 2, 0) in an entity at (10,
    // 0, 0) ends at (10, 2, 0). The fallback equals using the identity for the bone, which agrees
    // with GetBoneObjectTM. The product is a new matrix, hence the return by value.
    return matrix ? matrix->MultiplyCorrect(engine->GetWorldTM()) : engine->GetWorldTM();
}

void TaEntity3::SetCastShadow(TaEntity3* entity, bool castShadow) { TaToEngine(entity)->SetCastShadow(castShadow); }
bool TaEntity3::IsCastShadow(TaEntity3* entity) { return TaToEngine(entity)->IsCastShadow(); }
void TaEntity3::SetMaterialParam(TaEntity3*, const TTaString<char>&, float) {}
void TaEntity3::SetMaterialParam(TaEntity3*, const TTaString<char>&, const CTaRGBA<float>&) {}
