// CTaTransform: the placement of one scene object relative to its parent -- a
// position, three Euler angles (radians) and a per-axis scale, with the
// rotation matrix and the composed matrix made from them.
//
// Matrices are row-major for row vectors (p' = p x M, translation in row 3).
// The rotation of angles (x, y, z) is R = Ry x Rz x Rx: a row vector turns
// about X first, then Z, then Y; an angle of exactly 0 contributes nothing
// (no sine or cosine is taken), so (0, 0, 0) is the exact identity. The
// composed matrix is S x R with row 3 replaced by (position, 1).
//
// Axis flags, fixed at construction, restrict what callers may set: the flat
// kinds (points, collision shapes) pass X|Y so that their Z stays 0. Each
// setter masks in its own way (zeroing, keeping, forcing 1, or not at all);
// the comments say which.
//
// A lock freezes the composed matrix: SetWorldTM writes it directly and locks,
// the setters then still store their values but leave the matrix alone until
// UnlockWorldTM and another setter.
//
// A plain value of about 190 bytes: no virtual functions, no heap memory.
#pragma once

#include "math/TaEulerAngles.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"

#include <cstdint>

// The axes a transform lets callers set; a plain bit set.
enum ETaAxisFlags : uint32_t
{
    e_axis_none = 0,
    e_axis_x = 1,
    e_axis_y = 2,
    e_axis_z = 4,
    e_axis_xy = e_axis_x | e_axis_y,
    e_axis_xyz = e_axis_x | e_axis_y | e_axis_z,
};

class CTaTransform
{
public:
    // Position and angles 0, scale 1, identity matrices, unlocked.
    explicit CTaTransform(ETaAxisFlags flags = e_axis_xyz);
    // Copies every member, the lock and the axis flags included.
    CTaTransform(const CTaTransform& other) = default;
    CTaTransform& operator=(const CTaTransform& other) = default;

    // --- reading (no side effects) --------------------------------------------
    CTaVector3& GetPosition() { return m_position; }
    const CTaVector3& GetPosition() const { return m_position; }
    // X and Y of the position.
    CTaVector2 GetPosition2() const { return m_position.XY(); }
    CTaEulerAngles& GetRotation() { return m_rotation; }
    const CTaEulerAngles& GetRotation() const { return m_rotation; }
    const CTaVector3& GetScale() const { return m_scale; }
    const CTaMatrix44& GetRotationMatrix() const { return m_rotationMatrix; }
    const CTaMatrix44& GetWorldTM() const { return m_worldTM; }
    bool IsWorldTMLocked() const { return m_bWorldTMLocked; }
    ETaAxisFlags GetAxisFlags() const { return m_eAxisFlags; }
    // The negated second row of the rotation matrix: an object faces along
    // minus its local Y axis, Z up. (0, -1, 0) when unrotated.
    CTaVector3 GetDirection() const;

    // --- setters; each ends with UpdateWorldTM() unless said otherwise ---------
    // A component of a disabled axis becomes 0.
    void SetPosition(float x, float y, float z);
    void SetPosition(const CTaVector3& position);
    // Writes x and y only where their axes are enabled; a disabled component
    // keeps its value; z is untouched.
    void SetPosition2(float x, float y);
    // A disabled angle becomes 0; the rotation matrix is rebuilt at once, even
    // while locked.
    void SetRotation(float x, float y, float z);
    void SetRotation(const CTaEulerAngles& rotation);
    // A component of a disabled axis becomes 1.
    void SetScale(float x, float y, float z);
    // Stored as given, without masking.
    void SetScale(const CTaVector3& scale);
    // The delta of a disabled axis counts as 0.
    void Translate(const CTaVector3& delta);
    // Adds to x and y without masking.
    void Translate(const CTaVector2& delta);
    // Turns the transform by the (masked) delta in its own frame: rotation
    // matrix := D x rotation matrix, then the angles are read back from it.
    void Rotate(const CTaEulerAngles& delta);
    // Orients minus local Y along the (masked) direction with Z up.
    void SetDirection(const CTaVector3& direction);
    // Writes the rotation matrix only; nothing else, no update.
    void SetRotationMatrix(const CTaMatrix44& rotation) { m_rotationMatrix = rotation; }
    // Locks, stores m as the composed matrix, its translation as the position
    // and its row lengths (over all four elements) as the scale. The angles
    // and the rotation matrix keep their values; no update.
    void SetWorldTM(const CTaMatrix44& m);
    void LockWorldTM() { m_bWorldTMLocked = true; }
    // Clears the lock; nothing is recomputed.
    void UnlockWorldTM() { m_bWorldTMLocked = false; }
    // Back to the defaults and unlocked; the axis flags stay; no update.
    void Reset();
    // Composed matrix := composed x other's, rotation matrix := rotation x
    // other's; the values are not touched and the lock is ignored.
    void CombineWith(const CTaTransform& other);
    // Rebuilds the rotation matrix and the composed matrix from the values;
    // nothing while locked.
    void UpdateWorldTM();

    // --- the rules shared with the movables and the attach points -------------
    // The rotation of the angles, R = Ry x Rz x Rx, zero angles skipped.
    static CTaMatrix44 ComputeRotationMatrix(float x, float y, float z);
    static CTaMatrix44 ComputeRotationMatrix(const CTaEulerAngles& angles)
    {
        return ComputeRotationMatrix(angles.x, angles.y, angles.z);
    }
    // The angles of a rotation matrix, the inverse of ComputeRotationMatrix;
    // at the poles (|m_10| >= 0.999999) z is -+pi/2 and y is 0.
    static CTaEulerAngles ExtractEulerAngles(const CTaMatrix44& m);

    // The vector with the components of disabled axes replaced by `disabled`.
    CTaVector3 Mask(const CTaVector3& v, float disabled) const
    {
        return CTaVector3(IsEnabled(e_axis_x) ? v.x : disabled, IsEnabled(e_axis_y) ? v.y : disabled,
                          IsEnabled(e_axis_z) ? v.z : disabled);
    }
    bool IsEnabled(ETaAxisFlags axis) const { return (m_eAxisFlags & axis) != 0; }

private:
    CTaVector3 m_position;
    CTaEulerAngles m_rotation;
    CTaMatrix44 m_rotationMatrix;
    CTaVector3 m_scale;
    bool m_bWorldTMLocked;
    CTaMatrix44 m_worldTM;
    ETaAxisFlags m_eAxisFlags;
};
