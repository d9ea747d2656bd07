// The "prefab" node of object lists: an instance written with only its
// overloaded values (the values that differ from the prefab resource's own
// compiled file) and built again from its resource plus those values.
#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabResource.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

#include <initializer_list>

namespace
{
const CTaIdentifier& SerializeEmpty()
{
    return TAID::GetSingleton()->empty_identifier;
}

// The identifier of a node's attribute text, folded to lower case as every
// name read from a file; the empty identifier when the attribute is missing.
CTaIdentifier IdentifierOf(const CTaScriptTreeNode* node, const CTaIdentifier& attribute)
{
    TTaString<char> text;
    if (!node || !node->GetAttributeValueAsString(attribute, text))
        return SerializeEmpty();
    text.ToLower();
    return CTaIdentifier(text);
}

// The first node below node (searched depth first) whose "name" is identifier.
CTaScriptTreeNode* FindNamed(const CTaScriptTreeNode* node, const CTaIdentifier& identifier)
{
    const CTaIdentifier& nameKey = TAID::GetSingleton()->name;
    for (int32_t i = 0; node && i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        if (child->FindAttribute(nameKey) && IdentifierOf(child, nameKey) == identifier)
            return child;
        if (CTaScriptTreeNode* below = FindNamed(child, identifier))
            return below;
    }
    return nullptr;
}

// The direct child of node whose attribute gives identifier.
CTaScriptTreeNode* DirectChildBy(const CTaScriptTreeNode* node, const CTaIdentifier& attribute,
                                 const CTaIdentifier& identifier)
{
    for (int32_t i = 0; node && i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        if (child->FindAttribute(attribute) && IdentifierOf(child, attribute) == identifier)
            return child;
    }
    return nullptr;
}

void DeleteChild(CTaScriptTreeNode* parent, CTaScriptTreeNode* child)
{
    parent->RemoveChild(child);
    child->Empty();
    delete child;
}

// Takes out of node every attribute other than those kept whose text equals
// the reference's attribute of the same identifier, byte for byte.
void RemoveEqualAttributes(CTaScriptTreeNode* node, const CTaScriptTreeNode* reference,
                           std::initializer_list<const CTaIdentifier*> kept)
{
    for (int32_t a = reference->GetAttributeCount() - 1; a >= 0; --a)
    {
        const CTaScriptTreeAttribute& model = reference->GetAttribute(a);
        bool keep = false;
        for (const CTaIdentifier* k : kept)
            keep = keep || model.GetIdentifier() == *k;
        if (keep)
            continue;
        const CTaScriptTreeAttribute* mine = node->FindAttribute(model.GetIdentifier());
        if (mine && mine->GetValue() == model.GetValue())
        {
            const CTaScriptTreeAttribute doomed = *mine;
            node->RemoveAttribute(doomed);
        }
    }
}

// The data values of a data set equal to the resource's data set go; a data
// node left with "name" and "type" only goes too.
void RemoveEqualDataValues(CTaScriptTreeNode* dataSet, const CTaScriptTreeNode* reference)
{
    const TAID* id = TAID::GetSingleton();
    for (int32_t e = dataSet->GetChildCount() - 1; e >= 0; --e)
    {
        CTaScriptTreeNode* data = dataSet->GetChild(e);
        const CTaScriptTreeNode* model = DirectChildBy(reference, id->name, IdentifierOf(data, id->name));
        if (!model)
            continue;
        RemoveEqualAttributes(data, model, {&id->name, &id->type});
        if (data->GetAttributeCount() == 2)
            DeleteChild(dataSet, data);
    }
}

// The data sets of list, chosen by whether they carry the association with
// the resource, compared with the resource's list; emptied ones go.
void RemoveEqualDataSets(CTaScriptTreeNode* list, const CTaScriptTreeNode* reference, bool associated)
{
    const TAID* id = TAID::GetSingleton();
    const CTaIdentifier association("associateddatasetinprefabresource");
    for (int32_t d = list->GetChildCount() - 1; d >= 0; --d)
    {
        CTaScriptTreeNode* dataSet = list->GetChild(d);
        if ((dataSet->FindAttribute(association) != nullptr) != associated)
            continue;
        const CTaScriptTreeNode* model =
            DirectChildBy(reference, id->instance_name, IdentifierOf(dataSet, id->instance_name));
        if (!model)
            continue;
        RemoveEqualDataValues(dataSet, model);
        if (dataSet->GetChildCount() == 0)
            DeleteChild(list, dataSet);
    }
}
// A child reads the values its node overloads. The node lacks the values
// equal to the prefab's; some kinds read an absent attribute as its default
// (a camera's type), so the child's own current values -- the template's --
// stand in for the missing ones while it reads, and leave the node after.
void ReadOverloadedValues(CTaMovable* child, CTaScriptTreeNode* node)
{
    if (child->GetTypeIdentifier() == TAID::GetSingleton()->prefab)
    {
        child->SerializeFrom(node); // an instance keeps what its node leaves out
        return;
    }
    CTaScriptTreeNode current(node->GetIdentifier());
    child->SerializeTo(&current);
    CTaArray<CTaScriptTreeAttribute> added;
    for (int32_t a = 0; a < current.GetAttributeCount(); ++a)
    {
        const CTaScriptTreeAttribute& attribute = current.GetAttribute(a);
        if (node->FindAttribute(attribute.GetIdentifier()))
            continue;
        node->AddAttribute(attribute);
        added.Add(attribute);
    }
    current.Empty();
    child->SerializeFrom(node);
    for (int32_t a = 0; a < added.GetCount(); ++a)
        node->RemoveAttribute(added[a]);
}
} // namespace

// --- building from a node ---------------------------------------------------------------

CTaPrefab::CTaPrefab(const CTaIdentifier& pool, const CTaIdentifier& name, CTaScriptTreeNode* node)
    : CTaPrefab(pool, name, node, nullptr)
{
}

CTaPrefab::CTaPrefab(const CTaIdentifier& pool, const CTaIdentifier& name, CTaScriptTreeNode* node,
                     CTaPrefabResource* fallback)
    : CTaMovable(pool, name)
{
    const TAID* id = TAID::GetSingleton();
    if (node && node->FindAttribute(id->layer))
        m_pLayer = CTaLayerManager::GetInstance()->FindLayer(IdentifierOf(node, id->layer));
    SetChildLayer();
    if (node && node->FindAttribute(id->prefab_resource_identifier))
        m_pResource = FindResource(IdentifierOf(node, id->prefab_resource_identifier));
    else
        m_pResource = fallback;
    if (!m_pResource)
        return;
    if (!NestsItself())
    {
        PushBusyResource(m_pResource);
        CreateObjects(m_pResource->GetPrefabResourceObjects(), this, node);
        PopBusyResource(m_pResource);
    }
    GenerateDataSetFromPrefabResource(m_pResource);
}

void CTaPrefab::CreateObjects(const CTaArray<CTaMovable*>& objects, CTaMovable* parent, CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    parent->RemoveAllChild(true);
    for (int32_t i = 0; i < objects.GetCount(); ++i)
    {
        CTaMovable* object = objects[i];
        if (!object)
            continue;
        if (object->GetPoolIdentifier() == SerializeEmpty())
            object->SetPoolIdentifier(registry->GetTopPoolIdentifier());
        object->SetPoolIdentifier(GetPoolIdentifier());
        const CTaIdentifier& resourceName = object->GetIdentifier();
        CTaScriptTreeNode* childNode = DirectChildBy(node, id->prefab_child_resource_identifier, resourceName);
        const CTaIdentifier childName = IdentifierOf(childNode, id->name);

        if (resourceName == SerializeEmpty())
        {
            CTaMovable* child = FindChildByIdentifierResource(SerializeEmpty());
            if (!child)
                child = static_cast<CTaMovable*>(object->Copy(childName));
            parent->AddChild(child, true);
            continue;
        }
        if (!childNode || childName == SerializeEmpty())
            continue; // the node does not mention this resource object

        CTaMovable* child = FindChildByIdentifierResource(resourceName);
        const bool recorded = child != nullptr;
        const bool nested = object->GetTypeIdentifier() == id->prefab;
        if (!child && nested)
        {
            // A nested instance is built from its own node and resource, so
            // that it keeps only the children its node mentions.
            child = new CTaPrefab(GetPoolIdentifier(), childName, childNode,
                                  static_cast<CTaPrefab*>(object)->GetPrefabResource());
            // Placed as its template until the node's values are read.
            child->SetRelativePosition(object->GetRelativePosition(), true);
            child->SetRelativeRotation(object->GetRelativeRotation(), true);
            child->SetRelativeScale(object->GetRelativeScale(), true);
        }
        else if (!child)
            child = static_cast<CTaMovable*>(object->Copy(childName));
        if (!child)
            continue;
        child->SetIdentifier(childName);
        child->AddObjectIntoEngine();
        if (!child->GetParent())
            parent->AddChild(child, false);
        if (!recorded)
            m_aRecords.Add({resourceName, child});
        if (nested)
            continue;
        const CTaArray<CTaMovable*>& made = child->GetChildArray();
        const CTaArray<CTaMovable*>& models = object->GetChildArray();
        for (int32_t j = 0; j < made.GetCount() && j < models.GetCount(); ++j)
            m_aRecords.Add({models[j]->GetIdentifier(), made[j]});
        if (!models.IsEmpty())
        {
            const CTaArray<CTaMovable*> grandChildren = models;
            CreateObjects(grandChildren, child, childNode);
        }
    }
    if (parent == this)
        SetChildLayer();
}

bool CTaPrefab::SerializeFrom(CTaScriptTreeNode* node)
{
    if (!CTaMovable::SerializeFrom(node))
        return false;
    if (!node)
        return true;
    const TAID* id = TAID::GetSingleton();
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* childNode = node->GetChild(i);
        if (childNode->GetIdentifier() == id->data_set_list)
            continue;
        CTaMovable* child =
            FindChildByIdentifierResource(IdentifierOf(childNode, id->prefab_child_resource_identifier));
        if (child)
            ReadOverloadedValues(child, childNode);
    }
    return true;
}

// --- writing ----------------------------------------------------------------------------------

bool CTaPrefab::SerializeTo(CTaScriptTreeNode* node)
{
    if (!node || !CTaMovable::SerializeTo(node))
        return false;
    const TAID* id = TAID::GetSingleton();
    node->AddAttribute(CTaScriptTreeAttribute(id->prefab_resource_identifier,
                                              m_pResource ? m_pResource->GetIdentifier().DebugString()
                                                          : TTaString<char>()));
    TTaString<char> layer;
    if (m_pLayer)
        layer = m_pLayer->GetIdentifier().DebugString();
    node->AddAttribute(CTaScriptTreeAttribute(id->layer, layer));
    AddChildResourceIdentifierInNode(node);
    if (!m_pResource)
        return true;
    CTaScriptTree tree;
    CTaPrefabResourceManager::GetRootNodePrefabResource(m_pResource->GetIdentifier().DebugString(), tree);
    if (tree.GetRootNode())
        RemoveUnOverloadedValues(node, tree.GetRootNode());
    return true;
}

void CTaPrefab::AddChildResourceIdentifierInNode(CTaScriptTreeNode* node) const
{
    const TAID* id = TAID::GetSingleton();
    for (int32_t i = node->GetChildCount() - 1; i >= 0; --i)
    {
        CTaScriptTreeNode* childNode = node->GetChild(i);
        if (childNode->GetIdentifier() == id->data_set_list)
            continue;
        const CTaIdentifier name = IdentifierOf(childNode, id->name);
        if (name == SerializeEmpty())
            continue;
        CTaMovable* descendant = FindChild(name, true);
        if (!descendant)
            continue;
        const TTaString<char> text = GetIdentifierResourceByChild(descendant).DebugString();
        // A nested instance's own writing may have set it already: one value.
        if (CTaScriptTreeAttribute* present = childNode->FindAttribute(id->prefab_child_resource_identifier))
            present->SetValue(text);
        else
            childNode->AddAttribute(CTaScriptTreeAttribute(id->prefab_child_resource_identifier, text));
        if (childNode->GetChildCount() == 0)
            continue;
        if (childNode->GetIdentifier() == id->prefab && descendant->GetTypeIdentifier() == id->prefab)
            static_cast<CTaPrefab*>(descendant)->AddChildResourceIdentifierInNode(childNode);
        else
            AddChildResourceIdentifierInNode(childNode);
    }
}

void CTaPrefab::RemoveUnOverloadedValues(CTaScriptTreeNode* node, CTaScriptTreeNode* root) const
{
    const TAID* id = TAID::GetSingleton();
    const CTaScriptTreeNode* objectList = root->FindChild(id->object_list);
    for (int32_t i = node->GetChildCount() - 1; i >= 0; --i)
    {
        CTaScriptTreeNode* childNode = node->GetChild(i);
        if (childNode->GetIdentifier() == id->data_set_list)
            continue;
        CTaMovable* descendant = FindChild(IdentifierOf(childNode, id->name), true);
        const CTaIdentifier resourceName = descendant ? GetIdentifierResourceByChild(descendant) : SerializeEmpty();
        const CTaScriptTreeNode* model = FindNamed(objectList, resourceName);

        if (childNode->GetChildCount() > 0)
        {
            if (childNode->GetIdentifier() == id->prefab)
            {
                const CTaPrefab* nested = descendant && descendant->GetTypeIdentifier() == id->prefab
                                              ? static_cast<const CTaPrefab*>(descendant)
                                              : nullptr;
                if (nested && nested->GetPrefabResource())
                {
                    CTaScriptTree tree;
                    CTaPrefabResourceManager::GetRootNodePrefabResource(
                        nested->GetPrefabResource()->GetIdentifier().DebugString(), tree);
                    if (tree.GetRootNode())
                        nested->RemoveUnOverloadedValues(childNode, tree.GetRootNode());
                }
            }
            else
                RemoveUnOverloadedValues(childNode, root);
        }

        // The one attribute more is "prefab_child_resource_identifier": a
        // child of another shape keeps all its values.
        if (!model || childNode->GetAttributeCount() != model->GetAttributeCount() + 1)
            continue;
        RemoveEqualAttributes(childNode, model, {&id->name, &id->parent_point});
        CTaScriptTreeNode* mine = childNode->FindChild(id->data_set_list);
        const CTaScriptTreeNode* theirs = model->FindChild(id->data_set_list);
        if (mine && theirs)
        {
            RemoveEqualDataSets(mine, theirs, false);
            if (mine->GetChildCount() == 0)
                DeleteChild(childNode, mine);
        }
    }

    // The instance's own data sets: those copied from the resource's are
    // compared with them; the list itself stays.
    CTaScriptTreeNode* mine = node->FindChild(id->data_set_list);
    const CTaScriptTreeNode* theirs = root->FindChild(id->data_set_list);
    if (mine && theirs)
        RemoveEqualDataSets(mine, theirs, true);
}
