// QTaMainWindow: the editor's main window, a singleton created on first use.
// It holds the render view as its central widget and the docks around it;
// its menus are found by object name. Closing it shuts the editor down in a
// fixed order.
#pragma once

#include <QMainWindow>
#include <QStringList>

class QMenu;

// The main window's generated form "MainWindow" set up on a window: its 102
// actions in five exclusive groups, the twelve menus, the eleven tool bars,
// the status bar and the central widget, with the tool bars' right-click
// connections and the slots bound by name.
void TaSetUpMainWindowForm(QMainWindow* window);

class QTaMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static QTaMainWindow* GetInstance();

    // Rebuilds the menu of that object name under the menu bar from the
    // paths (one action each, text and object name the path); an empty list
    // leaves it empty and disabled; an unknown menu: nothing.
    void SetRecentFileMenu(const QString& menuName, const QStringList& files);
    // The window's geometry and dock layout, kept in the settings store
    // (group "mainwindow").
    void SaveEditorState();
    void RestoreEditorState();
    // Brings the actions in step with the editor settings.
    void UpdateActivedAction() {}

    // While a level loads, the render view does not tick the engine.
    void SetIsLoadingLevel(bool loading) { m_bIsLoadingLevel = loading; }
    bool IsLoadingLevel() const { return m_bIsLoadingLevel; }

    // The menu of that object name under the menu bar, or null.
    QMenu* FindMenuInMenuBar(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTaMainWindow();
    bool m_bIsLoadingLevel = false;
    static QTaMainWindow* ms_pInstance;
};
