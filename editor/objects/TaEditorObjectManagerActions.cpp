// CTaEditorObjectManager: creation, points, duplication and destruction
// (the list, registration and names are in TaEditorObjectManager.cpp).
#include "objects/TaEditorObjectManager.h"

#include <string>

#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaStringTableManager.h"
#include "objects/TaBillboardManager.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEntity3.h"
#include "objects/TaFontManager.h"
#include "objects/TaLight.h"
#include "objects/TaMesh.h"
#include "objects/TaPath.h"
#include "objects/TaPrefab.h"
#include "objects/TaSprite.h"
#include "objects/TaSpriteLibrary.h"
#include "particles/TaParticleSystemInstance.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "scene/TaLayerManager.h"
#include "undo/TaEditorActionCreate.h"
#include "undo/TaEditorActionDestroy.h"
#include "undo/TaEditorActionManager.h"

namespace
{

// LastOf searches this pool, and the creations of paths, collision shapes, prefabs and editor
// cameras name it. Those uses must stay on one pool, or a point added by position alone would miss
// the path or shape just made.
const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }

// The action becomes the saved action and is performed.
template <class A>
A* Perform(A* action)
{
    // Every creation that goes through an action ends here. The action is only saved, not pushed,
    // so this adds no undo entry by itself. It is not deleted either, because the callers read the
    // created object from the returned action.
    CTaEditorActionManager::GetInstance()->SaveAction(action);
    action->Do();
    return action;
}

// Returns a string by value. A GetText() pointer taken from the result is valid only until the end
// of the full expression, so callers must copy the characters within it.
TTaString<char> Text(const CTaIdentifier& identifier) { return identifier.DebugString(); }

TTaString<char> Join(const char* a, const TTaString<char>& b)
{
    // A string without text counts as empty, since building a std::string from a null pointer is
    // undefined. No separator is added: Join("prefab_", "tree") gives "prefab_tree", but
    // Join("entity", "box") gives "entitybox", which automatic naming then turns into
    // "entitybox_001".
    return TTaString<char>((std::string(a) + (b.GetText() ? b.GetText() : "")).c_str());
}

// The last object of a manager's pool "global"; null when none.
template <class T, class TManager>
T* LastOf(TManager* manager)
{
    // A missing pool and an empty one give the same null, so callers need a single test. Without
    // the empty test the index below would be -1.
    CTaObjectPool* pool = manager->FindPool(Global());
    if (!pool || pool->GetObjects().IsEmpty())
        return nullptr;
    // The cast is unchecked: T must be the type that this manager keeps in its pool. "Last" is the
    // position in the pool, so which object it means changes as objects are added or removed.
    return static_cast<T*>(pool->GetObjects()[pool->GetObjects().GetCount() - 1]);
}

} // namespace

// --- creation ------------------------------------------------------------------------------

CTaBillboard* CTaEditorObjectManager::CreateBillboard(CTaLayer* layer, const CTaVector3& position,
                                                      const CTaBillboard::EBillboardType& type, CTaTexture* texture,
                                                      CTaStringTableEntry* entry, CTaFont* font,
                                                      const CTaVector2& size, const EBlendFunction& blend,
                                                      const CTaBillboard::EBillboardFacing& facing, bool zSorted,
                                                      const CTaRGBA<float>& colour)
{
    const CTaIdentifier name = GenerateAutoNameIdentifier("billboard_auto");
    CTaBillboard* billboard = Perform(new CTaEditorActionBillboardCreate(name, layer, position, type, texture, entry,
                                                                         font, size, blend, facing, zSorted, colour))
                                  ->GetBillboard();
    // The action can end without a billboard. The fallbacks below need a real object, so the
    // method stops here with null.
    if (!billboard)
        return nullptr;
    CTaFontManager* fonts = CTaFontManager::GetInstance();
    // A billboard left without a font takes the first one loaded, if there is any. This is set on
    // the finished object, after the action has run, and is not among the action's arguments.
    if (!billboard->GetFont() && fonts->GetFontCount() > 0)
        billboard->SetFont(fonts->GetFont(0));
    CTaStringTableManager* strings = CTaStringTableManager::GetInstance();
    // The same fallback for the text: entry 0 of the string tables, if it exists and is not null.
    // A billboard that already has an entry keeps it.
    if (!billboard->GetStringTableEntry() && strings->GetCount() > 0 && strings->Get(0))
        billboard->SetStringTableEntry(strings->Get(0));
    return billboard;
}

CTaCamera* CTaEditorObjectManager::CreateCamera()
{
    return CreateCamera(GenerateAutoNameIdentifier("camera_auto"));
}

// The name is used as given, with no check that it is free. The form without arguments passes a
// generated one; other callers have to see to uniqueness themselves.
CTaCamera* CTaEditorObjectManager::CreateCamera(const CTaIdentifier& name)
{
    // The arguments are position, target, near, far and the field of view in radians (0.7853982 is
    // pi/4, or 45 degrees). CreateEditorCamera repeats the same numbers, so a change to the
    // default view has to be made in both places.
    return Perform(new CTaEditorActionCameraCreate(name, CTaCamera::EType::e_type_3d_perspective,
                                                   CTaVector3(0, -100, 0), CTaVector3(0, 0, 0), 1.0f, 40000.0f,
                                                   0.7853982f))
        ->GetCamera();
}

CTaCamera* CTaEditorObjectManager::CreateEditorCamera(const CTaIdentifier& name)
{
    // Calls the camera manager directly, so the saved action stays as it was and the camera gets
    // no handle. A look-up through the object list therefore does not find it.
    CTaCamera* camera = CTaCameraManager::GetInstance()->CreateCamera(
        Global(), name, CTaCamera::EType::e_type_3d_perspective, CTaVector3(0, -100, 0), CTaVector3(0, 0, 0), 1.0f,
        40000.0f, 0.7853982f);
    if (!camera)
        return nullptr;
    // This mark is what CameraEditorExist looks for among the cameras of the pool "global".
    camera->SetEditorCamera(true);
    SetKind(camera, CTaPickableObject::e_type_camera);
    // The cast to char* makes the step one byte instead of one whole camera. The resulting address
    // lies inside the camera, so it cannot equal the address of another live object. Both keys
    // must be removed when the camera goes.
    SetKind(reinterpret_cast<char*>(camera) + 1, CTaPickableObject::e_type_camera_target);
    return camera;
}

CTaCollisionSegment* CTaEditorObjectManager::CreateCollisionSegment(const CTaVector2& p1, const CTaVector2& p2,
                                                                    float radius)
{
    return Perform(new CTaEditorActionCollisionSegmentCreate(GenerateAutoNameIdentifier("collision_segment_auto"),
                                                             p1, p2, radius))
        ->GetCollisionSegment();
}

CTaCollisionShape* CTaEditorObjectManager::CreateCollisionShape()
{
    // The shape is created from a pool and a name alone. Its points are added afterwards through
    // the CreateCollisionShapePoint forms.
    return Perform(new CTaEditorActionCollisionShapeCreate(Global(),
                                                           GenerateAutoNameIdentifier("collision_shape_auto")))
        ->GetCollisionShape();
}

CTaPath* CTaEditorObjectManager::CreatePath()
{
    // Only a pool and a name are passed. The CreatePathPoint forms supply the points, and the one
    // taking just a position finds this path as long as it is the last in the pool.
    return Perform(new CTaEditorActionPathCreate(Global(), GenerateAutoNameIdentifier("path_auto")))->GetPath();
}

namespace
{

// A dummy made by its creation action (name, layer, placement), performed
// from the saved slot.
template <class TAction>
auto CreateDummy(const CTaIdentifier& name, CTaLayer* layer, const CTaVector3& position,
                 const CTaEulerAngles& rotation, const CTaVector3& scale)
{
    // The return type is deduced from the action's GetInEngine, so each TAction must return its
    // own dummy type there and accept exactly these five constructor arguments.
    return Perform(new TAction(name, layer, position, rotation, scale))->GetInEngine();
}

} // namespace

CTaDummyAABB2* CTaEditorObjectManager::CreateDummyAABB2(bool, CTaLayer* layer, const CTaVector3& position,
                                                        const CTaEulerAngles& rotation, const CTaVector3& scale)
{
    return CreateDummy<CTaEditorActionDummyAABB2Create>(GenerateAutoNameIdentifier("dummy_aabb2_auto"), layer,
                                                        position, rotation, scale);
}

// DuplicateDummy receives this method as a member pointer, as it does the circle and sphere forms.
// The three parameter lists must therefore stay alike, including the leading flag that the body
// does not read.
CTaDummyAABB3* CTaEditorObjectManager::CreateDummyAABB3(bool, CTaLayer* layer, const CTaVector3& position,
                                                        const CTaEulerAngles& rotation, const CTaVector3& scale)
{
    return CreateDummy<CTaEditorActionDummyAABB3Create>(GenerateAutoNameIdentifier("dummy_aabb3_auto"), layer,
                                                        position, rotation, scale);
}

CTaDummyCircle* CTaEditorObjectManager::CreateDummyCircle(bool, CTaLayer* layer, const CTaVector3& position,
                                                          const CTaEulerAngles& rotation, const CTaVector3& scale)
{
    return CreateDummy<CTaEditorActionDummyCircleCreate>(GenerateAutoNameIdentifier("dummy_circle_auto"), layer,
                                                         position, rotation, scale);
}

CTaDummySphere* CTaEditorObjectManager::CreateDummySphere(bool, CTaLayer* layer, const CTaVector3& position,
                                                          const CTaEulerAngles& rotation, const CTaVector3& scale)
{
    return CreateDummy<CTaEditorActionDummySphereCreate>(GenerateAutoNameIdentifier("dummy_sphere_auto"), layer,
                                                         position, rotation, scale);
}

CTaLight* CTaEditorObjectManager::CreateLight(bool, CTaLayer* layer, const CTaVector3& position)
{
    return Perform(new CTaEditorActionLightCreate(GenerateAutoNameIdentifier("light_auto"), layer, position,
                                                  CTaRGBA<float>(1, 1, 1, 1), 1.0f, 1.0f, 1.0f))
        ->GetLight();
}

CTaRuler* CTaEditorObjectManager::CreateRuler(CTaLayer* layer, const CTaRuler::EAxis& axis,
                                              const CTaVector3& position, bool enabled)
{
    return Perform(new CTaEditorActionRulerCreate(GenerateAutoNameIdentifier("ruler_auto"), layer, position,
                                                  CTaEulerAngles(0, 0, 0), CTaVector3(0, 0, 0), axis, enabled))
        ->GetRuler();
}

CTaTextZone* CTaEditorObjectManager::CreateTextZone(CTaLayer* layer, const CTaVector3& position,
                                                    const CTaEulerAngles& rotation, const CTaVector3& scale,
                                                    const CTaAABB2& box, const CTaTextZone::EAlign& align, bool flag,
                                                    const CTaIdentifier& font, const CTaRGBA<float>& colour)
{
    return Perform(new CTaEditorActionTextZoneCreate(GenerateAutoNameIdentifier("text_zone_auto"), layer, position,
                                                     rotation, scale, box, align, flag, font, colour))
        ->GetTextZone();
}

CTaEntity3* CTaEditorObjectManager::CreateEntity3(bool, CTaLayer* layer, const CTaVector3& position,
                                                  const CTaEulerAngles& rotation, const CTaVector3& scale,
                                                  CTaMesh* mesh)
{
    // A null mesh is not refused here: its name counts as empty, so the entity is called
    // "entity_001", or the next free number, and the action receives the null pointer.
    const TTaString<char> meshName = mesh ? Text(mesh->GetIdentifier()) : TTaString<char>();
    return Perform(new CTaEditorActionEntity3Create(GenerateAutoNameIdentifier(Join("entity", meshName)), layer,
                                                    position, rotation, scale, mesh))
        ->GetEntity3();
}

CTaEntity3* CTaEditorObjectManager::CreateEntity3(bool, CTaLayer* layer, const CTaVector3& position,
                                                  const CTaEulerAngles& rotation, const CTaVector3& scale,
                                                  CTaMeshDynamic* mesh)
{
    // Same naming as in the CTaMesh form, so both kinds of entity share one number sequence: with
    // "entitybox_001" taken by either form, the next "box" becomes "entitybox_002".
    const TTaString<char> meshName = mesh ? Text(mesh->GetIdentifier()) : TTaString<char>();
    return Perform(new CTaEditorActionEntity3Create(GenerateAutoNameIdentifier(Join("entity", meshName)), layer,
                                                    position, rotation, scale, mesh))
        ->GetEntity3();
}

CTaPrefab* CTaEditorObjectManager::CreatePrefab(CTaLayer* layer, const CTaIdentifier& prefab,
                                                const CTaVector3& position)
{
    // The resource's identifier is used twice: as text in the automatic name, and unchanged to
    // tell the action which prefab to instantiate. The instance starts without rotation and at
    // unit scale.
    CTaPrefab* instance = Perform(new CTaEditorActionPrefabCreate(Global(),
                                                                  GenerateAutoNameIdentifier(Join("prefab_", Text(prefab))),
                                                                  prefab, layer, position, CTaEulerAngles(0, 0, 0),
                                                                  CTaVector3(1, 1, 1)))
                              ->GetPrefab();
    // This can only run after the action has been performed, because the instance does not exist
    // before that.
    if (instance)
        instance->RenamePrefabDataSetValueFromResource(instance);
    return instance;
}

CTaParticleSystemInstance* CTaEditorObjectManager::CreateParticleSystemInstance(CTaLayer* layer,
                                                                                const CTaIdentifier& system,
                                                                                const CTaVector3& position,
                                                                                const CTaEulerAngles& rotation,
                                                                                const CTaVector3& scale)
{
    return Perform(new CTaEditorActionParticleSystemInstanceCreate(
                       GenerateAutoNameIdentifier(Join("PS_", Text(system))), layer, system, position, rotation,
                       scale))
        ->GetParticleSystemInstance();
}

CTaEntity2* CTaEditorObjectManager::CreateSprite(bool flag, const CTaEntity2::EPivot& pivot,
                                                 const CTaVector3& position, const CTaEulerAngles& rotation,
                                                 const CTaVector3& scale, const EBlendFunction& blend,
                                                 const CTaRGBA<float>& colour)
{
    // Only two empty texts count as no selection. If either one is set, the call goes on to the
    // full form.
    if (Text(m_selectedLibrary).IsEmpty() && m_selectedSprite.IsEmpty())
        return nullptr;
    return CreateSprite(flag, pivot, position, rotation, scale, blend, colour, m_selectedLibrary, m_selectedSprite);
}

CTaEntity2* CTaEditorObjectManager::CreateSprite(bool, const CTaEntity2::EPivot& pivot, const CTaVector3& position,
                                                 const CTaEulerAngles& rotation, const CTaVector3& scale,
                                                 const EBlendFunction& blend, const CTaRGBA<float>& colour,
                                                 const CTaIdentifier& library, const TTaString<char>& sprite)
{
    // The sprite forms have no layer parameter, so the layer is looked up by its fixed identifier.
    // DuplicateSprite moves its copy to another layer afterwards if necessary.
    CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    // Leaving before any action is built keeps the previously saved action in its slot.
    if (!layer)
        return nullptr;
    // Library "trees" and sprite "oak" give "sprite_trees_oak", and the first such object becomes
    // "sprite_trees_oak_001". Null texts count as empty. The temporary strings from Text live
    // until the end of this statement, by which time their characters have been copied.
    const std::string base = std::string("sprite_") + (Text(library).GetText() ? Text(library).GetText() : "") + "_" +
                             (sprite.GetText() ? sprite.GetText() : "");
    return Perform(new CTaEditorActionEntity2Create(GenerateAutoNameIdentifier(base.c_str()), layer, pivot, position,
                                                    rotation, scale, library, CTaIdentifier(sprite.GetText()), blend,
                                                    colour))
        ->GetEntity2();
}

// --- points --------------------------------------------------------------------------------

namespace
{

// "<owner>.<n>", n raised from `first` while an editable object bears it.
CTaIdentifier FreePointName(const CTaEditorObjectManager& objects, const CTaObject* owner, int first)
{
    const std::string base = std::string(owner->GetIdentifier().DebugString().GetText()) + ".";
    // Starting at the point count usually hits a free number at once. The search matters after a
    // deletion: if "road" has lost "road.1" and keeps "road.0", "road.2" and "road.3", the count
    // is 3, "road.3" is taken and the result is "road.4". The loop ends because the list is
    // finite.
    for (int n = first;; ++n)
    {
        const std::string name = base + std::to_string(n);
        // Names are compared with the editor's list, not with the engine's pool, so an object that
        // has not been registered with the editor does not block a name.
        if (!objects.ObjectExistInList(name.c_str()))
            return CTaIdentifier(name.c_str());
    }
}

} // namespace

CTaPathPoint* CTaEditorObjectManager::CreatePathPoint(const CTaVector2& position)
{
    CTaPath* path = LastOf<CTaPath>(CTaPathManager::GetInstance());
    if (!path)
        return nullptr;
    // The name is chosen before AddPoint, so the count covers just the points already there: the
    // first point of an empty path "road" is tried as "road.0".
    CTaPathPoint* point = new CTaPathPoint(path->GetPoolIdentifier(), FreePointName(*this, path, path->GetPointCount()));
    point->SetRelativePosition(CTaVector3(position.x, position.y, 0), true);
    // A path that refuses the point does not take it over, so it is still owned here and must be
    // freed. Nothing has been registered yet, so there is nothing else to undo.
    if (!path->AddPoint(point))
    {
        delete point;
        return nullptr;
    }
    // The point enters the engine and the editor only once the path holds it, because
    // AddObjectInEditor also registers a point's owner if the editor does not know it yet.
    point->AddObjectIntoEngine();
    AddObjectInEditor(point);
    // Runs after AddPoint so that the interpolators are built with the new point included.
    path->GenerateSplineInterpolators();
    return point;
}

CTaPathPoint* CTaEditorObjectManager::CreatePathPoint(const CTaVector2& position, const CTaVector3& in,
                                                      const CTaVector3& out, CTaPath* path)
{
    if (!path)
        return nullptr;
    CTaPathPoint* point = new CTaPathPoint(path->GetPoolIdentifier(), FreePointName(*this, path, path->GetPointCount()));
    point->SetRelativePosition(CTaVector3(position.x, position.y, 0), true);
    // The tangents are in place before the point is registered. DuplicatePath works the other way
    // round, adding tangents to a registered point, and so has to make the missing handles itself.
    point->CreateTangentIn(in);
    point->CreateTangentOut(out);
    if (!path->AddPoint(point))
    {
        // The refused point still belongs to this method, but here it already has its tangents.
        // Release has to come before the delete, while the object is still alive.
        point->Release();
        delete point;
        return nullptr;
    }
    point->AddObjectIntoEngine();
    AddObjectInEditor(point);
    path->GenerateSplineInterpolators();
    return point;
}

CTaPathPoint* CTaEditorObjectManager::CreatePathPoint(const CTaPathPoint* source)
{
    if (!source)
        return nullptr;
    // The owner is found by pool and name, not by pointer. The source need not be in the path any
    // more, but a path must still bear the name stored in the point.
    CTaManaged* found = CTaPathManager::GetInstance()->FindObject(source->GetPoolIdentifier(),
                                                                  source->GetParentPointIdentifier());
    CTaPath* path = found ? static_cast<CTaPath*>(found) : nullptr;
    if (!path)
        return nullptr;
    // No free name is searched for here, unlike in the forms that take a position; the copy
    // constructor decides what the new point is called.
    CTaPathPoint* point = new CTaPathPoint(*source);
    if (!path->AddPoint(point))
    {
        point->Release();
        delete point;
        return nullptr;
    }
    SetKind(point, CTaPickableObject::e_type_path_point);
    point->AddObjectIntoEngine();
    AddObjectInEditor(point);
    path->GenerateSplineInterpolators();
    return point;
}

CTaCollisionShapePoint* CTaEditorObjectManager::CreateCollisionShapePoint(const CTaVector2& position)
{
    CTaCollisionShape* shape = LastOf<CTaCollisionShape>(CTaCollisionShapeManager::GetInstance());
    if (!shape)
        return nullptr;
    CTaCollisionShapePoint* point = shape->AddPoint(position);
    if (!point)
        return nullptr;
    // The shape has already counted the new point, hence the minus one. With three points before
    // the call the count is now 4, so "shape.3" is tried first and the index is 3. If that name is
    // taken the point becomes "shape.4", while its index stays 3. Renaming before registration
    // lets the editor list the final name.
    point->RenameObject(FreePointName(*this, shape, shape->GetPointCount() - 1));
    point->SetIndex(shape->GetPointCount() - 1);
    // The form that copies a point uses this identifier to find the shape again, so it must be the
    // shape's current name.
    point->SetParentPointIdentifier(shape->GetIdentifier());
    point->AddObjectIntoEngine();
    AddObjectInEditor(point);
    return point;
}

CTaCollisionShapePoint* CTaEditorObjectManager::CreateCollisionShapePoint(const CTaVector2& position,
                                                                          CTaCollisionShape* shape)
{
    if (!shape)
        return nullptr;
    // Read before the point is added, so one value serves as both the number in the name and the
    // zero-based index: a shape "s" with three points gets "s.3" at index 3.
    const int count = shape->GetPointCount();
    const std::string name = std::string(Text(shape->GetIdentifier()).GetText()) + "." + std::to_string(count);
    CTaCollisionShapePoint* point = new CTaCollisionShapePoint(shape->GetPoolIdentifier(), CTaIdentifier(name.c_str()));
    point->SetRelativePosition(CTaVector3(position.x, position.y, 0), true);
    point->SetParentPointIdentifier(shape->GetIdentifier());
    point->SetIndex(count);
    shape->AddPoint(point);
    point->AddObjectIntoEngine();
    AddObjectInEditor(point);
    return point;
}

CTaCollisionShapePoint* CTaEditorObjectManager::CreateCollisionShapePoint(const CTaVector2& position,
                                                                          CTaCollisionShape* shape, int index)
{
    if (!shape)
        return nullptr;
    CTaCollisionShapePoint* point = shape->AddPoint(position, index);
    if (!point)
        return nullptr;
    // The number comes from the count and not from the place of insertion. Inserting at index 1
    // into a shape "s" of four points gives the name "s.4" with index 1, so the order of points
    // must be read from their indices, never from their names.
    point->RenameObject(FreePointName(*this, shape, shape->GetPointCount() - 1));
    point->SetIndex(index);
    point->SetParentPointIdentifier(shape->GetIdentifier());
    SetKind(point, CTaPickableObject::e_type_collision_shape_point);
    point->AddObjectIntoEngine();
    AddObjectInEditor(point);
    return point;
}

CTaCollisionShapePoint* CTaEditorObjectManager::CreateCollisionShapePoint(const CTaCollisionShapePoint* source)
{
    if (!source)
        return nullptr;
    CTaManaged* found = CTaCollisionShapeManager::GetInstance()->FindObject(source->GetPoolIdentifier(),
                                                                            source->GetParentPointIdentifier());
    if (!found)
        return nullptr;
    CTaCollisionShape* shape = static_cast<CTaCollisionShape*>(found);
    // The copy takes over the source's name and index without looking for a free name. If the
    // source is still listed, a look-up by that name returns whichever handle comes first.
    CTaCollisionShapePoint* point =
        new CTaCollisionShapePoint(source->GetPoolIdentifier(), source->GetIdentifier());
    point->SetRelativePosition(source->GetRelativePosition(), true);
    point->SetIndex(source->GetIndex());
    shape->AddPoint(point);
    SetKind(point, CTaPickableObject::e_type_collision_shape_point);
    point->AddObjectIntoEngine();
    AddObjectInEditor(point);
    return point;
}

// --- duplication ---------------------------------------------------------------------------

namespace
{

template <class T>
T* WithDataSets(T* copy, const CTaObject* source)
{
    // A null copy is passed through, which lets the Duplicate methods wrap a creation call
    // directly without testing its result.
    if (copy && source)
        copy->DuplicateDataSets(*source);
    return copy;
}

} // namespace

CTaBillboard* CTaEditorObjectManager::DuplicateBillboard(const CTaBillboard* source)
{
    if (!source)
        return nullptr;
    // The copy goes through the same fallbacks as any new billboard, so a source without a font or
    // text entry can yield a copy that has the first available one.
    return WithDataSets(CreateBillboard(source->GetLayer(), source->GetRelativePosition(), source->GetBillboardType(),
                                        source->GetTexture(), source->GetStringTableEntry(), source->GetFont(),
                                        source->GetSize(), source->GetBlendFunction(), source->GetFacing(),
                                        source->IsZSorted(), source->GetColor()),
                        source);
}

CTaCamera* CTaEditorObjectManager::DuplicateCamera(const CTaCamera* source)
{
    if (!source)
        return nullptr;
    // An automatic name: a copy under its source's name would be found in
    // its source's place by every look-up by name.
    CTaCamera* copy = CreateCamera();
    if (!copy)
        return nullptr;
    copy->SetRelativePosition(source->GetRelativePosition(), true);
    copy->SetTarget(source->GetTarget());
    copy->SetZNear(source->GetZNear());
    copy->SetZFar(source->GetZFar());
    // Update follows the setters so that it works with the source's values and not with the
    // defaults from CreateCamera.
    copy->Update();
    return WithDataSets(copy, source);
}

CTaDummyAABB2* CTaEditorObjectManager::DuplicateDummyAABB2(const CTaDummyAABB2* source)
{
    if (!source)
        return nullptr;
    CTaDummyAABB2* copy = CreateDummyAABB2(true, source->GetLayer(), source->GetRelativePosition(),
                                           source->GetRelativeRotation(), source->GetRelativeScale());
    // The creation action takes only a name, a layer and a placement, so the box has to be set on
    // the finished dummy.
    if (copy)
        copy->SetAABB(source->GetAABB());
    return WithDataSets(copy, source);
}

namespace
{

CTaLayer* DefaultLayer() { return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default); }


// A dummy's copy: made on the layer "layer_default" at the source's
// placement, then given the source's shape.
template <class T, class TShape>
T* DuplicateDummy(CTaEditorObjectManager* objects,
                  T* (CTaEditorObjectManager::*create)(bool, CTaLayer*, const CTaVector3&, const CTaEulerAngles&,
                                                       const CTaVector3&),
                  const T* source, void (T::*setShape)(const TShape&), const TShape& (T::*getShape)() const)
{
    if (!source)
        return nullptr;
    // The creation method arrives as a member pointer, so this one body serves three kinds of
    // dummy, each with its own automatic name. The placement is passed to the creation; the shape
    // has to follow separately.
    T* copy = (objects->*create)(true, DefaultLayer(), source->GetRelativePosition(), source->GetRelativeRotation(),
                                 source->GetRelativeScale());
    if (copy)
        (copy->*setShape)((source->*getShape)());
    return WithDataSets(copy, source);
}

} // namespace

CTaDummyAABB3* CTaEditorObjectManager::DuplicateDummyAABB3(const CTaDummyAABB3* source)
{
    // Both template types are spelled out, so SetAABB and GetAABB are matched against fixed
    // signatures. The circle and sphere versions leave the types to deduction.
    return DuplicateDummy<CTaDummyAABB3, CTaAABB3>(this, &CTaEditorObjectManager::CreateDummyAABB3, source,
                                                   &CTaDummyAABB3::SetAABB, &CTaDummyAABB3::GetAABB);
}

CTaDummyCircle* CTaEditorObjectManager::DuplicateDummyCircle(const CTaDummyCircle* source)
{
    return DuplicateDummy(this, &CTaEditorObjectManager::CreateDummyCircle, source, &CTaDummyCircle::SetCircle,
                          &CTaDummyCircle::GetCircle);
}

CTaDummySphere* CTaEditorObjectManager::DuplicateDummySphere(const CTaDummySphere* source)
{
    return DuplicateDummy(this, &CTaEditorObjectManager::CreateDummySphere, source, &CTaDummySphere::SetSphere,
                          &CTaDummySphere::GetSphere);
}

CTaEntity3* CTaEditorObjectManager::DuplicateEntity3(const CTaEntity3* source)
{
    // The mesh is tested here because CreateEntity3 accepts a null one and would produce an entity
    // named only from "entity".
    if (!source || !source->GetMesh())
        return nullptr;
    return WithDataSets(CreateEntity3(true, source->GetLayer(), source->GetRelativePosition(),
                                      source->GetRelativeRotation(), source->GetRelativeScale(), source->GetMesh()),
                        source);
}

CTaLight* CTaEditorObjectManager::DuplicateLight(const CTaLight* source)
{
    if (!source)
        return nullptr;
    CTaLight* copy = CreateLight(true, source->GetLayer(), source->GetRelativePosition());
    if (copy)
    {
        // CreateLight accepts only a layer and a position and fills in fixed defaults, so these
        // setters must run afterwards to replace them.
        copy->SetColor(source->GetColor());
        copy->SetMultiplier(source->GetMultiplier());
        copy->SetAttenuationFar(source->GetAttenuationFar());
        copy->SetAttenuationNear(source->GetAttenuationNear());
    }
    return WithDataSets(copy, source);
}

CTaParticleSystemInstance* CTaEditorObjectManager::DuplicateParticleSystemInstance(
    const CTaParticleSystemInstance* source)
{
    if (!source)
        return nullptr;
    CTaParticleSystemInstance* copy =
        CreateParticleSystemInstance(source->GetLayer(), source->GetParticleSystemIdentifier(),
                                     source->GetRelativePosition(), source->GetRelativeRotation(),
                                     source->GetRelativeScale());
    if (copy)
        copy->Start();
    return WithDataSets(copy, source);
}

CTaPrefab* CTaEditorObjectManager::DuplicatePrefab(const CTaPrefab* source)
{
    if (!source)
        return nullptr;
    // CreatePrefab renames the data-set values from the resource first, and the source's data sets
    // are copied after that. Swapping the two steps would run the renaming over the copied values.
    return WithDataSets(CreatePrefab(source->GetPrefabLayer(), source->GetPrefabResourceIdentifier(),
                                     source->GetRelativePosition()),
                        source);
}

CTaRuler* CTaEditorObjectManager::DuplicateRuler(const CTaRuler* source)
{
    if (!source)
        return nullptr;
    return WithDataSets(CreateRuler(source->GetLayer(), source->GetAxis(), source->GetRelativePosition(),
                                    source->IsEnabled()),
                        source);
}

CTaEntity2* CTaEditorObjectManager::DuplicateSprite(const CTaEntity2* source)
{
    if (!source)
        return nullptr;
    // A source without a library or sprite passes an empty identifier or text on instead of
    // failing. The full form of CreateSprite is called, so the selection made in the entity
    // selection window plays no part.
    const CTaIdentifier library = source->GetSpriteLibrary() ? source->GetSpriteLibrary()->GetIdentifier()
                                                             : TAID::GetSingleton()->empty_identifier;
    const TTaString<char> sprite = source->GetSprite() ? Text(source->GetSprite()->GetIdentifier()) : TTaString<char>();
    CTaEntity2* copy = CreateSprite(true, source->GetPivot(), source->GetRelativePosition(),
                                    source->GetRelativeRotation(), source->GetRelativeScale(),
                                    source->GetBlendFunction(), source->GetColor(), library, sprite);
    // CreateSprite has put the copy on "layer_default". It is moved only if the source has a
    // different layer; with a source on no layer it stays where it is.
    if (copy && source->GetLayer() && copy->GetLayer() != source->GetLayer())
        copy->SetLayer(source->GetLayer());
    return WithDataSets(copy, source);
}

CTaTextZone* CTaEditorObjectManager::DuplicateTextZone(const CTaTextZone* source)
{
    if (!source)
        return nullptr;
    // The plain flag parameter of CreateTextZone receives the source's clipping state.
    return WithDataSets(CreateTextZone(source->GetLayer(), source->GetRelativePosition(),
                                       source->GetRelativeRotation(), source->GetRelativeScale(), source->GetAABB(),
                                       source->GetAlign(), source->IsClipping(), source->GetFontName(),
                                       source->GetColor()),
                        source);
}

CTaPath* CTaEditorObjectManager::DuplicatePath(const CTaPath* source)
{
    if (!source)
        return nullptr;
    // The copy gets a name of its own, and its points are named after it: in an empty copy
    // "path_auto_002" they begin with "path_auto_002.0".
    CTaPath* copy = CreatePath();
    if (!copy)
        return nullptr;
    copy->SetClosed(source->IsClosed());
    if (source->IsDone())
        copy->SetDone();
    for (int i = 0; i < source->GetPointCount(); ++i)
    {
        const CTaPathPoint* from = source->GetPoint(i);
        const CTaVector3& at = from->GetRelativePosition();
        // This form adds to the last path of the pool "global", not to an explicit one. It works
        // because the copy was created just above; nothing in this loop may add another path, or
        // the remaining points would go there.
        CTaPathPoint* point = CreatePathPoint(CTaVector2(at.x, at.y));
        // A point that cannot be made is skipped and the rest are still copied. Indices in the
        // copy may then differ from the source's, so the second loop walks the copy's own points.
        if (!point)
            continue;
        if (from->GetIn())
        {
            // If the new point already has this tangent, it is moved instead of created again, so
            // that pointers to it stay valid.
            if (point->GetIn())
                point->GetIn()->SetRelativePosition(from->GetIn()->GetRelativePosition(), true);
            else
                point->CreateTangentIn(from->GetIn()->GetRelativePosition());
        }
        if (from->GetOut())
        {
            if (point->GetOut())
                point->GetOut()->SetRelativePosition(from->GetOut()->GetRelativePosition(), true);
            else
                point->CreateTangentOut(from->GetOut()->GetRelativePosition());
        }
    }
    // Tangents no editable object names yet get their handles.
    for (int i = 0; i < copy->GetPointCount(); ++i)
    {
        CTaPathPoint* point = copy->GetPoint(i);
        // The tangents were attached after their point was registered, so they may have no handle
        // yet. The look-up prevents a second handle for the same tangent. The handles made here
        // have no explorer rows and belong to the manager.
        if (point->GetIn() && !GetPickableFromObject(point->GetIn()))
            AddRowlessHandle(CTaPickableObject::e_type_path_tangent_in, point->GetIn());
        if (point->GetOut() && !GetPickableFromObject(point->GetOut()))
            AddRowlessHandle(CTaPickableObject::e_type_path_tangent_out, point->GetOut());
    }
    // CreatePathPoint rebuilt the interpolators after each point, but before that point's tangents
    // were set. This last rebuild takes the final tangents into account.
    copy->GenerateSplineInterpolators();
    return WithDataSets(copy, source);
}

// --- destruction ---------------------------------------------------------------------------

void CTaEditorObjectManager::Destroy(CTaObject* object, bool push, bool clearMark)
{
    if (!object)
        return;
    // The IsMovable test has to come before the cast, as only movable objects carry the selected
    // mark. Clearing it before the action exists means that the object is already unmarked when it
    // is destroyed.
    if (clearMark && object->IsMovable())
        static_cast<CTaMovable*>(object)->SetSelected(false);
    CTaEditorActionObjectDestroy* action = new CTaEditorActionObjectDestroy(object);
    if (push)
    {
        // Push performs the action and keeps it for undo, so it must be neither performed nor
        // deleted here.
        CTaEditorActionManager::GetInstance()->Push(action);
        return;
    }
    // Without an undo entry nobody else keeps the action, so it is deleted here. The object is
    // freed along with it, and the caller must not use its pointer afterwards.
    action->Do();
    delete action;
}

// The typed forms from here to DestroyTextZone differ only in their pointer type. All of them pass
// true to have the selected mark cleared, and null is handled in Destroy.
void CTaEditorObjectManager::DestroyObject(CTaObject* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroyBillboard(CTaBillboard* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroyCamera(CTaCamera* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroyDummyAABB2(CTaDummyAABB2* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroyDummyAABB3(CTaDummyAABB3* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroyDummyCircle(CTaDummyCircle* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroyDummySphere(CTaDummySphere* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroyEntity3(CTaEntity3* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroyLight(CTaLight* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroyParticleSystemInstance(CTaParticleSystemInstance* object, bool push)
{
    Destroy(object, push, true);
}
void CTaEditorObjectManager::DestroyPath(CTaPath* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroyPrefab(CTaPrefab* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroyRuler(CTaRuler* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroySprite(CTaEntity2* object, bool push) { Destroy(object, push, true); }
void CTaEditorObjectManager::DestroyTextZone(CTaTextZone* object, bool push) { Destroy(object, push, true); }

void CTaEditorObjectManager::DestroyCollisionSegment(CTaCollisionSegment* object, bool push)
{
    Destroy(object, push, false);
}

void CTaEditorObjectManager::DestroyCollisionShape(CTaCollisionShape* object, bool push)
{
    // Null is ruled out before the manager is asked. A shape the manager no longer holds is
    // ignored, so destroying it again pushes no further action.
    if (!object || !CTaCollisionShapeManager::GetInstance()->ExistCollisionShape(object))
        return;
    Destroy(object, push, false);
}

void CTaEditorObjectManager::DestroyCollisionShapePoint(CTaCollisionShapePoint* point)
{
    Destroy(point, true, true);
}

void CTaEditorObjectManager::DestroyPathPoint(CTaPathPoint* point)
{
    int index = 0;
    // The path is found by searching for the one that contains the point, so the point's stored
    // parent identifier plays no part. Null points and points in no path leave the undo history
    // untouched.
    CTaPath* path = point ? CTaPathManager::GetInstance()->FindPathContainsVector(point, index) : nullptr;
    if (!path)
        return;
    CTaEditorActionManager::GetInstance()->Push(new CTaEditorActionPathPointDestroy(path, point));
}

void CTaEditorObjectManager::DestroyPathPointWithoutPush(CTaPathPoint* point)
{
    int index = 0;
    CTaPath* path = point ? CTaPathManager::GetInstance()->FindPathContainsVector(point, index) : nullptr;
    if (!path)
        return;
    // Here the action serves only to carry out the removal. It is performed once and deleted, so
    // the undo manager never sees it and the step cannot be taken back.
    CTaEditorActionPathPointDestroy* action = new CTaEditorActionPathPointDestroy(path, point);
    action->Do();
    delete action;
}
