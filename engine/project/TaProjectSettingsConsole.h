// The console settings groups: "Console" (output resolutions) and its
// platform groups "PS4", "PS3", "XboxOne" and "Xbox360", which have no
// settings of their own but keep their (empty) elements in the project file.
// CTaProjectSettingsConsole builds its four platform groups.
#pragma once

#include "project/TaProjectSettings.h"

class CTaProjectSettingsConsole : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;

    CTaProjectSettingsConsole();

    const CTaRTTI& GetRtti() const override;
    // "console1080p", "console720p" (booleans).
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;

    // Output resolutions the game supports.
    bool Getb1080p() const { return m_b1080p; }
    void Setb1080p(bool value) { m_b1080p = value; }
    bool Getb720p() const { return m_b720p; }
    void Setb720p(bool value) { m_b720p = value; }

private:
    bool m_b1080p = false;
    bool m_b720p = false;
};

class CTaProjectSettingsPS4 : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;
    CTaProjectSettingsPS4();
    const CTaRTTI& GetRtti() const override;
};

class CTaProjectSettingsPS3 : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;
    CTaProjectSettingsPS3();
    const CTaRTTI& GetRtti() const override;
};

// The group "XboxOne".
class CTaProjectSettingsXOne : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;
    CTaProjectSettingsXOne();
    const CTaRTTI& GetRtti() const override;
};

// The group "Xbox360".
class CTaProjectSettingsX360 : public CTaProjectSettings
{
public:
    static const CTaRTTI TYPE;
    CTaProjectSettingsX360();
    const CTaRTTI& GetRtti() const override;
};
