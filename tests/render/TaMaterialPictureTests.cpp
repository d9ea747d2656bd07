// Materials drawing with the sample's entity effects on OpenGL (llvmpipe):
// every effect builds, a "color" parameter and a "bitmap" reach the picture
// exactly, and BeginIndex's variant changes it. Then the content pipeline
// end to end: an FBX scene of Debian's assimp test models through the mesh
// importer and the script-tree converter into a library the manager loads.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/TaId.h"
#include "render/TaMaterialTestSupport.h"
#include "render/TaVertexDeclaration.h"
#include "support/TaToolRunSupport.h"

using namespace ta_material_test;

namespace
{

// Every parameter the FBX mesh importer writes into a material list.
const char* const kImportedParameters[] = {
    "DiffuseMap",          "NormalMap",    "OpacityMap",    "SpecularMap",   "EnvMap",          "EnvMapMask",
    "SelfIllumMap",        "DiffuseMapModulator", "SpecularMapModulator", "SelfIllumMapModulator", "SelfIllumColor",
    "Shininess",           "SpecularLevel", "EnvMapFactor", "TexCoordOffsetU", "TexCoordOffsetV",
};

// The maps of a material as the importer writes it, with a diffuse map of
// our own and the rest given.
std::string ImportedParameters(const std::string& diffuse, const std::string& extra)
{
    return "<parameter name='DiffuseMap' type='bitmap' file_name='" + diffuse +
           "'/>"
           "<parameter name='NormalMap' type='bitmap' file_name='_nomap_nrm.tga'/>"
           "<parameter name='SpecularMap' type='bitmap' file_name='_nomap_black.tga'/>"
           "<parameter name='OpacityMap' type='bitmap' file_name='_nomap_white.tga'/>"
           "<parameter name='EnvMap' type='bitmap' file_name='_nomap_black.tga'/>"
           "<parameter name='EnvMapMask' type='bitmap' file_name='_nomap_black.tga'/>" +
           extra;
}

}  // namespace

class MaterialPictures : public MaterialFixture
{
protected:
    static constexpr int SIZE = 4;

    void SetUp() override
    {
        StartWith(TA_RENDER_BACKEND_OPENGL_HEADLESS, {}, true, SIZE, SIZE);
        if (HasFatalFailure())
            return;
        // Identity view and projection: positions are clip coordinates.
        m_Camera.SetViewMatrix(CTaMatrix44(1));
        m_Camera.SetProjectionMatrix(CTaMatrix44(1));
        m_Camera.SetViewport(float(SIZE), float(SIZE));
        m_Camera.Update();
        CTaCameraManager::GetInstance()->SetCurrentCamera(&m_Camera);
        AddTexture("_nomap_nrm.tga", 0xFF8080FFu);
        AddTexture("_nomap_black.tga", 0xFF000000u);
        AddTexture("_nomap_white.tga", 0xFFFFFFFFu);
    }

    // Draws a quad over the whole SIZE × SIZE target with the material
    // (BeginIndex, its passes) and reads the picture back. Corners sit half a
    // pixel out, as Direct3D puts pixel centres on whole screen points, so
    // texel (i, j) lands on pixel (i, j). The quad faces +z.
    std::vector<uint32_t> Draw(CTaMaterial& material, bool skinned, int variant)
    {
        CTaRenderTexture* target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        target->CreateTexture(CTaRenderTexture::e_target_color0, SIZE, SIZE, e_surface_pixel_format_argb8);
        target->Begin();
        target->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0.0f, 0.0f, 0.0f, 0.0f));
        Driver()->SetCullModeNone();
        Driver()->DisableZ();
        const float h = 1.0f / SIZE;
        STaStaticSubMeshVertex quad[4] = {};
        const float corners[4][4] = {{-1 - h, 1 + h, 0, 0}, {1 - h, 1 + h, 1, 0}, {-1 - h, -1 + h, 0, 1},
                                     {1 - h, -1 + h, 1, 1}};
        for (int v = 0; v < 4; ++v)
        {
            quad[v] = {{corners[v][0], corners[v][1], 0.5f}, {corners[v][2], corners[v][3]}, {1, 0, 0}, {0, 1, 0},
                       {0, 0, 1}};
        }
        material.BeginIndex(CTaMatrix44(1), skinned, variant);
        const int passes = material.GetPassCount();
        EXPECT_EQ(1, passes);
        for (int pass = 0; pass < passes; ++pass)
        {
            material.BeginPass(pass);
            Driver()->SetVertexDeclaration(&TaVertexDeclarations::StaticSubMesh);
            Driver()->DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, 2, quad, sizeof(STaStaticSubMeshVertex));
            material.EndPass();
        }
        material.End();
        std::vector<uint32_t> pixels = ReadPixels(target->GetD3DSurface(CTaRenderTexture::e_target_color0));
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(target);
        Driver()->GetMainRenderTarget().Begin();
        return pixels;
    }

    CTaCamera m_Camera{CTaIdentifier("global"), CTaIdentifier("eye"), false};
};

// Each effect compiles and links on the device, declares what the material
// lists and the renderers set, and holds both techniques with 32 variants,
// rigid and skinned.
TEST_F(MaterialPictures, EveryEntityEffectBuildsWithItsParametersAndTechniques)
{
    for (const std::string& name : EntityEffects())
    {
        SCOPED_TRACE(name);
        CTaShader* shader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier((name + ".fx").c_str()));
        ASSERT_NE(nullptr, shader);
        ASSERT_EQ(CTaResource::e_status_loaded, shader->GetStatus());
        for (const char* parameter : kImportedParameters)
            EXPECT_NE(nullptr, shader->GetParameterHandle(parameter)) << parameter;
        EXPECT_NE(nullptr, shader->GetParameterHandle("RenderIfOccluded"));
        for (int p = 0; p < CTaMaterial::e_auto_count; ++p)
        {
            const char* parameter = CTaMaterial::GetAutoParameterName(CTaMaterial::EAutoParameter(p));
            if (std::string(parameter) == "FrameBufferMap")
                EXPECT_EQ(nullptr, shader->GetParameterHandle(parameter));
            else
                EXPECT_NE(nullptr, shader->GetParameterHandle(parameter)) << parameter;
        }
        for (const std::string technique :
             {"DefaultTechnique", "Solid", "DefaultTechniqueSkinning", "SolidSkinning"})
        {
            EXPECT_NE(nullptr, shader->GetTechniqueHandle(technique.c_str()));
            for (int i = 0; i < CTaMaterial::VARIANT_COUNT; ++i)
                EXPECT_NE(nullptr, shader->GetTechniqueHandle((technique + std::to_string(i)).c_str())) << i;
        }
        EXPECT_NE(nullptr, shader->GetTechniqueByIndex(131));
        EXPECT_EQ(nullptr, shader->GetTechniqueByIndex(132));
    }
}

// The "Solid" form's occluded variant draws the diffuse colour as it stands.
TEST_F(MaterialPictures, AColorParameterReachesThePictureExactly)
{
    CTaMaterial material = Load(MaterialNode(
        "m", "entity_standard.fx",
        "<parameter name='DiffuseMapModulator' type='color' red='0.2' green='0.4' blue='0.6' alpha='0.5'/>", "Solid"));
    const std::vector<uint32_t> pixels = Draw(material, false, 1);
    ASSERT_EQ(size_t(SIZE * SIZE), pixels.size());
    for (uint32_t pixel : pixels)
    {
        const int channels[4] = {int(pixel >> 24), int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
        const int expected[4] = {255, 51, 102, 153};
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected[c], channels[c], 1) << std::hex << pixel;
    }
}

TEST_F(MaterialPictures, ABitmapReachesThePictureTexelForTexel)
{
    std::vector<uint32_t> texels(SIZE * SIZE);
    for (int i = 0; i < SIZE * SIZE; ++i)
        texels[i] = 0xFF000000u | uint32_t(i * 16) << 16 | uint32_t(255 - i * 9) << 8 | uint32_t(i * 13 + 7);
    AddTexture("checker.tga", SIZE, SIZE, texels);
    CTaMaterial material = Load(MaterialNode("m", "entity_standard.fx", ImportedParameters("checker.tga", "")));
    const std::vector<uint32_t> pixels = Draw(material, false, 1);
    ASSERT_EQ(texels.size(), pixels.size());
    // Each pixel shows its own texel, up to the filter's rounding (1/255);
    // neighbouring texels differ by at least 9 in every channel.
    for (size_t i = 0; i < texels.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int(texels[i] >> shift & 0xFF), int(pixels[i] >> shift & 0xFF), 1)
                << "pixel " << i << std::hex << ": " << pixels[i] << " for " << texels[i];
}

// Lit by a sun behind the quad without ambient light, variant 0 is black;
// variant 2 adds the self-illumination map. The light pre-pass option off
// gives the light pre-pass final material the direct effect.
TEST_F(MaterialPictures, BeginIndexDrawsTheVariant)
{
    CTaDisplayOptions options;
    options.m_bLightPrePass = false;
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    settings->SetDisplayOptions(options);
    settings->SetAmbientColor(CTaRGBA<float>(0, 0, 0, 0));
    settings->SetDirectionalLightVector(CTaVector3(0, 0, 1));
    AddTexture("glow.tga", 0xFF336699u);
    CTaMaterialLightPrePassFinal material = Load<CTaMaterialLightPrePassFinal>(MaterialNode(
        "m", "entity_standard.fx",
        ImportedParameters("_nomap_white.tga", "<parameter name='SelfIllumMap' type='bitmap' file_name='glow.tga'/>")));
    ASSERT_NE(nullptr, material.GetShader());
    EXPECT_EQ(CTaIdentifier("entity_standard_direct.fx"), material.GetShader()->GetIdentifier());
    for (uint32_t pixel : Draw(material, false, 0))
        EXPECT_EQ(0xFF000000u, pixel) << std::hex << pixel;
    for (uint32_t pixel : Draw(material, false, 2))
        EXPECT_EQ(0xFF336699u, pixel) << std::hex << pixel;
    // The skinned variants are the effect's own.
    EXPECT_EQ(material.GetShader()->GetTechniqueHandle("DefaultTechniqueSkinning2"),
              material.GetTechniqueHandleIndex(true, 2));
}

// ---------------------------------------------------------------------------
// The content pipeline end to end

class MaterialPipeline : public MaterialFixture
{
protected:
    void SetUp() override { StartWith(TA_RENDER_BACKEND_RECORDING, {}, true); }
};

TEST_F(MaterialPipeline, AnImportedSceneLoadsWithEveryMaterialAndParameter)
{
    const fs::path resources = m_Folder / "game/Generic/Resources";
    for (const char* folder : {"Meshes", "Material", "Textures", "Shaders"})
        fs::create_directories(resources / folder);
    // The importer picks each material's effect among the shader sources.
    for (const std::string& name : EntityEffects())
        fs::copy_file(SampleShaders() / (name + ".fx"), resources / "Shaders" / (name + ".fx"));
    const ta_test_support::SToolRun import = ta_test_support::RunTool(
        "TaFBXMeshImporter", {std::string(TA_ASSIMP_MODELS_DIR) + "/spider.fbx", resources.string() + "/"});
    ASSERT_EQ(0, import.ExitCode) << import.Out << import.Err;
    const fs::path xml = resources / "Material/spider.materials";
    ASSERT_TRUE(fs::exists(xml));

    // Compiled as the asset compiler compiles ".materials" files.
    const fs::path compiled = m_Folder / "materials/Resources/Material/spider.materials";
    fs::create_directories(compiled.parent_path());
    const ta_test_support::SToolRun convert =
        ta_test_support::RunTool("TaScriptTreeConverter", {xml.string(), compiled.string(), "LE"});
    ASSERT_EQ(0, convert.ExitCode) << convert.Out << convert.Err;

    // The list as the importer wrote it; a texture for every map it names.
    CTaScriptTree list;
    ASSERT_TRUE(CTaScriptTreeSerializerXML().Load(list, xml.string().c_str()));
    const TAID* id = TAID::GetSingleton();
    CTaScriptTreeNode* root = list.GetRootNode();
    ASSERT_NE(nullptr, root);
    ASSERT_GT(root->GetChildCount(), 1);
    std::set<std::string> textures = {"_nomap_grey.tga"};
    for (int m = 0; m < root->GetChildCount(); ++m)
    {
        const CTaScriptTreeNode* parameters = root->GetChild(m)->FindChild(id->parameter_list);
        ASSERT_NE(nullptr, parameters);
        for (int p = 0; p < parameters->GetChildCount(); ++p)
            if (parameters->GetChild(p)->GetAttributeValueAsString(id->type) == "bitmap")
                textures.insert(parameters->GetChild(p)->GetAttributeValueAsString(id->file_name).GetText());
    }
    std::map<std::string, CTaTexture*> made;
    for (const std::string& name : textures)
    {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        made[name] = AddTexture(lower.c_str());
    }

    CTaMaterialManager* manager = CTaMaterialManager::GetInstance();
    manager->Initialize((m_Folder / "materials").string().c_str(), "");
    EXPECT_EQ(1, manager->GetMaterialLibraryCount());
    CTaMaterialLibrary* library = manager->FindMaterialLibrary(CTaIdentifier("spider"));
    ASSERT_NE(nullptr, library);
    ASSERT_EQ(CTaResource::e_status_loaded, library->GetStatus());
    ASSERT_EQ(root->GetChildCount(), library->GetMaterialCount());

    for (int m = 0; m < root->GetChildCount(); ++m)
    {
        const CTaScriptTreeNode* node = root->GetChild(m);
        const std::string name = node->GetAttributeValueAsString(id->name).GetText();
        SCOPED_TRACE(name);
        CTaMaterial* const kinds[4] = {library->FindMaterial(name.c_str()),
                                       library->FindMaterialShadow((name + "_Shadow").c_str()),
                                       library->FindMaterialNormalDepth((name + "_NormalDepth").c_str()),
                                       library->FindMaterialLightPrePassFinal((name + "_LightPrePassFinal").c_str())};
        EXPECT_EQ(library->GetMaterial(m), kinds[0]);
        for (CTaMaterial* material : kinds)
        {
            ASSERT_NE(nullptr, material);
            CTaShader* shader = material->GetShader();
            ASSERT_NE(nullptr, shader);
            SCOPED_TRACE(material->GetName().GetText());
            // The list's parameters that the effect declares, in file order,
            // then the six defaults.
            const CTaMaterialParametersList& parameters = material->GetParameterList();
            const CTaScriptTreeNode* source = node->FindChild(id->parameter_list);
            int index = 0;
            for (int p = 0; p < source->GetChildCount(); ++p)
            {
                const CTaScriptTreeNode* entry = source->GetChild(p);
                const TTaString<char>& parameterName = entry->GetAttributeValueAsString(id->name);
                if (!shader->GetParameterHandle(parameterName))
                    continue;
                ASSERT_LT(index, parameters.GetParameterCount());
                const CTaMaterialParameter& got = parameters.GetParameter(index++);
                EXPECT_EQ(std::string(parameterName.GetText()), got.GetName().GetText());
                EXPECT_EQ(shader->GetParameterHandle(parameterName), got.GetHandle());
                const TTaString<char>& type = entry->GetAttributeValueAsString(id->type);
                if (type == "bitmap")
                {
                    EXPECT_EQ(CTaMaterialParameter::e_type_texture, got.GetType());
                    EXPECT_EQ(made[entry->GetAttributeValueAsString(id->file_name).GetText()], got.GetValueTexturePtr());
                }
                else if (type == "color")
                {
                    EXPECT_EQ(CTaMaterialParameter::e_type_color, got.GetType());
                    EXPECT_EQ(entry->GetAttributeValueAsFloat(id->red), got.GetValueColor().r);
                    EXPECT_EQ(entry->GetAttributeValueAsFloat(id->green), got.GetValueColor().g);
                    EXPECT_EQ(entry->GetAttributeValueAsFloat(id->blue), got.GetValueColor().b);
                    EXPECT_EQ(1.0f, got.GetValueColor().a);
                }
                else
                {
                    EXPECT_EQ(CTaMaterialParameter::e_type_float, got.GetType());
                    EXPECT_EQ(entry->GetAttributeValueAsFloat(CTaIdentifier("value")), got.GetValueFloat());
                }
            }
            EXPECT_EQ(int(std::size(kImportedParameters)), index);
            const char* const defaults[6] = {"SelfIllumColor2", "ModulateColor", "SaturateColor", "bLightingSilhouette",
                                             "vLightingSilhouetteConstant", "vLightingSilhouetteColor"};
            ASSERT_EQ(index + 6, parameters.GetParameterCount());
            for (int d = 0; d < 6; ++d)
                EXPECT_EQ(std::string(defaults[d]), parameters.GetParameter(index + d).GetName().GetText());
            // The black placeholders of the specular, environment and
            // self-illumination maps switch those features off.
            EXPECT_EQ(0, material->GetNeededShaderFlags());
        }
        EXPECT_EQ(CTaMaterial::e_material_type_standard, kinds[0]->GetMaterialType());
        EXPECT_EQ(CTaIdentifier("entity_standard_shadow.fx"), kinds[1]->GetShader()->GetIdentifier());
        EXPECT_EQ(CTaIdentifier("entity_standard_nd.fx"), kinds[2]->GetShader()->GetIdentifier());
        EXPECT_EQ(CTaIdentifier("entity_standard.fx"), kinds[3]->GetShader()->GetIdentifier());
    }
}
