/*
 * Keeps one loader handle, null while nothing is loaded; loading, lookup and release each test it
 * first.
 */
#include "files/TaDynamicLibrary.h"

#include "platform/os/TaOsLibrary.h"

CTaDynamicLibrary::CTaDynamicLibrary(const char* fileName) : m_fileName(fileName)
{
}

CTaDynamicLibrary::~CTaDynamicLibrary()
{
    Release();
}

bool CTaDynamicLibrary::Initialize()
{
    // A second load would take a second reference that no Release gives back.
    if (m_module)
        return true;
    m_module = TaOsLoadLibrary(m_fileName.GetText());
    return m_module != nullptr;
}

void* CTaDynamicLibrary::GetFunctionAddress(const char* name) const
{
    if (!m_module || !name)
        return nullptr;
    return TaOsFindLibrarySymbol(m_module, name);
}

void CTaDynamicLibrary::Release()
{
    if (m_module)
    {
        TaOsFreeLibrary(m_module);
        // Clearing the handle makes a repeated Release, or the destructor after it, do nothing,
        // and lets Initialize load again.
        m_module = nullptr;
    }
}
