/*
 * Collects the submeshes to draw as elements, orders them so that equal effects and techniques
 * stand together, and draws them with as few effect switches as that order allows. Elements are
 * added first, then Sort runs, then Render; without Sort the same elements are drawn, only with
 * more switches. CTaEffectRun keeps one effect pass open across neighbouring elements.
 */
#include "render/TaRenderer3D.h"

#include <functional>

#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "render/TaMaterial.h"
#include "render/TaShader.h"
#include "render/TaStandardRenderer.h"

void CTaEffectRun::Use(CTaShader* shader, const char* technique)
{
    // Techniques are compared by address, not by text. On a match the open pass is kept and only
    // the parameters change.
    if (shader == m_pShader && technique == m_pTechnique)
        return;
    Finish();
    shader->SetTechnique(technique);
    shader->Begin();
    shader->BeginPass(0);
    m_pShader = shader;
    m_pTechnique = technique;
}

void CTaEffectRun::Finish()
{
    if (!m_pShader)
        return;
    // Closed in the reverse order of Use: the pass first, then the effect.
    m_pShader->EndPass();
    m_pShader->End();
    m_pShader = nullptr;
    m_pTechnique = nullptr;
}

CTaRenderer3D::CTaRenderer3D() : m_pLightManager(CTaLightManager::GetInstance()) {}

const void* CTaRenderer3D::EffectOf(const CTaMaterial* material)
{
    const CTaShader* shader = material ? material->GetShader() : nullptr;
    return shader ? static_cast<const void*>(shader->GetEffect()) : nullptr;
}

void CTaRenderer3D::AddEntity(CTaEntity3* entity, bool silhouette)
{
    if (!entity || entity->IsHidden() || !entity->IsShow() || !entity->GetMesh())
        return;
    CTaMesh* mesh = entity->GetMesh();
    for (int i = 0; i < mesh->GetSubMeshCount(); ++i)
    {
        CTaMaterial* material = mesh->GetSubMesh(i)->GetMaterial(CTaSubMesh::e_material_main);
        // Refractive materials are left out here, submesh by submesh, so the entity's other
        // submeshes are still added.
        if (!material || material->IsRefractiveMaterial())
            continue;
        AddElement(entity->GetSubMeshInstance(i), material, &entity->GetMaterialOverride(), entity->GetWorldTM(),
                   silhouette);
    }
}

void CTaRenderer3D::AddElement(CTaSubMeshInstance* instance, CTaMaterial* material,
                               CTaMaterialParametersList* parameters, const CTaMatrix44& world, bool silhouette)
{
    STaRenderElement3D& element = m_aElements.Add(STaRenderElement3D());
    element.world = world;
    // The technique is fixed now, but Render reads the shader from the material again, so the
    // material must keep its shader until then. The instance and parameters must also live that
    // long.
    element.technique = material->GetTechniqueHandleIndex(instance->IsGPUSkinned(), silhouette ? 31 : 15);
    element.material = material;
    element.parameters = parameters;
    element.instance = instance;
}

int CTaRenderer3D::CompareAddresses(const void* a, const void* b)
{
    // std::less gives a total order even for unrelated pointers, which a plain < does not promise.
    return std::less<const void*>()(a, b) ? -1 : (std::less<const void*>()(b, a) ? 1 : 0);
}

void CTaRenderer3D::Sort()
{
    SortElements(m_aElements, [](const void* a, const void* b) {
        const STaRenderElement3D* ea = *static_cast<STaRenderElement3D* const*>(a);
        const STaRenderElement3D* eb = *static_cast<STaRenderElement3D* const*>(b);
        // With effects A and B at rising addresses, A/t1, B/t1, A/t2, A/t1 becomes A/t1, A/t1,
        // A/t2, B/t1: three runs instead of four.
        const int byEffect = CompareAddresses(EffectOf(ea->material), EffectOf(eb->material));
        return byEffect != 0 ? byEffect : CompareAddresses(ea->technique, eb->technique);
    });
}

void CTaRenderer3D::Render()
{
    if (!m_pCamera)
        return;
    CTaCameraManager* cameras = CTaCameraManager::GetInstance();
    CTaCamera* remembered = cameras->GetCurrentCamera();
    // The current camera is shared state, so the earlier one is put back at the end.
    cameras->SetCurrentCamera(m_pCamera);

    CTaEffectRun run;
    for (STaRenderElement3D& element : m_aElements)
    {
        CTaShader* shader = element.material ? element.material->GetShader() : nullptr;
        if (!shader)
            continue;
        run.Use(shader, element.technique);
        element.material->BindMaterialParams();
        element.material->BindAutoParams(element.world, m_pCamera);
        // Bound after the material's own values, so an entity's override of the same parameter
        // wins.
        if (element.parameters)
            element.parameters->Bind(shader);
        shader->SetDefaultVariables();
        // The pass is already open, so changed parameters reach the device only through this call,
        // before the draw.
        shader->CommitChanges();
        element.instance->Render();
    }
    // Use closes a pass only when switching, so the last one is closed here.
    run.Finish();
    cameras->SetCurrentCamera(remembered);
}
