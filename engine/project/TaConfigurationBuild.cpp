/*
 * Holds one build record and moves it between memory and its script-tree element. Initialize fills
 * the fields from an element and ToCTaScriptTreeNode writes them back under the same attribute
 * names, so a key changed in one has to change in the other. The name and the arguments are
 * normalised in their setters, which Initialize also uses, so a loaded record follows the same
 * rules as one filled by hand. WellFormed only reports gaps; neither reading nor writing depends
 * on it.
 */
#include "project/TaConfigurationBuild.h"

#include "files/TaScriptTreeNode.h"

void CTaConfigurationBuild::SetName(TTaString<char> name)
{
    m_sName = name.Replace(" ", "_");
}

void CTaConfigurationBuild::SetArgs(TTaString<char> args)
{
    // Only the quote is replaced, not '&', so text already in held form passes through unchanged
    // and repeated loads and saves do not escape it twice.
    m_sArgs = args.Replace("\"", "&quot;");
}

void CTaConfigurationBuild::AddArchitecture(const TTaString<char>& architecture)
{
    // Find gives a negative index for an absent text; this test is what keeps the list free of
    // duplicates.
    if (m_aArchitectures.Find(architecture) < 0)
        m_aArchitectures.Add(architecture);
}

void CTaConfigurationBuild::RemoveArchitecture(const TTaString<char>& architecture)
{
    m_aArchitectures.Remove(architecture);
}

int CTaConfigurationBuild::FindArchitecture(const TTaString<char>& architecture) const
{
    return m_aArchitectures.Find(architecture);
}

void CTaConfigurationBuild::Initialize(const CTaScriptTreeNode* element)
{
    // An empty node stands in for null, so the reads below need no null checks and produce empty
    // fields.
    static const CTaScriptTreeNode s_none;
    const CTaScriptTreeNode& node = element ? *element : s_none;
    SetName(node.GetAttributeValueAsString(CTaIdentifier("Name")));
    m_sPlatform = node.GetAttributeValueAsString(CTaIdentifier("Platform"));
    m_sDistribution = node.GetAttributeValueAsString(CTaIdentifier("Distribution"));
    m_sApi = node.GetAttributeValueAsString(CTaIdentifier("Api"));
    m_sHeaderPath = node.GetAttributeValueAsString(CTaIdentifier("HeaderPath"));
    m_sLibraryPath = node.GetAttributeValueAsString(CTaIdentifier("LibraryPath"));
    SetArgs(node.GetAttributeValueAsString(CTaIdentifier("Args")));

    // The list is emptied first because the loop only appends; otherwise a second Initialize would
    // keep the architectures of the first.
    m_aArchitectures.Deallocate();
    const CTaIdentifier architectureId("Architecture");
    const CTaIdentifier nameId("Name");
    for (int i = 0; i < node.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = node.GetChild(i);
        if (child->GetIdentifier() == architectureId)
            AddArchitecture(child->GetAttributeValueAsString(nameId));
    }
}

CTaScriptTreeNode* CTaConfigurationBuild::ToCTaScriptTreeNode() const
{
    CTaScriptTreeNode* element = new CTaScriptTreeNode(CTaIdentifier("build"));
    element->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("Name"), m_sName));
    element->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("Platform"), m_sPlatform));
    element->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("Distribution"), m_sDistribution));
    element->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("Api"), m_sApi));
    element->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("HeaderPath"), m_sHeaderPath));
    element->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("LibraryPath"), m_sLibraryPath));
    element->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("Args"), m_sArgs));
    const CTaIdentifier architectureId("Architecture");
    const CTaIdentifier nameId("Name");
    for (const TTaString<char>& architecture : m_aArchitectures)
    {
        CTaScriptTreeNode* child = new CTaScriptTreeNode(architectureId);
        child->AddAttribute(CTaScriptTreeAttribute(nameId, architecture));
        element->AddChild(child);
    }
    return element;
}

// Collects every gap in one pass. An empty distribution or empty arguments are not reported, so
// both are optional.
TTaString<char> CTaConfigurationBuild::WellFormed() const
{
    TTaString<char> messages;
    if (m_sPlatform.IsEmpty())
        messages += "\tMissing Platform !\n";
    if (m_sName.IsEmpty())
        messages += "\tMissing Configuration Name !\n";
    if (m_sApi.IsEmpty())
        messages += "\tMissing Api !\n";
    if (m_sLibraryPath.IsEmpty())
        messages += "\tMissing TASDK Library Directory !\n";
    if (m_sHeaderPath.IsEmpty())
        messages += "\tMissing Headers Directory !\n";
    // Other platforms may leave the list empty; the helper then configures in a folder named "tmp"
    // in place of an architecture's name.
    if (m_sPlatform == "Android" && m_aArchitectures.IsEmpty())
        messages += "\tAndroid requires at least one Achitecture !\n";
    if (messages.IsEmpty())
        return messages;
    return TTaString<char>("\"") + m_sName + "\" warnings : \n" + messages;
}
