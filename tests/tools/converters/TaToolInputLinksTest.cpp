// Every tool, for the files it writes besides (and including) its main output:
// a link placed at the output's path that points at one of the run's inputs
// must not let the write replace that input. One table across the tools: each
// row prepares the run's inputs, puts the link where the tool writes, runs the
// real program and expects a failure with the writer's message, the input's
// bytes unchanged and the link still a link. Then the other kinds of target
// (read-only, device, FIFO, long name) for secondary outputs, and the failures
// that used to be reported as success.
#include "TaToolsTestSupport.h"

#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ta_tool_input_links_test
{

using namespace ta_tools_test;

const char* const REFUSAL = "is an input of this run: it is not overwritten\n";

const char* const IES_PROFILE = "IESNA:LM-63-2002\r\n[TEST] unit\r\nTILT=NONE\r\n1 1000 1 2 1 1 2 0.5 0.5 0\r\n"
                                "1.0 1.0 100\r\n0 90\r\n0\r\n1 2\r\n";

struct SLinkCase
{
	const char* Tool;
	// Writes the run's inputs below the root.
	std::function<void(ToolsTest&)> Prepare;
	const char* Input;   // the input the link points at, relative to the root
	const char* Output;  // where the tool writes, relative to the root
	std::vector<std::string> Arguments;  // "@" + name stands for the path below the root
	// What the tool says: the writer's refusal, or the tool's own check of its
	// main output made before any work.
	std::string Message;
};

class ToolInputLinks : public ToolsTest
{
protected:
	std::vector<std::string> Expand(const std::vector<std::string>& arguments) const
	{
		std::vector<std::string> expanded;
		for (const std::string& argument : arguments)
			expanded.push_back(argument[0] == '@' ? Path(argument.substr(1)) : argument);
		return expanded;
	}

public:
	// The fixture's writers, for the rows.
	void Text(const std::string& name, const std::string& text) { WriteText(name, text); }
	void Data(const std::string& name, const Bytes& bytes) { WriteBytes(name, bytes); }
};

TEST_F(ToolInputLinks, NoToolWritesThroughALinkToOneOfItsInputs)
{
	const SLinkCase cases[] = {
	    {"TaCompress", [](ToolsTest& t) { static_cast<ToolInputLinks&>(t).Data("in.bin", MakeSample(5000, 1)); },
	     "in.bin", "out/in.tac", {"@in.bin", "@out/in.tac"}, "is also an input file !\n"},
	    {"TaGameEventCompiler",
	     [](ToolsTest& t) {
		     static_cast<ToolInputLinks&>(t).Text("events/Stats/stats.xml",
		                                          "<stats><stat name='kills' type='integer'/></stats>");
	     },
	     "events/Stats/stats.xml", "out/stats.sml", {"@events", "@out", "Windows"}, ""},
	    {"TaFBXImporter", [](ToolsTest& t) { static_cast<ToolInputLinks&>(t).Text("anims/walk.anm", "walk"); },
	     "anims/walk.anm", "out/BF-anm.bf", {"bf", "@anims", "@out"}, ""},
	    {"TaTextureCompiler", [](ToolsTest& t) { static_cast<ToolInputLinks&>(t).Text("lamp/lamp.ies", IES_PROFILE); },
	     "lamp/lamp.ies", "lamp/Final/lamp.ies", {"DX9", "-o", "@lamp.dds", "@lamp/lamp.ies"}, ""},
	    {"TaTexturePacker", [](ToolsTest& t) { static_cast<ToolInputLinks&>(t).Data("sprites/hero.tga", SmallTga()); },
	     "sprites/hero.tga", "out/hero.sprite", {"@sprites", "hero", "PC", "@out"}, ""},
	    {"TaAssetCompiler",
	     [](ToolsTest& t) {
		     static_cast<ToolInputLinks&>(t).Text("proj/game.project", SMALL_PROJECT_TEXT);
		     static_cast<ToolInputLinks&>(t).Text("proj/Generic/readme.txt", "generic");
	     },
	     "proj/game.project", "proj/Temp/Linux/OpenGL3/HashMap.dat", {"@proj/game.project", "Linux", "OpenGL3"}, ""},
	};
	for (const SLinkCase& c : cases)
	{
		SCOPED_TRACE(c.Tool);
		fs::remove_all(m_root);
		fs::create_directories(m_root);
		c.Prepare(*this);
		const Bytes before = ReadBytes(c.Input);
		fs::create_directories((m_root / c.Output).parent_path());
		fs::create_symlink(m_root / c.Input, m_root / c.Output);

		const SToolRun run = RunTool(c.Tool, Expand(c.Arguments));
		EXPECT_NE(run.ExitCode, 0) << run.Out << run.Err;
		const std::string message = c.Message.empty() ? "Error : '" + Path(c.Output) + "' " + REFUSAL : c.Message;
		EXPECT_NE((run.Out + run.Err).find(message), std::string::npos) << run.Out << run.Err;
		EXPECT_EQ(ReadBytes(c.Input), before);
		EXPECT_TRUE(fs::is_symlink(m_root / c.Output));
	}
}

// The same refusal for a hard link and for a link to a link: the writer looks
// at the file, not at the name.
TEST_F(ToolInputLinks, AHardLinkOrALinkChainToAnInputIsRefusedToo)
{
	Text("events/Stats/stats.xml", "<stats><stat name='kills' type='integer'/></stats>");
	const std::string source = ReadText("events/Stats/stats.xml");
	fs::create_directories(m_root / "out");
	fs::create_hard_link(m_root / "events/Stats/stats.xml", m_root / "out/stats.sml");
	fs::create_symlink(m_root / "events/Stats/stats.xml", m_root / "middle.xml");
	fs::create_symlink(m_root / "middle.xml", m_root / "out/events.sml");
	Text("events/Events/game.xml", "<events><event name='start'/></events>");
	const SToolRun run = RunTool("TaGameEventCompiler", {Path("events"), Path("out"), "Windows"});
	EXPECT_EQ(run.ExitCode, 1);
	EXPECT_NE(run.Err.find("Error : '" + Path("out/stats.sml") + "' " + REFUSAL), std::string::npos) << run.Err;
	EXPECT_NE(run.Err.find("Error : '" + Path("out/events.sml") + "' " + REFUSAL), std::string::npos) << run.Err;
	EXPECT_EQ(ReadText("events/Stats/stats.xml"), source);
	// The other outputs of the run are written.
	EXPECT_TRUE(Exists("out/achievements.sml") || !Exists("events/Achievements"));
}

// Secondary outputs (the game-event compiler's stats table, the packer's
// description, the importer's big file) meet every other kind of target as
// the main outputs do: a read-only file is refused and kept, a device and a
// FIFO are written directly, a name near the length limit works.
TEST_F(ToolInputLinks, SecondaryOutputsMeetEveryKindOfTarget)
{
	Text("events/Stats/stats.xml", "<stats><stat name='kills' type='integer'/></stats>");
	Data("sprites/hero.tga", SmallTga());
	Text("anims/walk.anm", "walk");
	fs::create_directories(m_root / "out");
	struct SRun
	{
		const char* Tool;
		const char* Output;  // below out/
		std::vector<std::string> Arguments;
		bool Fifo;  // the packer compares an existing description first: no FIFO row
	};
	const SRun runs[] = {
	    {"TaGameEventCompiler", "stats.sml", {Path("events"), Path("out"), "Windows"}, true},
	    {"TaTexturePacker", "hero.sprite", {Path("sprites"), "hero", "PC", Path("out")}, false},
	    {"TaFBXImporter", "BF-anm.bf", {"bf", Path("anims"), Path("out")}, true},
	};
	for (const SRun& r : runs)
	{
		SCOPED_TRACE(r.Tool);
		const fs::path target = m_root / "out" / r.Output;

		// Read-only (for root too): refused, the old bytes kept.
		fs::remove(target);
		WriteText(std::string("out/") + r.Output, "old");
		chmod(target.c_str(), 0444);
		SToolRun run = RunTool(r.Tool, r.Arguments);
		EXPECT_NE(run.ExitCode, 0) << run.Out << run.Err;
		EXPECT_EQ(ReadText(std::string("out/") + r.Output), "old");
		chmod(target.c_str(), 0644);

		// A link to the null device: written directly, the link kept.
		fs::remove(target);
		fs::create_symlink("/dev/null", target);
		run = RunTool(r.Tool, r.Arguments);
		EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
		EXPECT_TRUE(fs::is_symlink(target));

		// A FIFO with a reader: the bytes go through it, the FIFO stays.
		fs::remove(target);
		if (!r.Fifo)
			continue;
		ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
		const int reader = open(target.c_str(), O_RDONLY | O_NONBLOCK);
		ASSERT_GE(reader, 0);
		run = RunTool(r.Tool, r.Arguments);
		EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
		char buffer[4096];
		EXPECT_GT(read(reader, buffer, sizeof(buffer)), 0);
		close(reader);
		struct stat st;
		ASSERT_EQ(lstat(target.c_str(), &st), 0);
		EXPECT_TRUE(S_ISFIFO(st.st_mode));
		fs::remove(target);
	}

	// A long output folder name: the temporary file beside the target is short.
	const std::string longName(250, 'n');
	fs::create_directories(m_root / longName);
	const SToolRun run = RunTool("TaGameEventCompiler", {Path("events"), Path(longName), "Windows"});
	EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
	EXPECT_TRUE(Exists(longName + "/stats.sml"));
}

// Failures that ended with exit code 0: each now ends non-zero with one line
// that says what went wrong.
TEST_F(ToolInputLinks, FailuresEndNonZeroWithOneClearLine)
{
	// The game-event compiler without its input folder.
	SToolRun run = RunTool("TaGameEventCompiler", {Path("missing"), Path("out"), "Windows"});
	EXPECT_EQ(run.ExitCode, 1);
	EXPECT_EQ(run.Err, "Error : Unable to read input directory : " + Path("missing") + " !\n");
	EXPECT_FALSE(Exists("out"));

	// The animation importer on a file that is not there: no folder made.
	{
		CurrentFolder here(m_root);
		run = RunTool("TaFBXImporter", {"convert", "nope.fbx"});
	}
	EXPECT_NE(run.ExitCode, 0);
	EXPECT_EQ(run.Err, "Source not found: \"nope.fbx\"\n");
	EXPECT_FALSE(Exists("nope.fbx"));

	// The packer on a picture that is not a TGA, and on one whose header
	// claims more pixels than the file holds (65535 wide): refused, nothing
	// written, no negative sizes printed.
	fs::create_directories(m_root / "out");
	Text("garbage/logo.tga", "this is no picture at all, only words; \x9b\x8c");
	Bytes wide = SmallTga();
	wide[12] = 0xFF;
	wide[13] = 0xFF;
	Data("wide/logo.tga", wide);
	for (const char* folder : {"garbage", "wide"})
	{
		SCOPED_TRACE(folder);
		run = RunTool("TaTexturePacker", {Path(folder), "logo", "PC", Path("out")});
		EXPECT_NE(run.ExitCode, 0);
		EXPECT_EQ(run.Err, "Failed to load the file '" + Path(folder) + "/logo.tga'\n");
		EXPECT_EQ(run.Out.find(" x -"), std::string::npos) << run.Out;
		EXPECT_TRUE(fs::is_empty(m_root / "out"));
	}
}

} // namespace ta_tool_input_links_test
