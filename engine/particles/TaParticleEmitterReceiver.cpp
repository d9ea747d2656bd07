/*
 * Draws random birth positions and flight vectors for particles, computes boxes that bound them,
 * and draws wireframe or blended previews of both. The draws and the bounds are two views of the
 * same formulas: GeneratePosition pairs with ComputeAABB, and GenerateVelocity with
 * ComputeMinMaxVelocities, so a change to one shape or angle rule must be made in its partner too.
 * ComputeFrame places the local shapes for the draws, the bounds and the previews. A path needs
 * its shape instance set or loaded first; without one the position stands in for it.
 */
#include "particles/TaParticleEmitterReceiver.h"

#include "objects/TaShape.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDriverBuffer.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaFullScreenEffectLightning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr double PI = 3.14159265358979323846;

float Random(float min, float max) { return CTaFullScreenEffectLightning::GetRandomNumber(min, max); }

struct SInterval
{
    double low;
    double high;
};

// The exact bounds of sin over [a, b] (radians).
SInterval SinBounds(double a, double b)
{
    // The ends may come in either order, since the angle setters store minimum and maximum
    // unchecked.
    if (b < a)
    {
        std::swap(a, b);
    }
    // Between two neighbouring extremes sine is monotonic, so the ends give the bounds unless a
    // peak or trough lies inside the range.
    SInterval r{std::min(std::sin(a), std::sin(b)), std::max(std::sin(a), std::sin(b))};
    // Peaks at pi/2 + 2k pi, troughs at -pi/2 + 2k pi.
    if (std::ceil((a - PI / 2) / (2 * PI)) <= std::floor((b - PI / 2) / (2 * PI)))
    {
        // A whole number k between the two quotients means a peak is inside. For [0, pi] they are
        // -0.25 and 0.25, so k = 0 fits and high is 1; the trough test gives 0.25 and 0.75, which
        // hold no whole number, so low stays at about 0.
        r.high = 1.0;
    }
    if (std::ceil((a + PI / 2) / (2 * PI)) <= std::floor((b + PI / 2) / (2 * PI)))
    {
        r.low = -1.0;
    }
    return r;
}

struct SGizmoVertex
{
    float x, y, z;
    uint32_t colour;
};
// The array is handed to the vertex buffer as raw bytes with this size as stride: 12 bytes of
// position, then 4 of colour. Padding would break the match with the declared vertex format.
static_assert(sizeof(SGizmoVertex) == 16, "position and packed colour");

// Draws `count` primitives of the vertices through a temporary vertex buffer
// with the fixed-function pipeline and `world` as the world transform.
void DrawGizmo(ETaPrimitiveType type, const CTaArray<SGizmoVertex>& vertices, int first, int vertexCount,
               int count, const CTaMatrix44& world)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    ITaGpuDevice* device = driver->GetDevice();
    if (device == nullptr || vertexCount <= 0)
    {
        return;
    }
    CTaDriverVertexBufferManager* buffers = CTaDriverVertexBufferManager::GetInstance();
    // Only the slice starting at `first` is copied, which is why the draw below starts at vertex
    // 0.
    CTaDriverVertexBuffer* buffer =
        buffers->CreateVertexBuffer(int(sizeof(SGizmoVertex)), vertexCount, TA_DRIVER_BUFFER_WRITEONLY,
                                    TA_DRIVER_VF_POSITION | TA_DRIVER_VF_DIFFUSE, "ParticleEmitterGizmo",
                                    &vertices[first]);
    if (buffer != nullptr && buffer->GetDrivenObj() != nullptr)
    {
        driver->SetMatrix(CTaDisplayDriver::e_matrix_world, world);
        driver->SetTexture(0, nullptr);
        // Clearing the program selects the fixed-function pipeline, which takes the vertex layout
        // from the FVF code and the transform from the world matrix set above.
        device->SetProgram(nullptr);
        device->SetFVF(uint32_t(buffer->GetFVF()));
        driver->SetVertexBuffer(0, buffer);
        driver->DrawPrimitive(type, 0, unsigned(count));
    }
    buffers->DestroyVertexBuffer(buffer);
}

void AddVertex(CTaArray<SGizmoVertex>& vertices, float x, float y, float z, uint32_t colour)
{
    vertices.Add(SGizmoVertex{x, y, z, colour});
}

SInterval Product(const SInterval& u, const SInterval& v)
{
    // The extremes of a product of two ranges lie at products of their ends. Signs decide which:
    // [-1, 0.5] times [2, 4] gives -2, -4, 1 and 2, so the result is [-4, 2].
    const double p[4] = {u.low * v.low, u.low * v.high, u.high * v.low, u.high * v.high};
    return SInterval{*std::min_element(p, p + 4), *std::max_element(p, p + 4)};
}
}  // namespace

CTaMatrix44 CTaParticleEmitterReceiver::ComputeFrame() const
{
    // The orientation turns the translation as well: with position (10, 0, 0) and a half turn
    // about z, the local origin lands at (-10, 0, 0).
    return CTaMatrix44::makeTranslation(m_vPosition).MultiplyCorrect(m_mOrientation);
}

void CTaParticleEmitterReceiver::LoadPath()
{
    CTaShapeManager* shapes = CTaShapeManager::GetInstance();
    TTaString<char> name;
    if (m_pPath != nullptr)
    {
        // The name must be copied before the instance is destroyed, because the replacement is
        // created under it.
        name = m_pPath->GetObjectName();
        shapes->DestroyShapeInstance(m_pPath);
        m_pPath = nullptr;
    }
    else
    {
        char text[32];
        std::snprintf(text, sizeof(text), "shape_auto_%03d", shapes->GetShapeInstanceCount());
        name = TTaString<char>(text);
    }
    m_pPath = shapes->CreateShapeInstance(m_sPathName, name);
}

CTaVector3 CTaParticleEmitterReceiver::GeneratePosition(float t) const
{
    switch (m_eType)
    {
    case e_type_point:
        return m_vPosition;
    case e_type_ring:
    {
        // Off centre, the yaw range picks the arc of the ring where particles are born, and
        // GenerateVelocity then ignores yaw; otherwise births use the whole circle and yaw steers
        // the flight.
        const float angle = m_bOffCentre ? Random(m_fYawMin * DEGREES_TO_RADIANS, m_fYawMax * DEGREES_TO_RADIANS)
                                         : Random(-3.1415927f, 3.1415927f);
        // The radius is drawn directly, with no weighting by area, so births are denser towards
        // the inner edge.
        const float radius = Random(m_fInnerRadius, m_fOuterRadius);
        return CTaVector3(std::sin(angle) * radius, -std::cos(angle) * radius, 0.0f).TransformPosition(ComputeFrame());
    }
    case e_type_plane:
    {
        const float x = Random(-m_fPlaneLength * 0.5f, m_fPlaneLength * 0.5f);
        const float y = Random(-m_fPlaneWidth * 0.5f, m_fPlaneWidth * 0.5f);
        return CTaVector3(x, y, 0.0f).TransformPosition(ComputeFrame());
    }
    case e_type_path:
        return m_pPath != nullptr ? m_pPath->GetPositionAtTime(t) : m_vPosition;
    default:
        return CTaVector3(0.0f, 0.0f, 0.0f);
    }
}

CTaVector3 CTaParticleEmitterReceiver::GenerateVelocity(const CTaVector3& position, float /*t*/) const
{
    if (m_eType < e_type_point || m_eType > e_type_path)
    {
        return CTaVector3(0.0f, 0.0f, 0.0f);
    }
    CTaVector3 direction;
    if (!m_bOffCentre)
    {
        const float yaw = Random(m_fYawMin * DEGREES_TO_RADIANS, m_fYawMax * DEGREES_TO_RADIANS);
        const float pitch = Random(m_fPitchMin * DEGREES_TO_RADIANS, m_fPitchMax * DEGREES_TO_RADIANS);
        direction = CTaVector3(std::sin(yaw) * std::cos(pitch), -std::cos(yaw) * std::cos(pitch), std::sin(pitch));
    }
    else
    {
        // Off centre, particles fly along the line from the local origin through their birth
        // point, so the position is first taken back into the shape's frame.
        CTaVector3 n = position.TransformPosition(ComputeFrame().getInverseGeneric(nullptr));
        if (n.GetLength() < 0.00001f)
        {
            // A birth at the centre has no outward direction and could not be normalised, so a
            // fixed diagonal is used.
            n = CTaVector3(1.0f, 1.0f, 0.0f);
        }
        n = n.getNormalized();
        const float pitch = Random(m_fPitchMin * DEGREES_TO_RADIANS, m_fPitchMax * DEGREES_TO_RADIANS);
        direction = CTaVector3(n.x * std::cos(pitch), n.y * std::cos(pitch), std::sin(pitch));
        // For a birth in the local plane the vector already has length 1. One straight above the
        // centre with pitch 0 gives a zero vector, which must not be normalised and yields no
        // movement.
        if (direction.GetLength() > 0.0f)
        {
            direction = direction.getNormalized();
        }
    }
    const float length = Random(m_fRangeMin, m_fRangeMax);
    // Only the orientation applies: a flight vector is a displacement, so the position must not be
    // added.
    return (direction * length).TransformNormal(m_mOrientation);
}

CTaAABB3 CTaParticleEmitterReceiver::ComputeAABB() const
{
    CTaAABB3 box(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f));
    float halfX = 0.0f;
    float halfY = 0.0f;
    switch (m_eType)
    {
    case e_type_point:
        return CTaAABB3(m_vPosition, m_vPosition);
    case e_type_ring:
        // The ring is bounded by the square around its outer circle. Turned by 45 degrees in its
        // plane, a radius of 100 gives a half size of about 141, so the box can be larger than the
        // ring.
        halfX = halfY = m_fOuterRadius;
        break;
    case e_type_plane:
        halfX = m_fPlaneLength * 0.5f;
        halfY = m_fPlaneWidth * 0.5f;
        break;
    case e_type_path:
        if (m_pPath == nullptr)
        {
            return CTaAABB3(m_vPosition, m_vPosition);
        }
        // This call refreshes the box kept in the shape instance, so it has to come before
        // GetAABB.
        m_pPath->ComputeAABB(ComputeFrame(), 0.01f);
        return m_pPath->GetAABB();
    default:
        return box;
    }
    const CTaMatrix44 frame = ComputeFrame();
    // Drops the zero box set at the top; otherwise the origin would be included even for a shape
    // far away from it.
    box.SetEmpty();
    for (int i = 0; i < 4; ++i)
    {
        // Bit 0 of i picks the side in x and bit 1 the side in y, so the four passes visit each
        // corner once.
        const CTaVector3 corner((i & 1) ? halfX : -halfX, (i & 2) ? halfY : -halfY, 0.0f);
        box.AddPoint(corner.TransformPosition(frame));
    }
    return box;
}

CTaAABB3 CTaParticleEmitterReceiver::ComputeMinMaxVelocities() const
{
    if (m_eType < e_type_point || m_eType > e_type_path)
    {
        return CTaAABB3(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f));
    }
    const double yawMin = double(m_fYawMin * DEGREES_TO_RADIANS);
    const double yawMax = double(m_fYawMax * DEGREES_TO_RADIANS);
    const double pitchMin = double(m_fPitchMin * DEGREES_TO_RADIANS);
    const double pitchMax = double(m_fPitchMax * DEGREES_TO_RADIANS);
    // Off centre the direction in x-y may point anywhere around the centre.
    const SInterval sinYaw = m_bOffCentre ? SInterval{-1.0, 1.0} : SinBounds(yawMin, yawMax);
    // cos(a) equals sin(a + pi/2), so shifting both ends lets SinBounds serve for cosines too.
    const SInterval cosYaw = m_bOffCentre ? SInterval{-1.0, 1.0} : SinBounds(yawMin + PI / 2, yawMax + PI / 2);
    // Negating a range swaps its ends: [0.5, 1] becomes [-1, -0.5].
    const SInterval minusCosYaw{-cosYaw.high, -cosYaw.low};
    const SInterval cosPitch = SinBounds(pitchMin + PI / 2, pitchMax + PI / 2);
    const SInterval sinPitch = SinBounds(pitchMin, pitchMax);
    const SInterval length{std::min(m_fRangeMin, m_fRangeMax), std::max(m_fRangeMin, m_fRangeMax)};
    // The factors are treated as independent, so the box may be larger than needed. With the
    // default ranges x, y and z each span about -100 to 100, before the margin of 0.001.
    const SInterval x = Product(Product(sinYaw, cosPitch), length);
    const SInterval y = Product(Product(minusCosYaw, cosPitch), length);
    const SInterval z = Product(sinPitch, length);
    // A margin for the single-precision arithmetic of the draws.
    const double margin = 1e-5 * std::max(std::fabs(length.low), std::fabs(length.high));
    // The draws are turned by the orientation: bound its eight turned corners.
    CTaAABB3 box;
    box.SetEmpty();
    for (int i = 0; i < 8; ++i)
    {
        const CTaVector3 corner(float((i & 1) ? x.high + margin : x.low - margin),
                                float((i & 2) ? y.high + margin : y.low - margin),
                                float((i & 4) ? z.high + margin : z.low - margin));
        box.AddPoint(corner.TransformNormal(m_mOrientation));
    }
    return box;
}

void CTaParticleEmitterReceiver::Render(const CTaMatrix44& world, const CTaRGBA<float>& colour) const
{
    const CTaMatrix44 frame = ComputeFrame().MultiplyCorrect(world);
    if (m_eType == e_type_path)
    {
        if (m_pPath != nullptr)
        {
            m_pPath->Render(frame, 0.01f, colour);
        }
        // The path leaves before any driver state is changed here.
        return;
    }
    if (m_eType < e_type_point || m_eType > e_type_plane)
    {
        return;
    }
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    const ETaFillMode previousFill = driver->GetFillMode();
    driver->SetCullModeNone();
    driver->SetFillMode(TA_FILL_WIREFRAME);
    driver->EnableZWrite();
    const uint32_t argb = TaDisplayPackARGB(colour);
    CTaArray<SGizmoVertex> vertices(16);
    if (m_eType == e_type_point)
    {
        driver->DisableZRead();
        // Each pair of vertices is one line: together they form a diagonal cross 20 units wide.
        AddVertex(vertices, -10.0f, -10.0f, 0.0f, argb);
        AddVertex(vertices, 10.0f, 10.0f, 0.0f, argb);
        AddVertex(vertices, -10.0f, 10.0f, 0.0f, argb);
        AddVertex(vertices, 10.0f, -10.0f, 0.0f, argb);
        DrawGizmo(TA_PRIMITIVE_LINELIST, vertices, 0, 4, 2, frame);
    }
    else if (m_eType == e_type_ring)
    {
        driver->DisableZRead();
        const float radii[2] = {m_fInnerRadius, m_fOuterRadius};
        for (float radius : radii)
        {
            for (int i = 0; i < 100; ++i)
            {
                // The step is 2 pi / 99, so vertex 99 falls back on vertex 0 and closes the
                // circle.
                const float angle = float(i) * 0.06346652f;
                AddVertex(vertices, std::sin(angle) * radius, -std::cos(angle) * radius, 0.0f, argb);
            }
        }
        // Each circle is its own strip of 100 vertices; a single strip would draw a line joining
        // the two.
        DrawGizmo(TA_PRIMITIVE_LINESTRIP, vertices, 0, 100, 99, frame);
        DrawGizmo(TA_PRIMITIVE_LINESTRIP, vertices, 100, 100, 99, frame);
    }
    else
    {
        driver->EnableZRead();
        const float x = m_fPlaneLength * 0.5f;
        const float y = m_fPlaneWidth * 0.5f;
        AddVertex(vertices, -x, -y, 0.0f, argb);
        AddVertex(vertices, x, -y, 0.0f, argb);
        AddVertex(vertices, x, y, 0.0f, argb);
        AddVertex(vertices, -x, y, 0.0f, argb);
        // Repeats the first corner so that the strip's fourth segment closes the rectangle.
        AddVertex(vertices, -x, -y, 0.0f, argb);
        DrawGizmo(TA_PRIMITIVE_LINESTRIP, vertices, 0, 5, 4, frame);
    }
    // Only the fill mode is put back; the cull and depth settings stay as set above.
    driver->SetFillMode(previousFill);
}

void CTaParticleEmitterReceiver::DrawRange(const CTaMatrix44& world, const CTaRGBA<float>& colour) const
{
    constexpr int STEPS = 32;
    const float yawMin = m_fYawMin * DEGREES_TO_RADIANS;
    const float pitchMin = m_fPitchMin * DEGREES_TO_RADIANS;
    // 32 samples span 31 gaps, so the last one lands on the maximum: a yaw range of 360 degrees
    // steps by about 11.6.
    const float yawStep = (m_fYawMax - m_fYawMin) * DEGREES_TO_RADIANS / float(STEPS - 1);
    const float pitchStep = (m_fPitchMax - m_fPitchMin) * DEGREES_TO_RADIANS / float(STEPS - 1);
    const uint32_t argb = TaDisplayPackARGB(colour);
    auto point = [&](CTaArray<SGizmoVertex>& vertices, int yaw, int pitch) {
        const float y = yawMin + float(yaw) * yawStep;
        const float e = pitchMin + float(pitch) * pitchStep;
        // The same yaw and pitch formula as the centred case of GenerateVelocity, at the maximum
        // range; the two must stay in step for the preview to match the flight.
        AddVertex(vertices, std::sin(y) * std::cos(e) * m_fRangeMax, -std::cos(y) * std::cos(e) * m_fRangeMax,
                  std::sin(e) * m_fRangeMax, argb);
    };
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetBlendAlpha();
    driver->SetCullModeNone();
    driver->DisableZRead();
    driver->EnableZWrite();
    const CTaMatrix44 frame = ComputeFrame().MultiplyCorrect(world);
    CTaArray<SGizmoVertex> vertices(STEPS * 2 * STEPS);
    // Strip k joins yaw k to yaw k + 1 (the last one, k = 31, stays on its
    // yaw: it is folded onto itself).
    for (int k = 0; k < STEPS; ++k)
    {
        const int next = std::min(k + 1, STEPS - 1);
        for (int j = 0; j < STEPS; ++j)
        {
            point(vertices, k, j);
            point(vertices, next, j);
        }
    }
    for (int k = 0; k < STEPS; ++k)
    {
        // Strip k starts at vertex 64k, and its 64 vertices make 62 triangles.
        DrawGizmo(TA_PRIMITIVE_TRIANGLESTRIP, vertices, k * 2 * STEPS, 2 * STEPS, 2 * STEPS - 2, frame);
    }
}
