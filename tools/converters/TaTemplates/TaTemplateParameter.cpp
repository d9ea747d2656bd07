/*
 * Converts a parameter record from and to its script tree node. On reading, the presence of a
 * value attribute decides the kind; on writing, the kind decides the node's shape, so a single
 * value stays single and a list stays a list.
 */
#include "TaTemplates/TaTemplateParameter.h"

#include "core/TaId.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"

void STaTemplateParameter::Read(const CTaScriptTreeNode& node)
{
    const TAID* id = TAID::GetSingleton();
    Name = node.GetAttributeValueAsString(id->name);
    Type = node.GetAttributeValueAsString(id->type);
    // Both branches below append, so texts from an earlier read must go first.
    Values.SetCount(0);

    TTaString<char> value;
    // With value="5" and two children, the result is the one text 5; the children are not looked
    // at.
    if (node.GetAttributeValueAsString(id->value, value))
    {
        Kind = e_kind_single;
        Values.Add(value);
        return;
    }
    Kind = e_kind_list;
    for (int32_t i = 0; i < node.GetChildCount(); ++i)
        Values.Add(node.GetChild(i)->GetAttributeValueAsString(id->value));
}

void STaTemplateParameter::WriteTo(CTaScriptTreeNode& parent) const
{
    const TAID* id = TAID::GetSingleton();
    CTaScriptTreeNode* node = new CTaScriptTreeNode(id->parameter);
    node->AddAttribute(CTaScriptTreeAttribute(id->name, Name));
    node->AddAttribute(CTaScriptTreeAttribute(id->type, Type));
    if (Kind == e_kind_single)
    {
        // A single-value record always holds its one text; an empty array
        // (a record built by hand) writes the empty value.
        node->AddAttribute(CTaScriptTreeAttribute(id->value, Values.IsEmpty() ? TTaString<char>() : Values[0]));
    }
    else
    {
        // The items carry no name or type, since Read takes only their value.
        for (const TTaString<char>& value : Values)
        {
            CTaScriptTreeNode* item = new CTaScriptTreeNode(id->parameter);
            item->AddAttribute(CTaScriptTreeAttribute(id->value, value));
            node->AddChild(item);
        }
    }
    parent.AddChild(node);
}
