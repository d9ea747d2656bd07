// QTaProjectSettingsWindow: edits the loaded project's settings, one page per
// settings group of the engine's project (General and the platform groups
// below it). A widget is bound to a setting purely by name: its object name
// is the setting's identifier, and filling a page or applying it walks the
// group's reflection records and matches them by name.
//
// Every page is filled from the current project each time the window is
// shown (and a page again when its tree item is selected); Apply writes only
// the pages filled from the project loaded now, so a page left from another
// project never overwrites this one's settings. The password settings are
// shown masked and never traced.
#pragma once

#include <QDialog>

#include <map>

#include "core/TaIdentifier.h"
#include "core/TaString.h"

class CTaProject;
class QFileDialog;
class QStackedWidget;
class QTreeWidget;

class QTaProjectSettingsWindow : public QDialog
{
    Q_OBJECT
public:
    // Created on the first call with the main window as parent.
    static QTaProjectSettingsWindow* GetInstance();
    // The editor uses GetInstance; a window of its own is for tests.
    QTaProjectSettingsWindow() = default;

    // Builds the window, the tree and the pages; shows the "General" page
    // filled from the current project.
    void Initialize(QWidget* parent);
    // Fills the page of one group from the current project; nothing without a
    // project, a group or a page of that identifier.
    void DisplayGroupSettings(const CTaIdentifier& group);
    // Writes the values of the pages filled from this project into its
    // settings; false when a page has no group of its name. `written` (when
    // given) counts the pages written.
    bool ApplySettings(CTaProject* project, int* written = nullptr);

public Q_SLOTS:
    void on_generalIcon_pressed();
    void on_searchResourcePathButton_pressed();
    void on_splashScreenExplorerButton_pressed();
    void on_pushButtonTempDirectory_pressed();
    void on_pushButtonAndroidKeyStore_pressed();
    void on_pushButtonApply_pressed();
    void on_pushButtonClose_pressed();
    void on_treeWidgetPlatforms_itemSelectionChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildPages();
    // Runs the shared chooser; the one path chosen, or empty.
    QString Choose(bool folders, const QString& filter);
    // Whether the page holds the values of the project loaded now.
    bool IsFilledFrom(const QString& page, CTaProject* project) const;

    QTreeWidget* m_pTree = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QFileDialog* m_pFileDialog = nullptr;
    // Page name -> the project it was filled from (its address and its file,
    // so that a project loaded in place of another is told apart).
    struct SFilledFrom
    {
        CTaProject* project;
        TTaString<char> file;
    };
    std::map<QString, SFilledFrom> m_filled;
};
