// QTaTrophyManagerWindow: the editor of the project's trophies (achievements).
// Each trophy has a unique name (exact, letter case included), a difficulty
// ("Easy", "Normal" or "Hard"), an icon and one plain-text description per
// game language. They live in Generic/Trophies/trophies.xml:
//
//   <trophies>
//       <trophy name="..." difficulty="..." icon="Generic/Trophies/x.png">
//           <description language="english" value="..."/>
//
// The window keeps the trophies in a list, shows one at a time for the
// language chosen in the combo (the project's enabled languages, sorted) and
// on Save writes the shown trophy into the file, merged into what the file
// already holds: its element is replaced and moves to the end. Edits of the
// shown trophy are guarded: selecting another trophy, changing the language,
// adding, removing or closing first asks to save them. Icon paths are stored
// relative to the project folder.
#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

#include <utility>

class QAction;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextEdit;

// One trophy.
struct STaTrophy
{
    QString m_sName;
    // (language name, description text), in the order read or added.
    QVector<std::pair<QString, QString>> m_aDescriptions;
    QString m_sDifficulty;
    // Relative to the project folder; empty when none.
    QString m_sIcon;
};

class QTaTrophyManagerWindow : public QDialog
{
    Q_OBJECT
public:
    // Created on the first call, without parent until Initialize. The
    // editor uses that one window; tests make windows of their own.
    static QTaTrophyManagerWindow* GetInstance();
    QTaTrophyManagerWindow();
    ~QTaTrophyManagerWindow() override;

    // Makes the main window its parent and loads the file; false when the
    // file cannot be read (the list is then empty).
    bool Initialize(QWidget* mainWindow);
    // Reads the file into the list (the trophies already listed stay).
    bool LoadTrophies();
    // Writes the shown trophy into the file; true on success. A refused name
    // or a file that cannot be written leaves the window unsaved.
    bool SaveTrophies();
    // True when there is nothing unsaved, or the user chose to save (and it
    // worked) or to drop the edits; false when the caller must not go on.
    bool CheckSaved();

    // The file: the project's generic folder + "Trophies/trophies.xml".
    static QString GetTrophiesFile();
    bool IsSaved() const { return m_bSaved; }
    int GetTrophyCount() const { return m_aTrophies.size(); }
    const STaTrophy* GetTrophy(int index) const { return m_aTrophies.value(index); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Does nothing: Escape does not close the window.
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void on_actionSave_triggered();
    void on_pushButtonAddTrophy_clicked();
    void on_pushButtonRemoveTrophy_clicked();
    void on_pushButtonTrophyIcon_clicked();
    void on_listWidgetTrophy_itemSelectionChanged();
    void on_comboBoxLanguage_currentIndexChanged(const QString& text);
    void on_actionSetSavedFalse_triggered();
    void on_actionUpInList_triggered();
    void on_actionDownInList_triggered();

private:
    void BuildForm();
    // Shows the current item's trophy for the combo's language (nothing while
    // the window is hidden).
    void DisplayTrophy();
    // Shows the icon of that path (relative to the project folder) on the
    // button; false when it does not load.
    bool ShowIcon(const QString& icon);
    // Selects the item without taking it for the user's choice.
    void SelectQuietly(QListWidgetItem* item);
    STaTrophy* FindTrophy(const QString& name) const;
    // Shows the editing page and enables Save when there are trophies.
    void UpdatePage();

    QVector<STaTrophy*> m_aTrophies;
    QListWidgetItem* m_pCurrentItem = nullptr;
    bool m_bSaved = true;
    // The icon path of the shown trophy, and the language its description
    // belongs to.
    QString m_sIconPath;
    QString m_sShownLanguage;

    QListWidget* m_pList = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QLineEdit* m_pName = nullptr;
    QPushButton* m_pIcon = nullptr;
    QRadioButton* m_apDifficulty[3] = {};
    QComboBox* m_pLanguage = nullptr;
    QTextEdit* m_pDescription = nullptr;
    QPushButton* m_pSave = nullptr;
    QAction* m_pSetSavedFalse = nullptr;
};
