#include "TaFBXShared/TaFBXSkeleton.h"

#include "TaFBXScene/TaFBXAxisSystem.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXScene.h"
#include "TaFBXScene/TaFBXSkin.h"
#include "core/TaLog.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"

#include <algorithm>
#include <utility>

namespace
{

STaFBXAxisCorrection s_axisCorrection;

bool TaIsSkeletonNode(const CTaFBXNode* node)
{
    const CTaFBXNodeAttribute* attribute = node ? node->GetNodeAttribute() : nullptr;
    return attribute && attribute->GetAttributeType() == e_fbx_attribute_skeleton;
}

void TaAppendTabs(std::ostream& out, int count)
{
    for (int i = 0; i < std::min(count, 10); ++i)
        out << '\t';
}

std::string TaEscaped(const std::string& text)
{
    std::string escaped;
    CTaScriptTreeSerializerXML::AppendEscapedAttribute(escaped, text.c_str());
    return escaped;
}

} // namespace

const STaFBXAxisCorrection& TaFBXGetAxisCorrection()
{
    return s_axisCorrection;
}

void TaFBXConvertAxis(CTaFBXScene* scene, bool yUp, bool zUp)
{
    s_axisCorrection = STaFBXAxisCorrection();
    if ((!yUp && !zUp) || !scene)
        return;

    const int up = scene->GetGlobalSettings().GetOriginalUpAxis();
    const CTaFBXAxisSystem target = up == e_fbx_axis_y
                                        ? CTaFBXAxisSystem::Make(e_fbx_axis_y, 1, e_fbx_axis_z, 1, true)
                                        : CTaFBXAxisSystem::Make(e_fbx_axis_z, 1, e_fbx_axis_y, -1, true);
    target.ConvertScene(scene);

    const char* axis = yUp ? "y" : "z";
    if ((yUp && up == e_fbx_axis_z) || (zUp && up == e_fbx_axis_y))
    {
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "forcing axis %s up", axis);
        // Z up to Y up turns the scene -90 degrees about X (Z goes to Y); the
        // other way +90.
        s_axisCorrection.Matrix.SetIdentity();
        s_axisCorrection.Matrix.SetR(CTaFBXVector4(yUp ? -90.0 : 90.0, 0.0, 0.0));
        s_axisCorrection.Active = true;
    }
    else if ((yUp && up == e_fbx_axis_y) || (zUp && up == e_fbx_axis_z))
    {
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "axis %s is already up as requested", axis);
    }
    else
    {
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
              "We don't know how to force axis %s up from this starting configuration, update the program!", axis);
    }
}

void TaFBXWalkNodes(CTaFBXNode* node, const TaFBXNodeVisitor& visitor)
{
    if (!node || !visitor)
        return;
    // Nodes still to visit, the next one last; children are pushed in reverse
    // so that they come off in index order.
    std::vector<CTaFBXNode*> pending{node};
    while (!pending.empty())
    {
        CTaFBXNode* current = pending.back();
        pending.pop_back();
        bool stop = false;
        visitor(current, stop);
        if (stop)
            continue;
        for (int i = current->GetChildCount() - 1; i >= 0; --i)
            pending.push_back(current->GetChild(i));
    }
}

void TaFBXWalkNodesCallback(CTaFBXNode* node, void* user, TaFBXNodeCallback callback)
{
    if (!callback)
        return;
    TaFBXWalkNodes(node, [user, callback](CTaFBXNode* current, bool& stop) { callback(current, user, stop); });
}

const STaFBXBone* CTaFBXSkeleton::GetBone(int32_t index) const
{
    return index >= 0 && index < GetBoneCount() ? m_bones[static_cast<size_t>(index)] : nullptr;
}

const STaFBXBone* CTaFBXSkeleton::FindBone(const char* name) const
{
    const auto found = m_boneMap.find(name ? name : "");
    return found == m_boneMap.end() ? nullptr : found->second;
}

void CTaFBXSkeleton::Clear()
{
    for (STaFBXBone* bone : m_bones)
        delete bone;
    m_bones.clear();
    m_boneMap.clear();
    m_boneMatrix.SetIdentity();
    m_bBoneMatrixSet = false;
    m_bAxisCorrected = false;
}

void CTaFBXSkeleton::EraseBone(size_t i)
{
    STaFBXBone* bone = m_bones[i];
    const auto found = m_boneMap.find(bone->Name);
    if (found != m_boneMap.end() && found->second == bone)
        m_boneMap.erase(found);
    m_bones.erase(m_bones.begin() + static_cast<std::ptrdiff_t>(i));
    delete bone;
}

void CTaFBXSkeleton::Build(CTaFBXNode* root)
{
    Clear();
    if (!root)
        return;

    // Skeleton pass: every skeleton node, in walk order.
    TaFBXWalkNodes(root, [this](CTaFBXNode* node, bool&) {
        if (!TaIsSkeletonNode(node))
            return;
        STaFBXBone* bone = new STaFBXBone;
        bone->Name = node->GetName();
        if (TaIsSkeletonNode(node->GetParent()))
            bone->ParentName = node->GetParent()->GetName();
        bone->BindMatrix = node->EvaluateGlobalTransform();
        bone->IsSkeleton = true;
        bone->Node = node;
        m_bones.push_back(bone);
        // A later bone of the same name takes the name over.
        m_boneMap[bone->Name] = bone;
    });

    // Skin pass: influence counts, and the bone matrix from the first skinned
    // mesh node.
    TaFBXWalkNodes(root, [this](CTaFBXNode* node, bool&) {
        const CTaFBXMesh* mesh = node->GetMesh();
        const CTaFBXSkin* skin = mesh ? mesh->GetSkin(0) : nullptr;
        if (!skin)
            return;
        for (int i = 0; i < skin->GetClusterCount(); ++i)
        {
            const CTaFBXCluster* cluster = skin->GetCluster(i);
            const CTaFBXNode* link = cluster->GetLink();
            if (!link)
                continue;
            const auto found = m_boneMap.find(link->GetName());
            if (found != m_boneMap.end())
                found->second->InfluenceCount += cluster->GetControlPointIndicesCount();
        }
        if (!m_bBoneMatrixSet)
        {
            m_boneMatrix = node->EvaluateGlobalTransform().Inverse();
            m_bBoneMatrixSet = true;
        }
    });

    // Pruning, last to first: children of a removed bone take its parent.
    for (size_t i = m_bones.size(); i-- > 0;)
    {
        if (m_bones[i]->InfluenceCount != 0)
            continue;
        const std::string name = m_bones[i]->Name;
        const std::string parentName = m_bones[i]->ParentName;
        EraseBone(i);
        for (STaFBXBone* bone : m_bones)
        {
            if (bone->ParentName == name)
                bone->ParentName = parentName;
        }
    }

    // Numbering.
    for (size_t i = 0; i < m_bones.size(); ++i)
        m_bones[i]->Index = static_cast<int32_t>(i);
    for (STaFBXBone* bone : m_bones)
    {
        const auto parent = bone->ParentName.empty() ? m_boneMap.end() : m_boneMap.find(bone->ParentName);
        bone->ParentIndex = parent == m_boneMap.end() ? -1 : parent->second->Index;
    }

    // Limit.
    if (GetBoneCount() > MAX_BONE_COUNT)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "Too many bones (%d > %d).", GetBoneCount(), MAX_BONE_COUNT);
        while (GetBoneCount() > MAX_BONE_COUNT)
            EraseBone(m_bones.size() - 1);
    }
}

void CTaFBXSkeleton::WriteBoneList(std::ostream& out, int indent) const
{
    if (m_bones.empty())
        return;
    TaAppendTabs(out, indent);
    out << "<bone_list>\n";
    for (size_t i = 0; i < m_bones.size(); ++i)
    {
        const STaFBXBone* bone = m_bones[i];
        TaAppendTabs(out, indent + 1);
        out << "<bone id=\"" << i << "\" name=\"" << TaEscaped(bone->Name);
        const STaFBXBone* parent = GetBone(bone->ParentIndex);
        if (parent && !m_bFlat)
            out << "\" parent=\"" << TaEscaped(parent->Name);
        const CTaFBXMatrix m = m_boneMatrix * bone->BindMatrix;
        const CTaFBXVector4 t = m.GetT();
        const CTaFBXQuaternion q = m.GetQ();
        const CTaFBXVector4 s = m.GetS();
        // The bone list holds the conjugate rotation (axis part negated), which
        // is what the engine's skeleton reader expects.
        out << "\" position=\"" << t[0] << " " << t[1] << " " << t[2] << "\" rotation=\"" << -q[0] << " " << -q[1]
            << " " << -q[2] << " " << q[3] << "\" scale=\"" << s[0] << " " << s[1] << " " << s[2]
            << "\" type=\"animation_driven\"/>\n";
    }
    TaAppendTabs(out, indent);
    out << "</bone_list>\n";
}

void CTaFBXSkeleton::LoadBoneList(const CTaScriptTreeNode* boneList)
{
    Clear();
    if (!boneList)
        return;

    static const CTaIdentifier s_bone("bone");
    static const CTaIdentifier s_name("name");
    static const CTaIdentifier s_parent("parent");
    static const CTaIdentifier s_id("id");

    // Slots by id; null slots are ids nobody took.
    std::vector<STaFBXBone*> slots;
    for (int i = 0; i < boneList->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = boneList->GetChild(i);
        if (child->GetIdentifier() != s_bone)
            continue;
        const int id = child->GetAttributeValueAsIntDefault(s_id, -1);
        if (id < 0 || id >= MAX_BONE_COUNT)
            continue;
        if (static_cast<size_t>(id) >= slots.size())
            slots.resize(static_cast<size_t>(id) + 1, nullptr);
        if (slots[static_cast<size_t>(id)])
        {
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0, "Duplicate bone id %d ignored.", id);
            continue;
        }
        STaFBXBone* bone = new STaFBXBone;
        bone->Name = child->GetAttributeValueAsString(s_name).GetText();
        bone->ParentName = child->GetAttributeValueAsString(s_parent).GetText();
        slots[static_cast<size_t>(id)] = bone;
        if (!m_boneMap.emplace(bone->Name, bone).second)
        {
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
                  "Duplicate bone name '%s' (may cause problems when matching parents or animation tracks).",
                  bone->Name.c_str());
        }
    }

    int firstMissing = -1;
    for (size_t id = 0; id < slots.size(); ++id)
    {
        if (slots[id])
            m_bones.push_back(slots[id]);
        else if (firstMissing < 0)
            firstMissing = static_cast<int>(id);
    }
    if (firstMissing >= 0)
    {
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
              "Some intermediate bone ids (like %d) were missing, bones will be renumbered during export.",
              firstMissing);
    }

    // Bones are numbered in order, so a parent that comes later still has
    // index -1 when its child is reached.
    for (size_t i = 0; i < m_bones.size(); ++i)
    {
        STaFBXBone* bone = m_bones[i];
        const auto found = bone->ParentName.empty() ? m_boneMap.end() : m_boneMap.find(bone->ParentName);
        const STaFBXBone* parent = found == m_boneMap.end() ? nullptr : found->second;
        if (parent && (parent->Index == -1 || parent == bone))
        {
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
                  "Parent bone for %s must have a smaller index (ie. come before it's child).", bone->Name.c_str());
        }
        else if (!parent && !bone->ParentName.empty())
        {
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0, "Parent bone %s for bone %s not found.",
                  bone->ParentName.c_str(), bone->Name.c_str());
        }
        // Read before the bone takes its index: a bone naming itself gets none.
        bone->ParentIndex = parent ? parent->Index : -1;
        bone->Index = static_cast<int32_t>(i);
    }
}
