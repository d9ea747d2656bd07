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

#include <ctime>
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

// The frame benchmarks' settings: ms, and beside the mean, median and
// deviation of repetitions their minimum, the figure least disturbed by
// other work on the machine.
inline void FrameBenchmark(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->ComputeStatistics("min", [](const std::vector<double>& values) {
        double least = values.empty() ? 0.0 : values[0];
        for (double value : values)
            least = value < least ? value : least;
        return least;
    });
}

// The raw peer of a recorded frame: a GL 3.3 core context of its own
// (surfaceless EGL), the setup calls issued once and the frame once, both
// checked (names, locations, statuses and the read-back's pixels as the
// engine got them), outside the time; then the frame's calls issued again
// per iteration. The context current before is current again after. Skips
// with an error when there is no context or the replay differs.
void RunSameCallsPeer(benchmark::State& state, const SRecordedFrame& recorded);

// The calling thread's CPU time in ms (the software rasteriser draws on the
// calling thread when it runs without threads of its own: LP_NUM_THREADS=0).
inline double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// The CPU time of each pass: the thread's CPU time between the opening and
// the closing of each debug group, in the engine's calls while TimePasses is
// on and in the peer's replay of ReplayPassTimes, summed per group (its
// label and those of the groups around it).
struct SPassTime
{
    std::string Label;  // the labels of the group and the groups around it, "outer / inner"
    int Depth = 0;      // the groups around it
    double Milliseconds = 0;
};
void TimePasses(bool on);
// The times summed since TimePasses(true), in the order the passes first
// opened; the sums start again.
std::vector<SPassTime> TakePassTimes();

// The peer's pass times over `frames` frames of the recording, issued on a
// context of its own after the setup (the context current before is current
// again after), and the frames' whole time in `milliseconds`; false with
// `error` set when there is no context or the replay differs.
bool ReplayPassTimes(const SRecordedFrame& recorded, int frames, std::vector<SPassTime>& times,
                     double& milliseconds, std::string& error);

// The engine's pass times over `frames` calls of `frame`, and their whole
// time in `milliseconds`.
template <class TFrame>
std::vector<SPassTime> EnginePassTimes(int frames, double& milliseconds, TFrame frame)
{
    TimePasses(true);
    TakePassTimes();
    const double start = ThreadMilliseconds();
    for (int i = 0; i < frames; ++i)
        frame();
    milliseconds = ThreadMilliseconds() - start;
    TimePasses(false);
    return TakePassTimes();
}

// Prints the engine's and the peer's time per pass and per frame, in ms per
// frame, and the ratio, as a table on stdout under `title`.
void PrintPassTimes(const char* title, const std::vector<SPassTime>& engine, double engineFrame,
                    const std::vector<SPassTime>& peer, double peerFrame, int frames);

}  // namespace ta_bench_gltrace
