// QTaEditorGuiManager: how the whole editor, and the extensions through it,
// reaches the main window's menus and actions -- by their Qt object names,
// searching the window's object tree. Also gives line edits the validator
// their "RegExp" property names. A singleton, created on first use and never
// destroyed. GUI thread only.
#pragma once

#include <QString>

class QAction;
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

private:
    QTaEditorGuiManager() = default;
    QMainWindow* m_pMainWindow = nullptr;
};
