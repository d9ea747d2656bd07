#include "core/TaSystem.h"

#include <cstdarg>
#include <cstdio>

#include "core/TaLog.h"

#include "platform/os/TaOsSystem.h"
#include "platform/os/TaOsThread.h"

namespace
{
// The array forms work on bytes so that unaligned buffers (values inside a
// file image) are safe: each value is loaded, swapped and stored by memcpy.
template <typename T>
void TaSystemSwapArray(T* values, uint32_t byteCount)
{
    if (values == nullptr)
        return;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(values);
    const uint32_t count = byteCount / static_cast<uint32_t>(sizeof(T));
    for (uint32_t i = 0; i < count; ++i)
    {
        T value;
        std::memcpy(&value, bytes + static_cast<size_t>(i) * sizeof(T), sizeof(T));
        TaSwapEndian(value);
        std::memcpy(bytes + static_cast<size_t>(i) * sizeof(T), &value, sizeof(T));
    }
}

// The length of `scheme` (lower case) when the text starts with it in any
// case, else 0.
size_t TaSystemSchemeLength(const char* text, const char* scheme)
{
    size_t i = 0;
    for (; scheme[i] != '\0'; ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i])
            return 0;
    }
    return i;
}
} // namespace

void TaSwapEndian(uint16_t* values, uint32_t byteCount) { TaSystemSwapArray(values, byteCount); }
void TaSwapEndian(int16_t* values, uint32_t byteCount) { TaSystemSwapArray(values, byteCount); }
void TaSwapEndian(uint32_t* values, uint32_t byteCount) { TaSystemSwapArray(values, byteCount); }
void TaSwapEndian(int32_t* values, uint32_t byteCount) { TaSystemSwapArray(values, byteCount); }
void TaSwapEndian(float* values, uint32_t byteCount) { TaSystemSwapArray(values, byteCount); }

bool TaIsWebAddress(const char* url)
{
    if (url == nullptr)
        return false;
    size_t schemeLength = TaSystemSchemeLength(url, "http://");
    if (schemeLength == 0)
        schemeLength = TaSystemSchemeLength(url, "https://");
    if (schemeLength == 0)
        return false;
    if (url[schemeLength] == '\0')
        return false;
    for (const char* c = url; *c != '\0'; ++c)
    {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

bool TaOpenBrowser(const char* url)
{
    if (!TaIsWebAddress(url))
    {
        // The text is shown cut and with its control characters as '?', so
        // that the warning stays one readable line.
        char shown[128];
        size_t length = 0;
        for (const char* c = url ? url : ""; *c != '\0' && length + 1 < sizeof(shown); ++c)
        {
            const unsigned char byte = static_cast<unsigned char>(*c);
            shown[length++] = (byte < 0x20 || byte == 0x7F) ? '?' : *c;
        }
        shown[length] = '\0';
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
              "The address \"%s\" was not opened: only http and https addresses without blanks are", shown);
        return false;
    }
    return TaOsOpenUrl(url);
}

bool TaOpenFacebookApp(const char*)
{
    return false;
}

uint32_t TaGetProcessorCount()
{
    return TaOsGetProcessorCount();
}

void TaSetCurrentThreadName(const char* name)
{
    TaOsSetCurrentThreadName(name);
}

int TaSnprintf(char* destination, const char* format, ...)
{
    if (destination == nullptr)
        return -1;
    if (format == nullptr)
    {
        destination[0] = '\0';
        return 0;
    }
    va_list args;
    va_start(args, format);
    // Numbers are written as in the "C" locale, whatever locale the process set.
    const int needed = TaOsFormatV(destination, TA_SNPRINTF_SIZE, format, args);
    va_end(args);
    if (needed < 0)
    {
        destination[0] = '\0';
        return -1;
    }
    return needed < TA_SNPRINTF_SIZE ? needed : -1;
}
