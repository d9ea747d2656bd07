// The desktop settings groups: "Desktop" (window size) and its platform
// groups "Windows", "Linux" and "Mac", which have no settings of their own
// but keep their (empty) elements in the project file. CTaProjectSettingsDesktop
// builds its three platform groups.
#pragma once

#include "project/TaProjectSettings.h"

class CTaProjectSettingsDesktop : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;

    CTaProjectSettingsDesktop();

    const CTaRTTI& GetRtti() const override;
    // "desktopWidth", "desktopHeight" (integers).
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;

    // The game window's size in pixels.
    int32_t GetiWidth() const { return m_iWidth; }
    void SetiWidth(int32_t value) { m_iWidth = value; }
    int32_t GetiHeight() const { return m_iHeight; }
    void SetiHeight(int32_t value) { m_iHeight = value; }

private:
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
};

class CTaProjectSettingsWindows : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;
    CTaProjectSettingsWindows();
    const CTaRTTI& GetRtti() const override;
};

class CTaProjectSettingsLinux : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;
    CTaProjectSettingsLinux();
    const CTaRTTI& GetRtti() const override;
};

class CTaProjectSettingsMac : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;
    CTaProjectSettingsMac();
    const CTaRTTI& GetRtti() const override;
};
