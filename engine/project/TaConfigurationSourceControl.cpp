/*
 * Copies the repository kind, address and account between a build-file element and the record, and
 * lists which of the four are empty. Loading hands the password to SetUserPwd, so one read from a
 * file is registered as a secret like one set by a caller.
 */
#include "project/TaConfigurationSourceControl.h"

#include "files/TaProcess.h"
#include "files/TaScriptTreeNode.h"
#include "project/TaBuildConfigurationFile.h"

void CTaConfigurationSourceControl::SetUserPwd(const TTaString<char>& password)
{
    m_sUserPwd = password;
    CTaProcess::AddSecret(password.GetText());
}

void CTaConfigurationSourceControl::Initialize(const CTaScriptTreeNode* element)
{
    // Stands in for all four values when the element is null, so nothing of an earlier load
    // survives.
    static const TTaString<char> s_empty;
    m_sType = element ? element->GetAttributeValueAsString(CTaIdentifier("Using")) : s_empty;
    m_sUrl = element ? element->GetAttributeValueAsString(CTaIdentifier("Url")) : s_empty;
    m_sUserId = element ? element->GetAttributeValueAsString(CTaIdentifier("username")) : s_empty;
    SetUserPwd(element ? element->GetAttributeValueAsString(CTaIdentifier("password")) : s_empty);
}

void CTaConfigurationSourceControl::ToCTaScriptTreeNode(CTaScriptTreeNode* element) const
{
    TaBuildConfigSetAttribute(element, CTaIdentifier("Using"), m_sType);
    TaBuildConfigSetAttribute(element, CTaIdentifier("Url"), m_sUrl);
    TaBuildConfigSetAttribute(element, CTaIdentifier("username"), m_sUserId);
    TaBuildConfigSetAttribute(element, CTaIdentifier("password"), m_sUserPwd);
}

TTaString<char> CTaConfigurationSourceControl::WellFormed() const
{
    TTaString<char> messages;
    // The tests are independent: with just the type and the address set, the result is the heading
    // and two lines.
    if (m_sType.IsEmpty())
        messages += "\tMissing Type !\n";
    if (m_sUrl.IsEmpty())
        messages += "\tMissing Url !\n";
    if (m_sUserId.IsEmpty())
        messages += "\tMissing User Identifier !\n";
    if (m_sUserPwd.IsEmpty())
        messages += "\tMissing User Password !\n";
    if (messages.IsEmpty())
        return messages;
    return TTaString<char>("Warnings : \n") + messages;
}
