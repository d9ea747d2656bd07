#include "TaFBXScene/TaFBXAxisSystem.h"

#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXScene.h"
#include "TaFBXScene/TaFBXSkin.h"

#include <set>

namespace
{
// The signed unit vector of an axis.
void TaFBXAxisVector(ETaFBXAxis axis, int sign, double (&out)[3])
{
    out[0] = out[1] = out[2] = 0.0;
    out[axis] = sign < 0 ? -1.0 : 1.0;
}
} // namespace

CTaFBXAxisSystem::CTaFBXAxisSystem(ETaFBXAxis up, int upSign, ETaFBXAxis front, int frontSign, ETaFBXAxis coord,
                                   int coordSign)
    : m_up(up), m_upSign(upSign < 0 ? -1 : 1), m_front(front), m_frontSign(frontSign < 0 ? -1 : 1), m_coord(coord),
      m_coordSign(coordSign < 0 ? -1 : 1)
{
}

CTaFBXAxisSystem CTaFBXAxisSystem::Make(ETaFBXAxis up, int upSign, ETaFBXAxis front, int frontSign, bool rightHanded)
{
    double u[3], f[3];
    TaFBXAxisVector(up, upSign, u);
    TaFBXAxisVector(front, frontSign, f);
    // Right-handed: coord = up x front; left-handed: front x up.
    const double c[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
    ETaFBXAxis coord = e_fbx_axis_x;
    int sign = 1;
    for (int i = 0; i < 3; ++i)
        if (c[i] != 0.0)
        {
            coord = static_cast<ETaFBXAxis>(i);
            sign = c[i] > 0.0 ? 1 : -1;
        }
    return CTaFBXAxisSystem(up, upSign, front, frontSign, coord, rightHanded ? sign : -sign);
}

bool CTaFBXAxisSystem::IsRightHanded() const
{
    return Make(m_up, m_upSign, m_front, m_frontSign, true) == *this;
}

bool CTaFBXAxisSystem::operator==(const CTaFBXAxisSystem& other) const
{
    return m_up == other.m_up && m_upSign == other.m_upSign && m_front == other.m_front &&
           m_frontSign == other.m_frontSign && m_coord == other.m_coord && m_coordSign == other.m_coordSign;
}

CTaFBXMatrix CTaFBXAxisSystem::GetConversionMatrix(const CTaFBXAxisSystem& from) const
{
    double rs[3], us[3], fs[3], rt[3], ut[3], ft[3];
    TaFBXAxisVector(from.m_coord, from.m_coordSign, rs);
    TaFBXAxisVector(from.m_up, from.m_upSign, us);
    TaFBXAxisVector(from.m_front, from.m_frontSign, fs);
    TaFBXAxisVector(m_coord, m_coordSign, rt);
    TaFBXAxisVector(m_up, m_upSign, ut);
    TaFBXAxisVector(m_front, m_frontSign, ft);
    // Row i is the image of axis i: its coord, up and front parts in the source
    // system become the same parts of the target system.
    CTaFBXMatrix conversion;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            conversion.Set(i, j, rs[i] * rt[j] + us[i] * ut[j] + fs[i] * ft[j]);
    return conversion;
}

void CTaFBXAxisSystem::ConvertScene(CTaFBXScene* scene) const
{
    if (!scene)
        return;
    const CTaFBXAxisSystem from = scene->GetGlobalSettings().GetAxisSystem();
    if (from == *this || !from.IsValid() || !IsValid())
        return;
    const CTaFBXMatrix conversion = GetConversionMatrix(from);
    CTaFBXNode* root = scene->GetRootNode();
    for (int i = 0; i < root->GetChildCount(); ++i)
    {
        CTaFBXNode* child = root->GetChild(i);
        child->SetLocalTransform(conversion * child->EvaluateLocalTransform());
    }
    std::set<CTaFBXCluster*> converted;
    for (int n = 0; n < scene->GetNodeCount(); ++n)
    {
        const CTaFBXMesh* mesh = scene->GetNode(n)->GetMesh();
        if (!mesh)
            continue;
        for (int s = 0; s < mesh->GetDeformerCount(e_fbx_deformer_skin); ++s)
        {
            const CTaFBXSkin* skin = mesh->GetSkin(s);
            for (int c = 0; c < skin->GetClusterCount(); ++c)
            {
                CTaFBXCluster* cluster = skin->GetCluster(c);
                if (!converted.insert(cluster).second)
                    continue;
                cluster->SetTransformMatrix(conversion * cluster->GetTransformMatrix());
                cluster->SetTransformLinkMatrix(conversion * cluster->GetTransformLinkMatrix());
            }
        }
    }
    scene->GetGlobalSettings().SetAxisSystem(*this);
}
