// libFuzzer target of the wave parser: an input is a whole WAV file, parsed
// as a buffered sound reads it (all bytes) and as a stream does (its first
// 2,048 bytes, with the whole size). Besides the sanitizers it checks that an
// accepted file's data lies within the file, after its header, and that a
// stream accepted on its first bytes parses the same way with more of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "interaction/TaWaveFile.h"

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    // Exactly the bytes given, so that a read past them is seen.
    const std::vector<uint8_t> file(data, data + size);
    const uint32_t n = uint32_t(size);
    STaWaveFormat format;
    uint32_t offset = 0;
    uint32_t bytes = 0;
    const bool whole = TaParseWaveFile(file.data(), n, n, format, offset, bytes);
    Check(whole || (offset == 0 && bytes == 0));
    if (whole)
        Check(offset >= 20 && uint64_t(offset) + bytes <= n);

    const uint32_t held = n < 2048 ? n : 2048;
    const std::vector<uint8_t> image(data, data + held);
    STaWaveFormat streamFormat;
    uint32_t streamOffset = 0;
    uint32_t streamBytes = 0;
    if (TaParseWaveFile(image.data(), held, n, streamFormat, streamOffset, streamBytes))
    {
        Check(streamOffset >= 20 && uint64_t(streamOffset) + streamBytes <= n);
        // More of the same file held up to the data: the same answer.
        STaWaveFormat again;
        uint32_t againOffset = 0;
        uint32_t againBytes = 0;
        const uint32_t more = held < n ? held + 1 : held;
        Check(TaParseWaveFile(file.data(), more, n, again, againOffset, againBytes) || more == n);
        if (more < n)
            Check(againOffset == streamOffset && againBytes == streamBytes);
    }
    return 0;
}
