/*
 * Fills a depth map with the casters collected for a frame. Initialize makes the map and reserves
 * the arrays, AddEntity files casters by material type and by rigid or skinned technique, and
 * Render walks those arrays, drawing each element with its sub-mesh's shadow material. Render
 * needs both a map and a camera. The ownership flag travels with the inherited render texture
 * pointer and decides whether Release destroys the map or merely lets go of it.
 */
#include "render/TaShadowRenderer.h"

#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEntity3.h"
#include "render/TaDisplayDriver.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "scene/TaGlobalSettings.h"

CTaShadowRenderer& CTaShadowRenderer::operator=(const CTaShadowRenderer& other)
{
    if (this != &other)
    {
        // Release must come before the base assignment, which replaces the render texture pointer;
        // afterwards a map owned here could no longer be reached. The self-assignment test keeps
        // an object from destroying its own map.
        Release();
        CTaStandardRenderer::operator=(other);
        m_bOwnsMap = false;
    }
    return *this;
}

void CTaShadowRenderer::Initialize(int size)
{
    // With shadows off this returns before Release, so a map made by an earlier call stays in
    // place.
    if (!CTaGlobalSettings::GetInstance()->GetDisplayOptions().m_bShadows)
        return;
    // A repeated call replaces the earlier map. Release also clears the ownership flag, so the
    // flag has to be set after it.
    Release();
    CTaRenderTexture* map = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    CTaRenderer::Initialize(map);
    m_bOwnsMap = true;
    map->CreateTexture(CTaRenderTexture::e_target_color0, size, size, e_surface_pixel_format_r32f);
    map->CreateTarget(CTaRenderTexture::e_target_depth_stencil, size, size, e_surface_pixel_format_depth24s8,
                      e_surface_msaa_none);
    // Starting capacities for the arrays expected to be filled, in elements; they are not limits,
    // and types left out of the table simply start without a reservation.
    static const SReserve reserves[] = {
        {CTaMaterial::e_material_type_standard, e_technique_rigid, 1024},
        {CTaMaterial::e_material_type_standard, e_technique_skinned, 64},
        {CTaMaterial::e_material_type_vegetation, e_technique_rigid, 512},
        {CTaMaterial::e_material_type_vegetation, e_technique_skinned, 16},
        {CTaMaterial::e_material_type_extended, e_technique_rigid, 512},
        {CTaMaterial::e_material_type_extended, e_technique_skinned, 128},
    };
    Reserve(reserves, int(sizeof(reserves) / sizeof(reserves[0])));
}

void CTaShadowRenderer::Release()
{
    // The map is destroyed while the pointer is still held, before the base Release. A copy, whose
    // flag is false, skips this and leaves the map to its owner.
    if (m_bOwnsMap && m_pRenderTexture)
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pRenderTexture);
    m_bOwnsMap = false;
    CTaStandardRenderer::Release();
}

ITaGpuTexture* CTaShadowRenderer::GetShadowTexture() const
{
    return m_pRenderTexture ? m_pRenderTexture->GetTextureRef(CTaRenderTexture::e_target_color0) : nullptr;
}

CTaSurface* CTaShadowRenderer::GetShadowSurface() const
{
    return m_pRenderTexture ? m_pRenderTexture->GetSurface(CTaRenderTexture::e_target_color0) : nullptr;
}

void CTaShadowRenderer::AddEntity(CTaEntity3* entity)
{
    if (!entity || entity->IsHidden() || !entity->IsShow() || entity->IsGhost() || !entity->GetMesh())
        return;
    CTaMesh* mesh = entity->GetMesh();
    for (int i = 0; i < mesh->GetSubMeshCount(); ++i)
    {
        // The main material only decides which array the caster goes into; the material it is
        // drawn with is looked up in Render. A sub-mesh with a main but no shadow material is
        // therefore filed here and skipped there.
        CTaMaterial* main = mesh->GetSubMesh(i)->GetMaterial(CTaSubMesh::e_material_main);
        if (!main)
            continue;
        CTaMaterialOverrideParametersList* list =
            entity->IsFrozen() ? &main->GetParameterListFrozen() : &entity->GetMaterialOverride();
        ETechnique technique;
        CTaStandardRenderElement element = MakeElement(entity, i, list, technique);
        GetElementArray(main->GetMaterialType(), technique).Add(element);
    }
}

namespace
{

CTaMaterial* ShadowMaterialOf(const CTaStandardRenderElement& element)
{
    // Gives null for an element without an instance, so callers that get a material may use
    // element.instance without testing it.
    const CTaSubMesh* subMesh = element.instance ? element.instance->GetSubMesh() : nullptr;
    return subMesh ? subMesh->GetMaterial(CTaSubMesh::e_material_shadow) : nullptr;
}

}  // namespace

void CTaShadowRenderer::Render()
{
    if (!m_pRenderTexture || !m_pCamera)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetCullModeCW();
    driver->SetBlendNone();
    driver->EnableZ();
    // The map has to be the current target before the clear, or the clear would hit another
    // surface.
    m_pRenderTexture->Begin();
    driver->SetClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    driver->SetClearZ(1.0f);
    driver->ClearColorDepth();
    // The bias applies to the casters only and is set back to 0 after the loops, so that later
    // drawing is not offset.
    driver->SetDepthBias(16.0f, 0);
    // Rigid and skinned casters sit in separate arrays, so the technique passed to each call holds
    // for the whole array.
    for (int kind = 0; kind < e_technique_count; ++kind)
    {
        const ETechnique technique = ETechnique(kind);
        for (int type = 0; type <= 4; ++type)
            RenderArray(GetElementArray(type, technique), technique);
        for (int type = 5; type <= 6; ++type)
            RenderOtherArray(GetElementArray(type, technique), technique);
    }
    driver->SetDepthBias(0.0f, 0);
    m_pRenderTexture->End();
}

void CTaShadowRenderer::RenderArray(const CTaArray<CTaStandardRenderElement>& array, ETechnique technique)
{
    // The first element's shadow material opens the effect for the whole
    // array; elements without a shadow material are skipped.
    CTaEffectRun run;
    bool begun = false;
    for (const CTaStandardRenderElement& element : array)
    {
        CTaMaterial* material = ShadowMaterialOf(element);
        CTaShader* shader = material ? material->GetShader() : nullptr;
        if (!shader)
            continue;
        if (!begun)
        {
            // The first argument picks the skinned variant. The pass opened here stays open over
            // the loop and is ended by the destructor of run.
            run.Use(shader, material->GetTechniqueHandleIndex(technique == e_technique_skinned, 15));
            begun = true;
        }
        material->BindAutoParams(element.world, m_pCamera);
        material->BindMaterialParams();
        shader->SetDefaultVariables();
        shader->CommitChanges();
        element.instance->Render();
    }
}

void CTaShadowRenderer::RenderOtherArray(const CTaArray<CTaStandardRenderElement>& array, ETechnique technique)
{
    CTaEffectRun run;
    for (const CTaStandardRenderElement& element : array)
    {
        CTaMaterial* material = ShadowMaterialOf(element);
        CTaShader* shader = material ? material->GetShader() : nullptr;
        if (!shader)
            continue;
        // Called for every element, but it reopens the pass only where effect or technique
        // changes: elements using effects A, A, B cause two openings.
        run.Use(shader, material->GetTechniqueHandleIndex(technique == e_technique_skinned, 15));
        material->BindMaterialParams();
        material->BindAutoParams(element.world, m_pCamera);
        shader->SetDefaultVariables();
        // The parameters were changed inside an open pass, so they must be committed before the
        // instance is drawn.
        shader->CommitChanges();
        element.instance->Render();
    }
}
