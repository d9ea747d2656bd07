// CTaIdentifierManager: the process-wide table from identifier values to the
// (lower-cased) text that first produced them, so that a value read from a
// compiled file can be shown or written back by name. It is filled whenever
// an identifier is built from text and saved to / loaded from the identifier
// hash file "HashMap.dat".
//
// The table is a CTaHashTable of 256 slots at first, kept at most a quarter
// full (it doubles before an insert once entries x 4 reach the slot count).
// Entries are only ever added, never removed: every registered text stays
// allocated until the process ends, so identifiers may keep pointers to it.
// One allocation per new entry plus one for its text; lookups allocate
// nothing. No lock: used from the main thread only.
//
// HashMap.dat (no header or magic; little-endian, or every number big-endian
// when written with byteSwap for a big-endian target):
//   u32 count
//   count entries, back to back:
//     u32 length          byte count of the name, 0..511
//     length bytes        the name, lower-cased as registered, no terminator
//     u64 value           the identifier value (CRC-64 of the name)
// Entries appear in table slot order; readers must not rely on any order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/TaHashTable.h"
#include "core/TaString.h"

// One registered name.
class CTaIdentifierHashEntry
{
public:
    CTaIdentifierHashEntry() = default;
    CTaIdentifierHashEntry(const char* name, uint64_t key) : m_key(key), m_name(name) {}
    CTaIdentifierHashEntry(const TTaString<char>& name, uint64_t key) : m_key(key), m_name(name) {}

    uint64_t GetKey() const { return m_key; }
    const TTaString<char>& GetName() const { return m_name; }

private:
    uint64_t m_key = 0;
    TTaString<char> m_name; // empty for the empty name
};

// Key policy of the manager's table.
struct CTaIdentifierHashPolicy
{
    static uint64_t GetKey(const CTaIdentifierHashEntry* entry) { return entry->GetKey(); }
    static bool MatchKey(const CTaIdentifierHashEntry* entry, uint64_t key) { return entry->GetKey() == key; }
    static uint32_t CreateHash(uint64_t key) { return static_cast<uint32_t>(key); }
};

class CTaIdentifierManager
{
public:
    // Longest name HashMap.dat can hold, in bytes.
    static constexpr uint32_t MAX_HASH_FILE_NAME_LENGTH = 511;
    // Slots of a new table, as a power of two.
    static constexpr int32_t INITIAL_LOG2_SIZE = 8;

    // The process-wide manager, created on first use (without a table) and
    // never destroyed, so identifiers stay readable during static teardown.
    static CTaIdentifierManager* GetInstance();

    virtual ~CTaIdentifierManager();

    // The registered text of the value; TTaString<char>::EMPTY for the empty
    // text; null when the value is not registered.
    const char* FindNameForCrc64(uint64_t value);

    // Registers a text under its CRC-64 (A-Z folded) unless the value is
    // already registered, in which case the first text stays. The stored text
    // is folded to lower case. `flag` has no effect. A null text does nothing.
    void CheckCrc64ForUniqueness(const char* text, bool flag = false);

    // Registers `length` bytes of text whose value the caller already
    // computed (CreateCrc64_ToLower of the same bytes) and returns the
    // registered name of the value. This is the fast path of
    // CTaIdentifier::Set; the text needs no terminator.
    const char* Register(const char* text, size_t length, uint64_t value);

    // Adds the entries of an identifier hash file. A file that cannot be
    // opened changes nothing and is not reported (false). A damaged file
    // (cut short, a name longer than 511 bytes, a count the bytes cannot
    // hold) is refused as a whole with a warning in the log: nothing of it is
    // added and nothing beyond its bytes is read. Entries whose value is
    // already registered keep the earlier text. byteSwap: the numbers are
    // big-endian.
    bool LoadHashFile(const TTaString<char>& path, bool byteSwap);

    // Writes every entry of the table in slot order to an identifier hash
    // file, through a temporary file renamed into place. A name longer than
    // 511 bytes cannot be stored in the format: such an entry is left out
    // with a warning in the log. False when the file could not be written;
    // an earlier file is then left whole. byteSwap: the numbers are written
    // big-endian.
    bool SaveHashFile(const TTaString<char>& path, bool byteSwap);

    // Does nothing: the table is created on demand.
    void Initialize() {}

    // Discards the table (the next use starts an empty one). The entries and
    // their texts are kept, so names held by identifiers stay valid.
    void Release();

    // Occupied and total slots of the table (0 and 0 while there is none).
    int32_t GetEntryCount() const;
    int32_t GetTableSize() const;

    // The hash file image in memory: the bytes SaveHashFile writes and
    // LoadHashFile reads, with the same checks and results.
    // A name too long for the format is left out with a warning; false when
    // the image cannot be held in memory.
    bool BuildHashFileImage(bool byteSwap, CTaArray<unsigned char>& image);
    bool LoadHashFileImage(const unsigned char* data, size_t size, bool byteSwap);

protected:
    CTaIdentifierManager() = default;
    CTaIdentifierManager(const CTaIdentifierManager&) = delete;
    CTaIdentifierManager& operator=(const CTaIdentifierManager&) = delete;

private:
    typedef CTaHashTable<CTaIdentifierHashEntry, CTaIdentifierHashPolicy> HashTable;

    HashTable& GetTable();
    // Keeps an entry alive for the rest of the process.
    void Keep(CTaIdentifierHashEntry* entry);

    HashTable* m_table = nullptr;
    // Every entry ever made, so that entries outlive Release (and stay
    // reachable for leak checkers).
    CTaArray<CTaIdentifierHashEntry*> m_entries;
};
