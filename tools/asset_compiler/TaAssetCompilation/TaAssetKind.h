// ETaAssetKind: what a folder of sources holds, the second key (after the
// asset target) of the converter records. Kinds 2 and 8 are not used by any
// folder; their records copy the source unchanged.
#pragma once

#include <cstdint>

enum ETaAssetKind : int32_t
{
    e_asset_kind_shader = 0,
    e_asset_kind_shader_header = 1,
    e_asset_kind_unused_2 = 2,
    e_asset_kind_font_metrics = 3,
    e_asset_kind_skeleton_animation = 4,
    e_asset_kind_animation_xml = 5,
    e_asset_kind_submesh = 6,
    e_asset_kind_texture = 7,
    e_asset_kind_unused_8 = 8,
    e_asset_kind_game_rules = 9,
    e_asset_kind_navigation_mesh = 10,
    e_asset_kind_sound = 11,
    e_asset_kind_audio_stream = 12,
    e_asset_kind_sprite_information = 13,
    e_asset_kind_script_tree = 14,
    e_asset_kind_game_xml = 15,
    e_asset_kind_level_gui = 16,
    e_asset_kind_plain_copy = 17
};
constexpr int32_t TA_ASSET_KIND_COUNT = 18;
