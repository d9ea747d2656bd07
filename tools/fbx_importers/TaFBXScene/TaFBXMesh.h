// TaFBXMesh.h -- CTaFBXMesh, a polygon mesh attribute: control points,
// polygons as lists of control-point numbers, layer elements and deformers.
//
// Meshes read from a file (see CTaFBXSceneImporter): a node's geometry comes
// back as one mesh even when the file split it by material; every polygon
// corner has a control point of its own, every element maps by control point,
// direct, and the material element maps by polygon through its index array.
// A file gives at most one normal, one binormal and one tangent element; when
// it had tangents but no binormals, the binormals are normal x tangent.
//
// Storage: 32 bytes per control point, 4 bytes per polygon corner plus 8 per
// polygon, and each element's arrays.
#pragma once

#include "TaFBXScene/TaFBXLayerElement.h"
#include "TaFBXScene/TaFBXNode.h"

#include <memory>
#include <vector>

class CTaFBXDeformer;
class CTaFBXSkin;

enum ETaFBXDeformerType : int32_t
{
    e_fbx_deformer_unknown = 0,
    e_fbx_deformer_skin = 1,
    e_fbx_deformer_blend_shape = 2,
    e_fbx_deformer_vertex_cache = 3,
};

class CTaFBXMesh : public CTaFBXNodeAttribute
{
public:
    static CTaFBXMesh* Create(CTaFBXScene* scene, const char* name);

    // Control points (w is 1 for points read from a file).
    void InitControlPoints(int count);
    int GetControlPointsCount() const { return static_cast<int>(m_controlPoints.size()); }
    CTaFBXVector4* GetControlPoints() { return m_controlPoints.data(); }
    const CTaFBXVector4* GetControlPoints() const { return m_controlPoints.data(); }
    CTaFBXVector4 GetControlPointAt(int index) const;
    void SetControlPointAt(const CTaFBXVector4& point, int index);

    // Polygons: BeginPolygon, one AddPolygon per corner, EndPolygon. A polygon
    // left empty is dropped.
    void BeginPolygon();
    void AddPolygon(int controlPoint);
    void EndPolygon();
    // Appends a whole polygon.
    void AddPolygon(const int* controlPoints, int count);
    int GetPolygonCount() const { return static_cast<int>(m_polygonStarts.size()); }
    // Corners of polygon p; -1 outside.
    int GetPolygonSize(int polygon) const;
    // Position of polygon p's first corner in GetPolygonVertices; -1 outside.
    int GetPolygonVertexIndex(int polygon) const;
    // Control point of one corner; -1 outside.
    int GetPolygonVertex(int polygon, int corner) const;
    // Every corner's control point, polygon after polygon.
    int GetPolygonVertexCount() const { return static_cast<int>(m_polygonVertices.size()); }
    const int* GetPolygonVertices() const { return m_polygonVertices.data(); }
    // True when every polygon has three corners (an empty mesh is one).
    bool IsTriangleMesh() const;

    // Layer elements, each kind in creation order; Get... with an index outside
    // gives null. Create... appends one and returns it.
    CTaFBXLayerElementNormal* CreateElementNormal();
    int GetElementNormalCount() const { return static_cast<int>(m_normals.size()); }
    CTaFBXLayerElementNormal* GetElementNormal(int index = 0) const { return Pick(m_normals, index); }
    CTaFBXLayerElementBinormal* CreateElementBinormal();
    int GetElementBinormalCount() const { return static_cast<int>(m_binormals.size()); }
    CTaFBXLayerElementBinormal* GetElementBinormal(int index = 0) const { return Pick(m_binormals, index); }
    CTaFBXLayerElementTangent* CreateElementTangent();
    int GetElementTangentCount() const { return static_cast<int>(m_tangents.size()); }
    CTaFBXLayerElementTangent* GetElementTangent(int index = 0) const { return Pick(m_tangents, index); }
    CTaFBXLayerElementUV* CreateElementUV(const char* name);
    int GetUVLayerCount() const { return static_cast<int>(m_uvs.size()); }
    CTaFBXLayerElementUV* GetElementUV(int index = 0) const { return Pick(m_uvs, index); }
    CTaFBXLayerElementVertexColor* CreateElementVertexColor();
    int GetElementVertexColorCount() const { return static_cast<int>(m_colors.size()); }
    CTaFBXLayerElementVertexColor* GetElementVertexColor(int index = 0) const { return Pick(m_colors, index); }
    CTaFBXLayerElementMaterial* CreateElementMaterial();
    int GetElementMaterialCount() const { return static_cast<int>(m_materials.size()); }
    CTaFBXLayerElementMaterial* GetElementMaterial(int index = 0) const { return Pick(m_materials, index); }

    // Layers: the largest element count of any kind.
    int GetLayerCount() const;
    // Entries of the first UV element's direct array (0 without one); UV sets
    // are not split by texture channel here, so the diffuse channel's count is
    // this one.
    int GetTextureUVCount() const;

    // Deformers of one type, in the order they were added.
    void AddDeformer(CTaFBXDeformer* deformer);
    int GetDeformerCount(ETaFBXDeformerType type) const;
    CTaFBXDeformer* GetDeformer(int index, ETaFBXDeformerType type) const;
    // The index-th skin, or null.
    CTaFBXSkin* GetSkin(int index) const;

private:
    friend class CTaFBXGeometryConverter;

    CTaFBXMesh(CTaFBXScene* scene, const char* name) : CTaFBXNodeAttribute(scene, e_fbx_attribute_mesh, name) {}

    template <class T>
    static T* Pick(const std::vector<std::unique_ptr<T>>& list, int index)
    {
        return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].get() : nullptr;
    }

    std::vector<CTaFBXVector4> m_controlPoints;
    std::vector<int> m_polygonVertices;
    std::vector<int> m_polygonStarts;
    bool m_inPolygon = false;
    std::vector<std::unique_ptr<CTaFBXLayerElementNormal>> m_normals;
    std::vector<std::unique_ptr<CTaFBXLayerElementBinormal>> m_binormals;
    std::vector<std::unique_ptr<CTaFBXLayerElementTangent>> m_tangents;
    std::vector<std::unique_ptr<CTaFBXLayerElementUV>> m_uvs;
    std::vector<std::unique_ptr<CTaFBXLayerElementVertexColor>> m_colors;
    std::vector<std::unique_ptr<CTaFBXLayerElementMaterial>> m_materials;
    std::vector<CTaFBXDeformer*> m_deformers;
};
