/*
 * Advances linked points by Verlet steps in which velocity is never stored: it is the difference
 * between a point's current and previous matrix. Anything that writes one of the two arrays
 * therefore also changes the speed. `Initialize` sizes the arrays, `SetPosition` and
 * `SetConstraintLink` fill them, and each `Update` integrates, relaxes and then refreshes the
 * bounding box that `Render` draws.
 */
#include "physics/TaPhysicsSpringSystem.h"

#include <cmath>

#include "math/TaColor.h"
#include "physics/TaCollisionDebugDraw.h"
#include "physics/TaPhysicsGlobalSettings.h"
#include "render/TaDisplayDriver.h"
#include "scene/TaGlobalSettings.h"

namespace
{
constexpr float kSpringFloatMax = 3.4028235e38f;
// More passes make the links stiffer, at a cost that grows in proportion.
constexpr int kSpringRelaxations = 2;
}  // namespace

CTaVector3 CTaPhysicsSpringSystem::Acceleration(float gravityScale)
{
    CTaVector3 a(0.0f, 0.0f, 0.0f);
    if (CTaPhysicsGlobalSettings::IsGravityEnabled())
        a = CTaPhysicsGlobalSettings::GetGravity() * gravityScale;
    const CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    if (settings->IsWindEnabled())
    {
        // The wind swells and fades with the phase the settings advance each
        // frame: from none to full speed.
        const float gust = (std::sin(settings->GetWindPhase()) + 1.0f) * 0.5f;
        // The wind is not multiplied by `gravityScale`. A phase of 0 gives a gust of 0.5, half the
        // wind speed.
        a += settings->GetWindDirection() * (settings->GetWindSpeed() * gust);
    }
    return a;
}

void CTaPhysicsSpringSystem::Initialize(int pointCount, int linkCount)
{
    if (pointCount < 0)
        pointCount = 0;
    if (linkCount < 0)
        linkCount = 0;
    // The old counts must be read before `SetCount`; the loops below use them to fill just the
    // added entries, and run not at all when shrinking.
    const int oldPoints = m_aCurrent.GetCount();
    const int oldLinks = m_aLinks.GetCount();
    m_aCurrent.SetCount(pointCount);
    m_aPrevious.SetCount(pointCount);
    m_aFixed.SetCount(pointCount);
    m_aLinks.SetCount(linkCount);
    for (int i = oldPoints; i < pointCount; ++i)
    {
        m_aCurrent[i] = CTaMatrix44(1);
        m_aPrevious[i] = CTaMatrix44(1);
        m_aFixed[i] = true;
    }
    for (int i = oldLinks; i < linkCount; ++i)
        m_aLinks[i] = CTaPhysicsConstraintDistance();
}

void CTaPhysicsSpringSystem::SetPosition(int point, const CTaMatrix44& matrix, bool fixed)
{
    if (point < 0 || point >= m_aCurrent.GetCount())
        return;
    m_aCurrent[point] = matrix;
    // Writing both matrices leaves the point at rest. With the current one alone, the jump would
    // count as velocity in the next `Update`.
    m_aPrevious[point] = matrix;
    m_aFixed[point] = fixed;
}

void CTaPhysicsSpringSystem::SetConstraintLink(int link, int first, int second, float restLength)
{
    if (link < 0 || link >= m_aLinks.GetCount())
        return;
    m_aLinks[link].Initialize(first, second, restLength);
}

void CTaPhysicsSpringSystem::Update(float elapsed)
{
    CTaMatrix44* current = m_aCurrent.GetData();
    CTaMatrix44* previous = m_aPrevious.GetData();
    Update(current, m_aCurrent.GetCount(), previous, m_aFixed, elapsed);
}

void CTaPhysicsSpringSystem::Update(CTaMatrix44*& current, int count, CTaMatrix44*& previous,
                                   const CTaArray<bool>& fixed, float elapsed)
{
    // On this early return the bounding box keeps its last values.
    if (!current || !previous || count > fixed.GetCount())
        return;

    // Springs take gravity a hundredfold (the cloth only twofold).
    const CTaVector3 a = Acceleration(100.0f);
    const float dt2 = elapsed * elapsed;

    for (int i = 0; i < count; ++i)
    {
        if (fixed[i])
            continue;
        // This is a displacement per step, not per second: a point that last moved -2 in z, with
        // a.z = -100 and elapsed = 0.1, now moves -2 - 1 = -3.
        const CTaVector3 velocity = (current[i].getTranslation() - previous[i].getTranslation()) + a * dt2;
        // Must come after the velocity is taken and before the move, or the step just made would
        // be lost.
        previous[i] = current[i];
        CTaPhysicsConstraintDistance::MoveInFrame(current[i], velocity);
    }

    // Links run last in a pass and may pull a point under the ground again; the next pass or the
    // next `Update` lifts it.
    for (int pass = 0; pass < kSpringRelaxations; ++pass)
    {
        if (CTaPhysicsGlobalSettings::IsGroundPlaneEnabled())
        {
            const float ground = CTaPhysicsGlobalSettings::GetGroundPlaneHeight();
            for (int i = 0; i < count; ++i)
            {
                // Fixed points are tested too, so one placed below the ground is raised to it.
                if (current[i].m[14] < ground)
                {
                    // Friction of the crudest kind: a point that went through
                    // the ground slides back to where it stood.
                    current[i].m[12] = previous[i].m[12];
                    current[i].m[13] = previous[i].m[13];
                    current[i].m[14] = ground;
                }
            }
        }
        // Links are applied one after another on the same array, so their order affects the
        // result.
        for (int l = 0; l < m_aLinks.GetCount(); ++l)
            m_aLinks[l].Apply(current, previous, count, fixed);
    }

    // Starting inverted lets the first point set both bounds; with a count of 0 the box stays
    // inverted.
    m_vBoxMin = CTaVector3(kSpringFloatMax, kSpringFloatMax, kSpringFloatMax);
    m_vBoxMax = CTaVector3(-kSpringFloatMax, -kSpringFloatMax, -kSpringFloatMax);
    for (int i = 0; i < count; ++i)
    {
        const CTaVector3 p = current[i].getTranslation();
        for (unsigned axis = 0; axis < 3; ++axis)
        {
            // `fmin` and `fmax` ignore a NaN operand, so one bad coordinate does not spoil the
            // box.
            m_vBoxMin[axis] = std::fmin(m_vBoxMin[axis], p[axis]);
            m_vBoxMax[axis] = std::fmax(m_vBoxMax[axis], p[axis]);
        }
    }
}

void CTaPhysicsSpringSystem::Render() const
{
    // The box dates from the last `Update`, so a later `SetPosition` does not show in it. Bounds
    // of 0 and 40 give centre 20 and half size 20.
    TaCollisionDebugBox((m_vBoxMin + m_vBoxMax) * 0.5f, (m_vBoxMax - m_vBoxMin) * 0.5f,
                        CTaRGBA<float>(1.0f, 0.0f, 0.0f, 1.0f));
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    const CTaRGBA<float> white(1.0f, 1.0f, 1.0f, 1.0f);
    const int count = m_aCurrent.GetCount();
    for (int l = 0; l < m_aLinks.GetCount(); ++l)
    {
        const CTaPhysicsConstraintDistance& link = m_aLinks[l];
        if (link.GetFirst() < 0 || link.GetSecond() < 0 || link.GetFirst() >= count || link.GetSecond() >= count)
            continue;
        driver->RenderLine(m_aCurrent[link.GetFirst()].getTranslation(), m_aCurrent[link.GetSecond()].getTranslation(),
                           white);
    }
}

int CTaPhysicsSpringSystem::GetMemoryUsage() const
{
    // Capacity is counted rather than the number in use, so storage still held after shrinking is
    // included.
    return static_cast<int>(sizeof(*this)) + 64 * (m_aCurrent.GetCapacity() + m_aPrevious.GetCapacity()) +
           m_aFixed.GetCapacity() +
           static_cast<int>(sizeof(CTaPhysicsConstraintDistance)) * m_aLinks.GetCapacity();
}
