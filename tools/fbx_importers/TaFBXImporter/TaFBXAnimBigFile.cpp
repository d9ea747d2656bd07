// The `bf` and `xml2anm` commands: packing binary property animations into
// the animation big file, and binarising one animation's XML form.
#include "TaFBXAnimCommands.h"

#include "TaFBXAnimExportOptions.h"
#include "TaFBXAnimPath.h"

#include "animation/TaPropertyAnimation.h"
#include "core/TaIdentifier.h"
#include "files/TaBigFileGenerator.h"
#include "platform/os/TaOsFile.h"

#include <cstdio>

using TaCmdLine::CTaResult;
using TaCmdLine::ETaParseResult;

namespace
{
ETaParseResult TaFBXAnimBigFileAnswer(bool done)
{
    return static_cast<ETaParseResult>(done ? TA_FBX_ANIM_COMMAND_DONE : TA_FBX_ANIM_COMMAND_FAILED);
}

// One entry taken into the big file.
struct STaFBXAnimBigFileEntry
{
    uint64_t Key = 0;
    TTaString<char> Path;
};
} // namespace

TaCmdLine::ETaParseResult TaFBXAnimCommandBigFile(CTaResult* result)
{
    const TTaString<char> srcPath(result->GetExtraArgument(0, "./"));
    const TTaString<char> dstPath(result->GetExtraArgument(1, srcPath));
    STaAnimExportOptions options;
    options.Read(*result);

    if (!TaFBXAnimPrepareDestination(dstPath))
        return TaFBXAnimBigFileAnswer(false);

    CTaArray<TTaString<char>> files;
    static const char* const s_patterns[] = {"*.anm"};
    if (TaPathFindFiles(srcPath, s_patterns, 1, files, options.recursive) == 0)
        return TaFBXAnimBigFileAnswer(true);
    // The big file may replace none of the files it packs.
    const STaOsRunInputScope inputs;
    for (const TTaString<char>& file : files)
        TaOsAddRunInput(file.GetText());

    const TTaString<char> output = TaPathBuild(dstPath, "BF-anm.bf", "", TA_PATH_FORWARD_SLASHES);
    std::fputs("\nGenerating \"", stdout);
    std::fputs(output, stdout);
    std::fputs("\"", stdout);

    // Readers find an entry by the key of its name alone, so a second file of a
    // name already taken (from another folder) would never be read: it is left
    // out, with a warning, and the command fails.
    CTaBigFileGenerator generator;
    CTaArray<STaFBXAnimBigFileEntry> taken;
    bool allTaken = true;
    for (int32_t i = 0; i < files.GetCount(); ++i)
    {
        const char* path = files[i].GetText();
        const TTaString<char> name = TaPathGetFileName(path);
        const uint64_t key = CTaIdentifier(name).GetCrc64();
        const STaFBXAnimBigFileEntry* earlier = nullptr;
        for (int32_t t = 0; t < taken.GetCount() && earlier == nullptr; ++t)
            if (taken[t].Key == key)
                earlier = &taken[t];
        bool added = false;
        if (earlier != nullptr)
        {
            std::fputs("\nWARNING: \"", stdout);
            std::fputs(path, stdout);
            std::fputs("\" is left out: its name is taken by \"", stdout);
            std::fputs(earlier->Path, stdout);
            std::fputs("\"", stdout);
        }
        else
        {
            added = generator.AddFile(path, name, key);
            if (added)
            {
                STaFBXAnimBigFileEntry entry;
                entry.Key = key;
                entry.Path = path;
                taken.Add(entry);
            }
        }
        allTaken = allTaken && added;
        if (options.verbose)
        {
            std::printf("\n[%c] \"", added ? 'X' : ' ');
            std::fputs(path, stdout);
            std::fputs("\"", stdout);
        }
    }

    const bool saved = generator.Save(output, false, false);
    std::printf("\n%s \"", saved ? "Saved" : "Failed to save");
    std::fputs(output, stdout);
    std::fputs("\"", stdout);
    std::fflush(stdout);
    return TaFBXAnimBigFileAnswer(saved && allTaken);
}

TaCmdLine::ETaParseResult TaFBXAnimCommandXml2Anm(CTaResult* result)
{
    const char* srcFile = result->GetExtraArgument(0, "");
    const char* dstFile = result->GetExtraArgument(1, "");

    bool converted = false;
    // An output that names the input would replace the XML it is read from.
    if (srcFile[0] != '\0' && dstFile[0] != '\0' && !TaOsIsSameFile(srcFile, dstFile))
    {
        CTaPropertyAnimation* animation = new CTaPropertyAnimation(CTaIdentifier(), CTaResource::e_status_unloaded);
        converted = animation->LoadFromStream(TTaString<char>(srcFile)) && SaveAnimation(dstFile, animation);
        delete animation;
    }

    std::printf("\n%s \"", converted ? "Converted" : "Failed to convert");
    std::fputs(srcFile, stdout);
    std::fputs("\" to \"", stdout);
    std::fputs(dstFile, stdout);
    std::fputs("\"", stdout);
    std::fflush(stdout);
    return TaFBXAnimBigFileAnswer(converted);
}
