/*
 * Finds menus and actions by object name under one window and keeps a record of the GUI objects
 * that extensions brought in. The action helpers all go through FindAction, so an unknown name
 * ends as false or as nothing done. Add and Contains keep an object from being listed twice, and
 * the two removal methods delete objects through the same lists. The records hold QPointers, so an
 * object deleted elsewhere reads null instead of dangling.
 */
#include "shell/QTaEditorGuiManager.h"

#include <QAction>
#include <QActionGroup>
#include <QToolBar>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegExp>
#include <QRegExpValidator>

#include "shell/QTaMainWindow.h"

QTaEditorGuiManager* QTaEditorGuiManager::GetInstance()
{
    static QTaEditorGuiManager* instance = new QTaEditorGuiManager;
    return instance;
}

QMainWindow* QTaEditorGuiManager::GetMainWindow() const
{
    // With no window set, the main window singleton is asked, and its first call builds the
    // window; even a plain look-up can therefore create it.
    return m_pMainWindow ? m_pMainWindow : QTaMainWindow::GetInstance();
}

QMenu* QTaEditorGuiManager::FindMenu(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return GetMainWindow()->menuBar()->findChild<QMenu*>(name);
}

QMenu* QTaEditorGuiManager::FindMenuInMenu(const QString& name, QMenu* menu) const
{
    if (name.isEmpty() || !menu)
        return nullptr;
    return menu->findChild<QMenu*>(name);
}

QAction* QTaEditorGuiManager::FindAction(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return GetMainWindow()->findChild<QAction*>(name);
}

bool QTaEditorGuiManager::TriggerAction(const QString& name) const
{
    QAction* action = FindAction(name);
    if (!action)
        return false;
    // Triggering a checkable action also flips its check mark, unless it is the checked one of an
    // exclusive group. The slots run before this call returns.
    action->trigger();
    return true;
}

void QTaEditorGuiManager::SetCheckedAction(const QString& name, bool checked) const
{
    // setChecked emits toggled but not triggered, so the window's on_..._triggered slots do not
    // run: the mark changes without the command being carried out.
    if (QAction* action = FindAction(name))
        action->setChecked(checked);
}

void QTaEditorGuiManager::SetEnabledAction(const QString& name, bool enabled) const
{
    if (QAction* action = FindAction(name))
        action->setEnabled(enabled);
}

bool QTaEditorGuiManager::IsCheckedAction(const QString& name) const
{
    QAction* action = FindAction(name);
    return action && action->isChecked();
}

void QTaEditorGuiManager::SetLineEditRegExp(QLineEdit* lineEdit) const
{
    if (!lineEdit)
        return;
    const QString pattern = lineEdit->property("RegExp").toString();
    if (pattern.isEmpty())
        return;
    // The line edit is passed as parent and so deletes the validator; setValidator itself takes no
    // ownership.
    lineEdit->setValidator(
        new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp), lineEdit));
}

void QTaEditorGuiManager::Add(std::vector<SImportedGuiObject>& list, QObject* object, const CTaIdentifier& extension)
{
    // The first extension to register an object keeps it; a later Add of the same object under
    // another extension changes nothing.
    if (object && !Contains(list, object))
        list.push_back({object, extension});
}

bool QTaEditorGuiManager::Contains(const std::vector<SImportedGuiObject>& list, const QObject* object)
{
    // The null test keeps a record whose object has died from matching a null argument.
    for (const SImportedGuiObject& record : list)
        if (record.object && record.object == object)
            return true;
    return false;
}

void QTaEditorGuiManager::AddImportedMenu(QMenu* menu, const CTaIdentifier& extension) { Add(m_menus, menu, extension); }
void QTaEditorGuiManager::AddImportedActionGroup(QActionGroup* group, const CTaIdentifier& extension)
{
    Add(m_groups, group, extension);
}
void QTaEditorGuiManager::AddImportedAction(QAction* action, const CTaIdentifier& extension)
{
    Add(m_actions, action, extension);
}
void QTaEditorGuiManager::AddImportedActions(const QList<QAction*>& actions, const CTaIdentifier& extension)
{
    for (QAction* action : actions)
        AddImportedAction(action, extension);
}
void QTaEditorGuiManager::AddImportedToolBar(QToolBar* toolBar, const CTaIdentifier& extension)
{
    Add(m_toolBars, toolBar, extension);
}

bool QTaEditorGuiManager::IsImportedMenu(QMenu* menu) const
{
    // Parents that are not menus are passed over but the climb goes on, so a submenu of a recorded
    // menu is found on the second turn.
    for (QWidget* widget = menu; widget; widget = widget->parentWidget())
        if (qobject_cast<QMenu*>(widget) && Contains(m_menus, widget))
            return true;
    return false;
}

bool QTaEditorGuiManager::IsImportedActionGroup(QActionGroup* group) const { return Contains(m_groups, group); }
bool QTaEditorGuiManager::IsImportedAction(QAction* action) const { return Contains(m_actions, action); }

void QTaEditorGuiManager::RemoveImportedGuiObjectOfAnExtension(const CTaIdentifier& extension)
{
    // Last first; deleting a menu deletes what it holds, and the records of
    // those objects then read null and are skipped.
    for (std::vector<SImportedGuiObject>* list : {&m_menus, &m_actions, &m_toolBars})
        for (size_t i = list->size(); i-- > 0;)
        {
            if (!((*list)[i].extension == extension))
                continue;
            // An object that died with its menu reads null here; deleting null does nothing and
            // its record is still erased.
            delete (*list)[i].object.data();
            // Erasing while counting down moves only entries already visited: with three entries,
            // erasing index 1 shifts the old index 2, and the loop goes on to 0.
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        }
}

void QTaEditorGuiManager::RemoveAllImportedGuiObject()
{
    for (std::vector<SImportedGuiObject>* list : {&m_menus, &m_actions, &m_toolBars})
    {
        for (size_t i = list->size(); i-- > 0;)
            delete (*list)[i].object.data();
        list->clear();
    }
}
