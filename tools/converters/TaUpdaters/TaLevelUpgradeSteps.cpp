/*
 * Holds the tree-editing helpers that the upgrade steps share, the version comparison and the
 * table that orders the steps. Each UpdateTo function hands its sub-steps to RunStep, which checks
 * the version on the root, runs the sub-steps in array order and then writes the new version. The
 * version written there is what the next step's check reads, and it makes a repeated run of the
 * same step return false.
 */
#include "TaUpdaters/TaLevelUpgradeSteps.h"

#include "TaUpdaters/TaLevelUpgradeHelpers.h"

#include "core/TaArray.h"
#include "core/TaStringPrimitives.h"

namespace ta_level_upgrade
{

const SKeys& Keys()
{
    static const SKeys s_keys;
    return s_keys;
}

void RemoveAttributeById(CTaScriptTreeNode* node, const CTaIdentifier& identifier)
{
    const CTaScriptTreeAttribute* found = node->FindAttribute(identifier);
    if (!found)
        return;
    // Assignment keeps the raw value, so the copy compares equal to the
    // original (a copy construction would clear it).
    CTaScriptTreeAttribute copy;
    copy = *found;
    node->RemoveAttribute(copy);
}

void RemoveAllAttributes(CTaScriptTreeNode* node)
{
    while (node->GetAttributeCount() > 0)
    {
        const int before = node->GetAttributeCount();
        CTaScriptTreeAttribute copy;
        copy = node->GetAttribute(0);
        node->RemoveAttribute(copy);
        if (node->GetAttributeCount() == before)
            break; // cannot happen: the first attribute equals its own copy
    }
}

// Changes an attribute only if the node already has it, so its place among the attributes is kept.
// A missing one is not added and gives false.
bool SetValueInPlace(CTaScriptTreeNode* node, const CTaIdentifier& identifier, const TTaString<char>& value)
{
    CTaScriptTreeAttribute* attribute = node->FindAttribute(identifier);
    if (!attribute)
        return false;
    attribute->SetValue(value);
    return true;
}

bool SetFloatInPlace(CTaScriptTreeNode* node, const CTaIdentifier& identifier, float value)
{
    // The float constructor gives the engine's float text.
    return SetValueInPlace(node, identifier, CTaScriptTreeAttribute(identifier, value).GetValue());
}

void DeleteNode(CTaScriptTreeNode* node)
{
    if (!node)
        return;
    node->Empty();
    delete node;
}

void DeleteChild(CTaScriptTreeNode* parent, CTaScriptTreeNode* child)
{
    parent->RemoveChild(child);
    DeleteNode(child);
}

TTaString<char> NameWith(const CTaScriptTreeNode* node, const char* suffix)
{
    return node->GetAttributeValueAsString(Keys().name) + suffix;
}

CTaScriptTreeNode* FindObjectList(CTaScriptTreeNode* root, bool rootMayBeList)
{
    if (!root)
        return nullptr;
    if (rootMayBeList && IsNamed(root, Keys().object_list))
        return root;
    return root->FindChild(Keys().object_list);
}

// A failing sub-step ends the run before the version is written, but the rewrites of the sub-steps
// before it stay in the tree.
bool RunStep(CTaScriptTreeNode* root, const char* target, const SubStep* subSteps, int count)
{
    if (!root || !IsVersionLower(GetLevelFileVersion(root), target))
        return false;
    for (int i = 0; i < count; ++i)
    {
        if (!subSteps[i](root))
            return false;
    }
    RemoveAttributeById(root, Keys().engine_save_ver);
    Append(root, Keys().engine_save_ver, target);
    return true;
}

} // namespace ta_level_upgrade

bool IsVersionLower(const TTaString<char>& version, const TTaString<char>& target)
{
    CTaArray<TTaString<char>> a;
    CTaArray<TTaString<char>> b;
    version.Split(a, ".");
    target.Split(b, ".");
    // A version such as "1.2" counts as not lower, so RunStep refuses the file instead of guessing
    // its layout.
    if (a.GetCount() != 3 || b.GetCount() != 3)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        // Comparing numbers rather than text puts "1.10.0" above "1.9.0".
        const int32_t left = taStringToS32(a[i]);
        const int32_t right = taStringToS32(b[i]);
        if (left != right)
            return left < right;
    }
    return false;
}

TTaString<char> GetLevelFileVersion(const CTaScriptTreeNode* root)
{
    TTaString<char> version("0.0.0");
    if (root)
        root->GetAttributeValueAsString(ta_level_upgrade::Keys().engine_save_ver, version);
    return version;
}

const STaLevelUpgradeStep* TaGetLevelUpgradeChain(int& count)
{
    // The order must stay ascending. A later step would also accept an older file and write its
    // own version, after which the skipped steps would refuse to run.
    static const STaLevelUpgradeStep s_chain[] = {
        {"1.0.0", "Update to 1.0.0\n", &UpdateTo_1_0_0},
        {"1.1.0", "Update to 1.1.0\n", &UpdateTo_1_1_0},
        {"1.2.0", "Update to 1.2.0\n", &UpdateTo_1_2_0},
        {"1.3.0", "Update to 1.3.0\n", &UpdateTo_1_3_0},
        {"1.3.1", "Update to 1.3.1\n", &UpdateTo_1_3_1},
        {"1.3.2", "Update to 1.3.2\n", &UpdateTo_1_3_2},
    };
    count = static_cast<int>(sizeof(s_chain) / sizeof(s_chain[0]));
    return s_chain;
}
