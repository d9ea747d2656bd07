/*
 * Holds one distribution record and moves it between memory and its script-tree element. Name and
 * kind are attributes of the element, while the store settings are children matched by identifier,
 * so their order in the file does not matter when reading. Initialize sends the account and the
 * password through their setters, so loading a file normalises the one and registers the other
 * just as a direct call does.
 */
#include "project/TaConfigurationDistribution.h"

#include "files/TaProcess.h"
#include "files/TaScriptTreeNode.h"

void CTaConfigurationDistribution::SetSteamAccount(TTaString<char> account)
{
    m_sSteamAccount = account.Replace(" ", "_");
}

void CTaConfigurationDistribution::SetSteamPassword(TTaString<char> password)
{
    m_sSteamPassword = password;
    // Registration happens on every set, including the one made while loading, so the password is
    // known to CTaProcess before a later command could carry it.
    CTaProcess::AddSecret(password.GetText());
}

bool CTaConfigurationDistribution::IsCompatibleWith(TTaString<char> platform) const
{
    // A kind other than "Steam", including an empty one, is compatible with no platform.
    if (!(m_sDistribution == "Steam"))
        return false;
    return platform == "Windows" || platform == "Linux" || platform == "Mac";
}

void CTaConfigurationDistribution::Initialize(const CTaScriptTreeNode* element)
{
    static const CTaScriptTreeNode s_none;
    const CTaScriptTreeNode& node = element ? *element : s_none;
    const CTaIdentifier valueId("Value");
    m_sName = node.GetAttributeValueAsString(CTaIdentifier("Name"));
    m_sDistribution = node.GetAttributeValueAsString(CTaIdentifier("Distribution"));
    // The settings are cleared up front because the loop assigns only those that have a child;
    // without this, a reused record would keep values of the element read before.
    m_sSteamBuildersPath = TTaString<char>();
    m_sSteamAccount = TTaString<char>();
    m_sSteamPassword = TTaString<char>();
    m_sAppID = TTaString<char>();
    m_sDesc = TTaString<char>();
    m_sDepotID = TTaString<char>();

    const CTaIdentifier buildersId("SteamBuildersPath");
    const CTaIdentifier accountId("SteamAccount");
    const CTaIdentifier passwordId("SteamPassword");
    const CTaIdentifier appId("AppID");
    const CTaIdentifier descId("Desc");
    const CTaIdentifier depotId("DepotID");
    for (int i = 0; i < node.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = node.GetChild(i);
        const CTaIdentifier& id = child->GetIdentifier();
        const TTaString<char>& value = child->GetAttributeValueAsString(valueId);
        if (id == buildersId)
            m_sSteamBuildersPath = value;
        else if (id == accountId)
            SetSteamAccount(value);
        else if (id == passwordId)
            SetSteamPassword(value);
        else if (id == appId)
            m_sAppID = value;
        else if (id == descId)
            m_sDesc = value;
        else if (id == depotId)
            m_sDepotID = value;
    }
}

CTaScriptTreeNode* CTaConfigurationDistribution::ToCTaScriptTreeNode() const
{
    CTaScriptTreeNode* element = new CTaScriptTreeNode(CTaIdentifier("distrib"));
    element->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("Name"), m_sName));
    element->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("Distribution"), m_sDistribution));
    const CTaIdentifier valueId("Value");
    // The table fixes the order of the children. It points at the members instead of copying them,
    // which holds because it is used only within this call.
    const struct
    {
        const char* name;
        const TTaString<char>* value;
    } settings[] = {
        {"SteamBuildersPath", &m_sSteamBuildersPath},
        {"SteamAccount", &m_sSteamAccount},
        {"SteamPassword", &m_sSteamPassword},
        {"AppID", &m_sAppID},
        {"Desc", &m_sDesc},
        {"DepotID", &m_sDepotID},
    };
    // Empty settings are written as well, so the element has the full set of children whatever the
    // record holds.
    for (const auto& setting : settings)
    {
        CTaScriptTreeNode* child = new CTaScriptTreeNode(CTaIdentifier(setting.name));
        child->AddAttribute(CTaScriptTreeAttribute(valueId, *setting.value));
        element->AddChild(child);
    }
    return element;
}

// Only the name and the kind are checked; a "Steam" record with an empty account, password or
// depot still gives an empty result.
TTaString<char> CTaConfigurationDistribution::WellFormed() const
{
    TTaString<char> messages;
    if (m_sName.IsEmpty())
        messages += "\tMissing Name !\n";
    if (m_sDistribution.IsEmpty())
        messages += "\tMissing Distribution !\n";
    if (messages.IsEmpty())
        return messages;
    return TTaString<char>("\"") + m_sName + "\" warnings : \n" + messages;
}
