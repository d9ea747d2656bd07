/*
 * Turns a material node into handles and values for a shared effect, and drives that effect
 * through a drawing. The protected loader finds the effect, reads the node's parameters through
 * it, resolves the techniques and then adds default parameters; each later step needs the effect
 * to be set already. The derived kinds choose a name, an effect file and a technique and share
 * that loader; the shadow and normal-depth kinds also bind fewer automatic parameters. At draw
 * time BeginIndex writes the automatic parameters, then the material's own list, and selects a
 * technique handle stored at load time. The handles come from one particular effect, so they must
 * be looked up again whenever the effect changes.
 */
#include "render/TaMaterial.h"

#include <cmath>
#include <cstdio>

#include "core/TaId.h"
#include "core/TaIdentifier.h"
#include "core/TaLog.h"
#include "core/TaTimer.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "render/TaFullScreenEffect.h"
#include "render/TaMaterialLibrary.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaShadowRenderer.h"
#include "render/TaTexture.h"
#include "scene/TaGlobalSettings.h"

namespace
{

// Indexed by EAutoParameter, so the order must match that enum entry for entry. The array takes
// its size from e_auto_count: a name left out at the end would compile and leave a null pointer,
// and a swapped pair would bind each value to the other's parameter.
const char* const s_autoParameterNames[CTaMaterial::e_auto_count] = {
    "mWorld",          "mWorldIT",           "mView",          "mWorldViewProjection",
    "vWorldCameraPosition", "mShadowTexture", "verticalFogStartEnd", "verticalFogColor",
    "AmbientColor",    "SelfIllumColor2",    "WindParams",     "fElapsedTime",
    "vCameraPosition", "SunDirection",       "vZNearFarAB",    "ShadowMap",
    "LightBufferMap",  "NormalShininessMap", "FrameBufferMap", "DepthMap",
    "ModulateColor",   "SaturateColor",      "bLightingSilhouette", "vLightingSilhouetteConstant",
    "vLightingSilhouetteColor",
};

// The effect files that give a material its type, in the order they are
// tried.
const struct
{
    // Compared as a piece of the effect path, extension included. That keeps
    // "entity_transparent.fx" from matching "entity_transparent_ghost.fx", and "entity_mask.fx"
    // from matching "entity_maskadd.fx".
    const char* FileName;
    CTaMaterial::EMaterialType Type;
} s_materialTypes[] = {
    {"entity_diffuse.fx", CTaMaterial::e_material_type_diffuse},
    {"entity_standard.fx", CTaMaterial::e_material_type_standard},
    {"entity_vegetation.fx", CTaMaterial::e_material_type_vegetation},
    {"entity_extended.fx", CTaMaterial::e_material_type_extended},
    {"entity_lava.fx", CTaMaterial::e_material_type_lava},
    {"entity_water.fx", CTaMaterial::e_material_type_water},
    {"entity_ocean.fx", CTaMaterial::e_material_type_ocean},
    {"entity_transparent_ghost.fx", CTaMaterial::e_material_type_transparent_ghost},
    {"entity_transparent.fx", CTaMaterial::e_material_type_transparent},
    {"entity_mask.fx", CTaMaterial::e_material_type_transparent},
    {"entity_maskadd.fx", CTaMaterial::e_material_type_mask_add},
};

// The default parameters a material adds for the effect parameters it has,
// in the order they are added, with the slot of GetDefaultParameterIndex
// each index is kept in.
enum EDefaultSlot
{
    // These numbers index m_aiDefaultIndex and are what callers pass to GetDefaultParameterIndex,
    // so they must stay as they are and below 6. They don't follow the order of adding: the
    // self-illumination default is added first but kept in slot 5.
    e_slot_modulate = 0,
    e_slot_saturate,
    e_slot_silhouette,
    e_slot_silhouette_constant,
    e_slot_silhouette_color,
    e_slot_self_illum,
};

const float TWO_PI = 6.2831854820251465f;

// The identifier a texture or effect file is found by: its text in lower case.
CTaIdentifier FileIdentifier(TTaString<char> name)
{
    name.ToLower();
    return CTaIdentifier(name);
}

CTaVector4 CameraPosition(const CTaCamera* camera, float w)
{
    return CTaVector4(camera->GetRelativePosition(), w);
}

} // namespace

const char* CTaMaterial::GetAutoParameterName(EAutoParameter parameter)
{
    // A number outside the table, e_auto_count included, gives null.
    return parameter >= 0 && parameter < e_auto_count ? s_autoParameterNames[parameter] : nullptr;
}

// ---------------------------------------------------------------------------
// Loading

TTaString<char> CTaMaterial::GetShaderFolder()
{
    return CTaGlobalSettings::GetInstance()->GetResourcePath() + "Resources\\Shaders\\";
}

TTaString<char> CTaMaterial::GetEffectFileName(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    // The folder is dropped, since the callers put the shader folder in front, and so is the
    // extension, so that they can append "_shadow.fx", "_nd.fx" or "_direct.fx".
    return CTaFilePath(node->GetAttributeValueAsString(id->effect_file_name), false).getFileName();
}

TTaString<char> CTaMaterial::GetEffectFileNameExt(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    const CTaFilePath path(node->GetAttributeValueAsString(id->effect_file_name), false);
    const TTaString<char> extension = path.getFileExt();
    // The dot is put back only when there is an extension: "entity_lava.fx" stays as it is, and a
    // bare "entity_lava" doesn't become "entity_lava.".
    return extension.IsEmpty() ? path.getFileName() : path.getFileName() + "." + extension;
}

bool CTaMaterial::LoadFromStream(CTaScriptTreeNode* node)
{
    if (!node)
        return false;
    const TAID* id = TAID::GetSingleton();
    return LoadFromStream(node->GetAttributeValueAsString(id->name), GetShaderFolder() + GetEffectFileNameExt(node),
                          node->GetAttributeValueAsString(id->current_technique), node);
}

bool CTaMaterialShadow::LoadFromStream(CTaScriptTreeNode* node)
{
    if (!node)
        return false;
    const TAID* id = TAID::GetSingleton();
    // A node named "Rock" with effect "entity_standard.fx" becomes "Rock_Shadow" drawn with
    // "entity_standard_shadow.fx". The technique is fixed; the node's "current_technique" is not
    // read for this kind.
    return CTaMaterial::LoadFromStream(node->GetAttributeValueAsString(id->name) + "_Shadow",
                                       GetShaderFolder() + GetEffectFileName(node) + "_shadow.fx",
                                       "DefaultTechnique", node);
}

bool CTaMaterialNormalDepth::LoadFromStream(CTaScriptTreeNode* node)
{
    // Unlike in the other kinds, a null node counts as success here. The material is left as it
    // was, and the result of the shared loader is dropped below as well, so the return value can't
    // tell whether anything was read.
    if (!node)
        return true;
    const TAID* id = TAID::GetSingleton();
    CTaMaterial::LoadFromStream(node->GetAttributeValueAsString(id->name) + "_NormalDepth",
                                GetShaderFolder() + GetEffectFileName(node) + "_nd.fx", "DefaultTechnique", node);
    return true;
}

bool CTaMaterialLightPrePassFinal::LoadFromStream(CTaScriptTreeNode* node)
{
    if (!node)
        return false;
    const TAID* id = TAID::GetSingleton();
    // The option is read once, while loading. Switching light pre-pass lighting afterwards doesn't
    // change the effect of a material already loaded; it has to be loaded again to move between
    // "<F>.fx" and "<F>_direct.fx".
    const bool lightPrePass = CTaGlobalSettings::GetInstance()->GetDisplayOptions().m_bLightPrePass;
    return CTaMaterial::LoadFromStream(node->GetAttributeValueAsString(id->name) + "_LightPrePassFinal",
                                       GetShaderFolder() + GetEffectFileName(node) +
                                           (lightPrePass ? ".fx" : "_direct.fx"),
                                       node->GetAttributeValueAsString(id->current_technique), node);
}

bool CTaMaterial::LoadFromFile(const TTaString<char>& path)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML serializer;
    if (!serializer.Load(tree, path) || !tree.GetRootNode())
        return false;
    // This call is virtual, so a derived kind loaded from a file applies its own name suffix,
    // effect file and technique.
    return LoadFromStream(tree.GetRootNode());
}

void CTaMaterial::SetMaterialType(const TTaString<char>& effectPath)
{
    m_eMaterialType = e_material_type_none;
    for (const auto& entry : s_materialTypes)
    {
        // A match must lie past the first character, so the path needs something before the file
        // name, as the shader folder gives it. Files with a suffix match no entry:
        // "entity_standard_nd.fx" doesn't contain "entity_standard.fx", so the shadow,
        // normal-depth and "_direct" materials keep e_material_type_none.
        if (effectPath.Find(entry.FileName, 0, true) > 0)
        {
            m_eMaterialType = entry.Type;
            return;
        }
    }
}

bool CTaMaterial::LoadFromStream(const TTaString<char>& name, const TTaString<char>& effectPath, const char* technique,
                                 CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    SetMaterialType(effectPath);
    m_sName = name;
    m_effectPath = CTaFilePath(effectPath, false);
    m_sCurrentTechnique = technique;
    // The whole path is compared, so the shadow and normal-depth kinds, whose file names end in a
    // suffix, never count as colliders.
    m_bCollider = effectPath == GetShaderFolder() + "Collision.fx";

    const CTaIdentifier effectId = FileIdentifier(CTaFilePath(effectPath, false).getFileNameExt());
    for (int c = 0; c < node->GetChildCount(); ++c)
    {
        const CTaScriptTreeNode* child = node->GetChild(c);
        // The effect has to be set before the parameter list is read, because ReadParameterList
        // skips a parameter for which the effect gives no handle. The search uses the lower-case
        // file name with its extension and without the folder.
        if (CTaShader* shader = CTaShaderManager::GetInstance()->FindShader(effectId))
            SetShader(shader);
        if (child->GetIdentifier() == id->parameter_list)
            ReadParameterList(child);

        // The override list for selected elements carries a dark grey self-illumination and names
        // self-illumination as its one needed feature.
        m_selectedList.SetSelfIllumColor(CTaRGBA<float>(0.2f, 0.2f, 0.2f, 1.0f));
        m_selectedList.SetNeededShaderFlags(CTaMaterialParametersList::e_needed_self_illumination);

        // The frozen override list replaces the material's look with a specular level of 0 and the
        // plain grey diffuse texture.
        CTaMaterialParameter specularLevel;
        specularLevel.Set("SpecularLevel", m_pShader ? m_pShader->GetParameterHandle("SpecularLevel") : nullptr, 0.0f);
        m_frozenList.AddParameter(specularLevel);
        CTaMaterialParameter diffuse;
        diffuse.Set("DiffuseMap", m_pShader ? m_pShader->GetParameterHandle("DiffuseMap") : nullptr,
                    CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier("_nomap_grey.tga")));
        m_frozenList.AddParameter(diffuse);
    }

    // Done after the loop, when the effect is known; without an effect each technique handle
    // becomes null.
    SetCurrentTechnique(m_sCurrentTechnique.GetText());

    const struct
    {
        EAutoParameter Parameter;
        int Slot;
    } defaults[] = {
        {e_auto_self_illum_color2, e_slot_self_illum},
        {e_auto_modulate_color, e_slot_modulate},
        {e_auto_saturate_color, e_slot_saturate},
        {e_auto_lighting_silhouette, e_slot_silhouette},
        {e_auto_lighting_silhouette_constant, e_slot_silhouette_constant},
        {e_auto_lighting_silhouette_color, e_slot_silhouette_color},
    };
    // Only parameters the effect has get a default; for the others the slot keeps its -1. The
    // defaults go into the ordinary parameter list, so they are bound with the material's own
    // values and can be changed per material through the stored index.
    for (const auto& entry : defaults)
    {
        const char* handle = m_apAutoHandles[entry.Parameter];
        if (!handle)
            continue;
        const char* parameterName = s_autoParameterNames[entry.Parameter];
        CTaMaterialParameter parameter;
        switch (entry.Parameter)
        {
        case e_auto_self_illum_color2: parameter.Set(parameterName, handle, CTaRGBA<float>(0, 0, 0, 1)); break;
        case e_auto_modulate_color: parameter.Set(parameterName, handle, CTaRGBA<float>(1, 1, 1, 1)); break;
        case e_auto_saturate_color: parameter.Set(parameterName, handle, CTaRGBA<float>(0, 0, 0, 0)); break;
        case e_auto_lighting_silhouette: parameter.Set(parameterName, handle, false); break;
        case e_auto_lighting_silhouette_constant: parameter.Set(parameterName, handle, CTaRGBA<float>(1, 0, 0, 0)); break;
        // Of the six entries only the silhouette colour gets here; a new entry in the table above
        // would take white as well unless it gets a case of its own.
        default: parameter.Set(parameterName, handle, CTaRGBA<float>(1, 1, 1, 1)); break;
        }
        // The index is stored to reach the parameter without a search by name. It is right only as
        // long as the list's entries keep their positions.
        m_aiDefaultIndex[entry.Slot] = m_parameterList.AddParameter(parameter);
    }
    return true;
}

void CTaMaterial::ReadParameterList(const CTaScriptTreeNode* list)
{
    const TAID* id = TAID::GetSingleton();
    // Each feature counts as needed until a parameter proves it has no effect. If "EnvMapFactor"
    // is 0 and the other parameters are not neutral, the environment flag is cleared while
    // self-illumination and specular stay set.
    int flags = CTaMaterialParametersList::e_needed_self_illumination | CTaMaterialParametersList::e_needed_environment |
                CTaMaterialParametersList::e_needed_specular;
    for (int p = 0; p < list->GetChildCount(); ++p)
    {
        const CTaScriptTreeNode* node = list->GetChild(p);
        if (node->GetIdentifier() != id->parameter)
            continue;
        const TTaString<char>& name = node->GetAttributeValueAsString(id->name);
        const char* handle = m_pShader ? m_pShader->GetParameterHandle(name) : nullptr;
        // A parameter the effect lacks is skipped before its value is looked at, so it can't clear
        // a feature flag either.
        if (!handle)
            continue;
        const TTaString<char>& type = node->GetAttributeValueAsString(id->type);
        CTaMaterialParameter parameter;
        if (type == "color")
        {
            const CTaRGBA<float> colour(node->GetAttributeValueAsFloat(id->red), node->GetAttributeValueAsFloat(id->green),
                                        node->GetAttributeValueAsFloat(id->blue), 1.0f);
            parameter.Set(name, handle, colour);
            // Only exact black switches a feature off. Alpha plays no part: it isn't read from the
            // node and is set to 1.
            if (colour.r == 0.0f && colour.g == 0.0f && colour.b == 0.0f)
            {
                if (name == "SelfIllumMapModulator")
                    flags &= ~CTaMaterialParametersList::e_needed_self_illumination;
                else if (name == "SpecularMapModulator")
                    flags &= ~CTaMaterialParametersList::e_needed_specular;
            }
        }
        else if (type == "int")
            parameter.Set(name, handle, node->GetAttributeValueAsInt(id->value));
        else if (type == "float")
        {
            const float value = node->GetAttributeValueAsFloat(id->value);
            parameter.Set(name, handle, value);
            if (value == 0.0f && name == "EnvMapFactor")
                flags &= ~CTaMaterialParametersList::e_needed_environment;
        }
        else if (type == "bitmap")
        {
            const TTaString<char>& fileName = node->GetAttributeValueAsString(id->file_name);
            CTaTextureManager* textures = CTaTextureManager::GetInstance();
            CTaTexture* texture = textures->FindTexture(FileIdentifier(fileName));
            // A missing texture doesn't fail the load: it is logged and the default texture takes
            // its place. The flag test below looks at the file name, so a missing
            // "_nomap_black.tga" still clears its feature.
            if (!texture)
            {
                TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Missing texture : %s", fileName.GetText());
                texture = textures->GetDefaultTexture();
            }
            parameter.Set(name, handle, texture);
            if (fileName == "_nomap_black.tga")
            {
                if (name == "SelfIllumMap")
                    flags &= ~CTaMaterialParametersList::e_needed_self_illumination;
                else if (name == "EnvMap")
                    flags &= ~CTaMaterialParametersList::e_needed_environment;
                else if (name == "SpecularMap")
                    flags &= ~CTaMaterialParametersList::e_needed_specular;
            }
        }
        // A type other than the four above sets nothing; this test keeps an empty parameter out of
        // the list.
        if (parameter != CTaMaterialParameter::EmptyMaterialParameter())
            m_parameterList.AddParameter(parameter);
    }
    m_parameterList.SetNeededShaderFlags(flags);
}

// ---------------------------------------------------------------------------
// Effect and techniques

void CTaMaterial::SetShader(CTaShader* shader)
{
    m_pShader = shader;
    // Only the automatic handles are renewed here. The technique handles and those inside the
    // parameter lists still come from the previous effect, so a caller that changes the effect
    // must call SetCurrentTechnique again and refresh the lists.
    InitializeHandles();
}

void CTaMaterial::InitializeHandles()
{
    for (int p = 0; p < e_auto_count; ++p)
        m_apAutoHandles[p] = m_pShader ? m_pShader->GetParameterHandle(s_autoParameterNames[p]) : nullptr;
}

// Decided by the effect's parameters and not by the material type; false until an effect is set.
bool CTaMaterial::IsRefractiveMaterial() const { return m_apAutoHandles[e_auto_frame_buffer_map] != nullptr; }

void CTaMaterial::SetCurrentTechnique(const char* name)
{
    // A copy first: the name may be the stored one's own text.
    const TTaString<char> base(name);
    m_sCurrentTechnique = base;
    auto technique = [&](const TTaString<char>& text) {
        return m_pShader ? m_pShader->GetTechniqueHandle(text.GetText()) : nullptr;
    };
    const char* plain = technique(base);
    const char* skinned = technique(base + "Skinning");
    const char* skinnedSilhouette = technique(base + "SkinningSilhouette");
    const char* silhouette = technique(base + "Silhouette");
    // The fallbacks are settled before the variants are filled, so that each variant needs one
    // choice only. A missing skinned silhouette stays null on purpose: its variants fall back to
    // the skinned technique, never to the unskinned silhouette.
    if (!silhouette)
        silhouette = plain;
    if (!skinned)
        skinned = plain;
    for (int i = 0; i < VARIANT_COUNT; ++i)
    {
        const TTaString<char> number = TTaString<char>::FromInt(i);
        m_apTechniques[i] = technique(base + number);
        m_apSkinnedTechniques[i] = technique(base + "Skinning" + number);
    }
    for (int i = 0; i < VARIANT_COUNT; ++i)
    {
        // With base "Default" and i = 17, bit 4 is set: "Default17" is tried, then
        // "DefaultSilhouette", then "Default". The skinned table tries "DefaultSkinning17",
        // "DefaultSkinningSilhouette", "DefaultSkinning" and last "Default".
        const bool silhouetteForm = (i & 16) != 0;
        if (!m_apTechniques[i])
            m_apTechniques[i] = silhouetteForm ? silhouette : plain;
        if (!m_apSkinnedTechniques[i])
            m_apSkinnedTechniques[i] = silhouetteForm && skinnedSilhouette ? skinnedSilhouette : skinned;
    }
}

const char* CTaMaterial::GetTechniqueHandleIndex(bool skinned, int index) const
{
    if (index < 0 || index >= VARIANT_COUNT)
        return nullptr;
    return skinned ? m_apSkinnedTechniques[index] : m_apTechniques[index];
}

// ---------------------------------------------------------------------------
// Automatic parameters

CTaVector4 CTaMaterial::GetWindParams(const CTaVector3& position)
{
    const CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    // The squared distance from the origin gives objects at different places different phases. It
    // is folded into one turn before the wind phase is added: at (3, 4) the 25 becomes about 6.15.
    const float phase = settings->GetWindPhase() + std::fmod(position.x * position.x + position.y * position.y, TWO_PI);
    float dx = settings->GetWindDirection().x, dy = settings->GetWindDirection().y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A zero wind direction isn't divided; it stays zero and makes the x and y of the result zero.
    if (length > 0.0f)
    {
        dx /= length;
        dy /= length;
    }
    const float s = std::sin(phase), c = std::cos(phase);
    // m is the wind direction projected on the turning unit vector (s, c), and the result is the
    // direction plus that projection, times the speed. Its length therefore swings between one and
    // two times the speed. With direction (0.6, 0.8) and phase 0, m is 0.8 and the result (0.6,
    // 1.6) times the speed.
    const float m = dx * s + dy * c;
    const float speed = settings->GetWindSpeed();
    return CTaVector4((s * m + dx) * speed, (c * m + dy) * speed, 100000.0f, 0.0f);
}

void CTaMaterial::BindWorldViewProjection(const CTaMatrix44& world, const CTaCamera* camera)
{
    if (const char* handle = m_apAutoHandles[e_auto_world_view_projection]; handle && camera)
    {
        const CTaMatrix44 wvp = world.MultiplyCorrect(camera->GetViewProjectionMatrix());
        m_pShader->SetMatrix(handle, &wvp);
    }
}

void CTaMaterial::BindWorldIT(const CTaMatrix44& world)
{
    if (const char* handle = m_apAutoHandles[e_auto_world_it])
    {
        // The inverse transpose keeps normals perpendicular to their surface when the scale is
        // uneven: a stretch by 2 along x scales a normal's x by 0.5. The world matrix must be
        // invertible.
        const CTaMatrix44 it = world.getInverseGeneric(nullptr).getTranspose();
        m_pShader->SetMatrix(handle, &it);
    }
}

void CTaMaterial::BindWind(const CTaMatrix44& world)
{
    if (const char* handle = m_apAutoHandles[e_auto_wind_params])
        m_pShader->SetVector(handle, GetWindParams(world.getTranslation()));
}

void CTaMaterial::BindElapsedTime()
{
    // The timer's value is scaled by a thousandth: 2500 gives 2.5.
    if (const char* handle = m_apAutoHandles[e_auto_elapsed_time])
        m_pShader->SetFloat(handle, CTaTimer::GetInstance()->GetAbsolute() * 0.001f);
}

// Steps that read the camera are skipped without one.
void CTaMaterial::BindAutoParams(const CTaMatrix44& world, const CTaCamera* camera)
{
    // The effect belongs to the shader manager and may serve several materials, so the values are
    // written for each drawing and not once per material.
    if (!m_pShader)
        return;
    const char* const* h = m_apAutoHandles;
    const CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    CTaMaterialManager* manager = CTaMaterialManager::GetInstance();

    // 1. Transforms and the eye.
    if (h[e_auto_world])
        m_pShader->SetMatrix(h[e_auto_world], &world);
    BindWorldIT(world);
    if (h[e_auto_view] && camera)
        m_pShader->SetMatrix(h[e_auto_view], &camera->GetViewMatrix());
    BindWorldViewProjection(world, camera);
    if (h[e_auto_world_camera_position] && camera)
        m_pShader->SetVector(h[e_auto_world_camera_position], camera->GetRelativePosition());

    // 2. The shadow map, when a shadow renderer with a camera of its own and
    // a map is registered (none before the 3D node's first frame, or with 3D
    // off; no map with the shadows option off). Without one neither
    // parameter is bound: the effects read their all-zero shadow matrix as
    // unshadowed, where a matrix without its map would read as all shadow.
    if (h[e_auto_shadow_texture_matrix] && h[e_auto_shadow_map])
    {
        const CTaShadowRenderer* shadows = manager->GetShadowRenderer();
        const CTaCamera* shadowCamera = shadows ? shadows->GetCamera() : nullptr;
        ITaGpuTexture* map = shadows ? shadows->GetShadowTexture() : nullptr;
        // The test uses the camera manager's current camera, not the camera passed in. While the
        // scene is drawn from the shadow camera itself, the map is left unbound.
        if (map && shadowCamera && shadowCamera != CTaCameraManager::GetInstance()->GetCurrentCamera())
        {
            // The world matrix is included, so the effect can take an object-space position
            // straight to the shadow camera's projection.
            const CTaMatrix44 shadowMatrix = world.MultiplyCorrect(shadowCamera->GetViewProjectionMatrix());
            m_pShader->SetMatrix(h[e_auto_shadow_texture_matrix], &shadowMatrix);
            m_pShader->SetTextureRef(h[e_auto_shadow_map], map, false);
        }
    }

    // 3. Vertical fog; off, it starts below and ends above every height.
    if (h[e_auto_vertical_fog_color])
    {
        if (settings->IsVerticalFogEnabled())
        {
            m_pShader->SetVector(h[e_auto_vertical_fog_start_end],
                                 CTaVector2(settings->GetVerticalFogStart(), settings->GetVerticalFogEnd()));
            m_pShader->SetVector(h[e_auto_vertical_fog_color], settings->GetVerticalFogColor().GetRGB());
        }
        else
        {
            // Written even with fog off, so that turning fog off replaces the range and colour set
            // while it was on.
            m_pShader->SetVector(h[e_auto_vertical_fog_start_end], CTaVector2(-100.0f, 101.0f));
            m_pShader->SetVector(h[e_auto_vertical_fog_color], CTaVector4(0.0f, 0.0f, 0.0f, 0.0f));
        }
    }

    // 4. Scene light.
    if (h[e_auto_ambient_color])
        m_pShader->SetVector(h[e_auto_ambient_color], settings->GetAmbientColor());
    // A starting value: the loader also adds a default parameter of this name, and BeginIndex
    // binds the parameter list after this function.
    if (h[e_auto_self_illum_color2])
        m_pShader->SetVector(h[e_auto_self_illum_color2], CTaVector4(0.0f, 0.0f, 0.0f, 1.0f));

    // 5. Wind, time, eye and sun.
    BindWind(world);
    BindElapsedTime();
    if (h[e_auto_camera_position] && camera)
        m_pShader->SetVector(h[e_auto_camera_position], CameraPosition(camera, 1.0f));
    if (h[e_auto_sun_direction])
        m_pShader->SetVector(h[e_auto_sun_direction], settings->GetDirectionalLightVector());

    // 6. Depth range: a, b turn post-projection depth back into view depth.
    if (h[e_auto_z_near_far_ab] && camera)
    {
        // Depth d at view depth z is a + b / z, so z = b / (d - a). With near 1 and far 101, a is
        // 1.01 and b is -1.01: z = 1 gives d = 0 and z = 101 gives d = 1. Near and far must
        // differ, or both divisions are by zero.
        const float zNear = camera->GetZNear(), zFar = camera->GetZFar();
        m_pShader->SetVector(h[e_auto_z_near_far_ab],
                             CTaVector4(zNear, zFar, zFar / (zFar - zNear), zFar * zNear / (zNear - zFar)));
    }

    // 7. The scene renderer's buffers and the scene behind.
    if (h[e_auto_light_buffer_map])
        m_pShader->SetTextureRef(h[e_auto_light_buffer_map], manager->GetLightTexture(), false);
    if (h[e_auto_normal_shininess_map])
        m_pShader->SetTextureRef(h[e_auto_normal_shininess_map], manager->GetNormalTexture(), false);
    if (h[e_auto_depth_map])
        m_pShader->SetTextureRef(h[e_auto_depth_map], manager->GetDepthTexture(), false);
    if (h[e_auto_frame_buffer_map])
    {
        // Without a scene texture null is bound, in place of whatever an earlier drawing left
        // there.
        CTaRenderTexture* scene = CTaFullScreenEffect::GetSceneTexture();
        m_pShader->SetTextureRef(h[e_auto_frame_buffer_map],
                                 scene ? scene->GetTextureRef(CTaRenderTexture::e_target_color0) : nullptr, false);
    }

    // 8.
    if (h[e_auto_lighting_silhouette])
        m_pShader->SetBool(h[e_auto_lighting_silhouette], 0);
}

void CTaMaterialNormalDepth::BindAutoParams(const CTaMatrix44& world, const CTaCamera* camera)
{
    if (!m_pShader)
        return;
    BindWorldIT(world);
    BindWorldViewProjection(world, camera);
    BindElapsedTime();
    // The shadow, normal-depth and final passes all take their wind from BindWind. They agree for
    // an object only if its world matrix and the wind settings stay unchanged between the passes.
    BindWind(world);
}

void CTaMaterialShadow::BindAutoParams(const CTaMatrix44& world, const CTaCamera* camera)
{
    if (!m_pShader)
        return;
    BindWorldViewProjection(world, camera);
    BindWind(world);
}

// ---------------------------------------------------------------------------
// Drawing

void CTaMaterial::BindMaterialParams() { m_parameterList.Bind(m_pShader); }

void CTaMaterial::BeginIndex(const CTaMatrix44& world, bool skinned, int index)
{
    if (!m_pShader)
        return;
    // The renderer must make its camera current before this call; in a shadow pass that is the
    // shadow camera. BindAutoParams is virtual, so each kind binds its own set. The material's
    // list comes second so that its values win where both write the same parameter, as with
    // "SelfIllumColor2".
    BindAutoParams(world, CTaCameraManager::GetInstance()->GetCurrentCamera());
    BindMaterialParams();
    // An index outside the 32 variants draws the first.
    const char* technique = GetTechniqueHandleIndex(skinned, index);
    // An index of -1 or 32 gives a null handle and so variant 0. The technique must be chosen
    // before GetPassCount, which begins it.
    m_pShader->SetTechnique(technique ? technique : GetTechniqueHandleIndex(skinned, 0));
    m_pShader->CommitChanges();
}

// Without an effect the count is 0, so a loop over the passes doesn't run, and the End that
// follows does nothing.
int CTaMaterial::GetPassCount() { return m_pShader ? m_pShader->Begin() : 0; }

void CTaMaterial::BeginPass(int index)
{
    if (m_pShader)
        m_pShader->BeginPass(index);
}

void CTaMaterial::EndPass()
{
    if (m_pShader)
        m_pShader->EndPass();
}

void CTaMaterial::End()
{
    if (m_pShader)
        m_pShader->End();
}

int CTaMaterial::GetMemoryUsage() const
{
    // Effects and textures are left out, since their managers own them. Text counts by its length
    // in characters.
    return 908 + m_sName.GetLength() + m_effectPath.GetAsString().GetLength() + m_sCurrentTechnique.GetLength() +
           m_parameterList.GetMemoryUsage() + m_selectedList.GetMemoryUsage() + m_frozenList.GetMemoryUsage();
}
