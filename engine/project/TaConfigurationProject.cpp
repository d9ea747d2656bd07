/*
 * Copies the two project paths between a build-file element and the record, and reports the ones
 * that are empty; neither path is checked against the disk.
 */
#include "project/TaConfigurationProject.h"

#include "files/TaScriptTreeNode.h"
#include "project/TaBuildConfigurationFile.h"

void CTaConfigurationProject::Initialize(const CTaScriptTreeNode* element)
{
    // Cleared before the null test, so that loading again from a null element leaves no path of
    // the earlier load behind.
    m_sProjectFile = TTaString<char>();
    m_sProjectCMakeLists = TTaString<char>();
    if (!element)
        return;
    m_sProjectFile = element->GetAttributeValueAsString(CTaIdentifier("ProjectFile"));
    m_sProjectCMakeLists = element->GetAttributeValueAsString(CTaIdentifier("ProjectCMakeLists"));
}

void CTaConfigurationProject::ToCTaScriptTreeNode(CTaScriptTreeNode* element) const
{
    TaBuildConfigSetAttribute(element, CTaIdentifier("ProjectFile"), m_sProjectFile);
    TaBuildConfigSetAttribute(element, CTaIdentifier("ProjectCMakeLists"), m_sProjectCMakeLists);
}

TTaString<char> CTaConfigurationProject::WellFormed() const
{
    TTaString<char> messages;
    if (m_sProjectFile.IsEmpty())
        messages += "\tMissing Project File Path !\n";
    if (m_sProjectCMakeLists.IsEmpty())
        messages += "\tMissing CMakeLists Path !\n";
    // The heading goes in front only when a line was collected, so an empty result means complete.
    if (messages.IsEmpty())
        return messages;
    return TTaString<char>("Warnings : \n") + messages;
}
