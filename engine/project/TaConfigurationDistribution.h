// CTaConfigurationDistribution: one distribution configuration of a build
// file -- a store kind ("Steam" is the one the pipeline knows) and the
// settings of its build and upload tools.
//
// Its element is "distrib" (inside "DistribConfigs") with the attributes
// "Name" and "Distribution" and, always and in this order, the children
// "SteamBuildersPath", "SteamAccount", "SteamPassword", "AppID", "Desc" and
// "DepotID", each holding its text in a "Value" attribute.
//
// The store password is a plain value of the file, as the format has always
// had it; every password set here is registered with CTaProcess as a secret
// so that no echo or report of a child process shows it, and the build file
// is written readable by its owner only. Nothing here logs a value.
// Cost: eight texts.
#pragma once

#include "core/TaString.h"

class CTaScriptTreeNode;

class CTaConfigurationDistribution
{
public:
    CTaConfigurationDistribution() = default;
    virtual ~CTaConfigurationDistribution() = default;

    TTaString<char> GetName() const { return m_sName; }
    void SetName(TTaString<char> name) { m_sName = name; }
    TTaString<char> GetDistribution() const { return m_sDistribution; }
    void SetDistribution(TTaString<char> distribution) { m_sDistribution = distribution; }
    TTaString<char> GetSteamBuildersPath() const { return m_sSteamBuildersPath; }
    void SetSteamBuildersPath(TTaString<char> path) { m_sSteamBuildersPath = path; }
    TTaString<char> GetSteamAccount() const { return m_sSteamAccount; }
    // Every ' ' becomes '_'.
    void SetSteamAccount(TTaString<char> account);
    TTaString<char> GetSteamPassword() const { return m_sSteamPassword; }
    // Also registers the password as a process secret (see above).
    void SetSteamPassword(TTaString<char> password);
    TTaString<char> GetAppID() const { return m_sAppID; }
    void SetAppID(TTaString<char> appId) { m_sAppID = appId; }
    TTaString<char> GetDesc() const { return m_sDesc; }
    void SetDesc(TTaString<char> description) { m_sDesc = description; }
    TTaString<char> GetDepotID() const { return m_sDepotID; }
    void SetDepotID(TTaString<char> depotId) { m_sDepotID = depotId; }

    // True exactly when the kind is "Steam" and the platform is "Windows",
    // "Linux" or "Mac" (exact, case-sensitive texts).
    bool IsCompatibleWith(TTaString<char> platform) const;

    // Reads "Name" and "Distribution", then the store settings from the
    // children named after them ("Value"; a later child of one name wins,
    // other children are ignored, a setting without a child is empty). A null
    // element empties the record.
    void Initialize(const CTaScriptTreeNode* element);
    // A new "distrib" element holding the record; the caller owns it.
    CTaScriptTreeNode* ToCTaScriptTreeNode() const;
    // "" when complete; else '"', the name, "\" warnings : \n" and one line per
    // missing field.
    TTaString<char> WellFormed() const;

private:
    TTaString<char> m_sName;
    TTaString<char> m_sDistribution;
    TTaString<char> m_sSteamBuildersPath;
    TTaString<char> m_sSteamAccount;
    TTaString<char> m_sSteamPassword;
    TTaString<char> m_sAppID;
    TTaString<char> m_sDesc;
    TTaString<char> m_sDepotID;
};
