// TaMesh and TaTexture: the game API of mesh and texture resources: lookup,
// a mesh's skeleton bones and a texture's sizes. A TaMesh* is the address of
// a CTaMesh, a TaTexture* that of a CTaTexture. Static functions only. Main
// thread only.
#pragma once

#include "app/api/TaHandle.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"

class CTaMesh;
class CTaTexture;

struct TaMesh
{
    // The mesh manager's mesh (loaded on demand); null when unknown.
    static TaMesh* Find(const CTaIdentifier& identifier);
    static int GetBoneCount(TaMesh* mesh);
    // Bone i's name (no range check).
    static const TTaString<char>& GetBoneName(TaMesh* mesh, int index);
    // The index of the bone of that name.
    static int GetBoneByName(TaMesh* mesh, const TTaString<char>& name);
};

struct TaTexture
{
    // The texture manager's texture (loaded on demand); null when unknown.
    static TaTexture* Find(const CTaIdentifier& identifier);
    // The sizes of the texture's image; 0 when it has none (a texture that
    // failed to load).
    static int GetWidth(TaTexture* texture);
    static int GetHeight(TaTexture* texture);
    static int GetDepth(TaTexture* texture);
};

TA_API_HANDLE(TaMesh, CTaMesh)
TA_API_HANDLE(TaTexture, CTaTexture)
