// CTaMesh and CTaMeshDynamic: the list of sub-meshes an entity draws, each
// sub-mesh with its four materials.
//
// For now this header holds only what the 3D renderers need: the sub-mesh
// list the two share. Loading meshes and their material libraries, and the
// dynamic mesh's rebuilding, are grown here, in place. The sub-meshes are not
// owned. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "objects/TaSubMesh.h"

class CTaSubMeshList
{
public:
    void AddSubMesh(CTaSubMesh* subMesh) { m_aSubMeshes.Add(subMesh); }
    int GetSubMeshCount() const { return m_aSubMeshes.GetCount(); }
    // No bound check.
    CTaSubMesh* GetSubMesh(int index) const { return m_aSubMeshes[index]; }

private:
    CTaArray<CTaSubMesh*> m_aSubMeshes;
};

class CTaMesh : public CTaSubMeshList
{
};

class CTaMeshDynamic : public CTaSubMeshList
{
};
