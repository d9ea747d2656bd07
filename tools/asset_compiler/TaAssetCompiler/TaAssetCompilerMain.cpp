#include "TaAssetCompilation/TaAssetCompilerCommandLine.h"
#include "TaAssetCompilation/TaAssetConverterTable.h"
#include "TaAssetCompilation/TaAssetFolders.h"
#include "TaAssetCompilation/TaSettingsAndSprites.h"
#include "TaAssetCompilation/TaWorkerPool.h"

#include "core/TaIdentifierManager.h"
#include "files/TaDirectory.h"
#include "files/TaProcess.h"

#include <cstdio>

namespace
{

// The phases of a compilation: tool times, the pool, the settings, the sprite
// banks and the downscaled sprites, the asset folders and user resources, and
// the identifier hash file. True when a child failed or a big file or the
// hash file could not be written.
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
    const bool foldersWritten =
        CompileAssetFolders(request.Target, generic, request.CompiledFolder, request.NoSpriteDownscale,
                            request.LevelsOnly, request.PrefabsOnly);
    std::fputs("Done !\n", stdout);
    std::fflush(stdout);
    const bool hashWritten = CTaIdentifierManager::GetInstance()->SaveHashFile(
        request.CompiledFolder + "\\HashMap.dat",
        CTaCompiler::IsPlatformBigEndian(GetAssetTargetPlatform(request.Target)));
    if (!hashWritten)
        std::fputs("Failed to write the identifier hash file.\n", stderr);
    return CTaProcess::CheckForErrors() || !foldersWritten || !hashWritten;
}

} // namespace

int main(int argc, char** argv)
{
    return TaAssetCompilerMain(argc, argv, CompilePhases);
}
