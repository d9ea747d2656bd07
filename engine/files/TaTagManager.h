// CTaTagManager: the process-wide list of unique named tags (CTaTag), held by
// value in insertion order. Adding or finding a tag is a linear scan with one
// text comparison per tag. Created on the first GetInstance and kept for the
// rest of the process. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "files/TaTag.h"

#include <cstdint>

class CTaTagManager
{
public:
    // The process-wide manager, created on first use with no tag.
    static CTaTagManager* GetInstance();

    // The index of the new copy (count - 1), or -1 when a tag of an equal name
    // is already listed.
    int32_t AddTag(const CTaTag& tag);
    // The index of the first tag of an equal name, or -1.
    int32_t FindTag(const CTaTag& tag) const;
    // 0 <= index < count is the caller's duty.
    const CTaTag& GetTag(int32_t index) const { return m_aTags[index]; }
    int32_t GetTagCount() const { return m_aTags.GetCount(); }
    // Count 0; the storage stays.
    void Release() { m_aTags.SetCount(0); }

private:
    CTaTagManager() = default;
    CTaTagManager(const CTaTagManager&) = delete;
    CTaTagManager& operator=(const CTaTagManager&) = delete;
    // Count 0, storage released.
    virtual ~CTaTagManager() { m_aTags.Deallocate(); }

    CTaArray<CTaTag> m_aTags;
};
