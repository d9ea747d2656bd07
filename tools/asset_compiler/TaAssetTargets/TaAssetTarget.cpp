#include "TaAssetTargets/TaAssetTarget.h"

namespace
{

// One asset target: the pair it is compiled for and its folder name.
struct STaAssetTargetRow
{
    CTaCompiler::EPlatform Platform;
    CTaCompiler::ERenderingAPI Api;
    const char* FolderName;
};

// Indexed by ETaAssetTarget.
const STaAssetTargetRow s_AssetTargets[TA_ASSET_TARGET_COUNT] = {
    {CTaCompiler::e_platform_windows, CTaCompiler::e_rendering_api_dx9, "DX9"},
    {CTaCompiler::e_platform_windows, CTaCompiler::e_rendering_api_dx11, "DX11"},
    {CTaCompiler::e_platform_linux, CTaCompiler::e_rendering_api_opengl3, "Linux"},
    {CTaCompiler::e_platform_ios, CTaCompiler::e_rendering_api_opengles2, "IOS"},
    {CTaCompiler::e_platform_android, CTaCompiler::e_rendering_api_opengles2, "Android"},
    {CTaCompiler::e_platform_xbox360, CTaCompiler::e_rendering_api_dx9, "Xbox360"},
    {CTaCompiler::e_platform_xbox_one, CTaCompiler::e_rendering_api_dx11, "XboxOne"},
    {CTaCompiler::e_platform_ps3, CTaCompiler::e_rendering_api_gcm, "PS3"},
    {CTaCompiler::e_platform_ps4, CTaCompiler::e_rendering_api_gnm, "PS4"},
    {CTaCompiler::e_platform_ps_vita, CTaCompiler::e_rendering_api_gxm, "PSVita"},
    {CTaCompiler::e_platform_3ds, CTaCompiler::e_rendering_api_gx, "3DS"},
    {CTaCompiler::e_platform_wii_u, CTaCompiler::e_rendering_api_gx2, "WiiU"},
};

} // namespace

ETaAssetTarget GetAssetTarget(int32_t platform, int32_t api)
{
    for (int32_t target = 0; target < TA_ASSET_TARGET_COUNT; ++target)
    {
        if (s_AssetTargets[target].Platform == platform && s_AssetTargets[target].Api == api)
            return static_cast<ETaAssetTarget>(target);
    }
    return e_asset_target_none;
}

CTaCompiler::EPlatform GetAssetTargetPlatform(int32_t target)
{
    return target >= 0 && target < TA_ASSET_TARGET_COUNT ? s_AssetTargets[target].Platform
                                                         : CTaCompiler::e_platform_windows;
}

const char* GetAssetTargetFolderName(int32_t target)
{
    return target >= 0 && target < TA_ASSET_TARGET_COUNT ? s_AssetTargets[target].FolderName : "UnknownPlatform";
}
