#include "core/TaRttiRecords.h"

#include "core/TaManaged.h"

// Each name text is the class name. Inside the namespace a record's name
// refers to the record, so the parents read as the table in the header.
namespace TaRttiRecords
{
#define TA_RTTI_DEFINE_RECORD(name, parent) const CTaRTTI name(#name, parent);
TA_RTTI_RECORD_LIST(TA_RTTI_DEFINE_RECORD)
#undef TA_RTTI_DEFINE_RECORD

const CTaRTTI* const* GetAll()
{
#define TA_RTTI_RECORD_ADDRESS(name, parent) &name,
    static const CTaRTTI* const s_records[RECORD_COUNT] = {TA_RTTI_RECORD_LIST(TA_RTTI_RECORD_ADDRESS)};
#undef TA_RTTI_RECORD_ADDRESS
    return s_records;
}
} // namespace TaRttiRecords
