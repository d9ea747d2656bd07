#include "shell/TaGameEditorSettings.h"

#include <QCoreApplication>
#include <QFile>

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "project/TaProjectManager.h"

CTaGameEditorSettings g_EditorSettings;

bool CTaGameEditorSettings::Load(const CTaScriptTreeNode* node)
{
    return node != nullptr;
}

void CTaGameEditorSettings::GetRecentFile(QStringList& names)
{
    CTaProjectManager* manager = CTaProjectManager::GetInstance();
    if (!manager->GetCurrentProject())
        return;
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    if (!xml.Load(tree, manager->GetCurrentProjectFile()) || !tree.GetRootNode())
        return;
    const CTaScriptTreeNode* settings = tree.GetRootNode()->FindChild("editor_settings");
    const CTaScriptTreeNode* list = settings ? settings->FindChild("recent_file_list") : nullptr;
    if (!list)
        return;
    for (int i = list->GetChildCount() - 1; i >= 0; --i)
        names.append(QString::fromUtf8(list->GetChild(i)->GetAttributeValueAsString("name_file")));
}

TTaString<char> CTaGameEditorSettings::GetCurrentEditorDirectory()
{
    QString folder = QCoreApplication::applicationDirPath();
    folder.replace('/', '\\');
    if (!folder.isEmpty() && !folder.endsWith('\\'))
        folder += '\\';
    return TTaString<char>(QFile::encodeName(folder).constData());
}
