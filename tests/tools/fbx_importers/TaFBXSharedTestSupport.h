// Small in-memory scenes for the tests of the importers' shared parts: bones
// (skeleton nodes), plain nodes, skinned meshes and their clusters, built
// through the FBX scene layer.
#pragma once

#include "TaFBXTestSupport.h"

#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXSkin.h"

#include <string>
#include <vector>

namespace ta_fbx_test
{

class CSkinScene
{
public:
    CSkinScene() : m_pScene(CTaFBXScene::Create(m_manager.Get(), "My Scene")) {}

    CTaFBXScene* Scene() const { return m_pScene; }
    CTaFBXNode* Root() const { return m_pScene->GetRootNode(); }

    // A node under parent (the root when null) with a local translation and,
    // unless `type` is unknown, an attribute of that type.
    CTaFBXNode* AddNode(const char* name, CTaFBXNode* parent, ETaFBXAttributeType type,
                        const CTaFBXVector4& translation = CTaFBXVector4())
    {
        CTaFBXNode* node = CTaFBXNode::Create(m_pScene, name);
        (parent ? parent : Root())->AddChild(node);
        node->SetLocalTRS(translation, CTaFBXVector4(), CTaFBXVector4(1, 1, 1));
        if (type != e_fbx_attribute_unknown)
            node->AddNodeAttribute(CTaFBXNodeAttribute::Create(m_pScene, type, name));
        return node;
    }
    CTaFBXNode* AddBone(const char* name, CTaFBXNode* parent, const CTaFBXVector4& translation = CTaFBXVector4())
    {
        return AddNode(name, parent, e_fbx_attribute_skeleton, translation);
    }

    // A mesh node with `controlPoints` control points and an empty skin.
    CTaFBXNode* AddSkinnedMesh(const char* name, CTaFBXNode* parent, int controlPoints,
                               const CTaFBXVector4& translation = CTaFBXVector4())
    {
        CTaFBXNode* node = AddNode(name, parent, e_fbx_attribute_unknown, translation);
        CTaFBXMesh* mesh = CTaFBXMesh::Create(m_pScene, name);
        mesh->InitControlPoints(controlPoints);
        node->AddNodeAttribute(mesh);
        mesh->AddDeformer(CTaFBXSkin::Create(m_pScene, "skin"));
        return node;
    }

    // A cluster of the mesh's skin linking `link` (may be null) with the
    // given control points and weights; its bind matrices are the default pose.
    CTaFBXCluster* AddCluster(CTaFBXNode* meshNode, CTaFBXNode* link, const std::vector<int>& controlPoints,
                              const std::vector<double>& weights)
    {
        CTaFBXCluster* cluster = CTaFBXCluster::Create(m_pScene, link ? link->GetName() : "");
        cluster->SetLink(link);
        for (size_t i = 0; i < controlPoints.size(); ++i)
            cluster->AddControlPointIndex(controlPoints[i], weights[i]);
        cluster->SetTransformMatrix(meshNode->EvaluateGlobalTransform());
        if (link)
            cluster->SetTransformLinkMatrix(link->EvaluateGlobalTransform());
        meshNode->GetMesh()->GetSkin(0)->AddCluster(cluster);
        return cluster;
    }

private:
    CScopedManager m_manager;
    CTaFBXScene* m_pScene;
};

} // namespace ta_fbx_test
