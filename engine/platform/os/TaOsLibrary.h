#pragma once
/*
    Shared libraries on POSIX (dlopen). A library is an opaque handle; symbols are
    looked up by their exported (unmangled, extern "C") name. Loading binds every
    symbol at once (RTLD_NOW), so a library with a missing dependency fails to load
    instead of failing later at a call. No cost beyond the loader's own.
*/

#include <string>

// Loads a shared library by path ('\' read as '/'); a name without '/' is searched
// the loader's way (LD_LIBRARY_PATH, the cache, the system folders). Null on failure.
void* TaOsLoadLibrary(const char* fileName);

// The address of an exported symbol; null when the library or the symbol is missing.
void* TaOsFindLibrarySymbol(void* library, const char* name);

// Unloads a library loaded by TaOsLoadLibrary; a null handle is ignored.
void TaOsFreeLibrary(void* library);

// The loader's text for the last failure on the calling thread (empty when none).
std::string TaOsLastLibraryError();
