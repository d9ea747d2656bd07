/*
 * Draws, animates and saves a mesh object in a layer, and creates and destroys such objects.
 * SetMesh leads to TakeContent, which sizes the sub-mesh instances, bone flags, collider copies
 * and matrix block to the content. In Update the current player writes the matrices, the mesh
 * skins the instances from them and the colliders follow their bones; Render draws the instances.
 * Two flags steer that path: one says the matrices hold a pose, the other that this pose still has
 * to be skinned. The manager keeps entities in pools or, unpooled, in its own array, each with its
 * own destroy call.
 */
#include "objects/TaEntity3.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "core/TaTimer.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaCameraManager.h"
#include "objects/TaMeshManager.h"
#include "physics/TaPhysicsSpringSystem.h"
#include "render/TaMaterial.h"
#include "render/TaTexture.h"
#include "render/primitives/TaPrimitiveCurved.h"
#include "scene/TaAttachManager.h"
#include "scene/TaLevel.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

// The row holds addresses of TAID members, not identifiers, so building it at static
// initialization does not need the TAID singleton. GenerateAutoName takes its prefix and number
// format from here.
const STaObjectKind CTaEntity3Manager::KIND = {
    &TAID::entity3_manager, &TAID::entity3, {&TAID::entity}, &TAID::entity,
    "entity", "%s%03d", true, true}; // after "entity<MESH>_" (GenerateAutoName)

namespace
{
// Goes to both the aligned operator new in TakeContent and the operator delete in FreeMatrices;
// the two must get the same alignment or the behaviour is undefined.
constexpr std::align_val_t kMatrixAlignment{16};

// One factor for a sphere under uneven scaling: with positive scales the largest axis keeps the
// mesh covered, so (1, 3, 2) gives 3.
float LargestScale(const CTaVector3& scale) { return std::max(scale.x, std::max(scale.y, scale.z)); }

// The collider's rotation in the row-vector convention; a zero quaternion
// is taken with s = 1.
CTaMatrix44 ColliderRotation(const CTaQuaternion& q)
{
    const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Dividing by the squared length makes a quaternion of another length give the same rotation
    // as its unit form: (0, 0, 2, 0) has norm 4 and s 0.5, so m[0] = 1 - 0.5 * 4 = -1, just as (0,
    // 0, 1, 0) gives with s 2. For a zero quaternion the products below are all 0 and the result
    // is the identity.
    const float s = norm == 0.0f ? 1.0f : 2.0f / norm;
    CTaMatrix44 r = CTaMatrix44::makeIdentity();
    r.m[0] = 1.0f - s * (q.y * q.y + q.z * q.z);
    r.m[1] = s * (q.x * q.y - q.w * q.z);
    r.m[2] = s * (q.x * q.z + q.w * q.y);
    r.m[4] = s * (q.x * q.y + q.w * q.z);
    r.m[5] = 1.0f - s * (q.x * q.x + q.z * q.z);
    r.m[6] = s * (q.y * q.z - q.w * q.x);
    r.m[8] = s * (q.x * q.z - q.w * q.y);
    r.m[9] = s * (q.y * q.z + q.w * q.x);
    r.m[10] = 1.0f - s * (q.x * q.x + q.y * q.y);
    return r;
}

// ReadSettings compares the shadow attribute with these same two words, so a change of spelling
// here must be made there too.
const char* TrueFalse(bool value) { return value ? "true" : "false"; }
} // namespace

// --- life ----------------------------------------------------------------------------------

CTaEntity3::CTaEntity3(const CTaIdentifier& pool, const CTaIdentifier& name)
    : TTaLayerObjectKind(pool, name, e_type_entity3, true, White(), CTaVector3(0.0f, 0.0f, 0.0f),
                         CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f))
{
    BindOwnPlayer();
}

CTaEntity3::CTaEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const CTaVector3& position,
                       const CTaEulerAngles& rotation, const CTaVector3& scale)
    : TTaLayerObjectKind(pool, name, e_type_entity3, shown, White(), position, rotation, scale)
{
    BindOwnPlayer();
}

// What the list leaves out starts from its header default: the animation pause, the computed
// outline and pulse values, and the flag that keeps the culling centre off the first bone. A new
// setting that copies should carry has to be added to the list.
CTaEntity3::CTaEntity3(const CTaEntity3& other)
    : TTaLayerObjectKind(other), m_materialOverride(other.m_materialOverride), m_bCastShadow(other.m_bCastShadow),
      m_bNotAnOccluder(other.m_bNotAnOccluder), m_bRenderIfOccluded(other.m_bRenderIfOccluded),
      m_modulateColor(other.m_modulateColor), m_saturateColor(other.m_saturateColor), m_bGhost(other.m_bGhost),
      m_bSilhouette(other.m_bSilhouette), m_bSilhouetteModulate(other.m_bSilhouetteModulate),
      m_silhouetteColor(other.m_silhouetteColor), m_bPulse(other.m_bPulse), m_fPulseFade(other.m_fPulseFade),
      m_pulseFactor(other.m_pulseFactor), m_pulseColor(other.m_pulseColor), m_bOutline(other.m_bOutline),
      m_fOutlineFade(other.m_fOutlineFade)
{
    BindOwnPlayer();
    // The dynamic mesh first: setting it clears the mesh.
    if (other.m_pMeshDynamic)
        SetMesh(other.m_pMeshDynamic);
    // Setting the mesh leaves the dynamic mesh pointer alone, so a source with both gives a copy
    // with both. TakeContent then runs twice and the instances, flags and colliders end up as
    // those of the mesh.
    if (other.m_pMesh)
        SetMesh(other.m_pMesh);
}

CTaEntity3::~CTaEntity3()
{
    FreeMatrices();
}

// Each constructor runs this, the copy constructor too: a copied player pointer would aim at the
// player inside the source entity. From here on m_pPlayer is non-null, which the animation methods
// rely on, as they do not test it.
void CTaEntity3::BindOwnPlayer()
{
    m_ownPlayer.Bind(this);
    m_pPlayer = &m_ownPlayer;
}

// Resets pointer and count together, so a second call does nothing: Release frees the block and
// the destructor may come here again. With the count at 0, a later SetMesh with bones allocates
// anew.
void CTaEntity3::FreeMatrices()
{
    if (m_pMatrices)
        ::operator delete(m_pMatrices, kMatrixAlignment);
    m_pMatrices = nullptr;
    m_iMatrixCount = 0;
}

// The mesh pointers stay set, but the instances and matrices built from them are given up; another
// SetMesh builds them again.
void CTaEntity3::Release()
{
    // Out of the attach manager's lists, as a pinned entity and as a target.
    if (CTaAttachManager::IsInstanced())
    {
        CTaAttachManager::GetInstance()->DetachFromEntityBone(this);
        CTaAttachManager::GetInstance()->RemoveAttachPoint(this);
    }
    CTaLayerObject::Release();
    for (CTaSubMeshInstance& instance : m_aInstances)
        instance.Release();
    FreeMatrices();
    // Clears the current player, which is the one passed to SetAnimationPlayer if that is still in
    // use, not necessarily the entity's own.
    m_pPlayer->Clear();
    m_bMatricesValid = false;
    m_bMeshUpdatePending = false;
}

const CTaArray<CTaReflectionInformation>& CTaEntity3::GetReflectionInformationArray() const
{
    // Built once, on the first call, and shared by all entities. That works because the records
    // hold member offsets and no values, so it does not matter which entity came first.
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        // A copy of the layer object's records, so the additions below do not change the base
        // list.
        CTaArray<CTaReflectionInformation> records = CTaLayerObject::GetReflectionInformationArray();
        using R = CTaReflectionInformation;
        records.Add(R(CTaIdentifier("Flags"), R::e_title, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
        // A new row here is enough to expose another member. The type must match the member at the
        // offset, since the record carries nothing else to tell how to read it.
        const struct
        {
            const char* name;
            R::EType type;
            int32_t offset;
        } members[] = {
            {"Cast shadows", R::e_bool, TA_REFLECTION_OFFSET(CTaEntity3, m_bCastShadow)},
            {"Render if Occluded", R::e_bool, TA_REFLECTION_OFFSET(CTaEntity3, m_bRenderIfOccluded)},
            {"Modulate color", R::e_color, TA_REFLECTION_OFFSET(CTaEntity3, m_modulateColor)},
            {"Saturate color", R::e_color, TA_REFLECTION_OFFSET(CTaEntity3, m_saturateColor)},
            {"Not an Occluder", R::e_bool, TA_REFLECTION_OFFSET(CTaEntity3, m_bNotAnOccluder)},
            {"Ghost", R::e_bool, TA_REFLECTION_OFFSET(CTaEntity3, m_bGhost)},
            {"Outline", R::e_bool, TA_REFLECTION_OFFSET(CTaEntity3, m_bOutline)},
        };
        for (const auto& member : members)
            records.Add(R(CTaIdentifier(member.name), member.type, member.offset, nullptr, nullptr, nullptr, nullptr,
                          nullptr));
        return records;
    }();
    return s_aRecords;
}

// --- mesh ----------------------------------------------------------------------------------

void CTaEntity3::SetMesh(CTaMesh* mesh)
{
    // A literal nullptr does not compile as the argument, as it fits both overloads equally; null
    // arrives here through a typed pointer, such as a mesh passed on by the manager's create
    // calls.
    if (!mesh)
        return;
    m_pMesh = mesh;
    TakeContent(*mesh);
}

void CTaEntity3::SetMesh(CTaMeshDynamic* mesh)
{
    if (!mesh)
        return;
    // GetSubMeshes, Update and StopAnimation prefer the mesh, so it has to go for the dynamic mesh
    // to be drawn and skinned.
    m_pMesh = nullptr;
    m_pMeshDynamic = mesh;
    TakeContent(*mesh);
}

// Rebuilds everything sized by the content. It must run on each change of mesh, because the
// instances pair with sub-meshes by index, the colliders with the content's colliders, and the
// matrices with its bones.
void CTaEntity3::TakeContent(const CTaMeshContent& content)
{
    // Released before SetCount, while the old instances are all still in the array; Initialize
    // then starts each one on its new sub-mesh.
    for (CTaSubMeshInstance& instance : m_aInstances)
        instance.Release();
    const int subMeshes = content.GetSubMeshCount();
    m_aInstances.SetCount(subMeshes);
    for (int i = 0; i < subMeshes; ++i)
        m_aInstances[i].Initialize(content.GetSubMesh(i), true);

    const int32_t bones = content.GetSkeleton().GetBoneCount();
    const CTaPhysicsSpringSystem* springs = content.GetSpringSystem();
    m_aBoneFlags.SetCount(bones);
    // False only for a bone whose spring point exists and is not fixed. With 6 bones and 4 points
    // of which point 2 is free, bone 2 gets false and bones 0, 1, 3, 4 and 5 get true. The flags
    // go to the player with the matrices.
    for (int32_t b = 0; b < bones; ++b)
        m_aBoneFlags[b] = !springs || b >= springs->GetPointCount() || springs->IsFixed(b);

    m_aColliders.SetCount(0);
    // Copies, because UpdateColliders writes a world matrix into each one and entities that share
    // a mesh stand in different places.
    for (int c = 0; c < content.GetColliderCount(); ++c)
        m_aColliders.Add(*content.GetCollider(c));

    // With an equal bone count the block, its pose and both flags stay, so changing to a mesh with
    // as many bones does not drop the current pose.
    if (bones != m_iMatrixCount)
    {
        FreeMatrices();
        if (bones > 0)
        {
            m_pMatrices = static_cast<CTaMatrix44*>(
                ::operator new(sizeof(CTaMatrix44) * static_cast<size_t>(bones), kMatrixAlignment));
            for (int32_t b = 0; b < bones; ++b)
            {
                // operator new gives raw memory, so each matrix is constructed in place before it
                // is filled. The zeros are no usable pose; the cleared valid flag below keeps them
                // from being skinned or used for culling.
                new (&m_pMatrices[b]) CTaMatrix44();
                std::fill(std::begin(m_pMatrices[b].m), std::end(m_pMatrices[b].m), 0.0f);
            }
        }
        m_iMatrixCount = bones;
        m_bMatricesValid = false;
        m_bMeshUpdatePending = false;
    }
}

// --- animation -----------------------------------------------------------------------------

void CTaEntity3::SetAnimationPlayer(CTaAnimationPlayer* player)
{
    if (!player)
        return;
    // The entity keeps the bare pointer and its destructor does not delete it, so the player must
    // live for as long as it is current. SetAnimationPlayerDefault goes back to the own player
    // without a new Bind, since that one was bound at construction.
    m_pPlayer = player;
    player->Bind(this);
}

void CTaEntity3::SetSkeletonAnimation(CTaSkeletonAnimation* animation, bool loop)
{
    // When the player refuses the animation, the flag is left as it was.
    if (m_pPlayer->SetSkeletonAnimation(animation, loop))
        m_bAnimationPlaying = m_pPlayer->IsPlaying();
}

void CTaEntity3::SetMetaAnimation(CTaMetaAnimation* animation, bool loop, CTaMetaAnimationEventHandler* handler)
{
    if (m_pPlayer->SetMetaAnimation(animation, loop, handler))
        m_bAnimationPlaying = m_pPlayer->IsPlaying();
}

void CTaEntity3::StopAnimation()
{
    m_pPlayer->SetMetaAnimation(nullptr, false, nullptr);
    m_bAnimationPlaying = false;
    // The matrices keep their old numbers, but with both flags down UpdateAnimation does not skin
    // them again over the bind pose set below, and culling goes back to the unanimated sphere.
    m_bMatricesValid = false;
    m_bMeshUpdatePending = false;
    if (m_pMesh)
        m_pMesh->Update(nullptr, m_aInstances);
    else if (m_pMeshDynamic)
        // The dynamic mesh's update ignores null: each skinned instance is
        // told itself.
        for (CTaSubMeshInstance& instance : m_aInstances)
            instance.Skin(nullptr, 0);
}

void CTaEntity3::SetAnimationTime(float time)
{
    m_pPlayer->SetTime(time);
    // The playing flag is a stored copy of the player's state, so it is read again after each
    // change of time.
    m_bAnimationPlaying = m_pPlayer->IsPlaying();
}

void CTaEntity3::AddAnimationTime(float dt)
{
    m_pPlayer->AddTime(dt);
    m_bAnimationPlaying = m_pPlayer->IsPlaying();
}

// --- per frame -----------------------------------------------------------------------------

void CTaEntity3::Update(float dt, bool paused)
{
    // An entity that is not shown stands still altogether: its animation time does not advance and
    // its colliders keep their last place.
    if (!IsShow() || !CTaCameraManager::GetInstance()->GetCurrentCamera())
        return;
    // The entity's own pause counts like the caller's: the effects are skipped and the player
    // steps by 0.
    if (m_bAnimationPaused)
        paused = true;
    else if (!paused)
        UpdateEffects(dt);
    UpdateAnimation(dt, paused);
    // Without matrices the collider step is left out, so the colliders keep the world matrices
    // they have.
    if (m_iMatrixCount <= 0)
        return;
    if (m_pMesh)
        UpdateColliders(*m_pMesh);
    else if (m_pMeshDynamic)
        UpdateColliders(*m_pMeshDynamic);
}

// A pose comes from the player or from outside through SetMatricesUpdated. While the player has a
// skeleton animation it writes the matrices on each call, so an outside pose shows only when the
// player has none.
void CTaEntity3::UpdateAnimation(float dt, bool paused)
{
    m_bAnimationPlaying = false;
    if (HasPlayerMotion())
    {
        // A pause passes 0 and does not skip the call, so the matrices are still built and a time
        // set with SetAnimationTime shows while paused.
        m_pPlayer->Update(paused ? 0.0f : dt);
        m_bAnimationPlaying = m_pPlayer->IsPlaying();
        // The matrices were sized to the bone count of the skeleton of the
        // mesh (or, without one, of the dynamic mesh).
        m_pPlayer->UpdateBoneMatrices(m_iMatrixCount, m_pMatrices, m_aBoneFlags);
        m_bMatricesValid = true;
        m_bMeshUpdatePending = true;
    }
    // Valid without pending means the pose was already skinned, and the work is not repeated.
    // Pending without valid can't pass either.
    if (!m_bMatricesValid || !m_bMeshUpdatePending)
        return;
    m_bMeshUpdatePending = false;
    if (m_pMesh)
        m_pMesh->Update(m_pMatrices, m_aInstances);
    else if (m_pMeshDynamic)
        m_pMeshDynamic->Update(m_pMatrices, m_aInstances);
}

void CTaEntity3::UpdateEffects(float)
{
    // Both values are computed from the absolute clock and nothing is accumulated, so entities
    // with equal settings swing in step, and after a pause the values jump to where the clock is.
    const float t = CTaTimer::GetInstance()->GetAbsolute();
    // cos + 1 runs from 0 to 2, so the value runs from 0 to 0.35 times the fade: 0.35 at t = 0
    // with fade 1, and 0 half a swing later. When the outline is off the last value stays.
    if (m_bOutline)
        m_fOutlineValue = (std::cos(t * 4.712389f * 0.001f) + 1.0f) * 0.175f * m_fOutlineFade;
    // The offset is x, the swing y to either side. With factor (0.5, 0.25, 2) and fade 1 the value
    // is 0.75 at t = 0 and 0.25 at t = 250, where the cosine's angle is pi.
    if (m_bPulse)
        m_fPulseValue =
            (std::cos(m_pulseFactor.z * 6.2831855f * t * 0.001f) * m_pulseFactor.y + m_pulseFactor.x) * m_fPulseFade;
}

void CTaEntity3::UpdateColliders(const CTaMeshContent& content)
{
    // The colliders are matched by index; the smaller count keeps both arrays in range if they
    // differ in length.
    const int count = std::min(content.GetColliderCount(), m_aColliders.GetCount());
    for (int i = 0; i < count; ++i)
    {
        const CTaCollider& source = *content.GetCollider(i);
        // The order counts: scale, rotation and offset place the collider relative to its bone,
        // then the bone's matrix and last the entity's world matrix are applied. The local values
        // are read from the content each time, so no error builds up from frame to frame.
        CTaMatrix44 world = CTaMatrix44::makeScale(source.GetLocalScl())
                                .MultiplyCorrect(ColliderRotation(source.GetLocalRot()))
                                .MultiplyCorrect(CTaMatrix44::makeTranslation(source.GetLocalPos()));
        // A bone past the matrices has none to follow: the entity's world
        // matrix alone moves the collider.
        const int32_t bone = source.GetParentBoneId();
        // The lower bound lets a negative id stand for a collider without a bone.
        if (bone >= 0 && bone < m_iMatrixCount)
            world = world.MultiplyCorrect(m_pMatrices[bone]);
        m_aColliders[i].SetWorldTM(world.MultiplyCorrect(GetWorldTM()));
    }
}

// --- drawing -------------------------------------------------------------------------------

void CTaEntity3::Render(CTaMaterial* material, bool silhouette)
{
    // Draws the instances as they were last skinned; no pose is computed here, so Update has to
    // come first for a new one to show.
    const CTaMeshContent* content = GetSubMeshes();
    if (IsHidden() || !content)
        return;
    const int variant = silhouette ? 31 : 15;
    const int count = std::min(content->GetSubMeshCount(), m_aInstances.GetCount());
    for (int i = 0; i < count; ++i)
    {
        // A given material replaces that of all sub-meshes. Without one, a sub-mesh that has no
        // main material is skipped and the others are still drawn.
        CTaMaterial* drawWith = material ? material : content->GetSubMesh(i)->GetMaterial(CTaSubMesh::e_material_main);
        if (!drawWith)
            continue;
        CTaSubMeshInstance& instance = m_aInstances[i];
        // Skinning on the GPU is asked of each instance, so sub-meshes of one entity may differ in
        // it.
        drawWith->BeginIndex(GetWorldTM(), instance.IsGPUSkinned(), variant);
        // Bound after BeginIndex and before the first BeginPass, so the entity's own parameter
        // values are in place for each pass. The bind is repeated per sub-mesh because each may
        // bring another material and shader.
        m_materialOverride.Bind(*drawWith, drawWith->GetShader());
        const int passes = drawWith->GetPassCount();
        for (int p = 0; p < passes; ++p)
        {
            drawWith->BeginPass(p);
            instance.Render();
            drawWith->EndPass();
        }
        drawWith->End();
    }
}

void CTaEntity3::RenderColliders()
{
    // Colliders taken from a dynamic mesh alone are not drawn.
    if (!m_pMesh)
        return;
    CTaPrimitiveSphere sphere;
    for (const CTaCollider& collider : m_aColliders)
    {
        // One sphere serves all colliders and is set up again for each, since their radii differ.
        // Only the position comes from the collider's world matrix; its rotation and scale are
        // left out.
        sphere.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), collider.GetRadius(), 6, 6, CTaRGB<float>(1.0f, 0.0f, 0.0f));
        sphere.BeginRender(CTaMatrix44::makeTranslation(collider.GetWorldTM().getTranslation()), false);
        sphere.Render();
        sphere.EndRender();
    }
}

namespace
{
// Without content the result is a point at the entity's position. Otherwise the centre goes
// through the world matrix and the radius is scaled: radius 2 with scale (1, 3, 2) gives 6.
CTaSphere WorldSphere(const CTaMeshContent* content, const CTaMatrix44& world, const CTaVector3& scale)
{
    if (!content)
        return CTaSphere(world.getTranslation(), 0.0f);
    const CTaSphere& local = content->GetBoundingSphere();
    return CTaSphere(local.GetCenter().Transform(world), local.GetRadius() * LargestScale(scale));
}
} // namespace

// Refreshes the stored sphere that GetBoundingSphere returns; until the first call that one has
// its negative start radius. The reference shows the new values after the next call.
const CTaSphere& CTaEntity3::ComputeBoundingSphere()
{
    m_boundingSphere = WorldSphere(GetSubMeshes(), GetWorldTM(), GetRelativeScale());
    return m_boundingSphere;
}

// Computes its own sphere and leaves the stored one alone, so it works on a const entity and does
// not depend on an earlier ComputeBoundingSphere.
void CTaEntity3::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    const CTaSphere sphere = WorldSphere(GetSubMeshes(), GetWorldTM(), GetRelativeScale());
    center = CTaVector2(sphere.GetCenter().x, sphere.GetCenter().y);
    extentX = extentY = sphere.GetRadius();
}

CTaSphere CTaEntity3::GetSphereForCulling() const
{
    const CTaMeshContent* content = GetSubMeshes();
    if (!content)
        return CTaSphere(GetWorldTM().getTranslation(), 0.0f);
    CTaVector3 centre = content->GetBoundingSphere().GetCenter();
    float radius = content->GetBoundingSphere().GetRadius();
    // A fresh block is all zeros and would lose the centre, so the first bone is used only once
    // the matrices hold a pose.
    if (m_iMatrixCount > 0 && m_bMatricesValid)
    {
        if (!m_bSphereCenterNotTransformed)
            centre = centre.Transform(m_pMatrices[0]);
        // Limbs may reach beyond the unposed sphere, so it grows by half: radius 2 becomes 3, and
        // with a largest scale of 2 the result is 6. This also applies when the centre is not
        // moved.
        radius *= 1.5f;
    }
    return CTaSphere(centre.Transform(GetWorldTM()), radius * LargestScale(GetRelativeScale()));
}

void CTaEntity3::GetMemoryUsage(int& ram, int& vram) const
{
    // Adds to the counters and does not reset them, so the caller can sum over many entities. 64
    // is the size in bytes of one matrix of 16 floats.
    ram += m_materialOverride.GetMemoryUsage() + static_cast<int>(sizeof(CTaEntity3)) + 64 * m_iMatrixCount +
           m_aBoneFlags.GetCapacity();
    for (const CTaSubMeshInstance& instance : m_aInstances)
        instance.GetMemoryUsage(ram, vram);
}

// --- reading and writing -------------------------------------------------------------------

void CTaEntity3::ReadOwnAttributes(const CTaScriptTreeNode* node)
{
    TTaString<char> name;
    if (node->GetAttributeValueAsString(TAID::GetSingleton()->mesh, name) && !name.IsEmpty())
    {
        // A name no mesh has keeps the former mesh.
        if (CTaMesh* mesh = CTaMeshManager::GetInstance()->FindMesh(CTaIdentifier(name)))
            SetMesh(mesh);
    }
    // Not strict: text other than "true" or "false" leaves the shadow setting as it was.
    ReadSettings(node, false);
}

// The two readers differ only in the shadow: for any text but "true", strict clears it, while the
// other clears it for "false" alone. The alpha of both colours is not read, nor does WriteSettings
// write it.
void CTaEntity3::ReadSettings(const CTaScriptTreeNode* node, bool strictShadow)
{
    const TAID* id = TAID::GetSingleton();
    TTaString<char> shadow;
    node->GetAttributeValueAsString(id->cast_shadow, shadow);
    if (shadow == "true")
        m_bCastShadow = true;
    else if (shadow == "false" || strictShadow)
        m_bCastShadow = false;
    node->GetAttributeValueAsBool(id->ghost, m_bGhost);
    node->GetAttributeValueAsBool(id->outline, m_bOutline);
    node->GetAttributeValueAsBool(id->render_if_occluded, m_bRenderIfOccluded);
    node->GetAttributeValueAsBool(id->render_if_occluded_not_an_occluder, m_bNotAnOccluder);
    node->GetAttributeValueAsFloat(id->render_if_occluded_mul_color_red, m_modulateColor.r);
    node->GetAttributeValueAsFloat(id->render_if_occluded_mul_color_green, m_modulateColor.g);
    node->GetAttributeValueAsFloat(id->render_if_occluded_mul_color_blue, m_modulateColor.b);
    node->GetAttributeValueAsFloat(id->render_if_occluded_add_color_red, m_saturateColor.r);
    node->GetAttributeValueAsFloat(id->render_if_occluded_add_color_green, m_saturateColor.g);
    node->GetAttributeValueAsFloat(id->render_if_occluded_add_color_blue, m_saturateColor.b);
}

bool CTaEntity3::SerializeFromWithoutSetMesh(CTaScriptTreeNode* node)
{
    if (node)
        ReadSettings(node, true);
    // Calls the layer object's version directly, since the kind's SerializeFrom would also read
    // the mesh. On failure the settings read above stay changed and the prefab step is skipped.
    if (!CTaLayerObject::SerializeFrom(node))
        return false;
    TaAttachToPrefab(this, node);
    return true;
}

// Uses the same attribute identifiers as ReadSettings; a setting added to one needs its line in
// the other to survive saving. Silhouette and pulse are not written, though copies of an entity
// carry them.
void CTaEntity3::WriteSettings(CTaScriptTreeNode* node) const
{
    const TAID* id = TAID::GetSingleton();
    node->AddAttribute(CTaScriptTreeAttribute(id->cast_shadow, TrueFalse(m_bCastShadow)));
    node->AddAttribute(CTaScriptTreeAttribute(id->ghost, TrueFalse(m_bGhost)));
    node->AddAttribute(CTaScriptTreeAttribute(id->outline, TrueFalse(m_bOutline)));
    node->AddAttribute(CTaScriptTreeAttribute(id->render_if_occluded, TrueFalse(m_bRenderIfOccluded)));
    node->AddAttribute(CTaScriptTreeAttribute(id->render_if_occluded_not_an_occluder, TrueFalse(m_bNotAnOccluder)));
    node->AddAttribute(CTaScriptTreeAttribute(id->render_if_occluded_mul_color_red, m_modulateColor.r));
    node->AddAttribute(CTaScriptTreeAttribute(id->render_if_occluded_mul_color_green, m_modulateColor.g));
    node->AddAttribute(CTaScriptTreeAttribute(id->render_if_occluded_mul_color_blue, m_modulateColor.b));
    node->AddAttribute(CTaScriptTreeAttribute(id->render_if_occluded_add_color_red, m_saturateColor.r));
    node->AddAttribute(CTaScriptTreeAttribute(id->render_if_occluded_add_color_green, m_saturateColor.g));
    node->AddAttribute(CTaScriptTreeAttribute(id->render_if_occluded_add_color_blue, m_saturateColor.b));
}

void CTaEntity3::WriteOwnAttributes(CTaScriptTreeNode* node) const
{
    WriteSettings(node);
    // Only the mesh has a name to save here: an entity drawing just a dynamic mesh writes no mesh
    // attribute. ReadOwnAttributes looks the mesh up again by this text.
    if (m_pMesh)
        node->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->mesh, m_pMesh->GetIdentifier().DebugString()));
}

bool CTaEntity3::SerializeToWithoutMesh(CTaScriptTreeNode* node)
{
    // When the layer object's write fails, no render setting is added to the node.
    if (!CTaLayerObject::SerializeTo(node))
        return false;
    WriteSettings(node);
    return true;
}

// --- the manager ---------------------------------------------------------------------------

void CTaEntity3Manager::OnPostInitialize()
{
    // OnPreRelease must remove the same function, or the level would keep calling the gatherer
    // after the manager is released.
    CTaLevel::AddPreloadGatherer(&GatherMeshes);
}

void CTaEntity3Manager::OnPreRelease()
{
    CTaLevel::RemovePreloadGatherer(&GatherMeshes);
}

void CTaEntity3Manager::GatherMeshes(const CTaIdentifier& pool, STaLevelPreload& lists)
{
    // Visits the entities of the pool, so dynamic entities, which belong to none, add nothing to
    // the preload lists.
    ForEachInPool(pool, [&](const CTaEntity3& entity) {
        const CTaMesh* mesh = entity.GetMesh();
        // The return leaves only the lambda and goes on to the next entity. Entities with just a
        // dynamic mesh end here.
        if (!mesh)
            return;
        lists.meshes.Add(mesh->GetIdentifier());
        for (int s = 0; s < mesh->GetSubMeshCount(); ++s)
        {
            const CTaSubMesh* subMesh = mesh->GetSubMesh(s);
            lists.submeshes.Add(subMesh->GetIdentifier());
            // Goes through all material slots, not just the main one that Render falls back to, so
            // textures of the other materials are listed too. Empty slots are skipped.
            for (int m = 0; m < CTaSubMesh::e_material_count; ++m)
            {
                const CTaMaterial* material = subMesh->GetMaterial(static_cast<CTaSubMesh::EMaterial>(m));
                if (!material)
                    continue;
                const CTaMaterialParametersList& parameters = material->GetParameterList();
                for (int p = 0; p < parameters.GetParameterCount(); ++p)
                {
                    const CTaMaterialParameter& parameter = parameters.GetParameter(p);
                    // The type is tested first, so the texture pointer is asked only of texture
                    // parameters; one without a texture adds nothing.
                    if (parameter.GetType() == CTaMaterialParameter::e_type_texture && parameter.GetValueTexturePtr())
                        lists.textures.Add(parameter.GetValueTexturePtr()->GetIdentifier());
                }
            }
        }
    });
}

// The type of the mesh picks the SetMesh overload at compile time. A null mesh is ignored there,
// so the entity is still created and placed, with nothing to draw.
template <class TMesh>
CTaEntity3* CTaEntity3Manager::CreateWithMesh(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                                              bool shown, const CTaVector3& position, const CTaEulerAngles& rotation,
                                              const CTaVector3& scale, TMesh* mesh)
{
    CTaEntity3* entity = new CTaEntity3(pool, name, shown, position, rotation, scale);
    entity->SetMesh(mesh);
    return Place(pool, entity, layer);
}

CTaEntity3* CTaEntity3Manager::CreateEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                                             bool shown, const CTaVector3& position, const CTaEulerAngles& rotation,
                                             const CTaVector3& scale, CTaMesh* mesh)
{
    return CreateWithMesh(pool, name, layer, shown, position, rotation, scale, mesh);
}

CTaEntity3* CTaEntity3Manager::CreateEntity3(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                                             bool shown, const CTaVector3& position, const CTaEulerAngles& rotation,
                                             const CTaVector3& scale, CTaMeshDynamic* mesh)
{
    return CreateWithMesh(pool, name, layer, shown, position, rotation, scale, mesh);
}

CTaEntity3* CTaEntity3Manager::CreateEntity3AutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                                     const CTaVector3& position, const CTaEulerAngles& rotation,
                                                     const CTaVector3& scale, CTaMesh* mesh)
{
    // The name is looked up before the entity exists, so it is free only if nothing else joins the
    // pool under it before the entity is placed.
    return CreateEntity3(pool, GenerateAutoName(pool, mesh), layer, shown, position, rotation, scale, mesh);
}

CTaIdentifier CTaEntity3Manager::GenerateAutoName(const CTaIdentifier& pool, const CTaMesh* mesh) const
{
    // "%s%s_%03d" of prefix, mesh name and counter is the row's "%s%03d" of
    // the prefix "entity<MESH>_" and the counter.
    std::string meshName = mesh ? mesh->GetIdentifier().DebugCString() : "";
    // Changes only the letters a to z, whatever the locale; digits, underscores and other
    // characters stay. A mesh "rock_2" gives the prefix "entityROCK_2_", with counter 7 the name
    // "entityROCK_2_007"; without a mesh the prefix is "entity_".
    for (char& c : meshName)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const TTaString<char> prefix = TTaString<char>(KIND.namePrefix) + meshName.c_str() + "_";
    return TaFindFreeAutoName(*this, pool, KIND.autoNameFormat, prefix.GetText());
}

void CTaEntity3Manager::DestroyEntity3(CTaEntity3* entity)
{
    if (!entity)
        return;
    // The layer lets go of the entity first, while it is still alive, so the layer is not left
    // pointing at a destroyed object.
    entity->SetLayer(nullptr);
    CTaManaged* doomed = entity;
    DestroyObject(doomed);
}

CTaEntity3* CTaEntity3Manager::CreateDynamicEntity(CTaMesh* mesh, CTaLayer* layer, bool shown,
                                                   const CTaVector3& position, const CTaEulerAngles& rotation,
                                                   const CTaVector3& scale)
{
    // The empty identifier stands for both pool and name, so the entity can't be found by name;
    // the array below and the returned pointer are the ways to reach it. It has to be ended with
    // DestroyDynamicEntity.
    const CTaIdentifier& none = TAID::GetSingleton()->empty_identifier;
    CTaEntity3* entity = new CTaEntity3(none, none, shown, position, rotation, scale);
    entity->SetMesh(mesh);
    entity->SetLayer(layer);
    m_aDynamicEntities.Add(entity);
    return entity;
}

void CTaEntity3Manager::DestroyDynamicEntity(CTaEntity3* entity)
{
    if (!entity)
        return;
    // Membership in the array decides, not the entity's name or pool.
    const int32_t index = m_aDynamicEntities.Find(entity);
    if (index < 0)
    {
        // A pool owns it: deleting it here would leave the pool pointing at
        // freed memory.
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
              "CTaEntity3Manager::DestroyDynamicEntity: '%s' is not a dynamic entity, left alone",
              entity->GetIdentifier().DebugCString());
        return;
    }
    entity->SetLayer(nullptr);
    // The last entry fills the gap, so removal moves no others but changes the order: [A, B, C]
    // without A becomes [C, B]. A loop by index that destroys entries must look at the same index
    // again. When the entity is the last, it is copied onto itself and then cut off.
    const int32_t last = m_aDynamicEntities.GetCount() - 1;
    m_aDynamicEntities[index] = m_aDynamicEntities[last];
    m_aDynamicEntities.SetCount(last);
    // Deleted last, when neither the layer nor the array refers to it any more.
    delete entity;
}
