/*
 * Creates the root settings group and, through it, the whole tree: each branch constructor called
 * here adds its own platform groups before it returns. The root's own fields are exposed to
 * reflection as records that pair a setting name with a value type and a field offset. Those
 * records are built on the first request and shared by every later one.
 */
#include "project/TaProjectSettingsGeneral.h"

#include "project/TaProjectSettingsConsole.h"
#include "project/TaProjectSettingsDesktop.h"
#include "project/TaProjectSettingsMobile.h"

// Only the address of the base TYPE is passed, and that address is valid even if the base object,
// defined in another source file, has not been constructed yet.
const CTaRTTI CTaProjectSettingsGeneral::TYPE("CTaProjectSettingsGeneral", &CTaProjectSettings::TYPE);

CTaProjectSettingsGeneral::CTaProjectSettingsGeneral() : CTaProjectSettings(CTaIdentifier("General"))
{
    AddChild(new CTaProjectSettingsDesktop());
    AddChild(new CTaProjectSettingsConsole());
    AddChild(new CTaProjectSettingsMobile());
    // Comes after the AddChild calls, so the three branches and their platform groups have already
    // run their own constructors when the root is initialised.
    Initialize();
}

const CTaRTTI& CTaProjectSettingsGeneral::GetRtti() const
{
    return TYPE;
}

const CTaArray<CTaReflectionInformation>& CTaProjectSettingsGeneral::GetReflectionInformationArray() const
{
    // The lambda runs once, on the first call, with that caller's this. The result still suits
    // other instances because the records hold field offsets, not addresses.
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        typedef CTaProjectSettingsGeneral C;
        CTaArray<CTaReflectionInformation> records = CTaProjectSettings::GetReflectionInformationArray();
        // The type tag has to agree with the member at the offset: e_string with TTaString<char>,
        // e_int with int32_t, e_bool with bool. Change both together when a field's type changes.
        AddSetting(records, "generalName", CTaReflectionInformation::e_string, TA_REFLECTION_OFFSET(C, m_strProjectName));
        AddSetting(records, "generalGeneric", CTaReflectionInformation::e_string,
                   TA_REFLECTION_OFFSET(C, m_strProjectGenericPath));
        AddSetting(records, "generalTmp", CTaReflectionInformation::e_string,
                   TA_REFLECTION_OFFSET(C, m_strProjectTempDirectory));
        AddSetting(records, "generalIcon", CTaReflectionInformation::e_string, TA_REFLECTION_OFFSET(C, m_strIconPath));
        AddSetting(records, "generalSplashscreen", CTaReflectionInformation::e_string,
                   TA_REFLECTION_OFFSET(C, m_strSplashscreenPath));
        AddSetting(records, "generalMajor", CTaReflectionInformation::e_int, TA_REFLECTION_OFFSET(C, m_iVersionMajor));
        AddSetting(records, "generalMinor", CTaReflectionInformation::e_int, TA_REFLECTION_OFFSET(C, m_iVersionMinor));
        AddSetting(records, "English", CTaReflectionInformation::e_bool, TA_REFLECTION_OFFSET(C, m_bEnglish));
        AddSetting(records, "French", CTaReflectionInformation::e_bool, TA_REFLECTION_OFFSET(C, m_bFrench));
        AddSetting(records, "Spanish", CTaReflectionInformation::e_bool, TA_REFLECTION_OFFSET(C, m_bSpanish));
        AddSetting(records, "German", CTaReflectionInformation::e_bool, TA_REFLECTION_OFFSET(C, m_bGerman));
        AddSetting(records, "Italian", CTaReflectionInformation::e_bool, TA_REFLECTION_OFFSET(C, m_bItalian));
        AddSetting(records, "generalNetworking", CTaReflectionInformation::e_bool, TA_REFLECTION_OFFSET(C, m_bNetworking));
        AddSetting(records, "generalRecording", CTaReflectionInformation::e_bool, TA_REFLECTION_OFFSET(C, m_bRecording));
        AddSetting(records, "generalLocalMultiplayer", CTaReflectionInformation::e_bool,
                   TA_REFLECTION_OFFSET(C, m_bLocalMultiplayer));
        return records;
    }();
    return s_aRecords;
}
