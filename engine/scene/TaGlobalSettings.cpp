/*
 * Keeps the settings for fog, light, wind, camera, glow and occluded rendering: their defaults, a
 * property sheet that describes members by byte offset, and their conversion to and from
 * script-tree nodes. Every construction runs Reset and installs an adapter through which the
 * resource layer reads language and paths from the singleton. SerializeTo and SerializeFrom must
 * agree on child names, attribute keys and the form of each flag. The property sheet is a separate
 * list, so a new member has to be entered there and in both conversions to be shown, saved and
 * loaded. The last functions handle path endings and the choice of language.
 */
#include "scene/TaGlobalSettings.h"

#include "core/TaId.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaStringTableManager.h"
#include "platform/os/TaOsSystem.h"

#include <cmath>
#include <string>

namespace
{
typedef CTaReflectionInformation R;

// One member of the property sheet; a title has no member.
void TaGlobalSettingsRecord(CTaArray<R>& records, const char* name, R::EType type, int32_t offset)
{
    records.Add(R(CTaIdentifier(name), type, offset, nullptr, nullptr, nullptr, nullptr, nullptr));
}

// The colour components as (attribute, component) pairs for a node.
struct SColorAttribute
{
    // The pairs also carry plain floats such as the fog's start or the wind speed. Both pointers
    // refer to longer-lived objects, the identifier in TAID and the float in the settings. The
    // float pointer is not const because reading writes through it, which is also why SerializeTo
    // cannot be a const method as it stands.
    const CTaIdentifier* attribute;
    float* component;
};

void TaGlobalSettingsWriteFloats(CTaScriptTreeNode* node, std::initializer_list<SColorAttribute> values)
{
    for (const SColorAttribute& value : values)
        node->AddAttribute(CTaScriptTreeAttribute(*value.attribute, *value.component));
}

// A missing float attribute of a present child reads as 0.
void TaGlobalSettingsReadFloats(const CTaScriptTreeNode* node, std::initializer_list<SColorAttribute> values)
{
    for (const SColorAttribute& value : values)
        *value.component = node->GetAttributeValueAsFloat(*value.attribute);
}

const CTaIdentifier& OccludedKey(int color, int channel)
{
    const TAID* id = TAID::GetSingleton();
    // The rows must keep the order of the occluded colour indices, because the save and load loops
    // pass their counter straight in. A seventh colour needs a seventh row here.
    const CTaIdentifier* keys[6][3] = {
        {&id->render_if_occluded_player_mul_color_red, &id->render_if_occluded_player_mul_color_green,
         &id->render_if_occluded_player_mul_color_blue},
        {&id->render_if_occluded_player_add_color_red, &id->render_if_occluded_player_add_color_green,
         &id->render_if_occluded_player_add_color_blue},
        {&id->render_if_occluded_enemy_mul_color_red, &id->render_if_occluded_enemy_mul_color_green,
         &id->render_if_occluded_enemy_mul_color_blue},
        {&id->render_if_occluded_enemy_add_color_red, &id->render_if_occluded_enemy_add_color_green,
         &id->render_if_occluded_enemy_add_color_blue},
        {&id->render_if_occluded_item_mul_color_red, &id->render_if_occluded_item_mul_color_green,
         &id->render_if_occluded_item_mul_color_blue},
        {&id->render_if_occluded_item_add_color_red, &id->render_if_occluded_item_add_color_green,
         &id->render_if_occluded_item_add_color_blue},
    };
    // The table is a local, but the reference leads to the identifier inside TAID, so it stays
    // valid after the return; the braces in the callers take its address.
    return *keys[color][channel];
}

// What the resource layer reads of the process-wide settings, read when it
// asks.
class CTaGlobalResourceSettings final : public ITaResourceSettings
{
public:
    ELanguageCode GetCurrentLanguage() const override
    {
        return CTaGlobalSettings::GetInstance()->GetCurrentLanguage();
    }
    const TTaString<char>& GetResourcePath() const override
    {
        return CTaGlobalSettings::GetInstance()->GetResourcePath();
    }
    const TTaString<char>& GetExpansionResourcePath() const override
    {
        return CTaGlobalSettings::GetInstance()->GetExpansionResourcePath();
    }
};

// Holds no data of its own. Static storage matters, since the resource layer is given its address
// and uses it after the constructor that passed it has returned.
const CTaGlobalResourceSettings s_globalResourceSettings;
} // namespace

// Every construction hands the process-wide settings down to the resource
// layer: before any settings exist, that layer's defaults are these defaults.
CTaGlobalSettings::CTaGlobalSettings()
{
    Reset();
    // The adapter asks the singleton, not the object being built here, so constructing a second
    // settings object does not redirect the resource layer to that object's language or paths.
    TaSetResourceSettings(&s_globalResourceSettings);
}

CTaGlobalSettings::CTaGlobalSettings(const CTaIdentifier& pool, const CTaIdentifier& identifier)
    : m_poolIdentifier(pool), m_identifier(identifier)
{
    Reset();
    TaSetResourceSettings(&s_globalResourceSettings);
}

// Restores the defaults of the scene values only. The language, the resource paths and the two
// identifiers are not touched, so the second constructor can set its identifiers before calling
// this.
void CTaGlobalSettings::Reset()
{
    m_bVerticalFogEnabled = true;
    // Alpha is 0 here, unlike in the other default colours, and it is not part of the saved form,
    // so loading leaves it as it is.
    m_verticalFogColor = CTaRGBA<float>(0.196078f, 0.233333f, 0.266667f, 0.0f);
    m_fVerticalFogStart = -100.0f;
    m_fVerticalFogEnd = 0.0f;
    m_directionalLightVector = CTaVector3(-0.5326666f, -0.6313085f, 0.7759833f);
    m_directionalLightColor = CTaRGBA<float>(0.15f, 0.15f, 0.15f, 1.0f);
    m_bWindEnabled = false;
    m_fWindSpeed = 0.0f;
    m_windDirection = CTaVector3(1.0f, 0.0f, 0.0f);
    m_fWindPhase = 0.0f;
    m_fCameraDistance = 7000.0f;
    m_fCameraWidth = 5500.0f;
    m_fCameraHeight = 5500.0f;
    m_fCameraZNear = 2000.0f;
    m_fCameraZFar = 10000.0f;
    m_ambientColor = CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f);
    m_fGlowThreshold = 1.0f;
    m_fGlowIntensity = 1.0f;
    m_fSSAOIntensity = 0.7f;
    m_cameraOffset = CTaVector3(-746.0f, -993.0f, 1086.0f);
    m_bRenderIfOccludedEnabled = true;
    // The three kinds share one multiply colour and differ in what is added: 0.1 of blue for the
    // player, 0.1 of red for enemies, nothing for items.
    const CTaRGBA<float> multiply(0.7f, 0.7f, 0.7f, 1.0f);
    m_occludedColors[e_player_mul] = multiply;
    m_occludedColors[e_player_add] = CTaRGBA<float>(0.0f, 0.0f, 0.1f, 1.0f);
    m_occludedColors[e_enemy_mul] = multiply;
    m_occludedColors[e_enemy_add] = CTaRGBA<float>(0.1f, 0.0f, 0.0f, 1.0f);
    m_occludedColors[e_item_mul] = multiply;
    m_occludedColors[e_item_add] = CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f);
}

void CTaGlobalSettings::Update(float elapsed)
{
    // The phase is kept within one full turn (2 pi) so that the float does not grow and lose
    // precision over a long session. At 6.2 an elapsed time of 0.1 gives 6.3, which wraps to about
    // 0.017; a step longer than a turn also wraps correctly, since fmod removes every whole turn.
    // The phase advances by time alone: neither the wind speed nor the enabled flag enters here.
    m_fWindPhase = std::fmod(m_fWindPhase + elapsed, 6.2831855f);
}

const CTaArray<CTaReflectionInformation>& CTaGlobalSettings::GetReflectionInformationArray() const
{
    // Built once, on the first call, and shared by every settings object: the records hold offsets
    // into the class and no values, so they fit any instance. The lambda sits inside a member
    // function and can therefore name private members. Records stay in the order they are added,
    // each title ahead of the members it heads.
    static const CTaArray<R> s_aRecords = [] {
        CTaArray<R> r;
        typedef CTaGlobalSettings S;
        // The 0 of a title is only a filler. A reader of the records must test the type before
        // using the offset, because 0 would otherwise point at the start of the object.
        TaGlobalSettingsRecord(r, "Vertical fog", R::e_title, 0);
        TaGlobalSettingsRecord(r, "vertical_fog_enabled", R::e_bool, TA_REFLECTION_OFFSET(S, m_bVerticalFogEnabled));
        TaGlobalSettingsRecord(r, "vertical_fog_color", R::e_color, TA_REFLECTION_OFFSET(S, m_verticalFogColor));
        TaGlobalSettingsRecord(r, "vertical_fog_start", R::e_float, TA_REFLECTION_OFFSET(S, m_fVerticalFogStart));
        TaGlobalSettingsRecord(r, "vertical_fog_end", R::e_float, TA_REFLECTION_OFFSET(S, m_fVerticalFogEnd));
        TaGlobalSettingsRecord(r, "Directional light", R::e_title, 0);
        TaGlobalSettingsRecord(r, "directional_light_vector", R::e_vector3,
                               TA_REFLECTION_OFFSET(S, m_directionalLightVector));
        TaGlobalSettingsRecord(r, "directional_light_color", R::e_color,
                               TA_REFLECTION_OFFSET(S, m_directionalLightColor));
        TaGlobalSettingsRecord(r, "Wind", R::e_title, 0);
        TaGlobalSettingsRecord(r, "wind_enabled", R::e_bool, TA_REFLECTION_OFFSET(S, m_bWindEnabled));
        TaGlobalSettingsRecord(r, "wind_speed", R::e_float, TA_REFLECTION_OFFSET(S, m_fWindSpeed));
        TaGlobalSettingsRecord(r, "wind_direction", R::e_vector3, TA_REFLECTION_OFFSET(S, m_windDirection));
        TaGlobalSettingsRecord(r, "wind_phase", R::e_float, TA_REFLECTION_OFFSET(S, m_fWindPhase));
        TaGlobalSettingsRecord(r, "Camera", R::e_title, 0);
        TaGlobalSettingsRecord(r, "camera_distance", R::e_float, TA_REFLECTION_OFFSET(S, m_fCameraDistance));
        TaGlobalSettingsRecord(r, "camera_width", R::e_float, TA_REFLECTION_OFFSET(S, m_fCameraWidth));
        TaGlobalSettingsRecord(r, "camera_height", R::e_float, TA_REFLECTION_OFFSET(S, m_fCameraHeight));
        TaGlobalSettingsRecord(r, "camera_znear", R::e_float, TA_REFLECTION_OFFSET(S, m_fCameraZNear));
        TaGlobalSettingsRecord(r, "camera_zfar", R::e_float, TA_REFLECTION_OFFSET(S, m_fCameraZFar));
        TaGlobalSettingsRecord(r, "camera_offset", R::e_vector3, TA_REFLECTION_OFFSET(S, m_cameraOffset));
        TaGlobalSettingsRecord(r, "Ambient Glow SSAO", R::e_title, 0);
        TaGlobalSettingsRecord(r, "ambient_color", R::e_color, TA_REFLECTION_OFFSET(S, m_ambientColor));
        TaGlobalSettingsRecord(r, "glow_threshold", R::e_float, TA_REFLECTION_OFFSET(S, m_fGlowThreshold));
        TaGlobalSettingsRecord(r, "glow_intensity", R::e_float, TA_REFLECTION_OFFSET(S, m_fGlowIntensity));
        TaGlobalSettingsRecord(r, "ssao_intensity", R::e_float, TA_REFLECTION_OFFSET(S, m_fSSAOIntensity));
        TaGlobalSettingsRecord(r, "Render Occluded", R::e_title, 0);
        TaGlobalSettingsRecord(r, "render_if_occluded_enabled", R::e_bool,
                               TA_REFLECTION_OFFSET(S, m_bRenderIfOccludedEnabled));
        // The position in this list is the colour's index, as the offset below is computed from
        // it, so the names must keep the same order as the rows of OccludedKey. If the count grew
        // without a new name here, the last entry would be a null pointer.
        const char* colours[e_occluded_color_count] = {
            "render_if_occluded_player_mul_color", "render_if_occluded_player_add_color",
            "render_if_occluded_enemy_mul_color",  "render_if_occluded_enemy_add_color",
            "render_if_occluded_item_mul_color",   "render_if_occluded_item_add_color"};
        const int32_t first = TA_REFLECTION_OFFSET(S, m_occludedColors);
        // Steps through the colour array by element size instead of naming each element. With 16
        // bytes per colour, index 3 lies at first + 48, the enemy add colour. This relies on the
        // colours lying side by side in one array.
        for (int i = 0; i < e_occluded_color_count; ++i)
            TaGlobalSettingsRecord(r, colours[i], R::e_color,
                                   first + i * static_cast<int32_t>(sizeof(CTaRGBA<float>)));
        return r;
    }();
    return s_aRecords;
}

// Writes one child per group of settings under the given node, which must not be null. Only what
// has an attribute below survives a save and load; other members keep whatever value the loading
// object already has.
bool CTaGlobalSettings::SerializeTo(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    // The child is attached before it has any attributes, and the caller fills it afterwards
    // through the returned pointer. This depends on the tree keeping this very node, and nothing
    // here deletes it.
    auto child = [node](const CTaIdentifier& name) {
        CTaScriptTreeNode* added = new CTaScriptTreeNode(name);
        node->AddChild(added);
        return added;
    };
    auto flag = [](bool value) { return value ? "true" : "false"; };

    CTaScriptTreeNode* fog = child(id->vertical_fog);
    // The flag is stored as the text "true" or "false", because SerializeFrom compares this
    // child's attribute with the text "true".
    fog->AddAttribute(CTaScriptTreeAttribute(id->enabled, flag(m_bVerticalFogEnabled)));
    TaGlobalSettingsWriteFloats(fog, {{&id->color_red, &m_verticalFogColor.r},
                                      {&id->color_green, &m_verticalFogColor.g},
                                      {&id->color_blue, &m_verticalFogColor.b},
                                      {&id->start, &m_fVerticalFogStart},
                                      {&id->end, &m_fVerticalFogEnd}});

    // The one colour here saved with its alpha; fog, ambient and occluded colours store red, green
    // and blue only.
    CTaScriptTreeNode* directional = child(id->directional);
    TaGlobalSettingsWriteFloats(directional, {{&id->color_red, &m_directionalLightColor.r},
                                              {&id->color_green, &m_directionalLightColor.g},
                                              {&id->color_blue, &m_directionalLightColor.b},
                                              {&id->color_alpha, &m_directionalLightColor.a},
                                              {&id->directional_x, &m_directionalLightVector.x},
                                              {&id->directional_y, &m_directionalLightVector.y},
                                              {&id->directional_z, &m_directionalLightVector.z}});

    CTaScriptTreeNode* wind = child(id->wind);
    // Unlike the fog and occluded flags, this one is stored as the number 1 or 0, and
    // SerializeFrom reads it back as an integer. Changing the form on one side alone would break
    // reloading.
    wind->AddAttribute(CTaScriptTreeAttribute(id->enabled, m_bWindEnabled ? 1 : 0));
    // The phase is not written: it is a running value that Update moves on each time, so a load
    // leaves it where it was.
    TaGlobalSettingsWriteFloats(wind, {{&id->dir_x, &m_windDirection.x},
                                       {&id->dir_y, &m_windDirection.y},
                                       {&id->dir_z, &m_windDirection.z},
                                       {&id->speed, &m_fWindSpeed}});

    CTaScriptTreeNode* scene = child(id->scene_settings);
    TaGlobalSettingsWriteFloats(scene, {{&id->ambient_red, &m_ambientColor.r},
                                        {&id->ambient_green, &m_ambientColor.g},
                                        {&id->ambient_blue, &m_ambientColor.b},
                                        {&id->glow_threshold, &m_fGlowThreshold},
                                        {&id->glow_intensity, &m_fGlowIntensity},
                                        {&id->ssao_intensity, &m_fSSAOIntensity}});

    // Only the offset is saved. Distance, width, height and the two z limits appear in the
    // property sheet but not in the tree, so loading leaves them unchanged.
    CTaScriptTreeNode* camera = child(id->camera);
    TaGlobalSettingsWriteFloats(camera, {{&id->offset_x, &m_cameraOffset.x},
                                         {&id->offset_y, &m_cameraOffset.y},
                                         {&id->offset_z, &m_cameraOffset.z}});

    CTaScriptTreeNode* occluded = child(id->render_if_occluded);
    occluded->AddAttribute(CTaScriptTreeAttribute(id->enabled, flag(m_bRenderIfOccludedEnabled)));
    // All six colours go onto the same node, 6 x 3 = 18 floats, told apart only by their keys;
    // this is why each channel has an identifier of its own and the shared colour keys are not
    // used.
    for (int i = 0; i < e_occluded_color_count; ++i)
    {
        TaGlobalSettingsWriteFloats(occluded, {{&OccludedKey(i, 0), &m_occludedColors[i].r},
                                               {&OccludedKey(i, 1), &m_occludedColors[i].g},
                                               {&OccludedKey(i, 2), &m_occludedColors[i].b}});
    }
    return true;
}

// Reads the groups back by child name, in whatever order they come. Children with other names are
// skipped, and if a group occurs twice the later one wins. Every path returns true, a null node
// included, so the result does not tell whether anything was read.
bool CTaGlobalSettings::SerializeFrom(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    if (!node)
        return true;
    // Nothing is reset first, so an absent group and an absent attribute differ. Without a camera
    // child the offset keeps its value, after Reset (-746, -993, 1086); a camera child holding
    // just offset_x = 10 gives (10, 0, 0). A caller who wants defaults for absent groups must call
    // Reset before loading.
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = node->GetChild(i);
        const CTaIdentifier& name = child->GetIdentifier();
        // Worked out for every child but used only by the fog and occluded groups. Any text other
        // than "true" switches them off, so a "1", as the wind group stores it, would not do here.
        const bool enabledText = child->GetAttributeValueAsString(id->enabled) == "true";
        if (name == id->vertical_fog)
        {
            m_bVerticalFogEnabled = enabledText;
            TaGlobalSettingsReadFloats(child, {{&id->color_red, &m_verticalFogColor.r},
                                               {&id->color_green, &m_verticalFogColor.g},
                                               {&id->color_blue, &m_verticalFogColor.b},
                                               {&id->start, &m_fVerticalFogStart},
                                               {&id->end, &m_fVerticalFogEnd}});
        }
        else if (name == id->directional)
        {
            TaGlobalSettingsReadFloats(child, {{&id->directional_x, &m_directionalLightVector.x},
                                               {&id->directional_y, &m_directionalLightVector.y},
                                               {&id->directional_z, &m_directionalLightVector.z},
                                               {&id->color_red, &m_directionalLightColor.r},
                                               {&id->color_green, &m_directionalLightColor.g},
                                               {&id->color_blue, &m_directionalLightColor.b},
                                               {&id->color_alpha, &m_directionalLightColor.a}});
        }
        else if (name == id->wind)
        {
            // Any number other than 0 switches the wind on.
            m_bWindEnabled = child->GetAttributeValueAsInt(id->enabled) != 0;
            TaGlobalSettingsReadFloats(child, {{&id->dir_x, &m_windDirection.x},
                                               {&id->dir_y, &m_windDirection.y},
                                               {&id->dir_z, &m_windDirection.z},
                                               {&id->speed, &m_fWindSpeed}});
        }
        else if (name == id->scene_settings)
        {
            TaGlobalSettingsReadFloats(child, {{&id->ambient_red, &m_ambientColor.r},
                                               {&id->ambient_green, &m_ambientColor.g},
                                               {&id->ambient_blue, &m_ambientColor.b},
                                               {&id->glow_threshold, &m_fGlowThreshold},
                                               {&id->glow_intensity, &m_fGlowIntensity},
                                               {&id->ssao_intensity, &m_fSSAOIntensity}});
        }
        else if (name == id->camera)
        {
            TaGlobalSettingsReadFloats(child, {{&id->offset_x, &m_cameraOffset.x},
                                               {&id->offset_y, &m_cameraOffset.y},
                                               {&id->offset_z, &m_cameraOffset.z}});
        }
        else if (name == id->render_if_occluded)
        {
            m_bRenderIfOccludedEnabled = enabledText;
            // Mirrors the loop in SerializeTo with the same keys. Alpha has none, so each colour
            // keeps the alpha it had, 1 after Reset.
            for (int c = 0; c < e_occluded_color_count; ++c)
            {
                TaGlobalSettingsReadFloats(child, {{&OccludedKey(c, 0), &m_occludedColors[c].r},
                                                   {&OccludedKey(c, 1), &m_occludedColors[c].g},
                                                   {&OccludedKey(c, 2), &m_occludedColors[c].b}});
            }
        }
    }
    return true;
}

TTaString<char> CTaGlobalSettings::WithSeparator(const TTaString<char>& path)
{
    const int32_t length = path.GetLength();
    // The length test comes first because an empty path has no last character and the index would
    // be -1. A path such as "data" gains a backslash, one that already ends in a backslash is
    // returned unchanged, and an empty path becomes a single backslash.
    if (length > 0 && path.GetText()[length - 1] == '\\')
        return path;
    return path + "\\";
}

const CTaIdentifier& CTaGlobalSettings::GetLanguageIdentifier(ELanguageCode language)
{
    const TAID* id = TAID::GetSingleton();
    switch (language)
    {
    case e_language_german: return id->german;
    case e_language_english: return id->english;
    case e_language_spanish: return id->spanish;
    case e_language_french: return id->french;
    case e_language_italian: return id->italian;
    }
    // Reached for any code outside the five cases, so the function still returns a reference to an
    // identifier held by TAID. A new language needs a case here and a prefix in
    // RetrievePlatformLanguage.
    return id->empty_identifier;
}

void CTaGlobalSettings::SetCurrentLanguage(ELanguageCode language)
{
    // Stored before the string table is switched, so that when this object is the singleton,
    // anything asking the resource adapter during the switch already gets the new language.
    m_eCurrentLanguage = language;
    CTaStringTableManager::GetInstance()->SetCurrentStringTable(GetLanguageIdentifier(language));
}

// Only reports a language and changes nothing; SetCurrentLanguage has to be called with the result
// for it to take effect.
ELanguageCode CTaGlobalSettings::RetrievePlatformLanguage()
{
    // The platform gives "language-REGION" ("es-ES"), empty for "C" or none.
    const std::string locale = TaOsGetLocaleName();
    // Only the language part counts: "es-ES" and "es-MX" both give "es". An empty locale is no
    // special case, since substr at position 0 of an empty string is allowed and gives an empty
    // prefix. That matches none of the tests and ends in English, as does a language without a
    // case here, such as "pt-BR".
    const std::string prefix = locale.substr(0, 2);
    if (prefix == "fr")
        return e_language_french;
    if (prefix == "es")
        return e_language_spanish;
    if (prefix == "de")
        return e_language_german;
    if (prefix == "it")
        return e_language_italian;
    return e_language_english;
}
