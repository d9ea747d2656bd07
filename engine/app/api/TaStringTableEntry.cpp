/*
 * Gives game code access to the string table's entries and lets it make entries of its own. Both
 * kinds are handled through the same calls, and ownership is told apart by the identifier alone:
 * entries made here carry an empty one, which Destroy checks before deleting. The remaining calls
 * pass straight to the entry and expect a non-null pointer.
 */
#include "app/api/TaStringTableEntry.h"

#include "files/TaStringTableEntry.h"
#include "files/TaStringTableManager.h"

TaStringTableEntry* TaStringTableEntry::Find(const CTaIdentifier& identifier)
{
    return TaToHandle(CTaStringTableManager::GetInstance()->FindEntry(identifier));
}

TaStringTableEntry* TaStringTableEntry::Create(const TTaString<wchar_t>& text)
{
    // The caller owns the new entry and must hand it to Destroy, as nothing here keeps track of
    // it.
    return TaToHandle(new CTaStringTableEntry(CTaIdentifier(), text));
}

TaStringTableEntry* TaStringTableEntry::Duplicate(TaStringTableEntry* entry)
{
    if (!entry)
        return nullptr;
    // Copies the raw text rather than GetValue's result, in which the dynamic variables are
    // already put in. Only the text is handed over, so the copy can be given values of its own.
    return TaToHandle(new CTaStringTableEntry(CTaIdentifier(), TaToEngine(entry)->GetRawValue()));
}

void TaStringTableEntry::Destroy(TaStringTableEntry* entry)
{
    CTaStringTableEntry* engine = TaToEngine(entry);
    // The null test has to come first, because the identifier is read from the entry.
    if (engine && engine->GetIdentifier().IsNull())
        delete engine;
}

TTaString<wchar_t> TaStringTableEntry::GetValue(TaStringTableEntry* entry) { return TaToEngine(entry)->GetValue(); }

void TaStringTableEntry::SetDynamicVariable(TaStringTableEntry* entry, const TTaString<wchar_t>& name, int value)
{
    TaToEngine(entry)->SetDynamicVariable(name, value);
}
void TaStringTableEntry::SetDynamicVariable(TaStringTableEntry* entry, const TTaString<wchar_t>& name, float value)
{
    TaToEngine(entry)->SetDynamicVariable(name, value);
}
void TaStringTableEntry::SetDynamicVariable(TaStringTableEntry* entry, const TTaString<wchar_t>& name,
                                            TTaString<wchar_t> value)
{
    TaToEngine(entry)->SetDynamicVariable(name, value);
}
TTaString<wchar_t> TaStringTableEntry::GetDynamicVariable(TaStringTableEntry* entry, const TTaString<wchar_t>& name)
{
    return TaToEngine(entry)->GetDynamicVariable(name);
}
