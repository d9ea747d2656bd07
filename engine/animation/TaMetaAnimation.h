// TaMetaAnimation.h -- meta animations: a timeline of typed key frames laid
// over one motion (a skeleton animation or a property animation), read from
// ".anim" script trees, and the manager that loads them and keeps the
// registry of key-frame types.
#pragma once

#include "core/TaArray.h"
#include "math/TaColor.h"
#include "core/TaIdentifier.h"
#include "core/TaReflectionInformation.h"
#include "core/TaRtti.h"
#include "core/TaRttiRecords.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"
#include "interaction/TaSoundShuffleArray.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaFileHandle;
class CTaMesh;
class CTaMetaAnimationEventHandler;
class CTaMetaAnimationKeyFrameInstance;
class CTaObject;
class CTaParticleSystem;
class CTaPropertyAnimation;
class CTaScriptTreeNode;
class CTaSkeletonAnimation;

// A timed effect of a meta animation. Made by the manager's registry; owned
// by its meta animation.
class CTaMetaAnimationKeyFrame
{
public:
    explicit CTaMetaAnimationKeyFrame(float startTime) : m_startTime(startTime) {}
    CTaMetaAnimationKeyFrame(const CTaMetaAnimationKeyFrame&) = delete;
    CTaMetaAnimationKeyFrame& operator=(const CTaMetaAnimationKeyFrame&) = delete;
    virtual ~CTaMetaAnimationKeyFrame() = default;

    // The colour an editor timeline draws the key with.
    virtual CTaRGB<float> GetTimelineKeyColor() const { return CTaRGB<float>(0.8f, 0.8f, 0.8f); }
    // A new running instance of the kind (not yet created on an object).
    virtual CTaMetaAnimationKeyFrameInstance* CreateInstance() const = 0;
    virtual CTaIdentifier GetTypeIdentifier() const = 0;
    // A copy of GetReflectionInformationArray.
    virtual CTaArray<CTaReflectionInformation> GetVirtualReflectionInformationArray() const
    {
        return GetReflectionInformationArray();
    }
    // Reads the base attributes ("start_time", "duration", "continuous",
    // "position_offset", "attached_bone"); absent ones take 0 / false / zero.
    virtual bool LoadFromStream(const CTaScriptTreeNode* node);
    // Writes "type" and the base attributes in that order.
    virtual bool SaveToStream(CTaScriptTreeNode* node) const;
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaMetaAnimationKeyFrame;
    virtual const CTaRTTI& GetRtti() const { return TYPE; }
    // The editor's property sheet: "StartTime", "Duration", "Continuous",
    // "Offset", "Bone"; each kind's array adds its own after these.
    virtual const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const;

    static int32_t GetMemoryUsage() { return 32; }
    // CreateInstance, then the instance's Create on the object with the handler and this key frame.
    CTaMetaAnimationKeyFrameInstance* CreateKeyFrameInstance(CTaObject* object, CTaMetaAnimationEventHandler* handler);

    float GetStartTime() const { return m_startTime; }
    void SetStartTime(float t) { m_startTime = t; }
    float GetDuration() const { return m_duration; }
    void SetDuration(float d) { m_duration = d; }
    bool GetContinuous() const { return m_continuous; }
    void SetContinuous(bool c) { m_continuous = c; }
    const CTaVector3& GetPositionOffset() const { return m_positionOffset; }
    void SetPositionOffset(const CTaVector3& o) { m_positionOffset = o; }
    int32_t GetBoneIndex() const { return m_attachedBone; }
    void SetBoneIndex(int32_t bone) { m_attachedBone = bone; }

private:
    float m_startTime;
    float m_duration = 1.0f;
    bool m_continuous = false;
    CTaVector3 m_positionOffset{0.0f, 0.0f, 0.0f};
    int32_t m_attachedBone = -1;
};

// Shows a mesh attached to a bone of the object.
class CTaMetaAnimationKeyFrameAttachMesh : public CTaMetaAnimationKeyFrame
{
public:
    using CTaMetaAnimationKeyFrame::CTaMetaAnimationKeyFrame;
    static CTaMetaAnimationKeyFrame* Create(float startTime) { return new CTaMetaAnimationKeyFrameAttachMesh(startTime); }
    static const CTaIdentifier& GetStaticTypeIdentifier();
    CTaIdentifier GetTypeIdentifier() const override { return GetStaticTypeIdentifier(); }
    CTaMetaAnimationKeyFrameInstance* CreateInstance() const override;
    CTaRGB<float> GetTimelineKeyColor() const override { return CTaRGB<float>(0.5f, 1.0f, 1.0f); }
    bool LoadFromStream(const CTaScriptTreeNode* node) override;
    bool SaveToStream(CTaScriptTreeNode* node) const override;
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaMetaAnimationKeyFrameAttachMesh;
    const CTaRTTI& GetRtti() const override { return TYPE; }

    CTaMesh* GetMesh() const { return m_pMesh; }
    void SetMesh(CTaMesh* mesh) { m_pMesh = mesh; }
    // The empty name clears the mesh; any other is looked up by the mesh manager.
    void SetMeshIdentifier(const CTaIdentifier& identifier);

private:
    CTaMesh* m_pMesh = nullptr;
};

// Lights the scene with a light of the dynamic-light pool.
class CTaMetaAnimationKeyFrameEmitLight : public CTaMetaAnimationKeyFrame
{
public:
    using CTaMetaAnimationKeyFrame::CTaMetaAnimationKeyFrame;
    static CTaMetaAnimationKeyFrame* Create(float startTime) { return new CTaMetaAnimationKeyFrameEmitLight(startTime); }
    static const CTaIdentifier& GetStaticTypeIdentifier();
    CTaIdentifier GetTypeIdentifier() const override { return GetStaticTypeIdentifier(); }
    CTaMetaAnimationKeyFrameInstance* CreateInstance() const override;
    CTaRGB<float> GetTimelineKeyColor() const override { return CTaRGB<float>(1.0f, 1.0f, 0.5f); }
    bool LoadFromStream(const CTaScriptTreeNode* node) override;
    bool SaveToStream(CTaScriptTreeNode* node) const override;
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaMetaAnimationKeyFrameEmitLight;
    const CTaRTTI& GetRtti() const override { return TYPE; }
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;

    const CTaRGBA<float>& GetColor() const { return m_color; }
    void SetColor(const CTaRGBA<float>& c) { m_color = c; }
    float GetMultiplier() const { return m_multiplier; }
    void SetMultiplier(float m) { m_multiplier = m; }
    float GetNear() const { return m_near; }
    void SetNear(float n) { m_near = n; }
    float GetFar() const { return m_far; }
    void SetFar(float f) { m_far = f; }

private:
    CTaRGBA<float> m_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_multiplier = 1.0f;
    float m_near = 1.0f;
    float m_far = 1000.0f;
};

// Plays a particle system at the object or its bone.
class CTaMetaAnimationKeyFramePlayParticleSystem : public CTaMetaAnimationKeyFrame
{
public:
    using CTaMetaAnimationKeyFrame::CTaMetaAnimationKeyFrame;
    static CTaMetaAnimationKeyFrame* Create(float startTime)
    {
        return new CTaMetaAnimationKeyFramePlayParticleSystem(startTime);
    }
    static const CTaIdentifier& GetStaticTypeIdentifier();
    CTaIdentifier GetTypeIdentifier() const override { return GetStaticTypeIdentifier(); }
    CTaMetaAnimationKeyFrameInstance* CreateInstance() const override;
    CTaRGB<float> GetTimelineKeyColor() const override { return CTaRGB<float>(0.5f, 0.5f, 1.0f); }
    bool LoadFromStream(const CTaScriptTreeNode* node) override;
    bool SaveToStream(CTaScriptTreeNode* node) const override;
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaMetaAnimationKeyFramePlayParticleSystem;
    const CTaRTTI& GetRtti() const override { return TYPE; }

    CTaParticleSystem* GetParticleSystem() const { return m_pParticleSystem; }
    void SetParticleSystem(CTaParticleSystem* system) { m_pParticleSystem = system; }
    // The empty name clears; any other is looked up by the particle-system manager.
    void SetParticleSystemIdentifier(const CTaIdentifier& identifier);

private:
    CTaParticleSystem* m_pParticleSystem = nullptr;
};

// Plays one of a sound's variants.
class CTaMetaAnimationKeyFramePlaySound : public CTaMetaAnimationKeyFrame
{
public:
    using CTaMetaAnimationKeyFrame::CTaMetaAnimationKeyFrame;
    static CTaMetaAnimationKeyFrame* Create(float startTime) { return new CTaMetaAnimationKeyFramePlaySound(startTime); }
    static const CTaIdentifier& GetStaticTypeIdentifier();
    CTaIdentifier GetTypeIdentifier() const override { return GetStaticTypeIdentifier(); }
    CTaMetaAnimationKeyFrameInstance* CreateInstance() const override;
    CTaRGB<float> GetTimelineKeyColor() const override { return CTaRGB<float>(1.0f, 0.5f, 0.5f); }
    bool LoadFromStream(const CTaScriptTreeNode* node) override;
    bool SaveToStream(CTaScriptTreeNode* node) const override;
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaMetaAnimationKeyFramePlaySound;
    const CTaRTTI& GetRtti() const override { return TYPE; }
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;

    const CTaIdentifier& GetSoundResourceIdentifier() const { return m_soundResource; }
    // Refills the sounds; the random count becomes the number found.
    void SetSoundResourceIdentifier(const CTaIdentifier& identifier);
    bool GetLoop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    int32_t GetRandomCount() const { return m_randomCount; }
    void SetRandomCount(int32_t count);   // 1..10, then refills
    int32_t GetRandomPlay() const { return m_randomPlay; }
    void SetRandomPlay(int32_t chance);   // 1..100
    int32_t GetVolume() const { return m_volume; }
    void SetVolume(int32_t volume);       // 0..100
    int32_t GetVolumeVariation() const { return m_volumeVariation; }
    void SetVolumeVariation(int32_t v);   // 0..99
    int32_t GetPitch() const { return m_pitch; }
    void SetPitch(int32_t pitch);         // 1..1000
    int32_t GetPitchVariation() const { return m_pitchVariation; }
    void SetPitchVariation(int32_t v);    // 0..99
    float GetDistanceMin() const { return m_distanceMin; }
    void SetDistanceMin(float d);         // >= 0; raises the maximum to min + 1
    float GetDistanceMax() const { return m_distanceMax; }
    void SetDistanceMax(float d);         // >= 1; lowers the minimum to max - 1
    CTaSoundShuffleArray& GetSoundsArray() { return m_sounds; }
    // Empties the sounds and fills them anew with the sound and its variants,
    // up to the random count; the count becomes the number found.
    void ResetSoundsArray();

private:
    CTaSoundShuffleArray m_sounds;
    CTaIdentifier m_soundResource;
    bool m_loop = false;
    int32_t m_randomCount = 1;
    int32_t m_randomPlay = 100;
    int32_t m_volume = 100;
    int32_t m_volumeVariation = 0;
    int32_t m_pitch = 100;
    int32_t m_pitchVariation = 0;
    float m_distanceMin = 10000.0f;
    float m_distanceMax = 20000.0f;
};

// Starts a camera effect.
class CTaMetaAnimationKeyFrameStartEffect : public CTaMetaAnimationKeyFrame
{
public:
    // The effects and their names.
    struct EMetaAnimationKeyFrameStartEffect
    {
        enum EValue : int32_t
        {
            shake_camera = 0,
            radial_blur = 1
        };
        // The value of a name, or -1.
        static const STaEnum::SEntry& GetMaps();
        static int32_t GetAsValue(const char* text);
        // The name of a value, or null.
        static const char* DebugString(int32_t value);
    };

    using CTaMetaAnimationKeyFrame::CTaMetaAnimationKeyFrame;
    static CTaMetaAnimationKeyFrame* Create(float startTime) { return new CTaMetaAnimationKeyFrameStartEffect(startTime); }
    static const CTaIdentifier& GetStaticTypeIdentifier();
    CTaIdentifier GetTypeIdentifier() const override { return GetStaticTypeIdentifier(); }
    CTaMetaAnimationKeyFrameInstance* CreateInstance() const override;
    CTaRGB<float> GetTimelineKeyColor() const override { return CTaRGB<float>(1.0f, 0.5f, 1.0f); }
    bool LoadFromStream(const CTaScriptTreeNode* node) override;
    bool SaveToStream(CTaScriptTreeNode* node) const override;
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaMetaAnimationKeyFrameStartEffect;
    const CTaRTTI& GetRtti() const override { return TYPE; }
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;

    int32_t GetEffectType() const { return m_effectType; }
    void SetEffectType(int32_t type) { m_effectType = type; }
    float GetIntensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }

private:
    int32_t m_effectType = EMetaAnimationKeyFrameStartEffect::shake_camera;
    float m_intensity = 0.0f;
};

// Sends an event to game code.
class CTaMetaAnimationKeyFrameTriggerEvent : public CTaMetaAnimationKeyFrame
{
public:
    using CTaMetaAnimationKeyFrame::CTaMetaAnimationKeyFrame;
    static CTaMetaAnimationKeyFrame* Create(float startTime) { return new CTaMetaAnimationKeyFrameTriggerEvent(startTime); }
    static const CTaIdentifier& GetStaticTypeIdentifier();
    CTaIdentifier GetTypeIdentifier() const override { return GetStaticTypeIdentifier(); }
    CTaMetaAnimationKeyFrameInstance* CreateInstance() const override;
    CTaRGB<float> GetTimelineKeyColor() const override { return CTaRGB<float>(0.5f, 1.0f, 0.5f); }
    bool LoadFromStream(const CTaScriptTreeNode* node) override;
    bool SaveToStream(CTaScriptTreeNode* node) const override;
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaMetaAnimationKeyFrameTriggerEvent;
    const CTaRTTI& GetRtti() const override { return TYPE; }
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;

    int32_t GetEventId() const { return m_eventId; }
    void SetEventId(int32_t id) { m_eventId = id; }

private:
    int32_t m_eventId = 0;
};

class CTaMetaAnimation : public CTaResource
{
public:
    explicit CTaMetaAnimation(const CTaIdentifier& name, EStatus status = e_status_unloaded);
    ~CTaMetaAnimation() override;

    void ReleaseResource() override;
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return e_resource_type_meta_animation; }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_meta_animation); }
    void GetResourceMemoryUsage(int& ram, int& vram) const override;

    // Reads a tree whose root is "animation" (another root reads nothing and
    // succeeds); key frames are appended to those already held.
    bool LoadFromStream(const CTaScriptTreeNode* node);
    bool SaveToStream(CTaScriptTreeNode* node) const;
    // Writes Resources\MetaAnimation\<name>.anim under the generic resource
    // path as XML.
    bool SaveToFile() const;

    CTaSkeletonAnimation* GetSkeletonAnimation() const { return m_pSkeletonAnimation; }
    void SetSkeletonAnimation(CTaSkeletonAnimation* animation) { m_pSkeletonAnimation = animation; }
    CTaPropertyAnimation* GetPropertyAnimation() const { return m_pPropertyAnimation; }
    // Also makes this meta animation the animation's event track.
    void SetPropertyAnimation(CTaPropertyAnimation* animation);
    // The skeleton animation's length, else the property animation's duration, else 0.
    float GetLength() const;

    // A new key frame of a registered type appended to the list; null otherwise.
    CTaMetaAnimationKeyFrame* CreateKeyFrame(const CTaIdentifier& type, float startTime);
    // Removes the key frame's first occurrence and deletes it (null does nothing).
    void DestroyKeyFrame(CTaMetaAnimationKeyFrame* keyFrame);
    int32_t GetKeyFrameCount() const { return m_aKeyFrames.GetCount(); }
    CTaMetaAnimationKeyFrame* GetKeyFrame(int32_t i) const { return m_aKeyFrames[i]; }
    int32_t FindKeyFrameIndex(const CTaMetaAnimationKeyFrame* keyFrame) const;
    int32_t GetKeyFrameCountForType(const CTaIdentifier& type) const;

private:
    CTaSkeletonAnimation* m_pSkeletonAnimation = nullptr;
    CTaPropertyAnimation* m_pPropertyAnimation = nullptr;
    CTaArray<CTaMetaAnimationKeyFrame*> m_aKeyFrames;
};

class CTaMetaAnimationManager : public CTaResourceManager<CTaMetaAnimation, CTaMetaAnimationManager>,
                                public CTaSingleton<CTaMetaAnimationManager>
{
    friend class CTaSingleton<CTaMetaAnimationManager>;

public:
    typedef CTaMetaAnimationKeyFrame* (*KeyFrameFactory)(float startTime);

    ~CTaMetaAnimationManager() override;

    void Initialize(const TTaString<char>& resourceFolder, const TTaString<char>& bigFilePath);
    static CTaMetaAnimation* CreateEmptyObject(const TTaString<char>& path);

    // Null for the empty name; loads on first use.
    CTaMetaAnimation* FindMetaAnimation(const CTaIdentifier& identifier)
    {
        return identifier.IsNull() ? nullptr : Find(identifier);
    }
    // A new empty meta animation, loaded, registered with no file; null when
    // the name is taken.
    CTaMetaAnimation* CreateMetaAnimation(const CTaIdentifier& identifier);
    CTaMetaAnimation* GetMetaAnimation(int32_t index) const { return Get(index); }
    int32_t GetMetaAnimationCount() const { return GetCount(); }

    // Appends unless the type is registered already (the first one stays).
    void RegisterKeyFrameType(const CTaIdentifier& type, KeyFrameFactory factory);
    // The six kinds in the start-up order.
    void RegisterDefaultKeyFrameTypes();
    CTaMetaAnimationKeyFrame* CreateKeyFrame(const CTaIdentifier& type, float startTime) const;

private:
    CTaMetaAnimationManager() = default;

    struct SKeyFrameType
    {
        CTaIdentifier type;
        KeyFrameFactory factory = nullptr;
    };
    CTaArray<SKeyFrameType> m_aKeyFrameTypes;
};

// Hands the meta-animation manager to the resource start-up.
void TaInstallMetaAnimationResourceKind();
