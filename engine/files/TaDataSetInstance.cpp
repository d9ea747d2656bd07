/*
 * Turns a data-set definition into live values and moves them to and from script-tree nodes.
 * Generate, or a SerializeFrom on an instance without entries, copies the definition's entries;
 * saved values are then laid over that copy by name. Saving and loading go through the same table
 * of type words, so a value saved under one word is not loaded into an entry of another type.
 * Plugins and components are reached through one host pointer shared by all instances. The plugin
 * must be known before GenerateComponent runs, and Release must come before Duplicate or an
 * assignment overwrites the component pointer.
 */
#include "files/TaDataSetInstance.h"

#include "core/TaId.h"
#include "core/TaManaged.h"
#include "files/TaDataSetResource.h"
#include "files/TaDataSetResourceManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaResource.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"

namespace
{

// Borrowed and null until a host is installed, so each use below tests it first.
const ITaDataSetComponentHost* s_componentHost = nullptr;

// The "type" words of saved entries, by entry type (null: not saved with a type).
const char* const kTaDataSetSavedTypeWords[] = {
    "int",    "float", "bool",  "string", "string_editable", "vector2", "vector3",
    "vector4", "euler", "color", "enum",   "object",          "resource", nullptr,
};

// The type value indexes the table directly, so the order of the words has to follow
// CTaData::EType, and a new type needs its word at the matching place.
const char* TaDataSetSavedTypeWord(int32_t type)
{
    // A value such as -1 would read outside the table. It gives null instead, which saving and
    // loading both take as "no values to handle".
    if (type < 0 || type > CTaData::EType::e_type_array_resource)
        return nullptr;
    return kTaDataSetSavedTypeWords[type];
}

// The key of the attribute naming the prefab resource's data set (no
// well-known identifier holds it).
const CTaIdentifier& TaDataSetPrefabAttributeKey()
{
    // Built on the first call rather than at program start, so it does not depend on the order in
    // which globals of other files are initialised.
    static const CTaIdentifier s_key("associateddatasetinprefabresource");
    return s_key;
}

// The registered name of an identifier, as written to files.
TTaString<char> TaDataSetNameOf(const CTaIdentifier& identifier)
{
    return identifier.DebugString();
}

// The float parameter fixes the type the attribute is built from, so vector, angle and colour
// parts are all written the same way.
void TaDataSetAddFloat(CTaScriptTreeNode* node, const CTaIdentifier& key, float value)
{
    node->AddAttribute(CTaScriptTreeAttribute(key, value));
}

// The value attributes of one saved entry.
void TaDataSetSaveEntry(const CTaData& entry, CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    const int32_t type = entry.GetType();
    const char* word = TaDataSetSavedTypeWord(type);
    // Tested before the first attribute is added. The caller still appends the bare node, so the
    // output keeps one "data" child per entry.
    if (!word)
        return; // resource lists (and unknown types) are saved without attributes

    node->AddAttribute(CTaScriptTreeAttribute(id->type, word));
    // The sub type is written for these two kinds only. Loading does not read it back: the entry
    // keeps the one its definition gave it.
    if (type == CTaData::EType::e_type_object || type == CTaData::EType::e_type_resource)
        node->AddAttribute(CTaScriptTreeAttribute(id->sub_type, TaDataSetNameOf(entry.GetSubType())));
    // The name is the key by which SerializeFrom finds the entry again, so renaming an entry in
    // the definition leaves its saved value unused.
    node->AddAttribute(CTaScriptTreeAttribute(id->name, TaDataSetNameOf(entry.GetIdentifier())));

    // Single values go into one "value" attribute, compound ones into one attribute per part: a
    // vector2 of (1, 2) is saved as x 1 and y 2, without "value".
    switch (type)
    {
    case CTaData::EType::e_type_int:
        node->AddAttribute(CTaScriptTreeAttribute(id->value, entry.GetValueInt()));
        break;
    case CTaData::EType::e_type_float:
        TaDataSetAddFloat(node, id->value, entry.GetValueFloat());
        break;
    case CTaData::EType::e_type_bool:
        node->AddAttribute(CTaScriptTreeAttribute(id->value, entry.GetValueBool() ? "true" : "false"));
        break;
    case CTaData::EType::e_type_string:
    // Both string kinds store the same text and differ only in the type word. A string saved
    // before its definition became editable therefore no longer matches and is skipped on load.
    case CTaData::EType::e_type_string_editable:
        node->AddAttribute(CTaScriptTreeAttribute(id->value, entry.GetValueString()));
        break;
    case CTaData::EType::e_type_vector2:
        TaDataSetAddFloat(node, id->x, entry.GetValueVector2().x);
        TaDataSetAddFloat(node, id->y, entry.GetValueVector2().y);
        break;
    case CTaData::EType::e_type_vector3:
        TaDataSetAddFloat(node, id->x, entry.GetValueVector3().x);
        TaDataSetAddFloat(node, id->y, entry.GetValueVector3().y);
        TaDataSetAddFloat(node, id->z, entry.GetValueVector3().z);
        break;
    case CTaData::EType::e_type_vector4:
        TaDataSetAddFloat(node, id->x, entry.GetValueVector4().x);
        TaDataSetAddFloat(node, id->y, entry.GetValueVector4().y);
        TaDataSetAddFloat(node, id->z, entry.GetValueVector4().z);
        TaDataSetAddFloat(node, id->w, entry.GetValueVector4().w);
        break;
    case CTaData::EType::e_type_euler_angles:
        TaDataSetAddFloat(node, id->x, entry.GetValueEulerAngles().x);
        TaDataSetAddFloat(node, id->y, entry.GetValueEulerAngles().y);
        TaDataSetAddFloat(node, id->z, entry.GetValueEulerAngles().z);
        break;
    case CTaData::EType::e_type_color:
        TaDataSetAddFloat(node, id->r, entry.GetValueColor().r);
        TaDataSetAddFloat(node, id->g, entry.GetValueColor().g);
        TaDataSetAddFloat(node, id->b, entry.GetValueColor().b);
        TaDataSetAddFloat(node, id->a, entry.GetValueColor().a);
        break;
    // Stored by the choice's text and not by its index, so a definition may reorder its choices:
    // "b", index 1 in {a, b}, is found again at index 0 in {b, a}.
    case CTaData::EType::e_type_enum:
        // An index outside the choices (an enumeration without choices has
        // index 0) is written as the empty text.
        node->AddAttribute(CTaScriptTreeAttribute(id->value, entry.GetEnumValueName()));
        break;
    case CTaData::EType::e_type_object:
        node->AddAttribute(CTaScriptTreeAttribute(
            id->value, entry.GetObject() ? TaDataSetNameOf(entry.GetObject()->GetIdentifier()) : TTaString<char>()));
        break;
    case CTaData::EType::e_type_resource:
        node->AddAttribute(CTaScriptTreeAttribute(
            id->value, entry.GetResource() ? TaDataSetNameOf(entry.GetResource()->GetIdentifier()) : TTaString<char>()));
        break;
    default:
        break;
    }
}

// Reads the float attributes named by keys into out; each absent or
// unreadable one keeps its value.
void TaDataSetLoadFloats(const CTaScriptTreeNode* node, const CTaIdentifier* const* keys, float* const* out, int count)
{
    // keys and out run in parallel and must each hold count pointers; out points at the parts of a
    // local value that the caller stores afterwards.
    for (int i = 0; i < count; ++i)
        node->GetAttributeValueAsFloat(*keys[i], *out[i]);
}

// The values of one saved entry into the instance's entry of the same type.
void TaDataSetLoadEntry(const CTaScriptTreeNode* node, CTaData& entry)
{
    const TAID* id = TAID::GetSingleton();
    // The entry's own type picks the case; the caller has already compared it with the saved word.
    // Most cases start from the entry's current value, let the getter overwrite it and store the
    // result, so a getter that writes nothing leaves the entry as it was.
    switch (static_cast<int32_t>(entry.GetType()))
    {
    case CTaData::EType::e_type_int:
    {
        int value = entry.GetValueInt();
        node->GetAttributeValueAsInt(id->value, value);
        entry.SetValueInt(value);
        break;
    }
    case CTaData::EType::e_type_float:
    {
        float value = entry.GetValueFloat();
        node->GetAttributeValueAsFloat(id->value, value);
        entry.SetValueFloat(value);
        break;
    }
    case CTaData::EType::e_type_bool:
    {
        bool value = entry.GetValueBool();
        node->GetAttributeValueAsBool(id->value, value);
        entry.SetValueBool(value);
        break;
    }
    case CTaData::EType::e_type_string:
    case CTaData::EType::e_type_string_editable:
    {
        TTaString<char> value = entry.GetValueString();
        node->GetAttributeValueAsString(id->value, value);
        entry.SetValueString(value);
        break;
    }
    case CTaData::EType::e_type_vector2:
    {
        // Parts are read independently: a node with only y 5, loaded over (1, 2), gives (1, 5).
        CTaVector2 v = entry.GetValueVector2();
        const CTaIdentifier* keys[] = {&id->x, &id->y};
        float* out[] = {&v.x, &v.y};
        TaDataSetLoadFloats(node, keys, out, 2);
        entry.SetValueVector2(v);
        break;
    }
    case CTaData::EType::e_type_vector3:
    {
        CTaVector3 v = entry.GetValueVector3();
        const CTaIdentifier* keys[] = {&id->x, &id->y, &id->z};
        float* out[] = {&v.x, &v.y, &v.z};
        TaDataSetLoadFloats(node, keys, out, 3);
        entry.SetValueVector3(v);
        break;
    }
    case CTaData::EType::e_type_vector4:
    {
        CTaVector4 v = entry.GetValueVector4();
        const CTaIdentifier* keys[] = {&id->x, &id->y, &id->z, &id->w};
        float* out[] = {&v.x, &v.y, &v.z, &v.w};
        TaDataSetLoadFloats(node, keys, out, 4);
        entry.SetValueVector4(v);
        break;
    }
    case CTaData::EType::e_type_euler_angles:
    {
        CTaEulerAngles v = entry.GetValueEulerAngles();
        const CTaIdentifier* keys[] = {&id->x, &id->y, &id->z};
        float* out[] = {&v.x, &v.y, &v.z};
        TaDataSetLoadFloats(node, keys, out, 3);
        entry.SetValueEulerAngles(v);
        break;
    }
    case CTaData::EType::e_type_color:
    {
        CTaRGBA<float> c = entry.GetValueColor();
        const CTaIdentifier* keys[] = {&id->r, &id->g, &id->b, &id->a};
        float* out[] = {&c.r, &c.g, &c.b, &c.a};
        TaDataSetLoadFloats(node, keys, out, 4);
        entry.SetValueColor(c);
        break;
    }
    case CTaData::EType::e_type_enum:
    {
        const TTaString<char>& value = node->GetAttributeValueAsString(id->value);
        if (!value.IsEmpty())
        {
            // A saved choice that the definition no longer has gives a negative index and the
            // present choice stays: "mid" against {low, high} changes nothing.
            const int32_t index = entry.GetEnumNames().Find(value);
            if (index >= 0)
                entry.SetEnumIndex(index);
        }
        break;
    }
    case CTaData::EType::e_type_object:
    {
        TTaString<char> name = entry.GetObjectName();
        node->GetAttributeValueAsString(id->value, name);
        entry.SetObjectName(name);
        CTaPooledObjectManagerManager* objects = CTaPooledObjectManagerManager::GetInstance();
        // The lookup uses the pool that is on top at this moment, so the pool on top while loading
        // decides which object is bound.
        entry.SetObject(objects->FindObject(objects->GetTopPoolIdentifier(), CTaIdentifier(name)));
        break;
    }
    case CTaData::EType::e_type_resource:
    {
        TTaString<char> name;
        // When the getter reports no value, the name of the present resource is used and looked up
        // again; without a present resource the name stays empty and the entry gets null.
        if (!node->GetAttributeValueAsString(id->value, name))
            name = entry.GetResource() ? TaDataSetNameOf(entry.GetResource()->GetIdentifier()) : TTaString<char>();
        // No name, no resource (rather than whatever is registered under the
        // identifier of the empty text).
        entry.SetResource(name.IsEmpty() ? nullptr
                                         : CTaResourceManagerManager::GetInstance()->FindResourceA(CTaIdentifier(name)));
        break;
    }
    default:
        break;
    }
}

// A missing host gives the same null as an unknown plugin, so callers need only one test.
CTaPlugin* FindPlugin(const CTaIdentifier& plugin)
{
    return s_componentHost ? s_componentHost->FindPlugin(plugin) : nullptr;
}

} // namespace

void TaSetDataSetComponentHost(const ITaDataSetComponentHost* host)
{
    // Instances filled before this call keep the null plugin they got then; nothing here goes back
    // to look it up for them.
    s_componentHost = host;
}

CTaDataSetInstance::CTaDataSetInstance() = default;

// Sets the identifier alone. The entries stay empty, which is the state in which SerializeFrom
// takes them from the definition.
CTaDataSetInstance::CTaDataSetInstance(const CTaIdentifier& dataSet) : m_identifier(dataSet) {}

CTaDataSetInstance::CTaDataSetInstance(const CTaDataSetInstance& other)
{
    // The members already hold their defaults here, so there is no component that Duplicate could
    // drop.
    Duplicate(&other);
}

CTaDataSetInstance& CTaDataSetInstance::operator=(const CTaDataSetInstance& other)
{
    // Duplicate clears the component pointer without releasing it, so a target that owns a
    // component needs Release before it is assigned to.
    Duplicate(&other);
    return *this;
}

CTaDataSetInstance::~CTaDataSetInstance()
{
    Release();
}

// A linear search, so of two entries with one identifier only the first can be reached. The
// pointer leads into m_aEntries; do not keep it across Generate or Duplicate, which replace the
// array's contents.
CTaData* CTaDataSetInstance::FindData(const CTaIdentifier& identifier)
{
    for (int32_t i = 0; i < m_aEntries.GetCount(); ++i)
    {
        if (m_aEntries[i].GetIdentifier() == identifier)
            return &m_aEntries[i];
    }
    return nullptr;
}

const CTaData* CTaDataSetInstance::FindData(const CTaIdentifier& identifier) const
{
    // Casting const away is sound because the other overload changes nothing, and the result is
    // const again on return.
    return const_cast<CTaDataSetInstance*>(this)->FindData(identifier);
}

void CTaDataSetInstance::Generate(const CTaDataSetResource* definition)
{
    if (!definition)
        return;
    // m_identifier is left alone, so it must be set separately to the same data set:
    // GenerateComponent and SerializeTo go by it and not by the definition passed here.
    m_pPlugin = FindPlugin(definition->GetAssociatedPluginIdentifier());
    m_aEntries = definition->GetEntries();
}

void CTaDataSetInstance::GenerateComponent(const CTaIdentifier& objectIdentifier)
{
    // An existing component ends the call, so calling twice does not create a second one.
    if (!m_pPlugin || m_pComponent || !s_componentHost)
        return;
    // The instance keeps no pointer to its definition and looks it up by identifier each time it
    // needs it.
    const CTaDataSetResource* definition = CTaDataSetResourceManager::GetInstance()->FindDataSetResource(m_identifier);
    if (!definition || definition->GetAssociatedComponentIdentifier() == TAID::GetSingleton()->empty_identifier)
        return;
    CTaComponent* component =
        s_componentHost->CreateComponent(m_pPlugin, definition->GetAssociatedComponentIdentifier());
    if (!component)
        return;
    // The owner is set before initialisation, so that the component can already reach this
    // instance and its values while it initialises. Registration comes last, which keeps a
    // half-made component out of the manager's list.
    SetAssociatedComponent(component);
    s_componentHost->InitializeComponent(component, objectIdentifier, CTaIdentifier(m_sInstanceName));
    s_componentHost->RegisterComponent(component);
}

void CTaDataSetInstance::SetAssociatedComponent(CTaComponent* component)
{
    // A null component only clears the pointer; the host is not told.
    m_pComponent = component;
    // Plugins and components hand the host down when they are made.
    if (component && s_componentHost)
        s_componentHost->SetOwnerInstance(component, this);
}

void CTaDataSetInstance::Release()
{
    if (!m_pComponent)
        return;
    if (s_componentHost)
    {
        // Unregistered before it is deleted, as the manager's list would otherwise hold a dangling
        // pointer for a moment. Clearing the member afterwards lets the destructor run after an
        // explicit Release without deleting twice.
        s_componentHost->UnregisterComponent(m_pComponent);
        s_componentHost->DeleteComponent(m_pComponent);
    }
    m_pComponent = nullptr;
}

void CTaDataSetInstance::RegisterAssociatedComponent()
{
    // The pointer may be null here; the host's contract is that null changes nothing.
    if (s_componentHost)
        s_componentHost->RegisterComponent(m_pComponent);
}

void CTaDataSetInstance::UnregisterAssociatedComponent()
{
    // Only the list entry goes. The instance still owns the component and can register it again.
    if (s_componentHost)
        s_componentHost->UnregisterComponent(m_pComponent);
}

void CTaDataSetInstance::Duplicate(const CTaDataSetInstance* other)
{
    // Without the self test, assigning an instance to itself would clear its own component
    // pointer.
    if (!other || other == this)
        return;
    m_identifier = other->m_identifier;
    m_pPlugin = other->m_pPlugin;
    m_sInstanceName = other->m_sInstanceName;
    m_aEntries = other->m_aEntries;
    // The component stays with the other instance. Were the pointer copied, both destructors would
    // delete the same component.
    m_pComponent = nullptr;
}

void CTaDataSetInstance::SerializeTo(CTaScriptTreeNode* node) const
{
    if (!node)
        return;
    const TAID* id = TAID::GetSingleton();
    CTaScriptTreeNode* dataSet = new CTaScriptTreeNode(id->data_set);
    dataSet->AddAttribute(CTaScriptTreeAttribute(id->name, TaDataSetNameOf(m_identifier)));
    dataSet->AddAttribute(CTaScriptTreeAttribute(id->instance_name, m_sInstanceName));
    // Left out when there is none, so instances without a prefab data set do not carry an empty
    // attribute.
    if (m_prefabDataSet != id->empty_identifier)
        dataSet->AddAttribute(CTaScriptTreeAttribute(TaDataSetPrefabAttributeKey(), TaDataSetNameOf(m_prefabDataSet)));
    for (int32_t i = 0; i < m_aEntries.GetCount(); ++i)
    {
        CTaScriptTreeNode* data = new CTaScriptTreeNode(id->data);
        TaDataSetSaveEntry(m_aEntries[i], data);
        dataSet->AddChild(data);
    }
    node->AddChild(dataSet);
}

bool CTaDataSetInstance::SerializeFrom(const CTaScriptTreeNode* node)
{
    if (!node)
        return true;
    const TAID* id = TAID::GetSingleton();
    // Read first, because the definition below is looked up by this identifier.
    m_identifier = CTaIdentifier(node->GetAttributeValueAsString(id->name));
    m_sInstanceName = node->GetAttributeValueAsString(id->instance_name);
    m_prefabDataSet = CTaIdentifier(node->GetAttributeValueAsString(TaDataSetPrefabAttributeKey()));

    const CTaDataSetResource* definition = CTaDataSetResourceManager::GetInstance()->FindDataSetResource(m_identifier);
    // The names just read are kept, but the node's values are not. Definitions therefore have to
    // be registered before levels or prefabs are read.
    if (!definition)
        return true;
    // Filled only when empty. A later call works on the present entries, so an entry the node does
    // not mention keeps its current value and does not return to the definition's default.
    if (m_aEntries.GetCount() == 0)
    {
        m_pPlugin = FindPlugin(definition->GetAssociatedPluginIdentifier());
        m_aEntries = definition->GetEntries();
    }

    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = node->GetChild(i);
        if (child->GetIdentifier() != id->data)
            continue;
        // Matched by name, so the order of the nodes does not matter. If two nodes carry the same
        // name, both write to the same entry and the later one wins.
        CTaData* entry = FindData(CTaIdentifier(child->GetAttributeValueAsString(id->name)));
        if (!entry)
            continue;
        const char* word = TaDataSetSavedTypeWord(entry->GetType());
        // A value saved as "int" for an entry that is now "float" is passed over and the entry
        // keeps its value. The null test has to come first, since the comparison needs a word.
        if (!word || child->GetAttributeValueAsString(id->type) != word)
            continue;
        TaDataSetLoadEntry(child, *entry);
    }
    return true;
}
