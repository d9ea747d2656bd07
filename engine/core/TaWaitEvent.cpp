/*
 * Polls with acquire loads, so the setter's earlier writes are visible afterwards.
 */
#include "core/TaWaitEvent.h"

#include "platform/os/TaOsTime.h"

void CTaWaitEvent::Wait() const
{
    while (m_flag.load(std::memory_order_acquire) == 0)
        TaOsSleepMilliseconds(1);
}
