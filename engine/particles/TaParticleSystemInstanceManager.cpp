/*
 * Creates placed particle systems by two routes and looks after a few objects that belong to no
 * level. Creation from arguments checks the system first and returns an unstarted instance;
 * creation from a level node reads the instance first, then finds its system, builds the buckets
 * and starts them. Alongside these it advances and draws two free buckets, which have no instance
 * as owner, and holds the heat-haze effect between OnPreInitialize and OnPostRelease. The
 * remaining methods walk the pools to stop, outline or measure the instances.
 */
#include "particles/TaParticleSystemInstanceManager.h"

#include "core/TaLog.h"
#include "objects/TaObjectDebugRender.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "render/TaDisplayWindow.h"
#include "render/TaFullScreenEffectHeatHaze.h"
#include "render/primitives/TaPrimitiveShapes.h"

// CreateParticleSystemInstanceAutoName fills the name format with a prefix and a number: prefix
// PSsmoke and number 7 give PSsmoke_007. SerializeFrom uses the same record to decide which nodes
// it reads.
const STaObjectKind CTaParticleSystemInstanceManager::KIND = {
    &TAID::particle_system_instance_manager,
    &TAID::particle_system_instance,
    {&TAID::particle_system},
    &TAID::particle_system,
    "PS",
    "%s_%03d",
    false,
    true};

// OnPostRelease leaves the editor bucket alone, so it is deleted here. The editor's instance is
// not owned and is not touched.
CTaParticleSystemInstanceManager::~CTaParticleSystemInstanceManager()
{
    OnPostRelease();
    DestroyBucket(m_pEditorBucket);
}

// Takes the pointer by reference so that the member itself becomes null; a repeated call then
// deletes nothing.
void CTaParticleSystemInstanceManager::DestroyBucket(CTaParticleSystemBucket*& bucket)
{
    delete bucket;
    bucket = nullptr;
}

// May run again: the effect is rebuilt at the window's current size, while an existing editor
// bucket is kept together with the pointers to it. The display window has to exist by now.
void CTaParticleSystemInstanceManager::OnPreInitialize()
{
    if (m_pHeatHaze)
    {
        m_pHeatHaze->Release();
        delete m_pHeatHaze;
        m_pHeatHaze = nullptr;
    }
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    m_pHeatHaze = new CTaFullScreenEffectHeatHaze();
    m_pHeatHaze->Initialize(int(window->GetWidth()), int(window->GetHeight()));
    if (!m_pEditorBucket)
        m_pEditorBucket = new CTaParticleSystemBucket();
}

void CTaParticleSystemInstanceManager::OnPostRelease()
{
    // Comes before the early return, so the preview is destroyed even when there is no heat-haze
    // effect.
    DestroyBucket(m_pBucketPreview);
    if (!m_pHeatHaze)
        return;
    m_pHeatHaze->Release();
    delete m_pHeatHaze;
    m_pHeatHaze = nullptr;
}

CTaManaged* CTaParticleSystemInstanceManager::CreateObject(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    return CreateParticleSystemInstance(pool, node);
}

CTaParticleSystemInstance* CTaParticleSystemInstanceManager::CreateParticleSystemInstance(
    const CTaIdentifier& pool, CTaLayer* layer, const CTaIdentifier& system, const CTaIdentifier& name,
    const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale)
{
    const CTaIdentifier& empty = TAID::GetSingleton()->empty_identifier;
    if (system == empty || name == empty)
        return nullptr;
    // Looked up before anything is allocated, so an unknown system leaves no instance behind. The
    // lookup also supplies the colour passed to the constructor.
    CTaParticleSystem* found = CTaParticleSystemManager::GetInstance()->FindParticleSystem(system);
    if (!found)
        return nullptr;
    CTaParticleSystemInstance* instance =
        new CTaParticleSystemInstance(pool, name, true, system, position, rotation, scale, found->GetColor());
    return Place(pool, instance, layer);
}

CTaParticleSystemInstance* CTaParticleSystemInstanceManager::CreateParticleSystemInstanceAutoName(
    const CTaIdentifier& pool, CTaLayer* layer, const CTaIdentifier& system, const CTaVector3& position,
    const CTaEulerAngles& rotation, const CTaVector3& scale)
{
    // Checked before the name search, since an empty system could only end in a refusal by the
    // creation below.
    if (system == TAID::GetSingleton()->empty_identifier)
        return nullptr;
    // A system identifier without a readable name adds nothing, leaving the kind's prefix alone in
    // front of the number.
    const TTaString<char> prefix = GetNamePrefix() + TTaString<char>(system.GetName() ? system.GetName() : "");
    const CTaIdentifier name = TaFindFreeAutoName(*this, pool, KIND.autoNameFormat, prefix.GetText());
    return CreateParticleSystemInstance(pool, layer, system, name, position, rotation, scale);
}

CTaParticleSystemInstance* CTaParticleSystemInstanceManager::CreateParticleSystemInstance(const CTaIdentifier& pool,
                                                                                        CTaScriptTreeNode* node)
{
    // On success the instance is already in its pool, holding its identifiers but no buckets.
    CTaParticleSystemInstance* instance = CreateFromNode(pool, node);
    if (!instance)
        return nullptr;
    CTaParticleSystem* system =
        CTaParticleSystemManager::GetInstance()->FindParticleSystem(instance->GetParticleSystemIdentifier());
    if (!system)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Can't find particle system with name '%s' for instance '%s'",
              instance->GetParticleSystemIdentifier().DebugCString(), instance->GetIdentifier().DebugCString());
        return nullptr;
    }
    // Start reaches only buckets that exist, so building has to come first; the other way round
    // the new buckets would stay unstarted.
    instance->BuildFrom(*system);
    instance->Start();
    return instance;
}

// The result says nothing about single nodes: a null node counts as nothing to read, and a child
// that fails is passed over while the rest still load.
bool CTaParticleSystemInstanceManager::SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node,
                                                     CTaMovable* parent)
{
    if (!node)
        return true;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        if (!child || !KIND.ReadsNode(child))
            continue;
        CTaParticleSystemInstance* instance = CreateParticleSystemInstance(pool, child);
        // Without a parent the work is already complete, since creation has placed the instance.
        if (!instance || !parent)
            continue;
        parent->AddChild(instance, true);
        // The buckets hang directly under the parent, beside their instance. Its list still holds
        // and deletes them, so only the hierarchy changes.
        for (int b = 0; b < instance->GetBucketCount(); ++b)
            parent->AddChild(instance->GetBucket(b), true);
    }
    return true;
}

void CTaParticleSystemInstanceManager::Update(float dt)
{
    if (m_bPaused)
        return;
    if (m_pEditorBucket)
    {
        // A free bucket is advanced with no owner, where an instance's Update passes itself.
        m_pEditorBucket->SetOwner(nullptr);
        m_pEditorBucket->Update(dt);
    }
    if (m_pBucketPreview)
    {
        m_pBucketPreview->SetOwner(nullptr);
        m_pBucketPreview->Update(dt);
    }
}

// Uses Stop and not StopEmission, so living particles go too instead of fading out.
void CTaParticleSystemInstanceManager::StopAllInstances()
{
    ForEachInstance([](CTaParticleSystemInstance& instance) { instance.Stop(); });
}

// The bucket object is reused, so a pointer from GetEditorBucket stays good across loads. Release
// clears the previous preset's state before the new one is set up.
CTaParticleSystemBucket* CTaParticleSystemInstanceManager::LoadEditorBucketPreset(
    const CTaParticleSystemBucketPreset& preset)
{
    if (!m_pEditorBucket)
        m_pEditorBucket = new CTaParticleSystemBucket();
    m_pEditorBucket->Release();
    m_pEditorBucket->Initialize(preset);
    return m_pEditorBucket;
}

// Unlike the editor bucket, the preview is a new object each time, so a pointer kept from
// GetBucketPreview is dead after this call.
CTaParticleSystemBucket* CTaParticleSystemInstanceManager::LoadBucketPreviewPreset(
    const CTaParticleSystemBucketPreset& preset)
{
    DestroyBucket(m_pBucketPreview);
    m_pBucketPreview = new CTaParticleSystemBucket();
    m_pBucketPreview->Initialize(preset);
    return m_pBucketPreview;
}

namespace
{
void RenderFreeBucket(CTaParticleSystemBucket* bucket)
{
    if (!bucket)
        return;
    // No instance looks after a free bucket's boxes, so both are brought up to date right before
    // the draw. White as tint leaves the bucket's own colours unchanged.
    bucket->UpdateAABB();
    bucket->ComputeStaticAABB();
    bucket->Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), true);
}
} // namespace

void CTaParticleSystemInstanceManager::RenderEditorBucket() { RenderFreeBucket(m_pEditorBucket); }

void CTaParticleSystemInstanceManager::RenderBucketPreview() { RenderFreeBucket(m_pBucketPreview); }

void CTaParticleSystemInstanceManager::RenderEditorParticleSystemInstance()
{
    if (m_pEditorInstance)
        m_pEditorInstance->Render();
}

bool CTaParticleSystemInstanceManager::SetParticleSystemInstance(int poolIndex, int objectIndex,
                                                                 CTaParticleSystemInstance* instance)
{
    // The order of the tests matters: the object count is asked for only once the pool index is
    // known to be in range.
    if (poolIndex < 0 || poolIndex >= GetPoolCount() || objectIndex < 0 ||
        objectIndex >= GetObjectCount(poolIndex))
    {
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
              "SetParticleSystemInstance: no object %d in pool %d; nothing written", objectIndex, poolIndex);
        return false;
    }
    // A plain overwrite: the former occupant is neither deleted nor taken out of its layer.
    // ForEachInstance dereferences every slot, so the instance passed in must not be null.
    GetPool(poolIndex)->GetObjects()[objectIndex] = instance;
    return true;
}

void CTaParticleSystemInstanceManager::BeginHeatHaze()
{
    if (m_pHeatHaze)
        m_pHeatHaze->BeginRender();
}

void CTaParticleSystemInstanceManager::EndHeatHaze()
{
    if (m_pHeatHaze)
        m_pHeatHaze->EndRender();
}

void CTaParticleSystemInstanceManager::DebugRender(const CTaMatrix44& viewProjection,
                                                   const CTaArray<CTaObject*>& selected)
{
    // The first callback sets up the box or refuses the instance, the second has nothing to add,
    // and the third places it. Only translation is used, so the box shows neither rotation nor
    // scale.
    TaDebugRenderKind<CTaParticleSystemInstance, CTaPrimitiveBox>(
        *this, viewProjection,
        [&](const CTaParticleSystemInstance& instance, CTaPrimitiveBox& box) {
            if (instance.IsPreviewParticleSystem())
                return false;
            CTaRGBA<float> colour(1.0f, 0.0f, 0.0f, 1.0f);
            // Frozen is tested before selected, so a frozen instance stays grey even while it is
            // selected.
            if (instance.IsFrozen())
                colour = CTaRGBA<float>(0.5f, 0.5f, 0.5f, 1.0f);
            else if (selected.Find(const_cast<CTaParticleSystemInstance*>(&instance)) >= 0)
                colour = CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f);
            box.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(5.0f, 5.0f, 5.0f), colour);
            return true;
        },
        [](CTaPrimitiveBox&) {},
        [](const CTaParticleSystemInstance& instance) {
            return CTaMatrix44::makeTranslation(instance.GetRelativePosition());
        });
}

void CTaParticleSystemInstanceManager::DebugRenderBuckets(const CTaMatrix44& viewProjection,
                                                          const CTaParticleSystemInstance* instance,
                                                          const CTaArray<CTaParticleSystemBucket*>& selected)
{
    if (!instance)
        return;
    // One box serves all buckets and is initialised anew for each, because the colour depends on
    // the selection.
    CTaPrimitiveBox box;
    const CTaMatrix44 identity(1);
    for (int i = 0; i < instance->GetBucketCount(); ++i)
    {
        CTaParticleSystemBucket* bucket = instance->GetBucket(i);
        const bool chosen = selected.Find(bucket) >= 0;
        box.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(2.0f, 2.0f, 2.0f),
                       chosen ? CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f) : CTaRGBA<float>(0.0f, 1.0f, 0.0f, 1.0f));
        box.BeginRender(identity, true);
        // The complete transform goes in here, bucket translation first and view-projection
        // second, which is why BeginRender gets only the identity.
        box.SetWorldViewProjection(
            CTaMatrix44::makeTranslation(bucket->GetRelativePosition()).MultiplyCorrect(viewProjection));
        box.Render();
        box.EndRender();
    }
}

void CTaParticleSystemInstanceManager::DebugReportMemoryUsage() const
{
    ForEachInstance([](CTaParticleSystemInstance& instance) {
        // Reset for each instance because GetMemoryUsage adds to what it is given. An instance
        // with an empty list of 16 slots reports 512, 0 and 512.
        int memory = 0;
        int video = 0;
        instance.GetMemoryUsage(memory, video);
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "%s;%s;%s;%s;%d;%d;%d", "ps_inst",
              instance.GetParticleSystemIdentifier().DebugCString(), instance.GetIdentifier().DebugCString(),
              instance.GetPoolIdentifier().DebugCString(), memory, video, memory + video);
    });
}
