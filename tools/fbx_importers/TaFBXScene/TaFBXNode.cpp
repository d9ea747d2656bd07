#include "TaFBXScene/TaFBXNode.h"

#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXScene.h"

#include <algorithm>
#include <new>

CTaFBXNodeAttribute* CTaFBXNodeAttribute::Create(CTaFBXScene* scene, ETaFBXAttributeType type, const char* name)
{
    if (!scene)
        return nullptr;
    if (type == e_fbx_attribute_mesh)
        return CTaFBXMesh::Create(scene, name);
    auto* attribute = new (std::nothrow) CTaFBXNodeAttribute(scene, type, name);
    return static_cast<CTaFBXNodeAttribute*>(scene->Adopt(attribute));
}

CTaFBXNode* CTaFBXNodeAttribute::GetNode(int index) const
{
    return index >= 0 && index < GetNodeCount() ? m_nodes[static_cast<size_t>(index)] : nullptr;
}

CTaFBXNode* CTaFBXNode::Create(CTaFBXScene* scene, const char* name)
{
    if (!scene)
        return nullptr;
    auto* node = new (std::nothrow) CTaFBXNode(scene, name);
    if (!node)
        return nullptr;
    scene->Adopt(node);
    scene->RegisterNode(node);
    return node;
}

CTaFBXManager* CTaFBXNode::GetFbxManager() const
{
    return m_pScene->GetFbxManager();
}

CTaFBXNode* CTaFBXNode::GetChild(int index) const
{
    return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)] : nullptr;
}

bool CTaFBXNode::AddChild(CTaFBXNode* child)
{
    if (!child || child == this || child->m_pScene != m_pScene || child->m_pParent)
        return false;
    for (const CTaFBXNode* ancestor = m_pParent; ancestor; ancestor = ancestor->m_pParent)
        if (ancestor == child)
            return false;
    child->m_pParent = this;
    m_children.push_back(child);
    return true;
}

CTaFBXNodeAttribute* CTaFBXNode::GetNodeAttributeByIndex(int index) const
{
    return index >= 0 && index < GetNodeAttributeCount() ? m_attributes[static_cast<size_t>(index)] : nullptr;
}

bool CTaFBXNode::AddNodeAttribute(CTaFBXNodeAttribute* attribute)
{
    if (!attribute || attribute->GetScene() != m_pScene ||
        std::find(m_attributes.begin(), m_attributes.end(), attribute) != m_attributes.end())
        return false;
    m_attributes.push_back(attribute);
    attribute->m_nodes.push_back(this);
    return true;
}

void CTaFBXNode::SetNodeAttribute(CTaFBXNodeAttribute* attribute)
{
    if (!attribute || attribute->GetScene() != m_pScene)
        return;
    if (m_attributes.empty())
    {
        AddNodeAttribute(attribute);
        return;
    }
    CTaFBXNodeAttribute* old = m_attributes[0];
    if (old == attribute)
        return;
    auto& oldNodes = old->m_nodes;
    oldNodes.erase(std::remove(oldNodes.begin(), oldNodes.end(), this), oldNodes.end());
    // The new attribute may already sit in a later slot: it moves to the front.
    m_attributes.erase(std::remove(m_attributes.begin(), m_attributes.end(), attribute), m_attributes.end());
    auto& newNodes = attribute->m_nodes;
    newNodes.erase(std::remove(newNodes.begin(), newNodes.end(), this), newNodes.end());
    m_attributes[0] = attribute;
    newNodes.push_back(this);
}

CTaFBXMesh* CTaFBXNode::GetMesh() const
{
    CTaFBXNodeAttribute* attribute = GetNodeAttribute();
    return attribute && attribute->GetAttributeType() == e_fbx_attribute_mesh ? static_cast<CTaFBXMesh*>(attribute)
                                                                              : nullptr;
}

CTaFBXSurfaceMaterial* CTaFBXNode::GetMaterial(int index) const
{
    return index >= 0 && index < GetMaterialCount() ? m_materials[static_cast<size_t>(index)] : nullptr;
}

int CTaFBXNode::AddMaterial(CTaFBXSurfaceMaterial* material)
{
    if (!material)
        return -1;
    m_materials.push_back(material);
    return GetMaterialCount() - 1;
}

void CTaFBXNode::SetLocalTRS(const CTaFBXVector4& t, const CTaFBXVector4& r, const CTaFBXVector4& s)
{
    m_lclTranslation = t;
    m_lclRotation = r;
    m_lclScaling = s;
    m_local.SetTRS(t, r, s);
}

void CTaFBXNode::SetLocalTransform(const CTaFBXMatrix& local, const CTaFBXVector4& t, const CTaFBXVector4& r,
                                   const CTaFBXVector4& s)
{
    m_local = local;
    m_lclTranslation = t;
    m_lclRotation = r;
    m_lclScaling = s;
}

void CTaFBXNode::SetLocalTransform(const CTaFBXMatrix& local)
{
    SetLocalTransform(local, local.GetT(), local.GetR(), local.GetS());
}

CTaFBXMatrix CTaFBXNode::EvaluateGlobalTransform() const
{
    return m_pParent ? m_pParent->EvaluateGlobalTransform() * m_local : m_local;
}

CTaFBXMatrix CTaFBXNode::EvaluateLocalTransform(CTaFBXTime time) const
{
    const CTaFBXAnimLayer* layer = m_pScene ? m_pScene->GetAnimLayer(0) : nullptr;
    if (!layer)
        return m_local;
    CTaFBXMatrix local;
    if (layer->EvaluateNode(this, time, local))
        return local;
    if (m_chain.empty())
        return m_local;
    for (const STaFBXChainStep& step : m_chain)
    {
        CTaFBXMatrix animated;
        if (step.Kind <= e_fbx_step_scaling &&
            layer->EvaluateStep(this, static_cast<ETaFBXTransformProperty>(step.Kind), time, animated))
            local = local * animated;
        else
            local = local * step.Matrix;
    }
    return local;
}

CTaFBXMatrix CTaFBXNode::EvaluateGlobalTransform(CTaFBXTime time) const
{
    const CTaFBXMatrix local = EvaluateLocalTransform(time);
    return m_pParent ? m_pParent->EvaluateGlobalTransform(time) * local : local;
}

CTaFBXAnimCurve* CTaFBXNode::GetCurve(const CTaFBXAnimLayer* layer, ETaFBXTransformProperty property,
                                      const char* channel) const
{
    if (!layer || !channel || channel[0] < 'X' || channel[0] > 'Z' || channel[1] != '\0')
        return nullptr;
    return layer->GetCurve(this, property, channel[0] - 'X');
}
