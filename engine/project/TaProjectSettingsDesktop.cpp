/*
 * Builds the desktop branch of the settings tree and tells reflection which fields belong to it.
 * Constructing the parent group also constructs its platform groups, and each constructor ends
 * with Initialize. The parent adds its two window fields to the base class's reflection records,
 * while the platform groups use the base list unchanged.
 */
#include "project/TaProjectSettingsDesktop.h"

const CTaRTTI CTaProjectSettingsDesktop::TYPE("CTaProjectSettingsDesktop", &CTaProjectSettings::TYPE);
const CTaRTTI CTaProjectSettingsWindows::TYPE("CTaProjectSettingsWindows", &CTaProjectSettings::TYPE);
const CTaRTTI CTaProjectSettingsLinux::TYPE("CTaProjectSettingsLinux", &CTaProjectSettings::TYPE);
const CTaRTTI CTaProjectSettingsMac::TYPE("CTaProjectSettingsMac", &CTaProjectSettings::TYPE);

CTaProjectSettingsDesktop::CTaProjectSettingsDesktop() : CTaProjectSettings(CTaIdentifier("Desktop"))
{
    AddChild(new CTaProjectSettingsWindows());
    AddChild(new CTaProjectSettingsLinux());
    AddChild(new CTaProjectSettingsMac());
    // By this point virtual calls on the object reach this class's GetReflectionInformationArray,
    // which they would not do inside the base constructor.
    Initialize();
}

const CTaRTTI& CTaProjectSettingsDesktop::GetRtti() const
{
    return TYPE;
}

const CTaArray<CTaReflectionInformation>& CTaProjectSettingsDesktop::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        typedef CTaProjectSettingsDesktop C;
        // The qualified name makes this a non-virtual call. A virtual one would re-enter this
        // function while s_aRecords is still being initialised.
        CTaArray<CTaReflectionInformation> records = CTaProjectSettings::GetReflectionInformationArray();
        AddSetting(records, "desktopWidth", CTaReflectionInformation::e_int, TA_REFLECTION_OFFSET(C, m_iWidth));
        AddSetting(records, "desktopHeight", CTaReflectionInformation::e_int, TA_REFLECTION_OFFSET(C, m_iHeight));
        return records;
    }();
    return s_aRecords;
}

CTaProjectSettingsWindows::CTaProjectSettingsWindows() : CTaProjectSettings(CTaIdentifier("Windows"))
{
    Initialize();
}

const CTaRTTI& CTaProjectSettingsWindows::GetRtti() const
{
    return TYPE;
}

CTaProjectSettingsLinux::CTaProjectSettingsLinux() : CTaProjectSettings(CTaIdentifier("Linux"))
{
    Initialize();
}

const CTaRTTI& CTaProjectSettingsLinux::GetRtti() const
{
    return TYPE;
}

CTaProjectSettingsMac::CTaProjectSettingsMac() : CTaProjectSettings(CTaIdentifier("Mac"))
{
    Initialize();
}

const CTaRTTI& CTaProjectSettingsMac::GetRtti() const
{
    return TYPE;
}
