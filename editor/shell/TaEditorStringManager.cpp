/*
 * Holds the editor's texts in one flat array and hands them out by index. The constructor fills
 * the array in the order of EString, and GetString turns an index and the language into a slot,
 * answering with an empty text when there is none.
 */
#include "shell/TaEditorStringManager.h"

const CTaEditorStringManager g_EditorStringManager;

// Position alone ties a text to its EString value, so both lists must change together. Index 40,
// MSG_NO_PROJECT_NAME, is "Please choose a project name" and 41 is its title, the reverse of the
// other title and message pairs. Adjacent literals without a comma form one entry, as in the two
// long scene warnings.
CTaEditorStringManager::CTaEditorStringManager()
    : m_aTexts{
          "&File",
          "&New",
          "&Open",
          "&Recent",
          "Reset",
          "&Save",
          "Save As...",
          "&Merge",
          "SCM...",
          "Summary Information...",
          "Exit",
          "&Edit",
          "&View",
          "&Modifier",
          "&Build",
          "&Help",
          "New scene",
          "Do you really want to start a new scene ?\n\nWarning : All unsaved modifications to the current scene "
          "will be lost !",
          "Open scene",
          "Do you really want to open an existing scene ?\n\nWarning : All unsaved modifications to the current "
          "scene will be lost !",
          "Failed to load",
          "Failed to load the level !",
          "Failed to save",
          "Failed to save the level !",
          "Failed to save",
          "Failed to save the level : Bad File Name",
          "Failed to save",
          "Failed to save the level : File is read only. Do you want to overwrite it?",
          "Filter already exist",
          "Filter with this name already exist. Do you want to overwrite it?",
          "Remove filter",
          "Do you really want to remove the selected filter ?",
          "Generic folder is no acceptable",
          "Generic folder is no acceptable\nDo you want to create an acceptable Generic folder?",
          "No project file",
          "No project file in project directory.\nWould you create a project file?",
          "Can't open project file",
          "The project file can't be open.",
          "Bad project file",
          "The project file doesn't contains correct informations",
          "Please choose a project name",
          "No project name",
          "Bad workspace path",
          "Please choose correct path for the project workspace",
          "No Xml file found",
          "Plugin directory not contains xml file",
          "Too many Xml file found",
          "Plugin directory contains too many xml file",
          "Bad format plugin file",
          "Xml file found is not a xml plugin file",
          "Plugin Dll not found",
          "Plugin Dll not found in plugin directory",
      }
{
}

const char* CTaEditorStringManager::GetString(EString index) const
{
    // The sum is done in 64 bits so that no index or language can overflow it. Language 1 with
    // index 3 gives slot 55, past the 52 entries, hence "". The index is tested on its own too: -1
    // in language 1 would give slot 51, a valid slot but the wrong text.
    const int64_t slot = int64_t(index) + int64_t(m_iLanguage) * STRING_COUNT;
    if (index < 0 || index >= STRING_COUNT || slot < 0 || slot >= STRING_COUNT || !m_aTexts[slot])
        return "";
    return m_aTexts[slot];
}
