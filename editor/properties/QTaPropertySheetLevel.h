// Two small windows that edit data no selected object owns, each through a
// property list:
//
// - the level data sheet ("Level Data") lists the data-set instances of the
//   level (or prefab) being edited, adds and removes them and shows the
//   entries of the selected one. Its edits are not undoable: they mark the
//   level as needing to be saved. Showing an instance only reads it.
// - the environment window ("Environment settings") shows the engine's
//   global settings; its edits are not undoable and mark nothing.
//
// Both are created on first use and live for the rest of the process. GUI
// thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaReflectionInformation.h"
#include "core/TaString.h"
#include "properties/QTaPropertyList.h"

#include <QDialog>
#include <QDockWidget>

class CTaDataSetInstance;
class CTaGlobalSettings;
class CTaLevel;
class CTaPrefabResource;
class QListWidget;
class Ui_PropertySheetLevel;
class Ui_EnvironmentSettingsWindow;

class QTaPropertySheetLevel : public QDialog, public CTaPropertyListCallBackInterface
{
    Q_OBJECT
public:
    static QTaPropertySheetLevel* GetInstance();
    ~QTaPropertySheetLevel() override;

    // Builds the form and the level list ("Property Base") and fills the
    // definition combo box (the project's definitions, sorted; one blank
    // entry when there are none).
    void Initialize();
    // Empties the shown instance's binding, the level list and every row.
    void Clear();
    // One row per data-set instance of the level (null: nothing), by the row
    // rule: both names set and no row of that instance name yet.
    void LoadLevelData(CTaLevel* level);
    void LoadPrefabData(CTaPrefabResource* prefab);

    void OnPropertyEditStarted(QObject*) override {}
    void OnPropertyEditReserved(QObject*) override {}
    // A changed value marks the level as needing to be saved.
    void OnPropertyEditFinished(QObject* editor, bool changed) override;

    QTaPropertyList* GetPropertyList() const { return m_pList; }
    QListWidget* GetListWidget() const;
    const CTaIdentifier& GetShownInstance() const { return m_shownInstance; }
    const CTaIdentifier& GetShownDefinition() const { return m_shownDefinition; }
    const CTaArray<CTaDataSetInstance*>& GetInstances() const { return m_aInstances; }

public Q_SLOTS:
    void on_pushButtonAddData_pressed();
    void on_pushButtonRemoveData_pressed();
    void on_listWidgetData_itemSelectionChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTaPropertySheetLevel();
    // Appends the row (instance name, definition name) and selects it alone,
    // unless a name is empty or a row has that instance name.
    void AddRow(const TTaString<char>& dataSet, const TTaString<char>& instanceName);
    bool HasRow(const QString& instanceName) const;
    // Binds the list to the shown instance and reads its values (nothing when
    // the document no longer holds it); the instance is only read.
    void ShowInstance();

    Ui_PropertySheetLevel* m_pUi = nullptr;
    CTaIdentifier m_shownInstance;
    CTaIdentifier m_shownDefinition;
    CTaArray<CTaDataSetInstance*> m_aInstances;
    CTaArray<CTaArray<CTaReflectionInformation>> m_aEntries;
    QTaPropertyList* m_pList = nullptr;
};

class QTaEnvironmentSettingsWindow : public QDockWidget, public CTaPropertyListCallBackInterface
{
    Q_OBJECT
public:
    // Built with the name "Environment settings", the main window as parent.
    static QTaEnvironmentSettingsWindow* GetInstance();
    ~QTaEnvironmentSettingsWindow() override;

    // Parent, form, then object name and title `name`; a floating window with
    // only a close button; the list ("environmentPropertyList").
    void Initialize(const TTaString<char>& name, QWidget* parent);
    // Lists every reflected member of the global settings once (the list is
    // rebuilt) and shows the window.
    void Open();

    void OnPropertyEditStarted(QObject*) override {}
    void OnPropertyEditReserved(QObject*) override {}
    void OnPropertyEditFinished(QObject*, bool) override {}

    QTaPropertyList* GetPropertyList() const { return m_pList; }

public Q_SLOTS:
    void OkButtonClicked(bool bChecked);

protected:
    // Escape, Return and Enter close the window.
    void keyPressEvent(QKeyEvent* event) override;
    // Empties the list.
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent*) override {}

private:
    QTaEnvironmentSettingsWindow();

    CTaGlobalSettings* m_pSettings = nullptr;
    Ui_EnvironmentSettingsWindow* m_pUi = nullptr;
    QTaPropertyList* m_pList = nullptr;
};
