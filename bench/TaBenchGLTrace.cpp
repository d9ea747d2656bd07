// The GL entry points the GPU device calls, defined in the benchmark program
// so that the device's calls come here first (see TaBenchGLTrace.h). Each
// one goes on to libOpenGL's entry point of the same name, resolved once;
// while a recording runs it also keeps the call. Calls with pointers keep
// copies of what is read through them (sizes from the call's own arguments
// and the pixel-store alignment) and room for what is written through them.
#include "TaBenchGLTrace.h"

// Stands between the program's GL calls and libOpenGL: an entry point defined here forwards its
// call and, while g_Recording is set, also appends it to g_Calls as an object that can run again.
// Start, Take and Stop bound a recording, and Replay runs a taken list on the current context. The
// peer functions make a fresh context, replay the setup and one checked frame, then time the
// frame's calls alone, without the engine around them. Debug groups feed a pass clock that
// measures both sides alike. The shared state is plain globals without locks, so the GL calls have
// to come from one thread.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <type_traits>

namespace ta_bench_gltrace
{

namespace
{

bool g_Recording = false;
// Owns the recorded calls in the order they were made. A replay depends on that order, since draws
// build on the binds and uploads before them.
CallList g_Calls;

// The pass clock: the open debug groups (their paths and starts), and the
// sums per path.
bool g_TimingPasses = false;
struct SOpenGroup
{
    // The labels from the outermost group inwards, so that groups with the same label under
    // different parents keep separate sums.
    std::string Path;
    double Start;
};
std::vector<SOpenGroup> g_OpenGroups;
// One entry per path, in the order the paths first closed; a nested group therefore comes before
// the group around it.
std::vector<SPassTime> g_PassTimes;

void PassOpened(const char* label)
{
    // A group "Blur" opened inside "Bloom" gets the path "Bloom / Blur"; with nothing open the
    // path is the label alone.
    std::string path = g_OpenGroups.empty() ? std::string() : g_OpenGroups.back().Path + " / ";
    g_OpenGroups.push_back({path + label, ThreadMilliseconds()});
}

void PassClosed()
{
    // The clock can be switched on while a group is already open; that group's pop then arrives
    // without a push and is ignored.
    if (g_OpenGroups.empty())
        return;
    // The clock is read before the string work and the search below, which keeps their cost out of
    // this group's own time.
    const double ms = ThreadMilliseconds() - g_OpenGroups.back().Start;
    const std::string path = std::move(g_OpenGroups.back().Path);
    g_OpenGroups.pop_back();
    // A path that closes again, in the same frame or a later one, adds to its existing sum.
    for (SPassTime& time : g_PassTimes)
        if (time.Label == path)
        {
            time.Milliseconds += ms;
            return;
        }
    // After the pop, the size is the number of groups still open around this one: depth 0 for
    // "Bloom", depth 1 for "Bloom / Blur".
    g_PassTimes.push_back({path, int(g_OpenGroups.size()), ms});
}

// The pixel-store alignments of the recorded context (GL's initial 4).
GLint g_UnpackAlignment = 4, g_PackAlignment = 4;

// libOpenGL's own entry point `name` (never this program's).
template <class F>
F Resolve(const char* name)
{
    // The lookup goes through this library's handle because a search of the whole program would
    // find the function of the same name defined here, which would then call itself without end.
    static void* library = dlopen("libOpenGL.so.0", RTLD_NOW | RTLD_GLOBAL);
    void* entry = library ? dlsym(library, name) : nullptr;
    if (!entry)
    {
        // A missing entry point ends the program, so the code that uses the returned pointer need
        // not test it.
        fprintf(stderr, "GL trace: libOpenGL.so.0 has no %s\n", name);
        abort();
    }
    return reinterpret_cast<F>(entry);
}

// A call of F with its arguments as recorded; pointer arguments point into
// blocks the call owns.
template <class R, class... A>
class TCall final : public ICall
{
public:
    // The arguments are copied by value, so a pointer argument still aims at the caller's memory
    // until the recording code overwrites it in Args with a block from Keep or Space.
    TCall(const char* name, R (*function)(A...), A... args) : Args(args...), m_Name(name), m_Function(function) {}

    bool Run(bool check) override
    {
        // m_Function is libOpenGL's entry point and not the wrapper in this program, so a replayed
        // call is neither recorded again nor seen by the pass clock.
        if constexpr (std::is_void_v<R>)
            std::apply(m_Function, Args);
        else
        {
            const R got = std::apply(m_Function, Args);
            if (check && CheckResult && !(got == Result))
                return false;
        }
        // Without `check` both the result and the written data are ignored, which keeps the
        // comparisons out of timed replays.
        return !check || !Check || Check();
    }
    const char* Name() const override { return m_Name; }
    const char* Opens() const override { return Label; }
    bool Closes() const override { return Closing; }

    // A block of `bytes` bytes kept with the call, a copy of `data` (null
    // stays null: GL treats it as "no contents").
    template <class T>
    T* Keep(const void* data, size_t bytes)
    {
        // A non-null pointer with 0 bytes still gets a block, so a kept argument is null on replay
        // exactly when it was null in the recording.
        if (!data)
            return nullptr;
        T* block = Space<T>(bytes);
        memcpy(block, data, bytes);
        return block;
    }
    // Zeroed room of `bytes` bytes for what the call writes.
    template <class T>
    T* Space(size_t bytes)
    {
        // The trailing () zeroes the block, and a request for 0 bytes allocates 1. Each block is
        // its own allocation, so pointers handed out earlier stay valid when m_Blocks grows.
        m_Blocks.emplace_back(new uint8_t[bytes ? bytes : 1]());
        return reinterpret_cast<T*>(m_Blocks.back().get());
    }

    std::tuple<A...> Args;
    // What the call returned when recorded, compared when CheckResult.
    std::conditional_t<std::is_void_v<R>, int, R> Result{};
    bool CheckResult = false;
    // Compares what the call wrote with the recording.
    std::function<bool()> Check;
    // Set for glPushDebugGroup calls, where it points into one of the call's own blocks; null
    // means that the call opens no group.
    const char* Label = nullptr;
    bool Closing = false;

private:
    const char* m_Name;
    R (*m_Function)(A...);
    std::vector<std::unique_ptr<uint8_t[]>> m_Blocks;
};

// Only the specialisation for function pointers has a body. It deduces the result and argument
// types from the entry point's type, so no signature has to be written out again.
template <class F>
struct TRecorder;
template <class R, class... A>
struct TRecorder<R (*)(A...)>
{
    const char* Name;
    R (*Function)(A...);
    TCall<R, A...>* operator()(A... args) const
    {
        auto* call = new TCall<R, A...>(Name, Function, args...);
        // g_Calls takes ownership. The returned pointer is for filling in copies and checks, and
        // holds good only while the call exists.
        g_Calls.emplace_back(call);
        return call;
    }
};

// Bytes per pixel of client data in `format` and `type`.
size_t PixelBytes(GLenum format, GLenum type)
{
    // A packed type holds the whole pixel in one value, so the format does not count:
    // GL_UNSIGNED_SHORT_5_6_5 gives 2 bytes although GL_RGB has three components.
    switch (type)
    {
    case GL_UNSIGNED_INT_24_8:
    case GL_UNSIGNED_INT_8_8_8_8:
    case GL_UNSIGNED_INT_8_8_8_8_REV:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV: return 4;
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV: return 8;
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_5_6_5_REV:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV: return 2;
    }
    // A format not listed below counts as four components, as GL_RGBA and GL_BGRA have. GL_RGBA
    // with GL_HALF_FLOAT gives 4 × 2 = 8 bytes.
    size_t components = 4;
    switch (format)
    {
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
    case GL_RED_INTEGER:
    case GL_DEPTH_COMPONENT:
    case GL_STENCIL_INDEX: components = 1; break;
    case GL_RG:
    case GL_RG_INTEGER: components = 2; break;
    case GL_RGB:
    case GL_BGR:
    case GL_RGB_INTEGER: components = 3; break;
    }
    // A type not listed below counts as 4 bytes per component, as GL_FLOAT and GL_INT take. GL_RGB
    // with GL_FLOAT gives 3 × 4 = 12 bytes.
    size_t size = 4;
    switch (type)
    {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE: size = 1; break;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT: size = 2; break;
    }
    return components * size;
}

// Bytes of a width × height image of client data with rows aligned to
// `alignment`.
size_t ImageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type, GLint alignment)
{
    // Returning early also keeps height - 1 below from wrapping to a huge size_t when the height
    // is 0.
    if (width <= 0 || height <= 0)
        return 0;
    const size_t row = size_t(width) * PixelBytes(format, type);
    const size_t a = size_t(alignment > 0 ? alignment : 1);
    // Rows are padded up to the alignment except the last, whose padding the caller need not
    // supply. For 5 × 2 pixels of GL_RGB bytes at alignment 4, a row is 15 bytes, padded 16, so
    // the image takes 16 × 1 + 15 = 31. Row length and skip settings do not enter, so the size
    // holds while those are at GL's defaults.
    return (row + a - 1) / a * a * size_t(height - 1) + row;
}

// The static limits the lookup to the first call of each entry point. The pointer's type comes
// from the header's own prototype, which GL_GLEXT_PROTOTYPES makes it declare, so the two cannot
// drift apart.
#define TA_REAL(name) static const auto real = Resolve<decltype(&::name)>(#name)
#define TA_RECORD(name) TRecorder<decltype(&::name)>{#name, real}

// A call passed on and kept as it is.
#define TA_GL_PLAIN(name, params, args) \
    extern "C" void name params        \
    {                                  \
        TA_REAL(name);                 \
        if (g_Recording)               \
            TA_RECORD(name) args;      \
        real args;                     \
    }

// glGen*: the names recorded, compared on replay.
template <class F>
void Generate(const char* name, F real, GLsizei n, GLuint* names)
{
    // The driver runs first because the names to be kept exist only after it returns.
    real(n, names);
    if (!g_Recording)
        return;
    auto* call = TRecorder<F>{name, real}(n, names);
    const size_t bytes = size_t(n > 0 ? n : 0) * sizeof(GLuint);
    // A replay writes its names here and not into the caller's array, which may be gone by then.
    // Later recorded calls carry the old names as plain numbers, so a replay works only where the
    // driver hands out the same names again; the check shows when it does not.
    GLuint* made = call->template Space<GLuint>(bytes);
    const GLuint* expected = call->template Keep<GLuint>(names, bytes);
    std::get<1>(call->Args) = made;
    // The captured pointers lead to blocks owned by the call that also holds this function, so
    // they live as long as it does.
    call->Check = [made, expected, bytes] { return !expected || memcmp(made, expected, bytes) == 0; };
}

// glDelete*: the names kept.
template <class F>
void Delete(const char* name, F real, GLsizei n, const GLuint* names)
{
    if (g_Recording)
    {
        auto* call = TRecorder<F>{name, real}(n, names);
        // Copied because the caller may reuse or free its array at once. A negative n copies
        // nothing but is still passed on unchanged, for GL to reject.
        std::get<1>(call->Args) = call->template Keep<GLuint>(names, size_t(n > 0 ? n : 0) * sizeof(GLuint));
    }
    real(n, names);
}

// glUniform*v and glUniformMatrix*v: count × `per` values kept.
template <class F, class T, class... Rest>
void Uniforms(const char* name, F real, size_t per, GLint location, GLsizei count, Rest... rest)
{
    if (g_Recording)
    {
        auto* call = TRecorder<F>{name, real}(location, count, rest...);
        // The arguments are location, count and then Rest, so the last one has index
        // sizeof...(Rest) + 1: 2 for glUniform4fv, and 3 for glUniformMatrix4fv, which has
        // `transpose` in between.
        auto& values = std::get<sizeof...(Rest) + 1>(call->Args);
        // Two matrices through glUniformMatrix4fv keep 2 × 16 × 4 = 128 bytes.
        values = call->template Keep<T>(values, size_t(count > 0 ? count : 0) * per * sizeof(T));
    }
    real(location, count, rest...);
}

// A string argument kept (with its terminating zero).
template <class Call>
const GLchar* KeepString(Call* call, const GLchar* text)
{
    return text ? call->template Keep<GLchar>(text, strlen(text) + 1) : nullptr;
}

// The call passed on and kept with a copy of `bytes` bytes of what its last
// argument points to.
template <class F, class... A>
void KeepingLast(const char* name, F real, size_t bytes, A... args)
{
    if (g_Recording)
    {
        auto* call = TRecorder<F>{name, real}(args...);
        // Only the last argument is replaced, so this suits entry points whose data pointer comes
        // last. glBufferData, with `usage` after its data, makes its copy by hand.
        auto& last = std::get<sizeof...(A) - 1>(call->Args);
        // Going through const void* lets one static_cast reach whichever pointer-to-const type the
        // argument has, such as const GLfloat* or const void*.
        last = static_cast<std::decay_t<decltype(last)>>(
            static_cast<const void*>(call->template Keep<uint8_t>(last, bytes)));
    }
    real(args...);
}

}  // namespace

void Start()
{
    // The alignments are followed only while recording, so call this when the context still has
    // GL's initial 4 for both; image sizes would otherwise be computed from the wrong value.
    g_Calls.clear();
    g_UnpackAlignment = g_PackAlignment = 4;
    g_Recording = true;
}

// Recording goes on after this, so the next call returns only what was made since. One run can
// thus be split into consecutive lists.
CallList Take() { return std::move(g_Calls); }

void Stop()
{
    // Calls that were not taken before this are dropped.
    g_Recording = false;
    g_Calls.clear();
}

bool Replay(const CallList& calls, bool check, std::string& error)
{
    // The unchecked path is a bare loop because it is what the peer benchmark times; it leaves
    // `error` alone and returns true.
    if (!check)
    {
        for (const std::unique_ptr<ICall>& call : calls)
            call->Run(false);
        return true;
    }
    bool same = true;
    // Run stands before `same` in the condition so that the calls after a difference still run,
    // leaving the context in the state the list leads to. Only the first difference is reported,
    // as later ones often follow from it.
    for (size_t i = 0; i < calls.size(); ++i)
        if (!calls[i]->Run(true) && same)
        {
            same = false;
            error = "call " + std::to_string(i) + " (" + calls[i]->Name() + ") differs from the recording";
        }
    return same;
}

std::string Counts(const CallList& calls)
{
    std::map<std::string, size_t> counts;
    for (const std::unique_ptr<ICall>& call : calls)
        ++counts[call->Name()];
    // Turns the counts round to list the highest first. Equal keys keep their order of insertion,
    // so names with the same count stay alphabetical.
    std::multimap<size_t, std::string, std::greater<size_t>> sorted;
    for (const auto& [name, count] : counts)
        sorted.emplace(count, name);
    std::string text;
    for (const auto& [count, name] : sorted)
        text += name + " " + std::to_string(count) + "\n";
    return text;
}

void CountFrame(SRecordedFrame& recorded, const char* title)
{
    // A pass here is a run of draws with no debug group opened or closed in between. Push A, draw,
    // draw, push B, draw, pop, draw, pop gives 4 draws and 3 passes: A before B, B, and A after B.
    recorded.Draws = recorded.Passes = 0;
    bool drawnInGroup = false;
    for (const std::unique_ptr<ICall>& call : recorded.Frame)
    {
        const std::string name = call->Name();
        if (call->Opens() || call->Closes())
            drawnInGroup = false;
        else if (name == "glDrawArrays" || name == "glDrawElements" || name == "glDrawElementsBaseVertex")
        {
            ++recorded.Draws;
            // Adds 1 for the first draw since the last group marker and 0 for the ones after it.
            recorded.Passes += !drawnInGroup;
            drawnInGroup = true;
        }
    }
    // The variable's presence is what counts; its value is not looked at.
    if (!getenv("TA_BENCH_GL_CALLS"))
        return;
    fprintf(stderr, "%s: %zu setup calls, %zu frame calls:\n%s", title, recorded.Setup.size(),
            recorded.Frame.size(), Counts(recorded.Frame).c_str());
    // The debug groups holding draws, with their draws and calls.
    std::vector<std::string> open;
    std::vector<std::pair<int, size_t>> counts;  // draws, calls of each open group
    for (const std::unique_ptr<ICall>& call : recorded.Frame)
    {
        const std::string name = call->Name();
        for (std::pair<int, size_t>& count : counts)
        {
            // This runs before the push below is handled, so a group's count leaves out its own
            // push and includes its own pop. Nested calls count for each group around them as
            // well. Push, glUseProgram, glDrawArrays, pop gives 1 draw and 3 calls.
            ++count.second;
            count.first += name == "glDrawArrays" || name == "glDrawElements" || name == "glDrawElementsBaseVertex";
        }
        if (call->Opens())
        {
            open.push_back(call->Opens());
            counts.emplace_back(0, 0);
        }
        else if (call->Closes() && !open.empty())
        {
            // The line is printed when the group closes, so a nested group appears above its
            // parent, indented two more columns. A group is left out when neither it nor the
            // groups inside it draw.
            if (counts.back().first > 0)
                fprintf(stderr, "%*s%s: %d draws, %zu calls\n", int(2 * open.size()), "", open.back().c_str(),
                        counts.back().first, counts.back().second);
            open.pop_back();
            counts.pop_back();
        }
    }
}

namespace
{

// A GL 3.3 core context of the peer's own (surfaceless EGL), current while it
// lives; the context current before is current again after.
class CPeerContext
{
public:
    // The initialisers note what is current before the body changes it, for the destructor to put
    // back.
    CPeerContext()
        : m_PreviousDisplay(eglGetCurrentDisplay()), m_PreviousContext(eglGetCurrentContext()),
          m_PreviousDraw(eglGetCurrentSurface(EGL_DRAW)), m_PreviousRead(eglGetCurrentSurface(EGL_READ))
    {
        // The 0 keeps a value the caller has already set. The variable has to be in place before
        // eglInitialize, when the driver is chosen.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        m_Display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // EGL makes OpenGL ES contexts until eglBindAPI says otherwise. A failure here leaves
        // m_Current false, which Prepare reports as "no context".
        if (!eglInitialize(m_Display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API))
            return;
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        m_Context = eglCreateContext(m_Display, nullptr, EGL_NO_CONTEXT, attributes);
        // With no surface bound there is no default framebuffer, so the recorded frame has to draw
        // into framebuffer objects.
        m_Current = m_Context != EGL_NO_CONTEXT && eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context);
    }
    ~CPeerContext()
    {
        if (m_Context != EGL_NO_CONTEXT)
        {
            // Released first because EGL only marks a context that is still current for deletion.
            // The display is not terminated: EGL returns the same handle for the same request, so
            // other contexts may be living on it.
            eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(m_Display, m_Context);
        }
        // If nothing was current before, no context is left current.
        if (m_PreviousContext != EGL_NO_CONTEXT)
            eglMakeCurrent(m_PreviousDisplay, m_PreviousDraw, m_PreviousRead, m_PreviousContext);
    }
    CPeerContext(const CPeerContext&) = delete;
    CPeerContext& operator=(const CPeerContext&) = delete;

    bool IsCurrent() const { return m_Current; }

    // The recording's setup and one frame, checked; false with `error` set
    // when there is no context or the replay differs.
    bool Prepare(const SRecordedFrame& recorded, std::string& error)
    {
        // The setup has to come first, since the frame uses the objects it makes, and a difference
        // there skips the frame. Running the frame once here also takes work the driver does on
        // first use out of the later timing.
        if (!recorded.Made)
            error = "no recording";
        else if (!m_Current)
            error = "no context";
        else if (!Replay(recorded.Setup, true, error) || !Replay(recorded.Frame, true, error))
            error = "the replay differs: " + error;
        else
            return true;
        return false;
    }

private:
    EGLDisplay m_PreviousDisplay;
    EGLContext m_PreviousContext;
    EGLSurface m_PreviousDraw, m_PreviousRead;
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    bool m_Current = false;
};

}  // namespace

void RunSameCallsPeer(benchmark::State& state, const SRecordedFrame& recorded)
{
    {
        // The inner block ends the peer's context, and makes the earlier one current again, before
        // the counters are filled in.
        CPeerContext context;
        std::string error;
        if (!context.Prepare(recorded, error))
            state.SkipWithError(error.c_str());
        else
            for (auto _ : state)
                Replay(recorded.Frame, false, error);
    }
    state.counters["draws"] = recorded.Draws;
    state.counters["passes"] = recorded.Passes;
    state.counters["gl_calls"] = double(recorded.Frame.size());
    // One item is one replayed frame, so the items per second read as frames per second.
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void TimePasses(bool on)
{
    // Open groups are dropped on switching either way, so one left half timed cannot leak into the
    // next measurement. The sums stay until TakePassTimes.
    g_TimingPasses = on;
    g_OpenGroups.clear();
}

// Moving the sums out leaves the list empty, so the next measurement starts from zero.
std::vector<SPassTime> TakePassTimes() { return std::move(g_PassTimes); }

bool ReplayPassTimes(const SRecordedFrame& recorded, int frames, std::vector<SPassTime>& times,
                     double& milliseconds, std::string& error)
{
    CPeerContext context;
    if (!context.Prepare(recorded, error))
        return false;
    // Sums not yet taken are lost here, so the engine's times have to be taken before the peer is
    // timed.
    g_PassTimes.clear();
    g_OpenGroups.clear();
    const double start = ThreadMilliseconds();
    for (int frame = 0; frame < frames; ++frame)
        for (const std::unique_ptr<ICall>& call : recorded.Frame)
        {
            // Replayed calls bypass the wrappers, so the clock is driven by hand. As in the
            // wrappers, a group opens before its push runs and closes after its pop has run, so
            // both sides time the same span.
            if (const char* label = call->Opens())
                PassOpened(label);
            call->Run(false);
            if (call->Closes())
                PassClosed();
        }
    // This is the total over all frames, as the pass times are; PrintPassTimes does the division.
    milliseconds = ThreadMilliseconds() - start;
    times = TakePassTimes();
    return true;
}

void PrintPassTimes(const char* title, const std::vector<SPassTime>& engine, double engineFrame,
                    const std::vector<SPassTime>& peer, double peerFrame, int frames)
{
    printf("%s: ms per frame over %d frames (nested groups indented)\n%-48s %10s %10s %7s\n", title, frames,
           "pass", "engine", "peer", "ratio");
    // The pass and frame times have to come in as totals over `frames` frames, since each row
    // divides by this.
    const double n = double(frames);
    double engineSum = 0, peerSum = 0;
    auto row = [n](const std::string& label, int depth, double e, double p) {
        // The empty string padded to 2 × depth makes the indent, and the label column shrinks by
        // as much: 4 + 44 = 48 at depth 2, so the numbers stay in line. A peer time of 0 prints
        // the ratio as 0.00 instead of dividing by it.
        printf("%*s%-*s %10.3f %10.3f %7.2f\n", 2 * depth, "", 48 - 2 * depth, label.c_str(), e / n, p / n,
               p > 0 ? e / p : 0.0);
    };
    for (const SPassTime& e : engine)
    {
        double p = 0;
        // Matched on the full path. The engine's list decides the rows: a pass the peer lacks
        // shows 0 for it, and one only the peer has gets no row.
        for (const SPassTime& candidate : peer)
            if (candidate.Label == e.Label)
                p = candidate.Milliseconds;
        // A group's time already contains that of its nested groups, so only depth 0 is summed;
        // adding the others would count them twice.
        if (e.Depth == 0)
        {
            engineSum += e.Milliseconds;
            peerSum += p;
        }
        // The indent already shows the nesting, so only the last part is printed: "Bloom / Blur"
        // appears as "Blur". The 3 is the length of the separator.
        const size_t leaf = e.Label.rfind(" / ");
        row(leaf == std::string::npos ? e.Label : e.Label.substr(leaf + 3), e.Depth, e.Milliseconds, p);
    }
    // What is left of the frame after its top-level passes, such as calls made between them.
    row("(outside the passes)", 0, engineFrame - engineSum, peerFrame - peerSum);
    row("frame", 0, engineFrame, peerFrame);
}

}  // namespace ta_bench_gltrace

using namespace ta_bench_gltrace;

// Calls without pointers -------------------------------------------------

TA_GL_PLAIN(glActiveTexture, (GLenum texture), (texture))
TA_GL_PLAIN(glAttachShader, (GLuint program, GLuint shader), (program, shader))
TA_GL_PLAIN(glBeginQuery, (GLenum target, GLuint id), (target, id))
TA_GL_PLAIN(glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
TA_GL_PLAIN(glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))
TA_GL_PLAIN(glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))
TA_GL_PLAIN(glBindSampler, (GLuint unit, GLuint sampler), (unit, sampler))
TA_GL_PLAIN(glBindTexture, (GLenum target, GLuint texture), (target, texture))
TA_GL_PLAIN(glBindVertexArray, (GLuint array), (array))
TA_GL_PLAIN(glBlendEquation, (GLenum mode), (mode))
TA_GL_PLAIN(glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
TA_GL_PLAIN(glBlitFramebuffer,
            (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1,
             GLbitfield mask, GLenum filter),
            (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))
TA_GL_PLAIN(glClearBufferfi, (GLenum buffer, GLint drawbuffer, GLfloat depth, GLint stencil),
            (buffer, drawbuffer, depth, stencil))
TA_GL_PLAIN(glClipControl, (GLenum origin, GLenum depth), (origin, depth))
TA_GL_PLAIN(glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha), (red, green, blue, alpha))
TA_GL_PLAIN(glCompileShader, (GLuint shader), (shader))
TA_GL_PLAIN(glCullFace, (GLenum mode), (mode))
TA_GL_PLAIN(glDeleteProgram, (GLuint program), (program))
TA_GL_PLAIN(glDeleteShader, (GLuint shader), (shader))
TA_GL_PLAIN(glDepthFunc, (GLenum func), (func))
TA_GL_PLAIN(glDepthMask, (GLboolean flag), (flag))
TA_GL_PLAIN(glDepthRange, (GLdouble n, GLdouble f), (n, f))
TA_GL_PLAIN(glDisable, (GLenum cap), (cap))
TA_GL_PLAIN(glDisableVertexAttribArray, (GLuint index), (index))
TA_GL_PLAIN(glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
TA_GL_PLAIN(glDrawBuffer, (GLenum buf), (buf))
// Index "pointers" are offsets into the bound element buffer (core profile).
TA_GL_PLAIN(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
            (mode, count, type, indices))
TA_GL_PLAIN(glDrawElementsBaseVertex, (GLenum mode, GLsizei count, GLenum type, const void* indices, GLint basevertex),
            (mode, count, type, indices, basevertex))
TA_GL_PLAIN(glEnable, (GLenum cap), (cap))
TA_GL_PLAIN(glEnableVertexAttribArray, (GLuint index), (index))
TA_GL_PLAIN(glEndQuery, (GLenum target), (target))
TA_GL_PLAIN(glFlush, (), ())
TA_GL_PLAIN(glFramebufferRenderbuffer,
            (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),
            (target, attachment, renderbuffertarget, renderbuffer))
TA_GL_PLAIN(glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),
            (target, attachment, textarget, texture, level))
TA_GL_PLAIN(glFrontFace, (GLenum mode), (mode))
TA_GL_PLAIN(glGenerateMipmap, (GLenum target), (target))
TA_GL_PLAIN(glLinkProgram, (GLuint program), (program))
TA_GL_PLAIN(glPolygonMode, (GLenum face, GLenum mode), (face, mode))
TA_GL_PLAIN(glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
TA_GL_PLAIN(glReadBuffer, (GLenum src), (src))
TA_GL_PLAIN(glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),
            (target, internalformat, width, height))
TA_GL_PLAIN(glRenderbufferStorageMultisample,
            (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height),
            (target, samples, internalformat, width, height))
TA_GL_PLAIN(glSamplerParameteri, (GLuint sampler, GLenum pname, GLint param), (sampler, pname, param))
TA_GL_PLAIN(glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
TA_GL_PLAIN(glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))
TA_GL_PLAIN(glStencilMask, (GLuint mask), (mask))
TA_GL_PLAIN(glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))
TA_GL_PLAIN(glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
TA_GL_PLAIN(glUniform1i, (GLint location, GLint v0), (location, v0))
TA_GL_PLAIN(glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))
TA_GL_PLAIN(glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1))
TA_GL_PLAIN(glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2), (location, v0, v1, v2))
TA_GL_PLAIN(glUseProgram, (GLuint program), (program))
TA_GL_PLAIN(glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w))
// Attribute "pointers" are offsets into the bound array buffer.
TA_GL_PLAIN(glVertexAttribIPointer, (GLuint index, GLint size, GLenum type, GLsizei stride, const void* pointer),
            (index, size, type, stride, pointer))
TA_GL_PLAIN(glVertexAttribPointer,
            (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),
            (index, size, type, normalized, stride, pointer))
TA_GL_PLAIN(glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

extern "C" void glPixelStorei(GLenum pname, GLint param)
{
    TA_REAL(glPixelStorei);
    if (g_Recording)
    {
        TA_RECORD(glPixelStorei)(pname, param);
        // ImageBytes needs the alignment in force when pixels are handed over, so changes are
        // followed here. The call itself is recorded too, which makes the replay change its own
        // context at the same point.
        if (pname == GL_UNPACK_ALIGNMENT)
            g_UnpackAlignment = param;
        else if (pname == GL_PACK_ALIGNMENT)
            g_PackAlignment = param;
    }
    real(pname, param);
}

extern "C" void glPopDebugGroup()
{
    TA_REAL(glPopDebugGroup);
    if (g_Recording)
        TA_RECORD(glPopDebugGroup)()->Closing = true;
    // The pop runs before the clock stops, so its cost belongs to the group, as the cost of the
    // push does.
    real();
    if (g_TimingPasses)
        PassClosed();
}

// Calls that return what the replay compares -------------------------------

// The call passed on and kept with its result; a name string (the second
// argument of the location queries) is kept as a copy.
template <class F>
struct TChecked
{
    const char* Name;
    F Real;
    template <class... A>
    auto operator()(A... args) const
    {
        // Called first, since its result is what the recording keeps.
        const auto result = Real(args...);
        if (g_Recording)
        {
            auto* call = TRecorder<F>{Name, Real}(args...);
            call->Result = result;
            call->CheckResult = true;
            // Two arguments here means a (program, name) query. The copy is needed because the
            // caller's string may not outlive the call.
            if constexpr (sizeof...(A) == 2)
                std::get<1>(call->Args) = KeepString(call, std::get<1>(call->Args));
        }
        return result;
    }
};

#define TA_GL_CHECKED(R, name, params, args) \
    extern "C" R name params                 \
    {                                        \
        TA_REAL(name);                       \
        return TChecked<decltype(&::name)>{#name, real} args; \
    }
// Later calls carry the recorded program, shader and location numbers as plain arguments, so the
// peer has to get the same ones for its replay to mean anything.
TA_GL_CHECKED(GLuint, glCreateProgram, (), ())
TA_GL_CHECKED(GLuint, glCreateShader, (GLenum type), (type))
TA_GL_CHECKED(GLenum, glCheckFramebufferStatus, (GLenum target), (target))
TA_GL_CHECKED(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))
TA_GL_CHECKED(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name))

extern "C" const GLubyte* glGetString(GLenum name)
{
    TA_REAL(glGetString);
    // The result is not compared: it is a pointer to a string of the driver's, and its address may
    // differ between contexts that report the same text.
    if (g_Recording)
        TA_RECORD(glGetString)(name);
    return real(name);
}

extern "C" const GLubyte* glGetStringi(GLenum name, GLuint index)
{
    TA_REAL(glGetStringi);
    if (g_Recording)
        TA_RECORD(glGetStringi)(name, index);
    return real(name, index);
}

// Names made and deleted ----------------------------------------------------

#define TA_GL_NAMES(object)                                                                     \
    extern "C" void glGen##object(GLsizei n, GLuint* names)                                     \
    {                                                                                           \
        TA_REAL(glGen##object);                                                                 \
        Generate("glGen" #object, real, n, names);                                              \
    }                                                                                           \
    extern "C" void glDelete##object(GLsizei n, const GLuint* names)                            \
    {                                                                                           \
        TA_REAL(glDelete##object);                                                              \
        Delete("glDelete" #object, real, n, names);                                             \
    }
// Each use defines a pair: Buffers gives glGenBuffers and glDeleteBuffers.
TA_GL_NAMES(Buffers)
TA_GL_NAMES(Framebuffers)
TA_GL_NAMES(Queries)
TA_GL_NAMES(Renderbuffers)
TA_GL_NAMES(Samplers)
TA_GL_NAMES(Textures)
TA_GL_NAMES(VertexArrays)

// Calls reading through pointers --------------------------------------------

extern "C" void glBindAttribLocation(GLuint program, GLuint index, const GLchar* name)
{
    TA_REAL(glBindAttribLocation);
    if (g_Recording)
    {
        auto* call = TA_RECORD(glBindAttribLocation)(program, index, name);
        std::get<2>(call->Args) = KeepString(call, name);
    }
    real(program, index, name);
}

extern "C" void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    TA_REAL(glBufferData);
    if (g_Recording)
    {
        auto* call = TA_RECORD(glBufferData)(target, size, data, usage);
        // Null data, which reserves storage without contents, stays null, so the replay reserves
        // it in the same way.
        std::get<2>(call->Args) = call->Keep<uint8_t>(data, size_t(size));
    }
    real(target, size, data, usage);
}

extern "C" void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    TA_REAL(glBufferSubData);
    KeepingLast("glBufferSubData", real, size_t(size), target, offset, size, data);
}

// A colour clear value has four components, a depth or stencil one one.
#define TA_GL_CLEAR_BUFFER(name, T)                                                               \
    extern "C" void name(GLenum buffer, GLint drawbuffer, const T* value)                         \
    {                                                                                             \
        TA_REAL(name);                                                                            \
        KeepingLast(#name, real, (buffer == GL_COLOR ? 4 : 1) * sizeof(T), buffer, drawbuffer, value); \
    }
// A GL_COLOR clear copies 4 × 4 = 16 bytes and a GL_DEPTH clear 4; copying four values for a depth
// clear would read past the caller's single float.
TA_GL_CLEAR_BUFFER(glClearBufferfv, GLfloat)
TA_GL_CLEAR_BUFFER(glClearBufferiv, GLint)

extern "C" void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                       GLsizei height, GLint border, GLsizei imageSize, const void* data)
{
    TA_REAL(glCompressedTexImage2D);
    // The caller states the size of compressed data, so neither the format nor the row alignment
    // enters.
    KeepingLast("glCompressedTexImage2D", real, size_t(imageSize > 0 ? imageSize : 0), target, level,
                internalformat, width, height, border, imageSize, data);
}

extern "C" void glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                          GLsizei height, GLenum format, GLsizei imageSize, const void* data)
{
    TA_REAL(glCompressedTexSubImage2D);
    KeepingLast("glCompressedTexSubImage2D", real, size_t(imageSize > 0 ? imageSize : 0), target, level,
                xoffset, yoffset, width, height, format, imageSize, data);
}

extern "C" void glDrawBuffers(GLsizei n, const GLenum* bufs)
{
    TA_REAL(glDrawBuffers);
    if (g_Recording)
    {
        auto* call = TA_RECORD(glDrawBuffers)(n, bufs);
        std::get<1>(call->Args) = call->Keep<GLenum>(bufs, size_t(n > 0 ? n : 0) * sizeof(GLenum));
    }
    real(n, bufs);
}

extern "C" void glPushDebugGroup(GLenum source, GLuint id, GLsizei length, const GLchar* message)
{
    TA_REAL(glPushDebugGroup);
    if (g_Recording)
    {
        auto* call = TA_RECORD(glPushDebugGroup)(source, id, length, message);
        // A negative length means that the message ends with a zero; otherwise it need not have
        // one, and only `length` characters may be read.
        const size_t bytes = length < 0 ? strlen(message) : size_t(length);
        // The extra byte stays zero from Space and ends the string, which the label needs because
        // it is read back without a length.
        GLchar* kept = call->Space<GLchar>(bytes + 1);
        memcpy(kept, message, bytes);
        std::get<3>(call->Args) = kept;
        call->Label = kept;
    }
    // PassOpened expects a terminated string, so a message with a length is copied first. The
    // temporary lives until the call returns, and PassOpened keeps its own copy.
    if (g_TimingPasses)
        PassOpened(length < 0 ? message : std::string(message, size_t(length)).c_str());
    real(source, id, length, message);
}

extern "C" void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length)
{
    TA_REAL(glShaderSource);
    if (g_Recording)
    {
        auto* call = TA_RECORD(glShaderSource)(shader, count, string, length);
        const size_t n = size_t(count > 0 ? count : 0);
        // The sources come through two levels of pointers, so the array of pointers needs a block
        // of its own besides one for each string.
        const GLchar** strings = call->Space<const GLchar*>(n * sizeof(GLchar*));
        GLint* lengths = call->Space<GLint>(n * sizeof(GLint));
        for (size_t i = 0; i < n; ++i)
        {
            // GL takes a null length array, or a negative entry in it, to mean a string ending
            // with a zero. The replay is given an explicit length in every case, so the copies
            // need no terminator.
            const size_t bytes = length && length[i] >= 0 ? size_t(length[i]) : strlen(string[i]);
            strings[i] = call->Keep<GLchar>(string[i], bytes);
            lengths[i] = GLint(bytes);
        }
        std::get<2>(call->Args) = strings;
        std::get<3>(call->Args) = lengths;
    }
    real(shader, count, string, length);
}

extern "C" void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels)
{
    TA_REAL(glTexImage2D);
    // The size is worked out at the time of the call, with the unpack alignment then in force.
    // Null pixels, which only reserve storage, stay null.
    KeepingLast("glTexImage2D", real, ImageBytes(width, height, format, type, g_UnpackAlignment), target, level,
                internalformat, width, height, border, format, type, pixels);
}

extern "C" void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                GLsizei height, GLenum format, GLenum type, const void* pixels)
{
    TA_REAL(glTexSubImage2D);
    KeepingLast("glTexSubImage2D", real, ImageBytes(width, height, format, type, g_UnpackAlignment), target, level,
                xoffset, yoffset, width, height, format, type, pixels);
}

extern "C" void glVertexAttrib4fv(GLuint index, const GLfloat* v)
{
    TA_REAL(glVertexAttrib4fv);
    KeepingLast("glVertexAttrib4fv", real, 4 * sizeof(GLfloat), index, v);
}

// T cannot be deduced and has to be named, so F before it has to be named as well. std::decay_t
// drops the const of the static `real`, without which the type would not match TRecorder's
// specialisation.
#define TA_GL_UNIFORMS(name, T, per)                                      \
    extern "C" void name(GLint location, GLsizei count, const T* value) \
    {                                                                     \
        TA_REAL(name);                                                    \
        Uniforms<std::decay_t<decltype(real)>, T>(#name, real, per, location, count, value); \
    }
TA_GL_UNIFORMS(glUniform1fv, GLfloat, 1)
TA_GL_UNIFORMS(glUniform2fv, GLfloat, 2)
TA_GL_UNIFORMS(glUniform3fv, GLfloat, 3)
TA_GL_UNIFORMS(glUniform4fv, GLfloat, 4)
TA_GL_UNIFORMS(glUniform1iv, GLint, 1)
TA_GL_UNIFORMS(glUniform2iv, GLint, 2)
TA_GL_UNIFORMS(glUniform3iv, GLint, 3)
TA_GL_UNIFORMS(glUniform4iv, GLint, 4)

extern "C" void glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    TA_REAL(glUniformMatrix3fv);
    // `transpose` travels in Rest ahead of the pointer, which is therefore still the last
    // argument, as Uniforms requires.
    Uniforms<std::decay_t<decltype(real)>, GLfloat>("glUniformMatrix3fv", real, 9, location, count, transpose, value);
}

extern "C" void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    TA_REAL(glUniformMatrix4fv);
    Uniforms<std::decay_t<decltype(real)>, GLfloat>("glUniformMatrix4fv", real, 16, location, count, transpose, value);
}

// Calls writing through pointers: room of their own on replay --------------

// The call passed on and kept with room for `count` values of T in place of
// its last argument.
template <class T, class F, class... A>
void WithRoom(const char* name, F real, size_t count, A... args)
{
    if (g_Recording)
    {
        auto* call = TRecorder<F>{name, real}(args...);
        // On replay the call writes here, because the caller's variable may be long gone. No check
        // is set, so these values may differ between runs. `count` has to cover the most values
        // the query can write.
        std::get<sizeof...(A) - 1>(call->Args) = call->template Space<T>(count * sizeof(T));
    }
    real(args...);
}

extern "C" void glGetIntegerv(GLenum pname, GLint* data)
{
    TA_REAL(glGetIntegerv);
    // Room for several values, since some names write more than one: GL_VIEWPORT writes four.
    WithRoom<GLint>("glGetIntegerv", real, 16, pname, data);
}

#define TA_GL_GET_IV(name, T, count)                           \
    extern "C" void name(GLuint object, GLenum pname, T* params) \
    {                                                          \
        TA_REAL(name);                                         \
        WithRoom<T>(#name, real, count, object, pname, params); \
    }
TA_GL_GET_IV(glGetProgramiv, GLint, 4)
TA_GL_GET_IV(glGetShaderiv, GLint, 4)
TA_GL_GET_IV(glGetQueryObjectuiv, GLuint, 1)

#define TA_GL_INFO_LOG(name)                                                                    \
    extern "C" void name(GLuint object, GLsizei bufSize, GLsizei* length, GLchar* infoLog)      \
    {                                                                                           \
        TA_REAL(name);                                                                          \
        if (g_Recording)                                                                        \
        {                                                                                       \
            auto* call = TA_RECORD(name)(object, bufSize, length, infoLog);                     \
            std::get<2>(call->Args) = length ? call->Space<GLsizei>(sizeof(GLsizei)) : nullptr; \
            std::get<3>(call->Args) = call->Space<GLchar>(size_t(bufSize > 0 ? bufSize : 0));   \
        }                                                                                       \
        real(object, bufSize, length, infoLog);                                                 \
    }
TA_GL_INFO_LOG(glGetProgramInfoLog)
TA_GL_INFO_LOG(glGetShaderInfoLog)

#define TA_GL_ACTIVE(name)                                                                                   \
    extern "C" void name(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,         \
                         GLenum* type, GLchar* text)                                                         \
    {                                                                                                        \
        TA_REAL(name);                                                                                       \
        if (g_Recording)                                                                                     \
        {                                                                                                    \
            auto* call = TA_RECORD(name)(program, index, bufSize, length, size, type, text);                 \
            std::get<3>(call->Args) = length ? call->Space<GLsizei>(sizeof(GLsizei)) : nullptr;              \
            std::get<4>(call->Args) = call->Space<GLint>(sizeof(GLint));                                     \
            std::get<5>(call->Args) = call->Space<GLenum>(sizeof(GLenum));                                   \
            std::get<6>(call->Args) = call->Space<GLchar>(size_t(bufSize > 0 ? bufSize : 0));                \
        }                                                                                                    \
        real(program, index, bufSize, length, size, type, text);                                             \
    }
TA_GL_ACTIVE(glGetActiveAttrib)
TA_GL_ACTIVE(glGetActiveUniform)

// The read-back: the pixels read when recorded are compared on replay.
extern "C" void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                             void* pixels)
{
    TA_REAL(glReadPixels);
    // Read first, because the pixels to be kept are only in the caller's memory afterwards.
    real(x, y, width, height, format, type, pixels);
    if (!g_Recording)
        return;
    auto* call = TA_RECORD(glReadPixels)(x, y, width, height, format, type, pixels);
    // Reading back follows the pack alignment, not the unpack alignment that uploads use.
    const size_t bytes = ImageBytes(width, height, format, type, g_PackAlignment);
    // Two blocks are needed: each replay overwrites this one, while the recorded pixels in the
    // other stay as they were for the comparison.
    uint8_t* read = call->Space<uint8_t>(bytes);
    const uint8_t* expected = call->Keep<uint8_t>(pixels, bytes);
    std::get<6>(call->Args) = read;
    // Comparing the pixels shows whether the replayed calls drew the same image, beyond having
    // returned the same names and results. An unchecked replay still reads the pixels but skips
    // this comparison.
    call->Check = [read, expected, bytes] { return !expected || memcmp(read, expected, bytes) == 0; };
}
