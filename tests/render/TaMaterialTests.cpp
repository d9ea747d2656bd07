// Materials and material libraries on the recording back-end: libraries read
// from SML files the tests write, the four kinds' names, effects and
// techniques, parameter types and needed shader flags, technique variants,
// material types, memory figures, and the automatic parameters as the
// effects hold them after BindAutoParams.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/TaTimer.h"
#include "render/TaBlendFunction.h"
#include "render/TaMaterialTestSupport.h"
#include "support/TaLogCatcher.h"

using namespace ta_material_test;

namespace
{

// The effect of the technique tables: only the techniques named.
std::string TechniquesOnly(const std::vector<std::string>& names)
{
    // The effect declares a single parameter besides its techniques, so a material loaded from it
    // differs from another mainly in which techniques a look-up can find.
    return EffectText("<parameter name='DiffuseMapModulator' type='float4'/>\n", names);
}

// A specular map that names the black placeholder takes 8 off the needed shader flags, from 14 to
// 6. Tests that check for 6 register the texture before they load the material.
const char* const kBlackSpecular = "<parameter name='SpecularMap' type='bitmap' file_name='_nomap_black.tga'/>";

}  // namespace

// Base fixture of the material tests. It starts the recording back-end with a few small effects
// beside the sample's own, so tests can look up handles and read back what was sent to an effect.
class Materials : public MaterialFixture
{
protected:
    // The sample's entity effects and a few of the tests' own.
    void SetUp() override
    {
        // Each small effect serves one rule. "entity_solid" has no silhouette techniques,
        // "entity_rim" has them along with two numbered ones, "Collision" makes a collider, and
        // "entity_glass" declares FrameBufferMap, which makes its materials refractive. Adding a
        // technique here changes the fallbacks that the variant test expects.
        StartWith(TA_RENDER_BACKEND_RECORDING,
                  {{"entity_solid", TechniquesOnly({"Solid", "SolidSkinning", "Solid3"})},
                   {"entity_rim", TechniquesOnly({"T", "TSilhouette", "TSkinning", "TSkinningSilhouette", "T5",
                                                  "TSkinning17"})},
                   {"Collision", TechniquesOnly({"DefaultTechnique"})},
                   {"entity_glass", EffectText("<parameter name='FrameBufferMap' type='texture'/>\n", {"T"})}},
                  true);
    }
};

// Each node is loaded once per kind, so three nodes fill four arrays of three. One index means the
// same node in all four arrays, and the kinds other than the plain one carry a suffix on the
// node's name.
TEST_F(Materials, ThreeNodesGiveThreeEntriesPerArrayInFileOrder)
{
    AddTexture("_nomap_black.tga");
    // The third node is named "m_Shadow" on purpose, as that is also the name the second node's
    // shadow material derives for itself. The second node's effect has a directory in front, which
    // must not end up in the shader's identifier.
    WriteSml("rocks.materials",
             "<material_list>" + MaterialNode("granite", "entity_standard.fx", kBlackSpecular) +
                 MaterialNode("m", "Shaders\\entity_extended.fx", "") +
                 MaterialNode("m_Shadow", "entity_standard.fx", "") + "</material_list>");
    // A file with another extension in the same folder must not count as a library; the count
    // checked below stays 1.
    ta_test_support::WriteFileText(m_Folder / "materials" / "notes.txt", "not a library");
    CTaMaterialLibrary* library = LoadLibrary("rocks");
    ASSERT_NE(nullptr, library);
    EXPECT_EQ(1, CTaMaterialManager::GetInstance()->GetMaterialLibraryCount());
    EXPECT_EQ(CTaResource::e_status_loaded, library->GetStatus());
    EXPECT_EQ(CTaResource::e_resource_type_material_library, library->ResourceType());
    EXPECT_STREQ("materiallibrary", library->ResourceDescription());
    ASSERT_EQ(3, library->GetMaterialCount());

    const char* const names[3] = {"granite", "m", "m_Shadow"};
    // For index 0 the four look-ups use "granite", "granite_Shadow", "granite_NormalDepth" and
    // "granite_LightPrePassFinal". For index 2 the suffix is added to a name that already has one,
    // giving "m_Shadow_Shadow".
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(names[i]);
        const std::string name = names[i];
        EXPECT_EQ(library->GetMaterial(i), library->FindMaterial(name.c_str()));
        EXPECT_EQ(library->GetMaterialShadow(i), library->FindMaterialShadow((name + "_Shadow").c_str()));
        EXPECT_EQ(library->GetMaterialNormalDepth(i), library->FindMaterialNormalDepth((name + "_NormalDepth").c_str()));
        EXPECT_EQ(library->GetMaterialLightPrePassFinal(i),
                  library->FindMaterialLightPrePassFinal((name + "_LightPrePassFinal").c_str()));
        // The bare name must miss in the suffixed arrays. The shadow array is left out of this
        // loop, because at index 2 the bare name "m_Shadow" does find a shadow material, that of
        // the second node.
        EXPECT_EQ(nullptr, library->FindMaterialNormalDepth(name.c_str()));
        EXPECT_EQ(nullptr, library->FindMaterialLightPrePassFinal(name.c_str()));
    }
    // The bare name is no shadow material's; "m_Shadow" is the first
    // material's shadow, not the third material.
    EXPECT_EQ(nullptr, library->FindMaterialShadow("m"));
    EXPECT_EQ(library->GetMaterialShadow(1), library->FindMaterialShadow("m_Shadow"));
    EXPECT_EQ(library->GetMaterial(2), library->FindMaterial("m_Shadow"));
    // Names are matched with letter case, and a null name gives null like an unknown one.
    EXPECT_EQ(nullptr, library->FindMaterial("M"));
    EXPECT_EQ(nullptr, library->FindMaterial(nullptr));

    // The black specular map leaves 14 - 8 = 6.
    EXPECT_EQ(6, library->GetMaterial(0)->GetNeededShaderFlags());
    EXPECT_EQ(CTaIdentifier("entity_extended.fx"), library->GetMaterial(1)->GetShader()->GetIdentifier());

    // Released: the arrays are empty.
    library->ReleaseResource();
    EXPECT_EQ(0, library->GetMaterialCount());
    EXPECT_EQ(nullptr, library->FindMaterial("granite"));
}

// The importer writes XML; the library reads SML only. Damaged files too
// leave the library empty.
TEST_F(Materials, FilesThatAreNoSmlLoadFalseAndStayEmpty)
{
    // The same text is written twice, once as it is and once through WriteSml. The second file
    // therefore fails because of the cut and not because of its content.
    const std::string xml =
        "<material_list>" + MaterialNode("granite", "entity_standard.fx", kBlackSpecular) + "</material_list>\n";
    ta_test_support::WriteFileText(m_Folder / "materials" / "imported.materials", xml);
    const std::string sml = WriteSml("cut.materials", xml);
    // Nine bytes go from the end, so the start of the file, with the granite node, is still as
    // written. The library must nevertheless stay empty and not keep what was read before the
    // damage.
    fs::resize_file(sml, fs::file_size(sml) - 9);
    ta_test_support::WriteFileText(m_Folder / "materials" / "empty.materials", "");
    // A library that fails to load is still returned, with the failed status. Callers must look at
    // the status or the count, since a pointer that is not null does not mean that there are
    // materials.
    for (const char* name : {"imported", "cut", "empty"})
    {
        SCOPED_TRACE(name);
        CTaMaterialLibrary* library = LoadLibrary(name);
        ASSERT_NE(nullptr, library);
        EXPECT_EQ(CTaResource::e_status_failed, library->GetStatus());
        EXPECT_EQ(0, library->GetMaterialCount());
        EXPECT_EQ(nullptr, library->FindMaterial("granite"));
        // Starting at -1 shows that both figures are really written. The 4 is what a library costs
        // without any entries; the memory test below adds its materials to the same 4.
        int main = -1, other = -1;
        library->GetResourceMemoryUsage(main, other);
        EXPECT_EQ(4, main);
        EXPECT_EQ(0, other);
    }
    CTaMaterial material;
    // LoadFromFile on a single material follows the same rule: plain XML and a missing file both
    // give false.
    EXPECT_FALSE(material.LoadFromFile((m_Folder / "materials" / "imported.materials").string().c_str()));
    EXPECT_FALSE(material.LoadFromFile((m_Folder / "materials" / "missing.materials").string().c_str()));
}

// The four kinds: names, effects (LPP on and off), techniques, types.
TEST_F(Materials, TheFourKindsNameTheirEffectsAndTechniques)
{
    // The directory in the node is not kept. Every expected path below starts with
    // Data\Resources\Shaders, whatever stands before the file name here.
    const std::string node = MaterialNode("rock", "Art\\Shaders\\entity_standard.fx", kBlackSpecular, "Solid");
    struct SCase
    {
        bool LightPrePass;
        // The kind is an index into the kinds array in the loop, so the two must keep the same
        // order.
        int Kind;  // 0 material, 1 shadow, 2 normal-depth, 3 light pre-pass final
        const char* Name;
        const char* EffectPath;
        const char* Technique;
        // The type follows from the final effect path. "entity_standard_shadow.fx" does not
        // contain "entity_standard.fx", as the suffix stands before the extension, so the match
        // fails and the type is 13.
        int Type;
    } const table[] = {
        {true, 0, "rock", "Data\\Resources\\Shaders\\entity_standard.fx", "Solid", 1},
        {true, 1, "rock_Shadow", "Data\\Resources\\Shaders\\entity_standard_shadow.fx", "DefaultTechnique", 13},
        {true, 2, "rock_NormalDepth", "Data\\Resources\\Shaders\\entity_standard_nd.fx", "DefaultTechnique", 13},
        {true, 3, "rock_LightPrePassFinal", "Data\\Resources\\Shaders\\entity_standard.fx", "Solid", 1},
        {false, 3, "rock_LightPrePassFinal", "Data\\Resources\\Shaders\\entity_standard_direct.fx", "Solid", 13},
        {false, 0, "rock", "Data\\Resources\\Shaders\\entity_standard.fx", "Solid", 1},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Name + std::string(c.LightPrePass ? " (LPP)" : " (direct)"));
        // The option has to be set before the load, as the final kind picks its effect while
        // loading: "entity_standard.fx" with the light pre-pass, "entity_standard_direct.fx"
        // without it. The last row shows that the plain kind ignores the option.
        CTaDisplayOptions options;
        options.m_bLightPrePass = c.LightPrePass;
        CTaGlobalSettings::GetInstance()->SetDisplayOptions(options);
        CTaMaterial* material = nullptr;
        CTaMaterial plain;
        CTaMaterialShadow shadow;
        CTaMaterialNormalDepth normalDepth;
        CTaMaterialLightPrePassFinal final;
        // All four kinds are loaded through a base pointer, so name, effect and technique come
        // from each kind's own overrides. The shadow and normal-depth kinds use "DefaultTechnique"
        // although the node asks for "Solid".
        CTaMaterial* kinds[4] = {&plain, &shadow, &normalDepth, &final};
        material = kinds[c.Kind];
        CTaScriptTree tree;
        ASSERT_TRUE(CTaScriptTreeSerializerXML().Parse(tree, node.c_str()));
        EXPECT_TRUE(material->LoadFromStream(tree.GetRootNode()));
        EXPECT_EQ(c.Name, std::string(material->GetName().GetText()));
        EXPECT_EQ(c.EffectPath, std::string(material->GetEffectPath().GetAsString().GetText()));
        EXPECT_EQ(c.Technique, std::string(material->GetCurrentTechnique().GetText()));
        EXPECT_EQ(c.Type, material->GetMaterialType());
        ASSERT_NE(nullptr, material->GetShader());
        // The shader is registered under the file name alone, without the directory, so the path
        // is cut down before the two are compared.
        const std::string file = CTaFilePath(material->GetEffectPath().GetAsString(), false).getFileNameExt().GetText();
        EXPECT_EQ(CTaIdentifier(file.c_str()), material->GetShader()->GetIdentifier());
        EXPECT_NE(nullptr, material->GetTechniqueHandleIndex(false, 0));
        EXPECT_FALSE(material->IsColliderMaterial());
        EXPECT_FALSE(material->IsRefractiveMaterial());
    }
}

// The first known effect file name found past the path's first character
// decides; 5, 7 and 12 are never made.
TEST_F(Materials, MaterialTypeFromTheEffectFileName)
{
    // The names searched for include the extension. "entity_maskadd.fx" therefore does not match
    // "entity_mask.fx" and gives 11, not 10, and "entity_transparent_ghost.fx" is likewise kept
    // apart from "entity_transparent.fx". The "S\" in front moves the name off the first
    // character, where a match does not count.
    struct SCase
    {
        const char* Path;
        int Type;
    } const table[] = {
        {"\\entity_diffuse.fx", 0},
        {"S\\entity_standard.fx", 1},
        {"S\\entity_vegetation.fx", 2},
        {"S\\entity_extended.fx", 3},
        {"S\\entity_lava.fx", 4},
        {"S\\entity_water.fx", 6},
        {"S\\entity_ocean.fx", 8},
        {"S\\entity_transparent_ghost.fx", 9},
        {"S\\entity_transparent.fx", 10},
        {"S\\entity_mask.fx", 10},
        {"S\\entity_maskadd.fx", 11},
        {"entity_standard.fx", 13},               // at the first character
        {"S\\Entity_Standard.fx", 13},            // letter case counts
        {"S\\entity_standard_direct.fx", 13},
        {"S\\entity_standard.fx.bak", 1},         // anywhere in the path
        {"S\\none.fx", 13},
        {"", 13},
    };
    for (const SCase& c : table)
    {
        CTaMaterial material;
        // Nothing is loaded here: the text passed in is enough to decide the type, and the effect
        // need not exist.
        material.SetMaterialType(c.Path);
        EXPECT_EQ(c.Type, material.GetMaterialType()) << c.Path;
    }
}

// Parameter types: colours get alpha 1, a missing value reads 0, "bool" and
// unknown types, other node names and parameters the effect lacks are not
// kept; then the six defaults the effect has.
TEST_F(Materials, ParameterListReadsTheFourTypesInFileOrder)
{
    // The texture is registered as "rock.tga" and asked for as "Rock.TGA" below, so this look-up
    // must not depend on letter case, unlike the look-up of materials by name.
    CTaTexture* rock = AddTexture("rock.tga");
    // The first six nodes name parameters the effect has, but the silhouette flag is dropped for
    // its type "bool". It returns later in the list as a default with the value false, so the 1
    // written here is lost. The last three nodes each fail for a reason of their own: unknown
    // parameter, unknown type, wrong node name.
    const CTaMaterial material = Load(MaterialNode(
        "rock", "entity_standard.fx",
        "<parameter name='DiffuseMapModulator' type='color' red='0.25' green='0.5' blue='0.75' alpha='0.1'/>"
        "<parameter name='Shininess' type='float' value='12.5'/>"
        "<parameter name='bLightingSilhouette' type='bool' value='1'/>"
        "<parameter name='g_iVariant' type='int' value='-7'/>"
        "<parameter name='DiffuseMap' type='bitmap' file_name='Rock.TGA'/>"
        "<parameter name='SpecularLevel' type='float'/>"
        "<parameter name='NoSuchParameter' type='float' value='3'/>"
        "<parameter name='EnvMapFactor' type='vector' value='3'/>"
        "<value name='TexCoordOffsetU' type='float' value='3'/>"));
    const CTaMaterialParametersList& list = material.GetParameterList();
    CTaShader* shader = material.GetShader();
    ASSERT_NE(nullptr, shader);
    struct SExpected
    {
        const char* Name;
        // The types are 0 for int, 1 for float, 2 for bool, 3 for colour and 4 for texture. Type 2
        // cannot come from a file and appears here through the default silhouette flag.
        int Type;
    } const expected[] = {
        {"DiffuseMapModulator", 3}, {"Shininess", 1}, {"g_iVariant", 0}, {"DiffuseMap", 4}, {"SpecularLevel", 1},
        {"SelfIllumColor2", 3},     {"ModulateColor", 3}, {"SaturateColor", 3}, {"bLightingSilhouette", 2},
        {"vLightingSilhouetteConstant", 3}, {"vLightingSilhouetteColor", 3},
    };
    // Five parameters from the file and six defaults make 11. The check is fatal because the loop
    // below uses the list's count to index the expected table.
    ASSERT_EQ(int(std::size(expected)), list.GetParameterCount());
    for (int i = 0; i < list.GetParameterCount(); ++i)
    {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(expected[i].Name, std::string(list.GetParameter(i).GetName().GetText()));
        EXPECT_EQ(expected[i].Type, list.GetParameter(i).GetType());
        // Each parameter keeps the effect's own handle, so binding needs no look-up by name.
        EXPECT_EQ(shader->GetParameterHandle(expected[i].Name), list.GetParameter(i).GetHandle());
    }
    const CTaRGBA<float> colour = list.GetParameter(0).GetValueColor();
    EXPECT_EQ(0.25f, colour.r);
    EXPECT_EQ(0.5f, colour.g);
    EXPECT_EQ(0.75f, colour.b);
    // The file says alpha 0.1, but a colour read from a file always gets alpha 1.
    EXPECT_EQ(1.0f, colour.a);
    EXPECT_EQ(12.5f, list.GetParameter(1).GetValueFloat());
    EXPECT_EQ(-7, list.GetParameter(2).GetValueInt());
    EXPECT_EQ(rock, list.GetParameter(3).GetValueTexturePtr());
    EXPECT_EQ(0.0f, list.GetParameter(4).GetValueFloat());
    EXPECT_EQ(list.GetParameter(1), list.FindParameterByName("Shininess"));
    // A failed search gives the empty parameter and not a null pointer, so callers compare with it
    // to find out whether the parameter exists.
    EXPECT_EQ(CTaMaterialParameter::EmptyMaterialParameter(), list.FindParameterByName("NoSuchParameter"));
    // The identifier is the position in the list. With 11 entries 0 to 10 are valid, and -1 and 11
    // lie just outside.
    EXPECT_EQ(list.GetParameter(2), list.FindParameterByIdentifier(2));
    EXPECT_EQ(CTaMaterialParameter::EmptyMaterialParameter(), list.FindParameterByIdentifier(-1));
    EXPECT_EQ(CTaMaterialParameter::EmptyMaterialParameter(), list.FindParameterByIdentifier(11));

    // The defaults' values and remembered indexes (modulate, saturate,
    // silhouette flag, constant, colour, self-illumination).
    const int indexes[6] = {6, 7, 8, 9, 10, 5};
    for (int which = 0; which < 6; ++which)
        EXPECT_EQ(indexes[which], material.GetDefaultParameterIndex(which)) << which;
    auto rgba = [&](int index) {
        const CTaRGBA<float>& c = list.GetParameter(index).GetValueColor();
        return std::vector<float>{c.r, c.g, c.b, c.a};
    };
    EXPECT_EQ((std::vector<float>{0, 0, 0, 1}), rgba(5));
    EXPECT_EQ((std::vector<float>{1, 1, 1, 1}), rgba(6));
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), rgba(7));
    EXPECT_FALSE(list.GetParameter(8).GetValueBool());
    EXPECT_EQ((std::vector<float>{1, 0, 0, 0}), rgba(9));
    EXPECT_EQ((std::vector<float>{1, 1, 1, 1}), rgba(10));
}

// The flags start at 14 = 2 + 4 + 8 and each effect that cannot be seen takes its bit away: 2 for
// self-illumination, 4 for the environment map, 8 for specular. A black placeholder map or a zero
// factor is enough. With environment and self-illumination both off, 14 - 4 - 2 = 8 is left.
TEST_F(Materials, NeededShaderFlags)
{
    AddTexture("_nomap_black.tga");
    AddTexture("rock.tga");
    struct SCase
    {
        const char* Parameters;
        // The modulator test must look at red, green and blue alone. Colours from a file get alpha
        // 1, so if alpha counted, a black modulator could never clear its bit. A single channel of
        // 0.01 keeps the bit.
        int Flags;
    } const table[] = {
        {"", 14},
        {kBlackSpecular, 6},
        {"<parameter name='EnvMapFactor' type='float' value='0'/>"
         "<parameter name='SelfIllumMapModulator' type='color' red='0' green='0' blue='0'/>",
         8},
        {"<parameter name='SelfIllumMap' type='bitmap' file_name='_nomap_black.tga'/>", 12},
        {"<parameter name='EnvMap' type='bitmap' file_name='_nomap_black.tga'/>", 10},
        {"<parameter name='SpecularMapModulator' type='color' red='0' green='0' blue='0'/>", 6},
        {"<parameter name='SpecularMapModulator' type='color' red='0' green='0' blue='0.01'/>", 14},
        {"<parameter name='SpecularMap' type='bitmap' file_name='rock.tga'/>", 14},
        {"<parameter name='DiffuseMap' type='bitmap' file_name='_nomap_black.tga'/>", 14},
        {"<parameter name='EnvMapFactor' type='float' value='0.5'/>", 14},
        // A parameter the effect lacks changes nothing.
        {"<parameter name='GlowMap' type='bitmap' file_name='_nomap_black.tga'/>", 14},
    };
    // Each row loads a new material from the same effect, so no bit cleared by one row can reach
    // the next.
    for (const SCase& c : table)
        EXPECT_EQ(c.Flags, Load(MaterialNode("m", "entity_standard.fx", c.Parameters)).GetNeededShaderFlags())
            << c.Parameters;
}

// "SolidSkinning" and "Solid3" only: no silhouette techniques.
TEST_F(Materials, TechniqueVariantsFallBackToThePlainAndSkinnedOnes)
{
    {
        // This effect has one numbered technique, "Solid3", and it is rigid. The skinned variant 3
        // therefore does not use it and falls back to "SolidSkinning" like the other skinned ones.
        const CTaMaterial material = Load(MaterialNode("m", "entity_solid.fx", "", "Solid"));
        CTaShader* shader = material.GetShader();
        ASSERT_NE(nullptr, shader);
        const char* solid = shader->GetTechniqueHandle("Solid");
        // A variant looks first for a technique with its own number, then, if bit 16 is set, for
        // the silhouette technique, then for the plain one. Here 16 to 31 find no silhouette and
        // end at "Solid".
        for (int i = 0; i < CTaMaterial::VARIANT_COUNT; ++i)
        {
            EXPECT_EQ(i == 3 ? shader->GetTechniqueHandle("Solid3") : solid, material.GetTechniqueHandleIndex(false, i))
                << i;
            EXPECT_EQ(shader->GetTechniqueHandle("SolidSkinning"), material.GetTechniqueHandleIndex(true, i)) << i;
        }
        // 19 is 16 + 3, yet it does not borrow "Solid3": the number must match as a whole.
        EXPECT_EQ(solid, material.GetTechniqueHandleIndex(false, 19));
        // Outside 0 to 31 the look-up gives null and does not fall back. BeginIndex deals with
        // such a number itself, as the last test shows.
        EXPECT_EQ(nullptr, material.GetTechniqueHandleIndex(false, 32));
        EXPECT_EQ(nullptr, material.GetTechniqueHandleIndex(true, -1));
    }
    {
        const CTaMaterial material = Load(MaterialNode("m", "entity_rim.fx", "", "T"));
        CTaShader* shader = material.GetShader();
        ASSERT_NE(nullptr, shader);
        for (int i = 0; i < CTaMaterial::VARIANT_COUNT; ++i)
        {
            // Both numbered techniques win over the general ones. 5 has no bit 16 and would
            // otherwise give "T"; 17 has it and would otherwise give "TSkinningSilhouette". Each
            // number applies to one side only: rigid 17 is "TSilhouette" and skinned 5 is
            // "TSkinning".
            const char* plain = i == 5 ? "T5" : (i & 16) ? "TSilhouette" : "T";
            const char* skinned = i == 17 ? "TSkinning17" : (i & 16) ? "TSkinningSilhouette" : "TSkinning";
            EXPECT_EQ(shader->GetTechniqueHandle(plain), material.GetTechniqueHandleIndex(false, i)) << i;
            EXPECT_EQ(shader->GetTechniqueHandle(skinned), material.GetTechniqueHandleIndex(true, i)) << i;
        }
    }
    // The sample's effects hold all 32 variants of both techniques, rigid
    // and skinned.
    for (const std::string technique : {"DefaultTechnique", "Solid"})
    {
        const CTaMaterial material = Load(MaterialNode("m", "entity_standard.fx", "", technique.c_str()));
        for (int i = 0; i < CTaMaterial::VARIANT_COUNT; ++i)
        {
            // For variant 7 of "Solid" the names are "Solid7" and "SolidSkinning7": the number
            // comes after the skinning part.
            const std::string name = technique + std::to_string(i);
            const std::string skinned = technique + "Skinning" + std::to_string(i);
            // Checked first, because two null handles would also compare equal below and hide a
            // missing skinned technique.
            EXPECT_NE(nullptr, material.GetTechniqueHandleIndex(true, i));
            EXPECT_EQ(material.GetShader()->GetTechniqueHandle(name.c_str()), material.GetTechniqueHandleIndex(false, i));
            EXPECT_EQ(material.GetShader()->GetTechniqueHandle(skinned.c_str()), material.GetTechniqueHandleIndex(true, i));
        }
    }
}

TEST_F(Materials, MissingTexturesAreLoggedAndTakeTheDefaultTexture)
{
    const std::string node =
        MaterialNode("m", "entity_standard.fx", "<parameter name='DiffuseMap' type='bitmap' file_name='lost.tga'/>");
    {
        // Without a default texture the parameter holds none.
        ta_test_support::LogCatcher log;
        const CTaMaterial material = Load(node);
        EXPECT_EQ(nullptr, material.GetParameterList().FindParameterByName("DiffuseMap").GetValueTexturePtr());
        EXPECT_EQ(1u, log.Matching("Missing texture : lost.tga").size());
    }
    // The default texture is looked up while the material loads, so it has to be registered before
    // the second load. The same node is used for both, and the texture is the one thing that
    // changes.
    CTaTexture* fallback = AddTexture("_default.tga");
    // The first catcher ended with its block, so this one counts the messages of the second load
    // alone. Having a default texture does not silence the message.
    ta_test_support::LogCatcher log;
    const CTaMaterial material = Load(node);
    const CTaMaterialParameter& parameter = material.GetParameterList().FindParameterByName("DiffuseMap");
    // The parameter keeps its texture type with the fallback in it, so it is bound like any other
    // texture.
    EXPECT_EQ(CTaMaterialParameter::e_type_texture, parameter.GetType());
    EXPECT_EQ(fallback, parameter.GetValueTexturePtr());
    const std::vector<std::string> lines = log.Matching("Missing texture : lost.tga");
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("ERROR")) << lines[0];
}

// Each child of the node runs the effect look-up and adds the selected and
// frozen defaults; a node without children finds no effect at all.
TEST_F(Materials, SelectedAndFrozenListsPerChild)
{
    // Registered before the load, because the frozen list takes this texture for its DiffuseMap
    // default.
    CTaTexture* grey = AddTexture("_nomap_grey.tga");
    // The node has two children, and neither holds a parameter. The name "notes" means nothing to
    // the loader, but as a child it still triggers the look-up and the defaults a second time.
    const CTaMaterial material = Load("<material name='m' effect_file_name='entity_standard.fx' "
                                      "current_technique='DefaultTechnique'><parameter_list/><notes/></material>");
    const CTaMaterialOverrideParametersList& selected = material.GetParameterListSelected();
    // 2 is the self-illumination bit, which fits the default colour of 0.2 that the selected list
    // holds.
    EXPECT_EQ(2, selected.GetNeededShaderFlags());
    EXPECT_EQ(0.2f, selected.GetSelfIllumColor().r);
    EXPECT_EQ(1.0f, selected.GetSelfIllumColor().a);
    // The selected list keeps its colours beside the parameter list, so the count stays 0 and a
    // search by name finds nothing.
    EXPECT_EQ(0, selected.GetParameterCount());
    EXPECT_EQ(CTaMaterialParameter::EmptyMaterialParameter(), material.GetSelectedParameter("SpecularLevel"));
    const CTaMaterialOverrideParametersList& frozen = material.GetParameterListFrozen();
    // Two defaults for each of two children make 4. They are added again and not replaced, so the
    // loop steps by two over the pairs at 0 and 1 and at 2 and 3.
    ASSERT_EQ(4, frozen.GetParameterCount());
    for (int i = 0; i < 4; i += 2)
    {
        EXPECT_EQ(std::string("SpecularLevel"), frozen.GetParameter(i).GetName().GetText());
        EXPECT_EQ(0.0f, frozen.GetParameter(i).GetValueFloat());
        EXPECT_EQ(material.GetShader()->GetParameterHandle("SpecularLevel"), frozen.GetParameter(i).GetHandle());
        EXPECT_EQ(std::string("DiffuseMap"), frozen.GetParameter(i + 1).GetName().GetText());
        EXPECT_EQ(grey, frozen.GetParameter(i + 1).GetValueTexturePtr());
    }
}

// A material without an effect (its node has no child, or no effect of
// that name exists) keeps null handles, gives 0 passes and draws nothing.
TEST_F(Materials, WithoutAnEffectNothingIsBoundOrDrawn)
{
    // BeginIndex takes the current camera, so one is set. The missing effect is then the one thing
    // that keeps the material from drawing.
    CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("eye"), false);
    CTaCameraManager::GetInstance()->SetCurrentCamera(&camera);
    const std::string childless =
        "<material name='m' effect_file_name='entity_standard.fx' current_technique='DefaultTechnique'/>";
    const std::string unknown = MaterialNode("m", "glass.fx", "<parameter name='Shininess' type='float' value='2'/>");
    for (const std::string& node : {childless, unknown})
    {
        SCOPED_TRACE(node);
        CTaMaterial material = Load(node);
        EXPECT_EQ(nullptr, material.GetShader());
        // Even variants are asked for as skinned and odd ones as rigid, so both sides are covered
        // in one pass.
        for (int i = 0; i < CTaMaterial::VARIANT_COUNT; ++i)
            EXPECT_EQ(nullptr, material.GetTechniqueHandleIndex(i % 2 == 0, i));
        for (int p = 0; p < CTaMaterial::e_auto_count; ++p)
            EXPECT_EQ(nullptr, material.GetAutoParameterHandle(CTaMaterial::EAutoParameter(p)));
        // The second node does name a parameter, but without an effect to hold it the parameter is
        // dropped.
        EXPECT_EQ(0, material.GetParameterList().GetParameterCount());
        // Cleared after the load, so that the log can hold calls made by the drawing steps alone.
        ClearLog();
        // The whole drawing sequence runs without asking for a shader first, as each of its calls
        // must cope with there being none. The empty log below proves that nothing reached the
        // back-end.
        material.BeginIndex(CTaMatrix44(1), false, 3);
        material.BindMaterialParams();
        EXPECT_EQ(0, material.GetPassCount());
        material.BeginPass(0);
        material.EndPass();
        material.End();
        EXPECT_EQ("", Log());
        EXPECT_FALSE(material.IsRefractiveMaterial());
    }
}

TEST_F(Materials, MemoryUsageCountsTextsAndLists)
{
    AddTexture("_nomap_black.tga");
    AddTexture("_nomap_grey.tga");
    WriteSml("one.materials", "<material_list>" + MaterialNode("granite", "entity_standard.fx", kBlackSpecular) +
                                  MaterialNode("b", "entity_extended.fx", "") + "</material_list>");
    CTaMaterialLibrary* library = LoadLibrary("one");
    ASSERT_NE(nullptr, library);
    const CTaMaterial* material = library->GetMaterial(0);
    // A list costs its own size plus, for each parameter, the parameter's size and its name's
    // length without the closing zero. For "SpecularMap" that is 11 and for "SelfIllumColor2" 15;
    // the other numbers below follow the list's order.
    const int parameter = int(sizeof(CTaMaterialParameter));
    // SpecularMap and the six defaults; the frozen list's two; the selected list none.
    const int list = 7 * parameter + 11 + 15 + 13 + 13 + 19 + 27 + 24 + int(sizeof(CTaMaterialParametersList));
    // 13 is the length of "SpecularLevel" and 10 that of "DiffuseMap". The node has one child, so
    // the frozen defaults are there once and not twice.
    const int frozen = 2 * parameter + 13 + 10 + int(sizeof(CTaMaterialOverrideParametersList));
    const int selected = int(sizeof(CTaMaterialOverrideParametersList));
    // 7 stands for "granite" and 16 for "DefaultTechnique". The path counts as the material stores
    // it, with the Data directory in front, not as the node gave it.
    const int texts = 7 + int(strlen("Data\\Resources\\Shaders\\entity_standard.fx")) + 16;
    EXPECT_EQ(908 + texts + list + frozen + selected, material->GetMemoryUsage());

    int main = -1, other = -1;
    library->GetResourceMemoryUsage(main, other);
    // The fixed 4, then 4 bytes for each entry in each of the four arrays: with two materials 4 +
    // 32 = 36. The materials' own figures are added on top.
    int expected = 4 + 4 * 4 * 2;
    for (int i = 0; i < 2; ++i)
        expected += library->GetMaterial(i)->GetMemoryUsage() + library->GetMaterialShadow(i)->GetMemoryUsage() +
                    library->GetMaterialNormalDepth(i)->GetMemoryUsage() +
                    library->GetMaterialLightPrePassFinal(i)->GetMemoryUsage();
    EXPECT_EQ(expected, main);
    EXPECT_EQ(0, other);
}

TEST_F(Materials, LoadFromFileReadsTheRootAsOneMaterial)
{
    AddTexture("_nomap_black.tga");
    // The root is the material node itself, without a material_list around it as a library needs.
    const std::string path = WriteSml("single.material", MaterialNode("solo", "entity_standard.fx", kBlackSpecular));
    CTaMaterial material;
    EXPECT_TRUE(material.LoadFromFile(path.c_str()));
    EXPECT_EQ(std::string("solo"), material.GetName().GetText());
    EXPECT_EQ(6, material.GetNeededShaderFlags());

    // The collision effect marks a collider.
    EXPECT_TRUE(Load(MaterialNode("c", "Collision.fx", "")).IsColliderMaterial());
    // Letter case counts for the collider check too.
    EXPECT_FALSE(Load(MaterialNode("c", "collision.fx", "")).IsColliderMaterial());
}

// A plain TEST without the fixture, as the enumerations need no back-end. Both map a value to its
// text and back.
TEST(MaterialEnumerations, BlendFunctionAndWrapMode)
{
    const struct
    {
        int Value;
        const char* Text;
    } blends[] = {{0, "none"}, {1, "additive"}, {2, "alpha"}, {3, "alpha_add"}, {4, "sub"}};
    for (const auto& c : blends)
    {
        EXPECT_EQ(c.Value, EBlendFunction::GetAsValue(c.Text));
        EXPECT_STREQ(c.Text, EBlendFunction::DebugString(c.Value));
    }
    // The two directions fail differently: an unknown text gives -1 and an unknown value gives a
    // null pointer. Callers that print the text must allow for null.
    EXPECT_EQ(-1, EBlendFunction::GetAsValue("Alpha"));
    EXPECT_EQ(nullptr, EBlendFunction::DebugString(5));
    EXPECT_EQ(0, EWrapModeEnum::GetAsValue("none"));
    EXPECT_EQ(1, EWrapModeEnum::GetAsValue("loop"));
    EXPECT_EQ(-1, EWrapModeEnum::GetAsValue("once"));
    EXPECT_STREQ("loop", EWrapModeEnum::DebugString(1));
    EXPECT_EQ(nullptr, EWrapModeEnum::DebugString(-1));
    const EBlendFunction blend(3);
    EXPECT_EQ(3, int32_t(EBlendFunction(blend)));
    // The addresses are compared, so an instance must hand out the very map that the static call
    // does, not an equal copy.
    EXPECT_EQ(&EBlendFunction::GetMaps(), &blend.GetInstanceMaps());
    EXPECT_EQ(2, EWrapModeEnum::GetMaps().GetCount());
}

// ---------------------------------------------------------------------------
// Automatic parameters

class MaterialBinding : public Materials
{
protected:
    void SetUp() override
    {
        Materials::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the code below would go on after a failed start.
        if (HasFatalFailure())
            return;
        // Made before the display window: its viewport is set here.
        m_Camera.SetViewport(64.0f, 48.0f);
        m_Camera.SetZNear(1.0f);
        m_Camera.SetZFar(40000.0f);
        m_Camera.SetRelativePosition(CTaVector3(3, -40, 12), true);
        m_Camera.Update();
        CTaCameraManager::GetInstance()->SetCurrentCamera(&m_Camera);
        // The scale in x and the extra term in the second row make the matrix neither symmetric
        // nor a pure rotation, so a missing transpose or a wrong order of multiplication shows in
        // the results. The last row is the position, (1, 0, 7).
        m_World = CTaMatrix44(1);
        m_World(0, 0) = 2.0f;
        m_World(1, 2) = 0.5f;
        m_World(3, 0) = 1.0f;
        m_World(3, 2) = 7.0f;
    }
    // Gives the 16 numbers in the order they lie in memory, which is how the effect's values are
    // read back for comparison.
    static std::vector<float> Row(const CTaMatrix44& m) { return std::vector<float>(m.m, m.m + 16); }

    // Held by the fixture and not by the tests, because the camera manager is given its address
    // and BeginIndex uses it later.
    CTaCamera m_Camera{CTaIdentifier("global"), CTaIdentifier("eye"), false};
    CTaMatrix44 m_World;
};

TEST_F(MaterialBinding, TheFrameValuesReachTheEffect)
{
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    // The settings are read when the parameters are bound, so they must be in place before
    // BindAutoParams; a later change shows only after another bind.
    settings->SetAmbientColor(CTaRGBA<float>(0.1f, 0.2f, 0.3f, 0.4f));
    settings->SetDirectionalLightVector(CTaVector3(0.5f, -1.0f, -2.0f));
    settings->SetWindPhase(0.0f);
    settings->SetWindDirection(CTaVector3(1, 0, 0));
    settings->SetWindSpeed(2.0f);
    CTaMaterial material = Load(MaterialNode("m", "entity_standard.fx", ""));
    CTaShader* shader = material.GetShader();
    ASSERT_NE(nullptr, shader);
    // World at (1, 0, 7): the wind's phase is 1.
    m_World(3, 1) = 0.0f;
    material.BindAutoParams(m_World, &m_Camera);

    EXPECT_EQ(Row(m_World), Floats(shader, "mWorld", 16));
    // The world matrix has a scale, so normals need the inverse transposed and not the matrix
    // itself.
    EXPECT_EQ(Row(m_World.getInverseGeneric(nullptr).getTranspose()), Floats(shader, "mWorldIT", 16));
    EXPECT_EQ(Row(m_Camera.GetViewMatrix()), Floats(shader, "mView", 16));
    EXPECT_EQ(Row(m_World.MultiplyCorrect(m_Camera.GetViewProjectionMatrix())),
              Floats(shader, "mWorldViewProjection", 16));
    EXPECT_EQ((std::vector<float>{3, -40, 12}), Floats(shader, "vWorldCameraPosition", 3));
    // The same position is sent under two names, once with three numbers and once with a fourth
    // that is 1.
    EXPECT_EQ((std::vector<float>{3, -40, 12, 1}), Floats(shader, "vCameraPosition", 4));
    EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}), Floats(shader, "AmbientColor", 4));
    EXPECT_EQ((std::vector<float>{0, 0, 0, 1}), Floats(shader, "SelfIllumColor2", 4));
    EXPECT_EQ((std::vector<float>{0.5f, -1.0f, -2.0f}), Floats(shader, "SunDirection", 3));
    EXPECT_EQ((std::vector<float>{CTaTimer::GetInstance()->GetAbsolute() * 0.001f}), Floats(shader, "fElapsedTime", 1));
    // Starts at -1 so that the 0 below must have come from the effect.
    int32_t silhouette = -1;
    shader->GetEffect()->GetValue("bLightingSilhouette", &silhouette, 4);
    EXPECT_EQ(0, silhouette);

    const std::vector<float> depth = Floats(shader, "vZNearFarAB", 4);
    EXPECT_EQ(1.0f, depth[0]);
    EXPECT_EQ(40000.0f, depth[1]);
    // With near 1 and far 40000 the third number is far / (far - near) = 40000 / 39999 = 1.000025.
    // The fourth is the same times -near, so it differs in sign only because near is 1.
    EXPECT_NEAR(1.000025f, depth[2], 1e-6f);
    EXPECT_NEAR(-1.000025f, depth[3], 1e-6f);

    const std::vector<float> wind = Floats(shader, "WindParams", 4);
    // The phase p is the squared distance in x and y, 1 here; with z it would be 50. For direction
    // (1, 0) and speed 2 the first number is 2 * (1 + sin(p) * sin(p)) = 2 * 1.708073 = 3.416147,
    // and the second is 2 * sin(p) * cos(p) = 0.909297.
    EXPECT_NEAR(3.416147f, wind[0], 2e-6f);
    EXPECT_NEAR(0.909297f, wind[1], 2e-6f);
    EXPECT_EQ(100000.0f, wind[2]);
    EXPECT_EQ(0.0f, wind[3]);
}

// The function behind WindParams is checked by itself. It is static and reads the global settings,
// so no material or effect is needed.
TEST_F(MaterialBinding, WindParamsTable)
{
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    struct SCase
    {
        float Phase;
        CTaVector3 Direction;
        float Speed;
        CTaVector3 Position;
        float X, Y;
    } const table[] = {
        {0.0f, CTaVector3(1, 0, 0), 2.0f, CTaVector3(1, 0, 55), 3.416147f, 0.909297f},
        // The direction is normalised; its z is not read.
        {0.0f, CTaVector3(3, 0, 9), 2.0f, CTaVector3(0, -1, 0), 3.416147f, 0.909297f},
        // No direction: no bend.
        {0.5f, CTaVector3(0, 0, 1), 4.0f, CTaVector3(2, 3, 0), 0.0f, 0.0f},
        // The squared distance wraps at 2 pi; the phase is added after.
        {0.25f, CTaVector3(0, 1, 0), 1.0f, CTaVector3(3, 0, 0),
         std::sin(0.25f + std::fmod(9.0f, 6.2831854820251465f)) * std::cos(0.25f + std::fmod(9.0f, 6.2831854820251465f)),
         std::cos(0.25f + std::fmod(9.0f, 6.2831854820251465f)) * std::cos(0.25f + std::fmod(9.0f, 6.2831854820251465f)) + 1.0f},
    };
    // The second row gives the same result as the first, so the length used to normalise leaves z
    // out: (3, 0, 9) becomes (1, 0). In the third row nothing is left in x and y, and the result
    // must be 0 and not a division by zero. In the fourth, 9 wraps to 2.716815 and the phase makes
    // it 2.966815.
    for (const SCase& c : table)
    {
        settings->SetWindPhase(c.Phase);
        settings->SetWindDirection(c.Direction);
        settings->SetWindSpeed(c.Speed);
        settings->SetWindEnabled(false);  // not consulted
        const CTaVector4 wind = CTaMaterial::GetWindParams(c.Position);
        EXPECT_NEAR(c.X, wind.x, 2e-6f) << c.Position.x << " " << c.Position.y;
        EXPECT_NEAR(c.Y, wind.y, 2e-6f);
        EXPECT_EQ(100000.0f, wind.z);
        EXPECT_EQ(0.0f, wind.w);
    }
}

TEST_F(MaterialBinding, VerticalFogOnAndOff)
{
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    CTaMaterial material = Load(MaterialNode("m", "entity_standard.fx", ""));
    CTaShader* shader = material.GetShader();
    settings->SetVerticalFogEnabled(true);
    settings->SetVerticalFogStart(5.0f);
    settings->SetVerticalFogEnd(25.0f);
    settings->SetVerticalFogColor(CTaRGBA<float>(0.5f, 0.25f, 0.125f, 0.75f));
    material.BindAutoParams(m_World, &m_Camera);
    // Two numbers for the heights and three for the colour: the alpha of 0.75 is not part of what
    // is checked here.
    EXPECT_EQ((std::vector<float>{5, 25}), Floats(shader, "verticalFogStartEnd", 2));
    EXPECT_EQ((std::vector<float>{0.5f, 0.25f, 0.125f}), Floats(shader, "verticalFogColor", 3));
    // Switching the fog off has to write values as well, because the effect keeps the last ones it
    // was given. Skipping the bind would leave 5 and 25 in place, so -100 and 101 with a black
    // colour are sent.
    settings->SetVerticalFogEnabled(false);
    material.BindAutoParams(m_World, &m_Camera);
    EXPECT_EQ((std::vector<float>{-100, 101}), Floats(shader, "verticalFogStartEnd", 2));
    EXPECT_EQ((std::vector<float>{0, 0, 0}), Floats(shader, "verticalFogColor", 3));
}

// The shadow matrix and map are bound only for a registered shadow
// renderer with a map and a camera that is not the current one: with the
// shadows option off the renderer has its camera but no map, and the
// effects must keep reading "no shadow" from their all-zero matrix.
TEST_F(MaterialBinding, ShadowMapOnlyWithAShadowCameraOfItsOwn)
{
    CTaMaterial material = Load(MaterialNode("m", "entity_standard.fx", ""));
    CTaShader* shader = material.GetShader();
    CTaRenderTexture* map = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    map->CreateTexture(CTaRenderTexture::e_target_color0, 8, 8, e_surface_pixel_format_r32f);
    CTaCamera light(CTaIdentifier("global"), CTaIdentifier("sun"), false);
    light.SetViewport(64.0f, 64.0f);
    light.SetRelativePosition(CTaVector3(0, 0, 500), true);
    light.Update();
    CTaShadowRenderer shadows;
    // The matrix as the effect holds it before anything is bound. As long as it reads back as
    // zeros, no shadow matrix has been written.
    const std::vector<float> untouched(16, 0.0f);
    CTaMaterialManager* manager = CTaMaterialManager::GetInstance();

    // None registered (before the 3D node's first frame, or 3D off).
    material.BindAutoParams(m_World, &m_Camera);
    EXPECT_EQ(untouched, Floats(shader, "mShadowTexture", 16));
    EXPECT_EQ(nullptr, TextureOf(shader, "ShadowMap"));
    // Registered with a camera of its own but no map (shadows off).
    manager->SetShadowRenderer(&shadows);
    shadows.SetCamera(&light);
    material.BindAutoParams(m_World, &m_Camera);
    EXPECT_EQ(untouched, Floats(shader, "mShadowTexture", 16));
    EXPECT_EQ(nullptr, TextureOf(shader, "ShadowMap"));
    // With a map, without a camera or with the current camera.
    shadows.SetCamera(nullptr);
    shadows.Initialize(map);
    // Two cases share one check after the second bind. A value written in either would stay in the
    // effect, so zeros at the end cover both.
    material.BindAutoParams(m_World, &m_Camera);
    shadows.SetCamera(&m_Camera);
    material.BindAutoParams(m_World, &m_Camera);
    EXPECT_EQ(untouched, Floats(shader, "mShadowTexture", 16));
    EXPECT_EQ(nullptr, TextureOf(shader, "ShadowMap"));
    // A shadow camera of its own.
    shadows.SetCamera(&light);
    material.BindAutoParams(m_World, &m_Camera);
    // The world matrix goes with the light camera's view and projection here, not with those of
    // the camera passed to the bind.
    EXPECT_EQ(Row(m_World.MultiplyCorrect(light.GetViewProjectionMatrix())), Floats(shader, "mShadowTexture", 16));
    EXPECT_EQ(map->GetTextureRef(CTaRenderTexture::e_target_color0), TextureOf(shader, "ShadowMap"));
    // Without a render texture nothing is bound: both keep what they had.
    shadows.Release();
    // A different world matrix is used on purpose. If the bind still wrote the shadow matrix, the
    // value would change, and with the old world matrix that would go unnoticed.
    material.BindAutoParams(CTaMatrix44::makeTranslation(CTaVector3(3, 4, 5)), &m_Camera);
    EXPECT_EQ(Row(m_World.MultiplyCorrect(light.GetViewProjectionMatrix())), Floats(shader, "mShadowTexture", 16));
    EXPECT_EQ(map->GetTextureRef(CTaRenderTexture::e_target_color0), TextureOf(shader, "ShadowMap"));
    // The renderer is a local object that the manager knows by address, so it is taken out before
    // it goes. The map is destroyed here because releasing the renderer did not destroy it; its
    // texture is still read above.
    manager->SetShadowRenderer(nullptr);
    CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(map);
}

TEST_F(MaterialBinding, SceneRendererBuffersAndTheSceneTexture)
{
    CTaMaterial material = Load(MaterialNode("m", "entity_standard.fx", ""));
    CTaShader* shader = material.GetShader();
    CTaRenderTextureManager* targets = CTaRenderTextureManager::GetInstance();
    CTaRenderTexture* gBuffer = targets->CreateRenderTexture();
    // The first colour target is handed out as the normal texture and the second as the depth
    // texture, so their order matters.
    gBuffer->CreateTexture(CTaRenderTexture::e_target_color0, 8, 8, e_surface_pixel_format_argb8);
    gBuffer->CreateTexture(CTaRenderTexture::e_target_color1, 8, 8, e_surface_pixel_format_r32f);
    CTaRenderTexture* light = targets->CreateRenderTexture();
    light->CreateTexture(CTaRenderTexture::e_target_color0, 8, 8, e_surface_pixel_format_argb16f);
    CTaRenderTexture* scene = targets->CreateRenderTexture();
    scene->CreateTexture(CTaRenderTexture::e_target_color0, 8, 8, e_surface_pixel_format_argb8);

    CTaMaterialManager* manager = CTaMaterialManager::GetInstance();
    EXPECT_EQ(nullptr, manager->GetNormalTexture());
    EXPECT_EQ(nullptr, manager->GetDepthTexture());
    EXPECT_EQ(nullptr, manager->GetLightTexture());
    CTestSceneRenderer renderer;
    manager->SetSceneRenderer(&renderer);
    EXPECT_EQ(nullptr, manager->GetNormalTexture());  // no G-buffer yet
    renderer.Set(gBuffer, light->GetTextureRef(CTaRenderTexture::e_target_color0));
    // The scene texture is set on the full-screen effect class and not on the renderer, so it is
    // there whichever renderer is registered.
    CTaFullScreenEffect::SetSceneTexture(scene);
    material.BindAutoParams(m_World, &m_Camera);
    EXPECT_EQ(gBuffer->GetTextureRef(CTaRenderTexture::e_target_color0), TextureOf(shader, "NormalShininessMap"));
    EXPECT_EQ(gBuffer->GetTextureRef(CTaRenderTexture::e_target_color1), TextureOf(shader, "DepthMap"));
    EXPECT_EQ(light->GetTextureRef(CTaRenderTexture::e_target_color0), TextureOf(shader, "LightBufferMap"));
    // The entity effects read no scene texture (they would be refractive).
    EXPECT_FALSE(material.IsRefractiveMaterial());
    EXPECT_EQ(nullptr, shader->GetParameterHandle("FrameBufferMap"));

    // A refractive effect gets it.
    CTaMaterial glass = Load(MaterialNode("g", "entity_glass.fx", "", "T"));
    // Having a FrameBufferMap parameter is what makes a material refractive. That is why the
    // entity effects above must not have one.
    EXPECT_TRUE(glass.IsRefractiveMaterial());
    glass.BindAutoParams(m_World, &m_Camera);
    EXPECT_EQ(scene->GetTextureRef(CTaRenderTexture::e_target_color0), TextureOf(glass.GetShader(), "FrameBufferMap"));

    // The direct slot clears the scene renderer, and back.
    manager->SetSceneRenderer(static_cast<CTaDirectRenderer*>(nullptr));
    EXPECT_EQ(nullptr, manager->GetSceneRenderer());
    EXPECT_EQ(nullptr, manager->GetLightTexture());
    manager->SetSceneRenderer(&renderer);
    EXPECT_EQ(&renderer, manager->GetSceneRenderer());
    EXPECT_EQ(nullptr, manager->GetDirectRenderer());
    // The renderer is a local object, so the manager lets go of it before the textures it points
    // to are destroyed.
    manager->SetSceneRenderer(static_cast<CTaLightPrePassRenderer*>(nullptr));
    for (CTaRenderTexture* texture : {gBuffer, light, scene})
        targets->DestroyRenderTexture(texture);
}

// The normal-depth and shadow kinds set only their subsets, read off the
// recorded calls.
TEST_F(MaterialBinding, NormalDepthAndShadowSubsets)
{
    // All three nodes name the same effect. The first two kinds change it to
    // "entity_standard_nd.fx" and "entity_standard_shadow.fx" while loading, which keeps their
    // lines in the log apart.
    CTaMaterialNormalDepth normalDepth = Load<CTaMaterialNormalDepth>(MaterialNode("m", "entity_standard.fx", ""));
    CTaMaterialShadow shadow = Load<CTaMaterialShadow>(MaterialNode("m", "entity_standard.fx", ""));
    CTaMaterial plain = Load(MaterialNode("m", "entity_standard.fx", ""));
    // Binds once and returns the parameter names in the order they were set. The name runs from
    // after " Set " to the next space: "Effect entity_standard.fx Set Shininess = 7" gives
    // "Shininess". The expected lists therefore fix the order of the calls as well as their
    // choice.
    auto setLines = [&](CTaMaterial& material, const char* effect) {
        ClearLog();
        material.BindAutoParams(m_World, &m_Camera);
        std::vector<std::string> names;
        for (const std::string& line : Lines(Log(), std::string("Effect ") + effect + " Set "))
        {
            const size_t start = line.find(" Set ") + 5;
            names.push_back(line.substr(start, line.find(' ', start) - start));
        }
        return names;
    };
    EXPECT_EQ((std::vector<std::string>{"mWorldIT", "mWorldViewProjection", "fElapsedTime", "WindParams"}),
              setLines(normalDepth, "entity_standard_nd.fx"));
    EXPECT_EQ((std::vector<std::string>{"mWorldViewProjection", "WindParams"}),
              setLines(shadow, "entity_standard_shadow.fx"));
    // The recorded names say nothing about the values, so the one matrix the shadow kind depends
    // on is read back too.
    EXPECT_EQ(Row(m_World.MultiplyCorrect(m_Camera.GetViewProjectionMatrix())),
              Floats(shadow.GetShader(), "mWorldViewProjection", 16));
    // The main material, without renderers: no shadow, buffer or scene texture.
    EXPECT_EQ((std::vector<std::string>{"mWorld", "mWorldIT", "mView", "mWorldViewProjection", "vWorldCameraPosition",
                                        "verticalFogStartEnd", "verticalFogColor", "AmbientColor", "SelfIllumColor2",
                                        "WindParams", "fElapsedTime", "vCameraPosition", "SunDirection", "vZNearFarAB",
                                        "bLightingSilhouette"}),
              setLines(plain, "entity_standard.fx"));
}

// The parameter list in file order, then the defaults; BeginIndex with the
// current camera, the variant's technique and a commit.
TEST_F(MaterialBinding, ParameterListBoundInOrderAndBeginIndex)
{
    AddTexture("_nomap_black.tga");
    CTaTexture* rock = AddTexture("rock.tga");
    // The order in the file is mixed in type on purpose, so that binding type by type would not
    // give the expected log.
    CTaMaterial material = Load(MaterialNode(
        "m", "entity_standard.fx",
        "<parameter name='Shininess' type='float' value='7'/>"
        "<parameter name='DiffuseMap' type='bitmap' file_name='rock.tga'/>"
        "<parameter name='DiffuseMapModulator' type='color' red='0.5' green='0.25' blue='1'/>"
        "<parameter name='g_iSolid' type='int' value='3'/>" +
            std::string(kBlackSpecular)));
    CTaShader* shader = material.GetShader();
    ClearLog();
    // Called by itself, without BindAutoParams, so that the log holds the parameter list and
    // nothing else.
    material.BindMaterialParams();
    const std::vector<std::string> lines = Lines(Log(), "Effect entity_standard.fx Set ");
    // Five lines from the file in its order, then the six defaults with self-illumination first.
    // The colour shows the alpha of 1 it got while loading, and a texture is logged under its own
    // name.
    const std::vector<std::string> expected = {
        "Effect entity_standard.fx Set Shininess = 7",
        "Effect entity_standard.fx Set DiffuseMap = " + std::string(rock->GetTextureRef()->GetName()),
        "Effect entity_standard.fx Set DiffuseMapModulator = 0.5 0.25 1 1",
        "Effect entity_standard.fx Set g_iSolid = 3",
        "Effect entity_standard.fx Set SpecularMap = " +
            std::string(CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier("_nomap_black.tga"))->GetTextureRef()->GetName()),
        "Effect entity_standard.fx Set SelfIllumColor2 = 0 0 0 1",
        "Effect entity_standard.fx Set ModulateColor = 1 1 1 1",
        "Effect entity_standard.fx Set SaturateColor = 0 0 0 0",
        "Effect entity_standard.fx Set bLightingSilhouette = 0",
        "Effect entity_standard.fx Set vLightingSilhouetteConstant = 1 0 0 0",
        "Effect entity_standard.fx Set vLightingSilhouetteColor = 1 1 1 1",
    };
    EXPECT_EQ(expected, lines);

    for (bool skinned : {false, true})
    {
        ClearLog();
        // BeginIndex binds the automatic parameters, then the list, then sets the technique. No
        // camera is passed, so the matrix checked below must come from the current one.
        material.BeginIndex(m_World, skinned, 13);
        const std::string log = Log();
        // One line means that the automatic parameters were bound once per call.
        EXPECT_EQ(1u, Lines(log, "Effect entity_standard.fx Set vZNearFarAB").size());
        const std::vector<std::string> techniques = Lines(log, "Effect entity_standard.fx SetTechnique");
        ASSERT_EQ(1u, techniques.size());
        EXPECT_EQ(skinned ? "Effect entity_standard.fx SetTechnique DefaultTechniqueSkinning13"
                          : "Effect entity_standard.fx SetTechnique DefaultTechnique13",
                  techniques[0]);
        // vLightingSilhouetteColor is the last default in the list, so its place before the
        // technique shows that the whole list was bound first.
        EXPECT_LT(log.find("Set vLightingSilhouetteColor"), log.find("SetTechnique"));
        EXPECT_EQ(Row(m_World.MultiplyCorrect(m_Camera.GetViewProjectionMatrix())),
                  Floats(shader, "mWorldViewProjection", 16));
        EXPECT_EQ(1, material.GetPassCount());
        // The pass and the effect are closed inside the loop, so that the skinned round begins
        // with nothing left open.
        material.BeginPass(0);
        material.EndPass();
        material.End();
    }
    // Outside the 32 variants the first is drawn.
    ClearLog();
    // 40 lies past 31, where the handle look-up gives null. BeginIndex replaces that with variant
    // 0, so the object is still drawn.
    material.BeginIndex(m_World, false, 40);
    EXPECT_EQ(1u, Lines(Log(), "Effect entity_standard.fx SetTechnique DefaultTechnique0").size());

    // Override lists bind their parameters, then the overrides the effect has.
    CTaMaterialOverrideParametersList& selected = material.GetParameterListSelected();
    // One override is changed and the others keep their defaults, so the log shows both kinds side
    // by side.
    selected.SetModulateColor(CTaRGBA<float>(0.5f, 0.5f, 0.5f, 1.0f));
    ClearLog();
    // The selected list has no parameters of its own here, so the six lines are the overrides
    // alone, in the order they are sent. The self-illumination of 0.2 is logged as 0.200000003,
    // the nearest float written with nine digits.
    selected.Bind(material, shader);
    EXPECT_EQ((std::vector<std::string>{"Effect entity_standard.fx Set bLightingSilhouette = 0",
                                        "Effect entity_standard.fx Set vLightingSilhouetteConstant = 1 0 0 0",
                                        "Effect entity_standard.fx Set vLightingSilhouetteColor = 1 1 1 1",
                                        "Effect entity_standard.fx Set ModulateColor = 0.5 0.5 0.5 1",
                                        "Effect entity_standard.fx Set SaturateColor = 0 0 0 0",
                                        "Effect entity_standard.fx Set SelfIllumColor2 = 0.200000003 0.200000003 0.200000003 1"}),
              Lines(Log(), "Effect entity_standard.fx Set "));
}
