#include "TaFBXScene/TaFBXSkin.h"

#include "TaFBXScene/TaFBXScene.h"

#include <algorithm>
#include <new>

CTaFBXCluster* CTaFBXCluster::Create(CTaFBXScene* scene, const char* name)
{
    if (!scene)
        return nullptr;
    return static_cast<CTaFBXCluster*>(scene->Adopt(new (std::nothrow) CTaFBXCluster(name)));
}

void CTaFBXCluster::AddControlPointIndex(int controlPoint, double weight)
{
    m_indices.push_back(controlPoint);
    m_weights.push_back(weight);
}

CTaFBXSkin* CTaFBXSkin::Create(CTaFBXScene* scene, const char* name)
{
    if (!scene)
        return nullptr;
    return static_cast<CTaFBXSkin*>(scene->Adopt(new (std::nothrow) CTaFBXSkin(name)));
}

CTaFBXCluster* CTaFBXSkin::GetCluster(int index) const
{
    return index >= 0 && index < GetClusterCount() ? m_clusters[static_cast<size_t>(index)] : nullptr;
}

bool CTaFBXSkin::AddCluster(CTaFBXCluster* cluster)
{
    if (!cluster || std::find(m_clusters.begin(), m_clusters.end(), cluster) != m_clusters.end())
        return false;
    m_clusters.push_back(cluster);
    return true;
}
