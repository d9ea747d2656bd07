#include "TaAssetCompilation/TaSettingsAndSprites.h"

#include "TaAssetCompilation/TaAssetConverterTable.h"
#include "TaAssetCompilation/TaWorkerPool.h"
#include "TaAssetTargets/TaCompiler.h"
#include "TaGameEvents/TaGameEventCompiler.h"

#include "core/TaStringPrimitives.h"
#include "files/TaDirectory.h"
#include "files/TaFilePath.h"
#include "platform/os/TaOsFile.h"
#include "platform/os/TaOsProcess.h"

const char* const TA_GAME_EVENT_COMPILER_TOOL = "TaGameEventCompiler";
const char* const TA_SCRIPT_TREE_CONVERTER_TOOL = "TaScriptTreeConverter";
const char* const TA_TEXTURE_PACKER_TOOL = "TaTexturePacker";
const char* const TA_TEXTURE_DOWNSCALER_TOOL = "TaTextureDownscaler";

namespace
{

TTaString<char> ToolPath(const char* tool)
{
    return CTaAssetConverterTable::GetInstance().GetToolsPath() + tool;
}

// Starts a sibling tool on a free slot of the pool.
void StartTool(const char* tool, const TTaString<char>& arguments)
{
    GetFreeWorker()->RunProcessAsync(ToolPath(tool).GetText(), arguments.GetText());
}

// What one run of a tool reads: the newest time of its program, of the files
// it reads and of the folders it lists (a folder's time moves when an entry
// is added, removed or renamed in it), and whether one of them is missing.
class CToolInputs
{
public:
    explicit CToolInputs(const char* tool) { AddFile(ToolPath(tool)); }
    void AddFile(const TTaString<char>& path) { Add(TaGetFileTime(path)); }
    void AddFolder(const TTaString<char>& path) { Add(TaGetFolderTime(path)); }
    // The folder, every folder below it and every file in them.
    void AddTree(const TTaString<char>& root)
    {
        AddFolder(root);
        CTaArray<TaFindFile> files;
        CTaArray<TTaString<char>> folders;
        TaEnumerateDirectory(root, files, folders, nullptr);
        for (int32_t i = 0; i < folders.GetCount(); ++i)
            AddFolder(folders[i]);
        for (int32_t i = 0; i < files.GetCount(); ++i)
            Add(files[i].GetFileTime());
    }

    // True when every output exists and none is older than an input: a run
    // of the tool would then write the same bytes again, so it need not start.
    bool AreOutputsCurrent(const CTaArray<TTaString<char>>& outputs) const
    {
        if (m_missing || outputs.IsEmpty())
            return false;
        for (int32_t i = 0; i < outputs.GetCount(); ++i)
        {
            const uint64_t outputTime = TaGetFileTime(outputs[i]);
            if (outputTime == 0 || outputTime < m_newest)
                return false;
        }
        return true;
    }

private:
    void Add(uint64_t time)
    {
        m_missing = m_missing || time == 0;
        m_newest = time > m_newest ? time : m_newest;
    }

    uint64_t m_newest = 0;
    bool m_missing = false;
};

// Starts the tool unless its outputs are current.
void StartToolUnlessCurrent(const char* tool, const TTaString<char>& arguments, const CToolInputs& inputs,
                            const CTaArray<TTaString<char>>& outputs)
{
    if (!inputs.AreOutputsCurrent(outputs))
        StartTool(tool, arguments);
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
    const int32_t platformId = table.GetPlatform();
    const char* platform = CTaCompiler::GetPlatformName(platformId);
    const char* byteOrder = CTaCompiler::IsPlatformBigEndian(platformId) ? "BE" : "LE";
    TaCreateDirectory(outputFolder);

    // The event compiler reads the whole event folder; every output its steps
    // can write for the platform must be there.
    const TTaString<char> events = sourceFolder + "\\EventSystem\\";
    CToolInputs eventInputs(TA_GAME_EVENT_COMPILER_TOOL);
    eventInputs.AddTree(sourceFolder + "\\EventSystem");
    CTaArray<TTaString<char>> eventOutputs;
    eventOutputs.Add(outputFolder + "\\stats.sml");
    eventOutputs.Add(outputFolder + (platformId == CTaCompiler::e_platform_xbox_one ? "\\events.bin" : "\\events.sml"));
    eventOutputs.Add(outputFolder + "\\achievements.sml");
    eventOutputs.Add(outputFolder + "\\leaderboards.sml");
    if (platformId == CTaCompiler::e_platform_windows || platformId == CTaCompiler::e_platform_linux ||
        platformId == CTaCompiler::e_platform_mac)
        eventOutputs.Add(outputFolder + "\\Steam.sml");
    // A project without stats, events, achievements, leaderboards or Steam
    // settings (a new one) has nothing for the event compiler, which refuses
    // an empty folder: the step is left out.
    if (CTaGameEventCompiler::HasInputs(events, platformId))
        StartToolUnlessCurrent(TA_GAME_EVENT_COMPILER_TOOL,
                               TaQuotePathArgument(events) + " " + TaQuotePathArgument(outputFolder) + " " + platform,
                               eventInputs, eventOutputs);

    const char* const conversions[2][2] = {{"\\InputActions\\configuration.xml", "\\inputs.sml"},
                                           {"\\sounds.xml", "\\sounds.sml"}};
    for (const auto& conversion : conversions)
    {
        const TTaString<char> source = sourceFolder + conversion[0];
        const TTaString<char> output = outputFolder + conversion[1];
        CToolInputs inputs(TA_SCRIPT_TREE_CONVERTER_TOOL);
        inputs.AddFile(source);
        CTaArray<TTaString<char>> outputs;
        outputs.Add(output);
        StartToolUnlessCurrent(TA_SCRIPT_TREE_CONVERTER_TOOL,
                               TaQuotePathArgument(source) + " " + TaQuotePathArgument(output) + " " + byteOrder,
                               inputs, outputs);
    }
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

    const char* targetFolder = GetAssetTargetFolderName(target);
    const TTaString<char> overrideFolder = spriteFolder + "\\" + targetFolder;
    const TTaString<char> sprites = TaQuotePathArgument(spriteFolder);
    const TTaString<char> banks = TaQuotePathArgument(bankFolder);
    for (int32_t i = 0; i < groups.GetCount(); ++i)
    {
        // The packer reads every TGA whose name starts with the group (in any
        // case), each replaced by its namesake in the target's folder when
        // there is one; a group with a dot is a sheet described in
        // "<group>sprite", any other a single picture copied to
        // "<group>.0.tga" and described in "<group>.sprite".
        const TTaString<char>& group = groups[i];
        CToolInputs inputs(TA_TEXTURE_PACKER_TOOL);
        inputs.AddFolder(spriteFolder);
        if (TaOsIsDirectory(overrideFolder.GetText()))
            inputs.AddFolder(overrideFolder);
        for (int32_t k = 0; k < paths.GetCount(); ++k)
        {
            if (taStrncmpNoCase(names[k].GetText(), group.GetText(), group.GetLength()) != 0)
                continue;
            const TTaString<char> overridePath =
                overrideFolder + "\\" + CTaFilePath(paths[k], false).getFileNameExt();
            inputs.AddFile(TaOsIsRegularFile(overridePath.GetText()) ? overridePath : paths[k]);
        }
        CTaArray<TTaString<char>> outputs;
        if (group.EndsWith("."))
            outputs.Add(bankFolder + "\\" + group + "sprite");
        else
        {
            inputs.AddFile(spriteFolder + "\\" + group + ".tga");
            outputs.Add(bankFolder + "\\" + group + ".0.tga");
            outputs.Add(bankFolder + "\\" + group + ".sprite");
        }
        StartToolUnlessCurrent(TA_TEXTURE_PACKER_TOOL,
                               sprites + " " + TaQuotePathArgument(group) + " " + targetFolder + " " + banks, inputs,
                               outputs);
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
        const TTaString<char> name = CTaFilePath(paths[i], false).getFileNameExt();
        CToolInputs inputs(TA_TEXTURE_DOWNSCALER_TOOL);
        inputs.AddFile(paths[i]);
        CTaArray<TTaString<char>> outputs;
        outputs.Add(destinationFolder + "\\" + name);
        StartToolUnlessCurrent(TA_TEXTURE_DOWNSCALER_TOOL,
                               source + " " + TaQuotePathArgument(name) + " " + destination + " " + factorText,
                               inputs, outputs);
    }
    WaitForAllWorkers();
}
