#include "TaAssetCompilation/TaSettingsAndSprites.h"

#include "TaAssetCompilation/TaAssetConverterTable.h"
#include "TaAssetCompilation/TaWorkerPool.h"
#include "TaAssetTargets/TaCompiler.h"

#include "core/TaStringPrimitives.h"
#include "files/TaDirectory.h"
#include "files/TaFilePath.h"
#include "platform/os/TaOsProcess.h"

const char* const TA_GAME_EVENT_COMPILER_TOOL = "TaGameEventCompiler";
const char* const TA_SCRIPT_TREE_CONVERTER_TOOL = "TaScriptTreeConverter";
const char* const TA_TEXTURE_PACKER_TOOL = "TaTexturePacker";
const char* const TA_TEXTURE_DOWNSCALER_TOOL = "TaTextureDownscaler";

namespace
{

// Starts a sibling tool on a free slot of the pool.
void StartTool(const char* tool, const TTaString<char>& arguments)
{
    const TTaString<char> program = CTaAssetConverterTable::GetInstance().GetToolsPath() + tool;
    GetFreeWorker()->RunProcessAsync(program.GetText(), arguments.GetText());
}

// The files directly in folder whose extension is "tga" in any case, in
// listing order (sorted by name).
void ListTgaFiles(const TTaString<char>& folder, CTaArray<TTaString<char>>& paths)
{
    CTaArray<TaFindFile> files;
    TaEnumerateDirectory(folder, files);
    for (int32_t i = 0; i < files.GetCount(); ++i)
    {
        const CTaFilePath path(files[i].GetPath(), false);
        if (taStrcmpNoCase(path.getFileExt().GetText(), "tga") == 0)
            paths.Add(files[i].GetPath());
    }
}

} // namespace

TTaString<char> TaQuotePathArgument(const TTaString<char>& path)
{
    return TTaString<char>(TaOsQuoteArgument(path.GetText(), true).c_str());
}

void TaGetSpriteGroups(const CTaArray<TTaString<char>>& names, CTaArray<TTaString<char>>& groups)
{
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        const TTaString<char>& name = names[i];
        const int32_t dot = name.Find(".", 0, true);
        if (dot < 0)
        {
            groups.Add(name);
            continue;
        }
        const TTaString<char> group = name.SubString(0, dot + 1);
        bool listed = false;
        for (int32_t k = 0; k < groups.GetCount() && !listed; ++k)
            listed = taStrcmpNoCase(groups[k].GetText(), group.GetText()) == 0;
        if (!listed)
            groups.Add(group);
    }
}

void CompileSettings(const TTaString<char>& sourceFolder, const TTaString<char>& outputFolder)
{
    const CTaAssetConverterTable& table = CTaAssetConverterTable::GetInstance();
    const char* platform = CTaCompiler::GetPlatformName(table.GetPlatform());
    const char* byteOrder = CTaCompiler::IsPlatformBigEndian(table.GetPlatform()) ? "BE" : "LE";
    TaCreateDirectory(outputFolder);

    StartTool(TA_GAME_EVENT_COMPILER_TOOL, TaQuotePathArgument(sourceFolder + "\\EventSystem\\") + " " +
                                               TaQuotePathArgument(outputFolder) + " " + platform);
    StartTool(TA_SCRIPT_TREE_CONVERTER_TOOL,
              TaQuotePathArgument(sourceFolder + "\\InputActions\\configuration.xml") + " " +
                  TaQuotePathArgument(outputFolder + "\\inputs.sml") + " " + byteOrder);
    StartTool(TA_SCRIPT_TREE_CONVERTER_TOOL, TaQuotePathArgument(sourceFolder + "\\sounds.xml") + " " +
                                                 TaQuotePathArgument(outputFolder + "\\sounds.sml") + " " +
                                                 byteOrder);
    WaitForAllWorkers();
}

void PackSprites(const TTaString<char>& spriteFolder, const TTaString<char>& bankFolder, ETaAssetTarget target)
{
    TaCreateDirectory(bankFolder);
    CTaArray<TTaString<char>> paths;
    ListTgaFiles(spriteFolder, paths);
    CTaArray<TTaString<char>> names;
    for (int32_t i = 0; i < paths.GetCount(); ++i)
        names.Add(CTaFilePath(paths[i], false).getFileName());
    CTaArray<TTaString<char>> groups;
    TaGetSpriteGroups(names, groups);

    const TTaString<char> sprites = TaQuotePathArgument(spriteFolder);
    const TTaString<char> banks = TaQuotePathArgument(bankFolder);
    for (int32_t i = 0; i < groups.GetCount(); ++i)
    {
        StartTool(TA_TEXTURE_PACKER_TOOL, sprites + " " + TaQuotePathArgument(groups[i]) + " " +
                                              GetAssetTargetFolderName(target) + " " + banks);
    }
    WaitForAllWorkers();
}

void DownscaleSprites(const TTaString<char>& sourceFolder, const TTaString<char>& destinationFolder, int32_t factor)
{
    TaCreateDirectory(destinationFolder);
    CTaArray<TTaString<char>> paths;
    ListTgaFiles(sourceFolder, paths);

    const TTaString<char> source = TaQuotePathArgument(sourceFolder);
    const TTaString<char> destination = TaQuotePathArgument(destinationFolder);
    const TTaString<char> factorText = TTaString<char>::FromInt(factor);
    for (int32_t i = 0; i < paths.GetCount(); ++i)
    {
        StartTool(TA_TEXTURE_DOWNSCALER_TOOL, source + " " +
                                                  TaQuotePathArgument(CTaFilePath(paths[i], false).getFileNameExt()) +
                                                  " " + destination + " " + factorText);
    }
    WaitForAllWorkers();
}
