// TaBenchProcess.h -- what the whole-process benchmarks share: the folder of
// the project's tools and running a program to its end.
#pragma once

#include "platform/os/TaOsProcess.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The project's tools: $TA_TOOLS_DIR, else ../bin beside this benchmark.
inline std::string BenchToolsDirectory()
{
	const char* fromEnvironment = std::getenv("TA_TOOLS_DIR");
	if (fromEnvironment != nullptr && fromEnvironment[0] != 0)
		return fromEnvironment;
	std::error_code ec;
	const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
	return (self.parent_path().parent_path() / "bin").string();
}

// Runs the program to its end (no shell); false when it could not start or
// exited with another code than 0.
inline bool BenchRun(const std::string& program, const std::vector<std::string>& arguments)
{
	STaOsChildProcess child;
	ETaOsStartFailure failure = ETaOsStartFailure::none;
	int32_t error = 0;
	if (!TaOsStartProcess(program.c_str(), arguments, child, failure, error))
		return false;
	const int32_t exitCode = TaOsWaitProcess(child, 4096);
	TaOsCloseProcess(child);
	return exitCode == 0;
}
