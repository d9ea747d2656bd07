// The material tests' fixture: the display driver on either back-end, a
// shader folder of the tests' effects (and, on request, the sample project's
// entity effects), textures made in memory, material files written as SML
// from XML text, and every manager and global value put back afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaFullScreenEffect.h"
#include "render/TaLightPrePassRenderer.h"
#include "render/TaMaterial.h"
#include "render/TaMaterialLibrary.h"
#include "render/TaShadowRenderer.h"
#include "render/TaTexture.h"
#include "scene/TaGlobalSettings.h"
#include "support/TaTestSupport.h"

namespace ta_material_test
{

namespace fs = std::filesystem;

// The sample project's shader folder.
inline fs::path SampleShaders() { return fs::path(TA_EXAMPLES_DIR) / "SampleGame/Generic/Resources/Shaders"; }

// The eight entity effects of the sample, by file name without extension.
inline const std::vector<std::string>& EntityEffects()
{
    static const std::vector<std::string> names = {
        "entity_standard",        "entity_standard_shadow", "entity_standard_nd", "entity_standard_direct",
        "entity_extended",        "entity_extended_shadow", "entity_extended_nd", "entity_extended_direct"};
    return names;
}

// An effect declaring `declarations` (glfx parameter elements) with one
// technique per name, all drawing one trivial program.
inline std::string EffectText(const std::string& declarations, const std::vector<std::string>& techniques)
{
    std::string text = "<effect>\n" + declarations +
                       "<attribute name='inPosition' usage='POSITION' type='float3'/>\n"
                       "<program name='P'><vertex><![CDATA[void main() { gl_Position = vec4(inPosition, 1.0); }]]>"
                       "</vertex><pixel><![CDATA[void main() { ta_Target0 = vec4(1.0); }]]></pixel></program>\n";
    for (const std::string& technique : techniques)
        text += "<technique name='" + technique + "'><pass program='P'/></technique>\n";
    return text + "</effect>\n";
}

// The scene renderer with a G-buffer and a light buffer the test hands it.
class CTestSceneRenderer : public CTaLightPrePassRenderer
{
public:
    CTestSceneRenderer() : CTaLightPrePassRenderer(CTaDisplayOptions()) {}
    void Set(CTaRenderTexture* gBuffer, ITaGpuTexture* light)
    {
        m_pGBuffer = gBuffer;
        m_pLightTexture = light;
    }
};

class MaterialFixture : public ta_render_test::DisplayDriverFixture
{
protected:
    // Starts the driver, writes the effects (file name without extension ->
    // glfx text) as compiled effects and registers them; with `entity` the
    // sample's entity effects too.
    void StartWith(ETaRenderBackEnd backEnd, const std::vector<std::pair<std::string, std::string>>& effects,
                   bool entity, unsigned width = 64, unsigned height = 48)
    {
        ASSERT_TRUE(Start(backEnd, width, height));
        m_Folder = ta_test_support::UniqueTestFolder("render_materials_");
        fs::create_directories(m_Folder / "shaders");
        fs::create_directories(m_Folder / "materials");
        for (const auto& effect : effects)
            ta_test_support::WriteFileText(m_Folder / "shaders" / (effect.first + ".fxb"), effect.second);
        if (entity)
            for (const std::string& name : EntityEffects())
                fs::copy_file(SampleShaders() / (name + ".glfx"), m_Folder / "shaders" / (name + ".fxb"));
        CTaShaderManager::GetInstance()->Initialize((m_Folder / "shaders").string().c_str(), "", false);
        CTaGlobalSettings::GetInstance()->SetResourcePath("Data");
    }

    void TearDown() override
    {
        CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        CTaFullScreenEffect::SetSceneTexture(nullptr);
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        settings->Reset();
        settings->SetResourcePath("");
        settings->SetDisplayOptions(CTaDisplayOptions());
        CTaMaterialManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        if (!m_Folder.empty())
            fs::remove_all(m_Folder);
        DisplayDriverFixture::TearDown();
    }

    // A texture of width × height ARGB pixels registered under `name`.
    static CTaTexture* AddTexture(const char* name, unsigned width, unsigned height,
                                  const std::vector<uint32_t>& pixels)
    {
        CTaTexture* texture = new CTaTexture(CTaIdentifier(name));
        EXPECT_TRUE(texture->LoadFromMemory(width, height, pixels.data()));
        CTaTextureManager::GetInstance()->AddObject(texture, name);
        return texture;
    }
    static CTaTexture* AddTexture(const char* name, uint32_t pixel = 0xFF808080u)
    {
        return AddTexture(name, 2, 2, std::vector<uint32_t>(4, pixel));
    }

    // The XML text converted to SML and written to materials/<file>.
    std::string WriteSml(const std::string& file, const std::string& xml)
    {
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML reader;
        EXPECT_TRUE(reader.Parse(tree, xml.c_str())) << xml;
        const fs::path path = m_Folder / "materials" / file;
        CTaScriptTreeSerializerSML writer;
        EXPECT_TRUE(writer.Save(tree, path.string().c_str(), false));
        return path.string();
    }

    // Registers the materials folder and finds the library.
    CTaMaterialLibrary* LoadLibrary(const char* name)
    {
        CTaMaterialManager* manager = CTaMaterialManager::GetInstance();
        if (manager->GetMaterialLibraryCount() == 0)
            manager->Initialize((m_Folder / "materials").string().c_str(), "");
        return manager->FindMaterialLibrary(CTaIdentifier(name));
    }

    // One material node read into a material of that kind.
    template <class M = CTaMaterial>
    M Load(const std::string& xml)
    {
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML reader;
        EXPECT_TRUE(reader.Parse(tree, xml.c_str())) << xml;
        M material;
        material.LoadFromStream(tree.GetRootNode());
        return material;
    }

    // A parameter's value as the effect holds it.
    static std::vector<float> Floats(CTaShader* shader, const char* name, size_t count)
    {
        std::vector<float> values(count, -99.0f);
        shader->GetEffect()->GetValue(name, values.data(), uint32_t(count * 4));
        return values;
    }
    static ITaGpuTexture* TextureOf(CTaShader* shader, const char* name)
    {
        ITaGpuTexture* value = nullptr;
        shader->GetEffect()->GetValue(name, &value, sizeof(value));
        return value;
    }

    fs::path m_Folder;
};

// A material node of the sample's kind: effect, technique and parameters.
inline std::string MaterialNode(const std::string& name, const std::string& effect, const std::string& parameters,
                                const std::string& technique = "DefaultTechnique")
{
    return "<material name='" + name + "' effect_file_name='" + effect + "' current_technique='" + technique +
           "'><parameter_list>" + parameters + "</parameter_list></material>";
}

}  // namespace ta_material_test
