// Failures that used to end with exit code 0 (or loop without a word): one
// table across the tools, each row a real program run on the input that
// fails it. Every row must end non-zero with exactly one line that says what
// failed, and leave its outputs unwritten.
#include "TaToolsTestSupport.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace ta_tool_failures_test
{

using namespace ta_tools_test;

// What one row runs and expects.
struct SFailureRun
{
	std::vector<std::string> Arguments;
	std::string Line;                 // a part of the one line printed
	std::vector<std::string> Absent;  // outputs that must not appear (below the root)
	std::vector<std::pair<std::string, std::string>> Kept = {};  // files (below the root) and their unchanged text
};

struct SFailureCase
{
	const char* Name;
	const char* Tool;
	const char* Folder;  // the current folder of the run, below the root ("" for the root)
	bool AsNobody;       // a folder the account may not write: run unprivileged when the tests run as root
	std::function<SFailureRun(class ToolFailures&)> Prepare;
};

class ToolFailures : public ToolsTest
{
public:
	void Text(const std::string& relative, const std::string& text) { WriteText(relative, text); }
	void Data(const std::string& relative, const Bytes& bytes) { WriteBytes(relative, bytes); }
	std::string At(const std::string& relative) const { return Path(relative); }
	const fs::path& Root() const { return m_root; }

	// The sample level with its first neighbour index replaced by text.
	std::string LevelWithNeighbour(const std::string& name, const std::string& text)
	{
		std::string level =
		    ta_test_support::ReadFileText(std::string(TA_EXAMPLES_DIR) + "/SampleGame/Generic/Levels/Cloister/Cloister.level");
		std::string lower = level;
		for (char& c : lower)
			c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		const size_t key = lower.find("p1adjacent=\"");
		EXPECT_NE(key, std::string::npos);
		const size_t value = key + std::strlen("p1adjacent=\"");
		level.replace(value, level.find('"', value) - value, text);
		WriteText(name, level);
		return Path(name);
	}
};

TEST_F(ToolFailures, EachEndsNonZeroWithOneLine)
{
	const SFailureCase cases[] = {
	    {"navigation mesh: a neighbour index that is no number", "TaNavMeshCompile", "", false,
	     [](ToolFailures& t) {
		     return SFailureRun{{t.LevelWithNeighbour("abc.level", "abc"), t.At("abc.navmesh")},
		                        "=\"abc\" is not a whole number",
		                        {"abc.navmesh"}};
	     }},
	    {"navigation mesh: a neighbour index with a tail", "TaNavMeshCompile", "", false,
	     [](ToolFailures& t) {
		     return SFailureRun{{t.LevelWithNeighbour("tail.level", "1x"), t.At("tail.navmesh")},
		                        "=\"1x\" is not a whole number",
		                        {"tail.navmesh"}};
	     }},
	    {"game events: an empty input folder", "TaGameEventCompiler", "", false,
	     [](ToolFailures& t) {
		     fs::create_directories(t.Root() / "events");
		     return SFailureRun{{t.At("events"), t.At("out"), "Windows"},
		                        "Error : Nothing to compile in input directory : " + t.At("events"),
		                        {"out"}};
	     }},
	    {"asset compiler: its log links to the project file", "TaAssetCompiler", "work", false,
	     [](ToolFailures& t) {
		     t.Text("proj/game.project", SMALL_PROJECT_TEXT);
		     t.Text("proj/Generic/readme.txt", "generic");
		     fs::create_directories(t.Root() / "work/_logs");
		     fs::create_symlink(t.Root() / "proj/game.project", t.Root() / "work/_logs/TaAssetCompiler.log");
		     return SFailureRun{{t.At("proj/game.project"), "Linux", "OpenGL3"},
		                        "_logs/TaAssetCompiler.log' is an input of this run",
		                        {"proj/Temp/Linux/OpenGL3/HashMap.dat"},
		                        {{"proj/game.project", SMALL_PROJECT_TEXT}}};
	     }},
	    {"watermark: the input file is missing", "TaWatermarkId", "", false,
	     [](ToolFailures& t) {
		     return SFailureRun{{"-crc64from", t.At("missing.bin"), "-outid", t.At("id.txt")},
		                        "Unable to read input file '" + t.At("missing.bin") + "'",
		                        {"id.txt"}};
	     }},
	    {"meta animations: a folder it cannot write", "TaMetaAnimationFileGenerator", "game", true,
	     [](ToolFailures& t) {
		     t.Text("game/Generic/Resources/Animations/hero.walk.skelanim", "skeleton animation");
		     t.Text("game/Generic/Resources/Meshes/hero.mesh", "mesh");
		     fs::create_directories(t.Root() / "game/Generic/Resources/MetaAnimation");
		     chmod((t.Root() / "game/Generic/Resources/MetaAnimation").c_str(), 0555);
		     return SFailureRun{{},
		                        "Error : Unable to write file 'Generic/Resources/MetaAnimation/hero.hero.walk.00.anim'",
		                        {"game/Generic/Resources/MetaAnimation/hero.hero.walk.00.anim"}};
	     }},
	    {"build daemon: no arguments", "TaBuildDaemon", "", false,
	     [](ToolFailures&) { return SFailureRun{{}, "BuildFileDirectoryPath TempBuildDirectoryPath", {}}; }},
	    {"build daemon: one argument too many", "TaBuildDaemon", "", false,
	     [](ToolFailures&) { return SFailureRun{{"queue", "scratch", "more"}, "BuildFileDirectoryPath", {}}; }},
	    {"build daemon: the queue folder is missing", "TaBuildDaemon", "", false,
	     [](ToolFailures& t) {
		     return SFailureRun{{t.At("queue"), t.At("scratch")},
		                        "The build file folder '" + t.At("queue") + "' does not exist",
		                        {"scratch"}};
	     }},
	    {"build daemon: the queue folder is a file", "TaBuildDaemon", "", false,
	     [](ToolFailures& t) {
		     t.Text("queue", "a file");
		     return SFailureRun{{t.At("queue"), t.At("scratch")},
		                        "The build file folder '" + t.At("queue") + "' is not a folder",
		                        {"scratch"}};
	     }},
	    {"texture downscaler: a factor larger than the picture", "TaTextureDownscaler", "", false,
	     [](ToolFailures& t) {
		     t.Data("in/a.tga", SmallTga());
		     fs::create_directories(t.Root() / "out");
		     return SFailureRun{{t.At("in"), "a.tga", t.At("out"), "99999999999"},
		                        "The downscale factor is larger than the picture '" + t.At("in") + "/a.tga' (2 x 2)",
		                        {"out/a.tga"}};
	     }},
	    {"texture downscaler: a factor one past the width", "TaTextureDownscaler", "", false,
	     [](ToolFailures& t) {
		     t.Data("in/a.tga", SmallTga());
		     fs::create_directories(t.Root() / "out");
		     return SFailureRun{{t.At("in"), "a.tga", t.At("out"), "3"}, "is larger than the picture", {"out/a.tga"}};
	     }},
	    {"script tree converter: a folder as its template list", "TaScriptTreeConverter", "", false,
	     [](ToolFailures& t) {
		     t.Text("in.xml", "<root><template name='a'/></root>");
		     fs::create_directories(t.Root() / "templates");
		     return SFailureRun{{t.At("in.xml"), t.At("out.sml"), "LE", t.At("templates")},
		                        "Error : Unable to read templates file : " + t.At("templates") + " !",
		                        {"out.sml"}};
	     }},
	};
	for (const SFailureCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		fs::remove_all(m_root);
		fs::create_directories(m_root / c.Folder);
		const SFailureRun expected = c.Prepare(*this);
		// Every folder but the ones a row made unwritable is open to the
		// unprivileged account, which must reach the row's files.
		chmod(m_root.c_str(), 0755);
		for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root))
		{
			struct stat st;
			if (lstat(entry.path().c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) != 0)
				chmod(entry.path().c_str(), 0755);
		}
		// Every run is bounded by the suite's wait limit: a tool that loops
		// where it should fail ends there, and the row fails.
		std::vector<std::string> arguments = {"-k", "5", std::to_string(ta_test_support::kTestWaitLimitSeconds)};
		if (c.AsNobody && geteuid() == 0)
			arguments.insert(arguments.end(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
		arguments.push_back(ToolPath(c.Tool));
		arguments.insert(arguments.end(), expected.Arguments.begin(), expected.Arguments.end());
		SToolRun run;
		{
			CurrentFolder inFolder(m_root / c.Folder);
			run = RunProgram("/usr/bin/timeout", arguments);
		}
		const std::string printed = run.Out + run.Err;
		EXPECT_NE(run.ExitCode, 0) << printed;
		EXPECT_NE(run.ExitCode, 124) << "still running at the wait limit: " << printed;
		EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
		EXPECT_EQ(printed.empty() ? '\0' : printed.back(), '\n') << printed;
		EXPECT_NE(printed.find(expected.Line), std::string::npos) << printed;
		for (const std::string& absent : expected.Absent)
			EXPECT_FALSE(fs::exists(fs::symlink_status(m_root / absent))) << absent;
		for (const auto& kept : expected.Kept)
			EXPECT_EQ(ReadText(kept.first), kept.second) << kept.first;
	}
}

} // namespace ta_tool_failures_test
