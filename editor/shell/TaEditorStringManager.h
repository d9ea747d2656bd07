// CTaEditorStringManager: the editor's fixed table of menu captions and
// message-box texts, looked up by index. The index values are handed through
// the extension interface unchanged, so they are never renumbered. One row
// of 52 texts per language; only row 0 exists. One static instance,
// g_EditorStringManager, built before main and never changed.
#pragma once

#include <cstdint>

class CTaEditorStringManager
{
public:
    enum EString : int32_t
    {
        MENU_FILE = 0,
        MENU_FILE_NEW,
        MENU_FILE_OPEN,
        MENU_FILE_RECENT,
        MENU_FILE_RESET,
        MENU_FILE_SAVE,
        MENU_FILE_SAVE_AS,
        MENU_FILE_MERGE,
        MENU_FILE_SCM,
        MENU_FILE_SUMMARY_INFORMATION,
        MENU_FILE_EXIT,
        MENU_EDIT,
        MENU_VIEW,
        MENU_MODIFIER,
        MENU_BUILD,
        MENU_HELP,
        MSG_NEW_SCENE_TITLE,
        MSG_NEW_SCENE,
        MSG_OPEN_SCENE_TITLE,
        MSG_OPEN_SCENE,
        MSG_FAILED_TO_LOAD_TITLE,
        MSG_FAILED_TO_LOAD,
        MSG_FAILED_TO_SAVE_TITLE,
        MSG_FAILED_TO_SAVE,
        MSG_BAD_FILE_NAME_TITLE,
        MSG_BAD_FILE_NAME,
        MSG_READ_ONLY_TITLE,
        MSG_READ_ONLY,
        MSG_FILTER_EXISTS_TITLE,
        MSG_FILTER_EXISTS,
        MSG_REMOVE_FILTER_TITLE,
        MSG_REMOVE_FILTER,
        MSG_BAD_GENERIC_TITLE,
        MSG_BAD_GENERIC,
        MSG_NO_PROJECT_FILE_TITLE,
        MSG_NO_PROJECT_FILE,
        MSG_CANT_OPEN_PROJECT_TITLE,
        MSG_CANT_OPEN_PROJECT,
        MSG_BAD_PROJECT_TITLE,
        MSG_BAD_PROJECT,
        MSG_NO_PROJECT_NAME,
        MSG_NO_PROJECT_NAME_TITLE,
        MSG_BAD_WORKSPACE_TITLE,
        MSG_BAD_WORKSPACE,
        MSG_NO_XML_TITLE,
        MSG_NO_XML,
        MSG_TOO_MANY_XML_TITLE,
        MSG_TOO_MANY_XML,
        MSG_BAD_PLUGIN_FILE_TITLE,
        MSG_BAD_PLUGIN_FILE,
        MSG_PLUGIN_DLL_NOT_FOUND_TITLE,
        MSG_PLUGIN_DLL_NOT_FOUND,
        STRING_COUNT
    };

    CTaEditorStringManager();
    virtual ~CTaEditorStringManager() = default;
    CTaEditorStringManager(const CTaEditorStringManager&) = delete;
    CTaEditorStringManager& operator=(const CTaEditorStringManager&) = delete;

    // The text of the index in the current language. Extensions pass any
    // integer through their interface: an index outside 0..51 gives the
    // empty text, never a read outside the table.
    const char* GetString(EString index) const;

private:
    int32_t m_iLanguage = 0;
    const char* m_aTexts[STRING_COUNT] = {};
};

extern const CTaEditorStringManager g_EditorStringManager;
