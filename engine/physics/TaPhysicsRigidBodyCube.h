// CTaPhysicsRigidBodyCube: a box kept rigid by a spring system of its eight
// corners joined by all 28 corner pairs, so it falls, lands and tumbles
// under the physics settings. Nothing in the engine makes one; game code
// drives it. Main thread only.
#pragma once

#include "physics/TaPhysicsSpringSystem.h"

class CTaAABB3;
class CTaMatrix44;
class CTaOBB3;

class CTaPhysicsRigidBodyCube
{
public:
    static constexpr int CORNER_COUNT = 8;
    static constexpr int LINK_COUNT = 28;
    // The corner pairs of the links, in link order: the edges of the bottom
    // and top faces, the vertical edges, the face diagonals, the body
    // diagonals.
    static const int LINK_CORNERS[LINK_COUNT][2];

    CTaPhysicsRigidBodyCube() = default;
    virtual ~CTaPhysicsRigidBodyCube() = default;

    // Eight free corners at the box's corners (0 min x min y min z, 1 min x
    // max y, 2 max x max y, 3 max x min y, then 4 to 7 the same at max z)
    // and the 28 links at the corners' distances.
    void Initialize(const CTaAABB3& box);
    // Oriented boxes are not supported; nothing.
    void Initialize(const CTaOBB3& box) { (void)box; }
    void Update(float elapsed) { m_springs.Update(elapsed); }
    void Release() {}

    // Rows: unit vectors from corner 0 to corners 3, 1 and 4 (left as they
    // are when of zero length); translation: the midpoint of corners 0 and 6.
    void GetWorldTM(CTaMatrix44& matrix) const;
    // Rebuilds the cube as the box from t - (20, 20, 0) to t + (20, 20, 100),
    // t the matrix's translation; the rotation is not used.
    void SetWorldTM(const CTaMatrix44& matrix);

    // The spring system's drawing, then a white line per link.
    void Render() const;

    const CTaPhysicsSpringSystem& GetSpringSystem() const { return m_springs; }
    CTaPhysicsSpringSystem& GetSpringSystem() { return m_springs; }

private:
    CTaPhysicsSpringSystem m_springs;
};
