#include "TaAssetCompilation/TaAssetCompilerCommandLine.h"
#include "TaAssetCompilation/TaAssetConverterTable.h"
#include "TaAssetCompilation/TaSettingsAndSprites.h"
#include "TaAssetCompilation/TaWorkerPool.h"

#include "files/TaDirectory.h"
#include "files/TaProcess.h"

#include <cstdio>

namespace
{

// The phases this program runs so far: tool times, the pool, the settings,
// the sprite banks and the downscaled sprites. The asset folders, the user
// resources and the identifier hash file join here once they are built.
bool CompilePhases(const STaAssetCompileRequest& request)
{
    CTaProcess::ClearErrors();
    CTaAssetConverterTable& table = CTaAssetConverterTable::GetInstance();
    table.SetPlatform(GetAssetTargetPlatform(request.Target));
    table.SetGenericPath(request.GenericFolder);
    table.SetCompiledPath(request.CompiledFolder);

    std::fputs("Parsing tools...\n", stdout);
    table.UpdateReferenceTimes();
    TaCreateDirectory(request.CompiledFolder);

    std::fputs("Creating workers...\n", stdout);
    CreateWorkers();

    const TTaString<char>& generic = request.GenericFolder;
    std::fputs("Processing settings...\n", stdout);
    std::fflush(stdout);
    CompileSettings(generic + "\\Settings", request.CompiledFolder + "\\Settings");

    TaCreateDirectory(generic + "\\Resources");
    TaCreateDirectory(generic + "\\Resources\\SpritesTemp");
    PackSprites(generic + "\\Resources\\Sprites",
                generic + "\\Resources\\SpritesTemp\\" + GetAssetTargetFolderName(request.Target), request.Target);
    TaCreateDirectory(generic + "\\Resources\\IESProfiles\\Final");

    if (!request.NoSpriteDownscale && !request.LevelsOnly && !request.PrefabsOnly)
    {
        std::fputs("Starting DownScaleTexture...\n", stdout);
        std::fflush(stdout);
        // The second pass reads the first pass's outputs: each pass waits
        // for all its children before it returns.
        DownscaleSprites(generic + "\\Resources\\Sprites", generic + "\\Resources\\Sprites_on_2", 2);
        DownscaleSprites(generic + "\\Resources\\Sprites_on_2", generic + "\\Resources\\Sprites_on_4", 2);
    }
    std::fputs("Done !\n", stdout);
    std::fflush(stdout);
    return CTaProcess::CheckForErrors();
}

} // namespace

int main(int argc, char** argv)
{
    return TaAssetCompilerMain(argc, argv, CompilePhases);
}
