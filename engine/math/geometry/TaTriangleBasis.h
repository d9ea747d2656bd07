// CTaTriangleBasis: an origin and two directions spanning a triangle's plane.
//
// Three CTaVector3, zeroed by the default constructor; virtual destructor;
// copied member by member.
#pragma once

#include "math/TaVector3.h"

class CTaTriangleBasis
{
public:
    CTaTriangleBasis() {}
    CTaTriangleBasis(const CTaVector3& origin, const CTaVector3& dir1, const CTaVector3& dir2)
        : m_origin(origin), m_dir1(dir1), m_dir2(dir2)
    {
    }
    CTaTriangleBasis(const CTaTriangleBasis&) = default;
    CTaTriangleBasis& operator=(const CTaTriangleBasis&) = default;
    virtual ~CTaTriangleBasis() {}

    void setOrigin(const CTaVector3& v) { m_origin = v; }
    const CTaVector3& getOrigin() const { return m_origin; }
    void setDir1(const CTaVector3& v) { m_dir1 = v; }
    const CTaVector3& getDir1() const { return m_dir1; }
    void setDir2(const CTaVector3& v) { m_dir2 = v; }
    const CTaVector3& getDir2() const { return m_dir2; }

private:
    CTaVector3 m_origin;
    CTaVector3 m_dir1;
    CTaVector3 m_dir2;
};
