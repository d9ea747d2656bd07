/*
 * Times nested sections of a frame by slot and draws the last finished frame as rows of coloured
 * bars. FrameBegin takes the next place in a ring of frames, Start and Stop pairs fill its chunks
 * and slot sums, and FrameEnd makes it the frame that Draw shows. A slot's history, total and
 * maximum take in a frame only when its ring place is reused, so they lag behind the bars.
 * SortProfilesBar works from those totals, GetDrawQuads from the chunks.
 */
#include "app/TaProfiler.h"

#include <algorithm>
#include <cstring>

#include "core/TaChecksum.h"
#include "core/TaTimer.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaShader.h"

namespace
{

constexpr int64_t kMicrosecondsPerSecond = 1000000;

}  // namespace

CTaProfiler::CTaProfiler() { SetClock(nullptr); }

void CTaProfiler::SetClock(const ITaTimerClock* clock)
{
    // The pointer is kept for later reads, so a clock passed in must stay alive until another is
    // set.
    m_pClock = clock ? clock : TaGetSystemTimerClock();
    // At least 1, because ReadCounter divides by it.
    m_iFrequency = std::max<int64_t>(1, m_pClock->GetFrequency());
}

uint64_t CTaProfiler::ReadCounter() const
{
    // Converts clock ticks to microseconds. At 10,000,000 ticks a second, counter 25,000,003 gives
    // 2 whole seconds, 2,000,000, plus 5,000,003 * 1,000,000 / 10,000,000 = 500,000, so 2,500,000.
    // Multiplying the whole counter first would overflow 64 bits after about ten days at that
    // rate.
    const int64_t counter = m_pClock->GetCounter();
    // A nanosecond clock needs just one division.
    if (m_iFrequency == 1000 * kMicrosecondsPerSecond)
        return uint64_t(counter / 1000);
    // Whole seconds and the rest apart, so that no product overflows.
    return uint64_t((counter / m_iFrequency) * kMicrosecondsPerSecond +
                    (counter % m_iFrequency) * kMicrosecondsPerSecond / m_iFrequency);
}

void CTaProfiler::Initialize()
{
    // Replaces whole slots, names and colours included, so SetName and SetColor belong after this
    // call.
    for (SSlot& slot : m_Slots)
        slot = SSlot();
    for (SFrame& frame : m_Frames)
        frame = SFrame();
}

void CTaProfiler::Reset()
{
    for (SSlot& slot : m_Slots)
    {
        // Unlike Initialize, the slot's name and colour survive; only measurements are cleared.
        slot.Maximum = STimeCalls();
        slot.Total = STimeCalls();
        std::fill(std::begin(slot.History), std::end(slot.History), STimeCalls());
    }
    for (SFrame& frame : m_Frames)
        frame = SFrame();
}

void CTaProfiler::FrameBegin()
{
    m_uCurrentFrame = (m_uCurrentFrame + 1) % FRAME_COUNT;
    SFrame& frame = m_Frames[m_uCurrentFrame];
    frame.Start = ReadCounter();
    frame.ChunkCount = 0;
    for (unsigned s = 0; s < SLOT_COUNT; ++s)
    {
        SSlot& slot = m_Slots[s];
        // This ring place still holds the sums of the frame that used it a full round ago. They
        // must be moved into the slot before being cleared below.
        const STimeCalls recycled = frame.Slots[s];
        // Time decides; the call count is that of the slowest frame, not the highest count seen.
        if (slot.Maximum.Time < recycled.Time)
            slot.Maximum = recycled;
        slot.History[m_uCurrentFrame] = recycled;
        // Summed afresh from the history, which already contains the recycled entry, so the total
        // covers exactly the entries held.
        slot.Total = STimeCalls();
        for (const STimeCalls& entry : slot.History)
        {
            slot.Total.Time += entry.Time;
            slot.Total.Calls += entry.Calls;
        }
        frame.Slots[s] = STimeCalls();
    }
    // Sections left open by the previous frame are dropped; their chunks belong to another frame.
    m_iDepth = 0;
}

void CTaProfiler::FrameEnd()
{
    m_Frames[m_uCurrentFrame].End = ReadCounter();
    // Published only once the frame is complete, so drawing during the next frame does not pick up
    // half-filled chunks.
    m_uLastFrame = m_uCurrentFrame;
}

void CTaProfiler::Start(unsigned slot, unsigned value)
{
    if (slot >= SLOT_COUNT)
        return;
    if (m_iDepth >= int32_t(STACK_DEPTH))
    {
        // Too deep to record: only counted, so that the matching Stops pair up.
        ++m_iDepth;
        return;
    }
    SFrame& frame = m_Frames[m_uCurrentFrame];
    uint32_t index = 0;
    if (frame.ChunkCount < CHUNK_COUNT)
        index = frame.ChunkCount++;
    SChunk& chunk = frame.Chunks[index];
    // Stored before the increment: an outermost section gets depth 0, the top row of bars.
    chunk.Depth = uint16_t(m_iDepth);
    m_aStack[m_iDepth++] = index;
    chunk.Slot = uint16_t(slot);
    chunk.Value = value;
    // Read last, so the bookkeeping above is not charged to the section. Relative to the frame
    // start, 32 bits of microseconds last about 71 minutes.
    chunk.Start = uint32_t(ReadCounter() - frame.Start);
}

void CTaProfiler::Stop(unsigned slot)
{
    // A Stop without an open section is ignored.
    if (slot >= SLOT_COUNT || m_iDepth <= 0)
        return;
    // Above the limit the innermost Start stored no chunk, so there is nothing to close. At
    // exactly STACK_DEPTH the top stack entry is a recorded one.
    if (m_iDepth > int32_t(STACK_DEPTH))
    {
        --m_iDepth;
        return;
    }
    SFrame& frame = m_Frames[m_uCurrentFrame];
    // The chunk comes from the stack, not from the slot argument, so Stops must mirror Starts in
    // reverse order with the same slots.
    SChunk& chunk = frame.Chunks[m_aStack[--m_iDepth]];
    chunk.End = uint32_t(ReadCounter() - frame.Start);
    STimeCalls& accumulated = frame.Slots[slot];
    accumulated.Calls += 1;
    // Inclusive time: what nested sections took is also part of the outer one.
    accumulated.Time += chunk.End - chunk.Start;
}

void CTaProfiler::SetName(unsigned slot, const char* name)
{
    if (slot >= SLOT_COUNT || !name)
        return;
    SSlot& entry = m_Slots[slot];
    const size_t length = std::strlen(name);
    // Leaves room for the terminating zero; longer names are cut.
    const size_t kept = std::min<size_t>(length, NAME_LENGTH - 1);
    std::memcpy(entry.Name, name, kept);
    entry.Name[kept] = 0;
    CTaCRC32 crc;
    // Computed over the full name, so names cut to the same text can still get different colours,
    // and a name keeps its colour between runs. A value ending in 0080FF gives red 1.0, green 128
    // / 255 = 0.5 and blue 0. This overwrites an earlier SetColor.
    const uint32_t value = crc.CrcAdd(name, uint32_t(length));
    entry.Colour = CTaRGB<float>(float(value & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                                 float((value >> 16) & 0xFF) / 255.0f);
}

void CTaProfiler::SetColor(unsigned slot, const CTaRGB<float>& colour)
{
    if (slot < SLOT_COUNT)
        m_Slots[slot].Colour = colour;
}

bool CTaProfiler::SortProfilesBar(unsigned* indices, unsigned* count) const
{
    // The caller's array needs room for SLOT_COUNT entries, as every slot may have calls.
    unsigned n = 0;
    for (unsigned s = 0; s < SLOT_COUNT; ++s)
        if (m_Slots[s].Total.Calls != 0)
            indices[n++] = s;
    // Ascending, so the most expensive slot comes last.
    std::sort(indices, indices + n,
              [this](unsigned a, unsigned b) { return m_Slots[a].Total.Time < m_Slots[b].Total.Time; });
    *count = n;
    return true;
}

void CTaProfiler::GetDrawQuads(unsigned width, IDrawQuadSink& sink) const
{
    const SFrame& frame = m_Frames[m_uLastFrame];
    if (frame.ChunkCount == 0)
        return;
    // The counter already counts microseconds.
    const uint32_t ticksPerMicrosecond = 1;
    // Maps frame time to pixels: a section lasting PROFILE_BAR_TIME is as wide as the given width.
    auto x = [&](uint32_t ticks) {
        return float(width) * float(ticks / ticksPerMicrosecond) / float(PROFILE_BAR_TIME) + float(PROFILE_ORIGIN_X);
    };
    for (uint32_t i = 0; i < frame.ChunkCount; ++i)
    {
        const SChunk& chunk = frame.Chunks[i];
        const float top = float(PROFILE_ORIGIN_Y + PROFILE_BAR_HEIGHT * chunk.Depth);
        sink.Quad({x(chunk.Start), top, x(chunk.End), top + float(PROFILE_BAR_HEIGHT), m_Slots[chunk.Slot].Colour});
    }
    // A tick about every millisecond of the 33 across the screen, red each fifth.
    const unsigned n = width / 33;
    for (unsigned i = 0; i <= n; ++i)
    {
        const float left = float(PROFILE_ORIGIN_X + i * n);
        const CTaRGB<float> colour = i % 5 == 0 ? CTaRGB<float>(1, 0, 0) : CTaRGB<float>(1, 1, 1);
        // One pixel wide, in the ten pixels above the first row of bars.
        sink.Quad({left, float(PROFILE_ORIGIN_Y - 10), left + 1.0f, float(PROFILE_ORIGIN_Y), colour});
    }
}

namespace
{

// Draws each quad as two triangles inside its own begin, pass and end of the
// solid primitive effect.
class CProfilerQuadDrawer : public CTaProfiler::IDrawQuadSink
{
public:
    CProfilerQuadDrawer(CTaShader& shader, const char* technique, const char* colour)
        : m_shader(shader), m_technique(technique), m_colour(colour)
    {
    }

    void Quad(const CTaProfiler::SDrawQuad& quad) override
    {
        CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
        m_shader.SetTechnique(m_technique);
        m_shader.SetVector(m_colour, CTaRGBA<float>(quad.Colour, 1.0f));
        m_shader.Begin();
        m_shader.BeginPass(0);
        // The effect multiplies the vertex colour by DiffuseColor: white
        // vertices leave the bar its slot's colour.
        const CTaRGB<float> white(1, 1, 1);
        const CTaVector2 topLeft(quad.Left, quad.Top), topRight(quad.Right, quad.Top);
        const CTaVector2 bottomLeft(quad.Left, quad.Bottom), bottomRight(quad.Right, quad.Bottom);
        // Both triangles share the diagonal from top right to bottom left and have the same
        // winding.
        driver->RenderTriangle2(topLeft, topRight, bottomLeft, white);
        driver->RenderTriangle2(bottomLeft, topRight, bottomRight, white);
        m_shader.EndPass();
        m_shader.End();
    }

private:
    CTaShader& m_shader;
    const char* m_technique;
    const char* m_colour;
};

}  // namespace

void CTaProfiler::Draw()
{
    if (m_Frames[m_uLastFrame].ChunkCount == 0)
        return;
    CTaShader* shader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("primitive_solid.fx"));
    if (!shader)
        return;
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    const unsigned width = window->GetWidth();
    const unsigned height = window->GetHeight();
    // Both sizes are divisors in the matrix below. At 1280 by 720, pixel (640, 720) becomes x =
    // 640 * 2 / 1280 - 1 = 0 and y = -720 * 2 / 720 + 1 = -1, the middle of the bottom edge.
    if (width == 0 || height == 0)
        return;
    // Pixels (origin top left, y down) to clip space, row vectors.
    const CTaMatrix44 pixels(2.0f / float(width), 0, 0, 0, 0, -2.0f / float(height), 0, 0, 0, 0, 0.01f, 0, -1.0f,
                             1.0f, 0, 1.0f);
    const char* technique = shader->GetTechniqueHandle("DefaultTechnique");
    shader->SetTechnique(technique);
    shader->SetMatrix(shader->GetParameterHandle("mWorldViewProjection"), &pixels);

    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // The bars lie over the finished picture, so depth, stencil and scissor settings left by
    // earlier drawing must not clip them. Draw does not put the previous states back, so later
    // drawing has to set its own.
    driver->SetCullModeNone();
    driver->DisableZ();
    driver->SetFillMode(TA_FILL_SOLID);
    driver->SetBlendNone();
    driver->SetTexturePointSampling(0, false);
    driver->ResetStencilWrite();
    driver->DisableScissorTest();

    // GetDrawQuads decides the geometry and the drawer only renders it, so another sink can
    // receive the same quads without a display.
    CProfilerQuadDrawer drawer(*shader, technique, shader->GetParameterHandle("DiffuseColor"));
    GetDrawQuads(width, drawer);
}
