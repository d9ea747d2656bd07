/*
 * Fills the manager with the texts of one language and substitutes them into other texts.
 * Initialize builds the path, opens the file and hands it to LoadStringTable, which parses it into
 * a tree and registers an entry for each fitting child. LocalizeText moves a single cursor through
 * its input, shared by ParseText and ParseVariable; the latter looks names up through FindEntry
 * and appends what the entry's GetValue returns, so bar variables are resolved in the same pass.
 */
#include "files/TaStringTableManager.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "core/TaStringPrimitives.h"
#include "files/TaFilePath.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceSettings.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "platform/os/TaOsFile.h"

#include <vector>

const char* CTaStringTableManager::GetLanguageName(int language)
{
    switch (language)
    {
    case e_language_german:
        return "german";
    case e_language_english:
        return "english";
    case e_language_spanish:
        return "spanish";
    case e_language_french:
        return "french";
    case e_language_italian:
        return "italian";
    default:
        return "";
    }
}

bool CTaStringTableManager::Initialize(const TTaString<char>& folder)
{
    Release();
    SetIdentifier(TAID::GetSingleton()->resource_type_string_table_entry);
    CTaResourceManagerManager::GetInstance()->AddManager(this);

    TTaString<char> path = folder;
    CTaFilePath::ConvertToNativePath(path);
    // An unknown language gives an empty name, and the path becomes the folder plus
    // ".string_table".
    const char* language = GetLanguageName(TaGetResourceSettings().GetCurrentLanguage());
    // The folder ends with a separator: none is inserted.
    path += language;
    path += ".string_table";

    CTaFileHandle* handle = nullptr;
    CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, false);
    // The open is judged by the handle alone, which therefore has to start out null.
    if (!handle)
    {
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_RESOURCE, 0, "Can't load file '%s'", TaOsToSystemPath(path.GetText()).c_str());
        return false;
    }
    const bool loaded = LoadStringTable(handle, CTaIdentifier(language));
    // Closed before the result is tested, so a damaged file does not keep its handle open.
    CTaFileSystemUnCached::Close(handle);
    if (!loaded)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_RESOURCE, 0, "Can't read string table '%s': damaged SML data, no entry loaded",
              TaOsToSystemPath(path.GetText()).c_str());
    }
    return loaded;
}

bool CTaStringTableManager::LoadStringTable(CTaFileHandle* handle, const CTaIdentifier& tableIdentifier)
{
    // The whole file is read and checked before any entry is registered.
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML serializer;
    if (!handle || !serializer.LoadSmlFromFileHandle(tree, handle))
        return false;

    const TAID* id = TAID::GetSingleton();
    const CTaScriptTreeNode* root = tree.GetRootNode();
    // This return comes before m_currentStringTable is set, so the former table identifier stays.
    if (!root || root->GetIdentifier() != id->string_table)
        return true;

    const TTaString<char>& source = handle->GetName();
    for (int i = 0; i < root->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = root->GetChild(i);
        if (child->GetIdentifier() != id->entry)
            continue;
        TTaString<wchar_t> value;
        child->GetAttributeValueAsWString(id->value, value);
        AddVoidObject(new CTaStringTableEntry(CTaIdentifier(child->GetAttributeValueAsString(id->name)), value), source);
    }
    m_currentStringTable = tableIdentifier;
    return true;
}

CTaStringTableEntry* CTaStringTableManager::FindEntry(const CTaIdentifier& identifier)
{
    CTaStringTableEntry* entry = FindExist(identifier);
    if (!entry)
    {
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GAME_SERVICES, 0, "Can't find StringTableEntry (%s).",
              CTaResource::GetNameText(identifier).GetText());
    }
    return entry;
}

void CTaStringTableManager::DestroyEntry(const CTaIdentifier& identifier)
{
    CTaStringTableEntry* entry = FindEntry(identifier);
    if (!entry)
        return;
    CTaResource* detached = DetachItem(GetVoidObjectIndex(entry));
    // The entry is deleted only if the manager gave up this very object; otherwise it may still be
    // registered and stays alive.
    if (detached != entry)
        return;
    entry->Release();
    delete entry;
}

void CTaStringTableManager::ResetDirtyFlags()
{
    for (int32_t i = 0; i < GetCount(); ++i)
    {
        if (CTaStringTableEntry* entry = Get(i))
            entry->ResetDirtyFlag();
    }
}

bool CTaStringTableManager::LocalizeText(const TTaString<wchar_t>& text, TTaString<wchar_t>& out)
{
    const wchar_t* cursor = text.GetText();
    // Each pass moves the cursor or leaves the loop: ParseText starts on a character other than
    // '{' and so takes at least one. "Hi {a}!" runs ParseText, ParseVariable, ParseText.
    while (*cursor)
    {
        if (*cursor == L'{')
        {
            if (!ParseVariable(cursor, out))
                break;
        }
        else
        {
            ParseText(cursor, out);
        }
    }
    return true;
}

bool CTaStringTableManager::ParseText(const wchar_t*& cursor, TTaString<wchar_t>& out)
{
    const wchar_t* start = cursor;
    while (*cursor && *cursor != L'{')
        ++cursor;
    out += TTaString<wchar_t>(start, static_cast<uint32_t>(cursor - start));
    return true;
}

bool CTaStringTableManager::ParseVariable(const wchar_t*& cursor, TTaString<wchar_t>& out)
{
    if (*cursor == L'{')
        ++cursor;
    const wchar_t* start = cursor;
    while (*cursor && *cursor != L'}')
        ++cursor;
    // The cursor is at the terminator and the unfinished name is dropped, while text appended
    // earlier stays in out.
    if (!*cursor)
        return false;

    // The whole name in UTF-8 (at most three bytes per UCS-2 unit).
    const TTaString<wchar_t> name(start, static_cast<uint32_t>(cursor - start));
    // The first call has no buffer and only returns the size needed; the second fills the vector,
    // whose extra zeroed byte keeps the name terminated.
    const int32_t bytes = taEncodeUCS2ToUTF8(name.GetText(), nullptr, -1);
    std::vector<char> utf8(static_cast<size_t>(bytes) + 1, 0);
    taEncodeUCS2ToUTF8(name.GetText(), utf8.data(), -1);
    // The entry's text is not parsed again, so braces inside it are copied literally.
    if (CTaStringTableEntry* entry = FindEntry(CTaIdentifier(utf8.data())))
        out += entry->GetValue();
    // Steps over the '}', which ParseText would otherwise copy into the output.
    ++cursor;
    return true;
}

CTaStringTableEntry* CTaStringTableManager::CreateEmptyObject(const TTaString<char>& path)
{
    (void)path;
    return new CTaStringTableEntry();
}
