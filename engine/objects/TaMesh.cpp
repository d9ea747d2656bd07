/*
 * Turns a descriptor tree into the contents of a mesh: drawn and collision sub-meshes, skeleton,
 * springs, colliders and bounds. A load goes from a file handle through TaLoadDescriptor to the
 * class's LoadFromStream, which runs the shared ReadDescriptor and then makes device objects for
 * the drawn sub-meshes. ReadDescriptor releases the old content first, then dispatches the root's
 * children in file order to the Read methods, which share m_AABB, m_iMaxBoneCount and m_skeleton.
 * The dynamic mesh can also be filled by code, and keeps a second list of the sub-meshes it must
 * delete itself.
 */
#include "objects/TaMesh.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFilePath.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "objects/TaSubMeshInstance.h"
#include "objects/TaSubMeshManager.h"
#include "physics/TaPhysicsSpringSystem.h"
#include "render/TaMaterial.h"
#include "render/TaMaterialLibrary.h"
#include "render/TaTexture.h"

#include <algorithm>
#include <vector>

namespace
{

// The box no point has grown yet.
CTaAABB3 TaInvertedBox()
{
    // Min starts at the top of the range and max at the bottom, so the first box merged in
    // replaces both: std::min(big, -1) gives -1 and std::max(-big, 2) gives 2. A box starting at
    // zero would wrongly keep the origin inside every mesh.
    const float big = CTaMeshContent::FLOAT_MAX;
    return CTaAABB3(CTaVector3(big, big, big), CTaVector3(-big, -big, -big));
}

// Reads a descriptor from an open handle (SML) and hands its root on.
template <class M>
bool TaLoadDescriptor(M& mesh, CTaFileHandle* handle)
{
    // The tree is a local and ends with this call, so LoadFromStream has to copy what it needs and
    // keep no node pointers.
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML serializer;
    // A parse failure returns before LoadFromStream, so the mesh still holds whatever it had
    // before the call.
    if (!serializer.LoadSmlFromFileHandle(tree, handle))
        return false;
    return mesh.LoadFromStream(tree.GetRootNode());
}

} // namespace

// ---- CTaMeshInstance ----------------------------------------------------------------

void CTaMeshInstance::Release()
{
    m_aInstances.DeleteAll();
}

// ---- CTaMeshContent -----------------------------------------------------------------

CTaMeshContent::CTaMeshContent(const CTaAABB3& box, float radius)
    : m_aSubMeshes(INITIAL_CAPACITY), m_aColliders(INITIAL_CAPACITY), m_AABB(box),
      m_sphere(CTaVector3(0.0f, 0.0f, 0.0f), radius), m_aCollisionSubMeshes(INITIAL_CAPACITY)
{
}

// Runs after the derived destructor, which has already released the content through
// ReleaseResource. The second pass finds a null spring system and fresh arrays, so nothing is
// deleted twice.
CTaMeshContent::~CTaMeshContent()
{
    ReleaseContent();
}

// Also used to start a new read, so it has to leave the object ready for refilling, not just
// freed. The box and sphere are left at their last values; ReadDescriptor resets them itself.
void CTaMeshContent::ReleaseContent()
{
    // Only the pointers go. The sub-meshes belong to the sub-mesh manager or to a dynamic mesh's
    // own list, whereas the colliders below are deleted because the mesh owns them.
    m_aSubMeshes.Deallocate();
    m_aColliders.DeleteAll();
    m_aColliders.Deallocate();
    m_iMaxBoneCount = 0;
    m_skeleton.ReleaseResource();
    delete m_pSpringSystem;
    m_pSpringSystem = nullptr;
    m_aCollisionSubMeshes.Deallocate();
    // Deallocate returns the arrays to the engine's default room.
    m_aSubMeshes = CTaArray<CTaSubMesh*>(INITIAL_CAPACITY);
    m_aColliders = CTaArray<CTaCollider*>(INITIAL_CAPACITY);
    m_aCollisionSubMeshes = CTaArray<CTaSubMesh*>(INITIAL_CAPACITY);
}

// The new collider belongs to m_aColliders and lives until ReleaseContent or DropStrayColliders
// deletes it. The bone index is stored unchecked here.
void CTaMeshContent::CreateCollider(const CTaIdentifier& name, int32_t parentBone, const CTaVector3& position,
                                    const CTaQuaternion& rotation, const CTaVector3& scale, float radius)
{
    m_aColliders.Add(new CTaCollider(name, parentBone, position, rotation, scale, radius));
}

// Builds the four lookup names from one base name: "stone" asks for "stone", "stone_Shadow",
// "stone_NormalDepth" and "stone_LightPrePassFinal", each through the finder of its own material
// kind.
void CTaMeshContent::SetMaterials(CTaSubMesh* subMesh, const CTaMaterialLibrary* library, const TTaString<char>& name)
{
    // All slots start null, so without a library the loop below still runs and clears the
    // sub-mesh's four materials.
    CTaMaterial* materials[CTaSubMesh::e_material_count] = {};
    if (library)
    {
        materials[CTaSubMesh::e_material_main] = library->FindMaterial(name.GetText());
        materials[CTaSubMesh::e_material_shadow] = library->FindMaterialShadow((name + "_Shadow").GetText());
        materials[CTaSubMesh::e_material_normal_depth] =
            library->FindMaterialNormalDepth((name + "_NormalDepth").GetText());
        materials[CTaSubMesh::e_material_light_pre_pass_final] =
            library->FindMaterialLightPrePassFinal((name + "_LightPrePassFinal").GetText());
    }
    for (int m = 0; m < CTaSubMesh::e_material_count; ++m)
    {
        // A null entry skips the technique but is still assigned, so a material left from an
        // earlier call does not survive in that slot.
        if (materials[m])
            materials[m]->SetCurrentTechnique("Solid");
        subMesh->SetMaterial(static_cast<CTaSubMesh::EMaterial>(m), materials[m]);
    }
}

bool CTaMeshContent::ReadDescriptor(CTaResource& self, const CTaScriptTreeNode* root, const CTaIdentifier& rootName)
{
    // Tested before anything is released: a null root leaves the present content as it was.
    if (!root)
        return false;
    // A second read starts afresh rather than adding bones to the first's.
    ReleaseContent();
    m_AABB = TaInvertedBox();
    m_sphere = CTaSphere(CTaVector3(0.0f, 0.0f, 0.0f), -FLOAT_MAX);
    const TAID* id = TAID::GetSingleton();
    if (root->GetIdentifier() == rootName)
    {
        // The library is named like the mesh's file, which may differ from
        // the name the file gives.
        const CTaMaterialLibrary* library =
            CTaMaterialManager::GetInstance()->FindMaterialLibrary(self.GetIdentifier());
        TTaString<char> name = root->GetAttributeValueAsString(id->name);
        name.ToLower();
        // From here on the mesh answers to the name in the descriptor, so the library lookup above
        // has to stay ahead of this line.
        self.SetIdentifier(CTaIdentifier(name.GetText()));
        if (!library)
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_MESH, 0, "Mesh '%s': no material library", name.GetText());

        // Every "bone" read so far, with its "type" text.
        CTaArray<TTaString<char>> boneTypes;
        // Children are handled in file order, and that order matters. The bone list has to follow
        // the sub-meshes for its count check to mean anything, and has to precede the link list,
        // which needs the skeleton's bone count and boneTypes. Colliders may stand anywhere, as
        // they are checked after the loop.
        for (int c = 0; c < root->GetChildCount(); ++c)
        {
            const CTaScriptTreeNode* child = root->GetChild(c);
            const CTaIdentifier& kind = child->GetIdentifier();
            if (kind == id->sub_mesh)
            {
                ReadSubMesh(child, library, name.GetText());
            }
            else if (kind == id->bone_list)
            {
                m_skeleton.LoadFromStream(child, boneTypes);
                // m_iMaxBoneCount covers only the drawn sub-meshes read so far. A difference is
                // just logged; both counts are kept as they are.
                if (m_skeleton.GetBoneCount() != m_iMaxBoneCount)
                    TaLog(TA_LOG_WARNING, TA_LOG_TYPE_FILES, 0,
                          "Mismatch bone count! name: %s, max_index = %d, bone_count = %d", name.GetText(),
                          m_iMaxBoneCount, m_skeleton.GetBoneCount());
            }
            else if (kind == id->link_constraint_list)
            {
                ReadLinks(child, boneTypes, name.GetText());
            }
            else if (kind == id->collider_list)
            {
                ReadColliders(child);
            }
        }
        // Has to wait for the end of the loop: a collider list placed before the bone list would
        // otherwise be checked against an empty skeleton and lose all its colliders.
        DropStrayColliders(name.GetText());
    }
    // The radius is half the box's diagonal, so the sphere encloses the whole box. A box from (-1,
    // -2, -2) to (1, 2, 2) has its centre at the origin and a radius of sqrt(1 + 4 + 4) = 3.
    const CTaVector3 centre = m_AABB.ComputeCenter();
    m_sphere = CTaSphere(centre, (m_AABB.GetMax() - centre).GetLength());
    return true;
}

void CTaMeshContent::ReadSubMesh(const CTaScriptTreeNode* node, const CTaMaterialLibrary* library,
                                 const char* meshName)
{
    const TAID* id = TAID::GetSingleton();
    const TTaString<char>& materialName = node->GetAttributeValueAsString(id->material_name);
    const TTaString<char>& fileName = node->GetAttributeValueAsString(id->file_name);
    // The lookup uses the getFileName() part of the path, not the full path written in the
    // descriptor.
    CTaSubMesh* subMesh = CTaSubMeshManager::GetInstance()->FindSubMesh(
        CTaIdentifier(CTaFilePath(fileName, false).getFileName().GetText()));
    // A sub-mesh whose file could not be read stays registered as failed:
    // with the reason when the file was there but damaged.
    if (!subMesh || subMesh->GetStatus() != CTaResource::e_status_loaded)
    {
        if (subMesh && !subMesh->GetLoadError().empty())
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_MESH, 0, "Mesh '%s': sub-mesh file '%s' is damaged (%s), skipped",
                  meshName, fileName.GetText(), subMesh->GetLoadError().c_str());
        else
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_MESH, 0, "Mesh '%s': sub-mesh file '%s' not found, skipped", meshName,
                  fileName.GetText());
        // Nothing has been added yet, so a skipped sub-mesh affects neither the box nor the bone
        // count. It also takes no index: if the second of three drawn sub-meshes is missing, the
        // third becomes index 1.
        return;
    }
    SetMaterials(subMesh, library, materialName);
    CTaMaterial* main = subMesh->GetMaterial(CTaSubMesh::e_material_main);
    if (library && !main)
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_MESH, 0, "Mesh '%s': no material '%s' in its library", meshName,
              materialName.GetText());
    // The box grows before the collider test below, so collision sub-meshes count towards the
    // mesh's bounds although they are not drawn. The new box is complete before the assignment, so
    // min and max may safely refer into the old one.
    const CTaAABB3& box = subMesh->GetAABB();
    const CTaVector3& min = m_AABB.GetMin();
    const CTaVector3& max = m_AABB.GetMax();
    m_AABB = CTaAABB3(CTaVector3(std::min(min.x, box.GetMin().x), std::min(min.y, box.GetMin().y),
                                 std::min(min.z, box.GetMin().z)),
                      CTaVector3(std::max(max.x, box.GetMax().x), std::max(max.y, box.GetMax().y),
                                 std::max(max.z, box.GetMax().z)));
    // Without a main material the sub-mesh goes to the drawn list, where Render can still draw it
    // with an override material. Collision sub-meshes return early and leave m_iMaxBoneCount
    // alone.
    if (main && main->IsColliderMaterial())
    {
        m_aCollisionSubMeshes.Add(subMesh);
        return;
    }
    m_aSubMeshes.Add(subMesh);
    if (subMesh->GetBoneCount() > m_iMaxBoneCount)
        m_iMaxBoneCount = subMesh->GetBoneCount();
}

// Sizes the spring system from the skeleton as it stands at this moment, gives each bone a
// starting matrix, then fills one slot per link.
void CTaMeshContent::ReadLinks(const CTaScriptTreeNode* node, const CTaArray<TTaString<char>>& boneTypes,
                               const char* meshName)
{
    if (node->GetChildCount() == 0)
        return;
    const TAID* id = TAID::GetSingleton();
    const int boneCount = m_skeleton.GetBoneCount();
    // Counts just the link_constraint children, the same ones the loop below numbers, so the slot
    // index stays below linkCount.
    const int linkCount = node->GetChildrenCountById(id->link_constraint);
    // A second link list in one descriptor replaces the system built from the first instead of
    // leaking it.
    delete m_pSpringSystem;
    m_pSpringSystem = new CTaPhysicsSpringSystem();
    m_pSpringSystem->Initialize(boneCount, linkCount);
    for (int b = 0; b < boneCount; ++b)
    {
        // boneTypes may be shorter than the skeleton; a bone past its end counts as not driven.
        // The bound is tested first so that the array is not read beyond its end.
        const bool driven = b < boneTypes.GetCount() && boneTypes[b] == "physically_driven";
        m_pSpringSystem->SetPosition(b, CTaMatrix44::makeIdentity(), !driven);
    }
    // Links are numbered among the link children only; a link whose bones
    // are not in the skeleton keeps its slot's harmless default.
    int link = 0;
    for (int c = 0; c < node->GetChildCount(); ++c)
    {
        const CTaScriptTreeNode* child = node->GetChild(c);
        if (child->GetIdentifier() != id->link_constraint)
            continue;
        const int first = child->GetAttributeValueAsInt(id->bone_1);
        const int second = child->GetAttributeValueAsInt(id->bone_2);
        // Valid indices run from 0 to boneCount - 1: with 20 bones, 19 is accepted and 20 is
        // refused.
        if (first < 0 || first >= boneCount || second < 0 || second >= boneCount)
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_MESH, 0,
                  "Mesh '%s': link %d joins bones %d and %d, outside its %d bones: skipped", meshName, link, first,
                  second, boneCount);
        else
            m_pSpringSystem->SetConstraintLink(link, first, second,
                                               child->GetAttributeValueAsFloat(id->rest_length));
        // Advances for refused links too. If the second of three links is bad, the third still
        // lands in slot 2, matching its place in the file.
        ++link;
    }
}

void CTaMeshContent::ReadColliders(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    for (int c = 0; c < node->GetChildCount(); ++c)
    {
        const CTaScriptTreeNode* child = node->GetChild(c);
        if (child->GetIdentifier() != id->collider)
            continue;
        const auto value = [child](const CTaIdentifier& key) { return child->GetAttributeValueAsFloat(key); };
        // The parent bone goes in as read, even when negative or too large; DropStrayColliders
        // sorts those out once the skeleton is known.
        CreateCollider(CTaIdentifier(child->GetAttributeValueAsString(id->name).GetText()),
                       child->GetAttributeValueAsInt(id->parent_bone_id),
                       CTaVector3(value(id->local_pos_x), value(id->local_pos_y), value(id->local_pos_z)),
                       CTaQuaternion(value(id->local_rot_x), value(id->local_rot_y), value(id->local_rot_z),
                                     value(id->local_rot_w)),
                       CTaVector3(value(id->local_scl_x), value(id->local_scl_y), value(id->local_scl_z)),
                       value(id->radius));
    }
}

// Walks backwards so that a removal cannot disturb entries still to be checked: dropping index 2
// of 4 touches only index 3, which has already been passed. A negative bone is dropped too, and
// with an empty skeleton every collider goes.
void CTaMeshContent::DropStrayColliders(const char* meshName)
{
    // The entity moves a collider with its bone's skinning matrix: a bone
    // outside the skeleton would be read past the matrices.
    for (int c = m_aColliders.GetCount() - 1; c >= 0; --c)
    {
        const int32_t bone = m_aColliders[c]->GetParentBoneId();
        if (bone >= 0 && bone < m_skeleton.GetBoneCount())
            continue;
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_MESH, 0, "Mesh '%s': collider on bone %d, outside its %d bones: skipped",
              meshName, bone, m_skeleton.GetBoneCount());
        // The array holds raw pointers, so the collider is deleted while its slot can still be
        // read.
        delete m_aColliders[c];
        m_aColliders.RemoveAt(c);
    }
}

// Instances pair with drawn sub-meshes by index. An unskinned sub-mesh is passed over but still
// occupies its index, so the caller's array needs an entry for it as well.
void CTaMeshContent::SkinInstances(const CTaMatrix44* matrices, CTaArray<CTaSubMeshInstance>& instances) const
{
    // The shorter array sets the limit; surplus sub-meshes or instances are left untouched.
    const int count = std::min(m_aSubMeshes.GetCount(), instances.GetCount());
    for (int i = 0; i < count; ++i)
    {
        if (m_aSubMeshes[i]->IsSkinned())
            instances[i].Skin(matrices, m_skeleton.GetBoneCount());
    }
}

void CTaMeshContent::Render(const CTaMatrix44& world, CTaArray<CTaMatrix44>*, CTaMaterial* material, bool,
                            bool silhouette)
{
    for (int i = 0; i < m_aSubMeshes.GetCount(); ++i)
    {
        CTaSubMesh* subMesh = m_aSubMeshes[i];
        CTaMaterial* drawWith = material ? material : subMesh->GetMaterial(CTaSubMesh::e_material_main);
        // Leaves before BeginIndex, so that each BeginIndex below is matched by its End.
        if (!drawWith)
            continue;
        drawWith->BeginIndex(world, false, silhouette ? 31 : 15);
        const int passes = drawWith->GetPassCount();
        for (int p = 0; p < passes; ++p)
        {
            drawWith->BeginPass(p);
            subMesh->Render(nullptr);
            drawWith->EndPass();
        }
        drawWith->End();
    }
}

// The caller passes the size of its full class, which this base cannot know. Sub-meshes count here
// as pointers only: three drawn and one collision sub-mesh add 4 * 8 = 32 bytes on a 64-bit build.
void CTaMeshContent::GetContentMemoryUsage(int ownSize, int& ram, int& vram) const
{
    const int pointer = static_cast<int>(sizeof(void*));
    ram = ownSize + pointer * (m_aSubMeshes.GetCount() + m_aCollisionSubMeshes.GetCount()) +
          pointer * m_aColliders.GetCapacity() + static_cast<int>(sizeof(CTaCollider)) * m_aColliders.GetCount() +
          m_skeleton.GetMemoryUsage();
    if (m_pSpringSystem)
        ram += m_pSpringSystem->GetMemoryUsage();
    vram = 0;
}

// Sharing is tracked only within one sub-mesh. A 1000-byte texture used by two materials of one
// sub-mesh and by one of another adds 2000 bytes, and a material used in several slots is added
// for each slot. Collision sub-meshes are not included.
int CTaMeshContent::GetTotalMemoryUsage() const
{
    int total = 0;
    for (int i = 0; i < m_aSubMeshes.GetCount(); ++i)
    {
        const CTaSubMesh* subMesh = m_aSubMeshes[i];
        int ram = 0;
        int vram = 0;
        subMesh->GetResourceMemoryUsage(ram, vram);
        total += ram + vram;
        // Each texture once per sub-mesh, however many of its materials name it.
        std::vector<const CTaTexture*> textures;
        for (int m = 0; m < CTaSubMesh::e_material_count; ++m)
        {
            const CTaMaterial* material = subMesh->GetMaterial(static_cast<CTaSubMesh::EMaterial>(m));
            if (!material)
                continue;
            total += material->GetMemoryUsage();
            const CTaMaterialParametersList& list = material->GetParameterList();
            for (int p = 0; p < list.GetParameterCount(); ++p)
            {
                const CTaMaterialParameter& parameter = list.GetParameter(p);
                // The type is checked first, so the texture pointer is read only from parameters
                // that hold one.
                const CTaTexture* texture = parameter.GetType() == CTaMaterialParameter::e_type_texture
                                                ? parameter.GetValueTexturePtr()
                                                : nullptr;
                if (!texture || std::find(textures.begin(), textures.end(), texture) != textures.end())
                    continue;
                textures.push_back(texture);
                int textureRam = 0;
                int textureVram = 0;
                texture->GetResourceMemoryUsage(textureRam, textureVram);
                total += textureRam + textureVram;
            }
        }
    }
    return total;
}

// ---- CTaMesh ------------------------------------------------------------------------

CTaMesh::CTaMesh(const CTaIdentifier& name)
    : CTaResource(name, TAID::GetSingleton()->resource_type_mesh, e_status_unloaded),
      CTaMeshContent(CTaAABB3(), 0.0f)
{
}

// Named with its class because virtual dispatch in a destructor stops at this class anyway. The
// CTaMeshContent destructor then finds the content already emptied.
CTaMesh::~CTaMesh()
{
    CTaMesh::ReleaseResource();
}

void CTaMesh::ReleaseResource()
{
    ReleaseContent();
}

bool CTaMesh::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    return TaLoadDescriptor(*this, handle);
}

bool CTaMesh::LoadFromStream(const CTaScriptTreeNode* root)
{
    if (!ReadDescriptor(*this, root, TAID::GetSingleton()->mesh))
        return false;
    // Collision sub-meshes are in the other list and get no device objects here, since they are
    // not drawn.
    for (int i = 0; i < m_aSubMeshes.GetCount(); ++i)
        m_aSubMeshes[i]->CreateDriverObjects();
    return true;
}

void CTaMesh::GetResourceMemoryUsage(int& ram, int& vram) const
{
    GetContentMemoryUsage(static_cast<int>(sizeof(CTaMesh)), ram, vram);
}

// ---- CTaMeshDynamic -----------------------------------------------------------------

CTaMeshDynamic::CTaMeshDynamic(const CTaIdentifier& name)
    : CTaResource(name, TAID::GetSingleton()->resource_type_mesh_dynamic, e_status_unloaded),
      CTaMeshContent(TaInvertedBox(), -FLOAT_MAX), m_aOwnSubMeshes(INITIAL_CAPACITY)
{
}

CTaMeshDynamic::~CTaMeshDynamic()
{
    CTaMeshDynamic::ReleaseResource();
}

// Deletes the sub-meshes themselves, so m_aSubMeshes must no longer point at them when this runs.
void CTaMeshDynamic::DestroyOwnSubMeshes()
{
    m_aOwnSubMeshes.DeleteAll();
}

// The draw list is emptied first, so it does not hold pointers to deleted sub-meshes.
void CTaMeshDynamic::ReleaseResource()
{
    ReleaseContent();
    DestroyOwnSubMeshes();
}

bool CTaMeshDynamic::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    return TaLoadDescriptor(*this, handle);
}

bool CTaMeshDynamic::LoadFromStream(const CTaScriptTreeNode* root)
{
    if (!ReadDescriptor(*this, root, TAID::GetSingleton()->mesh_dynamic))
        return false;
    // Nothing else may make them: a sub-mesh drawn without buffers draws
    // nothing.
    for (int i = 0; i < m_aSubMeshes.GetCount(); ++i)
    {
        // Unlike CTaMesh, this leaves alone a sub-mesh that already has a vertex buffer, so
        // buffers made earlier are kept.
        if (!m_aSubMeshes[i]->GetVertexBuffer())
            m_aSubMeshes[i]->CreateDriverObjects();
    }
    return true;
}

// The sub-mesh goes into two lists: one for ownership, one for drawing. Reading a descriptor later
// empties the draw list alone, so the returned pointer stays valid until ReleaseResource.
CTaSubMesh* CTaMeshDynamic::AddSubMesh()
{
    CTaSubMesh* subMesh = new CTaSubMesh(CTaIdentifier());
    m_aOwnSubMeshes.Add(subMesh);
    m_aSubMeshes.Add(subMesh);
    return subMesh;
}

// The index runs over the draw list, so it also reaches sub-meshes this mesh does not own. If the
// library is not found, the sub-mesh loses its four materials.
void CTaMeshDynamic::SetMaterial(int index, const TTaString<char>& library, const TTaString<char>& material)
{
    if (index < 0 || index >= m_aSubMeshes.GetCount())
        return;
    SetMaterials(m_aSubMeshes[index],
                 CTaMaterialManager::GetInstance()->FindMaterialLibrary(CTaIdentifier(library.GetText())), material);
}

// Stores the corners as given, without ordering them. AddSubMesh does not grow the box and the
// sphere is not derived from it, so code that builds a mesh sets both; a later descriptor read
// replaces them.
void CTaMeshDynamic::SetBoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
{
    m_AABB = CTaAABB3(CTaVector3(minX, minY, minZ), CTaVector3(maxX, maxY, maxZ));
}

void CTaMeshDynamic::SetBoundingSphere(float x, float y, float z, float radius)
{
    m_sphere = CTaSphere(CTaVector3(x, y, z), radius);
}

void CTaMeshDynamic::GetResourceMemoryUsage(int& ram, int& vram) const
{
    GetContentMemoryUsage(static_cast<int>(sizeof(CTaMeshDynamic)), ram, vram);
}
