/*
 * Builds a placed effect from a particle system's bucket definitions, runs it frame by frame and
 * can turn it back into definitions. BuildFrom makes the buckets through CreateBucket, and the one
 * list they land in decides ownership, update order and draw order alike. Start, Stop and
 * StopEmission pass a command to the buckets and set flags at once; Update later recomputes the
 * flags from the buckets, and both IsVisible and Update's own early return depend on them.
 * SerializeFrom reads identifiers only, so its caller has to build and start the buckets
 * afterwards.
 */
#include "particles/TaParticleSystemInstance.h"

#include "core/TaLog.h"
#include "files/TaResource.h"
#include "files/TaScriptTreeAttribute.h"
#include "math/TaRandomValue.h"
#include "objects/TaCamera.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "render/TaDisplayDriver.h"
#include "scene/TaAttachManager.h"

#include <algorithm>
#include <cfloat>
#include <thread>

namespace
{
// The same restart's own generator, apart from the buckets' one.
CTaRandomValue& SameRestartRandom()
{
    // Shared by all instances and made on the first call, so the value one instance draws depends
    // on how many draws others made before it.
    static CTaRandomValue random(0);
    return random;
}

// A null identifier becomes an empty string without a name lookup; SerializeFrom in turn passes
// over an empty instance name.
TTaString<char> NameText(const CTaIdentifier& identifier)
{
    return identifier.IsNull() ? TTaString<char>() : CTaResource::GetNameText(identifier);
}
} // namespace

CTaParticleSystemInstance::CTaParticleSystemInstance(const CTaIdentifier& pool, const CTaIdentifier& name)
    : TTaLayerObjectKind(pool, name, e_type_particle_system_instance, true, White(), CTaVector3(0.0f, 0.0f, 0.0f),
                         CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f)),
      m_aBuckets(INITIAL_BUCKET_CAPACITY)
{
}

// The system identifier is stored even when the lookup fails, so SerializeTo still writes it. The
// instance is left idle: its running flags stay false until Start.
CTaParticleSystemInstance::CTaParticleSystemInstance(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown,
                                                     const CTaIdentifier& system, const CTaVector3& position,
                                                     const CTaEulerAngles& rotation, const CTaVector3& scale,
                                                     const CTaRGBA<float>& colour)
    : TTaLayerObjectKind(pool, name, e_type_particle_system_instance, shown, White(), position, rotation, scale),
      m_aBuckets(INITIAL_BUCKET_CAPACITY), m_particleSystem(system)
{
    if (CTaParticleSystem* found = CTaParticleSystemManager::GetInstance()->FindParticleSystem(system))
    {
        BuildFrom(*found);
        // Must follow BuildFrom, which sets the system's own colour and would replace the one
        // passed in.
        SetColor(colour);
    }
}

// The running flags are not taken over, so a copy of a playing instance is idle. When the system
// is found, BuildFrom also replaces the copied colour and sets same restart from the system;
// otherwise the copy has no buckets and keeps the colour its base copied.
CTaParticleSystemInstance::CTaParticleSystemInstance(const CTaParticleSystemInstance& other)
    : TTaLayerObjectKind(other), m_aBuckets(INITIAL_BUCKET_CAPACITY), m_particleSystem(other.m_particleSystem)
{
    if (CTaParticleSystem* found = CTaParticleSystemManager::GetInstance()->FindParticleSystem(m_particleSystem))
        BuildFrom(*found);
}

CTaParticleSystemInstance::~CTaParticleSystemInstance()
{
    m_aBuckets.DeleteAll();
}

// Appends to the list without clearing it, so it expects an instance that has no buckets yet; a
// second call would add a second set.
void CTaParticleSystemInstance::BuildFrom(const CTaParticleSystem& system)
{
    CTaParticleSystemBucketPresetManager* presets = CTaParticleSystemBucketPresetManager::GetInstance();
    for (int i = 0; i < system.GetBucketDefCount(); ++i)
    {
        const SParticleSystemBucketDef* definition = system.GetBucketDef(i);
        const CTaParticleSystemBucketPreset* preset = presets->FindParticleSystemBucketPreset(definition->PresetName);
        // A definition whose preset is unknown is skipped, so bucket and definition indices can
        // differ: with three definitions and the second preset missing, bucket 1 comes from
        // definition 2.
        if (!preset)
            continue;
        CTaParticleSystemBucket* bucket = CreateBucket(*preset);
        // CreateBucket has already initialised the bucket from the preset; the placement and
        // timing of this particular definition are applied on top, so they have to come after it.
        bucket->SetDelay(definition->Delay, definition->DelayVariation);
        bucket->SetRestart(definition->Restart, definition->RestartVariation);
        bucket->SetRelativePosition(definition->Position, true);
        bucket->SetRelativeRotation(definition->Rotation, true);
        bucket->SetRelativeScale(definition->Scale, true);
        bucket->SetStartPosition(definition->Position);
    }
    m_bSameRestart = system.GetSameRestart();
    SetColor(system.GetColor());
}

void CTaParticleSystemInstance::Release()
{
    // The attach manager is asked for only while it exists, so a late release does not go through
    // GetInstance without one.
    if (CTaAttachManager::IsInstanced())
        CTaAttachManager::GetInstance()->DetachFromEntityBone(this);
    CTaLayerObject::Release();
    // Each bucket leaves its parent's list as it is released; a bucket a
    // prefab took over is released here too.
    m_aBuckets.DeleteAll();
}

const CTaArray<CTaReflectionInformation>& CTaParticleSystemInstance::GetReflectionInformationArray() const
{
    // Copied from the base once, on the first call, and returned by reference ever after; the
    // instance adds no records of its own.
    static const CTaArray<CTaReflectionInformation> s_aRecords = CTaLayerObject::GetReflectionInformationArray();
    return s_aRecords;
}

bool CTaParticleSystemInstance::SerializeFrom(CTaScriptTreeNode* node)
{
    if (!CTaLayerObject::SerializeFrom(node))
        return false;
    const TAID* id = TAID::GetSingleton();
    TTaString<char> text;
    // Through the manager, so that the pool finds the instance by this name
    // (it was added under the empty one); lower case as every read name.
    if (node->GetAttributeValueAsString(id->instancename, text) && !text.IsEmpty())
    {
        text.ToLower();
        RenameObject(CTaIdentifier(text));
    }
    // A missing attribute leaves the identifier as it was. No system is looked up here:
    // CreateParticleSystemInstance in the manager does that after the read.
    if (node->GetAttributeValueAsString(id->particle_system_identifier, text))
        m_particleSystem = CTaIdentifier(text);
    TaAttachToPrefab(this, node);
    return true;
}

bool CTaParticleSystemInstance::SerializeTo(CTaScriptTreeNode* node)
{
    if (!CTaLayerObject::SerializeTo(node))
        return false;
    const TAID* id = TAID::GetSingleton();
    node->AddAttribute(CTaScriptTreeAttribute(id->instancename, NameText(GetIdentifier())));
    node->AddAttribute(CTaScriptTreeAttribute(id->particle_system_identifier, NameText(m_particleSystem)));
    return true;
}

void CTaParticleSystemInstance::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    if (m_aBuckets.IsEmpty())
    {
        // Centre 0 with extent -FLT_MAX is an inverted box, its minimum at FLT_MAX and its maximum
        // at -FLT_MAX, so joining it to another box by min and max changes nothing.
        center = CTaVector2(0.0f, 0.0f);
        extentX = -FLT_MAX;
        extentY = -FLT_MAX;
        return;
    }
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const CTaParticleSystemBucket* bucket : m_aBuckets)
    {
        // The box holds three minima and then three maxima; entries 2 and 5 are z and play no part
        // here. Two boxes spanning x 0 to 4 and 2 to 10 give centre 5 and extent 5.
        const float* box = bucket->GetRenderAABB();
        minX = std::min(minX, box[0]);
        minY = std::min(minY, box[1]);
        maxX = std::max(maxX, box[3]);
        maxY = std::max(maxY, box[4]);
    }
    center = CTaVector2((minX + maxX) * 0.5f, (minY + maxY) * 0.5f);
    extentX = (maxX - minX) * 0.5f;
    extentY = (maxY - minY) * 0.5f;
}

CTaParticleSystemBucket* CTaParticleSystemInstance::CreateBucket(const CTaParticleSystemBucketPreset& preset)
{
    CTaParticleSystemBucket* bucket = new CTaParticleSystemBucket();
    bucket->SetPoolIdentifier(GetPoolIdentifier());
    bucket->Initialize(preset);
    m_aBuckets.Add(bucket);
    AddChild(bucket, true);
    return bucket;
}

// Deletes the bucket, so pointers to it end here, and later buckets move down one index.
void CTaParticleSystemInstance::RemoveBucket(CTaParticleSystemBucket* bucket)
{
    const int index = GetBucketNumberFromPointer(bucket);
    if (index < 0)
    {
        // A null pointer is ignored silently; only a real bucket that is not in the list is worth
        // a warning.
        if (bucket)
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
                  "Particle system instance '%s' does not hold the bucket to remove; left alone",
                  GetIdentifier().DebugCString());
        return;
    }
    m_aBuckets.RemoveAt(index);
    delete bucket;
}

// Compares addresses and gives -1 for a bucket not held. The index holds good only until the next
// removal or move.
int CTaParticleSystemInstance::GetBucketNumberFromPointer(const CTaParticleSystemBucket* bucket) const
{
    for (int i = 0; i < m_aBuckets.GetCount(); ++i)
        if (m_aBuckets[i] == bucket)
            return i;
    return -1;
}

// Order matters beyond drawing: Update takes the common restart time from bucket 0, so moving
// index 1 up changes which bucket sets it. An index with no neighbour above is ignored.
void CTaParticleSystemInstance::MoveBucketUp(int index)
{
    if (index < 1 || index >= m_aBuckets.GetCount())
        return;
    std::swap(m_aBuckets[index], m_aBuckets[index - 1]);
}

void CTaParticleSystemInstance::MoveBucketDown(int index)
{
    if (index < 0 || index >= m_aBuckets.GetCount() - 1)
        return;
    std::swap(m_aBuckets[index], m_aBuckets[index + 1]);
}

// The started flag is set even with no buckets; the next Update of a shown instance recomputes it
// and clears it again.
void CTaParticleSystemInstance::Start()
{
    m_bStarted = true;
    m_bDelayed = false;
    for (CTaParticleSystemBucket* bucket : m_aBuckets)
        if (bucket->Start())
            m_bDelayed = true;
}

void CTaParticleSystemInstance::Stop()
{
    for (CTaParticleSystemBucket* bucket : m_aBuckets)
        bucket->Stop();
    m_bStarted = false;
    m_bDelayed = false;
}

// The alive flag is left as it is on purpose of the flow: Update keeps running and IsVisible can
// stay true until the remaining particles have died.
void CTaParticleSystemInstance::StopEmission()
{
    for (CTaParticleSystemBucket* bucket : m_aBuckets)
        bucket->StopEmission();
    m_bStarted = false;
    m_bDelayed = false;
}

void CTaParticleSystemInstance::Update(float dt)
{
    // Returning here leaves the flags untouched, so an instance hidden while playing goes on from
    // the same state when shown again.
    if (IsHidden())
        return;
    if (m_bSameRestart && !m_bDelayed && !m_bStarted && !m_bAlive && !m_aBuckets.IsEmpty())
    {
        const CTaParticleSystemBucket* first = m_aBuckets[0];
        int32_t restart = first->GetRestart();
        // The test also keeps the remainder from dividing by zero. With restart 10, variation 4
        // and a draw of 7 the result is 10 + 3 = 13.
        if (first->GetRestartVariation() > 0)
            restart += SameRestartRandom().GetNextInt() % first->GetRestartVariation();
        // One value, drawn once, goes to every bucket so that they wait equally long. The delayed
        // flag set here carries this same call past the idle check below.
        for (CTaParticleSystemBucket* bucket : m_aBuckets)
            if (bucket->StartAfter(restart))
                m_bDelayed = true;
    }
    // An idle instance costs no bucket work; the flags from the last Update or from Start decide.
    if (!m_bDelayed && !m_bStarted && !m_bAlive)
        return;
    // Cleared first because the loop only ever sets them: one bucket that is alive, started or
    // delayed is enough for the whole instance.
    m_bDelayed = false;
    m_bStarted = false;
    m_bAlive = false;
    for (CTaParticleSystemBucket* bucket : m_aBuckets)
    {
        // Nothing in this loop makes the bucket ready, so that must happen elsewhere; the calling
        // thread polls each millisecond and touches the bucket only afterwards.
        while (!bucket->IsReady())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bucket->ClearVisible();
        bucket->SetOwner(this);
        bucket->Update(dt);
        m_bAlive = m_bAlive || bucket->GetParticles().GetCount() > 0;
        m_bStarted = m_bStarted || bucket->IsStarted();
        m_bDelayed = m_bDelayed || bucket->IsDelayed();
    }
}

// An instance whose buckets are all still waiting for their delay has neither flag set and is not
// visible.
bool CTaParticleSystemInstance::IsVisible() const
{
    if (!m_bStarted && !m_bAlive)
        return false;
    for (const CTaParticleSystemBucket* bucket : m_aBuckets)
        if (bucket->IsVisible())
            return true;
    return false;
}

void CTaParticleSystemInstance::Render()
{
    if (!IsShow())
        return;
    for (CTaParticleSystemBucket* bucket : m_aBuckets)
        bucket->Render(GetColor(), false);
}

void CTaParticleSystemInstance::RenderHeatHaze()
{
    const CTaCamera* camera = CTaParticleSystemBucket::s_pParticleCamera;
    if (!IsShow() || !camera)
        return;
    for (CTaParticleSystemBucket* bucket : m_aBuckets)
    {
        if (!bucket->IsHeatHaze() || !bucket->IsVisible())
            continue;
        SScreenQuad quad;
        // The matrix takes the bucket's particles to world space and then to view space, matching
        // the box's own frame. The pick id travels as the vertex colour. The quad is filled only
        // when the call returns true.
        if (!TaHeatHazeQuad(bucket->GetRenderAABB(), bucket->GetParticleWorldTM().MultiplyCorrect(camera->GetViewMatrix()),
                            camera->GetZNear(), camera->GetProjectionMatrix(), GetPickId(), quad))
            continue;
        CTaDisplayDriver::GetInstance()->DrawScreenQuad(&quad, 1, nullptr);
    }
}

bool TaHeatHazeQuad(const float* box, const CTaMatrix44& worldView, float zNear, const CTaMatrix44& projection,
                    uint32_t colour, SScreenQuad& quad)
{
    // The eight corners in view space, z clamped in front of the near plane,
    // then projected.
    CTaAABB3 projected;
    projected.SetEmpty();
    for (int i = 0; i < 8; ++i)
    {
        // The three bits of i choose minimum or maximum for x, y and z: i = 5 takes maximum x,
        // minimum y and maximum z.
        CTaVector3 corner((i & 1) ? box[3] : box[0], (i & 2) ? box[4] : box[1], (i & 4) ? box[5] : box[2]);
        corner = corner.Transform(worldView);
        // View space looks along negative z. A corner beside or behind the camera would divide by
        // zero or flip sides when projected, so with zNear 0.5 a corner at z = 2 is pulled to
        // -0.5.
        corner.z = std::min(corner.z, -zNear);
        projected.AddPoint(corner.TransformPosition(projection));
    }
    const float width = projected.GetMax().x - projected.GetMin().x;
    const float height = projected.GetMax().y - projected.GetMin().y;
    // Rises from 0 at a quarter area of 0.002 to 1 at 0.02. A box 0.2 by 0.2 gives 0.1 * 0.1 =
    // 0.01 and so about 0.44; smaller boxes fade out instead of popping.
    const float strength = std::min(((height * 0.5f) * (width * 0.5f) - 0.002f) * 55.555557f, 1.0f);
    if (strength <= 0.0f)
        return false;
    const float left = projected.GetMin().x;
    const float right = projected.GetMax().x;
    const float bottom = projected.GetMin().y;
    // Only the top edge is raised, and strength was already taken from the unraised height. A
    // height of 0.5 adds 0.2; from height 1 on the addition stays 0.4.
    const float top = projected.GetMax().y + 0.4f * std::min(height, 1.0f);
    const float depth = (projected.GetMin().z + projected.GetMax().z) * 0.5f;
    // Each row is x, y, u, v. The corners zigzag from left to right as a triangle strip needs,
    // with v running from 1 at the bottom to 0 at the top.
    const float corners[4][4] = {{left, bottom, 0.0f, 1.0f}, {left, top, 0.0f, 0.0f}, {right, bottom, 1.0f, 1.0f},
                                 {right, top, 1.0f, 0.0f}};
    for (int i = 0; i < 4; ++i)
    {
        SScreenQuad::SVertex& vertex = quad.Vertices[i];
        vertex.Position[0] = corners[i][0];
        vertex.Position[1] = corners[i][1];
        vertex.Position[2] = depth;
        vertex.Position[3] = 1.0f;
        vertex.TexCoord[0] = corners[i][2];
        vertex.TexCoord[1] = corners[i][3];
        vertex.TexCoord[2] = strength * 0.008f;
        vertex.TexCoord[3] = 0.0f;
        vertex.Colour = colour;
    }
    return true;
}

// Adds to both arguments without resetting them, so callers start from zero. It counts list
// capacity, not buckets: an empty list of 16 slots adds 64 + 448 = 512.
void CTaParticleSystemInstance::GetMemoryUsage(int& memory, int& video) const
{
    for (const CTaParticleSystemBucket* bucket : m_aBuckets)
        bucket->GetMemoryUsage(memory, video);
    memory += 4 * m_aBuckets.GetCapacity() + 448;
}

CTaParticleSystem* CTaParticleSystemInstance::CreateParticleSystem(const CTaIdentifier& name)
{
    CTaParticleSystemManager* systems = CTaParticleSystemManager::GetInstance();
    CTaParticleSystem* system = systems->FindParticleSystem(name);
    // An existing system is emptied and refilled in place, so the new definitions do not pile up
    // on the old ones. Buckets already built from it are not changed by this.
    if (system)
        system->ReleaseResource();
    else
        system = systems->CreateParticleSystem(name);
    if (!system)
        return nullptr;
    // Definitions follow list order, so MoveBucketUp and MoveBucketDown also decide the order
    // stored in the system.
    for (const CTaParticleSystemBucket* bucket : m_aBuckets)
        system->AddBucketDef(bucket->GetPresetName(), bucket->GetDelay(), bucket->GetDelayVariation(),
                             bucket->GetRestart(), bucket->GetRestartVariation(), bucket->GetRelativePosition(),
                             bucket->GetRelativeRotation(), bucket->GetRelativeScale());
    system->SetColor(GetColor());
    return system;
}
