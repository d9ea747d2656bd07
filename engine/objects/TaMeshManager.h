// CTaMeshManager: the resource manager of meshes.
//
// For now this header holds only what the sub-meshes' GPU-skinning draw needs
// of it: the vertex buffer of one zero-filled 48-byte vertex with stride 0,
// which feeds the influence streams a sub-mesh does not use (every vertex
// reads the same zero vertex), and the resource path it keeps. The mesh
// resources, their registration from the mesh big file and the look-ups are
// grown here, in place, with the mesh. Main thread only.
#pragma once

#include "core/TaSingleton.h"
#include "core/TaString.h"

class CTaDriverVertexBuffer;

class CTaMeshManager : public CTaSingleton<CTaMeshManager>
{
    friend class CTaSingleton<CTaMeshManager>;

public:
    // The bytes of the zero vertex (a GPU-skinning stream 1 or 2 record).
    static constexpr int ZERO_VERTEX_BYTES = 48;

    virtual ~CTaMeshManager();

    // Releases first, keeps the resource path and makes the zero vertex
    // buffer on the display driver's device (write-only, named
    // "MeshManager"). The big-file path names the meshes' entries.
    void Initialize(const TTaString<char>& resourcePath, const TTaString<char>& bigFilePath);
    // Destroys the zero vertex buffer.
    virtual void Release();

    // Null before Initialize and after Release.
    CTaDriverVertexBuffer* GetZeroVertexBuffer() const { return m_pZeroVertexBuffer; }
    const TTaString<char>& GetResourcePath() const { return m_sResourcePath; }

private:
    CTaMeshManager() = default;
    CTaMeshManager(const CTaMeshManager&) = delete;
    CTaMeshManager& operator=(const CTaMeshManager&) = delete;

    TTaString<char> m_sResourcePath;
    CTaDriverVertexBuffer* m_pZeroVertexBuffer = nullptr;
};
