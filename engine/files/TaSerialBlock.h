// Size-prefixed blocks of a binary file: a u32 byte count n (swapped like every
// 4-byte word when the file layer's swap flag is set), then the n bytes of a
// form written through ITaSerializer. The navigation-mesh file and the
// collision data are sequences of such blocks.
//
// Writing measures the form with CTaSerialSizer, serializes it into a buffer
// of exactly that size, then hands count and bytes to the file. Reading checks
// the count against what the file still holds before allocating anything.
#pragma once

#include "files/TaFile.h"
#include "files/TaSerialSaver.h"
#include "files/TaSerialSizer.h"

#include <cstdint>
#include <vector>

// serialize(ITaSerializer&) -> bool is called twice (sizing, then saving).
// True only when both passes succeeded and the count and every byte were
// written.
template <class Serialize>
bool TaWriteSerialBlock(CTaFile& file, Serialize&& serialize)
{
    CTaSerialSizer sizer;
    bool ok = serialize(static_cast<ITaSerializer&>(sizer));
    const unsigned long size = sizer.GetLength();
    // The file layer moves at most INT32_MAX bytes per call.
    if (size > static_cast<unsigned long>(INT32_MAX))
        return false;
    std::vector<unsigned char> buffer(size);
    CTaSerialSaver saver(buffer.data(), size);
    ok = serialize(static_cast<ITaSerializer&>(saver)) && !saver.hasOverflowed() && ok;
    if (file.WriteU32(static_cast<uint32_t>(size)) != e_file_system_error_none)
        return false;
    if (size > 0 && file.Write(buffer.data(), static_cast<int>(size)) != static_cast<int>(size))
        return false;
    return ok;
}

// The next block's bytes. False when the count cannot be read, is more than
// the file still holds, or the bytes do not all arrive.
inline bool TaReadSerialBlock(CTaFile& file, std::vector<unsigned char>& block)
{
    block.clear();
    uint32_t size = 0;
    if (file.ReadU32(size) != e_file_system_error_none)
        return false;
    const int position = file.GetPos();
    const int total = file.GetSize();
    if (position < 0 || total < position || size > static_cast<uint32_t>(total - position))
        return false;
    block.resize(size);
    return size == 0 || file.Read(block.data(), static_cast<int>(size)) == static_cast<int>(size);
}
