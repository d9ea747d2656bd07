// The level and prefab dialogs: QTaSelectLoadLevelWindow opens a level or a
// prefab of the project by name, QTaSelectSaveLevelWindow saves the edited
// document under a name. Both list the ".level" files below the generic
// folder's Levels (or the ".prefab" files below Resources/Prefab), walked
// recursively, in a sortable table rebuilt at each opening and each switch
// between the two radio buttons, and hand the chosen name to the file
// manager. The save dialog can hold a level to open, or the flag to open the
// load dialog, once it closes. Both are modal children of the main window;
// GUI thread only.
#pragma once

#include <QDialog>

#include <functional>

#include "core/TaString.h"

class QAbstractButton;
#include <QItemSelection>
class QKeyEvent;
class QLineEdit;

class QRadioButton;
class QTaMainWindow;
class QTaSelectFileModel;
class QTaSelectFileSortFilterProxyModel;
class QTreeView;

// What the two dialogs share: the form, the table and the refresh.
class QTaSelectLevelWindowBase : public QDialog
{
    Q_OBJECT
public:
    QTreeView* GetTreeView() const { return m_pTree; }
    QLineEdit* GetLineEdit() const { return m_pLineEdit; }
    QTaSelectFileModel* GetFileModel() const { return m_pModel; }
    QTaSelectFileSortFilterProxyModel* GetProxyModel() const { return m_pProxy; }
    // The level and prefab folders as engine text ("<generic>\Levels").
    const TTaString<char>& GetLevelFolder() const { return m_levelFolder; }
    const TTaString<char>& GetPrefabFolder() const { return m_prefabFolder; }
    // Rebuilds the table from the folder of the selected radio button.
    virtual void RefreshFileList();

protected:
    // The form: object name, title, group box title, and whether the radio
    // buttons carry their shortcuts; push is the object name of the action
    // button ("pushButtonLoad", "pushButtonSave") and its text.
    QTaSelectLevelWindowBase(const char* objectName, const char* title, const char* group, bool shortcuts,
                             const char* push, const char* pushText);
    // Parent (the main window), window flags with only a close button, no
    // context menu; sorts by name.
    void InitializeWindow(QWidget* parent);
    // Selects the row (whole row, replacing the selection); scrolled into
    // view when asked.
    void SelectRow(int row, bool scroll);
    // Up and Down move the selection one row; without one, row 0.
    bool MoveSelection(int key, bool scroll);
    // The keys both windows share: Escape closes, Return and Enter run
    // `accept`, Up and Down move the selection (scrolled when asked); any
    // other key goes on to the parent.
    void HandleKey(QKeyEvent* event, const std::function<void()>& accept, bool scroll);
    // The name in column 0 of the only selected row; false unless exactly
    // one row is selected.
    bool GetSelectedName(QString& name) const;

    QTreeView* m_pTree = nullptr;
    QLineEdit* m_pLineEdit = nullptr;
    QRadioButton* m_pRadioLevel = nullptr;
    QRadioButton* m_pRadioPrefab = nullptr;
    QTaSelectFileModel* m_pModel = nullptr;
    QTaSelectFileSortFilterProxyModel* m_pProxy = nullptr;
    TTaString<char> m_levelFolder;
    TTaString<char> m_prefabFolder;
};

class QTaSelectLoadLevelWindow : public QTaSelectLevelWindowBase
{
    Q_OBJECT
public:
    // Made on first use, without parent, then initialised with the main window.
    static QTaSelectLoadLevelWindow* GetInstance();
    void Initialize(QTaMainWindow* mainWindow);
    // Clears the name, refreshes the list, focuses the name and shows the dialog.
    void Open();
    // 0 level, 1 prefab: the type FileLoad loads.
    int GetFileType() const { return m_iFileType; }
    void RefreshFileList() override;
    // Loads the only selected row's level or prefab; false, nothing done,
    // without exactly one selected row.
    bool LoadSelectedFile();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void on_pushButtonLoad_pressed();
    void on_pushButtonCancel_pressed();
    void on_radioButtonLevel_toggled(bool bChecked);
    void on_radioButtonPrefab_toggled(bool bChecked);
    void on_treeViewFile_doubleClicked(QModelIndex modelIndex);
    void on_lineEditFileName_textChanged(QString text);

private:
    QTaSelectLoadLevelWindow();
    int m_iFileType = 0;
};

class QTaSelectSaveLevelWindow : public QTaSelectLevelWindowBase
{
    Q_OBJECT
public:
    QTaSelectSaveLevelWindow();
    // Parent (the main window) and window flags; the name takes only
    // letters, digits and underscores.
    void Initialize(QWidget* parent);
    // Shows the dialog for the type (0 or 2 level, 1 prefab) and either the
    // flag to open the load dialog afterwards or a level to open afterwards.
    void Open(int fileType, bool openLoadDialogAfter);
    void Open(int fileType, const TTaString<char>& pendingLevel);
    // The kind of file saved, the open-load-dialog-after flag and the level
    // opened once the window closes (empty: none).
    void SetFileType(int type) { m_iFileType = type; }
    int GetFileType() const { return m_iFileType; }
    void SetFlag(bool flag) { m_bOpenLoadAfter = flag; }
    bool GetFlag() const { return m_bOpenLoadAfter; }
    void SetPendingLevel(const TTaString<char>& level) { m_pendingLevel = level; }
    const TTaString<char>& GetPendingLevel() const { return m_pendingLevel; }
    void RefreshFileList() override;
    // Saves the edited document under the typed name; false when nothing
    // was saved (no name, no type, a read-only target kept).
    bool SaveFile();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void on_pushButtonSave_pressed();
    void on_pushButtonCancel_pressed();
    void on_radioButtonLevel_toggled(bool bChecked);
    void on_radioButtonPrefab_toggled(bool bChecked);
    void on_treeViewFile_doubleClicked(QModelIndex modelIndex);
    void SlotSelectionChanged(QItemSelection selected, QItemSelection deselected);
    void ButtonLevelOrPrefabClicked(QAbstractButton* pButton);

private:
    int m_iFileType = 0;
    bool m_bOpenLoadAfter = false;
    TTaString<char> m_pendingLevel;
};

// The save dialog, made at start-up; null before and after the editor windows.
extern QTaSelectSaveLevelWindow* g_pSelectSaveLevelWindow;
