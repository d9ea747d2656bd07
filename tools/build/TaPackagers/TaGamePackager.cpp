#include "TaPackagers/TaGamePackager.h"

#include "TaPackagers/TaPackagerAndroid.h"
#include "TaPackagers/TaPackagerIOS.h"
#include "TaPackagers/TaPackagerSupport.h"
#include "TaPackagers/TaPackagerWindows.h"

#include "platform/os/TaOsFile.h"
#include "project/TaConfigurationBuild.h"
#include "project/TaConfigurationHelper.h"
#include "project/TaConfigurationManager.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace ta_game_packager
{

const char* const USAGE =
    "TaGamePackager [--configure | --build | --copy | --clean] configurationFile config_name target_path_to_copy "
    "architecture\n";

enum EMode
{
    e_mode_none,
    e_mode_configure,
    e_mode_build,
    e_mode_copy,
    e_mode_clean
};

EMode ModeOf(const char* text)
{
    if (std::strcmp(text, "--configure") == 0)
        return e_mode_configure;
    if (std::strcmp(text, "--build") == 0)
        return e_mode_build;
    if (std::strcmp(text, "--copy") == 0)
        return e_mode_copy;
    if (std::strcmp(text, "--clean") == 0)
        return e_mode_clean;
    return e_mode_none;
}

// The exit code of a step: 0, or the failure's code after its message.
int StepResult(bool succeeded, int failure, const char* message)
{
    if (succeeded)
        return 0;
    std::fputs(message, stderr);
    return failure;
}

} // namespace ta_game_packager

CTaPackager* TaCreatePackager(int32_t platform)
{
    switch (platform)
    {
    case CTaConfigurationHelper::PLATFORM_WINDOWS:
        return new CTaPackagerWindows();
    case CTaConfigurationHelper::PLATFORM_IOS:
        return new CTaPackagerIOS();
    case CTaConfigurationHelper::PLATFORM_ANDROID:
        return new CTaPackagerAndroid();
    default:
        return nullptr;
    }
}

int TaGamePackagerMain(int argc, const char* const* argv)
{
    using namespace ta_game_packager;
    const STaOsRunInputScope inputs;
    if (argc < 4)
    {
        std::fputs(USAGE, stderr);
        return -1;
    }

    // A build file that is not there stays not there (loading it would
    // create an empty one).
    CTaConfigurationManager configurations;
    const CTaConfigurationBuild* build = nullptr;
    if (TaPackagerLoadBuildFile(argv[2], configurations))
        build = configurations.GetBuild(CTaIdentifier(argv[3]));
    else
        std::fprintf(stderr, "Can't read build file %s\n", argv[2]);
    if (!build)
    {
        std::fprintf(stderr, "Unknown build configuration \"%s\"\n", argv[3]);
        return -2;
    }
    const int32_t platform = CTaConfigurationHelper::FindPlatformIndex(build->GetPlatform().GetText());

    const EMode mode = ModeOf(argv[1]);
    if (mode == e_mode_none)
    {
        std::fputs(USAGE, stderr);
        return -2;
    }
    std::unique_ptr<CTaPackager> packager(TaCreatePackager(platform));
    if (!packager)
    {
        std::fprintf(stderr, "Unsupported platform.\n");
        return -3;
    }
    // Nothing to copy: refused before Initialize, which may make folders.
    if (mode == e_mode_copy && argc < 5)
        return StepResult(false, -7, "Failed copying target in TaGamePackager.\n");
    if (!packager->Initialize(argc, argv))
    {
        std::fprintf(stderr, "Failed initializing Packager.\n");
        return -4;
    }

    switch (mode)
    {
    case e_mode_configure:
        return StepResult(packager->Configure(), -5, "Failed Configure in TaGamePackager.\n");
    case e_mode_build:
        return StepResult(packager->Build(), -6, "Failed Build in TaGamePackager.\n");
    case e_mode_copy:
        return StepResult(packager->Copy(), -7, "Failed copying target in TaGamePackager.\n");
    case e_mode_clean:
        return StepResult(packager->Clean(), -8, "Failed Clean in TaGamePackager.\n");
    case e_mode_none:
        break;
    }
    return -2;
}
