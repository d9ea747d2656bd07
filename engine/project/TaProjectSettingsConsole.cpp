/*
 * Builds the console group with its four platform groups below it and describes its two resolution
 * switches as reflection records. The base class does the resetting, writing and reading from
 * those records. Each constructor names its group and then resets its settings.
 */
#include "project/TaProjectSettingsConsole.h"

const CTaRTTI CTaProjectSettingsConsole::TYPE("CTaProjectSettingsConsole", &CTaProjectSettings::TYPE);
const CTaRTTI CTaProjectSettingsPS4::TYPE("CTaProjectSettingsPS4", &CTaProjectSettings::TYPE);
const CTaRTTI CTaProjectSettingsPS3::TYPE("CTaProjectSettingsPS3", &CTaProjectSettings::TYPE);
const CTaRTTI CTaProjectSettingsXOne::TYPE("CTaProjectSettingsXOne", &CTaProjectSettings::TYPE);
const CTaRTTI CTaProjectSettingsX360::TYPE("CTaProjectSettingsX360", &CTaProjectSettings::TYPE);

CTaProjectSettingsConsole::CTaProjectSettingsConsole() : CTaProjectSettings(CTaIdentifier("Console"))
{
    // The order of these calls is the order of the child elements in the project file.
    AddChild(new CTaProjectSettingsPS4());
    AddChild(new CTaProjectSettingsPS3());
    AddChild(new CTaProjectSettingsXOne());
    AddChild(new CTaProjectSettingsX360());
    // Called in this constructor's body, where the virtual call already reaches this class's
    // records.
    Initialize();
}

const CTaRTTI& CTaProjectSettingsConsole::GetRtti() const
{
    return TYPE;
}

const CTaArray<CTaReflectionInformation>& CTaProjectSettingsConsole::GetReflectionInformationArray() const
{
    // The lambda runs on the first call only, and all instances share the result; this works
    // because the records hold member offsets, not addresses.
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        typedef CTaProjectSettingsConsole C;
        // A copy of the parent's records, empty here, so the finished array holds two.
        CTaArray<CTaReflectionInformation> records = CTaProjectSettings::GetReflectionInformationArray();
        AddSetting(records, "console1080p", CTaReflectionInformation::e_bool, TA_REFLECTION_OFFSET(C, m_b1080p));
        AddSetting(records, "console720p", CTaReflectionInformation::e_bool, TA_REFLECTION_OFFSET(C, m_b720p));
        return records;
    }();
    return s_aRecords;
}

CTaProjectSettingsPS4::CTaProjectSettingsPS4() : CTaProjectSettings(CTaIdentifier("PS4"))
{
    Initialize();
}

const CTaRTTI& CTaProjectSettingsPS4::GetRtti() const
{
    return TYPE;
}

CTaProjectSettingsPS3::CTaProjectSettingsPS3() : CTaProjectSettings(CTaIdentifier("PS3"))
{
    Initialize();
}

const CTaRTTI& CTaProjectSettingsPS3::GetRtti() const
{
    return TYPE;
}

// The identifier, not the class name, names the file element: "xboxone" in lower case. Changing it
// would leave existing elements unread.
CTaProjectSettingsXOne::CTaProjectSettingsXOne() : CTaProjectSettings(CTaIdentifier("XboxOne"))
{
    Initialize();
}

const CTaRTTI& CTaProjectSettingsXOne::GetRtti() const
{
    return TYPE;
}

CTaProjectSettingsX360::CTaProjectSettingsX360() : CTaProjectSettings(CTaIdentifier("Xbox360"))
{
    Initialize();
}

const CTaRTTI& CTaProjectSettingsX360::GetRtti() const
{
    return TYPE;
}
