// The global settings: defaults and Reset, the "settings" node in both
// directions, the published members, the paths, the wind phase and the
// language of the user's locale.

#include "TaSceneTestSupport.h"

#include "files/TaResourceTestSupport.h"
#include "project/TaProjectLocale.h"
#include "support/TaTestSupport.h"

#include "core/TaId.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaResourceSettings.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "files/TaStringTableManager.h"
#include "scene/TaGlobalSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace ta_scene_test
{

// All four channels are compared with exact float equality and no tolerance, so the expected
// numbers must be the very floats that were stored, as 0.196078f is for the fog's red. Alpha
// counts too, which makes this the check for the alphas that the file form leaves out.
bool ColorEqual(const CTaRGBA<float>& a, float r, float g, float b, float alpha)
{
    return a.r == r && a.g == g && a.b == b && a.a == alpha;
}

// Takes a snapshot of the object in its file form, so that one string comparison covers every
// attribute, its order and its formatting. Two equal texts say nothing about members that are not
// saved, such as the wind phase, the camera width or the paths; those have to be read through
// their getters.
std::string SettingsText(CTaGlobalSettings& settings)
{
    CTaScriptTree tree;
    // The tree creates the root itself, named "settings", and SerializeTo fills it with the six
    // children that the expected text lists.
    settings.SerializeTo(tree.CreateRootNode(TAID::GetSingleton()->settings));
    CTaScriptTreeSerializerXML xml;
    TTaString<char> text;
    xml.Dump(tree, text);
    // The characters are copied into the returned std::string before the local text and tree go
    // out of scope.
    return text.GetText();
}

// The defaults of a fresh object, written in the file's order: six children,
// "enabled" as text except the wind's integer, fog and ambient alphas left
// out, 19 attributes on "render_if_occluded".
const char* const kDefaultSettings =
    "<settings>\n"
    "    <vertical_fog enabled=\"true\" color_red=\"0.196078\" color_green=\"0.233333\" color_blue=\"0.266667\" "
    "start=\"-100.000000\" end=\"0.000000\"/>\n"
    "    <directional color_red=\"0.150000\" color_green=\"0.150000\" color_blue=\"0.150000\" "
    "color_alpha=\"1.000000\" directional_x=\"-0.532667\" directional_y=\"-0.631308\" directional_z=\"0.775983\"/>\n"
    "    <wind enabled=\"0\" dir_x=\"1.000000\" dir_y=\"0.000000\" dir_z=\"0.000000\" speed=\"0.000000\"/>\n"
    "    <scene_settings ambient_red=\"0.000000\" ambient_green=\"0.000000\" ambient_blue=\"0.000000\" "
    "glow_threshold=\"1.000000\" glow_intensity=\"1.000000\" ssao_intensity=\"0.700000\"/>\n"
    "    <camera offset_x=\"-746.000000\" offset_y=\"-993.000000\" offset_z=\"1086.000000\"/>\n"
    "    <render_if_occluded enabled=\"true\" render_if_occluded_player_mul_color_red=\"0.700000\" "
    "render_if_occluded_player_mul_color_green=\"0.700000\" render_if_occluded_player_mul_color_blue=\"0.700000\" "
    "render_if_occluded_player_add_color_red=\"0.000000\" render_if_occluded_player_add_color_green=\"0.000000\" "
    "render_if_occluded_player_add_color_blue=\"0.100000\" render_if_occluded_enemy_mul_color_red=\"0.700000\" "
    "render_if_occluded_enemy_mul_color_green=\"0.700000\" render_if_occluded_enemy_mul_color_blue=\"0.700000\" "
    "render_if_occluded_enemy_add_color_red=\"0.100000\" render_if_occluded_enemy_add_color_green=\"0.000000\" "
    "render_if_occluded_enemy_add_color_blue=\"0.000000\" render_if_occluded_item_mul_color_red=\"0.700000\" "
    "render_if_occluded_item_mul_color_green=\"0.700000\" render_if_occluded_item_mul_color_blue=\"0.700000\" "
    "render_if_occluded_item_add_color_red=\"0.000000\" render_if_occluded_item_add_color_green=\"0.000000\" "
    "render_if_occluded_item_add_color_blue=\"0.000000\"/>\n"
    "</settings>\n";

// Getters and file text are both needed here. The text proves the saved values to six decimals,
// while the getters reach what it does not hold: alphas, the far plane, display options, debug and
// quit flags, and the language.
TEST(TaGlobalSettings, DefaultsAndReset)
{
    CTaGlobalSettings settings(CTaIdentifier("pool"), CTaIdentifier("name"));
    EXPECT_TRUE(settings.IsVerticalFogEnabled());
    EXPECT_TRUE(ColorEqual(settings.GetVerticalFogColor(), 0.196078f, 0.233333f, 0.266667f, 0.0f));
    EXPECT_EQ(settings.GetVerticalFogStart(), -100.0f);
    // The stored components carry more digits than the file shows: -0.5326666 appears as
    // "-0.532667" in the expected text.
    EXPECT_TRUE(VectorEqual(settings.GetDirectionalLightVector(), CTaVector3(-0.5326666f, -0.6313085f, 0.7759833f)));
    EXPECT_FALSE(settings.IsWindEnabled());
    EXPECT_TRUE(VectorEqual(settings.GetWindDirection(), CTaVector3(1, 0, 0)));
    EXPECT_EQ(settings.GetCameraZFar(), 10000.0f);
    EXPECT_EQ(settings.GetSSAOIntensity(), 0.7f);
    EXPECT_TRUE(VectorEqual(settings.GetCameraOffset(), CTaVector3(-746, -993, 1086)));
    // This alpha of 1 is not written to the file, so the comparison with the expected text could
    // not notice a change in it.
    EXPECT_TRUE(ColorEqual(settings.GetRenderIfOccludedColor(CTaGlobalSettings::e_enemy_add), 0.1f, 0, 0, 1));
    EXPECT_TRUE(settings.GetDisplayOptions() == CTaDisplayOptions());
    EXPECT_TRUE(settings.IsShowDebugInfo());
    EXPECT_FALSE(settings.ShouldQuit());
    EXPECT_EQ(settings.GetCurrentLanguage(), e_language_english);
    EXPECT_EQ(SettingsText(settings), kDefaultSettings);

    // Reset restores the scene values and keeps the engine state.
    settings.SetWindEnabled(true);
    // Wind phase and camera width do not appear in the file text. They are moved off their
    // defaults here so that the getters after Reset can prove they went back to 0 and 5500.
    settings.SetWindPhase(2.0f);
    settings.SetCameraWidth(1.0f);
    settings.SetAmbientColor(CTaRGBA<float>(1, 1, 1, 1));
    // The next three calls change what Reset must leave alone: the debug flag, the quit request
    // and a path. Each gets a value different from a fresh object's, or a Reset that went too far
    // would not be noticed.
    settings.SetShowDebugInfo(false);
    settings.RequestQuit();
    settings.SetResourcePath("Data");
    settings.Reset();
    EXPECT_FALSE(settings.IsWindEnabled());
    EXPECT_EQ(settings.GetWindPhase(), 0.0f);
    EXPECT_EQ(settings.GetCameraWidth(), 5500.0f);
    // The full text also covers the ambient colour, which was set to white above and is not read
    // back by a getter here.
    EXPECT_EQ(SettingsText(settings), kDefaultSettings);
    EXPECT_FALSE(settings.IsShowDebugInfo());
    EXPECT_TRUE(settings.ShouldQuit());
    // The path kept its value, including the backslash that the setter appended to "Data".
    EXPECT_EQ(settings.GetResourcePath(), "Data\\");
    EXPECT_EQ(settings.GetIdentifier(), CTaIdentifier("name"));
    EXPECT_EQ(settings.GetPoolIdentifier(), CTaIdentifier("pool"));
    // The two identifiers given to the constructor survive Reset as well. "NAME" matches "name"
    // because identifiers compare without regard to case.
    EXPECT_TRUE(settings.HashTable_MatchKey(CTaIdentifier("NAME")));

    // Copies take every member, the paths as texts of their own.
    settings.SetWindSpeed(4.0f);
    // The order matters: the copy is made first and the source's path is changed afterwards. If
    // both objects shared one buffer, the copy would now read "Other\".
    CTaGlobalSettings copy(settings);
    settings.SetResourcePath("Other");
    EXPECT_EQ(copy.GetResourcePath(), "Data\\");
    EXPECT_EQ(copy.GetWindSpeed(), 4.0f);
    EXPECT_TRUE(copy.ShouldQuit());
    // The texts are equal although the resource paths now differ, since paths are no part of the
    // "settings" node.
    EXPECT_EQ(SettingsText(copy), SettingsText(settings));
}

// Reading works child by child. An absent child leaves its members as they were, while a present
// one is read in full, with 0 for a float attribute it lacks. A partly filled child therefore does
// not keep the old numbers.
TEST(TaGlobalSettings, ReadingTheSettingsNode)
{
    const TAID* id = TAID::GetSingleton();
    // Only "wind" present: only the wind changes; "2" enables it.
    CTaGlobalSettings settings;
    CTestNode windOnly(id->settings);
    // The child is made with new, handed over by AddChild and not deleted in the test.
    CTaScriptTreeNode* wind = new CTaScriptTreeNode(id->wind);
    wind->AddAttribute(CTaScriptTreeAttribute(id->enabled, "2"));
    wind->AddAttribute(CTaScriptTreeAttribute(id->speed, "3.5"));
    windOnly.AddChild(wind);
    // A child with an unknown name is passed over and does not turn the result into false.
    windOnly.AddChild(new CTaScriptTreeNode(CTaIdentifier("unknown_child")));
    EXPECT_TRUE(settings.SerializeFrom(&windOnly));
    EXPECT_TRUE(settings.IsWindEnabled());
    EXPECT_EQ(settings.GetWindSpeed(), 3.5f);
    // A missing float of a present child reads as 0.
    EXPECT_TRUE(VectorEqual(settings.GetWindDirection(), CTaVector3(0, 0, 0)));
    // To prove that nothing but the wind moved, the same three changes are made by setters on a
    // fresh object and the full texts are compared. The direction is set to zero because the node
    // above had no dir_x, dir_y or dir_z.
    CTaGlobalSettings defaults;
    defaults.SetWindEnabled(true);
    defaults.SetWindSpeed(3.5f);
    defaults.SetWindDirection(CTaVector3(0, 0, 0));
    EXPECT_EQ(SettingsText(settings), SettingsText(defaults));

    // "True" is not "true".
    CTestNode fog(id->settings);
    CTaScriptTreeNode* fogChild = new CTaScriptTreeNode(id->vertical_fog);
    fogChild->AddAttribute(CTaScriptTreeAttribute(id->enabled, "True"));
    fog.AddChild(fogChild);
    // The same object is read a second time, so the wind values from the first node are still in
    // it. This child has no colour, start or end either; the check is about the text of "enabled"
    // alone.
    settings.SerializeFrom(&fog);
    EXPECT_FALSE(settings.IsVerticalFogEnabled());
    EXPECT_EQ(settings.GetVerticalFogColor().a, 0.0f); // untouched alpha

    // Save, then load into a fresh object: every saved value comes back.
    CTaGlobalSettings source;
    // Each value set here differs from its default, apart from the fog's alpha, so a member that
    // was not saved or not loaded would show up in the comparison. The numbers fit in six
    // decimals, which keeps the written form from rounding them to something else.
    source.SetVerticalFogEnabled(false);
    // The alpha stays at its default of 0 because the file has no place for it; another value
    // would be lost on loading.
    source.SetVerticalFogColor(CTaRGBA<float>(0.1f, 0.2f, 0.3f, 0.0f));
    source.SetVerticalFogStart(-5.5f);
    source.SetVerticalFogEnd(12.25f);
    source.SetDirectionalLightVector(CTaVector3(0.5f, -0.25f, 1.0f));
    source.SetDirectionalLightColor(CTaRGBA<float>(0.5f, 0.25f, 0.125f, 0.5f));
    source.SetWindEnabled(true);
    source.SetWindDirection(CTaVector3(0, 1, 0));
    source.SetWindSpeed(7.0f);
    source.SetAmbientColor(CTaRGBA<float>(0.25f, 0.5f, 0.75f, 1.0f));
    source.SetGlowThreshold(0.5f);
    source.SetGlowIntensity(2.0f);
    source.SetSSAOIntensity(0.25f);
    source.SetCameraOffset(CTaVector3(1, 2, 3));
    source.SetRenderIfOccludedEnabled(false);
    // Red and blue depend on the index, so two swapped slots would be found. For the last index,
    // 5, red is 0.125 * 5 = 0.625 and blue is 0.0625 * 5 = 0.3125, the value expected for
    // e_item_add further down.
    for (int i = 0; i < CTaGlobalSettings::e_occluded_color_count; ++i)
        source.SetRenderIfOccludedColor(static_cast<CTaGlobalSettings::EOccludedColor>(i),
                                        CTaRGBA<float>(0.125f * i, 0.5f, 0.0625f * i, 1.0f));
    CTestNode saved(id->settings);
    source.SerializeTo(&saved);
    CTaGlobalSettings loaded;
    loaded.SerializeFrom(&saved);
    EXPECT_EQ(SettingsText(loaded), SettingsText(source));
    // The directional light does save its alpha, as "color_alpha", unlike the fog and ambient
    // colours.
    EXPECT_TRUE(ColorEqual(loaded.GetDirectionalLightColor(), 0.5f, 0.25f, 0.125f, 0.5f));
    EXPECT_EQ(loaded.GetRenderIfOccludedColor(CTaGlobalSettings::e_item_add).b, 0.3125f);
    EXPECT_FALSE(loaded.IsRenderIfOccludedEnabled());

    // Numbers are written with '.' whatever the process locale.
    ta_project_test::CScopedCommaLocale comma;
    // Without a locale that uses a decimal comma, the checks below would pass without testing
    // anything, so the test stops here instead.
    ASSERT_TRUE(comma.IsActive()) << "a comma-decimal locale (de_DE.UTF-8) is needed: run scripts/install-deps.sh";
    CTaGlobalSettings fresh;
    EXPECT_EQ(SettingsText(fresh), kDefaultSettings);
    CTaGlobalSettings reread;
    // The node was filled before the locale changed and is read under the comma locale. A
    // conversion that followed the locale would stop at the '.' and turn 12.25 into 12.
    reread.SerializeFrom(&saved);
    EXPECT_EQ(reread.GetVerticalFogEnd(), 12.25f);
}

// Records are reached by position, so the order in this table is part of what is checked.
// Inserting a member shifts the indexes after it, and both the table and the fixed indexes near
// the end then have to follow.
TEST(TaGlobalSettings, PublishedMembers)
{
    struct SEntry
    {
        const char* name;
        CTaReflectionInformation::EType type;
    };
    typedef CTaReflectionInformation R;
    // Titles are records of their own and take up an index: "Vertical fog" is 0 and its first
    // member is 1. Six titles and 27 members make the 33.
    const SEntry expected[] = {
        {"Vertical fog", R::e_title},        {"vertical_fog_enabled", R::e_bool},
        {"vertical_fog_color", R::e_color},  {"vertical_fog_start", R::e_float},
        {"vertical_fog_end", R::e_float},    {"Directional light", R::e_title},
        {"directional_light_vector", R::e_vector3}, {"directional_light_color", R::e_color},
        {"Wind", R::e_title},                {"wind_enabled", R::e_bool},
        {"wind_speed", R::e_float},          {"wind_direction", R::e_vector3},
        {"wind_phase", R::e_float},          {"Camera", R::e_title},
        {"camera_distance", R::e_float},     {"camera_width", R::e_float},
        {"camera_height", R::e_float},       {"camera_znear", R::e_float},
        {"camera_zfar", R::e_float},         {"camera_offset", R::e_vector3},
        {"Ambient Glow SSAO", R::e_title},   {"ambient_color", R::e_color},
        {"glow_threshold", R::e_float},      {"glow_intensity", R::e_float},
        {"ssao_intensity", R::e_float},      {"Render Occluded", R::e_title},
        {"render_if_occluded_enabled", R::e_bool},
        {"render_if_occluded_player_mul_color", R::e_color},
        {"render_if_occluded_player_add_color", R::e_color},
        {"render_if_occluded_enemy_mul_color", R::e_color},
        {"render_if_occluded_enemy_add_color", R::e_color},
        {"render_if_occluded_item_mul_color", R::e_color},
        {"render_if_occluded_item_add_color", R::e_color},
    };
    CTaGlobalSettings settings;
    const CTaArray<R>& records = settings.GetReflectionInformationArray();
    // This has to be an ASSERT, because the loop and the direct accesses below index up to 32.
    ASSERT_EQ(records.GetCount(), 33);
    // Two calls return the same array and not a new one, so a reference to it stays usable across
    // calls.
    EXPECT_EQ(&records, &settings.GetReflectionInformationArray());
    for (int i = 0; i < 33; ++i)
    {
        EXPECT_EQ(records[i].GetIdentifier(), CTaIdentifier(expected[i].name)) << i;
        EXPECT_EQ(records[i].GetType(), expected[i].type) << i;
    }
    // The records reach the members.
    EXPECT_EQ(records[18].GetValueFloat(&settings), 10000.0f);
    records[12].SetValueFloat(&settings, 1.5f);
    EXPECT_EQ(settings.GetWindPhase(), 1.5f);
    EXPECT_EQ(records[30].GetValueColor(&settings).r, 0.1f);
    EXPECT_EQ(records[32].GetValueColor(&settings).a, 1.0f);
    EXPECT_STREQ(settings.GetRtti().GetName(), "CTaGlobalSettings");
}

TEST(TaGlobalSettings, PathsPhaseAndLanguage)
{
    CTaGlobalSettings settings;
    // The three setters follow one rule: a backslash is appended unless the text already ends in
    // one. An empty path thus becomes a lone backslash, and a final '/' does not count as an
    // ending, so "a\b/" becomes "a\b/\".
    const struct
    {
        const char* given;
        const char* stored;
    } paths[] = {{"", "\\"}, {"Data", "Data\\"}, {"Data\\", "Data\\"}, {"a\\b/", "a\\b/\\"}};
    for (const auto& p : paths)
    {
        SCOPED_TRACE(p.given);
        settings.SetGenericResourcePath(p.given);
        settings.SetResourcePath(p.given);
        settings.SetExpansionResourcePath(p.given);
        EXPECT_EQ(settings.GetGenericResourcePath(), p.stored);
        EXPECT_EQ(settings.GetResourcePath(), p.stored);
        EXPECT_EQ(settings.GetExpansionResourcePath(), p.stored);
    }

    settings.SetWindPhase(6.2f);
    // The phase advances by the time step and wraps at two pi: 6.2 + 0.2 = 6.4, and 6.4 - 6.283185
    // = 0.116815. It moves although the wind speed is still at its default of 0.
    settings.Update(0.2f);
    EXPECT_NEAR(settings.GetWindPhase(), 0.1168f, 1e-4f);

    // The language of the locale: LC_ALL, then LC_MESSAGES, then LANG.
    const struct
    {
        // The first variable with a non-empty text decides, so null and "" both pass the question
        // on to the next one. The country, encoding and "@euro" parts make no difference in these
        // rows. A language without a code of its own, like that of pt_BR, gives English, as do "C"
        // and no variable at all.
        const char* all;
        const char* messages;
        const char* lang;
        ELanguageCode expected;
    } locales[] = {
        {nullptr, nullptr, "es_ES.UTF-8", e_language_spanish},
        {nullptr, nullptr, "pt_BR.UTF-8", e_language_english},
        {nullptr, nullptr, "de_DE", e_language_german},
        {nullptr, nullptr, "C", e_language_english},
        {nullptr, nullptr, nullptr, e_language_english},
        {nullptr, "it_IT", "fr_FR", e_language_italian},
        {"fr_FR.UTF-8", "it_IT", "de_DE", e_language_french},
        {"", "", "de_DE@euro", e_language_german},
    };
    for (const auto& l : locales)
    {
        // All three variables are set for each row, or the environment of the machine running the
        // test could decide the result.
        ta_test_support::CScopedEnvironment all("LC_ALL", l.all);
        ta_test_support::CScopedEnvironment messages("LC_MESSAGES", l.messages);
        ta_test_support::CScopedEnvironment lang("LANG", l.lang);
        EXPECT_EQ(CTaGlobalSettings::RetrievePlatformLanguage(), l.expected)
            << (l.all ? l.all : "-") << " " << (l.messages ? l.messages : "-") << " " << (l.lang ? l.lang : "-");
    }

    // The language names the current string table.
    CTaGlobalSettings* global = CTaGlobalSettings::GetInstance();
    // The instance is shared by the whole process, so its language is remembered and put back at
    // the end. The checks in between are EXPECTs, which carry on after a failure, so the last line
    // is still reached.
    const ELanguageCode previous = global->GetCurrentLanguage();
    global->SetCurrentLanguage(e_language_spanish);
    EXPECT_EQ(CTaStringTableManager::GetInstance()->GetCurrentStringTable(), TAID::GetSingleton()->spanish);
    global->SetCurrentLanguage(e_language_italian);
    EXPECT_EQ(CTaStringTableManager::GetInstance()->GetCurrentStringTable(), CTaIdentifier("italian"));
    global->SetCurrentLanguage(previous);
}

// The resource layer below reads the language and the resource paths of the
// process-wide settings, as they are when it asks; another settings object
// does not take their place.
TEST(TaGlobalSettings, HandsTheResourceLayerItsLanguageAndPaths)
{
    CTaGlobalSettings* global = CTaGlobalSettings::GetInstance();
    // A full copy with path texts of its own, so the changes below do not reach it.
    const CTaGlobalSettings previous = *global;

    CTaGlobalSettings local;
    // The local object gets values that differ from the global ones, so an answer of German or
    // "Local\" would show that the wrong object was asked.
    local.SetCurrentLanguage(e_language_german);
    local.SetResourcePath("Local");
    global->SetCurrentLanguage(e_language_french);
    global->SetResourcePath("Data");
    global->SetExpansionResourcePath("Expansion");
    const ITaResourceSettings& read = TaGetResourceSettings();
    EXPECT_EQ(read.GetCurrentLanguage(), e_language_french);
    EXPECT_STREQ(read.GetResourcePath().GetText(), "Data\\");
    EXPECT_STREQ(read.GetExpansionResourcePath().GetText(), "Expansion\\");
    // The path is changed after the first read and then asked for again, which would expose a
    // value cached at the first call.
    global->SetResourcePath("Other");
    EXPECT_STREQ(TaGetResourceSettings().GetResourcePath().GetText(), "Other\\");

    *global = previous;
    // The assignment has put the members back. The language goes through its setter once more
    // because that call also selects the string table, as the previous test shows.
    global->SetCurrentLanguage(previous.GetCurrentLanguage());
}

} // namespace ta_scene_test
