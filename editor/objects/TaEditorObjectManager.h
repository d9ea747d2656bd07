// CTaEditorObjectManager: the editor's list of editable objects -- one
// pickable handle per engine object the user can pick -- with two look-up
// maps, the registration of engine objects with the explorers and the
// extensions, automatic names, renaming, and the level's unsaved-changes
// flags. A singleton, created on first use and kept for the whole run; GUI
// thread only.
//
// The kind map goes from an engine object's address to its pickable kind; a
// camera has two entries, its own address (camera) and its address plus one
// (its target). The handle map goes from an object's address to its listed
// handle. Ownership: the manager owns neither the engine objects nor the
// handles that have explorer rows (their explorer entry deletes them); the
// handles it makes without rows (segment end points, path tangents) it
// deletes itself as they leave the list.
#pragma once

#include <QString>

#include <map>
#include <set>
#include <vector>

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/geometry/TaAABB2.h"
#include "objects/TaBillboard.h"
#include "objects/TaCamera.h"
#include "objects/TaEntity2.h"
#include "objects/TaPickableObject.h"
#include "objects/TaRuler.h"
#include "objects/TaTextZone.h"
#include "render/TaBlendFunction.h"

class CTaCollisionSegment;
class CTaCollisionShape;
class CTaCollisionShapePoint;
class CTaDummyAABB2;
class CTaDummyAABB3;
class CTaDummyCircle;
class CTaDummySphere;
class CTaEntity3;
class CTaEntity3Manager;
class CTaFont;
class CTaLayer;
class CTaLight;
class CTaMesh;
class CTaMeshDynamic;
class CTaObject;
class CTaParticleSystemInstance;
class CTaPath;
class CTaPathPoint;
class CTaPrefab;
class CTaPrefabManager;
class CTaStringTableEntry;
class CTaTexture;

class CTaEditorObjectManager
{
public:
    static CTaEditorObjectManager* GetInstance();
    virtual ~CTaEditorObjectManager();

    // Something in the level changed since it was last saved. Setting the
    // flag also titles the main window (when there is one) with the edited
    // file's name, followed by " *" while there are unsaved changes.
    bool IsNeedToSave() const { return m_bNeedToSave; }
    void SetNeedToSave(bool need);
    // The level has a file of its own (it was saved or loaded once).
    bool IsAlreadySave() const { return m_bAlreadySave; }
    void SetAlreadySave(bool saved) { m_bAlreadySave = saved; }
    void LevelReset() {}

    // --- the list -------------------------------------------------------------------
    // Appends the handle (nothing for null) and enters it in the handle map.
    void AddObjectInList(CTaPickableObject* handle);
    // Null when index is not below the count.
    CTaPickableObject* GetObjectInList(int index) const;
    // The first handle of that name (byte comparison); null when none.
    CTaPickableObject* GetObjectInList(const TTaString<char>& name) const;
    // The listed handle equal (type and object) to the given one; null when none.
    CTaPickableObject* FindObjectInList(const CTaPickableObject& handle) const;
    bool ObjectExistInList(const TTaString<char>& name) const { return GetObjectInList(name) != nullptr; }
    int GetCountObjectInList() const { return int(m_objects.size()); }
    const std::vector<CTaPickableObject*>& GetObjectList() const { return m_objects; }
    CTaArray<TTaString<char>> GetAllObjectName() const;
    // The handle of an engine object, from the handle map; null when none.
    CTaPickableObject* GetPickableFromObject(CTaObject* object) const;
    CTaPickableObject* GetPickableFromPointer(void* pointer) const;
    void RemoveObjectInList(int index);
    // Every handle of that name leaves.
    void RemoveObjectInList(const TTaString<char>& name);
    // The first occurrence leaves the list; the object's handle-map entry goes.
    void RemoveFirstObjectInList(CTaPickableObject* handle);
    // Empties the list and the handle map (frees only the row-less handles).
    void RemoveAllObjectInList();
    // The explorers know the name and either a listed object bears it or its
    // entry holds a row.
    bool ObjectAlreadyExits(const TTaString<char>& name) const;
    // An object of the camera manager's pool "global" is an editor camera.
    bool CameraEditorExist() const;
    // Every listed object but collision shapes becomes the selection (their
    // selected marks untouched), shown in the explorers and the base sheet.
    void SelectAllObjects();

    // --- the kind map ---------------------------------------------------------------
    // The kind of an object-manager key; false when the map does not hold it.
    bool FindKind(void* key, CTaPickableObject::EType& type) const;
    void SetKind(void* key, CTaPickableObject::EType type) { m_kinds[key] = type; }
    void RemoveKind(void* key) { m_kinds.erase(key); }
    void ClearKindMap() { m_kinds.clear(); }
    int GetKindCount() const { return int(m_kinds.size()); }

    // --- registration -----------------------------------------------------------------
    // Enters the object (and, first, an unknown owner of a point) in the kind
    // map, the list and the explorers under the rows its type chooses, then
    // its children; announces it to the extensions unless a level is loading.
    void AddObjectInEditor(CTaObject* object);
    // AddObjectInEditor for each child of a movable object, in child order.
    void AddChildInEditor(CTaObject* object);
    // Announces the removal, then removes the children, the points of a path
    // or a collision shape, the handle, the rows and the kind-map entry.
    void RemoveObjectFromEditor(CTaObject* object);
    void RemoveChildFromEditor(CTaObject* object);
    // Empties the kind map; in the level view, registers every object of the
    // pool "global" of every engine manager but "@" names, empty identifiers
    // and movables with a parent.
    void UpdateObjectsInEditor();

    // --- names ------------------------------------------------------------------------
    // text + "_" + the lowest free number (at least three digits).
    CTaIdentifier GenerateAutoNameIdentifier(const TTaString<char>& text) const;
    // prefix + lower-cased name + "_" + the lowest number that no object of
    // the pool "global" bears.
    CTaIdentifier GenerateAutoNameIdentifierMesh(CTaEntity3Manager* manager, const TTaString<char>& name) const;
    CTaIdentifier GenerateAutoNameIdentifierPrefab(CTaPrefabManager* manager, const TTaString<char>& name) const;
    // Renames the listed object of the old name, its rows (and those of the
    // points of a shape, path or prefab) and its explorer entry; nothing when
    // no listed object bears the old name.
    void ChangeObjectName(const TTaString<char>& oldName, const TTaString<char>& newName);

    // --- creation -----------------------------------------------------------------------
    // Each names the object automatically ("billboard_auto_001", ...), builds
    // the kind's creation action, leaves it in the action manager's saved
    // slot, performs it (the object enters the engine and the editor) and
    // returns the object. The leading flags of the dummies, the light, the
    // entities and the sprite are not used.
    CTaBillboard* CreateBillboard(CTaLayer* layer, const CTaVector3& position,
                                  const CTaBillboard::EBillboardType& type, CTaTexture* texture,
                                  CTaStringTableEntry* entry, CTaFont* font, const CTaVector2& size,
                                  const EBlendFunction& blend, const CTaBillboard::EBillboardFacing& facing,
                                  bool zSorted, const CTaRGBA<float>& colour);
    // Perspective at (0, -100, 0) looking at the origin, near 1, far 40000,
    // a vertical field of view of pi/4; the named form keeps the name.
    CTaCamera* CreateCamera();
    CTaCamera* CreateCamera(const CTaIdentifier& name);
    // The same camera made by the camera manager directly, marked an editor
    // camera, in the kind map only (no action, list entry or rows).
    CTaCamera* CreateEditorCamera(const CTaIdentifier& name);
    CTaCollisionSegment* CreateCollisionSegment(const CTaVector2& p1, const CTaVector2& p2, float radius);
    CTaCollisionShape* CreateCollisionShape();
    CTaPath* CreatePath();
    CTaDummyAABB2* CreateDummyAABB2(bool flag, CTaLayer* layer, const CTaVector3& position,
                                    const CTaEulerAngles& rotation, const CTaVector3& scale);
    CTaDummyAABB3* CreateDummyAABB3(bool flag, CTaLayer* layer, const CTaVector3& position,
                                    const CTaEulerAngles& rotation, const CTaVector3& scale);
    CTaDummyCircle* CreateDummyCircle(bool flag, CTaLayer* layer, const CTaVector3& position,
                                      const CTaEulerAngles& rotation, const CTaVector3& scale);
    CTaDummySphere* CreateDummySphere(bool flag, CTaLayer* layer, const CTaVector3& position,
                                      const CTaEulerAngles& rotation, const CTaVector3& scale);
    // White, multiplier 1, near and far attenuation 1.
    CTaLight* CreateLight(bool flag, CTaLayer* layer, const CTaVector3& position);
    CTaRuler* CreateRuler(CTaLayer* layer, const CTaRuler::EAxis& axis, const CTaVector3& position, bool enabled);
    CTaTextZone* CreateTextZone(CTaLayer* layer, const CTaVector3& position, const CTaEulerAngles& rotation,
                                const CTaVector3& scale, const CTaAABB2& box, const CTaTextZone::EAlign& align,
                                bool flag, const CTaIdentifier& font, const CTaRGBA<float>& colour);
    // "entity" + the mesh's name.
    CTaEntity3* CreateEntity3(bool flag, CTaLayer* layer, const CTaVector3& position, const CTaEulerAngles& rotation,
                              const CTaVector3& scale, CTaMesh* mesh);
    CTaEntity3* CreateEntity3(bool flag, CTaLayer* layer, const CTaVector3& position, const CTaEulerAngles& rotation,
                              const CTaVector3& scale, CTaMeshDynamic* mesh);
    // "prefab_" + the resource's name; the instance's data-set values renamed
    // from the resource.
    CTaPrefab* CreatePrefab(CTaLayer* layer, const CTaIdentifier& prefab, const CTaVector3& position);
    // "PS_" + the system's name; started.
    CTaParticleSystemInstance* CreateParticleSystemInstance(CTaLayer* layer, const CTaIdentifier& system,
                                                            const CTaVector3& position, const CTaEulerAngles& rotation,
                                                            const CTaVector3& scale);
    // "sprite_" + library + "_" + sprite, on the layer "layer_default"; null
    // without that layer. The first form takes the sprite chosen in the
    // entity selection window (null when none is).
    CTaEntity2* CreateSprite(bool flag, const CTaEntity2::EPivot& pivot, const CTaVector3& position,
                             const CTaEulerAngles& rotation, const CTaVector3& scale, const EBlendFunction& blend,
                             const CTaRGBA<float>& colour);
    CTaEntity2* CreateSprite(bool flag, const CTaEntity2::EPivot& pivot, const CTaVector3& position,
                             const CTaEulerAngles& rotation, const CTaVector3& scale, const EBlendFunction& blend,
                             const CTaRGBA<float>& colour, const CTaIdentifier& library, const TTaString<char>& sprite);
    // The sprite the entity selection window offers (empty texts: none).
    void SetSelectedSprite(const CTaIdentifier& library, const TTaString<char>& sprite)
    {
        m_selectedLibrary = library;
        m_selectedSprite = sprite;
    }

    // --- points (no undo) ----------------------------------------------------------------
    // A point of the last path of the pool "global" at (x, y, 0), named
    // "<path>.<n>" (n the point count, raised while the name is taken).
    CTaPathPoint* CreatePathPoint(const CTaVector2& position);
    // The same for that path, with its "in" and "out" tangents.
    CTaPathPoint* CreatePathPoint(const CTaVector2& position, const CTaVector3& in, const CTaVector3& out,
                                  CTaPath* path);
    // A copy of the point added to the path its parent identifier names.
    CTaPathPoint* CreatePathPoint(const CTaPathPoint* point);
    // The last shape of the pool "global" makes the point.
    CTaCollisionShapePoint* CreateCollisionShapePoint(const CTaVector2& position);
    // "<shape>.<count>" without further check, index the count.
    CTaCollisionShapePoint* CreateCollisionShapePoint(const CTaVector2& position, CTaCollisionShape* shape);
    CTaCollisionShapePoint* CreateCollisionShapePoint(const CTaVector2& position, CTaCollisionShape* shape,
                                                      int index);
    CTaCollisionShapePoint* CreateCollisionShapePoint(const CTaCollisionShapePoint* point);

    // --- duplication ----------------------------------------------------------------------
    // The copy through the kind's Create* (a fresh automatic name, the
    // action left in the saved slot, not pushed), the kind's settings and
    // the data sets copied; null for a null source.
    CTaBillboard* DuplicateBillboard(const CTaBillboard* source);
    CTaCamera* DuplicateCamera(const CTaCamera* source);
    CTaDummyAABB2* DuplicateDummyAABB2(const CTaDummyAABB2* source);
    CTaDummyAABB3* DuplicateDummyAABB3(const CTaDummyAABB3* source);
    CTaDummyCircle* DuplicateDummyCircle(const CTaDummyCircle* source);
    CTaDummySphere* DuplicateDummySphere(const CTaDummySphere* source);
    // Null for a source without mesh.
    CTaEntity3* DuplicateEntity3(const CTaEntity3* source);
    CTaLight* DuplicateLight(const CTaLight* source);
    CTaParticleSystemInstance* DuplicateParticleSystemInstance(const CTaParticleSystemInstance* source);
    CTaPrefab* DuplicatePrefab(const CTaPrefab* source);
    CTaRuler* DuplicateRuler(const CTaRuler* source);
    CTaEntity2* DuplicateSprite(const CTaEntity2* source);
    CTaTextZone* DuplicateTextZone(const CTaTextZone* source);
    CTaPath* DuplicatePath(const CTaPath* source);
    CTaCollisionSegment* DuplicateCollisionSegment(const CTaCollisionSegment*) { return nullptr; }
    CTaCollisionShape* DuplicateCollisionShape(const CTaCollisionShape*) { return nullptr; }

    // --- destruction ----------------------------------------------------------------------
    // The object loses its selected mark; an object-destroy action is pushed
    // (performed, undoable) or, without push, performed and deleted at once
    // (the object is freed). Nothing for null.
    void DestroyObject(CTaObject* object, bool push);
    void DestroyBillboard(CTaBillboard* object, bool push);
    void DestroyCamera(CTaCamera* object, bool push);
    void DestroyDummyAABB2(CTaDummyAABB2* object, bool push);
    void DestroyDummyAABB3(CTaDummyAABB3* object, bool push);
    void DestroyDummyCircle(CTaDummyCircle* object, bool push);
    void DestroyDummySphere(CTaDummySphere* object, bool push);
    void DestroyEntity3(CTaEntity3* object, bool push);
    void DestroyLight(CTaLight* object, bool push);
    void DestroyParticleSystemInstance(CTaParticleSystemInstance* object, bool push);
    void DestroyPath(CTaPath* object, bool push);
    void DestroyPrefab(CTaPrefab* object, bool push);
    void DestroyRuler(CTaRuler* object, bool push);
    void DestroySprite(CTaEntity2* object, bool push);
    void DestroyTextZone(CTaTextZone* object, bool push);
    // The selected marks stay.
    void DestroyCollisionSegment(CTaCollisionSegment* object, bool push);
    // Nothing when the shape manager does not hold the shape.
    void DestroyCollisionShape(CTaCollisionShape* object, bool push);
    // Always pushed.
    void DestroyCollisionShapePoint(CTaCollisionShapePoint* point);
    // A point-destroy action for the path holding the point, pushed; the
    // second form performs and deletes it (no undo entry).
    void DestroyPathPoint(CTaPathPoint* point);
    void DestroyPathPointWithoutPush(CTaPathPoint* point);

    // The object-destroy action pushed, or performed and deleted; the
    // selected mark cleared first when asked.
    void Destroy(CTaObject* object, bool push, bool clearMark);

private:
    CTaEditorObjectManager() = default;
    CTaEditorObjectManager(const CTaEditorObjectManager&) = delete;
    CTaEditorObjectManager& operator=(const CTaEditorObjectManager&) = delete;

    // Kind-map entry, handle, list, rows under the branch and folder rows.
    CTaPickableObject* Register(CTaObject* object, CTaPickableObject::EType type, const TTaString<char>& branch,
                                const TTaString<char>& folder);
    // A handle without rows, listed and owned by the manager.
    void AddRowlessHandle(CTaPickableObject::EType type, CTaObject* object);
    // Erases the handle-map entry and, for a row-less handle, deletes it.
    void Forget(CTaPickableObject* handle);

    std::map<void*, CTaPickableObject::EType> m_kinds;
    std::vector<CTaPickableObject*> m_objects;
    bool m_bAlreadySave = false;
    bool m_bNeedToSave = false;
    std::map<void*, CTaPickableObject*> m_handles;
    std::set<CTaPickableObject*> m_rowless;
    CTaIdentifier m_selectedLibrary;
    TTaString<char> m_selectedSprite;
};
