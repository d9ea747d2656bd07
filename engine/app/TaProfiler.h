// CTaProfiler: the frame profiler for code that brackets its work with Start
// and Stop. Per frame it records a tree of timed chunks (512 at most, nested
// 32 deep), keeps per-slot statistics over the last eight frames and draws
// the chunks of the last completed frame as coloured bars over the game
// view. The application initialises it at start-up and resets it at the
// start of every update; the rest is for game code.
//
// Time is counted in microseconds of a counter (the system's monotonic clock
// unless a test injects one), so a chunk's 32-bit time spans 71 minutes.
// Everything lives in the object: nothing is allocated after construction,
// and Start and Stop read the counter once each.
//
// Nesting deeper than 32 open chunks is counted but not recorded (the
// matching Stops only uncount it), and a Stop with nothing open does
// nothing, so unbalanced brackets never write outside the stack.
// Process-wide, created on first use. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaSingleton.h"
#include "math/TaColor.h"

class ITaTimerClock;

class CTaProfiler : public CTaSingleton<CTaProfiler>
{
    friend class CTaSingleton<CTaProfiler>;

public:
    static constexpr uint32_t PROFILE_BAR_HEIGHT = 10;    // pixels per nesting level
    static constexpr uint32_t PROFILE_BAR_TIME = 33332;   // microseconds across the screen width
    static constexpr uint32_t PROFILE_ORIGIN_X = 5;       // pixel origin of the bars
    static constexpr uint32_t PROFILE_ORIGIN_Y = 40;
    static constexpr uint32_t SLOT_COUNT = 32;
    static constexpr uint32_t FRAME_COUNT = 8;
    static constexpr uint32_t CHUNK_COUNT = 512;
    static constexpr uint32_t STACK_DEPTH = 32;
    static constexpr uint32_t NAME_LENGTH = 32;           // 31 characters and the terminator

    // A time and a number of calls.
    struct STimeCalls
    {
        uint32_t Time = 0;
        uint32_t Calls = 0;
    };
    struct SSlot
    {
        CTaRGB<float> Colour = CTaRGB<float>(0, 0, 0);
        char Name[NAME_LENGTH] = {};
        STimeCalls Maximum;
        STimeCalls Total;                   // over the eight history entries
        STimeCalls History[FRAME_COUNT];    // one per ring frame
    };
    // One timed bracket; times are ticks since its frame's start (low 32 bits).
    struct SChunk
    {
        uint32_t Start = 0;
        uint32_t End = 0;
        uint16_t Slot = 0;
        uint16_t Depth = 0;   // nesting level when it started
        uint32_t Value = 0;   // the caller's
    };
    struct SFrame
    {
        uint64_t Start = 0;
        uint64_t End = 0;
        SChunk Chunks[CHUNK_COUNT];
        uint32_t ChunkCount = 0;
        STimeCalls Slots[SLOT_COUNT];   // accumulated in this frame
    };
    // One quad of Draw, in pixels (origin top left, y down).
    struct SDrawQuad
    {
        float Left, Top, Right, Bottom;
        CTaRGB<float> Colour;
    };
    // Receives Draw's quads in drawing order.
    class IDrawQuadSink
    {
    public:
        virtual ~IDrawQuadSink() = default;
        virtual void Quad(const SDrawQuad& quad) = 0;
    };

    CTaProfiler(const CTaProfiler&) = delete;
    CTaProfiler& operator=(const CTaProfiler&) = delete;
    virtual ~CTaProfiler() = default;

    // Zeroes the 32 slots (colours, names, statistics) and the 8 frames.
    void Initialize();
    void Release() {}
    // Zeroes the 8 frames and every slot's statistics; names and colours stay.
    void Reset();

    // Moves to the next ring frame, folding what that frame held into the
    // statistics.
    void FrameBegin();
    // Ends the current frame; Draw shows it from now on.
    void FrameEnd();
    // Opens a chunk of `slot` (nothing for 32 or more); the 513th of a frame
    // reuses chunk 0.
    void Start(unsigned slot, unsigned value = 0);
    // Closes the innermost open chunk and adds its time and one call to
    // `slot` (nothing for 32 or more).
    void Stop(unsigned slot);

    // The slot's ticks accumulated in the current frame; 0 for 32 or more.
    unsigned GetTime(unsigned slot) const { return slot < SLOT_COUNT ? m_Frames[m_uCurrentFrame].Slots[slot].Time : 0; }
    // Keeps at most 31 characters; the colour comes from the CRC-32 of the
    // whole name (red the lowest byte, green the next, blue the third).
    void SetName(unsigned slot, const char* name);
    void SetColor(unsigned slot, const CTaRGB<float>& colour);

    // Draws the last completed frame into the current render target (the
    // caller is inside a scene), sized to the display window; nothing when
    // that frame holds no chunk.
    void Draw();
    // The quads Draw would draw for a window `width` pixels wide.
    void GetDrawQuads(unsigned width, IDrawQuadSink& sink) const;
    // Produces no output.
    void Report() {}

    // The counter behind the times: null is the system's monotonic clock.
    // Its ticks are turned into microseconds.
    void SetClock(const ITaTimerClock* clock);

    const SSlot& GetSlot(unsigned slot) const { return m_Slots[slot < SLOT_COUNT ? slot : 0]; }
    const SFrame& GetFrame(unsigned frame) const { return m_Frames[frame % FRAME_COUNT]; }
    unsigned GetCurrentFrame() const { return m_uCurrentFrame; }
    unsigned GetLastFrame() const { return m_uLastFrame; }
    // Open chunks, those nested past 32 included.
    int GetDepth() const { return m_iDepth; }

protected:
    CTaProfiler();
    // The slots whose total calls are not 0, by total time ascending; true.
    bool SortProfilesBar(unsigned* indices, unsigned* count) const;

private:
    // The counter in microseconds.
    uint64_t ReadCounter() const;

    SSlot m_Slots[SLOT_COUNT];
    SFrame m_Frames[FRAME_COUNT];
    uint32_t m_aStack[STACK_DEPTH] = {};
    int32_t m_iDepth = 0;
    uint32_t m_uCurrentFrame = 0;
    uint32_t m_uLastFrame = 0;
    const ITaTimerClock* m_pClock = nullptr;
    int64_t m_iFrequency = 1;
};
