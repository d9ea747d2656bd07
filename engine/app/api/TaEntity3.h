// TaEntity3: the game API of 3D mesh entities: find, list, destroy. A
// TaEntity3* is the entity's CTaObject address. Static functions only. Main
// thread only.
#pragma once

#include "app/api/TaObject.h"
#include "app/api/TaAnimationPlayer.h"
#include "app/api/TaMesh.h"
#include "objects/TaEntity3.h"

struct TaLayer;

// A mesh whose vertices the game writes.
struct TaMeshDynamic
{
};

struct TaEntity3 : TaObject
{
    static TaEntity3* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void Destroy(TaEntity3* object);
    static void GetEntity3Array(const CTaIdentifier& pool, CTaArray<TaEntity3*>& out);
    // Null; nothing is copied.
    static TaEntity3* Duplicates(TaEntity3* object);

    // A new entity of the layer (given or by name), made by the game; null
    // without a layer.
    static TaEntity3* CreateEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                                    const CTaVector3& position, const CTaEulerAngles& rotation,
                                    const CTaVector3& scale, TaMesh* mesh);
    static TaEntity3* CreateEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& layer,
                                    bool show, const CTaVector3& position, const CTaEulerAngles& rotation,
                                    const CTaVector3& scale, TaMesh* mesh);
    static TaEntity3* CreateEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, TaLayer* layer, bool show,
                                    const CTaVector3& position, const CTaEulerAngles& rotation,
                                    const CTaVector3& scale, TaMeshDynamic* mesh);
    static TaEntity3* CreateEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& layer,
                                    bool show, const CTaVector3& position, const CTaEulerAngles& rotation,
                                    const CTaVector3& scale, TaMeshDynamic* mesh);

    static TaMesh* GetMesh(TaEntity3* entity);
    static TaMeshDynamic* GetMeshDynamic(TaEntity3* entity);

    // Plays the animation (no event handler).
    static void AnimationPlay(TaEntity3* entity, TaAnimation* animation, bool loop);
    static void AnimationPause(TaEntity3* entity);
    static void AnimationResume(TaEntity3* entity);
    static void AnimationRestart(TaEntity3* entity);
    static bool AnimationIsPaused(TaEntity3* entity);
    static bool AnimationIsPlaying(TaEntity3* entity);
    // Without a current animation, the default looping flag; with one,
    // whether its playback loops (false without a playback).
    static bool AnimationIsLooping(TaEntity3* entity);
    // The default flag, and the current animation's playback when there is one.
    static void AnimationSetLooping(TaEntity3* entity, bool loop);
    static float AnimationGetTime(TaEntity3* entity);
    static void AnimationSetTime(TaEntity3* entity, float time);
    static void AnimationAddTime(TaEntity3* entity, float dt);

    // The bone's object-space matrix; the identity for a bone out of range or
    // while the entity has no valid pose.
    static const CTaMatrix44& GetBoneObjectTM(TaEntity3* entity, int32_t bone);
    // The bone's matrix times the entity's world matrix; under the same
    // conditions, the entity's world matrix.
    static CTaMatrix44 GetBoneWorldTM(TaEntity3* entity, int32_t bone);

    static void SetCastShadow(TaEntity3* entity, bool castShadow);
    static bool IsCastShadow(TaEntity3* entity);
    // No effect.
    static void SetMaterialParam(TaEntity3* entity, const TTaString<char>& name, float value);
    static void SetMaterialParam(TaEntity3* entity, const TTaString<char>& name, const CTaRGBA<float>& value);
};

TA_API_HANDLE(TaMeshDynamic, CTaMeshDynamic)

TA_API_OBJECT_HANDLE(TaEntity3, CTaEntity3)
