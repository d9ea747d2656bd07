/*
 * Ties the sub-mesh manager to the resource layer: the installed hooks start it with its paths and
 * shut it down, and in between it is listed in the registry of managers.
 */
#include "objects/TaSubMeshManager.h"

#include "core/TaId.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"

namespace
{

void TaStartupInitializeSubMeshes(const STaResourceKindPaths& paths)
{
    // Only the first folder and the first big file are used. An empty list gives an empty path,
    // and Initialize then skips the scan.
    CTaSubMeshManager::GetInstance()->Initialize(paths.folders.GetCount() ? paths.folders[0] : TTaString<char>(),
                                                 paths.bigFiles.GetCount() ? paths.bigFiles[0] : TTaString<char>());
}

void TaStartupReleaseSubMeshes()
{
    if (CTaSubMeshManager::IsInstanced())
        CTaSubMeshManager::GetInstance()->Release();
}

} // namespace

CTaSubMesh* CTaSubMeshManager::CreateEmptyObject(const TTaString<char>& path)
{
    return new CTaSubMesh(CTaIdentifier(CTaFilePath(path, false).getFileName()));
}

void CTaSubMeshManager::Initialize(const TTaString<char>& resourcePath, const TTaString<char>& bigFilePath)
{
    // Leaves the registry first, so that a second Initialize does not add the manager twice.
    Release();
    SetIdentifier(TAID::GetSingleton()->resource_type_sub_mesh);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    m_sResourcePath = resourcePath;
    if (!bigFilePath.IsEmpty())
        ScanBigFile(bigFilePath);
}

void CTaSubMeshManager::Release()
{
    if (CTaResourceManagerManager::IsInstanced())
        CTaResourceManagerManager::GetInstance()->RemoveManager(this);
    CTaResourceManager::Release();
}

void TaInstallSubMeshResourceKind()
{
    TaSetResourceKindHooks(e_resource_kind_sub_meshes, &TaStartupInitializeSubMeshes, &TaStartupReleaseSubMeshes);
}
