#include "objects/TaMeshManager.h"

#include "render/TaDriverVertexBuffer.h"

#include <cstring>

CTaMeshManager::~CTaMeshManager()
{
    CTaMeshManager::Release();
}

void CTaMeshManager::Initialize(const TTaString<char>& resourcePath, const TTaString<char>&)
{
    Release();
    m_sResourcePath = resourcePath;
    m_pZeroVertexBuffer = CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(
        ZERO_VERTEX_BYTES, 1, TA_DRIVER_BUFFER_WRITEONLY, 0, "MeshManager", nullptr);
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
    if (m_pZeroVertexBuffer && CTaDriverVertexBufferManager::IsInstanced())
        CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(m_pZeroVertexBuffer);
    m_pZeroVertexBuffer = nullptr;
}
