// CTaTag: a named tag, compared by exact name. Tags are values: copying one
// copies its name (one allocation). See CTaTagManager for the process-wide
// list of unique tags.
#pragma once

#include "core/TaString.h"

class CTaTag
{
public:
    // An empty name.
    CTaTag() = default;
    // Copies the text (null gives the empty name).
    explicit CTaTag(const char* name) : m_sName(name) {}
    explicit CTaTag(const TTaString<char>& name) : m_sName(name) {}
    CTaTag(const CTaTag& other) : m_sName(other.m_sName) {}
    // Copies the name; assigning a tag to itself does nothing.
    CTaTag& operator=(const CTaTag& other);
    virtual ~CTaTag() = default;

    const TTaString<char>& GetName() const { return m_sName; }

    // Exact, case-sensitive comparison of the names (an empty name equals a
    // null one).
    bool operator==(const CTaTag& other) const { return taStrcmp(m_sName.GetText(), other.m_sName.GetText()) == 0; }
    bool operator!=(const CTaTag& other) const { return !(*this == other); }

private:
    TTaString<char> m_sName;
};
