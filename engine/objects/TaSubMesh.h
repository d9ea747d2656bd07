// CTaSubMesh: one drawable part of a mesh -- a vertex buffer of 56-byte
// static vertices (TaVertexDeclarations::StaticSubMesh), a 16-bit index
// buffer of a triangle list, and the four materials its mesh gives it, one
// per render pass.
//
// For now this header holds only what the 3D renderers need: the materials
// and the drawing of the buffers. Loading from sub-mesh files, skinning and
// the resource manager are grown here, in place. Neither the buffers nor the
// materials are owned. Main thread only.
#pragma once

#include <cstdint>

#include "render/TaDisplayDriver.h"
#include "render/TaDriverIndexBuffer.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaVertexDeclaration.h"

class CTaMaterial;

class CTaSubMesh
{
public:
    // The materials a mesh gives its sub-mesh, one per render pass.
    enum EMaterial : int32_t
    {
        e_material_main = 0,
        e_material_normal_depth = 1,
        e_material_shadow = 2,
        e_material_light_pre_pass_final = 3,
        e_material_count = 4
    };

    CTaMaterial* GetMaterial(EMaterial which) const { return m_apMaterials[which]; }
    void SetMaterial(EMaterial which, CTaMaterial* material) { m_apMaterials[which] = material; }

    // The buffers to draw: `vertexCount` static vertices and `triangleCount`
    // triangles of 16-bit indices.
    void SetBuffers(CTaDriverVertexBuffer* vertices, CTaDriverIndexBuffer* indices, unsigned vertexCount,
                    unsigned triangleCount)
    {
        m_pVertexBuffer = vertices;
        m_pIndexBuffer = indices;
        m_uVertexCount = vertexCount;
        m_uTriangleCount = triangleCount;
    }
    CTaDriverVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    CTaDriverIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }

    // Draws the buffers with the current effect state; nothing without them.
    void Render() const
    {
        if (!m_pVertexBuffer || !m_pIndexBuffer || m_uTriangleCount == 0)
            return;
        CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
        driver->SetVertexDeclaration(&TaVertexDeclarations::StaticSubMesh);
        driver->SetVertexBuffer(0, m_pVertexBuffer);
        driver->SetIndexBuffer(m_pIndexBuffer);
        driver->DrawIndexedPrimitive(TA_PRIMITIVE_TRIANGLELIST, m_uVertexCount, m_uTriangleCount);
    }

private:
    CTaMaterial* m_apMaterials[e_material_count] = {};
    CTaDriverVertexBuffer* m_pVertexBuffer = nullptr;
    CTaDriverIndexBuffer* m_pIndexBuffer = nullptr;
    unsigned m_uVertexCount = 0;
    unsigned m_uTriangleCount = 0;
};
