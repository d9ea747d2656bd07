/*
 * Holds a set of picked editor objects and applies group operations to it: queries, typed
 * extraction, move, rotate, scale and destruction. Members are keys of m_objects, pointers to
 * handles that this code looks up through CTaEditorObjectManager or receives from callers.
 * Membership lives beside a separate selected flag on each movable, so the adding, toggling and
 * clearing methods decide whether that flag follows. The transforms read the editor's pivot mode
 * to choose between acting on each member about itself and acting on the group about its mean
 * position. Destruction copies what the members stand for, empties the container, then works out
 * which owners go whole before it destroys anything.
 */
#include "objects/TaPickableContainer.h"

#include <functional>
#include <iterator>
#include <set>
#include <vector>

#include "core/TaArray.h"
#include "core/TaId.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "explorers/QTaExplorerManager.h"
#include "properties/QTaPropertySheets.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPath.h"
#include "objects/TaPoint.h"
#include "physics/TaCollisionShape.h"
#include "physics/TaNavigationMesh.h"
#include "undo/TaEditorActionDestroy.h"
#include "undo/TaEditorActionManager.h"
#include "scene/TaMovable.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/TaEditorInterface.h"
#include "viewport/QTaRenderView.h"

CTaPickableContainer g_Selection;

namespace
{

constexpr float kMostScale = 1000000.0f;
constexpr float kLeastScale = 0.000001f;

// Both limits are positive, so zero and negative values also come out as the least scale: -2
// becomes 0.000001. A scale that reached zero could not be multiplied back up afterwards.
float ClampScale(float value)
{
    if (value >= kMostScale)
        return kMostScale;
    if (value <= kLeastScale)
        return kLeastScale;
    return value;
}

CTaVector3 ClampedProduct(const CTaVector3& scale, const CTaVector3& factor)
{
    return CTaVector3(ClampScale(scale.x * factor.x), ClampScale(scale.y * factor.y), ClampScale(scale.z * factor.z));
}

bool IsObjectPivot() { return g_EditorInterface.GetPivot() == ITaEditorInterface::e_pivot_object; }
bool IsSelectionPivot() { return g_EditorInterface.GetPivot() == ITaEditorInterface::e_pivot_selection; }

} // namespace

bool CTaPickableContainer::IsSingleObjectSelected() const
{
    // The type test runs only when the size is 1, so begin() is never dereferenced on an empty
    // container.
    return m_objects.size() == 1 && m_objects.begin()->first->GetType() != CTaPickableObject::e_type_none;
}

CTaPickableObject* CTaPickableContainer::GetPickedObject(int index) const
{
    if (index < 0 || index >= int(m_objects.size()))
        return nullptr;
    // Walks from the start, so the cost grows with the index. The index is a place in the
    // container's own iteration order and may shift when members are added or removed.
    return std::next(m_objects.begin(), index)->first;
}

bool CTaPickableContainer::Find(CTaObject* object) const
{
    // Membership is keyed by handle, so the object is first translated to the handle the manager
    // keeps for it. An object without a handle, or with one of type none, counts as not found.
    CTaPickableObject* handle = CTaEditorObjectManager::GetInstance()->GetPickableFromObject(object);
    return handle && handle->GetType() != CTaPickableObject::e_type_none && Contains(handle);
}

// Averages one vector per member, axis by axis. It backs both GetPosition and GetScale: two
// members with x values 1 and 3 give 2.
template <class F>
CTaVector3 CTaPickableContainer::Mean(F value) const
{
    CTaVector3 sum(0, 0, 0);
    for (const auto& member : m_objects)
    {
        const CTaVector3 v = value(*member.first);
        sum = CTaVector3(sum.x + v.x, sum.y + v.y, sum.z + v.z);
    }
    // An empty container divides by 1 instead of 0, so the mean is the zero vector and not NaN.
    const float count = m_objects.empty() ? 1.0f : float(m_objects.size());
    return CTaVector3(sum.x / count, sum.y / count, sum.z / count);
}

CTaVector3 CTaPickableContainer::GetPosition() const
{
    return Mean([](const CTaPickableObject& handle) { return handle.GetWorldTM().getTranslation(); });
}

CTaEulerAngles CTaPickableContainer::GetRotation() const
{
    // Only a lone object under the object pivot has a rotation to report; a group has none in
    // common, so it reads as zero. GetWorldTM uses the same condition, which keeps the two in
    // agreement.
    if (IsSingleObjectSelected() && IsObjectPivot())
        return GetSingleObject()->GetRotation();
    return CTaEulerAngles(0, 0, 0);
}

CTaVector3 CTaPickableContainer::GetScale() const
{
    return Mean([](const CTaPickableObject& handle) { return handle.GetScale(); });
}

CTaMatrix44 CTaPickableContainer::GetWorldTM() const
{
    if (IsSingleObjectSelected() && IsObjectPivot())
        return GetSingleObject()->GetWorldTM();
    // Translation only, placed at the mean position, so the group's frame stays aligned with the
    // world axes.
    return CTaMatrix44::makeTranslation(GetPosition());
}

// Passes each member through the given accessor and keeps the non-null results, which is how the
// typed getters below filter by kind. Results are appended: whatever the array already held stays
// in front of them.
template <class T, class F>
void CTaPickableContainer::Extract(CTaArray<T*>& out, F accessor) const
{
    for (const auto& member : m_objects)
        if (T* object = (member.first->*accessor)())
            out.Add(object);
}

void CTaPickableContainer::GetAsEntityArray(CTaArray<CTaEntity3*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsEntity);
}
void CTaPickableContainer::GetAsSpriteArray(CTaArray<CTaEntity2*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsSprite);
}
void CTaPickableContainer::GetAsParticleSystemInstanceArray(CTaArray<CTaParticleSystemInstance*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsParticleSystemInstance);
}
void CTaPickableContainer::GetAsParticleSystemBucketArray(CTaArray<CTaParticleSystemBucket*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsParticleSystemBucket);
}
void CTaPickableContainer::GetAsLightArray(CTaArray<CTaLight*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsLight);
}
void CTaPickableContainer::GetAsControlPointArray(CTaArray<CTaControlPoint*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsControlPoint);
}
void CTaPickableContainer::GetAsShapeInstanceArray(CTaArray<CTaShapeInstance*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsShapeInstance);
}
void CTaPickableContainer::GetAsDummyAABB2Array(CTaArray<CTaDummyAABB2*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsDummyAABB2);
}
void CTaPickableContainer::GetAsDummyAABB3Array(CTaArray<CTaDummyAABB3*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsDummyAABB3);
}
void CTaPickableContainer::GetAsDummyCircleArray(CTaArray<CTaDummyCircle*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsDummyCircle);
}
void CTaPickableContainer::GetAsDummySphereArray(CTaArray<CTaDummySphere*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsDummySphere);
}
void CTaPickableContainer::GetAsCameraArray(CTaArray<CTaCamera*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsCamera);
}
void CTaPickableContainer::GetAsCollisionSegmentArray(CTaArray<CTaCollisionSegment*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsCollisionSegment);
}
void CTaPickableContainer::GetAsPathPointArray(CTaArray<CTaPathPoint*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsPathPoint);
}
// The entries are the selected points of collision shapes, not the shapes that own them.
void CTaPickableContainer::GetAsCollisionShapeArray(CTaArray<CTaCollisionShapePoint*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsCollisionShapePoint);
}
void CTaPickableContainer::GetAsObjectArray(CTaArray<CTaObject*>& out) const
{
    Extract(out, &CTaPickableObject::GetAsObject);
}

// Marks the movable as selected and may switch the editor to its move action. The handle must not
// be null; AddObject and ToggleObject check that before calling.
void CTaPickableContainer::Select(CTaPickableObject* handle)
{
    if (CTaMovable* movable = handle->GetAsMovable())
        movable->SetSelected(true);
    const ITaEditorInterface::EModifier modifier = g_EditorInterface.GetModifier();
    const bool noTool = !g_pRenderView || !g_pRenderView->GetCreator();
    // Add mode switches to move only while no creator is active in the render view, so picking
    // something in the middle of a creation does not end add mode. A missing render view counts as
    // no creator.
    if (modifier == ITaEditorInterface::e_modifier_select || (modifier == ITaEditorInterface::e_modifier_add && noTool))
        QTaEditorGuiManager::GetInstance()->TriggerAction("actionModifierMove");
}

void CTaPickableContainer::AddObject(CTaPickableObject* handle, bool select)
{
    if (!handle)
        return;
    // Adding a handle twice leaves one entry, since the handle is the key. The stored value is not
    // read in this code; only the key matters.
    m_objects[handle] = true;
    if (select)
        Select(handle);
}

void CTaPickableContainer::AddObject(const CTaPickableObject& handle, bool select)
{
    // An object the manager does not list has no handle to insert: a null
    // member would be dereferenced by every group operation.
    AddObject(CTaEditorObjectManager::GetInstance()->GetObjectInList(handle.GetName()), select);
}

// Replaces the membership, and a null handle leaves the container empty. The former members keep
// their selected flags here; Clear is the method that resets them.
void CTaPickableContainer::SetSingleObject(CTaPickableObject* handle)
{
    m_objects.clear();
    AddObject(handle, true);
}

void CTaPickableContainer::SetSingleObject(void* key)
{
    // The manager's own handle of that object stands for it: a handle made
    // here would belong to nobody once it left the container.
    const CTaPickableObject wanted(key);
    SetSingleObject(CTaEditorObjectManager::GetInstance()->FindObjectInList(wanted));
}

void CTaPickableContainer::ToggleObject(CTaPickableObject* handle)
{
    if (!handle)
        return;
    // The movable's own flag, not membership in this container, decides whether the toggle adds or
    // removes.
    CTaMovable* movable = handle->GetAsMovable();
    if (movable && movable->IsSelected())
    {
        movable->ToggleSelection();
        RemoveObject(CTaEditorObjectManager::GetInstance()->GetObjectInList(handle->GetName()));
        return;
    }
    if (movable)
        movable->ToggleSelection();
    m_objects[handle] = true;
    Select(handle);
}

// Erases the membership only and leaves the selected flag to the caller, as ToggleObject does by
// toggling it first. A handle that is not a member is ignored.
void CTaPickableContainer::RemoveObject(CTaPickableObject* handle)
{
    if (handle)
        m_objects.erase(handle);
}

// With keepFlags the members leave the container but their movables stay marked as selected.
// DestroySelection depends on this, because it looks for selected ancestors after emptying the
// container.
void CTaPickableContainer::Clear(bool keepFlags)
{
    if (!keepFlags)
        for (const auto& member : m_objects)
            if (CTaMovable* movable = member.first->GetAsMovable())
                movable->SetSelected(false);
    m_objects.clear();
}

// Puts every typed member at the same point, which collapses the group's layout.
// SetContainerPosition is the one that keeps the spacing.
void CTaPickableContainer::SetPosition(const CTaVector3& position)
{
    for (const auto& member : m_objects)
        if (member.first->GetType() != CTaPickableObject::e_type_none)
            member.first->SetPosition(position);
}

void CTaPickableContainer::SetContainerPosition(const CTaVector3& position)
{
    const CTaVector3 centre = GetPosition();
    // Moves the group by the gap between its mean and the target. With the mean at x = 2 and a
    // target of x = 5, each member shifts by 3 and the distances between them are unchanged.
    Translate(CTaVector3(position.x - centre.x, position.y - centre.y, position.z - centre.z));
}

void CTaPickableContainer::Translate(const CTaVector3& delta)
{
    for (const auto& member : m_objects)
        member.first->Translate(delta);
}

void CTaPickableContainer::SetRotation(const CTaEulerAngles& rotation)
{
    for (const auto& member : m_objects)
        member.first->SetRotation(rotation);
}

void CTaPickableContainer::SetScale(const CTaVector3& scale)
{
    for (const auto& member : m_objects)
        member.first->SetScale(scale);
}

void CTaPickableContainer::Rotate(const CTaEulerAngles& delta)
{
    // Each member turns about itself here. A single object under the selection pivot takes this
    // path too, as it is its own centre.
    if (IsObjectPivot() || (IsSelectionPivot() && IsSingleObjectSelected()))
    {
        for (const auto& member : m_objects)
            member.first->Rotate(delta);
        return;
    }
    // Any other pivot mode leaves the members untouched.
    if (!IsSelectionPivot())
        return;
    const CTaMatrix44::ERotationOrder order = CTaMatrix44::e_rotation_order_xzy;
    // Read once before the loop: members move as it runs, so a mean taken inside it would drift
    // from one member to the next.
    const CTaVector3 centre = GetPosition();
    const CTaMatrix44 turn = CTaMatrix44::makeRotation(delta, order);
    for (const auto& member : m_objects)
    {
        CTaPickableObject* handle = member.first;
        const CTaVector3 at = handle->GetPosition();
        // The member's own rotation followed by the turn.
        const CTaMatrix44 rotation = turn.MultiplyBugged(CTaMatrix44::makeRotation(handle->GetRotation(), order));
        // Swings the member around the centre. With the centre at x = 10 and a member at x = 14, a
        // half turn about the y axis takes the offset from 4 to -4 and the member to x = 6.
        const CTaVector3 offset =
            CTaVector3(at.x - centre.x, at.y - centre.y, at.z - centre.z).TransformPosition(turn);
        handle->SetPosition(CTaVector3(centre.x + offset.x, centre.y + offset.y, centre.z + offset.z));
        CTaEulerAngles angles(0, 0, 0);
        // The angles must be extracted in the same order that built the matrices, or they would
        // describe a different rotation.
        rotation.toEulerAngles(angles.x, angles.y, angles.z, order);
        handle->SetRotation(angles);
    }
}

void CTaPickableContainer::Scale(const CTaVector3& factor)
{
    if (IsObjectPivot() || (IsSelectionPivot() && IsSingleObjectSelected()))
    {
        // Multiplies each member's own scale and leaves positions alone, holding every axis within
        // the limits above.
        for (const auto& member : m_objects)
            member.first->SetScale(ClampedProduct(member.first->GetScale(), factor));
        return;
    }
    if (!IsSelectionPivot())
        return;
    // Taken before any member moves, for the same reason as in Rotate.
    const CTaVector3 centre = GetPosition();
    const CTaMatrix44 scaling = CTaMatrix44::makeScale(factor);
    for (const auto& member : m_objects)
    {
        CTaPickableObject* handle = member.first;
        const CTaVector3 at = handle->GetPosition();
        // Spreads or gathers the members around the centre as they grow or shrink. Members at x =
        // 6 and x = 14 have their centre at 10; a factor of 2 takes them to 2 and 18.
        const CTaVector3 offset =
            CTaVector3(at.x - centre.x, at.y - centre.y, at.z - centre.z).TransformPosition(scaling);
        handle->SetPosition(CTaVector3(centre.x + offset.x, centre.y + offset.y, centre.z + offset.z));
        const CTaVector3 scale = handle->GetScale();
        handle->SetScale(CTaVector3(scale.x * factor.x, scale.y * factor.y, scale.z * factor.z));
    }
}

// --- destruction -----------------------------------------------------------------------------

namespace
{

// The points of a collision shape or a path.
int PointCount(const CTaMovable* owner)
{
    // Whatever is not a collision shape is cast to a path unchecked, so only owners of those two
    // kinds may be passed. Collision segments are handled before this is reached.
    if (owner->GetTypeIdentifier() == TAID::GetSingleton()->collision_shape)
        return static_cast<const CTaCollisionShape*>(owner)->GetPointCount();
    return static_cast<const CTaPath*>(owner)->GetPointCount();
}

// Climbs the parent chain, starting above the object itself, so its own flag does not count. Null
// gives false.
bool HasSelectedAncestor(const CTaMovable* object)
{
    for (const CTaMovable* up = object ? object->GetParent() : nullptr; up; up = up->GetParent())
        if (up->IsSelected())
            return true;
    return false;
}

} // namespace

// Works in two passes over a copy of the members. The first drops those covered by a selected
// ancestor and counts selected points per owner; the second destroys. The counting has to be
// complete first, because whether a point goes alone depends on how many of its siblings are
// selected too.
void CTaPickableContainer::DestroySelection(const CTaArray<QTaItemExplorer*>& items1,
                                            const CTaArray<TTaString<char>>& names1,
                                            const CTaArray<QTaItemExplorer*>& items2,
                                            const CTaArray<TTaString<char>>& names2)
{
    // Copies of what the members stand for: destroying frees the handles.
    struct SMember
    {
        CTaPickableObject::EType type;
        CTaObject* object;
    };
    std::vector<SMember> members;
    for (const auto& member : m_objects)
        members.push_back({member.first->GetType(), member.first->GetAsObject()});
    // The selected flags are kept on purpose: HasSelectedAncestor reads them in the pass below,
    // and clearing them would let children of a selected parent through.
    Clear(true);
    QTaExplorerManager::GetInstance()->DeselectAll();
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();

    std::map<CTaObject*, int> selectedPoints; // owner -> selected points of it
    std::set<CTaObject*> whole;               // owners destroyed whole
    std::vector<SMember> kept;
    for (const SMember& member : members)
    {
        if (!member.object)
            continue;
        // Only the topmost selected movable of a hierarchy is kept, so a parent and its child are
        // not both destroyed separately.
        if (member.object->IsMovable() && HasSelectedAncestor(static_cast<CTaMovable*>(member.object)))
            continue;
        kept.push_back(member);
        switch (member.type)
        {
        case CTaPickableObject::e_type_collision_shape_point:
        case CTaPickableObject::e_type_path_point:
        case CTaPickableObject::e_type_collision_segment_point:
        {
            CTaMovable* owner = static_cast<CTaPoint*>(member.object)->GetPointParent();
            // Nothing has been destroyed at this stage, so leaving here pushes no action either;
            // the selection is already empty, though.
            if (!owner)
                return;
            if (member.type == CTaPickableObject::e_type_collision_segment_point)
            {
                // One selected point is enough to take the whole segment.
                whole.insert(owner);
                break;
            }
            const int selected = ++selectedPoints[owner];
            const bool shape = member.type == CTaPickableObject::e_type_collision_shape_point;
            // A shape must keep at least 3 points and a path at least 2. For a shape of 5 points
            // with 3 selected, the remainder runs 4, 3, 2, and the third point marks the shape as
            // whole.
            if (PointCount(owner) - selected < (shape ? 3 : 2))
                whole.insert(owner);
            break;
        }
        default: break;
        }
    }

    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    std::set<CTaObject*> destroyed;
    int count = 0;
    // Several members can lead to the same object, such as two selected points of one segment. The
    // set lets only the first of them destroy and count it.
    auto destroyOnce = [&](CTaObject* object, bool clearMark) {
        if (!destroyed.insert(object).second)
            return;
        objects->Destroy(object, true, clearMark);
        ++count;
    };
    // A point alone, unless its owner goes whole (marked, or too few points
    // would stay) or has gone already.
    auto destroyPoint = [&](CTaObject* point, int fewest, const std::function<void()>& alone) {
        CTaMovable* owner = static_cast<CTaPoint*>(point)->GetPointParent();
        const int points = PointCount(owner);
        // The fewest argument is one above the minimum the owner must keep: 4 for a shape and 3
        // for a path. A shape of 3 points therefore goes whole rather than dropping to 2.
        if (whole.count(owner) || points < fewest)
            destroyOnce(owner, false);
        else if (!destroyed.count(owner))
        {
            alone();
            ++count;
        }
    };
    for (const SMember& member : kept)
    {
        CTaObject* object = member.object;
        switch (member.type)
        {
        case CTaPickableObject::e_type_entity3:
        case CTaPickableObject::e_type_ruler:
        case CTaPickableObject::e_type_text_zone:
        case CTaPickableObject::e_type_sprite:
        case CTaPickableObject::e_type_particle_system_instance:
        case CTaPickableObject::e_type_light:
        case CTaPickableObject::e_type_dummy_aabb2:
        case CTaPickableObject::e_type_dummy_circle:
        case CTaPickableObject::e_type_dummy_aabb3:
        case CTaPickableObject::e_type_dummy_sphere:
        case CTaPickableObject::e_type_billboard:
        case CTaPickableObject::e_type_camera:
        case CTaPickableObject::e_type_prefab: destroyOnce(object, true); break;
        case CTaPickableObject::e_type_collision_segment: destroyOnce(object, false); break;
        case CTaPickableObject::e_type_collision_segment_point:
            destroyOnce(static_cast<CTaPoint*>(object)->GetPointParent(), false);
            break;
        case CTaPickableObject::e_type_collision_shape_point:
            destroyPoint(object, 4, [&] {
                // The owner is fetched while the point still exists, since it is needed afterwards
                // to find the navigation mesh.
                CTaCollisionShape* shape =
                    static_cast<CTaCollisionShape*>(static_cast<CTaPoint*>(object)->GetPointParent());
                objects->DestroyCollisionShapePoint(static_cast<CTaCollisionShapePoint*>(object));
                // A mesh that contains the shape is triangulated again, because its outline has
                // just lost a point.
                if (CTaNavigationMesh* mesh =
                        CTaNavigationMeshManager::GetInstance()->FindNavigationMeshContaining(shape))
                    mesh->Triangulate();
            });
            break;
        case CTaPickableObject::e_type_collision_shape:
        case CTaPickableObject::e_type_path:
            // When an owner is selected together with some of its points, the points take
            // precedence. A shape of 6 with itself and one point selected loses just that point,
            // unless the first pass marked it as whole.
            if (!selectedPoints.count(object) || whole.count(object))
                destroyOnce(object, false);
            break;
        case CTaPickableObject::e_type_path_point:
            destroyPoint(object, 3,
                         [&] { objects->DestroyPathPoint(static_cast<CTaPathPoint*>(object)); });
            break;
        default: break;
        }
    }
    // Pushed last because the count is final only after the loop. It covers whole objects and
    // points removed alone, one for each.
    CTaEditorActionManager::GetInstance()->Push(
        new CTaEditorActionDestroyObjectList(count, items1, names1, items2, names2));
    m_objects.clear();
}
