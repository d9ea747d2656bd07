// CTaSerialSaver: the writing pass of a Serialize routine, into a memory block
// the caller owns (usually exactly CTaSerialSizer::GetLength() bytes).
//
// Each value is copied at the cursor as its memory image. The first value that
// does not fit sets the overflow flag, which stays set: that value and every
// later one return 0 without touching the block, so a routine may serialize
// everything and check hasOverflowed() once. One bounds check per value, no
// allocation. Copies share the block and continue from the same cursor.
#pragma once

#include "files/TaSerializer.h"

class CTaSerialSaver : public ITaSerializer
{
public:
    // data: the block to fill (not owned); size: its length in bytes.
    CTaSerialSaver(unsigned char* data, unsigned long size) : m_cursor(data), m_capacity(size) {}
    CTaSerialSaver(const CTaSerialSaver&) = default;
    CTaSerialSaver& operator=(const CTaSerialSaver&) = default;
    ~CTaSerialSaver() override = default;

    // A 4-byte length (through Serialize(int&)), then the text's bytes, no NUL.
    int Serialize(TTaString<char>& value) override;
    int Serialize(float& value) override;
    int Serialize(unsigned int& value) override;
    int Serialize(int& value) override;
    int Serialize(unsigned char& value) override;
    int Serialize(char& value) override;

    bool hasOverflowed() const { return m_overflowed; }
    // Bytes of the block still unwritten.
    unsigned long getFlow() const { return m_capacity - m_used; }

private:
    int Put(const void* value, unsigned long n);

    unsigned char* m_cursor;
    bool m_overflowed = false;
    unsigned long m_capacity;
    unsigned long m_used = 0;
};
