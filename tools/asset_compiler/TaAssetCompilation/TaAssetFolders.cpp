#include "TaAssetCompilation/TaAssetFolders.h"

#include "TaAssetCompilation/TaAssetCompilerCommandLine.h"
#include "TaAssetCompilation/TaAssetConverterTable.h"
#include "TaAssetCompilation/TaAssetConverters.h"
#include "TaAssetCompilation/TaAssetKind.h"
#include "TaAssetCompilation/TaSettingsAndSprites.h"
#include "TaAssetCompilation/TaWorkerPool.h"

#include "core/TaChecksum.h"
#include "core/TaIdentifier.h"
#include "core/TaIdentifierManager.h"
#include "core/TaStringPrimitives.h"
#include "files/TaBigFileGenerator.h"
#include "files/TaFile.h"
#include "files/TaFilePath.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsFile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

using Text = TTaString<char>;

const STaAssetFolder s_AssetFolders[TA_ASSET_FOLDER_COUNT] = {
    {"\\Game", "xml", 0, 15, 0, "BF-game-xml.bf"},
    {"\\Levels", "level", 0, 10, 0, "BF-navmesh.bf"},
    {"\\Levels", "level", 0, 14, 0, "BF-level.bf"},
    {"\\Levels", "levelcontent", 0, 14, 0, "BF-levelcontent.bf"},
    {"\\Levels", "gamerules", 0, 9, 0, "BF-gamerules.bf"},
    {"\\Levels", "gui", 0, 16, 0, "BF-level-gui.bf"},
    {"\\Resources", nullptr, 2, 17, 0, nullptr},
    {"\\Resources\\Animations", "skelanim", 1, 4, 0, "BF-skelanim.bf"},
    {"\\Resources\\Animations", "xml", 1, 5, 0, "BF-anm.bf"},
    {"\\Resources\\AnimLayouts", "anmlyt", 1, 14, 0, "BF-anmlyt.bf"},
    {"\\Resources\\Fonts", "abc", 1, 3, 1, "BF-font-abc.bf"},
    {"\\Resources\\Fonts", "tga", 1, 7, 1, "BF-font-tga.bf"},
    {"\\Resources\\FSM", "fsm", 1, 17, 0, "BF-fsm.bf"},
    {"\\Resources\\Material", "materials", 1, 14, 0, "BF-materials.bf"},
    {"\\Resources\\Meshes", "mesh", 1, 14, 0, "BF-mesh.bf"},
    {"\\Resources\\Meshes", "submesh", 1, 6, 0, "BF-submesh.bf"},
    {"\\Resources\\MetaAnimation", "anim", 1, 14, 0, "BF-anim.bf"},
    {"\\Resources\\ParticleSystems", nullptr, 2, 17, 0, nullptr},
    {"\\Resources\\ParticleSystems\\Buckets", "psbp", 1, 14, 0, "BF-psbp.bf"},
    {"\\Resources\\ParticleSystems\\Systems", "psystem", 1, 14, 0, "BF-psystem.bf"},
    {"\\Resources\\Prefab", "prefab", 1, 14, 0, "BF-prefab.bf"},
    {"\\Resources\\Ragdoll", "ragdollsettings", 1, 14, 0, "BF-ragdollsettings.bf"},
    {"\\Resources\\Shaders", "fx", 1, 0, 1, "BF-fx.bf"},
    {"\\Resources\\Shaders", "fxh", 0, 1, 1, "BF-fxh.bf"},
    {"\\Resources\\Shapes", "shape", 1, 14, 0, "BF-shape.bf"},
    {"\\Resources\\Sounds", "wav", 1, 11, 0, "BF-wav.bf"},
    {"\\Resources\\AudioStreams", "wav", 1, 12, 0, "BF-audiostreams.bf"},
    {"\\Resources\\Sprites", "tga", 1, 7, 1, "BF-sprite-tga.bf"},
    {"\\Resources\\Sprites_on_2", "tga", 1, 7, 1, "BF-sprite-on-2-tga.bf"},
    {"\\Resources\\Sprites_on_4", "tga", 1, 7, 1, "BF-sprite-on-4-tga.bf"},
    {"\\Resources\\SpritesTemp", "sprite", 1, 13, 0, "BF-sprite-info.bf"},
    {"\\Resources\\String", "string_table", 1, 14, 0, "BF-string-table.bf"},
    {"\\Resources\\Subtitles", "subtitles", 1, 14, 0, "BF-subtitles.bf"},
    {"\\Resources\\Textures", "tga", 1, 7, 1, "BF-textures-tga.bf"},
    {"\\Resources\\Textures\\Particles", "tga", 1, 7, 1, "BF-particles-tga.bf"},
    {"\\Resources\\Textures\\Particles", "ifl", 1, 17, 1, "BF-ifl.bf"},
    {"\\Videos", "avi", 1, 17, 1, nullptr},
    {"\\Videos", "wmv", 1, 17, 1, nullptr},
    {"\\Videos", "pam", 1, 17, 1, nullptr},
    {"\\Resources\\DataSets", "dataset", 1, 14, 0, "BF-dataset.bf"},
};

namespace
{

// The header a compressed file begins with.
const char COMPRESSED_MAGIC[] = "TACOMPRESSED";

bool EqualNoCase(const Text& a, const char* b)
{
    return taStrcmpNoCase(a.GetText(), b) == 0;
}

// True when the file exists and already begins with the compressed header:
// compressing it again would make an old output look new.
bool IsMissingOrCompressed(const Text& path)
{
    CTaFile file;
    if (file.Open(path, e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
        return true;
    char head[sizeof(COMPRESSED_MAGIC) - 1] = {};
    const int read = file.Read(head, static_cast<int>(sizeof(head)));
    file.Close();
    return read == static_cast<int>(sizeof(head)) && std::memcmp(head, COMPRESSED_MAGIC, sizeof(head)) == 0;
}

// The file name with its extension ("hero.tga"; "hero" without one).
Text NameWithExtension(const CTaFilePath& path)
{
    const Text extension = path.getFileExt();
    return extension.IsEmpty() ? path.getFileName() : path.getFileName() + "." + extension;
}

Text OutputPathOf(const Text& source, const Text& sourceFolder, const Text& outputFolder,
                  const STaAssetConverter& record)
{
    const CTaFilePath path(source, false);
    const Text folder = path.getFilePath().ReplaceFirst(sourceFolder, outputFolder);
    const Text extension = record.OutputExtension != nullptr ? Text(record.OutputExtension) : path.getFileExt();
    return extension.IsEmpty() ? folder + path.getFileName() : folder + path.getFileName() + "." + extension;
}

void AddDependency(CTaArray<TaFindFile>& dependencies, const Text& path)
{
    dependencies.Add(TaFindFile(path, TaGetFileTime(path)));
}

std::string LowerCase(const Text& text)
{
    std::string lower = text.GetText();
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsSelectedTarget(ETaAssetTarget target)
{
    return target != e_asset_target_ps_vita && target != e_asset_target_3ds;
}

} // namespace

const CTaArray<Text>& GetTargetFolderExclusions()
{
    static const CTaArray<Text> s_exclusions = [] {
        CTaArray<Text> names;
        for (const char* name : {"Dx9", "Dx11", "XBox360", "XBoxOne", "PS3", "PS4", "IOS", "Android", "WiiU", "3ds",
                                 "PsVita", "Linux"})
            names.Add(Text(name));
        return names;
    }();
    return s_exclusions;
}

bool CollectDependencies(const Text& source, CTaArray<TaFindFile>& dependencies)
{
    if (source.GetLength() >= 9 && taStrEndsWithNoCase(source.GetText(), "gamerules"))
    {
        AddDependency(dependencies, source.ReplaceFirst("gamerules", "level"));
        AddDependency(dependencies, source.ReplaceFirst("gamerules", "templates"));
        AddDependency(dependencies, Text(".\\Generic\\Game\\gamerules.templates"));
        return true;
    }
    if (source.GetLength() >= 3 && taStrEndsWithNoCase(source.GetText(), "xml"))
    {
        const CTaFilePath path(source, false);
        AddDependency(dependencies, Text(".\\Generic\\Game\\") + path.getFileName() + ".templates");
        return true;
    }
    if (taStrEndsWithNoCase(source.GetText(), "gui"))
    {
        AddDependency(dependencies, Text(".\\Generic\\Game\\gui.templates"));
        return true;
    }
    if (taStrEndsWithNoCase(source.GetText(), "fx"))
    {
        const CTaFilePath path(source, false);
        CTaArray<TaFindFile> files;
        CTaArray<Text> directories;
        TaEnumerateDirectory(path.getFilePath() + "lib", files, directories, nullptr);
        if (files.GetCount() == 0)
            return false;
        int32_t newest = 0;
        for (int32_t i = 1; i < files.GetCount(); ++i)
        {
            if (files[i].GetFileTime() > files[newest].GetFileTime())
                newest = i;
        }
        dependencies.Add(files[newest]);
        return true;
    }
    if (taStrEndsWithNoCase(source.GetText(), "submesh"))
    {
        const Text bindPose = source + ".needs.bindpose";
        if (CTaFileSystemUnCached::Exists(bindPose))
            AddDependency(dependencies, bindPose);
        return true;
    }
    return false;
}

void MirrorSourceDirectories(const Text& sourceFolder, const Text& outputFolder, const CTaArray<Text>& skip)
{
    std::fputs("Parsing source directories...\n", stdout);
    CTaArray<Text> directories;
    TaEnumerateDirectory(sourceFolder, directories, &skip);
    std::fputs("Creating target directories...\n", stdout);
    TaCreateDirectory(outputFolder);
    for (int32_t i = 0; i < directories.GetCount(); ++i)
        TaCreateDirectory(directories[i].ReplaceFirst(sourceFolder, outputFolder));
}

bool CompileAssetFolder(const char* extension, int32_t kind, const Text& sourceFolder, const Text& outputFolder,
                        int32_t scanMode, ETaAssetTarget target, const Text& bigFilePath, bool keepExtension)
{
    const CTaArray<Text>& skip = GetTargetFolderExclusions();
    if (scanMode == 0)
        MirrorSourceDirectories(sourceFolder, outputFolder, skip);
    else
        TaCreateDirectory(outputFolder);
    if (scanMode == 2)
        return true;

    std::fputs("Parsing source directories [", stdout);
    std::fputs(TaOsToSystemPath(sourceFolder.GetText()).c_str(), stdout);
    std::fputs("]...\n", stdout);

    CTaArray<TaFindFile> sources;
    CTaArray<Text> directories;
    directories.Add(sourceFolder);
    if (scanMode == 0)
        TaEnumerateDirectory(sourceFolder, sources, directories, &skip);
    else
        TaEnumerateDirectory(sourceFolder, sources);

    const STaAssetConverter* record = CTaAssetConverterTable::GetInstance().GetRecord(target, kind);
    if (record == nullptr)
        return true;
    const Text targetFolder = GetAssetTargetFolderName(target);

    CTaArray<Text> outputs;
    for (int32_t i = 0; i < sources.GetCount(); ++i)
        outputs.Add(OutputPathOf(sources[i].GetPath(), sourceFolder, outputFolder, *record));

    // Files that exist only in a directory's folder of the running target.
    // Each target folder is listed once; its names (folded to lower case, as
    // the file layer finds names without regard to case) tell which sources
    // have an override, so a folder of many sources is not probed file by
    // file for overrides that are not there.
    std::unordered_set<std::string> known;
    for (int32_t i = 0; i < sources.GetCount(); ++i)
        known.insert(sources[i].GetPath().GetText());
    std::unordered_map<std::string, std::unordered_set<std::string>> targetNames;
    for (int32_t d = 0; d < directories.GetCount(); ++d)
    {
        CTaArray<TaFindFile> targetOnly;
        TaEnumerateDirectory(directories[d] + "\\" + targetFolder, targetOnly);
        if (targetOnly.GetCount() == 0)
            continue;
        std::unordered_set<std::string>& names = targetNames[directories[d].GetText()];
        for (int32_t f = 0; f < targetOnly.GetCount(); ++f)
        {
            const Text name = NameWithExtension(CTaFilePath(targetOnly[f].GetPath(), false));
            names.insert(LowerCase(name));
            const Text path = directories[d] + "\\" + name;
            if (!known.insert(path.GetText()).second)
                continue;
            sources.Add(TaFindFile(path, targetOnly[f].GetFileTime()));
            outputs.Add(OutputPathOf(path, sourceFolder, outputFolder, *record));
        }
    }

    // Overrides: the target's folder beside a source holds its replacement.
    for (int32_t i = 0; i < sources.GetCount() && !targetNames.empty(); ++i)
    {
        const CTaFilePath path(sources[i].GetPath(), false);
        Text folder = path.getFilePath();
        const auto names = targetNames.find(folder.SubString(0, folder.GetLength() - 1).GetText());
        if (names == targetNames.end() || names->second.count(LowerCase(NameWithExtension(path))) == 0)
            continue;
        const Text override = folder + targetFolder + "\\" + NameWithExtension(path);
        CTaFile probe;
        if (probe.Open(override, e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
            continue;
        probe.Close();
        sources[i] = TaFindFile(override, TaGetFileTime(override));
    }

    CTaArray<Text> converted;
    CTaArray<Text> bigOutputs;
    CTaArray<Text> bigSources;
    CTaArray<uint64_t> bigKeys;
    CTaIdentifierManager* identifiers = CTaIdentifierManager::GetInstance();
    for (int32_t i = 0; i < sources.GetCount(); ++i)
    {
        const Text& source = sources[i].GetPath();
        const Text& output = outputs[i];
        const CTaFilePath sourcePath(source, false);
        const Text sourceExtension = sourcePath.getFileExt();

        bool alreadyConverted = false;
        if (extension != nullptr && !EqualNoCase(sourceExtension, extension))
        {
            if (record->OutputExtension == nullptr || !EqualNoCase(sourceExtension, record->OutputExtension))
                continue;
            alreadyConverted = true;
        }

        const CTaFilePath outputPath(output, false);
        Text entryName = outputPath.getFileName();
        if (keepExtension)
        {
            if (extension != nullptr)
                entryName += Text(".") + extension;
            else if (!outputPath.getFileExt().IsEmpty())
                entryName += Text(".") + outputPath.getFileExt();
        }
        identifiers->CheckCrc64ForUniqueness(entryName.GetText());
        const uint64_t key = CreateCrc64_ToLower(entryName.GetText(), static_cast<size_t>(entryName.GetLength()),
                                                 TA_CRC64_INITIAL);

        const uint64_t outputTime = TaGetFileTime(output);
        bool dependencyNewer = false;
        CTaArray<TaFindFile> dependencies;
        if (CollectDependencies(source, dependencies))
        {
            for (int32_t d = 0; d < dependencies.GetCount(); ++d)
            {
                if (outputTime < record->ReferenceTime || outputTime < dependencies[d].GetFileTime())
                    dependencyNewer = true;
            }
        }
        const bool outOfDate = outputTime < record->ReferenceTime || outputTime < sources[i].GetFileTime();
        const bool neverConverted = kind == e_asset_kind_shader && source.Find("_MAX.", 0, true) >= 0;

        if ((outOfDate || dependencyNewer) && !neverConverted)
        {
            std::fputs("Processing ", stdout);
            std::fputs(TaOsToSystemPath(output.GetText()).c_str(), stdout);
            std::fputs("...\n", stdout);
            std::fflush(stdout);
            if (alreadyConverted)
                TaCopyAsset(source, output);
            else
                RunAssetConverter(record->Converter, source, output);
            // Owner-writable, so the next run (or the compressor) can replace
            // it; it may not exist yet while its child runs.
            TaOsMakeWritable(TaOsToSystemPath(output.GetText()).c_str());
            converted.Add(output);
        }
        bigOutputs.Add(output);
        bigSources.Add(source);
        bigKeys.Add(key);
    }
    WaitForAllWorkers();

    bool replaced = true;
    if (kind == e_asset_kind_texture && IsSelectedTarget(target))
    {
        const Text compressor = CTaAssetConverterTable::GetInstance().GetToolsPath() + TA_COMPRESS_TOOL;
        // The compressor refuses to write over the file it reads: it writes a
        // sibling of the output, which replaces the output once every
        // compression of the row has ended.
        CTaArray<Text> compressing;
        for (int32_t i = 0; i < converted.GetCount(); ++i)
        {
            // A failed conversion leaves its output missing or old (perhaps
            // compressed by an earlier run): compressing that would make it
            // look new.
            if (IsMissingOrCompressed(converted[i]))
                continue;
            std::fputs("Compressing '", stdout);
            std::fputs(TaOsToSystemPath(converted[i].GetText()).c_str(), stdout);
            std::fputs("'\n", stdout);
            std::fflush(stdout);
            const Text sibling = converted[i] + TA_COMPRESSED_SIBLING_SUFFIX;
            TaDeleteFile(sibling); // left by a run that was stopped
            GetFreeWorker()->RunProcessAsync(
                compressor.GetText(), (TaQuotePathArgument(converted[i]) + " " + TaQuotePathArgument(sibling)).GetText());
            compressing.Add(converted[i]);
        }
        WaitForAllWorkers();
        for (int32_t i = 0; i < compressing.GetCount(); ++i)
        {
            // A compressor that failed wrote no sibling (and was reported):
            // the output stays as converted.
            const Text sibling = compressing[i] + TA_COMPRESSED_SIBLING_SUFFIX;
            if (TaGetFileTime(sibling) == 0)
                continue;
            if (!TaCopyFile(sibling, compressing[i]))
            {
                // The output stays whole but uncompressed: the run fails.
                replaced = false;
                std::fputs("Can't replace '", stderr);
                std::fputs(TaOsToSystemPath(compressing[i].GetText()).c_str(), stderr);
                std::fputs("' by its compressed form\n", stderr);
            }
            TaDeleteFile(sibling);
        }
    }
    return WriteAssetBigFile(bigFilePath, bigOutputs, bigSources, bigKeys, target) && replaced;
}

bool WriteAssetBigFile(const Text& bigFilePath, const CTaArray<Text>& outputs, const CTaArray<Text>& sources,
                       const CTaArray<uint64_t>& keys, ETaAssetTarget target)
{
    if (bigFilePath.IsEmpty())
        return true;
    const uint64_t bigFileTime = TaGetFileTime(bigFilePath);
    const CTaAssetConverterTable& table = CTaAssetConverterTable::GetInstance();
    bool rewrite = bigFileTime == 0 ||
                   bigFileTime < TaGetFileTime(table.GetToolPath(CTaAssetConverterTable::e_tool_asset_compiler));
    // The outputs that exist go into the big file; each is opened (for its
    // size) only when the big file is written.
    CTaArray<int32_t> present;
    for (int32_t i = 0; i < outputs.GetCount(); ++i)
    {
        const uint64_t outputTime = TaGetFileTime(outputs[i]);
        if (outputTime == 0)
        {
            std::fputs("WARNING: File '", stdout);
            std::fputs(TaOsToSystemPath(outputs[i].GetText()).c_str(), stdout);
            std::fputs("' not created; will not be in bigfile\n", stdout);
            continue;
        }
        present.Add(i);
        if (bigFileTime < outputTime)
            rewrite = true;
    }
    if (!rewrite)
        return true;
    CTaBigFileGenerator generator;
    for (int32_t i : present)
        generator.AddFile(outputs[i], sources[i], keys[i]);
    std::fputs("WRITING BIGFILE '", stdout);
    std::fputs(TaOsToSystemPath(bigFilePath.GetText()).c_str(), stdout);
    std::fputs("' ... ", stdout);
    std::fflush(stdout);
    const bool saved =
        generator.Save(bigFilePath, CTaCompiler::IsPlatformBigEndian(GetAssetTargetPlatform(target)), false);
    std::fputs(saved ? "DONE\n" : "FAILED\n", stdout);
    std::fflush(stdout);
    return saved;
}

bool CompileUserResources(ETaAssetTarget target, const Text& genericFolder, const Text& compiledFolder)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML serializer;
    if (!serializer.Load(tree, genericFolder + "\\Game\\user_resources.xml"))
        return true;
    const CTaScriptTreeNode* root = tree.GetRootNode();
    if (root == nullptr || !(root->GetIdentifier() == CTaIdentifier("resources")))
        return true;
    bool ok = true;
    const CTaIdentifier resourceId("resource");
    for (int i = 0; i < root->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* node = root->GetChild(i);
        if (!(node->GetIdentifier() == resourceId))
            continue;
        const Text type = node->GetAttributeValueAsString(CTaIdentifier("type"));
        Text path = node->GetAttributeValueAsString(CTaIdentifier("path"));
        CTaFilePath::ConvertToNativePath(path);
        const Text filter = node->GetAttributeValueAsString(CTaIdentifier("filter"));
        const bool recursive = node->GetAttributeValueAsBool(CTaIdentifier("recursive"));
        const bool keepExtension = node->GetAttributeValueAsBool(CTaIdentifier("keep_extension"));
        const Text sourceFolder = path.IsEmpty() ? genericFolder : genericFolder + "\\" + path;
        const Text outputFolder = path.IsEmpty() ? compiledFolder : compiledFolder + "\\" + path;
        // A resource folder may lie several levels down, where no row of the
        // table has created the parents: make the whole path.
        Text created = outputFolder;
        TaCreatePath(created);
        ok = CompileAssetFolder(filter.IsEmpty() ? nullptr : filter.GetText(), e_asset_kind_plain_copy, sourceFolder,
                                outputFolder, recursive ? 0 : 1, target,
                                compiledFolder + "\\BF-" + type + ".bf", keepExtension) &&
             ok;
    }
    return ok;
}

bool CompileAssetFolders(ETaAssetTarget target, const Text& genericFolder, const Text& compiledFolder,
                         bool noSpriteDownscale, bool levelsOnly, bool prefabsOnly)
{
    bool ok = true;
    for (const STaAssetFolder& row : s_AssetFolders)
    {
        const bool noFlag = !noSpriteDownscale && !levelsOnly && !prefabsOnly;
        const bool selected =
            noFlag || (levelsOnly && taStrcmpNoCase(row.Folder, "\\Levels") == 0) ||
            (prefabsOnly && taStrcmpNoCase(row.Folder, "\\Resources\\Prefab") == 0) ||
            (noSpriteDownscale && taStrcmpNoCase(row.Folder, "\\Resources\\Sprites_on_2") != 0 &&
             taStrcmpNoCase(row.Folder, "\\Resources\\Sprites_on_4") != 0);
        if (!selected)
            continue;
        const Text bigFile = row.BigFile != nullptr ? compiledFolder + "\\" + row.BigFile : Text("");
        ok = CompileAssetFolder(row.Extension, row.Kind, genericFolder + row.Folder, compiledFolder + row.Folder,
                                row.ScanMode, target, bigFile, row.KeepExtension != 0) &&
             ok;
    }
    return CompileUserResources(target, genericFolder, compiledFolder) && ok;
}
