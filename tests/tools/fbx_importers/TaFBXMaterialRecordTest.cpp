// What the mesh importer takes from an FBX material: the effect chosen from
// the project's shader files, the texture records of its properties and the
// parameter names, on materials built through the layer in memory.
#include "TaFBXSharedTestSupport.h"

#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXShared/TaFBXMaterialRecord.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ta_fbx_test;

class TaFBXEffects : public ta_test_support::TempFolderTest
{
protected:
    TaFBXEffects() : TempFolderTest("ta_fbx_effects_") {}
};

TEST_F(TaFBXEffects, EffectIsTheLongestKnownPrefixOfTheMaterialName)
{
    WriteText("Shaders/standard_3d.fx", "");
    WriteText("Shaders/skin/standard_3d_skin.fx", "");
    WriteText("Shaders/skin/notes.txt", "");
    WriteText("Shaders/upper.FX", ""); // the extension compares with case
    WriteText("Shaders/glass.fxo", "");
    std::vector<std::string> effects;
    TaFBXListEffects((Path("Shaders") + "/").c_str(), effects);
    EXPECT_EQ(effects, (std::vector<std::string>{"standard_3d_skin", "standard_3d"}));

    const struct
    {
        const char* Material;
        const char* Effect;
    } cases[] = {
        {"standard_3d_skin_body", "standard_3d_skin"},
        {"standard_3dx", "standard_3d"},
        {"standard_3d", "standard_3d"},
        {"Standard_3d", "entity_standard"}, // the names compare with case
        {"standard_3", "entity_standard"},
        {"Body", "entity_standard"},
        {"", "entity_standard"},
    };
    CSkinScene scene;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Material);
        STaFBXMaterialRecord record;
        record.SetFromFbxMaterial(CTaFBXSurfaceMaterial::Create(scene.Scene(), c.Material), effects);
        EXPECT_EQ(record.Name, c.Material);
        EXPECT_EQ(record.EffectName, c.Effect);
        EXPECT_TRUE(record.HasVertices);
    }

    TaFBXListEffects(Path("missing").c_str(), effects);
    EXPECT_TRUE(effects.empty());
}

TEST(TaFBXMaterialRecord, TexturesOfTheTwentyPropertiesInPropertyOrder)
{
    CSkinScene scene;
    CTaFBXSurfaceMaterial* material = CTaFBXSurfaceMaterial::Create(scene.Scene(), "wall");
    auto texture = [&scene](const char* name, const char* relative) {
        CTaFBXFileTexture* t = CTaFBXFileTexture::Create(scene.Scene(), name);
        t->SetRelativeFileName(relative);
        t->SetFileName((std::string("C:\\art\\") + relative).c_str());
        return t;
    };
    CTaFBXFileTexture* normal = texture("normal", "maps/wall_nrm.png");
    CTaFBXFileTexture* brick = texture("brick", "textures\\Brick Wall.PNG");
    CTaFBXFileTexture* spec = texture("dup", "spec.png");
    CTaFBXFileTexture* otherDup = texture("dup", "other.png");
    // Connected out of property order: records follow the property table.
    material->ConnectTexture("NormalMap", normal);
    material->ConnectTexture("DiffuseColor", brick);
    material->ConnectTexture("SpecularColor", otherDup); // later property: the first dup wins
    material->ConnectTexture("Bump", spec);
    material->ConnectTexture("ReflectionColor", brick); // the same object twice is kept twice
    material->ConnectTexture("3dsMax|main|base_color_map", texture("pbr", "pbr.png")); // none of the twenty

    STaFBXMaterialRecord record;
    record.SetFromFbxMaterial(material, {});
    EXPECT_EQ(record.EffectName, "entity_standard");
    struct SExpected
    {
        const char* Property;
        const char* Texture;
        const char* Relative;
        const char* Identifier;
    };
    const SExpected expected[] = {
        {"Bump", "dup", "spec.png", "spec.tga"},
        {"DiffuseColor", "brick", "textures\\Brick Wall.PNG", "brick wall.tga"},
        {"NormalMap", "normal", "maps/wall_nrm.png", "wall_nrm.tga"},
        {"ReflectionColor", "brick", "textures\\Brick Wall.PNG", "brick wall.tga"},
    };
    ASSERT_EQ(record.TextureRecords.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i);
        const STaFBXTextureRecord& r = record.TextureRecords[i];
        EXPECT_EQ(r.Property, expected[i].Property);
        EXPECT_EQ(r.Channel, expected[i].Property);
        EXPECT_EQ(r.TextureName, expected[i].Texture);
        EXPECT_EQ(r.RelativeFileName, expected[i].Relative);
        EXPECT_EQ(r.FileName, std::string("C:\\art\\") + expected[i].Relative);
        EXPECT_EQ(r.TextureIdentifier, expected[i].Identifier);
    }
    EXPECT_EQ(record.TexturesByName.at("dup"), spec);
    EXPECT_EQ(record.TexturesByName.size(), 3u);
    EXPECT_EQ(record.TexturesByProperty.at("ReflectionColor").front(), brick);
    EXPECT_EQ(record.TexturesByProperty.count("SpecularColor"), 0u);

    // A fresh call replaces everything.
    record.SetFromFbxMaterial(CTaFBXSurfaceMaterial::Create(scene.Scene(), "bare"), {});
    EXPECT_EQ(record.Name, "bare");
    EXPECT_TRUE(record.TextureRecords.empty());
    EXPECT_TRUE(record.TexturesByName.empty());
}

TEST(TaFBXMaterialRecord, ParameterNames)
{
    const struct
    {
        const char* Property;
        const char* Parameter;
    } cases[] = {
        {"DiffuseColor", "DiffuseMap"},       {"NormalMap", "NormalMap"},     {"TransparentColor", "OpacityMap"},
        {"SpecularColor", "SpecularMap"},     {"Bump", "Bump"},               {"EmissiveColor", "EmissiveColor"},
        {"diffusecolor", "diffusecolor"},     {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TaFBXGetMaterialParameterName(c.Property), c.Parameter) << c.Property;
}
