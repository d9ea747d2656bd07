// CTaTemplateBudget: a cap on the records that template copies may create in
// one run of a tool.
//
// Templates can include earlier templates, and every reference copies the
// whole bundle, so a few hundred bytes of input could otherwise ask for
// 2^64 copies (each template including the one before it twice). Every
// reading, inclusion, expansion and output step that copies records takes
// their number from the budget first and fails once it is spent. A record is
// a parameter, one of its values or a sub-object. The default is far above
// any authored game file and keeps the worst case to a few hundred MiB.
#pragma once

#include <cstdint>

class CTaTemplateBudget
{
public:
    static constexpr int64_t DEFAULT_LIMIT = int64_t(1) << 20;

    explicit CTaTemplateBudget(int64_t limit = DEFAULT_LIMIT) : m_limit(limit), m_remaining(limit) {}

    // Takes records from what remains; false, taking nothing, when fewer remain
    // (the budget then stays spent: every later Take fails too).
    bool Take(int64_t records)
    {
        if (m_bExhausted || records > m_remaining)
        {
            m_bExhausted = true;
            return false;
        }
        m_remaining -= records;
        return true;
    }

    bool IsExhausted() const { return m_bExhausted; }
    int64_t GetLimit() const { return m_limit; }
    int64_t GetRemaining() const { return m_remaining; }

private:
    int64_t m_limit;
    int64_t m_remaining;
    bool m_bExhausted = false;
};

// Takes from budget when there is one; a null budget never runs out.
inline bool TaTakeTemplateBudget(CTaTemplateBudget* budget, int64_t records)
{
    return !budget || budget->Take(records);
}
