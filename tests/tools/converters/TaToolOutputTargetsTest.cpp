// Where a tool's output goes, through the writing layer, as a user meets it:
// one table of targets (read-only files for root and for a normal user, a
// device, a FIFO, links, a name near the length limit, a missing folder, a full
// disk) run through TaCompress, comparing the exit code, the message and every
// file of the test folder (kind, mode bits, bytes, link text) before and after.
// Then the read-only refusal for each of the other writing tools, and the
// refusal of an output that names the input.
#include "TaToolsTestSupport.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace ta_tool_output_targets_test
{

using namespace ta_tools_test;

const std::string COMPRESS_BANNER = "TaCompress v0.1\n\n";
// The unprivileged account of every Debian system.
constexpr uid_t NOBODY = 65534;

// What one entry of a folder is, without following links.
struct SEntry
{
	char Kind = '?';  // 'f' file, 'd' folder, 'l' link, 'p' FIFO, 'c' device
	mode_t Mode = 0;  // permission bits
	Bytes Data;       // a file's bytes
	std::string Link; // a link's text

	bool operator==(const SEntry& other) const
	{
		return Kind == other.Kind && Mode == other.Mode && Data == other.Data && Link == other.Link;
	}
};

std::ostream& operator<<(std::ostream& out, const SEntry& entry)
{
	return out << entry.Kind << " mode " << std::oct << entry.Mode << std::dec << " " << entry.Data.size()
	           << " bytes" << (entry.Link.empty() ? "" : " -> " + entry.Link);
}

typedef std::map<std::string, SEntry> Snapshot;

SEntry Describe(const fs::path& path)
{
	SEntry entry;
	struct stat st;
	if (lstat(path.c_str(), &st) != 0)
		return entry;
	entry.Mode = st.st_mode & 07777;
	if (S_ISREG(st.st_mode))
	{
		entry.Kind = 'f';
		entry.Data = ta_test_support::ReadFileBytes(path);
	}
	else if (S_ISDIR(st.st_mode))
		entry.Kind = 'd';
	else if (S_ISLNK(st.st_mode))
	{
		entry.Kind = 'l';
		entry.Link = fs::read_symlink(path).string();
	}
	else if (S_ISFIFO(st.st_mode))
		entry.Kind = 'p';
	else if (S_ISCHR(st.st_mode))
		entry.Kind = 'c';
	return entry;
}

// Every entry below root (hidden ones, such as a leftover temporary file,
// included), by its path relative to root.
Snapshot TakeSnapshot(const fs::path& root)
{
	Snapshot snapshot;
	for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
		snapshot[entry.path().lexically_relative(root).string()] = Describe(entry.path());
	return snapshot;
}

// The umask of this process, read without changing it for long.
mode_t CurrentUmask()
{
	const mode_t mask = umask(022);
	umask(mask);
	return mask;
}

// A character device of the memory driver (major 1: 3 is null, 7 is full).
// Root makes its own node in the test folder, so that a writing layer that
// wrongly renamed a file over its target would replace that node and not the
// system's; another account cannot replace anything in /dev and uses it.
std::string DeviceNode(const fs::path& folder, const char* name, unsigned minor)
{
	if (geteuid() != 0)
		return std::string("/dev/") + name;
	const fs::path node = folder / name;
	if (!fs::exists(fs::symlink_status(node)))
	{
		EXPECT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)), 0) << std::strerror(errno);
	}
	chmod(node.c_str(), 0666);
	return node.string();
}

enum ERunAs
{
	e_run_as_tester,  // the account running the tests: root in CI
	e_run_as_nobody   // an unprivileged account (through setpriv when the tests run as root)
};

struct SOutputCase
{
	const char* Name;
	ERunAs RunAs;
	bool DiskFull;  // the tool may not write more than 512 bytes to any file
	// Prepares the folder and returns the output argument.
	std::function<std::string(const fs::path& root)> Prepare;
	int32_t ExitCode;
	const char* Message;  // after the banner, with %s for the output argument; "" for none
	// Turns the snapshot from before into the one expected after; written is the
	// compressed file TaCompress makes of the input.
	std::function<void(Snapshot& expected, const Bytes& written)> Expect;
	// Checks beyond the folder (what a FIFO's reader got); may be empty.
	std::function<void(const fs::path& root)> After;
};

class ToolOutputTargets : public ToolsTest
{
protected:
	void SetUp() override
	{
		ToolsTest::SetUp();
		// Readable by every account; the reference output lives outside the
		// snapshot's folder.
		WriteBytes("in.bin", MakeSample(60000, 3));
		fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
		                            fs::perms::others_read | fs::perms::others_exec);
		fs::create_directories(m_root / "ref");
		const SToolRun reference = RunTool("TaCompress", {Path("in.bin"), Path("ref/out.tac")});
		ASSERT_EQ(reference.ExitCode, 0) << reference.Out;
		m_written = ReadBytes("ref/out.tac");
		fs::remove_all(m_root / "ref");
		ASSERT_GT(m_written.size(), 1024u);  // more than the full disk lets through
		ASSERT_LT(m_written.size(), 60000u); // less than a FIFO holds unread
	}

	SToolRun Run(const SOutputCase& c, const std::string& output)
	{
		std::string program = ToolPath("TaCompress");
		std::vector<std::string> arguments = {Path("in.bin"), output};
		if (c.RunAs == e_run_as_nobody && geteuid() == 0)
		{
			arguments.insert(arguments.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
			program = "/usr/bin/setpriv";
		}
		if (!c.DiskFull)
			return RunProgram(program, arguments);
		// A shell sets the file-size limit (512-byte blocks) and ignores the signal
		// that comes with it, so that the write itself fails; exec keeps both.
		arguments.insert(arguments.begin(), {"-c", "trap '' XFSZ; ulimit -f 1 && exec \"$0\" \"$@\"", program});
		return RunProgram("/bin/sh", arguments);
	}

	Bytes m_written;
	int m_fifoReader = -1;  // the read end of the FIFO case, held across the run
};

TEST_F(ToolOutputTargets, EveryKindOfTarget)
{
	const mode_t fresh = 0666 & ~CurrentUmask();
	const std::string longName(250, 'n');
	const SOutputCase cases[] = {
	    {"writable file: replaced, mode kept", e_run_as_tester, false,
	     [](const fs::path& root) {
		     ta_test_support::WriteFileText(root / "out.tac", "old");
		     chmod((root / "out.tac").c_str(), 0640);
		     return (root / "out.tac").string();
	     },
	     0, "",
	     [](Snapshot& s, const Bytes& written) { s["out.tac"].Data = written; }, nullptr},
	    {"read-only file, as the tester (root in CI)", e_run_as_tester, false,
	     [](const fs::path& root) {
		     ta_test_support::WriteFileText(root / "out.tac", "old");
		     chmod((root / "out.tac").c_str(), 0444);
		     return (root / "out.tac").string();
	     },
	     ShellExitCode(-4), "Error : Unable to open output file : \"%s\" for writing !\n",
	     [](Snapshot&, const Bytes&) {}, nullptr},
	    {"read-only file of a normal user, in a folder open to all, as that user", e_run_as_nobody, false,
	     [](const fs::path& root) {
		     fs::create_directories(root / "shared");
		     chmod((root / "shared").c_str(), 0777);
		     ta_test_support::WriteFileText(root / "shared/out.tac", "old");
		     chmod((root / "shared/out.tac").c_str(), 0444);
		     if (geteuid() == 0)
		     {
			     EXPECT_EQ(chown((root / "shared/out.tac").c_str(), NOBODY, NOBODY), 0);
		     }
		     return (root / "shared/out.tac").string();
	     },
	     ShellExitCode(-4), "Error : Unable to open output file : \"%s\" for writing !\n",
	     [](Snapshot&, const Bytes&) {}, nullptr},
	    {"device node: written in place", e_run_as_tester, false,
	     [](const fs::path& root) { return DeviceNode(root, "null", 3); }, 0, "", [](Snapshot&, const Bytes&) {},
	     [](const fs::path& root) { EXPECT_EQ(Describe(DeviceNode(root, "null", 3)).Kind, 'c'); }},
	    {"full device: the write error is reported", e_run_as_tester, false,
	     [](const fs::path& root) { return DeviceNode(root, "full", 7); }, ShellExitCode(-5),
	     "Error : Unable to write %d bytes to output file : \"%s\"\n", [](Snapshot&, const Bytes&) {},
	     [](const fs::path& root) { EXPECT_EQ(Describe(DeviceNode(root, "full", 7)).Kind, 'c'); }},
	    {"FIFO: its reader gets the bytes, it stays a FIFO", e_run_as_tester, false,
	     [this](const fs::path& root) {
		     EXPECT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);
		     // The read end is open before the tool runs, so the tool's open does
		     // not wait; the bytes wait in the pipe until the run is over.
		     m_fifoReader = open((root / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
		     EXPECT_GE(m_fifoReader, 0);
		     return (root / "pipe").string();
	     },
	     0, "", [](Snapshot&, const Bytes&) {},
	     [this](const fs::path&) {
		     const Bytes& written = m_written;
		     Bytes got(written.size() + 16);
		     const ssize_t n = read(m_fifoReader, got.data(), got.size());
		     got.resize(n > 0 ? static_cast<size_t>(n) : 0);
		     close(m_fifoReader);
		     EXPECT_TRUE(got == written) << got.size() << " bytes";
	     }},
	    {"link: the file it points at is replaced, the link stays", e_run_as_tester, false,
	     [](const fs::path& root) {
		     ta_test_support::WriteFileText(root / "real.tac", "old");
		     chmod((root / "real.tac").c_str(), 0600);
		     fs::create_symlink("real.tac", root / "link.tac");
		     return (root / "link.tac").string();
	     },
	     0, "", [](Snapshot& s, const Bytes& written) { s["real.tac"].Data = written; }, nullptr},
	    {"link to a missing file: the file is made, the link stays", e_run_as_tester, false,
	     [](const fs::path& root) {
		     fs::create_symlink("made.tac", root / "dangling.tac");
		     return (root / "dangling.tac").string();
	     },
	     0, "",
	     [fresh](Snapshot& s, const Bytes& written) {
		     s["made.tac"].Kind = 'f';
		     s["made.tac"].Mode = fresh;
		     s["made.tac"].Data = written;
	     },
	     nullptr},
	    {"name of 250 characters over an existing file", e_run_as_tester, false,
	     [longName](const fs::path& root) {
		     ta_test_support::WriteFileText(root / longName, "old");
		     chmod((root / longName).c_str(), 0604);
		     return (root / longName).string();
	     },
	     0, "", [longName](Snapshot& s, const Bytes& written) { s[longName].Data = written; }, nullptr},
	    {"missing folder", e_run_as_tester, false,
	     [](const fs::path& root) { return (root / "no/such/folder/out.tac").string(); }, ShellExitCode(-4),
	     "Error : Unable to open output file : \"%s\" for writing !\n", [](Snapshot&, const Bytes&) {}, nullptr},
	    {"full disk: the old file stays whole, nothing is left beside it", e_run_as_tester, true,
	     [](const fs::path& root) {
		     ta_test_support::WriteFileText(root / "out.tac", "old");
		     return (root / "out.tac").string();
	     },
	     ShellExitCode(-5), "Error : Unable to write %d bytes to output file : \"%s\"\n",
	     [](Snapshot&, const Bytes&) {}, nullptr},
	};

	for (const SOutputCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		fs::remove_all(m_root / "case");
		fs::create_directories(m_root / "case");
		chmod((m_root / "case").c_str(), 0755);
		const fs::path root = m_root / "case";
		const std::string output = c.Prepare(root);
		const Snapshot before = TakeSnapshot(root);
		const SToolRun run = Run(c, output);

		EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Out << run.Err;
		std::string message = c.Message;
		const size_t count = message.find("%d");
		if (count != std::string::npos)
			message.replace(count, 2, std::to_string(m_written.size() - 32));
		const size_t name = message.find("%s");
		if (name != std::string::npos)
			message.replace(name, 2, output);
		EXPECT_EQ(run.Out, COMPRESS_BANNER + message);

		Snapshot expected = before;
		c.Expect(expected, m_written);
		const Snapshot after = TakeSnapshot(root);
		EXPECT_EQ(after, expected);
		for (const auto& [path, entry] : after)
			EXPECT_TRUE(expected.count(path) == 1) << "new entry " << path << ": " << entry;
		if (c.After)
			c.After(root);
	}
	// The input was read by every run and never changed.
	EXPECT_TRUE(ReadBytes("in.bin") == MakeSample(60000, 3));
}

// Every tool that writes a file refuses a read-only one with its own failure
// exit and message (TaGameFileCreator has none for a failed save), leaving it
// as it was.
TEST_F(ToolOutputTargets, EveryWritingToolRefusesAReadOnlyTarget)
{
	WriteText("level/a.level", "<level engine_save_ver=\"1.3.1\"/>");
	WriteText("level/a.gamerules", "<game_rule_list/>");
	WriteText("data.xml", "<root a=\"1\"/>");
	WriteText("p/p.project", "<project project_version=\"1.0\"/>");
	WriteText("ro", "read-only contents");
	chmod(Path("ro").c_str(), 0444);
	chmod(Path("level/a.level").c_str(), 0444);
	chmod(Path("p/p.project").c_str(), 0444);
	struct SCase
	{
		const char* Tool;
		std::vector<std::string> Arguments;
		int32_t ExitCode;
		std::string Message;  // found in the standard output or error
		const char* Target;
	};
	const SCase cases[] = {
	    {"TaDecompress", {Path("in.bin"), Path("ro")}, ShellExitCode(-4), "Error : Unable to open output file", "ro"},
	    {"TaWatermarkId", {"-crc64from", Path("in.bin"), "-outid", Path("ro")}, 1,
	     "Unable to write file '" + Path("ro") + "'", "ro"},
	    {"TaScriptTreeConverter", {Path("data.xml"), Path("ro"), "LE"}, ShellExitCode(-1),
	     "Error : Unable to write output file : " + Path("ro") + " !", "ro"},
	    // Its failed save prints nothing of its own: the exit code tells.
	    {"TaGameFileCreator", {Path("level/a.level"), Path("level/a.gamerules"), Path("ro"), "", "", "LE"},
	     ShellExitCode(-1), "", "ro"},
	    {"TaLevelUpdater", {Path("level/a.level")}, ShellExitCode(-1),
	     "Failed to save file " + Path("level/a.level"), "level/a.level"},
	    {"TaProjectUpdater", {Path("p/p.project")}, 1, "Cannot write project file", "p/p.project"},
	};
	// TaDecompress needs a compressed input.
	const SToolRun compress = RunTool("TaCompress", {Path("in.bin"), Path("in.tac")});
	ASSERT_EQ(compress.ExitCode, 0);
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Tool);
		std::vector<std::string> arguments = c.Arguments;
		if (std::string(c.Tool) == "TaDecompress")
			arguments[0] = Path("in.tac");
		const Snapshot before = TakeSnapshot(m_root);
		const SToolRun run = RunTool(c.Tool, arguments);
		EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Out << run.Err;
		EXPECT_NE((run.Out + run.Err).find(c.Message), std::string::npos) << run.Out << run.Err;
		EXPECT_EQ(TakeSnapshot(m_root), before);
		EXPECT_EQ(Describe(m_root / c.Target).Mode, 0444u);
	}
}

// An output that names the input (the same text, another letter case, a link,
// "./") is refused before anything is read or written: the failure exit, a
// message, and the input as it was.
TEST_F(ToolOutputTargets, AnOutputNamingTheInputIsRefused)
{
	const SToolRun compress = RunTool("TaCompress", {Path("in.bin"), Path("good.tac")});
	ASSERT_EQ(compress.ExitCode, 0);
	WriteText("good.level", "<level/>");
	fs::create_symlink("good.level", m_root / "alias.level");
	struct SCase
	{
		const char* Tool;
		std::vector<std::string> Arguments;
		int32_t ExitCode;
		std::string Output;
	};
	const SCase cases[] = {
	    {"TaCompress", {Path("good.level"), Path("good.level")}, ShellExitCode(-4), Path("good.level")},
	    {"TaCompress", {Path("good.level"), Path("GOOD.LEVEL")}, ShellExitCode(-4), Path("GOOD.LEVEL")},
	    {"TaCompress", {Path("good.level"), Path("alias.level")}, ShellExitCode(-4), Path("alias.level")},
	    {"TaCompress", {Path("good.level"), m_root.string() + "/./good.level"}, ShellExitCode(-4),
	     m_root.string() + "/./good.level"},
	    {"TaDecompress", {Path("good.tac"), Path("good.tac")}, ShellExitCode(-4), Path("good.tac")},
	    {"TaDecompress", {Path("good.tac"), Path("Good.Tac")}, ShellExitCode(-4), Path("Good.Tac")},
	    {"TaWatermarkId", {"-crc64from", Path("good.level"), "-outcpp", Path("GOOD.level")}, 1, Path("GOOD.level")},
	    {"TaWatermarkId", {"-crc64from", Path("good.level"), "-outid", Path("good.level")}, 1, Path("good.level")},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.Tool) + " " + c.Output);
		const Snapshot before = TakeSnapshot(m_root);
		const SToolRun run = RunTool(c.Tool, c.Arguments);
		EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Out;
		EXPECT_NE(run.Out.find("Error : Output file " + c.Output + " is also an input file !\n"), std::string::npos)
		    << run.Out;
		EXPECT_EQ(TakeSnapshot(m_root), before);
	}
	// A watermark run with a refused output writes none of its outputs.
	const SToolRun both =
	    RunTool("TaWatermarkId", {"-crc64from", Path("good.level"), "-outcpp", Path("id.cpp"), "-outid", Path("./good.level")});
	EXPECT_EQ(both.ExitCode, 1);
	EXPECT_FALSE(Exists("id.cpp"));
	EXPECT_EQ(ReadText("good.level"), "<level/>");
}

} // namespace ta_tool_output_targets_test
