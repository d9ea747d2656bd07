#include "objects/TaBillboardManager.h"

#include "core/TaSort.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "render/TaDisplayDriver.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"
#include "render/TaVertexDeclaration.h"
#include "render/primitives/TaPrimitiveShapes.h"
#include "scene/TaPickIdRegistry.h"

#include <cstddef>

namespace
{
// One corner of the quad as the GPU reads it: world position, then the
// texture coordinate (20 bytes).
struct SQuadVertex
{
    float x, y, z;
    float u, v;
};
static_assert(sizeof(SQuadVertex) == 20 && offsetof(SQuadVertex, u) == 12, "billboard vertex layout");

// The drawn quad's corners around the world position, in strip order:
// top-left, bottom-left, top-right, bottom-right.
struct SQuad
{
    CTaVector3 corners[4];
};
SQuad DrawnQuad(const CTaBillboard& billboard, const CTaVector3& right, const CTaVector3& up)
{
    const CTaVector2 size = billboard.GetScaledSize();
    const CTaVector3 r = right * (size.x * 0.5f);
    const CTaVector3 u = up * (size.y * 0.5f);
    const CTaVector3 p = billboard.GetWorldPosition();
    return SQuad{{p + u - r, p - u - r, p + u + r, p - u + r}};
}

// The camera's eye for the sort; the sort callback takes no context, and
// all of this runs on the main thread.
CTaVector3 s_sortEye;

float SquaredDistanceToEye(const CTaBillboard* billboard)
{
    const CTaVector3 d = billboard->GetWorldPosition() - s_sortEye;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

int FartherFirst(const void* firstSlot, const void* secondSlot)
{
    const CTaBillboard* a = *static_cast<CTaBillboard* const*>(firstSlot);
    const CTaBillboard* b = *static_cast<CTaBillboard* const*>(secondSlot);
    return SquaredDistanceToEye(a) > SquaredDistanceToEye(b) ? -1 : 0;
}

// Depth read as the billboard asks; depth writes never.
void SetDepth(const CTaBillboard& billboard)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    if (billboard.IsZSorted())
        driver->EnableZRead();
    else
        driver->DisableZRead();
    driver->DisableZWrite();
}
} // namespace

const STaObjectKind CTaBillboardManager::KIND = {
    &TAID::billboard_manager, &TAID::billboard, {&TAID::billboard}, &TAID::billboard,
    "billboard_auto", "%s%03d", false, true};

void CTaBillboardManager::OnPreInitialize()
{
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("billboard.fx"));
    m_hWorldViewProj = m_pShader ? m_pShader->GetParameterHandle("WorldViewProj") : nullptr;
    m_hDiffuseMap = m_pShader ? m_pShader->GetParameterHandle("DiffuseMap", CTaShader::e_shader_stage_pixel) : nullptr;
    m_hFadeValue = m_pShader ? m_pShader->GetParameterHandle("FadeValue", CTaShader::e_shader_stage_pixel) : nullptr;
    m_hDefaultTechnique = m_pShader ? m_pShader->GetTechniqueHandle("DefaultTechnique") : nullptr;
}

void CTaBillboardManager::OnPostRelease()
{
    m_pShader = nullptr;
    m_hWorldViewProj = m_hDiffuseMap = m_hFadeValue = m_hDefaultTechnique = nullptr;
}

CTaBillboard* CTaBillboardManager::CreateBillboard(const CTaIdentifier& pool, const CTaIdentifier& name,
                                                   CTaLayer* layer, const CTaVector3& position,
                                                   const CTaBillboard::EBillboardType& type, CTaTexture* texture,
                                                   CTaStringTableEntry* entry, CTaFont* font,
                                                   const CTaVector2& size, const EBlendFunction& blend,
                                                   const CTaBillboard::EBillboardFacing& facing, bool zSorted,
                                                   const CTaRGBA<float>& colour)
{
    return Place(pool,
                 new CTaBillboard(pool, name, position, type, texture, entry, font, size, blend, facing, zSorted,
                                  colour),
                 layer);
}

CTaBillboard* CTaBillboardManager::CreateBillboardAutoName(
    const CTaIdentifier& pool, CTaLayer* layer, const CTaVector3& position, const CTaBillboard::EBillboardType& type,
    CTaTexture* texture, CTaStringTableEntry* entry, CTaFont* font, const CTaVector2& size,
    const EBlendFunction& blend, const CTaBillboard::EBillboardFacing& facing, bool zSorted,
    const CTaRGBA<float>& colour)
{
    return CreateBillboard(pool, GenerateAutoName(pool), layer, position, type, texture, entry, font, size, blend,
                           facing, zSorted, colour);
}

void CTaBillboardManager::Update()
{
    const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    if (!camera)
    {
        m_cameraRight = CTaVector3(1.0f, 0.0f, 0.0f);
        m_cameraUp = CTaVector3(0.0f, 0.0f, 1.0f);
        return;
    }
    const CTaMatrix44& inverseView = camera->GetInverseViewMatrix();
    m_cameraRight = CTaVector3(inverseView(0, 0), inverseView(0, 1), inverseView(0, 2));
    m_cameraUp = CTaVector3(inverseView(1, 0), inverseView(1, 1), inverseView(1, 2));
}

void CTaBillboardManager::GetVisibleBillboardArraySorted(CTaArray<CTaBillboard*>& billboards) const
{
    const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    if (!camera)
        return;
    const int32_t first = billboards.GetCount();
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        for (int32_t i = 0; i < GetObjectCount(p); ++i)
        {
            CTaBillboard* billboard = static_cast<CTaBillboard*>(GetObjectA(p, i));
            if (billboard->IsHidden() || !billboard->IsShow())
                continue;
            if (camera->GetFrustum().ContainsSphere(billboard->GetWorldPosition(), billboard->GetCullingRadius()))
                billboards.Add(billboard);
        }
    }
    const CTaMatrix44& inverseView = camera->GetInverseViewMatrix();
    s_sortEye = CTaVector3(inverseView(3, 0), inverseView(3, 1), inverseView(3, 2));
    TaSortPointerArray(billboards.GetData() + first, uint32_t(billboards.GetCount() - first), FartherFirst);
}

void CTaBillboardManager::Render()
{
    m_aRendered.SetCount(0);
    const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    if (!camera)
        return;
    GetVisibleBillboardArraySorted(m_aRendered);
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    for (int32_t i = 0; i < m_aRendered.GetCount(); ++i)
    {
        CTaBillboard* billboard = m_aRendered[i];
        SetDepth(*billboard);
        const int32_t type = billboard->GetBillboardType().m_value;
        if (type == CTaBillboard::EBillboardType::e_billboard_type_text && billboard->GetFont())
        {
            billboard->RenderText(*camera);
            continue;
        }
        if (type != CTaBillboard::EBillboardType::e_billboard_type_texture || !billboard->GetTexture() ||
            !m_pShader)
            continue;
        const SQuad quad = DrawnQuad(*billboard, m_cameraRight, m_cameraUp);
        static const float kUV[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        SQuadVertex vertices[4];
        for (int c = 0; c < 4; ++c)
            vertices[c] = {quad.corners[c].x, quad.corners[c].y, quad.corners[c].z, kUV[c][0], kUV[c][1]};
        billboard->GetBlendFunction().Apply();
        m_pShader->SetTechnique(m_hDefaultTechnique);
        m_pShader->SetMatrix(m_hWorldViewProj, &camera->GetViewProjectionMatrix());
        m_pShader->SetTextureRef(m_hDiffuseMap, billboard->GetTexture()->GetBaseTexture());
        m_pShader->SetFloat(m_hFadeValue, billboard->GetColor().a);
        m_pShader->SetDefaultVariables();
        m_pShader->CommitChanges();
        driver->SetVertexDeclaration(&TaVertexDeclarations::Billboard);
        m_pShader->Begin();
        m_pShader->BeginPass(0);
        driver->DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, 2, vertices, sizeof(SQuadVertex));
        m_pShader->EndPass();
        m_pShader->End();
    }
}

void CTaBillboardManager::RenderPickBuffer()
{
    m_aPicked.SetCount(0);
    const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    if (!camera)
        return;
    GetVisibleBillboardArraySorted(m_aPicked);
    CTaPrimitiveTriangle triangle;
    const CTaRGBA<float> white(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < m_aPicked.GetCount(); ++i)
    {
        CTaBillboard* billboard = m_aPicked[i];
        const CTaRGBA<float> colour = CTaPickIdRegistry::ColorOfId(billboard->GetPickId());
        const int32_t type = billboard->GetBillboardType().m_value;
        if (type == CTaBillboard::EBillboardType::e_billboard_type_text && billboard->GetFont())
        {
            SetDepth(*billboard);
            billboard->RenderTextPickBuffer(*camera, colour);
            continue;
        }
        if (type != CTaBillboard::EBillboardType::e_billboard_type_texture)
            continue;
        // The drawn quad, so that a scaled billboard is picked where it shows.
        const SQuad quad = DrawnQuad(*billboard, m_cameraRight, m_cameraUp);
        SetDepth(*billboard);
        triangle.Initialize(quad.corners[0], quad.corners[1], quad.corners[2], white);
        triangle.SetColor(colour);
        triangle.BeginRender(CTaMatrix44(1), false);
        // After the pass has set its own blend state: the pick colour's
        // alpha holds id bits and must be written as it is.
        CTaDisplayDriver::GetInstance()->SetBlendNone();
        triangle.Render();
        triangle.SetTriangle(quad.corners[2], quad.corners[1], quad.corners[3]);
        triangle.Render();
        triangle.EndRender();
    }
}
