#include "core/TaRtti.h"

#include "core/TaStringPrimitives.h"

// Constant-initialised, so they hold 0 before any record's constructor runs,
// whatever the order of static initialisation.
int32_t CTaRTTI::m_sTotalMemoryUsage = 0;
int32_t CTaRTTI::m_sDebugInfosMemoryUsage = 0;

CTaRTTI::CTaRTTI(const char* name, const CTaRTTI* parent)
    : m_name(name), m_parent(parent)
{
    m_sTotalMemoryUsage += GetMemoryUsage();
    m_sDebugInfosMemoryUsage += GetDebugInfosMemoryUsage();
}

int32_t CTaRTTI::GetMemoryUsage() const
{
    return (m_name ? taStrlen(m_name) : 0) + 9;
}

int32_t CTaRTTI::GetDebugInfosMemoryUsage() const
{
    return (m_name ? taStrlen(m_name) : 0) + 5;
}
