// CTaMovable: what the base layer uses of the scene's movable objects: a
// position relative to the parent.
//
// Only the part the triangulation reads is declared here: the outline points
// of a collision shape are movable objects, and their relative position gives
// the point's coordinates (x and y). The scene model builds the rest of the
// class (hierarchy, rotation, scale, world transform) around this member.
// Reading the position cannot fail and does not allocate.
#pragma once

#include "math/TaVector3.h"

class CTaMovable
{
public:
    CTaMovable() {}
    explicit CTaMovable(const CTaVector3& relativePosition) : m_relativePosition(relativePosition) {}
    virtual ~CTaMovable() {}

    // The position relative to the parent (the triangulation reads x and y).
    const CTaVector3& GetRelativePosition2() const { return m_relativePosition; }
    void SetRelativePosition(const CTaVector3& position) { m_relativePosition = position; }

protected:
    CTaVector3 m_relativePosition;
};
