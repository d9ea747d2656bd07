/*
 * Edits data that belongs to no selected object: the data-set instances of the level or prefab
 * being edited, and the global settings. In the sheet, adding and removing change the document
 * first and the row second. A change of selection stores the row's two names, and ShowInstance
 * then looks the instance up by name and binds its entries to the property list. The environment
 * window binds the settings on each Open and drops them on close. Both windows must be reached
 * through GetInstance, since their slots use the form and list that Initialize builds.
 */
#include "properties/QTaPropertySheetLevel.h"
#include "properties/QTaPropertySheets.h"
#include "properties/TaPropertyText.h"

#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResource.h"
#include "files/TaDataSetResourceManager.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPrefabResource.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "shell/QTaMainWindow.h"

#include "ui_QTaEnvironmentSettingsWindow.h"
#include "ui_QTaPropertySheetLevel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>

using R = CTaReflectionInformation;

namespace
{

CTaLevel* EditedLevel() { return CTaLevelManager::GetInstance()->GetEditorLevel(); }
CTaPrefabResource* EditedPrefab() { return CTaPrefabResourceManager::GetInstance()->GetEditorPrefabResource(); }

// The instance of that instance name in the level being edited or, without
// one, in the prefab being edited.
CTaDataSetInstance* FindEditedDataSet(const CTaIdentifier& name)
{
    // An open level decides alone: if it lacks the name, its null is returned and the prefab is
    // not asked. The add and remove slots choose the document in the same order.
    if (CTaLevel* level = EditedLevel())
        return level->FindDataSet(name);
    if (CTaPrefabResource* prefab = EditedPrefab())
        return prefab->FindDataSet(name);
    return nullptr;
}

void MarkNeedToSave() { CTaEditorObjectManager::GetInstance()->SetNeedToSave(true); }
} // namespace

// --- level data sheet ----------------------------------------------------------------

QTaPropertySheetLevel::QTaPropertySheetLevel() : QDialog(nullptr) {}

QTaPropertySheetLevel::~QTaPropertySheetLevel() { delete m_pUi; }

QTaPropertySheetLevel* QTaPropertySheetLevel::GetInstance()
{
    // The constructor makes only an empty dialog. Running Initialize inside the static's
    // initializer, once, means that each caller gets a sheet whose form and list exist.
    static QTaPropertySheetLevel* instance = [] {
        auto* sheet = new QTaPropertySheetLevel;
        sheet->Initialize();
        return sheet;
    }();
    return instance;
}

void QTaPropertySheetLevel::Initialize()
{
    // m_pUi doubles as the "already built" flag; a second pass would leak the first form and add a
    // second list to the layout.
    if (m_pUi)
        return;
    m_pUi = new Ui_PropertySheetLevel;
    m_pUi->setupUi(this);
    m_pList = new QTaPropertyList(this);
    m_pList->Initialize("Property Base", this, this);
    m_pUi->horizontalLayoutData->addWidget(m_pList);

    QComboBox* combo = m_pUi->comboBoxData;
    CTaDataSetResourceManager* definitions = CTaDataSetResourceManager::GetInstance();
    // With the blank entry the current text is empty, which the add slot tests before it creates
    // anything.
    if (definitions->GetCount() == 0)
    {
        combo->addItem(QString());
        return;
    }
    for (int32_t i = 0; i < definitions->GetCount(); ++i)
    {
        if (CTaResource* definition = definitions->GetVoidObject(i))
            combo->addItem(TaToQString(definition->GetIdentifier().DebugString()));
    }
    combo->model()->sort(0, Qt::AscendingOrder);
}

QListWidget* QTaPropertySheetLevel::GetListWidget() const { return m_pUi ? m_pUi->listWidgetData : nullptr; }

void QTaPropertySheetLevel::Clear()
{
    // The array only borrows the instances from the document, so emptying it frees none of them.
    m_aInstances = CTaArray<CTaDataSetInstance*>();
    m_aEntries = CTaArray<CTaArray<R>>();
    if (m_pList)
        m_pList->Clear();
    if (m_pUi)
    {
        // Signals stay blocked while the rows go, so the selection slot does not run from here;
        // m_shownInstance and m_shownDefinition keep their names.
        const QSignalBlocker blocker(m_pUi->listWidgetData);
        m_pUi->listWidgetData->clear();
    }
}

void QTaPropertySheetLevel::LoadLevelData(CTaLevel* level)
{
    if (!level)
        return;
    // AddRow selects each new row alone, so the last row added is the one left selected. Rows
    // already in the list stay, because loading does not call Clear.
    for (CTaDataSetInstance* instance : level->GetDataSetArray())
        AddRow(instance->GetIdentifier().DebugString(), instance->GetDataSetInstanceName());
}

void QTaPropertySheetLevel::LoadPrefabData(CTaPrefabResource* prefab)
{
    if (!prefab)
        return;
    for (CTaDataSetInstance* instance : prefab->GetDataSetArray())
        AddRow(instance->GetIdentifier().DebugString(), instance->GetDataSetInstanceName());
}

// Compares the text with regard to letter case, unlike the document, which is searched by
// CTaIdentifier. Needs the form to exist.
bool QTaPropertySheetLevel::HasRow(const QString& instanceName) const
{
    QListWidget* list = m_pUi->listWidgetData;
    for (int i = 0; i < list->count(); ++i)
    {
        if (list->item(i)->text() == instanceName)
            return true;
    }
    return false;
}

void QTaPropertySheetLevel::AddRow(const TTaString<char>& dataSet, const TTaString<char>& instanceName)
{
    // The test of m_pUi must stay first, because HasRow uses the form unchecked.
    if (!m_pUi || dataSet.IsEmpty() || instanceName.IsEmpty() || HasRow(TaToQString(instanceName)))
        return;
    QListWidget* list = m_pUi->listWidgetData;
    auto* row = new QListWidgetItem(TaToQString(instanceName));
    // The text holds just the instance name; the definition name travels here and is read back
    // into m_shownDefinition.
    row->setData(Qt::UserRole, TaToQString(dataSet));
    list->addItem(row);
    // Clearing first leaves exactly one row selected even if the list allows several; the
    // selection slot shows nothing for two.
    list->clearSelection();
    row->setSelected(true);
}

void QTaPropertySheetLevel::on_pushButtonAddData_pressed()
{
    const TTaString<char> dataSet = TaFromQString(m_pUi->comboBoxData->currentText());
    if (!dataSet.IsEmpty())
    {
        // The first counter free among the rows and in the document itself.
        TTaString<char> instanceName;
        // Gaps are reused: with Fog_0 and Fog_2 taken, counter 0 is refused and counter 1 gives
        // Fog_1.
        for (int counter = 0;; ++counter)
        {
            instanceName = dataSet + "_" + TTaString<char>(std::to_string(counter).c_str());
            if (!HasRow(TaToQString(instanceName)) && !FindEditedDataSet(CTaIdentifier(instanceName)))
                break;
        }
        CTaDataSetResource* definition = CTaDataSetResourceManager::GetInstance()->Find(dataSet);
        if (definition)
        {
            // Until AddDataSet returns true the instance belongs to this method. Name and entries
            // are set before that call, so the document receives it complete.
            auto* instance = new CTaDataSetInstance(CTaIdentifier(dataSet));
            instance->SetDataSetInstanceName(instanceName);
            instance->Generate(definition);
            bool added = false;
            if (CTaLevel* level = EditedLevel())
                added = level->AddDataSet(instance);
            else if (CTaPrefabResource* prefab = EditedPrefab())
                added = prefab->AddDataSet(instance);
            // Nothing being edited takes it: no row for an instance nobody holds.
            if (added)
                AddRow(dataSet, instanceName);
            else
                delete instance;
        }
    }
    MarkNeedToSave();
}

void QTaPropertySheetLevel::on_pushButtonRemoveData_pressed()
{
    QListWidget* list = m_pUi->listWidgetData;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.size() == 1 && !selected[0]->text().isEmpty())
    {
        const CTaIdentifier name(TaFromQString(selected[0]->text()));
        // Looked up before the removal, since afterwards the document can no longer find it by
        // name. Null is harmless to the delete below.
        CTaDataSetInstance* instance = FindEditedDataSet(name);
        if (CTaLevel* level = EditedLevel())
            level->RemoveDataSet(name);
        else if (CTaPrefabResource* prefab = EditedPrefab())
            prefab->RemoveDataSet(name);
        // The row goes first: the list then no longer shows the instance,
        // which the document handed back and which is freed here.
        delete selected[0];
        // Called directly so that m_aInstances and the list's binding are rebuilt before the
        // instance is freed, whether or not Qt reports the deleted row as a selection change.
        on_listWidgetData_itemSelectionChanged();
        delete instance;
    }
    MarkNeedToSave();
}

void QTaPropertySheetLevel::on_listWidgetData_itemSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_pUi->listWidgetData->selectedItems();
    // No row or several rows reset both names to the empty identifier, which ShowInstance takes as
    // "nothing to show".
    if (selected.size() == 1)
    {
        m_shownInstance = CTaIdentifier(TaFromQString(selected[0]->text()));
        m_shownDefinition = CTaIdentifier(TaFromQString(selected[0]->data(Qt::UserRole).toString()));
    }
    else
    {
        m_shownInstance = CTaIdentifier();
        m_shownDefinition = CTaIdentifier();
    }
    ShowInstance();
}

void QTaPropertySheetLevel::ShowInstance()
{
    // Emptied ahead of the early returns, so no way out leaves pointers to an instance shown
    // before.
    m_aInstances = CTaArray<CTaDataSetInstance*>();
    m_aEntries = CTaArray<CTaArray<R>>();
    if (!m_pList)
        return;
    m_pList->Clear();
    if (m_shownInstance == CTaIdentifier())
        return;
    // Searched anew on each call instead of keeping a pointer: an instance removed in the meantime
    // gives null and an empty list.
    CTaDataSetInstance* instance = FindEditedDataSet(m_shownInstance);
    if (!instance)
        return;
    // Records and owners pair up by index: entry 0 of m_aEntries describes owner 0.
    m_aEntries.Add(TaGetDataSetEntryRecords(instance));
    m_aInstances.Add(instance);
    CTaArray<void*> owners;
    owners.Add(instance);
    m_pList->BindObjects(m_aEntries, owners);
    // Reading only: writing the shown values back would round what the
    // instance holds without anyone having edited it.
    m_pList->UpdateValues();
}

void QTaPropertySheetLevel::showEvent(QShowEvent* event)
{
    // The document may have changed while the sheet was hidden, so the binding is renewed before
    // it appears.
    ShowInstance();
    QDialog::showEvent(event);
}

void QTaPropertySheetLevel::OnPropertyEditFinished(QObject*, bool changed)
{
    if (changed)
        MarkNeedToSave();
}

// --- environment window --------------------------------------------------------------

QTaEnvironmentSettingsWindow::QTaEnvironmentSettingsWindow() : m_pSettings(CTaGlobalSettings::GetInstance()) {}

QTaEnvironmentSettingsWindow::~QTaEnvironmentSettingsWindow() { delete m_pUi; }

QTaEnvironmentSettingsWindow* QTaEnvironmentSettingsWindow::GetInstance()
{
    static QTaEnvironmentSettingsWindow* instance = [] {
        auto* window = new QTaEnvironmentSettingsWindow;
        window->Initialize("Environment settings", QTaMainWindow::GetInstance());
        return window;
    }();
    return instance;
}

void QTaEnvironmentSettingsWindow::Initialize(const TTaString<char>& name, QWidget* parent)
{
    if (m_pUi)
        return;
    setParent(parent);
    m_pUi = new Ui_EnvironmentSettingsWindow;
    m_pUi->setupUi(this);
    setObjectName(TaToQString(name));
    setWindowTitle(TaToQString(name));
    // Must follow setParent, which resets the window flags. Qt::Window keeps the dock widget a
    // window of its own although it has a parent.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    m_pList = new QTaPropertyList(this);
    m_pList->Initialize("environmentPropertyList", this, this);
    m_pUi->verticalLayout->addWidget(m_pList);
}

void QTaEnvironmentSettingsWindow::Open()
{
    // Open can be called while the window is still showing and its list is filled; clearing first
    // keeps members from being listed twice.
    m_pList->Clear();
    CTaArray<CTaArray<R>> records;
    records.Add(m_pSettings->GetReflectionInformationArray());
    CTaArray<void*> owners;
    owners.Add(m_pSettings);
    m_pList->BindObjects(records, owners);
    m_pList->UpdateValues();
    showNormal();
}

void QTaEnvironmentSettingsWindow::OkButtonClicked(bool) { close(); }

void QTaEnvironmentSettingsWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // These keys end here and do not reach QDockWidget; other keys are passed on.
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
    {
        close();
        return;
    }
    QDockWidget::keyPressEvent(event);
}

void QTaEnvironmentSettingsWindow::closeEvent(QCloseEvent* event)
{
    // Drops the editors bound to the settings while the window is closed; the next Open builds
    // them again.
    if (m_pList)
        m_pList->Clear();
    event->accept();
}
