/*
 * Owns a tree of nodes and resolves separated paths to attribute texts. A path is split, all parts
 * but the last become node names, a backtracking search from the root finds the node, and the last
 * part is looked up among its attributes. The numeric getters run this text lookup first and
 * convert only what it found.
 */
#include "files/TaScriptTree.h"

#include "core/TaArray.h"
#include "core/TaStringPrimitives.h"

namespace
{

// The node under `node` (which matched names[index]) that matches the rest of
// the names, depth first; the path is short, so the recursion is too.
const CTaScriptTreeNode* TaScriptTreeFindPath(const CTaScriptTreeNode* node, const CTaArray<CTaIdentifier>& names,
                                              int index)
{
    if (index + 1 == names.GetCount())
        return node;
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = node->GetChild(i);
        if (child && child->GetIdentifier() == names[index + 1])
        {
            const CTaScriptTreeNode* found = TaScriptTreeFindPath(child, names, index + 1);
            // A matching child may lack the rest of the path, so the loop goes on to its next
            // namesake: for a/b/c with two b children, of which only the second has a c, the
            // second is taken.
            if (found)
                return found;
        }
    }
    return nullptr;
}

} // namespace

CTaScriptTree::~CTaScriptTree()
{
    Empty();
}

CTaScriptTreeNode* CTaScriptTree::CreateRootNode(const CTaIdentifier& identifier)
{
    m_pRoot = new CTaScriptTreeNode(identifier);
    return m_pRoot;
}

void CTaScriptTree::Empty()
{
    if (!m_pRoot)
        return;
    m_pRoot->Empty();
    delete m_pRoot;
    m_pRoot = nullptr;
}

bool CTaScriptTree::GetValueAsString(const TTaString<char>& path, TTaString<char>& out) const
{
    CTaArray<TTaString<char>> parts;
    path.Split(parts, TTaString<char>("/\\"));
    // The shortest usable path has two parts, the root and an attribute.
    if (parts.GetCount() < 2 || !m_pRoot)
        return false;

    CTaArray<CTaIdentifier> names;
    // "root/child/speed" gives the names root and child and leaves speed for the attribute.
    for (int i = 0; i + 1 < parts.GetCount(); ++i)
        names.Add(CTaIdentifier(parts[i]));
    const CTaIdentifier attributeName(parts[parts.GetCount() - 1]);

    if (m_pRoot->GetIdentifier() != names[0])
        return false;
    const CTaScriptTreeNode* node = TaScriptTreeFindPath(m_pRoot, names, 0);
    if (!node)
        return false;
    // Only the first node that matches is asked; the search does not resume for a namesake that
    // does have the attribute.
    const CTaScriptTreeAttribute* attribute = node->FindAttribute(attributeName);
    if (!attribute)
        return false;
    out = attribute->GetValue();
    return true;
}

bool CTaScriptTree::GetValueAsFloat(const TTaString<char>& path, float& out) const
{
    TTaString<char> text;
    if (!GetValueAsString(path, text))
        return false;
    out = static_cast<float>(taStringToDouble(text.GetText()));
    return true;
}

bool CTaScriptTree::GetValueAsInt(const TTaString<char>& path, int& out) const
{
    TTaString<char> text;
    if (!GetValueAsString(path, text))
        return false;
    out = taStringToS32(text.GetText());
    return true;
}

bool CTaScriptTree::GetValue(const TTaString<char>& path) const
{
    CTaArray<TTaString<char>> parts;
    path.Split(parts, TTaString<char>("/\\"));
    return false;
}
