// CTaCompiler: the platforms and rendering APIs the content pipeline compiles
// for, their numbering and their names, and which platforms store numbers
// big-endian.
//
// The numbering is part of every command line and file that names a target
// (the asset compiler's and the game event compiler's arguments, the editor's
// compile requests, the game packager's build configurations), so it never
// changes. The names are those of the project layer's build tables
// (CTaConfigurationHelper::PLATFORM_NAMES and API_NAMES), which this class
// shares rather than repeats. Lookups are linear over a dozen names and
// allocate nothing.
#pragma once

#include <cstdint>

class CTaCompiler
{
public:
    // A target platform; e_platform_unknown names none.
    enum EPlatform : int32_t
    {
        e_platform_windows = 0,
        e_platform_linux = 1,
        e_platform_mac = 2,
        e_platform_xbox360 = 3,
        e_platform_xbox_one = 4,
        e_platform_ps3 = 5,
        e_platform_ps4 = 6,
        e_platform_ps_vita = 7,
        e_platform_ios = 8,
        e_platform_android = 9,
        e_platform_wii_u = 10,
        e_platform_3ds = 11,
        e_platform_unknown = 12
    };
    static constexpr int32_t PLATFORM_COUNT = 12;

    // A rendering API; e_rendering_api_unknown names none.
    enum ERenderingAPI : int32_t
    {
        e_rendering_api_dx9 = 0,
        e_rendering_api_dx11 = 1,
        e_rendering_api_opengl3 = 2,
        e_rendering_api_opengles2 = 3,
        e_rendering_api_gcm = 4,
        e_rendering_api_gnm = 5,
        e_rendering_api_gxm = 6,
        e_rendering_api_gx = 7,
        e_rendering_api_gx2 = 8,
        e_rendering_api_unknown = 9
    };
    static constexpr int32_t RENDERING_API_COUNT = 9;

    // The first platform whose name equals name without regard to ASCII
    // letter case; e_platform_unknown for none (and for null).
    static EPlatform GetPlatformFromName(const char* name);
    // The platform's name as the table spells it ("Windows", "PS4", ...);
    // "" for a value outside the table.
    static const char* GetPlatformName(int32_t platform);

    // The same for rendering APIs ("DX9", "OpenGL3", ...).
    static ERenderingAPI GetRenderingAPIFromName(const char* name);
    static const char* GetRenderingAPIName(int32_t api);

    // True for a platform whose data files hold big-endian numbers (Xbox360
    // and PS3); false for the others and for a value outside the table.
    static bool IsPlatformBigEndian(int32_t platform);
};

// 1 for a big-endian platform, 0 otherwise, indexed by CTaCompiler::EPlatform.
// It decides the byte order of the identifier hash file, of every big file and
// of the settings conversions of a target.
extern const int32_t s_PlatformBigEndian[CTaCompiler::PLATFORM_COUNT];
