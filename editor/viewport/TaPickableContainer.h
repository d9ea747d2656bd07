// CTaPickableContainer: a set of pickable-object handles, ordered by the
// handles' addresses. The container never frees a handle. The editor's
// current selection is the one global instance g_Selection. Narrow for now:
// membership and counting; selecting does not touch the objects' flags yet.
// GUI thread only.
#pragma once

#include <map>

class CTaObject;
class CTaPickableObject;
template <class T>
class CTaArray;

class CTaPickableContainer
{
public:
    CTaPickableContainer() = default;
    virtual ~CTaPickableContainer() = default;

    bool IsEmpty() const { return m_objects.empty(); }
    // The number of members.
    int GetPickedObjectListSize() const { return int(m_objects.size()); }
    const std::map<CTaPickableObject*, bool>& GetObjectList() const { return m_objects; }

    // Inserts the handle (nothing for null; a member stays one member).
    void AddObject(CTaPickableObject* handle, bool select);
    // Removes the handle (nothing for null or a non-member).
    void RemoveObject(CTaPickableObject* handle);
    // Empties the container.
    void Clear(bool keepFlags);
    bool Contains(CTaPickableObject* handle) const { return m_objects.count(handle) != 0; }
    // Adds a non-member, removes a member (nothing for null).
    void ToggleObject(CTaPickableObject* handle);
    // The member at that position in the container's order; null outside.
    CTaPickableObject* GetPickedObject(int index) const;
    // The members' engine objects, in the container's order (empty handles
    // left out), appended to the array.
    void GetAsObjectArray(CTaArray<CTaObject*>& objects) const;

private:
    std::map<CTaPickableObject*, bool> m_objects;
};

extern CTaPickableContainer g_Selection;
