// A bench-only record of the OpenGL calls a program makes, and its replay.
//
// The program linking TaBenchGLTrace.cpp defines every GL entry point the
// GPU device calls; the device's calls land there and go on to the GL
// library's own entry points (libOpenGL, the same ones the device calls
// without the trace). While a recording runs, each call is kept with its
// arguments and with copies of what its pointers point to (buffer and
// texture contents, uniform values, shader sources, names), so that the
// stream can be issued again later in another context, call for call,
// through the GL library's entry points alone: no engine code in between.
//
// A replay in a fresh context makes the same objects under the same names
// (GL hands out names in the order of the calls), which the replay checks:
// every name, location and status a call returns is compared with the one
// recorded, and read-backs are compared with the recorded pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace ta_bench_gltrace
{

// One recorded call. Run issues it again; with `check`, false when what it
// returned (a name, a location, a status, the pixels read) differs from the
// recording.
class ICall
{
public:
    virtual ~ICall() = default;
    virtual bool Run(bool check) = 0;
    // The entry point's name ("glDrawElements").
    virtual const char* Name() const = 0;
    // The debug group this call opens (its label), or null when it opens
    // none; Closes: true when it closes one.
    virtual const char* Opens() const { return nullptr; }
    virtual bool Closes() const { return false; }
};

using CallList = std::vector<std::unique_ptr<ICall>>;

// Starts a new recording: every GL call from here on is kept, in order.
void Start();
// The calls kept since Start, handed over; the recording goes on (empty)
// until Stop.
CallList Take();
// Ends the recording; later calls are passed on without being kept.
void Stop();

// Issues `calls` in order on the current context. With `check`: false, with
// `error` set to the first differing call, when a call's result differs
// from the recording's (the remaining calls are still issued, so that the
// stream's state is whole). Without, the calls alone.
bool Replay(const CallList& calls, bool check, std::string& error);

// The number of calls in `calls` per entry point, most frequent first, as
// "name count" lines (for reports).
std::string Counts(const CallList& calls);

// The GL work of one frame of a program: the calls from the start of its
// device to the end of its warm-up frames (Setup), then one frame's calls,
// read-back included (Frame); its draws and its passes (the innermost debug
// groups holding at least one draw).
struct SRecordedFrame
{
    CallList Setup, Frame;
    int Draws = 0;
    int Passes = 0;
    bool Made = false;
};

// Counts the frame's draws and passes; with TA_BENCH_GL_CALLS set, prints
// the number of calls per entry point to stderr under `title`.
void CountFrame(SRecordedFrame& recorded, const char* title);

// The raw peer of a recorded frame: a GL 3.3 core context of its own
// (surfaceless EGL), the setup calls issued once and the frame once, both
// checked (names, locations, statuses and the read-back's pixels as the
// engine got them), outside the time; then the frame's calls issued again
// per iteration. The context current before is current again after. Skips
// with an error when there is no context or the replay differs.
void RunSameCallsPeer(benchmark::State& state, const SRecordedFrame& recorded);

}  // namespace ta_bench_gltrace
