#include "TaFBXShared/TaFBXMeshImporter.h"

#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXSkin.h"
#include "core/TaLog.h"

#include <algorithm>

namespace
{

// The skeleton index of the bone named like the node, -1 when there is none.
int32_t TaBoneIndexOf(const CTaFBXSkeleton& skeleton, const CTaFBXNode* node)
{
    const STaFBXBone* bone = node ? skeleton.FindBone(node->GetName()) : nullptr;
    return bone ? bone->Index : -1;
}

} // namespace

void CTaFBXMeshImporter::ExtractSkin(TaFBXInfluenceLists& influences, std::vector<int32_t>& boneIds,
                                     std::vector<CTaFBXMatrix>& bindMatrices, STaFBXVertexLayout& layout,
                                     const CTaFBXMesh* mesh, const char* nodeName) const
{
    influences.clear();
    boneIds.clear();
    bindMatrices.clear();
    layout.Influences = 0;
    if (!nodeName)
        nodeName = "";
    const CTaFBXSkin* skin = mesh ? mesh->GetSkin(0) : nullptr;
    if (!skin || m_bStatic)
        return;

    const int controlPointCount = mesh->GetControlPointsCount();
    influences.resize(static_cast<size_t>(controlPointCount));
    boneIds.reserve(static_cast<size_t>(m_skeleton.GetBoneCount()));
    bindMatrices.reserve(static_cast<size_t>(m_skeleton.GetBoneCount()));

    for (int i = 0; i < skin->GetClusterCount(); ++i)
    {
        const CTaFBXCluster* cluster = skin->GetCluster(i);
        const CTaFBXNode* link = cluster->GetLink();
        const CTaFBXMatrix clusterBind = cluster->GetTransformLinkMatrix().Inverse() * cluster->GetTransformMatrix();

        int32_t boneIndex = TaBoneIndexOf(m_skeleton, link);
        int32_t localBone = 0;
        if (boneIndex != -1)
        {
            boneIds.push_back(boneIndex);
            bindMatrices.push_back(clusterBind);
            localBone = static_cast<int32_t>(boneIds.size()) - 1;
        }
        else
        {
            const CTaFBXNode* ancestor = link ? link->GetParent() : nullptr;
            while (ancestor && (boneIndex = TaBoneIndexOf(m_skeleton, ancestor)) == -1)
                ancestor = ancestor->GetParent();
            if (boneIndex != -1)
            {
                const auto known = std::find(boneIds.begin(), boneIds.end(), boneIndex);
                if (known != boneIds.end())
                {
                    localBone = static_cast<int32_t>(known - boneIds.begin());
                }
                else
                {
                    // The ancestor has no cluster of its own (yet): it joins the
                    // table, bound where it stood relative to the link when the
                    // link was bound.
                    boneIds.push_back(boneIndex);
                    bindMatrices.push_back(ancestor->EvaluateGlobalTransform().Inverse() *
                                           link->EvaluateGlobalTransform() * clusterBind);
                    localBone = static_cast<int32_t>(boneIds.size()) - 1;
                }
            }
        }

        const int count = cluster->GetControlPointIndicesCount();
        const int* indices = cluster->GetControlPointIndices();
        const double* weights = cluster->GetControlPointWeights();
        for (int k = 0; k < count; ++k)
        {
            const int controlPoint = indices[k];
            const float weight = static_cast<float>(weights[k]);
            // NaN fails this test too.
            if (!(weight > 0.0f) || controlPoint < 0 || controlPoint >= controlPointCount)
                continue;
            std::vector<STaFBXInfluence>& list = influences[static_cast<size_t>(controlPoint)];
            if (boneIndex == -1 && !list.empty())
                list.back().Weight += weight;
            else
                list.push_back(STaFBXInfluence{localBone, weight});
        }
    }

    // Weights handed to "the node's first bone" of a node that has no bone
    // would name a bone that does not exist.
    if (boneIds.empty())
    {
        bool dropped = false;
        for (std::vector<STaFBXInfluence>& list : influences)
        {
            dropped = dropped || !list.empty();
            list.clear();
        }
        if (dropped)
        {
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
                  "Skin weights of %s name no bone of the skeleton and were dropped.", nodeName);
        }
        return;
    }

    bool cut = false;
    int32_t most = 0;
    for (std::vector<STaFBXInfluence>& list : influences)
    {
        if (list.size() > static_cast<size_t>(MAX_INFLUENCES))
        {
            // The four largest survive, the largest first; equal weights keep
            // their cluster order.
            std::stable_sort(list.begin(), list.end(),
                             [](const STaFBXInfluence& a, const STaFBXInfluence& b) { return a.Weight > b.Weight; });
            list.resize(static_cast<size_t>(MAX_INFLUENCES));
            float sum = 0.0f;
            for (const STaFBXInfluence& influence : list)
                sum += influence.Weight;
            for (STaFBXInfluence& influence : list)
                influence.Weight /= sum;
            cut = true;
        }
        most = std::max(most, static_cast<int32_t>(list.size()));
    }
    layout.Influences = most;
    if (cut)
    {
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
              "Vertices skinned with more than 4 bones found in %s (extra weights removed and remaining ones "
              "renormalized).",
              nodeName);
    }
}
