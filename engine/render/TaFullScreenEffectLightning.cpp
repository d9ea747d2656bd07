/*
 * Grows jagged bolts between stored start and end points on the CPU, copies them into a vertex
 * buffer and draws them through a short chain of render textures. Bolts pass through three stores:
 * m_Coordinates, then m_pPoints, then m_VertexBuffer, whose filled part m_iVertexBolts counts.
 * CreateGeometry carries them through all three and RenderGeometry draws from the last, so new
 * coordinates stay unseen until CreateGeometry runs. DownscaleLightning4x4 and ApplyGaussianBlur
 * then make the glow in the quarter textures, and Render() lays it and the sharp bolts over the
 * scene.
 */
#include "render/TaFullScreenEffectLightning.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/TaLog.h"
#include "math/TaRandomValue.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"

namespace
{
// One float3 position (stride 12).
const TaVertexElement kLightningLayout[] = {
    {0, 0, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_POSITION, 0},
    {0xFF, 0, TA_VERTEX_TYPE_END, 0, 0},
};

// The process-wide generator of the bolts and of GetRandomNumber (0 to 32767).
CTaRandomValue& LightningRandom()
{
    // Built on the first call with seed 0. Because the bolts and the public random functions draw
    // from the same sequence, an extra draw anywhere changes the shape of the bolts made after it.
    static CTaRandomValue random(0);
    return random;
}

// The next number scaled to 0..1.
float NextLightningUnit() { return float(LightningRandom().GetNextInt()) / 32767.0f; }
}  // namespace

CTaFullScreenEffectLightning::CTaFullScreenEffectLightning()
    : m_pDeclaration(new CTaVertexDeclaration(kLightningLayout))
{
}

// The copy needs a declaration of its own because the destructor deletes m_pDeclaration.
CTaFullScreenEffectLightning::CTaFullScreenEffectLightning(const CTaFullScreenEffectLightning& other)
    : CTaFullScreenEffect(other), m_pDeclaration(new CTaVertexDeclaration(kLightningLayout))
{
    CopyFrom(other);
}

CTaFullScreenEffectLightning& CTaFullScreenEffectLightning::operator=(const CTaFullScreenEffectLightning& other)
{
    // Without this test a self-assignment would free the points before copying them.
    if (this != &other)
    {
        CTaFullScreenEffect::operator=(other);
        // The old points must go first: CopyFrom overwrites m_pPoints without freeing it, and
        // leaves it as it is when the source has no points. The declaration is kept, since its
        // layout is the same in each object.
        m_VertexBuffer.Release();
        FreePoints();
        CopyFrom(other);
    }
    return *this;
}

void CTaFullScreenEffectLightning::CopyFrom(const CTaFullScreenEffectLightning& other)
{
    m_pQuarterA = other.m_pQuarterA;
    m_pQuarterB = other.m_pQuarterB;
    m_iPointsPerBolt = other.m_iPointsPerBolt;
    m_fFloor = other.m_fFloor;
    m_Coordinates = other.m_Coordinates;
    m_pBoltTexture = other.m_pBoltTexture;
    m_pShader = other.m_pShader;
    if (other.m_pPoints)
    {
        const size_t count = size_t(other.m_iPointBolts) * POINTS_PER_BOLT;
        m_pPoints = new CTaVector3[count];
        std::copy(other.m_pPoints, other.m_pPoints + count, m_pPoints);
        m_iPointBolts = other.m_iPointBolts;
    }
    m_iVertexBolts = 0;
    if (other.m_VertexBuffer.GetByteSize() > 0)
    {
        m_VertexBuffer.Create(VERTEX_COUNT, VERTEX_SIZE, "FullScreenEffectLighting");
        // The new buffer is filled from the copied points, not from the source's buffer. When the
        // source has dropped its points in ReleaseGeometry, the count stays 0 and the copy draws
        // nothing until its own CreateGeometry.
        if (m_pPoints)
            FillVertexBuffer(std::min(other.m_iVertexBolts, m_iPointBolts));
    }
}

// The render textures are not touched here, as copies hold the same pointers; Release is what
// destroys them.
CTaFullScreenEffectLightning::~CTaFullScreenEffectLightning()
{
    m_VertexBuffer.Release();
    FreePoints();
    delete m_pDeclaration;
}

void CTaFullScreenEffectLightning::FreePoints()
{
    delete[] m_pPoints;
    m_pPoints = nullptr;
    m_iPointBolts = 0;
}

// Both ends can be returned: for 2 to 4, a draw of 0 gives 2 and a draw of 32767 gives 4, give or
// take rounding.
float CTaFullScreenEffectLightning::GetRandomNumber(float min, float max)
{
    return min + float(LightningRandom().GetNextInt()) * CTaRandomValue::INV_MAX * (max - min);
}

int CTaFullScreenEffectLightning::GetRandomInt() { return LightningRandom().GetNextInt(); }

void CTaFullScreenEffectLightning::SeedRandom(int seed) { LightningRandom().Reseed(seed); }

void CTaFullScreenEffectLightning::Initialize(int width, int height)
{
    // A second Initialize (a resize) replaces the targets of the first.
    Release();
    m_pBoltTexture = CreateTarget(width, height, e_surface_pixel_format_argb8);
    // Integer division drops the remainder, so a width of 1283 gives quarters 320 wide.
    m_pQuarterA = CreateTarget(width / 4, height / 4, e_surface_pixel_format_argb8);
    m_pQuarterB = CreateTarget(width / 4, height / 4, e_surface_pixel_format_argb8);
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("lightning.fx"));
    m_VertexBuffer.Create(VERTEX_COUNT, VERTEX_SIZE, "FullScreenEffectLighting");
    // This restarts the sequence for the other callers of the shared generator too, not only for
    // the bolts.
    LightningRandom().Reseed(0);
}

void CTaFullScreenEffectLightning::Release()
{
    m_pShader = nullptr;
    DestroyTarget(m_pBoltTexture);
    DestroyTarget(m_pQuarterA);
    DestroyTarget(m_pQuarterB);
    m_VertexBuffer.Release();
    // The coordinates and points survive a Release, but the vertices do not. With the count at 0,
    // Draw draws nothing after a resize until CreateGeometry fills the new buffer.
    m_iVertexBolts = 0;
}

void CTaFullScreenEffectLightning::Render(const CTaMatrix44&, const CTaMatrix44&, CTaSurface*) {}

void CTaFullScreenEffectLightning::AddLightningCoordinates(const CTaVector3& start, const CTaVector3& end)
{
    m_Coordinates.Add({start, end});
}

const CTaVector3& CTaFullScreenEffectLightning::GetPoint(int bolt, int index) const
{
    // Neither number is checked. Bolts lie end to end, so point 5 of bolt 2 is element 2 × 33 + 5
    // = 71.
    return m_pPoints[bolt * POINTS_PER_BOLT + index];
}

int CTaFullScreenEffectLightning::CreateLightningTrees()
{
    FreePoints();
    const int bolts = m_Coordinates.GetCount();
    // Points are made for each stored bolt, even those past MAX_BOLTS; the limit applies only when
    // the vertex buffer is filled.
    m_pPoints = new CTaVector3[size_t(bolts) * POINTS_PER_BOLT];
    m_iPointBolts = bolts;
    for (int i = 0; i < bolts; ++i)
    {
        // Both ends must be in place before Subdivide, which reads them to place the points
        // between.
        m_pPoints[i * POINTS_PER_BOLT] = m_Coordinates[i].Start;
        m_pPoints[i * POINTS_PER_BOLT + POINTS_PER_BOLT - 1] = m_Coordinates[i].End;
        m_fFloor = 0.0f;
        Subdivide(i, 0, POINTS_PER_BOLT - 1);
    }
    return POINTS_PER_BOLT;
}

// Places one point between first and last, recurses into the left half and loops on the right
// half. The points at first and last must already be set. For 0 to 32 it sets 16, then 8, 4, 2, 1,
// 3 and so on, until neighbours are one apart and nothing is left between them.
void CTaFullScreenEffectLightning::Subdivide(int bolt, int first, int last)
{
    CTaVector3* points = m_pPoints + bolt * POINTS_PER_BOLT;
    while (last >= first + 2)
    {
        const CTaVector3 p0 = points[first];
        const CTaVector3 d = points[last] - p0;
        const float length = d.GetLength();
        // The split lies between 0.33 and 0.66 of the way along, not at the exact middle, so
        // segments differ in length.
        const CTaVector3 middle = p0 + d * ((NextLightningUnit() + 1.0f) * 0.33f);
        // When both ends coincide, the direction stays zero instead of dividing by zero. The
        // offsets below are then zero as well, and the new point starts at the same place.
        const CTaVector3 u = length != 0.0f ? d / length : d;
        // The coordinate axis along the smallest component of the direction.
        CTaVector3 axis(0.0f, 0.0f, 1.0f);
        if (std::fabs(u.y) > std::fabs(u.x))
        {
            if (std::fabs(u.x) < std::fabs(u.z))
                axis = CTaVector3(1.0f, 0.0f, 0.0f);
        }
        else if (std::fabs(u.y) < std::fabs(u.z))
            axis = CTaVector3(0.0f, 1.0f, 0.0f);
        // Crossing with the axis least aligned with u keeps p1 well away from zero length. p1 and
        // p2 are both at right angles to the segment, so the offsets push the point sideways only.
        const CTaVector3 p1 = u.CrossProduct(axis);
        CTaVector3 p2 = u.CrossProduct(p1);
        if (p2.GetLength() > 0.0f)
            p2 = p2 / p2.GetLength();
        // The sideways reach shrinks with the segment: a length of 10 allows −1.5 to 1.5 along
        // each direction, and its shorter halves allow less. This gives large bends first and fine
        // jags later.
        const float amplitude = 0.15f * length;
        const float s1 = NextLightningUnit() * 2.0f * amplitude - amplitude;
        const float s2 = NextLightningUnit() * 2.0f * amplitude - amplitude;
        CTaVector3 q = middle + p1 * s1 + p2 * s2;
        // A point below the floor is mirrored above it by a random fraction.
        if (m_fFloor > q.z)
            q.z = m_fFloor + NextLightningUnit() * (m_fFloor - q.z);
        // The indices split evenly because 33 points make 32 segments, a power of two: 0 and 32
        // give 16, 16 and 32 give 24.
        const int mid = int(float(first + last) * 0.5f);
        points[mid] = q;
        Subdivide(bolt, first, mid);
        first = mid;
    }
}

void CTaFullScreenEffectLightning::CreateGeometry()
{
    m_iPointsPerBolt = CreateLightningTrees();
    const int bolts = m_Coordinates.GetCount();
    if (bolts > MAX_BOLTS)
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
              "Lightning: %d bolts, only the first %d are drawn", bolts, MAX_BOLTS);
    // The buffer has room for exactly MAX_BOLTS bolts, so 300 bolts are cut to 256 here.
    FillVertexBuffer(std::min(bolts, MAX_BOLTS));
}

void CTaFullScreenEffectLightning::FillVertexBuffer(int bolts)
{
    // Cleared first so that a failed Lock leaves Draw with no bolts rather than a stale count.
    m_iVertexBolts = 0;
    float* vertices = static_cast<float*>(m_VertexBuffer.Lock());
    if (!vertices)
        return;
    const int count = bolts * POINTS_PER_BOLT;
    for (int i = 0; i < count; ++i)
    {
        vertices[i * 3 + 0] = m_pPoints[i].x;
        vertices[i * 3 + 1] = m_pPoints[i].y;
        vertices[i * 3 + 2] = m_pPoints[i].z;
    }
    m_VertexBuffer.Unlock();
    m_iVertexBolts = bolts;
}

void CTaFullScreenEffectLightning::ReleaseGeometry()
{
    CTaDisplayDriver::GetInstance()->SetVertexBuffer(0, nullptr);
    // The vertex buffer keeps its contents and m_iVertexBolts its value, so the bolts can still be
    // drawn without their points.
    FreePoints();
}

void CTaFullScreenEffectLightning::Draw()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetFillMode(TA_FILL_SOLID);
    driver->SetVertexDeclaration(m_pDeclaration);
    driver->SetVertexBuffer(0, m_VertexBuffer.GetCurrentVB());
    // The smaller count wins: clearing the coordinates hides the bolts at once, while bolts added
    // since the last fill are left out because they have no vertices yet.
    const int bolts = std::min(m_Coordinates.GetCount(), m_iVertexBolts);
    for (int i = 0; i < bolts; ++i)
        driver->DrawPrimitive(TA_PRIMITIVE_LINESTRIP, unsigned(i * POINTS_PER_BOLT), POINTS_PER_BOLT - 1);
}

void CTaFullScreenEffectLightning::RenderGeometry(const CTaMatrix44& viewProjection)
{
    if (!m_pShader || !m_pBoltTexture)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // The depth buffer is attached before Begin, and only colour is cleared afterwards, because
    // the scene's depth must remain for the bolts to be tested against.
    m_pBoltTexture->ShareTarget(CTaRenderTexture::e_target_depth_stencil, driver->GetMainRenderTarget());
    m_pBoltTexture->Begin();
    driver->SetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    driver->ClearColor();
    m_pShader->SetTechnique(m_pShader->GetTechniqueHandle("DefaultTechnique"));
    m_pShader->SetMatrix(m_pShader->GetParameterHandle("WorldViewProj"), &viewProjection);
    m_pShader->SetDefaultVariables();
    m_pShader->CommitChanges();
    AllPasses(*m_pShader, [this] { Draw(); });
    m_pBoltTexture->End();
}

void CTaFullScreenEffectLightning::BindStage(int stage, CTaRenderTexture* texture, bool linear)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    if (linear)
        driver->SetTextureLinearSampling(stage, true);
    else
        driver->SetTexturePointSampling(stage, true);
    // Clamping keeps samples that fall beyond an edge from wrapping round to the opposite side.
    driver->SetTextureAddressClamp2(stage);
    driver->SetTexture(stage, TextureOf(texture));
}

void CTaFullScreenEffectLightning::DownscaleLightning4x4()
{
    if (!m_pShader || !m_pBoltTexture)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetBlendNone();
    m_pShader->SetTechnique(m_pShader->GetTechniqueHandle("DownScale4x4"));
    CTaVector4 offsets[SAMPLE_COUNT];
    // The offsets are measured in texels of the source, so they take the bolt texture's size,
    // while the quad below takes the size of quarter A.
    GetSampleOffsets_DownScale4x4(m_pBoltTexture->GetWidth(kColour), m_pBoltTexture->GetHeight(kColour), offsets);
    m_pShader->SetVectorArray(m_pShader->GetParameterHandle("aSamplingOffsets"), offsets, SAMPLE_COUNT);
    m_pQuarterA->Begin();
    BindStage(0, m_pBoltTexture, false);
    m_pShader->SetDefaultVariables();
    m_pShader->CommitChanges();
    const float width = float(m_pQuarterA->GetWidth(kColour));
    const float height = float(m_pQuarterA->GetHeight(kColour));
    AllPasses(*m_pShader, [&] {
        BindStage(0, m_pBoltTexture, false);
        DrawFullScreenQuad(0.0f, 0.0f, width, height, 0.0f, 0.0f, 1.0f, 1.0f);
    });
    m_pQuarterA->End();
    driver->SetTexture(0, nullptr);
}

void CTaFullScreenEffectLightning::ApplyGaussianBlur(CTaRenderTexture* source, CTaRenderTexture* target,
                                                     float multiplier, const CTaRGB<float>& colour)
{
    if (!m_pShader || !source || !target)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetBlendNone();
    CTaVector4 offsets[SAMPLE_COUNT];
    CTaVector4 weights[SAMPLE_COUNT];
    // The source's size also sets the quad drawn into the target, so the two must be equally
    // large, as the quarters are.
    const float width = float(source->GetWidth(kColour));
    const float height = float(source->GetHeight(kColour));
    GetSampleOffsets_GaussBlur5x5(int(width), int(height), offsets, weights, multiplier, true);
    m_pShader->SetVectorArray(m_pShader->GetParameterHandle("aSamplingOffsets"), offsets, SAMPLE_COUNT);
    m_pShader->SetVectorArray(m_pShader->GetParameterHandle("aSamplingWeights"), weights, SAMPLE_COUNT);
    m_pShader->SetTechnique(m_pShader->GetTechniqueHandle("GaussBlur5x5"));
    m_pShader->SetVector(m_pShader->GetParameterHandle("BlurColor"), CTaVector4(colour.r, colour.g, colour.b, 1.0f));
    target->Begin();
    BindStage(0, source, false);
    driver->SetTexture(1, nullptr);
    m_pShader->SetDefaultVariables();
    m_pShader->CommitChanges();
    AllPasses(*m_pShader, [&] {
        BindStage(0, source, false);
        DrawFullScreenQuad(0.0f, 0.0f, width, height, 0.0f, 0.0f, 1.0f, 1.0f);
    });
    // The source is unbound so that the next pass can render into it. Starting from quarter A, an
    // even number of passes (A to B, B to A) ends in A, where Render() reads.
    driver->SetTexture(0, nullptr);
    target->End();
}

void CTaFullScreenEffectLightning::Render()
{
    if (!m_pShader)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    m_pShader->SetTechnique(m_pShader->GetTechniqueHandle("LightningFinal"));
    driver->SetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    driver->ClearColor();
    driver->SetBlendNone();
    auto bind = [this] {
        BindStage(0, GetSceneTexture(), false);
        // The quarter is stretched about four times each way, so it is sampled linearly to avoid
        // visible blocks.
        BindStage(1, m_pQuarterA, true);
        BindStage(2, m_pBoltTexture, false);
    };
    bind();
    m_pShader->SetDefaultVariables();
    m_pShader->CommitChanges();
    AllPasses(*m_pShader, [&] {
        bind();
        DrawFullScreenQuad();
    });
    for (int stage = 0; stage < 3; ++stage)
        driver->SetTexture(stage, nullptr);
}
