// The objects a resource manager made on the display device: listed in
// creation order, told of a device loss and reset, and destroyed one at a
// time (released, then deleted).
#pragma once

#include "core/TaArray.h"

template <typename T>
class TTaDeviceResourceList
{
public:
    TTaDeviceResourceList() : m_Objects(16) {}

    T* Add(T* object)
    {
        m_Objects.Add(object);
        return object;
    }

    // Unlists (order kept), releases and deletes; nulls the caller's pointer.
    void Destroy(T*& object)
    {
        if (!object)
            return;
        m_Objects.Remove(object);
        object->Release();
        delete object;
        object = nullptr;
    }

    void OnDeviceLost()
    {
        for (T* object : m_Objects)
            object->OnDeviceLost();
    }

    void OnDeviceReset()
    {
        for (T* object : m_Objects)
            object->OnDeviceReset();
    }

    int GetCount() const { return m_Objects.GetCount(); }
    T* operator[](int index) const { return m_Objects[index]; }

private:
    CTaArray<T*> m_Objects;
};
