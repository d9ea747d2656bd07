// CTaParticleEmitterReceiver: the shape a bucket's particles are born on (the
// emitter) or, when present, must arrive on at the end of their life (the
// receiver): a point, a ring, a rectangle in the local x-y plane, or a path.
// It draws random birth positions and flight directions, and bounds both for
// the bucket's culling box.
//
// Coordinates are the bucket's. The shape frame is F = T x R (translation to
// the position, then the orientation); row vectors, so a local point q maps
// to (q + position) x R. Yaw 0 and pitch 0 point along -y, pitch 90 along +z.
// Every random number comes from the process-wide generator the lightning
// effect shares (0 to 32767). Main thread only.
#pragma once

#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/geometry/TaAABB3.h"

class CTaShapeInstance;

class CTaParticleEmitterReceiver
{
public:
    enum EType : int32_t
    {
        e_type_none = 0,
        e_type_point = 1,
        e_type_ring = 2,
        e_type_plane = 3,
        e_type_path = 4,
    };

    CTaParticleEmitterReceiver() = default;
    CTaParticleEmitterReceiver(const CTaParticleEmitterReceiver&) = default;
    CTaParticleEmitterReceiver& operator=(const CTaParticleEmitterReceiver&) = default;
    virtual ~CTaParticleEmitterReceiver() = default;

    void SetType(EType type) { m_eType = type; }
    EType GetType() const { return m_eType; }
    void SetPosition(const CTaVector3& position) { m_vPosition = position; }
    const CTaVector3& GetPosition() const { return m_vPosition; }
    void SetOrientation(const CTaMatrix44& orientation) { m_mOrientation = orientation; }
    const CTaMatrix44& GetOrientation() const { return m_mOrientation; }
    void SetPlaneExtents(float length, float width)
    {
        m_fPlaneLength = length;
        m_fPlaneWidth = width;
    }
    CTaVector2 GetPlaneExtents() const { return CTaVector2(m_fPlaneLength, m_fPlaneWidth); }
    void SetInnerRadius(float radius) { m_fInnerRadius = radius; }
    float GetInnerRadius() const { return m_fInnerRadius; }
    void SetOutterRadius(float radius) { m_fOuterRadius = radius; }
    float GetOutterRadius() const { return m_fOuterRadius; }
    void SetRange(float min, float max)
    {
        m_fRangeMin = min;
        m_fRangeMax = max;
    }
    CTaVector2 GetRange() const { return CTaVector2(m_fRangeMin, m_fRangeMax); }
    // Degrees.
    void SetYawRange(float min, float max)
    {
        m_fYawMin = min;
        m_fYawMax = max;
    }
    CTaVector2 GetYawRange() const { return CTaVector2(m_fYawMin, m_fYawMax); }
    void SetPitchRange(float min, float max)
    {
        m_fPitchMin = min;
        m_fPitchMax = max;
    }
    CTaVector2 GetPitchRange() const { return CTaVector2(m_fPitchMin, m_fPitchMax); }
    void SetOffCentre(bool offCentre) { m_bOffCentre = offCentre; }
    bool IsOffCentre() const { return m_bOffCentre; }
    // The path's shape instance is not owned: whoever created it destroys it.
    void SetPath(CTaShapeInstance* path) { m_pPath = path; }
    CTaShapeInstance* GetPath() const { return m_pPath; }
    void SetPathName(const TTaString<char>& name) { m_sPathName = name; }
    const TTaString<char>& GetPathName() const { return m_sPathName; }

    // (Re)creates the path's shape instance from the path name. A replaced
    // instance is destroyed and its name handed on; a first one is named
    // "shape_auto_%03d" after the shape manager's instance count.
    void LoadPath();

    // A random birth position (t: the time along a path).
    CTaVector3 GeneratePosition(float t) const;
    // A random flight vector whose length is the distance travelled in a life.
    CTaVector3 GenerateVelocity(const CTaVector3& position, float t) const;
    // The box of every position GeneratePosition can give.
    CTaAABB3 ComputeAABB() const;
    // A box holding every vector GenerateVelocity can give.
    CTaAABB3 ComputeMinMaxVelocities() const;

    // Editor gizmos, drawn with the fixed-function pipeline in world x F:
    // the shape (a cross for a point, two closed circles of 99 segments for a
    // ring, the rectangle, or the path's own strip) in lines of `colour`; and
    // the part of the sphere of radius range maximum the yaw and pitch ranges
    // cover, as 32 triangle strips of 64 vertices, alpha-blended.
    void Render(const CTaMatrix44& world, const CTaRGBA<float>& colour) const;
    void DrawRange(const CTaMatrix44& world, const CTaRGBA<float>& colour) const;

    // F as a matrix.
    CTaMatrix44 ComputeFrame() const;

private:
    EType m_eType = e_type_point;
    CTaVector3 m_vPosition{0.0f, 0.0f, 0.0f};
    float m_fPlaneLength = 100.0f;
    float m_fPlaneWidth = 100.0f;
    float m_fInnerRadius = 0.000001f;
    float m_fOuterRadius = 100.0f;
    CTaMatrix44 m_mOrientation = CTaMatrix44::makeIdentity();
    TTaString<char> m_sPathName;
    CTaShapeInstance* m_pPath = nullptr;
    float m_fRangeMin = 0.0f;
    float m_fRangeMax = 100.0f;
    float m_fYawMin = -180.0f;
    float m_fYawMax = 180.0f;
    float m_fPitchMin = -90.0f;
    float m_fPitchMax = 90.0f;
    bool m_bOffCentre = false;
};
