// CTaWorkerPool: the fixed set of child-process slots through which the asset
// compiler starts every conversion and tool of a run. A caller asks for a
// free slot (GetFreeWorker), starts its child on it at once
// (CTaProcess::RunProcessAsync) and goes on; the request blocks while every
// slot runs a child, and a phase ends with WaitForAllWorkers before it uses
// its children's outputs. The pool does not queue jobs: work starts in the
// callers' order, slots come free in the order children end.
//
// Waiting is one blocking wait on all running children (their pidfds and
// pipes in one poll), never a sleep; while it waits, every running child's
// output is drained, so no child blocks on a full pipe, and only the first
// KiB of each stream is kept (what a failure report shows): memory stays
// bounded whatever the children write. A failed start or a non-zero exit
// code is reported by the slot and raises CTaProcess's process-wide error
// flag; the slot is reused.
//
// Cost: slot count CTaProcess objects and two scratch lists, allocated once.
// One thread; the parallelism is the children's.
#pragma once

#include "files/TaProcess.h"

#include <cstdint>
#include <memory>

class CTaWorkerPool
{
public:
    // The most children waited for at once.
    static constexpr uint32_t MAX_SLOTS = 64;

    // Processors + 1, at most MAX_SLOTS (a machine reporting 0 gets 2 like one
    // reporting 1).
    static uint32_t SlotCountForProcessors(uint32_t processors);

    // slotCount idle slots (clamped to 1..MAX_SLOTS).
    explicit CTaWorkerPool(uint32_t slotCount);
    CTaWorkerPool(const CTaWorkerPool&) = delete;
    CTaWorkerPool& operator=(const CTaWorkerPool&) = delete;

    uint32_t GetSlotCount() const { return m_slotCount; }
    CTaProcess& GetSlot(uint32_t index) { return m_slots[index]; }
    // The index of a slot of this pool, or -1.
    int32_t IndexOf(const CTaProcess* slot) const;

    // An idle slot: the first idle one in slot order at once (slots whose
    // start failed are reset first); with every slot running, the slot of the
    // first child to end (the lowest index among children that ended
    // together), completed and reported. Never null: an interrupted wait is
    // waited again.
    CTaProcess* GetFreeWorker();

    // Completes every running slot in slot order, blocking until its child
    // ends. Failed starts stay as they are until the next GetFreeWorker.
    void WaitForAllWorkers();

private:
    uint32_t m_slotCount = 0;
    std::unique_ptr<CTaProcess[]> m_slots;
    // Scratch lists of a wait: the running slots and their indexes, and which
    // slots' children are known to have ended.
    std::unique_ptr<CTaProcess*[]> m_running;
    std::unique_ptr<uint32_t[]> m_runningIndex;
    std::unique_ptr<bool[]> m_ended;
};

// The process-wide pool of a run.

// Creates the pool with SlotCountForProcessors(processors this process may
// run on) slots; later calls keep the pool that exists.
void CreateWorkers();
// GetFreeWorker of the process-wide pool (created first when needed).
CTaProcess* GetFreeWorker();
// WaitForAllWorkers of the process-wide pool; nothing when there is none.
void WaitForAllWorkers();
// The process-wide pool, or null before CreateWorkers.
CTaWorkerPool* GetWorkerPool();
