/*
 * Puts new level objects into the engine and the editor as undoable steps. An action holds its
 * object from before Do, and Undo takes that object out but keeps the pointer, so a redo brings
 * back the same object and not a copy. The done flag decides who frees it: at 0 the action does,
 * at 1 the object is left where Do put it. A template holds the shared path; cameras, collision
 * segments, paths and particle systems replace parts of it with their own Do or Undo, and 3D
 * entities write and read themselves so that their mesh travels by name.
 */
#include "undo/TaEditorActionCreate.h"

#include "explorers/QTaExplorerManager.h"
#include "properties/QTaPropertySheets.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaBillboardManager.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaFontManager.h"
#include "objects/TaMesh.h"
#include "objects/TaMeshManager.h"
#include "objects/TaPickableContainer.h"
#include "viewport/QTaCameraList.h"

// Empties the selection and the explorers' selected rows together, so the two stay in step when an
// object appears or goes. The property sheet is unbound only on request, and only when one exists.
void CTaEditorActionCreate::ClearSelections(bool unbindSheet)
{
    g_Selection.Clear(false);
    QTaExplorerManager::GetInstance()->DeselectAll();
    if (unbindSheet && g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
}

// --- the shared part ---------------------------------------------------------------------

template <class T>
T* TTaEditorActionObjectCreate<T>::MakeBlank()
{
    // Serves the kinds that can be built from a pool and a name alone; the object gets the empty
    // identifier until a node is read into it. The kinds that need other arguments have the
    // specialisations below.
    return new T(PoolIdentifier(), TAID::GetSingleton()->empty_identifier);
}

// The camera takes a third argument, false here as in the constructor that builds a camera from
// its settings. The language wants a specialisation declared before the general body is
// instantiated, so it must stay above the instantiation list.
template <>
CTaCamera* TTaEditorActionObjectCreate<CTaCamera>::MakeBlank()
{
    return new CTaCamera(PoolIdentifier(), TAID::GetSingleton()->empty_identifier, false);
}

// A prefab takes two identifiers after its pool, the name and the resource, and both start empty
// here.
template <>
CTaPrefab* TTaEditorActionObjectCreate<CTaPrefab>::MakeBlank()
{
    const CTaIdentifier& empty = TAID::GetSingleton()->empty_identifier;
    return new CTaPrefab(PoolIdentifier(), empty, empty);
}

// Deletes the object only while the action is not done: after Do it is in the engine and the
// editor, and deleting it would leave them with a dangling pointer. The pointer is cleared in both
// cases, so a second call does nothing.
template <class T>
void TTaEditorActionObjectCreate<T>::FreeObject()
{
    if (m_pObject && !IsDone())
    {
        m_pObject->Release();
        delete m_pObject;
    }
    m_pObject = nullptr;
}

// Answers the object only if the engine holds this very one under the action's name. If the action
// was undone and another object has since taken the name "crate", the lookup finds that other
// object, the pointers differ and the answer is null. A missing manager also gives null.
template <class T>
T* TTaEditorActionObjectCreate<T>::GetInEngine() const
{
    if (!m_pObject)
        return nullptr;
    CTaPooledObjectManager* manager =
        CTaPooledObjectManagerManager::GetInstance()->FindManager(m_pObject->GetManagerIdentifier());
    CTaManaged* found = manager ? manager->FindObject(PoolIdentifier(), m_name) : nullptr;
    // FindObject answers the base type, so the object is cast to it first; with base classes
    // involved, the two addresses need not be equal before the cast.
    return found == static_cast<CTaManaged*>(m_pObject) ? m_pObject : nullptr;
}

// The action keeps no position of its own: the value goes straight to the object, and a later Do
// puts the object in as it then stands. Without an object the call does nothing.
template <class T>
void TTaEditorActionObjectCreate<T>::SetPosition(const CTaVector3& position)
{
    if (m_pObject)
        m_pObject->SetRelativePosition(position, true);
}

// Adds a node under parent, named after the action's kind, and lets the object fill it. With no
// parent or no object nothing is added and the answer is false.
template <class T>
bool TTaEditorActionObjectCreate<T>::SerializeTo(CTaScriptTreeNode* parent)
{
    if (!parent || !m_pObject)
        return false;
    CTaScriptTreeNode* node = new CTaScriptTreeNode(CTaIdentifier(m_nodeName));
    // The node joins the parent before the object writes, so it stays there even when the object
    // answers false.
    parent->AddChild(node);
    return m_pObject->SerializeTo(node);
}

// Replaces whatever the action held by a blank object and lets that read the node; the object's
// answer is passed on.
template <class T>
bool TTaEditorActionObjectCreate<T>::SerializeFrom(CTaScriptTreeNode* node)
{
    // Must come before the new object is stored, or an object the action still owns would leak. If
    // the action is done, the old object is not deleted, only forgotten.
    FreeObject();
    m_pObject = MakeBlank();
    return m_pObject->SerializeFrom(node);
}

// The usual Do. The object must exist, since it is used without a test. The selection is cleared
// first when asked, then the done flag is set, and the object enters the engine before the editor.
template <class T>
void TTaEditorActionObjectCreate<T>::DoShape(bool clear, bool unbindSheet)
{
    if (clear)
        ClearSelections(unbindSheet);
    CTaEditorAction::Do();
    m_pObject->AddObjectIntoEngine();
    CTaEditorObjectManager::GetInstance()->AddObjectInEditor(m_pObject);
}

// Mirrors DoShape: the object leaves the editor first and the engine last, so the editor does not
// list an object the engine has already dropped. The pointer stays for a redo, and with the done
// flag back at 0 the action is again the one that frees the object.
template <class T>
void TTaEditorActionObjectCreate<T>::UndoShape(bool clear, bool unbindSheet)
{
    if (clear)
        ClearSelections(unbindSheet);
    CTaEditorAction::Undo();
    CTaEditorObjectManager::GetInstance()->RemoveObjectFromEditor(m_pObject);
    m_pObject->RemoveObjectFromEngine(true);
}

// The template's bodies stand in this file, so every kind is instantiated here for other source
// files to link against. A new kind needs its own line, placed after the MakeBlank
// specialisations.
template class TTaEditorActionObjectCreate<CTaBillboard>;
template class TTaEditorActionObjectCreate<CTaCamera>;
template class TTaEditorActionObjectCreate<CTaCollisionSegment>;
template class TTaEditorActionObjectCreate<CTaCollisionShape>;
template class TTaEditorActionObjectCreate<CTaPath>;
template class TTaEditorActionObjectCreate<CTaDummyAABB2>;
template class TTaEditorActionObjectCreate<CTaDummyAABB3>;
template class TTaEditorActionObjectCreate<CTaDummyCircle>;
template class TTaEditorActionObjectCreate<CTaDummySphere>;
template class TTaEditorActionObjectCreate<CTaEntity2>;
template class TTaEditorActionObjectCreate<CTaEntity3>;
template class TTaEditorActionObjectCreate<CTaLight>;
template class TTaEditorActionObjectCreate<CTaParticleSystemInstance>;
template class TTaEditorActionObjectCreate<CTaPrefab>;
template class TTaEditorActionObjectCreate<CTaRuler>;
template class TTaEditorActionObjectCreate<CTaTextZone>;

namespace
{

// Looked up at each call and not copied into a static, so the identifier table is not touched
// before an action is built.
const CTaIdentifier& Empty() { return TAID::GetSingleton()->empty_identifier; }

} // namespace

// --- per kind ------------------------------------------------------------------------------

CTaEditorActionBillboardCreate::CTaEditorActionBillboardCreate(
    const CTaIdentifier& name, CTaLayer* layer, const CTaVector3& position, const CTaBillboard::EBillboardType& type,
    CTaTexture* texture, CTaStringTableEntry* entry, CTaFont* font, const CTaVector2& size, const EBlendFunction& blend,
    const CTaBillboard::EBillboardFacing& facing, bool zSorted, const CTaRGBA<float>& colour)
    : TTaEditorActionObjectCreate(name, "stack_action_create_billboard")
{
    m_pObject = new CTaBillboard(PoolIdentifier(), name, position, type, texture, entry, font, size, blend, facing,
                                 zSorted, colour);
    // The object only learns its layer here. It is not in the engine yet, as that waits for Do,
    // and an action dropped before Do must be able to delete it. The other kinds that make this
    // call do so at the same stage.
    m_pObject->SetLayerWithoutAddInLayer(layer);
}

// The action's name is empty because the data comes from the node. SerializeFrom is virtual, but
// during construction the call goes to the version known to this class, here the shared one that
// makes a blank and reads into it. The other node constructors that make this call work alike.
CTaEditorActionBillboardCreate::CTaEditorActionBillboardCreate(CTaScriptTreeNode* node)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_billboard")
{
    SerializeFrom(node);
}

CTaEditorActionCameraCreate::CTaEditorActionCameraCreate(const CTaIdentifier& name, const CTaCamera::EType& type,
                                                         const CTaVector3& position, const CTaVector3& target,
                                                         float zNear, float zFar, float fovY)
    : TTaEditorActionObjectCreate(name, "stack_action_create_camera")
{
    // No layer is passed or set for a camera; the false matches the one MakeBlank gives.
    m_pObject = new CTaCamera(PoolIdentifier(), name, false, type, position, target, zNear, zFar, fovY);
}

CTaEditorActionCameraCreate::CTaEditorActionCameraCreate(CTaScriptTreeNode* node)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_camera")
{
    SerializeFrom(node);
}

// Like SetPosition, changes the object directly and does nothing when there is none.
void CTaEditorActionCameraCreate::SetTarget(const CTaVector3& target)
{
    if (m_pObject)
        m_pObject->SetTarget(target);
}

// The camera joins the list last, when it is already in the engine and the editor. Without a
// camera list the rest still happens.
void CTaEditorActionCameraCreate::Do()
{
    DoShape(true, true);
    if (g_pCameraList)
        g_pCameraList->AddCameraInList(m_pObject);
}

// Repeats the steps of UndoShape instead of calling it, because the view, the camera list and the
// kind entries have to be dealt with between leaving the editor and leaving the engine.
void CTaEditorActionCameraCreate::Undo()
{
    ClearSelections(true);
    CTaEditorAction::Undo();
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    objects->RemoveObjectFromEditor(m_pObject);
    // Done while the camera is still in the engine, so that the view is not left on a camera that
    // has been taken out.
    TaHandViewBackToEditorCamera(m_pObject);
    if (g_pCameraList)
        g_pCameraList->RemoveCameraInList(m_pObject);
    objects->RemoveKind(m_pObject);
    // The address one byte into the camera serves as a second key beside the camera's own. It is
    // only passed on as a value here and not read through, and both keys have to go.
    objects->RemoveKind(reinterpret_cast<char*>(m_pObject) + 1);
    m_pObject->RemoveObjectFromEngine(true);
    // Comes after the removal from the engine, so the refresh no longer meets this camera there.
    if (g_pCameraList)
        g_pCameraList->UpdateCameraList();
}

CTaEditorActionCollisionSegmentCreate::CTaEditorActionCollisionSegmentCreate(const CTaIdentifier& name,
                                                                             const CTaVector2& p1,
                                                                             const CTaVector2& p2, float radius)
    : TTaEditorActionObjectCreate(name, "stack_action_create_collision_segment")
{
    m_pObject = new CTaCollisionSegment(PoolIdentifier(), name, p1, p2, radius);
}

CTaEditorActionCollisionSegmentCreate::CTaEditorActionCollisionSegmentCreate(CTaScriptTreeNode* node)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_collision_segment")
{
    SerializeFrom(node);
}

// Moves one end of the segment, which lets the ends be set separately after construction; the
// other end keeps its value. SetP2 does the same for the second end.
void CTaEditorActionCollisionSegmentCreate::SetP1(const CTaVector2& position)
{
    if (m_pObject)
        m_pObject->SetP1(position);
}

void CTaEditorActionCollisionSegmentCreate::SetP2(const CTaVector2& position)
{
    if (m_pObject)
        m_pObject->SetP2(position);
}

// Differs from DoShape in what the editor receives: the segment itself goes into the engine, but
// its two end points are registered as the editor's objects. For a segment from (0, 0) to (4, 0)
// the editor gets two entries, one for each end, and none for the segment.
void CTaEditorActionCollisionSegmentCreate::Do()
{
    ClearSelections(true);
    CTaEditorAction::Do();
    m_pObject->AddObjectIntoEngine();
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    objects->AddObjectInEditor(m_pObject->GetPoint1());
    objects->AddObjectInEditor(m_pObject->GetPoint2());
}

CTaEditorActionCollisionShapeCreate::CTaEditorActionCollisionShapeCreate(const CTaIdentifier& pool,
                                                                         const CTaIdentifier& name)
    : TTaEditorActionObjectCreate(name, "stack_action_create_collision_shape")
{
    // The pool comes from the caller, while a shape rebuilt from a node starts in the pool
    // PoolIdentifier gives.
    m_pObject = new CTaCollisionShape(pool, name);
}

CTaEditorActionCollisionShapeCreate::CTaEditorActionCollisionShapeCreate(CTaScriptTreeNode* node)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_collision_shape")
{
    SerializeFrom(node);
}

CTaEditorActionPathCreate::CTaEditorActionPathCreate(const CTaIdentifier& pool, const CTaIdentifier& name)
    : TTaEditorActionObjectCreate(name, "stack_action_create_path")
{
    // Takes only a pool and a name, so the path is built without any points passed in.
    m_pObject = new CTaPath(pool, name);
}

CTaEditorActionPathCreate::CTaEditorActionPathCreate(CTaScriptTreeNode* node)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_path")
{
    SerializeFrom(node);
}

// Leaves the selection, the explorers and the property sheet as they are, unlike the kinds that
// clear them first.
void CTaEditorActionPathCreate::Do()
{
    DoShape(false, false);
    // Runs on each Do, redo included, so the interpolators are made anew from the path as it is at
    // that moment.
    m_pObject->GenerateSplineInterpolators();
}

CTaEditorActionDummyAABB2Create::CTaEditorActionDummyAABB2Create(const CTaIdentifier& name, CTaLayer* layer,
                                                                 const CTaVector3& position,
                                                                 const CTaEulerAngles& rotation,
                                                                 const CTaVector3& scale)
    : TTaEditorActionObjectCreate(name, "stack_action_create_dummy_aabb2")
{
    // The local box runs from -1 to 1 on both axes, 2 units a side around the origin. It is the
    // same for each new dummy, so a different size has to come from the scale.
    m_pObject = new CTaDummyAABB2(PoolIdentifier(), name, true, position, rotation, scale,
                                  CTaAABB2(CTaVector2(-1, -1), CTaVector2(1, 1)));
    m_pObject->SetLayerWithoutAddInLayer(layer);
}

CTaEditorActionDummyAABB2Create::CTaEditorActionDummyAABB2Create(CTaScriptTreeNode* node)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_dummy_aabb2")
{
    SerializeFrom(node);
}

CTaEditorActionDummyAABB3Create::CTaEditorActionDummyAABB3Create(const CTaIdentifier& name, CTaLayer* layer,
                                                                 const CTaVector3& position,
                                                                 const CTaEulerAngles& rotation,
                                                                 const CTaVector3& scale)
    : TTaEditorActionScaledDummyCreate(name, "stack_action_create_dummy_aabb3")
{
    // The same unit box in three dimensions, from -1 to 1 on each axis, with the size again left
    // to the scale.
    m_pObject = new CTaDummyAABB3(PoolIdentifier(), name, true, position, rotation, scale,
                                  CTaAABB3(CTaVector3(-1, -1, -1), CTaVector3(1, 1, 1)));
    m_pObject->SetLayerWithoutAddInLayer(layer);
}

CTaEditorActionDummyAABB3Create::CTaEditorActionDummyAABB3Create(CTaScriptTreeNode* node)
    : TTaEditorActionScaledDummyCreate(Empty(), "stack_action_create_dummy_aabb3")
{
    SerializeFrom(node);
}

CTaEditorActionDummyCircleCreate::CTaEditorActionDummyCircleCreate(const CTaIdentifier& name, CTaLayer* layer,
                                                                   const CTaVector3& position,
                                                                   const CTaEulerAngles& rotation,
                                                                   const CTaVector3& scale)
    : TTaEditorActionScaledDummyCreate(name, "stack_action_create_dummy_circle")
{
    // No radius is passed: position, rotation and scale are all the circle is given.
    m_pObject = new CTaDummyCircle(PoolIdentifier(), name, true, position, rotation, scale);
    m_pObject->SetLayerWithoutAddInLayer(layer);
}

CTaEditorActionDummyCircleCreate::CTaEditorActionDummyCircleCreate(CTaScriptTreeNode* node)
    : TTaEditorActionScaledDummyCreate(Empty(), "stack_action_create_dummy_circle")
{
    SerializeFrom(node);
}

CTaEditorActionDummySphereCreate::CTaEditorActionDummySphereCreate(const CTaIdentifier& name, CTaLayer* layer,
                                                                   const CTaVector3& position,
                                                                   const CTaEulerAngles& rotation,
                                                                   const CTaVector3& scale)
    : TTaEditorActionScaledDummyCreate(name, "stack_action_create_dummy_sphere")
{
    // As with the circle, the sphere gets no radius of its own, only the transform.
    m_pObject = new CTaDummySphere(PoolIdentifier(), name, true, position, rotation, scale);
    m_pObject->SetLayerWithoutAddInLayer(layer);
}

CTaEditorActionDummySphereCreate::CTaEditorActionDummySphereCreate(CTaScriptTreeNode* node)
    : TTaEditorActionScaledDummyCreate(Empty(), "stack_action_create_dummy_sphere")
{
    SerializeFrom(node);
}

CTaEditorActionEntity2Create::CTaEditorActionEntity2Create(const CTaIdentifier& name, CTaLayer* layer,
                                                           const CTaEntity2::EPivot& pivot,
                                                           const CTaVector3& position, const CTaEulerAngles& rotation,
                                                           const CTaVector3& scale, const CTaIdentifier& spriteLibrary,
                                                           const CTaIdentifier& sprite, const EBlendFunction& blend,
                                                           const CTaRGBA<float>& colour)
    : TTaEditorActionObjectCreate(name, "stack_action_create_entity2")
{
    // The sprite is given by the identifiers of its library and itself; nothing is looked up here,
    // so this constructor does not test whether they exist.
    m_pObject = new CTaEntity2(PoolIdentifier(), name, true, pivot, position, rotation, scale, spriteLibrary, sprite,
                               blend, colour);
    m_pObject->SetLayerWithoutAddInLayer(layer);
}

CTaEditorActionEntity2Create::CTaEditorActionEntity2Create(CTaScriptTreeNode* node)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_entity2")
{
    SerializeFrom(node);
}

// For a static mesh, which is set on the entity as passed. A null mesh is allowed and leaves the
// entity without one. The overload below differs only in the mesh type, so a caller with no mesh
// must pass a typed null pointer; a bare nullptr would be ambiguous.
CTaEditorActionEntity3Create::CTaEditorActionEntity3Create(const CTaIdentifier& name, CTaLayer* layer,
                                                           const CTaVector3& position, const CTaEulerAngles& rotation,
                                                           const CTaVector3& scale, CTaMesh* mesh)
    : TTaEditorActionObjectCreate(name, "stack_action_create_entity3")
{
    m_pObject = new CTaEntity3(PoolIdentifier(), name, true, position, rotation, scale);
    m_pObject->SetLayerWithoutAddInLayer(layer);
    if (mesh)
    {
        // The name is kept beside the entity because SerializeTo writes the mesh from it.
        m_meshName = mesh->GetIdentifier();
        m_pObject->SetMesh(mesh);
    }
}

// For a dynamic mesh, marked by m_bDynamic. The pointer passed in serves only to get the name; the
// mesh set on the entity is the one the dynamic mesh manager holds under that name.
CTaEditorActionEntity3Create::CTaEditorActionEntity3Create(const CTaIdentifier& name, CTaLayer* layer,
                                                           const CTaVector3& position, const CTaEulerAngles& rotation,
                                                           const CTaVector3& scale, CTaMeshDynamic* mesh)
    : TTaEditorActionObjectCreate(name, "stack_action_create_entity3"), m_bDynamic(true)
{
    m_pObject = new CTaEntity3(PoolIdentifier(), name, true, position, rotation, scale);
    m_pObject->SetLayerWithoutAddInLayer(layer);
    if (mesh)
    {
        m_meshName = mesh->GetIdentifier();
        // When the manager does not know the name the entity gets no mesh, but the name is still
        // kept and written out.
        if (CTaMeshDynamic* found = CTaMeshDynamicManager::GetInstance()->FindMesh(m_meshName))
            m_pObject->SetMesh(found);
    }
}

CTaEditorActionEntity3Create::CTaEditorActionEntity3Create(CTaScriptTreeNode* node)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_entity3")
{
    SerializeFrom(node);
}

// Follows the shared version, except that the entity writes all but its mesh and the action adds
// the mesh by name.
bool CTaEditorActionEntity3Create::SerializeTo(CTaScriptTreeNode* parent)
{
    if (!parent || !m_pObject)
        return false;
    CTaScriptTreeNode* node = new CTaScriptTreeNode(CTaIdentifier(m_nodeName));
    parent->AddChild(node);
    const bool written = m_pObject->SerializeToWithoutMesh(node);
    // Added even when the entity answered false; the result returned is the entity's alone.
    node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("mesh"), m_meshName.DebugString()));
    return written;
}

// Reads the entity and the mesh name but sets no mesh on it. A null node leaves a blank entity and
// still answers true, and so does any other node, since the entity's own answer is not used.
bool CTaEditorActionEntity3Create::SerializeFrom(CTaScriptTreeNode* node)
{
    FreeObject();
    m_pObject = MakeBlank();
    if (!node)
        return true;
    m_pObject->SerializeFromWithoutSetMesh(node);
    const TTaString<char>& mesh = node->GetAttributeValueAsString(CTaIdentifier("mesh"));
    // A missing or empty attribute gives the empty identifier, so text is turned into an
    // identifier only when there is some.
    m_meshName = mesh.IsEmpty() ? Empty() : CTaIdentifier(mesh.GetText());
    return true;
}

CTaEditorActionLightCreate::CTaEditorActionLightCreate(const CTaIdentifier& name, CTaLayer* layer,
                                                       const CTaVector3& position, const CTaRGBA<float>& colour,
                                                       float multiplier, float attenuationNear, float attenuationFar)
    : TTaEditorActionObjectCreate(name, "stack_action_create_light")
{
    // A light is given neither rotation nor scale; its reach comes from the near and far
    // attenuation distances.
    m_pObject = new CTaLight(PoolIdentifier(), name, true, position, colour, multiplier, attenuationNear,
                             attenuationFar);
    m_pObject->SetLayerWithoutAddInLayer(layer);
}

CTaEditorActionLightCreate::CTaEditorActionLightCreate(CTaScriptTreeNode* node)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_light")
{
    SerializeFrom(node);
}

CTaEditorActionParticleSystemInstanceCreate::CTaEditorActionParticleSystemInstanceCreate(
    const CTaIdentifier& name, CTaLayer* layer, const CTaIdentifier& system, const CTaVector3& position,
    const CTaEulerAngles& rotation, const CTaVector3& scale)
    : TTaEditorActionObjectCreate(name, "stack_action_create_particle_system")
{
    // The colour starts at 1 in all four channels, opaque white.
    m_pObject = new CTaParticleSystemInstance(PoolIdentifier(), name, true, system, position, rotation, scale,
                                              CTaRGBA<float>(1, 1, 1, 1));
    m_pObject->SetLayerWithoutAddInLayer(layer);
    // Started already at construction, before Do has put the system into the engine.
    m_pObject->Start();
}

CTaEditorActionParticleSystemInstanceCreate::CTaEditorActionParticleSystemInstanceCreate(CTaScriptTreeNode* node)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_particle_system")
{
    SerializeFrom(node);
}

// Leaves the selection alone and starts the system again once it is in the engine, so a redo after
// an undo also restarts it.
void CTaEditorActionParticleSystemInstanceCreate::Do()
{
    CTaEditorAction::Do();
    m_pObject->AddObjectIntoEngine();
    m_pObject->Start();
    CTaEditorObjectManager::GetInstance()->AddObjectInEditor(m_pObject);
}

CTaEditorActionPrefabCreate::CTaEditorActionPrefabCreate(const CTaIdentifier& pool, const CTaIdentifier& name,
                                                         const CTaIdentifier& resource, CTaLayer* layer,
                                                         const CTaVector3& position, const CTaEulerAngles& rotation,
                                                         const CTaVector3& scale)
    : TTaEditorActionObjectCreate(name, "stack_action_create_prefab")
{
    // The layer goes in through the prefab's constructor, so no separate call to set it follows.
    m_pObject = new CTaPrefab(pool, name, resource, layer, position, rotation, scale);
}

CTaEditorActionPrefabCreate::CTaEditorActionPrefabCreate(CTaScriptTreeNode*)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_prefab")
{
}

CTaEditorActionRulerCreate::CTaEditorActionRulerCreate(const CTaIdentifier& name, CTaLayer* layer,
                                                       const CTaVector3& position, const CTaEulerAngles&,
                                                       const CTaVector3&, const CTaRuler::EAxis& axis, bool enabled)
    : TTaEditorActionObjectCreate(name, "stack_action_create_ruler")
{
    // Only the axis, the position and the enabled flag reach the ruler. The rotation and scale
    // parameters are unnamed and have no effect on it.
    m_pObject = new CTaRuler(PoolIdentifier(), name, true, axis, position, enabled);
    m_pObject->SetLayerWithoutAddInLayer(layer);
}

CTaEditorActionRulerCreate::CTaEditorActionRulerCreate(CTaScriptTreeNode* node)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_ruler")
{
    SerializeFrom(node);
}

CTaEditorActionTextZoneCreate::CTaEditorActionTextZoneCreate(const CTaIdentifier& name, CTaLayer* layer,
                                                             const CTaVector3& position,
                                                             const CTaEulerAngles& rotation, const CTaVector3& scale,
                                                             const CTaAABB2& box, const CTaTextZone::EAlign& align,
                                                             bool flag, const CTaIdentifier& font,
                                                             const CTaRGBA<float>& colour)
    : TTaEditorActionObjectCreate(name, "stack_action_create_text_zone")
{
    // The font arrives as an identifier and is looked up at this moment, so the zone holds the
    // font manager's answer and not the name.
    m_pObject = new CTaTextZone(PoolIdentifier(), name, true, box, position, rotation, scale, align, flag,
                                CTaFontManager::GetInstance()->FindFont(font), colour);
    m_pObject->SetLayerWithoutAddInLayer(layer);
    // Gives a new zone something to show until its text is edited; a zone rebuilt from a node does
    // not pass through here.
    m_pObject->SetText(TTaString<wchar_t>(L"default text"));
}

CTaEditorActionTextZoneCreate::CTaEditorActionTextZoneCreate(CTaScriptTreeNode* node)
    : TTaEditorActionObjectCreate(Empty(), "stack_action_create_text_zone")
{
    SerializeFrom(node);
}
