// CTaPrimitiveManager: the registry of debug primitives, the two primitive
// effects and the four per-frame batches.
//
// Unlike the managers of the object kinds it is not a pooled manager: it
// keeps one plain list per primitive kind (indexed by CTaPrimitive::EType)
// and owns every primitive in them. Registered primitives are drawn by
// Render, the 3D ones in the render graph's debug pass and the 2D ones by the
// 2D renderer. The batches -- a line list and a triangle list for 3D and the
// same pair for 2D -- are registered like any primitive; game code appends
// shapes to them through GetLineDrawer and GetTriangleDrawer, and FrameReset
// empties them at the start of every update, keeping their storage.
//
// Initialize and Release come in pairs; between them the manager has its
// effects and batches. Main thread only; nothing is logged here.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "render/primitives/TaPrimitive.h"

class CTaShader;
class CTaPrimitiveBox;
class CTaPrimitiveCameraCone;
class CTaPrimitiveCircle;
class CTaPrimitiveCircleStrip;
class CTaPrimitiveCone;
class CTaPrimitiveCylinder;
class CTaPrimitiveCapsule;
class CTaPrimitiveDebugSphere;
class CTaPrimitiveGridPatch;
class CTaPrimitiveLineList;
class CTaPrimitiveLineStrip;
class CTaPrimitivePointCloud;
class CTaPrimitiveRect;
class CTaPrimitiveSegment;
class CTaPrimitiveSphere;
class CTaPrimitiveTriangle;
class CTaPrimitiveTriangleList;
class CTaPrimitiveVectorBasis;

class CTaPrimitiveManager : public CTaSingleton<CTaPrimitiveManager>
{
    friend class CTaSingleton<CTaPrimitiveManager>;

public:
    enum ERenderFilterType : int32_t
    {
        e_render_all = 0,  // every primitive
        e_render_3d = 1,   // primitives whose 2D flag is false
        e_render_2d = 2,   // primitives whose 2D flag is true
    };

    // Release, then the lists' storage.
    virtual ~CTaPrimitiveManager();

    // Finds the two effects (once) and makes four new batches: call once
    // after construction or Release.
    void Initialize();
    // Forgets the effects and batches and deletes every registered primitive.
    void Release();

    // Each creator allocates the kind, initialises it with the arguments and
    // registers it; the manager owns the result.
    CTaPrimitiveBox* CreatePrimitiveBox(const CTaVector3& centre, const CTaVector3& halfExtents,
                                        const CTaRGBA<float>& colour);
    CTaPrimitiveCameraCone* CreatePrimitiveCameraCone(float zNear, float zFar, float fovY, float ratio,
                                                      const CTaRGBA<float>& colour);
    CTaPrimitiveCircle* CreatePrimitiveCircle(const CTaVector3& centre, float radius, int segments,
                                              const CTaRGBA<float>& colour);
    CTaPrimitiveCircleStrip* CreatePrimitiveCircleStrip(ETaAxis axis, const CTaVector3& centre, float innerRadius,
                                                        float outerRadius, int segments, const CTaRGBA<float>& colour);
    CTaPrimitiveCone* CreatePrimitiveCone(ETaAxis axis, const CTaVector3& centre, float radius, float height,
                                          int segments, const CTaRGBA<float>& colour, bool originAtCentre);
    CTaPrimitiveCylinder* CreatePrimitiveCylinder(ETaAxis axis, const CTaVector3& centre, float radius, float height,
                                                  int segments, const CTaRGBA<float>& colour, bool originAtCentre);
    CTaPrimitiveCapsule* CreatePrimitiveCapsule(ETaAxis axis, const CTaVector3& centre, float radius, float height,
                                                int segments, const CTaRGBA<float>& colour);
    CTaPrimitiveDebugSphere* CreatePrimitiveDebugSphere(const CTaVector3& centre, float radius, int segments,
                                                        const CTaRGBA<float>& colour);
    CTaPrimitiveGridPatch* CreatePrimitiveGridPatch(float sizeX, float sizeY, int countX, int countY);
    CTaPrimitiveLineList* CreatePrimitiveLineList(const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour);
    CTaPrimitiveLineStrip* CreatePrimitiveLineStrip(const CTaArray<CTaVector3>& points,
                                                    const CTaRGBA<float>& colour);
    CTaPrimitivePointCloud* CreatePrimitivePointCloud(const CTaArray<CTaVector3>& points,
                                                      const CTaRGBA<float>& colour);
    CTaPrimitiveRect* CreatePrimitiveRect(const CTaVector2& min, const CTaVector2& max, const CTaRGBA<float>& colour);
    CTaPrimitiveSegment* CreatePrimitiveSegment(const CTaVector3& p1, const CTaVector3& p2,
                                                const CTaRGBA<float>& colour);
    CTaPrimitiveSphere* CreatePrimitiveSphere(const CTaVector3& centre, float radius, int stepsX, int stepsZ,
                                              const CTaRGBA<float>& colour);
    CTaPrimitiveTriangle* CreatePrimitiveTriangle(const CTaVector3& p1, const CTaVector3& p2, const CTaVector3& p3,
                                                  const CTaRGBA<float>& colour);
    CTaPrimitiveTriangleList* CreatePrimitiveTriangleList(const CTaArray<CTaVector3>& points,
                                                          const CTaRGBA<float>& colour);
    CTaPrimitiveVectorBasis* CreatePrimitiveVectorBasis(float length);

    // Appends a primitive the caller allocated; the manager then owns it.
    // Null is ignored.
    void Add(CTaPrimitive* primitive);
    // Out of its kind's list (the last one moves into the gap) and deleted.
    // Null and unregistered pointers (also ones already deleted) are left alone.
    void Destroy(CTaPrimitive* primitive);
    // True when registered; false for null. The pointer is not followed, so
    // a pointer deleted by Destroy or Release may be asked about.
    bool Find(const CTaPrimitive* primitive) const;
    // Registered primitives of the kind, in drawing order.
    const CTaArray<CTaPrimitive*>& GetList(CTaPrimitive::EType type) const { return m_aLists[type]; }

    // Draws the shown primitives the filter lets through, kind by kind, with
    // depth testing on and culling off. Without a matrix the current
    // camera's view-projection is used; with no current camera nothing is drawn.
    void Render(ERenderFilterType filter, const CTaMatrix44* viewProjection);
    // Empties the four batches, keeping their storage.
    void FrameReset() { ResetDrawers(); }

    // The 2D or 3D line batch; null outside Initialize ... Release.
    CTaLinePrimitiveDrawer* GetLineDrawer(bool is2d) const;
    // With wire, the line batch (triangles become outlines); otherwise the
    // triangle batch. Null outside Initialize ... Release.
    CTaTrianglePrimitiveDrawer* GetTriangleDrawer(bool is2d, bool wire) const;
    CTaPrimitiveLineList* GetLineBatch(bool is2d) const { return is2d ? m_pLineBatch2d : m_pLineBatch3d; }
    CTaPrimitiveTriangleList* GetTriangleBatch(bool is2d) const
    {
        return is2d ? m_pTriangleBatch2d : m_pTriangleBatch3d;
    }

    CTaShader* GetWireShader() const { return m_pWireShader; }
    const char* GetWireTechnique() const { return m_pWireTechnique; }
    const char* GetWireWorldViewProj() const { return m_pWireWorldViewProj; }
    const char* GetWireColor() const { return m_pWireColor; }
    CTaShader* GetSolidShader() const { return m_pSolidShader; }
    const char* GetSolidTechnique() const { return m_pSolidTechnique; }
    const char* GetSolidWorldViewProj() const { return m_pSolidWorldViewProj; }
    const char* GetSolidColor() const { return m_pSolidColor; }

protected:
    // Four new batches of 1,024 vertices, registered; the 2D pair flagged 2D.
    void InitDrawers();
    // Forgets the four batches without deleting them.
    void ClearDrawers();
    void ResetDrawers();

private:
    CTaPrimitiveManager() = default;
    template <class T>
    T* Register(T* primitive)
    {
        Add(primitive);
        return primitive;
    }
    // The list holding the pointer and its place there; null when none does.
    CTaArray<CTaPrimitive*>* FindList(const CTaPrimitive* primitive, int& index);
    // The effect of the file, its technique selected and its two handles.
    static void FindEffect(const char* file, CTaShader*& shader, const char*& technique, const char*& worldViewProj,
                           const char*& colour);

    CTaArray<CTaPrimitive*> m_aLists[CTaPrimitive::e_type_count];
    CTaPrimitiveLineList* m_pLineBatch3d = nullptr;
    CTaPrimitiveLineList* m_pLineBatch2d = nullptr;
    CTaPrimitiveTriangleList* m_pTriangleBatch3d = nullptr;
    CTaPrimitiveTriangleList* m_pTriangleBatch2d = nullptr;
    CTaShader* m_pWireShader = nullptr;  // owned by the shader manager
    const char* m_pWireTechnique = nullptr;
    const char* m_pWireWorldViewProj = nullptr;
    const char* m_pWireColor = nullptr;
    CTaShader* m_pSolidShader = nullptr;
    const char* m_pSolidTechnique = nullptr;
    const char* m_pSolidWorldViewProj = nullptr;
    const char* m_pSolidColor = nullptr;
};
