#pragma once
/*
    CTaDynamicLibrary: a shared library loaded by file name, with its exported
    functions looked up by name (the editor's extension libraries). Nothing is
    loaded until Initialize; the destructor unloads what is still loaded. Not
    copyable: a copy would unload the library twice.
*/

#include "core/TaString.h"

class CTaDynamicLibrary
{
public:
    // Stores the name; nothing is loaded.
    explicit CTaDynamicLibrary(const char* fileName);
    virtual ~CTaDynamicLibrary();
    CTaDynamicLibrary(const CTaDynamicLibrary&) = delete;
    CTaDynamicLibrary& operator=(const CTaDynamicLibrary&) = delete;

    // Loads the library; true when it is loaded (also when it already was).
    bool Initialize();
    // The address of an exported function; null when it is missing or nothing is loaded.
    void* GetFunctionAddress(const char* name) const;
    // Unloads the library; afterwards nothing is loaded.
    void Release();

    bool IsLoaded() const { return m_module != nullptr; }
    // The loader's handle of the library; null when nothing is loaded.
    void* GetHandle() const { return m_module; }
    const TTaString<char>& GetFileName() const { return m_fileName; }

private:
    TTaString<char> m_fileName;
    void* m_module = nullptr;
};
