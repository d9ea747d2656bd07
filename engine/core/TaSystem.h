// System helpers: byte-order swapping for data written for big-endian
// targets, power-of-two alignment, opening a web page, the processor count,
// naming the calling thread and bounded formatting into a fixed 256-character
// buffer. All free functions without state; the swaps are inline and cost a
// single byte-swap instruction each.
#pragma once

#include <cstdint>
#include <cstring>

// ---- Byte order -------------------------------------------------------------
// Every form reverses the byte order in place. `long` is 64-bit here, so the
// 64-bit forms serve it; the 32-bit forms are for int32_t / uint32_t.

inline void TaSwapEndian(uint16_t& value) { value = __builtin_bswap16(value); }
inline void TaSwapEndian(int16_t& value) { value = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(value))); }
inline void TaSwapEndian(uint32_t& value) { value = __builtin_bswap32(value); }
inline void TaSwapEndian(int32_t& value) { value = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(value))); }
inline void TaSwapEndian(uint64_t& value) { value = __builtin_bswap64(value); }
inline void TaSwapEndian(int64_t& value) { value = static_cast<int64_t>(__builtin_bswap64(static_cast<uint64_t>(value))); }
inline void TaSwapEndian(unsigned long long& value) { value = __builtin_bswap64(value); }
inline void TaSwapEndian(long long& value) { value = static_cast<long long>(__builtin_bswap64(static_cast<unsigned long long>(value))); }

// Reverses the four bytes of the float's representation (the result is
// usually not a meaningful float until it is swapped back).
inline void TaSwapEndian(float& value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    bits = __builtin_bswap32(bits);
    std::memcpy(&value, &bits, sizeof(bits));
}

// Array forms: byteCount is the size of the data in BYTES, not a count of
// values; a tail too short for a whole value is left as it is.
void TaSwapEndian(uint16_t* values, uint32_t byteCount);
void TaSwapEndian(int16_t* values, uint32_t byteCount);
void TaSwapEndian(uint32_t* values, uint32_t byteCount);
void TaSwapEndian(int32_t* values, uint32_t byteCount);
void TaSwapEndian(float* values, uint32_t byteCount);

// ---- Other helpers ----------------------------------------------------------

// value rounded up to a multiple of alignment, which must be a power of two.
inline uint32_t TaAlignValue(uint32_t value, uint32_t alignment)
{
    const uint32_t remainder = value & (alignment - 1u);
    return remainder == 0 ? value : value + alignment - remainder;
}

// True for a text the browser may be handed: "http://" or "https://" (the
// scheme in any case) and at least one character after it, with no blank
// (space, tab) and no control character anywhere. Local files, other
// schemes and desktop launchers are not web addresses.
bool TaIsWebAddress(const char* url);

// Shows a web address in the user's preferred browser and returns at once.
// Only web addresses (TaIsWebAddress) are handed to the system's opener, which
// would also open files, other schemes and launchers; anything else is refused
// with a warning. True when the opener was started.
bool TaOpenBrowser(const char* url);

// Opens a profile of the social network in its own application. There is no
// such application on this system: always false, so callers fall back on the
// profile page in the browser.
bool TaOpenFacebookApp(const char* id);

// The number of logical processors this process may use (at least 1).
uint32_t TaGetProcessorCount();

// Names the calling thread for debuggers and system tools. Names are kept to
// their first 15 bytes on this system.
void TaSetCurrentThreadName(const char* name);

// Size of the destination of TaSnprintf, terminator included.
constexpr int TA_SNPRINTF_SIZE = 256;

// printf-style formatting into a destination of TA_SNPRINTF_SIZE characters,
// numbers written as in the "C" locale whatever locale the process set.
// Returns the number of characters written (without the terminator). A longer
// result is cut to 255 characters and terminated, and -1 is returned so that a
// caller building a file name can tell that it was cut; an encoding error also
// gives -1 with an empty destination.
int TaSnprintf(char* destination, const char* format, ...) __attribute__((format(printf, 2, 3)));
