#include "TaAssetCompilation/TaWorkerPool.h"

#include "core/TaSystem.h"

uint32_t CTaWorkerPool::SlotCountForProcessors(uint32_t processors)
{
    if (processors < 1)
        processors = 1;
    return processors >= MAX_SLOTS ? MAX_SLOTS : processors + 1;
}

CTaWorkerPool::CTaWorkerPool(uint32_t slotCount)
    : m_slotCount(slotCount < 1 ? 1 : (slotCount > MAX_SLOTS ? MAX_SLOTS : slotCount)),
      m_slots(new CTaProcess[m_slotCount]),
      m_running(new CTaProcess*[m_slotCount]),
      m_runningIndex(new uint32_t[m_slotCount]),
      m_ended(new bool[m_slotCount])
{
}

int32_t CTaWorkerPool::IndexOf(const CTaProcess* slot) const
{
    for (uint32_t i = 0; i < m_slotCount; ++i)
        if (&m_slots[i] == slot)
            return static_cast<int32_t>(i);
    return -1;
}

CTaProcess* CTaWorkerPool::GetFreeWorker()
{
    for (;;)
    {
        uint32_t running = 0;
        for (uint32_t i = 0; i < m_slotCount; ++i)
        {
            CTaProcess& slot = m_slots[i];
            if (slot.GetStatus() >= 2)
                slot.ResetAfterError();
            if (slot.GetStatus() == CTaProcess::e_process_idle)
                return &slot;
            m_running[running] = &slot;
            m_runningIndex[running] = i;
            ++running;
        }
        // Every slot runs a child: one wait on all of them, draining their
        // output meanwhile. The list is in slot order, so of children that
        // ended together the lowest slot is named.
        const int32_t ended = CTaProcess::WaitForAny(m_running.get(), static_cast<int32_t>(running), -1,
                                                     CTaProcess::REPORT_KEEP_BYTES);
        if (ended >= 0)
        {
            CTaProcess& slot = m_slots[m_runningIndex[ended]];
            slot.WaitForCompletion();
            return &slot;
        }
        // A wait that named no child (interrupted): look at the slots again.
    }
}

void CTaWorkerPool::WaitForAllWorkers()
{
    for (uint32_t i = 0; i < m_slotCount; ++i)
        m_ended[i] = false;
    for (uint32_t i = 0; i < m_slotCount; ++i)
    {
        if (m_slots[i].GetStatus() != CTaProcess::e_process_running)
            continue;
        // Wait on every running child still going, not on this one alone:
        // the others' pipes are drained meanwhile, so none stalls on a full
        // pipe while an earlier slot is waited for.
        while (!m_ended[i])
        {
            uint32_t running = 0;
            for (uint32_t k = i; k < m_slotCount; ++k)
            {
                if (m_slots[k].GetStatus() != CTaProcess::e_process_running || m_ended[k])
                    continue;
                m_running[running] = &m_slots[k];
                m_runningIndex[running] = k;
                ++running;
            }
            const int32_t ended = CTaProcess::WaitForAny(m_running.get(), static_cast<int32_t>(running), -1,
                                                         CTaProcess::REPORT_KEEP_BYTES);
            if (ended >= 0)
                m_ended[m_runningIndex[ended]] = true;
        }
        m_slots[i].WaitForCompletion();
    }
}

namespace
{

CTaWorkerPool* s_pWorkerPool = nullptr;

} // namespace

void CreateWorkers()
{
    // Kept until the process ends, like the children's slots in it.
    if (s_pWorkerPool == nullptr)
        s_pWorkerPool = new CTaWorkerPool(CTaWorkerPool::SlotCountForProcessors(TaGetProcessorCount()));
}

CTaProcess* GetFreeWorker()
{
    CreateWorkers();
    return s_pWorkerPool->GetFreeWorker();
}

void WaitForAllWorkers()
{
    if (s_pWorkerPool != nullptr)
        s_pWorkerPool->WaitForAllWorkers();
}

CTaWorkerPool* GetWorkerPool()
{
    return s_pWorkerPool;
}
