// CTaPrimitive: the base of the debug primitives -- plain coloured shapes
// (boxes, circles, cones, grids, lines ...) drawn with the two primitive
// effects on top of the scene, for game debugging and the editor's gizmos.
//
// A primitive is a movable, so it can be placed, rotated, scaled and linked,
// but it never enters a layer or a level and is never saved. It is drawn in
// one of three ways: registered with CTaPrimitiveManager (drawn every frame
// by the manager's Render), drawn by its owner between BeginRender and
// EndRender, or appended to one of the manager's per-frame batches through
// RenderWith.
//
// Every kind draws from user memory with STaPrimitiveVertex (16 bytes, the
// colour packed 0xAARRGGBB); nothing here creates device buffers, so nothing
// needs restoring after a lost device. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaIdentifier.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/TaVector3.h"
#include "render/TaDisplayDriver.h"
#include "scene/TaMovable.h"

class CTaShader;
class CTaLinePrimitiveDrawer;
class CTaTrianglePrimitiveDrawer;

// The one vertex of every primitive: a position and a packed colour.
struct STaPrimitiveVertex
{
    float x;
    float y;
    float z;
    uint32_t colour;  // 0xAARRGGBB
};
static_assert(sizeof(STaPrimitiveVertex) == 16, "primitive vertex layout");

// The axis a shape is built around.
enum ETaAxis : int32_t
{
    TA_AXIS_X = 0,
    TA_AXIS_Y = 1,
    TA_AXIS_Z = 2,
};

// White, the colour of stored shape vertices: the primitive's own colour
// reaches the picture through the effect's colour parameter.
constexpr uint32_t TA_PRIMITIVE_WHITE = 0xFFFFFFFFu;

// 2π and π as the single-precision values every shape is built with.
constexpr float TA_PRIMITIVE_TWO_PI = 6.2831855f;
constexpr float TA_PRIMITIVE_PI = 3.1415927f;

class CTaPrimitive : public CTaMovable
{
public:
    // The kinds; the value indexes the manager's lists, so it is fixed.
    enum EType : int32_t
    {
        e_type_box = 0,
        e_type_camera_cone = 1,
        e_type_circle = 2,
        e_type_circle_strip = 3,
        e_type_cone = 4,
        e_type_cylinder = 5,
        e_type_debug_sphere = 6,
        e_type_grid_patch = 7,
        e_type_line_list = 8,
        e_type_line_strip = 9,
        e_type_point_cloud = 10,
        e_type_rect = 11,
        e_type_segment = 12,
        e_type_sphere = 13,
        e_type_triangle = 14,
        e_type_triangle_list = 15,
        e_type_vector_basis = 16,
        e_type_bone = 17,
        e_type_capsule = 18,
        e_type_count = 19,
    };

    // Pool and name are the identifier of the empty name; all axes enabled.
    CTaPrimitive();
    CTaPrimitive(const CTaIdentifier& pool, const CTaIdentifier& name);
    // Kinds own plain arrays and nothing copies a primitive: copying is refused.
    CTaPrimitive(const CTaPrimitive&) = delete;
    CTaPrimitive& operator=(const CTaPrimitive&) = delete;
    ~CTaPrimitive() override = default;

    // --- overridden slots -------------------------------------------------------
    // Frees the kind's own geometry; the movable's Release is not called.
    void Release() override {}
    const CTaIdentifier& GetTypeIdentifier() const override = 0;
    // Primitives never enter a layer.
    void AddObjectIntoEngine() override {}
    using CTaMovable::RemoveObjectFromEngine;

    // --- appended slots ---------------------------------------------------------
    virtual EType GetPrimitiveType() const = 0;
    // Does nothing.
    virtual void RemoveObjectFromEngine() {}
    // Draws the stored shape with the state BeginRender prepared.
    virtual void Render() = 0;
    // Appends the shape, in world space and its own colour, to the batches;
    // kinds that cannot be batched leave this empty.
    virtual void RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles);

    // --- appearance -------------------------------------------------------------
    void SetColor(const CTaRGBA<float>& colour) { m_color = colour; }
    // Alpha 1.
    void SetColor(const CTaRGB<float>& colour) { m_color = CTaRGBA<float>(colour, 1.0f); }
    const CTaRGBA<float>& GetColor() const { return m_color; }
    void SetWireFrame(bool wire) { m_bWireFrame = wire; }
    bool IsWireFrame() const { return m_bWireFrame; }
    void Set2d(bool is2d) { m_b2d = is2d; }
    bool Is2d() const { return m_b2d; }
    void SetShow(bool show) { m_bShow = show; }
    bool IsShow() const { return m_bShow; }

    // --- the drawing protocol: BeginRender, [SetWorldViewProjection], Render, EndRender
    // Selects the manager's wire or solid effect, sets world x viewProjection
    // and the colour on it and opens its first pass; stores `wire`. Without
    // an effect (manager not initialised) nothing happens at all.
    void BeginRender(const CTaMatrix44& world, const CTaMatrix44& viewProjection, bool wire);
    // The same with the current camera's view-projection. Without a current
    // camera nothing is selected and the draws up to EndRender are dropped.
    void BeginRender(const CTaMatrix44& world, bool wire);
    // Closes the pass opened by BeginRender.
    void EndRender();
    // Replaces the whole world-view-projection product on the active effect.
    void SetWorldViewProjection(const CTaMatrix44& matrix);
    // The effect between BeginRender and EndRender; null otherwise.
    CTaShader* GetActiveShader() const { return m_pActiveShader; }

protected:
    // The primitive vertex layout, no index buffer or stream 0, and the
    // primitive's world matrix as the device's world transform.
    void RenderSetup();
    // Draws from user memory with a stride of 16.
    void DrawPrimitiveUP(ETaPrimitiveType type, unsigned primitiveCount, const STaPrimitiveVertex* vertices);
    void DrawIndexedPrimitiveUP(ETaPrimitiveType type, unsigned vertexCount, unsigned primitiveCount,
                                const unsigned short* indices, const STaPrimitiveVertex* vertices);
    void DrawIndexedPrimitiveUP(ETaPrimitiveType type, unsigned vertexCount, unsigned primitiveCount,
                                const unsigned int* indices, const STaPrimitiveVertex* vertices);
    // The colour packed for batched vertices.
    uint32_t GetPackedColor() const { return TaConvertRGBAToARGB(m_color); }

private:
    CTaRGBA<float> m_color;
    CTaShader* m_pActiveShader;  // not owned
    bool m_bWireFrame;
    bool m_b2d;
    bool m_bShow;
    // Set by the camera form of BeginRender when no camera is current: the
    // draws up to EndRender are dropped.
    bool m_bDropDraws;
};

// A white vertex at p.
inline STaPrimitiveVertex TaPrimitiveVertex(const CTaVector3& p, uint32_t colour = TA_PRIMITIVE_WHITE)
{
    return STaPrimitiveVertex{p.x, p.y, p.z, colour};
}
inline CTaVector3 TaPrimitivePosition(const STaPrimitiveVertex& v) { return CTaVector3(v.x, v.y, v.z); }
// A stored point is its own position.
inline const CTaVector3& TaPrimitivePosition(const CTaVector3& point) { return point; }
