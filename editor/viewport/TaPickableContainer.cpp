/*
 * Holds g_Selection and the edits of a handle set; map keys make repeated adds harmless, and
 * `select` and `keepFlags` go unread.
 */
#include "viewport/TaPickableContainer.h"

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
