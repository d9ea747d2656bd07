#include "platform/os/TaOsLibrary.h"

#include <dlfcn.h>

namespace TaOsLibraryDetail
{
// dlerror() keeps one text per thread and clears it when read; keep our own copy
// so that the caller can ask after a null result.
thread_local std::string s_lastError;

void TakeError()
{
    const char* text = dlerror();
    s_lastError = text ? text : "";
}
} // namespace TaOsLibraryDetail

void* TaOsLoadLibrary(const char* fileName)
{
    TaOsLibraryDetail::s_lastError.clear();
    if (!fileName || !*fileName)
    {
        TaOsLibraryDetail::s_lastError = "no library name";
        return nullptr;
    }
    std::string path = fileName;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        TaOsLibraryDetail::TakeError();
    return library;
}

void* TaOsFindLibrarySymbol(void* library, const char* name)
{
    TaOsLibraryDetail::s_lastError.clear();
    if (!library || !name)
        return nullptr;
    dlerror(); // clear a stale text: a symbol may legitimately have the address 0
    void* address = dlsym(library, name);
    if (!address)
        TaOsLibraryDetail::TakeError();
    return address;
}

void TaOsFreeLibrary(void* library)
{
    if (library)
        dlclose(library);
}

std::string TaOsLastLibraryError()
{
    return TaOsLibraryDetail::s_lastError;
}
