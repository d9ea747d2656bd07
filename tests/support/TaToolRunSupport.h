// Runs a real tool binary from <build>/bin as a child process, through the
// engine's process object, and hands back its exit code (as the shell sees it:
// 0..255) and what it printed. For the tests of tools; kept apart from
// TaTestSupport.h because it needs the engine's file layer (CTaProcess), which
// the platform layer's tests do not link.
#pragma once

#include "core/TaString.h"
#include "files/TaProcess.h"
#include "platform/os/TaOsProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace ta_test_support
{

// What a tool run gave back.
struct SToolRun
{
    int32_t ExitCode = -1000; // -1000 when the tool could not be started
    std::string Out;
    std::string Err;
};

// The folder the tools were built into: TA_TOOLS_DIR from the environment (set
// by ctest), else the one this test program was configured with.
inline std::string ToolsDirectory()
{
    const char* fromEnvironment = std::getenv("TA_TOOLS_DIR");
    return fromEnvironment != nullptr && fromEnvironment[0] != 0 ? fromEnvironment : TA_TOOLS_DIR;
}

inline std::string ToolPath(const char* name) { return ToolsDirectory() + "/" + name; }

// Runs program with the arguments, each quoted so that it arrives unchanged (an
// empty one included), in the current folder, and waits for it.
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
    // The process object echoes each start and reports failed children on
    // standard output: keep that out of the test log.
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

// Runs the named tool of <build>/bin.
inline SToolRun RunTool(const char* name, const std::vector<std::string>& arguments)
{
    return RunProgram(ToolPath(name), arguments);
}

} // namespace ta_test_support
