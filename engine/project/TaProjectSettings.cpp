/*
 * Stores, resets, finds, writes and reads the settings of a group through its reflection records,
 * so a derived class only has to supply its record array. That array comes from a virtual call,
 * and each record reaches its member by an offset from the group object. Writing and reading walk
 * the tree of groups in step with the tree of file elements. Reading changes only what the file
 * mentions, so it relies on the groups having been reset first.
 */
#include "project/TaProjectSettings.h"

#include "core/TaId.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"

const CTaRTTI CTaProjectSettings::TYPE("CTaProjectSettings", nullptr);

CTaProjectSettings::CTaProjectSettings(const CTaIdentifier& identifier) : m_identifier(identifier)
{
}

CTaProjectSettings::~CTaProjectSettings()
{
    // Each child's destructor does the same, so deleting the root frees the whole tree.
    m_aChildren.DeleteAll();
}

const CTaRTTI& CTaProjectSettings::GetRtti() const
{
    return TYPE;
}

const CTaArray<CTaReflectionInformation>& CTaProjectSettings::GetReflectionInformationArray() const
{
    // Static, because the function returns a reference that must outlive the call.
    static const CTaArray<CTaReflectionInformation> s_aNone;
    return s_aNone;
}

void CTaProjectSettings::AddSetting(CTaArray<CTaReflectionInformation>& records, const char* key,
                                    CTaReflectionInformation::EType type, int32_t offset)
{
    records.Add(CTaReflectionInformation(CTaIdentifier(key), type, offset, nullptr, nullptr, nullptr, nullptr,
                                         nullptr));
}

// The record array is fetched by a virtual call. Run from this base's constructor it would see the
// base's empty array and reset nothing, so a derived class calls it from its own constructor.
void CTaProjectSettings::Initialize()
{
    const CTaArray<CTaReflectionInformation>& records = GetReflectionInformationArray();
    for (int32_t i = 0; i < records.GetCount(); ++i)
    {
        const CTaReflectionInformation& record = records[i];
        switch (record.GetType())
        {
        case CTaReflectionInformation::e_bool:
            record.SetValueBool(ObjectAddress(), false);
            break;
        case CTaReflectionInformation::e_int:
            record.SetValueInt(ObjectAddress(), 0);
            break;
        case CTaReflectionInformation::e_float:
            record.SetValueFloat(ObjectAddress(), 0.0f);
            break;
        case CTaReflectionInformation::e_string:
        case CTaReflectionInformation::e_string_editable:
            record.SetValueString(ObjectAddress(), TTaString<char>());
            break;
        // A record of another type is passed over here, in SerializeTo and in ReadSetting alike; a
        // new value type needs a case in all three.
        default:
            break;
        }
    }
}

// A match deep below an earlier child wins over a later direct child, so group identifiers should
// be unique within the tree.
CTaProjectSettings* CTaProjectSettings::FindChild(const CTaIdentifier& identifier) const
{
    for (int32_t i = 0; i < m_aChildren.GetCount(); ++i)
    {
        CTaProjectSettings* child = m_aChildren[i];
        if (child->GetIdentifier() == identifier)
            return child;
        if (CTaProjectSettings* found = child->FindChild(identifier))
            return found;
    }
    return nullptr;
}

// The pointer leads into the array that GetReflectionInformationArray returns and is valid as long
// as that array is. If a key occurs twice, the first record wins, which is the parent class's when
// its records come first.
const CTaReflectionInformation* CTaProjectSettings::FindSetting(const CTaIdentifier& key) const
{
    const CTaArray<CTaReflectionInformation>& records = GetReflectionInformationArray();
    for (int32_t i = 0; i < records.GetCount(); ++i)
    {
        if (records[i].GetIdentifier() == key)
            return &records[i];
    }
    return nullptr;
}

bool CTaProjectSettings::FindReflectionInformation(const CTaIdentifier& key, CTaReflectionInformation& out) const
{
    const CTaReflectionInformation* record = FindSetting(key);
    if (!record)
        return false;
    out = *record;
    return true;
}

bool CTaProjectSettings::SerializeTo(CTaScriptTreeNode* parent, CTaProject* project)
{
    if (!parent)
        return false;
    const TAID* ids = TAID::GetSingleton();
    CTaScriptTreeNode* element = new CTaScriptTreeNode(m_identifier);
    // Attached before it is filled, so the settings and child groups below are added to an element
    // already in the tree.
    parent->AddChild(element);

    const CTaArray<CTaReflectionInformation>& records = GetReflectionInformationArray();
    for (int32_t i = 0; i < records.GetCount(); ++i)
    {
        const CTaReflectionInformation& record = records[i];
        CTaScriptTreeAttribute value;
        switch (record.GetType())
        {
        case CTaReflectionInformation::e_bool:
            // Only true booleans are stored; a missing one reads as false.
            if (!record.GetValueBool(ObjectAddress()))
                continue;
            value = CTaScriptTreeAttribute(ids->value, "1");
            break;
        case CTaReflectionInformation::e_int:
            value = CTaScriptTreeAttribute(ids->value, static_cast<int>(record.GetValueInt(ObjectAddress())));
            break;
        case CTaReflectionInformation::e_float:
            value = CTaScriptTreeAttribute(ids->value, record.GetValueFloat(ObjectAddress()));
            break;
        case CTaReflectionInformation::e_string:
        case CTaReflectionInformation::e_string_editable:
            value = CTaScriptTreeAttribute(ids->value, record.GetValueString(ObjectAddress()));
            break;
        default:
            // Goes on to the next record of the loop, as for a false boolean, so no "setting"
            // element is made without a value.
            continue;
        }
        // The key as the identifier table registered it: lower case.
        const char* key = record.GetIdentifier().GetName();
        CTaScriptTreeNode* setting = new CTaScriptTreeNode(ids->setting);
        setting->AddAttribute(CTaScriptTreeAttribute(ids->name, key ? key : ""));
        setting->AddAttribute(value);
        element->AddChild(setting);
    }

    // Child groups follow the settings, nested in this group's element; the recursion writes the
    // tree to its full depth.
    for (int32_t i = 0; i < m_aChildren.GetCount(); ++i)
        m_aChildren[i]->SerializeTo(element, project);
    return true;
}

// The record's type, not the file's text, chooses the conversion, so the member is written with
// the type it was declared with.
void CTaProjectSettings::ReadSetting(const CTaReflectionInformation& record, const CTaScriptTreeNode* setting)
{
    const TAID* ids = TAID::GetSingleton();
    switch (record.GetType())
    {
    case CTaReflectionInformation::e_bool:
        record.SetValueBool(ObjectAddress(), setting->GetAttributeValueAsBool(ids->value));
        break;
    case CTaReflectionInformation::e_int:
        record.SetValueInt(ObjectAddress(), setting->GetAttributeValueAsInt(ids->value));
        break;
    case CTaReflectionInformation::e_float:
        record.SetValueFloat(ObjectAddress(), setting->GetAttributeValueAsFloat(ids->value));
        break;
    case CTaReflectionInformation::e_string:
    case CTaReflectionInformation::e_string_editable:
        record.SetValueString(ObjectAddress(), setting->GetAttributeValueAsString(ids->value));
        break;
    default:
        break;
    }
}

// A false boolean is missing from the file and a missing setting is left alone. Reading into a
// group where that boolean is already true would therefore keep it true; start from a fresh or
// reset group.
bool CTaProjectSettings::SerializeFrom(const CTaScriptTreeNode* element)
{
    if (!element)
        return false;
    const TAID* ids = TAID::GetSingleton();
    for (int i = 0; i < element->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = element->GetChild(i);
        if (child->GetIdentifier() == ids->setting)
        {
            // Keys are looked up in the group whose element holds them only.
            const CTaIdentifier key(child->GetAttributeValueAsString(ids->name));
            if (const CTaReflectionInformation* record = FindSetting(key))
                ReadSetting(*record, child);
            // A "setting" element ends here even when its key is unknown, so it is never looked up
            // as a group.
            continue;
        }
        // The "general" element inside "project_settings" names this group.
        if (child->GetIdentifier() == m_identifier)
        {
            // The caller may thus pass either this group's own element or the one around it: given
            // "project_settings", the call descends into "general" and reads the settings there.
            SerializeFrom(child);
            continue;
        }
        // The search covers every depth below this group, so a group's element is also read when
        // it stands directly under a higher ancestor than the one SerializeTo nests it in.
        if (CTaProjectSettings* group = FindChild(child->GetIdentifier()))
            group->SerializeFrom(child);
    }
    return true;
}

bool CTaProjectSettings::IsPasswordSetting(const CTaIdentifier& key)
{
    // Identifiers compare without regard to case, so the lower-case form written to the file,
    // "androidkeystorepwd", matches too. A new password setting has to be added here to be masked.
    static const CTaIdentifier s_keyStorePassword("androidKeyStorePwd");
    static const CTaIdentifier s_keyAliasPassword("androidKeyAliasPwd");
    return key == s_keyStorePassword || key == s_keyAliasPassword;
}
