// The nine kinds of input condition over scripted values and clock times:
// thresholds on both sides, bash tolerance, combo windows, focus holds,
// auto-repeat timing, chords; and the kinds that must not read past what
// they have (a combo without keys, a repeat of rate 0).
#include "interaction/TaInputTestSupport.h"

#include <cmath>
#include <vector>

#include "interaction/TaInput.h"

namespace input_condition_tests
{
using namespace ta_input_test;

using InputConditions = InputFixture;

TEST_F(InputConditions, SimpleKindsCompareNowAndOneFrameAgoWithTheThreshold)
{
    struct SCase
    {
        CTaInput::EType Kind;
        float Threshold;
        float Previous;
        float Now;
        bool Expected;
    };
    const SCase cases[] = {
        {CTaInput::TYPE_JUST_PRESSED, 0.5f, 0.4f, 0.5f, true},
        {CTaInput::TYPE_JUST_PRESSED, 0.5f, 0.5f, 0.9f, false},
        {CTaInput::TYPE_JUST_PRESSED, -0.5f, 0.0f, -0.6f, true},
        {CTaInput::TYPE_JUST_PRESSED, -0.5f, -0.6f, -0.7f, false},
        {CTaInput::TYPE_JUST_PRESSED, 0.5f, 0.0f, -0.7f, false},
        {CTaInput::TYPE_PRESSED, 0.5f, 0.0f, -0.7f, true},
        {CTaInput::TYPE_PRESSED, 0.5f, 0.0f, 0.7f, true},
        {CTaInput::TYPE_PRESSED, 0.5f, 0.9f, 0.4f, false},
        {CTaInput::TYPE_RELEASED, 0.5f, 0.0f, -0.7f, true},
        {CTaInput::TYPE_RELEASED, 0.5f, 0.0f, 0.7f, false},
        {CTaInput::TYPE_JUST_RELEASED, 0.5f, 0.7f, 0.4f, true},
        {CTaInput::TYPE_JUST_RELEASED, 0.5f, 0.4f, 0.3f, false},
        // No special case for a negative threshold: -0.2 is not at or below -0.5.
        {CTaInput::TYPE_JUST_RELEASED, -0.5f, -0.7f, -0.2f, false},
        {CTaInput::TYPE_JUST_RELEASED, -0.5f, 0.0f, -0.6f, true},
    };
    for (const SCase& c : cases)
    {
        CTaInput* input = nullptr;
        switch (c.Kind)
        {
        case CTaInput::TYPE_PRESSED:
            input = m_manager->CreateInputPressed(Pad0(), kLeftThumbX, c.Threshold);
            break;
        case CTaInput::TYPE_RELEASED:
            input = m_manager->CreateInputReleased(Pad0(), kLeftThumbX, c.Threshold);
            break;
        case CTaInput::TYPE_JUST_PRESSED:
            input = m_manager->CreateInputJustPressed(Pad0(), kLeftThumbX, c.Threshold);
            break;
        default:
            input = m_manager->CreateInputJustReleased(Pad0(), kLeftThumbX, c.Threshold);
            break;
        }
        ASSERT_EQ(c.Kind, input->GetType());
        SetStick(c.Previous);
        Frame(0.0);
        SetStick(c.Now);
        Frame(16.0);
        const float now = m_driver->GetDeviceState(Pad0(), kLeftThumbX);
        EXPECT_EQ(c.Expected, input->IsTrue())
            << "kind " << c.Kind << " t " << c.Threshold << " p " << c.Previous << " v " << c.Now;
        EXPECT_FLOAT_EQ(c.Expected ? now : 0.0f, input->GetValue());
        m_manager->DestroyInput(input);
    }
    EXPECT_EQ(0, m_manager->GetInputCount());
}

TEST_F(InputConditions, BashHoldsWhileReleasesComeWithinTheTolerance)
{
    CTaInput* bash = m_manager->CreateInputBash(Keyboard(), kEntryA, 0.5f, 300.0f);
    struct SStep
    {
        double Ms;
        bool Down;
        bool Expected;
    };
    const SStep steps[] = {
        {1000, true, false}, {1100, false, true},  // first release
        {1200, true, true},  {1350, false, true},  // 250 ms after the first
        {1500, false, true}, {1650, false, true},  // 300 ms after: still held
        {1651, false, false},                       // 301 ms after: dropped
        {1700, true, false}, {1750, false, true},
    };
    for (const SStep& s : steps)
    {
        m_backend.SetKey(kScanA, s.Down);
        Frame(s.Ms);
        EXPECT_EQ(s.Expected, bash->IsTrue()) << "at " << s.Ms << " ms";
        EXPECT_EQ(s.Expected ? 1.0f : 0.0f, bash->GetValue());
    }
}

TEST_F(InputConditions, ComboIsTrueOnTheLastReleaseWithinItsWindowAndRestartsAfterIt)
{
    CTaArray<CTaInputJustReleased*> keys;
    keys.Add(static_cast<CTaInputJustReleased*>(m_manager->CreateInputJustReleased(Keyboard(), kEntryA, 0.5f)));
    keys.Add(static_cast<CTaInputJustReleased*>(m_manager->CreateInputJustReleased(Keyboard(), kEntryB, 0.5f)));
    auto* combo = static_cast<CTaInputCombo*>(m_manager->CreateInputCombo(Keyboard(), keys, 500.0f));

    // Keys go down, A comes up at 1000 ms and B at `bAt`; the combo's frames.
    auto run = [&](double bAt, bool expected)
    {
        m_backend.SetKey(kScanA, true);
        m_backend.SetKey(kScanB, true);
        Frame(900.0);
        m_backend.SetKey(kScanA, false);
        Frame(1000.0);
        EXPECT_FALSE(combo->IsTrue());
        EXPECT_TRUE(combo->IsInSequence());
        Frame(1000.0 + (bAt - 1000.0) / 2);
        m_backend.SetKey(kScanB, false);
        Frame(bAt);
        EXPECT_EQ(expected, combo->IsTrue()) << "B released at " << bAt;
        EXPECT_FALSE(combo->IsInSequence()) << "B released at " << bAt;
        Frame(bAt + 10.0);
        EXPECT_FALSE(combo->IsTrue());
    };
    run(1400.0, true);
    // 600 ms after A the sequence starts over before B is tested: B's release
    // is then looked for as A and does not count.
    m_clock.SetMilliseconds(0);
    CTaTimer::GetInstance()->SetClock(&m_clock);
    run(1600.0, false);

    // Releasing B first does nothing; the keys must come in order.
    m_backend.SetKey(kScanB, true);
    Frame(3000.0);
    m_backend.SetKey(kScanB, false);
    Frame(3016.0);
    EXPECT_FALSE(combo->IsInSequence());
}

TEST_F(InputConditions, ComboWithoutKeysIsNeverTrueAndReadsNothing)
{
    auto* combo = static_cast<CTaInputCombo*>(
        m_manager->CreateInputCombo(Keyboard(), CTaArray<CTaInputJustReleased*>(), 500.0f));
    for (int frame = 0; frame < 5; ++frame)
    {
        m_backend.SetKey(kScanA, frame % 2 == 0);
        Frame(1000.0 + frame * 100.0);
        EXPECT_FALSE(combo->IsTrue());
        EXPECT_FALSE(combo->IsInSequence());
    }
}

TEST_F(InputConditions, FocusFiresOnceAfterTheMinimumHoldOrOnTheReleaseAfterIt)
{
    CTaInput* onDown = m_manager->CreateInputFocus(Keyboard(), kEntryA, 0.5f, 1000.0f, INPUT_FOCUS_TRIGGER_ON_DOWN);
    CTaInput* onUp = m_manager->CreateInputFocus(Keyboard(), kEntryA, 0.5f, 1000.0f, INPUT_FOCUS_TRIGGER_ON_UP);
    // Frames of 100 ms: the key held for `held` frames, then released for two.
    auto hold = [&](int held, std::vector<int>& downFrames, std::vector<int>& upFrames)
    {
        int frame = 0;
        for (int i = 0; i < held + 2; ++i, ++frame)
        {
            m_backend.SetKey(kScanA, i < held);
            Frame(1000.0 + frame * 100.0, 0.1f);
            if (onDown->IsTrue())
                downFrames.push_back(i);
            if (onUp->IsTrue())
                upFrames.push_back(i);
        }
    };
    std::vector<int> down;
    std::vector<int> up;
    hold(25, down, up);
    // Held 1,000 ms on the tenth held frame (0.1 s x 1000 added per frame).
    EXPECT_EQ(std::vector<int>({9}), down);
    EXPECT_EQ(std::vector<int>({25}), up);

    down.clear();
    up.clear();
    hold(5, down, up);  // too short: nothing
    EXPECT_TRUE(down.empty());
    EXPECT_TRUE(up.empty());

    down.clear();
    up.clear();
    hold(12, down, up);  // a new full hold fires again
    EXPECT_EQ(std::vector<int>({9}), down);
    EXPECT_EQ(std::vector<int>({12}), up);
}

TEST_F(InputConditions, RepeatFiresAfterTheDelayThenAtTheRateNeverOnThePressFrame)
{
    CTaInput* repeat = m_manager->CreateInputRepeat(Keyboard(), kEntryA, 0.5f, 0.1f);
    std::vector<int> fired;
    double ms = 1000.0;
    for (int frame = 0; frame < 90; ++frame)
    {
        m_backend.SetKey(kScanA, frame >= 10);  // down on frame 10
        ms += 1000.0 / 60.0;
        Frame(ms);
        if (repeat->IsTrue())
            fired.push_back(frame);
    }
    ASSERT_GE(fired.size(), 6u);
    // About 0.5 s (30 frames) after the press frame, then about every 0.1 s.
    EXPECT_GE(fired[0] - 10, 30);
    EXPECT_LE(fired[0] - 10, 31);
    for (size_t i = 1; i < fired.size(); ++i)
    {
        EXPECT_GE(fired[i] - fired[i - 1], 6) << i;
        EXPECT_LE(fired[i] - fired[i - 1], 7) << i;
    }
}

TEST_F(InputConditions, RepeatWithoutDelayFiresOnTheNextFrameEvenAfterARelease)
{
    auto* repeat = static_cast<CTaInputRepeat*>(m_manager->CreateInputRepeat(Keyboard(), kEntryA, 0.0f, 0.1f));
    EXPECT_EQ(0.0f, repeat->GetDelay());
    EXPECT_FLOAT_EQ(0.1f, repeat->GetRate());
    m_backend.SetKey(kScanA, true);
    Frame(1000.0);
    EXPECT_FALSE(repeat->IsTrue());  // the press frame
    m_backend.SetKey(kScanA, false);
    Frame(1016.0);
    EXPECT_TRUE(repeat->IsTrue());
    Frame(1032.0);
    EXPECT_FALSE(repeat->IsTrue());
}

TEST_F(InputConditions, RepeatOfRateZeroFiresOnEveryFrameWhileHeld)
{
    auto* repeat = static_cast<CTaInputRepeat*>(m_manager->CreateInputRepeat(Keyboard(), kEntryA, 0.1f, 1.0f));
    repeat->SetRate(0.0f);
    std::vector<bool> fired;
    for (int frame = 0; frame < 20; ++frame)
    {
        m_backend.SetKey(kScanA, frame < 16);
        Frame(1000.0 + frame * 50.0, 0.05f);
        fired.push_back(repeat->IsTrue());
    }
    // Press frame 0; the delay passes on frame 3 (0.15 s > 0.1 s); then every
    // frame until the release on frame 16.
    for (int frame = 0; frame < 20; ++frame)
        EXPECT_EQ(frame >= 3 && frame < 16, fired[frame]) << "frame " << frame;
}

TEST_F(InputConditions, MultiIsAChordAndWithoutControlsAlwaysTrue)
{
    CTaArray<uint32_t> chord;
    chord.Add(kEntryA);
    chord.Add(kEntryB);
    CTaInput* multi = m_manager->CreateInputMulti(Keyboard(), chord);
    CTaInput* empty = m_manager->CreateInputMulti(Keyboard(), CTaArray<uint32_t>());
    struct SStep
    {
        bool A;
        bool B;
        bool Expected;
    };
    const SStep steps[] = {{false, false, false}, {true, false, false}, {true, true, true},
                           {false, true, false},  {true, true, true},   {false, false, false}};
    double ms = 1000.0;
    for (const SStep& s : steps)
    {
        m_backend.SetKey(kScanA, s.A);
        m_backend.SetKey(kScanB, s.B);
        Frame(ms += 16.0);
        EXPECT_EQ(s.Expected, multi->IsTrue()) << s.A << s.B;
        EXPECT_EQ(s.Expected ? 1.0f : 0.0f, multi->GetValue());
        EXPECT_TRUE(empty->IsTrue());
    }
}

} // namespace input_condition_tests
