// The frame profiler on a counter the test drives: chunks and their reuse,
// slots out of range, names and their colours, nesting past the stack and
// unbalanced stops, the eight-frame statistics, the conversion to
// microseconds, and the drawing: its quads, its calls on the recording
// device and its pixels on llvmpipe.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/TaProfiler.h"
#include "core/TaChecksum.h"
#include "core/TaTimer.h"
#include "app/TaAppDrawTestSupport.h"
#include "render/TaRenderTexture.h"

namespace ta_profiler_tests
{

// A counter set by the test.
class CTestClock : public ITaTimerClock
{
public:
    explicit CTestClock(int64_t frequency = 1000000) : m_frequency(frequency) {}
    int64_t GetCounter() const override { return m_now; }
    int64_t GetFrequency() const override { return m_frequency; }
    void Set(int64_t now) { m_now = now; }
    void Advance(int64_t ticks) { m_now += ticks; }

private:
    int64_t m_now = 0;
    int64_t m_frequency;
};

class Profiler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        P()->SetClock(&m_clock);
        P()->Initialize();
    }
    void TearDown() override { CTaProfiler::DeleteInstance(); }
    static CTaProfiler* P() { return CTaProfiler::GetInstance(); }
    static const CTaProfiler::SFrame& Current() { return P()->GetFrame(P()->GetCurrentFrame()); }

    CTestClock m_clock;
};

TEST_F(Profiler, ChunksNestAndTheirTimeGoesToTheSlotThatStops)
{
    m_clock.Set(1000);
    P()->FrameBegin();
    m_clock.Set(1010);
    P()->Start(2, 7);
    m_clock.Set(1030);
    P()->Start(3, 8);
    m_clock.Set(1070);
    P()->Stop(3);
    m_clock.Set(1100);
    P()->Stop(4);  // closes the chunk of slot 2, counted for slot 4
    P()->FrameEnd();

    const CTaProfiler::SFrame& frame = Current();
    ASSERT_EQ(2u, frame.ChunkCount);
    struct SExpected
    {
        uint32_t start, end;
        uint16_t slot, depth;
        uint32_t value;
    };
    const SExpected expected[] = {{10, 100, 2, 0, 7}, {30, 70, 3, 1, 8}};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].start, frame.Chunks[i].Start);
        EXPECT_EQ(expected[i].end, frame.Chunks[i].End);
        EXPECT_EQ(expected[i].slot, frame.Chunks[i].Slot);
        EXPECT_EQ(expected[i].depth, frame.Chunks[i].Depth);
        EXPECT_EQ(expected[i].value, frame.Chunks[i].Value);
    }
    EXPECT_EQ(0u, P()->GetTime(2));
    EXPECT_EQ(40u, P()->GetTime(3));
    EXPECT_EQ(90u, P()->GetTime(4));
    EXPECT_EQ(1u, frame.Slots[4].Calls);
    EXPECT_EQ(P()->GetCurrentFrame(), P()->GetLastFrame());
    EXPECT_EQ(1000u, frame.Start);
    EXPECT_EQ(1100u, frame.End);
}

TEST_F(Profiler, The513thStartReusesChunkZero)
{
    P()->FrameBegin();
    for (unsigned i = 0; i < 513; ++i)
    {
        P()->Start(1, i);
        m_clock.Advance(1);
        P()->Stop(1);
    }
    const CTaProfiler::SFrame& frame = Current();
    EXPECT_EQ(512u, frame.ChunkCount);
    EXPECT_EQ(512u, frame.Chunks[0].Value);  // overwritten by the 513th
    EXPECT_EQ(512u, frame.Chunks[0].Start);
    EXPECT_EQ(511u, frame.Chunks[511].Value);
    EXPECT_EQ(513u, P()->GetTime(1));
}

TEST_F(Profiler, SlotsFrom32OnAreIgnored)
{
    P()->FrameBegin();
    P()->Start(32, 1);
    m_clock.Advance(5);
    P()->Stop(32);
    P()->SetName(32, "ignored");
    P()->SetColor(40, CTaRGB<float>(1, 1, 1));
    EXPECT_EQ(0u, Current().ChunkCount);
    EXPECT_EQ(0, P()->GetDepth());
    EXPECT_EQ(0u, P()->GetTime(32));
    EXPECT_EQ(0u, P()->GetTime(0xFFFFFFFFu));
    // Slot 31 is the last one that counts.
    P()->Start(31, 1);
    m_clock.Advance(5);
    P()->Stop(31);
    EXPECT_EQ(5u, P()->GetTime(31));
}

TEST_F(Profiler, NamesKeep31CharactersAndTakeTheirColourFromTheWholeName)
{
    const char* const names[] = {"0123456789012345678901234567890123456789", "render", ""};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        P()->SetName(5, name);
        const CTaProfiler::SSlot& slot = P()->GetSlot(5);
        EXPECT_EQ(std::string(name).substr(0, 31), slot.Name);
        CTaCRC32 crc;
        const uint32_t value = crc.CrcAdd(name, uint32_t(std::strlen(name)));
        EXPECT_EQ(float(value & 0xFF) / 255.0f, slot.Colour.r);
        EXPECT_EQ(float((value >> 8) & 0xFF) / 255.0f, slot.Colour.g);
        EXPECT_EQ(float((value >> 16) & 0xFF) / 255.0f, slot.Colour.b);
    }
    // The first 31 characters alone would give another colour.
    P()->SetName(6, "0123456789012345678901234567890");
    EXPECT_STREQ(P()->GetSlot(5).Name, "");
    P()->SetName(5, names[0]);
    EXPECT_STREQ(P()->GetSlot(5).Name, P()->GetSlot(6).Name);
    const CTaRGB<float>& whole = P()->GetSlot(5).Colour;
    const CTaRGB<float>& kept = P()->GetSlot(6).Colour;
    EXPECT_FALSE(whole.r == kept.r && whole.g == kept.g && whole.b == kept.b);
    // Reset keeps names and colours.
    P()->Reset();
    EXPECT_STREQ("0123456789012345678901234567890", P()->GetSlot(5).Name);
    P()->Initialize();
    EXPECT_STREQ("", P()->GetSlot(5).Name);
}

// Nesting past 32 is counted, not recorded, and the matching stops only
// uncount it; a stop with nothing open does nothing.
TEST_F(Profiler, UnbalancedBracketsStayInsideTheStack)
{
    P()->FrameBegin();
    P()->Stop(1);  // nothing open
    EXPECT_EQ(0, P()->GetDepth());
    EXPECT_EQ(0u, P()->GetTime(1));
    for (unsigned i = 0; i < 40; ++i)
    {
        P()->Start(i % 32, i);
        m_clock.Advance(1);
    }
    EXPECT_EQ(40, P()->GetDepth());
    EXPECT_EQ(32u, Current().ChunkCount);
    EXPECT_EQ(31u, Current().Chunks[31].Depth);
    for (unsigned i = 0; i < 8; ++i)
        P()->Stop(9);  // the eight too deep: uncounted only
    EXPECT_EQ(32, P()->GetDepth());
    EXPECT_EQ(0u, P()->GetTime(9));
    for (unsigned i = 0; i < 32; ++i)
        P()->Stop(9);
    EXPECT_EQ(0, P()->GetDepth());
    EXPECT_EQ(32u, Current().Slots[9].Calls);
    // Chunk 31 started at 31 and was the first to close, at 40.
    EXPECT_EQ(40u, Current().Chunks[31].End);
    EXPECT_EQ(40u, Current().Chunks[0].End);
    P()->Stop(9);
    EXPECT_EQ(0, P()->GetDepth());
    EXPECT_EQ(32u, Current().Slots[9].Calls);
    // The next frame starts at depth 0 whatever was left open.
    P()->Start(1, 0);
    P()->FrameBegin();
    EXPECT_EQ(0, P()->GetDepth());
}

// Frame k calls slot 3 twice for k ticks each and slot 4 k times for one
// tick. A ring frame enters the statistics when it is reused eight frames
// later; the totals cover the eight history entries.
TEST_F(Profiler, StatisticsCoverTheEightFramesOfTheRing)
{
    auto run = [&](unsigned k) {
        P()->FrameBegin();
        for (int i = 0; i < 2; ++i)
        {
            P()->Start(3, 0);
            m_clock.Advance(k);
            P()->Stop(3);
        }
        for (unsigned i = 0; i < k; ++i)
        {
            P()->Start(4, 0);
            m_clock.Advance(1);
            P()->Stop(4);
        }
        P()->FrameEnd();
    };
    for (unsigned k = 1; k <= 8; ++k)
        run(k);
    EXPECT_EQ(0u, P()->GetSlot(3).Total.Calls);  // nothing reused yet
    for (unsigned k = 9; k <= 16; ++k)
        run(k);
    P()->FrameBegin();  // folds frame 9
    // History: frames 2 to 9.
    uint32_t time3 = 0, time4 = 0, calls4 = 0;
    for (unsigned k = 2; k <= 9; ++k)
    {
        time3 += 2 * k;
        time4 += k;
        calls4 += k;
    }
    EXPECT_EQ(time3, P()->GetSlot(3).Total.Time);
    EXPECT_EQ(16u, P()->GetSlot(3).Total.Calls);
    EXPECT_EQ(time4, P()->GetSlot(4).Total.Time);
    EXPECT_EQ(calls4, P()->GetSlot(4).Total.Calls);
    EXPECT_EQ(18u, P()->GetSlot(3).Maximum.Time);
    EXPECT_EQ(2u, P()->GetSlot(3).Maximum.Calls);
    EXPECT_EQ(9u, P()->GetSlot(4).Maximum.Calls);
    EXPECT_EQ(18u, P()->GetSlot(3).History[P()->GetCurrentFrame()].Time);

    P()->Reset();
    EXPECT_EQ(0u, P()->GetSlot(3).Total.Time);
    EXPECT_EQ(0u, P()->GetSlot(3).Maximum.Time);
    EXPECT_EQ(0u, Current().ChunkCount);
}

// A profiler of the test's own, with its protected sort in reach.
class CTestProfiler : public CTaProfiler
{
public:
    using CTaProfiler::SortProfilesBar;
};

// The slots that were called within the eight frames, by total time
// ascending; a slot called for no time counts, one never called does not.
TEST_F(Profiler, TheBarOrderIsByTotalTimeOfTheCalledSlots)
{
    auto profiler = std::make_unique<CTestProfiler>();
    profiler->SetClock(&m_clock);
    profiler->Initialize();
    profiler->FrameBegin();
    const unsigned slots[][2] = {{7, 30}, {2, 10}, {9, 20}, {4, 0}};
    for (const auto& slot : slots)
    {
        profiler->Start(slot[0], 0);
        m_clock.Advance(slot[1]);
        profiler->Stop(slot[0]);
    }
    profiler->Start(11, 0);  // never stopped: no call
    profiler->FrameEnd();
    for (int i = 0; i < 8; ++i)
        profiler->FrameBegin();
    unsigned indices[CTaProfiler::SLOT_COUNT] = {};
    unsigned count = 99;
    EXPECT_TRUE(profiler->SortProfilesBar(indices, &count));
    ASSERT_EQ(4u, count);
    EXPECT_EQ((std::vector<unsigned>{4, 2, 9, 7}), std::vector<unsigned>(indices, indices + count));
}

TEST_F(Profiler, CountersOfAnyFrequencyCountMicroseconds)
{
    struct SCase
    {
        int64_t frequency, start, end;
        uint32_t micros;
    };
    const SCase cases[] = {
        {1000000000, 5000000000000, 5000000123999, 123},  // nanoseconds: / 1000
        {1000, 7, 9, 2000},                               // milliseconds
        {3, 10, 13, 1000000},                             // a second of an odd clock
        {1000000000, 0, 4294967295000, 4294967295u},      // 71 minutes fit a chunk
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        CTestClock clock(c.frequency);
        P()->SetClock(&clock);
        clock.Set(c.start);
        P()->FrameBegin();
        P()->Start(0, 0);
        clock.Set(c.end);
        P()->Stop(0);
        EXPECT_EQ(c.micros, P()->GetTime(0));
    }
    P()->SetClock(nullptr);
}

// Collects Draw's quads.
class CQuadList : public CTaProfiler::IDrawQuadSink
{
public:
    void Quad(const CTaProfiler::SDrawQuad& quad) override { Quads.push_back(quad); }
    std::vector<CTaProfiler::SDrawQuad> Quads;
};

// Two chunks (depth 0 and 1) of slots with set colours.
static void RecordTwoChunks(CTestClock& clock)
{
    CTaProfiler* p = CTaProfiler::GetInstance();
    p->SetColor(1, CTaRGB<float>(0, 1, 0));
    p->SetColor(2, CTaRGB<float>(0, 0, 1));
    clock.Set(0);
    p->FrameBegin();
    clock.Set(3333);
    p->Start(1, 0);
    clock.Set(6666);
    p->Start(2, 0);
    clock.Set(16666);
    p->Stop(2);
    clock.Set(33332);
    p->Stop(1);
    p->FrameEnd();
}

TEST_F(Profiler, DrawLaysOutBarsByDepthAndTickMarks)
{
    CQuadList empty;
    P()->GetDrawQuads(1280, empty);
    EXPECT_TRUE(empty.Quads.empty());  // no chunk: nothing at all

    RecordTwoChunks(m_clock);
    CQuadList list;
    P()->GetDrawQuads(1280, list);
    ASSERT_EQ(2u + 39u, list.Quads.size());
    auto x = [](float micros) { return 1280.0f * micros / 33332.0f + 5.0f; };
    const CTaProfiler::SDrawQuad& outer = list.Quads[0];
    EXPECT_FLOAT_EQ(x(3333), outer.Left);
    EXPECT_FLOAT_EQ(1285.0f, outer.Right);
    EXPECT_EQ(40.0f, outer.Top);
    EXPECT_EQ(50.0f, outer.Bottom);
    EXPECT_EQ(1.0f, outer.Colour.g);
    const CTaProfiler::SDrawQuad& inner = list.Quads[1];
    EXPECT_FLOAT_EQ(x(6666), inner.Left);
    EXPECT_FLOAT_EQ(x(16666), inner.Right);
    EXPECT_EQ(50.0f, inner.Top);
    EXPECT_EQ(60.0f, inner.Bottom);
    EXPECT_EQ(1.0f, inner.Colour.b);
    for (unsigned i = 0; i < 39; ++i)
    {
        SCOPED_TRACE(i);
        const CTaProfiler::SDrawQuad& tick = list.Quads[2 + i];
        EXPECT_EQ(float(5 + 38 * i), tick.Left);
        EXPECT_EQ(float(6 + 38 * i), tick.Right);
        EXPECT_EQ(30.0f, tick.Top);
        EXPECT_EQ(40.0f, tick.Bottom);
        const bool red = i % 5 == 0;
        EXPECT_EQ(1.0f, tick.Colour.r);
        EXPECT_EQ(red ? 0.0f : 1.0f, tick.Colour.g);
        EXPECT_EQ(red ? 0.0f : 1.0f, tick.Colour.b);
    }
}

// The profiler drawn into the display driver's main target.
class ProfilerDraw : public ta_app_draw_test::AppDrawFixture
{
protected:
    void StartDraw(ETaRenderBackEnd backEnd, unsigned width, unsigned height)
    {
        ASSERT_TRUE(StartWithEffects(backEnd, width, height, {"primitive_solid"}));
        CTaProfiler::GetInstance()->SetClock(&m_clock);
        CTaProfiler::GetInstance()->Initialize();
    }
    void TearDown() override
    {
        CTaProfiler::DeleteInstance();
        AppDrawFixture::TearDown();
    }

    CTestClock m_clock;
};

TEST_F(ProfilerDraw, EachQuadIsTwoTrianglesInItsOwnPassOfTheSolidEffect)
{
    StartDraw(TA_RENDER_BACKEND_RECORDING, 1280, 720);
    ClearLog();
    CTaProfiler::GetInstance()->Draw();
    EXPECT_EQ("", Log());  // no chunk: not even a state

    RecordTwoChunks(m_clock);
    ClearLog();
    CTaProfiler::GetInstance()->Draw();
    const std::string log = Log();
    EXPECT_EQ(2u * 41u, Lines(log, "DrawPrimitiveUP TRIANGLELIST 1 ").size());
    const std::vector<std::string> colours = Lines(log, "Effect primitive_solid.fx Set DiffuseColor");
    ASSERT_EQ(41u, colours.size());
    EXPECT_EQ("Effect primitive_solid.fx Set DiffuseColor = 0 1 0 1", colours[0]);
    EXPECT_EQ("Effect primitive_solid.fx Set DiffuseColor = 1 0 0 1", colours[2]);
    EXPECT_EQ("Effect primitive_solid.fx Set DiffuseColor = 1 1 1 1", colours[3]);
    EXPECT_EQ(41u, Lines(log, "Effect primitive_solid.fx Begin DefaultTechnique").size());
    EXPECT_EQ(41u, Lines(log, "Effect primitive_solid.fx BeginPass 0").size());
    EXPECT_EQ(41u, Lines(log, "Effect primitive_solid.fx EndPass").size());
    // "End" alone, not "EndPass".
    const std::vector<std::string> ends = Lines(log, "Effect primitive_solid.fx End");
    EXPECT_EQ(82u, ends.size());
    // The states, then quad after quad: its colour, begin, pass, two
    // triangles, end.
    std::vector<std::string> order;
    for (const std::string& line : Lines(log))
        if (line.compare(0, 7, "Effect ") == 0 || line.compare(0, 15, "DrawPrimitiveUP") == 0 ||
            line.compare(0, 15, "SetRenderState ") == 0)
            order.push_back(line);
    const std::vector<std::string> firstQuad = {
        "Effect primitive_solid.fx SetTechnique DefaultTechnique",
        "Effect primitive_solid.fx Set DiffuseColor = 0 1 0 1",
        "Effect primitive_solid.fx Begin DefaultTechnique flags=0x0",
        "Effect primitive_solid.fx BeginPass 0",
        "SetRenderState FILLMODE 3",
        "SetRenderState ALPHABLENDENABLE 1",
        "SetRenderState SRCBLEND 5",
        "SetRenderState DESTBLEND 6",
        "DrawPrimitiveUP TRIANGLELIST 1 20",
        "DrawPrimitiveUP TRIANGLELIST 1 20",
        "Effect primitive_solid.fx EndPass",
        "Effect primitive_solid.fx End",
    };
    ASSERT_GT(order.size(), 15u + firstQuad.size());
    EXPECT_EQ("SetRenderState SCISSORTESTENABLE 0", order[14]);
    EXPECT_EQ("SetRenderState CULLMODE 1", order[2]);
    EXPECT_EQ("SetRenderState ZENABLE 0", order[3]);
    EXPECT_EQ(firstQuad, std::vector<std::string>(order.begin() + 15, order.begin() + 15 + long(firstQuad.size())));
    const std::vector<std::string> matrices = Lines(log, "Effect primitive_solid.fx Set mWorldViewProjection");
    ASSERT_EQ(1u, matrices.size());
    EXPECT_EQ("Effect primitive_solid.fx Set mWorldViewProjection = 0.00156250002 0 0 0 0 -0.00277777785 0 0 0 0 0.00999999978 "
              "0 -1 1 0 1",
              matrices[0]);
}

// On llvmpipe: the tick marks are one pixel wide from y = 30 to 39, red
// every fifth; the bars fill their rows in their slot's colour.
TEST_F(ProfilerDraw, TicksAndBarsLandOnTheirPixels)
{
    StartDraw(TA_RENDER_BACKEND_OPENGL_HEADLESS, 1280, 720);
    RecordTwoChunks(m_clock);
    Driver()->BeginScene();
    Driver()->GetMainRenderTarget().Begin();
    Driver()->SetClearColor(0, 0, 0, 1);
    Driver()->ClearColor();
    CTaProfiler::GetInstance()->Draw();
    Driver()->EndScene();
    const std::vector<uint32_t> pixels =
        ReadPixels(Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    ASSERT_EQ(1280u * 720u, pixels.size());
    auto at = [&](int x, int y) { return pixels[size_t(y) * 1280 + size_t(x)] & 0xFFFFFFu; };
    // Ticks 34 to 38 lie past the right edge.
    for (int i = 0; i <= 33; ++i)
    {
        SCOPED_TRACE(i);
        const int x = 5 + 38 * i;
        const uint32_t colour = i % 5 == 0 ? 0xFF0000u : 0xFFFFFFu;
        EXPECT_EQ(colour, at(x, 30));
        EXPECT_EQ(colour, at(x, 39));
        EXPECT_EQ(0u, at(x, 29));
        EXPECT_EQ(0u, at(x + 1, 35));
    }
    // The outer bar (green) from x ≈ 133 to 1285, y 40 to 49; the inner one
    // (blue) below it from x ≈ 261 to 645.
    EXPECT_EQ(0x00FF00u, at(700, 40));
    EXPECT_EQ(0x00FF00u, at(700, 49));
    EXPECT_EQ(0x00FF00u, at(200, 45));
    EXPECT_EQ(0u, at(700, 50));
    EXPECT_EQ(0x0000FFu, at(300, 50));
    EXPECT_EQ(0x0000FFu, at(640, 59));
    EXPECT_EQ(0u, at(700, 55));
    EXPECT_EQ(0u, at(100, 45));
}

}  // namespace ta_profiler_tests
