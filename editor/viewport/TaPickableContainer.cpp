#include "viewport/TaPickableContainer.h"

#include <iterator>

#include "core/TaArray.h"
#include "viewport/TaPickableObject.h"

CTaPickableContainer g_Selection;

void CTaPickableContainer::AddObject(CTaPickableObject* handle, bool select)
{
    (void)select;
    if (handle)
        m_objects[handle] = true;
}

void CTaPickableContainer::RemoveObject(CTaPickableObject* handle)
{
    if (handle)
        m_objects.erase(handle);
}

void CTaPickableContainer::Clear(bool keepFlags)
{
    (void)keepFlags;
    m_objects.clear();
}

void CTaPickableContainer::ToggleObject(CTaPickableObject* handle)
{
    if (!handle)
        return;
    if (Contains(handle))
        m_objects.erase(handle);
    else
        m_objects[handle] = true;
}

CTaPickableObject* CTaPickableContainer::GetPickedObject(int index) const
{
    if (index < 0 || index >= int(m_objects.size()))
        return nullptr;
    return std::next(m_objects.begin(), index)->first;
}

void CTaPickableContainer::GetAsObjectArray(CTaArray<CTaObject*>& objects) const
{
    for (const auto& member : m_objects)
        if (member.first->GetObject())
            objects.Add(member.first->GetObject());
}
