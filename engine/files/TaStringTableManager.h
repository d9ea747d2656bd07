// CTaStringTableManager: the manager of the localised texts, a process-wide
// singleton. At start-up Initialize loads the string table of the current
// language ("<language>.string_table", an SML script tree with a root
// "string_table" and one child "entry" per text with the attributes "name"
// and "value") and registers one CTaStringTableEntry per entry, keyed by the
// identifier of its name. LocalizeText replaces the names of entries written
// between braces ("{menu_title}") by their texts.
//
// Entries are registered resources of this manager (found by FindEntry, which
// never loads anything). Lookups are one probe of the item table. Main thread
// only.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResourceManager.h"
#include "files/TaStringTableEntry.h"

class CTaFileHandle;

class CTaStringTableManager : public CTaResourceManager<CTaStringTableEntry, CTaStringTableManager>,
                              public CTaSingleton<CTaStringTableManager>
{
    friend class CTaSingleton<CTaStringTableManager>;

public:
    ~CTaStringTableManager() override = default;

    // Releases every entry, takes the type identifier
    // "resource_type_string_table_entry", registers with the resource-manager
    // manager, then loads folder + "<language>.string_table" for the global
    // settings' current language (german, english, spanish, french, italian).
    // A missing file is logged as info ("Can't load file '<path>'"), a damaged
    // one at error level; either leaves the manager empty. False then.
    bool Initialize(const TTaString<char>& folder);

    // Reads a string table from the open handle and registers its entries
    // under the handle's name; the current table becomes tableIdentifier.
    // False, with nothing registered, when the file is not readable SML. A
    // root other than "string_table" adds nothing (true).
    bool LoadStringTable(CTaFileHandle* handle, const CTaIdentifier& tableIdentifier);

    // The entry of that name; null, with a warning "Can't find
    // StringTableEntry (<name>).", when there is none.
    CTaStringTableEntry* FindEntry(const CTaIdentifier& identifier);
    // Unregisters and deletes the entry of that name (warning when missing).
    void DestroyEntry(const CTaIdentifier& identifier);
    // Clears every entry's dirty flag (once a frame).
    void ResetDirtyFlags();

    // Appends the text to out (which is not emptied), each "{name}" replaced
    // by the text of that entry (nothing, with FindEntry's warning, for an
    // unknown name). A '{' without a closing '}' ends the text there. True.
    bool LocalizeText(const TTaString<wchar_t>& text, TTaString<wchar_t>& out);

    // The identifier of the loaded table's language; lookups do not use it.
    const CTaIdentifier& GetCurrentStringTable() const { return m_currentStringTable; }
    void SetCurrentStringTable(const CTaIdentifier& table) { m_currentStringTable = table; }

    // A default entry (the path is not used).
    static CTaStringTableEntry* CreateEmptyObject(const TTaString<char>& path);

    // The file name of a language's table without extension; the empty text
    // for an unknown language.
    static const char* GetLanguageName(int language);

protected:
    // Appends the characters from the cursor to the next '{' or the end; the
    // cursor stops there. True.
    bool ParseText(const wchar_t*& cursor, TTaString<wchar_t>& out);
    // At a '{': appends the text of the entry named up to the next '}' and
    // moves past it (true); false, with the cursor at the end, without a '}'.
    bool ParseVariable(const wchar_t*& cursor, TTaString<wchar_t>& out);

private:
    CTaStringTableManager() = default;

    CTaIdentifier m_currentStringTable;
};
