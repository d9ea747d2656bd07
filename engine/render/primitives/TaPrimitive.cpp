#include "render/primitives/TaPrimitive.h"

#include "core/TaId.h"
#include "objects/TaCameraManager.h"
#include "render/TaShader.h"
#include "render/TaVertexDeclaration.h"
#include "render/primitives/TaPrimitiveManager.h"

CTaPrimitive::CTaPrimitive()
    : CTaPrimitive(TAID::GetSingleton()->empty_identifier, TAID::GetSingleton()->empty_identifier)
{
}

CTaPrimitive::CTaPrimitive(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaMovable(pool, name, e_axis_xyz),
      m_color(1.0f, 1.0f, 1.0f, 1.0f),
      m_pActiveShader(nullptr),
      m_bWireFrame(false),
      m_b2d(false),
      m_bShow(true),
      m_bDropDraws(false)
{
}

void CTaPrimitive::RenderWith(CTaLinePrimitiveDrawer*, CTaTrianglePrimitiveDrawer*) {}

void CTaPrimitive::BeginRender(const CTaMatrix44& world, const CTaMatrix44& viewProjection, bool wire)
{
    const CTaMatrix44 product = world.MultiplyCorrect(viewProjection);
    CTaPrimitiveManager* manager = CTaPrimitiveManager::GetInstance();
    m_pActiveShader = wire ? manager->GetWireShader() : manager->GetSolidShader();
    if (!m_pActiveShader)
        return;
    m_pActiveShader->SetMatrix(wire ? manager->GetWireWorldViewProj() : manager->GetSolidWorldViewProj(), &product);
    m_pActiveShader->SetVector(wire ? manager->GetWireColor() : manager->GetSolidColor(), m_color);
    m_pActiveShader->Begin();
    m_pActiveShader->BeginPass(0);
    m_pActiveShader->SetDefaultVariables();
    m_pActiveShader->CommitChanges();
    m_bWireFrame = wire;
}

void CTaPrimitive::BeginRender(const CTaMatrix44& world, bool wire)
{
    const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    if (!camera)
    {
        // Nothing to look through: no effect is selected and the kind's
        // draws up to EndRender are dropped.
        m_pActiveShader = nullptr;
        m_bDropDraws = true;
        return;
    }
    BeginRender(world, camera->GetViewProjectionMatrix(), wire);
}

void CTaPrimitive::EndRender()
{
    m_bDropDraws = false;
    if (!m_pActiveShader)
        return;
    m_pActiveShader->EndPass();
    m_pActiveShader->End();
    m_pActiveShader = nullptr;
}

void CTaPrimitive::SetWorldViewProjection(const CTaMatrix44& matrix)
{
    if (!m_pActiveShader)
        return;
    m_pActiveShader->SetMatrix(
        m_pActiveShader->GetParameterHandle("mWorldViewProjection", CTaShader::e_shader_stage_pixel), &matrix);
    m_pActiveShader->SetDefaultVariables();
    m_pActiveShader->CommitChanges();
}

void CTaPrimitive::RenderSetup()
{
    if (m_bDropDraws)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetVertexDeclaration(&TaVertexDeclarations::DebugPrimitive);
    driver->SetIndexBuffer(nullptr);
    driver->SetVertexBuffer(0, nullptr);
    driver->SetMatrix(CTaDisplayDriver::e_matrix_world, GetWorldTM());
}

void CTaPrimitive::DrawPrimitiveUP(ETaPrimitiveType type, unsigned primitiveCount,
                                   const STaPrimitiveVertex* vertices)
{
    if (!m_bDropDraws)
        CTaDisplayDriver::GetInstance()->DrawPrimitiveUP(type, primitiveCount, vertices, sizeof(STaPrimitiveVertex));
}

void CTaPrimitive::DrawIndexedPrimitiveUP(ETaPrimitiveType type, unsigned vertexCount, unsigned primitiveCount,
                                          const unsigned short* indices, const STaPrimitiveVertex* vertices)
{
    if (!m_bDropDraws)
        CTaDisplayDriver::GetInstance()->DrawIndexedPrimitiveUP(type, vertexCount, primitiveCount, indices, vertices,
                                                                sizeof(STaPrimitiveVertex));
}

void CTaPrimitive::DrawIndexedPrimitiveUP(ETaPrimitiveType type, unsigned vertexCount, unsigned primitiveCount,
                                          const unsigned int* indices, const STaPrimitiveVertex* vertices)
{
    if (!m_bDropDraws)
        CTaDisplayDriver::GetInstance()->DrawIndexedPrimitiveUP(type, vertexCount, primitiveCount, indices, vertices,
                                                                sizeof(STaPrimitiveVertex));
}
