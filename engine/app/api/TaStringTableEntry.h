// TaStringTableEntry: the game API of localised string-table entries and of
// entries game code makes itself (those carry the empty identifier and are
// the only ones Destroy deletes). A TaStringTableEntry* is the address of a
// CTaStringTableEntry. Static functions only. Main thread only.
#pragma once

#include "app/api/TaHandle.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"

class CTaStringTableEntry;

struct TaStringTableEntry
{
    // The string table's entry; null when there is none.
    static TaStringTableEntry* Find(const CTaIdentifier& identifier);
    // A new entry of the game's with that text.
    static TaStringTableEntry* Create(const TTaString<wchar_t>& text);
    // Null for null; else a new entry of the game's with a copy of the text.
    static TaStringTableEntry* Duplicate(TaStringTableEntry* entry);
    // Deletes an entry of the game's; null and the table's entries are left alone.
    static void Destroy(TaStringTableEntry* entry);
    // The text with the dynamic variables put in.
    static TTaString<wchar_t> GetValue(TaStringTableEntry* entry);
    static void SetDynamicVariable(TaStringTableEntry* entry, const TTaString<wchar_t>& name, int value);
    static void SetDynamicVariable(TaStringTableEntry* entry, const TTaString<wchar_t>& name, float value);
    static void SetDynamicVariable(TaStringTableEntry* entry, const TTaString<wchar_t>& name, TTaString<wchar_t> value);
    static TTaString<wchar_t> GetDynamicVariable(TaStringTableEntry* entry, const TTaString<wchar_t>& name);
};

TA_API_HANDLE(TaStringTableEntry, CTaStringTableEntry)
