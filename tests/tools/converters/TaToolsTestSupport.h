// Shared fixture of the tool tests: the fresh folder per test and the byte
// helpers of support/TaTestSupport.h, the runner of support/TaToolRunSupport.h
// that starts a real tool binary from <build>/bin as a child process and hands
// back its exit code (as the shell sees it: 0..255) and what it printed, and a
// guard that changes the current folder.
#pragma once

#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace ta_tools_test
{

namespace fs = std::filesystem;

using ta_test_support::Bytes;
using ta_test_support::MakeSample;
using ta_test_support::RunProgram;
using ta_test_support::RunTool;
using ta_test_support::SToolRun;
using ta_test_support::ToolPath;
using ta_test_support::ToolsDirectory;

// The exit code a shell sees for a program whose main returned value.
inline int32_t ShellExitCode(int value) { return value & 0xFF; }

class ToolsTest : public ta_test_support::TempFolderTest
{
protected:
	ToolsTest() : TempFolderTest("ta_tools_") {}
};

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
