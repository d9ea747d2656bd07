// String primitives: free functions on NUL-terminated text, each in a
// `char` and a `wchar_t` form.
//
// The wide forms hold 16-bit UCS-2 units. `wchar_t` is 32 bits wide on this
// platform, so a wide unit is simply a value from 0 to 0xFFFF kept in a
// 32-bit slot; comparisons treat units as unsigned values.
//
// Everything here runs without allocation, without the C library's locale
// and without error reports: number conversions stop at the first character
// they cannot use. Every text argument must be non-null unless a function
// says otherwise. Copies never write beyond the destination size they are
// given and answer false when the source did not fit.
#pragma once

#include <cstdint>

// --- measurement and comparison -------------------------------------------

// Number of characters before the terminator.
int32_t taStrlen(const char* text);
int32_t taStrlen(const wchar_t* text);

// Unit by unit, unsigned, up to the first difference: exactly -1, 0 or 1.
int32_t taStrcmp(const char* a, const char* b);
int32_t taStrcmp(const wchar_t* a, const wchar_t* b);

// At most n characters, unsigned; only the sign is meaningful.
int32_t taStrncmp(const char* a, const char* b, int32_t n);
int32_t taStrncmp(const wchar_t* a, const wchar_t* b, int32_t n);

// As if ASCII 'A'..'Z' were lower case (no locale); only the sign is meaningful.
int32_t taStrcmpNoCase(const char* a, const char* b);
int32_t taStrcmpNoCase(const wchar_t* a, const wchar_t* b);
int32_t taStrncmpNoCase(const char* a, const char* b, int32_t n);
int32_t taStrncmpNoCase(const wchar_t* a, const wchar_t* b, int32_t n);

// --- copying --------------------------------------------------------------

// Copies source and its terminator into a destination of `size` characters.
// When the source does not fit, the destination receives the first size - 1
// characters and a terminator and the result is false (nothing at all is
// written when size is 0 or less).
bool taStrcpy(char* destination, int32_t size, const char* source);
bool taStrcpy(wchar_t* destination, int32_t size, const wchar_t* source);

// Copies at most `count` characters of source (count < 0: all) and always
// terminates. False, with the text cut to size - 1 characters, when the
// copied part and its terminator do not fit.
bool taStrncpy(char* destination, int32_t size, const char* source, int32_t count);
bool taStrncpy(wchar_t* destination, int32_t size, const wchar_t* source, int32_t count);

// --- numbers from text ------------------------------------------------------

// Decimal: optional white space and sign, digits up to the first non-digit;
// no digits give 0; values beyond the 32-bit range saturate.
int32_t taStringToS32(const char* text);
int32_t taStringToS32(const wchar_t* text);

// Decimal as the C library's unsigned conversion: a leading minus negates the
// value modulo 2^32; values beyond 32 bits give 0xFFFFFFFF.
uint32_t taStringToU32(const char* text);
uint32_t taStringToU32(const wchar_t* text);

// As "%lli": the base follows the prefix (0x/0X hexadecimal, a leading 0
// octal, otherwise decimal), optional sign. No number gives 0. Both forms
// read the same 64-bit pattern (a minus negates it modulo 2^64); magnitudes
// beyond 64 bits give all ones.
int64_t taStringToS64(const char* text);
int64_t taStringToS64(const wchar_t* text);
uint64_t taStringToU64(const char* text);
uint64_t taStringToU64(const wchar_t* text);

// Decimal floating point with optional exponent, in every process locale.
// No number gives 0.
double taStringToDouble(const char* text);
double taStringToDouble(const wchar_t* text);
float taStringToFloat(const char* text);
float taStringToFloat(const wchar_t* text);

// Every character at index i of an n-character text has the place value
// 16^(n-1-i); '0'-'9', 'A'-'F' and 'a'-'f' are digits, any other character
// counts 0 but keeps its place (so "0x1F" is 31). The sum is taken modulo
// 2^32, so texts longer than eight characters give the low 32 bits.
uint32_t taStringHexToU32(const char* text);
uint32_t taStringHexToU32(const wchar_t* text);

// --- text from numbers --------------------------------------------------------

// Destination sizes, terminator included.
constexpr int32_t TA_INT_STRING_SIZE = 12;
constexpr int32_t TA_FLOAT_STRING_SIZE = 48;

// As "%d"; the destination holds TA_INT_STRING_SIZE characters. The char form
// returns the length of the text.
int32_t taIntToString(int32_t value, char* destination);
void taIntToString(int32_t value, wchar_t* destination);

// As "%f" of the value widened to double (six decimals, "C" locale); the
// destination holds TA_FLOAT_STRING_SIZE characters. The char form returns the
// length of the text.
int32_t taFloatToString(float value, char* destination);
void taFloatToString(float value, wchar_t* destination);

// --- classification -------------------------------------------------------------

// Optional '-' then one or more digits and nothing else; null gives false.
bool taIsInt(const char* text);
// Optional leading '-', then only digits and exactly one '.'.
bool taIsFloat(const char* text);

// --- character sets ---------------------------------------------------------------

// Decodes UTF-8 into UCS-2 units (no terminator written). Returns the number
// of characters decoded; maxCharacters -1 means no limit; a null destination
// only counts. A lead byte from 0xF0 up ends the decoding; a sequence cut
// short by the terminator is dropped.
int32_t taDecodeUTF8ToUCS2(const char* source, wchar_t* destination, int32_t maxCharacters);

// Encodes UCS-2 units as UTF-8 (no terminator written). Returns the number of
// bytes produced; maxBytes -1 means no limit; a multi-byte sequence is only
// written when it ends before the limit's last byte. A null destination only
// counts. Units above 0xFFFF are not UCS-2 and are written as U+FFFD.
int32_t taEncodeUCS2ToUTF8(const wchar_t* source, char* destination, int32_t maxBytes);

// Widens at most `count` bytes (-1: all) into units and writes a terminator;
// the destination holds the copied units plus one.
void taConvertASCIIToUCS2(const char* source, wchar_t* destination, int32_t count);
