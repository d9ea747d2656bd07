/*
 * Writes a skeleton animation out as a flat run of binary values, or rebuilds it key by key as a
 * property animation. Saving settles the target path, opens the file, hands it to the byte writer
 * and then closes or discards it by the writer's result. The conversion fills a new animation bone
 * by bone and hands it over through the caller's slot once it is complete. Separately, a
 * process-wide map remembers which source claimed each output path; it has to be emptied at the
 * start of a run, or claims of an earlier run would still refuse outputs.
 */
#include "TaFBXAnimWriters.h"

#include "TaFBXAnimExportOptions.h"
#include "TaFBXAnimPath.h"

#include "animation/TaPropertyAnimation.h"
#include "animation/TaSkeletonAnimation.h"
#include "core/TaLog.h"
#include "files/TaFile.h"
#include "scene/TaGlobalSettings.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace
{
// Output path -> the source that wrote it, for the current run.
std::map<std::string, std::string>& RunOutputs()
{
    static std::map<std::string, std::string> s_outputs;
    return s_outputs;
}
} // namespace

void TaFBXAnimBeginRunOutputs()
{
    RunOutputs().clear();
}

// Paths are compared as exact text, so two spellings of one file count as two outputs. A null
// output shares its entry with the empty path. The same source may claim its output again: with
// "a.fbx" recorded for "x.anm", a second claim by "a.fbx" succeeds and one by "b.fbx" is refused.
bool TaFBXAnimClaimOutput(const char* output, const char* source)
{
    const std::string key = output != nullptr ? output : "";
    const std::string from = source != nullptr ? source : "";
    auto found = RunOutputs().find(key);
    if (found != RunOutputs().end() && found->second != from)
    {
        // Paths are printed as text, never used as a format.
        std::fputs("\nOutput \"", stdout);
        std::fputs(key.c_str(), stdout);
        std::fputs("\" was already written from \"", stdout);
        std::fputs(found->second.c_str(), stdout);
        std::fputs("\" in this run, not overwritten by \"", stdout);
        std::fputs(from.c_str(), stdout);
        std::fputs("\"", stdout);
        return false;
    }
    RunOutputs()[key] = from;
    return true;
}

// Two header counts come first, then 44 bytes per key: 2 bones of 3 keys each give 8 + 2 * 3 * 44
// = 272 bytes. The single key count in the header stands for all bones while the loop writes each
// bone's own keys, so the layout relies on every bone having the same number of keys.
bool TaFBXAnimWriteSkeletonAnimation(const CTaSkeletonAnimation* animation, CTaFile& file)
{
    if (animation == nullptr)
        return false;
    const int32_t boneCount = animation->GetBoneAnimationCount();
    if (file.WriteU32(static_cast<uint32_t>(boneCount)) != e_file_system_error_none)
        return false;
    if (file.WriteU32(static_cast<uint32_t>(animation->GetKeyCount())) != e_file_system_error_none)
        return false;
    for (int32_t b = 0; b < boneCount; ++b)
    {
        const CTaPRSAnimation& bone = animation->GetBoneAnimation(b);
        for (int32_t k = 0; k < bone.GetKeyCount(); ++k)
        {
            const CTaPRSAnimationKey& key = bone.GetKey(k);
            const CTaVector3& p = key.GetPosition();
            const CTaQuaternion& r = key.GetRotation();
            const CTaVector3& s = key.GetScale();
            // This order is the file layout: changing it changes the format for every reader.
            const float values[11] = {key.GetTime(), p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z};
            for (float value : values)
                if (file.WriteF32(value) != e_file_system_error_none)
                    return false;
        }
    }
    return true;
}

bool TaFBXAnimSaveSkeletonAnimation(const CTaSkeletonAnimation* animation, const char* path)
{
    if (animation == nullptr)
        return false;
    TTaString<char> target = path != nullptr ? path : "";
    if (target.IsEmpty())
    {
        // No separator is added between the resource path and "Resources/", so the path has to end
        // with one.
        target = CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
        target += "Resources/Animations/";
        target += animation->GetIdentifier().DebugString();
        target += ".anm";
    }
    TaLog(1, 4, 1, "Saving skeleton animation : \"%s\"", target.GetText());
    CTaFile file;
    if (file.Open(target, e_file_system_open_mode_write_binary, false) != e_file_system_error_none)
        return false;
    if (!TaFBXAnimWriteSkeletonAnimation(animation, file))
    {
        // The temporary file goes; an older file of that name stays whole.
        file.Discard();
        return false;
    }
    // A failing close is a failed save too, even when each single write succeeded.
    return file.Close() == e_file_system_error_none;
}

// The atan2 angles do not depend on the quaternion's length, but the asin one does, so the input
// has to be of unit length. A quarter turn about z (z = w = 0.7071) gives a sine of 0, then
// atan2(0, 1) = 0 and atan2(1, 0) = pi / 2, so the angles are (0, 0, pi / 2).
void TaFBXAnimQuaternionToEuler(float x, float y, float z, float w, float angles[3])
{
    // Single precision, as the keys are stored: a quarter turn's sine rounds to
    // 1 or just past it, which the clamp keeps at 1 (an angle of pi / 2).
    float sine = 2.0f * (w * y - x * z);
    // Outside -1 to 1 asin returns not-a-number, and the loop at the end would then keep the old
    // angle instead of a quarter turn. A sine that is itself not a number fails both comparisons
    // and passes through unchanged.
    if (sine > 1.0f)
        sine = 1.0f;
    else if (sine < -1.0f)
        sine = -1.0f;
    const float computed[3] = {
        std::atan2(2.0f * (y * z + x * w), w * w - x * x - y * y + z * z),
        std::asin(sine),
        std::atan2(2.0f * (x * y + z * w), w * w + x * x - y * y - z * z),
    };
    // Each angle is judged by itself, so one bad component does not hold back the other two.
    for (int i = 0; i < 3; ++i)
        if (!std::isnan(computed[i]))
            angles[i] = computed[i];
}

// The new animation belongs to this function until the slot receives it: each early return after
// the allocation deletes it and leaves the slot null. On success the caller takes it over through
// the slot.
bool TaFBXAnimSkeletonToProperty(const CTaSkeletonAnimation* animation, const char* srcPath,
                                 CTaPropertyAnimation*& slot, const STaAnimExportOptions& options)
{
    if (animation == nullptr || srcPath == nullptr || srcPath[0] == '\0' || slot != nullptr)
        return false;
    CTaPropertyAnimation* result = new CTaPropertyAnimation(CTaIdentifier(TaPathGetFileNameWithExtension(srcPath, "")),
                                                            CTaResource::e_status_unloaded);
    for (int32_t b = 0; b < animation->GetBoneAnimationCount(); ++b)
    {
        // Bones are identified by their index, not by a name from the skeleton: index 7 becomes
        // "bone_007".
        const TTaString<char> name = TaFormatNumberedName("bone_", 3, static_cast<uint64_t>(b));
        const CTaIdentifier identifier(name);
        if (options.verbose)
        {
            std::printf("\n%s Node: ", "");
            std::fputs(name.GetText(), stdout);
            std::printf(" ( id = %s )", TaFormatHex64(identifier.GetCrc64()).GetText());
        }
        CTaTransformTracks* tracks = result->AddTransformTracks(
            identifier, options.prs ? e_anim_type_transform : e_anim_type_single_axis, e_interpolation_linear);
        if (tracks == nullptr)
        {
            delete result;
            return false;
        }
        const CTaPRSAnimation& bone = animation->GetBoneAnimation(b);
        const int32_t keyCount = bone.GetKeyCount();
        if (options.prs)
        {
            // The whole position, rotation and scale go into one key here, so the rotation stays a
            // quaternion and no angles are computed.
            CTaAnimKeyTrack<CTaAnimTransform>* track = tracks->GetTransformTrack();
            if (track == nullptr || !track->SetKeyCount(keyCount))
            {
                delete result;
                return false;
            }
            for (int32_t k = 0; k < keyCount; ++k)
            {
                const CTaPRSAnimationKey& key = bone.GetKey(k);
                CTaAnimKey<CTaAnimTransform>& out = track->GetKeys()[k];
                out.m_time = key.GetTime();
                out.m_value.m_position = key.GetPosition();
                out.m_value.m_rotation = key.GetRotation();
                out.m_value.m_scale = key.GetScale();
            }
            continue;
        }
        // All the float tracks get their size before any key is stored, because the loop below
        // writes straight into GetKeys()[k].
        for (int t = 0; t < CTaTransformTracks::SINGLE_AXIS_TRACK_COUNT; ++t)
            if (tracks->GetSingleAxisTrack(t) == nullptr || !tracks->GetSingleAxisTrack(t)->SetKeyCount(keyCount))
            {
                delete result;
                return false;
            }
        // Declared outside the key loop so that an angle which cannot be computed repeats the one
        // from the key before; declared inside the bone loop so that nothing carries over from one
        // bone to the next.
        float angles[3] = {0.0f, 0.0f, 0.0f}; // the previous key's, 0 before the first
        for (int32_t k = 0; k < keyCount; ++k)
        {
            const CTaPRSAnimationKey& key = bone.GetKey(k);
            const CTaVector3& p = key.GetPosition();
            const CTaQuaternion& r = key.GetRotation();
            const CTaVector3& s = key.GetScale();
            TaFBXAnimQuaternionToEuler(r.x, r.y, r.z, r.w, angles);
            // The position in this array is the track index: 0 to 2 position, 3 to 5 rotation, 6
            // to 8 scale. It has to stay in step with the track order and hold at least
            // SINGLE_AXIS_TRACK_COUNT values.
            const float values[9] = {p.x, p.y, p.z, angles[0], angles[1], angles[2], s.x, s.y, s.z};
            for (int t = 0; t < CTaTransformTracks::SINGLE_AXIS_TRACK_COUNT; ++t)
            {
                CTaAnimKey<float>& out = tracks->GetSingleAxisTrack(t)->GetKeys()[k];
                out.m_time = key.GetTime();
                out.m_value = values[t];
            }
        }
    }
    result->MakeTracksDurationUniform();
    result->SetLayer("Default");
    // Assigned last, so the caller never sees a half-filled animation.
    slot = result;
    return true;
}
