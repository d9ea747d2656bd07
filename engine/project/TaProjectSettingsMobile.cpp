/*
 * Builds the mobile branch of the settings tree and the reflection records for its fields. The
 * parent constructor creates the two platform groups and then initialises itself. The parent and
 * the Android group each extend a copy of the base records with their own fields, whereas the iOS
 * group adds none and so answers with the base list.
 */
#include "project/TaProjectSettingsMobile.h"

const CTaRTTI CTaProjectSettingsMobile::TYPE("CTaProjectSettingsMobile", &CTaProjectSettings::TYPE);
const CTaRTTI CTaProjectSettingsAndroid::TYPE("CTaProjectSettingsAndroid", &CTaProjectSettings::TYPE);
const CTaRTTI CTaProjectSettingsIos::TYPE("CTaProjectSettingsIos", &CTaProjectSettings::TYPE);

CTaProjectSettingsMobile::CTaProjectSettingsMobile() : CTaProjectSettings(CTaIdentifier("Mobile"))
{
    // Each child is fully constructed, its own Initialize included, before AddChild receives it.
    AddChild(new CTaProjectSettingsAndroid());
    AddChild(new CTaProjectSettingsIos());
    Initialize();
}

const CTaRTTI& CTaProjectSettingsMobile::GetRtti() const
{
    return TYPE;
}

const CTaArray<CTaReflectionInformation>& CTaProjectSettingsMobile::GetReflectionInformationArray() const
{
    // Built once and returned by reference, so callers share one array for the life of the program
    // and later calls cost no rebuilding.
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        typedef CTaProjectSettingsMobile C;
        CTaArray<CTaReflectionInformation> records = CTaProjectSettings::GetReflectionInformationArray();
        AddSetting(records, "mobileLandscape", CTaReflectionInformation::e_bool, TA_REFLECTION_OFFSET(C, m_bLandscape));
        AddSetting(records, "mobilePortrait", CTaReflectionInformation::e_bool, TA_REFLECTION_OFFSET(C, m_bPortrait));
        return records;
    }();
    return s_aRecords;
}

CTaProjectSettingsAndroid::CTaProjectSettingsAndroid() : CTaProjectSettings(CTaIdentifier("Android"))
{
    Initialize();
}

const CTaRTTI& CTaProjectSettingsAndroid::GetRtti() const
{
    return TYPE;
}

const CTaArray<CTaReflectionInformation>& CTaProjectSettingsAndroid::GetReflectionInformationArray() const
{
    // This static is separate from the one in the parent group. Both start from a copy of the base
    // list, so Android's records do not contain the orientation settings, nor the parent's the
    // signing ones.
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        typedef CTaProjectSettingsAndroid C;
        CTaArray<CTaReflectionInformation> records = CTaProjectSettings::GetReflectionInformationArray();
        // The offset is taken within C, the class that declares the field, so a record is
        // meaningful only when applied to an object of that class.
        AddSetting(records, "androidSdkId", CTaReflectionInformation::e_int, TA_REFLECTION_OFFSET(C, m_iSdkVersion));
        AddSetting(records, "androidKeyStore", CTaReflectionInformation::e_string,
                   TA_REFLECTION_OFFSET(C, m_strKeyStore));
        AddSetting(records, "androidKeyStorePwd", CTaReflectionInformation::e_string,
                   TA_REFLECTION_OFFSET(C, m_strKeyStorePassword));
        AddSetting(records, "androidKeyAlias", CTaReflectionInformation::e_string,
                   TA_REFLECTION_OFFSET(C, m_strKeyAlias));
        AddSetting(records, "androidKeyAliasPwd", CTaReflectionInformation::e_string,
                   TA_REFLECTION_OFFSET(C, m_strKeyAliasPassword));
        return records;
    }();
    return s_aRecords;
}

CTaProjectSettingsIos::CTaProjectSettingsIos() : CTaProjectSettings(CTaIdentifier("iOS"))
{
    Initialize();
}

const CTaRTTI& CTaProjectSettingsIos::GetRtti() const
{
    return TYPE;
}
