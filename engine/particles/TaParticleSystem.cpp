/*
 * Keeps the bucket definitions of a particle system, moves them between script tree and memory,
 * and runs the pool that holds the systems. Loading goes from a file handle to a tree and then
 * through LoadFromStream into the owned array. Save goes back through BuildTree, which writes each
 * attribute LoadFromStream reads, so a new attribute has to be added in both. The manager's
 * Initialize fills the shader handles that drawing needs, and its Release forgets them. At the
 * end, plain functions that reach the two managers through their singletons are passed to the
 * start-up code.
 */
#include "particles/TaParticleSystem.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "particles/TaParticleResourceFile.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "render/TaShader.h"

CTaParticleSystem::CTaParticleSystem(const CTaIdentifier& name)
    : CTaResource(name, TAID::GetSingleton()->resource_type_particle_system, e_status_unloaded),
      m_aBucketDefs(INITIAL_CAPACITY)
{
}

CTaParticleSystem::~CTaParticleSystem()
{
    Release();
    // An unloaded system may still hold definitions added in memory.
    ReleaseResource();
}

void CTaParticleSystem::ReleaseResource()
{
    // The array holds bare pointers, so the definitions go first; freeing the slots before that
    // would lose them. Pointers got earlier from GetBucketDef dangle after this.
    m_aBucketDefs.DeleteAll();
    m_aBucketDefs.Deallocate();
}

bool CTaParticleSystem::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    CTaScriptTree tree;
    // A tree that failed to parse is not walked, because && stops at the first false.
    return TaReadParticleResourceTree(handle, tree) && LoadFromStream(tree.GetRootNode());
}

void CTaParticleSystem::GetResourceMemoryUsage(int& ram, int& vram) const
{
    // Slots count at 4 bytes whether used or not: 3 definitions in 16 slots give 64 + 240 = 304
    // bytes. A null slot adds nothing beyond its 4.
    ram = 4 * m_aBucketDefs.GetCapacity();
    for (int32_t i = 0; i < m_aBucketDefs.GetCount(); ++i)
        ram += m_aBucketDefs[i] ? SParticleSystemBucketDef::MEMORY_USAGE : 0;
    vram = 0;
}

bool CTaParticleSystem::LoadFromStream(const CTaScriptTreeNode* node)
{
    if (!node)
        return false;
    const TAID* id = TAID::GetSingleton();
    if (node->GetIdentifier() != id->particle_system)
        return true;

    // The colour keeps 1 for a missing channel; alpha is always 1.
    m_Color = CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f);
    node->GetAttributeValueAsFloat(id->color_r, m_Color.r);
    node->GetAttributeValueAsFloat(id->color_g, m_Color.g);
    node->GetAttributeValueAsFloat(id->color_b, m_Color.b);
    m_bSameRestart = false;
    int sameRestart = 0;
    if (node->GetAttributeValueAsInt(id->same_restart, sameRestart))
        m_bSameRestart = sameRestart > 0;

    CTaParticleSystemBucketPresetManager* presets = CTaParticleSystemBucketPresetManager::GetInstance();
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = node->GetChild(i);
        if (!child)
            continue;
        // The struct's defaults do not survive here: each field is assigned from its attribute, so
        // a child without scale_x gets a scale of 0 in x, not the 1 that SParticleSystemBucketDef
        // starts with.
        SParticleSystemBucketDef* definition = new SParticleSystemBucketDef;
        definition->PresetName = CTaIdentifier(child->GetAttributeValueAsString(id->name));
        definition->Delay = child->GetAttributeValueAsInt(id->delay);
        definition->DelayVariation = child->GetAttributeValueAsInt(id->delay_variation);
        definition->Restart = child->GetAttributeValueAsInt(id->restart);
        definition->RestartVariation = child->GetAttributeValueAsInt(id->restart_variation);
        definition->Position = CTaVector3(child->GetAttributeValueAsFloat(id->position_x),
                                          child->GetAttributeValueAsFloat(id->position_y),
                                          child->GetAttributeValueAsFloat(id->position_z));
        definition->Rotation = CTaEulerAngles(child->GetAttributeValueAsFloat(id->rotation_x),
                                              child->GetAttributeValueAsFloat(id->rotation_y),
                                              child->GetAttributeValueAsFloat(id->rotation_z));
        definition->Scale = CTaVector3(child->GetAttributeValueAsFloat(id->scale_x),
                                       child->GetAttributeValueAsFloat(id->scale_y),
                                       child->GetAttributeValueAsFloat(id->scale_z));
        // Added before the preset lookup and whatever that finds, so the list keeps the order of
        // the children.
        m_aBucketDefs.Add(definition);
        // Loads the preset now, so that the first instance does not; a
        // missing preset is found out when a bucket is built from it.
        presets->FindVoidObject(definition->PresetName);
    }
    return true;
}

// Fills the root it is given and leaves the definitions untouched. Null slots are skipped, so
// there can be fewer children than the definition count says.
void CTaParticleSystem::BuildTree(CTaScriptTreeNode* root) const
{
    const TAID* id = TAID::GetSingleton();
    root->AddAttribute(CTaScriptTreeAttribute(id->color_r, m_Color.r));
    root->AddAttribute(CTaScriptTreeAttribute(id->color_g, m_Color.g));
    root->AddAttribute(CTaScriptTreeAttribute(id->color_b, m_Color.b));
    root->AddAttribute(CTaScriptTreeAttribute(id->color_a, m_Color.a));
    root->AddAttribute(CTaScriptTreeAttribute(id->same_restart, m_bSameRestart ? 1 : 0));
    for (int32_t i = 0; i < m_aBucketDefs.GetCount(); ++i)
    {
        const SParticleSystemBucketDef* definition = m_aBucketDefs[i];
        if (!definition)
            continue;
        CTaScriptTreeNode* child = new CTaScriptTreeNode(id->bucket);
        // A copy is lowered, so the definition's own PresetName stays as it was.
        TTaString<char> name = CTaResource::GetNameText(definition->PresetName);
        name.ToLower();
        child->AddAttribute(CTaScriptTreeAttribute(id->name, name));
        child->AddAttribute(CTaScriptTreeAttribute(id->delay, static_cast<int>(definition->Delay)));
        child->AddAttribute(CTaScriptTreeAttribute(id->delay_variation, static_cast<int>(definition->DelayVariation)));
        child->AddAttribute(CTaScriptTreeAttribute(id->restart, static_cast<int>(definition->Restart)));
        child->AddAttribute(
            CTaScriptTreeAttribute(id->restart_variation, static_cast<int>(definition->RestartVariation)));
        child->AddAttribute(CTaScriptTreeAttribute(id->position_x, definition->Position.x));
        child->AddAttribute(CTaScriptTreeAttribute(id->position_y, definition->Position.y));
        child->AddAttribute(CTaScriptTreeAttribute(id->position_z, definition->Position.z));
        child->AddAttribute(CTaScriptTreeAttribute(id->rotation_x, definition->Rotation.x));
        child->AddAttribute(CTaScriptTreeAttribute(id->rotation_y, definition->Rotation.y));
        child->AddAttribute(CTaScriptTreeAttribute(id->rotation_z, definition->Rotation.z));
        child->AddAttribute(CTaScriptTreeAttribute(id->scale_x, definition->Scale.x));
        child->AddAttribute(CTaScriptTreeAttribute(id->scale_y, definition->Scale.y));
        child->AddAttribute(CTaScriptTreeAttribute(id->scale_z, definition->Scale.z));
        root->AddChild(child);
    }
}

bool CTaParticleSystem::Save()
{
    CTaScriptTree tree;
    // The root has to exist before BuildTree can fill it. The tree is a local copy of the data, so
    // a failed save leaves the system unchanged.
    BuildTree(tree.CreateRootNode(TAID::GetSingleton()->particle_system));
    return TaSaveParticleResourceTree(tree, GetIdentifier(), "Systems\\", ".psystem");
}

// Takes the values as they are, without range checks, and unlike LoadFromStream does not look the
// preset up.
void CTaParticleSystem::AddBucketDef(const CTaIdentifier& presetName, int delay, int delayVariation, int restart,
                                     int restartVariation, const CTaVector3& position,
                                     const CTaEulerAngles& rotation, const CTaVector3& scale)
{
    SParticleSystemBucketDef* definition = new SParticleSystemBucketDef;
    definition->PresetName = presetName;
    definition->Position = position;
    definition->Rotation = rotation;
    definition->Scale = scale;
    definition->Delay = delay;
    definition->DelayVariation = delayVariation;
    definition->Restart = restart;
    definition->RestartVariation = restartVariation;
    m_aBucketDefs.Add(definition);
}

void CTaParticleSystem::ReleaseBucketDef(SParticleSystemBucketDef* definition)
{
    if (!definition)
        return;
    const int32_t index = m_aBucketDefs.Find(definition);
    if (index < 0)
    {
        // Destroying it would leave its owner with a dangling definition.
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_RESOURCE, 0,
              "Particle system '%s': the bucket definition to release is not one of its own; left alone",
              GetNameText(GetIdentifier()).GetText());
        return;
    }
    // Removed from the array before it is destroyed, so the list does not hold a pointer to a
    // deleted definition. Later indexes drop by one: after index 2 goes, the old 3 is 2, which
    // matters to a caller looping over GetBucketDef.
    m_aBucketDefs.RemoveAt(index);
    delete definition;
}

// --- manager -----------------------------------------------------------------------------------

const char* const CTaParticleSystemManager::PARAMETER_NAMES[e_parameter_count] = {
    "mWorldView", "mWorldViewProj", "DiffuseMap", "Animated1Map", "Animated2Map",
    "NormalMap", "LightVector", "LightColor", "AnimatedTextureBlendFactor"};
// Initialize stores the handle of name i in slot i, so the order must follow ETechnique:
// "NormalNoAnim" at 1 is e_technique_normal_no_anim. With two names swapped, buckets would be
// drawn with the wrong technique and nothing would report it.
const char* const CTaParticleSystemManager::TECHNIQUE_NAMES[e_technique_count] = {
    "NoNormalNoAnim", "NormalNoAnim", "NoNormalAnim", "NormalAnim"};

void CTaParticleSystemManager::Initialize(const TTaString<char>& folder, const TTaString<char>&)
{
    // Makes a second Initialize start from nothing. It also sets the shader pointer to null, so
    // the effect and its handles are looked up afresh below.
    Release();
    SetIdentifier(TAID::GetSingleton()->resource_type_particle_system);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    if (!m_pParticleShader)
    {
        m_pParticleShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("particle.fx"));
        if (m_pParticleShader)
        {
            for (int i = 0; i < e_parameter_count; ++i)
                m_aParameters[i] = m_pParticleShader->GetParameterHandle(PARAMETER_NAMES[i], CTaShader::e_shader_stage_pixel);
            for (int i = 0; i < e_technique_count; ++i)
                m_aTechniques[i] = m_pParticleShader->GetTechniqueHandle(TECHNIQUE_NAMES[i]);
        }
    }
    // folder has to end in a separator, as "Systems\" is joined straight on.
    ScanForFileType(folder + "Systems\\", TTaString<char>("psystem"));
}

void CTaParticleSystemManager::Release()
{
    // Only the pointer is dropped, not the shader. The handles came from that shader, so they are
    // cleared together with it.
    m_pParticleShader = nullptr;
    // By reference, so that the array's own entries are cleared and not copies of them.
    for (const char*& handle : m_aParameters)
        handle = nullptr;
    for (const char*& handle : m_aTechniques)
        handle = nullptr;
    CTaResourceManager::Release();
}

CTaParticleSystem* CTaParticleSystemManager::CreateParticleSystem(const CTaIdentifier& name)
{
    CTaParticleSystem* system = new CTaParticleSystem(name);
    // Complete as it is: it has no file, and a lookup must not try to load one.
    system->SetStatus(CTaResource::e_status_loaded);
    AddVoidObject(system, TTaString<char>(GetManagedTypeName()));
    return system;
}

CTaParticleSystem* CTaParticleSystemManager::CreateEmptyObject(const TTaString<char>& fileName)
{
    // A path ending in "Systems\fire.psystem" gives the name "fire". The constructor leaves the
    // status at unloaded, which lets the first lookup read the file.
    return new CTaParticleSystem(CTaIdentifier(CTaFilePath(fileName, false).getFileName()));
}

// --- start-up ----------------------------------------------------------------------------------

namespace
{
// The kind's folder and big file, or empty texts.
TTaString<char> FirstOf(const CTaArray<TTaString<char>>& texts)
{
    // The list may be empty, and texts[0] would then be out of range.
    return texts.GetCount() ? texts[0] : TTaString<char>();
}

void TaStartupInitializeParticleSystems(const STaResourceKindPaths& paths)
{
    CTaParticleSystemManager::GetInstance()->Initialize(FirstOf(paths.folders), FirstOf(paths.bigFiles));
}

void TaStartupReleaseParticleSystems()
{
    // IsInstanced is asked first, so a shutdown without a start-up leaves an absent manager alone.
    if (CTaParticleSystemManager::IsInstanced())
        CTaParticleSystemManager::GetInstance()->Release();
}

void TaStartupInitializeBucketPresets(const STaResourceKindPaths& paths)
{
    CTaParticleSystemBucketPresetManager::GetInstance()->Initialize(FirstOf(paths.folders), FirstOf(paths.bigFiles));
}

void TaStartupReleaseBucketPresets()
{
    if (CTaParticleSystemBucketPresetManager::IsInstanced())
        CTaParticleSystemBucketPresetManager::GetInstance()->Release();
}
} // namespace

void TaInstallParticleResourceKinds()
{
    // Only function pointers are handed over; no manager is touched until the start-up calls them.
    TaSetResourceKindHooks(e_resource_kind_particle_systems, &TaStartupInitializeParticleSystems,
                           &TaStartupReleaseParticleSystems);
    TaSetResourceKindHooks(e_resource_kind_bucket_presets, &TaStartupInitializeBucketPresets,
                           &TaStartupReleaseBucketPresets);
}
