// The FBX animation importer program: its grammar and options (parsed in the
// test's own process), and the real program run as a child on folder trees
// the tests make: help and exit codes, the file search and the convert loop,
// the animation big file and xml2anm.
#include "TaFBXImporter/TaFBXAnimCommands.h"
#include "TaFBXImporter/TaFBXAnimExportOptions.h"
#include "TaFBXImporter/TaFBXAnimPath.h"

#include "animation/TaPropertyAnimation.h"
#include "core/TaIdentifier.h"
#include "files/TaBigFile.h"
#include "files/TaFileSystemUnCached.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ta_test_support::Bytes;
using ta_test_support::ReadFileBytes;
using ta_test_support::RunTool;
using ta_test_support::SToolRun;
using ta_test_support::TempFolderTest;
using ta_test_support::WriteFileBytes;
using ta_test_support::WriteFileText;

// Fixture for the tests that run the real program. They build their input under m_root, start the
// child through Run and compare its exit code and printed text exactly. The grammar tests use
// plain TEST instead, because they parse in this process and need no folder.
class TaFBXAnimImporterTest : public TempFolderTest
{
protected:
    TaFBXAnimImporterTest() : TempFolderTest("ta_fbx_anim_importer_") {}

    // The arguments leave out the program name. Every call starts a new process, so nothing
    // carries over between two runs of one test: the line "Creating FbxManager" is expected again
    // in each run that reaches an FBX file.
    static SToolRun Run(const std::vector<std::string>& arguments) { return RunTool("TaFBXImporter", arguments); }

    // The test folder as the search spells the paths it finds: lower case.
    std::string LowerRoot() const
    {
        // Works on a copy, so m_root keeps its real spelling for creating files. Expected search
        // output is built from this text, while paths the program echoes as given are built with
        // Path.
        std::string text = m_root.string();
        // Only the bytes A to Z change, whatever the locale; slashes, digits and bytes outside
        // ASCII stay. "/tmp/Ta_X" would become "/tmp/ta_x".
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    }
};

namespace
{
// What the scene loading prints for the stand-in files that hold no FBX header.
const std::string kNotFbx = "\nFbxImporter::Initialize() failed: The file is no FBX file: its header names no FBXVersion";

// The help, exactly as the program prints it: the title, the usage line, the
// switches in the order they are registered, then the commands.
const char kExpectedHelp[] =
    "TaFBXImporter\n"
    "Usage: program [command [subcommand...]] [options...] [extra arguments...]\n"
    "Options:\n"
    " -s : enable recursivity\n"
    " -v : verbose\n"
    " -prs : use a single track for transformations when possible\n"
    " -bin : write animation file content as binary\n"
    " -lbn : use legacy bones names (bone_000, bone_001, etc.)\n"
    " -legacy : animations will be exported in the old format as CTaSkeletonAnimation\n"
    " -moved : export only bones that have moved during the animation\n"
    " -additive : export animated bones as deltas from the reference position\n"
    " -timescale : time factor applied to exported animations\n"
    " -tref : set the reference for additive or moved mode to this time\n"
    " -tmin : export only a time range starting at this time (included)\n"
    " -tmax : export only a time range ending a this time (included)\n"
    " -fref : set the reference for additive or moved mode to this frame\n"
    " -fmin : export only a time range starting at this frame (included)\n"
    " -fmax : export only a time range ending a this frame (included)\n"
    " -out : override the base output name of the exported animation (useful when exporting multiple frame "
    "ranges from the same FBX).\n"
    " -f :\n"
    " --flat : export a flat bone hierarchy (all bones without parent: faster to animate but limited when blending "
    "animations).\n"
    " -y :\n"
    " --y-up : Convert the scene coordinates to y-up convetion if needed\n"
    " -z :\n"
    " --z-up : Convert the scene coordinates to z-up convetion if needed\n"
    "Commands:\n"
    " * convert : <srcPath> <dstPath> - convert all anim files found in <srcPath> and export them in <dstPath>\n"
    " * bf : <srcPath> <dstPath> - gather all anm files found in <srcPath> and pack them in a bigfile at "
    "<dstPath>\n"
    " * xml2anm : <srcFile> <dstFile> - binarise animation xml file <srcFile> as <dstFile>\n";

// The five warnings start with a line break and end without one, so joining them in the order Read
// prints them gives its exact output, with nothing to add between or after them.
const char kLegacyNeedsPrs[] = "\nWARNING: Legacy mode requires prs mode too, so it will be forced.";
const char kFlatNeedsPrs[] = "\nWARNING: Flat mode requires prs mode too, so it will be forced.";
const char kAdditiveNeedsPrs[] = "\nWARNING: Additive mode requires prs mode too, so it will be forced.";
// Goes with moved being switched off: in legacy mode the tests expect the field to be false after
// this warning.
const char kLegacyMoved[] = "\nWARNING: Legacy mode does requires that animations contain tracks for all bones.";
// Goes with additive being switched off, which is also why kAdditiveNeedsPrs does not follow it in
// legacy mode.
const char kLegacyAdditive[] = "\nWARNING: Legacy mode does not support additive animations.";

// A parse of the program's grammar without its handlers, then the options as
// the commands read them; what Read printed goes to `printed`.
struct SParsed
{
    // Starts as a failure, so a record that was not filled in cannot pass for a good parse.
    TaCmdLine::ETaParseResult Result = TaCmdLine::PARSE_FAILED;
    // Empty when the parse found no command word.
    std::string Command;
    std::vector<std::string> Extras;
    STaAnimExportOptions Options;
    std::string Printed;
};

// Runs the three stages a command goes through before its work: build the grammar, parse, read the
// options. Texts are copied into the returned record, because the result and descriptor they come
// from end with this function. Read is called even after a failed parse, so callers that expect an
// error look at Result alone.
SParsed Parse(const std::vector<std::string>& arguments)
{
    TaCmdLine::CTaDescriptor descriptor;
    // With false the grammar is built without handlers, so a command word is recorded and no
    // conversion starts inside the test process.
    TaFBXAnimBuildDescriptor(descriptor, false);
    CTaFBXAnimCommandResult result;
    // Holds pointers into the caller's strings, which stay alive for the whole call. No program
    // name is put in front, and the count is passed along because no null pointer ends the list.
    std::vector<const char*> texts;
    for (const std::string& argument : arguments)
        texts.push_back(argument.c_str());
    SParsed parsed;
    parsed.Result = TaFBXAnimParseCommandLine(descriptor, result, static_cast<int>(texts.size()), texts.data());
    // A missing command is reported as a null pointer, and a std::string must not be built from
    // null, so it becomes the empty string here.
    parsed.Command = result.GetCommand() != nullptr ? result.GetCommand() : "";
    for (int32_t i = 0; i < result.GetExtraArgumentCount(); ++i)
        parsed.Extras.push_back(result.GetExtraArgument(i));
    ::testing::internal::CaptureStdout();
    // The capture encloses Read alone, so Printed holds the forcing warnings and not messages from
    // the parser. It has to be ended before another one starts, since GoogleTest allows one stdout
    // capture at a time.
    parsed.Options.Read(result);
    parsed.Printed = ::testing::internal::GetCapturedStdout();
    return parsed;
}

// True when no field differs from its value without switches. A new option needs a term here, or a
// wrong default for it would go unnoticed.
bool SameDefaults(const STaAnimExportOptions& o)
{
    // For times and frames -1 is the value when no switch was given, and a time scale of 1 is the
    // neutral factor. Exact float comparison works because 1 and -1 have exact binary forms.
    return !o.recursive && !o.verbose && !o.prs && !o.binary && !o.legacyBoneNames && !o.legacy && !o.moved &&
           !o.additive && !o.flat && !o.yUp && !o.zUp && o.timeScale == 1.0f && o.refTime == -1.0f &&
           o.minTime == -1.0f && o.maxTime == -1.0f && o.refFrame == -1 && o.minFrame == -1 && o.maxFrame == -1 &&
           o.outName.IsEmpty();
}

// A binary .anm file read back by the engine.
bool LoadAnm(const std::string& path, CTaPropertyAnimation& animation)
{
    // An empty read returns false before LoadFromMemory is called, so the loader is not handed a
    // zero-length buffer.
    const Bytes bytes = ReadFileBytes(path);
    return !bytes.empty() &&
           animation.LoadFromMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
}

// The bytes of one big-file entry, read through the engine's big-file handle.
Bytes ReadEntry(CTaBigFile& bigFile, const char* name)
{
    // An entry that is not found gives empty bytes. The callers compare with non-empty samples, so
    // this shows up as a failed comparison and not as a crash on a null handle.
    CTaFileHandle* handle = bigFile.FileOpen(name);
    if (handle == nullptr)
        return Bytes();
    // The buffer takes its size from the open handle, so the whole entry is asked for in one read.
    Bytes bytes(static_cast<size_t>(CTaFileSystemUnCached::GetSize(handle)));
    const int read = CTaFileSystemUnCached::Read(handle, bytes.data(), static_cast<int>(bytes.size()));
    bigFile.FileClose(handle);
    // Cuts the buffer to what was really read. A short read then differs in length from the
    // expected sample, and a failed read gives empty bytes instead of a buffer of zeros.
    bytes.resize(read > 0 ? static_cast<size_t>(read) : 0);
    return bytes;
}
} // namespace

// Every switch in its short and long forms, before and after the command
// word, with its value and the fields it sets; nothing given: the defaults.
TEST(TaFBXAnimGrammar, SwitchesBeforeAndAfterTheCommand)
{
    // One switch with its value, if it has one, as a separate argument, and a predicate on the
    // fields it should set.
    struct Row
    {
        std::vector<std::string> switches;
        std::function<bool(const STaAnimExportOptions&)> check;
    };
    // "-sv" joins two one-letter switches, while "-prs" is one switch of several letters behind a
    // single dash. The rows for -legacy, -additive and -f also expect prs, because Read forces it.
    // The values 2.5, 0.25 and 0.5 have exact binary forms, so == is enough. A trailing dash, as
    // in "-s-", gives the switch the value off.
    const Row rows[] = {
        {{}, SameDefaults},
        {{"-s"}, [](const STaAnimExportOptions& o) { return o.recursive; }},
        {{"-v"}, [](const STaAnimExportOptions& o) { return o.verbose; }},
        {{"-sv"}, [](const STaAnimExportOptions& o) { return o.recursive && o.verbose; }},
        {{"-prs"}, [](const STaAnimExportOptions& o) { return o.prs && !o.flat; }},
        {{"-bin"}, [](const STaAnimExportOptions& o) { return o.binary; }},
        {{"-lbn"}, [](const STaAnimExportOptions& o) { return o.legacyBoneNames; }},
        {{"-legacy"}, [](const STaAnimExportOptions& o) { return o.legacy && o.prs; }},
        {{"-moved"}, [](const STaAnimExportOptions& o) { return o.moved && !o.prs; }},
        {{"-additive"}, [](const STaAnimExportOptions& o) { return o.additive && o.prs; }},
        {{"-timescale", "2.5"}, [](const STaAnimExportOptions& o) { return o.timeScale == 2.5f; }},
        {{"-tref", "0.25"}, [](const STaAnimExportOptions& o) { return o.refTime == 0.25f; }},
        {{"-tmin", "1"}, [](const STaAnimExportOptions& o) { return o.minTime == 1.0f; }},
        {{"-tmax", "0.5"}, [](const STaAnimExportOptions& o) { return o.maxTime == 0.5f; }},
        {{"-fref", "3"}, [](const STaAnimExportOptions& o) { return o.refFrame == 3 && o.refTime == -1.0f; }},
        {{"-fmin", "15"}, [](const STaAnimExportOptions& o) { return o.minFrame == 15; }},
        {{"-fmax", "30"}, [](const STaAnimExportOptions& o) { return o.maxFrame == 30; }},
        {{"-out", "walk"}, [](const STaAnimExportOptions& o) { return o.outName == "walk.auto_ext"; }},
        {{"-out", "walk.slow"}, [](const STaAnimExportOptions& o) { return o.outName == "walk.slow.auto_ext"; }},
        {{"-f"}, [](const STaAnimExportOptions& o) { return o.flat && o.prs; }},
        {{"--flat"}, [](const STaAnimExportOptions& o) { return o.flat && o.prs; }},
        {{"-f", "--no-flat"}, [](const STaAnimExportOptions& o) { return o.flat; }}, // the first value given stays
        {{"--no-flat"}, [](const STaAnimExportOptions& o) { return !o.flat && !o.prs; }},
        {{"-y"}, [](const STaAnimExportOptions& o) { return o.yUp && !o.zUp; }},
        {{"--y-up"}, [](const STaAnimExportOptions& o) { return o.yUp; }},
        {{"-z"}, [](const STaAnimExportOptions& o) { return o.zUp && !o.yUp; }},
        {{"--z-up"}, [](const STaAnimExportOptions& o) { return o.zUp; }},
        {{"-s-"}, [](const STaAnimExportOptions& o) { return !o.recursive; }},
    };
    // Each row is parsed six times: three commands, with the switches in two places. For -tref
    // 0.25 and convert these are "-tref 0.25 convert a b" and "convert a -tref 0.25 b".
    for (const Row& row : rows)
    {
        for (const char* command : {"convert", "bf", "xml2anm"})
        {
            for (bool before : {true, false})
            {
                std::vector<std::string> arguments;
                if (before)
                    arguments = row.switches;
                arguments.push_back(command);
                arguments.push_back("a");
                // In the second form the switches stand between the two extra arguments. A flag
                // that wrongly took the next word as its value would swallow "b", and the check of
                // the extras would catch it.
                if (!before)
                    arguments.insert(arguments.end(), row.switches.begin(), row.switches.end());
                arguments.push_back("b");
                std::string shown;
                for (const std::string& a : arguments)
                    shown += a + " ";
                // The checks below sit in three nested loops, so the full command line is attached
                // to a failure to tell which combination broke.
                SCOPED_TRACE(shown);
                const SParsed parsed = Parse(arguments);
                // Stops the test here, since the command, extras and options of a failed parse
                // would only add misleading failures.
                ASSERT_EQ(parsed.Result, TaCmdLine::PARSE_OK);
                EXPECT_EQ(parsed.Command, command);
                EXPECT_EQ(parsed.Extras, (std::vector<std::string>{"a", "b"}));
                EXPECT_TRUE(row.check(parsed.Options));
            }
        }
    }

    // A switch value that names a command is a value, not the command.
    const SParsed valued = Parse({"-out", "bf", "convert", "a"});
    // "bf" is used up as the value of -out, so the search for the command goes on to "convert",
    // and "a" is the one extra argument left.
    EXPECT_EQ(valued.Command, "convert");
    EXPECT_EQ(valued.Options.outName, "bf.auto_ext");
    EXPECT_EQ(valued.Extras, (std::vector<std::string>{"a"}));
    // Only the first extra argument is taken as a command word.
    const SParsed later = Parse({"-s", "a", "convert"});
    // "a" stands in the place of the command and is none, so no command is set, and the later
    // "convert" stays an ordinary extra argument.
    EXPECT_EQ(later.Command, "");
    EXPECT_EQ(later.Extras, (std::vector<std::string>{"a", "convert"}));

    // Tried on both sides of the command. "-sq" must fail although -s is known, so one unknown
    // letter spoils the group. "--no-out" fails because -out has no long form that could be
    // negated, and a lone dash is no switch either.
    for (const char* wrong : {"-q", "--quiet", "--no-out", "-", "-sq"})
    {
        EXPECT_EQ(Parse({"convert", wrong}).Result, TaCmdLine::PARSE_FAILED) << wrong;
        EXPECT_EQ(Parse({wrong, "convert"}).Result, TaCmdLine::PARSE_FAILED) << wrong;
    }
}

// The forcing rules: each warning in its order, and the fields afterwards.
TEST(TaFBXAnimGrammar, ForcingRules)
{
    // The switches, the exact text Read should print, and the five fields as they stand after the
    // rules ran.
    struct Row
    {
        std::vector<std::string> switches;
        std::string warnings;
        bool prs, moved, additive, legacy, flat;
    };
    // With -legacy -moved -additive, legacy first forces prs, then clears moved and additive,
    // giving three warnings. Additive is already off when its own need for prs is looked at, so
    // that warning is absent. With -legacy -f -additive, flat finds prs already on and stays
    // silent, but flat itself is kept.
    const Row rows[] = {
        {{"-legacy", "-moved", "-additive"},
         std::string(kLegacyNeedsPrs) + kLegacyMoved + kLegacyAdditive, true, false, false, true, false},
        {{"-legacy", "-prs"}, "", true, false, false, true, false},
        {{"-legacy", "-moved"}, std::string(kLegacyNeedsPrs) + kLegacyMoved, true, false, false, true, false},
        {{"-legacy", "-prs", "-additive"}, kLegacyAdditive, true, false, false, true, false},
        {{"-f"}, kFlatNeedsPrs, true, false, false, false, true},
        {{"--flat", "-prs"}, "", true, false, false, false, true},
        {{"-additive"}, kAdditiveNeedsPrs, true, false, true, false, false},
        {{"-additive", "-f"}, std::string(kFlatNeedsPrs), true, false, true, false, true}, // prs forced once
        {{"-legacy", "-f", "-additive"}, std::string(kLegacyNeedsPrs) + kLegacyAdditive, true, false, false, true, true},
        {{"-moved"}, "", false, true, false, false, false},
    };
    for (const Row& row : rows)
    {
        std::vector<std::string> arguments = {"convert"};
        arguments.insert(arguments.end(), row.switches.begin(), row.switches.end());
        const SParsed parsed = Parse(arguments);
        SCOPED_TRACE(row.switches.front());
        // Compares the whole text, so a missing, extra or reordered warning fails the row even
        // when the fields come out right.
        EXPECT_EQ(parsed.Printed, row.warnings);
        EXPECT_EQ(parsed.Options.prs, row.prs);
        EXPECT_EQ(parsed.Options.moved, row.moved);
        EXPECT_EQ(parsed.Options.additive, row.additive);
        EXPECT_EQ(parsed.Options.legacy, row.legacy);
        EXPECT_EQ(parsed.Options.flat, row.flat);
    }

    // -out: the output base name; only the appended suffix is replaced.
    struct OutRow
    {
        // The name given to -out and the path that should be built from it.
        const char* value;
        const char* output;
    };
    for (const OutRow& row : {OutRow{"walk", "out/walk.anm"}, OutRow{"walk.slow", "out/walk.slow.anm"}})
    {
        const SParsed parsed = Parse({"convert", "-out", row.value});
        // The suffix added by Read gives TaPathBuild an extension to replace. "walk.slow" is held
        // as "walk.slow.auto_ext" and becomes "walk.slow.anm"; a plain "walk.slow" would offer
        // ".slow" as the part to replace.
        EXPECT_STREQ(TaPathBuild("out", parsed.Options.outName, "anm", TA_PATH_FORWARD_SLASHES).GetText(), row.output);
    }
}

// No arguments: the help, exit 0. A syntax error: the grammar's message, the
// help, exit 4. Switches without a command: the help, exit 0.
TEST_F(TaFBXAnimImporterTest, HelpAndSyntaxErrors)
{
    // The arguments, the exit code and the complete output, so the help has to match to the last
    // byte.
    struct Row
    {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out;
    };
    // The unknown switch gives the same message before or after a command, and the command is not
    // run. "--verbose" is unknown because -v has no long form. For "--no-out" the message names
    // "--out": the "no-" is taken off before the name is looked up.
    const Row rows[] = {
        {{}, 0, kExpectedHelp},
        {{"-v"}, 0, kExpectedHelp},
        {{"-q"}, 4, std::string("Unknown short form parameter: -q.\n") + kExpectedHelp},
        {{"convert", "-q"}, 4, std::string("Unknown short form parameter: -q.\n") + kExpectedHelp},
        {{"-q", "bf"}, 4, std::string("Unknown short form parameter: -q.\n") + kExpectedHelp},
        {{"--verbose"}, 4, std::string("Unknown long form parameter: --verbose.\n") + kExpectedHelp},
        {{"--no-out", "convert"}, 4, std::string("Unknown long form parameter: --out.\n") + kExpectedHelp},
    };
    for (const Row& row : rows)
    {
        const SToolRun run = Run(row.arguments);
        // front() on an empty vector is undefined, so the row without arguments gets a label of
        // its own.
        SCOPED_TRACE(row.arguments.empty() ? std::string("(none)") : row.arguments.front());
        EXPECT_EQ(run.ExitCode, row.exitCode);
        EXPECT_EQ(run.Out, row.out);
    }
}

// The search of convert: FBX, then .skelanim, then .anim; folders
// breadth-first; dot-folders skipped; lower-case paths. The FBX and .skelanim
// converters are not built yet, so every file fails, and so does the command.
TEST_F(TaFBXAnimImporterTest, ConvertSearchOrder)
{
    // Five of these are sources for a recursive search: Hero.FBX, run.fbx, a.skelanim, b.ANIM and
    // x.anim. The file in .hidden lies in a skipped folder, and .anm and .xml files are not input
    // of convert. The mixed case checks that extensions match in any case.
    for (const char* file : {"Src/Hero.FBX", "Src/a.skelanim", "Src/Sub/run.fbx", "Src/Sub/x.anim", "Src/b.ANIM",
                             "Src/.hidden/c.fbx", "Src/walk.anm", "Src/walk.xml"})
        WriteFileText(m_root / file, "not really");
    const std::string src = LowerRoot() + "/src";

    // The source ends in a slash, and the expected paths show that no second one is put in when
    // names are joined to it.
    const SToolRun recursive = Run({"-s", "convert", Path("Src/"), Path("Out")});
    EXPECT_EQ(recursive.ExitCode, 2);
    // The type comes before the depth: Sub/run.fbx is second, ahead of a.skelanim in the top
    // folder. The FBX manager is made at the first FBX file and used again for the next, so its
    // line appears once. The other two types print their failure on the line of the file name.
    EXPECT_EQ(recursive.Out, "\nConverting file 1/5: " + src + "/hero.fbx\nCreating FbxManager" + kNotFbx + "\n<FAILURE>" +
                                 "\nConverting file 2/5: " + src + "/sub/run.fbx" + kNotFbx + "\n<FAILURE>" +
                                 "\nConverting file 3/5: " + src + "/a.skelanim <FAILURE>" +
                                 "\nConverting file 4/5: " + src + "/b.anim <FAILURE>" +
                                 "\nConverting file 5/5: " + src + "/sub/x.anim <FAILURE>");
    EXPECT_TRUE(fs::is_directory(m_root / "Out")) << "the destination is made first";

    // Without -s the two files in Sub drop out, leaving three. With -v the failure mark of the
    // .skelanim and .anim files moves to a line of its own.
    const SToolRun flat = Run({"convert", "-v", Path("Src/"), Path("Out")});
    EXPECT_EQ(flat.ExitCode, 2);
    EXPECT_EQ(flat.Out, "\nConverting file 1/3: " + src + "/hero.fbx\nCreating FbxManager" + kNotFbx + "\n<FAILURE>" +
                            "\nConverting file 2/3: " + src + "/a.skelanim\n<FAILURE>" +
                            "\nConverting file 3/3: " + src + "/b.anim\n<FAILURE>");
    // A failed file must leave nothing behind in the destination, not even an empty output.
    EXPECT_TRUE(fs::is_empty(m_root / "Out"));

    // The default source is the current folder, the destination the source.
    const fs::path previous = fs::current_path();
    // The child inherits the current folder, so this is how the default source is aimed at
    // Src/Sub. It is put back right after the run, before any check, so that later tests do not
    // start in a folder that is removed.
    fs::current_path(m_root / "Src/Sub");
    const SToolRun here = Run({"convert"});
    fs::current_path(previous);
    EXPECT_EQ(here.ExitCode, 2);
    // Paths found from the default source keep its "./" in front and are not made absolute.
    EXPECT_EQ(here.Out, "\nConverting file 1/2: ./run.fbx\nCreating FbxManager" + kNotFbx + "\n<FAILURE>"
                        "\nConverting file 2/2: ./x.anim <FAILURE>");
}

// A source that names a file: only that file, recognised by its extension in
// any case, written next to itself by default.
TEST_F(TaFBXAnimImporterTest, ConvertSingleFile)
{
    // other.fbx lies beside the named file to show that naming a file does not search its folder:
    // the count must be 1/1.
    WriteFileText(m_root / "Anims/Hero.FBX", "x");
    WriteFileText(m_root / "Anims/other.fbx", "x");
    WriteFileText(m_root / "Anims/notes.txt", "x");

    const SToolRun run = Run({"convert", Path("Anims/Hero.FBX")});
    EXPECT_EQ(run.ExitCode, 2);
    // A path named on the command line is printed in the spelling given, unlike the lower-case
    // paths of a search.
    EXPECT_EQ(run.Out, "\nConverting file 1/1: " + Path("Anims/Hero.FBX") + "\nCreating FbxManager" + kNotFbx + "\n<FAILURE>");

    // An unknown extension gets its own message in place of the failure mark, and still makes the
    // command fail.
    const SToolRun other = Run({"convert", Path("Anims/notes.txt"), Path("Out")});
    EXPECT_EQ(other.ExitCode, 2);
    EXPECT_EQ(other.Out, "\nConverting file 1/1: " + Path("Anims/notes.txt") + " > unhandled file type");

    // Input and expected output of the path resolving. A null dst means that no destination was
    // given; an empty expectedFile means that the source does not name an existing file.
    struct Row
    {
        std::string src;
        const char* dst;
        std::string expectedSrc;
        std::string expectedDst;
        std::string expectedFile;
    };
    const fs::path previous = fs::current_path();
    // The rows with a bare file name are resolved against this folder. The checks up to the
    // restore are all EXPECT ones, because an ASSERT would leave the function early and skip it.
    fs::current_path(m_root / "Anims");
    // A source that is a file is split into its folder, with the closing slash, and the file as
    // typed. "Hero.FBX" has no folder part and gives "./". A folder or a missing file stays
    // unchanged as the source, so missing.fbx is later treated as a folder to search. Without a
    // destination the resolved source is used, not the typed one.
    const Row rows[] = {
        {Path("Anims/Hero.FBX"), nullptr, Path("Anims/"), Path("Anims/"), Path("Anims/Hero.FBX")},
        {Path("Anims/Hero.FBX"), "elsewhere", Path("Anims/"), "elsewhere", Path("Anims/Hero.FBX")},
        {"Hero.FBX", nullptr, "./", "./", "Hero.FBX"},
        {"hero.fbx", nullptr, "./", "./", "hero.fbx"}, // found through the case-insensitive lookup
        {Path("Anims"), nullptr, Path("Anims"), Path("Anims"), ""},
        {Path("Anims/missing.fbx"), nullptr, Path("Anims/missing.fbx"), Path("Anims/missing.fbx"), ""},
    };
    for (const Row& row : rows)
    {
        // New strings for each row, so a result left from the row before cannot hide an output
        // that was not set.
        TTaString<char> src, dst, file;
        TaFBXAnimResolveConvertPaths(row.src.c_str(), row.dst, src, dst, file);
        EXPECT_EQ(std::string(src.GetText()), row.expectedSrc) << row.src;
        EXPECT_EQ(std::string(dst.GetText()), row.expectedDst) << row.src;
        EXPECT_EQ(std::string(file.GetText()), row.expectedFile) << row.src;
    }
    TTaString<char> src, dst, file;
    // Null for both stands for convert without arguments; with no file named, the file string is
    // not checked.
    TaFBXAnimResolveConvertPaths(nullptr, nullptr, src, dst, file);
    EXPECT_STREQ(src.GetText(), "./");
    EXPECT_STREQ(dst.GetText(), "./");
    fs::current_path(previous);
}

// The destination: made at any depth and length; a destination that cannot
// be a folder stops the command with exit 2; a source without files is done.
TEST_F(TaFBXAnimImporterTest, ConvertDestination)
{
    fs::create_directories(m_root / "empty");
    // Five names of 70 characters with their slashes add 355 characters, well past 300 in total,
    // while each name stays short enough for common file systems.
    std::string deep = Path("d");
    for (int i = 0; i < 5; ++i)
        deep += "/" + std::string(70, static_cast<char>('k' + i));
    ASSERT_GT(deep.size(), 300u);
    // The source holds no files, yet the destination is still expected afterwards: the folder is
    // made before the search result matters. Finding nothing counts as success and prints nothing.
    const SToolRun made = Run({"convert", Path("empty/"), deep});
    EXPECT_EQ(made.ExitCode, 0);
    EXPECT_EQ(made.Out, "");
    EXPECT_TRUE(fs::is_directory(deep));

    // A plain file where a folder is needed, so "file/sub" cannot be made. The source has a file
    // to convert, so the missing "Converting file" line shows that the command stops before the
    // convert loop.
    WriteFileText(m_root / "file", "x");
    WriteFileText(m_root / "src/walk.fbx", "x");
    // Both commands make their destination and must give the same message and exit code.
    for (const char* command : {"convert", "bf"})
    {
        const SToolRun blocked = Run({command, Path("src/"), Path("file/sub")});
        EXPECT_EQ(blocked.ExitCode, 2) << command;
        EXPECT_EQ(blocked.Out, "\nDestination path could not be created, aborting. Path = \"" + Path("file/sub") + "\"")
            << command;
    }
    const SToolRun onFile = Run({"convert", Path("src/"), Path("file")});
    EXPECT_EQ(onFile.ExitCode, 2) << "a file of the destination's name is no folder";

    // Checks the forcing rules through the real program: the warnings are printed once, nothing
    // follows them as there are no files, and they do not change the exit code.
    const SToolRun legacy = Run({"convert", "-legacy", "-moved", "-additive", Path("empty/")});
    EXPECT_EQ(legacy.ExitCode, 0);
    EXPECT_EQ(legacy.Out, std::string(kLegacyNeedsPrs) + kLegacyMoved + kLegacyAdditive);
}

// bf: the .anm files (never the .xml ones) by name alone, lower case, in
// search order; read back by the engine's big-file reader.
TEST_F(TaFBXAnimImporterTest, BigFileEntries)
{
    // The two samples differ in length, so entries that were swapped or cut at the wrong place
    // would not compare equal.
    const Bytes walk = ta_test_support::MakeSample(300, 1);
    const Bytes run = ta_test_support::MakeSample(5000, 2);
    WriteFileBytes(m_root / "Src/Walk.anm", walk);
    WriteFileBytes(m_root / "Src/sub/Run.anm", run);
    WriteFileText(m_root / "Src/Walk.xml", "<animation/>");
    WriteFileText(m_root / "Src/.git/Hidden.anm", "x");
    const std::string src = LowerRoot() + "/src";
    // The program picks the file name itself and adds the slash that this destination lacks.
    const std::string output = Path("Dst") + "/BF-anm.bf";

    // The switches, the entry names in the order they should be stored, and the whole printed
    // text.
    struct Row
    {
        std::vector<std::string> switches;
        std::vector<std::string> names;
        std::string out;
    };
    // The order of the rows matters: the one with -s alone saves the bytes that the one with -s
    // -prs is compared with. With -v each packed file adds a line with its search path, while the
    // entry keeps just the name: "sub/Run.anm" is stored as "run.anm".
    const Row rows[] = {
        {{"-s"}, {"walk.anm", "run.anm"}, "\nGenerating \"" + output + "\"\nSaved \"" + output + "\""},
        {{}, {"walk.anm"}, "\nGenerating \"" + output + "\"\nSaved \"" + output + "\""},
        {{"-s", "-v"},
         {"walk.anm", "run.anm"},
         "\nGenerating \"" + output + "\"\n[X] \"" + src + "/walk.anm\"\n[X] \"" + src + "/sub/run.anm\"\nSaved \"" +
             output + "\""},
        {{"-s", "-prs"}, {"walk.anm", "run.anm"}, "\nGenerating \"" + output + "\"\nSaved \"" + output + "\""},
    };
    Bytes first;
    for (const Row& row : rows)
    {
        // Builds for example "bf -s -v Src/ Dst"; the command goes in front of the switches, the
        // two paths after them.
        std::vector<std::string> arguments = row.switches;
        arguments.insert(arguments.begin(), "bf");
        arguments.push_back(Path("Src/"));
        arguments.push_back(Path("Dst"));
        const SToolRun result = Run(arguments);
        SCOPED_TRACE(arguments.size());
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(result.Out, row.out);

        CTaBigFile bigFile;
        ASSERT_EQ(bigFile.Open(output.c_str(), e_file_system_open_mode_read_binary), e_file_system_error_none);
        // Stops on a wrong count, because the loop below uses the entry index on row.names too.
        ASSERT_EQ(bigFile.GetNumFiles(), static_cast<int32_t>(row.names.size()));
        for (int32_t i = 0; i < bigFile.GetNumFiles(); ++i)
        {
            const std::string& name = row.names[static_cast<size_t>(i)];
            EXPECT_STREQ(bigFile.GetFileNameByIndex(i).GetText(), name.c_str());
            // The stored CRC must equal the one CTaIdentifier computes from the lower-case name,
            // so the writer and the engine's identifiers agree on the key.
            EXPECT_EQ(bigFile.GetFileNameCrcByIndex(i), CTaIdentifier(name.c_str()).GetCrc64());
        }
        EXPECT_EQ(ReadEntry(bigFile, "walk.anm"), walk);
        if (row.names.size() > 1)
        {
            EXPECT_EQ(ReadEntry(bigFile, "Run.anm"), run) << "found by the name in any case";
        }
        // The next row writes to the same path, so the file is closed before that run starts.
        bigFile.Close();
        if (row.switches == std::vector<std::string>{"-s"})
        {
            first = ReadFileBytes(output);
        }
        else if (row.switches == std::vector<std::string>{"-s", "-prs"})
        {
            // A byte comparison of the whole file, so the big file may hold nothing that varies
            // between runs, such as a time.
            EXPECT_EQ(ReadFileBytes(output), first) << "-prs changes nothing in bf";
        }
    }

    // The destination defaults to the source; an empty source writes nothing.
    const SToolRun beside = Run({"bf", Path("Src/")});
    EXPECT_EQ(beside.ExitCode, 0);
    // With the destination left out, the file lands in the source folder itself.
    EXPECT_TRUE(fs::exists(m_root / "Src/BF-anm.bf"));
    fs::create_directories(m_root / "none");
    const SToolRun none = Run({"bf", "-s", Path("none/"), Path("noneOut")});
    EXPECT_EQ(none.ExitCode, 0);
    EXPECT_EQ(none.Out, "");
    // The check is on the big file alone; whether the folder noneOut was made is left open.
    EXPECT_FALSE(fs::exists(m_root / "noneOut/BF-anm.bf"));
}

// bf faults: a second file of a name already taken is left out with a warning
// naming both paths (readers would only ever find the first), and the command
// fails; a big file that cannot be saved fails too; long paths work.
TEST_F(TaFBXAnimImporterTest, BigFileFailures)
{
    // "walk.anm" and "b/Walk.anm" become the same entry name in lower case. The top folder is
    // searched first, so its file takes the name.
    WriteFileBytes(m_root / "src/walk.anm", ta_test_support::MakeSample(64, 3));
    WriteFileBytes(m_root / "src/b/Walk.anm", ta_test_support::MakeSample(80, 4));
    WriteFileBytes(m_root / "src/b/run.anm", ta_test_support::MakeSample(90, 5));
    const std::string src = LowerRoot() + "/src";
    const std::string output = Path("out") + "/BF-anm.bf";

    const SToolRun twice = Run({"bf", "-s", "-v", Path("src"), Path("out")});
    // The exit code reports the file that was left out, although the big file is still written and
    // stays usable.
    EXPECT_EQ(twice.ExitCode, 2);
    // The entry left out is marked "[ ]" after its warning, and packing goes on with the next
    // file. In folder b, walk.anm is expected before run.anm, so the lower-case names are not in
    // alphabetical order.
    EXPECT_EQ(twice.Out, "\nGenerating \"" + output + "\"\n[X] \"" + src + "/walk.anm\"\nWARNING: \"" + src +
                             "/b/walk.anm\" is left out: its name is taken by \"" + src + "/walk.anm\"\n[ ] \"" + src +
                             "/b/walk.anm\"\n[X] \"" + src + "/b/run.anm\"\nSaved \"" + output + "\"");
    CTaBigFile bigFile;
    ASSERT_EQ(bigFile.Open(output.c_str(), e_file_system_open_mode_read_binary), e_file_system_error_none);
    // Three files were found and two are stored.
    ASSERT_EQ(bigFile.GetNumFiles(), 2);
    EXPECT_STREQ(bigFile.GetFileNameByIndex(0).GetText(), "walk.anm");
    EXPECT_STREQ(bigFile.GetFileNameByIndex(1).GetText(), "run.anm");
    // The sample made with 64 and 3 is the one from the top folder, so the later file did not
    // replace its content. The comparison relies on MakeSample giving the same bytes for the same
    // arguments.
    EXPECT_EQ(ReadEntry(bigFile, "walk.anm"), ta_test_support::MakeSample(64, 3));
    bigFile.Close();

    // The output's name is taken by a folder: "Failed to save", exit 2.
    fs::create_directories(m_root / "blocked/BF-anm.bf");
    // This destination ends in a slash, so the expected path is joined without another one. The
    // "Generating" line still comes first, since the failure happens at saving.
    const SToolRun blocked = Run({"bf", Path("src"), Path("blocked/")});
    EXPECT_EQ(blocked.ExitCode, 2);
    EXPECT_EQ(blocked.Out, "\nGenerating \"" + Path("blocked/") + "BF-anm.bf\"\nFailed to save \"" + Path("blocked/") +
                               "BF-anm.bf\"");

    // No 259-character limit on the destination.
    std::string deep = Path("deep");
    // Four names of 80 characters with their slashes add 324 characters, so the path is past 259
    // whatever the test folder is. The folders are left for bf to make.
    for (int i = 0; i < 4; ++i)
        deep += "/" + std::string(80, static_cast<char>('p' + i));
    const SToolRun longRun = Run({"bf", Path("src"), deep});
    EXPECT_EQ(longRun.ExitCode, 0);
    CTaBigFile longFile;
    ASSERT_EQ(longFile.Open((deep + "/BF-anm.bf").c_str(), e_file_system_open_mode_read_binary),
              e_file_system_error_none);
    // Without -s the folder b is not searched, so the name clash above does not arise and one
    // entry remains.
    EXPECT_EQ(longFile.GetNumFiles(), 1);
    longFile.Close();
}

// xml2anm: XML forms the tests write become binaries that the engine reads
// back equal to the XML (its own XML reader, then its own binary writer).
TEST_F(TaFBXAnimImporterTest, Xml2AnmConverts)
{
    // A single-axis bone with only two of its nine tracks written.
    WriteFileText(m_root / "single.xml",
                  "<animation version=\"1.0.0\" layer=\"Default\" duration=\"2\" mode=\"normal\"><skeleton_animation>"
                  "<bone id=\"arm\" axis_separation=\"yes\">"
                  "<single_axis_track_position_x type=\"float\" interpolation=\"1\"><key time=\"0\" value=\"2\"/>"
                  "<key time=\"2\" value=\"4\"/></single_axis_track_position_x>"
                  "<single_axis_track_rotation_z type=\"float\" interpolation=\"1\"><key time=\"1\" value=\"0.5\"/>"
                  "</single_axis_track_rotation_z></bone></skeleton_animation></animation>");

    // A transform bone, and an additive animation on a layer, written by the
    // engine's own XML writer.
    for (bool additive : {false, true})
    {
        // Builds the animation in memory and lets the engine write the XML, so the test does not
        // depend on a hand-written transform format.
        CTaPropertyAnimation animation(CTaIdentifier("walk"), CTaResource::e_status_unloaded);
        animation.SetLayer(additive ? "Upper" : "Default");
        animation.SetAdditive(additive);
        CTaTransformTracks* tracks =
            animation.AddTransformTracks(CTaIdentifier("hips"), e_anim_type_transform, e_interpolation_linear);
        ASSERT_NE(tracks, nullptr);
        CTaAnimKeyTrack<CTaAnimTransform>* track = tracks->GetTransformTrack();
        // The keys must exist before the loop writes into the array that GetKeys returns.
        ASSERT_TRUE(track->SetKeyCount(3));
        for (int k = 0; k < 3; ++k)
        {
            // The keys get times 0, 0.5 and 1, x positions 0, 1 and 2, and y scales 1, 2 and 3, so
            // the last key read back must show 2 and 3. The rotation has unit length, as 0.36 +
            // 0.64 = 1, so normalising would not change it noticeably.
            track->GetKeys()[k].m_time = 0.5f * static_cast<float>(k);
            track->GetKeys()[k].m_value = CTaAnimTransform(CTaVector3(1.0f * k, 2.0f, -3.0f),
                                                           CTaQuaternion(0.0f, 0.6f, 0.0f, 0.8f),
                                                           CTaVector3(1.0f, 1.0f + k, 1.0f));
        }
        animation.MakeTracksDurationUniform();
        ASSERT_TRUE(animation.SaveToStream(TTaString<char>(Path(additive ? "additive.xml" : "transform.xml").c_str())));
    }

    // The XML file, the kind of track expected in the binary, the additive flag and the key count.
    struct Row
    {
        const char* xml;
        EAnimTypeEnum kind;
        bool additive;
        int keys; // of the first track with keys
    };
    const Row rows[] = {
        {"single.xml", e_anim_type_single_axis, false, 2},
        {"transform.xml", e_anim_type_transform, false, 3},
        {"additive.xml", e_anim_type_transform, true, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.xml);
        // Gives "single.xml.anm" and so on. The long-path check at the end of the test reads the
        // first of these again.
        const std::string target = Path(std::string(row.xml) + ".anm");
        const SToolRun run = Run({"xml2anm", Path(row.xml), target});
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Out, "\nConverted \"" + Path(row.xml) + "\" to \"" + target + "\"");

        // Makes the reference in this process: the same XML goes through the engine's reader and
        // writer, and the program's output must match it byte for byte. The reference file is
        // overwritten for each row.
        CTaPropertyAnimation expected(CTaIdentifier(), CTaResource::e_status_unloaded);
        ASSERT_TRUE(expected.LoadFromStream(TTaString<char>(Path(row.xml).c_str())));
        ASSERT_TRUE(SaveAnimation(Path("expected.anm").c_str(), &expected));
        EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(Path("expected.anm")));

        // Equal bytes alone would not notice an error shared by both sides, so the binary is also
        // loaded again and its values are checked.
        CTaPropertyAnimation back(CTaIdentifier(), CTaResource::e_status_unloaded);
        ASSERT_TRUE(LoadAnm(target, back));
        // Stops on a wrong count, as the next line takes the first element.
        ASSERT_EQ(back.GetTransformTracks().GetCount(), 1);
        const CTaTransformTracks* tracks = back.GetTransformTracks()[0];
        EXPECT_EQ(tracks->GetKind(), row.kind);
        EXPECT_EQ(back.IsAdditive(), row.additive);
        // The two kinds keep their keys in different places: one track of whole transforms, or
        // nine tracks of single floats.
        if (row.kind == e_anim_type_transform)
        {
            EXPECT_EQ(tracks->GetIdentifier(), CTaIdentifier("hips"));
            ASSERT_EQ(tracks->GetTransformTrack()->GetKeyCount(), row.keys);
            // Index 2 is valid because the assertion before it stops unless there are row.keys
            // keys, which is 3 for both transform rows.
            const CTaAnimTransform& last = tracks->GetTransformTrack()->GetKeys()[2].m_value;
            EXPECT_FLOAT_EQ(last.m_position.x, 2.0f);
            EXPECT_FLOAT_EQ(last.m_rotation.y, 0.6f);
            EXPECT_FLOAT_EQ(last.m_scale.y, 3.0f);
            EXPECT_EQ(back.GetLayerID(), CTaIdentifier(row.additive ? "Upper" : "Default"));
        }
        else
        {
            EXPECT_EQ(tracks->GetIdentifier(), CTaIdentifier("arm"));
            // Track 0 is the x position and track 5 the z rotation that single.xml writes, with
            // two keys and one key.
            EXPECT_EQ(tracks->GetSingleAxisTrack(0)->GetKeyCount(), row.keys);
            EXPECT_FLOAT_EQ(tracks->GetSingleAxisTrack(0)->GetKeys()[1].m_value, 4.0f);
            EXPECT_EQ(tracks->GetSingleAxisTrack(5)->GetKeyCount(), 1);
            EXPECT_EQ(tracks->GetSingleAxisTrack(8)->GetKeyCount(), 0) << "a track the XML left out stays empty";
            // Agrees with the duration attribute of the XML, which is also the time of the last
            // position key.
            EXPECT_FLOAT_EQ(back.GetDuration(), 2.0f);
        }
    }

    // No 259-character limit on the output.
    std::string deep = Path("deep");
    // Again 4 times 81, so 324 characters are added to the folder's path.
    for (int i = 0; i < 4; ++i)
        deep += "/" + std::string(80, static_cast<char>('p' + i));
    // The folders are made here because xml2anm does not make them; a missing output folder is one
    // of its failures in the next test.
    fs::create_directories(deep);
    const SToolRun longRun = Run({"xml2anm", Path("single.xml"), deep + "/single.anm"});
    EXPECT_EQ(longRun.ExitCode, 0);
    // The output must not depend on where it is written, so the earlier conversion serves as the
    // reference.
    EXPECT_EQ(ReadFileBytes(deep + "/single.anm"), ReadFileBytes(Path("single.xml.anm")));
}

// xml2anm failures: the "Failed to convert" line, exit 2, no output.
TEST_F(TaFBXAnimImporterTest, Xml2AnmFailures)
{
    // Inputs that fail for different reasons: elements left open, and a layer attribute that is
    // missing. In good.xml the layer is present but empty; it serves the rows where the paths are
    // the cause of the failure.
    WriteFileText(m_root / "bad.xml", "<animation layer=\"x\" duration=\"1\"><skeleton_animation>");
    WriteFileText(m_root / "nolayer.xml", "<animation duration=\"1\"/>");
    WriteFileText(m_root / "good.xml", "<animation layer=\"\" duration=\"1\"/>");
    // The length is passed because the first byte is zero; without it the string would be empty.
    WriteFileText(m_root / "binary.xml", std::string("\0\1\2\3", 4));

    // The arguments after the command word, and the two paths as the message should show them. An
    // argument left out appears there as an empty pair of quotes.
    struct Row
    {
        std::vector<std::string> arguments;
        std::string src;
        std::string dst;
    };
    // The causes in turn: a source that is absent or unreadable as an animation, arguments that
    // are missing or empty, an output folder that does not exist, and a target that is the source
    // itself.
    const Row rows[] = {
        {{Path("missing.xml"), Path("out.anm")}, Path("missing.xml"), Path("out.anm")},
        {{Path("bad.xml"), Path("out.anm")}, Path("bad.xml"), Path("out.anm")},
        {{Path("nolayer.xml"), Path("out.anm")}, Path("nolayer.xml"), Path("out.anm")},
        {{Path("binary.xml"), Path("out.anm")}, Path("binary.xml"), Path("out.anm")},
        {{Path("good.xml")}, Path("good.xml"), ""},
        {{}, "", ""},
        {{"", Path("out.anm")}, "", Path("out.anm")},
        {{Path("good.xml"), Path("missing/out.anm")}, Path("good.xml"), Path("missing/out.anm")},
        {{Path("good.xml"), Path("good.xml")}, Path("good.xml"), Path("good.xml")}, // would replace its input
        {{Path("good.xml"), Path("GOOD.xml")}, Path("good.xml"), Path("GOOD.xml")}, // the same file in another case
    };
    for (const Row& row : rows)
    {
        std::vector<std::string> arguments = row.arguments;
        arguments.insert(arguments.begin(), "xml2anm");
        const SToolRun run = Run(arguments);
        SCOPED_TRACE(row.src + " -> " + row.dst);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "\nFailed to convert \"" + row.src + "\" to \"" + row.dst + "\"");
        // Checked after each row, so a partial output is tied to the row that left it.
        EXPECT_FALSE(fs::exists(m_root / "out.anm"));
        // The output folder must not be made either, unlike the destinations of convert and bf.
        EXPECT_FALSE(fs::exists(m_root / "missing"));
    }
    // The two rows that name the input as the target must leave its content as it was.
    EXPECT_EQ(ta_test_support::ReadFileText(m_root / "good.xml"), "<animation layer=\"\" duration=\"1\"/>");
    // The full list of the folder also proves that no separate GOOD.xml was made where the file
    // system tells the two spellings apart.
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"bad.xml", "binary.xml", "good.xml", "nolayer.xml"}))
        << "no output and no temporary file left";
}
