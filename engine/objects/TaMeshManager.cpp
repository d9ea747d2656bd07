/*
 * Brings the mesh managers up and down and makes the empty meshes they hand out. The installed
 * hooks drive CTaMeshManager alone: startup passes it the first folder and big file, and shutdown
 * releases it. Initialize in both managers releases first, joins the registry, then scans the big
 * file; CTaMeshManager also makes a shared vertex buffer filled with zeros.
 */
#include "objects/TaMeshManager.h"

#include "core/TaId.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "render/TaDriverVertexBuffer.h"

#include <cstring>

namespace
{

// Uses only the first folder and the first big file. An empty list gives an empty string, and
// Initialize skips the scan for an empty big file path.
void TaStartupInitializeMeshes(const STaResourceKindPaths& paths)
{
    CTaMeshManager::GetInstance()->Initialize(paths.folders.GetCount() ? paths.folders[0] : TTaString<char>(),
                                              paths.bigFiles.GetCount() ? paths.bigFiles[0] : TTaString<char>());
}

void TaStartupReleaseMeshes()
{
    // Avoids asking for an instance at shutdown when none exists.
    if (CTaMeshManager::IsInstanced())
        CTaMeshManager::GetInstance()->Release();
}

// The registration both managers share: the identifier, the registry, the
// big file's entries.
void TaRegisterManager(CTaVoidResourceManager* manager, const CTaIdentifier& identifier)
{
    // Set before the manager is added, so the registry receives it with its identifier in place.
    manager->SetIdentifier(identifier);
    CTaResourceManagerManager::GetInstance()->AddManager(manager);
}

void TaLeaveRegistry(CTaVoidResourceManager* manager)
{
    // The registry may already be gone when a manager is destroyed. Initialize also gets here
    // through Release before the manager was ever added, so RemoveManager has to accept an unknown
    // manager.
    if (CTaResourceManagerManager::IsInstanced())
        CTaResourceManagerManager::GetInstance()->RemoveManager(manager);
}

} // namespace

// ---- CTaMeshManager -----------------------------------------------------------------

CTaMeshManager::~CTaMeshManager()
{
    CTaMeshManager::Release();
}

// Names the mesh after its file. ReadDescriptor looks up the material library by this name before
// renaming the mesh.
CTaMesh* CTaMeshManager::CreateEmptyObject(const TTaString<char>& path)
{
    return new CTaMesh(CTaIdentifier(CTaFilePath(path, false).getFileName()));
}

void CTaMeshManager::Initialize(const TTaString<char>& resourcePath, const TTaString<char>& bigFilePath)
{
    // Makes a repeated call start over, without a leaked buffer or a second registration.
    Release();
    TaRegisterManager(this, TAID::GetSingleton()->resource_type_mesh);
    m_sResourcePath = resourcePath;
    if (!bigFilePath.IsEmpty())
        ScanBigFile(bigFilePath);
    m_pZeroVertexBuffer = CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(
        ZERO_VERTEX_BYTES, 1, TA_DRIVER_BUFFER_WRITEONLY, 0, "MeshManager", nullptr);
    // The manager stays registered and usable without the buffer; users of m_pZeroVertexBuffer
    // have to allow for null.
    if (!m_pZeroVertexBuffer)
        return;
    if (void* bytes = m_pZeroVertexBuffer->Lock(0))
    {
        std::memset(bytes, 0, ZERO_VERTEX_BYTES);
        m_pZeroVertexBuffer->Unlock();
    }
    // Stride 0: every vertex of a draw reads this one vertex.
    m_pZeroVertexBuffer->SetStride(0);
}

void CTaMeshManager::Release()
{
    // If the buffer manager is already gone, the pointer is simply dropped.
    if (m_pZeroVertexBuffer && CTaDriverVertexBufferManager::IsInstanced())
        CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(m_pZeroVertexBuffer);
    m_pZeroVertexBuffer = nullptr;
    // Leaves the registry before the base class releases, so the registry no longer lists a
    // manager that is being emptied.
    TaLeaveRegistry(this);
    CTaResourceManager::Release();
}

// ---- CTaMeshDynamicManager ----------------------------------------------------------

CTaMeshDynamicManager::~CTaMeshDynamicManager()
{
    CTaMeshDynamicManager::Release();
}

CTaMeshDynamic* CTaMeshDynamicManager::CreateEmptyObject(const TTaString<char>& path)
{
    return new CTaMeshDynamic(CTaIdentifier(CTaFilePath(path, false).getFileName()));
}

void CTaMeshDynamicManager::Initialize(const TTaString<char>& resourcePath, const TTaString<char>& bigFilePath)
{
    Release();
    TaRegisterManager(this, TAID::GetSingleton()->resource_type_mesh_dynamic);
    m_sResourcePath = resourcePath;
    if (!bigFilePath.IsEmpty())
        ScanBigFile(bigFilePath);
}

void CTaMeshDynamicManager::Release()
{
    TaLeaveRegistry(this);
    CTaResourceManager::Release();
}

// Passes two function addresses and calls neither hook itself.
void TaInstallMeshResourceKind()
{
    TaSetResourceKindHooks(e_resource_kind_meshes, &TaStartupInitializeMeshes, &TaStartupReleaseMeshes);
}
