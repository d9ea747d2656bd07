// The mobile settings groups: "Mobile" (screen orientations), "Android"
// (SDK number and the signing key settings the game packager hands to the
// Android signing step) and "iOS" (no settings of its own, but its empty
// element stays in the project file). CTaProjectSettingsMobile builds the
// Android and iOS groups.
//
// The two Android passwords are stored in the project file as plain text
// (the file format); they must never be logged or shown
// (CTaProjectSettings::IsPasswordSetting).
#pragma once

#include "project/TaProjectSettings.h"

#include <utility>

class CTaProjectSettingsMobile : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;

    CTaProjectSettingsMobile();

    const CTaRTTI& GetRtti() const override;
    // "mobileLandscape", "mobilePortrait" (booleans).
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;

    // Screen orientations the game allows.
    bool GetbLandscape() const { return m_bLandscape; }
    void SetbLandscape(bool value) { m_bLandscape = value; }
    bool GetbPortrait() const { return m_bPortrait; }
    void SetbPortrait(bool value) { m_bPortrait = value; }

private:
    bool m_bLandscape = false;
    bool m_bPortrait = false;
};

class CTaProjectSettingsAndroid : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;

    CTaProjectSettingsAndroid();

    const CTaRTTI& GetRtti() const override;
    // "androidSdkId" (integer), "androidKeyStore", "androidKeyStorePwd",
    // "androidKeyAlias", "androidKeyAliasPwd" (texts).
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;

    // The Android SDK number the game is built against.
    int32_t GetandroidSdkVersion() const { return m_iSdkVersion; }
    void SetandroidSdkVersion(int32_t value) { m_iSdkVersion = value; }
    // The signing key store's path and password, the key's alias and password.
    TTaString<char> GetandroidKeyStore() const { return m_strKeyStore; }
    void SetandroidKeyStore(TTaString<char> value) { m_strKeyStore = std::move(value); }
    TTaString<char> GetandroidKeyStorePwd() const { return m_strKeyStorePassword; }
    void SetandroidKeyStorePwd(TTaString<char> value) { m_strKeyStorePassword = std::move(value); }
    TTaString<char> GetandroidKeyAlias() const { return m_strKeyAlias; }
    void SetandroidKeyAlias(TTaString<char> value) { m_strKeyAlias = std::move(value); }
    TTaString<char> GetandroidKeyAliasPwd() const { return m_strKeyAliasPassword; }
    void SetandroidKeyAliasPwd(TTaString<char> value) { m_strKeyAliasPassword = std::move(value); }

private:
    int32_t m_iSdkVersion = 0;
    TTaString<char> m_strKeyStore;
    TTaString<char> m_strKeyStorePassword;
    TTaString<char> m_strKeyAlias;
    TTaString<char> m_strKeyAliasPassword;
};

// The group "iOS".
class CTaProjectSettingsIos : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;
    CTaProjectSettingsIos();
    const CTaRTTI& GetRtti() const override;
};
