/*
 * Records a moving pair of points as two parallel arrays, newest at index 0, and turns them into a
 * textured strip each time it is drawn. Update is the one place that adds or drops points, and it
 * changes both arrays together, because CreateGeometry indexes them with a single count. Render
 * asks CreateGeometry for the vertices and submits them. Initialize has to find the shader before
 * Render can draw, and Start has to run before Update records. The borrowed light lives from Start
 * until Stop or Release.
 */
#include "particles/TaSpecialEffectRibbonTrail.h"

#include <algorithm>

#include "math/TaMatrix44.h"
#include "math/TaVector4.h"
#include "math/geometry/TaCubicInterpolator.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaLight.h"
#include "render/TaDisplayDriver.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"
#include "render/TaVertexDeclaration.h"
#include "scene/TaAttachManager.h"

namespace
{
// A pair closer than this to the newest one has not moved.
constexpr float kMoveThreshold = 1e-5f;
}

void CTaSpecialEffectRibbonTrail::Initialize(CTaTexture* texture, bool useLight, int maxPointCount, int subdivisions)
{
    m_pTexture = texture;
    m_bUseLight = useLight;
    // These limits protect fixed arrays: SRibbonEdge::Points and the vertex buffer in Render are
    // sized from the same constants. At 90 pairs and 4 subdivisions the strip has 89 * 5 * 2 = 890
    // vertices, exactly MAX_VERTEX_COUNT.
    m_iMaxPointCount = std::clamp(maxPointCount, 0, MAX_POINT_COUNT);
    m_iSubdivisions = std::clamp(subdivisions, 0, MAX_SUBDIVISIONS);
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("singletexture.fx"));
    if (!m_pShader)
        return;
    m_hWorldViewProjection = m_pShader->GetParameterHandle("WorldViewProjection");
    m_hDiffuseColor = m_pShader->GetParameterHandle("DiffuseColor");
    m_hTextureMap = m_pShader->GetParameterHandle("TextureMap");
    m_hTechnique = m_pShader->GetTechniqueHandle("DefaultTechnique3");
    m_pShader->SetTechnique(m_hTechnique);
}

void CTaSpecialEffectRibbonTrail::Start()
{
    m_bRunning = true;
    // Old points are dropped so that the new band does not stretch from where the last run ended.
    m_aFirstEdge.SetCount(0);
    m_aSecondEdge.SetCount(0);
    // A second Start without a Stop keeps the light already held; borrowing again would lose the
    // only pointer to it.
    if (m_bUseLight && !m_pLight && CTaLightManager::IsInstanced())
        m_pLight = CTaLightManager::GetInstance()->AcquireDynamicLight();
}

void CTaSpecialEffectRibbonTrail::Stop()
{
    m_bRunning = false;
    ReleaseLight();
}

// Clearing the pointer makes repeated calls harmless, so Stop followed by Release returns the
// light once. If the light manager is already gone, the pointer is simply dropped.
void CTaSpecialEffectRibbonTrail::ReleaseLight()
{
    if (!m_pLight)
        return;
    if (CTaLightManager::IsInstanced())
        CTaLightManager::GetInstance()->ReleaseDynamicLight(m_pLight);
    m_pLight = nullptr;
}

void CTaSpecialEffectRibbonTrail::Release()
{
    if (CTaAttachManager::IsInstanced())
        CTaAttachManager::GetInstance()->DetachFromEntityBone(this);
    m_aFirstEdge.Deallocate();
    m_aSecondEdge.Deallocate();
    // A released trail must not keep a light lit where it ended (nor keep it
    // from the pool).
    ReleaseLight();
}

void CTaSpecialEffectRibbonTrail::Update(const CTaVector3& first, const CTaVector3& second)
{
    if (!m_bRunning)
        return;
    const int32_t n = m_aFirstEdge.GetCount();
    // Judged against the newest pair before anything is removed.
    const bool moved = n > 0 && ((first - m_aFirstEdge[0]).GetLength() > kMoveThreshold ||
                                 (second - m_aSecondEdge[0]).GetLength() > kMoveThreshold);
    if (n == 0)
    {
        m_aFirstEdge.Add(first);
        m_aSecondEdge.Add(second);
    }
    else
    {
        // n was read before any change, so n - 1 is the oldest pair. Removing before inserting
        // keeps the count within the limit: with a limit of 3, A B C becomes A B, then D A B. A
        // resting trail loses one pair per update until it is empty; the next update then adds a
        // pair through the n == 0 branch, so it alternates between 0 and 1 pairs and draws
        // nothing.
        if (n >= m_iMaxPointCount || !moved)
        {
            m_aFirstEdge.RemoveAt(n - 1);
            m_aSecondEdge.RemoveAt(n - 1);
        }
        if (moved)
        {
            m_aFirstEdge.InsertAt(first, 0);
            m_aSecondEdge.InsertAt(second, 0);
        }
    }
    // The count can be 0 here, when a resting trail has just lost its last pair; the light then
    // stays where it was.
    if (m_aFirstEdge.GetCount() > 0 && m_bUseLight && m_pLight)
    {
        m_pLight->SetRelativePosition((m_aFirstEdge[0] + m_aSecondEdge[0]) * 0.5f, true);
        // The floor of 2 keeps the second distance above the fixed first distance of 1, whatever
        // attenuation was set.
        m_pLight->SetAttenuationDirect(1.0f, std::max(m_fLightAttenuation, 2.0f));
        m_pLight->SetColorModulateSettings(CTaRGBA<float>(m_LightColor.r, m_LightColor.g, m_LightColor.b, 1.0f));
    }
}

namespace
{
// One edge of the strip: the stored points with an extrapolated point before
// the newest and after the oldest, and the running length along the
// generated points.
struct SRibbonEdge
{
    // Stored point i sits at Points[i + 1]; the two extra slots hold the extrapolated ends.
    CTaVector3 Points[CTaSpecialEffectRibbonTrail::MAX_POINT_COUNT + 2];
    CTaVector3 Previous;
    float Length = 0.0f;

    // Needs at least two stored points, since it reads stored[1] and stored[n - 2]. The ends
    // continue the neighbouring step in a straight line: stored x values 5, 3 give 7, 5, 3, 1.
    void Extend(const CTaArray<CTaVector3>& stored)
    {
        const int32_t n = stored.GetCount();
        for (int32_t i = 0; i < n; ++i)
            Points[i + 1] = stored[i];
        Points[0] = stored[0] * 2.0f - stored[1];
        Points[n + 1] = stored[n - 1] * 2.0f - stored[n - 2];
        // The curve starts at the newest point, so the first generated step adds no length and the
        // head gets v = 0.
        Previous = stored[0];
    }

    // The point at t of segment i (between stored points i and i + 1); adds
    // the step from the previous generated point to the running length.
    CTaVector3 Generate(int32_t segment, float t)
    {
        // Because Points is shifted by one, the window q[0]..q[3] has the segment's own two points
        // in the middle. Calls must follow strip order, as each length is measured from the
        // previous result.
        const CTaVector3* q = &Points[segment];
        const CTaMatrix44& basis = CTaCubicInterpolator::CatmullRomBasis();
        const CTaVector3 p(CTaCubicInterpolator(basis, CTaVector4(q[0].x, q[1].x, q[2].x, q[3].x)).Evaluate(t),
                           CTaCubicInterpolator(basis, CTaVector4(q[0].y, q[1].y, q[2].y, q[3].y)).Evaluate(t),
                           CTaCubicInterpolator(basis, CTaVector4(q[0].z, q[1].z, q[2].z, q[3].z)).Evaluate(t));
        Length += (p - Previous).GetLength();
        Previous = p;
        return p;
    }
};
}  // namespace

// Works in two passes: the first writes positions with the raw running length in v, the second
// divides by the edge's total, which is known only once every point exists. Three pairs with one
// subdivision give 2 segments * 2 steps * 2 edges = 8 vertices.
int CTaSpecialEffectRibbonTrail::CreateGeometry(CUSTOMVERTEX* vertices)
{
    const int32_t n = m_aFirstEdge.GetCount();
    if (n < 2)
        return 0;
    const int32_t steps = m_iSubdivisions + 1;
    SRibbonEdge edges[2];
    edges[0].Extend(m_aFirstEdge);
    edges[1].Extend(m_aSecondEdge);
    int32_t count = 0;
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        for (int32_t j = 0; j < steps; ++j)
        {
            // t stays below 1, so a joint is generated once, as t = 0 of the next segment; the
            // strip ends one step short of the oldest pair.
            const float t = static_cast<float>(j) / static_cast<float>(steps);
            for (int e = 0; e < 2; ++e)
            {
                const CTaVector3 p = edges[e].Generate(i, t);
                CUSTOMVERTEX& vertex = vertices[count++];
                vertex.x = p.x;
                vertex.y = p.y;
                vertex.z = p.z;
                vertex.u = static_cast<float>(e);
                vertex.v = edges[e].Length;
            }
        }
    }
    for (int32_t k = 0; k < count; ++k)
    {
        CUSTOMVERTEX& vertex = vertices[k];
        // An edge that never moved has no length: its v stays 0.
        const float total = edges[k & 1].Length;
        if (total > 0.0f)
            vertex.v /= total;
        else
            vertex.v = 0.0f;
        // Each edge fades by its own length: running lengths 0, 1, 3, 4 give v 0, 0.25, 0.75, 1
        // and alpha 1, 0.75, 0.25, 0.
        vertex.Color = TaDisplayPackARGB(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f - vertex.v));
    }
    return count;
}

void CTaSpecialEffectRibbonTrail::Render()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->EnableZRead();
    driver->DisableZWrite();
    // The band can turn either face to the camera as it twists, so both are drawn.
    driver->SetCullModeNone();
    if (m_bRunning && m_pShader && m_aFirstEdge.GetCount() >= 2)
    {
        const CTaCamera* camera =
            CTaCameraManager::IsInstanced() ? CTaCameraManager::GetInstance()->GetCurrentCamera() : nullptr;
        // The points are already in world space, so view-projection alone serves as the full
        // transform.
        const CTaMatrix44 viewProjection = camera ? camera->GetViewProjectionMatrix() : CTaMatrix44::makeIdentity();
        m_pShader->SetMatrix(m_hWorldViewProjection, &viewProjection);
        m_pShader->SetTextureRef(m_hTextureMap, m_pTexture ? m_pTexture->GetBaseTexture() : nullptr);
        m_pShader->SetVector(m_hDiffuseColor, m_TrailColor);
        driver->SetVertexDeclaration(&TaVertexDeclarations::RibbonTrail);
        m_pShader->SetTechnique(m_hTechnique);
        m_pShader->Begin();
        m_pShader->BeginPass(0);
        m_pShader->SetDefaultVariables();
        // The default variables are set inside the open pass, so they are committed before the
        // draw.
        m_pShader->CommitChanges();
        driver->SetBlendAlphaAdd();
        driver->EnableZRead();
        CUSTOMVERTEX vertices[MAX_VERTEX_COUNT];
        const int count = CreateGeometry(vertices);
        // One vertex pair (two stored pairs, no subdivisions) makes no triangle.
        if (count > 2)
        {
            // A strip of count vertices holds count - 2 triangles: 8 vertices make 6.
            driver->DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, static_cast<unsigned>(count - 2), vertices,
                                    sizeof(CUSTOMVERTEX));
        }
        m_pShader->EndPass();
        m_pShader->End();
    }
    // Runs even when nothing was drawn, because the states above were changed unconditionally.
    driver->SetBlendNone();
    driver->SetCullModeCW();
}
