/*
 * Takes the importer from its argument words to its exit code and carries out the convert command.
 * TaFBXImporterMain builds the descriptor and parses; the chosen handler runs inside that parse,
 * through a wrapper that leaves its answer in the CTaFBXAnimCommandResult, from which the exit
 * code is read afterwards. Convert settles its paths, prepares the destination, gathers the files
 * and passes them to TaFBXAnimConvertFiles, which chooses a converter by extension. A file that
 * fails does not stop the ones after it, but it makes the whole command fail.
 */
#include "TaFBXAnimCommands.h"

#include "TaFBXAnimConvertFile.h"
#include "TaFBXAnimExportOptions.h"
#include "TaFBXAnimPath.h"
#include "TaFBXAnimWriters.h"

#include "TaFBXScene/TaFBXManager.h"
#include "files/TaFilePath.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaResourceManagerManager.h"
#include "platform/os/TaOsFile.h"

#include <cerrno>
#include <cstdio>
#include <vector>

using TaCmdLine::CTaDescriptor;
using TaCmdLine::CTaParameterValue;
using TaCmdLine::CTaParser;
using TaCmdLine::CTaResult;
using TaCmdLine::ETaParseResult;

namespace
{
// Registered in place of a handler: runs it and keeps its answer in the
// program's result, where the exit code is taken from.
template <ETaParseResult (*Handler)(CTaResult*)>
ETaParseResult TaFBXAnimRunCommand(CTaResult* result)
{
    const ETaParseResult answer = Handler(result);
    // The cast is unchecked: a descriptor built with handlers must be parsed into a
    // CTaFBXAnimCommandResult, since a plain CTaResult here would be undefined behaviour.
    static_cast<CTaFBXAnimCommandResult*>(result)->SetCommandResult(answer);
    return answer;
}

// A handler has to return the parser's enum, so the command's own two outcomes are cast to that
// type.
ETaParseResult TaFBXAnimCommandAnswer(bool done)
{
    return static_cast<ETaParseResult>(done ? TA_FBX_ANIM_COMMAND_DONE : TA_FBX_ANIM_COMMAND_FAILED);
}
} // namespace

// Puts both fields back to their starting values, so that nothing of an earlier parse shows
// through when the same result is used again, as TaFBXAnimParseCommandLine does.
void CTaFBXAnimCommandResult::Initialize(const CTaDescriptor* descriptor)
{
    m_commandResult = TA_FBX_ANIM_COMMAND_DONE;
    m_firstExtraText = nullptr;
    CTaResult::Initialize(descriptor);
}

void CTaFBXAnimCommandResult::ProcessArgument(const CTaDescriptor::ParameterDescriptor* parameter, const char* text)
{
    // A null parameter marks a word that belongs to no switch. The test comes before the base
    // call, which may add the word to the extras and so change the count. The pointer itself is
    // kept, not a copy, because TaFBXAnimParseCommandLine later compares it by address.
    if (parameter == nullptr && m_firstExtraText == nullptr && GetExtraArgumentCount() == 0)
        m_firstExtraText = text;
    CTaResult::ProcessArgument(parameter, text);
}

// Without handlers the descriptor knows the same commands and switches but has empty callbacks, so
// a line can be parsed without running anything.
void TaFBXAnimBuildDescriptor(CTaDescriptor& descriptor, bool withHandlers)
{
    descriptor.SetHelp("TaFBXImporter");
    descriptor
        .AddCommand("convert",
                    "<srcPath> <dstPath> - convert all anim files found in <srcPath> and export them in <dstPath>",
                    withHandlers ? TaCmdLine::TaCommandCallback(&TaFBXAnimRunCommand<&TaFBXAnimCommandConvert>)
                                 : TaCmdLine::TaCommandCallback())
        .AddCommand("bf",
                    "<srcPath> <dstPath> - gather all anm files found in <srcPath> and pack them in a bigfile at "
                    "<dstPath>",
                    withHandlers ? TaCmdLine::TaCommandCallback(&TaFBXAnimRunCommand<&TaFBXAnimCommandBigFile>)
                                 : TaCmdLine::TaCommandCallback())
        .AddCommand("xml2anm", "<srcFile> <dstFile> - binarise animation xml file <srcFile> as <dstFile>",
                    withHandlers ? TaCmdLine::TaCommandCallback(&TaFBXAnimRunCommand<&TaFBXAnimCommandXml2Anm>)
                                 : TaCmdLine::TaCommandCallback());
    // Each default is written in the type of its value: bool for on/off switches, float for times
    // and the time factor, int for frames, text for the output name. Keep that type when changing
    // one, for instance -1 for a frame but -1.0f for a time.
    descriptor.AddSwitch("s", nullptr, "enable recursivity", CTaParameterValue(false))
        .AddSwitch("v", nullptr, "verbose", CTaParameterValue(false))
        .AddSwitch("prs", nullptr, "use a single track for transformations when possible", CTaParameterValue(false))
        .AddSwitch("bin", nullptr, "write animation file content as binary", CTaParameterValue(false))
        .AddSwitch("lbn", nullptr, "use legacy bones names (bone_000, bone_001, etc.)", CTaParameterValue(false))
        .AddSwitch("legacy", nullptr, "animations will be exported in the old format as CTaSkeletonAnimation",
                   CTaParameterValue(false))
        .AddSwitch("moved", nullptr, "export only bones that have moved during the animation", CTaParameterValue(false))
        .AddSwitch("additive", nullptr, "export animated bones as deltas from the reference position",
                   CTaParameterValue(false))
        .AddSwitch("timescale", nullptr, "time factor applied to exported animations", CTaParameterValue(1.0f))
        .AddSwitch("tref", nullptr, "set the reference for additive or moved mode to this time",
                   CTaParameterValue(-1.0f))
        .AddSwitch("tmin", nullptr, "export only a time range starting at this time (included)",
                   CTaParameterValue(-1.0f))
        .AddSwitch("tmax", nullptr, "export only a time range ending a this time (included)", CTaParameterValue(-1.0f))
        .AddSwitch("fref", nullptr, "set the reference for additive or moved mode to this frame", CTaParameterValue(-1))
        .AddSwitch("fmin", nullptr, "export only a time range starting at this frame (included)", CTaParameterValue(-1))
        .AddSwitch("fmax", nullptr, "export only a time range ending a this frame (included)", CTaParameterValue(-1))
        .AddSwitch("out", nullptr,
                   "override the base output name of the exported animation (useful when exporting multiple frame "
                   "ranges from the same FBX).",
                   CTaParameterValue(""))
        .AddSwitch("f", "flat",
                   "export a flat bone hierarchy (all bones without parent: faster to animate but limited when "
                   "blending animations).",
                   CTaParameterValue(false))
        .AddSwitch("y", "y-up", "Convert the scene coordinates to y-up convetion if needed", CTaParameterValue(false))
        .AddSwitch("z", "z-up", "Convert the scene coordinates to z-up convetion if needed", CTaParameterValue(false));
}

// Parses once, and a second time only when the first parse succeeded without finding a command. A
// handler therefore does not run twice for one command line.
ETaParseResult TaFBXAnimParseCommandLine(const CTaDescriptor& descriptor, CTaFBXAnimCommandResult& result, int count,
                                         const char* const* arguments)
{
    // Only the pointers are copied, so each entry keeps the address it has in arguments. A count
    // of zero or less gives an empty list.
    std::vector<const char*> texts(arguments, arguments + (count > 0 ? count : 0));
    CTaParser parser(&descriptor, &result);
    ETaParseResult parsed = parser.Parse(static_cast<int>(texts.size()), texts.data());

    // The grammar takes command words only before the first switch; a command
    // word given after switches arrives as the first extra argument, and no
    // command ran. Move it to the front and parse once more.
    const char* first = result.GetFirstExtraText();
    if (parsed == TaCmdLine::PARSE_OK && result.GetCommand() == nullptr && first != nullptr &&
        CTaDescriptor::FindSubCommand(descriptor.GetRoot(), first) != nullptr)
    {
        // For example "-v convert in out" becomes "convert -v in out"; the other words keep their
        // order.
        std::vector<const char*> reordered(1, first);
        // The moved word is left out by address, not by spelling: in "-v convert convert out" the
        // second "convert", a folder name, stays in its place.
        for (const char* text : texts)
            if (text != first)
                reordered.push_back(text);
        parsed = parser.Parse(static_cast<int>(reordered.size()), reordered.data());
    }
    return parsed;
}

int TaFBXImporterMain(int argc, const char* const* argv)
{
    // Comes before the parse, because the handlers run inside it and use the path functions.
    TaPathInitCharClasses();
    CTaDescriptor descriptor;
    TaFBXAnimBuildDescriptor(descriptor);
    CTaFBXAnimCommandResult result;
    // The program name is skipped. With an argc of 0 there is none, so argv is passed unmoved with
    // a count of 0.
    const ETaParseResult parsed =
        TaFBXAnimParseCommandLine(descriptor, result, argc > 0 ? argc - 1 : 0, argc > 0 ? argv + 1 : argv);
    if (parsed != TaCmdLine::PARSE_OK)
    {
        std::printf("%s\n", result.GetLastError());
        descriptor.PrintHelp();
        return TaCmdLine::PARSE_FAILED;
    }
    // Giving no command is not an error: the help is shown and the exit code is 0.
    if (result.GetCommand() == nullptr)
    {
        descriptor.PrintHelp();
        return 0;
    }
    std::fflush(stdout);
    // The command has already run during the parse; only its stored answer is left to hand back.
    return result.GetCommandResult();
}

// Splits the two command words into a source folder, a destination and, when the source is one
// file, that file. A null argument means the word was not given; singleFile comes back empty for a
// folder or a missing source, and the caller has to tell those two apart.
void TaFBXAnimResolveConvertPaths(const char* srcArgument, const char* dstArgument, TTaString<char>& srcPath,
                                  TTaString<char>& dstPath, TTaString<char>& singleFile)
{
    srcPath = srcArgument != nullptr ? srcArgument : "./";
    singleFile = "";
    if (CTaFileSystemUnCached::Exists(srcPath))
    {
        singleFile = srcPath;
        srcPath = CTaFilePath(singleFile, false).getFilePath();
        if (srcPath.IsEmpty())
            srcPath = "./"; // a file of the current folder is written beside itself
    }
    // Set last, since the default is the source path after its reduction to a folder: "a/walk.fbx"
    // without a destination is written to folder a, not to a path named after the file.
    dstPath = dstArgument != nullptr ? TTaString<char>(dstArgument) : srcPath;
}

bool TaFBXAnimPrepareDestination(const char* dstPath)
{
    // Only chooses the wording of the message below; success is judged by the folder alone.
    int error = 0;
    TaPathCreateDirectories(dstPath, error);
    // What counts is a folder there afterwards (made now or before); a file of
    // that name is no destination.
    if (TaOsIsDirectory(dstPath))
        return true;
    // A null path must not reach printf's %s, so it is shown as empty text.
    const char* shown = dstPath != nullptr ? dstPath : "";
    if (error == ENOENT)
        std::printf("\nDestination path not found, aborting. Path = \"%s\"", shown);
    else
        std::printf("\nDestination path could not be created, aborting. Path = \"%s\"", shown);
    return false;
}

// Decides which files to convert and where to; the conversion itself is left to
// TaFBXAnimConvertFiles. The source is checked before the destination is created, so a mistyped
// source leaves no new folder behind.
TaCmdLine::ETaParseResult TaFBXAnimCommandConvert(CTaResult* result)
{
    TTaString<char> srcPath;
    TTaString<char> dstPath;
    TTaString<char> singleFile;
    TaFBXAnimResolveConvertPaths(result->GetExtraArgument(0), result->GetExtraArgument(1), srcPath, dstPath,
                                 singleFile);

    STaAnimExportOptions options;
    options.Read(*result);

    // A source that is neither a file nor a folder converts nothing: a failure,
    // told before a destination folder is made.
    if (singleFile.IsEmpty() && !TaOsIsDirectory(srcPath))
    {
        std::fflush(stdout);
        std::fprintf(stderr, "Source not found: \"%s\"\n", TaOsToSystemPath(srcPath).c_str());
        return TaFBXAnimCommandAnswer(false);
    }
    if (!TaFBXAnimPrepareDestination(dstPath))
        return TaFBXAnimCommandAnswer(false);

    CTaArray<TTaString<char>> files;
    // A single file is taken whatever its extension. One of an unknown type is turned away later,
    // in TaFBXAnimConvertFiles, and counts as a failure.
    if (!singleFile.IsEmpty())
        files.Add(singleFile);
    else
    {
        static const char* const s_patterns[] = {"*.fbx", "*.skelanim", "*.anim"};
        TaPathFindFiles(srcPath, s_patterns, 3, files, options.recursive);
    }
    // A folder that exists but holds no matching file is a success, unlike a missing source.
    if (files.GetCount() == 0)
        return TaFBXAnimCommandAnswer(true);
    return TaFBXAnimCommandAnswer(TaFBXAnimConvertFiles(dstPath, files, options));
}

// Converts the files in list order and returns true only when every one succeeded; an empty list
// gives true.
bool TaFBXAnimConvertFiles(const char* dstPath, const CTaArray<TTaString<char>>& files,
                           const STaAnimExportOptions& options)
{
    CTaResourceManagerManager::GetInstance()->Initialize();
    TaFBXAnimBeginRunOutputs();
    // No output of the run may replace one of its sources.
    const STaOsRunInputScope inputs;
    // All sources are registered before the first conversion, so that an output of file 1 is
    // already kept from replacing file 2, which is still waiting to be read.
    for (const TTaString<char>& file : files)
        TaOsAddRunInput(file.GetText());

    // Stays null unless an .fbx file is met, as only that branch asks for a manager; hence the
    // null test before Destroy.
    CTaFBXManager* manager = nullptr;
    bool allDone = true;
    const unsigned count = static_cast<unsigned>(files.GetCount());
    for (int32_t i = 0; i < files.GetCount(); ++i)
    {
        const char* path = files[i].GetText();
        // The path is printed as text, never used as a format.
        std::printf("\nConverting file %u/%u: ", static_cast<unsigned>(i + 1), count);
        std::fputs(path, stdout);
        const TTaString<char> extension = TaPathGetExtension(path);
        // Starts as false, so a file of an unhandled type counts as failed.
        bool done = false;
        // The extension is compared without its dot and regardless of case, so "WALK.FBX" is taken
        // too.
        if (TaPathCompareNoCase(extension, "fbx") == 0)
            done = TaFBXAnimConvertFbxFile(dstPath, TaFBXAnimCreateManager(manager), path, options);
        else if (TaPathCompareNoCase(extension, "skelanim") == 0)
            done = TaFBXAnimConvertSkelAnimFile(dstPath, path, options);
        else if (TaPathCompareNoCase(extension, "anim") == 0)
            done = TaFBXAnimConvertAnimFile(dstPath, path, options);
        else
            std::fputs(" > unhandled file type", stdout);
        // The file has been converted by the time the results are joined, so an earlier failure
        // does not skip it. Results of true, false, true give false.
        allDone = allDone && done;
    }
    if (manager != nullptr)
        manager->Destroy();
    std::fflush(stdout);
    return allDone;
}

// Answers false for every .anim file, which makes the whole run's answer false. The outcome word
// ends the line that the caller began, or stands on a new line when verbose.
bool TaFBXAnimConvertAnimFile(const char* dstPath, const char* path, const STaAnimExportOptions& options)
{
    if (dstPath != nullptr && dstPath[0] != '\0' && path != nullptr && path[0] != '\0')
        std::printf("%s<%s>", options.verbose ? "\n" : " ", "FAILURE");
    return false;
}
