// Shapes: reusable 3D curves stored as loose ".shape" resources under
// "Resources\Shapes\" (the format is written once, objects/TaCurveShape.h),
// placed in the world through shape instances.
//
// CTaShape: the shared curve body on the control points' relative positions,
// built as a uniform Catmull-Rom curve through them (tangent handles are
// neither read nor made). CTaShapeInstance: a movable that refers to a shape
// (not owned) and samples it in its own transform; x scale scales lengths.
// CTaShapeManager: the shapes' resource manager ("resource_type_shape", loose
// files only, loaded on first use) and the owner of every shape instance.
// Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaId.h"
#include "core/TaRttiRecords.h"
#include "core/TaSingleton.h"
#include "files/TaResourceManager.h"
#include "math/geometry/TaAABB3.h"
#include "objects/TaCurveShape.h"
#include "scene/TaMovable.h"

class CTaShape : public CTaCurveShape
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaShape;

    CTaShape(const CTaIdentifier& name, EStatus status);
    ~CTaShape() override = default;

    const CTaRTTI& GetRtti() const { return TYPE; }

protected:
    CTaVector3 PointPosition(const CTaMovable& point) const override;
    void PlacePoint(CTaMovable& point, const CTaVector3& position) const override;
    // One uniform Catmull-Rom segment per neighbouring pair; an open curve
    // mirrors its end points for the missing neighbours.
    void BuildSegments() override;
};

class CTaShapeInstance : public CTaMovable
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaShapeInstance;

    // Empty pool and name, axis flags 7, no shape, a zero box.
    CTaShapeInstance();
    CTaShapeInstance(const CTaShapeInstance& other);
    CTaShapeInstance& operator=(const CTaShapeInstance& other);
    ~CTaShapeInstance() override;

    // The movable's release, then no shape.
    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->shape_instance; }
    const CTaRTTI& GetRtti() const override { return TYPE; }

    void SetShape(CTaShape* shape) { m_pShape = shape; }
    CTaShape* GetShape() const { return m_pShape; }
    // The shape's identifier; the empty identifier without a shape.
    const CTaIdentifier& GetResourceName() const;

    // The shape's length times the x scale; 0 without a shape.
    float GetLength() const;
    // The shape's parameter at d / x scale; 0 without a shape.
    float GetTimeAtDistance(float d) const;
    // The shape's position at t through the world matrix; the instance's own
    // world position without a shape.
    CTaVector3 GetPositionAtTime(float t) const;
    // The shape's line strip with world x matrix; nothing without a shape.
    void Render(const CTaMatrix44& matrix, float step, const CTaRGBA<float>& colour) const;
    // The box of samples every length x fraction along the instance (see the
    // source); a fraction that is not above 0 samples the start only.
    void ComputeAABB(const CTaMatrix44& matrix, float fraction);
    const CTaAABB3& GetAABB() const { return m_aabb; }

private:
    float ScaleX() const { return GetRelativeScale().x; }

    CTaShape* m_pShape; // not owned
    CTaAABB3 m_aabb;
};

class CTaShapeManager : public CTaResourceManager<CTaShape, CTaShapeManager>,
                        public CTaSingleton<CTaShapeManager>
{
    friend class CTaSingleton<CTaShapeManager>;

public:
    // A shape named after the file name of the path (no folder, no
    // extension), not loaded.
    static CTaShape* CreateEmptyObject(const TTaString<char>& path);

    // Release, then "resource_type_shape" joins the resource-manager
    // registry and every ".shape" file below the folder is registered. The
    // big-file name is not used: shapes are loose files.
    bool Initialize(const TTaString<char>& folder, const TTaString<char>& bigFile);
    // Every instance deleted, the manager out of the registry, every shape
    // deleted.
    void Release() override;
    // Every instance deleted.
    void Clear();
    const char* GetManagedTypeName() const override { return "shape"; }
    // What level animation objects compare a name's start with.
    const char* GetNamePrefix() const { return "SHAPE"; }

    // A new shape in memory (never loaded from a file), registered.
    CTaShape* CreateShape(const TTaString<char>& name);
    void AddShape(CTaShape* shape);
    CTaShape* FindShape(const TTaString<char>& name) { return Find(name); }
    CTaShape* GetShape(int index) const { return Get(index); }
    int GetShapeCount() const { return GetCount(); }
    int GetShapeIndex(const CTaShape* shape) const { return GetObjectIndex(shape); }

    // A new instance of the named shape (loaded on demand; no shape when
    // unknown), named and listed.
    CTaShapeInstance* CreateShapeInstance(const TTaString<char>& shape, const TTaString<char>& name);
    void AddShapeInstance(CTaShapeInstance* instance);
    CTaShapeInstance* GetShapeInstance(int index) const { return m_aInstances[index]; }
    int GetShapeInstanceCount() const { return m_aInstances.GetCount(); }
    CTaShapeInstance* FindShapeInstance(const TTaString<char>& name) const;
    CTaArray<CTaIdentifier> GetShapeInstanceNameArray() const;
    // A listed instance leaves the list and is deleted; an instance the
    // manager does not hold is left alone (its owner deletes it).
    void DestroyShapeInstance(CTaShapeInstance* instance);

    // One box (the primitive's (0, 0, 0), (2, 2, 2)) per control point at its relative
    // position through viewProjection: white when selected, blue otherwise.
    void DebugRenderShapeControlPoints(const CTaShape* shape, const CTaMatrix44& viewProjection,
                                       const CTaArray<CTaControlPoint*>& selected);

private:
    CTaShapeManager() = default;
    ~CTaShapeManager() override;

    CTaArray<CTaShapeInstance*> m_aInstances; // owned
};
