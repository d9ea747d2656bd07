#include "scene/TaMovable.h"

#include "core/TaId.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"

#include <cmath>

namespace
{
// The handlers of the point-owner kinds, keyed by the owner's type identifier.
struct SPointOwnerEntry
{
    CTaIdentifier ownerType;
    CTaMovable::PointOwnerHandler handler = nullptr;
};

CTaArray<SPointOwnerEntry>& PointOwnerEntries()
{
    static CTaArray<SPointOwnerEntry> s_aEntries;
    return s_aEntries;
}

// The published members reach the movable through the complete object's
// address; every movable kind derives from CTaMovable alone, so that address
// is the movable's.
CTaMovable* MovableOf(void* object)
{
    return static_cast<CTaMovable*>(object);
}
const CTaMovable* MovableOf(const void* object)
{
    return static_cast<const CTaMovable*>(object);
}

void SetPositionMember(void* object, const void* value)
{
    MovableOf(object)->SetRelativePosition(*static_cast<const CTaVector3*>(value), true);
}
const void* GetPositionMember(const void* object)
{
    return &MovableOf(object)->GetRelativePosition();
}
void SetRotationMember(void* object, const void* value)
{
    MovableOf(object)->SetRelativeRotation(*static_cast<const CTaEulerAngles*>(value), true);
}
const void* GetRotationMember(const void* object)
{
    return &MovableOf(object)->GetRelativeRotation();
}
void SetScaleMember(void* object, const void* value)
{
    MovableOf(object)->SetRelativeScale(*static_cast<const CTaVector3*>(value), true);
}
const void* GetScaleMember(const void* object)
{
    return &MovableOf(object)->GetRelativeScale();
}

// The three attributes of one placement vector, read as floats; a missing or
// unreadable attribute keeps its component.
void ReadTriple(const CTaScriptTreeNode* node, const CTaIdentifier& x, const CTaIdentifier& y,
                const CTaIdentifier& z, float* values)
{
    node->GetAttributeValueAsFloat(x, values[0]);
    node->GetAttributeValueAsFloat(y, values[1]);
    node->GetAttributeValueAsFloat(z, values[2]);
}

// Length of the first three elements of row `row`.
float RowLength3(const CTaMatrix44& m, int row)
{
    const float* r = m.m + row * 4;
    return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}
} // namespace

// --- construction -------------------------------------------------------------

CTaMovable::CTaMovable(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaMovable(pool, name, e_axis_xyz)
{
}

CTaMovable::CTaMovable(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxisFlags flags)
    : CTaObject(pool, name, flags), m_pParent(nullptr), m_bSelected(false), m_bFrozen(false), m_bHidden(false),
      m_transform(flags), m_worldTM(1)
{
}

CTaMovable::CTaMovable(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxisFlags flags,
                       const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale)
    : CTaMovable(pool, name, flags)
{
    m_transform.SetPosition(position);
    EndPlacement(true, e_update_position);
    m_transform.SetRotation(rotation);
    EndPlacement(true, e_update_rotation);
    m_transform.SetScale(scale);
    EndPlacement(true, e_update_scale);
}

CTaMovable::CTaMovable(const CTaMovable& other)
    : CTaObject(other), m_pParent(nullptr), m_bSelected(other.m_bSelected), m_bFrozen(other.m_bFrozen),
      m_bHidden(other.m_bHidden), m_transform(other.m_transform), m_worldTM(other.m_worldTM)
{
}

CTaMovable& CTaMovable::operator=(const CTaMovable& other)
{
    if (&other == this)
        return *this;
    CTaObject::operator=(other);
    m_transform = other.m_transform;
    return *this;
}

CTaMovable::~CTaMovable()
{
    CTaMovable::Release();
}

// --- slots --------------------------------------------------------------------

void CTaMovable::Release()
{
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    while (!m_aChildren.IsEmpty())
    {
        CTaMovable* child = m_aChildren[0];
        if (CTaPooledObjectManager* manager = registry->FindManager(child->GetManagerIdentifier()))
        {
            // Releases the child (which leaves this list), then deletes it.
            CTaManaged* doomed = child;
            manager->DestroyObject(doomed);
        }
        else
        {
            // No manager owns it: release it all the same, points included,
            // so that it leaves this list.
            child->Release();
        }
        // A child whose own parent pointer names another object did not leave
        // this list by itself; every pass must shorten the list.
        if (!m_aChildren.IsEmpty() && m_aChildren[0] == child)
            m_aChildren.RemoveAt(0);
    }
    if (m_pParent && m_pParent != this)
    {
        m_pParent->m_aChildren.Remove(this);
        // A released object must not reach its parent again: the parent may
        // be deleted before this object is (pools delete in array order).
        m_pParent = nullptr;
    }
    CTaObject::Release();
}

const CTaArray<CTaReflectionInformation>& CTaMovable::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        const TAID* id = TAID::GetSingleton();
        CTaArray<CTaReflectionInformation> records = CTaObject::GetReflectionInformationArray();
        const int32_t transform = TA_REFLECTION_OFFSET(CTaMovable, m_transform);
        records.Add(CTaReflectionInformation(CTaIdentifier("Transform"), CTaReflectionInformation::e_title, 0,
                                             nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(CTaReflectionInformation(id->position, CTaReflectionInformation::e_vector3, transform, nullptr,
                                             nullptr, nullptr, SetPositionMember, GetPositionMember));
        records.Add(CTaReflectionInformation(id->rotation, CTaReflectionInformation::e_euler, transform, nullptr,
                                             nullptr, nullptr, SetRotationMember, GetRotationMember));
        records.Add(CTaReflectionInformation(id->scale, CTaReflectionInformation::e_vector3, transform, nullptr,
                                             nullptr, nullptr, SetScaleMember, GetScaleMember));
        return records;
    }();
    return s_aRecords;
}

void CTaMovable::ResetVariables()
{
    CTaObject::ResetVariables();
    UpdateWorldTM(true);
}

CTaObject* CTaMovable::Copy(const CTaIdentifier& name) const
{
    CTaMovable* copy = new CTaMovable(*this);
    if (name != TAID::GetSingleton()->empty_identifier)
        copy->SetIdentifier(name);
    copy->DuplicateDataSets(*this);
    return copy;
}

CTaObject* CTaMovable::Duplicate() const
{
    return FinishDuplicate(new CTaMovable(*this));
}

CTaObject* CTaMovable::FinishDuplicate(CTaMovable* copy) const
{
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    copy->SetIdentifier(registry->GenerateIdentifierSuffix(copy->GetIdentifier()));
    copy->DuplicateDataSets(*this);
    if (CTaPooledObjectManager* manager = registry->FindManager(GetManagerIdentifier()))
        manager->AddObject(copy->GetPoolIdentifier(), copy);
    return copy;
}

void CTaMovable::RemoveObjectFromEngine(bool unlink)
{
    CTaObject::RemoveObjectFromEngine(unlink);
    for (int32_t i = 0; i < m_aChildren.GetCount(); ++i)
        m_aChildren[i]->RemoveObjectFromEngine(false);
    if (unlink && m_pParent)
        UnLink(m_pParent, true);
}

void CTaMovable::AddObjectIntoEngine()
{
    CTaObject::AddObjectIntoEngine();
    for (int32_t i = 0; i < m_aChildren.GetCount(); ++i)
        m_aChildren[i]->AddObjectIntoEngine();
}

bool CTaMovable::SerializeTo(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    CTaObject::SerializeTo(node);
    const CTaVector3& position = m_transform.GetPosition();
    const CTaEulerAngles& rotation = m_transform.GetRotation();
    const CTaVector3& scale = m_transform.GetScale();
    node->AddAttribute(CTaScriptTreeAttribute(id->position_x, position.x));
    node->AddAttribute(CTaScriptTreeAttribute(id->position_y, position.y));
    node->AddAttribute(CTaScriptTreeAttribute(id->position_z, position.z));
    node->AddAttribute(CTaScriptTreeAttribute(id->rotation_x, rotation.x));
    node->AddAttribute(CTaScriptTreeAttribute(id->rotation_y, rotation.y));
    node->AddAttribute(CTaScriptTreeAttribute(id->rotation_z, rotation.z));
    node->AddAttribute(CTaScriptTreeAttribute(id->scale_x, scale.x));
    node->AddAttribute(CTaScriptTreeAttribute(id->scale_y, scale.y));
    node->AddAttribute(CTaScriptTreeAttribute(id->scale_z, scale.z));
    for (int32_t i = 0; i < m_aChildren.GetCount(); ++i)
    {
        CTaScriptTreeNode* childNode = new CTaScriptTreeNode(m_aChildren[i]->GetTypeIdentifier());
        node->AddChild(childNode);
        m_aChildren[i]->SerializeTo(childNode);
    }
    return true;
}

bool CTaMovable::SerializeFrom(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    CTaObject::SerializeFrom(node);
    if (!node)
        return true;

    CTaVector3 position = m_transform.GetPosition();
    ReadTriple(node, id->position_x, id->position_y, id->position_z, &position.x);
    m_transform.SetPosition(position);
    EndPlacement(true, e_update_position);

    CTaEulerAngles rotation = m_transform.GetRotation();
    ReadTriple(node, id->rotation_x, id->rotation_y, id->rotation_z, &rotation.x);
    m_transform.SetRotation(rotation);
    EndPlacement(true, e_update_rotation);

    CTaVector3 scale = m_transform.GetScale();
    ReadTriple(node, id->scale_x, id->scale_y, id->scale_z, &scale.x);
    m_transform.SetScale(scale);
    EndPlacement(true, e_update_scale);

    // A prefab instance builds its children from its prefab resource.
    const CTaIdentifier& type = GetTypeIdentifier();
    if (type == id->prefab)
        return true;

    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    const bool ownsPoints = type == id->collision_shape || type == id->collision_segment || type == id->path;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* childNode = node->GetChild(i);
        const CTaIdentifier name(childNode->GetAttributeValueAsString(id->name));
        if (CTaMovable* existing = FindChild(name, false))
        {
            existing->SerializeFrom(childNode);
            continue;
        }
        CTaPooledObjectManager* manager = ownsPoints ? registry->FindManager(id->point_manager)
                                                     : registry->FindManagerByObjectType(childNode->GetIdentifier());
        if (!manager)
            continue;
        CTaMovable* object =
            dynamic_cast<CTaMovable*>(manager->CreateObject(registry->GetTopPoolIdentifier(), childNode));
        if (!object)
            continue;
        AddChild(object, false);
        if (object->IsPoint())
        {
            if (PointOwnerHandler handler = GetPointOwnerHandler(type))
                handler(this, object);
        }
    }
    return true;
}

void CTaMovable::RenameObject(const CTaIdentifier& name)
{
    SetIdentifier(name);
}

void CTaMovable::DuplicateDataSets(const CTaObject& other)
{
    CTaObject::DuplicateDataSets(other);
    ChangeDataSetReference(&other);
}

// --- slots 32 to 36 -------------------------------------------------------------

bool CTaMovable::Link(CTaMovable* parent, bool keepWorld)
{
    if (parent)
        parent->AddChild(this, keepWorld);
    else if (m_pParent)
        UnLink(m_pParent, true);
    return true;
}

bool CTaMovable::UnLink(CTaMovable* parent, bool clearParent)
{
    if (!parent || parent == this)
        return true;
    parent->m_aChildren.Remove(this);
    if (clearParent)
        SetParent(nullptr, true);
    return true;
}

void CTaMovable::UpdateWorldTM(bool recursive)
{
    m_transform.UpdateWorldTM();
    m_worldTM = m_pParent ? m_transform.GetWorldTM().MultiplyCorrect(m_pParent->m_worldTM) : m_transform.GetWorldTM();
    if (!recursive)
        return;
    for (int32_t i = 0; i < m_aChildren.GetCount(); ++i)
        m_aChildren[i]->UpdateWorldTM(true);
}

void CTaMovable::UpdateCallBack(EUpdateType type)
{
    for (int32_t i = 0; i < m_aChildren.GetCount(); ++i)
        m_aChildren[i]->UpdateCallBack(type);
}

void CTaMovable::EndPlacement(bool recursive, EUpdateType type)
{
    // UpdateWorldTM starts with the transform's own update.
    UpdateWorldTM(recursive);
    UpdateCallBack(type);
}

// --- relative placement -------------------------------------------------------

void CTaMovable::SetRelativePosition(const CTaVector3& position, bool recursive)
{
    m_transform.SetPosition(position);
    EndPlacement(recursive, e_update_position);
}

void CTaMovable::SetRelativePosition(float x, float y, float z, bool recursive)
{
    SetRelativePosition(CTaVector3(x, y, z), recursive);
}

void CTaMovable::SetRelativePosition2(float x, float y, bool recursive)
{
    // SetPosition zeroes the z of a transform without Z.
    SetRelativePosition(CTaVector3(x, y, m_transform.GetPosition().z), recursive);
}

void CTaMovable::SetRelativePosition2(const CTaVector2& position, bool recursive)
{
    SetRelativePosition2(position.x, position.y, recursive);
}

void CTaMovable::SetRelativeRotation(const CTaEulerAngles& rotation, bool recursive)
{
    m_transform.SetRotation(rotation);
    EndPlacement(recursive, e_update_rotation);
}

void CTaMovable::SetRelativeRotation(float x, float y, float z, bool recursive)
{
    SetRelativeRotation(CTaEulerAngles(x, y, z), recursive);
}

void CTaMovable::SetRelativeScale(const CTaVector3& scale, bool recursive)
{
    m_transform.SetScale(scale);
    EndPlacement(recursive, e_update_scale);
}

void CTaMovable::SetRelativeScale(float x, float y, float z, bool recursive)
{
    SetRelativeScale(CTaVector3(x, y, z), recursive);
}

void CTaMovable::Translate(const CTaVector3& delta, bool recursive)
{
    m_transform.Translate(delta);
    EndPlacement(recursive, e_update_position);
}

void CTaMovable::Translate(const CTaVector2& delta, bool recursive)
{
    m_transform.Translate(delta);
    EndPlacement(recursive, e_update_position);
}

void CTaMovable::Rotate(const CTaEulerAngles& delta, bool recursive)
{
    m_transform.Rotate(delta);
    EndPlacement(recursive, e_update_rotation);
}

void CTaMovable::SetDirection(const CTaVector3& direction, bool recursive)
{
    m_transform.SetDirection(direction);
    EndPlacement(recursive, e_update_rotation);
}

// --- world placement ----------------------------------------------------------

void CTaMovable::SetWorldPosition(const CTaVector3& position, bool recursive)
{
    CTaVector3 relative = position;
    if (m_pParent)
        relative = position.TransformPosition(m_pParent->m_worldTM.getInverseGeneric(nullptr));
    m_transform.SetPosition(relative);
    EndPlacement(recursive, e_update_position);
}

void CTaMovable::SetWorldPosition(float x, float y, float z, bool recursive)
{
    SetWorldPosition(CTaVector3(x, y, z), recursive);
}

void CTaMovable::SetWorldPosition2(float x, float y, bool recursive)
{
    SetWorldPosition(x, y, m_worldTM.m[14], recursive);
}

void CTaMovable::SetWorldPosition2(const CTaVector2& position, bool recursive)
{
    SetWorldPosition2(position.x, position.y, recursive);
}

void CTaMovable::SetWorldRotation(const CTaEulerAngles& rotation, bool recursive)
{
    if (m_pParent)
    {
        const CTaMatrix44 world = CTaTransform::ComputeRotationMatrix(rotation);
        const CTaMatrix44 parentInverse = m_pParent->m_transform.GetRotationMatrix().getInverseGeneric(nullptr);
        m_transform.SetRotation(CTaTransform::ExtractEulerAngles(world.MultiplyCorrect(parentInverse)));
    }
    else
    {
        m_transform.SetRotation(rotation);
    }
    EndPlacement(recursive, e_update_rotation);
}

void CTaMovable::SetWorldRotation(float x, float y, float z, bool recursive)
{
    SetWorldRotation(CTaEulerAngles(x, y, z), recursive);
}

void CTaMovable::SetWorldScale(const CTaVector3& scale, bool recursive)
{
    CTaVector3 relative = scale;
    if (m_pParent)
    {
        const CTaVector3& parentScale = m_pParent->m_transform.GetScale();
        relative = CTaVector3(scale.x / parentScale.x, scale.y / parentScale.y, scale.z / parentScale.z);
    }
    m_transform.SetScale(relative);
    EndPlacement(recursive, e_update_scale);
}

void CTaMovable::SetWorldScale(float x, float y, float z, bool recursive)
{
    SetWorldScale(CTaVector3(x, y, z), recursive);
}

void CTaMovable::SetWorldTM(const CTaMatrix44& m, bool recursive)
{
    m_transform.SetWorldTM(m);
    EndPlacement(recursive, e_update_matrix);
}

void CTaMovable::ResetTransform()
{
    m_transform.Reset();
    m_transform.UpdateWorldTM();
    UpdateWorldTM(true);
}

CTaVector3 CTaMovable::GetWorldScale() const
{
    CTaVector3 scale;
    m_worldTM.ExtractScale(scale);
    return scale;
}

CTaEulerAngles CTaMovable::GetWorldRotation() const
{
    CTaMatrix44 rotation = m_worldTM;
    rotation.NoScale();
    return CTaTransform::ExtractEulerAngles(rotation);
}

// --- hierarchy ----------------------------------------------------------------

int CTaMovable::GetChildCount(bool recursive) const
{
    int count = m_aChildren.GetCount();
    if (recursive)
    {
        for (int32_t i = 0; i < m_aChildren.GetCount(); ++i)
            count += m_aChildren[i]->GetChildCount(true);
    }
    return count;
}

CTaMovable* CTaMovable::GetChild(int index) const
{
    if (index < 0 || index >= m_aChildren.GetCount())
        return nullptr;
    return m_aChildren[index];
}

CTaMovable* CTaMovable::FindChild(const CTaIdentifier& name, bool recursive) const
{
    for (int32_t i = 0; i < m_aChildren.GetCount(); ++i)
    {
        CTaMovable* child = m_aChildren[i];
        if (child->GetIdentifier() == name)
            return child;
        if (recursive)
        {
            if (CTaMovable* found = child->FindChild(name, true))
                return found;
        }
    }
    return nullptr;
}

void CTaMovable::GetChildArray(CTaArray<CTaMovable*>& out, bool recursive) const
{
    for (int32_t i = 0; i < m_aChildren.GetCount(); ++i)
    {
        out.Add(m_aChildren[i]);
        if (recursive)
            m_aChildren[i]->GetChildArray(out, true);
    }
}

bool CTaMovable::HasChild(const CTaMovable* candidate, bool recursive) const
{
    if (!candidate)
        return false;
    if (!recursive)
        return m_aChildren.Find(const_cast<CTaMovable*>(candidate)) >= 0;
    for (const CTaMovable* ancestor = candidate->m_pParent; ancestor; ancestor = ancestor->m_pParent)
    {
        if (ancestor == this)
            return true;
    }
    return false;
}

void CTaMovable::AddChild(CTaMovable* child, bool keepWorld)
{
    if (!child || child == this || !child->IsMovable())
        return;
    if (child->m_pParent == this)
        return;
    // No cycles: the child must not be this object's parent or further ancestor.
    for (const CTaMovable* ancestor = m_pParent; ancestor; ancestor = ancestor->m_pParent)
    {
        if (ancestor == child)
            return;
    }
    if (child->m_pParent)
    {
        child->m_pParent->m_aChildren.Remove(child);
        child->SetParent(nullptr, true);
        child->SetParent(nullptr, true);
    }
    if (m_aChildren.Find(child) < 0)
        m_aChildren.Add(child);
    child->SetParent(this, keepWorld);
}

void CTaMovable::RemoveChild(CTaMovable* child, bool clearParent)
{
    if (!child || child == this)
        return;
    m_aChildren.Remove(child);
    if (clearParent)
        child->SetParent(nullptr, true);
}

void CTaMovable::RemoveAllChild(bool)
{
    for (int32_t i = m_aChildren.GetCount() - 1; i >= 0; --i)
    {
        CTaMovable* child = m_aChildren[i];
        if (child->IsPoint() || child == this)
            continue;
        m_aChildren.RemoveAt(i);
        child->SetParent(nullptr, true);
    }
}

void CTaMovable::SetParent(CTaMovable* parent, bool keepWorld)
{
    // A parent chain through this object would loop for ever in every walk up
    // the hierarchy.
    for (const CTaMovable* ancestor = parent; ancestor; ancestor = ancestor->m_pParent)
    {
        if (ancestor == this)
            return;
    }
    // A parent that still lists this object lets it go: an object stands in
    // the list of its own parent at most, so that no list keeps a pointer to
    // an object destroyed through another parent.
    if (m_pParent && m_pParent != parent)
        m_pParent->m_aChildren.Remove(this);
    m_pParent = parent;
    if (keepWorld)
    {
        const CTaMatrix44 m = parent ? m_worldTM.MultiplyCorrect(parent->m_worldTM.getInverseGeneric(nullptr))
                                     : m_worldTM;
        // The rows carry the scale: the angles are read from the rows divided
        // by their lengths, or a scaled parent would turn the object (asin of
        // a scaled sine) and the world placement would not be kept.
        const CTaVector3 scale(RowLength3(m, 0), RowLength3(m, 1), RowLength3(m, 2));
        CTaMatrix44 rotation = m;
        for (int row = 0; row < 3; ++row)
        {
            const float length = scale[row];
            if (length > 0.0f)
            {
                for (int column = 0; column < 3; ++column)
                    rotation.m[row * 4 + column] /= length;
            }
        }
        m_transform.SetPosition(m.getTranslation());
        m_transform.SetRotation(CTaTransform::ExtractEulerAngles(rotation));
        m_transform.SetScale(scale.x, scale.y, scale.z);
        m_transform.UpdateWorldTM();
    }
    UpdateWorldTM(true);
}

void CTaMovable::DuplicateChild(CTaMovable*)
{
}

// --- names --------------------------------------------------------------------

void CTaMovable::GetDecomposeObjectName(TTaString<char>& out) const
{
    out = GetIdentifier().DebugString();
    for (const CTaMovable* ancestor = m_pParent; ancestor; ancestor = ancestor->m_pParent)
        out = ancestor->GetIdentifier().DebugString() + "." + out;
}

void CTaMovable::ChangeDataSetReference(const CTaObject*)
{
}

// --- point owners ---------------------------------------------------------------

void CTaMovable::SetPointOwnerHandler(const CTaIdentifier& ownerType, PointOwnerHandler handler)
{
    CTaArray<SPointOwnerEntry>& entries = PointOwnerEntries();
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        if (entries[i].ownerType == ownerType)
        {
            if (handler)
                entries[i].handler = handler;
            else
                entries.RemoveAt(i);
            return;
        }
    }
    if (handler)
        entries.Add(SPointOwnerEntry{ownerType, handler});
}

CTaMovable::PointOwnerHandler CTaMovable::GetPointOwnerHandler(const CTaIdentifier& ownerType)
{
    const CTaArray<SPointOwnerEntry>& entries = PointOwnerEntries();
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        if (entries[i].ownerType == ownerType)
            return entries[i].handler;
    }
    return nullptr;
}
