#include "TaAssetTargets/TaCompiler.h"

#include "core/TaStringPrimitives.h"
#include "project/TaConfigurationHelper.h"

static_assert(CTaCompiler::PLATFORM_COUNT == CTaConfigurationHelper::PLATFORM_COUNT,
              "the platform numbering is the build tables' order");
static_assert(CTaCompiler::RENDERING_API_COUNT == CTaConfigurationHelper::API_COUNT,
              "the API numbering is the build tables' order");

const int32_t s_PlatformBigEndian[CTaCompiler::PLATFORM_COUNT] = {
    0, // Windows
    0, // Linux
    0, // Mac
    1, // Xbox360
    0, // XboxOne
    1, // PS3
    0, // PS4
    0, // PSVita
    0, // iOS
    0, // Android
    0, // WiiU
    0, // 3DS
};

namespace
{

// The index of the first name equal to name ignoring case, or count.
int32_t TaFindNameNoCase(const char* const* names, int32_t count, const char* name)
{
    if (name == nullptr)
        return count;
    for (int32_t i = 0; i < count; ++i)
    {
        if (taStrcmpNoCase(names[i], name) == 0)
            return i;
    }
    return count;
}

} // namespace

CTaCompiler::EPlatform CTaCompiler::GetPlatformFromName(const char* name)
{
    // The build tables' own lookup, so every tool reads platform names alike.
    const int32_t index = CTaConfigurationHelper::FindPlatformIndex(name);
    return index < 0 ? e_platform_unknown : static_cast<EPlatform>(index);
}

const char* CTaCompiler::GetPlatformName(int32_t platform)
{
    return platform >= 0 && platform < PLATFORM_COUNT ? CTaConfigurationHelper::PLATFORM_NAMES[platform] : "";
}

CTaCompiler::ERenderingAPI CTaCompiler::GetRenderingAPIFromName(const char* name)
{
    return static_cast<ERenderingAPI>(TaFindNameNoCase(CTaConfigurationHelper::API_NAMES, RENDERING_API_COUNT, name));
}

const char* CTaCompiler::GetRenderingAPIName(int32_t api)
{
    return api >= 0 && api < RENDERING_API_COUNT ? CTaConfigurationHelper::API_NAMES[api] : "";
}

bool CTaCompiler::IsPlatformBigEndian(int32_t platform)
{
    return platform >= 0 && platform < PLATFORM_COUNT && s_PlatformBigEndian[platform] != 0;
}
