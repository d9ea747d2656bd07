// CTaSteeringBehavior: seek and arrive steering for a character controller,
// accumulated under a force budget. The engine holds one, inside the
// path-finder manager.
#pragma once

class CTaSteeringBehavior
{
public:
    CTaSteeringBehavior() = default;
    virtual ~CTaSteeringBehavior() = default;
};
