// CTaProjectSettingsGeneral: the root group "General" of a project's
// settings -- the project's name, its folders, images, game version,
// languages and game features. Its constructor builds the whole tree of
// thirteen groups:
//   General
//     Desktop  (Windows, Linux, Mac)
//     Console  (PS4, PS3, XboxOne, Xbox360)
//     Mobile   (Android, iOS)
//
// The folders are stored as the user entered them, relative to the project
// directory as a rule (CTaProject makes them absolute). The accessors bypass
// reflection; text accessors copy.
#pragma once

#include "project/TaProjectSettings.h"

#include <utility>

class CTaProjectSettingsGeneral : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;

    // Builds the whole tree, then resets this group's settings.
    CTaProjectSettingsGeneral();

    const CTaRTTI& GetRtti() const override;
    // "generalName", "generalGeneric", "generalTmp", "generalIcon",
    // "generalSplashscreen" (texts), "generalMajor", "generalMinor" (integers),
    // "English", "French", "Spanish", "German", "Italian", "generalNetworking",
    // "generalRecording", "generalLocalMultiplayer" (booleans).
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;

    TTaString<char> GetstrProjectName() const { return m_strProjectName; }
    void SetstrProjectName(TTaString<char> value) { m_strProjectName = std::move(value); }
    // The generic data folder, as entered.
    TTaString<char> GetstrProjectGenericPath() const { return m_strProjectGenericPath; }
    void SetstrProjectGenericPath(TTaString<char> value)
    {
        m_strProjectGenericPath = std::move(value);
    }
    // The temporary (compiled data) folder, as entered.
    TTaString<char> GetstrProjectTempDirectory() const { return m_strProjectTempDirectory; }
    void SetstrProjectTempDirectory(TTaString<char> value)
    {
        m_strProjectTempDirectory = std::move(value);
    }
    // The application icon image.
    TTaString<char> GetstrIconPath() const { return m_strIconPath; }
    void SetstrIconPath(TTaString<char> value) { m_strIconPath = std::move(value); }
    // The splash-screen image.
    TTaString<char> GetstrSplashscreenPath() const { return m_strSplashscreenPath; }
    void SetstrSplashscreenPath(TTaString<char> value)
    {
        m_strSplashscreenPath = std::move(value);
    }

    // The game's own version.
    int32_t GetiVErsionMajor() const { return m_iVersionMajor; }
    void SetiVErsionMajor(int32_t value) { m_iVersionMajor = value; }
    int32_t GetiVErsionMinor() const { return m_iVersionMinor; }
    void SetiVErsionMinor(int32_t value) { m_iVersionMinor = value; }

    // Languages the game ships with.
    bool GetbEnglish() const { return m_bEnglish; }
    void SetbEnglish(bool value) { m_bEnglish = value; }
    bool GetbFrench() const { return m_bFrench; }
    void SetbFrench(bool value) { m_bFrench = value; }
    bool GetbSpanish() const { return m_bSpanish; }
    void SetbSpanish(bool value) { m_bSpanish = value; }
    bool GetbGerman() const { return m_bGerman; }
    void SetbGerman(bool value) { m_bGerman = value; }
    bool GetbItalian() const { return m_bItalian; }
    void SetbItalian(bool value) { m_bItalian = value; }

    // Game features.
    bool GetbNetworking() const { return m_bNetworking; }
    void SetbNetworking(bool value) { m_bNetworking = value; }
    bool GetbRecording() const { return m_bRecording; }
    void SetbRecording(bool value) { m_bRecording = value; }
    bool GetbLocalMultiplayer() const { return m_bLocalMultiplayer; }
    void SetbLocalMultiplayer(bool value) { m_bLocalMultiplayer = value; }

private:
    TTaString<char> m_strProjectName;
    TTaString<char> m_strProjectGenericPath;
    TTaString<char> m_strProjectTempDirectory;
    TTaString<char> m_strIconPath;
    TTaString<char> m_strSplashscreenPath;
    int32_t m_iVersionMajor = 0;
    int32_t m_iVersionMinor = 0;
    bool m_bEnglish = false;
    bool m_bFrench = false;
    bool m_bSpanish = false;
    bool m_bGerman = false;
    bool m_bItalian = false;
    bool m_bNetworking = false;
    bool m_bRecording = false;
    bool m_bLocalMultiplayer = false;
};
