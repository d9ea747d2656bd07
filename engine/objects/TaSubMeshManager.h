// CTaSubMeshManager: the resource manager of sub-meshes, registered with the
// resource-manager registry as "resource_type_sub_mesh" (where the level and
// prefab loaders find their "submesh_list"). It registers every entry of the
// sub-mesh big file unloaded; a sub-mesh loads on its first look-up. The
// manager owns its sub-meshes. Main thread only.
#pragma once

#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResourceManager.h"
#include "objects/TaSubMesh.h"

class CTaSubMeshManager : public CTaResourceManager<CTaSubMesh, CTaSubMeshManager>,
                          public CTaSingleton<CTaSubMeshManager>
{
    friend class CTaSingleton<CTaSubMeshManager>;

public:
    // A new unloaded sub-mesh named after the file name of the path without
    // folder and extension.
    static CTaSubMesh* CreateEmptyObject(const TTaString<char>& path);

    // Releases first, joins the registry, keeps the resource path and
    // registers every entry of the big file (none when it cannot be opened,
    // which is logged; none for an empty path).
    void Initialize(const TTaString<char>& resourcePath, const TTaString<char>& bigFilePath);
    // Deletes every sub-mesh and leaves the registry.
    void Release() override;

    // Loads on demand; null when not registered.
    CTaSubMesh* FindSubMesh(const CTaIdentifier& identifier) { return Find(identifier); }
    // As it stands; never loads.
    CTaSubMesh* ExistSubMesh(const CTaIdentifier& identifier) const { return FindExist(identifier); }
    // 0 <= index < GetSubMeshCount() is the caller's duty.
    CTaSubMesh* GetSubMesh(int32_t index) const { return Get(index); }
    int32_t GetSubMeshCount() const { return GetCount(); }
    const TTaString<char>& GetResourcePath() const { return m_sResourcePath; }

private:
    CTaSubMeshManager() = default;

    TTaString<char> m_sResourcePath;
};

// Installs the sub-meshes' start-up and shut-down in the resource layer's
// order of kinds (files/TaResourceStartup.h).
void TaInstallSubMeshResourceKind();
