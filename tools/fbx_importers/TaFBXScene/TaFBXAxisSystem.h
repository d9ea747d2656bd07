// TaFBXAxisSystem.h -- CTaFBXAxisSystem, which axes of a scene point up, to
// the front and to the side, and the conversion of a scene to another system.
//
// An axis system names three signed axes: up, front (towards the viewer) and
// coord (the remaining one). Right-handed systems have coord = up x front:
// Y up with front +Z gives coord +X, Z up with front -Y gives coord +X too.
// A scene's system comes from the file's axis settings.
#pragma once

#include "TaFBXScene/TaFBXMatrix.h"

#include <cstdint>

class CTaFBXScene;

// 0 X, 1 Y, 2 Z.
enum ETaFBXAxis : int32_t
{
    e_fbx_axis_x = 0,
    e_fbx_axis_y = 1,
    e_fbx_axis_z = 2,
};

class CTaFBXAxisSystem
{
public:
    // Y up, front +Z, coord +X (right-handed).
    CTaFBXAxisSystem() = default;
    // Each sign is +1 or -1 (anything negative counts as -1).
    CTaFBXAxisSystem(ETaFBXAxis up, int upSign, ETaFBXAxis front, int frontSign, ETaFBXAxis coord, int coordSign);
    // The coord axis follows from the handedness. Up and front must differ.
    static CTaFBXAxisSystem Make(ETaFBXAxis up, int upSign, ETaFBXAxis front, int frontSign, bool rightHanded);

    ETaFBXAxis GetUpAxis() const { return m_up; }
    int GetUpSign() const { return m_upSign; }
    ETaFBXAxis GetFrontAxis() const { return m_front; }
    int GetFrontSign() const { return m_frontSign; }
    ETaFBXAxis GetCoordAxis() const { return m_coord; }
    int GetCoordSign() const { return m_coordSign; }
    bool IsRightHanded() const;
    // False when two axes coincide (a damaged setting).
    bool IsValid() const { return m_up != m_front && m_up != m_coord && m_front != m_coord; }

    bool operator==(const CTaFBXAxisSystem& other) const;
    bool operator!=(const CTaFBXAxisSystem& other) const { return !(*this == other); }

    // The matrix that carries coordinates of system `from` into this one
    // (coord to coord, up to up, front to front).
    CTaFBXMatrix GetConversionMatrix(const CTaFBXAxisSystem& from) const;
    // Converts the scene into this system: every child of the root node gets the
    // conversion in front of its local transform, every skin cluster's two bind
    // matrices likewise (so bind poses keep matching), and the scene's settings
    // take this system. Nothing happens when the scene is in it already or
    // either system is not valid. Meshes keep their node-space coordinates.
    void ConvertScene(CTaFBXScene* scene) const;

private:
    ETaFBXAxis m_up = e_fbx_axis_y;
    int m_upSign = 1;
    ETaFBXAxis m_front = e_fbx_axis_z;
    int m_frontSign = 1;
    ETaFBXAxis m_coord = e_fbx_axis_x;
    int m_coordSign = 1;
};
