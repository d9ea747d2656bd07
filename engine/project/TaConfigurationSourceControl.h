// CTaConfigurationSourceControl: the source-control record of a build file --
// the kind of repository ("Git" is the one the project builder knows), its
// address and the account that reads it.
//
// Its element is "SourceControlConfig" with the attributes "Using" (the kind),
// "Url", "username" and "password". The password is a plain attribute of the
// file, as the format has always had it; the build file is therefore written
// readable by its owner only (CTaConfigurationManager), and every password set
// here is registered with CTaProcess as a secret, so that no echo or report of
// a child process can show it. Nothing here logs a value.
#pragma once

#include "core/TaString.h"

class CTaScriptTreeNode;

class CTaConfigurationSourceControl
{
public:
    CTaConfigurationSourceControl() = default;
    virtual ~CTaConfigurationSourceControl() = default;

    const TTaString<char>& GetType() const { return m_sType; }
    const TTaString<char>& GetUrl() const { return m_sUrl; }
    const TTaString<char>& GetUserId() const { return m_sUserId; }
    const TTaString<char>& GetUserPwd() const { return m_sUserPwd; }
    void SetType(const TTaString<char>& type) { m_sType = type; }
    void SetUrl(const TTaString<char>& url) { m_sUrl = url; }
    void SetUserId(const TTaString<char>& userId) { m_sUserId = userId; }
    // Also registers the password as a process secret (see above).
    void SetUserPwd(const TTaString<char>& password);

    // Reads the four values from the element (empty when absent; a null
    // element reads as one without attributes).
    void Initialize(const CTaScriptTreeNode* element);
    // Writes the four values into the element: an attribute that is there gets
    // the new text, a missing one is appended. Nothing for a null element.
    void ToCTaScriptTreeNode(CTaScriptTreeNode* element) const;
    // "" when all four are set; else "Warnings : \n" and one line per missing
    // value (never the values themselves).
    TTaString<char> WellFormed() const;

private:
    TTaString<char> m_sType;
    TTaString<char> m_sUrl;
    TTaString<char> m_sUserId;
    TTaString<char> m_sUserPwd;
};
