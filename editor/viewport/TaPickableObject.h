// CTaPickableObject: the editor's handle of one pickable scene object. The
// selection, the actions, the explorers and the property sheets pass these
// handles, never the engine objects themselves. The handle does not own the
// object. Narrow for now: the engine object and its name.
#pragma once

class CTaObject;

class CTaPickableObject
{
public:
    CTaPickableObject() = default;
    explicit CTaPickableObject(CTaObject* object) : m_pObject(object) {}
    virtual ~CTaPickableObject() = default;

    // The engine object; null for an empty handle.
    CTaObject* GetObject() const { return m_pObject; }

private:
    CTaObject* m_pObject = nullptr;
};
