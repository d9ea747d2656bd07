// CTaTriangleVertex: one vertex of a mesh triangle as the importers and the
// tangent-space computation see it: a position and optional attributes
// (tangent, binormal, normal, two texture coordinates, two colours).
//
// Each optional attribute is its own heap object, created by its first setter
// and owned by the vertex: an absent attribute costs one null pointer. The
// getters of an attribute require it to exist (see the has... queries).
// Assignment copies the attributes the source has and leaves the others as
// they were in the target. Virtual destructor.
#pragma once

#include <memory>

#include "math/TaColor.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"

class CTaTriangleVertex
{
public:
    CTaTriangleVertex() {}
    // Starts with no attributes, then assigns.
    CTaTriangleVertex(const CTaTriangleVertex& other) { *this = other; }
    virtual ~CTaTriangleVertex() {}
    // The position, and a copy of every attribute other has (kept in this
    // vertex's own storage); attributes other lacks stay as they were.
    CTaTriangleVertex& operator=(const CTaTriangleVertex& other);

    void setPosition(const CTaVector3& p) { m_position = p; }
    void setPosition(float x, float y, float z) { m_position.SetXYZ(x, y, z); }
    CTaVector3& getPosition() { return m_position; }
    const CTaVector3& getPosition() const { return m_position; }

    void setTangent(const CTaVector3& v) { Set(m_tangent, v); }
    void setTangent(float x, float y, float z) { Set(m_tangent, CTaVector3(x, y, z)); }
    void setBinormal(const CTaVector3& v) { Set(m_binormal, v); }
    void setBinormal(float x, float y, float z) { Set(m_binormal, CTaVector3(x, y, z)); }
    void setNormal(const CTaVector3& v) { Set(m_normal, v); }
    void setNormal(float x, float y, float z) { Set(m_normal, CTaVector3(x, y, z)); }
    void setUV1(const CTaVector2& v) { Set(m_uv1, v); }
    void setUV1(float u, float v) { Set(m_uv1, CTaVector2(u, v)); }
    void setUV2(const CTaVector2& v) { Set(m_uv2, v); }
    void setUV2(float u, float v) { Set(m_uv2, CTaVector2(u, v)); }
    void setColor1(const CTaRGBA<float>& c) { Set(m_color1, c); }
    void setColor1(float r, float g, float b, float a) { Set(m_color1, CTaRGBA<float>(r, g, b, a)); }
    void setColor2(const CTaRGBA<float>& c) { Set(m_color2, c); }
    void setColor2(float r, float g, float b, float a) { Set(m_color2, CTaRGBA<float>(r, g, b, a)); }

    bool hasTangent() const { return m_tangent != nullptr; }
    bool hasBinormal() const { return m_binormal != nullptr; }
    bool hasNormal() const { return m_normal != nullptr; }
    bool hasUV1() const { return m_uv1 != nullptr; }
    bool hasUV2() const { return m_uv2 != nullptr; }
    bool hasColor1() const { return m_color1 != nullptr; }
    bool hasColor2() const { return m_color2 != nullptr; }

    // The attribute must exist.
    CTaVector3& getTangent() { return *m_tangent; }
    const CTaVector3& getTangent() const { return *m_tangent; }
    CTaVector3& getBinormal() { return *m_binormal; }
    const CTaVector3& getBinormal() const { return *m_binormal; }
    CTaVector3& getNormal() { return *m_normal; }
    const CTaVector3& getNormal() const { return *m_normal; }
    CTaVector2& getUV1() { return *m_uv1; }
    const CTaVector2& getUV1() const { return *m_uv1; }
    CTaVector2& getUV2() { return *m_uv2; }
    const CTaVector2& getUV2() const { return *m_uv2; }
    CTaRGBA<float>& getColor1() { return *m_color1; }
    const CTaRGBA<float>& getColor1() const { return *m_color1; }
    CTaRGBA<float>& getColor2() { return *m_color2; }
    const CTaRGBA<float>& getColor2() const { return *m_color2; }

private:
    // Creates the attribute when absent, then stores the value.
    template <class T>
    static void Set(std::unique_ptr<T>& slot, const T& value)
    {
        if (slot)
            *slot = value;
        else
            slot = std::make_unique<T>(value);
    }
    template <class T>
    static void CopyIfPresent(std::unique_ptr<T>& slot, const std::unique_ptr<T>& source)
    {
        if (source)
            Set(slot, *source);
    }

    CTaVector3 m_position;
    std::unique_ptr<CTaVector3> m_tangent;
    std::unique_ptr<CTaVector3> m_binormal;
    std::unique_ptr<CTaVector3> m_normal;
    std::unique_ptr<CTaVector2> m_uv1;
    std::unique_ptr<CTaVector2> m_uv2;
    std::unique_ptr<CTaRGBA<float>> m_color1;
    std::unique_ptr<CTaRGBA<float>> m_color2;
};
