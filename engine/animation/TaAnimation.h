// TaAnimation.h -- level animation objects: named sets of keyed tracks kept in
// a level's (or prefab's) pool. A track animates one member of one scene
// object -- a vector, a set of Euler angles or a colour -- through keys placed
// at times, each with an easing for the segment it starts. Evaluate writes the
// interpolated value of every bound track into its member.
//
// Binding: a track's name is "<object>.<member>". The object is looked up in
// the pool "global" of the first kind (2D box dummy, 3D box dummy, dummy
// circle, dummy sphere, 2D entity, 3D entity, light, shape instance, 2D
// spline) whose automatic-name prefix begins the object's name, or else of the
// first of those kinds holding an object of that name; the member is found by
// name among the object's published members, must have the track's value type,
// and the track writes straight into its storage (setters are not called). A
// track whose object or member is missing stays unbound and is skipped.
//
// Easing keys by hand: while the process-wide switch SetEasingKeysEnabled is
// on (off by default), Evaluate reads F1 to F6 of the keyboard and a key just
// pressed sets the easing of the key that starts each evaluated segment (F1
// linear ... F6 step). Game builds leave it off, so their F keys never edit
// animations.
//
// CTaAnimationManager ("animation_manager") holds the animations in pools,
// reads them from "animation" nodes and writes them back. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaEnum.h"
#include "core/TaIdentifier.h"
#include "core/TaManaged.h"
#include "core/TaSingleton.h"
#include "files/TaPooledObjectManager.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaScriptTreeNode;

class CTaAnimationTrackKeyBase
{
public:
    // The easings: the eased fraction g of the segment fraction u.
    struct EType : public TTaEnum<EType>
    {
        enum : int32_t
        {
            e_linear = 0,
            e_slow_in_slow_out = 1,
            e_slow_in_fast_out = 2,
            e_fast_in_slow_out = 3,
            e_fast_in_fast_out = 4,
            e_step = 5,
        };
        static const SEntry& GetMaps();
    };

    CTaAnimationTrackKeyBase() = default;
    CTaAnimationTrackKeyBase(float time, int32_t type) : m_time(time), m_type(type) {}
    CTaAnimationTrackKeyBase(const CTaAnimationTrackKeyBase&) = default;
    CTaAnimationTrackKeyBase& operator=(const CTaAnimationTrackKeyBase&) = default;
    virtual ~CTaAnimationTrackKeyBase() = default;

    float GetTime() const { return m_time; }
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }

    // g for easing `type` at u, in single precision; a value outside the
    // table is linear.
    static float Ease(int32_t type, float u);

private:
    float m_time = 0.0f;
    int32_t m_type = 0;
};

template <class T>
class CTaAnimationTrackKey : public CTaAnimationTrackKeyBase
{
public:
    CTaAnimationTrackKey() = default;
    CTaAnimationTrackKey(float time, int32_t type, const T& value) : CTaAnimationTrackKeyBase(time, type), m_value(value) {}

    const T& GetValue() const { return m_value; }

private:
    T m_value{};
};

template <class T>
class CTaAnimationTrack
{
public:
    explicit CTaAnimationTrack(const CTaIdentifier& name = CTaIdentifier()) : m_name(name), m_keys(16) {}
    virtual ~CTaAnimationTrack() = default;

    // The index of the key: the first key already at that time is kept
    // unchanged; otherwise the key goes before the first later key, or last.
    int32_t AddKey(float time, int32_t type, const T& value);
    // Writes the value at time t into the target (nothing without keys or
    // target): the first key's value before it, the last key's after it.
    void Evaluate(float t);

    const CTaIdentifier& GetName() const { return m_name; }
    int32_t GetKeyCount() const { return m_keys.GetCount(); }
    const CTaAnimationTrackKey<T>& GetKey(int32_t index) const { return m_keys[index]; }
    CTaAnimationTrackKey<T>& GetKey(int32_t index) { return m_keys[index]; }
    T* GetTarget() const { return m_target; }
    void SetTarget(T* target) { m_target = target; }
    // The index of the key that starts the segment found last.
    int32_t GetCurrentSegment() const { return m_current; }

private:
    CTaIdentifier m_name;
    CTaArray<CTaAnimationTrackKey<T>> m_keys;
    T* m_target = nullptr;
    int32_t m_current = 0;
};

class CTaAnimation : public CTaManaged
{
public:
    CTaAnimation(const CTaIdentifier& pool, const CTaIdentifier& name);
    // Copies own copies of the tracks (bound to the same members).
    CTaAnimation(const CTaAnimation& other);
    CTaAnimation& operator=(const CTaAnimation& other);
    ~CTaAnimation() override;

    // Deletes every track.
    void Release() override;
    const CTaIdentifier& GetPoolIdentifier() const override { return m_pool; }

    // Vector tracks, then Euler tracks, then colour tracks.
    void Evaluate(float time);
    // Reads the "animation" node form (name, "track" children with "key"
    // children); never fails.
    bool SerializeFrom(CTaScriptTreeNode* node);
    // Writes nothing: the manager writes animations.
    bool SerializeTo(CTaScriptTreeNode*) { return true; }

    const CTaArray<CTaAnimationTrack<CTaVector3>*>& GetVectorTracks() const { return m_vectorTracks; }
    const CTaArray<CTaAnimationTrack<CTaEulerAngles>*>& GetEulerTracks() const { return m_eulerTracks; }
    const CTaArray<CTaAnimationTrack<CTaRGBA<float>>*>& GetColorTracks() const { return m_colorTracks; }

    // The switch of the F1 to F6 easing edits in Evaluate; off by default.
    static void SetEasingKeysEnabled(bool enabled);
    static bool IsEasingKeysEnabled();

private:
    void CopyTracks(const CTaAnimation& other);

    CTaIdentifier m_pool;
    CTaArray<CTaAnimationTrack<CTaVector3>*> m_vectorTracks;
    CTaArray<CTaAnimationTrack<CTaEulerAngles>*> m_eulerTracks;
    CTaArray<CTaAnimationTrack<CTaRGBA<float>>*> m_colorTracks;
};

class CTaAnimationManager : public CTaPooledObjectManager, public CTaSingleton<CTaAnimationManager>
{
    friend class CTaSingleton<CTaAnimationManager>;

public:
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    TTaString<char> GetNamePrefix() const override { return TTaString<char>("animation_auto"); }
    const CTaIdentifier& GetManagedTypeIdentifier() const override;
    // Animations are not made by the generic creation by type: null.
    CTaManaged* CreateObject(const CTaIdentifier&, CTaScriptTreeNode*) override { return nullptr; }
    // What the level loader calls for an "animation" node: CreateAnimation.
    CTaManaged* ReadObject(const CTaIdentifier& pool, CTaScriptTreeNode* node) override
    {
        return CreateAnimation(pool, node);
    }

    CTaAnimation* CreateAnimation(const CTaIdentifier& pool, const CTaIdentifier& name);
    // The same under the first free "animation_autoNNN" of the pool.
    CTaAnimation* CreateAnimationAutoName(const CTaIdentifier& pool);
    // Null unless the node is an "animation"; else a new animation of the
    // pool read from it.
    CTaAnimation* CreateAnimation(const CTaIdentifier& pool, CTaScriptTreeNode* node);

    // Every "animation" child read into the pool. True.
    bool SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node);
    // One "animation" child per animation of the pool (tracks without keys
    // left out); false for a missing pool.
    bool SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node) override;

private:
    CTaAnimationManager();
};
