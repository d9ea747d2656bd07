// QTaEditorGuiManager: how the whole editor, and the extensions through it,
// reaches the main window's menus and actions -- by their Qt object names,
// searching the window's object tree. Also gives line edits the validator
// their "RegExp" property names. A singleton, created on first use and never
// destroyed. GUI thread only.
#pragma once

#include "core/TaIdentifier.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <vector>

class QAction;
class QActionGroup;
class QToolBar;
class QLineEdit;
class QMainWindow;
class QMenu;

class QTaEditorGuiManager
{
public:
    static QTaEditorGuiManager* GetInstance();

    // The window whose menus and actions are looked up; null, the default,
    // stands for the editor's main window.
    void SetMainWindow(QMainWindow* window) { m_pMainWindow = window; }
    QMainWindow* GetMainWindow() const;

    // Every look-up below gives null, false or nothing for a name that no
    // object carries, and for the empty name (many objects have no name).
    // A menu of that name anywhere under the window's menu bar.
    QMenu* FindMenu(const QString& name) const;
    // A menu of that name anywhere under the given menu.
    QMenu* FindMenuInMenu(const QString& name, QMenu* menu) const;
    // An action of that name anywhere under the window (in groups too).
    QAction* FindAction(const QString& name) const;
    // Triggers the action; false when there is none.
    bool TriggerAction(const QString& name) const;
    void SetCheckedAction(const QString& name, bool checked) const;
    void SetEnabledAction(const QString& name, bool enabled) const;
    // The action's checked state; false when there is none.
    bool IsCheckedAction(const QString& name) const;

    // When the line edit's dynamic property "RegExp" holds a pattern, the
    // line edit gets a validator accepting only text the whole pattern
    // matches (case-sensitive); without the property, nothing.
    void SetLineEditRegExp(QLineEdit* lineEdit) const;

    // The menus, action groups, actions and tool bars each extension added,
    // each object listed once. The records follow their objects: one an
    // extension deleted itself is skipped.
    void AddImportedMenu(QMenu* menu, const CTaIdentifier& extension);
    void AddImportedActionGroup(QActionGroup* group, const CTaIdentifier& extension);
    void AddImportedAction(QAction* action, const CTaIdentifier& extension);
    void AddImportedActions(const QList<QAction*>& actions, const CTaIdentifier& extension);
    void AddImportedToolBar(QToolBar* toolBar, const CTaIdentifier& extension);
    // True when the menu, or a menu among its parent widgets, is recorded.
    bool IsImportedMenu(QMenu* menu) const;
    bool IsImportedActionGroup(QActionGroup* group) const;
    bool IsImportedAction(QAction* action) const;
    // Deletes the extension's menus (with what they hold), actions and tool
    // bars, and forgets them.
    void RemoveImportedGuiObjectOfAnExtension(const CTaIdentifier& extension);
    // Deletes every recorded menu, action and tool bar.
    void RemoveAllImportedGuiObject();
    void AddActions(const QList<QAction*>&, bool) {}

    struct SImportedGuiObject
    {
        QPointer<QObject> object;
        CTaIdentifier extension;
    };

private:
    QTaEditorGuiManager() = default;
    static void Add(std::vector<SImportedGuiObject>& list, QObject* object, const CTaIdentifier& extension);
    static bool Contains(const std::vector<SImportedGuiObject>& list, const QObject* object);
    std::vector<SImportedGuiObject> m_menus, m_groups, m_actions, m_toolBars;
    QMainWindow* m_pMainWindow = nullptr;
};
