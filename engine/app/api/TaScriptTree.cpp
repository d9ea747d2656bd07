/*
 * Lets game code load, walk, build and save script trees through opaque handles. Each function
 * turns its handle into the engine object with TaToEngine, forwards the call and turns a resulting
 * object back with TaToHandle. A loaded tree belongs to the caller, who ends it with
 * TaScriptTree::Release; nodes are reached from its root or made singly and attached with
 * AddChild.
 */
#include "app/api/TaScriptTree.h"

#include "app/TaApplication.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"

#include <memory>

namespace
{
TaScriptTree* LoadTree(const TTaString<char>& path)
{
    // Held by a unique_ptr so that a failed load frees the half-built tree; release() below passes
    // ownership to the caller only on success.
    auto tree = std::make_unique<CTaScriptTree>();
    CTaScriptTreeSerializerSML serializer;
    if (!serializer.Load(*tree, path))
        return nullptr;
    return TaToHandle(tree.release());
}
} // namespace

TaScriptTree* TaScriptTree::Load(const TTaString<char>& path)
{
    // The path is mapped by the application first, as in Save, so the same string names the same
    // file in both. LoadFrom skips the mapping.
    return LoadTree(CTaApplication::MapGameFilename(path.GetText()));
}

TaScriptTree* TaScriptTree::LoadFrom(const TTaString<char>& folder, const TTaString<char>& file)
{
    // Joined with no separator added, so the folder must end in one: "data/" and "a.sml" give
    // "data/a.sml", but "data" would give "dataa.sml".
    TTaString<char> path = folder;
    path += file;
    return LoadTree(path);
}

bool TaScriptTree::Save(TaScriptTree* tree, const TTaString<char>& path)
{
    CTaScriptTreeSerializerSML serializer;
    // The tree is dereferenced here, so null is not allowed.
    return serializer.Save(*TaToEngine(tree), CTaApplication::MapGameFilename(path.GetText()), false);
}

// Takes the handle by reference to null the caller's variable; other copies of it are left
// dangling.
void TaScriptTree::Release(TaScriptTree*& tree)
{
    delete TaToEngine(tree);
    tree = nullptr;
}

TaScriptTreeNode* TaScriptTree::GetRootNode(TaScriptTree* tree) { return TaToHandle(TaToEngine(tree)->GetRootNode()); }

// The new node is in no tree until AddChild attaches it.
TaScriptTreeNode* TaScriptTreeNode::CreateNode(CTaIdentifier identifier)
{
    return TaToHandle(new CTaScriptTreeNode(identifier));
}
const CTaIdentifier& TaScriptTreeNode::GetIdentifier(TaScriptTreeNode* node)
{
    return TaToEngine(node)->GetIdentifier();
}
// Names the child at index, not the node itself. The child is dereferenced, so index must be from
// 0 to GetChildCount - 1.
const CTaIdentifier& TaScriptTreeNode::GetIdentifier(TaScriptTreeNode* node, int index)
{
    return TaToEngine(node)->GetChild(index)->GetIdentifier();
}
int TaScriptTreeNode::GetChildCount(TaScriptTreeNode* node) { return TaToEngine(node)->GetChildCount(); }
TaScriptTreeNode* TaScriptTreeNode::GetChild(TaScriptTreeNode* node, int index)
{
    return TaToHandle(TaToEngine(node)->GetChild(index));
}
void TaScriptTreeNode::AddChild(TaScriptTreeNode* node, TaScriptTreeNode* child)
{
    TaToEngine(node)->AddChild(TaToEngine(child));
}

// As with the typed getters below, use out only when the answer is true.
bool TaScriptTreeNode::GetAttributeValueAsFloat(TaScriptTreeNode* node, const CTaIdentifier& attribute, float& out)
{
    return TaToEngine(node)->GetAttributeValueAsFloat(attribute, out);
}
bool TaScriptTreeNode::GetAttributeValueAsInt(TaScriptTreeNode* node, const CTaIdentifier& attribute, int& out)
{
    return TaToEngine(node)->GetAttributeValueAsInt(attribute, out);
}
bool TaScriptTreeNode::GetAttributeValueAsColor(TaScriptTreeNode* node, const CTaIdentifier& attribute,
                                                CTaRGB<float>& out)
{
    return TaToEngine(node)->GetAttributeValueAsColor(attribute, out);
}
bool TaScriptTreeNode::GetAttributeValueAsVector2(TaScriptTreeNode* node, const CTaIdentifier& attribute,
                                                  CTaVector2& out)
{
    return TaToEngine(node)->GetAttributeValueAsVector2(attribute, out);
}
bool TaScriptTreeNode::GetAttributeValueAsVector3(TaScriptTreeNode* node, const CTaIdentifier& attribute,
                                                  CTaVector3& out)
{
    return TaToEngine(node)->GetAttributeValueAsVector3(attribute, out);
}
bool TaScriptTreeNode::GetAttributeValueAsString(TaScriptTreeNode* node, const CTaIdentifier& attribute,
                                                 TTaString<char>& out)
{
    return TaToEngine(node)->GetAttributeValueAsString(attribute, out);
}
bool TaScriptTreeNode::GetAttributeValueAsWString(TaScriptTreeNode* node, const CTaIdentifier& attribute,
                                                  TTaString<wchar_t>& out)
{
    return TaToEngine(node)->GetAttributeValueAsWString(attribute, out);
}
bool TaScriptTreeNode::GetAttributeValueAsBool(TaScriptTreeNode* node, const CTaIdentifier& attribute, bool& out)
{
    return TaToEngine(node)->GetAttributeValueAsBool(attribute, out);
}

// The type of value selects the attribute's constructor, here and in the functions below.
void TaScriptTreeNode::AddAttributeValueFromFloat(TaScriptTreeNode* node, const CTaIdentifier& attribute, float value)
{
    TaToEngine(node)->AddAttribute(CTaScriptTreeAttribute(attribute, value));
}
void TaScriptTreeNode::AddAttributeValueFromInt(TaScriptTreeNode* node, const CTaIdentifier& attribute, int value)
{
    TaToEngine(node)->AddAttribute(CTaScriptTreeAttribute(attribute, value));
}
void TaScriptTreeNode::AddAttributeValueFromColor(TaScriptTreeNode* node, const CTaIdentifier& attribute,
                                                  const CTaRGB<float>& value)
{
    TaToEngine(node)->AddAttribute(CTaScriptTreeAttribute(attribute, value));
}
void TaScriptTreeNode::AddAttributeValueFromString(TaScriptTreeNode* node, const CTaIdentifier& attribute,
                                                   const TTaString<char>& value)
{
    TaToEngine(node)->AddAttribute(CTaScriptTreeAttribute(attribute, value));
}
void TaScriptTreeNode::AddAttributeValueFromBool(TaScriptTreeNode* node, const CTaIdentifier& attribute, bool value)
{
    // Stored as an int, just as AddAttributeValueFromInt would store 1 for true or 0 for false.
    TaToEngine(node)->AddAttribute(CTaScriptTreeAttribute(attribute, value ? 1 : 0));
}
