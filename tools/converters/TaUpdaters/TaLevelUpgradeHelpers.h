// Small tree operations shared by the level upgrade steps (not part of the
// tools' interface): the node and attribute names the steps use, attribute
// edits that keep the other attributes in order, and the step protocol.
//
// The names are hashed once per process, on first use.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"

namespace ta_level_upgrade
{

// Every node and attribute name the steps read or write.
struct SKeys
{
    CTaIdentifier engine_save_ver{"engine_save_ver"};
    CTaIdentifier level{"level"};
    CTaIdentifier prefab{"prefab"};
    CTaIdentifier object_list{"object_list"};
    CTaIdentifier name{"name"};
    CTaIdentifier layer{"layer"};
    CTaIdentifier sprite_list{"sprite_list"};
    CTaIdentifier ruler_list{"ruler_list"};
    CTaIdentifier editor_settings{"editor_settings"};
    CTaIdentifier scene_explorer{"scene_explorer"};
    CTaIdentifier scene_explorer_item{"scene_explorer_item"};
    CTaIdentifier scene_explorer_item_name{"scene_explorer_item_name"};
    CTaIdentifier scene_explorer_item_text{"scene_explorer_item_text"};
    CTaIdentifier scene_explorer_item_type{"scene_explorer_item_type"};
    CTaIdentifier scene_explorer_item_expanded{"scene_explorer_item_expanded"};
    CTaIdentifier scene_explorer_item_parent{"scene_explorer_item_parent"};
    CTaIdentifier collision_shape_segment{"collision_shape_segment"};
    CTaIdentifier collision_shape{"collision_shape"};
    CTaIdentifier collision_shape_point{"collision_shape_point"};
    CTaIdentifier collision_segment{"collision_segment"};
    CTaIdentifier collision_segment_point{"collision_segment_point"};
    CTaIdentifier point{"point"};
    CTaIdentifier index{"index"};
    CTaIdentifier px{"px"};
    CTaIdentifier py{"py"};
    CTaIdentifier p1x{"p1x"};
    CTaIdentifier p1y{"p1y"};
    CTaIdentifier p1z{"p1z"};
    CTaIdentifier p2x{"p2x"};
    CTaIdentifier p2y{"p2y"};
    CTaIdentifier position_x{"position_x"};
    CTaIdentifier position_y{"position_y"};
    CTaIdentifier position_z{"position_z"};
    CTaIdentifier rotation_x{"rotation_x"};
    CTaIdentifier rotation_y{"rotation_y"};
    CTaIdentifier rotation_z{"rotation_z"};
    CTaIdentifier scale_x{"scale_x"};
    CTaIdentifier scale_y{"scale_y"};
    CTaIdentifier scale_z{"scale_z"};
    CTaIdentifier radius{"radius"};
    CTaIdentifier prefab_child_resource_identifier{"prefab_child_resource_identifier"};
    CTaIdentifier sprite{"sprite"};
    CTaIdentifier text2{"text2"};
    CTaIdentifier text_zone{"text_zone"};
    CTaIdentifier text{"text"};
    CTaIdentifier wrap{"wrap"};
    CTaIdentifier clipping{"clipping"};
    CTaIdentifier pivot{"pivot"};
    CTaIdentifier path_node{"path_node"};
    CTaIdentifier path_point_node{"path_point_node"};
    CTaIdentifier control_point{"control_point"};
    CTaIdentifier path_tangent_point{"path_tangent_point"};
    CTaIdentifier pinx{"pinx"};
    CTaIdentifier piny{"piny"};
    CTaIdentifier pinz{"pinz"};
    CTaIdentifier poutx{"poutx"};
    CTaIdentifier pouty{"pouty"};
    CTaIdentifier poutz{"poutz"};
    CTaIdentifier parent_point{"parent_point"};
    CTaIdentifier particle_system{"particle_system"};
    CTaIdentifier particle_system_identifier{"particle_system_identifier"};
    CTaIdentifier data_set_list{"data_set_list"};
    CTaIdentifier type{"type"};
    CTaIdentifier prohibited{"prohibited"};
    CTaIdentifier closed{"closed"};
};

// The process-wide key set.
const SKeys& Keys();

inline bool IsNamed(const CTaScriptTreeNode* node, const CTaIdentifier& identifier)
{
    return node->GetIdentifier() == identifier;
}

// Appends an attribute (last place).
inline void Append(CTaScriptTreeNode* node, const CTaIdentifier& identifier, const TTaString<char>& text)
{
    node->AddAttribute(CTaScriptTreeAttribute(identifier, text));
}
inline void Append(CTaScriptTreeNode* node, const CTaIdentifier& identifier, const char* text)
{
    node->AddAttribute(CTaScriptTreeAttribute(identifier, text));
}
// The engine's float text ("%f").
inline void AppendFloat(CTaScriptTreeNode* node, const CTaIdentifier& identifier, float value)
{
    node->AddAttribute(CTaScriptTreeAttribute(identifier, value));
}
// Decimal text.
inline void AppendInt(CTaScriptTreeNode* node, const CTaIdentifier& identifier, int value)
{
    node->AddAttribute(CTaScriptTreeAttribute(identifier, value));
}

// Removes the first attribute with that identifier; the others keep their
// order. Nothing when there is none.
void RemoveAttributeById(CTaScriptTreeNode* node, const CTaIdentifier& identifier);
// Removes every attribute of the node.
void RemoveAllAttributes(CTaScriptTreeNode* node);
// Replaces the value of the first attribute with that identifier in place;
// false (nothing created) when there is none.
bool SetValueInPlace(CTaScriptTreeNode* node, const CTaIdentifier& identifier, const TTaString<char>& value);
// The same with the engine's float text.
bool SetFloatInPlace(CTaScriptTreeNode* node, const CTaIdentifier& identifier, float value);

// Unlinks a child from its parent and deletes it with everything below it.
void DeleteChild(CTaScriptTreeNode* parent, CTaScriptTreeNode* child);
// Deletes a node that no parent holds, with everything below it.
void DeleteNode(CTaScriptTreeNode* node);

// The node's "name" plus suffix.
TTaString<char> NameWith(const CTaScriptTreeNode* node, const char* suffix);

// The object list: the root itself when it is named "object_list" and
// rootMayBeList is set, else the root's first child of that name; null when
// there is none.
CTaScriptTreeNode* FindObjectList(CTaScriptTreeNode* root, bool rootMayBeList);

// One rewrite inside a step; false stops the step.
typedef bool (*SubStep)(CTaScriptTreeNode* root);

// The step protocol: version check, the sub-steps in order (stopping at the
// first that fails, version untouched), then "engine_save_ver" = target moved
// to the last place.
bool RunStep(CTaScriptTreeNode* root, const char* target, const SubStep* subSteps, int count);

} // namespace ta_level_upgrade
