// CTaIdentifier: the key of everything in the engine (script-tree nodes and
// attributes, objects, pools, resources, big-file entries, reflection
// members). It is the CRC-64 of a name with the ASCII letters A-Z folded to
// lower case, plus a pointer to the name as the identifier manager registered
// it (for logs and for writing names back to text files).
//
// Identifiers compare by value alone and never touch text when compared.
// Building one from text costs one CRC pass over the text plus one probe of
// the manager's table (and one allocation the first time a text is seen);
// building one from a value costs one probe. An identifier owns nothing and
// copies freely: the names it points to live until the process ends.
#pragma once

#include <cstdint>

#include "core/TaString.h"

class CTaIdentifier
{
public:
    // The CRC-64 of the empty name, also the value of a default identifier.
    static constexpr uint64_t NULL_VALUE = 0xFFFFFFFFFFFFFFFFull;

    // Value all ones, no name.
    CTaIdentifier() = default;

    // Takes the value; the name is whatever text is registered for it (null
    // when none is).
    explicit CTaIdentifier(uint64_t value);

    // Takes the value as given and registers the text (the value is not
    // checked against it). The name kept is the manager's registered copy of
    // the text, never the caller's pointer, so it cannot dangle. A null text
    // acts as CTaIdentifier(value).
    CTaIdentifier(uint64_t value, const char* name);

    // As Set.
    CTaIdentifier(const char* text) { Set(text); }
    CTaIdentifier(const TTaString<char>& text) { Set(text); }

    // value = CRC-64 of the text with A-Z folded; the text is registered with
    // the manager and the name points at the registered copy. The empty text
    // gives the value all ones and the empty name (not null). A null text is
    // taken as the empty text.
    void Set(const char* text);
    void Set(const TTaString<char>& text);

    uint64_t GetCrc64() const { return m_value; }
    // The registered name this identifier was made with; null when none.
    const char* GetName() const { return m_name; }

    // The hash used when identifiers key a hash table: the low 32 bits.
    int32_t HashTable_CreateHash() const { return static_cast<int32_t>(static_cast<uint32_t>(m_value)); }
    // An identifier owns no memory.
    int32_t GetMemoryUsage() const { return 0; }
    // True for the value all ones (default or empty text).
    bool IsNull() const { return m_value == NULL_VALUE; }

    bool operator==(const CTaIdentifier& other) const { return m_value == other.m_value; }
    bool operator!=(const CTaIdentifier& other) const { return m_value != other.m_value; }
    bool operator<(const CTaIdentifier& other) const { return m_value < other.m_value; }

    // The identifier of this identifier's name followed by suffix: the CRC is
    // continued from this value. The joined text (registered name, or the
    // empty text when there is none, then the suffix) is registered.
    CTaIdentifier Append(const char* suffix) const;

    // The registered name; when there is none, logs a warning and returns
    // "<empty>".
    const char* DebugCString() const;
    // A copy of the registered name; when there is none, logs a warning and
    // returns "CRC<" + 16 upper-case hexadecimal digits (high half first) + ">".
    TTaString<char> DebugString() const;

private:
    uint64_t m_value = NULL_VALUE;
    const char* m_name = nullptr; // owned by the identifier manager
};
