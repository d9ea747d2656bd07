#include "core/TaCmdLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace TaCmdLine;

namespace
{
// Records callbacks and handler calls in the order they happen.
class CTaCmdLineTestResult : public CTaResult
{
public:
    ETaParseResult OnVerbose(const CTaParameterValue& value)
    {
        Events.push_back(std::string("verbose:") + (value.GetType() == PARAMETER_BOOL ? "bool:" : "?:") +
                         (static_cast<bool>(value) ? "1" : "0"));
        return PARSE_OK;
    }
    ETaParseResult OnFlag(const CTaParameterValue& value)
    {
        Events.push_back(std::string("flag:") + (value.GetType() == PARAMETER_TEXT ? "text:" : "?:") +
                         static_cast<const char*>(value));
        return PARSE_OK;
    }
    ETaParseResult OnCount(const CTaParameterValue& value)
    {
        Events.push_back("count:" + std::to_string(static_cast<int>(value)));
        return PARSE_OK;
    }
    ETaParseResult BeginRun()
    {
        Events.push_back("begin:run");
        return PARSE_OK;
    }
    ETaParseResult EndRun()
    {
        Events.push_back("end:run");
        return PARSE_OK;
    }

    std::vector<std::string> Events;
};

ETaParseResult TaCmdLineTestEndDeep(CTaResult* result)
{
    static_cast<CTaCmdLineTestResult*>(result)->Events.push_back("end:deep");
    return PARSE_OK;
}

// The grammar every case below is parsed against.
void TaCmdLineTestDescribe(CTaDescriptor& d)
{
    d.SetHelp("Test tool.")
        .AddSwitch("v", "verbose", "Talk more.", CTaParameterValue(false),
                   static_cast<TaParameterHandler>(&CTaCmdLineTestResult::OnVerbose))
        .AddAlias("V")
        .AddLongAlias("loud")
        .AddSwitch("x", "execute", "Run it.")
        .AddSwitch("vx", "vxtext", "A text with a two-letter short name.", CTaParameterValue(PARAMETER_TEXT))
        .AddSwitch("o", "output", "Output file.", CTaParameterValue(PARAMETER_TEXT))
        .AddSwitch("n", "count", "How many.", CTaParameterValue(3),
                   static_cast<TaParameterHandler>(&CTaCmdLineTestResult::OnCount))
        .AddSwitch("s", "scale", "Scale factor.", CTaParameterValue(1.0f))
        .AddArgument("a", "First.")
        .AddArgument("b", "Second.")
        .BeginCommand("run", "Runs.", static_cast<TaCommandCallback::MemberFunction>(&CTaCmdLineTestResult::EndRun),
                      static_cast<TaCommandCallback::MemberFunction>(&CTaCmdLineTestResult::BeginRun))
        .AddSwitch("f", "fast", "Quickly.")
        .AddArgument("c", "Third.")
        .AddCommand("deep", "Nested.", &TaCmdLineTestEndDeep)
        .EndCommand()
        .BeginCommand("check", "Checks.")
        .AddArgument("flag", "A boolean.", CTaParameterValue(false),
                     static_cast<TaParameterHandler>(&CTaCmdLineTestResult::OnFlag))
        .EndCommand();
}

std::string TaCmdLineTestValueText(const CTaParameterValue& value)
{
    char buffer[64];
    switch (value.GetType())
    {
    case PARAMETER_SWITCH:
        return "set";
    case PARAMETER_BOOL:
        return static_cast<bool>(value) ? "true" : "false";
    case PARAMETER_INT:
        return std::to_string(static_cast<int>(value));
    case PARAMETER_FLOAT:
        std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(static_cast<float>(value)));
        return buffer;
    case PARAMETER_TEXT:
        return "'" + std::string(static_cast<const char*>(value)) + "'";
    }
    return "?";
}

// One canonical line for everything a parse left in the result.
std::string TaCmdLineTestSummary(const CTaResult& result)
{
    std::string out = std::string("cmd=") + (result.GetCommand() ? result.GetCommand() : "-");
    for (const char* name : {"verbose", "execute", "vxtext", "output", "count", "scale", "fast"})
    {
        if (result.IsSwitchSet(name, true))
            out += std::string(" --") + name + "=" + TaCmdLineTestValueText(result.GetSwitch(name, true));
    }
    for (const char* name : {"a", "b", "c", "flag"})
    {
        if (result.IsArgumentSet(name))
            out += std::string(" ") + name + "=" + TaCmdLineTestValueText(result.GetArgument(name));
    }
    for (int32_t i = 0; i < result.GetExtraArgumentCount(); ++i)
        out += std::string(" +") + result.GetExtraArgument(i);
    return out;
}
} // namespace

TEST(TaCmdLine, EdgeCases)
{
    struct Case
    {
        const char* commandLine;
        ETaParseResult expected;
        const char* summaryOrError; // the summary on success, the last error on failure
    };
    const Case cases[] = {
        // Commands and sub-commands come first; afterwards their names are positional.
        {"", PARSE_OK, "cmd=-"},
        {"run", PARSE_OK, "cmd=run"},
        {"run deep", PARSE_OK, "cmd=deep"},
        {"-v run", PARSE_OK, "cmd=- --verbose=true a='run'"},
        {"run -f deep", PARSE_OK, "cmd=run --fast=set a='deep'"}, // the root's arguments come first
        {"run 1 2 3 4", PARSE_OK, "cmd=run a='1' b='2' c='3' +4"},
        {"1 2 3", PARSE_OK, "cmd=- a='1' b='2' +3"},
        {"run --loud", PARSE_OK, "cmd=run --verbose=true"}, // switches of ancestors are found
        // Short forms.
        {"-", PARSE_FAILED, "Empty short form parameter."},
        {"-vx value", PARSE_OK, "cmd=- --vxtext='value'"}, // the whole text is a short name
        {"-xv", PARSE_OK, "cmd=- --verbose=true --execute=set"},
        {"-v-", PARSE_OK, "cmd=- --verbose=false"},
        {"-V", PARSE_OK, "cmd=- --verbose=true"},
        {"-x-", PARSE_FAILED, "The switch 'x' cannot be toggled off, unlike a boolean value."},
        {"-q", PARSE_FAILED, "Unknown short form parameter: -q."},
        {"-vq", PARSE_FAILED, "Unknown short form parameter: -q."},
        {"-ofile", PARSE_OK, "cmd=- --output='file'"},
        {"-vofile", PARSE_OK, "cmd=- --verbose=true --output='file'"},
        {"-o file a", PARSE_OK, "cmd=- --output='file' a='a'"},
        {"-n 42 -s 2.5", PARSE_OK, "cmd=- --count=42 --scale=2.5"},
        {"-o -x", PARSE_OK, "cmd=- --output='-x'"}, // a pending switch takes the next text as it is
        // Long forms and "no-".
        {"--verbose", PARSE_OK, "cmd=- --verbose=true"},
        {"--no-verbose", PARSE_OK, "cmd=- --verbose=false"},
        {"--no-output", PARSE_OK, "cmd=- --output=''"},
        {"--no-count", PARSE_OK, "cmd=- --count=0"},
        {"--no-execute", PARSE_FAILED, "The switch 'execute' cannot be preceded by 'no-'."},
        {"--unknown", PARSE_FAILED, "Unknown long form parameter: --unknown."},
        {"--no-unknown", PARSE_FAILED, "Unknown long form parameter: --unknown."},
        {"--output=file", PARSE_FAILED, "Unknown long form parameter: --output=file."},
        {"--count 7 --scale -1e2", PARSE_OK, "cmd=- --count=7 --scale=-100"},
        {"--output", PARSE_OK, "cmd=-"}, // pending at the end: no value
        {"run --fast --no-fast", PARSE_FAILED, "The switch 'fast' cannot be preceded by 'no-'."},
        {"--fast", PARSE_FAILED, "Unknown long form parameter: --fast."}, // only inside run
        // The first value given stays.
        {"-o first -o second", PARSE_OK, "cmd=- --output='first'"},
        {"--verbose --no-verbose", PARSE_OK, "cmd=- --verbose=true"},
        // Boolean positional arguments.
        {"check a b Yes", PARSE_OK, "cmd=check a='a' b='b' flag=true"},
        {"check a b TRUE", PARSE_OK, "cmd=check a='a' b='b' flag=true"},
        {"check a b 1", PARSE_OK, "cmd=check a='a' b='b' flag=true"},
        {"check a b 0", PARSE_OK, "cmd=check a='a' b='b' flag=false"},
        {"check a b no", PARSE_OK, "cmd=check a='a' b='b' flag=false"},
        // Quoting of one command-line text.
        {"a \"b c\" d\\\"e", PARSE_OK, "cmd=- a='a' b='b c' +d\"e"},
        {"\"say \"\"hi\"\"\" \t\r\n\"\"", PARSE_OK, "cmd=- a='say \"hi\"' b=''"},
        {"  run\t\"x\\y\"  ", PARSE_OK, "cmd=run a='x\\y'"},
    };

    CTaDescriptor descriptor;
    TaCmdLineTestDescribe(descriptor);
    for (const Case& c : cases)
    {
        CTaCmdLineTestResult result;
        CTaParser parser(&descriptor, &result);
        const ETaParseResult status = parser.Parse(c.commandLine);
        EXPECT_EQ(status, c.expected) << "[" << c.commandLine << "]";
        if (c.expected == PARSE_OK)
        {
            EXPECT_EQ(TaCmdLineTestSummary(result), c.summaryOrError) << "[" << c.commandLine << "]";
            EXPECT_STREQ(result.GetLastError(), "");
        }
        else
        {
            EXPECT_STREQ(result.GetLastError(), c.summaryOrError) << "[" << c.commandLine << "]";
        }
    }
}

TEST(TaCmdLine, CallbacksAndHandlersRunInOrder)
{
    CTaDescriptor descriptor;
    TaCmdLineTestDescribe(descriptor);

    CTaCmdLineTestResult result;
    CTaParser parser(&descriptor, &result);
    const char* const arguments[] = {"run", "deep", "--verbose", "-n", "5", "-n", "6"};
    ASSERT_EQ(parser.Parse(7, arguments), PARSE_OK);
    const std::vector<std::string> expected = {"begin:run", "verbose:bool:1", "count:5", "count:6", "end:deep",
                                               "end:run"};
    EXPECT_EQ(result.Events, expected);
    EXPECT_EQ(static_cast<int>(result.GetSwitch("n")), 5); // the handler saw 6, the first value stays
    EXPECT_EQ(result.GetCurrentCommand(), nullptr);

    // A boolean argument's handler receives the text as given.
    CTaCmdLineTestResult check;
    CTaParser checker(&descriptor, &check);
    ASSERT_EQ(checker.Parse("check a b Yes"), PARSE_OK);
    EXPECT_EQ(check.Events, std::vector<std::string>{"flag:text:Yes"});

    // A failure stops at once and leaves the commands open (no end callbacks).
    CTaCmdLineTestResult failed;
    CTaParser failing(&descriptor, &failed);
    EXPECT_EQ(failing.Parse("run -q"), PARSE_FAILED);
    EXPECT_EQ(failed.Events, std::vector<std::string>{"begin:run"});
}

TEST(TaCmdLine, AccessorsAndDefaults)
{
    CTaDescriptor descriptor;
    TaCmdLineTestDescribe(descriptor);
    CTaParser parser(&descriptor); // makes and owns a plain result
    ASSERT_EQ(parser.Parse("1 2 3"), PARSE_OK);
    const CTaResult& result = *parser.GetResult();

    EXPECT_EQ(result.GetCommand(), nullptr);
    EXPECT_FALSE(result.IsSwitchSet("n"));
    EXPECT_EQ(static_cast<int>(result.GetSwitch("n")), 3); // the default value
    EXPECT_EQ(static_cast<float>(result.GetSwitch("scale", true)), 1.0f);

    const CTaParameterValue& unknown = result.GetSwitch("nothing", true);
    EXPECT_EQ(unknown.GetType(), PARAMETER_BOOL);
    EXPECT_FALSE(static_cast<bool>(unknown));
    EXPECT_STREQ(static_cast<const char*>(unknown), "");
    EXPECT_FALSE(result.IsArgumentSet("nothing"));

    EXPECT_EQ(result.GetExtraArgumentCount(), 1);
    EXPECT_STREQ(result.GetExtraArgument(0, "fb"), "3");
    EXPECT_STREQ(result.GetExtraArgument(1, "fb"), "fb");
    EXPECT_STREQ(result.GetExtraArgument(-1, "fb"), "fb");
}

TEST(TaCmdLine, ParameterValues)
{
    EXPECT_EQ(CTaParameterValue().GetType(), PARAMETER_SWITCH);
    EXPECT_TRUE(static_cast<bool>(CTaParameterValue()));
    EXPECT_TRUE(CTaParameterValue(7) == CTaParameterValue(7));
    EXPECT_TRUE(CTaParameterValue(7) != CTaParameterValue(8));
    EXPECT_TRUE(CTaParameterValue(7) != CTaParameterValue(7.0f)); // types differ
    EXPECT_TRUE(CTaParameterValue("abc") == CTaParameterValue("abc"));
    EXPECT_TRUE(CTaParameterValue("abc") != CTaParameterValue("ABC"));
    EXPECT_TRUE(CTaParameterValue(true) == CTaParameterValue(true));
    EXPECT_TRUE(CTaParameterValue(PARAMETER_TEXT) == CTaParameterValue(static_cast<const char*>(nullptr)));
    EXPECT_EQ(static_cast<int>(CTaParameterValue(PARAMETER_INT)), 0);
    EXPECT_EQ(static_cast<float>(CTaParameterValue(-2.5f)), -2.5f);
}

TEST(TaCmdLine, SplitIterator)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a \"b c\" d\\\"e", {"a", "b c", "d\"e"}},
        {"   ", {}},
        {"", {}},
        {"one", {"one"}},
        {"x\\y \\\\", {"x\\y", "\\\\"}},
        {"\"open quote runs to the end", {"open quote runs to the end"}},
        {"a\"b\"c", {"abc"}},
    };
    for (const Case& c : cases)
    {
        CTaParameterIteratorSplit split(c.text);
        std::vector<std::string> got;
        while (const char* text = split.GetNext())
            got.emplace_back(text);
        EXPECT_EQ(got, c.expected) << "[" << c.text << "]";
    }
}

TEST(TaCmdLine, GeneratedHelp)
{
    CTaDescriptor descriptor;
    descriptor.SetHelp("Imports meshes.")
        .AddSwitch("o", "output", "Output folder.", CTaParameterValue(PARAMETER_TEXT))
        .AddAlias("O")
        .AddSwitch(nullptr, "quiet", "No progress.")
        .AddSwitch(nullptr, nullptr, "Nameless: not listed.")
        .AddArgument("input", "The scene.")
        .BeginCommand("mesh", "Meshes only.")
        .AddSwitch("t", "tangents", "With tangents.", CTaParameterValue(true))
        .AddCommand("static", "Static meshes.")
        .EndCommand()
        .AddCommand("anim", "Animations.");

    const char* expected = "Imports meshes.\n"
                           "Usage: program [command [subcommand...]] [options...] [extra arguments...]\n"
                           "Options:\n"
                           " -o :\n"
                           " -O :\n"
                           " --output : Output folder.\n"
                           " --quiet : No progress.\n"
                           "Expected arguments:\n"
                           " (1) The scene.\n"
                           "Commands:\n"
                           " * mesh : Meshes only.\n"
                           "Options:\n"
                           " -t :\n"
                           " --tangents : With tangents.\n"
                           "Commands:\n"
                           " * static : Static meshes.\n"
                           " * anim : Animations.\n";
    EXPECT_STREQ(static_cast<const char*>(descriptor.BuildHelp()), expected);

    ::testing::internal::CaptureStdout();
    descriptor.PrintHelp();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), expected);
}

TEST(TaCmdLine, DescriptorNamesKeepTheFirstEntry)
{
    CTaDescriptor descriptor;
    descriptor.AddSwitch("d", "dup", "First.", CTaParameterValue(PARAMETER_TEXT))
        .AddSwitch("d", "dup", "Second, unreachable by name.", CTaParameterValue(PARAMETER_INT))
        .AddAlias(nullptr)
        .AddArgument("arg", "An argument.")
        .AddAlias("z"); // no last switch after an argument: nothing happens
    CTaParser parser(&descriptor);
    ASSERT_EQ(parser.Parse("-d text"), PARSE_OK);
    EXPECT_STREQ(static_cast<const char*>(parser.GetResult()->GetSwitch("d")), "text");
    EXPECT_EQ(parser.Parse("-z"), PARSE_FAILED);
}
