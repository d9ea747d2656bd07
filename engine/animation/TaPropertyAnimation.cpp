/*
 * Holds an animation as two owned lists, transform tracks and property tracks, with a duration, a
 * layer and an additive flag, and converts it to and from a binary form and an XML script tree.
 * The binary form begins with a version word, which the loaders read before they pass the rest to
 * DeserializeBody. Loading clears the old content first, and a load that returns false can leave
 * the tracks read so far in place, so its result has to be checked before the animation is used.
 */
#include "animation/TaPropertyAnimation.h"

#include "animation/TaAnimInternal.h"
#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "scene/TaGlobalSettings.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{

// The smallest records, to check a count read from a file against the bytes
// that are left before anything is sized by it.
constexpr uint64_t SMALLEST_TRANSFORM_TRACKS_RECORD = 4 + 8 + (8 + 4 + 4); // kind 2 without keys
// This comes to 21 bytes, and the transform record above to 28. Both are 64-bit so that
// multiplying them by a 32-bit count cannot overflow.
constexpr uint64_t SMALLEST_PROPERTY_TRACK_RECORD = 4 + 1 + (8 + 4 + 4);   // empty path, no keys
} // namespace

// ---------------------------------------------------------------------------
// TaAnimResVersStruct
// ---------------------------------------------------------------------------

bool TaAnimResVersStruct::Set(const char* text)
{
    // Needs three numbers, so "1.2" is refused and the old version kept. Each part is stored as
    // one byte, which limits it to 0 to 255.
    if (!text || !*text)
        return false;
    unsigned major = 0, minor = 0, patch = 0;
    if (std::sscanf(text, "%u.%u.%u", &major, &minor, &patch) != 3)
        return false;
    SetNumbers(static_cast<uint8_t>(major), static_cast<uint8_t>(minor), static_cast<uint8_t>(patch));
    return true;
}

void TaAnimResVersStruct::ToString(char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return;
    std::snprintf(buffer, static_cast<size_t>(size), "%u.%u.%u", unsigned(GetMajor()), unsigned(GetMinor()), unsigned(GetPatch()));
}

void TaAnimResVersStruct::ToString(TTaString<char>& text) const
{
    // The longest text, "255.255.255", has 11 characters and takes 12 with the terminator.
    char buffer[12];
    ToString(buffer, sizeof(buffer));
    text = buffer;
}

bool TaAnimResVersStruct::WriteToFile(CTaFile& file) const
{
    return TaAnimOk(file.WriteU32(m_word));
}

bool TaAnimResVersStruct::ReadFromFile(CTaFile& file)
{
    // Read into a local first, so a failed read leaves the old version in place.
    uint32_t word = 0;
    if (!TaAnimOk(file.ReadU32(word)))
        return false;
    m_word = word;
    return true;
}

// Moves the cursor past the version word and shortens the size to match, so the caller can build
// its reader on what follows.
bool TaAnimResVersStruct::LoadFromMemory(const char*& cursor, int& size)
{
    if (!cursor || size < 4)
        return false;
    // Little-endian in files, as in memory here.
    std::memcpy(&m_word, cursor, 4);
    cursor += 4;
    size -= 4;
    return true;
}

// ---------------------------------------------------------------------------
// CTaPropertyAnimation: building and editing
// ---------------------------------------------------------------------------

CTaPropertyAnimation::CTaPropertyAnimation(const CTaIdentifier& name, EStatus status)
    : CTaResource(name, TaAnimIds().resource_type_animation, status), m_version(1, 0, 0)
{
}

CTaPropertyAnimation::~CTaPropertyAnimation()
{
    // Release may go to the base class instead of Clear, depending on the status, so DeleteTracks
    // frees what is still there. On lists that are already empty it has nothing to delete.
    Release();
    DeleteTracks();
}

CTaTransformTracks* CTaPropertyAnimation::AddTransformTracks(const CTaIdentifier& target, EAnimTypeEnum kind,
                                                             EInterpolationEnum interpolation)
{
    // An existing entry is returned as it is, even when its kind or interpolation differs from the
    // one asked for.
    if (CTaTransformTracks* existing = GetTransformTracks(target))
        return existing;
    if (kind != e_anim_type_single_axis && kind != e_anim_type_transform)
        return nullptr;
    CTaTransformTracks* tracks = new (std::nothrow) CTaTransformTracks(target, kind, interpolation, m_fDuration);
    if (!tracks)
        return nullptr;
    // A kind other than the requested one counts as a failed construction, and the object is
    // dropped before it gets into the list.
    if (tracks->GetKind() != kind)
    {
        delete tracks;
        return nullptr;
    }
    m_aTransformTracks.Add(tracks);
    return tracks;
}

CTaAnimPropertyTrack* CTaPropertyAnimation::AddPropertyTrack(const char* path, EValueTypeEnum valueType,
                                                             EInterpolationEnum interpolation)
{
    // The lookup uses the identifier made from the path, with null looked up as the empty path. As
    // with transform tracks, a track found this way keeps its own value type and interpolation.
    if (CTaAnimPropertyTrack* existing = GetPropertyTrack(CTaIdentifier(path ? path : "")))
        return existing;
    CTaAnimPropertyTrack* track = new (std::nothrow) CTaAnimPropertyTrack(path, valueType, interpolation, m_fDuration);
    if (track)
        m_aPropertyTracks.Add(track);
    return track;
}

// Linear search in which the first match wins. The Add methods keep targets unique, but the
// loaders append what they read without looking for duplicates.
CTaTransformTracks* CTaPropertyAnimation::GetTransformTracks(const CTaIdentifier& identifier) const
{
    for (CTaTransformTracks* tracks : m_aTransformTracks)
        if (tracks->GetIdentifier() == identifier)
            return tracks;
    return nullptr;
}

CTaAnimPropertyTrack* CTaPropertyAnimation::GetPropertyTrack(const CTaIdentifier& identifier) const
{
    for (CTaAnimPropertyTrack* track : m_aPropertyTracks)
        if (track->GetIdentifier() == identifier)
            return track;
    return nullptr;
}

void CTaPropertyAnimation::RemoveTransformTracks(const CTaIdentifier& identifier)
{
    // Runs backwards because RemoveAt moves the later entries down, and does not stop at the first
    // match, so duplicates from a file go too.
    for (int32_t i = m_aTransformTracks.GetCount() - 1; i >= 0; --i)
        if (m_aTransformTracks[i]->GetIdentifier() == identifier)
        {
            delete m_aTransformTracks[i];
            m_aTransformTracks.RemoveAt(i);
        }
}

void CTaPropertyAnimation::RemovePropertyTrack(const CTaIdentifier& identifier)
{
    for (int32_t i = m_aPropertyTracks.GetCount() - 1; i >= 0; --i)
        if (m_aPropertyTracks[i]->GetIdentifier() == identifier)
        {
            delete m_aPropertyTracks[i];
            m_aPropertyTracks.RemoveAt(i);
        }
}

void CTaPropertyAnimation::DeleteTransformTracks()
{
    // The list holds owning raw pointers, so the tracks have to be deleted before the storage that
    // points to them is given up.
    m_aTransformTracks.DeleteAll();
    m_aTransformTracks.Deallocate();
}

void CTaPropertyAnimation::DeletePropertyTracks()
{
    m_aPropertyTracks.DeleteAll();
    m_aPropertyTracks.Deallocate();
}

void CTaPropertyAnimation::DeleteTracks()
{
    DeleteTransformTracks();
    DeletePropertyTracks();
}

// Leaves the version, the layer and the additive flag untouched. The version has to survive,
// because the binary loaders read it before Deserialize, which clears the animation again.
void CTaPropertyAnimation::Clear()
{
    m_fDuration = 0.0f;
    DeleteTracks();
    m_pEventTrack = nullptr;
}

void CTaPropertyAnimation::Release()
{
    if (GetStatus() == e_status_unloaded)
        Clear();
    else
        CTaResource::Release();
}

// Passes the duration to the tracks as well. The Add methods give new tracks m_fDuration, so the
// animation and its tracks stay in step.
void CTaPropertyAnimation::SetDuration(float d)
{
    for (CTaTransformTracks* tracks : m_aTransformTracks)
        tracks->SetDuration(d);
    for (CTaAnimPropertyTrack* track : m_aPropertyTracks)
        track->SetDuration(d);
    m_fDuration = d;
}

float CTaPropertyAnimation::GetLargestTrackDuration() const
{
    float d = 0.0f;
    for (const CTaTransformTracks* tracks : m_aTransformTracks)
        if (tracks->GetDuration() > d)
            d = tracks->GetDuration();
    // A property track without keys does not count, so an empty one with a duration of 5 cannot
    // stretch the result. Without tracks the result is 0.
    for (const CTaAnimPropertyTrack* track : m_aPropertyTracks)
        if (track->GetKeyCount() && track->GetDuration() > d)
            d = track->GetDuration();
    return d;
}

void CTaPropertyAnimation::Optimize(float tolerance)
{
    for (CTaTransformTracks* tracks : m_aTransformTracks)
        tracks->Optimize(tolerance);
    for (CTaAnimPropertyTrack* track : m_aPropertyTracks)
        track->Optimize(tolerance);
}

// With all set, asks whether there is no track with content; otherwise, whether at least one track
// is empty. Both loops return as soon as the answer is certain.
bool CTaPropertyAnimation::HasEmptyTracks(bool all) const
{
    for (const CTaTransformTracks* tracks : m_aTransformTracks)
    {
        const bool empty = tracks->IsEmpty();
        if (!all && empty)
            return true;
        if (all && !empty)
            return false;
    }
    for (const CTaAnimPropertyTrack* track : m_aPropertyTracks)
    {
        const bool empty = track->GetKeyCount() == 0;
        if (!all && empty)
            return true;
        if (all && !empty)
            return false;
    }
    // Reached when no track settled the question. An animation without tracks therefore gives true
    // for all and false otherwise.
    return all;
}

// ---------------------------------------------------------------------------
// Binary form
// ---------------------------------------------------------------------------

bool CTaPropertyAnimation::Serialize(CTaFile& file, const CTaPropertyAnimation* animation)
{
    if (!animation || !file.IsOpened())
        return false;
    const CTaPropertyAnimation& a = *animation;
    // The order of the fields is the file format, and DeserializeBody has to read them in the same
    // order. The layer goes out as its hash alone, so its name cannot be read back from the binary
    // form.
    if (!a.m_version.WriteToFile(file) || !TaAnimOk(file.WriteU64(a.m_layer.GetCrc64())) || !TaAnimOk(file.WriteF32(a.m_fDuration)) ||
        !TaAnimOk(file.WriteU32(a.m_bAdditive ? 1u : 0u)))
        return false;
    if (!TaAnimOk(file.WriteU32(static_cast<uint32_t>(a.m_aTransformTracks.GetCount()))))
        return false;
    for (const CTaTransformTracks* tracks : a.m_aTransformTracks)
        if (!tracks->Serialize(file))
            return false;
    if (!TaAnimOk(file.WriteU32(static_cast<uint32_t>(a.m_aPropertyTracks.GetCount()))))
        return false;
    for (const CTaAnimPropertyTrack* track : a.m_aPropertyTracks)
        if (!track->Serialize(file))
            return false;
    // The end word is checked too: a file cut short must not be committed.
    return TaAnimOk(file.WriteU32(0));
}

// Shared by the file and the memory reader, and expects the version word to have been read
// already. Layer, duration and additive flag wait in locals and are set at the end, so a failed
// read does not change the layer or the flag, while the duration stays at the 0 that Clear gave
// it.
template <class Reader>
bool CTaPropertyAnimation::DeserializeBody(Reader& reader, CTaPropertyAnimation* animation)
{
    if (!animation)
        return false;
    CTaPropertyAnimation& a = *animation;
    a.Clear();
    uint64_t layer = 0;
    float duration = 0.0f;
    uint32_t additive = 0;
    uint32_t count = 0;
    if (!TaAnimOk(reader.ReadU64(layer)) || !TaAnimOk(reader.ReadF32(duration)) || !TaAnimOk(reader.ReadU32(additive)) || !TaAnimOk(reader.ReadU32(count)))
        return false;
    // With 100 bytes left, 3 tracks (84 bytes) may follow but 4 (112 bytes) cannot, so a damaged
    // count is refused before memory is reserved for it.
    if (count * SMALLEST_TRANSFORM_TRACKS_RECORD > static_cast<uint64_t>(TaAnimBytesLeft(reader)))
        return false;
    // Reserves room for the tracks to come; a count of zero reserves 16 instead.
    a.m_aTransformTracks = CTaArray<CTaTransformTracks*>(static_cast<int32_t>(count ? count : 16));
    for (uint32_t i = 0; i < count; ++i)
    {
        // The arguments are placeholders that Deserialize replaces with the values read.
        CTaTransformTracks* tracks = new (std::nothrow) CTaTransformTracks(CTaIdentifier(""), e_anim_type_none,
                                                                           static_cast<EInterpolationEnum>(-1), 0.0f);
        if (!tracks)
            return false;
        // Added before it is read, so that the list owns the track and a failed read does not leak
        // it.
        a.m_aTransformTracks.Add(tracks);
        if (!tracks->Deserialize(reader))
            return false;
    }
    // The same variable now takes the number of property tracks; the first count is no longer
    // needed.
    if (!TaAnimOk(reader.ReadU32(count)))
        return false;
    if (count * SMALLEST_PROPERTY_TRACK_RECORD > static_cast<uint64_t>(TaAnimBytesLeft(reader)))
        return false;
    a.m_aPropertyTracks = CTaArray<CTaAnimPropertyTrack*>(static_cast<int32_t>(count ? count : 16));
    for (uint32_t i = 0; i < count; ++i)
    {
        CTaAnimPropertyTrack* track =
            new (std::nothrow) CTaAnimPropertyTrack("", e_value_type_float, static_cast<EInterpolationEnum>(-1), 0.0f);
        if (!track)
            return false;
        a.m_aPropertyTracks.Add(track);
        if (!track->Deserialize(reader))
            return false;
    }
    uint32_t end = 0;
    (void)reader.ReadU32(end); // optional: older files end without it
    a.m_layer = CTaIdentifier(layer);
    a.m_fDuration = duration;
    // Exactly 1 means additive, the value Serialize writes; other numbers load as normal.
    a.m_bAdditive = additive == 1;
    return true;
}

bool CTaPropertyAnimation::Deserialize(CTaFile& file, CTaPropertyAnimation* animation)
{
    // Cleared here too, because DeserializeBody is not reached when the file is not open, and old
    // tracks should not outlive a failed load.
    if (animation)
        animation->Clear();
    return file.IsOpened() && DeserializeBody(file, animation);
}

bool CTaPropertyAnimation::Deserialize(CTaAnimMemFileReader& reader, CTaPropertyAnimation* animation)
{
    return DeserializeBody(reader, animation);
}

bool CTaPropertyAnimation::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    Clear();
    if (!handle)
        return false;
    CTaFile file(handle);
    // The version comes first in the file, and && evaluates from left to right, so Deserialize
    // starts right behind it and is skipped when the version cannot be read.
    return m_version.ReadFromFile(file) && Deserialize(file, this);
}

bool CTaPropertyAnimation::LoadFromMemory(const char* data, unsigned int size)
{
    Clear();
    // The remaining size is counted in an int, so larger blocks are refused instead of turning
    // negative in the cast.
    if (!data || size == 0 || size > 0x7FFFFFFFu)
        return false;
    const char* cursor = data;
    int left = static_cast<int>(size);
    if (!m_version.LoadFromMemory(cursor, left))
        return false;
    // LoadFromMemory has moved cursor and left past the version: a block of 100 bytes leaves 96
    // for the reader.
    CTaAnimMemFileReader reader(cursor, left);
    return Deserialize(reader, this);
}

bool SaveAnimation(const char* path, const CTaPropertyAnimation* animation)
{
    if (!path || !*path || !animation)
        return false;
    CTaFile file;
    if (!TaAnimOk(file.Open(TTaString<char>(path), e_file_system_open_mode_write_binary, false)))
        return false;
    if (!CTaPropertyAnimation::Serialize(file, animation))
    {
        // Nothing of a failed write replaces the old file.
        file.Discard();
        return false;
    }
    // Closing can fail as well, so the save counts as done only when Close succeeds.
    return TaAnimOk(file.Close());
}

// ---------------------------------------------------------------------------
// Script-tree form
// ---------------------------------------------------------------------------

bool CTaPropertyAnimation::SaveToStream(CTaScriptTreeNode* node) const
{
    // The caller creates the node and gives it the animation identifier; LoadFromStream makes the
    // same test on the way back.
    if (!node || node->GetIdentifier() != TaAnimIds().animation)
        return false;
    TTaString<char> version;
    m_version.ToString(version);
    node->AddAttribute(CTaScriptTreeAttribute(TaAnimIds().version, version));
    // The layer's name can be null, for instance when the identifier was made from a hash, and is
    // then written as an empty text.
    node->AddAttribute(CTaScriptTreeAttribute(TaAnimIds().layer, m_layer.GetName() ? m_layer.GetName() : ""));
    node->AddAttribute(CTaScriptTreeAttribute(TaAnimIds().duration, m_fDuration));
    node->AddAttribute(CTaScriptTreeAttribute(TaAnimIds().mode, m_bAdditive ? "additive" : "normal"));
    CTaScriptTreeNode* skeleton = new CTaScriptTreeNode(TaAnimIds().skeleton_animation);
    // Put into the tree before it is filled, so it stays reachable through the node when a track
    // fails to save and the method returns early.
    node->AddChild(skeleton);
    for (const CTaTransformTracks* tracks : m_aTransformTracks)
        if (!tracks->SaveToStream(skeleton))
            return false;
    CTaScriptTreeNode* properties = new CTaScriptTreeNode(TaAnimIds().property_animation);
    node->AddChild(properties);
    for (const CTaAnimPropertyTrack* track : m_aPropertyTracks)
        if (!track->SaveToStream(properties, TaAnimIds().track))
            return false;
    return true;
}

bool CTaPropertyAnimation::LoadFromStream(const CTaScriptTreeNode* node)
{
    Clear();
    if (!node || node->GetIdentifier() != TaAnimIds().animation)
        return false;
    TTaString<char> layer;
    float duration = 0.0f;
    // Layer and duration are required. The mode is optional: when it is missing, the text stays
    // empty and the animation loads as normal.
    if (!node->GetAttributeValueAsString(TaAnimIds().layer, layer) || !node->GetAttributeValueAsFloat(TaAnimIds().duration, duration))
        return false;
    m_fDuration = duration;
    TTaString<char> mode;
    node->GetAttributeValueAsString(TaAnimIds().mode, mode);
    m_bAdditive = mode == "additive";
    SetLayer(layer.GetText());
    // A missing section is no error and simply gives no tracks of that kind.
    if (const CTaScriptTreeNode* skeleton = node->FindChild(TaAnimIds().skeleton_animation))
    {
        for (int i = 0; i < skeleton->GetChildCount(); ++i)
        {
            CTaTransformTracks* tracks = new CTaTransformTracks(CTaIdentifier(""), e_anim_type_none,
                                                                static_cast<EInterpolationEnum>(-1), 0.0f);
            // In the list before it is loaded, so the animation owns the track even when loading
            // fails and a later Clear deletes it.
            m_aTransformTracks.Add(tracks);
            if (!tracks->LoadFromStream(skeleton->GetChild(i)))
                return false;
        }
    }
    if (const CTaScriptTreeNode* properties = node->FindChild(TaAnimIds().property_animation))
    {
        for (int i = 0; i < properties->GetChildCount(); ++i)
        {
            CTaAnimPropertyTrack* track =
                new CTaAnimPropertyTrack("", e_value_type_none, static_cast<EInterpolationEnum>(-1), 0.0f);
            // Same order as for the transform tracks, for the same reason.
            m_aPropertyTracks.Add(track);
            if (!track->LoadFromStream(properties->GetChild(i)))
                return false;
        }
    }
    return true;
}

bool CTaPropertyAnimation::SaveToStream(const TTaString<char>& path) const
{
    // The lambda's argument selects the overload that takes a node. That overload refuses a root
    // without the animation identifier, so this call has to pass the same one.
    return TaAnimSaveXmlFile(path, "Resources\\Animations\\", GetIdentifier(), ".anm", TaAnimIds().animation,
                             "Saving property animation : \"%s\"", "Unable to save property animation file : \"%s\"\n",
                             [this](CTaScriptTreeNode* root) { return SaveToStream(root); });
}

bool CTaPropertyAnimation::LoadFromStream(const TTaString<char>& path)
{
    // The node overload clears the animation when it is called with the root, so the old content
    // goes at that point.
    return TaAnimLoadXmlFile(path, [this](const CTaScriptTreeNode* root) { return LoadFromStream(root); });
}
