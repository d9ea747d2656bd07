/*
 * Models a box as eight free points in `m_springs`, so the box has no pose of its own:
 * `GetWorldTM` works one out from where the corners are now. `Initialize` numbers the corners, and
 * the link table and `GetWorldTM` both depend on that numbering. `Initialize` or `SetWorldTM` has
 * to run before `Update` has anything to move.
 */
#include "physics/TaPhysicsRigidBodyCube.h"

#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/geometry/TaAABB3.h"
#include "render/TaDisplayDriver.h"

const int CTaPhysicsRigidBodyCube::LINK_CORNERS[LINK_COUNT][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5},
    {2, 6}, {3, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 5}, {1, 4}, {3, 6}, {2, 7},
    {0, 7}, {3, 4}, {1, 6}, {2, 5}, {0, 6}, {1, 7}, {2, 4}, {3, 5}};

void CTaPhysicsRigidBodyCube::Initialize(const CTaAABB3& box)
{
    const CTaVector3& lo = box.GetMin();
    const CTaVector3& hi = box.GetMax();
    const CTaVector3 corners[CORNER_COUNT] = {
        CTaVector3(lo.x, lo.y, lo.z), CTaVector3(lo.x, hi.y, lo.z), CTaVector3(hi.x, hi.y, lo.z),
        CTaVector3(hi.x, lo.y, lo.z), CTaVector3(lo.x, lo.y, hi.z), CTaVector3(lo.x, hi.y, hi.z),
        CTaVector3(hi.x, hi.y, hi.z), CTaVector3(hi.x, lo.y, hi.z)};

    m_springs.Initialize(CORNER_COUNT, LINK_COUNT);
    for (int i = 0; i < CORNER_COUNT; ++i)
    {
        CTaMatrix44 corner(1);
        corner.m[12] = corners[i].x;
        corner.m[13] = corners[i].y;
        corner.m[14] = corners[i].z;
        // Passing false frees the corner, since points added by the spring system start fixed.
        m_springs.SetPosition(i, corner, false);
    }
    for (int l = 0; l < LINK_COUNT; ++l)
    {
        const int a = LINK_CORNERS[l][0];
        const int b = LINK_CORNERS[l][1];
        // For the 40 x 40 x 100 box of `SetWorldTM`, link {0, 1} rests at 40, {0, 2} at about 56.6
        // and {0, 6} at about 114.9.
        m_springs.SetConstraintLink(l, a, b, (corners[b] - corners[a]).GetLength());
    }
}

void CTaPhysicsRigidBodyCube::GetWorldTM(CTaMatrix44& matrix) const
{
    // Before `Initialize` there are no corners to index, so the caller gets the identity.
    if (m_springs.GetPointCount() < CORNER_COUNT)
    {
        matrix = CTaMatrix44(1);
        return;
    }
    const CTaVector3 origin = m_springs.GetCurrent(0).getTranslation();
    const int axisCorners[3] = {3, 1, 4};
    for (int row = 0; row < 3; ++row)
    {
        // Corners 3, 1 and 4 differ from corner 0 in x, y and z alone. Each row follows its own
        // edge and is not made perpendicular to the others, so a strained cube gives a slightly
        // skewed matrix.
        CTaVector3 axis = m_springs.GetCurrent(axisCorners[row]).getTranslation() - origin;
        axis.Normalize(); // leaves a zero vector as it is
        matrix.m[row * 4 + 0] = axis.x;
        matrix.m[row * 4 + 1] = axis.y;
        matrix.m[row * 4 + 2] = axis.z;
        matrix.m[row * 4 + 3] = 0.0f;
    }
    // This is the box centre: after `SetWorldTM` at height 0 it reads 50.
    const CTaVector3 centre = (origin + m_springs.GetCurrent(6).getTranslation()) * 0.5f;
    matrix.m[12] = centre.x;
    matrix.m[13] = centre.y;
    matrix.m[14] = centre.z;
    matrix.m[15] = 1.0f;
}

void CTaPhysicsRigidBodyCube::SetWorldTM(const CTaMatrix44& matrix)
{
    const CTaVector3 t = matrix.getTranslation();
    // Rebuilding also discards all motion, because every corner is placed afresh.
    Initialize(CTaAABB3(CTaVector3(t.x - 20.0f, t.y - 20.0f, t.z), CTaVector3(t.x + 20.0f, t.y + 20.0f, t.z + 100.0f)));
}

void CTaPhysicsRigidBodyCube::Render() const
{
    m_springs.Render();
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    const CTaRGBA<float> white(1.0f, 1.0f, 1.0f, 1.0f);
    const int count = m_springs.GetPointCount();
    for (int l = 0; l < m_springs.GetLinkCount(); ++l)
    {
        const CTaPhysicsConstraintDistance& link = m_springs.GetLink(l);
        // `GetSpringSystem` lets callers change links, so indices are checked before use.
        if (link.GetFirst() < 0 || link.GetSecond() < 0 || link.GetFirst() >= count || link.GetSecond() >= count)
            continue;
        driver->RenderLine(m_springs.GetCurrent(link.GetFirst()).getTranslation(),
                           m_springs.GetCurrent(link.GetSecond()).getTranslation(), white);
    }
}
