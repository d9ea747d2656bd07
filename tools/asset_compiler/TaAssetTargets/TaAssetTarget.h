// ETaAssetTarget: the pairs of platform and rendering API that content is
// compiled for. Every step of a compilation is keyed by the target: the
// converter records, the per-target override folders of the sources and the
// sprite banks. Each target has a folder name (used for override folders and
// sprite banks) and the platform it runs on.
//
// Windows has two targets (DX9 and DX11), every other platform but Mac
// exactly one, Mac none; any other pair is e_asset_target_none. The Linux
// build of the engine reads target 2 ("Linux", OpenGL3).
#pragma once

#include "TaAssetTargets/TaCompiler.h"

#include <cstdint>

enum ETaAssetTarget : int32_t
{
    e_asset_target_dx9 = 0,
    e_asset_target_dx11 = 1,
    e_asset_target_linux = 2,
    e_asset_target_ios = 3,
    e_asset_target_android = 4,
    e_asset_target_xbox360 = 5,
    e_asset_target_xbox_one = 6,
    e_asset_target_ps3 = 7,
    e_asset_target_ps4 = 8,
    e_asset_target_ps_vita = 9,
    e_asset_target_3ds = 10,
    e_asset_target_wii_u = 11,
    e_asset_target_none = 12
};
constexpr int32_t TA_ASSET_TARGET_COUNT = 12;

// The target of a platform and API pair; e_asset_target_none when the pair
// forms none (values outside the tables included).
ETaAssetTarget GetAssetTarget(int32_t platform, int32_t api);

// The platform of a target; Windows for e_asset_target_none and for values
// outside the table.
CTaCompiler::EPlatform GetAssetTargetPlatform(int32_t target);

// The folder name of a target ("DX9", "Linux", "IOS", ...);
// "UnknownPlatform" for e_asset_target_none and for values outside the table.
const char* GetAssetTargetFolderName(int32_t target);
