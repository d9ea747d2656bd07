/*
 * Reads a data-set definition from an SML script tree and holds the result for instances to copy.
 * LoadResourceFromFileHandle parses the file into a temporary tree and passes its root to
 * ReadDefinition, which builds one entry per recognised "data" child and then replaces entries,
 * plugin and component together. A file that cannot be parsed never reaches that replacement, so
 * the previous definition survives a failed load.
 */
#include "files/TaDataSetResource.h"

#include "core/TaId.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"

namespace
{

// One definition entry from a "data" node; false for an unknown type word
// (the node is skipped).
bool TaDataSetReadDefinitionEntry(const CTaScriptTreeNode* node, CTaData& entry)
{
    const TAID* id = TAID::GetSingleton();
    // These words belong to definition files and are not quite those of saved instances: angles
    // are "euler_angles" here but "euler" there, and an editable string is "string" with a
    // separate attribute.
    const TTaString<char>& type = node->GetAttributeValueAsString(id->type);
    const CTaIdentifier name(node->GetAttributeValueAsString(id->name));

    if (type == "float")
    {
        entry = CTaData(name, node->GetAttributeValueAsFloat(id->default_value));
    }
    else if (type == "int")
    {
        entry = CTaData(name, node->GetAttributeValueAsInt(id->default_value));
        // Among the types read here, only int takes a range from the file.
        entry.SetRange(node->GetAttributeValueAsInt(id->min_), node->GetAttributeValueAsInt(id->max_));
    }
    else if (type == "bool")
    {
        entry = CTaData(name, node->GetAttributeValueAsBool(id->default_value));
    }
    else if (type == "string")
    {
        entry = CTaData(name, node->GetAttributeValueAsString(id->default_value));
        // The entry is first built as a plain string with its default, then its type is switched.
        // The text must be exactly "true".
        if (node->GetAttributeValueAsString(id->editable) == "true")
            entry.SetType(CTaData::EType::e_type_string_editable);
    }
    else if (type == "vector2")
    {
        entry = CTaData(name, CTaVector2(node->GetAttributeValueAsFloat(id->x), node->GetAttributeValueAsFloat(id->y)));
    }
    else if (type == "vector3")
    {
        // One value for the three components.
        const float value = node->GetAttributeValueAsFloat(id->default_value);
        // A default_value of 2 gives (2, 2, 2); x, y and z are not read for this type, unlike for
        // vector2 and vector4.
        entry = CTaData(name, CTaVector3(value, value, value));
    }
    else if (type == "vector4")
    {
        entry = CTaData(name, CTaVector4(node->GetAttributeValueAsFloat(id->x), node->GetAttributeValueAsFloat(id->y),
                                         node->GetAttributeValueAsFloat(id->z), node->GetAttributeValueAsFloat(id->w)));
    }
    else if (type == "euler_angles")
    {
        entry = CTaData(name, CTaEulerAngles(node->GetAttributeValueAsFloat(id->x), node->GetAttributeValueAsFloat(id->y),
                                             node->GetAttributeValueAsFloat(id->z)));
    }
    else if (type == "color")
    {
        entry = CTaData(name, CTaRGBA<float>(node->GetAttributeValueAsFloat(id->r), node->GetAttributeValueAsFloat(id->g),
                                             node->GetAttributeValueAsFloat(id->b), node->GetAttributeValueAsFloat(id->a)));
    }
    else if (type == "enum")
    {
        const TTaString<char>& defaultValue = node->GetAttributeValueAsString(id->default_value);
        CTaArray<TTaString<char>> choices;
        for (int i = 0; i < node->GetChildCount(); ++i)
        {
            const CTaScriptTreeNode* child = node->GetChild(i);
            // Other children are passed over, so a choice's index is its position among the
            // enum_value nodes alone.
            if (child->GetIdentifier() == id->enum_value)
                choices.Add(child->GetAttributeValueAsString(id->name));
        }
        // The first choice stands in when the default is missing or unknown: with {low, high},
        // "high" gives 1 and "mid" gives 0.
        int index = 0;
        if (!defaultValue.IsEmpty())
        {
            const int found = choices.Find(defaultValue);
            if (found >= 0)
                index = found;
        }
        entry = CTaData(name, choices, index);
    }
    else if (type == "object")
    {
        entry = CTaData(name, CTaIdentifier(node->GetAttributeValueAsString(id->sub_type)));
        entry.SetObjectName(node->GetAttributeValueAsString(id->default_value));
    }
    else if (type == "resource")
    {
        entry = CTaData(name, CTaIdentifier(node->GetAttributeValueAsString(id->sub_type)));
        // Built with the same constructor as an object entry, so the type has to be corrected
        // afterwards. No default is read for a resource.
        entry.SetType(CTaData::EType::e_type_resource);
    }
    else
    {
        return false;
    }
    return true;
}

} // namespace

CTaDataSetResource::CTaDataSetResource(const CTaIdentifier& name)
    : CTaResource(name, TAID::GetSingleton()->resource_type_data_set, e_status_unloaded)
{
}

CTaDataSetResource::~CTaDataSetResource()
{
    // Called here because a virtual call made later, from the base class destructor, would no
    // longer reach this class's overrides.
    Release();
}

bool CTaDataSetResource::LoadFromMemory(const char* data, unsigned int size)
{
    (void)data;
    (void)size;
    // The block is ignored and the load reported as failed; definitions are read through a file
    // handle.
    return false;
}

bool CTaDataSetResource::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML serializer;
    if (!handle || !serializer.LoadSmlFromFileHandle(tree, handle))
        return false;
    // True tells that the file was parsed, not that it held a data set. The tree ends with this
    // function, so ReadDefinition has to copy what it keeps.
    ReadDefinition(tree.GetRootNode());
    return true;
}

void CTaDataSetResource::ReadDefinition(const CTaScriptTreeNode* root)
{
    // Built aside and then taken as a whole, so that a reload replaces the
    // entries instead of appending a second set.
    CTaArray<CTaData> entries;
    CTaIdentifier plugin;
    CTaIdentifier component;
    const TAID* id = TAID::GetSingleton();
    // With a null root or one of another name the three locals stay empty, and assigning them
    // below clears the definition.
    if (root && root->GetIdentifier() == id->data_set)
    {
        plugin = CTaIdentifier(root->GetAttributeValueAsString(id->plugin));
        component = CTaIdentifier(root->GetAttributeValueAsString(id->component));
        for (int i = 0; i < root->GetChildCount(); ++i)
        {
            const CTaScriptTreeNode* child = root->GetChild(i);
            if (child->GetIdentifier() != id->data)
                continue;
            CTaData entry;
            // Entries with the same name are all kept, although FindData on an instance will reach
            // only the first.
            if (TaDataSetReadDefinitionEntry(child, entry))
                entries.Add(entry);
        }
    }
    m_aEntries = std::move(entries);
    m_pluginIdentifier = plugin;
    m_componentIdentifier = component;
}
