// CTaCreator: a creation tool of the render view -- what the add modifier
// drives while the user places an object of the current type. Narrow for
// now: a tool can be told to abandon what it was creating.
#pragma once

class CTaCreator
{
public:
    CTaCreator() = default;
    virtual ~CTaCreator() = default;
    // Drops the object being created, as the Escape key does.
    virtual void NotifyEscape() {}
};
