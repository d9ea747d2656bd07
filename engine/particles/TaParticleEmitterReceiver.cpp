#include "particles/TaParticleEmitterReceiver.h"

#include "objects/TaShape.h"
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
    if (b < a)
    {
        std::swap(a, b);
    }
    SInterval r{std::min(std::sin(a), std::sin(b)), std::max(std::sin(a), std::sin(b))};
    // Peaks at pi/2 + 2k pi, troughs at -pi/2 + 2k pi.
    if (std::ceil((a - PI / 2) / (2 * PI)) <= std::floor((b - PI / 2) / (2 * PI)))
    {
        r.high = 1.0;
    }
    if (std::ceil((a + PI / 2) / (2 * PI)) <= std::floor((b + PI / 2) / (2 * PI)))
    {
        r.low = -1.0;
    }
    return r;
}

SInterval Product(const SInterval& u, const SInterval& v)
{
    const double p[4] = {u.low * v.low, u.low * v.high, u.high * v.low, u.high * v.high};
    return SInterval{*std::min_element(p, p + 4), *std::max_element(p, p + 4)};
}
}  // namespace

CTaMatrix44 CTaParticleEmitterReceiver::ComputeFrame() const
{
    return CTaMatrix44::makeTranslation(m_vPosition).MultiplyCorrect(m_mOrientation);
}

void CTaParticleEmitterReceiver::LoadPath()
{
    CTaShapeManager* shapes = CTaShapeManager::GetInstance();
    TTaString<char> name;
    if (m_pPath != nullptr)
    {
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
        const float angle = m_bOffCentre ? Random(m_fYawMin * DEGREES_TO_RADIANS, m_fYawMax * DEGREES_TO_RADIANS)
                                         : Random(-3.1415927f, 3.1415927f);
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
        CTaVector3 n = position.TransformPosition(ComputeFrame().getInverseGeneric(nullptr));
        if (n.GetLength() < 0.00001f)
        {
            n = CTaVector3(1.0f, 1.0f, 0.0f);
        }
        n = n.getNormalized();
        const float pitch = Random(m_fPitchMin * DEGREES_TO_RADIANS, m_fPitchMax * DEGREES_TO_RADIANS);
        direction = CTaVector3(n.x * std::cos(pitch), n.y * std::cos(pitch), std::sin(pitch));
        if (direction.GetLength() > 0.0f)
        {
            direction = direction.getNormalized();
        }
    }
    const float length = Random(m_fRangeMin, m_fRangeMax);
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
        m_pPath->ComputeAABB(ComputeFrame(), 0.01f);
        return m_pPath->GetAABB();
    default:
        return box;
    }
    const CTaMatrix44 frame = ComputeFrame();
    box.SetEmpty();
    for (int i = 0; i < 4; ++i)
    {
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
    const SInterval cosYaw = m_bOffCentre ? SInterval{-1.0, 1.0} : SinBounds(yawMin + PI / 2, yawMax + PI / 2);
    const SInterval minusCosYaw{-cosYaw.high, -cosYaw.low};
    const SInterval cosPitch = SinBounds(pitchMin + PI / 2, pitchMax + PI / 2);
    const SInterval sinPitch = SinBounds(pitchMin, pitchMax);
    const SInterval length{std::min(m_fRangeMin, m_fRangeMax), std::max(m_fRangeMin, m_fRangeMax)};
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
