/*
 * Builds four-point curves, puts them in a layer and strokes them on the screen. Creation runs
 * from the auto-name form through the named one, which constructs the object and hands it to Place
 * with its pool and layer. Drawing reads the control points afresh, so a point changed through a
 * setter shows at the next Render. The position, rotation and scale given to the base are neutral
 * and enter neither the box nor the drawing.
 */
#include "objects/TaSpline2.h"

#include "platform/gpu/TaGpuLine.h"
#include "render/TaDisplayDriver.h"

#include <algorithm>
#include <cfloat>

// Prefix and format give names such as "spline2_auto007"; %03d pads but never cuts, so number 1000
// gives "spline2_auto1000".
const STaObjectKind CTaSpline2Manager::KIND = {
    &TAID::spline2_manager, &TAID::spline, {}, nullptr, "spline2_auto", "%s%03d", false, false};

CTaSpline2::CTaSpline2(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaSpline2(pool, name, true, CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f),
                 CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f), White())
{
}

CTaSpline2::CTaSpline2(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const CTaVector3& p1,
                       const CTaVector3& p2, const CTaVector3& p3, const CTaVector3& p4,
                       const CTaRGBA<float>& colour)
    : TTaLayerObjectKind(pool, name, e_type_spline2, shown, colour, CTaVector3(0.0f, 0.0f, 0.0f),
                         CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f)),
      m_p1(p1), m_p2(p2), m_p3(p3), m_p4(p4)
{
}

// A Bezier curve stays within the hull of its control points, so this box holds the curve but may
// be larger. Points (0, 0), (0, 10), (10, 10), (10, 0) give centre (5, 5) and extents 5 and 5,
// though the curve rises only to y = 7.5.
void CTaSpline2::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    // The limits start reversed so that the first point replaces all four. The maxima need
    // -FLT_MAX: FLT_MIN is a small positive number and would spoil boxes with negative
    // coordinates.
    float minimumX = FLT_MAX, minimumY = FLT_MAX;
    float maximumX = -FLT_MAX, maximumY = -FLT_MAX;
    for (const CTaVector3* p : {&m_p1, &m_p2, &m_p3, &m_p4})
    {
        minimumX = std::min(minimumX, p->x);
        minimumY = std::min(minimumY, p->y);
        maximumX = std::max(maximumX, p->x);
        maximumY = std::max(maximumY, p->y);
    }
    center = CTaVector2((minimumX + maximumX) * 0.5f, (minimumY + maximumY) * 0.5f);
    extentX = (maximumX - minimumX) * 0.5f;
    extentY = (maximumY - minimumY) * 0.5f;
}

CTaSpline2* CTaSpline2Manager::CreateSpline2(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                                             bool shown, const CTaVector3& p1, const CTaVector3& p2,
                                             const CTaVector3& p3, const CTaVector3& p4,
                                             const CTaRGBA<float>& colour)
{
    // Tested before the allocation, so a refused call leaves no object behind.
    if (!layer)
        return nullptr;
    return Place(pool, new CTaSpline2(pool, name, shown, p1, p2, p3, p4, colour), layer);
}

CTaSpline2* CTaSpline2Manager::CreateSpline2AutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                                     const CTaVector3& p1, const CTaVector3& p2,
                                                     const CTaVector3& p3, const CTaVector3& p4,
                                                     const CTaRGBA<float>& colour)
{
    // Tested here too, so that no name is generated for a spline that will not be made.
    if (!layer)
        return nullptr;
    return CreateSpline2(pool, GenerateAutoName(pool), layer, shown, p1, p2, p3, p4, colour);
}

void CTaSpline2::Render() const
{
    if (!IsShow())
        return;
    ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice();
    CTaGpuLine* line = nullptr;
    if (!device || TaGpuCreateLine(device, &line) != TA_GPU_OK || !line)
        return;
    line->SetWidth(2.0f);
    line->SetAntialias(true);
    line->Begin();
    const CTaBezierCurve curve = GetCurve();
    const uint32_t colour = TaConvertRGBAToARGB(GetColor());
    CTaVector3 previous;
    CTaVector3 tangent;
    // The start point seeds the first segment; Eval also returns a tangent, which the drawing does
    // not use.
    curve.Eval(previous, tangent, 0.0f);
    // t grows by 0.05 in single precision: twenty steps, the last at t just
    // above 1, so the rounding never leaves the end of the curve open.
    for (float t = 0.05f; t <= 1.05f; t += 0.05f)
    {
        CTaVector3 next;
        curve.Eval(next, tangent, t);
        // Only x and y count: they are screen pixels.
        const STaGpuPoint2 points[2] = {{previous.x, previous.y}, {next.x, next.y}};
        line->Draw(points, 2, colour);
        previous = next;
    }
    // Nothing returns between Begin and here, so the line object made for this call is ended and
    // released.
    line->End();
    line->Release();
}
