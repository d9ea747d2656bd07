/*
 * Loads, saves and registers the presets that particle buckets are built from. One table,
 * s_fields, ties each file key to a kind and a member, and both directions walk it: LoadFromStream
 * fills the members from a script tree, and BuildTree turns them back into attributes for Save.
 * The members are reached through untyped pointers, so a row's kind must match the real type of
 * its member. The manager registers the files of a folder as unloaded presets named after them,
 * and also takes presets made in memory.
 */
#include "particles/TaParticleSystemBucketPreset.h"

#include "core/TaId.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "particles/TaParticleResourceFile.h"
#include "render/TaAnimatedTexture.h"
#include "render/TaTexture.h"

#include <cstring>
#include <string>

namespace
{
typedef CTaParticleSystemBucketPreset Preset;

// How a value is stored in the file and in memory.
enum EFieldKind
{
    e_field_int,    // int32_t
    e_field_bool,   // bool, written 0 or 1, read as true when not 0
    e_field_float,  // float
    e_field_text,   // TTaString<char>, lowered, defaulted when empty
    e_field_path    // CTaFilePath, lowered, defaulted when empty
};

// One value of the file: its key, its kind, the member it lands in, and the
// text an empty string takes.
struct SField
{
    const char* key;
    EFieldKind kind;
    // Returns the address of the value inside the given preset. The type is lost here, and the
    // users of the table cast back according to kind, so a row with the wrong kind compiles but
    // reads or writes the wrong type.
    void* (*member)(Preset&);
    // Null for the number and bool kinds. Text and path rows must give one, because loading and
    // saving assign it without a check.
    const char* empty;
};

// The lambda captures nothing, so it converts to the plain function pointer SField holds. The
// expression may reach into a member, as m_vGravity.x does, which lets one vector fill three rows.
#define TA_FIELD(key, kind, expression) \
    { key, kind, [](Preset& p) -> void* { return &(p.expression); }, nullptr }
#define TA_TEXT_FIELD(key, kind, expression, empty) \
    { key, kind, [](Preset& p) -> void* { return &(p.expression); }, empty }

// The values in the order Save writes them (the reader looks each up by key).
const SField s_fields[] = {
    TA_FIELD("mesh_particle", e_field_bool, m_bMeshParticle),
    TA_TEXT_FIELD("mesh_name", e_field_text, m_sMeshName, "default_particle"),
    TA_TEXT_FIELD("texture_file_name", e_field_path, m_TextureFileName, "_default.tga"),
    TA_FIELD("normal_map", e_field_bool, m_bNormalMap),
    TA_TEXT_FIELD("normal_map_file_name", e_field_path, m_NormalMapFileName, "_default.tga"),
    TA_FIELD("duration_mode", e_field_int, m_iDurationMode),
    TA_FIELD("duration", e_field_float, m_fDuration),
    TA_FIELD("blend_mode", e_field_int, m_iBlendMode),
    TA_FIELD("display_mode", e_field_int, m_iDisplayMode),
    TA_FIELD("animation_speed", e_field_float, m_fAnimationSpeed),
    TA_FIELD("heathaze", e_field_bool, m_bHeatHaze),
    TA_FIELD("world_space", e_field_bool, m_bWorldSpace),
    TA_FIELD("emission_rate", e_field_int, m_iEmissionRate),
    TA_FIELD("life_time", e_field_int, m_iLifeTime),
    TA_FIELD("velocity_variation_x", e_field_float, m_vVelocityVariation.x),
    TA_FIELD("velocity_variation_y", e_field_float, m_vVelocityVariation.y),
    TA_FIELD("velocity_variation_z", e_field_float, m_vVelocityVariation.z),
    TA_FIELD("gravity_x", e_field_float, m_vGravity.x),
    TA_FIELD("gravity_y", e_field_float, m_vGravity.y),
    TA_FIELD("gravity_z", e_field_float, m_vGravity.z),
    TA_FIELD("start_size_value", e_field_float, m_fStartSize),
    TA_FIELD("end_size_value", e_field_float, m_fEndSize),
    TA_FIELD("start_angular_speed", e_field_float, m_fStartAngularSpeed),
    TA_FIELD("end_angular_speed", e_field_float, m_fEndAngularSpeed),
    TA_FIELD("min_start_angle", e_field_float, m_fMinStartAngle),
    TA_FIELD("max_start_angle", e_field_float, m_fMaxStartAngle),
    TA_FIELD("start_color_red", e_field_float, m_StartColor.r),
    TA_FIELD("start_color_green", e_field_float, m_StartColor.g),
    TA_FIELD("start_color_blue", e_field_float, m_StartColor.b),
    TA_FIELD("start_color_alpha", e_field_float, m_StartColor.a),
    TA_FIELD("middle_color_red", e_field_float, m_MiddleColor.r),
    TA_FIELD("middle_color_green", e_field_float, m_MiddleColor.g),
    TA_FIELD("middle_color_blue", e_field_float, m_MiddleColor.b),
    TA_FIELD("middle_color_alpha", e_field_float, m_MiddleColor.a),
    TA_FIELD("use_middle_color", e_field_bool, m_bUseMiddleColor),
    TA_FIELD("middle_color_position", e_field_int, m_iMiddleColorPosition),
    TA_FIELD("end_color_red", e_field_float, m_EndColor.r),
    TA_FIELD("end_color_green", e_field_float, m_EndColor.g),
    TA_FIELD("end_color_blue", e_field_float, m_EndColor.b),
    TA_FIELD("end_color_alpha", e_field_float, m_EndColor.a),
    TA_FIELD("emitter_type", e_field_int, m_iEmitterType),
    TA_FIELD("emitter_position_x", e_field_float, m_vEmitterPosition.x),
    TA_FIELD("emitter_position_y", e_field_float, m_vEmitterPosition.y),
    TA_FIELD("emitter_position_z", e_field_float, m_vEmitterPosition.z),
    TA_FIELD("pitch_min", e_field_float, m_fPitchMin),
    TA_FIELD("pitch_max", e_field_float, m_fPitchMax),
    TA_FIELD("yaw_min", e_field_float, m_fYawMin),
    TA_FIELD("yaw_max", e_field_float, m_fYawMax),
    TA_FIELD("range_min", e_field_float, m_fRangeMin),
    TA_FIELD("range_max", e_field_float, m_fRangeMax),
    TA_FIELD("emitter_ring_inner_radius", e_field_float, m_fEmitterRingInnerRadius),
    TA_FIELD("emitter_ring_outter_radius", e_field_float, m_fEmitterRingOuterRadius),
    TA_FIELD("emitter_plane_length", e_field_float, m_fEmitterPlaneLength),
    TA_FIELD("emitter_plane_width", e_field_float, m_fEmitterPlaneWidth),
    TA_TEXT_FIELD("emitter_path_name", e_field_text, m_sEmitterPathName, "default_path"),
    TA_FIELD("follow_path", e_field_bool, m_bFollowPath),
    TA_TEXT_FIELD("follow_path_name", e_field_text, m_sFollowPathName, "default_path"),
    TA_FIELD("off_center", e_field_bool, m_bOffCenter),
    TA_FIELD("receiver_type", e_field_int, m_iReceiverType),
    TA_FIELD("receiver_position_x", e_field_float, m_vReceiverPosition.x),
    TA_FIELD("receiver_position_y", e_field_float, m_vReceiverPosition.y),
    TA_FIELD("receiver_position_z", e_field_float, m_vReceiverPosition.z),
    TA_FIELD("receiver_ring_inner_radius", e_field_float, m_fReceiverRingInnerRadius),
    TA_FIELD("receiver_ring_outter_radius", e_field_float, m_fReceiverRingOuterRadius),
    TA_FIELD("receiver_plane_length", e_field_float, m_fReceiverPlaneLength),
    TA_FIELD("receiver_plane_width", e_field_float, m_fReceiverPlaneWidth),
    TA_TEXT_FIELD("receiver_path_name", e_field_text, m_sReceiverPathName, "default_path"),
};

#undef TA_FIELD
#undef TA_TEXT_FIELD

// Adding or removing a row without changing ATTRIBUTE_COUNT stops the build here. It checks the
// number of rows only, not their keys or kinds.
static_assert(sizeof(s_fields) / sizeof(s_fields[0]) == Preset::ATTRIBUTE_COUNT, "the file holds 67 values");

// The text of a text or path value.
TTaString<char> GetFieldText(const SField& field, Preset& preset)
{
    // Only for rows of kind text or path: any other kind would fall through to the last line and
    // be read as a string. Callers test the kind first.
    void* member = field.member(preset);
    if (field.kind == e_field_path)
        return static_cast<CTaFilePath*>(member)->GetAsString();
    return *static_cast<TTaString<char>*>(member);
}

// The counterpart of GetFieldText, with the same limit to text and path rows. The text is stored
// as given; lowering and defaulting are up to the caller.
void SetFieldText(const SField& field, Preset& preset, const TTaString<char>& text)
{
    void* member = field.member(preset);
    if (field.kind == e_field_path)
        *static_cast<CTaFilePath*>(member) = text;
    else
        *static_cast<TTaString<char>*>(member) = text;
}
} // namespace

// Only the name, type and status are set here. The values come from the initializers in the class,
// so an unloaded preset already holds usable numbers, such as a life time of 1000, before its file
// is read.
CTaParticleSystemBucketPreset::CTaParticleSystemBucketPreset(const CTaIdentifier& name, EStatus status)
    : CTaResource(name, TAID::GetSingleton()->resource_type_particle_system_bucket_preset, status)
{
}

// Release is called at this level because, once the base destructor runs, virtual calls no longer
// reach this class's ReleaseResource.
CTaParticleSystemBucketPreset::~CTaParticleSystemBucketPreset()
{
    Release();
}

// Resets just the texts and paths. Numbers, colours and flags keep their old values until the next
// load overwrites them.
void CTaParticleSystemBucketPreset::ReleaseResource()
{
    m_sMeshName = TTaString<char>();
    m_sEmitterPathName = TTaString<char>();
    m_sFollowPathName = TTaString<char>();
    m_sReceiverPathName = TTaString<char>();
    m_TextureFileName.SetNull();
    m_NormalMapFileName.SetNull();
}

// The root is read only if the tree parsed. The tree is local and gone on return, so
// LoadFromStream must copy what it needs and keep no pointer to the node.
bool CTaParticleSystemBucketPreset::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    CTaScriptTree tree;
    return TaReadParticleResourceTree(handle, tree) && LoadFromStream(tree.GetRootNode());
}

void CTaParticleSystemBucketPreset::GetResourceMemoryUsage(int& ram, int& vram) const
{
    ram = MEMORY_USAGE;
    vram = 0;
}

bool CTaParticleSystemBucketPreset::LoadFromStream(const CTaScriptTreeNode* node)
{
    if (!node)
        return false;
    // A foreign root counts as success, so the load reports true while the members keep the values
    // they had. Only a missing root fails.
    if (node->GetIdentifier() != TAID::GetSingleton()->particle_system_bucket_preset)
        return true;
    // Each row is assigned whether or not its key is present, so the initial values of the class
    // do not serve as defaults for a file. Without "life_time" the member becomes 0, not 1000.
    for (const SField& field : s_fields)
    {
        const CTaIdentifier key(field.key);
        void* member = field.member(*this);
        switch (field.kind)
        {
        case e_field_int:
            *static_cast<int32_t*>(member) = node->GetAttributeValueAsInt(key);
            break;
        case e_field_bool:
            *static_cast<bool*>(member) = node->GetAttributeValueAsInt(key) != 0;
            break;
        case e_field_float:
            *static_cast<float*>(member) = node->GetAttributeValueAsFloat(key);
            break;
        case e_field_text:
        case e_field_path:
        {
            TTaString<char> text = node->GetAttributeValueAsString(key);
            if (text.IsEmpty())
                text = field.empty;
            // Lowering comes before the extension test below, so "Fire.IFL" is stored as
            // "fire.ifl" and still counts as animated.
            text.ToLower();
            SetFieldText(field, *this, text);
            break;
        }
        }
    }
    // The texture is looked up so that it is loaded before the first bucket
    // draws with it; buckets look it up again.
    m_bAnimatedTexture = CTaFilePath(m_TextureFileName).getFileExt() == "ifl";
    // The identifier is built from the stored path, already lowered and defaulted, so an empty
    // entry looks up "_default.tga". The result of the lookup is dropped: a texture that is not
    // found does not fail the load. The normal map is not looked up here.
    const CTaIdentifier texture(m_TextureFileName.GetAsString());
    if (m_bAnimatedTexture)
        CTaAnimatedTextureManager::GetInstance()->Find(texture);
    else
        CTaTextureManager::GetInstance()->FindTexture(texture);
    return true;
}

void CTaParticleSystemBucketPreset::BuildTree(CTaScriptTreeNode* root) const
{
    // The table's accessors take a non-const preset, hence the cast. This method only reads
    // through them, which keeps its const promise.
    Preset& self = const_cast<Preset&>(*this);
    root->ReserveAttributes(ATTRIBUTE_COUNT);
    for (const SField& field : s_fields)
    {
        // The line feed and tab put the attribute on a line of its own in the
        // XML text; the XML reader drops them again.
        const CTaIdentifier key((std::string("\n\t") + field.key).c_str());
        void* member = field.member(self);
        switch (field.kind)
        {
        case e_field_int:
            root->AddAttribute(CTaScriptTreeAttribute(key, static_cast<int>(*static_cast<int32_t*>(member))));
            break;
        case e_field_bool:
            // The conditional turns the bool into an int, matching LoadFromStream, which reads
            // bools through GetAttributeValueAsInt.
            root->AddAttribute(CTaScriptTreeAttribute(key, *static_cast<bool*>(member) ? 1 : 0));
            break;
        case e_field_float:
            root->AddAttribute(CTaScriptTreeAttribute(key, *static_cast<float*>(member)));
            break;
        case e_field_text:
        case e_field_path:
            // Written exactly as held, even when empty; Save fills in the defaults before it calls
            // this method.
            root->AddAttribute(CTaScriptTreeAttribute(key, GetFieldText(field, self)));
            break;
        }
    }
}

// Changes the preset as well as the disk: defaults for empty texts are stored in the members, so
// memory and file agree afterwards. Letter case is not touched here, so "Smoke.TGA" is written
// that way and lowered when the file is next loaded.
bool CTaParticleSystemBucketPreset::Save()
{
    for (const SField& field : s_fields)
    {
        // The kind is tested first because GetFieldText must not be called for a number or bool
        // row.
        if ((field.kind == e_field_text || field.kind == e_field_path) && GetFieldText(field, *this).IsEmpty())
            SetFieldText(field, *this, field.empty);
    }
    CTaScriptTree tree;
    BuildTree(tree.CreateRootNode(TAID::GetSingleton()->particle_system_bucket_preset));
    // The file name comes from the preset's identifier, the reverse of CreateEmptyObject, so a
    // saved preset is found under the same name when the folder is scanned again.
    return TaSaveParticleResourceTree(tree, GetIdentifier(), "Buckets\\", ".psbp");
}

// --- manager -----------------------------------------------------------------------------------

void CTaParticleSystemBucketPresetManager::Initialize(const TTaString<char>& folder, const TTaString<char>&)
{
    // Releasing first lets a second call start from an empty manager instead of adding to the
    // earlier scan.
    Release();
    SetIdentifier(TAID::GetSingleton()->resource_type_particle_system_bucket_preset);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    // The subfolder is simply appended, so folder must already end in a separator.
    ScanForFileType(folder + "Buckets\\", TTaString<char>("psbp"));
}

// The preset must come from new and must not be deleted by the caller, since the manager owns it
// afterwards. SaveBucketPreset uses this for a name that has no preset yet.
void CTaParticleSystemBucketPresetManager::AddParticleSystemBucketPreset(CTaParticleSystemBucketPreset* preset)
{
    if (preset)
        AddVoidObject(preset, TTaString<char>(GetManagedTypeName()));
}

CTaParticleSystemBucketPreset* CTaParticleSystemBucketPresetManager::CreateEmptyObject(const TTaString<char>& fileName)
{
    // "Buckets\smoke.psbp" gives a preset named "smoke". Being unloaded, it holds only its
    // construction values until a lookup loads the file.
    return new CTaParticleSystemBucketPreset(CTaIdentifier(CTaFilePath(fileName, false).getFileName()),
                                             CTaResource::e_status_unloaded);
}
