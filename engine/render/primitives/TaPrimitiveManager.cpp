/*
 * Owns the registered primitives, kept in one list per primitive type, and draws them in a single
 * pass. Initialize looks up the wire and solid effects and creates four batches, which are
 * registered like any other primitive and therefore drawn and deleted along with the rest. Shapes
 * reach the batches through the drawers handed out here, and ResetDrawers empties them for the
 * next round. The creators build a primitive, register it and return a pointer that stays the
 * manager's: Destroy or Release deletes it.
 */
#include "render/primitives/TaPrimitiveManager.h"

#include "core/TaIdentifier.h"
#include "objects/TaCameraManager.h"
#include "render/TaDisplayDriver.h"
#include "render/TaShader.h"
#include "render/primitives/TaPrimitiveCurved.h"
#include "render/primitives/TaPrimitiveLists.h"
#include "render/primitives/TaPrimitiveShapes.h"

namespace
{
// Counted in vertices: room for 512 lines or 341 whole triangles before a batch has to grow, the
// first time to 1366.
constexpr int kBatchCapacity = 1024;
}

CTaPrimitiveManager::~CTaPrimitiveManager()
{
    // The primitives must be deleted while the lists still hold their pointers; only then can the
    // lists' storage go.
    Release();
    for (CTaArray<CTaPrimitive*>& list : m_aLists)
        list.Deallocate();
}

// Fills one effect's set of members through the references. When the shader is not found, shader
// is null and the other three keep the values they had. Both effects are asked for the same
// technique and parameter names, so a renamed one has to change in both.
void CTaPrimitiveManager::FindEffect(const char* file, CTaShader*& shader, const char*& technique,
                                     const char*& worldViewProj, const char*& colour)
{
    shader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier(file));
    if (!shader)
        return;
    technique = shader->GetTechniqueHandle("DefaultTechnique");
    shader->SetTechnique(technique);
    worldViewProj = shader->GetParameterHandle("mWorldViewProjection", CTaShader::e_shader_stage_pixel);
    colour = shader->GetParameterHandle("DiffuseColor", CTaShader::e_shader_stage_pixel);
}

void CTaPrimitiveManager::Initialize()
{
    // A shader already found is not looked up again, so a later call retries only the one that is
    // missing. The batches have no such test: InitDrawers makes four new ones each time, so a
    // Release belongs between two calls.
    if (!m_pWireShader)
        FindEffect("primitive_wire.fx", m_pWireShader, m_pWireTechnique, m_pWireWorldViewProj, m_pWireColor);
    if (!m_pSolidShader)
        FindEffect("primitive_solid.fx", m_pSolidShader, m_pSolidTechnique, m_pSolidWorldViewProj, m_pSolidColor);
    InitDrawers();
}

void CTaPrimitiveManager::Release()
{
    // The shaders come from the shader manager and are only forgotten here, not deleted. Clearing
    // them also makes the next Initialize look them up afresh.
    m_pWireShader = nullptr;
    m_pWireTechnique = nullptr;
    m_pWireWorldViewProj = nullptr;
    m_pWireColor = nullptr;
    m_pSolidShader = nullptr;
    m_pSolidTechnique = nullptr;
    m_pSolidWorldViewProj = nullptr;
    m_pSolidColor = nullptr;
    // The batch pointers are cleared before the lists delete what they point at, so the drawer
    // getters give null from here until InitDrawers runs again.
    ClearDrawers();
    // The batches are registered, so they go with the rest.
    for (CTaArray<CTaPrimitive*>& list : m_aLists)
        list.DeleteAll();
}

void CTaPrimitiveManager::InitDrawers()
{
    m_pLineBatch3d = Register(new CTaPrimitiveLineList(kBatchCapacity));
    m_pLineBatch2d = Register(new CTaPrimitiveLineList(kBatchCapacity));
    m_pTriangleBatch3d = Register(new CTaPrimitiveTriangleList(kBatchCapacity));
    m_pTriangleBatch2d = Register(new CTaPrimitiveTriangleList(kBatchCapacity));
    // This mark is what Render's filter goes by; the batches are otherwise built alike.
    m_pLineBatch2d->Set2d(true);
    m_pTriangleBatch2d->Set2d(true);
}

void CTaPrimitiveManager::ClearDrawers()
{
    m_pLineBatch3d = nullptr;
    m_pLineBatch2d = nullptr;
    m_pTriangleBatch3d = nullptr;
    m_pTriangleBatch2d = nullptr;
}

// Render leaves the vertices in the batches, so without this call the shapes of the last round
// would be drawn again with the new ones. The storage is kept, and a missing batch is skipped,
// which allows the call after Release.
void CTaPrimitiveManager::ResetDrawers()
{
    for (CTaPrimitiveLineList* batch : {m_pLineBatch3d, m_pLineBatch2d})
        if (batch)
            batch->Reset();
    for (CTaPrimitiveTriangleList* batch : {m_pTriangleBatch3d, m_pTriangleBatch2d})
        if (batch)
            batch->Reset();
}

// The result is null when there is no batch, as after Release, so callers test it. It points into
// an object the manager owns and must not be kept beyond Release.
CTaLinePrimitiveDrawer* CTaPrimitiveManager::GetLineDrawer(bool is2d) const
{
    CTaPrimitiveLineList* batch = GetLineBatch(is2d);
    return batch ? static_cast<CTaLinePrimitiveDrawer*>(batch) : nullptr;
}

CTaTrianglePrimitiveDrawer* CTaPrimitiveManager::GetTriangleDrawer(bool is2d, bool wire) const
{
    // Wire triangles go to the line batch, the same one GetLineDrawer returns, which stores their
    // edges. One triangle takes six vertices there, against three in the triangle batch.
    if (wire)
    {
        CTaPrimitiveLineList* batch = GetLineBatch(is2d);
        return batch ? static_cast<CTaTrianglePrimitiveDrawer*>(batch) : nullptr;
    }
    CTaPrimitiveTriangleList* batch = GetTriangleBatch(is2d);
    return batch ? static_cast<CTaTrianglePrimitiveDrawer*>(batch) : nullptr;
}

// The manager takes ownership, so the primitive must come from new. Nothing looks for an earlier
// entry: add each primitive once, as Release deletes through every entry. The type serves directly
// as the list's index. Null is ignored.
void CTaPrimitiveManager::Add(CTaPrimitive* primitive)
{
    if (primitive)
        m_aLists[primitive->GetPrimitiveType()].Add(primitive);
}

void CTaPrimitiveManager::Destroy(CTaPrimitive* primitive)
{
    int index = -1;
    // Null, or a pointer that is not registered, finds no list and nothing is deleted, so
    // destroying the same pointer again is harmless while its address is not in use by another
    // registered primitive.
    CTaArray<CTaPrimitive*>* list = FindList(primitive, index);
    if (!list)
        return;
    // The last one fills the gap: the drawing order of the rest changes.
    (*list)[index] = (*list)[list->GetCount() - 1];
    // Destroying B in A B C D leaves A D C. When the primitive is the last entry it is copied onto
    // itself and then cut off. The entry is gone before the delete, so the list holds no pointer
    // to a dead object.
    list->SetCount(list->GetCount() - 1);
    delete primitive;
}

bool CTaPrimitiveManager::Find(const CTaPrimitive* primitive) const
{
    int index = -1;
    // The cast only lets a const method share FindList; neither the lists nor the primitive is
    // changed.
    return const_cast<CTaPrimitiveManager*>(this)->FindList(primitive, index) != nullptr;
}

CTaArray<CTaPrimitive*>* CTaPrimitiveManager::FindList(const CTaPrimitive* primitive, int& index)
{
    // The pointer is compared, never followed: callers ask about pointers
    // that Destroy or Release have already deleted.
    if (!primitive)
        return nullptr;
    // All lists are searched, since asking the primitive for its type would mean following the
    // pointer. The cost grows with the number of registered primitives. index is written only on a
    // match.
    for (CTaArray<CTaPrimitive*>& list : m_aLists)
        for (int i = 0; i < list.GetCount(); ++i)
            if (list[i] == primitive)
            {
                index = i;
                return &list;
            }
    return nullptr;
}

// Draws list by list, so the order follows the primitive type first and the place within the list
// second. One view projection, the caller's or the current camera's, serves every primitive, 2d
// ones included.
void CTaPrimitiveManager::Render(ERenderFilterType filter, const CTaMatrix44* viewProjection)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->EnableZ();
    driver->EnableZRead();
    driver->EnableZWrite();
    // With culling off, triangles show from both sides whichever way they are wound.
    driver->SetCullModeNone();
    if (!viewProjection)
    {
        const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
        // Nothing to look through: nothing is drawn.
        if (!camera)
            return;
        viewProjection = &camera->GetViewProjectionMatrix();
    }
    for (CTaArray<CTaPrimitive*>& list : m_aLists)
    {
        // The count is read once, so a primitive must not be destroyed from within the drawing
        // calls below: the list would become shorter than the loop expects.
        const int count = list.GetCount();
        for (int i = 0; i < count; ++i)
        {
            CTaPrimitive* primitive = list[i];
            // With e_render_2d a primitive that is not 2d gives true != false and is skipped,
            // while a 2d one gives true != true and is drawn. Any other filter except e_render_all
            // does the reverse.
            if (filter != e_render_all && (filter == e_render_2d) != primitive->Is2d())
                continue;
            // A hidden primitive stays registered and keeps its geometry; it is only passed over.
            if (!primitive->IsShow())
                continue;
            primitive->BeginRender(primitive->GetWorldTM(), *viewProjection, primitive->IsWireFrame());
            primitive->Render();
            primitive->EndRender();
        }
    }
}

// ---------------------------------------------------------------------------
// Creators.

CTaPrimitiveBox* CTaPrimitiveManager::CreatePrimitiveBox(const CTaVector3& centre, const CTaVector3& halfExtents,
                                                         const CTaRGBA<float>& colour)
{
    CTaPrimitiveBox* primitive = new CTaPrimitiveBox();
    primitive->Initialize(centre, halfExtents, colour);
    // Registered only once its geometry is built, as in the other creators. Callers give the
    // primitive back through Destroy, not with delete, which would leave its pointer in the list.
    return Register(primitive);
}

CTaPrimitiveCameraCone* CTaPrimitiveManager::CreatePrimitiveCameraCone(float zNear, float zFar, float fovY,
                                                                       float ratio, const CTaRGBA<float>& colour)
{
    CTaPrimitiveCameraCone* primitive = new CTaPrimitiveCameraCone();
    primitive->Initialize(zNear, zFar, fovY, ratio, colour);
    return Register(primitive);
}

CTaPrimitiveCircle* CTaPrimitiveManager::CreatePrimitiveCircle(const CTaVector3& centre, float radius, int segments,
                                                               const CTaRGBA<float>& colour)
{
    CTaPrimitiveCircle* primitive = new CTaPrimitiveCircle();
    primitive->Initialize(centre, radius, segments, colour);
    return Register(primitive);
}

CTaPrimitiveCircleStrip* CTaPrimitiveManager::CreatePrimitiveCircleStrip(ETaAxis axis, const CTaVector3& centre,
                                                                         float innerRadius, float outerRadius,
                                                                         int segments, const CTaRGBA<float>& colour)
{
    CTaPrimitiveCircleStrip* primitive = new CTaPrimitiveCircleStrip();
    primitive->Initialize(axis, centre, innerRadius, outerRadius, segments, colour);
    return Register(primitive);
}

CTaPrimitiveCone* CTaPrimitiveManager::CreatePrimitiveCone(ETaAxis axis, const CTaVector3& centre, float radius,
                                                           float height, int segments, const CTaRGBA<float>& colour,
                                                           bool originAtCentre)
{
    CTaPrimitiveCone* primitive = new CTaPrimitiveCone();
    // With originAtCentre false the base lies at centre and the apex height further along the
    // axis, as the arrow's head uses it.
    primitive->Initialize(axis, centre, radius, height, segments, colour, originAtCentre);
    return Register(primitive);
}

CTaPrimitiveCylinder* CTaPrimitiveManager::CreatePrimitiveCylinder(ETaAxis axis, const CTaVector3& centre,
                                                                   float radius, float height, int segments,
                                                                   const CTaRGBA<float>& colour, bool originAtCentre)
{
    CTaPrimitiveCylinder* primitive = new CTaPrimitiveCylinder();
    // With originAtCentre false the cylinder runs from centre to centre + height along the axis,
    // as the gizmo shafts do.
    primitive->Initialize(axis, centre, radius, height, segments, colour, originAtCentre);
    return Register(primitive);
}

CTaPrimitiveCapsule* CTaPrimitiveManager::CreatePrimitiveCapsule(ETaAxis axis, const CTaVector3& centre, float radius,
                                                                 float height, int segments,
                                                                 const CTaRGBA<float>& colour)
{
    CTaPrimitiveCapsule* primitive = new CTaPrimitiveCapsule();
    primitive->Initialize(axis, centre, radius, height, segments, colour);
    return Register(primitive);
}

CTaPrimitiveDebugSphere* CTaPrimitiveManager::CreatePrimitiveDebugSphere(const CTaVector3& centre, float radius,
                                                                         int segments, const CTaRGBA<float>& colour)
{
    CTaPrimitiveDebugSphere* primitive = new CTaPrimitiveDebugSphere();
    primitive->Initialize(centre, radius, segments, colour);
    return Register(primitive);
}

CTaPrimitiveGridPatch* CTaPrimitiveManager::CreatePrimitiveGridPatch(float sizeX, float sizeY, int countX, int countY)
{
    CTaPrimitiveGridPatch* primitive = new CTaPrimitiveGridPatch();
    primitive->Initialize(sizeX, sizeY, countX, countY);
    return Register(primitive);
}

CTaPrimitiveLineList* CTaPrimitiveManager::CreatePrimitiveLineList(const CTaArray<CTaVector3>& points,
                                                                   const CTaRGBA<float>& colour)
{
    CTaPrimitiveLineList* primitive = new CTaPrimitiveLineList();
    // The points are copied into the list, so the caller's array may go afterwards. Each two
    // points make a separate line: four points give two lines, not three connected ones.
    primitive->Initialize(points, colour);
    return Register(primitive);
}

CTaPrimitiveLineStrip* CTaPrimitiveManager::CreatePrimitiveLineStrip(const CTaArray<CTaVector3>& points,
                                                                     const CTaRGBA<float>& colour)
{
    CTaPrimitiveLineStrip* primitive = new CTaPrimitiveLineStrip();
    primitive->Initialize(points, colour);
    return Register(primitive);
}

CTaPrimitivePointCloud* CTaPrimitiveManager::CreatePrimitivePointCloud(const CTaArray<CTaVector3>& points,
                                                                       const CTaRGBA<float>& colour)
{
    CTaPrimitivePointCloud* primitive = new CTaPrimitivePointCloud();
    primitive->Initialize(points, colour);
    return Register(primitive);
}

CTaPrimitiveRect* CTaPrimitiveManager::CreatePrimitiveRect(const CTaVector2& min, const CTaVector2& max,
                                                           const CTaRGBA<float>& colour)
{
    CTaPrimitiveRect* primitive = new CTaPrimitiveRect();
    primitive->Initialize(min, max, colour);
    return Register(primitive);
}

CTaPrimitiveSegment* CTaPrimitiveManager::CreatePrimitiveSegment(const CTaVector3& p1, const CTaVector3& p2,
                                                                 const CTaRGBA<float>& colour)
{
    CTaPrimitiveSegment* primitive = new CTaPrimitiveSegment();
    primitive->Initialize(p1, p2, colour);
    return Register(primitive);
}

CTaPrimitiveSphere* CTaPrimitiveManager::CreatePrimitiveSphere(const CTaVector3& centre, float radius, int stepsX,
                                                               int stepsZ, const CTaRGBA<float>& colour)
{
    CTaPrimitiveSphere* primitive = new CTaPrimitiveSphere();
    primitive->Initialize(centre, radius, stepsX, stepsZ, colour);
    return Register(primitive);
}

CTaPrimitiveTriangle* CTaPrimitiveManager::CreatePrimitiveTriangle(const CTaVector3& p1, const CTaVector3& p2,
                                                                   const CTaVector3& p3, const CTaRGBA<float>& colour)
{
    CTaPrimitiveTriangle* primitive = new CTaPrimitiveTriangle();
    primitive->Initialize(p1, p2, p3, colour);
    return Register(primitive);
}

CTaPrimitiveTriangleList* CTaPrimitiveManager::CreatePrimitiveTriangleList(const CTaArray<CTaVector3>& points,
                                                                           const CTaRGBA<float>& colour)
{
    CTaPrimitiveTriangleList* primitive = new CTaPrimitiveTriangleList();
    // Each three points make a separate triangle, and one or two left over at the end are not
    // stored.
    primitive->Initialize(points, colour);
    return Register(primitive);
}

CTaPrimitiveVectorBasis* CTaPrimitiveManager::CreatePrimitiveVectorBasis(float length)
{
    CTaPrimitiveVectorBasis* primitive = new CTaPrimitiveVectorBasis();
    primitive->Initialize(length);
    return Register(primitive);
}
