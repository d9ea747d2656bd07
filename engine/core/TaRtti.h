// CTaRTTI: the run-time type record of a class -- its name and its parent's
// record. Every class that must be recognised at run time owns one static
// record named TYPE; whether an object is of a kind is answered by walking
// the chain from the record its GetRtti() returns:
//     object->GetRtti().IsDerived(CTaCamera::TYPE)
// Records are compared by address, never by name.
//
// A record is two pointers and never copies its name (a static literal).
// Records are built by static initialisation; code that runs during static
// initialisation must not test types. Each construction raises two
// process-wide counters (name length + 9 and name length + 5 bytes) that
// report what the type information costs.
//
// TTaFilter<const CTaRTTI*>: an include or exclude list of records used to
// filter collections by type (an array of pointers, no allocation until the
// first type is added).
#pragma once

#include "core/TaArray.h"

#include <cstdint>

class CTaRTTI
{
public:
    // Keeps both pointers (parent null for a root) and raises the counters.
    CTaRTTI(const char* name, const CTaRTTI* parent);
    // Copies both fields; the counters do not change.
    CTaRTTI(const CTaRTTI& other) = default;
    CTaRTTI& operator=(const CTaRTTI& other) = default;

    const char* GetName() const { return m_name; }
    const CTaRTTI* GetParent() const { return m_parent; }

    // True when type is this record or one of its ancestors.
    bool IsDerived(const CTaRTTI& type) const
    {
        for (const CTaRTTI* record = this; record; record = record->m_parent)
        {
            if (record == &type)
                return true;
        }
        return false;
    }

    // True when both are the same record (not merely the same name).
    bool IsExactly(const CTaRTTI& type) const { return this == &type; }

    // Bytes this record accounts for: name length + 9 (+ 5 for the debug names).
    int32_t GetMemoryUsage() const;
    int32_t GetDebugInfosMemoryUsage() const;

    static int32_t GetTotalMemoryUsage() { return m_sTotalMemoryUsage; }
    static int32_t GetTotalDebugInfosMemoryUsage() { return m_sDebugInfosMemoryUsage; }

private:
    const char* m_name;
    const CTaRTTI* m_parent;

    static int32_t m_sTotalMemoryUsage;
    static int32_t m_sDebugInfosMemoryUsage;
};

// An include (mode 0) or exclude (any other mode) list of types. Only
// TTaFilter<const CTaRTTI*> is used.
template <class T>
class TTaFilter
{
public:
    enum EMode : int32_t
    {
        e_include = 0, // keep what the list contains
        e_exclude = 1, // keep what the list does not contain
    };

    explicit TTaFilter(int32_t mode = e_include) : m_mode(mode) {}
    TTaFilter(const TTaFilter& other) = default;
    TTaFilter& operator=(const TTaFilter& other) = default;

    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }
    void AddType(const T& type) { m_types.Add(type); }
    CTaArray<T>& GetTypes() { return m_types; }
    const CTaArray<T>& GetTypes() const { return m_types; }

    // False for a null type; otherwise true when some listed type is derived
    // from the queried one: the queried type is a listed type or an ancestor
    // of one.
    bool Contains(const T& type) const
    {
        if (!type)
            return false;
        for (int32_t i = 0; i < m_types.GetCount(); ++i)
        {
            if (m_types[i] && m_types[i]->IsDerived(*type))
                return true;
        }
        return false;
    }

    // Contains in include mode, its negation otherwise.
    bool Include(const T& type) const { return m_mode == e_include ? Contains(type) : !Contains(type); }

private:
    int32_t m_mode;
    CTaArray<T> m_types;
};
