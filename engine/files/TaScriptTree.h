// CTaScriptTree: the document model of every engine data file -- the owner of
// a root node (null for an empty tree), which owns its children in turn.
//
// The tree does not know its storage: CTaScriptTreeSerializerSML reads and
// writes the binary form, CTaScriptTreeSerializerXML the text form. A tree is
// the single owner of its nodes and is never copied; code that needs a second
// tree copies nodes (CTaScriptTreeNode::Copy or its copy constructor).
// Deleting a tree costs one visit per node and no stack per level.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaScriptTreeNode.h"

// The deepest nesting the loaders accept (the root is level 1). Deeper files
// are refused as damaged: every level costs stack in the parsers and in the
// recursive operations on nodes.
constexpr int TA_SCRIPT_TREE_MAX_DEPTH = 1024;

class CTaScriptTree
{
public:
    CTaScriptTree() = default;
    CTaScriptTree(const CTaScriptTree&) = delete;
    CTaScriptTree& operator=(const CTaScriptTree&) = delete;
    // Deletes every node.
    virtual ~CTaScriptTree();

    // A new root with that identifier. A previous root is not deleted (Empty
    // first to discard an existing tree).
    CTaScriptTreeNode* CreateRootNode(const CTaIdentifier& identifier);
    CTaScriptTreeNode* GetRootNode() const { return m_pRoot; }
    // The tree takes the node; a previous root is not deleted.
    void SetRootNode(CTaScriptTreeNode* root) { m_pRoot = root; }
    // Deletes every node; the tree has no root afterwards.
    void Empty();

    // Path lookup: "root/child/.../attribute", parts split at '/' and '\'. The
    // first part names the root itself, each further part a child of the node
    // before (tried depth first, the first complete match wins), the last part
    // the attribute. Names compare as identifiers (letter case ignored). False,
    // with out untouched, when the node or the attribute is missing.
    bool GetValueAsString(const TTaString<char>& path, TTaString<char>& out) const;
    // As GetValueAsString, then converted as the node's value-returning getters
    // do; false exactly when the lookup fails.
    bool GetValueAsFloat(const TTaString<char>& path, float& out) const;
    bool GetValueAsInt(const TTaString<char>& path, int& out) const;
    // Splits the path but looks nothing up: false for every path.
    bool GetValue(const TTaString<char>& path) const;

private:
    CTaScriptTreeNode* m_pRoot = nullptr;
};
