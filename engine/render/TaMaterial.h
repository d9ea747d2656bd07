// CTaMaterial: one compiled effect (a CTaShader of the shader manager) with a
// named technique, its 32 plain and 32 skinned technique variants, and the
// typed parameters read from a material node of a ".materials" script tree.
//
// Every material node becomes four materials, one per way the renderers
// draw a surface: the material itself (final or direct pass), its shadow-map
// material (CTaMaterialShadow, "<name>_Shadow", effect "<F>_shadow.fx"), its
// normal-and-depth material (CTaMaterialNormalDepth, "<name>_NormalDepth",
// "<F>_nd.fx") and its light pre-pass final material
// (CTaMaterialLightPrePassFinal, "<name>_LightPrePassFinal", "<F>.fx" with
// light pre-pass lighting, else "<F>_direct.fx").
//
// A drawing is BeginIndex(world, skinned, variant), then GetPassCount,
// BeginPass / EndPass per pass, and End. The variant index: bit 0 the
// occluded form, bits 1 to 3 the self-illumination, environment and
// specular features (the needed shader flags), bit 4 the silhouette form.
//
// A material whose effect was never found keeps null handles: binding does
// nothing, GetPassCount gives 0 and nothing is drawn. Effects belong to the
// shader manager and textures to the texture manager; a material holds no
// device object. Materials copy member-wise. Main thread only.
#pragma once

#include "core/TaString.h"
#include "files/TaFilePath.h"
#include "math/TaMatrix44.h"
#include "math/TaVector3.h"
#include "math/TaVector4.h"
#include "render/TaMaterialParameter.h"

class CTaCamera;
class CTaScriptTreeNode;
class CTaShader;

class CTaMaterial
{
public:
    // What the effect file makes of a material (the renderers file by it).
    enum EMaterialType : int32_t
    {
        e_material_type_diffuse = 0,
        e_material_type_standard = 1,
        e_material_type_vegetation = 2,
        e_material_type_extended = 3,
        e_material_type_lava = 4,
        e_material_type_water = 6,
        e_material_type_ocean = 8,
        e_material_type_transparent_ghost = 9,
        e_material_type_transparent = 10,
        e_material_type_mask_add = 11,
        e_material_type_none = 13,
    };

    // The automatic parameters, in the order InitializeHandles looks them up.
    enum EAutoParameter : int32_t
    {
        e_auto_world = 0,
        e_auto_world_it,
        e_auto_view,
        e_auto_world_view_projection,
        e_auto_world_camera_position,
        e_auto_shadow_texture_matrix,
        e_auto_vertical_fog_start_end,
        e_auto_vertical_fog_color,
        e_auto_ambient_color,
        e_auto_self_illum_color2,
        e_auto_wind_params,
        e_auto_elapsed_time,
        e_auto_camera_position,
        e_auto_sun_direction,
        e_auto_z_near_far_ab,
        e_auto_shadow_map,
        e_auto_light_buffer_map,
        e_auto_normal_shininess_map,
        e_auto_frame_buffer_map,
        e_auto_depth_map,
        e_auto_modulate_color,
        e_auto_saturate_color,
        e_auto_lighting_silhouette,
        e_auto_lighting_silhouette_constant,
        e_auto_lighting_silhouette_color,
        e_auto_count
    };
    // The effect parameter name of each automatic parameter.
    static const char* GetAutoParameterName(EAutoParameter parameter);

    // The number of technique variants of each kind.
    static constexpr int VARIANT_COUNT = 32;

    CTaMaterial() = default;
    CTaMaterial(const CTaMaterial&) = default;
    CTaMaterial& operator=(const CTaMaterial&) = default;
    virtual ~CTaMaterial() = default;

    // Reads a material node: name "name", effect "effect_file_name" in the
    // shader folder, technique "current_technique". True.
    virtual bool LoadFromStream(CTaScriptTreeNode* node);
    // Reads a single material from the root of a script tree file (SML);
    // false when the file cannot be loaded.
    bool LoadFromFile(const TTaString<char>& path);

    // Looks up the techniques <name>, <name>Skinning, <name>Silhouette,
    // <name>SkinningSilhouette and the variants <name><i> and
    // <name>Skinning<i>. Missing ones fall back: silhouette and skinned to
    // the plain technique; variant i to the silhouette one when bit 4 of i is
    // set, else the plain one; skinned variant i to the skinned silhouette
    // one when bit 4 is set and it exists, else the skinned one.
    void SetCurrentTechnique(const char* name);
    const TTaString<char>& GetCurrentTechnique() const { return m_sCurrentTechnique; }
    // The automatic parameters' handles in the effect (all null without one).
    void InitializeHandles();

    // The frame's automatic parameters the effect has.
    virtual void BindAutoParams(const CTaMatrix44& world, const CTaCamera* camera);
    // The material's own parameter list.
    void BindMaterialParams();
    // The automatic parameters with the camera manager's current camera, the
    // parameter list, the variant's technique, the screen variables and a
    // commit.
    void BeginIndex(const CTaMatrix44& world, bool skinned, int index);
    // Begins the current technique: its pass count (0 without an effect). The
    // caller ends it with End.
    int GetPassCount();
    void BeginPass(int index);
    void EndPass();
    void End();

    // The wind's bend at a world position: the scene's wind phase and the
    // squared horizontal distance as the wave's phase, the wind direction
    // (x, y) and speed. w = 0; z = 100000.
    static CTaVector4 GetWindParams(const CTaVector3& position);

    // 908 and the texts' lengths, and the three parameter lists.
    int GetMemoryUsage() const;

    // ---- fields ----
    const TTaString<char>& GetName() const { return m_sName; }
    void SetName(const char* name) { m_sName = name; }
    const CTaFilePath& GetEffectPath() const { return m_effectPath; }
    EMaterialType GetMaterialType() const { return m_eMaterialType; }
    // The type from the first known effect file name the path holds past its
    // first character.
    void SetMaterialType(const TTaString<char>& effectPath);
    bool IsColliderMaterial() const { return m_bCollider; }
    // The effect has "FrameBufferMap": it reads the scene behind it.
    bool IsRefractiveMaterial() const;
    CTaShader* GetShader() const { return m_pShader; }
    // Sets the effect and looks its handles up.
    void SetShader(CTaShader* shader);
    const char* GetTechniqueHandleIndex(bool skinned, int index) const;
    const char* GetAutoParameterHandle(EAutoParameter parameter) const { return m_apAutoHandles[parameter]; }

    CTaMaterialParametersList& GetParameterList() { return m_parameterList; }
    const CTaMaterialParametersList& GetParameterList() const { return m_parameterList; }
    int GetNeededShaderFlags() const { return m_parameterList.GetNeededShaderFlags(); }
    CTaMaterialOverrideParametersList& GetParameterListSelected() { return m_selectedList; }
    const CTaMaterialOverrideParametersList& GetParameterListSelected() const { return m_selectedList; }
    CTaMaterialOverrideParametersList& GetParameterListFrozen() { return m_frozenList; }
    const CTaMaterialOverrideParametersList& GetParameterListFrozen() const { return m_frozenList; }
    // The selected list's parameter of that name, else the empty parameter.
    const CTaMaterialParameter& GetSelectedParameter(const char* name) const
    {
        return m_selectedList.FindParameterByName(name);
    }
    // The index in the parameter list of the default parameter added for
    // "ModulateColor", "SaturateColor", "bLightingSilhouette",
    // "vLightingSilhouetteConstant", "vLightingSilhouetteColor" and
    // "SelfIllumColor2" (in that order); -1 when the effect lacks it.
    int GetDefaultParameterIndex(int which) const { return m_aiDefaultIndex[which]; }

    // Kept for the renderers' calls; they do nothing.
    void Release() {}
    void SetRenderIfOccludedParams(const CTaRGBA<float>&, const CTaRGBA<float>&) {}

protected:
    // The loader the four kinds share: reads the node's parameters into the
    // list with this name, effect path and technique. True.
    bool LoadFromStream(const TTaString<char>& name, const TTaString<char>& effectPath, const char* technique,
                        CTaScriptTreeNode* node);
    // R: the resource path followed by "Resources\Shaders\".
    static TTaString<char> GetShaderFolder();
    // The "effect_file_name" of the node without folder, with and without
    // its extension.
    static TTaString<char> GetEffectFileNameExt(const CTaScriptTreeNode* node);
    static TTaString<char> GetEffectFileName(const CTaScriptTreeNode* node);
    // Reads one "parameter_list" node into the parameter list.
    void ReadParameterList(const CTaScriptTreeNode* list);
    // The automatic-parameter steps shared by the kinds.
    void BindWorldViewProjection(const CTaMatrix44& world, const CTaCamera* camera);
    void BindWorldIT(const CTaMatrix44& world);
    void BindWind(const CTaMatrix44& world);
    void BindElapsedTime();

    TTaString<char> m_sName;
    CTaFilePath m_effectPath;
    TTaString<char> m_sCurrentTechnique;
    EMaterialType m_eMaterialType = e_material_type_none;
    bool m_bCollider = false;
    CTaShader* m_pShader = nullptr;  // the shader manager's
    const char* m_apTechniques[VARIANT_COUNT] = {};
    const char* m_apSkinnedTechniques[VARIANT_COUNT] = {};
    CTaMaterialParametersList m_parameterList;
    CTaMaterialOverrideParametersList m_selectedList;
    CTaMaterialOverrideParametersList m_frozenList;
    const char* m_apAutoHandles[e_auto_count] = {};
    int m_aiDefaultIndex[6] = {-1, -1, -1, -1, -1, -1};
};

// The shadow-map material: "<name>_Shadow" drawn with "<F>_shadow.fx".
class CTaMaterialShadow : public CTaMaterial
{
public:
    bool LoadFromStream(CTaScriptTreeNode* node) override;
    // Only "mWorldViewProjection" (with the shadow camera given) and "WindParams".
    void BindAutoParams(const CTaMatrix44& world, const CTaCamera* camera) override;
};

// The normal-and-depth material: "<name>_NormalDepth" drawn with "<F>_nd.fx".
class CTaMaterialNormalDepth : public CTaMaterial
{
public:
    // Always true.
    bool LoadFromStream(CTaScriptTreeNode* node) override;
    // Only "mWorldIT", "mWorldViewProjection", "fElapsedTime" and "WindParams".
    void BindAutoParams(const CTaMatrix44& world, const CTaCamera* camera) override;
};

// The light pre-pass final material: "<name>_LightPrePassFinal" drawn with
// "<F>.fx" when light pre-pass lighting is on, else "<F>_direct.fx".
class CTaMaterialLightPrePassFinal : public CTaMaterial
{
public:
    bool LoadFromStream(CTaScriptTreeNode* node) override;
};
