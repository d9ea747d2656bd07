// POSIX side of TaOsThread.h.
#include "platform/os/TaOsThread.h"

#include <cstring>

#include <pthread.h>

namespace
{
// Linux keeps 16 bytes of a thread name, the terminator included.
constexpr size_t kTaOsThreadNameBytes = 16;
} // namespace

bool TaOsSetCurrentThreadName(const char* name)
{
    if (name == nullptr)
        return false;
    char buffer[kTaOsThreadNameBytes];
    const size_t length = strnlen(name, kTaOsThreadNameBytes - 1);
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    return pthread_setname_np(pthread_self(), buffer) == 0;
}

std::string TaOsGetCurrentThreadName()
{
    char buffer[kTaOsThreadNameBytes] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof(buffer)) != 0)
        return std::string();
    return buffer;
}
