// CTaSerialSizer: the measuring pass of a Serialize routine. Every operation
// succeeds and adds the bytes the value would occupy in a saved block (1 for a
// byte, 4 for a 32-bit value or float, 4 + length for a string), so that the
// caller can allocate a block of exactly GetLength() bytes for CTaSerialSaver.
// Costs nothing but one counter.
#pragma once

#include "files/TaSerializer.h"

class CTaSerialSizer : public ITaSerializer
{
public:
    CTaSerialSizer() = default;
    CTaSerialSizer(const CTaSerialSizer&) = default;
    CTaSerialSizer& operator=(const CTaSerialSizer&) = default;
    ~CTaSerialSizer() override = default;

    int Serialize(TTaString<char>& value) override;
    int Serialize(float& value) override;
    int Serialize(unsigned int& value) override;
    int Serialize(int& value) override;
    int Serialize(unsigned char& value) override;
    int Serialize(char& value) override;

    // Bytes counted so far.
    unsigned long GetLength() const { return m_length; }

private:
    unsigned long m_length = 0;
};
