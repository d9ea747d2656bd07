// Shared fixture of the tool tests: a fresh folder per test (removed afterwards),
// byte helpers that go around the engine's file code, and a runner that starts a
// real tool binary from <build>/bin as a child process and hands back its exit
// code (as the shell sees it: 0..255) and what it printed.
#pragma once

#include "files/TaProcess.h"
#include "platform/os/TaOsProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace ta_tools_test
{

namespace fs = std::filesystem;

typedef std::vector<uint8_t> Bytes;

// What a tool run gave back.
struct SToolRun
{
	int32_t ExitCode = -1000;  // -1000 when the tool could not be started
	std::string Out;
	std::string Err;
};

// The folder the tools were built into: TA_TOOLS_DIR from the environment (set by
// ctest), else the one this test program was configured with.
inline std::string ToolsDirectory()
{
	const char* fromEnvironment = std::getenv("TA_TOOLS_DIR");
	return fromEnvironment != nullptr && fromEnvironment[0] != 0 ? fromEnvironment : TA_TOOLS_DIR;
}

inline std::string ToolPath(const char* name) { return ToolsDirectory() + "/" + name; }

// The exit code a shell sees for a program whose main returned value.
inline int32_t ShellExitCode(int value) { return value & 0xFF; }

// Runs program with the arguments (each quoted so that it arrives unchanged), in
// the current folder, and waits for it.
inline SToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
	std::string text;
	for (const std::string& argument : arguments)
	{
		if (!text.empty())
			text += ' ';
		text += TaOsQuoteArgument(argument.c_str());
	}
	SToolRun run;
	CTaProcess process;
	// The process object echoes each start and reports failed children on standard
	// output: keep that out of the test log.
	::testing::internal::CaptureStdout();
	process.RunProcessAsync(program.c_str(), text.c_str());
	if (process.GetStatus() == CTaProcess::e_process_running)
	{
		CTaProcess* processes[1] = {&process};
		while (!process.HasEnded())
			CTaProcess::WaitForAny(processes, 1, 1000);
		run.ExitCode = process.GetExitCode();
		TTaString<char> out;
		TTaString<char> error;
		process.WaitForCompletionRetrieveOutput(out, error);
		run.Out = out.GetText();
		run.Err = error.GetText();
	}
	::testing::internal::GetCapturedStdout();
	CTaProcess::ClearErrors();
	return run;
}

inline SToolRun RunTool(const char* name, const std::vector<std::string>& arguments)
{
	return RunProgram(ToolPath(name), arguments);
}

class ToolsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
		std::string name = std::string("ta_tools_") + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" +
		                   info->name();
		std::replace(name.begin(), name.end(), '/', '_');
		m_root = fs::path(::testing::TempDir()) / name;
		fs::remove_all(m_root);
		fs::create_directories(m_root);
	}
	void TearDown() override
	{
		std::error_code ec;
		fs::remove_all(m_root, ec);
	}

	// Absolute system path of a file inside the test folder.
	std::string Path(const std::string& relative) const { return (m_root / relative).string(); }

	void WriteBytes(const std::string& relative, const Bytes& bytes) const
	{
		fs::create_directories((m_root / relative).parent_path());
		std::ofstream out(m_root / relative, std::ios::binary);
		out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	}
	void WriteText(const std::string& relative, const std::string& text) const
	{
		WriteBytes(relative, Bytes(text.begin(), text.end()));
	}
	Bytes ReadBytes(const std::string& relative) const
	{
		std::ifstream in(m_root / relative, std::ios::binary);
		return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	std::string ReadText(const std::string& relative) const
	{
		const Bytes bytes = ReadBytes(relative);
		return std::string(bytes.begin(), bytes.end());
	}
	bool Exists(const std::string& relative) const { return fs::exists(m_root / relative); }
	// Names of the entries of a folder of the test tree (hidden ones included), sorted.
	std::vector<std::string> EntryNames(const std::string& relative = "") const
	{
		std::vector<std::string> names;
		for (const fs::directory_entry& entry : fs::directory_iterator(m_root / relative))
			names.push_back(entry.path().filename().string());
		std::sort(names.begin(), names.end());
		return names;
	}

	fs::path m_root;
};

// Deterministic bytes: mostly repeating text with some noise, so that they
// compress but not trivially.
inline Bytes MakeSample(size_t size, uint32_t seed)
{
	Bytes bytes(size);
	uint32_t state = seed * 2654435761u + 1u;
	static const char s_words[] = "the quick brown fox jumps over the lazy dog; texture tile 0123456789 ";
	for (size_t i = 0; i < size; ++i)
	{
		state = state * 1664525u + 1013904223u;
		bytes[i] = (state >> 28) == 0 ? static_cast<uint8_t>(state >> 20)
		                              : static_cast<uint8_t>(s_words[(i + (state >> 30)) % (sizeof(s_words) - 1)]);
	}
	return bytes;
}

// Changes the current folder for the life of the object (tools that work on the
// folder they are started in); the previous one comes back afterwards.
class CurrentFolder
{
public:
	explicit CurrentFolder(const fs::path& folder) : m_previous(fs::current_path()) { fs::current_path(folder); }
	~CurrentFolder()
	{
		std::error_code ec;
		fs::current_path(m_previous, ec);
	}
	CurrentFolder(const CurrentFolder&) = delete;
	CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
	fs::path m_previous;
};

} // namespace ta_tools_test
