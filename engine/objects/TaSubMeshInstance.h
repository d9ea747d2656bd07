// CTaSubMeshInstance: an entity's use of one sub-mesh of its mesh.
//
// For now this header holds only what the 3D renderers need: the sub-mesh
// and its drawing; instances are rigid (never skinned). Skinning on the CPU
// and the GPU is grown here, in place. The sub-mesh is not owned. Main
// thread only.
#pragma once

#include "objects/TaSubMesh.h"

class CTaSubMeshInstance
{
public:
    void Initialize(CTaSubMesh* subMesh) { m_pSubMesh = subMesh; }
    void Release() { m_pSubMesh = nullptr; }
    CTaSubMesh* GetSubMesh() const { return m_pSubMesh; }

    // Draws the sub-mesh's buffers with the current effect state.
    void Render()
    {
        if (m_pSubMesh)
            m_pSubMesh->Render();
    }
    // Whether the instance is skinned on the GPU: rigid instances are not.
    bool IsGPUSkinned() const { return false; }

private:
    CTaSubMesh* m_pSubMesh = nullptr;
};
