/*
 * Checks the frame timer, stopwatch, random sequence, reference and memory counters and wait
 * event. Most timer tests replace real time with a clock that moves only when told to, so elapsed
 * times are known exactly; they advance it first and then call Update or Stop to have the step
 * measured. The process-wide timer is shared between tests, so the one that lends it a clock must
 * take that clock back before it ends.
 */
#include "core/TaMemCounter.h"
#include "core/TaPerformanceTimer.h"
#include "math/TaRandomValue.h"
#include "core/TaRefCount.h"
#include "core/TaThread.h"
#include "core/TaTimer.h"
#include "core/TaWaitEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace ta_timer_test
{
// A clock the test moves by hand: one tick per microsecond.
class CManualClock : public ITaTimerClock
{
public:
    int64_t GetCounter() const override { return m_ticks; }
    int64_t GetFrequency() const override { return 1000000; }
    // Adding 0.5 rounds to the nearest tick instead of cutting a product that lands just below a
    // whole number; this holds for steps of zero or more.
    void AdvanceMilliseconds(double ms) { m_ticks += static_cast<int64_t>(ms * 1000.0 + 0.5); }

private:
    // Starts above 2^32 (4294967296), so a timer that kept the counter in 32 bits or measured from
    // zero would show wrong times.
    int64_t m_ticks = 5000000000;
};
TEST(TaTimer, SmoothingOnInjectedClock)
{
    CManualClock clock;
    CTaTimer timer(&clock);
    clock.AdvanceMilliseconds(5000.0); // a long first frame is ignored
    timer.Update();
    EXPECT_EQ(timer.GetSmoothDelta(), 33.333332f);
    EXPECT_EQ(timer.GetDelta(), 5000.0f);
    EXPECT_EQ(timer.GetUpdateCount(), 1u);
    clock.AdvanceMilliseconds(10.0);
    timer.Update();
    EXPECT_EQ(timer.GetDelta(), 10.0f);
    // The smoothed value takes a fifth of the new delta and four fifths of the old value: 10 * 0.2
    // + 33.333332 * 0.8 = 28.666666.
    EXPECT_EQ(timer.GetSmoothDelta(), 28.666666f);
    const float expected = 20.0f * 0.2f + 28.666666f * 0.8f;
    clock.AdvanceMilliseconds(20.0);
    timer.Update();
    EXPECT_EQ(timer.GetSmoothDelta(), expected);
    EXPECT_EQ(timer.GetAbsolute(), 5030.0f);

    // With the count back at zero the next frame is treated as a first one, so its 1 ms leaves the
    // smoothed value at the starting 33.333332 instead of pulling it down.
    timer.ResetUpdateCount();
    clock.AdvanceMilliseconds(1.0);
    timer.Update();
    EXPECT_EQ(timer.GetSmoothDelta(), 33.333332f);
}

// The process-wide timer takes a test clock and starts afresh on it, even
// from a paused state; null gives the system clock back.
TEST(TaTimer, ProcessWideTimerTakesATestClock)
{
    CTaTimer* timer = CTaTimer::GetInstance();
    timer->Update();
    timer->Pause();
    CManualClock clock;
    timer->SetClock(&clock);
    EXPECT_FALSE(timer->IsPaused());
    EXPECT_EQ(0.0f, timer->GetAbsolute());
    EXPECT_EQ(0u, timer->GetUpdateCount());
    clock.AdvanceMilliseconds(250.0);
    timer->Update();
    EXPECT_FLOAT_EQ(250.0f, timer->GetAbsolute());
    EXPECT_FLOAT_EQ(250.0f, timer->GetDelta());
    EXPECT_FLOAT_EQ(33.333332f, timer->GetSmoothDelta());
    clock.AdvanceMilliseconds(16.0);
    timer->Update();
    EXPECT_FLOAT_EQ(266.0f, timer->GetAbsolute());
    // The clock is a local of this test, so the shared timer must let go of it before the test
    // returns.
    timer->SetClock(nullptr);
    timer->Update();
    EXPECT_LT(timer->GetAbsolute(), 1000.0f);  // restarted on the system clock
}

TEST(TaTimer, PauseRemovesPausedTime)
{
    CManualClock clock;
    CTaTimer timer(&clock);
    clock.AdvanceMilliseconds(100.0);
    timer.Update();
    clock.AdvanceMilliseconds(16.0);
    timer.Update();
    timer.Pause();
    EXPECT_TRUE(timer.IsPaused());
    EXPECT_EQ(timer.GetDelta(), 0.0f);
    EXPECT_EQ(timer.GetSmoothDelta(), 0.0f);
    const uint64_t updates = timer.GetUpdateCount();
    clock.AdvanceMilliseconds(500.0);
    timer.Update(); // nothing while paused
    timer.Pause();  // a second pause changes nothing
    EXPECT_EQ(timer.GetUpdateCount(), updates);
    EXPECT_EQ(timer.GetCurrent(), 116.0f);
    // The 500 ms spent paused are dropped here: time goes on from 116, and the next 16 ms give 132
    // rather than 632.
    timer.Resume();
    EXPECT_EQ(timer.GetAbsolute(), 116.0f);
    EXPECT_EQ(timer.GetCurrent(), 116.0f);
    clock.AdvanceMilliseconds(16.0);
    timer.Update();
    EXPECT_EQ(timer.GetDelta(), 16.0f);
    EXPECT_EQ(timer.GetAbsolute(), 132.0f);
    timer.Resume(); // without a pause: no time is removed
    EXPECT_EQ(timer.GetAbsolute(), 132.0f);
    clock.AdvanceMilliseconds(4.0);
    EXPECT_EQ(timer.GetCurrent(), 136.0f);
}

TEST(TaTimer, ResetRestartsCounting)
{
    CManualClock clock;
    CTaTimer timer(&clock);
    clock.AdvanceMilliseconds(1000.0);
    timer.Update();
    timer.Reset();
    EXPECT_EQ(timer.GetUpdateCount(), 0u);
    clock.AdvanceMilliseconds(8.0);
    timer.Update();
    EXPECT_EQ(timer.GetDelta(), 8.0f);
    EXPECT_EQ(timer.GetAbsolute(), 8.0f);
}

TEST(TaTimer, SystemClockMovesForward)
{
    CTaTimer* timer = CTaTimer::GetInstance();
    EXPECT_EQ(timer, CTaTimer::GetInstance());
    const float before = timer->GetCurrent();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GT(timer->GetCurrent(), before);
}

TEST(TaPerformanceTimer, WholeMilliseconds)
{
    CManualClock clock;
    CTaPerformanceTimer stopwatch(&clock);
    stopwatch.Start();
    clock.AdvanceMilliseconds(1.9);
    stopwatch.Stop();
    EXPECT_EQ(stopwatch.GetTicksCount(), 1900u);
    // Milliseconds are cut, not rounded: 1900 ticks are 1.9 ms and give 1.
    EXPECT_EQ(stopwatch.GetMilliseconds(), 1.0f);
    EXPECT_EQ(stopwatch.GetFrequency(), 1000000u);
    // Intervals beyond 2^32 ticks are measured whole.
    stopwatch.Start();
    clock.AdvanceMilliseconds(5000000.0);
    stopwatch.Stop();
    // In 32 bits this interval would shrink to 705032704 ticks.
    EXPECT_EQ(stopwatch.GetTicksCount(), 5000000000u);
    EXPECT_EQ(stopwatch.GetMilliseconds(), 5000000.0f);
}

TEST(TaRandomValue, Sequence)
{
    CTaRandomValue random;
    EXPECT_EQ(random.GetNextInt(), 0);
    EXPECT_EQ(static_cast<uint32_t>(random.GetSeed()), 12345u);
    // The integer equals bits 16 to 30 of the seed it leaves behind: 3554416254 >> 16 is 54236,
    // whose low 15 bits are 21468.
    EXPECT_EQ(random.GetNextInt(), 21468);
    EXPECT_EQ(static_cast<uint32_t>(random.GetSeed()), 3554416254u);
    CTaRandomValue copy(random);
    EXPECT_EQ(copy.GetNextInt(), random.GetNextInt());
    random.Reseed(0);
    EXPECT_EQ(random.GetNextInt(), 0);

    uint32_t bits;
    const float k = CTaRandomValue::INV_MAX;
    std::memcpy(&bits, &k, sizeof(bits));
    EXPECT_EQ(bits, 0x38000100u);

    // Find a seed whose next integer is 32767: the float forms reach their maximum.
    CTaRandomValue probe;
    int32_t seed = 0;
    // Ends only when a seed yields 32767, so it relies on one existing among the non-negative
    // seeds.
    for (;; ++seed)
    {
        probe.Reseed(seed);
        if (probe.GetNextInt() == 32767)
            break;
    }
    CTaRandomValue top(seed);
    EXPECT_EQ(top.GetNextFloat(0.0f, 1.0f), 1.0f);
    top.Reseed(seed);
    EXPECT_EQ(top.GetNextFloat(2.0f), 2.0f);
    top.Reseed(seed);
    EXPECT_EQ(top.GetNextFloatCentered(3.0f), 3.0f);
    CTaRandomValue zero(0);
    EXPECT_EQ(zero.GetNextFloat(-1.0f, 1.0f), -1.0f);
    zero.Reseed(0);
    EXPECT_EQ(zero.GetNextFloatCentered(3.0f), -3.0f);
    for (int i = 0; i < 1000; ++i)
    {
        const float value = zero.GetNextFloat(-2.0f, 5.0f);
        EXPECT_GE(value, -2.0f);
        EXPECT_LE(value, 5.0f);
    }
}

TEST(TaSmallUtilities, RefCountAndMemCounter)
{
    CTaRefCount ref;
    EXPECT_EQ(ref.IncRefCount(), 1);
    EXPECT_EQ(ref.AddRefCount(5), 6);
    EXPECT_EQ(ref.SubRefCount(2), 4);
    EXPECT_EQ(ref.DecRefCount(), 3);
    CTaRefCount copy(ref);
    EXPECT_EQ(copy.GetRefCount(), 3);

    CTaMemCounter counter;
    counter.Add(100, 0);
    counter.Add(50, 0);
    counter.Sub(100, 0);
    EXPECT_EQ(counter.AmountRAM(), 50u);
    EXPECT_EQ(counter.PeakRAM(), 150u);
    EXPECT_EQ(counter.Count(), 1u);
    counter.Add(0, 30);
    counter.Sub(0, 30);
    counter.Add(0, 10);
    EXPECT_EQ(counter.AmountTotal(), 60u);
    // The total peak is the sum of the two separate peaks, 150 + 30 = 180, although RAM and VRAM
    // together never held more than 150 at one time.
    EXPECT_EQ(counter.PeakTotal(), 180u);
    EXPECT_EQ(counter.PeakVRAM(), 30u);
    EXPECT_EQ(counter.AmountVRAM(), 10u);

    CTaThread thread;
    EXPECT_EQ(thread.m_value, 0u);
}

TEST(TaWaitEvent, SetClearWait)
{
    CTaWaitEvent event;
    EXPECT_TRUE(event.Test());
    // A new event is already set, so this returns at once; were it clear, the test would hang
    // here, as no other thread exists yet to set it.
    event.Wait();
    event.Clear();
    EXPECT_FALSE(event.Test());
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The flag is raised before Set, so a Wait that returned too early would find it still
        // false.
        finished = true;
        event.Set();
    });
    event.Wait();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(event.Test());
    worker.join();
}

} // namespace ta_timer_test
