// CTaPickableContainer: a set of pickable-object handles, ordered by the
// handles' addresses. The container never frees a handle. The editor's
// current selection is the one global instance g_Selection. Narrow for now:
// membership and counting; selecting does not touch the objects' flags yet.
// GUI thread only.
#pragma once

#include <map>

class CTaPickableObject;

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

private:
    std::map<CTaPickableObject*, bool> m_objects;
};

extern CTaPickableContainer g_Selection;
