// The resource managers of meshes and dynamic meshes.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResourceManager.h"
#include "objects/TaMesh.h"

class CTaDriverVertexBuffer;

// The resource manager of meshes ("resource_type_mesh"): every entry of the
// mesh big file registered unloaded, a mesh loaded on its first look-up. It
// also keeps the vertex buffer of one zero-filled 48-byte vertex with stride
// 0, which feeds the influence streams a GPU-skinned sub-mesh does not use.
class CTaMeshManager : public CTaResourceManager<CTaMesh, CTaMeshManager>, public CTaSingleton<CTaMeshManager>
{
    friend class CTaSingleton<CTaMeshManager>;

public:
    // The bytes of the zero vertex (a GPU-skinning stream 1 or 2 record).
    static constexpr int ZERO_VERTEX_BYTES = 48;

    ~CTaMeshManager() override;

    // A new unloaded mesh named after the file name without folder and
    // extension.
    static CTaMesh* CreateEmptyObject(const TTaString<char>& path);

    // Releases first, joins the registry, keeps the resource path, registers
    // every entry of the big file (none for an empty path) and makes the zero
    // vertex buffer on the display driver's device (named "MeshManager").
    void Initialize(const TTaString<char>& resourcePath, const TTaString<char>& bigFilePath);
    // Destroys the zero vertex buffer, deletes every mesh and leaves the
    // registry.
    void Release() override;

    // Loads on demand; null when not registered.
    CTaMesh* FindMesh(const CTaIdentifier& identifier) { return Find(identifier); }
    // As it stands; never loads.
    CTaMesh* ExistMesh(const CTaIdentifier& identifier) const { return FindExist(identifier); }
    // 0 <= index < GetMeshCount() is the caller's duty.
    CTaMesh* GetMesh(int32_t index) const { return Get(index); }
    int32_t GetMeshCount() const { return GetCount(); }
    void GetMeshNameArray(CTaArray<CTaIdentifier>& out) const { GetIdentifierArray(out); }

    // Null before Initialize and after Release.
    CTaDriverVertexBuffer* GetZeroVertexBuffer() const { return m_pZeroVertexBuffer; }
    const TTaString<char>& GetResourcePath() const { return m_sResourcePath; }

private:
    CTaMeshManager() = default;

    TTaString<char> m_sResourcePath;
    CTaDriverVertexBuffer* m_pZeroVertexBuffer = nullptr;
};

// The resource manager of dynamic meshes ("resource_type_mesh_dynamic"). The
// application does not initialise it: dynamic meshes are made by code.
class CTaMeshDynamicManager : public CTaResourceManager<CTaMeshDynamic, CTaMeshDynamicManager>,
                              public CTaSingleton<CTaMeshDynamicManager>
{
    friend class CTaSingleton<CTaMeshDynamicManager>;

public:
    ~CTaMeshDynamicManager() override;

    // A new unloaded dynamic mesh named after the file name without folder
    // and extension.
    static CTaMeshDynamic* CreateEmptyObject(const TTaString<char>& path);

    // Releases first, joins the registry, keeps the resource path and
    // registers every entry of the big file (none for an empty path).
    void Initialize(const TTaString<char>& resourcePath, const TTaString<char>& bigFilePath);
    // Deletes every dynamic mesh and leaves the registry.
    void Release() override;

    CTaMeshDynamic* FindMesh(const CTaIdentifier& identifier) { return Find(identifier); }
    CTaMeshDynamic* ExistMesh(const CTaIdentifier& identifier) const { return FindExist(identifier); }
    CTaMeshDynamic* GetMesh(int32_t index) const { return Get(index); }
    int32_t GetMeshCount() const { return GetCount(); }
    void GetMeshNameArray(CTaArray<CTaIdentifier>& out) const { GetIdentifierArray(out); }
    const TTaString<char>& GetResourcePath() const { return m_sResourcePath; }

private:
    CTaMeshDynamicManager() = default;

    TTaString<char> m_sResourcePath;
};

// Installs the meshes' start-up and shut-down in the resource layer's order
// of kinds (files/TaResourceStartup.h).
void TaInstallMeshResourceKind();
