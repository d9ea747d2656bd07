// ITaSerializer: one Serialize routine per binary format, run against three
// streams -- CTaSerialSizer measures, CTaSerialSaver writes a memory block,
// CTaSerialLoader reads one back.
//
// A class with a binary form hands its fields, in file order, to the
// serializer it is given; the same routine then sizes, saves and loads. Values
// are copied as their native memory image (little-endian on every platform we
// build for), without alignment or byte swapping:
//   char / unsigned char            1 byte
//   int / unsigned int / float      4 bytes
//   TTaString<char>                 4-byte length n (through Serialize(int&)),
//                                   then the n bytes of the text, no NUL
// Every operation returns 1 when done and 0 when it failed.
#pragma once

#include "core/TaString.h"

class ITaSerializer
{
public:
    virtual ~ITaSerializer() = default;

    virtual int Serialize(TTaString<char>& value) = 0;
    virtual int Serialize(float& value) = 0;
    virtual int Serialize(unsigned int& value) = 0;
    virtual int Serialize(int& value) = 0;
    virtual int Serialize(unsigned char& value) = 0;
    virtual int Serialize(char& value) = 0;

protected:
    ITaSerializer() = default;
    ITaSerializer(const ITaSerializer&) = default;
    ITaSerializer& operator=(const ITaSerializer&) = default;
};

// The fixed widths of the serialized layout.
static_assert(sizeof(float) == 4 && sizeof(int) == 4 && sizeof(unsigned int) == 4,
              "serial streams store 32-bit ints and floats");
