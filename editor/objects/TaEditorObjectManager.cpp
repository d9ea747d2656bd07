/*
 * Turns scene objects into the handles the editor lists, selects and shows as explorer rows, and
 * takes them out again. UpdateObjectsInEditor walks the global pools and passes parentless objects
 * to AddObjectInEditor, which registers them by kind and descends into their children;
 * RemoveObjectFromEditor undoes this, children first. The handle list, the address-to-handle map
 * and the kind map must agree, and the two maps are keyed by the address KeyOf gives. Handles with
 * rows are freed with those rows, while rowless ones belong to the manager.
 */
#include "objects/TaEditorObjectManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorer.h"
#include "properties/QTaPropertySheets.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaBillboard.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaPath.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaRuler.h"
#include "objects/TaTextZone.h"
#include "particles/TaParticleSystemInstance.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "documents/TaEditorFileManager.h"
#include "scene/TaMovable.h"
#include "scene/TaObject.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"
#include "shell/TaExtensionsManager.h"

namespace
{

using EType = CTaPickableObject::EType;

// The owner of a point: its point parent, else the object its parent point
// identifier names in the owner manager's pool of the point.
template <class TOwner, class TManager>
TOwner* PointOwner(const CTaPoint* point, TManager* manager)
{
    // A point parent settles the answer alone: if it is of another class the result is null, and
    // the pool is not searched.
    if (CTaMovable* parent = point->GetPointParent())
        return parent->GetRtti().IsDerived(TOwner::TYPE) ? static_cast<TOwner*>(parent) : nullptr;
    CTaManaged* found = manager->FindObject(point->GetPoolIdentifier(), point->GetParentPointIdentifier());
    return found && found->GetRtti().IsDerived(TOwner::TYPE) ? static_cast<TOwner*>(found) : nullptr;
}

// This text is also the key under which an object's rows are looked up in the explorer map, so a
// row and its object must agree on it.
TTaString<char> NameOf(const CTaObject* object) { return object->GetIdentifier().DebugString(); }

// The rows of a map entry, or none.
CTaArray<QTaItemExplorer*> RowsOf(const TTaString<char>& name)
{
    // The result of the search is not needed, since a name without an entry leaves the array empty
    // and RowAt then gives null.
    CTaArray<QTaItemExplorer*> rows;
    QTaExplorerManager::GetInstance()->FindItemInMap(name, rows);
    return rows;
}

// Null past the end, so a missing parent row needs no check by the caller. The index must not be
// negative.
QTaItemExplorer* RowAt(const CTaArray<QTaItemExplorer*>& rows, int index)
{
    return index < rows.GetCount() ? rows[index] : nullptr;
}

// Without a main window nothing counts as loading, and the window is not created just to ask.
bool IsLoadingLevel()
{
    const QTaMainWindow* window = QTaMainWindow::GetExistingInstance();
    return window && window->IsLoadingLevel();
}

// What a type identifier registers as: its kind and its object-explorer row.
struct SRegistration
{
    // A pointer to member, because the identifiers live in the TAID singleton: the table can be
    // constant and the value is read at lookup.
    const CTaIdentifier TAID::*typeIdentifier;
    EType type;
    // Null for points, which go under their owner's row instead of a fixed branch.
    const char* branch;
};

// A new kind needs a row here and a case in KeyOf. Path tangents and camera targets have no row:
// tangents are listed by their control point, and a target is only an entry in the kind map.
const SRegistration kRegistrations[] = {
    {&TAID::billboard, CTaPickableObject::e_type_billboard, "Billboard"},
    {&TAID::camera, CTaPickableObject::e_type_camera, "Camera"},
    {&TAID::collision_segment, CTaPickableObject::e_type_collision_segment, "Collision Segment"},
    {&TAID::collision_segment_point, CTaPickableObject::e_type_collision_segment_point, nullptr},
    {&TAID::collision_shape, CTaPickableObject::e_type_collision_shape, "Collision Shape"},
    {&TAID::collision_shape_point, CTaPickableObject::e_type_collision_shape_point, nullptr},
    {&TAID::dummy_aabb2, CTaPickableObject::e_type_dummy_aabb2, "Dummy AABB2"},
    {&TAID::dummy_aabb3, CTaPickableObject::e_type_dummy_aabb3, "Dummy AABB3"},
    {&TAID::dummy_circle, CTaPickableObject::e_type_dummy_circle, "Dummy Circle"},
    {&TAID::dummy_sphere, CTaPickableObject::e_type_dummy_sphere, "Dummy Sphere"},
    {&TAID::light, CTaPickableObject::e_type_light, "Light"},
    {&TAID::entity2, CTaPickableObject::e_type_sprite, "Entity 2"},
    {&TAID::entity3, CTaPickableObject::e_type_entity3, "Entity 3"},
    {&TAID::particle_system_instance, CTaPickableObject::e_type_particle_system_instance, "Particle System"},
    {&TAID::path, CTaPickableObject::e_type_path, "Path"},
    {&TAID::control_point, CTaPickableObject::e_type_path_point, nullptr},
    {&TAID::prefab, CTaPickableObject::e_type_prefab, "Prefab"},
    {&TAID::ruler, CTaPickableObject::e_type_ruler, "Ruler"},
    {&TAID::text_zone, CTaPickableObject::e_type_text_zone, "Text Zone"},
};

// Null for a type the table lacks; AddObjectInEditor then registers nothing but can still announce
// the object to the extensions.
const SRegistration* FindRegistration(const CTaIdentifier& typeIdentifier)
{
    const TAID* ids = TAID::GetSingleton();
    for (const SRegistration& row : kRegistrations)
        if (ids->*row.typeIdentifier == typeIdentifier)
            return &row;
    return nullptr;
}

// The address the kind map and the handle keep for an object of that kind:
// the object as its own class, which the handle casts the address back to.
void* KeyOf(CTaObject* object, EType type)
{
    // The casts are unchecked, so the kind must match the object's real class. Where a class has
    // several bases its address can differ from that of its CTaObject part, so a lookup with the
    // plain object pointer could miss; going through here keeps stored and searched keys equal.
    switch (type)
    {
    case CTaPickableObject::e_type_entity3: return static_cast<CTaEntity3*>(object);
    case CTaPickableObject::e_type_ruler: return static_cast<CTaRuler*>(object);
    case CTaPickableObject::e_type_text_zone: return static_cast<CTaTextZone*>(object);
    case CTaPickableObject::e_type_sprite: return static_cast<CTaEntity2*>(object);
    case CTaPickableObject::e_type_particle_system_instance: return static_cast<CTaParticleSystemInstance*>(object);
    case CTaPickableObject::e_type_light: return static_cast<CTaLight*>(object);
    case CTaPickableObject::e_type_dummy_aabb2: return static_cast<CTaDummyAABB2*>(object);
    case CTaPickableObject::e_type_dummy_circle: return static_cast<CTaDummyCircle*>(object);
    case CTaPickableObject::e_type_dummy_aabb3: return static_cast<CTaDummyAABB3*>(object);
    case CTaPickableObject::e_type_dummy_sphere: return static_cast<CTaDummySphere*>(object);
    case CTaPickableObject::e_type_billboard: return static_cast<CTaBillboard*>(object);
    case CTaPickableObject::e_type_camera: return static_cast<CTaCamera*>(object);
    case CTaPickableObject::e_type_collision_segment: return static_cast<CTaCollisionSegment*>(object);
    case CTaPickableObject::e_type_collision_segment_point: return static_cast<CTaCollisionSegmentPoint*>(object);
    case CTaPickableObject::e_type_collision_shape: return static_cast<CTaCollisionShape*>(object);
    case CTaPickableObject::e_type_collision_shape_point: return static_cast<CTaCollisionShapePoint*>(object);
    case CTaPickableObject::e_type_path: return static_cast<CTaPath*>(object);
    case CTaPickableObject::e_type_path_point: return static_cast<CTaPathPoint*>(object);
    case CTaPickableObject::e_type_path_tangent_in:
    case CTaPickableObject::e_type_path_tangent_out: return static_cast<CTaPathTangentPoint*>(object);
    case CTaPickableObject::e_type_prefab: return static_cast<CTaPrefab*>(object);
    default: return object;
    }
}

// The same, the kind read from the object's type identifier.
void* KeyOfObject(CTaObject* object)
{
    if (const SRegistration* row = FindRegistration(object->GetTypeIdentifier()))
        return KeyOf(object, row->type);
    // Tangents are not in the table. Both tangent kinds cast to the same class, so either one
    // gives the right key and it does not matter which side this tangent is on.
    if (object->GetTypeIdentifier() == TAID::GetSingleton()->path_tangent_point)
        return KeyOf(object, CTaPickableObject::e_type_path_tangent_in);
    return object;
}

} // namespace

// Created on first use and held by a plain pointer, so no destructor runs for it at program exit,
// when other singletons may already be gone.
CTaEditorObjectManager* CTaEditorObjectManager::GetInstance()
{
    static CTaEditorObjectManager* manager = new CTaEditorObjectManager;
    return manager;
}

CTaEditorObjectManager::~CTaEditorObjectManager() = default;

// The flag is stored even when there is no window to show it. With a window the title is rebuilt
// from the file name each time, so repeated calls do not pile up marks: "cave" becomes "cave *"
// and goes back to "cave".
void CTaEditorObjectManager::SetNeedToSave(bool need)
{
    m_bNeedToSave = need;
    QTaMainWindow* window = QTaMainWindow::GetExistingInstance();
    if (!window)
        return;
    // The name as the user typed it, not the identifier's folded text.
    QString name = QString::fromUtf8(CTaEditorFileManager::GetCurrentFileName().GetText());
    if (need)
        name += " *";
    window->ChangeWindowTitle(name);
}

// --- the list --------------------------------------------------------------------------

void CTaEditorObjectManager::AddObjectInList(CTaPickableObject* handle)
{
    if (!handle)
        return;
    m_objects.push_back(handle);
    // A second handle for the same address takes over the map entry while the first stays in the
    // list; Forget allows for this.
    m_handles[handle->GetAsPointer()] = handle;
}

// Null outside 0 to size - 1, so callers may probe with an index that has gone stale.
CTaPickableObject* CTaEditorObjectManager::GetObjectInList(int index) const
{
    return index >= 0 && index < int(m_objects.size()) ? m_objects[size_t(index)] : nullptr;
}

CTaPickableObject* CTaEditorObjectManager::GetObjectInList(const TTaString<char>& name) const
{
    for (CTaPickableObject* handle : m_objects)
        if (handle->HasName(name))
            return handle;
    return nullptr;
}

// Compares by value, so a temporary handle can be used to find the listed one that equals it.
CTaPickableObject* CTaEditorObjectManager::FindObjectInList(const CTaPickableObject& wanted) const
{
    for (CTaPickableObject* handle : m_objects)
        if (*handle == wanted)
            return handle;
    return nullptr;
}

CTaArray<TTaString<char>> CTaEditorObjectManager::GetAllObjectName() const
{
    CTaArray<TTaString<char>> names;
    for (CTaPickableObject* handle : m_objects)
        names.Add(handle->GetName());
    return names;
}

// Converts the object to its key first, as the map does not hold plain CTaObject addresses.
CTaPickableObject* CTaEditorObjectManager::GetPickableFromObject(CTaObject* object) const
{
    return object ? GetPickableFromPointer(KeyOfObject(object)) : nullptr;
}

// The pointer must already be in the form KeyOf returns; other addresses of the same object may
// not be found.
CTaPickableObject* CTaEditorObjectManager::GetPickableFromPointer(void* pointer) const
{
    const auto found = m_handles.find(pointer);
    return found == m_handles.end() ? nullptr : found->second;
}

// Called once the handle has left the list. The handle must still be alive here, because its
// address is read to find the map entry.
void CTaEditorObjectManager::Forget(CTaPickableObject* handle)
{
    // The entry is erased only if it still names this handle. If handle B was added later for the
    // same address as A, forgetting A must leave B reachable.
    const auto entry = m_handles.find(handle->GetAsPointer());
    if (entry != m_handles.end() && entry->second == handle)
        m_handles.erase(entry);
    // Only a rowless handle is deleted here. One with rows is freed by the explorers, and deleting
    // it here as well would free it twice.
    if (m_rowless.erase(handle))
        delete handle;
}

void CTaEditorObjectManager::RemoveObjectInList(int index)
{
    if (index < 0 || index >= int(m_objects.size()))
        return;
    CTaPickableObject* handle = m_objects[size_t(index)];
    m_objects.erase(m_objects.begin() + index);
    Forget(handle);
}

void CTaEditorObjectManager::RemoveObjectInList(const TTaString<char>& name)
{
    // Runs from the end because each removal shifts the later elements down. With four handles,
    // removing index 2 moves index 3 to 2, which has already been checked. All handles of that
    // name go, not just the first.
    for (int i = int(m_objects.size()) - 1; i >= 0; --i)
        if (m_objects[size_t(i)]->GetName() == name)
            RemoveObjectInList(i);
}

// Takes out one list entry. Null or a handle that is not listed changes nothing, so callers can
// pass on the result of a failed lookup.
void CTaEditorObjectManager::RemoveFirstObjectInList(CTaPickableObject* handle)
{
    if (!handle)
        return;
    const auto found = std::find(m_objects.begin(), m_objects.end(), handle);
    if (found == m_objects.end())
        return;
    m_objects.erase(found);
    Forget(handle);
}

void CTaEditorObjectManager::RemoveAllObjectInList()
{
    // The rowless handles are deleted before the containers are cleared, while their pointers are
    // still known. Handles with rows are only dropped from the list, and the explorers are not
    // touched.
    for (CTaPickableObject* handle : m_rowless)
        delete handle;
    m_rowless.clear();
    m_objects.clear();
    m_handles.clear();
}

bool CTaEditorObjectManager::ObjectAlreadyExits(const TTaString<char>& name) const
{
    CTaArray<QTaItemExplorer*> rows;
    // A name without an entry in the explorer map counts as free, whatever the handle list holds.
    // With an entry, either a listed handle or at least one row makes the name taken.
    if (!QTaExplorerManager::GetInstance()->FindItemInMap(name, rows))
        return false;
    return ObjectExistInList(name) || rows.GetCount() > 0;
}

// Looks only in the global pool; a negative index means there is no such pool and hence no editor
// camera.
bool CTaEditorObjectManager::CameraEditorExist() const
{
    CTaCameraManager* cameras = CTaCameraManager::GetInstance();
    const int32_t pool = cameras->FindPoolIndex(TAID::GetSingleton()->global);
    if (pool < 0)
        return false;
    for (int32_t i = 0; i < cameras->GetObjectCount(pool); ++i)
        if (static_cast<CTaCamera*>(cameras->GetObjectA(pool, i))->IsEditorCamera())
            return true;
    return false;
}

void CTaEditorObjectManager::SelectAllObjects()
{
    // The sheet is bound to the address of the selection's own list, so it is unbound before that
    // list is emptied and bound again once it is filled. An empty selection leaves it unbound.
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
    g_Selection.Clear(false);
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    explorers->DeselectAll();
    // Collision shapes are left out of the selection, though their points, which have handles of
    // their own, are taken.
    for (CTaPickableObject* handle : m_objects)
        if (handle->GetType() != CTaPickableObject::e_type_collision_shape)
            g_Selection.AddObject(handle, false);
    if (g_Selection.IsEmpty())
        return;
    explorers->SelectMultipleObjects(g_Selection.GetObjectList());
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->BindProperties(&g_Selection.GetObjectList());
}

// --- the kind map ------------------------------------------------------------------------

bool CTaEditorObjectManager::FindKind(void* key, CTaPickableObject::EType& type) const
{
    // On a miss the type argument keeps its old value, so the result must be checked before it is
    // used.
    const auto found = m_kinds.find(key);
    if (found == m_kinds.end())
        return false;
    type = found->second;
    return true;
}

// --- registration ------------------------------------------------------------------------

CTaPickableObject* CTaEditorObjectManager::Register(CTaObject* object, EType type, const TTaString<char>& branch,
                                                    const TTaString<char>& folder)
{
    // The same key goes into the kind map and the handle, so both can be found from the object
    // later. Each call makes a new handle; nothing here checks for an existing one.
    void* key = KeyOf(object, type);
    m_kinds[key] = type;
    CTaPickableObject* handle = new CTaPickableObject(type, key);
    const bool segment = type == CTaPickableObject::e_type_collision_segment;
    if (object->IsMovable() && !segment)
        static_cast<CTaMovable*>(object)->UpdateWorldTM(true);
    AddObjectInList(handle);
    // The first parent comes from row 0 of the branch name, the second from row 1 of the folder
    // name. For a point of shape "rock" both names are "rock", so it goes under each of the
    // shape's two rows. A parent that is not found is passed as null.
    CTaArray<QTaItemExplorer*> parents;
    parents.Add(RowAt(RowsOf(branch), 0));
    parents.Add(RowAt(RowsOf(folder), 1));
    QTaExplorerManager::GetInstance()->AddObjectInExplorers(handle, parents);
    return handle;
}

void CTaEditorObjectManager::AddRowlessHandle(EType type, CTaObject* object)
{
    if (!object)
        return;
    void* key = KeyOf(object, type);
    m_kinds[key] = type;
    CTaPickableObject* handle = new CTaPickableObject(type, key);
    if (object->IsMovable())
        static_cast<CTaMovable*>(object)->UpdateWorldTM(true);
    // Marks the handle as owned by the manager: no row will free it, so Forget or
    // RemoveAllObjectInList must.
    m_rowless.insert(handle);
    AddObjectInList(handle);
}

void CTaEditorObjectManager::AddObjectInEditor(CTaObject* object)
{
    if (!object)
        return;
    // An object without a movable parent goes under "Root", otherwise under its parent's name. The
    // parent therefore has to be registered first, which is why children are added after the
    // object itself.
    TTaString<char> folder("Root");
    if (object->IsMovable())
        if (const CTaMovable* parent = static_cast<CTaMovable*>(object)->GetParent())
            folder = NameOf(parent);
    const SRegistration* row = FindRegistration(object->GetTypeIdentifier());
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    if (row)
    {
        TTaString<char> branch(row->branch ? row->branch : "");
        CTaPath* path = nullptr;
        switch (row->type)
        {
        case CTaPickableObject::e_type_collision_segment_point:
            if (CTaCollisionSegment* segment =
                    PointOwner<CTaCollisionSegment>(static_cast<CTaPoint*>(object), CTaCollisionSegmentManager::GetInstance()))
            {
                // The pool may yield a point before its owner. The owner is then registered on the
                // spot, since the point needs the owner's rows as parents.
                branch = folder = NameOf(segment);
                if (!explorers->ItemInMapExists(branch))
                    Register(segment, CTaPickableObject::e_type_collision_segment, "Collision Segment", "Root");
            }
            break;
        case CTaPickableObject::e_type_collision_shape_point:
            if (CTaCollisionShape* shape =
                    PointOwner<CTaCollisionShape>(static_cast<CTaPoint*>(object), CTaCollisionShapeManager::GetInstance()))
            {
                branch = folder = NameOf(shape);
                if (!explorers->ItemInMapExists(branch))
                    Register(shape, CTaPickableObject::e_type_collision_shape, "Collision Shape", "Root");
            }
            break;
        case CTaPickableObject::e_type_path_point:
            path = PointOwner<CTaPath>(static_cast<CTaPoint*>(object), CTaPathManager::GetInstance());
            // A control point without its path is not registered at all.
            if (!path)
                return;
            branch = folder = NameOf(path);
            if (!explorers->ItemInMapExists(branch))
                Register(path, CTaPickableObject::e_type_path, "Path", "Root");
            break;
        default: break;
        }
        Register(object, row->type, branch, folder);
        switch (row->type)
        {
        case CTaPickableObject::e_type_camera:
            // A camera's target has no object of its own, so the address one byte past the
            // camera's key stands for it: a camera at 0x1000 has its target at 0x1001. The address
            // serves as a map key only and must not be read through.
            m_kinds[static_cast<char*>(KeyOf(object, row->type)) + 1] = CTaPickableObject::e_type_camera_target;
            break;
        case CTaPickableObject::e_type_collision_segment:
        {
            // The end points get handles, so they can be found and selected, but no rows.
            // AddChildInEditor skips them for this reason; otherwise they would be listed twice.
            const CTaCollisionSegment* segment = static_cast<CTaCollisionSegment*>(object);
            AddRowlessHandle(CTaPickableObject::e_type_collision_segment_point, segment->GetPoint1());
            AddRowlessHandle(CTaPickableObject::e_type_collision_segment_point, segment->GetPoint2());
            break;
        }
        case CTaPickableObject::e_type_path_point:
        {
            const CTaPathPoint* point = static_cast<CTaPathPoint*>(object);
            AddRowlessHandle(CTaPickableObject::e_type_path_tangent_in, point->GetIn());
            AddRowlessHandle(CTaPickableObject::e_type_path_tangent_out, point->GetOut());
            // The path cannot be null here, as a control point without one has already returned
            // above.
            path->GenerateSplineInterpolators();
            break;
        }
        default: break;
        }
        AddChildInEditor(object);
    }
    // During a level load extensions are not told of single objects. Otherwise children are
    // announced before their parent, since the descent above runs first. Objects of unregistered
    // types are announced too.
    if (!IsLoadingLevel())
        CTaExtensionsManager::GetInstance()->OnCreateObject(object);
}

void CTaEditorObjectManager::AddChildInEditor(CTaObject* object)
{
    if (!object || !object->IsMovable())
        return;
    const CTaArray<CTaMovable*>& children = static_cast<CTaMovable*>(object)->GetChildArray();
    const bool segment = object->GetTypeIdentifier() == TAID::GetSingleton()->collision_segment;
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
        // A segment's end points are its children too; they are listed
        // without rows by the segment's own registration.
        if (segment && children[i]->GetTypeIdentifier() == TAID::GetSingleton()->collision_segment_point)
            continue;
        AddObjectInEditor(children[i]);
    }
}

void CTaEditorObjectManager::RemoveObjectFromEditor(CTaObject* object)
{
    if (!object)
        return;
    // Extensions hear of the removal first, while the object, its children, its handle and its
    // rows are all still in place.
    CTaExtensionsManager::GetInstance()->OnDestroyObject(object);
    RemoveChildFromEditor(object);
    // The points of a path or a shape; those that are the owner's children
    // (with their tangents) have just gone with them, and each object is
    // announced once.
    const TAID* ids = TAID::GetSingleton();
    const CTaMovable* owner = object->IsMovable() ? static_cast<CTaMovable*>(object) : nullptr;
    if (object->GetTypeIdentifier() == ids->path)
    {
        const CTaPath* path = static_cast<CTaPath*>(object);
        for (int i = 0; i < path->GetPointCount(); ++i)
        {
            CTaPathPoint* point = path->GetPoint(i);
            // Of three points with two parented to the path, those two went in
            // RemoveChildFromEditor and only the third is removed here. Without this test the
            // first two would be announced twice.
            if (point->GetParent() == owner)
                continue;
            RemoveObjectFromEditor(point->GetIn());
            RemoveObjectFromEditor(point->GetOut());
            RemoveObjectFromEditor(point);
        }
    }
    else if (object->GetTypeIdentifier() == ids->collision_shape)
    {
        const CTaCollisionShape* shape = static_cast<CTaCollisionShape*>(object);
        for (int i = 0; i < shape->GetPointCount(); ++i)
            if (shape->GetPoint(i)->GetParent() != owner)
                RemoveObjectFromEditor(shape->GetPoint(i));
    }
    const TTaString<char> name = NameOf(object);
    // The handle is looked up before anything is dropped, because RemoveFirstObjectInList erases
    // the map entry this relies on. An object that was never registered gives null, which the list
    // removal ignores.
    CTaPickableObject* handle = GetPickableFromObject(object);
    // The handle is freed with its rows: it must not stay selected.
    if (handle)
        g_Selection.RemoveObject(handle);
    RemoveFirstObjectInList(handle);
    QTaExplorerManager::GetInstance()->RemoveObjectInExplorers(name);
    m_kinds.erase(KeyOfObject(object));
}

void CTaEditorObjectManager::RemoveChildFromEditor(CTaObject* object)
{
    if (!object || !object->IsMovable())
        return;
    // A copy: removing a child may change the array.
    const CTaArray<CTaMovable*> children = static_cast<CTaMovable*>(object)->GetChildArray();
    for (int32_t i = 0; i < children.GetCount(); ++i)
        RemoveObjectFromEditor(children[i]);
}

void CTaEditorObjectManager::UpdateObjectsInEditor()
{
    // The kind map is emptied even when another view is active. The handle list is not emptied
    // here, and registering always makes new handles, so a list still filled would gain second
    // ones.
    m_kinds.clear();
    if (g_EditorInterface.GetActivedView() != ITaEditorInterface::e_active_view_level)
        return;
    const TAID* ids = TAID::GetSingleton();
    CTaPooledObjectManagerManager* managers = CTaPooledObjectManagerManager::GetInstance();
    for (int32_t m = 0; m < managers->GetManagerCount(); ++m)
    {
        CTaPooledObjectManager* manager = managers->GetManager(m);
        const int32_t pool = manager->FindPoolIndex(ids->global);
        if (pool < 0)
            continue;
        // A copy: registering may add objects (points) to the pool.
        const CTaArray<CTaManaged*> objects = manager->GetPool(pool)->GetObjects();
        for (int32_t i = 0; i < objects.GetCount(); ++i)
        {
            // Pools hold managed items of several sorts; those that are not scene objects are
            // skipped.
            CTaObject* object = dynamic_cast<CTaObject*>(objects[i]);
            if (!object)
                continue;
            const CTaIdentifier& identifier = object->GetIdentifier();
            // Names starting with '@' and the empty identifier stay out of the editor.
            const char* name = identifier.GetName();
            if ((name && name[0] == '@') || identifier == ids->empty_identifier)
                continue;
            // A child is reached through its parent's registration; taking it here as well would
            // register it twice.
            if (object->IsMovable() && static_cast<CTaMovable*>(object)->GetParent())
                continue;
            AddObjectInEditor(object);
        }
    }
}

// --- names ---------------------------------------------------------------------------------

CTaIdentifier CTaEditorObjectManager::GenerateAutoNameIdentifier(const TTaString<char>& text) const
{
    return CTaPooledObjectManagerManager::GetInstance()->GenerateIdentifierSuffix(CTaIdentifier(text.GetText()));
}

namespace
{

// Lowers ASCII letters of the name only and leaves the prefix as it is, then tries numbers until
// no global object has the result: prefix "m_" and "Rock" give "m_rock_001", or "m_rock_002" if
// that is taken. The width is a minimum, so 1000 follows 999. Nothing is reserved: until an object
// takes the name, the next call returns the same one.
CTaIdentifier FreeLowerCaseName(const TTaString<char>& prefix, const TTaString<char>& name)
{
    std::string lower(name.GetText());
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    // No length limit: the number is appended to the whole text.
    const std::string base = std::string(prefix.GetText()) + lower + "_";
    const CTaIdentifier& global = TAID::GetSingleton()->global;
    CTaPooledObjectManagerManager* managers = CTaPooledObjectManagerManager::GetInstance();
    for (int n = 1;; ++n)
    {
        char number[16];
        std::snprintf(number, sizeof(number), "%03d", n);
        const CTaIdentifier candidate((base + number).c_str());
        if (!managers->FindObject(global, candidate))
            return candidate;
    }
}

} // namespace

CTaIdentifier CTaEditorObjectManager::GenerateAutoNameIdentifierMesh(CTaEntity3Manager* manager,
                                                                    const TTaString<char>& name) const
{
    return FreeLowerCaseName(manager->GetNamePrefix(), name);
}

CTaIdentifier CTaEditorObjectManager::GenerateAutoNameIdentifierPrefab(CTaPrefabManager* manager,
                                                                      const TTaString<char>& name) const
{
    return FreeLowerCaseName(manager->GetNamePrefix(), name);
}

// Nothing changes when no listed handle has the old name. The new name is not tested for being
// free, so the caller must do that.
void CTaEditorObjectManager::ChangeObjectName(const TTaString<char>& oldName, const TTaString<char>& newName)
{
    CTaPickableObject* handle = GetObjectInList(oldName);
    if (!handle)
        return;
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    // Copied before the map entry is removed, because the same rows are entered again under the
    // new name at the end.
    const CTaArray<QTaItemExplorer*> rows = RowsOf(oldName);
    QTaItemExplorer* objectRow = RowAt(rows, 0);
    const EType type = handle->GetType();
    if (objectRow && (type == CTaPickableObject::e_type_collision_shape || type == CTaPickableObject::e_type_path ||
                      type == CTaPickableObject::e_type_prefab))
    {
        const std::string from(oldName.GetText());
        // Point and member rows can carry the owner's name in their own. Renaming "cave" to "hall"
        // turns "cave_01" into "hall_01"; only the first occurrence is replaced. Only the first
        // row's children are walked, and each one's counterpart is reached through GetOtherItem.
        for (int i = 0; i < objectRow->rowCount(); ++i)
        {
            QTaItemExplorer* child = static_cast<QTaItemExplorer*>(objectRow->child(i));
            const std::string text = child->text().toStdString();
            std::string renamed = text;
            // An empty old name would be found at position 0 and put the new name in front of
            // every child's text.
            const size_t at = from.empty() ? std::string::npos : text.find(from);
            if (at != std::string::npos)
                renamed.replace(at, from.size(), newName.GetText());
            const TTaString<char> childOld(text.c_str()), childNew(renamed.c_str());
            CTaArray<QTaItemExplorer*> childRows;
            // The rows are fetched before the old entry goes, then stored under the new text. A
            // child whose text lacks the old name is entered again unchanged.
            explorers->FindItemInMap(childOld, childRows);
            explorers->RemoveItemInMap(childOld);
            explorers->AddItemInMap(childNew, childRows);
            child->ChangeName(QString::fromStdString(renamed));
            if (QTaItemExplorer* other = child->GetOtherItem())
                other->ChangeName(QString::fromStdString(renamed));
        }
    }
    // A handle may have no object behind it; its rows and map entry are still renamed.
    if (CTaObject* object = handle->GetAsObject())
        object->RenameObject(CTaIdentifier(newName.GetText()));
    explorers->RemoveItemInMap(oldName);
    explorers->AddItemInMap(newName, rows);
    for (int i = 0; i < rows.GetCount(); ++i)
        if (rows[i])
            rows[i]->ChangeName(QString::fromUtf8(newName.GetText()));
}
