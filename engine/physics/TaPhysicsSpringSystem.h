// CTaPhysicsSpringSystem: a set of 4 x 4 matrices moved by Verlet
// integration under gravity and wind and held together by distance links,
// relaxed twice per update. A point is the matrix's translation (fourth
// row); moves are applied in each matrix's own frame, so a rotated point
// moves along its own axes. Fixed points are never integrated nor pulled by
// links. Meshes build one for their bones (Initialize, SetPosition,
// SetConstraintLink); game code updates it. Costs two matrices, a flag and
// the links' storage per point. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "math/TaMatrix44.h"
#include "math/TaVector3.h"
#include "physics/TaPhysicsConstraintDistance.h"

class CTaPhysicsSpringSystem
{
public:
    CTaPhysicsSpringSystem() = default;
    CTaPhysicsSpringSystem(const CTaPhysicsSpringSystem&) = delete;
    CTaPhysicsSpringSystem& operator=(const CTaPhysicsSpringSystem&) = delete;
    virtual ~CTaPhysicsSpringSystem() = default;

    // Sizes the points and links. Existing entries stay; points added here are
    // identity matrices and fixed until SetPosition, links added here join
    // point 0 to itself with rest length 0 (and so correct nothing).
    void Initialize(int pointCount, int linkCount);
    // Current and previous matrix of the point, and its fixed flag. Nothing
    // for an index outside the points.
    void SetPosition(int point, const CTaMatrix44& matrix, bool fixed);
    // Nothing for an index outside the links.
    void SetConstraintLink(int link, int first, int second, float restLength);

    // One step of `elapsed` seconds on the system's own arrays.
    void Update(float elapsed);
    // One step on the given arrays with this system's links: the Verlet step
    // of every free point, two relaxation passes (ground plane, then every
    // link in order) and the bounding box.
    void Update(CTaMatrix44*& current, int count, CTaMatrix44*& previous, const CTaArray<bool>& fixed, float elapsed);

    // Debug drawing: the bounding box as a red box, then a white line per link.
    void Render() const;
    void Release() {}
    // Own size, 64 bytes per matrix of capacity in both arrays, a byte per
    // flag of capacity and the link size per link of capacity.
    int GetMemoryUsage() const;

    int GetPointCount() const { return m_aCurrent.GetCount(); }
    int GetLinkCount() const { return m_aLinks.GetCount(); }
    const CTaMatrix44& GetCurrent(int point) const { return m_aCurrent[point]; }
    const CTaMatrix44& GetPrevious(int point) const { return m_aPrevious[point]; }
    bool IsFixed(int point) const { return m_aFixed[point]; }
    const CTaPhysicsConstraintDistance& GetLink(int link) const { return m_aLinks[link]; }
    const CTaVector3& GetBoundingBoxMin() const { return m_vBoxMin; }
    const CTaVector3& GetBoundingBoxMax() const { return m_vBoxMax; }

    // The acceleration of this frame: `gravityScale` x gravity when gravity
    // is on, plus the wind of the global settings when it blows. Shared
    // with the cloth, which takes gravity at a smaller scale.
    static CTaVector3 Acceleration(float gravityScale);

private:
    CTaArray<CTaMatrix44> m_aCurrent;
    CTaArray<CTaMatrix44> m_aPrevious;
    CTaArray<bool> m_aFixed;
    CTaArray<CTaPhysicsConstraintDistance> m_aLinks;
    CTaVector3 m_vBoxMin = CTaVector3(0.0f, 0.0f, 0.0f);
    CTaVector3 m_vBoxMax = CTaVector3(0.0f, 0.0f, 0.0f);
};
