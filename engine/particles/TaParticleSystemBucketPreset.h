// CTaParticleSystemBucketPreset: the full recipe of one kind of particle
// emitter -- texture and blending, how long and how fast it emits, how its
// particles move, grow, spin and change colour, the shapes they leave from
// and go to. Presets are shared resources, ".psbp" files under
// "Resources\ParticleSystems\Buckets\"; particle systems name them and every
// bucket copies its preset's values when it starts.
//
// The file is a script tree whose root "particle_system_bucket_preset" holds
// all 67 values as attributes. The engine reads the binary form; Save writes
// the XML source with every attribute on a line of its own. An absent key
// reads as 0, false or the empty text; texts are lowered (A to Z) and an
// empty one takes its default ("_default.tga", "default_particle",
// "default_path"). A texture whose extension is "ifl" is an animated texture.
//
// CTaParticleSystemBucketPresetManager registers every ".psbp" file of its
// folder and loads a preset on its first lookup.
//
// Costs: a preset holds six texts and counts itself as 320 bytes. Main
// thread only.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaFilePath.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"
#include "math/TaColor.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaFileHandle;
class CTaScriptTreeNode;

class CTaParticleSystemBucketPreset : public CTaResource
{
public:
    // What a preset counts as in memory, whatever it holds.
    static constexpr int MEMORY_USAGE = 320;
    // The number of values of the file.
    static constexpr int ATTRIBUTE_COUNT = 67;

    // Pool identifier "resource_type_particle_system_bucket_preset"; the
    // file's construction values. The file factory passes status 1 (unloaded),
    // a preset made from a live bucket 3 (loaded).
    CTaParticleSystemBucketPreset(const CTaIdentifier& name, EStatus status);
    ~CTaParticleSystemBucketPreset() override;

    // --- resource slots ---------------------------------------------------------
    // Frees the texts and clears the two file paths.
    void ReleaseResource() override;
    // The binary script tree of the handle, read by LoadFromStream; false
    // when it does not parse.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    // 320 and 0.
    void GetResourceMemoryUsage(int& ram, int& vram) const override;
    static EResourceType StaticResourceType() { return e_resource_type_particle_system_bucket_preset; }
    static const char* StaticResourceDescription()
    {
        return GetResourceTypeName(e_resource_type_particle_system_bucket_preset);
    }

    // False for null. A root of another kind: true, nothing changed.
    // Otherwise every value is read (absent ones as 0, false or empty), texts
    // lowered and defaulted, the texture looked up (loading it) in the
    // animated-texture or texture manager, and true.
    bool LoadFromStream(const CTaScriptTreeNode* node);
    // Empty texts take their defaults in memory, then the XML source is
    // written to generic + "Resources\ParticleSystems\Buckets\<name>.psbp".
    // False when the name is not a plain file name (logged) or the file
    // cannot be written.
    bool Save();
    // The tree Save writes: root "particle_system_bucket_preset" with the 67
    // attributes in file order, each key preceded by a line feed and a tab.
    void BuildTree(CTaScriptTreeNode* root) const;

    // --- values, in memory order --------------------------------------------------
    bool m_bMeshParticle = false;
    TTaString<char> m_sMeshName;
    CTaFilePath m_TextureFileName;
    bool m_bNormalMap = false;
    bool m_bAnimatedTexture = false;  // not in the file: the texture's extension is "ifl"
    CTaFilePath m_NormalMapFileName;
    int32_t m_iDurationMode = 0;
    float m_fDuration = 0.0f;           // ms
    int32_t m_iBlendMode = 0;
    int32_t m_iDisplayMode = 0;
    float m_fAnimationSpeed = 0.0f;     // frames per second
    bool m_bHeatHaze = false;
    bool m_bWorldSpace = false;
    int32_t m_iEmissionRate = 1;        // particles per second
    int32_t m_iLifeTime = 1000;         // ms
    CTaVector3 m_vVelocityVariation{1.0f, 1.0f, 1.0f};
    CTaVector3 m_vGravity{0.0f, 0.0f, 0.0f};
    float m_fStartSize = 0.0f;
    float m_fEndSize = 0.0f;
    float m_fStartAngularSpeed = 0.0f;  // degrees per second
    float m_fEndAngularSpeed = 0.0f;
    float m_fMinStartAngle = 0.0f;      // degrees
    float m_fMaxStartAngle = 0.0f;
    CTaRGBA<float> m_StartColor{1.0f, 1.0f, 1.0f, 1.0f};
    CTaRGBA<float> m_EndColor{1.0f, 1.0f, 1.0f, 1.0f};
    CTaRGBA<float> m_MiddleColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bUseMiddleColor = false;
    int32_t m_iMiddleColorPosition = 50;  // percent of the life
    int32_t m_iEmitterType = 1;
    CTaVector3 m_vEmitterPosition{0.0f, 0.0f, 0.0f};
    float m_fPitchMin = -90.0f;
    float m_fPitchMax = 90.0f;
    float m_fYawMin = -180.0f;
    float m_fYawMax = 180.0f;
    float m_fRangeMin = 0.0f;
    float m_fRangeMax = 10000.0f;
    float m_fEmitterRingInnerRadius = 0.0f;
    float m_fEmitterRingOuterRadius = 0.0f;
    float m_fEmitterPlaneLength = 0.0f;
    float m_fEmitterPlaneWidth = 0.0f;
    TTaString<char> m_sEmitterPathName;
    bool m_bFollowPath = false;
    TTaString<char> m_sFollowPathName;
    bool m_bOffCenter = false;
    int32_t m_iReceiverType = 1;
    CTaVector3 m_vReceiverPosition{0.0f, 0.0f, 0.0f};
    float m_fReceiverRingInnerRadius = 0.0f;
    float m_fReceiverRingOuterRadius = 0.0f;
    float m_fReceiverPlaneLength = 0.0f;
    float m_fReceiverPlaneWidth = 0.0f;
    TTaString<char> m_sReceiverPathName;
};

class CTaParticleSystemBucketPresetManager
    : public CTaResourceManager<CTaParticleSystemBucketPreset, CTaParticleSystemBucketPresetManager>,
      public CTaSingleton<CTaParticleSystemBucketPresetManager>
{
    friend class CTaSingleton<CTaParticleSystemBucketPresetManager>;

public:
    ~CTaParticleSystemBucketPresetManager() override = default;

    // Releases everything, takes the identifier
    // "resource_type_particle_system_bucket_preset", registers with the
    // resource-manager manager and registers every ".psbp" file under
    // folder + "Buckets\". The big-file name is not read.
    void Initialize(const TTaString<char>& folder, const TTaString<char>& bigFileName);
    // Registers an in-memory preset under the kind's type name (the manager
    // owns it then); null is ignored.
    void AddParticleSystemBucketPreset(CTaParticleSystemBucketPreset* preset);
    // An unloaded preset named after the file, without folder and extension.
    static CTaParticleSystemBucketPreset* CreateEmptyObject(const TTaString<char>& fileName);

    // Lookups; a registered preset is loaded first.
    CTaParticleSystemBucketPreset* FindParticleSystemBucketPreset(const CTaIdentifier& name) { return Find(name); }
    // No range check.
    CTaParticleSystemBucketPreset* GetParticleSystemBucketPreset(int index) const { return Get(index); }
    int GetParticleSystemBucketPresetCount() const { return GetCount(); }

private:
    CTaParticleSystemBucketPresetManager() = default;
};
