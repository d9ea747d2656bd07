// CTaGameEditorSettings: the editor state bound to a project (the
// "editor_settings" node of the project file and of each saved level), and
// where the editor program lies. One object, g_EditorSettings.
#pragma once

#include <QStringList>

#include "core/TaString.h"

class CTaScriptTreeNode;

class CTaGameEditorSettings
{
public:
    // Takes the settings from an "editor_settings" node; false for none.
    bool Load(const CTaScriptTreeNode* node);
    // The recent levels of the current project, newest first, appended.
    static void GetRecentFile(QStringList& names);
    // The editor program's folder with "\" separators and a trailing "\".
    static TTaString<char> GetCurrentEditorDirectory();
};

extern CTaGameEditorSettings g_EditorSettings;
