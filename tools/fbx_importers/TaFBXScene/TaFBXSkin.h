// TaFBXSkin.h -- deformers: CTaFBXSkin and its CTaFBXCluster links.
//
// A cluster ties control points of a mesh, with weights, to one link node
// (a bone). Its transform is the mesh's global transform at bind time and its
// transform link the link node's global transform at bind time.
//
// Clusters read from a file: the file's bind matrices are not all kept by the
// reader, only Inverse(TransformLink) * Transform. The layer rebuilds the two
// so that this product stays what the file said: TransformLink is the link
// node's global transform in the default pose, and Transform is TransformLink
// times the kept product. Clusters are named after their link node; one
// cluster per link, in the order the file's per-material pieces met them.
#pragma once

#include "TaFBXScene/TaFBXMatrix.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXObject.h"

#include <vector>

class CTaFBXNode;
class CTaFBXScene;

class CTaFBXDeformer : public CTaFBXObject
{
public:
    ETaFBXDeformerType GetDeformerType() const { return m_type; }

protected:
    CTaFBXDeformer(ETaFBXDeformerType type, const char* name) : CTaFBXObject(name), m_type(type) {}

private:
    ETaFBXDeformerType m_type;
};

class CTaFBXCluster : public CTaFBXObject
{
public:
    static CTaFBXCluster* Create(CTaFBXScene* scene, const char* name);

    CTaFBXNode* GetLink() const { return m_pLink; }
    void SetLink(CTaFBXNode* link) { m_pLink = link; }

    // Control points and their weights, in the same order.
    void AddControlPointIndex(int controlPoint, double weight);
    int GetControlPointIndicesCount() const { return static_cast<int>(m_indices.size()); }
    const int* GetControlPointIndices() const { return m_indices.data(); }
    const double* GetControlPointWeights() const { return m_weights.data(); }

    const CTaFBXMatrix& GetTransformMatrix() const { return m_transform; }
    void SetTransformMatrix(const CTaFBXMatrix& transform) { m_transform = transform; }
    const CTaFBXMatrix& GetTransformLinkMatrix() const { return m_transformLink; }
    void SetTransformLinkMatrix(const CTaFBXMatrix& transformLink) { m_transformLink = transformLink; }

private:
    explicit CTaFBXCluster(const char* name) : CTaFBXObject(name) {}

    CTaFBXNode* m_pLink = nullptr;
    std::vector<int> m_indices;
    std::vector<double> m_weights;
    CTaFBXMatrix m_transform;
    CTaFBXMatrix m_transformLink;
};

class CTaFBXSkin : public CTaFBXDeformer
{
public:
    static CTaFBXSkin* Create(CTaFBXScene* scene, const char* name);

    int GetClusterCount() const { return static_cast<int>(m_clusters.size()); }
    CTaFBXCluster* GetCluster(int index) const;
    bool AddCluster(CTaFBXCluster* cluster);

private:
    explicit CTaFBXSkin(const char* name) : CTaFBXDeformer(e_fbx_deformer_skin, name) {}

    std::vector<CTaFBXCluster*> m_clusters;
};
