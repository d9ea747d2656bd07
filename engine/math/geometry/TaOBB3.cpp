/*
 * Fits an oriented box to a point set by trying many rotations and keeping the one with the least
 * volume. Each trial builds a frame at the centre of the points' axis-aligned box, and the fit
 * measures the points in it and shifts the frame to the centre of the fitted box. The winning
 * frame therefore supplies both the centre and the axes of the result.
 */
#include "math/geometry/TaOBB3.h"

#include <cfloat>

#include "math/TaMatrix44.h"
#include "math/geometry/TaAABB3.h"

CTaVector3 CTaOBB3::GetInertiaTensor(float mass) const
{
    const float k = mass * 0.083333336f;
    const CTaVector3& e = m_extents;
    return CTaVector3(k * (e.y * e.y + e.z * e.z), k * (e.z * e.z + e.x * e.x), k * (e.y * e.y + e.x * e.x));
}

namespace
{
// Fits the box of the points in the frame (rotation rows of `frame`, its
// translation): returns the sizes and moves the frame's translation onto the
// box centre.
CTaVector3 TaOBB3FitInFrame(const CTaArray<CTaVector3>& points, CTaMatrix44& frame)
{
    const CTaVector3 t = frame.getTranslation();
    // Inverted limits let the first point set both ends. The caller has already returned for an
    // empty array, so they never reach the size.
    CTaVector3 min(FLT_MAX, FLT_MAX, FLT_MAX);
    CTaVector3 max(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int i = 0; i < points.GetCount(); ++i)
    {
        const CTaVector3 local = (points[i] - t).RotateByInverse(frame);
        min = min.Minimum(local);
        max = max.Maximum(local);
    }
    const CTaVector3 size = max - min;
    const CTaVector3 localCentre = min + size * 0.5f;
    // The centre is found in local coordinates and must be rotated back before it is added: a
    // local range of -2 to 6 gives size 8 and moves the frame 2 along that axis.
    frame.setTranslationOnly(t + localCentre.RotateBy(frame));
    return size;
}
}  // namespace

void CTaOBB3::ComputeFromPoints(const CTaArray<CTaVector3>& points)
{
    if (points.GetCount() == 0)
    {
        m_center.SetNull();
        m_extents.SetNull();
        m_axis[0].SetXYZ(1.0f, 0.0f, 0.0f);
        m_axis[1].SetXYZ(0.0f, 1.0f, 0.0f);
        m_axis[2].SetXYZ(0.0f, 0.0f, 1.0f);
        return;
    }
    CTaAABB3 bounds;
    bounds.ComputeFromPoints(points);
    const CTaVector3 start = bounds.ComputeCenter();

    float best = FLT_MAX;
    CTaVector3 bestSize;
    CTaMatrix44 bestFrame(1);
    const float toRadians = 0.017453292f;
    float range = 45.0f;
    for (;;)
    {
        // One seventh of the range, so the first level goes from -45 to 45 degrees in steps of
        // about 6.43.
        const float step = range * 0.14285715f;
        bool improved = false;
        for (float a = -range; a <= range; a += step)
        {
            CTaMatrix44 rx;
            rx.setRotationX(a * toRadians);
            for (float b = -range; b <= range; b += step)
            {
                CTaMatrix44 ry;
                ry.setRotationY(b * toRadians);
                for (float c = -range; c <= range; c += step)
                {
                    CTaMatrix44 rz;
                    rz.setRotationZ(c * toRadians);
                    CTaMatrix44 frame = ry.MultiplyCorrect(rz).MultiplyCorrect(rx);
                    // The fit overwrites the translation, so each trial starts again from the
                    // common centre.
                    frame.setTranslationOnly(start);
                    const CTaVector3 size = TaOBB3FitInFrame(points, frame);
                    const float volume = size.x * size.y * size.z;
                    // best carries over between levels, and ties keep the earlier rotation. Once
                    // flat points give volume 0 nothing can beat it, so the next level ends the
                    // search.
                    if (volume < best)
                    {
                        best = volume;
                        bestSize = size;
                        bestFrame = frame;
                        improved = true;
                    }
                }
            }
        }
        if (!improved)
            break;
        range *= 0.5f;
        if (range < 1.0f)
            break;
    }
    // The fit returns full sizes, while the box stores half sizes.
    m_extents = bestSize * 0.5f;
    m_center = bestFrame.getTranslation();
    m_axis[0] = bestFrame.getRight();
    m_axis[1] = bestFrame.getFront();
    m_axis[2] = bestFrame.getUp();
}
