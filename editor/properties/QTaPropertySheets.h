// The property sheets of the selected objects, two tabs of the "Properties"
// dock reached through g_pPropertySheetBase and g_pPropertySheetDataSet:
//
// - the base sheet binds the reflected members every selected object has
//   (once each) to a property list and records each edit made there as one
//   undo action; the render view's manipulator drags and the explorers'
//   renames record theirs through it too;
// - the data-set sheet lists the data-set instance names all selected objects
//   carry, shows the entries of the chosen one in a second property list, and
//   adds (through the chooser, QTaPropertySelectDataSetWindow) and removes
//   instances by undo actions.
//
// Values reach the objects through the lists while an edit runs; the pending
// action, built when the edit starts, makes it undoable, and an edit that
// ends unchanged is taken back by its Undo. GUI thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaReflectionInformation.h"
#include "core/TaString.h"
#include "properties/QTaPropertyList.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <map>

class CTaDataSetInstance;
class CTaEditorAction;
class CTaIdentifier;
class CTaObject;
class CTaPickableObject;
class QTabWidget;
class QTreeWidgetItem;
class QTaPropertySelectDataSetWindow;
class Ui_PropertySheetDataSet;
class Ui_PropertySelectDataSetWindow;

class QTaPropertySheetBase : public QObject, public CTaPropertyListCallBackInterface
{
    Q_OBJECT
public:
    QTaPropertySheetBase();
    ~QTaPropertySheetBase() override;

    // Creates the base list ("Property Base") inside the tab widget and
    // starts filtering the stand-alone property widgets' events.
    void Initialize(QTabWidget* widget);
    // The base list (null before Initialize).
    QTaPropertyList* GetPropertyListWidget() const { return m_pList; }

    // Binds the members all objects of the map publish exactly once, each
    // object's records in the first object's order; then the data-set sheet.
    // The caller clears first (UnbindProperties).
    void BindProperties(std::map<CTaPickableObject*, bool>* selection);
    // Forgets the bound objects; clears the data-set sheet and the base list.
    void UnbindProperties();
    // Reads the values again into both sheets.
    void UpdateProperties();
    // Writes the values the user changed into the objects, both sheets.
    void ApplyProperties();

    // Brackets one manipulator drag (or one rename).
    void SetPropertyChanged() { m_bPropertyChanged = true; }
    void ResetPropertyChanged() { m_bPropertyChanged = false; }
    bool IsPropertyChanged() const { return m_bPropertyChanged; }
    // Records one undo action for an outside change of that member of the
    // selected objects; only the first call while the flag is set does.
    void PushPropertyAction(const CTaIdentifier& property);
    // While the flag is set: clears it and pushes the rename from name to text.
    void PushChangeObjectName(const TTaString<char>& name, const TTaString<char>& text);

    void OnPropertyEditStarted(QObject* editor) override;
    void OnPropertyEditReserved(QObject*) override {}
    void OnPropertyEditFinished(QObject* editor, bool changed) override;

    const CTaArray<CTaArray<CTaReflectionInformation>>& GetBoundProperties() const { return m_aProperties; }
    CTaEditorAction* GetPendingAction() const { return m_pPendingAction; }

protected:
    // Stand-alone property widgets (any object): a combo opens its edit when
    // the mouse enters it and closes it when the mouse leaves or the focus
    // goes (swallowed while its popup shows); the event 1000 a colour editor
    // or a combo sends itself applies and refreshes every value.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    CTaArray<CTaArray<CTaReflectionInformation>> m_aProperties;
    bool m_bPropertyChanged = false;
    QTaPropertyList* m_pList = nullptr;
    CTaEditorAction* m_pPendingAction = nullptr;
};

class QTaPropertySheetDataSet : public QWidget, public CTaPropertyListCallBackInterface
{
    Q_OBJECT
public:
    // The name is not used.
    QTaPropertySheetDataSet(const QString& name, QWidget* parent);
    ~QTaPropertySheetDataSet() override;

    // Builds the form, the data-set list ("Property DataSet") and the chooser
    // (its parent the main window).
    void Initialize(QTabWidget* widget);
    // Empties the combo box and the data-set list.
    void Clear();
    // The instance names all objects of the map carry fill the combo box
    // (sorted; one blank entry when none); the chosen name stays current
    // when listed; the current name's instances are shown.
    void BindProperties(std::map<CTaPickableObject*, bool>* selection);
    void UpdateProperties();
    void ApplyProperties();
    // Makes the entry of exactly that text current (rows not rebuilt).
    void SelectDataSetInstance(const TTaString<char>& name);

    void OnPropertyEditStarted(QObject* editor) override;
    void OnPropertyEditReserved(QObject*) override {}
    void OnPropertyEditFinished(QObject* editor, bool changed) override;

    QTaPropertyList* GetPropertyList() const { return m_pList; }
    QTaPropertySelectDataSetWindow* GetChooser() const { return m_pChooser; }
    const TTaString<char>& GetChosenName() const { return m_sChosenName; }
    const CTaArray<CTaDataSetInstance*>& GetInstances() const { return m_aInstances; }
    CTaEditorAction* GetPendingAction() const { return m_pPendingAction; }

public Q_SLOTS:
    void on_comboBoxDataSet_activated(QString strItemName);
    void on_pushButtonAddDataSetInstance_clicked(bool bChecked);
    void on_pushButtonRemoveDataSetInstance_clicked(bool bChecked);

private:
    Ui_PropertySheetDataSet* m_pUi = nullptr;
    // Parented to the main window, which may delete it first.
    QPointer<QTaPropertySelectDataSetWindow> m_pChooser;
    CTaArray<CTaArray<CTaReflectionInformation>> m_aEntries;
    CTaArray<CTaDataSetInstance*> m_aInstances;
    TTaString<char> m_sChosenName;
    QTaPropertyList* m_pList = nullptr;
    CTaEditorAction* m_pPendingAction = nullptr;
};

// The data-set chooser: the project's data-set definitions on the left, the
// entries of the selected one (name, type) on the right; "Add" (or activating
// a definition) adds an instance of it to the selected objects by one undo
// action and leaves the dialog open.
class QTaPropertySelectDataSetWindow : public QDialog
{
    Q_OBJECT
public:
    explicit QTaPropertySelectDataSetWindow(QWidget* parent);
    ~QTaPropertySelectDataSetWindow() override;

    // Fills the definition list: one row per definition, the manager's order.
    void FillDataSetList();
    // The name the next instance of the definition gets among the selected
    // objects: the definition's name, "_" and the first free counter.
    static TTaString<char> NextInstanceName(const TTaString<char>& dataSet);

public Q_SLOTS:
    void DoubleClick(QTreeWidgetItem* item, int column);
    void on_treeWidgetDataSetList_itemSelectionChanged();
    void on_treeWidgetDataSetList_itemActivated(QTreeWidgetItem* pItem, int column);
    void on_pushButtonAdd_clicked(bool bChecked);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddSelectedDataSet();

    Ui_PropertySelectDataSetWindow* m_pUi = nullptr;
};

// One record per entry of the instance, through which a property list reads
// and writes it (resource lists have none).
CTaArray<CTaReflectionInformation> TaGetDataSetEntryRecords(CTaDataSetInstance* instance);

extern QTaPropertySheetBase* g_pPropertySheetBase;
extern QTaPropertySheetDataSet* g_pPropertySheetDataSet;
