// TaBenchProcess.h -- what the whole-process benchmarks share: the folder of
// the project's tools, running a program to its end, timing it, and keeping a
// benchmark's own standard output quiet.
#pragma once

#include "platform/os/TaOsProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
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

// Starts this program anew (a fresh process: no heap, page or cache shared
// with this one) with `arguments` after the program name and, last, the
// number of a pipe's write end; the text the child writes there. False when
// it could not start or did not exit with 0.
inline bool BenchRunSelf(const std::vector<std::string>& arguments, std::string& reply)
{
	int pipeEnds[2];
	if (pipe(pipeEnds) != 0)
		return false;
	const pid_t child = fork();
	if (child == 0)
	{
		close(pipeEnds[0]);
		std::vector<std::string> words = arguments;
		words.push_back(std::to_string(pipeEnds[1]));
		std::vector<char*> argv{const_cast<char*>("bench")};
		for (std::string& word : words)
			argv.push_back(word.data());
		argv.push_back(nullptr);
		execv("/proc/self/exe", argv.data());
		_exit(127);
	}
	close(pipeEnds[1]);
	reply.clear();
	char text[256];
	for (ssize_t got; (got = read(pipeEnds[0], text, sizeof(text))) > 0;)
		reply.append(text, static_cast<size_t>(got));
	close(pipeEnds[0]);
	int status = 0;
	return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The usual benchmark program's main, for programs with a main of their own.
inline int BenchMain(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
