#include "core/TaSystem.h"

#include <cstdarg>
#include <cstdio>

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
} // namespace

void TaSwapEndian(uint16_t* values, uint32_t byteCount) { TaSystemSwapArray(values, byteCount); }
void TaSwapEndian(int16_t* values, uint32_t byteCount) { TaSystemSwapArray(values, byteCount); }
void TaSwapEndian(uint32_t* values, uint32_t byteCount) { TaSystemSwapArray(values, byteCount); }
void TaSwapEndian(int32_t* values, uint32_t byteCount) { TaSystemSwapArray(values, byteCount); }
void TaSwapEndian(float* values, uint32_t byteCount) { TaSystemSwapArray(values, byteCount); }

void TaOpenBrowser(const char* url)
{
    TaOsOpenUrl(url);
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
