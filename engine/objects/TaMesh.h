// Meshes: the resource a 3D entity draws.
//
// CTaMesh is read from a mesh descriptor (".mesh", a script tree stored as SML
// in the mesh big file): the sub-meshes it draws, each given its four
// materials from the mesh's material library (the library named like the
// mesh), the collision sub-meshes (material on the collision shader: not
// drawn), the skeleton, the spring system of its physically driven bones,
// the colliders attached to bones, and the box and sphere around it all.
// CTaMeshDynamic holds the same, but is built by code (AddSubMesh,
// SetMaterial, the bounding-volume setters) or read from a descriptor whose
// root is "mesh_dynamic".
//
// CTaMeshContent is what the two hold alike and the descriptor reader they
// share. Sub-meshes belong to the sub-mesh manager, except those a dynamic
// mesh made itself (AddSubMesh()), which it destroys; material libraries
// belong to the material manager; colliders and the spring system belong to
// the mesh. The arrays start with room for two entries. Main thread only.
#pragma once

#include "animation/TaAnimSkeleton.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "math/TaMatrix44.h"
#include "math/TaQuaternion.h"
#include "math/TaVector3.h"
#include "math/geometry/TaAABB3.h"
#include "math/geometry/TaSphere.h"
#include "objects/TaSubMesh.h"

#include <cstdint>

class CTaFileHandle;
class CTaMaterial;
class CTaMaterialLibrary;
class CTaPhysicsSpringSystem;
class CTaScriptTreeNode;
class CTaSubMeshInstance;

// A sphere attached to a bone, for hit tests on animated entities. The world
// matrix is set by the entity that moves the collider with its bone.
class CTaCollider
{
public:
    CTaCollider() = default;
    CTaCollider(const CTaIdentifier& name, int32_t parentBone, const CTaVector3& position,
                const CTaQuaternion& rotation, const CTaVector3& scale, float radius)
        : m_name(name), m_iParentBone(parentBone), m_localPos(position), m_localRot(rotation), m_localScl(scale),
          m_fRadius(radius)
    {
    }
    CTaCollider(const CTaCollider&) = default;
    CTaCollider& operator=(const CTaCollider&) = default;
    virtual ~CTaCollider() = default;

    const CTaIdentifier& GetIdentifier() const { return m_name; }
    // Index into the skeleton and the skinning matrices.
    int32_t GetParentBoneId() const { return m_iParentBone; }
    const CTaVector3& GetLocalPos() const { return m_localPos; }
    const CTaQuaternion& GetLocalRot() const { return m_localRot; }
    const CTaVector3& GetLocalScl() const { return m_localScl; }
    float GetRadius() const { return m_fRadius; }
    void SetRadius(float radius) { m_fRadius = radius; }
    const CTaMatrix44& GetWorldTM() const { return m_worldTM; }
    void SetWorldTM(const CTaMatrix44& matrix) { m_worldTM = matrix; }
    int32_t GetMemoryUsage() const { return static_cast<int32_t>(sizeof(CTaCollider)); }

private:
    CTaIdentifier m_name;
    int32_t m_iParentBone = 0;
    CTaVector3 m_localPos = CTaVector3(0.0f, 0.0f, 0.0f);
    CTaQuaternion m_localRot = CTaQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
    CTaVector3 m_localScl = CTaVector3(1.0f, 1.0f, 1.0f);
    float m_fRadius = 0.0f;
    CTaMatrix44 m_worldTM = CTaMatrix44::makeIdentity();
};

// A holder of owned sub-mesh instances: Release and the destructor delete
// every one.
class CTaMeshInstance
{
public:
    CTaMeshInstance() = default;
    CTaMeshInstance(const CTaMeshInstance&) = delete;
    CTaMeshInstance& operator=(const CTaMeshInstance&) = delete;
    ~CTaMeshInstance() { Release(); }

    // Takes ownership.
    void Add(CTaSubMeshInstance* instance) { m_aInstances.Add(instance); }
    int32_t GetCount() const { return m_aInstances.GetCount(); }
    CTaSubMeshInstance* Get(int32_t index) const { return m_aInstances[index]; }
    void Release();

private:
    CTaArray<CTaSubMeshInstance*> m_aInstances;
};

// What a mesh and a dynamic mesh hold, and the reading of a descriptor.
class CTaMeshContent
{
public:
    // The largest float, the box's "nothing yet" bound.
    static constexpr float FLOAT_MAX = 3.4028235e38f;
    // The arrays' initial room.
    static constexpr int32_t INITIAL_CAPACITY = 2;

    CTaMeshContent(const CTaMeshContent&) = delete;
    CTaMeshContent& operator=(const CTaMeshContent&) = delete;

    // ---- drawn sub-meshes ----
    int GetSubMeshCount() const { return m_aSubMeshes.GetCount(); }
    // No bound check.
    CTaSubMesh* GetSubMesh(int index) const { return m_aSubMeshes[index]; }
    // Appends a sub-mesh to draw, not owned: for meshes put together by code
    // from sub-meshes that live elsewhere.
    void AddSubMesh(CTaSubMesh* subMesh) { m_aSubMeshes.Add(subMesh); }
    // Sub-meshes on a collider material: never drawn.
    int GetCollisionSubMeshCount() const { return m_aCollisionSubMeshes.GetCount(); }
    CTaSubMesh* GetCollisionSubMesh(int index) const { return m_aCollisionSubMeshes[index]; }

    // ---- bones, springs and colliders ----
    const CTaAnimSkeleton& GetSkeleton() const { return m_skeleton; }
    // The largest bone count among the drawn sub-meshes.
    int32_t GetMaxBoneCount() const { return m_iMaxBoneCount; }
    // Null unless the descriptor has link constraints.
    CTaPhysicsSpringSystem* GetSpringSystem() const { return m_pSpringSystem; }
    int GetColliderCount() const { return m_aColliders.GetCount(); }
    CTaCollider* GetCollider(int index) const { return m_aColliders[index]; }

    // ---- bounding volumes ----
    const CTaAABB3& GetAABB() const { return m_AABB; }
    const CTaSphere& GetBoundingSphere() const { return m_sphere; }

    // The sum over the drawn sub-meshes of their own memory, their four
    // materials' and that of the distinct textures those materials name.
    int GetTotalMemoryUsage() const;

    // Draws every drawn sub-mesh with `material`, else its main material
    // (skipped without one): variant 31 when `silhouette`, else 15, every
    // pass. The matrices and the first flag are not used.
    void Render(const CTaMatrix44& world, CTaArray<CTaMatrix44>* matrices, CTaMaterial* material, bool unused,
                bool silhouette);

protected:
    // Empty, with the sphere's radius given (a mesh starts at 0, a dynamic
    // mesh at -FLOAT_MAX).
    CTaMeshContent(const CTaAABB3& box, float radius);
    ~CTaMeshContent();

    // Reads a descriptor whose root must be named `rootName` (another root
    // leaves the content empty, which is a success): the sub-meshes with
    // their materials, the skeleton, the spring system, the colliders, then
    // the sphere around the box. `self` is renamed after the file's "name"
    // (lower case); its name before that names the material library. False
    // only for a null root.
    bool ReadDescriptor(CTaResource& self, const CTaScriptTreeNode* root, const CTaIdentifier& rootName);
    // Skins instance i of each skinned sub-mesh i with the matrices (one per
    // skeleton bone).
    void SkinInstances(const CTaMatrix44* matrices, CTaArray<CTaSubMeshInstance>& instances) const;
    // Appends a collider of these values.
    void CreateCollider(const CTaIdentifier& name, int32_t parentBone, const CTaVector3& position,
                        const CTaQuaternion& rotation, const CTaVector3& scale, float radius);
    // Frees the arrays, the colliders, the skeleton and the spring system.
    void ReleaseContent();
    // `ownSize` plus the arrays, colliders, bones and spring system; no video
    // memory.
    void GetContentMemoryUsage(int ownSize, int& ram, int& vram) const;
    // Gives a sub-mesh the four materials of `name` in the library (null
    // where missing), each found one set to the technique "Solid".
    static void SetMaterials(CTaSubMesh* subMesh, const CTaMaterialLibrary* library, const TTaString<char>& name);

    CTaArray<CTaSubMesh*> m_aSubMeshes;
    CTaArray<CTaCollider*> m_aColliders;
    CTaPhysicsSpringSystem* m_pSpringSystem = nullptr;
    int32_t m_iMaxBoneCount = 0;
    CTaAABB3 m_AABB;
    CTaSphere m_sphere;
    CTaAnimSkeleton m_skeleton;
    CTaArray<CTaSubMesh*> m_aCollisionSubMeshes;

private:
    void ReadSubMesh(const CTaScriptTreeNode* node, const CTaMaterialLibrary* library, const char* meshName);
    void ReadLinks(const CTaScriptTreeNode* node, const CTaArray<TTaString<char>>& boneTypes, const char* meshName);
    void ReadColliders(const CTaScriptTreeNode* node);
    // Drops, with a warning, colliders whose bone is not in the skeleton.
    void DropStrayColliders(const char* meshName);
};

class CTaMesh : public CTaResource, public CTaMeshContent
{
public:
    explicit CTaMesh(const CTaIdentifier& name);
    ~CTaMesh() override;

    // ---- resource slots ----
    void ReleaseResource() override;
    // Reads the file as SML, then LoadFromStream; true when both succeed.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    void GetResourceMemoryUsage(int& ram, int& vram) const override;
    static EResourceType StaticResourceType() { return e_resource_type_mesh; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_mesh); }

    // Reads a descriptor rooted at "mesh" and makes the drawn sub-meshes'
    // device objects; false only for a null root.
    bool LoadFromStream(const CTaScriptTreeNode* root);
    // Skins instance i of each skinned sub-mesh i; null matrices return the
    // instances to the bind pose.
    void Update(const CTaMatrix44* matrices, CTaArray<CTaSubMeshInstance>& instances)
    {
        SkinInstances(matrices, instances);
    }
};

class CTaMeshDynamic : public CTaResource, public CTaMeshContent
{
public:
    // An inverted box and a sphere of radius -FLOAT_MAX until set.
    explicit CTaMeshDynamic(const CTaIdentifier& name = CTaIdentifier());
    ~CTaMeshDynamic() override;

    // ---- resource slots ----
    // Also destroys the sub-meshes AddSubMesh() made.
    void ReleaseResource() override;
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    void GetResourceMemoryUsage(int& ram, int& vram) const override;
    static EResourceType StaticResourceType() { return e_resource_type_mesh_dynamic; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_mesh_dynamic); }

    // Reads a descriptor rooted at "mesh_dynamic", then makes the device
    // objects of the drawn sub-meshes that have none; false only for a null
    // root.
    bool LoadFromStream(const CTaScriptTreeNode* root);

    // A new empty sub-mesh (default name), appended and owned; the caller
    // makes its buffers (CTaSubMesh::CreateDriverObjectsFromMemory) and
    // fills them (MapVertices).
    CTaSubMesh* AddSubMesh();
    using CTaMeshContent::AddSubMesh;
    // Gives sub-mesh `index` the four materials of `material` in the library
    // `library` (technique "Solid"); nothing for an index out of range.
    void SetMaterial(int index, const TTaString<char>& library, const TTaString<char>& material);
    void SetBoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
    void SetBoundingSphere(float x, float y, float z, float radius);
    // Skins instance i of each skinned sub-mesh i; nothing without matrices.
    void Update(const CTaMatrix44* matrices, CTaArray<CTaSubMeshInstance>& instances)
    {
        if (matrices)
            SkinInstances(matrices, instances);
    }

private:
    void DestroyOwnSubMeshes();

    CTaArray<CTaSubMesh*> m_aOwnSubMeshes;
};
