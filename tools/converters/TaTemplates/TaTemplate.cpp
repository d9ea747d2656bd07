#include "TaTemplates/TaTemplate.h"

#include "core/TaId.h"
#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsFile.h"

bool CTaTemplate::Read(const CTaScriptTreeNode& node, const CTaArray<CTaTemplate>& list, CTaTemplateBudget* budget)
{
    const TAID* id = TAID::GetSingleton();
    Name = node.GetAttributeValueAsString(id->name);
    Parameters.SetCount(0);
    SubObjects.SetCount(0);

    for (int32_t i = 0; i < node.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode& child = *node.GetChild(i);
        const CTaIdentifier& childId = child.GetIdentifier();
        if (childId == id->parameter)
        {
            STaTemplateParameter parameter;
            parameter.Read(child);
            if (!TaTakeTemplateBudget(budget, parameter.CountRecords()))
                return false;
            Parameters.Add(parameter);
        }
        else if (childId == id->sub_object)
        {
            // The record itself is paid for first, its contents while they are read.
            if (!TaTakeTemplateBudget(budget, 1))
                return false;
            CTaTemplate subObject;
            if (!subObject.Read(child, list, budget))
                return false;
            SubObjects.Add(subObject);
        }
        else if (childId == id->template_)
        {
            // The record being read is not in the list yet: a template can
            // include only templates read before it, never itself.
            const CTaTemplate* included = FindTemplate(list, child.GetAttributeValueAsString(id->name));
            if (included && !Include(*included, budget))
                return false;
        }
    }
    return true;
}

bool CTaTemplate::Include(const CTaTemplate& other, CTaTemplateBudget* budget)
{
    if (!TaTakeTemplateBudget(budget, other.CountRecords()))
        return false;
    // The counts are taken first: other may be this very record.
    const int32_t parameterCount = other.Parameters.GetCount();
    const int32_t subObjectCount = other.SubObjects.GetCount();
    for (int32_t i = 0; i < parameterCount; ++i)
        Parameters.Add(other.Parameters[i]);
    for (int32_t i = 0; i < subObjectCount; ++i)
        SubObjects.Add(other.SubObjects[i]);
    return true;
}

void CTaTemplate::WriteSubObjectTo(CTaScriptTreeNode& parent) const
{
    const TAID* id = TAID::GetSingleton();
    CTaScriptTreeNode* node = new CTaScriptTreeNode(id->sub_object);
    node->AddAttribute(CTaScriptTreeAttribute(id->name, Name));
    for (const STaTemplateParameter& parameter : Parameters)
        parameter.WriteTo(*node);
    for (const CTaTemplate& subObject : SubObjects)
        subObject.WriteSubObjectTo(*node);
    parent.AddChild(node);
}

int64_t CTaTemplate::CountRecords() const
{
    int64_t records = 0;
    for (const STaTemplateParameter& parameter : Parameters)
        records += parameter.CountRecords();
    for (const CTaTemplate& subObject : SubObjects)
        records += 1 + subObject.CountRecords();
    return records;
}

const CTaTemplate* FindTemplate(const CTaArray<CTaTemplate>& list, const char* name)
{
    for (int32_t i = list.GetCount() - 1; i >= 0; --i)
    {
        if (list[i].Name == name)
            return &list[i];
    }
    return nullptr;
}

ETaTemplateListResult TaReadTemplateList(const CTaScriptTreeNode& root, CTaArray<CTaTemplate>& list,
                                         CTaTemplateBudget* budget)
{
    const TAID* id = TAID::GetSingleton();
    if (root.GetIdentifier() != id->template_list)
        return e_template_list_invalid;
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode& child = *root.GetChild(i);
        if (child.GetIdentifier() != id->template_)
            continue;
        CTaTemplate record;
        if (!record.Read(child, list, budget))
            return e_template_list_too_large;
        list.Add(record);
    }
    return e_template_list_read;
}

ETaTemplateListResult TaReadTemplateListFile(const TTaString<char>& path, CTaArray<CTaTemplate>& list,
                                             CTaTemplateBudget* budget)
{
    // A folder at the name is no missing file: skipping it would drop the
    // templates the caller meant to name.
    if (TaOsIsDirectory(path.GetText()))
        return e_template_list_unreadable;
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML serializer;
    if (!serializer.Load(tree, path) || !tree.GetRootNode())
    {
        // Missing (or empty: nothing in it to lose) is skipped by the callers;
        // a file with contents that does not load is an error of its own.
        CTaFile file;
        if (file.Open(path, e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
            return CTaFileSystemUnCached::Exists(path) ? e_template_list_unreadable : e_template_list_not_loaded;
        return file.GetSize() > 0 ? e_template_list_unreadable : e_template_list_not_loaded;
    }
    return TaReadTemplateList(*tree.GetRootNode(), list, budget);
}
