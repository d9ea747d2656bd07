// TaScriptTree and TaScriptTreeNode: the game API of script trees, loaded
// from and saved to SML files, and of their nodes. A TaScriptTree* is the
// address of a CTaScriptTree, a TaScriptTreeNode* that of a
// CTaScriptTreeNode. Static functions only. Main thread only.
#pragma once

#include "app/api/TaHandle.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"

class CTaScriptTree;
class CTaScriptTreeNode;

struct TaScriptTreeNode;

struct TaScriptTree
{
    // A new tree read from the game path of `path` (the resource path,
    // "Game\", then `path`); null, with nothing kept, when it cannot be read.
    static TaScriptTree* Load(const TTaString<char>& path);
    // The same from folder + file as given, without the game path.
    static TaScriptTree* LoadFrom(const TTaString<char>& folder, const TTaString<char>& file);
    // Writes the tree to the game path of `path` (little-endian); false when
    // it could not be written completely.
    static bool Save(TaScriptTree* tree, const TTaString<char>& path);
    // Deletes the tree when there is one; the pointer becomes null.
    static void Release(TaScriptTree*& tree);
    static TaScriptTreeNode* GetRootNode(TaScriptTree* tree);
};

struct TaScriptTreeNode
{
    // A new node, owned by the caller until it is added to a node or a tree.
    static TaScriptTreeNode* CreateNode(CTaIdentifier identifier);
    static const CTaIdentifier& GetIdentifier(TaScriptTreeNode* node);
    // Child i's identifier (no range check).
    static const CTaIdentifier& GetIdentifier(TaScriptTreeNode* node, int index);
    static int GetChildCount(TaScriptTreeNode* node);
    // No range check.
    static TaScriptTreeNode* GetChild(TaScriptTreeNode* node, int index);
    // The node takes the child.
    static void AddChild(TaScriptTreeNode* node, TaScriptTreeNode* child);

    // True when the attribute exists and was read into out.
    static bool GetAttributeValueAsFloat(TaScriptTreeNode* node, const CTaIdentifier& attribute, float& out);
    static bool GetAttributeValueAsInt(TaScriptTreeNode* node, const CTaIdentifier& attribute, int& out);
    static bool GetAttributeValueAsColor(TaScriptTreeNode* node, const CTaIdentifier& attribute, CTaRGB<float>& out);
    static bool GetAttributeValueAsVector2(TaScriptTreeNode* node, const CTaIdentifier& attribute, CTaVector2& out);
    static bool GetAttributeValueAsVector3(TaScriptTreeNode* node, const CTaIdentifier& attribute, CTaVector3& out);
    static bool GetAttributeValueAsString(TaScriptTreeNode* node, const CTaIdentifier& attribute, TTaString<char>& out);
    static bool GetAttributeValueAsWString(TaScriptTreeNode* node, const CTaIdentifier& attribute,
                                           TTaString<wchar_t>& out);
    static bool GetAttributeValueAsBool(TaScriptTreeNode* node, const CTaIdentifier& attribute, bool& out);

    // Appends an attribute of that identifier and value; a bool is stored
    // as the integer 0 or 1.
    static void AddAttributeValueFromFloat(TaScriptTreeNode* node, const CTaIdentifier& attribute, float value);
    static void AddAttributeValueFromInt(TaScriptTreeNode* node, const CTaIdentifier& attribute, int value);
    static void AddAttributeValueFromColor(TaScriptTreeNode* node, const CTaIdentifier& attribute,
                                           const CTaRGB<float>& value);
    static void AddAttributeValueFromString(TaScriptTreeNode* node, const CTaIdentifier& attribute,
                                            const TTaString<char>& value);
    static void AddAttributeValueFromBool(TaScriptTreeNode* node, const CTaIdentifier& attribute, bool value);
};

TA_API_HANDLE(TaScriptTree, CTaScriptTree)
TA_API_HANDLE(TaScriptTreeNode, CTaScriptTreeNode)
