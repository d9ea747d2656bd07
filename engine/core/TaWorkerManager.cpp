/*
 * Spreads jobs over polling threads and runs a job on the caller when no ring can take it. AddJob
 * and AddJobToWorker choose the worker, HandToWorker fills a slot and raises the counters, and
 * WorkerRoutine pops the slot, runs the job and raises the matching completion counters. The
 * pending count and both waits only compare these pairs, so no lock is taken. Adding, waiting,
 * Create and Destroy belong on the one thread that fills the rings.
 */
#include "core/TaWorkerManager.h"

#include "platform/os/TaOsThread.h"

#include <chrono>

std::atomic<bool> CTaWorkerManager::s_stopWorkers{false};

CTaWorkerManager::~CTaWorkerManager()
{
    // Destroying the manager with live threads would leave them polling freed rings.
    Destroy();
}

void CTaWorkerManager::Create(uint32_t n)
{
    TaOsSetCurrentThreadName("Talvo Main");
    // Also clears the old arrays when n is 0, which leaves a manager that runs each job on the
    // caller.
    Destroy();
    if (n == 0)
        return;

    m_workerCount = n;
    m_workers = new SWorker[n];
    m_threads = new std::thread[n];
    // An earlier Destroy leaves the flag true, so it must be cleared before the first thread
    // starts, or new workers would leave their loop at once.
    s_stopWorkers.store(false, std::memory_order_release);
    for (uint32_t i = 0; i < n; ++i)
    {
        SWorker& worker = m_workers[i];
        worker.completed.store(0, std::memory_order_relaxed);
        worker.queued.store(0, std::memory_order_relaxed);
        for (uint32_t tag = 0; tag < TA_WORKER_TAG_COUNT; ++tag)
        {
            worker.completedPerTag[tag].store(0, std::memory_order_relaxed);
            worker.queuedPerTag[tag].store(0, std::memory_order_relaxed);
        }
        worker.ring.Initialize();
        // Starting the thread publishes everything written above to it.
        m_threads[i] = std::thread(&CTaWorkerManager::WorkerRoutine, &worker);
    }
}

void CTaWorkerManager::Destroy()
{
    if (m_threads)
    {
        // A worker tests the flag only between jobs, so a running job is finished first and the
        // join lasts at least that long.
        s_stopWorkers.store(true, std::memory_order_release);
        for (uint32_t i = 0; i < m_workerCount; ++i)
            if (m_threads[i].joinable())
                m_threads[i].join();
    }
    // Freed only after the joins: workers read their SWorker until they return, and destroying a
    // joinable std::thread ends the program.
    delete[] m_threads;
    delete[] m_workers;
    m_threads = nullptr;
    m_workers = nullptr;
    m_workerCount = 0;
}

void CTaWorkerManager::WorkerRoutine(SWorker* worker)
{
    TaOsSetCurrentThreadName("Talvo Worker");
    while (!s_stopWorkers.load(std::memory_order_acquire))
    {
        // Relaxed is enough because this thread is the counter's only writer.
        const uint32_t completed = worker->completed.load(std::memory_order_relaxed);
        // Acquire: the slot behind a raised `queued` is complete before we read it.
        if (worker->queued.load(std::memory_order_acquire) == completed)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        SWorkUnit unit;
        worker->ring.Pop(unit);
        if (unit.function)
            unit.function(unit.userData);
        // Release: the job's writes, and our read of the slot, happen before the
        // producer sees the job finished (and may reuse the slot).
        worker->completed.store(completed + 1, std::memory_order_release);
        // The untagged value fails this test; used as an index it would reach far past the eight
        // counters. The release store pairs with the acquire load in WaitForTagCompletion.
        if (unit.tag < TA_WORKER_TAG_COUNT)
        {
            std::atomic<uint32_t>& counter = worker->completedPerTag[unit.tag];
            counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        }
    }
}

// The caller must have checked that fewer than MAX_PENDING_JOBS are pending, as nothing here tests
// for a full ring. Load and store replace an atomic increment because only one thread writes these
// counters.
void CTaWorkerManager::HandToWorker(SWorker& worker, TaWorkerFunction function, void* userData,
                                    TaWorkerUnitTag tag)
{
    SWorkUnit unit;
    unit.tag = tag;
    unit.function = function;
    unit.userData = userData;
    worker.ring.Push(unit);
    if (tag < TA_WORKER_TAG_COUNT)
    {
        std::atomic<uint32_t>& counter = worker.queuedPerTag[tag];
        counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    // Release: the slot is written before the counter that publishes it.
    worker.queued.store(worker.queued.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

uint32_t CTaWorkerManager::GetPendingJobCount(int32_t index) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= m_workerCount)
        return 0;
    const SWorker& worker = m_workers[index];
    // Acquire on `completed`: once a job is seen finished, its slot is free to reuse.
    const uint32_t completed = worker.completed.load(std::memory_order_acquire);
    // The unsigned difference survives a wrap: queued 2 and completed 0xFFFFFFFF give 3.
    return worker.queued.load(std::memory_order_relaxed) - completed;
}

void CTaWorkerManager::AddJob(TaWorkerFunction function, void* userData, TaWorkerUnitTag tag)
{
    // The last worker is kept for the jobs addressed to it (path searches).
    const uint32_t candidates = m_workerCount > 1 ? m_workerCount - 1 : 0;
    int32_t best = -1;
    // Starting at the limit means a worker with 63 pending jobs is never chosen. Pending counts of
    // 5, 2 and 9 select index 1.
    uint32_t bestPending = MAX_PENDING_JOBS;
    for (uint32_t i = 0; i < candidates; ++i)
    {
        const uint32_t pending = GetPendingJobCount(static_cast<int32_t>(i));
        if (pending == 0)
        {
            HandToWorker(m_workers[i], function, userData, tag);
            return;
        }
        if (pending < bestPending)
        {
            bestPending = pending;
            best = static_cast<int32_t>(i);
        }
    }
    if (best >= 0)
        AddJobToWorker(best, function, userData, tag);
    else
        RunJob(function, userData, tag);
}

void CTaWorkerManager::AddJobToWorker(int32_t index, TaWorkerFunction function, void* userData,
                                      TaWorkerUnitTag tag)
{
    // The sign is tested before the cast, since -1 would become a huge unsigned index.
    if (index >= 0 && static_cast<uint32_t>(index) < m_workerCount &&
        GetPendingJobCount(index) < MAX_PENDING_JOBS)
        HandToWorker(m_workers[index], function, userData, tag);
    else
        RunJob(function, userData, tag);
}

void CTaWorkerManager::RunJob(TaWorkerFunction function, void* userData, TaWorkerUnitTag tag)
{
    (void)tag;
    if (function)
        function(userData);
}

void CTaWorkerManager::WaitForAllCompletion() const
{
    for (uint32_t i = 0; i < m_workerCount; ++i)
    {
        const SWorker& worker = m_workers[i];
        // One snapshot is enough, because the waiting thread is also the one that queues.
        // Equality, not less-than, keeps the test right after the counters wrap.
        const uint32_t queued = worker.queued.load(std::memory_order_relaxed);
        while (worker.completed.load(std::memory_order_acquire) != queued)
            std::this_thread::yield();
    }
}

void CTaWorkerManager::WaitForTagCompletion(TaWorkerUnitTag tag) const
{
    // An untagged job has no counter to wait on, so such a call returns at once.
    if (tag >= TA_WORKER_TAG_COUNT)
        return;
    for (uint32_t i = 0; i < m_workerCount; ++i)
    {
        const SWorker& worker = m_workers[i];
        const uint32_t queued = worker.queuedPerTag[tag].load(std::memory_order_relaxed);
        while (worker.completedPerTag[tag].load(std::memory_order_acquire) != queued)
            std::this_thread::yield();
    }
}
