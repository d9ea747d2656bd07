// CTaPickableContainer: a set of pickable-object handles, ordered by the
// handles' addresses, with group operations: the group's position, rotation,
// scale and world matrix, transforms of every member or about the group's
// centre (the editor interface's pivot decides), and typed extraction of the
// engine objects. The container never frees a handle: they belong to the
// object manager's explorer entries or to the caller.
//
// The editor's current selection is the one global instance g_Selection;
// selecting marks the engine object selected and, under the Select modifier
// (or Add while no creation tool is current), switches the editor to Move.
// GUI thread only.
#pragma once

#include <map>

#include "objects/TaPickableObject.h"

class CTaBillboard;
class QTaItemExplorer;
class CTaObject;
template <class T>
class CTaArray;

class CTaPickableContainer
{
public:
    CTaPickableContainer() = default;
    virtual ~CTaPickableContainer() = default;

    bool IsEmpty() const { return m_objects.empty(); }
    // Exactly one member, of a type other than 0.
    bool IsSingleObjectSelected() const;
    bool IsMultiObjectSelected() const { return m_objects.size() > 1; }
    // The number of members.
    int GetPickedObjectListSize() const { return int(m_objects.size()); }
    std::map<CTaPickableObject*, bool>& GetObjectList() { return m_objects; }
    const std::map<CTaPickableObject*, bool>& GetObjectList() const { return m_objects; }
    // The member with the lowest address; null when empty.
    CTaPickableObject* GetSingleObject() const { return m_objects.empty() ? nullptr : m_objects.begin()->first; }
    // The member at that position in the container's order; null outside.
    CTaPickableObject* GetPickedObject(int index) const;
    // The object's handle in the object manager is a member.
    bool Find(CTaObject* object) const;
    bool Contains(CTaPickableObject* handle) const { return m_objects.count(handle) != 0; }

    // The mean of the members' world translations (callers check IsEmpty).
    CTaVector3 GetPosition() const;
    // One member under pivot 0: its rotation; otherwise none.
    CTaEulerAngles GetRotation() const;
    // The mean of the members' scales.
    CTaVector3 GetScale() const;
    // One member under pivot 0: its world matrix; otherwise a translation to
    // GetPosition().
    CTaMatrix44 GetWorldTM() const;

    // Each appends the non-null results of one accessor over the members.
    void GetAsEntityArray(CTaArray<CTaEntity3*>& out) const;
    void GetAsSpriteArray(CTaArray<CTaEntity2*>& out) const;
    void GetAsParticleSystemInstanceArray(CTaArray<CTaParticleSystemInstance*>& out) const;
    void GetAsParticleSystemBucketArray(CTaArray<CTaParticleSystemBucket*>& out) const;
    void GetAsLightArray(CTaArray<CTaLight*>& out) const;
    void GetAsControlPointArray(CTaArray<CTaControlPoint*>& out) const;
    void GetAsShapeInstanceArray(CTaArray<CTaShapeInstance*>& out) const;
    void GetAsDummyAABB2Array(CTaArray<CTaDummyAABB2*>& out) const;
    void GetAsDummyAABB3Array(CTaArray<CTaDummyAABB3*>& out) const;
    void GetAsDummyCircleArray(CTaArray<CTaDummyCircle*>& out) const;
    void GetAsDummySphereArray(CTaArray<CTaDummySphere*>& out) const;
    // Camera and camera-target handles both give the camera.
    void GetAsCameraArray(CTaArray<CTaCamera*>& out) const;
    void GetAsCollisionSegmentArray(CTaArray<CTaCollisionSegment*>& out) const;
    void GetAsPathPointArray(CTaArray<CTaPathPoint*>& out) const;
    // The collision-shape points.
    void GetAsCollisionShapeArray(CTaArray<CTaCollisionShapePoint*>& out) const;
    // Every member's scene object.
    void GetAsObjectArray(CTaArray<CTaObject*>& out) const;

    // Inserts the handle (nothing for null), selecting it when asked.
    void AddObject(CTaPickableObject* handle, bool select);
    // Inserts the object manager's handle of the object of the same name;
    // nothing when the manager lists no such object.
    void AddObject(const CTaPickableObject& handle, bool select);
    // Empties the container (flags untouched) and selects the one handle.
    void SetSingleObject(CTaPickableObject* handle);
    // The same for a new handle built from an object-manager key; the
    // caller's duty is to free it once it leaves the container.
    void SetSingleObject(void* key);
    // A selected object is deselected and the manager's handle of its name
    // leaves; otherwise the object is selected and the handle joins.
    void ToggleObject(CTaPickableObject* handle);
    // Removes the handle (nothing for null or a non-member).
    void RemoveObject(CTaPickableObject* handle);
    // Unless keepFlags, every member's object loses its selected mark; then
    // the container is emptied.
    void Clear(bool keepFlags);

    // Every member of a type other than 0 is put at the same point.
    void SetPosition(const CTaVector3& position);
    // Moves the group by position - GetPosition().
    void SetContainerPosition(const CTaVector3& position);
    void Translate(const CTaVector3& delta);
    void SetRotation(const CTaEulerAngles& rotation);
    void SetScale(const CTaVector3& scale);
    // Pivot 0, or one member: each member turns in place. Pivot 1 with more:
    // the members turn about the group's centre.
    void Rotate(const CTaEulerAngles& delta);
    // Pivot 0, or one member: each member's scale times the factor, clamped
    // to [0.000001, 1000000] per component. Pivot 1 with more: positions and
    // scales about the group's centre, unclamped.
    void Scale(const CTaVector3& factor);

    // Destroys the members as one undo step: a member with a selected
    // ancestor goes with it; points of a shape or path take their owner
    // along when too few would stay, a segment point its segment; one
    // destruction action per object, then a group action over them. The
    // rows and names are handed to the group action. Nothing is destroyed
    // when a selected point has no owner. The container ends empty.
    void DestroySelection(const CTaArray<QTaItemExplorer*>& items1, const CTaArray<TTaString<char>>& names1,
                          const CTaArray<QTaItemExplorer*>& items2, const CTaArray<TTaString<char>>& names2);

    // Offered to extensions; leaves the container as it is.
    void MergeObjectType(CTaPickableObject::EType, CTaPickableObject::EType, CTaPickableObject::EType) {}

private:
    // Marks the object selected and applies the modifier switch.
    static void Select(CTaPickableObject* handle);
    template <class T, class F>
    void Extract(CTaArray<T*>& out, F accessor) const;
    // The mean of value(handle) over the members; the origin when empty.
    template <class F>
    CTaVector3 Mean(F value) const;

    std::map<CTaPickableObject*, bool> m_objects;
};

extern CTaPickableContainer g_Selection;
