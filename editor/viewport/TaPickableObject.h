// CTaPickableObject: the editor's handle of one pickable scene object. The
// selection, the actions, the explorers and the property sheets pass these
// handles, never the engine objects themselves. Narrow for now: a handle
// bound to no object, enough for the selection to hold and count.
#pragma once

class CTaPickableObject
{
public:
    CTaPickableObject() = default;
    virtual ~CTaPickableObject() = default;
};
