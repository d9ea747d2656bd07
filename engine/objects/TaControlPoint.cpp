#include "objects/TaControlPoint.h"

#include "core/TaId.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaPathTangentPoint.h"

CTaControlPoint::CTaControlPoint() : CTaControlPoint(CTaVector3(0.0f, 0.0f, 0.0f))
{
}

CTaControlPoint::CTaControlPoint(const CTaVector3& position)
    : CTaPoint(TAID::GetSingleton()->empty_identifier, TAID::GetSingleton()->empty_identifier, e_axis_xyz, position),
      m_pIn(nullptr), m_pOut(nullptr)
{
}

CTaControlPoint::CTaControlPoint(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaPoint(pool, name, e_axis_xyz, CTaVector3(0.0f, 0.0f, 0.0f)), m_pIn(nullptr), m_pOut(nullptr)
{
}

CTaControlPoint::CTaControlPoint(const CTaControlPoint& other) : CTaPoint(other), m_pIn(nullptr), m_pOut(nullptr)
{
    if (other.m_pIn)
        CreateTangentIn(*other.m_pIn);
    if (other.m_pOut)
        CreateTangentOut(*other.m_pOut);
}

CTaControlPoint::~CTaControlPoint()
{
    delete m_pIn;
    m_pIn = nullptr;
    delete m_pOut;
    m_pOut = nullptr;
}

void CTaControlPoint::Release()
{
    if (m_pIn)
        m_pIn->UnLink(this, true);
    if (m_pOut)
        m_pOut->UnLink(this, true);
    CTaPoint::Release();
}

void CTaControlPoint::AddObjectIntoEngine()
{
    CTaMovable::AddObjectIntoEngine();
    if (m_pIn)
        m_pIn->Link(this, true);
    if (m_pOut)
        m_pOut->Link(this, true);
}

CTaPathTangentPoint* CTaControlPoint::Adopt(CTaPathTangentPoint*& slot, CTaPathTangentPoint* tangent)
{
    slot = tangent;
    tangent->SetControlPoint(this);
    tangent->Link(this, true);
    return tangent;
}

CTaPathTangentPoint* CTaControlPoint::CreateTangentIn(const CTaVector3& position)
{
    return Adopt(m_pIn, new CTaPathTangentPoint(position));
}

CTaPathTangentPoint* CTaControlPoint::CreateTangentIn(const CTaIdentifier& name, const CTaVector3& position)
{
    return Adopt(m_pIn, new CTaPathTangentPoint(name, position));
}

CTaPathTangentPoint* CTaControlPoint::CreateTangentIn(const CTaPathTangentPoint& tangent)
{
    Adopt(m_pIn, new CTaPathTangentPoint(tangent));
    m_pIn->SetRelativePosition(tangent.GetRelativePosition(), true);
    return m_pIn;
}

CTaPathTangentPoint* CTaControlPoint::CreateTangentOut(const CTaVector3& position)
{
    return Adopt(m_pOut, new CTaPathTangentPoint(position));
}

CTaPathTangentPoint* CTaControlPoint::CreateTangentOut(const CTaIdentifier& name, const CTaVector3& position)
{
    return Adopt(m_pOut, new CTaPathTangentPoint(name, position));
}

CTaPathTangentPoint* CTaControlPoint::CreateTangentOut(const CTaPathTangentPoint& tangent)
{
    Adopt(m_pOut, new CTaPathTangentPoint(tangent));
    m_pOut->SetRelativePosition(tangent.GetRelativePosition(), true);
    return m_pOut;
}

// Reading a control point:
// 1. the point part (false when it fails);
// 2. each child node whose "name" names a child movable of this point
//    already is skipped (a second read keeps the handles of the first);
// 3. a "path_tangent_point" child named this point's name plus "_in" or
//    "_out" (identifiers fold A to Z, so "_IN" is the same) gives that
//    handle its position from "position_x/y/z", creating the handle under
//    that name when it is missing; any other name is ignored.
bool CTaControlPoint::SerializeFrom(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    if (!CTaPoint::SerializeFrom(node))
        return false;
    if (!node)
        return true;
    const CTaIdentifier inName = GetIdentifier().Append("_in");
    const CTaIdentifier outName = GetIdentifier().Append("_out");
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        const CTaIdentifier name(child->GetAttributeValueAsString(id->name));
        if (FindChild(name, false))
            continue;
        if (child->GetIdentifier() != id->path_tangent_point)
            continue;
        CTaVector3 position(0.0f, 0.0f, 0.0f);
        position.x = child->GetAttributeValueAsFloat(id->position_x);
        position.y = child->GetAttributeValueAsFloat(id->position_y);
        position.z = child->GetAttributeValueAsFloat(id->position_z);
        if (name == inName)
        {
            if (!m_pIn)
                CreateTangentIn(name, position);
            m_pIn->SetRelativePosition(position, true);
        }
        else if (name == outName)
        {
            if (!m_pOut)
                CreateTangentOut(name, position);
            m_pOut->SetRelativePosition(position, true);
        }
    }
    return true;
}
