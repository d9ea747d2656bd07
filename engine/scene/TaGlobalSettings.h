// CTaGlobalSettings: the process-wide scene settings. It holds the values a
// level carries in its "settings" node (vertical fog, directional light,
// wind, scene lighting and glow, camera values, the colours of objects drawn
// while occluded) and engine-wide state that no level saves: the display
// options handed to the application, the show-debug-info switch, the three
// resource paths, the quit request and the current language (the string
// tables load the table of that language).
//
// The editor shows the scene values as a property sheet through the
// reflection information. Resource paths always end with "\": every folder
// and big file of the resource managers is such a path followed by a name.
//
// Created on the first GetInstance; lives until the process ends. About 300
// bytes and three texts. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaReflectionInformation.h"
#include "core/TaRtti.h"
#include "core/TaRttiRecords.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResourceSettings.h"
#include "math/TaColor.h"
#include "math/TaVector3.h"
#include "render/TaDisplayOptions.h"

#include <cstdint>

class CTaScriptTreeNode;


class CTaGlobalSettings : public CTaSingleton<CTaGlobalSettings>
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaGlobalSettings;

    // The defaults (see TaGlobalSettings.cpp); the second form names the object.
    CTaGlobalSettings();
    CTaGlobalSettings(const CTaIdentifier& pool, const CTaIdentifier& identifier);
    // Every member, the paths as new texts.
    CTaGlobalSettings(const CTaGlobalSettings& other) = default;
    CTaGlobalSettings& operator=(const CTaGlobalSettings& other) = default;
    virtual ~CTaGlobalSettings() = default;

    // --- virtual operations -------------------------------------------------------
    // Reads the children of a "settings" node; a missing child keeps its
    // values, a missing attribute of a present child reads as 0 or false. True.
    virtual bool SerializeFrom(CTaScriptTreeNode* node);
    // Appends the six children of a "settings" node. True.
    virtual bool SerializeTo(CTaScriptTreeNode* node);
    virtual const CTaRTTI& GetRtti() const { return TYPE; }
    // The 33 entries of the property sheet (groups and members).
    virtual const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const;

    // The scene values back to their defaults; identifiers, display options,
    // debug switch, paths, quit request and language stay.
    void Reset();
    // Does nothing.
    void Release() {}
    // Wind phase := fmod(phase + elapsed seconds, 2 pi).
    void Update(float elapsed);

    // --- identity ---------------------------------------------------------------
    const CTaIdentifier& GetPoolIdentifier() const { return m_poolIdentifier; }
    void SetPoolIdentifier(const CTaIdentifier& pool) { m_poolIdentifier = pool; }
    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }
    const CTaIdentifier& HashTable_GetKey() const { return m_identifier; }
    bool HashTable_MatchKey(const CTaIdentifier& key) const { return m_identifier == key; }

    // --- scene values -------------------------------------------------------------
    bool IsVerticalFogEnabled() const { return m_bVerticalFogEnabled; }
    void SetVerticalFogEnabled(bool enabled) { m_bVerticalFogEnabled = enabled; }
    const CTaRGBA<float>& GetVerticalFogColor() const { return m_verticalFogColor; }
    void SetVerticalFogColor(const CTaRGBA<float>& colour) { m_verticalFogColor = colour; }
    float GetVerticalFogStart() const { return m_fVerticalFogStart; }
    void SetVerticalFogStart(float start) { m_fVerticalFogStart = start; }
    float GetVerticalFogEnd() const { return m_fVerticalFogEnd; }
    void SetVerticalFogEnd(float end) { m_fVerticalFogEnd = end; }
    // Not normalised.
    const CTaVector3& GetDirectionalLightVector() const { return m_directionalLightVector; }
    void SetDirectionalLightVector(const CTaVector3& vector) { m_directionalLightVector = vector; }
    const CTaRGBA<float>& GetDirectionalLightColor() const { return m_directionalLightColor; }
    void SetDirectionalLightColor(const CTaRGBA<float>& colour) { m_directionalLightColor = colour; }
    bool IsWindEnabled() const { return m_bWindEnabled; }
    void SetWindEnabled(bool enabled) { m_bWindEnabled = enabled; }
    float GetWindSpeed() const { return m_fWindSpeed; }
    void SetWindSpeed(float speed) { m_fWindSpeed = speed; }
    const CTaVector3& GetWindDirection() const { return m_windDirection; }
    void SetWindDirection(const CTaVector3& direction) { m_windDirection = direction; }
    // Radians.
    float GetWindPhase() const { return m_fWindPhase; }
    void SetWindPhase(float phase) { m_fWindPhase = phase; }
    float GetCameraDistance() const { return m_fCameraDistance; }
    void SetCameraDistance(float value) { m_fCameraDistance = value; }
    float GetCameraWidth() const { return m_fCameraWidth; }
    void SetCameraWidth(float value) { m_fCameraWidth = value; }
    float GetCameraHeight() const { return m_fCameraHeight; }
    void SetCameraHeight(float value) { m_fCameraHeight = value; }
    float GetCameraZNear() const { return m_fCameraZNear; }
    void SetCameraZNear(float value) { m_fCameraZNear = value; }
    float GetCameraZFar() const { return m_fCameraZFar; }
    void SetCameraZFar(float value) { m_fCameraZFar = value; }
    const CTaRGBA<float>& GetAmbientColor() const { return m_ambientColor; }
    void SetAmbientColor(const CTaRGBA<float>& colour) { m_ambientColor = colour; }
    float GetGlowThreshold() const { return m_fGlowThreshold; }
    void SetGlowThreshold(float value) { m_fGlowThreshold = value; }
    float GetGlowIntensity() const { return m_fGlowIntensity; }
    void SetGlowIntensity(float value) { m_fGlowIntensity = value; }
    float GetSSAOIntensity() const { return m_fSSAOIntensity; }
    void SetSSAOIntensity(float value) { m_fSSAOIntensity = value; }
    const CTaVector3& GetCameraOffset() const { return m_cameraOffset; }
    void SetCameraOffset(const CTaVector3& offset) { m_cameraOffset = offset; }
    bool IsRenderIfOccludedEnabled() const { return m_bRenderIfOccludedEnabled; }
    void SetRenderIfOccludedEnabled(bool enabled) { m_bRenderIfOccludedEnabled = enabled; }
    // The six colours of objects drawn while occluded, in the order player
    // multiply, player add, enemy multiply, enemy add, item multiply, item add.
    enum EOccludedColor : int32_t
    {
        e_player_mul = 0,
        e_player_add,
        e_enemy_mul,
        e_enemy_add,
        e_item_mul,
        e_item_add,
        e_occluded_color_count
    };
    const CTaRGBA<float>& GetRenderIfOccludedColor(EOccludedColor which) const { return m_occludedColors[which]; }
    void SetRenderIfOccludedColor(EOccludedColor which, const CTaRGBA<float>& colour)
    {
        m_occludedColors[which] = colour;
    }

    // --- engine state -------------------------------------------------------------
    const CTaDisplayOptions& GetDisplayOptions() const { return m_displayOptions; }
    void SetDisplayOptions(const CTaDisplayOptions& options) { m_displayOptions = options; }
    bool IsShowDebugInfo() const { return m_bShowDebugInfo; }
    void SetShowDebugInfo(bool show) { m_bShowDebugInfo = show; }
    // Each setter stores the text with a "\" appended when it is empty or
    // does not end with one.
    const TTaString<char>& GetGenericResourcePath() const { return m_sGenericResourcePath; }
    void SetGenericResourcePath(const TTaString<char>& path) { m_sGenericResourcePath = WithSeparator(path); }
    const TTaString<char>& GetResourcePath() const { return m_sResourcePath; }
    void SetResourcePath(const TTaString<char>& path) { m_sResourcePath = WithSeparator(path); }
    // A second content folder whose texture big files are added after the
    // main ones.
    const TTaString<char>& GetExpansionResourcePath() const { return m_sExpansionResourcePath; }
    void SetExpansionResourcePath(const TTaString<char>& path) { m_sExpansionResourcePath = WithSeparator(path); }
    void RequestQuit() { m_bQuitRequested = true; }
    bool ShouldQuit() const { return m_bQuitRequested; }
    // Withdraws a quit request (a host that starts its loop again).
    void CancelQuit() { m_bQuitRequested = false; }
    ELanguageCode GetCurrentLanguage() const { return m_eCurrentLanguage; }
    // Stores the code and makes the string table of its language current.
    void SetCurrentLanguage(ELanguageCode language);
    // The string-table identifier of a language ("german", "english",
    // "spanish", "french", "italian"); the empty identifier for another code.
    static const CTaIdentifier& GetLanguageIdentifier(ELanguageCode language);
    // The language of the user's locale (LC_ALL, then LC_MESSAGES, then
    // LANG): "en" English, "fr" French, "es" Spanish, "de" German, "it"
    // Italian by its first two letters; anything else English.
    static ELanguageCode RetrievePlatformLanguage();

private:
    static TTaString<char> WithSeparator(const TTaString<char>& path);

    CTaIdentifier m_poolIdentifier;
    CTaIdentifier m_identifier;
    bool m_bVerticalFogEnabled;
    CTaRGBA<float> m_verticalFogColor;
    float m_fVerticalFogStart;
    float m_fVerticalFogEnd;
    CTaVector3 m_directionalLightVector;
    CTaRGBA<float> m_directionalLightColor;
    bool m_bWindEnabled;
    float m_fWindSpeed;
    CTaVector3 m_windDirection;
    float m_fWindPhase;
    float m_fCameraDistance;
    float m_fCameraWidth;
    float m_fCameraHeight;
    float m_fCameraZNear;
    float m_fCameraZFar;
    CTaRGBA<float> m_ambientColor;
    float m_fGlowThreshold;
    float m_fGlowIntensity;
    float m_fSSAOIntensity;
    CTaVector3 m_cameraOffset;
    bool m_bRenderIfOccludedEnabled;
    CTaRGBA<float> m_occludedColors[e_occluded_color_count];
    CTaDisplayOptions m_displayOptions;
    bool m_bShowDebugInfo = true;
    TTaString<char> m_sGenericResourcePath;
    TTaString<char> m_sResourcePath;
    TTaString<char> m_sExpansionResourcePath;
    bool m_bQuitRequested = false;
    ELanguageCode m_eCurrentLanguage = e_language_english;
};
