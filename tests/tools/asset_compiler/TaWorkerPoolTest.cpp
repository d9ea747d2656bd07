// The pool of child-process slots: its size, which slot a request returns,
// the failure reports, and children that write far more than a pipe holds.
// The children are the fake tool's process-test commands (sleep, stderr,
// exit, flood).
#include "TaAssetCompilation/TaWorkerPool.h"

#include "core/TaSystem.h"
#include "platform/os/TaOsProcess.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <sys/time.h>

namespace ta_worker_pool_test
{

const char* const CHILD = TA_FAKE_TOOL;

// Keeps the slots' echo lines and reports out of the test log and hands
// them over; clears the process-wide error flag on both ends.
class CCapturedReports
{
public:
    CCapturedReports()
    {
        CTaProcess::ClearErrors();
        ::testing::internal::CaptureStdout();
    }
    ~CCapturedReports()
    {
        if (!m_taken)
            ::testing::internal::GetCapturedStdout();
        CTaProcess::ClearErrors();
    }
    std::string Take()
    {
        m_taken = true;
        return ::testing::internal::GetCapturedStdout();
    }

private:
    bool m_taken = false;
};

// Waits (up to the shared limit) until the slot's child has ended, without
// completing it.
void AwaitEnd(CTaProcess& slot)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
    while (!slot.HasEnded() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(TaWorkerPoolTest, SlotsAreProcessorsPlusOneAtMost64)
{
    const uint32_t cases[][2] = {{0, 2}, {1, 2}, {2, 3}, {4, 5}, {8, 9}, {62, 63}, {63, 64}, {64, 64}, {1000, 64}};
    for (const auto& c : cases)
        EXPECT_EQ(CTaWorkerPool::SlotCountForProcessors(c[0]), c[1]) << c[0] << " processors";
    EXPECT_EQ(CTaWorkerPool(0).GetSlotCount(), 1u);
    EXPECT_EQ(CTaWorkerPool(200).GetSlotCount(), 64u);

    CreateWorkers();
    ASSERT_NE(GetWorkerPool(), nullptr);
    EXPECT_EQ(GetWorkerPool()->GetSlotCount(), CTaWorkerPool::SlotCountForProcessors(TaGetProcessorCount()));
    CTaWorkerPool* first = GetWorkerPool();
    CreateWorkers();
    EXPECT_EQ(GetWorkerPool(), first);
}

TEST(TaWorkerPoolTest, AnIdleSlotIsReturnedAtOnce)
{
    CCapturedReports reports;
    CTaWorkerPool pool(3);
    pool.GetSlot(1).RunProcessAsync(CHILD, "sleep 2000 0");
    ASSERT_EQ(pool.GetSlot(1).GetStatus(), CTaProcess::e_process_running);

    CTaProcess* slot = pool.GetFreeWorker();
    EXPECT_EQ(pool.IndexOf(slot), 0);
    EXPECT_EQ(pool.GetSlot(1).GetStatus(), CTaProcess::e_process_running);
    slot->RunProcessAsync(CHILD, "sleep 2000 0");
    // Slot 0 and 1 busy: the first idle one in slot order is 2.
    EXPECT_EQ(pool.IndexOf(pool.GetFreeWorker()), 2);
    EXPECT_EQ(pool.GetSlot(0).GetStatus(), CTaProcess::e_process_running);

    pool.WaitForAllWorkers();
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(pool.GetSlot(i).GetStatus(), CTaProcess::e_process_idle);
    EXPECT_FALSE(CTaProcess::CheckForErrors());
    // Nothing running: returns at once.
    pool.WaitForAllWorkers();
}

TEST(TaWorkerPoolTest, WithAllSlotsBusyTheFirstChildToEndGivesItsSlot)
{
    CCapturedReports reports;
    CTaWorkerPool pool(3);
    pool.GetSlot(0).RunProcessAsync(CHILD, "sleep 2000 0");
    pool.GetSlot(1).RunProcessAsync(CHILD, "sleep 50 0");
    pool.GetSlot(2).RunProcessAsync(CHILD, "sleep 2000 0");
    CTaProcess* freed = pool.GetFreeWorker();
    EXPECT_EQ(pool.IndexOf(freed), 1);
    EXPECT_EQ(freed->GetStatus(), CTaProcess::e_process_idle);
    EXPECT_EQ(pool.GetSlot(0).GetStatus(), CTaProcess::e_process_running);
    EXPECT_EQ(pool.GetSlot(2).GetStatus(), CTaProcess::e_process_running);
    pool.WaitForAllWorkers();

    // Two children that have both ended: the lower slot first, then the other.
    pool.GetSlot(0).RunProcessAsync(CHILD, "sleep 2000 0");
    pool.GetSlot(2).RunProcessAsync(CHILD, "exit 0");
    pool.GetSlot(1).RunProcessAsync(CHILD, "exit 0");
    AwaitEnd(pool.GetSlot(1));
    AwaitEnd(pool.GetSlot(2));
    EXPECT_EQ(pool.IndexOf(pool.GetFreeWorker()), 1);
    pool.GetSlot(1).RunProcessAsync(CHILD, "sleep 2000 0");
    EXPECT_EQ(pool.IndexOf(pool.GetFreeWorker()), 2);
    pool.WaitForAllWorkers();
    EXPECT_FALSE(CTaProcess::CheckForErrors());
}

TEST(TaWorkerPoolTest, AFailedStartIsReportedAndItsSlotIsIdleAtTheNextRequest)
{
    CCapturedReports reports;
    CTaWorkerPool pool(2);
    CTaProcess* slot = pool.GetFreeWorker();
    ASSERT_EQ(pool.IndexOf(slot), 0);
    slot->RunProcessAsync("/nonexistent folder/TaNoSuchTool", "a b");
    EXPECT_EQ(slot->GetStatus(), CTaProcess::e_process_error_create);
    EXPECT_TRUE(CTaProcess::CheckForErrors());
    pool.WaitForAllWorkers(); // leaves the failed start as it is
    EXPECT_EQ(slot->GetStatus(), CTaProcess::e_process_error_create);

    CTaProcess* next = pool.GetFreeWorker();
    EXPECT_EQ(next, slot);
    EXPECT_EQ(next->GetStatus(), CTaProcess::e_process_idle);

    const std::string out = reports.Take();
    const std::string expected = "Command: \"/nonexistent folder/TaNoSuchTool\" a b\nError:\nFailed to create process\n" +
                                 TaOsErrorText(2) + "\nErrno = 2\n";
    EXPECT_NE(out.find(expected), std::string::npos) << out;
}

TEST(TaWorkerPoolTest, AFailedChildReportsItsMessageAndReturnCode)
{
    struct SCase
    {
        const char* Arguments;
        const char* Report; // after "Command: ...\n"
    };
    const SCase cases[] = {
        {"stderr \"the texture is broken\" 3", "Error:\nthe texture is broken\n\nReturn code = 3\n\n"},
        {"exit 4", "Error:\nUnknown\nReturn code = 4\n\n"},
        {"both \"only on the output\" \"\"", nullptr}, // exit 0: no report
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Arguments);
        for (bool throughRequest : {false, true})
        {
            CCapturedReports reports;
            CTaWorkerPool pool(1);
            pool.GetFreeWorker()->RunProcessAsync(CHILD, c.Arguments);
            // Completed by the next request (all slots busy) or by the wait for all.
            if (throughRequest)
                EXPECT_EQ(pool.IndexOf(pool.GetFreeWorker()), 0);
            else
                pool.WaitForAllWorkers();
            EXPECT_EQ(pool.GetSlot(0).GetStatus(), CTaProcess::e_process_idle);
            EXPECT_EQ(CTaProcess::CheckForErrors(), c.Report != nullptr);
            const std::string out = reports.Take();
            const std::string command = std::string("Command: \"") + CHILD + "\" " + c.Arguments + "\n";
            if (c.Report != nullptr)
                EXPECT_NE(out.find(command + c.Report), std::string::npos) << out;
            else
                EXPECT_EQ(out.find("Command: "), std::string::npos) << out;
        }
    }
}

// A wait interrupted by signals again and again still ends with a slot.
TEST(TaWorkerPoolTest, ARequestInterruptedBySignalsStillReturnsASlot)
{
    CCapturedReports reports;
    struct sigaction action = {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: every tick interrupts the wait
    struct sigaction previous = {};
    ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
    CTaWorkerPool pool(2);
    pool.GetSlot(0).RunProcessAsync(CHILD, "sleep 1000 0");
    pool.GetSlot(1).RunProcessAsync(CHILD, "sleep 300 0");
    itimerval every = {{0, 2000}, {0, 2000}};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every, nullptr), 0);
    CTaProcess* slot = pool.GetFreeWorker();

    itimerval stop = {};
    setitimer(ITIMER_REAL, &stop, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(pool.IndexOf(slot), 1);
    EXPECT_EQ(slot->GetStatus(), CTaProcess::e_process_idle);
    pool.WaitForAllWorkers();
    EXPECT_FALSE(CTaProcess::CheckForErrors());
}

TEST(TaWorkerPoolTest, ChildrenWritingTenMegabytesToBothStreamsAllFinish)
{
    CCapturedReports reports;
    CTaWorkerPool pool(CTaWorkerPool::SlotCountForProcessors(TaGetProcessorCount()));
    const uint32_t children = 3 * pool.GetSlotCount();
    for (uint32_t i = 0; i < children; ++i)
    {
        // The last one fails: its report shows the start of its error stream.
        const char* arguments = i + 1 < children ? "flood 10485760 0" : "flood 10485760 7";
        pool.GetFreeWorker()->RunProcessAsync(CHILD, arguments);
    }
    pool.WaitForAllWorkers();
    for (uint32_t i = 0; i < pool.GetSlotCount(); ++i)
        EXPECT_EQ(pool.GetSlot(i).GetStatus(), CTaProcess::e_process_idle);
    EXPECT_TRUE(CTaProcess::CheckForErrors());
    const std::string out = reports.Take();
    EXPECT_NE(out.find("Error:\n" + std::string(1023, 'e') + "\nReturn code = 7\n\n"), std::string::npos);
    EXPECT_EQ(out.find("Return code = 0"), std::string::npos);
}

} // namespace ta_worker_pool_test
