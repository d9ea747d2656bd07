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

}  // namespace ta_bench_gltrace
