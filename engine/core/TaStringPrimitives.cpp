/*
 * Measures, compares, copies, parses, formats and transcodes zero-terminated narrow and wide text.
 * The public functions are mostly thin wrappers over templates in the unnamed namespace, which
 * read each character through TaStrUnit so that both widths obey the same rules. Parsers stop at
 * the first character that does not fit and give 0 when there is no number, except the hexadecimal
 * one, which reads to the terminator. Numbers are formatted as narrow text first and widened
 * afterwards; wide floating-point input goes the opposite way, through a narrow copy. No state is
 * kept between calls, and callers supply the output buffers.
 */
#include "core/TaStringPrimitives.h"

#include <cstring>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// Units are compared and classified as unsigned values: bytes through
// unsigned char, wide units as 32-bit values (UCS-2 content stays below 0x10000).
inline uint32_t TaStrUnit(char c) { return static_cast<unsigned char>(c); }
inline uint32_t TaStrUnit(wchar_t c) { return static_cast<uint32_t>(c); }

// Folds ASCII letters only, so the result does not depend on a locale; an accented letter differs
// from its other case even in the NoCase comparisons.
inline uint32_t TaStrFold(uint32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32u : c; }

// The range from tab (9) to carriage return (13) also takes in line feed, vertical tab and form
// feed.
inline bool TaStrIsSpace(uint32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool TaStrIsDigit(uint32_t c) { return c >= '0' && c <= '9'; }

template <class T>
int32_t TaStrlenT(const T* text)
{
    const T* p = text;
    while (*p)
        ++p;
    return static_cast<int32_t>(p - text);
}

// Three-way comparison giving exactly -1, 0 or 1. A negative n means no limit, so the bounded
// wrappers must catch n <= 0 themselves before calling. Because units are unsigned, the byte 0xE9
// sorts after 'z' even where char is signed.
template <class T>
int32_t TaStrcmpT(const T* a, const T* b, int64_t n, bool fold)
{
    for (int64_t i = 0; n < 0 || i < n; ++i)
    {
        uint32_t ca = TaStrUnit(a[i]);
        uint32_t cb = TaStrUnit(b[i]);
        if (fold)
        {
            ca = TaStrFold(ca);
            cb = TaStrFold(cb);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // The units are equal here, so one zero means both texts end together. Without this test
        // the unlimited form would run past the terminators.
        if (ca == 0)
            return 0;
    }
    return 0;
}

// Copies at most count units (negative: up to the terminator) and terminates the result whenever
// size is positive. False means the buffer was too small; stopping because count was reached still
// counts as success. With size 4, "abc" fits and gives true, while "abcd" leaves "abc" and gives
// false.
template <class T>
bool TaStrncpyT(T* destination, int32_t size, const T* source, int32_t count)
{
    // There is no room even for a terminator, so the destination is left untouched.
    if (size <= 0)
        return false;
    int32_t i = 0;
    // The count is tested before the source is read, so a source of count units needs no
    // terminator.
    while ((count < 0 || i < count) && source[i])
    {
        // Another unit is waiting but only the last place is left, and that one belongs to the
        // terminator.
        if (i == size - 1)
        {
            destination[i] = 0;
            return false;
        }
        destination[i] = source[i];
        ++i;
    }
    destination[i] = 0;
    return true;
}

template <class T>
const T* TaStrSkipSpace(const T* p)
{
    while (TaStrIsSpace(TaStrUnit(*p)))
        ++p;
    return p;
}

// Optional white space and sign, then decimal digits into a saturating
// 64-bit magnitude.
template <class T>
uint64_t TaStrReadDecimal(const T* text, bool& negative, bool& overflow)
{
    const T* p = TaStrSkipSpace(text);
    negative = false;
    overflow = false;
    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }
    uint64_t value = 0;
    for (; TaStrIsDigit(TaStrUnit(*p)); ++p)
    {
        const uint64_t digit = TaStrUnit(*p) - '0';
        // Tests before multiplying whether value * 10 + digit would pass the 64-bit maximum. Once
        // saturated, value exceeds this bound for every digit, so it stays at the maximum while
        // the remaining digits are consumed.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10u)
        {
            overflow = true;
            value = std::numeric_limits<uint64_t>::max();
        }
        else if (!overflow)
        {
            value = value * 10u + digit;
        }
    }
    return value;
}

// Clamps to the int32_t range instead of wrapping: "3000000000" gives 2147483647 and "-3000000000"
// gives -2147483648.
template <class T>
int32_t TaStringToS32T(const T* text)
{
    bool negative, overflow;
    const uint64_t magnitude = TaStrReadDecimal(text, negative, overflow);
    // The magnitude 0x80000000 is valid for a negative number but does not fit an int32_t before
    // negation, so it is answered directly with the minimum.
    if (negative)
        return magnitude >= 0x80000000ull ? std::numeric_limits<int32_t>::min() : -static_cast<int32_t>(magnitude);
    return magnitude > 0x7FFFFFFFull ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
}

// A minus sign wraps modulo 2^32, so "-1" gives 4294967295. The magnitude is clamped before the
// sign is looked at, so anything too large gives 0xFFFFFFFF with either sign.
template <class T>
uint32_t TaStringToU32T(const T* text)
{
    bool negative, overflow;
    const uint64_t magnitude = TaStrReadDecimal(text, negative, overflow);
    if (magnitude > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    const uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

inline int TaStrDigitValue(uint32_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'z')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'Z')
        return static_cast<int>(c - 'A' + 10);
    // Larger than any base in use, so callers need only one comparison against the base to reject
    // a non-digit.
    return 99;
}

// "%lli": sign, then the base from the prefix. Returns the 64-bit pattern,
// so that the unsigned form reads every 64-bit value (an identifier written
// as 0xFFFFFFFFFFFFFFFF comes back whole); magnitudes beyond 64 bits saturate.
template <class T>
uint64_t TaStringToI64T(const T* text)
{
    const T* p = TaStrSkipSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }
    int base = 10;
    if (*p == '0')
    {
        // The prefix counts only if a hexadecimal digit follows. For "0xg" the base becomes 8, the
        // zero is read and parsing stops at the x, giving 0. Reading p[2] stays within the text
        // because p[1] is known not to be the terminator.
        if ((p[1] == 'x' || p[1] == 'X') && TaStrDigitValue(TaStrUnit(p[2])) < 16)
        {
            base = 16;
            p += 2;
        }
        else
        {
            // The leading zero is not skipped, as it is a harmless octal digit: "010" gives 8, and
            // a lone "0" gives 0.
            base = 8;
        }
    }
    uint64_t value = 0;
    bool overflow = false;
    for (;; ++p)
    {
        const int digit = TaStrDigitValue(TaStrUnit(*p));
        if (digit >= base)
            break;
        // The flag has to be remembered separately: value keeps its last fitting amount, so a
        // smaller digit later on could pass this test again.
        if (value > (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base))
            overflow = true;
        else
            value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    if (overflow)
        value = std::numeric_limits<uint64_t>::max();
    return negative ? 0u - value : value;
}

// Parses the decimal floating-point number at the start of [first, last)
// after white space and an optional sign, as strtod does in the "C" locale.
double TaStrParseDouble(const char* first, const char* last)
{
    while (first < last && TaStrIsSpace(TaStrUnit(*first)))
        ++first;
    bool negative = false;
    if (first < last && (*first == '+' || *first == '-'))
    {
        negative = (*first == '-');
        ++first;
    }
    // from_chars accepts a minus sign of its own, so without this test "+-5" or "--5" would be
    // read as a number after the sign already taken.
    if (first == last || *first == '+' || *first == '-')
        return 0.0;
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    // from_chars reports both too large and too small this way and leaves value unchanged, but
    // result.ptr still marks the end of the number, which bounds the scan below.
    if (result.ec == std::errc::result_out_of_range)
    {
        // Decide between overflow and underflow from the decimal exponent of
        // the first significant digit.
        int64_t exponent = 0;
        bool seenPoint = false;
        bool seenSignificant = false;
        const char* p = first;
        for (; p < result.ptr && *p != 'e' && *p != 'E'; ++p)
        {
            if (*p == '.')
            {
                seenPoint = true;
                continue;
            }
            if (!seenSignificant && *p != '0')
                seenSignificant = true;
            // Counts integer digits from the first significant one, while zeros right after the
            // point count downwards. "1e400" gives 1 + 400 = 401, hence infinity; "0.001e-400"
            // gives -2 - 400 = -402, hence zero.
            if (seenSignificant && !seenPoint)
                ++exponent;
            if (!seenSignificant && seenPoint)
                --exponent;
        }
        if (p < result.ptr)
        {
            int64_t e = 0;
            bool eNegative = false;
            ++p;
            if (*p == '+' || *p == '-')
                eNegative = (*p++ == '-');
            // Further exponent digits are ignored once e reaches 100000, which keeps e below a
            // million however long the exponent is written.
            for (; p < result.ptr; ++p)
                e = e < 100000 ? e * 10 + (*p - '0') : e;
            exponent += eNegative ? -e : e;
        }
        value = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

// The destination must hold the whole narrow text and its terminator; no size is checked here.
template <class T>
void TaStrWiden(const char* narrow, T* destination)
{
    int32_t i = 0;
    for (; narrow[i]; ++i)
        destination[i] = static_cast<T>(static_cast<unsigned char>(narrow[i]));
    destination[i] = 0;
}

// Wide texts are parsed through their ASCII prefix: a number never holds
// anything else.
std::string TaStrAsciiPrefix(const wchar_t* text)
{
    std::string narrow;
    // Stopping at the first non-ASCII unit matters because the cast keeps only the low byte:
    // 0x0131 would otherwise turn into the digit '1' (0x31).
    for (; *text && TaStrUnit(*text) < 0x80; ++text)
        narrow.push_back(static_cast<char>(*text));
    return narrow;
}

// Never stops early: a character that is not a hexadecimal digit counts as a zero digit. That is
// why a "0x" prefix is harmless ("0x1F" gives 31), and also why "1G" gives 16. Beyond eight digits
// the upper ones are shifted out and the low 32 bits remain.
template <class T>
uint32_t TaStringHexToU32T(const T* text)
{
    uint32_t value = 0;
    for (; *text; ++text)
    {
        const int digit = TaStrDigitValue(TaStrUnit(*text));
        value = value * 16u + static_cast<uint32_t>(digit < 16 ? digit : 0);
    }
    return value;
}
} // namespace

int32_t taStrlen(const char* text) { return static_cast<int32_t>(std::strlen(text)); }  // the library's is vectorised
int32_t taStrlen(const wchar_t* text) { return TaStrlenT(text); }

int32_t taStrcmp(const char* a, const char* b) { return TaStrcmpT(a, b, -1, false); }
int32_t taStrcmp(const wchar_t* a, const wchar_t* b) { return TaStrcmpT(a, b, -1, false); }
// A limit of zero or less compares nothing and gives equality; passed on, a negative n would mean
// no limit.
int32_t taStrncmp(const char* a, const char* b, int32_t n) { return n <= 0 ? 0 : TaStrcmpT(a, b, n, false); }
int32_t taStrncmp(const wchar_t* a, const wchar_t* b, int32_t n) { return n <= 0 ? 0 : TaStrcmpT(a, b, n, false); }
int32_t taStrcmpNoCase(const char* a, const char* b) { return TaStrcmpT(a, b, -1, true); }
int32_t taStrcmpNoCase(const wchar_t* a, const wchar_t* b) { return TaStrcmpT(a, b, -1, true); }
int32_t taStrncmpNoCase(const char* a, const char* b, int32_t n) { return n <= 0 ? 0 : TaStrcmpT(a, b, n, true); }
int32_t taStrncmpNoCase(const wchar_t* a, const wchar_t* b, int32_t n) { return n <= 0 ? 0 : TaStrcmpT(a, b, n, true); }

bool taStrcpy(char* destination, int32_t size, const char* source) { return TaStrncpyT(destination, size, source, -1); }
bool taStrcpy(wchar_t* destination, int32_t size, const wchar_t* source) { return TaStrncpyT(destination, size, source, -1); }
bool taStrncpy(char* destination, int32_t size, const char* source, int32_t count)
{
    return TaStrncpyT(destination, size, source, count);
}
bool taStrncpy(wchar_t* destination, int32_t size, const wchar_t* source, int32_t count)
{
    return TaStrncpyT(destination, size, source, count);
}

int32_t taStringToS32(const char* text) { return TaStringToS32T(text); }
int32_t taStringToS32(const wchar_t* text) { return TaStringToS32T(text); }
uint32_t taStringToU32(const char* text) { return TaStringToU32T(text); }
uint32_t taStringToU32(const wchar_t* text) { return TaStringToU32T(text); }
// Reinterprets the 64-bit pattern of the shared parser, so "0xFFFFFFFFFFFFFFFF" gives -1 here and
// the maximum in taStringToU64.
int64_t taStringToS64(const char* text) { return static_cast<int64_t>(TaStringToI64T(text)); }
int64_t taStringToS64(const wchar_t* text) { return static_cast<int64_t>(TaStringToI64T(text)); }
uint64_t taStringToU64(const char* text) { return TaStringToI64T(text); }
uint64_t taStringToU64(const wchar_t* text) { return TaStringToI64T(text); }

double taStringToDouble(const char* text) { return TaStrParseDouble(text, text + taStrlen(text)); }
double taStringToDouble(const wchar_t* text)
{
    const std::string narrow = TaStrAsciiPrefix(text);
    return TaStrParseDouble(narrow.data(), narrow.data() + narrow.size());
}
float taStringToFloat(const char* text) { return static_cast<float>(taStringToDouble(text)); }
float taStringToFloat(const wchar_t* text) { return static_cast<float>(taStringToDouble(text)); }

uint32_t taStringHexToU32(const char* text) { return TaStringHexToU32T(text); }
uint32_t taStringHexToU32(const wchar_t* text) { return TaStringHexToU32T(text); }

int32_t taIntToString(int32_t value, char* destination)
{
    // to_chars writes no terminator, so one place of the buffer is held back for it. The
    // destination must have TA_INT_STRING_SIZE characters.
    const std::to_chars_result result = std::to_chars(destination, destination + TA_INT_STRING_SIZE - 1, value);
    *result.ptr = 0;
    return static_cast<int32_t>(result.ptr - destination);
}

void taIntToString(int32_t value, wchar_t* destination)
{
    char narrow[TA_INT_STRING_SIZE];
    taIntToString(value, narrow);
    TaStrWiden(narrow, destination);
}

namespace
{
// "%f" of a float widened to double, by integer arithmetic: the float is
// m * 2^e exactly (m below 2^24), so its value in millionths is m * 10^6 (below
// 2^44) shifted by e, rounded half to even on the exact remainder -- the
// rounding of the general conversion. Returns the length of the text; -1,
// with nothing written, for infinities, NaNs and magnitudes of 2^63
// millionths and more, which take the general conversion.
int32_t TaFloatToFixedSixDecimals(float value, char* destination)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint32_t exponentBits = (bits >> 23) & 0xFFu;
    if (exponentBits == 0xFFu)
        return -1;
    // Normal numbers carry an implicit leading bit that has to be added; subnormals and zero do
    // not, and use the fixed exponent -149. The 150 is the exponent bias 127 plus the 23 fraction
    // bits. For 0.5f this gives m = 8388608 and e = -24, and 8388608000000 >> 24 is 500000
    // millionths.
    const uint64_t mantissa = exponentBits == 0 ? (bits & 0x7FFFFFu) : ((bits & 0x7FFFFFu) | 0x800000u);
    const int32_t exponent = exponentBits == 0 ? -149 : static_cast<int32_t>(exponentBits) - 150;
    const uint64_t millionths = mantissa * 1000000u;
    uint64_t scaled = 0;
    if (exponent >= 0)
    {
        if (exponent > 19) // 2^44 * 2^19 is the last that fits
            return -1;
        scaled = millionths << exponent;
    }
    else if (exponent > -64)
    {
        // The shift lies between 1 and 63 here, so this shift and the one by shift - 1 below are
        // both defined for 64 bits.
        const int32_t shift = -exponent;
        scaled = millionths >> shift;
        const uint64_t rest = millionths & ((uint64_t(1) << shift) - 1);
        const uint64_t half = uint64_t(1) << (shift - 1);
        // A tie goes to the even neighbour: 0.0078125 is 7812.5 millionths and gives "0.007812",
        // while 0.0234375 is 23437.5 and gives "0.023438".
        if (rest > half || (rest == half && (scaled & 1u) != 0))
            ++scaled;
    }
    // else: below 2^44 / 2^64 of a millionth, well under one half: zero.

    char* out = destination;
    if ((bits >> 31) != 0) // the sign of -0.0 and of negatives that round to zero too
        *out++ = '-';
    // scaled is below 2^63, so the integer part has at most 13 digits and the bound of 20 cannot
    // be hit.
    out = std::to_chars(out, out + 20, scaled / 1000000u).ptr;
    *out++ = '.';
    uint32_t decimals = static_cast<uint32_t>(scaled % 1000000u);
    // Filling from the right writes all six places, which keeps leading zeros: 7812 becomes
    // "007812".
    for (int32_t i = 5; i >= 0; --i)
    {
        out[i] = static_cast<char>('0' + decimals % 10u);
        decimals /= 10u;
    }
    out[6] = 0;
    return static_cast<int32_t>(out + 6 - destination);
}
} // namespace

int32_t taFloatToString(float value, char* destination)
{
    // A negative length means the buffer is still untouched, so the general conversion can start
    // from its beginning.
    const int32_t length = TaFloatToFixedSixDecimals(value, destination);
    if (length >= 0)
        return length;
    const double widened = value;
    const std::to_chars_result result =
        std::to_chars(destination, destination + TA_FLOAT_STRING_SIZE - 1, widened, std::chars_format::fixed, 6);
    *result.ptr = 0;
    return static_cast<int32_t>(result.ptr - destination);
}

void taFloatToString(float value, wchar_t* destination)
{
    char narrow[TA_FLOAT_STRING_SIZE];
    taFloatToString(value, narrow);
    TaStrWiden(narrow, destination);
}

// Accepts an optional minus and then digits only; a plus sign or white space is refused. The range
// is not checked, so a text that passes may still be clamped by taStringToS32.
bool taIsInt(const char* text)
{
    if (!text)
        return false;
    if (*text == '-')
        ++text;
    // Refuses the empty text and a lone "-", which the loop below would let through.
    if (!TaStrIsDigit(TaStrUnit(*text)))
        return false;
    for (; *text; ++text)
    {
        if (!TaStrIsDigit(TaStrUnit(*text)))
            return false;
    }
    return true;
}

// Requires exactly one point, so "12" is not a float and no text satisfies both this and taIsInt.
// Exponents are refused: "1.5e3" gives false.
bool taIsFloat(const char* text)
{
    bool seenPoint = false;
    for (int32_t i = 0; text[i]; ++i)
    {
        const uint32_t c = TaStrUnit(text[i]);
        if (i == 0 && c == '-')
            continue;
        if (c == '.')
        {
            if (seenPoint)
                return false;
            seenPoint = true;
            continue;
        }
        if (!TaStrIsDigit(c))
            return false;
    }
    return seenPoint;
}

// Returns the number of units and writes no terminator, so the caller has to add one. With a null
// destination it only counts, which allows a first call to size the buffer. A negative
// maxCharacters means no limit.
int32_t taDecodeUTF8ToUCS2(const char* source, wchar_t* destination, int32_t maxCharacters)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(source);
    int32_t count = 0;
    while (*p && (maxCharacters < 0 || count < maxCharacters))
    {
        const uint32_t lead = *p;
        uint32_t value;
        int following;
        if (lead < 0x80)
        {
            value = lead;
            following = 0;
        }
        else if (lead >= 0xF0)
        {
            // Four-byte sequences encode values beyond 16 bits, so decoding ends here and the
            // units before it are kept.
            break;
        }
        else if (lead >= 0xE0)
        {
            value = lead & 0x0F;
            following = 2;
        }
        else
        {
            value = lead & 0x1F;
            following = 1;
        }
        ++p;
        bool cut = false;
        for (int i = 0; i < following; ++i)
        {
            // The text ends inside a sequence. Stopping on the terminator, without stepping over
            // it, keeps the read within the text, and the incomplete character is dropped.
            if (*p == 0)
            {
                cut = true;
                break;
            }
            // Each following byte adds six bits: E2 82 AC goes from 2 to 130 to 8364, which is
            // 0x20AC.
            value = value * 64u + (*p & 0x3Fu);
            ++p;
        }
        if (cut)
            break;
        if (destination)
            destination[count] = static_cast<wchar_t>(value & 0xFFFFu);
        ++count;
    }
    return count;
}

// Returns the number of bytes and, like the decoder, writes no terminator and only counts when
// destination is null. A negative maxBytes means no limit.
int32_t taEncodeUCS2ToUTF8(const wchar_t* source, char* destination, int32_t maxBytes)
{
    int32_t count = 0;
    for (; *source; ++source)
    {
        if (maxBytes >= 0 && count >= maxBytes)
            break;
        uint32_t c = TaStrUnit(*source);
        // Possible only where wchar_t is wider than 16 bits; such a unit becomes U+FFFD, the
        // replacement character, in three bytes.
        if (c > 0xFFFF)
            c = 0xFFFD;
        if (c < 0x80)
        {
            if (destination)
                destination[count] = static_cast<char>(c);
            ++count;
            continue;
        }
        // Eleven bits fit in two bytes, sixteen in three. The length is known before anything is
        // written, so a character is never split: 0x20AC comes out whole as E2 82 AC.
        const int32_t n = c < 0x800 ? 2 : 3;
        if (maxBytes >= 0 && count + n >= maxBytes)
            break;
        if (destination)
        {
            char* out = destination + count;
            if (n == 2)
            {
                out[0] = static_cast<char>(0xC0 | (c >> 6));
                out[1] = static_cast<char>(0x80 | (c & 0x3F));
            }
            else
            {
                out[0] = static_cast<char>(0xE0 | (c >> 12));
                out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out[2] = static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        count += n;
    }
    return count;
}

// Widens byte by byte without decoding, so 0xE9 becomes 0x00E9. Unlike the UTF-8 functions it
// terminates the result, so with a non-negative count the destination needs up to count + 1 units.
void taConvertASCIIToUCS2(const char* source, wchar_t* destination, int32_t count)
{
    int32_t i = 0;
    for (; (count < 0 || i < count) && source[i]; ++i)
        destination[i] = static_cast<wchar_t>(static_cast<unsigned char>(source[i]));
    destination[i] = 0;
}
