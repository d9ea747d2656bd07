/*
 * Checks the identifier table of TAID against a key list written out a second time in the test, so
 * a changed, dropped or reordered key shows up as a mismatch. The first test walks both tables
 * with one index and follows each entry's member pointer into the singleton, comparing text,
 * identifier, stored name and reverse lookup. Hashes gathered on the way are then counted to rule
 * out collisions. The second test names members directly in C++, which the table walk does not do,
 * and covers the empty identifier, the "@" prefix and one recorded hash. Adding a key means
 * extending the list at the matching position and raising the literal counts.
 */
#include "core/TaId.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/TaIdentifierManager.h"

namespace
{
// The well-known key texts, written out independently of the class, in
// member order; null marks the three members that have no key text.
const char* const kTaIdExpectedKeys[] = {
    "version", "count", "node", "mask", "weight", "transition_weight", "mode", "identifier", "far", "near",
    "global", "name", "instance_name", "property", "axis_separation", "single_axis_tracks",
    "single_axis_track_position", "single_axis_track_position_x", "single_axis_track_position_y",
    "single_axis_track_position_z", "single_axis_track_rotation", "single_axis_track_rotation_x",
    "single_axis_track_rotation_y", "single_axis_track_rotation_z", "single_axis_track_scale",
    "single_axis_track_scale_x", "single_axis_track_scale_y", "single_axis_track_scale_z", "track", "type",
    "time", "x", "y", "z", "w", "key", "r", "g", "b", "a", "animation", "interpolation", "position_x",
    "position_y", "position_z", "target_x", "target_y", "target_z", "znear", "zfar", "zoom", "fovy",
    "arcball_x", "arcball_y", "arcball_z", "camera_up_x", "camera_up_y", "camera_up_z", "camera_angle_x",
    "camera_angle_z", "camera", "p1x", "p1y", "p2x", "p2y", "radius", "collision_segment", "collision_shape",
    "collision_shape_point", "collision_segment_point", "px", "py", "collision_shape_segment", "sentence",
    "duration", "speaking_actor_name", "speaking_actor_sprite", "actor_restriction", "camera_source_id",
    "camera_target_id", "start_time", "end_time", "fadein", "fadeout", "speech", "string_id", "sound_id",
    "animation_list", "entity_id", "animation_id", "player", "animation_player", "auto_play", "layout",
    "dialog", "french", "english", "spanish", "italian", "german", "min_x", "min_y", "max_x", "max_y",
    "dummy_aabb2", "min_z", "max_z", "dummy_aabb3", "center_x", "center_y", "center_z", "dummy_circle",
    "dummy_sphere", "dynamic_light", "sprite_library", "sprite_name", "pivot", "blend_function", "sprite",
    "entity2", "cast_shadow", "mesh", "mesh_dynamic", "entity", "entity3", "fsm", "state_list",
    "editor_properties", "position", "default_state", "state_transition_list", "in", "out", "in_position_x",
    "in_position_y", "in_position_z", "out_position_x", "out_position_y", "out_position_z", "in_name",
    "out_name", "trigger", "state", "state_transition", "from", "to", "settings", "vertical_fog", "enabled",
    "color_red", "color_green", "color_blue", "start", "end", "directional", "directional_x", "directional_y",
    "directional_z", "color_alpha", "wind", "dir_x", "dir_y", "dir_z", "speed", "scene_settings",
    "ambient_red", "ambient_green", "ambient_blue", "glow_threshold", "glow_intensity", "ssao_intensity",
    "offset_x", "offset_y", "offset_z", "show", "color_r", "color_g", "color_b", "color_a", "blinking",
    "layer", "level", "engine_save_ver", "trigger_list", "layer_list", "sprite_list", "ruler_list",
    "text2_list", "text_zone_list", "entity_list", "camera_list", "particle_system_list", "light_list",
    "dummy_aabb2_list", "dummy_aabb3_list", "dummy_circle_list", "dummy_sphere_list", "dialog_list",
    "collision_segment_list", "collision_shape_list", "navigation_mesh_list", "navigation_mesh", "path_list",
    "script_list", "rotation", "rotation_x", "rotation_y", "rotation_z", "scale", "scale_x", "scale_y",
    "scale_z", "ruler", "axis", "text2", "font", "text", "slant_factor", "text_zone", "align", "wrap",
    "clipping", "aabb_min_x", "aabb_min_y", "aabb_max_x", "aabb_max_y", "spline", "particle_system",
    "particle_system_instance", "particle_system_identifier", "instancename", "light", "multiplier",
    "navigation_mesh_node", "navigation_mesh_hole", "navigation_mesh_triangle", "triangle", "p3x", "p3y",
    "navigation_mesh_triangle_adjacent", "triangle_adjacent", "p1Adjacent", "p2Adjacent", "p3Adjacent",
    "path_node", "closed", "done", "prohibited", "hermite", "bezier", "path_point_node", "p1z", "breakable",
    "pInx", "pIny", "pInz", "pOutx", "pOuty", "pOutz", "effect_file_name", "current_technique",
    "parameter_list", "parameter", "red", "green", "blue", "value", "file_name", "material_list", "sub_mesh",
    "material_name", "bone_list", "bone", "id", "link_constraint_list", "link_constraint", "bone_1", "bone_2",
    "rest_length", "collider_list", "collider", "parent_bone_id", "local_pos_x", "local_pos_y", "local_pos_z",
    "local_rot_x", "local_rot_y", "local_rot_z", "local_rot_w", "local_scl_x", "local_scl_y", "local_scl_z",
    "tag_list", "tag", "skeleton_animation", "property_animation", "keyframe", "sound_resource", "loop",
    "sounds", "sound", "priority", "max_playback", "volume", "volume_variation", "pitch", "pitch_variation",
    "random_count", "random_play", "distance_min", "distance_max", "mesh_name", "event_id", "effect_name",
    "intensity", "color", "continuous", "position_offset", "attached_bone", "same_restart", "bucket", "delay",
    "delay_variation", "restart", "restart_variation", "m_41", "m_42", "m_43", "m_11", "m_12", "m_13", "m_14",
    "m_21", "m_22", "m_23", "m_24", "m_31", "m_32", "m_33", "m_34", "m_44", "particle_system_bucket_preset",
    "particle_system_bucket", "mesh_particle", "texture_file_name", "normal_map", "normal_map_file_name",
    "duration_mode", "blend_mode", "display_mode", "animation_speed", "heathaze", "world_space",
    "emission_rate", "life_time", "velocity_variation_x", "velocity_variation_y", "velocity_variation_z",
    "gravity_x", "gravity_y", "gravity_z", "start_size_value", "end_size_value", "start_angular_speed",
    "end_angular_speed", "min_start_angle", "max_start_angle", "start_color_red", "start_color_green",
    "start_color_blue", "start_color_alpha", "use_middle_color", "middle_color_position", "middle_color_red",
    "middle_color_green", "middle_color_blue", "middle_color_alpha", "end_color_red", "end_color_green",
    "end_color_blue", "end_color_alpha", "emitter_type", "emitter_position_x", "emitter_position_y",
    "emitter_position_z", "pitch_min", "pitch_max", "yaw_min", "yaw_max", "range_min", "range_max",
    "emitter_ring_inner_radius", "emitter_ring_outter_radius", "emitter_plane_length", "emitter_plane_width",
    "emitter_path_name", "off_center", "follow_path", "follow_path_name", "receiver_type",
    "receiver_position_x", "receiver_position_y", "receiver_position_z", "receiver_ring_inner_radius",
    "receiver_ring_outter_radius", "receiver_plane_length", "receiver_plane_width", "receiver_path_name",
    "ragdoll_settings", "geometry_type", "size_x", "size_y", "size_z", "joint_list", "joint", "bone_index_1",
    "bone_index_2", "angle_x", "enable_limit", "lower_limit", "higher_limit", "enable_twist_limit",
    "twist_limit", "object", "path", "control_point", "path_tangent_point", "pos_x", "pos_y", "pos_z",
    "string_table", "entry", "sub_object", "ririru", "sprite_button_up", "sprite_button_over",
    "sprite_button_down", "sprite_button_disabled", "sprite_checkbox_up_unselected",
    "sprite_checkbox_over_unselected", "sprite_checkbox_down_unselected",
    "sprite_checkbox_disabled_unselected", "sprite_checkbox_up_selected", "sprite_checkbox_over_selected",
    "sprite_checkbox_down_selected", "sprite_checkbox_disabled_selected", "color_background_128_13",
    "sprite_color_preview_background", "sprite_direction_up", "sprite_direction_over", "sprite_direction_down",
    "sprite_direction_disabled", "sprite_direction_cursor", "sprite_edit_box_up", "sprite_edit_box_over",
    "sprite_edit_box_down", "gui", "control_tree", "control", "texture_up", "texture_over", "texture_down",
    "texture_disabled", "text_align", "text_offset_x", "text_offset_y", "font_enabled", "font_disabled",
    "texture_prefix", "width", "height", "texture_up_unselected", "texture_over_unselected",
    "texture_down_unselected", "texture_disabled_unselected", "texture_up_selected", "texture_over_selected",
    "texture_down_selected", "texture_disabled_selected", "orientation", "listbox_height", "listbox_width",
    "default_value", "item", "item_parent", "texture_enabled", "alpha", "texture_background",
    "color_slider_red", "color_slider_green", "color_slider_blue", "color_slider_alpha", "max_width",
    "max_height", "texture_cursor_up", "texture_cursor_over", "texture_cursor_down", "texture_cursor_disabled",
    "slider", "texture_cursor", "sprite_mesh_list_enabled", "sprite_mesh_list_disabled",
    "sprite_picture_enabled", "sprite_picture_disabled", "sprite_background",
    "sprite_radiobutton_up_unselected", "sprite_radiobutton_over_unselected",
    "sprite_radiobutton_down_unselected", "sprite_radiobutton_disabled_unselected",
    "sprite_radiobutton_up_selected", "sprite_radiobutton_over_selected", "sprite_radiobutton_down_selected",
    "sprite_radiobutton_disabled_selected", "sprite_radio_button_group_enabled",
    "sprite_radio_button_group_disabled", "sprite_slider_h_enabled", "sprite_text_background",
    "sprite_texture_list_enabled", "sprite_texture_list_disabled", "sprite_cursor",
    "sprite_tree_background_enabled", "sprite_tree_background_disabled", "sprite_tree_icon_move",
    "sprite_tree_icon_opened", "sprite_tree_icon_closed", "layer_players", "layer_default", "layer_gui",
    "layer_player_inventory", "game", "object_list", "dummy_list", "dummy", "players", "player_rogue",
    "player_warrior", "player_wizard", "gui_profile", "gui_dialog", "gui_element", "gui_hud",
    "panel_profile_inventory", "panel_profile_character_sheet", "panel_profile_skill",
    "panel_profile_skill_map", "sprite_gui_main_menu_sprite_button1_disabled_002", "item_description",
    "consumable_description", "equipable_description", "weapon_description", "armor_description", "drop_table",
    "fireball", "arrow", "projectile", "fireball_base", "arrow_base", "trap", "camera_shadow", "camera_gui",
    "default_editor_text", "camera_panel_animation", "layer_panel_animation", "entity_panel_animation",
    "camera_panel_particle_system", "camera_panel_particle_system_bucket", "camera_panel_shape",
    "camera_player", "camera_inventory", "@camera_perspective", "window_editor", "window_element",
    "window_element_type", "is_floating", "window_area", "window_area_position", "recent_file_list",
    "recent_file", "max_recent_file", "name_file", "snap_x", "snap_y", "snap_z", "snap_step_x", "snap_step_y",
    "snap_step_z", "snap_rulers", "threshold", "translate_x", "translate_y", "translate_z", "grid",
    "subdivision_x", "subdivision_y", "show_markers", "user_configuration", "group_list", "group",
    "acces_right", "user_list", "user", "camera_free", "level_content", "mesh_list", "skeleton_animation_list",
    "meta_animation_list", "material_library_list", "shader_list", "texture_list", "meta_animation",
    "material_library", "texture", "intermediate_directory", "output_directory", "folder",
    "render_if_occluded", "render_if_occluded_enabled", "render_if_occluded_not_an_occluder",
    "render_if_occluded_mul_color_red", "render_if_occluded_mul_color_green",
    "render_if_occluded_mul_color_blue", "render_if_occluded_add_color_red",
    "render_if_occluded_add_color_green", "render_if_occluded_add_color_blue",
    "render_if_occluded_player_mul_color_red", "render_if_occluded_player_mul_color_green",
    "render_if_occluded_player_mul_color_blue", "render_if_occluded_player_add_color_red",
    "render_if_occluded_player_add_color_green", "render_if_occluded_player_add_color_blue",
    "render_if_occluded_enemy_mul_color_red", "render_if_occluded_enemy_mul_color_green",
    "render_if_occluded_enemy_mul_color_blue", "render_if_occluded_enemy_add_color_red",
    "render_if_occluded_enemy_add_color_green", "render_if_occluded_enemy_add_color_blue",
    "render_if_occluded_item_mul_color_red", "render_if_occluded_item_mul_color_green",
    "render_if_occluded_item_mul_color_blue", "render_if_occluded_item_add_color_red",
    "render_if_occluded_item_add_color_green", "render_if_occluded_item_add_color_blue", "z_sorted", "facing",
    "billboard", "billboard_type", "billboard_list", "gui_skill", "name_include_string", "fsm_name",
    "template_list", "template", "game_rule_list", "global_trigger_create", "entity_trigger_create",
    "simple_fsm_create", "dummy_fsm_create", "global_fsm_create", "entity_fsm_create", "excepted", "ghost",
    "outline", "outline_color", "subtitles", "subtitle", "submesh_list", "submesh", "preload",
    "animated_texture", "animated_texture_list", "sprite_texture", "sprite_texture_list", "pivot_custom_x",
    "pivot_custom_y", "scroll_step_in_pixels", "editable", "transparent", "background_texture_prefix",
    "draggable", "data", "data_set", "data_set_list", "player_pool", "stack_action", "stack_action_do",
    "stack_action_undo", "stack_action_create_billboard", "stack_action_create_collision_segment",
    "stack_action_create_collision_shape", "stack_action_create_camera", "stack_action_create_dummy_aabb2",
    "stack_action_create_dummy_aabb3", "stack_action_create_dummy_circle", "stack_action_create_dummy_sphere",
    "stack_action_create_entity2", "stack_action_create_entity3", "stack_action_create_light",
    "stack_action_create_particle_system", "stack_action_create_path", "stack_action_create_text",
    "stack_action_create_text_zone", "stack_action_create_ruler", "stack_action_destroy_billboard",
    "stack_action_destroy_collision_segment", "stack_action_destroy_collision_shape",
    "stack_action_destroy_collision_shape_point", "stack_action_destroy_camera",
    "stack_action_destroy_dummy_aabb2", "stack_action_destroy_dummy_aabb3",
    "stack_action_destroy_dummy_circle", "stack_action_destroy_dummy_sphere", "stack_action_destroy_entity2",
    "stack_action_destroy_entity3", "stack_action_destroy_light", "stack_action_destroy_particle_system",
    "stack_action_destroy_path", "stack_action_destroy_path_point", "stack_action_destroy_text",
    "stack_action_destroy_text_zone", "stack_action_destroy_ruler", "stack_action_destroy_list",
    "stack_action_destroy_number_object", "stack_action_duplicate_list",
    "stack_action_duplicate_number_object", "stack_action_set_property", "stack_action_change_object_name",
    "stack_action_add_data_set", "stack_action_remove_data_set", "stack_action_add_data_set_number_object",
    "stack_action_remove_data_set_number_object", "stack_action_set_property_number_object",
    "stack_action_scene_explorer", "stack_action_scene_explorer_create_folder",
    "stack_action_scene_explorer_destroy_folder", "stack_action_scene_explorer_rename_folder",
    "stack_action_scene_explorer_set_add_folder", "stack_action_scene_explorer_drag_item",
    "stack_action_grid_property", "stack_action_snap_property", "stack_action_translate_property",
    "camera_type", "index", "pool_identifier", "shape_instance", "shape_point", "shape_points", "path_point",
    "path_point_in", "path_point_out", "path_points", "camera_editor", "new_object_name", "old_object_name",
    "scene_explorer", "scene_explorer_root", "scene_explorer_item", "scene_explorer_folder",
    "scene_explorer_item_name", "scene_explorer_item_text", "scene_explorer_item_type",
    "scene_explorer_item_expanded", "scene_explorer_item_parent", "scene_explorer_add_folder",
    "scene_explorer_item_parent_name", "scene_explorer_item_position", "object_number", "movable", "shader",
    "pass", "defines", "vertex", "hull", "domain", "geometry", "pixel", "compute", "material", "extra_code",
    "prefab", "prefab_list", "prefab_resource_identifier", "prefab_resource", "prefab_object",
    "stack_action_create_prefab", "stack_action_destroy_prefab", "prefab_child_resource_identifier",
    "primitive", "primitive_bone", "primitive_box", "primitive_camera_cone", "primitive_circle",
    "primitive_cone", "primitive_circle_strip", "primitive_cylinder", nullptr /* primitive_capsule_unkeyed */,
    "primitive_debug_sphere", "primitive_grid_patch", "primitive_line_list", "primitive_line_strip",
    "primitive_point_cloud", "primitive_rect", "primitive_segment", "primitive_sphere", "primitive_triangle",
    "primitive_triangle_list", "primitive_vector_basis", "languages", "language", "editor_settings", "project",
    "directory", "workspace_path", "project_settings", "icon", "splashscreen", "landscape", "portrait",
    "minor", "major", "resource_path", "resolution", "general_settings", "setting", "extension", "extensions",
    "style", "plugins", "plugin", "menu_bar", "tool_bar", "menu", "action", "radio_group", "separator",
    "left_press", "right_press", "icon_up", "icon_down", "icon_over", "icon_disabled", "tool_tip", "string",
    "plugin_editor", "plugin_runtime", "plugin_editor_runtime", "description", "variables", "dependencies",
    "dependencie", "component", "resource_type_shader", "resource_type_prefab", "resource_type_font",
    "resource_type_sound", "resource_type_mesh", "resource_type_mesh_dynamic", "resource_type_sub_mesh",
    "resource_type_sprite_library", "resource_type_particle_system",
    "resource_type_particle_system_bucket_preset", "resource_type_skeleton_animation", "resource_type_shape",
    "resource_type_string_table_entry", "resource_type_meta_animation", "resource_type_animation",
    "resource_type_animation_layout", "resource_type_animated_texture", "resource_type_texture",
    "resource_type_data_set", "resource_type_level", "resource_type_path_shape", "resource_type_nav_mesh_file",
    "resource_type_material_library", "collision_data_manager", nullptr /* collision_data_unkeyed */,
    "dialog_manager", "animation_manager", "camera_manager", "collision_character_controller_manager",
    nullptr /* collision_character_controller_unkeyed */, "collision_segment_manager",
    "collision_shape_manager", "billboard_manager", "dummy_aabb2_manager", "dummy_aabb3_manager",
    "dummy_circle_manager", "dummy_sphere_manager", "entity2_manager", "entity3_manager", "light_manager",
    "particle_system_instance_manager", "ruler_manager", "spline2_manager", "text2_manager",
    "text_zone_manager", "navigation_mesh_manager", "path_manager", "prefab_manager", "spline_manager",
    "sub_type", "enum_value", "min", "max", "parent", "child", "point", "point_manager", "parent_point",
};
// The division works because the operand is a real array; on a pointer it would give a meaningless
// number. Null entries count too, so this is the number of members and not the number of key
// texts. The cast gives the type of the loop index, which avoids a signed and unsigned comparison.
constexpr int kTaIdExpectedCount = static_cast<int>(sizeof(kTaIdExpectedKeys) / sizeof(kTaIdExpectedKeys[0]));

// Builds the spelling that GetName and the manager are expected to return. For example
// "p1Adjacent" becomes "p1adjacent" and "pOutx" becomes "poutx", while a text already in lower
// case comes back unchanged. The text must not be null, because std::string cannot be built from a
// null pointer; the caller skips the null entries before it gets here.
std::string TaIdTestLower(const char* text)
{
    // The key texts are string literals and may not be written to, so the conversion works on an
    // owned copy.
    std::string lower(text);
    // The loop variable has to be a reference; by value, the changed letters would be lost and the
    // text returned as it came in.
    for (char& c : lower)
    {
        // Just the 26 ASCII capitals are moved: 'A' is 65 and 65 + 32 = 97 is 'a'. Digits and
        // underscores lie outside the range, and so does "@", which at 64 sits directly below 'A'
        // and must survive for "@camera_perspective". The range test does not depend on the
        // locale, unlike std::tolower. The addition is done in int, hence the cast back to char.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return lower;
}
} // namespace

// Proves the whole table, entry by entry. EXPECT checks record a failure and let the walk go on,
// so one run can report several bad members. ASSERT checks leave the test at once and are used
// where going on would read past a table or use a null pointer, or would only repeat the same
// fault.
TEST(TaId, HoldsEveryKeyInOrder)
{
    // Guards the list in this file. Adjacent string literals are joined by the language, so a
    // forgotten comma between "far" and "near" would compile as the single key "farnear" and leave
    // 907 entries. The literal number catches that before the tables are compared.
    ASSERT_EQ(kTaIdExpectedCount, 908);
    // One index runs through both tables below, so their lengths must agree before the loop
    // starts. KEY_COUNT covers the members without a key text as well, which makes it 908 and not
    // 905.
    ASSERT_EQ(TAID::KEY_COUNT, kTaIdExpectedCount);
    const TAID* ids = TAID::GetSingleton();
    // Each entry pairs a key text with a pointer to the data member that holds its identifier.
    // Text may be null, Member may not, since it is followed before the null case is sorted out.
    const TAID::SKey* keys = TAID::GetKeys();
    CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();

    // Counts the entries that have a text, separately from the set of hashes, so that a wrong
    // number of null entries can be told apart from two keys with the same hash.
    int keyed = 0;
    // A set keeps one copy of equal values, so a collision makes its size fall behind the number
    // of keys inserted.
    std::set<uint64_t> values;
    for (int i = 0; i < kTaIdExpectedCount; ++i)
    {
        const char* expected = kTaIdExpectedKeys[i];
        // Applies the entry's member pointer to the singleton, which reaches the member without
        // knowing its C++ name. The reference avoids a copy, so the checks below look at the
        // singleton's own object.
        const CTaIdentifier& member = ids->*(keys[i].Member);
        // A null in the expected list requires three things of the member: no text in the table,
        // equality with a default identifier, and no name. The name must be a null pointer here,
        // not merely an empty string.
        if (expected == nullptr)
        {
            EXPECT_EQ(keys[i].Text, nullptr) << "member " << i;
            EXPECT_EQ(member, CTaIdentifier()) << "member " << i;
            EXPECT_EQ(member.GetName(), nullptr) << "member " << i;
            // The rest of the loop body needs a text: it builds an identifier and a std::string
            // from it. Skipping also keeps these members out of the keyed count and out of the
            // hash set, where their equal values would look like a collision.
            continue;
        }
        ++keyed;
        // Stops at a member that unexpectedly has no text. The message prints the expected key,
        // which can be streamed because the null case has already been left.
        ASSERT_NE(keys[i].Text, nullptr) << "member " << i << " should be " << expected;
        // This comparison respects case, so the table must hold "pInx" with its capital even
        // though the identifier's name is lower case. It also fixes the order: if "far" and "near"
        // changed places, the counts would still agree, but members 8 and 9 would both fail here.
        EXPECT_STREQ(keys[i].Text, expected) << "member " << i;
        // Compares the member with an identifier made afresh from the expected text, so a member
        // filled from another key's text is caught even when the table's own text is right.
        EXPECT_EQ(member, CTaIdentifier(expected)) << expected;
        // The next check compares a C string with a std::string, which reads through the pointer,
        // so a null name has to end the test here.
        ASSERT_NE(member.GetName(), nullptr) << expected;
        // The std::string operand makes this a comparison of characters; two plain C strings in
        // EXPECT_EQ would be compared by address.
        EXPECT_EQ(member.GetName(), TaIdTestLower(expected)) << expected;
        // Goes the opposite way, from the hash back to a name through the manager. EXPECT_STREQ
        // accepts a null pointer and reports it as a mismatch, so a failed lookup does not crash
        // the test. The temporary std::string lives until the comparison is done, which keeps its
        // c_str() pointer valid.
        EXPECT_STREQ(manager->FindNameForCrc64(member.GetCrc64()), TaIdTestLower(expected).c_str()) << expected;
        values.insert(member.GetCrc64());
    }
    // 908 entries less the three nulls leave 905. A key replaced by null, or a null given a text,
    // keeps the length at 908 and changes this number.
    EXPECT_EQ(keyed, 905);
    // One colliding pair would leave 904 values. Keys that differ merely in case would collide as
    // well, since identifiers are expected to ignore case.
    EXPECT_EQ(values.size(), 905u); // no two key texts share a value
    // No real key may hash to NULL_VALUE.
    EXPECT_EQ(values.count(CTaIdentifier::NULL_VALUE), 0u);
}

// Ties C++ member names to their texts. The table walk uses member pointers alone, so it cannot
// tell whether a member called version is the one that holds "version".
TEST(TaId, MemberNamesAndValues)
{
    const TAID* ids = TAID::GetSingleton();
    // Compares addresses: repeated calls must hand out the same object, not an equal one.
    EXPECT_EQ(ids, TAID::GetSingleton());

    EXPECT_EQ(ids->version, CTaIdentifier("version"));
    // Case must not matter when an identifier is built, so upper and lower case spellings have to
    // compare equal.
    EXPECT_EQ(ids->version, CTaIdentifier("VERSION"));
    EXPECT_STREQ(ids->version.GetName(), "version");
    // A recorded value for the hash itself. The other comparisons have the class on both sides, so
    // a changed hash function could still satisfy them; this one would fail.
    EXPECT_EQ(ids->version.GetCrc64(), 0x899739BD20C6B77Bull);

    // Mixed-case keys seen from the other side: the member's key text has a capital, the
    // identifier it is compared with is built from lower case, and the two must be equal.
    EXPECT_EQ(ids->p1Adjacent, CTaIdentifier("p1adjacent"));
    EXPECT_EQ(ids->pInx, CTaIdentifier("pinx"));

    // Internal names keep their "@" in the hash.
    EXPECT_EQ(ids->camera_perspective, CTaIdentifier("@camera_perspective"));
    // Needed beside the equality above: if the "@" were dropped before hashing, both spellings
    // would give the same identifier and the first check would still pass.
    EXPECT_NE(ids->camera_perspective, CTaIdentifier("camera_perspective"));
    EXPECT_STREQ(ids->camera_perspective.GetName(), "@camera_perspective");

    // The trailing underscore belongs to the C++ name and not to the key. The word template is
    // reserved in C++, and the Windows headers define near, far, min and max as macros, so the
    // plain words are unusable or fragile as member names.
    EXPECT_EQ(ids->near_, CTaIdentifier("near"));
    EXPECT_EQ(ids->far_, CTaIdentifier("far"));
    EXPECT_EQ(ids->template_, CTaIdentifier("template"));
    EXPECT_EQ(ids->min_, CTaIdentifier("min"));
    EXPECT_EQ(ids->max_, CTaIdentifier("max"));
    EXPECT_EQ(ids->parent_point, CTaIdentifier("parent_point")); // the last key

    // The empty identifier, its reference, the unkeyed members and a default
    // identifier are all equal.
    EXPECT_EQ(&ids->empty_identifier_ref, &ids->empty_identifier);
    // The empty identifier has no entry in the expected list, so the table walk does not reach it.
    // Nor could a table entry name its reference, because C++ has no pointers to reference
    // members; both are therefore checked by name here.
    EXPECT_EQ(ids->empty_identifier, CTaIdentifier());
    // The name must be a real string here, whereas the unkeyed members report a null name. They
    // still have to compare equal to this identifier, so equality must not take the name pointer
    // into account.
    EXPECT_STREQ(ids->empty_identifier.GetName(), "");
    EXPECT_EQ(ids->primitive_capsule_unkeyed, CTaIdentifier());
    // The unkeyed members are compared with a default identifier in one case and with the empty
    // one in the others; as those two were found equal above, either serves as the yardstick.
    EXPECT_EQ(ids->collision_data_unkeyed, ids->empty_identifier);
    EXPECT_EQ(ids->collision_character_controller_unkeyed, ids->empty_identifier);
}
