/*
 * Holds one wide text with its list of named variables and builds the shown text on demand.
 * GetValue walks the stored text, cuts out each name between bars and passes it to
 * GetDynamicVariable, which searches the list through FindVariable and returns the value as text.
 * The stored text is not altered by this, so a later SetDynamicVariable shows at the next
 * GetValue.
 */
#include "files/TaStringTableEntry.h"

#include "core/TaId.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"

CTaStringTableEntry::CTaStringTableEntry()
    : CTaResource(CTaIdentifier(), TAID::GetSingleton()->resource_type_string_table_entry, e_status_unloaded)
{
    AddStandardVariables();
}

CTaStringTableEntry::CTaStringTableEntry(const CTaIdentifier& name, const TTaString<wchar_t>& value)
    : CTaResource(name, TAID::GetSingleton()->resource_type_string_table_entry, e_status_unloaded), m_sValue(value)
{
    AddStandardVariables();
}

CTaStringTableEntry::~CTaStringTableEntry()
{
    // The qualified call unloads the resource; the plain one is this class's own Release and
    // deletes the variables.
    CTaResource::Release();
    Release();
}

void CTaStringTableEntry::AddStandardVariables()
{
    // The second argument's type picks the overload and with it the variable's fixed type: 0
    // instead of 0.0f would make FLOAT an int.
    AddDynamicVariable(VAR_INT_NAME, 0);
    AddDynamicVariable(VAR_FLOAT_NAME, 0.0f);
    AddDynamicVariable(VAR_STRING_NAME, TTaString<wchar_t>());
}

bool CTaStringTableEntry::LoadFromMemory(const char* data, unsigned int size)
{
    (void)data;
    (void)size;
    return false;
}

bool CTaStringTableEntry::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML serializer;
    return handle && serializer.LoadSmlFromFileHandle(tree, handle);
}

int CTaStringTableEntry::GetMemoryUsage() const
{
    if (m_sValue.IsEmpty())
        return 4;
    return 4 + (m_sValue.GetLength() + 1) * 2;
}

void CTaStringTableEntry::SetValue(const TTaString<wchar_t>& value)
{
    m_sValue = value;
    m_bChanged = true;
}

TTaString<wchar_t> CTaStringTableEntry::GetValue() const
{
    const wchar_t* text = m_sValue.GetText();
    const int32_t length = m_sValue.GetLength();
    TTaString<wchar_t> result;
    // Marks the first character not yet copied. With INT at 5, "Score: |INT|" has its bars at 7
    // and 11: the seven characters before the first bar are copied, then "5", and i ends at 12
    // with an empty remainder.
    int32_t plainStart = 0;
    int32_t i = 0;
    while (i < length)
    {
        if (text[i] != L'|')
        {
            ++i;
            continue;
        }
        result += TTaString<wchar_t>(text + plainStart, static_cast<uint32_t>(i - plainStart));
        const int32_t nameStart = i + 1;
        int32_t nameEnd = nameStart;
        // A name of exactly 32 characters still passes, as the loop then stops on its closing bar;
        // with 33 it stops on the last character and the test below fails.
        while (nameEnd < length && text[nameEnd] != L'|' && nameEnd - nameStart < MAX_VARIABLE_NAME_LENGTH)
            ++nameEnd;
        if (nameEnd >= length || text[nameEnd] != L'|')
            return result; // no closing bar in reach: the rest is dropped
        // The value is appended without being scanned, so bars inside a string variable stay as
        // they are.
        result += GetDynamicVariable(TTaString<wchar_t>(text + nameStart, static_cast<uint32_t>(nameEnd - nameStart)));
        i = nameEnd + 1;
        plainStart = i;
    }
    result += TTaString<wchar_t>(text + plainStart, static_cast<uint32_t>(length - plainStart));
    return result;
}

void CTaStringTableEntry::AddDynamicVariable(const TTaString<wchar_t>& name, int value)
{
    m_aVariables.Add(new CTaStringTableDynamicVariable(name, value));
}

void CTaStringTableEntry::AddDynamicVariable(const TTaString<wchar_t>& name, float value)
{
    m_aVariables.Add(new CTaStringTableDynamicVariable(name, value));
}

void CTaStringTableEntry::AddDynamicVariable(const TTaString<wchar_t>& name, const TTaString<wchar_t>& value)
{
    m_aVariables.Add(new CTaStringTableDynamicVariable(name, value));
}

void CTaStringTableEntry::AddDynamicVariable(const TTaString<wchar_t>& name, const wchar_t* value)
{
    m_aVariables.Add(new CTaStringTableDynamicVariable(name, value));
}

CTaStringTableDynamicVariable* CTaStringTableEntry::FindVariable(const TTaString<wchar_t>& name) const
{
    // The first match wins, so a variable added later under the same name is not reached.
    for (int32_t i = 0; i < m_aVariables.GetCount(); ++i)
    {
        if (m_aVariables[i]->GetIdentifier() == name)
            return m_aVariables[i];
    }
    return nullptr;
}

void CTaStringTableEntry::SetDynamicVariable(const TTaString<wchar_t>& name, int value)
{
    // The flag goes up even when the value is unchanged or lands in a member the text does not
    // show.
    if (CTaStringTableDynamicVariable* variable = FindVariable(name))
    {
        variable->SetValueInt(value);
        m_bChanged = true;
    }
}

void CTaStringTableEntry::SetDynamicVariable(const TTaString<wchar_t>& name, float value)
{
    if (CTaStringTableDynamicVariable* variable = FindVariable(name))
    {
        variable->SetValueFloat(value);
        m_bChanged = true;
    }
}

void CTaStringTableEntry::SetDynamicVariable(const TTaString<wchar_t>& name, const TTaString<wchar_t>& value)
{
    if (CTaStringTableDynamicVariable* variable = FindVariable(name))
    {
        variable->SetValueString(value);
        m_bChanged = true;
    }
}

void CTaStringTableEntry::SetDynamicVariable(const TTaString<wchar_t>& name, const wchar_t* value)
{
    if (CTaStringTableDynamicVariable* variable = FindVariable(name))
    {
        variable->SetValueString(value);
        m_bChanged = true;
    }
}

TTaString<wchar_t> CTaStringTableEntry::GetDynamicVariable(const TTaString<wchar_t>& name) const
{
    const CTaStringTableDynamicVariable* variable = FindVariable(name);
    return variable ? variable->GetValueAsText() : TTaString<wchar_t>();
}

void CTaStringTableEntry::Release()
{
    // DestroyEntry calls this before the destructor does so again, so DeleteAll has to leave the
    // array empty.
    m_aVariables.DeleteAll();
}
