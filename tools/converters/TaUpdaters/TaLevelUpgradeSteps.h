// The upgrade steps of level and prefab files: each step rewrites the script
// tree of a file saved by an older engine into the layout of one newer save
// version, in memory. TaLevelUpdater (TaLevelUpdater.h) loads the file, runs
// every step newer than the file's version in order and writes the result.
//
// A file records the version that saved it in the root's text attribute
// "engine_save_ver" ("1.2.0"; absent means "0.0.0"). Every step follows the
// same protocol: it checks that the root's version is lower than its own and
// returns false, changing nothing, otherwise; it runs its rewrites; then it
// removes "engine_save_ver" and appends it again with its own version, so the
// attribute ends last among the root's attributes.
//
// The steps work on the document tree alone (nothing is loaded into the
// engine); missing lists, nodes and attributes are skipped. Cost: each step
// walks the tree a few times; the regrouping step of 1.3.2 keeps one entry per
// collision shape and segment of the file.
#pragma once

#include "core/TaString.h"

class CTaScriptTreeNode;

// The version the current engine saves levels and prefabs with.
#define TA_LEVEL_SAVE_VERSION "1.3.2"

// True when version is strictly lower than target. Both are split at '.'
// (empty parts dropped) and must give exactly three parts each, else the
// answer is false; the parts are read as decimal integers (as atoi reads
// them) and compared in order.
bool IsVersionLower(const TTaString<char>& version, const TTaString<char>& target);

// The root's "engine_save_ver", or "0.0.0" when the root has none.
TTaString<char> GetLevelFileVersion(const CTaScriptTreeNode* root);

// The six steps, oldest first. Each takes the document's root ("level" or
// "prefab"; the name is not checked) and returns true when it ran.
//
// 1.0.0: every sprite and ruler on "layer_default"; the sixteen per-kind
// lists merged into one "object_list"; the editor's scene explorer dropped;
// the shapes of collision shape segments turned into named point objects.
bool UpdateTo_1_0_0(CTaScriptTreeNode* root);
// 1.1.0: collision shape segments renamed collision shapes; sprite and text
// pivots flipped vertically.
bool UpdateTo_1_1_0(CTaScriptTreeNode* root);
// 1.2.0: collision segments and shapes get their points as positioned
// objects beside them and named point references inside them; path-node
// points get positions.
bool UpdateTo_1_2_0(CTaScriptTreeNode* root);
// 1.3.0: point objects name their owner ("parent_point").
bool UpdateTo_1_3_0(CTaScriptTreeNode* root);
// 1.3.1: text objects become text zones with braced text.
bool UpdateTo_1_3_1(CTaScriptTreeNode* root);
// 1.3.2: particle systems get identifiers; collision points are regrouped
// under new shapes and segments centred on them; paths are centred on their
// control points, which get tangent children.
bool UpdateTo_1_3_2(CTaScriptTreeNode* root);

// One link of the version chain.
struct STaLevelUpgradeStep
{
    const char* Target;                   // the version the step produces, "1.0.0"
    const char* Line;                     // printed before the step runs, "Update to 1.0.0\n"
    bool (*Step)(CTaScriptTreeNode* root); // the rewrite
};

// The chain of the current engine, oldest first; count receives its length.
const STaLevelUpgradeStep* TaGetLevelUpgradeChain(int& count);
