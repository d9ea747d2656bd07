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

// A 2 x 2 picture, 32 bits per pixel, bottom-up.
inline Bytes SmallTga()
{
	Bytes bytes(18, 0);
	bytes[2] = 2;
	bytes[12] = 2;
	bytes[14] = 2;
	bytes[16] = 32;
	for (int i = 0; i < 16; ++i)
		bytes.push_back(static_cast<uint8_t>(i * 13));
	return bytes;
}

// The smallest project file the asset compiler runs on: its generic and
// temporary folders beside it.
inline const char* const SMALL_PROJECT_TEXT = "<project project_version=\"1.1\"><project_settings><general>"
                                              "<setting name=\"generalgeneric\" value=\"Generic\"/>"
                                              "<setting name=\"generaltmp\" value=\"Temp\"/>"
                                              "</general></project_settings></project>\n";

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
