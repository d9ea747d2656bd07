// CTaSerialLoader: the reading pass of a Serialize routine, from a memory block
// the caller owns (usually a whole file read into memory).
//
// Each value is copied from the cursor. A value that would run past the end of
// the block sets the overflow flag, which stays set: that value and every later
// one return 0 and leave their target unchanged. String lengths are checked
// against the bytes that remain before anything is copied, so a damaged length
// can neither read past the block nor allocate more than it holds. The only
// allocation is the text of a loaded string. Copies share the block and
// continue from the same cursor.
#pragma once

#include "files/TaSerializer.h"

class CTaSerialLoader : public ITaSerializer
{
public:
    // data: the block to read (not owned); size: its length in bytes.
    CTaSerialLoader(unsigned char* data, unsigned long size) : m_cursor(data), m_capacity(size) {}
    CTaSerialLoader(const CTaSerialLoader&) = default;
    CTaSerialLoader& operator=(const CTaSerialLoader&) = default;
    ~CTaSerialLoader() override = default;

    // A 4-byte length (through Serialize(int&)), then that many bytes; the text
    // ends at the first NUL among them, if any.
    int Serialize(TTaString<char>& value) override;
    int Serialize(float& value) override;
    int Serialize(unsigned int& value) override;
    int Serialize(int& value) override;
    int Serialize(unsigned char& value) override;
    int Serialize(char& value) override;

    bool hasOverflowed() const { return m_overflowed; }
    // Bytes of the block still unread.
    unsigned long getFlow() const { return m_capacity - m_used; }

private:
    int Take(void* value, unsigned long n);

    unsigned char* m_cursor;
    bool m_overflowed = false;
    unsigned long m_capacity;
    unsigned long m_used = 0;
};
