// CTaStringTableEntry: one localised text of a string table, a resource keyed
// by the identifier of the entry's name and held by CTaStringTableManager.
//
// The text may name dynamic variables between two '|' characters; GetValue
// replaces each by the variable's current value. Every entry starts with the
// three standard variables "INT" (int 0), "FLOAT" (float 0) and "STRING"
// (empty text); game code sets them or adds its own. Setting the text or a
// variable marks the entry dirty, so that whatever shows the text knows to
// redraw it; the manager clears the flags once a frame.
//
// Costs the wide text and a small object per variable. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "files/TaStringTableDynamicVariable.h"

class CTaStringTableEntry : public CTaResource
{
public:
    // The names of the standard variables.
    static constexpr const wchar_t* VAR_INT_NAME = L"INT";
    static constexpr const wchar_t* VAR_FLOAT_NAME = L"FLOAT";
    static constexpr const wchar_t* VAR_STRING_NAME = L"STRING";

    // The longest variable name a text may hold between its bars.
    static constexpr int32_t MAX_VARIABLE_NAME_LENGTH = 32;

    // An unnamed entry with an empty text, or a named one with its text; the
    // three standard variables; not dirty; unloaded.
    CTaStringTableEntry();
    CTaStringTableEntry(const CTaIdentifier& name, const TTaString<wchar_t>& value);
    // Deletes the variables.
    ~CTaStringTableEntry() override;

    // --- resource ----------------------------------------------------------------

    bool LoadFromMemory(const char* data, unsigned int size) override;
    void ReleaseResource() override {}
    // Loads the file as an SML script tree and discards it: true when it
    // loaded. The text is not taken from it.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    void GetResourceMemoryUsage(int& ram, int& vram) const override
    {
        ram = 0;
        vram = 0;
    }
    static EResourceType StaticResourceType() { return e_resource_type_string_table_entry; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_string_table_entry); }

    // 4 plus 2 bytes per character of the text and its terminator; 4 for an
    // empty text.
    int GetMemoryUsage() const;

    // --- text ----------------------------------------------------------------------

    // Replaces the text; dirty.
    void SetValue(const TTaString<wchar_t>& value);
    // The text with every |NAME| replaced by the variable's value (the empty
    // text for an unknown name). A bar without a closing bar within 32
    // characters ends the text there.
    TTaString<wchar_t> GetValue() const;
    // The text as stored.
    const TTaString<wchar_t>& GetRawValue() const { return m_sValue; }

    // --- dynamic variables -----------------------------------------------------

    // Appends a new variable of the value's kind (names are not checked for
    // duplicates); the dirty flag is not touched.
    void AddDynamicVariable(const TTaString<wchar_t>& name, int value);
    void AddDynamicVariable(const TTaString<wchar_t>& name, float value);
    void AddDynamicVariable(const TTaString<wchar_t>& name, const TTaString<wchar_t>& value);
    void AddDynamicVariable(const TTaString<wchar_t>& name, const wchar_t* value);
    // The first variable of that name (exact) takes the value in its member of
    // the value's kind (its type stays) and the entry becomes dirty; nothing
    // for an unknown name.
    void SetDynamicVariable(const TTaString<wchar_t>& name, int value);
    void SetDynamicVariable(const TTaString<wchar_t>& name, float value);
    void SetDynamicVariable(const TTaString<wchar_t>& name, const TTaString<wchar_t>& value);
    void SetDynamicVariable(const TTaString<wchar_t>& name, const wchar_t* value);
    // The first variable of that name as text; the empty text when none.
    TTaString<wchar_t> GetDynamicVariable(const TTaString<wchar_t>& name) const;
    int32_t GetDynamicVariableCount() const { return m_aVariables.GetCount(); }

    // Deletes every variable (the standard ones too). Not the resource
    // unload: that is CTaResource::Release.
    void Release();

    void ResetDirtyFlag() { m_bChanged = false; }
    bool HasChanged() const { return m_bChanged; }

private:
    void AddStandardVariables();
    CTaStringTableDynamicVariable* FindVariable(const TTaString<wchar_t>& name) const;

    TTaString<wchar_t> m_sValue;
    CTaArray<CTaStringTableDynamicVariable*> m_aVariables; // owned
    bool m_bChanged = false;
};
