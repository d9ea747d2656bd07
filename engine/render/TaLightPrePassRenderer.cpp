/*
 * Draws a frame in passes that feed one another: normals, shininess and depth into a G-buffer,
 * ambient occlusion from these, a light buffer from both, then the final colours, anti-aliasing or
 * a plain copy, and the ocean, transparent and silhouette elements on top. Render fixes the order;
 * the pass methods set driver state, pick element arrays and meet in DrawArray, which binds effect
 * and parameters. Depth and stencil of the G-buffer are shared with the final pass, so marks laid
 * early decide where RenderOccluded draws. With the light pre-pass off, the final pass lays depth
 * itself.
 */
#include "render/TaLightPrePassRenderer.h"

#include "interaction/TaInputDeviceKeyboard.h"
#include "interaction/TaInputDriver.h"
#include "objects/TaEntity3.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayOptions.h"
#include "render/TaMaterial.h"
#include "render/TaShader.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"

namespace
{

constexpr ETaCompareFunction kLessEqual = TA_COMPARE_LESSEQUAL;

// The variant of the G-buffer, shadow and refractive draws.
constexpr int kPlainVariant = 15;

bool LightPrePassOn() { return CTaGlobalSettings::GetInstance()->GetDisplayOptions().m_bLightPrePass; }

// A named profiling event from construction to the end of the scope.
class CEvent
{
public:
    explicit CEvent(const char* name) { CTaDisplayDriver::GetInstance()->BeginNamedEvent(name, 0xFFFFFFFFu); }
    ~CEvent() { CTaDisplayDriver::GetInstance()->EndNamedEvent(); }
    // A copy would end the same event a second time.
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;
};

// Null when the element has no instance, the instance no sub-mesh, or the sub-mesh no material for
// this pass. DrawArray skips such elements, which is why it can call element.instance->Render()
// without a check of its own.
CTaMaterial* PassMaterialOf(const CTaStandardRenderElement& element, int which)
{
    const CTaSubMesh* subMesh = element.instance ? element.instance->GetSubMesh() : nullptr;
    return subMesh ? subMesh->GetMaterial(CTaSubMesh::EMaterial(which)) : nullptr;
}

}  // namespace

CTaLightPrePassRenderer::CTaLightPrePassRenderer(const CTaDisplayOptions& options)
    : m_bSpecularOff(!options.m_bSpecular)
{
}

void CTaLightPrePassRenderer::Initialize(CTaRenderTexture* texture)
{
    if (!texture)
        return;
    // Either pointer being set means an earlier Initialize has run, so its targets and passes are
    // released before new ones are made.
    if (m_pGBuffer || m_pRenderTexture)
        Release();
    const int width = texture->GetWidth(CTaRenderTexture::e_target_color0);
    const int height = texture->GetHeight(CTaRenderTexture::e_target_color0);
    CTaStandardRenderer::Initialize(texture);

    m_pGBuffer = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    m_pGBuffer->CreateTexture(CTaRenderTexture::e_target_color0, width, height, e_surface_pixel_format_argb8);
    m_pGBuffer->CreateTexture(CTaRenderTexture::e_target_color1, width, height, e_surface_pixel_format_r32f);
    // The eight stencil bits hold 0 to 255, which leaves room for the mark 128 and for raises
    // above it.
    m_pGBuffer->CreateTarget(CTaRenderTexture::e_target_depth_stencil, width, height,
                             e_surface_pixel_format_depth24s8, e_surface_msaa_none);

    const CTaDisplayOptions& options = CTaGlobalSettings::GetInstance()->GetDisplayOptions();
    if (options.m_bScene3D)
        m_LightPass.Initialize(width, height);
    m_SSAO.Initialize(width, height);
    m_FXAA.Initialize(width, height);

    // The final pass draws into this texture, so sharing lets it test against the depth and the
    // stencil marks that RenderNormalDepth laid down.
    texture->ShareTarget(CTaRenderTexture::e_target_depth_stencil, *m_pGBuffer);

    if (options.m_bScene3D)
    {
        // An effect the shader manager does not have stays null: the
        // occluded pass skips it.
        const char* const names[2][OCCLUSION_EFFECT_COUNT] = {
            {"entity_standard_direct.fx", "entity_extended_direct.fx"},
            {"entity_standard.fx", "entity_extended.fx"}};
        for (int i = 0; i < OCCLUSION_EFFECT_COUNT; ++i)
        {
            SOcclusionEffect& effect = m_aOcclusion[i];
            // Cleared before the lookup, so that handles of an earlier shader do not remain when
            // the effect is not found.
            effect = SOcclusionEffect();
            // The bool serves as the row index: false picks the "_direct" effects, true the other
            // two. The choice is made here, once per Initialize.
            effect.Shader =
                CTaShaderManager::GetInstance()->FindShader(CTaIdentifier(names[options.m_bLightPrePass][i]));
            if (!effect.Shader)
                continue;
            const CTaShader::EShaderStage pixel = CTaShader::e_shader_stage_pixel;
            effect.RenderIfOccluded = effect.Shader->GetParameterHandle("RenderIfOccluded", pixel);
            effect.ModulateColor = effect.Shader->GetParameterHandle("ModulateColor", pixel);
            effect.SaturateColor = effect.Shader->GetParameterHandle("SaturateColor", pixel);
        }
    }

    static const SReserve reserves[] = {
        {CTaMaterial::e_material_type_standard, e_technique_rigid, 512},
        {CTaMaterial::e_material_type_standard, e_technique_skinned, 16},
        {CTaMaterial::e_material_type_vegetation, e_technique_rigid, 256},
        {CTaMaterial::e_material_type_vegetation, e_technique_skinned, 16},
        {CTaMaterial::e_material_type_extended, e_technique_rigid, 256},
        {CTaMaterial::e_material_type_extended, e_technique_skinned, 64},
        {TYPE_RENDER_IF_OCCLUDED, e_technique_rigid, 16},
        {TYPE_RENDER_IF_OCCLUDED, e_technique_skinned, 128},
    };
    Reserve(reserves, int(sizeof(reserves) / sizeof(reserves[0])));
}

void CTaLightPrePassRenderer::Release()
{
    if (m_pGBuffer)
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pGBuffer);
    m_LightPass.Release();
    m_FXAA.Release();
    m_SSAO.Release();
    // Borrowed from m_LightPass in Render, not owned here, so it must not outlive that pass's
    // release.
    m_pLightTexture = nullptr;
    for (SOcclusionEffect& effect : m_aOcclusion)
        effect = SOcclusionEffect();
    CTaStandardRenderer::Release();
}

ITaGpuTexture* CTaLightPrePassRenderer::GetSSAOTexture()
{
    CTaRenderTexture* result = m_SSAO.GetSSAORenderTexture();
    return result ? result->GetTextureRef(CTaRenderTexture::e_target_color0) : nullptr;
}

CTaSurface* CTaLightPrePassRenderer::GetSSAOSurface()
{
    CTaRenderTexture* result = m_SSAO.GetSSAORenderTexture();
    return result ? result->GetSurface(CTaRenderTexture::e_target_color0) : nullptr;
}

// The colour texture this renderer draws into, unlike SceneTexture, which returns the layer
// manager's frame buffer texture that finished passes are copied to.
ITaGpuTexture* CTaLightPrePassRenderer::GetSceneTexture()
{
    return m_pRenderTexture ? m_pRenderTexture->GetTextureRef(CTaRenderTexture::e_target_color0) : nullptr;
}

CTaRenderTexture* CTaLightPrePassRenderer::SceneTexture()
{
    return CTaLayerManager::GetInstance()->GetFrameBufferTexture();
}

// Copies whatever surface is bound at the moment, so it has to run between Begin and End of the
// texture that is wanted. Without a frame buffer texture it does nothing.
void CTaLightPrePassRenderer::CopyToSceneTexture()
{
    CTaRenderTexture* scene = SceneTexture();
    if (scene)
        CTaDisplayDriver::GetInstance()->StretchCurrentSurfaceToTexture(
            scene->GetTextureRef(CTaRenderTexture::e_target_color0));
}

// Without a keyboard device, or with a device of another class, the cast gives null and the key
// counts as not held. Render then leaves ambient occlusion to m_bSSAO alone and does no
// anti-aliasing.
bool CTaLightPrePassRenderer::IsKeyHeld(int key)
{
    const CTaInputDevice* device = CTaInputDriver::GetInstance()->GetDevice(TA_INPUT_DEVICE_KEYBOARD);
    const CTaInputDeviceKeyboard* keyboard = dynamic_cast<const CTaInputDeviceKeyboard*>(device);
    return keyboard && keyboard->IsPressed(CTaInputDeviceKeyboard::EKey(key));
}

// Hands the frame buffer texture to the full-screen effects before binding the target, so an
// effect drawn up to EndRenderTarget has it as its scene texture. The two calls are used as a
// pair.
void CTaLightPrePassRenderer::BeginRenderTarget()
{
    CTaFullScreenEffect::SetSceneTexture(SceneTexture());
    if (m_pRenderTexture)
        m_pRenderTexture->Begin();
}

void CTaLightPrePassRenderer::EndRenderTarget()
{
    // Must come before End, while this renderer's texture is still the current surface. The copy
    // is what the next pass reads as the picture so far.
    CopyToSceneTexture();
    if (m_pRenderTexture)
        m_pRenderTexture->End();
}

void CTaLightPrePassRenderer::Render()
{
    // Without the targets from Initialize or without a camera, the whole frame is skipped and no
    // state is touched.
    if (!m_pRenderTexture || !m_pGBuffer || !m_pCamera)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    const bool lightPrePass = LightPrePassOn();

    // 1. The scene texture draws over the main target's depth; this
    // renderer's texture over the G-buffer's.
    if (CTaRenderTexture* scene = SceneTexture())
        scene->ShareTarget(CTaRenderTexture::e_target_depth_stencil, driver->GetMainRenderTarget());
    m_pRenderTexture->ShareTarget(CTaRenderTexture::e_target_depth_stencil, *m_pGBuffer);

    // 2. Normals, shininess and depth.
    if (lightPrePass)
    {
        CEvent event("R:NormalDepth");
        RenderNormalDepth();
    }

    // 3. Ambient occlusion, or none: F9 held turns it off for the frame.
    {
        CEvent event("R:SSAO");
        m_SSAO.SetDepthTexture(GetDepthTexture());
        m_SSAO.SetNormalTexture(GetNormalTexture());
        // Turning the effect off clears the result instead of skipping the step: the light pass is
        // given this map either way and would otherwise read the occlusion of an earlier frame.
        if (m_bSSAO && !IsKeyHeld(KEY_NO_SSAO))
            m_SSAO.RenderSSAO(m_pCamera);
        else
            m_SSAO.ClearSSAO();
    }

    // 4. The light buffer.
    if (lightPrePass)
    {
        CEvent event("R:LightPass");
        m_LightPass.SetNormalShininessMap(GetNormalTexture(), GetNormalSurface());
        m_LightPass.SetDepthMap(GetDepthTexture(), GetDepthSurface());
        m_LightPass.SetSSAOMap(GetSSAOTexture());
        m_LightPass.RenderLightPass(m_pCamera, m_pLightManager);
        m_pLightTexture = m_LightPass.GetLightTexture();
    }

    // 5. The final colours.
    {
        CEvent event("R:Final");
        RenderFinal();
    }

    // 6. Anti-aliasing while F8 is held, else the scene copied unchanged.
    {
        CEvent event("FXAA");
        // RenderFinal ended by copying its picture to the scene texture. This step draws from that
        // copy back into the renderer's texture, and EndRenderTarget then refreshes the copy with
        // the outcome.
        BeginRenderTarget();
        if (m_bFXAA && IsKeyHeld(KEY_FXAA))
            m_FXAA.Render();
        else
            m_FXAA.Clear();
        EndRenderTarget();
    }

    // 7 to 11. What draws over the resolved picture.
    BeginRenderTarget();
    const ETechnique techniques[e_technique_count] = {e_technique_rigid, e_technique_skinned};
    // The test spares the copy of the whole picture on frames that have no ocean element in either
    // array.
    if (GetElementArray(CTaMaterial::e_material_type_ocean, e_technique_rigid).GetCount() != 0 ||
        GetElementArray(CTaMaterial::e_material_type_ocean, e_technique_skinned).GetCount() != 0)
    {
        CEvent event("R:Refractive");
        // Refractive effects read the picture behind them as "FrameBufferMap".
        CopyToSceneTexture();
        driver->SetBlendAlpha();
        driver->SetZFunc(kLessEqual);
        for (ETechnique technique : techniques)
            RenderArray(GetElementArray(CTaMaterial::e_material_type_ocean, technique),
                        technique == e_technique_skinned);
        driver->SetBlendNone();
    }
    {
        CEvent event("R:Transparent");
        driver->SetZFunc(kLessEqual);
        driver->SetBlendAlpha();
        for (ETechnique technique : techniques)
            RenderFinalOtherArray(GetElementArray(CTaMaterial::e_material_type_transparent_ghost, technique),
                                  technique == e_technique_skinned, 0);
    }
    {
        CEvent event("R:Transparent");
        // These elements are tested against depth but do not write it, so one of them cannot hide
        // another that is drawn after it.
        driver->DisableZWrite();
        driver->SetZFunc(kLessEqual);
        driver->SetBlendAlpha();
        for (ETechnique technique : techniques)
            RenderFinalOtherArray(GetElementArray(CTaMaterial::e_material_type_transparent, technique),
                                  technique == e_technique_skinned, 0);
        driver->SetBlendAlphaAdd();
        for (ETechnique technique : techniques)
            RenderFinalOtherArray(GetElementArray(CTaMaterial::e_material_type_mask_add, technique),
                                  technique == e_technique_skinned, 0);
        RenderSilhouette();
        // RenderSilhouette returns with additive blending on and depth writing off; both are put
        // back here before the target is ended.
        driver->SetZFunc(kLessEqual);
        driver->SetBlendNone();
        driver->EnableZWrite();
    }
    EndRenderTarget();
}

// Hands six material arrays to batched, one call for each, and then the none array to switching.
// The normal-depth and final passes both go through this list, so they draw the same arrays in the
// same order. An array passed to batched is drawn with the effect of its first drawable element,
// so elements with mixed effects belong in the one passed to switching.
template <class TBatched, class TSwitching>
void CTaLightPrePassRenderer::OpaqueArrays(ETechnique technique, TBatched batched, TSwitching switching)
{
    static const int batchedTypes[] = {0, 1, 2, 3, 4, 6};
    for (int type : batchedTypes)
        batched(GetElementArray(type, technique));
    switching(GetElementArray(CTaMaterial::e_material_type_none, technique));
}

// Fills the two colour targets and the depth, and leaves stencil marks for RenderOccluded. The
// marked copies are drawn before the occluders: in the reverse order, a copy behind an occluder
// would fail the depth test against it.
void CTaLightPrePassRenderer::RenderNormalDepth()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetCullModeCW();
    driver->SetBlendNone();
    driver->EnableZ();
    driver->EnableStencilWrite(255);
    m_pGBuffer->Begin();

    // A clear reaches every bound colour target: target 1 first with both
    // bound, then target 0 alone, then both bound again.
    m_pGBuffer->Clear(CTaRenderTexture::e_target_color1, CTaRGBA<float>(1.0f, 0.0f, 0.0f, 0.0f));
    driver->SetRenderTarget(CTaRenderTexture::e_target_color1, nullptr);
    // The first clear left 1, 0, 0, 0 in target 0 as well. This one replaces that with 0.5, while
    // target 1, now unbound, keeps its 1.
    m_pGBuffer->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0.5f, 0.5f, 0.5f, 0.5f));
    m_pGBuffer->Begin();
    // Marks must not survive from one frame to the next: a pixel left above 128 would let
    // RenderOccluded draw where nothing is covered now.
    driver->SetClearStencil(0);
    driver->SetClearZ(1.0f);
    driver->ClearDepth();

    // The render-if-occluded copies stamp 128.
    driver->EnableZ();
    driver->SetZFunc(kLessEqual);
    driver->SetColorWrite(15);
    driver->EnableStencilWrite(128);
    {
        CEvent event("R:RenderOccludedElementsInStencilBuffer");
        RenderNormalDepthOtherArray(GetElementArray(TYPE_OCCLUDED_STENCIL, e_technique_rigid), false);
        RenderNormalDepthOtherArray(GetElementArray(TYPE_OCCLUDED_STENCIL, e_technique_skinned), true);
    }

    // Occluders drawn over them raise the stamp.
    driver->EnableZ();
    driver->SetZFunc(kLessEqual);
    driver->SetColorWrite(15);
    driver->EnableStencilIncrement(255);
    for (ETechnique technique : {e_technique_rigid, e_technique_skinned})
    {
        const bool skinned = technique == e_technique_skinned;
        OpaqueArrays(
            technique, [&](const CTaArray<CTaStandardRenderElement>& a) { RenderNormalDepthArray(a, skinned); },
            [&](const CTaArray<CTaStandardRenderElement>& a) { RenderNormalDepthOtherArray(a, skinned); });
    }

    // Ends the increment mode, so that the draws of later passes do not go on raising the marks.
    driver->ResetStencilWrite();
    m_pGBuffer->End();
}

void CTaLightPrePassRenderer::RenderNormalDepthArray(const CTaArray<CTaStandardRenderElement>& array, bool skinned)
{
    // The stencil hook makes DrawArray choose the stencil state for each element. Element
    // overrides are left out here; the final pass applies them.
    DrawArray(array, skinned, CTaSubMesh::e_material_normal_depth, true, kPlainVariant, false, e_hook_stencil);
}

void CTaLightPrePassRenderer::RenderNormalDepthOtherArray(const CTaArray<CTaStandardRenderElement>& array,
                                                          bool skinned)
{
    // With no hook, the stencil mode set by the caller, the 128 stamp or the increment, holds for
    // the whole array, while effect and technique are chosen for each element.
    DrawArray(array, skinned, CTaSubMesh::e_material_normal_depth, false, kPlainVariant, false, e_hook_none);
}

void CTaLightPrePassRenderer::RenderFinal()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // Without the G-buffer pass nothing else lays depth down: this pass
    // clears and writes it.
    const bool lightPrePass = LightPrePassOn();
    driver->SetCullModeCW();
    driver->SetBlendNone();
    driver->EnableZ();
    // The normal-depth pass has already laid the depth of the opaque elements, so this pass only
    // needs to test against it.
    if (lightPrePass)
        driver->DisableZWrite();
    driver->SetColorWrite(15);

    BeginRenderTarget();
    driver->SetClearColor(m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    driver->SetClearZ(1.0f);
    driver->ClearColor();
    if (!lightPrePass)
    {
        driver->SetClearStencil(0);
        driver->ClearDepth();
    }
    // Equal depth has to pass: after the pre-pass a visible surface meets its own value, say 0.4
    // against 0.4, and a strict less would reject it.
    driver->SetZFunc(kLessEqual);

    RenderFinalOtherArray(GetElementArray(TYPE_RENDER_IF_OCCLUDED, e_technique_rigid), false, 0);
    RenderFinalOtherArray(GetElementArray(TYPE_RENDER_IF_OCCLUDED, e_technique_skinned), true, 0);
    for (ETechnique technique : {e_technique_rigid, e_technique_skinned})
    {
        const bool skinned = technique == e_technique_skinned;
        OpaqueArrays(
            technique, [&](const CTaArray<CTaStandardRenderElement>& a) { RenderFinalArray(a, skinned, 0); },
            [&](const CTaArray<CTaStandardRenderElement>& a) { RenderFinalOtherArray(a, skinned, 0); });
    }
    // Comes after the opaque arrays, so that covered entities land on top of their occluders'
    // colours, and before EndRenderTarget, so that they are part of the copied picture.
    RenderOccluded();
    EndRenderTarget();
}

void CTaLightPrePassRenderer::RenderFinalArray(const CTaArray<CTaStandardRenderElement>& array, bool skinned, int a)
{
    // With the pre-pass off, Render fills no light buffer, so the hook gives the shaders the
    // directional light from the global settings instead.
    DrawArray(array, skinned, CTaSubMesh::e_material_light_pre_pass_final, true, FinalVariant(a), true,
              LightPrePassOn() ? e_hook_none : e_hook_directional_light);
}

void CTaLightPrePassRenderer::RenderFinalOtherArray(const CTaArray<CTaStandardRenderElement>& array, bool skinned,
                                                    int a)
{
    DrawArray(array, skinned, CTaSubMesh::e_material_light_pre_pass_final, false, FinalVariant(a), true,
              e_hook_none);
}

// Draws the render-if-occluded entities a second time, only where the stencil says something
// covers them. RenderFinal has already drawn the same arrays in the normal way with variant
// argument 0.
void CTaLightPrePassRenderer::RenderOccluded()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    CEvent event("R:RenderOccludedElementsInRenderTarget");
    // Stencil above 128: an occluder was drawn over a render-if-occluded
    // entity there.
    driver->EnableStencilCompare(128, TA_COMPARE_LESS);
    driver->SetColorWrite(15);
    // The occluder is nearer than the entity, so a depth test would reject exactly the pixels
    // wanted here. The stencil alone selects them.
    driver->DisableZ();

    // Parameters stay on an effect after a draw, and other elements may use the same effects. The
    // flag is therefore raised just for the two draws and lowered in the loop after them, where
    // the two colour parameters also return to ones and zeros.
    for (const SOcclusionEffect& effect : m_aOcclusion)
        if (effect.Shader)
            effect.Shader->SetFloat(effect.RenderIfOccluded, 1.0f);
    RenderFinalOtherArray(GetElementArray(TYPE_RENDER_IF_OCCLUDED, e_technique_rigid), false, VARIANT_OCCLUDED);
    RenderFinalOtherArray(GetElementArray(TYPE_RENDER_IF_OCCLUDED, e_technique_skinned), true, VARIANT_OCCLUDED);
    for (const SOcclusionEffect& effect : m_aOcclusion)
    {
        if (!effect.Shader)
            continue;
        effect.Shader->SetFloat(effect.RenderIfOccluded, 0.0f);
        effect.Shader->SetVector(effect.ModulateColor, CTaVector4(1.0f, 1.0f, 1.0f, 1.0f));
        effect.Shader->SetVector(effect.SaturateColor, CTaVector4(0.0f, 0.0f, 0.0f, 0.0f));
    }

    driver->SetColorWrite(15);
    driver->ResetStencilWrite();
    driver->EnableZ();
}

void CTaLightPrePassRenderer::RenderArray(const CTaArray<CTaStandardRenderElement>& array, bool skinned)
{
    // Uses the main material instead of the final-pass one, and chooses effect and technique for
    // each element. Render draws the ocean arrays through it.
    DrawArray(array, skinned, CTaSubMesh::e_material_main, false, kPlainVariant, true, e_hook_none);
}

void CTaLightPrePassRenderer::RenderSilhouette()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    const CTaArray<CTaStandardRenderElement>& rigid = GetElementArray(TYPE_GHOST_SILHOUETTE, e_technique_rigid);
    const CTaArray<CTaStandardRenderElement>& skinned = GetElementArray(TYPE_GHOST_SILHOUETTE, e_technique_skinned);
    // Depth first, then the colour where that depth is met.
    driver->SetBlendAlphaAdd();
    // With colour writing off, the first round leaves only the nearest depth. If two layers of a
    // ghost lie at 0.3 and 0.5, depth ends at 0.3, and in the second round only the layer at 0.3
    // passes. Without this round both layers would be added and overlapping parts would come out
    // brighter.
    driver->SetColorWrite(0);
    driver->EnableZ();
    driver->SetZFunc(kLessEqual);
    RenderFinalOtherArray(rigid, false, VARIANT_SILHOUETTE);
    RenderFinalOtherArray(skinned, true, VARIANT_SILHOUETTE);
    driver->SetColorWrite(15);
    // The second round tests against the depth of the first and must leave it as it is. Depth
    // writing is still off on return, and Render turns it on again.
    driver->DisableZWrite();
    driver->EnableZRead();
    driver->SetZFunc(kLessEqual);
    RenderFinalOtherArray(rigid, false, VARIANT_SILHOUETTE);
    RenderFinalOtherArray(skinned, true, VARIANT_SILHOUETTE);
}

// Draws the elements in array order, each with its sub-mesh's material at index which. When
// batched is set, effect and technique are chosen once, yet parameters still go to each element's
// own shader, so the array must share one effect and technique. The hook adds state for single
// elements, and overrides says whether an element's own parameter values are applied.
void CTaLightPrePassRenderer::DrawArray(const CTaArray<CTaStandardRenderElement>& array, bool skinned, int which,
                                       bool batched, int variant, bool overrides, EBatchHook hook)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    const CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    CTaEffectRun run;
    bool begun = false;
    for (const CTaStandardRenderElement& element : array)
    {
        CTaMaterial* material = PassMaterialOf(element, which);
        CTaShader* shader = material ? material->GetShader() : nullptr;
        if (!shader)
            continue;
        // A batched array keeps the first element's effect and technique.
        if (!batched || !begun)
            run.Use(shader, material->GetTechniqueHandleIndex(skinned, variant));
        // Reached only by elements with a shader: if the first element has none, the second one
        // supplies the effect and technique of a batched array.
        begun = true;
        // Set for each element because one array can mix occluders with others; an element flagged
        // renderIfOccluded or notAnOccluder passes false here.
        if (hook == e_hook_stencil)
            driver->EnableStencilWrite(!element.renderIfOccluded && !element.notAnOccluder);
        // The order matters: the element's overrides follow the material's values so that they win
        // where both set the same parameter, and CommitChanges comes after the last change and
        // before the draw. Otherwise the mesh could be drawn with values of the element before it.
        material->BindAutoParams(element.world, m_pCamera);
        material->BindMaterialParams();
        if (overrides && element.overrides)
            element.overrides->Bind(*material, shader);
        if (hook == e_hook_directional_light)
        {
            const CTaVector3& vector = settings->GetDirectionalLightVector();
            shader->SetVector("DirectionalLightVector", CTaVector4(vector.x, vector.y, vector.z, 0.0f));
            shader->SetVector("DirectionalLightColor", settings->GetDirectionalLightColor());
        }
        shader->SetDefaultVariables();
        shader->CommitChanges();
        element.instance->Render();
    }
}
