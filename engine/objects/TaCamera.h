// CTaCamera: a movable that looks from its own position at a target point it
// owns. It keeps the view matrix, the projection matrix, their product, the
// inverse view matrix and the frustum that renderers, picking and culling
// read, and converts between world and screen: a world point to viewport
// pixels, a viewport pixel to a world picking ray, a world sphere to the
// rectangle it covers in normalized device coordinates, a world point to a
// pixels-per-unit scale.
//
// Three types select the projection: orthographic (0), perspective (1) and
// game (2, projected like perspective; the manipulators tell them apart).
// Matrices are row-major for row vectors (math/TaMatrix44.h); the view is
// right-handed and looks down its -Z axis, clip depth runs from 0 to 1.
//
// Cameras belong to a pool of the camera manager (objects/TaCameraManager.h),
// never to a layer. The target is an embedded movable in no pool, under the
// empty name; the pick pass draws it with its own pick id. The matrices are
// recomputed only by Update (the constructors run it once); setters of the
// fields store and wait for it.
//
// About 1 KB per camera (two movables, eight matrices, the frustum). Main
// thread only.
#pragma once

#include "core/TaEnum.h"
#include "core/TaId.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/geometry/TaFrustum3.h"
#include "math/geometry/TaRay3.h"
#include "scene/TaMovable.h"

class CTaCamera : public CTaMovable
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaCamera;

    // The projection a camera uses; the names are those of the files.
    struct EType : public TTaEnum<EType>
    {
        enum : int32_t
        {
            e_type_3d_ortho = 0,
            e_type_3d_perspective = 1,
            e_type_3d_game = 2,
        };

        EType(int32_t value = e_type_3d_perspective) : m_value(value) {}
        EType(const EType& other) = default;
        EType& operator=(const EType& other) = default;
        ~EType() override = default;
        operator int32_t() const { return m_value; }

        // 0 "type_3d_ortho", 1 "type_3d_perspective", 2 "type_3d_game".
        static const STaEnum::SEntry& GetMaps();

        int32_t m_value;
    };

    // At (0, -100, 0) looking at the origin, perspective, near 1, far 40000,
    // a vertical field of view of pi/4, the viewport the display window's
    // size; angles computed, then Update.
    CTaCamera(const CTaIdentifier& pool, const CTaIdentifier& name, bool offscreen);
    // The same with the given type, placement and projection values.
    CTaCamera(const CTaIdentifier& pool, const CTaIdentifier& name, bool offscreen, const EType& type,
              const CTaVector3& position, const CTaVector3& target, float zNear, float zFar, float fovY);
    // A new camera in other's pool under other's name, with its placement and
    // a new target at its target's place; every camera field as assignment
    // copies it, but the viewport is the display window's current size.
    CTaCamera(const CTaCamera& other);
    // The object part, the placement, the target's place and every camera
    // field; parent, children and editor flags are kept.
    CTaCamera& operator=(const CTaCamera& other);
    ~CTaCamera() override;

    // --- overridden slots -------------------------------------------------------
    // Leaves the camera manager's slots that hold this camera empty; nothing
    // else (the movable part goes with the destructor).
    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->camera; }
    const CTaIdentifier& GetManagerIdentifier() const override { return TAID::GetSingleton()->camera_manager; }
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // The movable's members, then "Target" (vector3; writing it is SetTarget),
    // "Frustum" (an entry without value), "FOV", "Near" and "Far".
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // A copy-constructed camera, renamed unless the name is empty, with this
    // camera's data sets; in no pool.
    CTaObject* Copy(const CTaIdentifier& name) const override;
    // The same under the first free "<name>_NNN", added by the camera manager.
    CTaObject* Duplicate() const override;
    void RemoveObjectFromEngine(bool unlink) override { CTaMovable::RemoveObjectFromEngine(unlink); }
    void AddObjectIntoEngine() override { CTaMovable::AddObjectIntoEngine(); }
    // The movable's part, then the camera attributes (see TaCamera.cpp).
    // False only when the movable's part fails.
    bool SerializeFrom(CTaScriptTreeNode* node) override;
    // The movable's attributes, then "camera_type", "target_x/y/z", "znear",
    // "zfar", "fovy", "camera_angle_x", "camera_angle_z" and "camera_editor".
    bool SerializeTo(CTaScriptTreeNode* node) override;
    // Through the camera manager when it holds this camera (the pool's
    // index follows), else only the identifier.
    void RenameObject(const CTaIdentifier& name) override;
    bool CanSerializeItSelf() const override { return true; }

    // --- own slots --------------------------------------------------------------
    // Recomputes view, projection, view-projection, inverse view and frustum.
    virtual void Update();
    virtual bool IsFree() const { return false; }

    // --- fields -----------------------------------------------------------------
    void SetType(const EType& type) { m_type = type; }
    const EType& GetType() const { return m_type; }
    // The movable's Translate (recursive), then Update.
    void TranslatePosition(const CTaVector3& delta);
    // Added to the world position to form the eye point.
    void SetPositionOffset(const CTaVector3& offset) { m_positionOffset = offset; }
    void SetPositionOffset(float x, float y, float z) { m_positionOffset = CTaVector3(x, y, z); }
    const CTaVector3& GetPositionOffset() const { return m_positionOffset; }
    // Moves the target, then CalcCameraAngle and SetFarNearZoom (no Update).
    void SetTarget(const CTaVector3& position);
    void SetTarget(float x, float y, float z) { SetTarget(CTaVector3(x, y, z)); }
    // The target's relative position.
    const CTaVector3& GetTarget() const { return m_target.GetRelativePosition(); }
    CTaMovable* GetTargetAsMovable() { return &m_target; }
    const CTaMovable* GetTargetAsMovable() const { return &m_target; }
    // The target's Translate (recursive), then Update.
    void TranslateTarget(const CTaVector3& delta);
    // Added to the target's world position to form the look-at point.
    void SetTargetOffset(const CTaVector3& offset) { m_targetOffset = offset; }
    void SetTargetOffset(float x, float y, float z) { m_targetOffset = CTaVector3(x, y, z); }
    const CTaVector3& GetTargetOffset() const { return m_targetOffset; }
    void SetUp(const CTaVector3& up) { m_up = up; }
    const CTaVector3& GetUp() const { return m_up; }
    // Size in pixels of the area the camera draws into.
    void SetViewport(float width, float height) { m_viewport = CTaVector2(width, height); }
    const CTaVector2& GetViewport() const { return m_viewport; }
    float GetViewportAspectRatio() const { return m_viewport.x / m_viewport.y; }
    void SetZNear(float zNear) { m_fZNear = zNear; }
    float GetZNear() const { return m_fZNear; }
    void SetZFar(float zFar) { m_fZFar = zFar; }
    float GetZFar() const { return m_fZFar; }
    // Vertical field of view in radians.
    void SetFovY(float fovY) { m_fFovY = fovY; }
    float GetFovY() const { return m_fFovY; }
    // Radians; derived from the camera-to-target direction by CalcCameraAngle.
    void SetAngleX(double angle) { m_dAngleX = angle; }
    double GetAngleX() const { return m_dAngleX; }
    void SetAngleZ(double angle) { m_dAngleZ = angle; }
    double GetAngleZ() const { return m_dAngleZ; }
    // Camera-to-target distance x 0.001; the extent of orthographic views.
    void SetZoomFactor(float zoom) { m_fZoomFactor = zoom; }
    float GetZoomFactor() const { return m_fZoomFactor; }

    // The view matrix, locked: Update keeps it until UnlockViewMatrix.
    void SetViewMatrix(const CTaMatrix44& m);
    void UnlockViewMatrix() { m_bViewMatrixLocked = false; }
    bool IsViewMatrixLocked() const { return m_bViewMatrixLocked; }
    // Base projection and projection, locked: Update keeps them until
    // UnlockProjectionMatrix (the free camera's Update does not).
    void SetProjectionMatrix(const CTaMatrix44& m);
    void UnlockProjectionMatrix() { m_bProjectionMatrixLocked = false; }
    bool IsProjectionMatrixLocked() const { return m_bProjectionMatrixLocked; }

    const CTaMatrix44& GetViewMatrix() const { return m_viewMatrix; }
    const CTaMatrix44& GetProjectionMatrix() const { return m_projectionMatrix; }
    const CTaMatrix44& GetViewProjectionMatrix() const { return m_viewProjectionMatrix; }
    const CTaMatrix44& GetInverseViewMatrix() const { return m_inverseViewMatrix; }
    const CTaFrustum3& GetFrustum() const { return m_frustum; }
    // The projection as type, viewport, near, far and field of view make it.
    const CTaMatrix44& GetBaseProjectionMatrix() const { return m_baseProjectionMatrix; }
    // View x projection adjust: the space ProjectSphere works in.
    const CTaMatrix44& GetAdjustedViewMatrix() const { return m_adjustedViewMatrix; }
    bool ContainsSphere(const CTaVector3& centre, float radius) const
    {
        return m_frustum.ContainsSphere(centre, radius);
    }

    // Target moves no longer change near and far; there is no unlock.
    void LockFarNear() { m_bFarNearLocked = true; }
    bool IsFarNearLocked() const { return m_bFarNearLocked; }
    // The editor's own camera: never saved by the manager.
    void SetEditorCamera(bool editor) { m_bEditorCamera = editor; }
    bool IsEditorCamera() const { return m_bEditorCamera; }
    void SetDebugDrawActive(bool active) { m_bDebugDrawActive = active; }
    bool IsDebugDrawActive() const { return m_bDebugDrawActive; }
    bool IsOffscreen() const { return m_bOffscreen; }

    // The X and Z angles from the camera and target positions.
    void CalcCameraAngle();
    // The zoom factor from the camera-to-target distance and, unless locked,
    // far = that distance and near keeping the far/near ratio.
    void SetFarNearZoom();
    // Moves camera and target together so that the target stands at p, then
    // Update.
    void MoveLookAtTo(const CTaVector3& position);

    // --- world and screen -----------------------------------------------------
    // The viewport pixel (y downwards) a world point falls on.
    void ComputeCursorPos(CTaVector2& pixel, const CTaVector3& point) const;
    // The ray from the near plane through a viewport pixel, unit direction.
    void ComputePickingRay(CTaRay3& ray, const CTaVector2& pixel) const;
    // The rectangle of normalized device coordinates a world sphere covers;
    // (-1, -1)-(1, 1) for a sphere around the eye or behind the camera.
    void ProjectSphere(const CTaVector3& centre, float radius, CTaVector2& min, CTaVector2& max) const;
    // Pixels per world unit at a world point, along the camera's right axis.
    float ComputeScaleFactor(const CTaVector3& point) const;

protected:
    // The projection of the camera's type (orthographic or perspective) for
    // its viewport, zoom, near, far and field of view into out; false, out
    // untouched, for a type outside the table.
    bool ComputeTypeProjection(CTaMatrix44& out) const;
    // The view turned for the free camera: the view-projection, inverse view
    // and frustum follow; the projection is the type's.
    void SetFreeMatrices(const CTaMatrix44& view);

private:
    // Projection adjust = identity, projection = adjust x base, adjusted view
    // = view x adjust.
    void MakeProjectionMatrix();
    // View-projection, inverse view, adjusted view and frustum from view and
    // projection.
    void UpdateDerivedMatrices();
    // Every camera field but the target, from other.
    void CopyCameraFields(const CTaCamera& other);
    // Empties the manager's slots that hold this camera.
    void LeaveManagerSlots();

    bool m_bOffscreen;
    EType m_type;
    CTaVector3 m_positionOffset;
    CTaMovable m_target;
    CTaVector3 m_targetOffset;
    CTaVector3 m_up;
    CTaVector2 m_viewport;
    float m_fZNear;
    float m_fZFar;
    float m_fFovY;
    CTaMatrix44 m_viewMatrix;
    bool m_bViewMatrixLocked;
    CTaMatrix44 m_projectionMatrix;
    bool m_bProjectionMatrixLocked;
    CTaMatrix44 m_viewProjectionMatrix;
    CTaMatrix44 m_inverseViewMatrix;
    CTaFrustum3 m_frustum;
    double m_dAngleX;
    double m_dAngleZ;
    bool m_bFarNearLocked;
    bool m_bEditorCamera;
    bool m_bDebugDrawActive;
    CTaMatrix44 m_baseProjectionMatrix;
    CTaMatrix44 m_projectionAdjustMatrix;
    CTaMatrix44 m_adjustedViewMatrix;
    float m_fZoomFactor;
};

// CTaCameraFree: a camera steered by a position and two angles instead of a
// target: each Update builds the view from them and puts the target 1000
// units ahead. Its Update writes the projection whatever the locks say.
class CTaCameraFree : public CTaCamera
{
public:
    // A camera (pool, name, not offscreen); position and angles zero.
    CTaCameraFree(const CTaIdentifier& pool, const CTaIdentifier& name);
    // A perspective camera (not offscreen) with these values; position and
    // angles zero.
    CTaCameraFree(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position,
                  const CTaVector3& target, float zNear, float zFar, float fovY);
    CTaCameraFree(const CTaCameraFree& other) = default;
    CTaCameraFree& operator=(const CTaCameraFree& other) = default;
    ~CTaCameraFree() override = default;

    void Update() override;
    bool IsFree() const override { return true; }

    // The movable's Translate and Rotate stay reachable beside these.
    using CTaMovable::Rotate;
    using CTaMovable::Translate;
    // delta.x turns about Z (wrapped into one turn), delta.y about X (kept
    // within +-85 degrees); radians.
    void Rotate(const CTaVector2& delta);
    // Moves along the camera's right axis (delta.x) and backward axis
    // (delta.y), taken from the inverse view of the last Update.
    void Translate(const CTaVector2& delta);
    // Position (p.x, p.y, 400), both angles 0.
    void Reset(const CTaVector2& position);

    void SetFreePosition(const CTaVector3& position) { m_position = position; }
    const CTaVector3& GetFreePosition() const { return m_position; }
    float GetFreeAngleX() const { return m_fAngleX; }
    void SetFreeAngleX(float angle) { m_fAngleX = angle; }
    float GetFreeAngleZ() const { return m_fAngleZ; }
    void SetFreeAngleZ(float angle) { m_fAngleZ = angle; }

    // The vertical turn stops here (85 degrees in radians).
    static constexpr float MAX_ANGLE_X = 1.4835299f;

private:
    CTaVector3 m_position;
    float m_fAngleZ;
    float m_fAngleX;
};
