#include "TaFBXScene/TaFBXMesh.h"

#include "TaFBXScene/TaFBXScene.h"
#include "TaFBXScene/TaFBXSkin.h"

#include <algorithm>
#include <new>

CTaFBXMesh* CTaFBXMesh::Create(CTaFBXScene* scene, const char* name)
{
    if (!scene)
        return nullptr;
    return static_cast<CTaFBXMesh*>(scene->Adopt(new (std::nothrow) CTaFBXMesh(scene, name)));
}

void CTaFBXMesh::InitControlPoints(int count)
{
    m_controlPoints.assign(count > 0 ? static_cast<size_t>(count) : 0, CTaFBXVector4(0.0, 0.0, 0.0, 1.0));
}

CTaFBXVector4 CTaFBXMesh::GetControlPointAt(int index) const
{
    return index >= 0 && index < GetControlPointsCount() ? m_controlPoints[static_cast<size_t>(index)]
                                                         : CTaFBXVector4();
}

void CTaFBXMesh::SetControlPointAt(const CTaFBXVector4& point, int index)
{
    if (index < 0)
        return;
    if (index >= GetControlPointsCount())
        m_controlPoints.resize(static_cast<size_t>(index) + 1, CTaFBXVector4(0.0, 0.0, 0.0, 1.0));
    m_controlPoints[static_cast<size_t>(index)] = point;
}

void CTaFBXMesh::BeginPolygon()
{
    if (m_inPolygon)
        EndPolygon();
    m_inPolygon = true;
    m_polygonStarts.push_back(GetPolygonVertexCount());
}

void CTaFBXMesh::AddPolygon(int controlPoint)
{
    if (!m_inPolygon)
        BeginPolygon();
    m_polygonVertices.push_back(controlPoint);
}

void CTaFBXMesh::EndPolygon()
{
    if (!m_inPolygon)
        return;
    m_inPolygon = false;
    if (m_polygonStarts.back() == GetPolygonVertexCount())
        m_polygonStarts.pop_back();
}

void CTaFBXMesh::AddPolygon(const int* controlPoints, int count)
{
    if (!controlPoints || count <= 0)
        return;
    BeginPolygon();
    m_polygonVertices.insert(m_polygonVertices.end(), controlPoints, controlPoints + count);
    EndPolygon();
}

int CTaFBXMesh::GetPolygonSize(int polygon) const
{
    if (polygon < 0 || polygon >= GetPolygonCount())
        return -1;
    const int end = polygon + 1 < GetPolygonCount() ? m_polygonStarts[static_cast<size_t>(polygon) + 1]
                                                    : GetPolygonVertexCount();
    return end - m_polygonStarts[static_cast<size_t>(polygon)];
}

int CTaFBXMesh::GetPolygonVertexIndex(int polygon) const
{
    return polygon >= 0 && polygon < GetPolygonCount() ? m_polygonStarts[static_cast<size_t>(polygon)] : -1;
}

int CTaFBXMesh::GetPolygonVertex(int polygon, int corner) const
{
    const int size = GetPolygonSize(polygon);
    if (corner < 0 || corner >= size)
        return -1;
    return m_polygonVertices[static_cast<size_t>(m_polygonStarts[static_cast<size_t>(polygon)] + corner)];
}

bool CTaFBXMesh::IsTriangleMesh() const
{
    for (int p = 0; p < GetPolygonCount(); ++p)
        if (GetPolygonSize(p) != 3)
            return false;
    return true;
}

CTaFBXLayerElementNormal* CTaFBXMesh::CreateElementNormal()
{
    m_normals.push_back(std::make_unique<CTaFBXLayerElementNormal>());
    return m_normals.back().get();
}

CTaFBXLayerElementBinormal* CTaFBXMesh::CreateElementBinormal()
{
    m_binormals.push_back(std::make_unique<CTaFBXLayerElementBinormal>());
    return m_binormals.back().get();
}

CTaFBXLayerElementTangent* CTaFBXMesh::CreateElementTangent()
{
    m_tangents.push_back(std::make_unique<CTaFBXLayerElementTangent>());
    return m_tangents.back().get();
}

CTaFBXLayerElementUV* CTaFBXMesh::CreateElementUV(const char* name)
{
    m_uvs.push_back(std::make_unique<CTaFBXLayerElementUV>());
    m_uvs.back()->SetName(name);
    return m_uvs.back().get();
}

CTaFBXLayerElementVertexColor* CTaFBXMesh::CreateElementVertexColor()
{
    m_colors.push_back(std::make_unique<CTaFBXLayerElementVertexColor>());
    return m_colors.back().get();
}

CTaFBXLayerElementMaterial* CTaFBXMesh::CreateElementMaterial()
{
    m_materials.push_back(std::make_unique<CTaFBXLayerElementMaterial>());
    m_materials.back()->SetMappingMode(e_fbx_mapping_by_polygon);
    m_materials.back()->SetReferenceMode(e_fbx_reference_index_to_direct);
    return m_materials.back().get();
}

int CTaFBXMesh::GetLayerCount() const
{
    return std::max({GetElementNormalCount(), GetElementBinormalCount(), GetElementTangentCount(), GetUVLayerCount(),
                     GetElementVertexColorCount(), GetElementMaterialCount()});
}

int CTaFBXMesh::GetTextureUVCount() const
{
    const CTaFBXLayerElementUV* uv = GetElementUV(0);
    return uv ? uv->GetDirectArray().GetCount() : 0;
}

void CTaFBXMesh::AddDeformer(CTaFBXDeformer* deformer)
{
    if (deformer && std::find(m_deformers.begin(), m_deformers.end(), deformer) == m_deformers.end())
        m_deformers.push_back(deformer);
}

int CTaFBXMesh::GetDeformerCount(ETaFBXDeformerType type) const
{
    int count = 0;
    for (const CTaFBXDeformer* deformer : m_deformers)
        count += deformer->GetDeformerType() == type ? 1 : 0;
    return count;
}

CTaFBXDeformer* CTaFBXMesh::GetDeformer(int index, ETaFBXDeformerType type) const
{
    if (index < 0)
        return nullptr;
    for (CTaFBXDeformer* deformer : m_deformers)
        if (deformer->GetDeformerType() == type && index-- == 0)
            return deformer;
    return nullptr;
}

CTaFBXSkin* CTaFBXMesh::GetSkin(int index) const
{
    return static_cast<CTaFBXSkin*>(GetDeformer(index, e_fbx_deformer_skin));
}
