/*
 * Looks up meshes and textures through their managers and reads bones and sizes through the
 * handles, which must not be null.
 */
#include "app/api/TaMesh.h"

#include "objects/TaMesh.h"
#include "objects/TaMeshManager.h"
#include "render/TaTexture.h"

TaMesh* TaMesh::Find(const CTaIdentifier& identifier)
{
    return TaToHandle(CTaMeshManager::GetInstance()->FindMesh(identifier));
}
int TaMesh::GetBoneCount(TaMesh* mesh) { return TaToEngine(mesh)->GetSkeleton().GetBoneCount(); }
const TTaString<char>& TaMesh::GetBoneName(TaMesh* mesh, int index)
{
    // The index goes to the skeleton as it is, so the caller keeps it from 0 to GetBoneCount - 1.
    return TaToEngine(mesh)->GetSkeleton().GetBoneName(index);
}
int TaMesh::GetBoneByName(TaMesh* mesh, const TTaString<char>& name)
{
    // The skeleton's answer for an unknown name is passed back unchanged.
    return TaToEngine(mesh)->GetSkeleton().GetBoneByName(name);
}

TaTexture* TaTexture::Find(const CTaIdentifier& identifier)
{
    return TaToHandle(CTaTextureManager::GetInstance()->Find(identifier));
}
int TaTexture::GetWidth(TaTexture* texture) { return TaToEngine(texture)->GetWidth(); }
int TaTexture::GetHeight(TaTexture* texture) { return TaToEngine(texture)->GetHeight(); }
int TaTexture::GetDepth(TaTexture* texture) { return TaToEngine(texture)->GetDepth(); }
