#pragma once
/*
    CTaWorkerManager: the engine's job system. Each worker thread polls its own
    fixed ring of 64 job slots, which only the main thread fills; a job is a plain
    function and a user pointer. Whenever no worker can take a job (no workers, the
    only worker is the reserved last one, or every candidate holds 63 pending jobs)
    the job runs at once on the calling thread, so every job kind must also run
    correctly there. The application creates the manager with zero workers.

    Synchronisation without locks: per ring there is one producer (the main thread)
    and one consumer (the worker). The producer writes the slot, then publishes it
    by raising `queued` with release order; the worker reads `queued` with acquire
    order before it pops, runs the job, then raises `completed` with release order;
    the producer reads `completed` with acquire order before it reuses a slot or
    trusts a job's result.

    Cost: no allocation per job; idle workers sleep 1 ms between looks; the waits
    spin on the calling thread.
*/

#include "core/TaFixedRingBuffer.h"
#include "core/TaSingleton.h"

#include <atomic>
#include <cstdint>
#include <thread>

// Job class 0 to 7, counted per class; TA_WORKER_UNIT_UNTAGGED is not counted.
typedef uint32_t TaWorkerUnitTag;
constexpr TaWorkerUnitTag TA_WORKER_UNIT_UNTAGGED = 0x7FFFFFF;
constexpr uint32_t TA_WORKER_TAG_COUNT = 8;

typedef void (*TaWorkerFunction)(void* userData);

// One job.
struct SWorkUnit
{
    TaWorkerUnitTag tag = TA_WORKER_UNIT_UNTAGGED;
    TaWorkerFunction function = nullptr;
    void* userData = nullptr;
};

// One worker's counters and ring. pending = queued - completed (unsigned, so the
// counters may wrap).
struct SWorker
{
    std::atomic<uint32_t> completed{0}; // written only by the worker thread
    std::atomic<uint32_t> queued{0};    // written only by the main thread
    std::atomic<uint32_t> completedPerTag[TA_WORKER_TAG_COUNT] = {};
    std::atomic<uint32_t> queuedPerTag[TA_WORKER_TAG_COUNT] = {};
    CTaFixedRingBuffer<SWorkUnit, 64> ring;
};

class CTaWorkerManager : public CTaSingleton<CTaWorkerManager>
{
    friend class CTaSingleton<CTaWorkerManager>;

public:
    // A worker takes at most this many pending jobs; one ring slot stays free.
    static constexpr uint32_t MAX_PENDING_JOBS = 63;

    // Ends the workers that are still running (Destroy).
    ~CTaWorkerManager();

    // Names the calling thread "Talvo Main" and starts n workers (none for 0).
    // Workers of an earlier Create are ended first.
    void Create(uint32_t n);
    // Stops and joins every worker and frees the rings; pending jobs are dropped.
    void Destroy();
    uint32_t GetWorkerCount() const { return m_workerCount; }

    // Hands the job to the first idle worker among all but the last, else to the
    // least loaded of them with fewer than 63 pending jobs, else runs it here.
    void AddJob(TaWorkerFunction function, void* userData, TaWorkerUnitTag tag);
    // Hands the job to worker index when it exists and holds fewer than 63
    // pending jobs; otherwise runs it here.
    void AddJobToWorker(int32_t index, TaWorkerFunction function, void* userData, TaWorkerUnitTag tag);
    // Runs the job at once on the calling thread (not counted).
    void RunJob(TaWorkerFunction function, void* userData, TaWorkerUnitTag tag);

    // Spins until every worker has finished every job handed to it.
    void WaitForAllCompletion() const;
    // Spins until every job of the tag (0 to 7) has finished.
    void WaitForTagCompletion(TaWorkerUnitTag tag) const;

    // Jobs handed to worker index and not finished yet; 0 for a worker that does not exist.
    uint32_t GetPendingJobCount(int32_t index) const;

private:
    CTaWorkerManager() = default;
    CTaWorkerManager(const CTaWorkerManager&) = delete;
    CTaWorkerManager& operator=(const CTaWorkerManager&) = delete;

    void HandToWorker(SWorker& worker, TaWorkerFunction function, void* userData, TaWorkerUnitTag tag);
    static void WorkerRoutine(SWorker* worker);

    uint32_t m_workerCount = 0;
    SWorker* m_workers = nullptr;     // m_workerCount records, owned
    std::thread* m_threads = nullptr; // m_workerCount threads, owned

    // Tells every worker thread to end.
    static std::atomic<bool> s_stopWorkers;
};
