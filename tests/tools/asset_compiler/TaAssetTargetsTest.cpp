// The target tables of the content pipeline: platform and API names in any
// letter case, the byte order of each platform, and the twelve asset targets
// with their folder names and platforms.
#include "TaAssetTargets/TaAssetTarget.h"
#include "TaAssetTargets/TaCompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ta_asset_targets_test
{

TEST(TaCompilerTest, PlatformsByNameInAnyCaseAndTheirByteOrder)
{
    struct SCase
    {
        const char* Name;
        int32_t Platform;
        bool BigEndian;
    };
    const SCase platforms[] = {
        {"Windows", 0, false}, {"Linux", 1, false}, {"Mac", 2, false},     {"Xbox360", 3, true},
        {"XboxOne", 4, false}, {"PS3", 5, true},    {"PS4", 6, false},     {"PSVita", 7, false},
        {"iOS", 8, false},     {"Android", 9, false}, {"WiiU", 10, false}, {"3DS", 11, false},
    };
    for (const SCase& c : platforms)
    {
        SCOPED_TRACE(c.Name);
        std::string lower = c.Name;
        std::string upper = c.Name;
        for (char& ch : lower)
            ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        for (char& ch : upper)
            ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
        EXPECT_EQ(CTaCompiler::GetPlatformFromName(c.Name), c.Platform);
        EXPECT_EQ(CTaCompiler::GetPlatformFromName(lower.c_str()), c.Platform);
        EXPECT_EQ(CTaCompiler::GetPlatformFromName(upper.c_str()), c.Platform);
        EXPECT_STREQ(CTaCompiler::GetPlatformName(c.Platform), c.Name);
        EXPECT_EQ(CTaCompiler::IsPlatformBigEndian(c.Platform), c.BigEndian);
        EXPECT_EQ(s_PlatformBigEndian[c.Platform], c.BigEndian ? 1 : 0);
    }
    for (const char* name : {"Win", "Windows ", " Linux", "", "Xbox", "PS", "iOS8", "Unknown"})
        EXPECT_EQ(CTaCompiler::GetPlatformFromName(name), CTaCompiler::e_platform_unknown) << name;
    EXPECT_EQ(CTaCompiler::GetPlatformFromName(nullptr), CTaCompiler::e_platform_unknown);
    EXPECT_STREQ(CTaCompiler::GetPlatformName(12), "");
    EXPECT_STREQ(CTaCompiler::GetPlatformName(-1), "");
    EXPECT_FALSE(CTaCompiler::IsPlatformBigEndian(12));
}

TEST(TaCompilerTest, RenderingApisByNameInAnyCase)
{
    const std::vector<const char*> apis = {"DX9", "DX11", "OpenGL3", "OpenGLES2", "GCM", "GNM", "GXM", "GX", "GX2"};
    for (int32_t api = 0; api < static_cast<int32_t>(apis.size()); ++api)
    {
        SCOPED_TRACE(apis[static_cast<size_t>(api)]);
        EXPECT_EQ(CTaCompiler::GetRenderingAPIFromName(apis[static_cast<size_t>(api)]), api);
        EXPECT_STREQ(CTaCompiler::GetRenderingAPIName(api), apis[static_cast<size_t>(api)]);
    }
    EXPECT_EQ(CTaCompiler::GetRenderingAPIFromName("dx9"), CTaCompiler::e_rendering_api_dx9);
    EXPECT_EQ(CTaCompiler::GetRenderingAPIFromName("opengles2"), CTaCompiler::e_rendering_api_opengles2);
    EXPECT_EQ(CTaCompiler::GetRenderingAPIFromName("gx2"), CTaCompiler::e_rendering_api_gx2);
    for (const char* name : {"DX10", "OpenGL", "Vulkan", "", "GX3"})
        EXPECT_EQ(CTaCompiler::GetRenderingAPIFromName(name), CTaCompiler::e_rendering_api_unknown) << name;
    EXPECT_STREQ(CTaCompiler::GetRenderingAPIName(9), "");
}

TEST(TaAssetTargetTest, TheTwelveTargetsAndEveryOtherPair)
{
    struct SCase
    {
        const char* Platform;
        const char* Api;
        int32_t Target;
        const char* Folder;
    };
    const SCase targets[] = {
        {"Windows", "DX9", 0, "DX9"},        {"Windows", "DX11", 1, "DX11"},     {"Linux", "OpenGL3", 2, "Linux"},
        {"iOS", "OpenGLES2", 3, "IOS"},      {"Android", "OpenGLES2", 4, "Android"},
        {"Xbox360", "DX9", 5, "Xbox360"},    {"XboxOne", "DX11", 6, "XboxOne"},  {"PS3", "GCM", 7, "PS3"},
        {"PS4", "GNM", 8, "PS4"},            {"PSVita", "GXM", 9, "PSVita"},     {"3DS", "GX", 10, "3DS"},
        {"WiiU", "GX2", 11, "WiiU"},
    };
    int32_t pairsWithTargets = 0;
    for (int32_t platform = 0; platform < CTaCompiler::PLATFORM_COUNT; ++platform)
    {
        for (int32_t api = 0; api < CTaCompiler::RENDERING_API_COUNT; ++api)
        {
            const ETaAssetTarget target = GetAssetTarget(platform, api);
            const SCase* row = nullptr;
            for (const SCase& c : targets)
            {
                if (CTaCompiler::GetPlatformFromName(c.Platform) == platform &&
                    CTaCompiler::GetRenderingAPIFromName(c.Api) == api)
                    row = &c;
            }
            SCOPED_TRACE(std::string(CTaCompiler::GetPlatformName(platform)) + " " +
                         CTaCompiler::GetRenderingAPIName(api));
            if (row == nullptr)
            {
                EXPECT_EQ(target, e_asset_target_none);
                continue;
            }
            ++pairsWithTargets;
            EXPECT_EQ(target, row->Target);
            EXPECT_STREQ(GetAssetTargetFolderName(target), row->Folder);
            EXPECT_EQ(GetAssetTargetPlatform(target), platform);
        }
    }
    EXPECT_EQ(pairsWithTargets, 12);
    // Mac has no target; values outside the tables form none.
    EXPECT_EQ(GetAssetTarget(CTaCompiler::e_platform_mac, CTaCompiler::e_rendering_api_opengl3), e_asset_target_none);
    EXPECT_EQ(GetAssetTarget(12, 0), e_asset_target_none);
    EXPECT_EQ(GetAssetTarget(0, 9), e_asset_target_none);
    EXPECT_EQ(GetAssetTarget(-1, -1), e_asset_target_none);
    EXPECT_STREQ(GetAssetTargetFolderName(e_asset_target_none), "UnknownPlatform");
    EXPECT_STREQ(GetAssetTargetFolderName(-3), "UnknownPlatform");
    EXPECT_EQ(GetAssetTargetPlatform(e_asset_target_none), CTaCompiler::e_platform_windows);
}

} // namespace ta_asset_targets_test
