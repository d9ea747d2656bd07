// Also built alone under ThreadSanitizer (ta_worker_tsan_tests): keep it to the
// worker manager and the thread-name helper.
#include "core/TaWorkerManager.h"

#include "platform/os/TaOsThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace TaWorkerManagerTest
{

struct SJobRecord
{
    std::thread::id thread;
    std::string threadName;
    int runs = 0; // plain on purpose: the manager's counters must order it
};

void RecordJob(void* data)
{
    SJobRecord* record = static_cast<SJobRecord*>(data);
    record->thread = std::this_thread::get_id();
    record->threadName = TaOsGetCurrentThreadName();
    ++record->runs;
}

std::atomic<bool> s_gateOpen{false};

// Holds its worker busy until the gate opens, so that pending counts stay put.
void GateJob(void*)
{
    while (!s_gateOpen.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CountJob(void* data)
{
    ++*static_cast<int*>(data);
}

class WorkerManager : public ::testing::Test
{
protected:
    void SetUp() override { s_gateOpen = false; }
    void TearDown() override
    {
        s_gateOpen = true;
        CTaWorkerManager::GetInstance()->WaitForAllCompletion();
        CTaWorkerManager::GetInstance()->Destroy();
    }
};

TEST_F(WorkerManager, ZeroWorkersRunEveryJobInline)
{
    CTaWorkerManager* manager = CTaWorkerManager::GetInstance();
    manager->Create(0);
    EXPECT_EQ(manager->GetWorkerCount(), 0u);
    EXPECT_EQ(TaOsGetCurrentThreadName(), "Talvo Main");

    SJobRecord record;
    manager->AddJob(RecordJob, &record, TA_WORKER_UNIT_UNTAGGED);
    EXPECT_EQ(record.runs, 1);
    manager->AddJobToWorker(0, RecordJob, &record, TA_WORKER_UNIT_UNTAGGED);
    EXPECT_EQ(record.runs, 2);
    manager->AddJobToWorker(-1, RecordJob, &record, 3); // the path finder's index without workers
    EXPECT_EQ(record.runs, 3);
    manager->RunJob(RecordJob, &record, 3);
    EXPECT_EQ(record.runs, 4);
    EXPECT_EQ(record.thread, std::this_thread::get_id());
    manager->WaitForAllCompletion();
    manager->WaitForTagCompletion(3);
}

TEST_F(WorkerManager, OneWorkerTakesOnlyAddressedJobs)
{
    CTaWorkerManager* manager = CTaWorkerManager::GetInstance();
    manager->Create(1);
    ASSERT_EQ(manager->GetWorkerCount(), 1u);

    SJobRecord inlineRecord;
    manager->AddJob(RecordJob, &inlineRecord, TA_WORKER_UNIT_UNTAGGED); // the only worker is reserved
    EXPECT_EQ(inlineRecord.runs, 1);
    EXPECT_EQ(inlineRecord.thread, std::this_thread::get_id());

    SJobRecord queuedRecord;
    manager->AddJobToWorker(0, RecordJob, &queuedRecord, 1);
    manager->WaitForTagCompletion(1);
    EXPECT_EQ(queuedRecord.runs, 1);
    EXPECT_NE(queuedRecord.thread, std::this_thread::get_id());
    EXPECT_EQ(queuedRecord.threadName, "Talvo Worker");

    SJobRecord outOfRange;
    manager->AddJobToWorker(1, RecordJob, &outOfRange, TA_WORKER_UNIT_UNTAGGED); // index == count
    EXPECT_EQ(outOfRange.runs, 1);
    EXPECT_EQ(outOfRange.thread, std::this_thread::get_id());
}

TEST_F(WorkerManager, ThreeWorkersPickTheLeastLoadedCandidate)
{
    CTaWorkerManager* manager = CTaWorkerManager::GetInstance();
    manager->Create(3);
    ASSERT_EQ(manager->GetWorkerCount(), 3u);

    // An idle candidate is taken first, in order.
    manager->AddJob(GateJob, nullptr, TA_WORKER_UNIT_UNTAGGED);
    EXPECT_EQ(manager->GetPendingJobCount(0), 1u);
    manager->AddJob(GateJob, nullptr, TA_WORKER_UNIT_UNTAGGED);
    EXPECT_EQ(manager->GetPendingJobCount(1), 1u);

    // Pending 5 and 2: the job goes to the second worker; the third stays reserved.
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i)
        manager->AddJobToWorker(0, CountJob, &counts[0], TA_WORKER_UNIT_UNTAGGED);
    manager->AddJobToWorker(1, CountJob, &counts[1], TA_WORKER_UNIT_UNTAGGED);
    ASSERT_EQ(manager->GetPendingJobCount(0), 5u);
    ASSERT_EQ(manager->GetPendingJobCount(1), 2u);
    manager->AddJob(CountJob, &counts[1], TA_WORKER_UNIT_UNTAGGED);
    EXPECT_EQ(manager->GetPendingJobCount(0), 5u);
    EXPECT_EQ(manager->GetPendingJobCount(1), 3u);
    EXPECT_EQ(manager->GetPendingJobCount(2), 0u);

    // Both candidates at 63: AddJob runs the job here; an addressed worker at 63 refuses too.
    while (manager->GetPendingJobCount(0) < 63)
        manager->AddJobToWorker(0, CountJob, &counts[0], TA_WORKER_UNIT_UNTAGGED);
    while (manager->GetPendingJobCount(1) < 63)
        manager->AddJobToWorker(1, CountJob, &counts[1], TA_WORKER_UNIT_UNTAGGED);
    SJobRecord record;
    manager->AddJob(RecordJob, &record, TA_WORKER_UNIT_UNTAGGED);
    EXPECT_EQ(record.runs, 1);
    EXPECT_EQ(record.thread, std::this_thread::get_id());
    manager->AddJobToWorker(0, RecordJob, &record, TA_WORKER_UNIT_UNTAGGED);
    EXPECT_EQ(record.runs, 2);
    EXPECT_EQ(manager->GetPendingJobCount(0), 63u);

    s_gateOpen = true;
    manager->WaitForAllCompletion();
    EXPECT_EQ(manager->GetPendingJobCount(0), 0u);
    EXPECT_EQ(manager->GetPendingJobCount(1), 0u);
    EXPECT_EQ(counts[0], 62);
    EXPECT_EQ(counts[1], 62);
}

TEST_F(WorkerManager, ManyJobsCompleteAndPublishTheirResults)
{
    // Rings wrap many times over; each job writes plain memory that the main
    // thread reads after the waits (ThreadSanitizer checks the ordering).
    CTaWorkerManager* manager = CTaWorkerManager::GetInstance();
    manager->Create(3);
    const int jobCount = 20000;
    std::vector<int> results(jobCount, 0);
    for (int i = 0; i < jobCount; ++i)
    {
        TaWorkerUnitTag tag = static_cast<TaWorkerUnitTag>(i % 3 == 0 ? 5 : TA_WORKER_UNIT_UNTAGGED);
        if (i % 7 == 0)
            manager->AddJobToWorker(2, CountJob, &results[i], tag);
        else
            manager->AddJob(CountJob, &results[i], tag);
    }
    manager->WaitForTagCompletion(5);
    for (int i = 0; i < jobCount; i += 3)
        ASSERT_EQ(results[i], 1) << i;
    manager->WaitForAllCompletion();
    for (int i = 0; i < jobCount; ++i)
        ASSERT_EQ(results[i], 1) << i;
}

TEST_F(WorkerManager, CreateAgainAndDestroy)
{
    CTaWorkerManager* manager = CTaWorkerManager::GetInstance();
    manager->Create(2);
    EXPECT_EQ(manager->GetWorkerCount(), 2u);
    manager->Create(1); // ends the two workers first
    EXPECT_EQ(manager->GetWorkerCount(), 1u);
    int count = 0;
    manager->AddJobToWorker(0, CountJob, &count, 0);
    manager->WaitForAllCompletion();
    EXPECT_EQ(count, 1);
    manager->Destroy();
    EXPECT_EQ(manager->GetWorkerCount(), 0u);
    EXPECT_EQ(manager->GetPendingJobCount(0), 0u);
    manager->AddJob(CountJob, &count, 0); // no workers left: inline
    EXPECT_EQ(count, 2);
    manager->Destroy(); // twice is harmless
}

} // namespace TaWorkerManagerTest
