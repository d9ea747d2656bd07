/*
 * Loads, saves and edits meta animations: lists of typed key frames set beside a skeleton or
 * property animation that is looked up by name. The manager maps each type identifier to a
 * factory, so loading reads a child's type, asks the manager for a frame and lets that frame read
 * its own fields. The types must therefore be registered before files are loaded, which the
 * start-up hook does right after Initialize. For playing, a key frame makes a running instance
 * bound to an object. The reflection tables at the end give the editor member offsets and, where
 * values are clamped, setters.
 */
#include "animation/TaMetaAnimation.h"

#include "animation/TaAnimInternal.h"
#include "animation/TaAnimLayout.h"
#include "animation/TaMetaAnimationPlayer.h"
#include "animation/TaPropertyAnimation.h"
#include "animation/TaSkeletonAnimation.h"
#include "core/TaId.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "objects/TaMeshManager.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemInstance.h"
#include "scene/TaAttachManager.h"

#include <algorithm>
#include <cstring>

namespace
{

// The registered name of an identifier, "" for none.
TTaString<char> TaNameOf(const CTaIdentifier& identifier)
{
    // The null identifier is answered here without asking the name registry.
    return identifier.IsNull() ? TTaString<char>() : CTaResource::GetNameText(identifier);
}

// The lower bound is applied first and the upper one last: TaClamp(0, 1, 10) gives 1 and
// TaClamp(25, 1, 10) gives 10.
template <class T>
T TaClamp(T v, T lo, T hi)
{
    return std::min(std::max(v, lo), hi);
}

} // namespace

// ---- base key frame -------------------------------------------------------------

bool CTaMetaAnimationKeyFrame::LoadFromStream(const CTaScriptTreeNode* node)
{
    // Derived loaders read their own attributes and then return this method's result, so the
    // common fields are read last. Every scalar has a default, so a node without these attributes
    // still loads.
    const TAID& id = TaAnimIds();
    m_startTime = node->GetAttributeValueAsFloatDefault(id.start_time, 0.0f);
    m_duration = node->GetAttributeValueAsFloatDefault(id.duration, 0.0f);
    m_continuous = node->GetAttributeValueAsIntDefault(id.continuous, 0) != 0;
    // Zeroed beforehand so that a read that writes nothing leaves no earlier offset behind.
    m_positionOffset = CTaVector3(0.0f, 0.0f, 0.0f);
    node->GetAttributeValueAsVector3(id.position_offset, m_positionOffset);
    m_attachedBone = node->GetAttributeValueAsIntDefault(id.attached_bone, 0);
    return true;
}

// Derived savers call this first and then add their own attributes to the same node.
bool CTaMetaAnimationKeyFrame::SaveToStream(CTaScriptTreeNode* node) const
{
    const TAID& id = TaAnimIds();
    // CTaMetaAnimation::LoadFromStream uses this text to choose the factory, so without it the
    // node could not be turned back into the right kind of frame.
    node->AddAttribute(CTaScriptTreeAttribute(id.type, TaNameOf(GetTypeIdentifier())));
    node->AddAttribute(CTaScriptTreeAttribute(id.start_time, m_startTime));
    node->AddAttribute(CTaScriptTreeAttribute(id.duration, m_duration));
    node->AddAttribute(CTaScriptTreeAttribute(id.continuous, m_continuous ? 1 : 0));
    node->AddAttribute(CTaScriptTreeAttribute(id.position_offset, m_positionOffset));
    node->AddAttribute(CTaScriptTreeAttribute(id.attached_bone, m_attachedBone));
    return true;
}

CTaMetaAnimationKeyFrameInstance* CTaMetaAnimationKeyFrame::CreateKeyFrameInstance(CTaObject* object,
                                                                                  CTaMetaAnimationEventHandler* handler)
{
    // CreateInstance is overridden by each kind and picks the instance class; Create then binds it
    // to the object, the handler and this key frame. The particle-system instance reads the key
    // frame again in Start, so the key frame must outlive it.
    CTaMetaAnimationKeyFrameInstance* instance = CreateInstance();
    instance->Create(object, handler, this);
    return instance;
}

// ---- play particle system instance ------------------------------------------------

// Plays a particle-system instance of its own, made through the instance
// manager with an automatic name in the object's layer, at the object or
// pinned to its bone. A continuous key frame's instance, once playing, is
// left to run; Release stops it and destroys it through its manager.
class CTaMetaAnimationKeyFramePlayParticleSystemInstance : public CTaMetaAnimationKeyFrameInstance
{
public:
    // Both steps tolerate an earlier Release, because DestroyInstance leaves the pointer null. The
    // qualified call makes plain that this class's own Stop runs, as virtual dispatch in a
    // destructor would not reach a further derived class.
    ~CTaMetaAnimationKeyFramePlayParticleSystemInstance() override
    {
        CTaMetaAnimationKeyFramePlayParticleSystemInstance::Stop();
        DestroyInstance();
    }

    void Create(CTaObject* object, CTaMetaAnimationEventHandler* handler, CTaMetaAnimationKeyFrame* keyFrame) override
    {
        // The base call binds the object and key frame first; GetLayerObject below depends on that
        // binding.
        CTaMetaAnimationKeyFrameInstance::Create(object, handler, keyFrame);
        const CTaParticleSystem* system = static_cast<CTaMetaAnimationKeyFramePlayParticleSystem*>(keyFrame)
                                              ->GetParticleSystem();
        CTaLayerObject* layerObject = GetLayerObject();
        // Without a particle system, or on an object that is not a layer object, m_pInstance stays
        // null and Start and Stop do nothing.
        if (!system || !layerObject)
            return;
        // Created at the origin with unit scale, since the real position is only set in Start,
        // when the object may have moved.
        m_pInstance = CTaParticleSystemInstanceManager::GetInstance()->CreateParticleSystemInstanceAutoName(
            CTaResourceManagerManager::GetInstance()->GetTopResourcePoolId(), layerObject->GetLayer(),
            system->GetIdentifier(), CTaVector3(0.0f, 0.0f, 0.0f), CTaEulerAngles(0.0f, 0.0f, 0.0f),
            CTaVector3(1.0f, 1.0f, 1.0f));
    }
    void Release() override
    {
        // The particle instance is stopped and destroyed before the base lets go of its own state.
        Stop();
        DestroyInstance();
        CTaMetaAnimationKeyFrameInstance::Release();
    }
    void Start(float timeMultiplier) override
    {
        (void)timeMultiplier;
        const CTaMetaAnimationKeyFrame* key = GetKeyFrame();
        // A continuous effect that is still started or active is not restarted, so repeated starts
        // do not cut it off and begin it again.
        if (m_pInstance && key->GetContinuous() && (m_pInstance->IsStarted() || m_pInstance->IsActive()))
            return;
        // Stopping first also detaches the instance, so the code below attaches it afresh. Stop
        // accepts a null instance, which is why the null test can follow it.
        Stop();
        if (!m_pInstance)
            return;
        // An entity target pins the instance to the bone, so the offset is passed along in the
        // attach point instead of being added to a position.
        if (CTaEntity3* target = GetEntity())
        {
            CTaAttachManager::GetInstance()->AttachToEntityBone(
                m_pInstance, CTaAttachPoint(target, key->GetBoneIndex(), key->GetPositionOffset()), false);
        }
        else
        {
            const CTaMovable* movable = GetMovable();
            // The position is taken once, at start. An object at (10, 0, 0) with an offset of (0,
            // 2, 0) puts the instance at (10, 2, 0); without a movable the offset alone is used.
            const CTaVector3 at = movable ? movable->GetRelativePosition() : CTaVector3(0.0f, 0.0f, 0.0f);
            m_pInstance->SetRelativePosition(at + key->GetPositionOffset(), true);
        }
        // Applies to both branches above, so a pinned instance also receives the object's
        // direction at start.
        if (const CTaMovable* movable = GetMovable())
            m_pInstance->SetDirection(movable->GetDirection(), true);
        // Needed on every start because Stop hides the instance.
        m_pInstance->SetShow(true);
        m_pInstance->Start();
    }
    void Stop() override
    {
        // An instance that is not started is left untouched, so calling Stop twice in a row has no
        // further effect.
        if (!m_pInstance || !m_pInstance->IsStarted())
            return;
        // Called for unpinned instances as well, since nothing here records which branch of Start
        // was taken.
        CTaAttachManager::GetInstance()->DetachFromEntityBone(m_pInstance);
        m_pInstance->SetShow(false);
        m_pInstance->Stop();
    }

private:
    void DestroyInstance()
    {
        if (!m_pInstance)
            return;
        // The manager is handed a separate CTaManaged pointer, and the member is cleared
        // afterwards so that Release followed by the destructor destroys the instance just once.
        CTaManaged* doomed = m_pInstance;
        CTaParticleSystemInstanceManager::GetInstance()->DestroyObject(doomed);
        m_pInstance = nullptr;
    }

    CTaParticleSystemInstance* m_pInstance = nullptr;
};

// Each kind's running instance.
#define TA_KEY_FRAME_INSTANCE(CLASS, INSTANCE)                                                                         \
    CTaMetaAnimationKeyFrameInstance* CLASS::CreateInstance() const { return new INSTANCE(); }

// A new kind of key frame needs a line here, a line in the type table below and a registration in
// RegisterDefaultKeyFrameTypes. Without the registration the manager cannot create it and the
// loader skips its nodes.
TA_KEY_FRAME_INSTANCE(CTaMetaAnimationKeyFrameAttachMesh, CTaMetaAnimationKeyFrameAttachMeshInstance)
TA_KEY_FRAME_INSTANCE(CTaMetaAnimationKeyFrameEmitLight, CTaMetaAnimationKeyFrameEmitLightInstance)
TA_KEY_FRAME_INSTANCE(CTaMetaAnimationKeyFramePlayParticleSystem, CTaMetaAnimationKeyFramePlayParticleSystemInstance)
TA_KEY_FRAME_INSTANCE(CTaMetaAnimationKeyFramePlaySound, CTaMetaAnimationKeyFramePlaySoundInstance)
TA_KEY_FRAME_INSTANCE(CTaMetaAnimationKeyFrameStartEffect, CTaMetaAnimationKeyFrameStartEffectInstance)
TA_KEY_FRAME_INSTANCE(CTaMetaAnimationKeyFrameTriggerEvent, CTaMetaAnimationKeyFrameTriggerEventInstance)
#undef TA_KEY_FRAME_INSTANCE

#define TA_KEY_FRAME_TYPE(CLASS, TEXT)                                                                                 \
    const CTaIdentifier& CLASS::GetStaticTypeIdentifier()                                                              \
    {                                                                                                                  \
        static const CTaIdentifier type(TEXT);                                                                         \
        return type;                                                                                                   \
    }

TA_KEY_FRAME_TYPE(CTaMetaAnimationKeyFrameAttachMesh, "attach_mesh")
TA_KEY_FRAME_TYPE(CTaMetaAnimationKeyFrameEmitLight, "emit_light")
TA_KEY_FRAME_TYPE(CTaMetaAnimationKeyFramePlayParticleSystem, "play_particle_system")
TA_KEY_FRAME_TYPE(CTaMetaAnimationKeyFramePlaySound, "play_sound")
TA_KEY_FRAME_TYPE(CTaMetaAnimationKeyFrameStartEffect, "start_effect")
TA_KEY_FRAME_TYPE(CTaMetaAnimationKeyFrameTriggerEvent, "trigger_event")
#undef TA_KEY_FRAME_TYPE

// ---- attach mesh ------------------------------------------------------------------

void CTaMetaAnimationKeyFrameAttachMesh::SetMeshIdentifier(const CTaIdentifier& identifier)
{
    // Only the mesh pointer is kept, not the requested name. The saver takes the name from the
    // mesh, so while the pointer is null it writes an empty one.
    m_pMesh = identifier.IsNull() ? nullptr : CTaMeshManager::GetInstance()->FindMesh(identifier);
}

bool CTaMetaAnimationKeyFrameAttachMesh::LoadFromStream(const CTaScriptTreeNode* node)
{
    SetMeshIdentifier(CTaIdentifier(node->GetAttributeValueAsString(TaAnimIds().mesh_name)));
    return CTaMetaAnimationKeyFrame::LoadFromStream(node);
}

bool CTaMetaAnimationKeyFrameAttachMesh::SaveToStream(CTaScriptTreeNode* node) const
{
    CTaMetaAnimationKeyFrame::SaveToStream(node);
    node->AddAttribute(CTaScriptTreeAttribute(
        TaAnimIds().mesh_name, m_pMesh ? TaNameOf(m_pMesh->GetIdentifier()) : TTaString<char>()));
    return true;
}

// ---- emit light -------------------------------------------------------------------

bool CTaMetaAnimationKeyFrameEmitLight::LoadFromStream(const CTaScriptTreeNode* node)
{
    const TAID& id = TaAnimIds();
    // The file holds three colour components and alpha is fixed at 1. The saver writes only red,
    // green and blue, so a load and save round trip keeps the stored colour.
    CTaRGB<float> rgb(0.0f, 0.0f, 0.0f);
    node->GetAttributeValueAsColor(id.color, rgb);
    m_color = CTaRGBA<float>(rgb.r, rgb.g, rgb.b, 1.0f);
    m_multiplier = node->GetAttributeValueAsFloatDefault(id.multiplier, 1.0f);
    m_near = node->GetAttributeValueAsFloatDefault(id.near_, 1.0f);
    m_far = node->GetAttributeValueAsFloatDefault(id.far_, 100.0f);
    return CTaMetaAnimationKeyFrame::LoadFromStream(node);
}

bool CTaMetaAnimationKeyFrameEmitLight::SaveToStream(CTaScriptTreeNode* node) const
{
    const TAID& id = TaAnimIds();
    CTaMetaAnimationKeyFrame::SaveToStream(node);
    node->AddAttribute(CTaScriptTreeAttribute(id.color, CTaRGB<float>(m_color.r, m_color.g, m_color.b)));
    node->AddAttribute(CTaScriptTreeAttribute(id.multiplier, m_multiplier));
    node->AddAttribute(CTaScriptTreeAttribute(id.near_, m_near));
    node->AddAttribute(CTaScriptTreeAttribute(id.far_, m_far));
    return true;
}

// ---- play particle system ---------------------------------------------------------

void CTaMetaAnimationKeyFramePlayParticleSystem::SetParticleSystemIdentifier(const CTaIdentifier& identifier)
{
    // As with the mesh, only the pointer is kept and the saver gets the name from it.
    m_pParticleSystem =
        identifier.IsNull() ? nullptr : CTaParticleSystemManager::GetInstance()->FindParticleSystem(identifier);
}

bool CTaMetaAnimationKeyFramePlayParticleSystem::LoadFromStream(const CTaScriptTreeNode* node)
{
    SetParticleSystemIdentifier(CTaIdentifier(node->GetAttributeValueAsString(TaAnimIds().particle_system)));
    return CTaMetaAnimationKeyFrame::LoadFromStream(node);
}

bool CTaMetaAnimationKeyFramePlayParticleSystem::SaveToStream(CTaScriptTreeNode* node) const
{
    CTaMetaAnimationKeyFrame::SaveToStream(node);
    node->AddAttribute(
        CTaScriptTreeAttribute(TaAnimIds().particle_system,
                               m_pParticleSystem ? TaNameOf(m_pParticleSystem->GetIdentifier()) : TTaString<char>()));
    return true;
}

// ---- play sound -------------------------------------------------------------------

void CTaMetaAnimationKeyFramePlaySound::ResetSoundsArray()
{
    // The old sounds are released before the array is filled again from the current resource and
    // count.
    m_sounds.Release();
    m_sounds.Initialize(m_soundResource, m_randomCount);
    // The count is taken back from the array, so the value shown in the editor and saved to file
    // is the number the array reports, which need not be the one requested.
    m_randomCount = m_sounds.GetCount();
}

void CTaMetaAnimationKeyFramePlaySound::SetSoundResourceIdentifier(const CTaIdentifier& identifier)
{
    m_soundResource = identifier;
    ResetSoundsArray();
}

void CTaMetaAnimationKeyFramePlaySound::SetRandomCount(int32_t count)
{
    // Clamped before the array is rebuilt, so at most 10 sounds are ever requested from this
    // setter: 25 asks for 10 and 0 asks for 1.
    m_randomCount = TaClamp(count, 1, 10);
    ResetSoundsArray();
}

// These setters clamp and do not reject: SetPitch(0) stores 1 and SetVolumeVariation(150) stores
// 99. The loader and the editor both go through them, so neither can store a value outside the
// range.
void CTaMetaAnimationKeyFramePlaySound::SetRandomPlay(int32_t chance) { m_randomPlay = TaClamp(chance, 1, 100); }
void CTaMetaAnimationKeyFramePlaySound::SetVolume(int32_t volume) { m_volume = TaClamp(volume, 0, 100); }
void CTaMetaAnimationKeyFramePlaySound::SetVolumeVariation(int32_t v) { m_volumeVariation = TaClamp(v, 0, 99); }
void CTaMetaAnimationKeyFramePlaySound::SetPitch(int32_t pitch) { m_pitch = TaClamp(pitch, 1, 1000); }
void CTaMetaAnimationKeyFramePlaySound::SetPitchVariation(int32_t v) { m_pitchVariation = TaClamp(v, 0, 99); }

// Keeps the maximum at least 1 above the minimum by pushing the maximum up. With a maximum of
// 20000, setting the minimum to 30000 moves the maximum to 30001.
void CTaMetaAnimationKeyFramePlaySound::SetDistanceMin(float d)
{
    m_distanceMin = std::max(d, 0.0f);
    m_distanceMax = std::max(m_distanceMax, m_distanceMin + 1.0f);
}

// The counterpart pushes the minimum down: with a minimum of 10000, a maximum of 5000 lowers it to
// 4999. The floor of 1 leaves room for a minimum of 0.
void CTaMetaAnimationKeyFramePlaySound::SetDistanceMax(float d)
{
    m_distanceMax = std::max(d, 1.0f);
    m_distanceMin = std::min(m_distanceMin, m_distanceMax - 1.0f);
}

bool CTaMetaAnimationKeyFramePlaySound::LoadFromStream(const CTaScriptTreeNode* node)
{
    const TAID& id = TaAnimIds();
    // Assigned directly, without rebuilding the sound array. SetRandomCount below does the
    // rebuild, so the resource must be in place before that call, and the array is built once per
    // load, not twice.
    m_soundResource = CTaIdentifier(node->GetAttributeValueAsString(id.sound_resource));
    // Only the exact value 1 turns looping on, whereas the base class takes any non-zero number as
    // continuous.
    m_loop = node->GetAttributeValueAsIntDefault(id.loop, 0) == 1;
    SetVolume(node->GetAttributeValueAsIntDefault(id.volume, 100));
    SetVolumeVariation(node->GetAttributeValueAsIntDefault(id.volume_variation, 0));
    SetPitch(node->GetAttributeValueAsIntDefault(id.pitch, 100));
    SetPitchVariation(node->GetAttributeValueAsIntDefault(id.pitch_variation, 0));
    SetRandomCount(node->GetAttributeValueAsIntDefault(id.random_count, 1));
    SetRandomPlay(node->GetAttributeValueAsIntDefault(id.random_play, 100));
    // The minimum is set before the maximum, so in a conflict the maximum wins: 100 and 100 in the
    // file end as a minimum of 99 and a maximum of 100. The usual case, 500 and 1000, passes
    // through unchanged.
    SetDistanceMin(node->GetAttributeValueAsFloatDefault(id.distance_min, 10000.0f));
    SetDistanceMax(node->GetAttributeValueAsFloatDefault(id.distance_max, 20000.0f));
    return CTaMetaAnimationKeyFrame::LoadFromStream(node);
}

bool CTaMetaAnimationKeyFramePlaySound::SaveToStream(CTaScriptTreeNode* node) const
{
    const TAID& id = TaAnimIds();
    CTaMetaAnimationKeyFrame::SaveToStream(node);
    node->AddAttribute(CTaScriptTreeAttribute(id.sound_resource, TaNameOf(m_soundResource)));
    node->AddAttribute(CTaScriptTreeAttribute(id.loop, m_loop ? 1 : 0));
    node->AddAttribute(CTaScriptTreeAttribute(id.volume, m_volume));
    node->AddAttribute(CTaScriptTreeAttribute(id.volume_variation, m_volumeVariation));
    node->AddAttribute(CTaScriptTreeAttribute(id.pitch, m_pitch));
    node->AddAttribute(CTaScriptTreeAttribute(id.pitch_variation, m_pitchVariation));
    // Written after any adjustment by ResetSoundsArray, so a saved file holds the adjusted count.
    node->AddAttribute(CTaScriptTreeAttribute(id.random_count, m_randomCount));
    node->AddAttribute(CTaScriptTreeAttribute(id.random_play, m_randomPlay));
    node->AddAttribute(CTaScriptTreeAttribute(id.distance_min, m_distanceMin));
    node->AddAttribute(CTaScriptTreeAttribute(id.distance_max, m_distanceMax));
    return true;
}

// ---- start effect -----------------------------------------------------------------

namespace
{
// The position in this table is the effect's numeric value, and the text is what files store.
// Reordering the names would change the meaning of values held in memory. The bound of 2 is
// repeated in the three functions below and must grow with the table.
const char* const kEffectNames[] = {"shake_camera", "radial_blur"};
}

int32_t CTaMetaAnimationKeyFrameStartEffect::EMetaAnimationKeyFrameStartEffect::GetAsValue(const char* text)
{
    // Null text ends the loop before the first comparison and gives -1. The comparison is exact,
    // so letter case matters.
    for (int32_t i = 0; text && i < 2; ++i)
    {
        if (std::strcmp(text, kEffectNames[i]) == 0)
            return i;
    }
    return -1;
}

const STaEnum::SEntry& CTaMetaAnimationKeyFrameStartEffect::EMetaAnimationKeyFrameStartEffect::GetMaps()
{
    // Built once, on the first call. The reflection record of the key frame stores the address of
    // this map, so it has to have static lifetime.
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        for (int32_t i = 0; i < 2; ++i)
            maps.AddPair(i, kEffectNames[i]);
        return maps;
    }();
    return s_maps;
}

const char* CTaMetaAnimationKeyFrameStartEffect::EMetaAnimationKeyFrameStartEffect::DebugString(int32_t value)
{
    // The range test protects the table lookup; the saver turns the null result into an empty
    // name.
    return value >= 0 && value < 2 ? kEffectNames[value] : nullptr;
}

bool CTaMetaAnimationKeyFrameStartEffect::LoadFromStream(const CTaScriptTreeNode* node)
{
    const TAID& id = TaAnimIds();
    TTaString<char> name;
    // A missing or unknown name leaves the effect type as it was, so the -1 from GetAsValue is
    // never stored.
    if (node->GetAttributeValueAsString(id.effect_name, name))
    {
        const int32_t value = EMetaAnimationKeyFrameStartEffect::GetAsValue(name.GetText());
        if (value >= 0)
            m_effectType = value;
    }
    m_intensity = node->GetAttributeValueAsFloatDefault(id.intensity, 0.0f);
    return CTaMetaAnimationKeyFrame::LoadFromStream(node);
}

bool CTaMetaAnimationKeyFrameStartEffect::SaveToStream(CTaScriptTreeNode* node) const
{
    const TAID& id = TaAnimIds();
    CTaMetaAnimationKeyFrame::SaveToStream(node);
    const char* name = EMetaAnimationKeyFrameStartEffect::DebugString(m_effectType);
    node->AddAttribute(CTaScriptTreeAttribute(id.effect_name, name ? name : ""));
    node->AddAttribute(CTaScriptTreeAttribute(id.intensity, m_intensity));
    return true;
}

// ---- trigger event ----------------------------------------------------------------

bool CTaMetaAnimationKeyFrameTriggerEvent::LoadFromStream(const CTaScriptTreeNode* node)
{
    // A node without an event id gets 0, so a frame that is loaded again does not keep its former
    // id.
    m_eventId = node->GetAttributeValueAsIntDefault(TaAnimIds().event_id, 0);
    return CTaMetaAnimationKeyFrame::LoadFromStream(node);
}

bool CTaMetaAnimationKeyFrameTriggerEvent::SaveToStream(CTaScriptTreeNode* node) const
{
    CTaMetaAnimationKeyFrame::SaveToStream(node);
    node->AddAttribute(CTaScriptTreeAttribute(TaAnimIds().event_id, m_eventId));
    return true;
}

// ---- CTaMetaAnimation -------------------------------------------------------------

CTaMetaAnimation::CTaMetaAnimation(const CTaIdentifier& name, EStatus status)
    : CTaResource(name, TaAnimIds().resource_type_meta_animation, status)
{
}

CTaMetaAnimation::~CTaMetaAnimation()
{
    // The key frames have to go first: Deallocate gives up the array's storage, and with it the
    // pointers needed to delete them.
    ReleaseResource();
    m_aKeyFrames.Deallocate();
}

void CTaMetaAnimation::ReleaseResource()
{
    // The key frames are owned here and deleted one by one. The skeleton and property animations
    // are not deleted, since they were merely looked up in or passed in from elsewhere.
    for (int32_t i = 0; i < m_aKeyFrames.GetCount(); ++i)
        delete m_aKeyFrames[i];
    // The count drops to zero so that a second call, such as the one from the destructor, finds
    // nothing left to delete.
    m_aKeyFrames.SetCount(0);
}

bool CTaMetaAnimation::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML serializer;
    // The tests run left to right, so a null handle or a failed parse ends the load before the
    // tree is used. The tree lives only for this call, so key frames must copy their values out of
    // it and keep no node pointers.
    return handle && serializer.LoadSmlFromFileHandle(tree, handle) && LoadFromStream(tree.GetRootNode());
}

void CTaMetaAnimation::GetResourceMemoryUsage(int& ram, int& vram) const
{
    // The pointer array is counted by capacity, including unused slots. With 8-byte pointers, a
    // capacity of 8 and 3 key frames, this gives 64 bytes plus 3 times the key frame size below.
    ram = static_cast<int>(sizeof(CTaMetaAnimationKeyFrame*)) * m_aKeyFrames.GetCapacity();
    for (int32_t i = 0; i < m_aKeyFrames.GetCount(); ++i)
    {
        // Counted at the size of the base class, whatever the actual kind of frame.
        if (m_aKeyFrames[i])
            ram += static_cast<int>(sizeof(CTaMetaAnimationKeyFrame));
    }
    vram = 0;
}

bool CTaMetaAnimation::LoadFromStream(const CTaScriptTreeNode* node)
{
    if (!node)
        return false;
    const TAID& id = TaAnimIds();
    // A node with another identifier counts as holding nothing for this class and is no error;
    // only a null node makes this test block fail.
    if (node->GetIdentifier() != id.animation)
        return true;
    const TTaString<char>& skeleton = node->GetAttributeValueAsString(id.skeleton_animation);
    // An empty attribute leaves the pointer unchanged, while a given name replaces it with
    // whatever the lookup returns.
    if (!skeleton.IsEmpty())
        m_pSkeletonAnimation = CTaSkeletonAnimationManager::GetInstance()->FindSkeletonAnimation(CTaIdentifier(skeleton));
    const TTaString<char>& property = node->GetAttributeValueAsString(id.property_animation);
    if (!property.IsEmpty())
    {
        m_pPropertyAnimation = CTaAnimationResManager::GetInstance()->FindAnimation(CTaIdentifier(property));
        // Links the property animation back to this object as its event track, the same link
        // SetPropertyAnimation makes for a non-null animation.
        if (m_pPropertyAnimation)
            m_pPropertyAnimation->SetEventTrack(this);
    }
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = node->GetChild(i);
        if (child->GetIdentifier() != id.keyframe)
            continue;
        // The start time of 0 is temporary, as the frame's own LoadFromStream sets it from the
        // attribute.
        CTaMetaAnimationKeyFrame* keyFrame = CTaMetaAnimationManager::GetInstance()->CreateKeyFrame(
            CTaIdentifier(child->GetAttributeValueAsString(id.type)), 0.0f);
        // A type that is not registered is passed over, and the remaining key frames still load.
        if (!keyFrame)
            continue;
        // The list takes ownership only of frames that loaded; a failed one is deleted at once
        // because nothing else points to it.
        if (keyFrame->LoadFromStream(child))
            m_aKeyFrames.Add(keyFrame);
        else
            delete keyFrame;
    }
    return true;
}

bool CTaMetaAnimation::SaveToStream(CTaScriptTreeNode* node) const
{
    if (!node)
        return false;
    const TAID& id = TaAnimIds();
    if (node->GetIdentifier() != id.animation)
        return true;
    // The attribute is left out when there is no animation, which the loader reads as no change to
    // its pointer.
    if (m_pSkeletonAnimation)
        node->AddAttribute(CTaScriptTreeAttribute(id.skeleton_animation, TaNameOf(m_pSkeletonAnimation->GetIdentifier())));
    if (m_pPropertyAnimation)
        node->AddAttribute(CTaScriptTreeAttribute(id.property_animation, TaNameOf(m_pPropertyAnimation->GetIdentifier())));
    for (int32_t i = 0; i < m_aKeyFrames.GetCount(); ++i)
    {
        // A fresh node per key frame, under the identifier the loader looks for among the
        // children. It joins the tree before it is filled, so if a frame fails to save, its partly
        // written node remains in the tree.
        CTaScriptTreeNode* child = new CTaScriptTreeNode(id.keyframe);
        node->AddChild(child);
        if (!m_aKeyFrames[i]->SaveToStream(child))
            return false;
    }
    return true;
}

bool CTaMetaAnimation::SaveToFile() const
{
    // The root identifier passed here is the one SaveToStream tests for; with another one it would
    // return true and write nothing. The extension matches the one the manager scans for.
    return TaAnimSaveXmlFile(TTaString<char>(), "Resources\\MetaAnimation\\", GetIdentifier(), ".anim",
                             TaAnimIds().animation, "Saving meta animation : \"%s\"",
                             "Unable to save meta animation file : \"%s\"\n",
                             [this](CTaScriptTreeNode* root) { return SaveToStream(root); });
}

void CTaMetaAnimation::SetPropertyAnimation(CTaPropertyAnimation* animation)
{
    // Null is accepted and just clears the pointer.
    m_pPropertyAnimation = animation;
    if (animation)
        animation->SetEventTrack(this);
}

float CTaMetaAnimation::GetLength() const
{
    // The skeleton animation decides the length when both are set: 2 seconds of skeleton and 5 of
    // property animation give 2.
    if (m_pSkeletonAnimation)
        return m_pSkeletonAnimation->GetLength();
    if (m_pPropertyAnimation)
        return m_pPropertyAnimation->GetDuration();
    return 0.0f;
}

CTaMetaAnimationKeyFrame* CTaMetaAnimation::CreateKeyFrame(const CTaIdentifier& type, float startTime)
{
    CTaMetaAnimationKeyFrame* keyFrame = CTaMetaAnimationManager::GetInstance()->CreateKeyFrame(type, startTime);
    // An unregistered type gives null, which is returned but not listed, so the other loops can
    // use the entries without a null test.
    if (keyFrame)
        m_aKeyFrames.Add(keyFrame);
    return keyFrame;
}

void CTaMetaAnimation::DestroyKeyFrame(CTaMetaAnimationKeyFrame* keyFrame)
{
    if (!keyFrame)
        return;
    // Found by pointer, so an equal-looking key frame elsewhere in the list is not affected.
    const int32_t index = FindKeyFrameIndex(keyFrame);
    if (index >= 0)
    {
        // The later entries move down one place to keep their order: removing B from A, B, C
        // leaves A, C and a count of 2.
        for (int32_t i = index; i + 1 < m_aKeyFrames.GetCount(); ++i)
            m_aKeyFrames[i] = m_aKeyFrames[i + 1];
        m_aKeyFrames.SetCount(m_aKeyFrames.GetCount() - 1);
    }
    // Deleted whether or not it was in the list, so the caller's pointer is invalid after this
    // call in either case.
    delete keyFrame;
}

int32_t CTaMetaAnimation::FindKeyFrameIndex(const CTaMetaAnimationKeyFrame* keyFrame) const
{
    for (int32_t i = 0; i < m_aKeyFrames.GetCount(); ++i)
    {
        if (m_aKeyFrames[i] == keyFrame)
            return i;
    }
    return -1;
}

int32_t CTaMetaAnimation::GetKeyFrameCountForType(const CTaIdentifier& type) const
{
    int32_t count = 0;
    for (int32_t i = 0; i < m_aKeyFrames.GetCount(); ++i)
    {
        if (m_aKeyFrames[i]->GetTypeIdentifier() == type)
            ++count;
    }
    return count;
}

// ---- CTaMetaAnimationManager ------------------------------------------------------

CTaMetaAnimationManager::~CTaMetaAnimationManager()
{
    m_aKeyFrameTypes.Deallocate();
    Release();
}

void CTaMetaAnimationManager::Initialize(const TTaString<char>& resourceFolder, const TTaString<char>& bigFilePath)
{
    (void)bigFilePath; // loose files only
    // Set before AddManager, so that the manager already bears its resource type when it is added.
    SetIdentifier(TaAnimIds().resource_type_meta_animation);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    ScanForFileType(resourceFolder, TTaString<char>("anim"));
}

CTaMetaAnimation* CTaMetaAnimationManager::CreateEmptyObject(const TTaString<char>& path)
{
    // The resource is named after the file, so a meta animation is found by its file name and not
    // by its full path.
    return new CTaMetaAnimation(CTaIdentifier(CTaFilePath(path, false).getFileName()));
}

CTaMetaAnimation* CTaMetaAnimationManager::CreateMetaAnimation(const CTaIdentifier& identifier)
{
    // An identifier that is already taken gives null and not the existing object, so callers have
    // to test the result.
    if (FindExist(identifier))
        return nullptr;
    // Created in memory with nothing to read from disk, hence the loaded status and the empty
    // path.
    CTaMetaAnimation* meta = new CTaMetaAnimation(identifier, CTaResource::e_status_loaded);
    AddObject(meta, TTaString<char>());
    return meta;
}

void CTaMetaAnimationManager::RegisterKeyFrameType(const CTaIdentifier& type, KeyFrameFactory factory)
{
    // The first registration of a type stays in force and a later one is ignored, so running
    // RegisterDefaultKeyFrameTypes again adds no entries.
    for (int32_t i = 0; i < m_aKeyFrameTypes.GetCount(); ++i)
    {
        if (m_aKeyFrameTypes[i].type == type)
            return;
    }
    SKeyFrameType entry;
    entry.type = type;
    entry.factory = factory;
    m_aKeyFrameTypes.Add(entry);
}

void CTaMetaAnimationManager::RegisterDefaultKeyFrameTypes()
{
    RegisterKeyFrameType(CTaMetaAnimationKeyFrameAttachMesh::GetStaticTypeIdentifier(),
                         &CTaMetaAnimationKeyFrameAttachMesh::Create);
    RegisterKeyFrameType(CTaMetaAnimationKeyFrameStartEffect::GetStaticTypeIdentifier(),
                         &CTaMetaAnimationKeyFrameStartEffect::Create);
    RegisterKeyFrameType(CTaMetaAnimationKeyFrameEmitLight::GetStaticTypeIdentifier(),
                         &CTaMetaAnimationKeyFrameEmitLight::Create);
    RegisterKeyFrameType(CTaMetaAnimationKeyFramePlayParticleSystem::GetStaticTypeIdentifier(),
                         &CTaMetaAnimationKeyFramePlayParticleSystem::Create);
    RegisterKeyFrameType(CTaMetaAnimationKeyFramePlaySound::GetStaticTypeIdentifier(),
                         &CTaMetaAnimationKeyFramePlaySound::Create);
    RegisterKeyFrameType(CTaMetaAnimationKeyFrameTriggerEvent::GetStaticTypeIdentifier(),
                         &CTaMetaAnimationKeyFrameTriggerEvent::Create);
}

CTaMetaAnimationKeyFrame* CTaMetaAnimationManager::CreateKeyFrame(const CTaIdentifier& type, float startTime) const
{
    for (int32_t i = 0; i < m_aKeyFrameTypes.GetCount(); ++i)
    {
        // The factory receives the start time and allocates the frame; whoever called has to list
        // it or delete it.
        if (m_aKeyFrameTypes[i].type == type)
            return m_aKeyFrameTypes[i].factory(startTime);
    }
    return nullptr;
}

namespace
{

void TaStartupInitializeMetaAnimations(const STaResourceKindPaths& paths)
{
    CTaMetaAnimationManager* manager = CTaMetaAnimationManager::GetInstance();
    // Either path list may be empty, in which case an empty string is passed in place of its first
    // element. Entries after the first are not used.
    manager->Initialize(paths.folders.GetCount() ? paths.folders[0] : TTaString<char>(),
                        paths.bigFiles.GetCount() ? paths.bigFiles[0] : TTaString<char>());
    // Initialize only scans for files, but loading them needs the factories, so the types are
    // registered before this hook returns.
    manager->RegisterDefaultKeyFrameTypes();
}

void TaStartupReleaseMetaAnimations()
{
    // Asks IsInstanced first, so shutdown does not call GetInstance when no manager was ever made.
    if (CTaMetaAnimationManager::IsInstanced())
        CTaMetaAnimationManager::GetInstance()->Release();
}

} // namespace

void TaInstallMetaAnimationResourceKind()
{
    // Only stores the two hooks; nothing is scanned or registered until the start-up hook is
    // called.
    TaSetResourceKindHooks(e_resource_kind_meta_animations, &TaStartupInitializeMetaAnimations,
                           &TaStartupReleaseMetaAnimations);
}

// ---- editor reflection ------------------------------------------------------------

namespace
{

using CTaInfo = CTaReflectionInformation;

// A reflected value written through the key frame's setter, so the editor
// keeps its clamps and couplings (the value is read at the member).
template <class Key, class Value, void (Key::*Set)(Value)>
void ReflectSet(void* object, const void* value)
{
    (static_cast<Key*>(object)->*Set)(*static_cast<const Value*>(value));
}

CTaInfo Title(const char* name)
{
    // A heading has no member behind it, so its offset is 0 and it carries no setter.
    return CTaInfo(CTaIdentifier(name), CTaInfo::e_title, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Pass a setter for a field with limits or side effects; without one the record offers nothing but
// the member's offset, and no clamp is applied.
CTaInfo Member(const char* name, CTaInfo::EType type, int32_t offset, CTaInfo::SetterFunction setter = nullptr)
{
    return CTaInfo(CTaIdentifier(name), type, offset, nullptr, nullptr, nullptr, setter, nullptr);
}

} // namespace

const CTaArray<CTaReflectionInformation>& CTaMetaAnimationKeyFrame::GetReflectionInformationArray() const
{
    // Built on the first call and shared by all key frames. That works because the records hold
    // offsets within the class and no object addresses.
    static const CTaArray<CTaInfo> s_records = [] {
        using K = CTaMetaAnimationKeyFrame;
        CTaArray<CTaInfo> records;
        records.Add(Member("StartTime", CTaInfo::e_float, TA_REFLECTION_OFFSET(K, m_startTime)));
        records.Add(Member("Duration", CTaInfo::e_float, TA_REFLECTION_OFFSET(K, m_duration)));
        records.Add(Member("Continuous", CTaInfo::e_bool, TA_REFLECTION_OFFSET(K, m_continuous)));
        records.Add(Member("Offset", CTaInfo::e_vector3, TA_REFLECTION_OFFSET(K, m_positionOffset)));
        records.Add(Member("Bone", CTaInfo::e_int, TA_REFLECTION_OFFSET(K, m_attachedBone)));
        return records;
    }();
    return s_records;
}

const CTaArray<CTaReflectionInformation>& CTaMetaAnimationKeyFrameEmitLight::GetReflectionInformationArray() const
{
    static const CTaArray<CTaInfo> s_records = [this] {
        using K = CTaMetaAnimationKeyFrameEmitLight;
        // The qualified name bypasses virtual dispatch; a plain call would come back into this
        // function while its static is still being built. The result is copied, so the additions
        // below do not reach the base class's table.
        CTaArray<CTaInfo> records = CTaMetaAnimationKeyFrame::GetReflectionInformationArray();
        records.Add(Member("Color", CTaInfo::e_color, TA_REFLECTION_OFFSET(K, m_color)));
        records.Add(Member("Multiplier", CTaInfo::e_float, TA_REFLECTION_OFFSET(K, m_multiplier)));
        // A title goes in ahead of the members it heads, so the order of these Add calls matters.
        records.Add(Title("Attenuation"));
        records.Add(Member("Near", CTaInfo::e_float, TA_REFLECTION_OFFSET(K, m_near)));
        records.Add(Member("Far", CTaInfo::e_float, TA_REFLECTION_OFFSET(K, m_far)));
        return records;
    }();
    return s_records;
}

const CTaArray<CTaReflectionInformation>& CTaMetaAnimationKeyFramePlaySound::GetReflectionInformationArray() const
{
    static const CTaArray<CTaInfo> s_records = [this] {
        using K = CTaMetaAnimationKeyFramePlaySound;
        CTaArray<CTaInfo> records = CTaMetaAnimationKeyFrame::GetReflectionInformationArray();
        records.Add(Member("Loop", CTaInfo::e_bool, TA_REFLECTION_OFFSET(K, m_loop)));
        // The setter is essential here: writing the member alone would skip the rebuild of the
        // sound array.
        records.Add(Member("Sound Count", CTaInfo::e_int, TA_REFLECTION_OFFSET(K, m_randomCount),
                           &ReflectSet<K, int32_t, &K::SetRandomCount>));
        records.Add(Member("Play Chance", CTaInfo::e_int, TA_REFLECTION_OFFSET(K, m_randomPlay),
                           &ReflectSet<K, int32_t, &K::SetRandomPlay>));
        // Volume and pitch both have members called "Base" and "Variation", so only their place
        // after the right title tells them apart.
        records.Add(Title("Volume"));
        records.Add(Member("Base", CTaInfo::e_int, TA_REFLECTION_OFFSET(K, m_volume), &ReflectSet<K, int32_t, &K::SetVolume>));
        records.Add(Member("Variation", CTaInfo::e_int, TA_REFLECTION_OFFSET(K, m_volumeVariation),
                           &ReflectSet<K, int32_t, &K::SetVolumeVariation>));
        records.Add(Title("Pitch"));
        records.Add(Member("Base", CTaInfo::e_int, TA_REFLECTION_OFFSET(K, m_pitch), &ReflectSet<K, int32_t, &K::SetPitch>));
        records.Add(Member("Variation", CTaInfo::e_int, TA_REFLECTION_OFFSET(K, m_pitchVariation),
                           &ReflectSet<K, int32_t, &K::SetPitchVariation>));
        records.Add(Title("Distance"));
        // Both distances go through their setters, so editing one can also move the other to keep
        // them at least 1 apart.
        records.Add(Member("Min", CTaInfo::e_float, TA_REFLECTION_OFFSET(K, m_distanceMin),
                           &ReflectSet<K, float, &K::SetDistanceMin>));
        records.Add(Member("Max", CTaInfo::e_float, TA_REFLECTION_OFFSET(K, m_distanceMax),
                           &ReflectSet<K, float, &K::SetDistanceMax>));
        return records;
    }();
    return s_records;
}

const CTaArray<CTaReflectionInformation>& CTaMetaAnimationKeyFrameStartEffect::GetReflectionInformationArray() const
{
    static const CTaArray<CTaInfo> s_records = [this] {
        using K = CTaMetaAnimationKeyFrameStartEffect;
        CTaArray<CTaInfo> records = CTaMetaAnimationKeyFrame::GetReflectionInformationArray();
        // Uses the constructor that takes an enum map in place of a value type, which lets the
        // editor offer the effect names for the stored integer.
        records.Add(CTaInfo(CTaIdentifier("Effect"), TA_REFLECTION_OFFSET(K, m_effectType), nullptr, nullptr, nullptr,
                            &EMetaAnimationKeyFrameStartEffect::GetMaps(), nullptr, nullptr));
        records.Add(Member("Intensity", CTaInfo::e_float, TA_REFLECTION_OFFSET(K, m_intensity)));
        return records;
    }();
    return s_records;
}

const CTaArray<CTaReflectionInformation>& CTaMetaAnimationKeyFrameTriggerEvent::GetReflectionInformationArray() const
{
    static const CTaArray<CTaInfo> s_records = [this] {
        using K = CTaMetaAnimationKeyFrameTriggerEvent;
        // Starts from a copy of the common records, so start time, duration and the rest come
        // before the event id.
        CTaArray<CTaInfo> records = CTaMetaAnimationKeyFrame::GetReflectionInformationArray();
        records.Add(Member("Event Id", CTaInfo::e_int, TA_REFLECTION_OFFSET(K, m_eventId)));
        return records;
    }();
    return s_records;
}
