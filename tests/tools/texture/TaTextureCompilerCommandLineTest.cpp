// The texture compiler's command line, run as the real program: each row gives
// the arguments and what must come back (standard error exactly, the usage text
// on standard output or nothing, the exit code) and which file must exist after
// it; on every error nothing is written.
#include "TaTextureCompilerTestSupport.h"

#include "TaTextureCompiler/TaTextureCompiler.h"

#include <sys/stat.h>

namespace ta_texture_test
{
namespace
{

struct SCommandLineCase
{
	const char* Name;
	std::vector<std::string> Arguments;
	std::string Error;   // standard error, exactly
	bool Usage;          // the usage text on standard output (else nothing)
	int32_t ExitCode;
	const char* Written; // the one file that must be there besides the input, or null
};

class CompilerCommandLineTest : public TextureCompilerTest, public ::testing::WithParamInterface<SCommandLineCase>
{
};

const SCommandLineCase COMMAND_LINE_CASES[] = {
    {"NoArgument", {}, "Missing platform argument.\n", true, 1, nullptr},
    {"Dx10", {"DX10", "-o", "out.dds", "in.tga"}, "Platform 'DX10' is not supported.\n", true, 1, nullptr},
    {"LowerDx9", {"dx9", "-o", "out.dds", "in.tga"}, "", false, 0, "out.dds"},
    {"MixedDx11", {"Dx11", "-o", "out.dds", "in.tga"}, "", false, 0, "out.dds"},
    {"LowerXboxOne", {"xboxone", "-o", "out.dds", "in.tga"}, "", false, 0, "out.dds"},
    {"Linux", {"LINUX", "-o", "out.ktx", "in.tga"}, "", false, 0, "out.ktx"},
    {"Xbox360WritesNothing", {"360", "-o", "out.dds", "in.tga"}, "", false, 0, nullptr},
    {"Xbox360NameWritesNothing", {"xbox360", "-o", "out.dds", "in.tga"}, "", false, 0, nullptr},
    {"Ps3WritesNothing", {"PS3", "-genmipmap", "-o", "out.dds", "in.tga"}, "", false, 0, nullptr},
    {"CapitalNormal", {"DX9", "-Normal", "-o", "out.dds", "in.tga"}, "Invalid command line option '-Normal'.\n", true, 1,
     nullptr},
    {"InputBeforeOption", {"DX9", "-o", "out.dds", "in.tga", "-genmipmap"},
     "Invalid command line option 'in.tga'.\n", true, 1, nullptr},
    {"GammaTooSmall", {"DX9", "-gamma", "0.05", "-o", "out.dds", "in.tga"},
     "Invalid value for 'gamma' option 0.050000.\n", true, 1, nullptr},
    {"OutGammaTooLarge", {"DX9", "-outgamma", "4.5", "-o", "out.dds", "in.tga"},
     "Invalid value for 'outgamma' option 4.500000.\n", true, 1, nullptr},
    {"GammaBoundsAccepted", {"DX9", "-gamma", "0.1", "-outgamma", "4", "-o", "out.dds", "in.tga"}, "", false, 0,
     "out.dds"},
    {"GammaNotANumber", {"DX9", "-gamma", "abc", "-o", "out.dds", "in.tga"},
     "Invalid value for 'gamma' option 0.000000.\n", true, 1, nullptr},
    {"FormatNameAnyCase", {"DX9", "-format", "DXT5", "-o", "out.dds", "in.tga"}, "", false, 0, "out.dds"},
    {"FormatBc7", {"DX9", "-format", "bc7", "-o", "out.dds", "in.tga"}, "The output format 'bc7' is not supported.\n",
     true, 1, nullptr},
    {"FormatLast", {"DX9", "-o", "out.dds", "-format"}, "Missing argument for '-format' command line option.\n", true,
     1, nullptr},
    {"OutputLast", {"DX9", "-o"}, "Missing argument for '-o' command line option.\n", true, 1, nullptr},
    {"QuotedOutput", {"DX9", "-o", "\"out.dds\"", "\"in.tga\""}, "", false, 0, "out.dds"},
    {"MissingInput", {"DX9", "-o", "out.dds"}, "The input file name must be specified.\n", true, 1, nullptr},
    {"InputBeforeOutputChecked", {"DX9"}, "The input file name must be specified.\n", true, 1, nullptr},
    {"MissingOutput", {"DX9", "-genmipmap", "in.tga"}, "The output file name or directory must be specified.\n", true,
     1, nullptr},
    {"GammaValueMissingIgnored", {"DX9", "-o", "out.dds", "-gamma"}, "The input file name must be specified.\n", true,
     1, nullptr},
    {"RescaleZero", {"DX9", "-rescale", "0", "-o", "out.dds", "in.tga"}, "Invalid value for 'rescale' option 0.\n",
     true, 1, nullptr},
    {"RescaleNotANumber", {"DX9", "-rescale", "half", "-o", "out.dds", "in.tga"},
     "Invalid value for 'rescale' option 0.\n", true, 1, nullptr},
    {"MissingInputFile", {"DX9", "-o", "out.dds", "none.tga"}, "The file 'none.tga' is not a supported image type.\n",
     false, 1, nullptr},
    {"UnknownExtension", {"DX9", "-o", "out.dds", "in.bmp"}, "The file 'in.bmp' is not a supported image type.\n",
     false, 1, nullptr},
    {"OutputIsInput", {"DX9", "-o", "./IN.tga", "in.tga"}, "The output file './IN.tga' is the input file.\n", false, 1,
     nullptr},
    {"OutputFolderMissing", {"DX9", "-o", "missing/out.dds", "in.tga"},
     "The file 'missing/out.dds' can't be opened for writing.\n", false, 1, nullptr},
};

TEST_P(CompilerCommandLineTest, PrintsExitsAndWrites)
{
	const SCommandLineCase& row = GetParam();
	WriteBytes("in.tga", EncodeTga(MakeTestImage(8, 8, 1, false), 24, false, false));
	WriteBytes("in.bmp", EncodeTga(MakeTestImage(8, 8, 1, false), 24, false, false));
	CurrentFolder here(m_root);
	const SToolRun run = RunCompiler(row.Arguments);
	EXPECT_EQ(run.ExitCode, row.ExitCode);
	EXPECT_EQ(run.Err, row.Error);
	EXPECT_EQ(run.Out, row.Usage ? CompilerUsage() : "");
	std::vector<std::string> expected = {"in.bmp", "in.tga"};
	if (row.Written != nullptr)
		expected.push_back(row.Written);
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(EntryNames(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CompilerCommandLineTest, ::testing::ValuesIn(COMMAND_LINE_CASES),
                         [](const ::testing::TestParamInfo<SCommandLineCase>& info) { return info.param.Name; });

// Options as the parser hands them to the work: the last of a repeated option
// wins, the output gamma follows the input gamma when not given, and the
// format table's numbers.
TEST(CompilerOptionsTest, ParsedValues)
{
	struct SRow
	{
		std::vector<const char*> Arguments;
		float InputGamma;
		float OutputGamma;
		int32_t Format;
		bool AutoDxt;
		int32_t Rescale;
	};
	const SRow rows[] = {
	    {{"DX9", "-o", "o", "i.tga"}, 2.2f, 2.2f, 0, false, 1},
	    {{"DX9", "-gamma", "1.0", "-o", "o", "i.tga"}, 1.0f, 1.0f, 0, false, 1},
	    {{"DX9", "-gamma", "1.0", "-outgamma", "2", "-o", "o", "i.tga"}, 1.0f, 2.0f, 0, false, 1},
	    {{"DX9", "-format", "dxt_auto", "-o", "o", "i.tga"}, 2.2f, 2.2f, 4, true, 1},
	    {{"DX9", "-format", "dxt_auto", "-format", "dxt1", "-o", "o", "i.tga"}, 2.2f, 2.2f, 1, false, 1},
	    {{"DX9", "-format", "Dxt3", "-o", "o", "i.tga"}, 2.2f, 2.2f, 3, false, 1},
	    {{"DX9", "-format", "dxt5n", "-o", "o", "i.tga"}, 2.2f, 2.2f, 5, false, 1},
	    {{"DX9", "-format", "dxn", "-o", "o", "i.tga"}, 2.2f, 2.2f, 7, false, 1},
	    {{"DX9", "-format", "RGB", "-o", "o", "i.tga"}, 2.2f, 2.2f, 0, false, 1},
	    {{"DX9", "-rescale", "3", "-rescale", "2", "-o", "o", "i.tga"}, 2.2f, 2.2f, 0, false, 2},
	    {{"DX9", "-o", "o", "-rescale"}, 2.2f, 2.2f, 0, false, 1},
	};
	for (const SRow& row : rows)
	{
		std::vector<const char*> argv = {"TaTextureCompiler"};
		argv.insert(argv.end(), row.Arguments.begin(), row.Arguments.end());
		STaTextureCompilerOptions options;
		::testing::internal::CaptureStderr();
		::testing::internal::CaptureStdout();
		const bool parsed = TaTextureCompilerParse(static_cast<int>(argv.size()), argv.data(), options);
		::testing::internal::GetCapturedStdout();
		::testing::internal::GetCapturedStderr();
		if (row.Arguments.back() == std::string("-rescale"))
		{
			EXPECT_FALSE(parsed); // the value is ignored, so there is no input
			continue;
		}
		ASSERT_TRUE(parsed) << row.Arguments.size();
		EXPECT_EQ(options.InputGamma, row.InputGamma);
		EXPECT_EQ(options.OutputGamma, row.OutputGamma);
		EXPECT_EQ(options.Format, row.Format);
		EXPECT_EQ(options.AutoDxt, row.AutoDxt);
		EXPECT_EQ(options.Rescale, row.Rescale);
	}
}

// A target without write permission is refused and kept; a device is written
// directly and stays a device.
TEST_F(TextureCompilerTest, ReadOnlyTargetRefusedDeviceWrittenDirectly)
{
	WriteBytes("in.tga", EncodeTga(MakeTestImage(8, 8, 1, false), 24, false, false));
	WriteText("ro.dds", "old");
	fs::permissions(m_root / "ro.dds", fs::perms::owner_read | fs::perms::group_read);
	const SToolRun refused = RunCompiler({"DX9", "-o", Path("ro.dds"), Path("in.tga")});
	EXPECT_EQ(refused.ExitCode, 1);
	EXPECT_EQ(refused.Err, "The file '" + Path("ro.dds") + "' can't be opened for writing.\n");
	EXPECT_EQ(ReadText("ro.dds"), "old");
	EXPECT_EQ(EntryNames(), (std::vector<std::string>{"in.tga", "ro.dds"}));

	const SToolRun device = RunCompiler({"Linux", "-o", "/dev/null", Path("in.tga")});
	EXPECT_EQ(device.ExitCode, 0) << device.Err;
	struct stat st;
	ASSERT_EQ(stat("/dev/null", &st), 0);
	EXPECT_TRUE(S_ISCHR(st.st_mode));
}

} // namespace
} // namespace ta_texture_test
