/*
 * Maps each identifier value to the first text seen for it, and moves that map to and from a
 * binary hash file. Registering a text and loading a file follow the same path: look the value up,
 * and only when it is missing create an entry, insert it in the table and record it in m_entries.
 * The table is created on first use. A hash file holds a 32-bit count, then for each entry a
 * 32-bit name length, the name bytes and the 64-bit value, with the numbers in either byte order.
 */
#include "core/TaIdentifierManager.h"

#include <cinttypes>
#include <cstring>

#include "core/TaChecksum.h"
#include "core/TaLog.h"
#include "platform/os/TaOsFile.h"

namespace
{
// Smallest entry: a length, no name bytes, a value.
constexpr size_t kTaIdHashFileMinEntry = 4 + 8;
// The largest file the loader takes into memory (CTaArray counts are 32-bit).
constexpr int64_t kTaIdHashFileMaxBytes = 0x7FFFFFFF;

// Assembles the number byte by byte, so neither the host's byte order nor the alignment of p
// matters; names of odd length leave later fields unaligned. The bytes 01 00 00 00 read as 1 in
// little-endian and as 16777216 in big-endian.
uint32_t TaIdReadU32(const unsigned char* p, bool bigEndian)
{
    if (bigEndian)
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t TaIdReadU64(const unsigned char* p, bool bigEndian)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= uint64_t(p[bigEndian ? 7 - i : i]) << (8 * i);
    return value;
}

void TaIdWriteU32(unsigned char* p, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
        p[bigEndian ? 3 - i : i] = static_cast<unsigned char>(value >> (8 * i));
}

void TaIdWriteU64(unsigned char* p, uint64_t value, bool bigEndian)
{
    for (int i = 0; i < 8; ++i)
        p[bigEndian ? 7 - i : i] = static_cast<unsigned char>(value >> (8 * i));
}
} // namespace

CTaIdentifierManager* CTaIdentifierManager::GetInstance()
{
    // Never destroyed: identifiers in static objects may still read their
    // names while the process shuts down.
    static CTaIdentifierManager* const instance = new CTaIdentifierManager;
    return instance;
}

CTaIdentifierManager::~CTaIdentifierManager()
{
    Release();
}

CTaIdentifierManager::HashTable& CTaIdentifierManager::GetTable()
{
    // After Release this makes an empty table: earlier names are no longer found, and registering
    // one again creates a second entry.
    if (m_table == nullptr)
        m_table = new HashTable(INITIAL_LOG2_SIZE);
    return *m_table;
}

void CTaIdentifierManager::Keep(CTaIdentifierHashEntry* entry)
{
    // The table does not own its entries, so each one is recorded here as well.
    m_entries.Add(entry);
}

void CTaIdentifierManager::Release()
{
    // Frees the slots but not the entries, so name pointers already handed out stay valid.
    delete m_table;
    m_table = nullptr;
}

int32_t CTaIdentifierManager::GetEntryCount() const
{
    return m_table != nullptr ? m_table->GetCount() : 0;
}

int32_t CTaIdentifierManager::GetTableSize() const
{
    return m_table != nullptr ? m_table->GetSize() : 0;
}

const char* CTaIdentifierManager::FindNameForCrc64(uint64_t value)
{
    const CTaIdentifierHashEntry* entry = GetTable().Find(value);
    return entry != nullptr ? static_cast<const char*>(entry->GetName()) : nullptr;
}

const char* CTaIdentifierManager::Register(const char* text, size_t length, uint64_t value)
{
    HashTable& table = GetTable();
    if (const CTaIdentifierHashEntry* existing = table.Find(value))
        return existing->GetName(); // the first text of a value stays

    // The string takes a 32-bit length. Clamping cuts an oversized text, where a plain cast would
    // wrap: 0x100000001 would become 1.
    TTaString<char> folded(text, static_cast<uint32_t>(length < 0xFFFFFFFFu ? length : 0xFFFFFFFFu));
    // The hash ignores case, so "Foo" and "foo" share one value; folding stores the same name
    // whichever spelling comes first.
    folded.ToLower();
    CTaIdentifierHashEntry* entry = new CTaIdentifierHashEntry(folded, value);
    table.Insert(entry);
    Keep(entry);
    return entry->GetName();
}

void CTaIdentifierManager::CheckCrc64ForUniqueness(const char* text, bool flag)
{
    (void)flag;
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    Register(text, length, CreateCrc64_ToLower(text, length, TA_CRC64_INITIAL));
}

bool CTaIdentifierManager::LoadHashFileImage(const unsigned char* data, size_t size, bool byteSwap)
{
    // First pass: every field must lie inside the bytes held, before anything
    // is allocated or registered. A damaged file is refused as a whole.
    if (data == nullptr || size < 4)
        return false;
    const uint32_t count = TaIdReadU32(data, byteSwap);
    // Dividing the bytes left avoids an overflowing product and bounds the loop: a 28-byte image
    // can hold at most (28 - 4) / 12 = 2 entries.
    if (count > (size - 4) / kTaIdHashFileMinEntry)
        return false;
    size_t offset = 4;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (size - offset < kTaIdHashFileMinEntry)
            return false;
        const uint32_t length = TaIdReadU32(data + offset, byteSwap);
        // The check above guarantees 12 bytes remain, so the subtraction cannot wrap. With 20
        // bytes left, a name may take at most 8.
        if (length > MAX_HASH_FILE_NAME_LENGTH || size - offset - kTaIdHashFileMinEntry < length)
            return false;
        offset += kTaIdHashFileMinEntry + length;
    }

    // Second pass: register. Names are taken as stored (not folded), up to a
    // NUL byte if one is inside.
    HashTable& table = GetTable();
    // Walks the same offsets as the first pass, which is why no bounds are checked here.
    offset = 4;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t length = TaIdReadU32(data + offset, byteSwap);
        const char* name = reinterpret_cast<const char*>(data + offset + 4);
        const uint64_t value = TaIdReadU64(data + offset + 4 + length, byteSwap);
        offset += kTaIdHashFileMinEntry + length;
        // Also covers a value repeated within the file, since each entry is inserted before the
        // next is looked up.
        if (table.Find(value) != nullptr)
            continue; // the earlier text stays
        CTaIdentifierHashEntry* entry = new CTaIdentifierHashEntry(TTaString<char>(name, length), value);
        table.Insert(entry);
        Keep(entry);
    }
    return true;
}

bool CTaIdentifierManager::LoadHashFile(const TTaString<char>& path, bool byteSwap)
{
    GetTable();
    STaOsFile* file = TaOsFileOpen(path, e_os_file_read);
    // A file that cannot be opened is reported by the result alone; the warning below is for files
    // that did open.
    if (file == nullptr)
        return false;

    CTaArray<unsigned char> bytes;
    bool read = false;
    // Stays -1 when the seek fails, which the range check below refuses.
    int64_t size = -1;
    if (TaOsFileSeek(file, 0, e_os_seek_end))
        size = TaOsFileTell(file);
    if (size >= 0 && size <= kTaIdHashFileMaxBytes && TaOsFileSeek(file, 0, e_os_seek_start) &&
        bytes.SetCount(static_cast<int32_t>(size)))
    {
        // An empty file skips the read, then fails in LoadHashFileImage because it has no count
        // field.
        read = size == 0 || TaOsFileRead(file, bytes.GetData(), static_cast<size_t>(size)) == static_cast<size_t>(size);
    }
    TaOsFileClose(file);

    if (!read || !LoadHashFileImage(bytes.GetData(), static_cast<size_t>(bytes.GetCount()), byteSwap))
    {
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0, "Identifier hash file %s is damaged and was not loaded.",
              static_cast<const char*>(path));
        return false;
    }
    return true;
}

bool CTaIdentifierManager::BuildHashFileImage(bool byteSwap, CTaArray<unsigned char>& image)
{
    const HashTable& table = GetTable();
    // The first pass only measures, so the image is allocated once. One entry named "abc" needs 4
    // + 12 + 3 = 19 bytes. The sum is 64-bit so that it can exceed the limit and be caught before
    // the cast to 32 bits.
    uint64_t total = 4;
    uint32_t count = 0;
    for (int32_t i = 0; i < table.GetSize(); ++i)
    {
        const CTaIdentifierHashEntry* entry = table.GetSlot(i);
        if (entry == nullptr)
            continue;
        const uint32_t length = static_cast<uint32_t>(entry->GetName().GetLength());
        if (length > MAX_HASH_FILE_NAME_LENGTH)
        {
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
                  "Identifier <%016" PRIx64 "> has a name of %u bytes, too long for the hash file; left out.",
                  entry->GetKey(), length);
            continue;
        }
        total += kTaIdHashFileMinEntry + length;
        ++count;
    }

    if (total > static_cast<uint64_t>(kTaIdHashFileMaxBytes) || !image.SetCount(static_cast<int32_t>(total)))
    {
        image.SetCount(0);
        return false;
    }
    unsigned char* out = image.GetData();
    TaIdWriteU32(out, count, byteSwap);
    size_t offset = 4;
    for (int32_t i = 0; i < table.GetSize(); ++i)
    {
        const CTaIdentifierHashEntry* entry = table.GetSlot(i);
        if (entry == nullptr)
            continue;
        const uint32_t length = static_cast<uint32_t>(entry->GetName().GetLength());
        // Must leave out exactly the entries the measuring pass left out, or the count would be
        // wrong and the writes could pass the end of the image.
        if (length > MAX_HASH_FILE_NAME_LENGTH)
            continue;
        TaIdWriteU32(out + offset, length, byteSwap);
        std::memcpy(out + offset + 4, static_cast<const char*>(entry->GetName()), length); // text bytes never swapped
        TaIdWriteU64(out + offset + 4 + length, entry->GetKey(), byteSwap);
        offset += kTaIdHashFileMinEntry + length;
    }
    return true;
}

bool CTaIdentifierManager::SaveHashFile(const TTaString<char>& path, bool byteSwap)
{
    CTaArray<unsigned char> image;
    // Built before the file is opened for writing, so a failed build never touches the file.
    if (!BuildHashFileImage(byteSwap, image))
        return false;
    STaOsFile* file = TaOsFileOpen(path, e_os_file_write);
    if (file == nullptr)
        return false;
    const size_t size = static_cast<size_t>(image.GetCount());
    if (TaOsFileWrite(file, image.GetData(), size) != size)
    {
        TaOsFileDiscard(file);
        return false;
    }
    // Closing can fail too, so its result decides whether the save succeeded.
    return TaOsFileClose(file);
}
