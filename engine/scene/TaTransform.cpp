#include "scene/TaTransform.h"

CTaTransform::CTaTransform(ETaAxisFlags flags)
    : m_rotationMatrix(1), m_scale(1.0f, 1.0f, 1.0f), m_bWorldTMLocked(false), m_worldTM(1), m_eAxisFlags(flags)
{
}

CTaMatrix44 CTaTransform::ComputeRotationMatrix(float x, float y, float z)
{
    // X first, then Z and Y each multiplied on the left; an exact 0 skips its
    // axis (a NaN does not).
    return CTaMatrix44::makeRotation(CTaEulerAngles(x, y, z), CTaMatrix44::e_rotation_order_xzy);
}

CTaEulerAngles CTaTransform::ExtractEulerAngles(const CTaMatrix44& m)
{
    CTaEulerAngles angles;
    m.toEulerAngles(angles.x, angles.y, angles.z, CTaMatrix44::e_rotation_order_xzy);
    return angles;
}

CTaVector3 CTaTransform::GetDirection() const
{
    return CTaVector3(-m_rotationMatrix.m[4], -m_rotationMatrix.m[5], -m_rotationMatrix.m[6]);
}

void CTaTransform::SetPosition(float x, float y, float z)
{
    m_position = Mask(CTaVector3(x, y, z), 0.0f);
    UpdateWorldTM();
}

void CTaTransform::SetPosition(const CTaVector3& position)
{
    SetPosition(position.x, position.y, position.z);
}

void CTaTransform::SetPosition2(float x, float y)
{
    if (IsEnabled(e_axis_x))
        m_position.x = x;
    if (IsEnabled(e_axis_y))
        m_position.y = y;
    UpdateWorldTM();
}

void CTaTransform::SetRotation(float x, float y, float z)
{
    const CTaVector3 masked = Mask(CTaVector3(x, y, z), 0.0f);
    m_rotation = CTaEulerAngles(masked.x, masked.y, masked.z);
    m_rotationMatrix = ComputeRotationMatrix(m_rotation);
    UpdateWorldTM();
}

void CTaTransform::SetRotation(const CTaEulerAngles& rotation)
{
    SetRotation(rotation.x, rotation.y, rotation.z);
}

void CTaTransform::SetScale(float x, float y, float z)
{
    m_scale = Mask(CTaVector3(x, y, z), 1.0f);
    UpdateWorldTM();
}

void CTaTransform::SetScale(const CTaVector3& scale)
{
    m_scale = scale;
    UpdateWorldTM();
}

void CTaTransform::Translate(const CTaVector3& delta)
{
    m_position += Mask(delta, 0.0f);
    UpdateWorldTM();
}

void CTaTransform::Translate(const CTaVector2& delta)
{
    m_position.x += delta.x;
    m_position.y += delta.y;
    UpdateWorldTM();
}

void CTaTransform::Rotate(const CTaEulerAngles& delta)
{
    const CTaVector3 masked = Mask(CTaVector3(delta.x, delta.y, delta.z), 0.0f);
    const CTaMatrix44 turn = ComputeRotationMatrix(masked.x, masked.y, masked.z);
    // D x R: the delta acts in the object's own frame, before the current rotation.
    m_rotationMatrix = turn.MultiplyCorrect(m_rotationMatrix);
    m_rotation = ExtractEulerAngles(m_rotationMatrix);
    UpdateWorldTM();
}

void CTaTransform::SetDirection(const CTaVector3& direction)
{
    const CTaVector3 masked = Mask(direction, 0.0f);
    m_rotationMatrix.setLookAtWorld(CTaVector3(0.0f, 0.0f, 0.0f), -masked, CTaVector3(0.0f, 0.0f, 1.0f));
    m_rotation = ExtractEulerAngles(m_rotationMatrix);
    UpdateWorldTM();
}

void CTaTransform::SetWorldTM(const CTaMatrix44& m)
{
    m_bWorldTMLocked = true;
    m_worldTM = m;
    m_position = m.getTranslation();
    m.ExtractScale(m_scale);
}

void CTaTransform::Reset()
{
    m_position = CTaVector3();
    m_rotation = CTaEulerAngles();
    m_rotationMatrix.setIdentity();
    m_scale = CTaVector3(1.0f, 1.0f, 1.0f);
    m_bWorldTMLocked = false;
    m_worldTM.setIdentity();
}

void CTaTransform::CombineWith(const CTaTransform& other)
{
    m_worldTM = m_worldTM.MultiplyCorrect(other.m_worldTM);
    m_rotationMatrix = m_rotationMatrix.MultiplyCorrect(other.m_rotationMatrix);
}

void CTaTransform::UpdateWorldTM()
{
    if (m_bWorldTMLocked)
        return;
    m_rotationMatrix = ComputeRotationMatrix(m_rotation);
    // Row i of R scaled by scale i over all four elements, then (position, 1).
    const CTaMatrix44 scale = CTaMatrix44::makeScale(m_scale);
    m_worldTM = scale.MultiplyCorrectWhenDiagonalAndSetPosition(m_rotationMatrix, m_position);
}
