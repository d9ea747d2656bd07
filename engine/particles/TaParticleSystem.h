// CTaParticleSystem: a named, shared resource that lists the buckets an
// effect is made of -- for each bucket the preset it is built from, where it
// sits relative to the effect and when it starts and restarts -- with a tint
// for every particle and whether all buckets restart together. Stored as
// ".psystem" files under "Resources\ParticleSystems\Systems\"; instances read
// a system when they are created.
//
// The file is a script tree: root "particle_system" with the colour
// ("color_r", "color_g", "color_b"; alpha is always 1) and "same_restart",
// one child per bucket (the writer names it "bucket", the reader takes any)
// with "name", the four times in ms and position, rotation and scale. Absent
// attributes read as 0. The engine reads the binary form; Save writes the
// XML source.
//
// CTaParticleSystemManager registers every ".psystem" file, loads a system on
// its first lookup and holds the particle effect "particle.fx" with the
// handles of its parameters and techniques, which every bucket draws with.
//
// Costs: a system counts 4 bytes per definition slot (16 to start with) and
// 80 per definition. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaFileHandle;
class CTaScriptTreeNode;
class CTaShader;

// One bucket of a particle system; owned by its system.
struct SParticleSystemBucketDef
{
    // What a definition counts as in memory.
    static constexpr int MEMORY_USAGE = 80;

    virtual ~SParticleSystemBucketDef() = default;

    CTaIdentifier PresetName;                  // the bucket preset it is built from
    CTaVector3 Position{0.0f, 0.0f, 0.0f};     // relative to the instance
    CTaEulerAngles Rotation{0.0f, 0.0f, 0.0f}; // relative to the instance
    CTaVector3 Scale{1.0f, 1.0f, 1.0f};
    int32_t Delay = 0;             // ms from the bucket's start to its first emission
    int32_t DelayVariation = 0;    // ms, exclusive bound of a random extra delay; <= 0 none
    int32_t Restart = 0;           // ms after which a finished bucket starts again; <= 0 never
    int32_t RestartVariation = 0;  // ms, exclusive bound of a random extra restart; <= 0 none
};

class CTaParticleSystem : public CTaResource
{
public:
    // Definition slots reserved on construction.
    static constexpr int INITIAL_CAPACITY = 16;

    // Pool identifier "resource_type_particle_system", unloaded, no
    // definitions, colour (1, 1, 1, 1), no same restart.
    explicit CTaParticleSystem(const CTaIdentifier& name);
    ~CTaParticleSystem() override;

    // --- resource slots ---------------------------------------------------------
    // Destroys every definition and frees the array (capacity 0).
    void ReleaseResource() override;
    // The binary script tree of the handle, read by LoadFromStream; false
    // when it does not parse.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    // 4 × the array's capacity + 80 per definition, and 0.
    void GetResourceMemoryUsage(int& ram, int& vram) const override;
    static EResourceType StaticResourceType() { return e_resource_type_particle_system; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_particle_system); }

    // False for null. A root other than "particle_system": true, nothing
    // changed. Otherwise the colour and same restart are read, one definition
    // appended per child (its preset looked up, and so loaded, in the preset
    // manager; a missing preset is no error), and true. The list is not
    // emptied first.
    bool LoadFromStream(const CTaScriptTreeNode* node);
    // Writes the XML source to the generic resource path +
    // "Resources\ParticleSystems\Systems\<name>.psystem"; preset names are
    // written lowered. False when the name is not a plain file name (logged)
    // or the file cannot be written.
    bool Save();
    // The tree Save writes, under root (a "particle_system" node).
    void BuildTree(CTaScriptTreeNode* root) const;

    // --- definitions --------------------------------------------------------------
    // Appends a definition with these values.
    void AddBucketDef(const CTaIdentifier& presetName, int delay, int delayVariation, int restart,
                      int restartVariation, const CTaVector3& position, const CTaEulerAngles& rotation,
                      const CTaVector3& scale);
    // Takes the definition out of the list (later ones move up) and destroys
    // it. A definition this system does not hold is left alone, with a
    // warning: it belongs to someone else. Null is ignored.
    void ReleaseBucketDef(SParticleSystemBucketDef* definition);
    int GetBucketDefCount() const { return m_aBucketDefs.GetCount(); }
    // No range check.
    SParticleSystemBucketDef* GetBucketDef(int index) const { return m_aBucketDefs[index]; }

    const CTaRGBA<float>& GetColor() const { return m_Color; }
    void SetColor(const CTaRGBA<float>& color) { m_Color = color; }
    bool GetSameRestart() const { return m_bSameRestart; }
    void SetSameRestart(bool sameRestart) { m_bSameRestart = sameRestart; }

private:
    CTaArray<SParticleSystemBucketDef*> m_aBucketDefs;  // owned, file order
    bool m_bSameRestart = false;
    CTaRGBA<float> m_Color{1.0f, 1.0f, 1.0f, 1.0f};
};

class CTaParticleSystemManager : public CTaResourceManager<CTaParticleSystem, CTaParticleSystemManager>,
                                 public CTaSingleton<CTaParticleSystemManager>
{
    friend class CTaSingleton<CTaParticleSystemManager>;

public:
    // Parameters and techniques of "particle.fx", in the order the handles
    // are kept.
    enum EParameter
    {
        e_parameter_world_view,
        e_parameter_world_view_proj,
        e_parameter_diffuse_map,
        e_parameter_animated1_map,
        e_parameter_animated2_map,
        e_parameter_normal_map,
        e_parameter_light_vector,
        e_parameter_light_color,
        e_parameter_animated_texture_blend_factor,
        e_parameter_count
    };
    enum ETechnique
    {
        e_technique_no_normal_no_anim,
        e_technique_normal_no_anim,
        e_technique_no_normal_anim,
        e_technique_normal_anim,
        e_technique_count
    };
    static const char* const PARAMETER_NAMES[e_parameter_count];
    static const char* const TECHNIQUE_NAMES[e_technique_count];

    ~CTaParticleSystemManager() override = default;

    // Releases everything, takes the identifier "resource_type_particle_system",
    // registers with the resource-manager manager, finds "particle.fx" and its
    // handles (all stay null without it), and registers every ".psystem" file
    // under folder + "Systems\". The big-file name is not read.
    void Initialize(const TTaString<char>& folder, const TTaString<char>& bigFileName);
    // Forgets the effect and its handles, then releases every resource.
    void Release() override;
    // Nothing to do.
    void Clear() {}

    // A new, empty system of that name, loaded (there is no file to read),
    // registered under the kind's type name (the manager owns it).
    CTaParticleSystem* CreateParticleSystem(const CTaIdentifier& name);
    // An unloaded system named after the file, without folder and extension.
    static CTaParticleSystem* CreateEmptyObject(const TTaString<char>& fileName);

    // Lookups; a registered system is loaded first.
    CTaParticleSystem* FindParticleSystem(const CTaIdentifier& name) { return Find(name); }
    // No range check.
    CTaParticleSystem* GetParticleSystem(int index) const { return Get(index); }
    int GetParticleSystemCount() const { return GetCount(); }

    // --- the particle effect (null without "particle.fx") ----------------------------
    CTaShader* GetParticleShader() const { return m_pParticleShader; }
    const char* GetParameter(EParameter parameter) const { return m_aParameters[parameter]; }
    const char* GetTechnique(ETechnique technique) const { return m_aTechniques[technique]; }
    const char* GetWorldView() const { return m_aParameters[e_parameter_world_view]; }
    const char* GetWorldViewProj() const { return m_aParameters[e_parameter_world_view_proj]; }
    const char* GetDiffuseMap() const { return m_aParameters[e_parameter_diffuse_map]; }
    const char* GetAnimated1Map() const { return m_aParameters[e_parameter_animated1_map]; }
    const char* GetAnimated2Map() const { return m_aParameters[e_parameter_animated2_map]; }
    const char* GetNormalMap() const { return m_aParameters[e_parameter_normal_map]; }
    const char* GetLightVector() const { return m_aParameters[e_parameter_light_vector]; }
    const char* GetLightColor() const { return m_aParameters[e_parameter_light_color]; }
    const char* GetAnimatedTextureBlendFactor() const
    {
        return m_aParameters[e_parameter_animated_texture_blend_factor];
    }
    const char* GetNoNormalNoAnimTechnique() const { return m_aTechniques[e_technique_no_normal_no_anim]; }
    const char* GetNormalNoAnimTechnique() const { return m_aTechniques[e_technique_normal_no_anim]; }
    const char* GetNoNormalAnimTechnique() const { return m_aTechniques[e_technique_no_normal_anim]; }
    const char* GetNormalAnimTechnique() const { return m_aTechniques[e_technique_normal_anim]; }

private:
    CTaParticleSystemManager() = default;

    CTaShader* m_pParticleShader = nullptr;  // owned by the shader manager
    const char* m_aParameters[e_parameter_count] = {};
    const char* m_aTechniques[e_technique_count] = {};
};

// Hands the application's resource start-up (files/TaResourceStartup.h) the
// initialisers and releasers of the particle systems and the bucket presets.
void TaInstallParticleResourceKinds();
