// TaBenchProcess.h -- what the whole-process benchmarks share: the folder of
// the project's tools, running a program to its end, timing it, and keeping a
// benchmark's own standard output quiet.
#pragma once

#include "platform/os/TaOsProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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

// Runs the program once untimed (a warm file cache, and a check that it works),
// then once per iteration; false, with the error on the state, when a run fails.
inline bool BenchRunTimed(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments)
{
	if (!BenchRun(program, arguments))
	{
		state.SkipWithError(("cannot run " + program).c_str());
		return false;
	}
	for (auto _ : state)
	{
		if (!BenchRun(program, arguments))
		{
			state.SkipWithError(("failed: " + program).c_str());
			return false;
		}
	}
	return true;
}

// Standard output to /dev/null for the life of the object.
class CQuietStdout
{
public:
	CQuietStdout()
	{
		std::fflush(stdout);
		m_saved = dup(1);
		const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
		dup2(null, 1);
		close(null);
	}
	~CQuietStdout()
	{
		std::fflush(stdout);
		dup2(m_saved, 1);
		close(m_saved);
	}
	CQuietStdout(const CQuietStdout&) = delete;
	CQuietStdout& operator=(const CQuietStdout&) = delete;

private:
	int m_saved = -1;
};
