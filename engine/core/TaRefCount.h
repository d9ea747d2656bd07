// CTaRefCount: a plain (not atomic) reference counter. Reaching zero does
// nothing by itself: the owner decides. Each operation returns the new count.
#pragma once

#include <cstdint>

class CTaRefCount
{
public:
    CTaRefCount() = default;
    CTaRefCount(const CTaRefCount&) = default;
    CTaRefCount& operator=(const CTaRefCount&) = default;
    virtual ~CTaRefCount() { m_count = 0; }

    int32_t IncRefCount() { return ++m_count; }
    int32_t DecRefCount() { return --m_count; }
    int32_t AddRefCount(int32_t n) { return m_count += n; }
    int32_t SubRefCount(int32_t n) { return m_count -= n; }
    int32_t GetRefCount() const { return m_count; }

private:
    int32_t m_count = 0;
};
