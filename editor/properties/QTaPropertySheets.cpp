/*
 * Shows what the selected objects have in common, members in one sheet and data sets in the other,
 * and turns edits into undoable actions. Binding gives the property list one record array per
 * object or instance, with owners in the same order, and then reads the values. The base sheet
 * passes binding, updating and applying on to the data-set sheet. An edit is a pair of callbacks:
 * the start builds and does a pending action, the finish records it or takes it back. Actions work
 * on the shared g_Selection, not on the map given to BindProperties.
 */
#include "properties/QTaPropertySheets.h"
#include "properties/TaPropertyText.h"

#include "core/TaId.h"
#include "core/TaIdentifier.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResource.h"
#include "files/TaDataSetResourceManager.h"
#include "objects/TaControlPoint.h"
#include "objects/TaPath.h"
#include "objects/TaPathTangentPoint.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"
#include "properties/QTaPropertyWidgets.h"
#include "scene/TaObject.h"
#include "shell/QTaMainWindow.h"
#include "undo/TaEditorActionChangeObjectName.h"
#include "undo/TaEditorActionDataSet.h"
#include "undo/TaEditorActionManager.h"
#include "undo/TaEditorActionSetProperty.h"

#include "ui_QTaPropertySelectDataSetWindow.h"
#include "ui_QTaPropertySheetDataSet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>

#include <set>
#include <string>
#include <vector>

// Either may be null; the base sheet and the chooser test the data-set pointer before they use it.
QTaPropertySheetBase* g_pPropertySheetBase = nullptr;
QTaPropertySheetDataSet* g_pPropertySheetDataSet = nullptr;

using R = CTaReflectionInformation;

namespace
{

// The path tangents among the objects get their opposite tangent into the
// edit (object, value owner and "position" record appended), or, when that
// one is among the objects too, make their control point breakable. Only the
// objects present at the start are visited, in the order asked for.
void ApplyTangentRule(CTaArray<CTaObject*>& objects, CTaArray<void*>& owners, CTaArray<R>& infos, bool backwards)
{
    const TAID* id = TAID::GetSingleton();
    // Taken before the loop because the loop appends to objects. A visit to an appended opposite
    // would find its partner in the array and wrongly make the point breakable.
    const int32_t count = objects.GetCount();
    for (int32_t k = 0; k < count; ++k)
    {
        // Backwards with three objects visits 2, 1, 0.
        CTaObject* object = objects[backwards ? count - 1 - k : k];
        if (!object || object->GetTypeIdentifier() != id->path_tangent_point)
            continue;
        auto* tangent = static_cast<CTaPathTangentPoint*>(object);
        CTaControlPoint* point = tangent->GetControlPoint();
        if (!point)
            continue;
        // A control point has an in and an out tangent; whichever one this is, the other is the
        // opposite.
        CTaPathTangentPoint* opposite = point->GetIn() == tangent ? point->GetOut() : point->GetIn();
        if (!opposite)
            continue;
        if (objects.Find(opposite) >= 0)
        {
            // When both tangents are selected this is reached once for each, and setting true
            // twice changes nothing. Control points of other types are left as they are.
            if (auto* pathPoint = dynamic_cast<CTaPathPoint*>(point))
                pathPoint->SetBreakable(true);
            continue;
        }
        // Fetched before anything is appended, so the three arrays each grow by one entry or not
        // at all.
        R position;
        if (!opposite->FindReflectionInformation(id->position, position))
            continue;
        objects.Add(opposite);
        // Cast to CTaObject* first because void* loses the type: the other owners are stored as
        // CTaObject addresses, and a derived pointer may have a different one.
        owners.Add(static_cast<CTaObject*>(opposite));
        infos.Add(position);
    }
}

// The end of an edit with a pending action: recorded (without doing it
// again) when the value changed, else taken back and dropped.
void FinishPendingAction(CTaEditorAction*& pending, bool changed)
{
    // Null when the edit started with an empty selection or the factory produced no action.
    if (!pending)
        return;
    if (changed)
        CTaEditorActionManager::GetInstance()->PushWithoutDo(pending);
    else
    {
        // Undo is valid here because StartPendingAction has already called Do.
        pending->Undo();
        delete pending;
    }
    // A recorded action now belongs to the manager. Without the reset, the sheet's destructor or
    // the next edit would delete it a second time.
    pending = nullptr;
}

// The pending action of an edit starting in a list: over the editor's "Ri"
// and "Ptr" and the selection's objects; nothing with an empty selection.
void StartPendingAction(CTaEditorAction*& pending, QObject* editor, QTaPropertyList* list, bool tangentRule)
{
    // No action is made, and the matching FinishPendingAction then returns on its null check.
    if (g_Selection.IsEmpty())
        return;
    CTaArray<CTaObject*> objects;
    g_Selection.GetAsObjectArray(objects);
    CTaArray<R> infos = TaGetPropertyListInfos(editor);
    CTaArray<void*> owners = TaGetPropertyListObjects(editor);
    // Only a position edit draws in opposite tangents; the emptiness test protects infos[0]. Going
    // backwards, selected tangents A and B append B's opposite first, then A's.
    if (tangentRule && !infos.IsEmpty() && infos[0].GetIdentifier() == TAID::GetSingleton()->position)
        ApplyTangentRule(objects, owners, infos, true);
    // An edit never closed leaves no action behind.
    delete pending;
    pending = CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(infos, owners, objects, list);
    // Done at once, so that the finish has only to record or undo it.
    if (pending)
        pending->Do();
}

// The engine objects of the map, in map order, each once.
CTaArray<CTaObject*> DistinctObjects(const std::map<CTaPickableObject*, bool>& selection)
{
    // The map is ordered by pickable, and several pickables can lead to one engine object.
    // Dropping repeats keeps an object from being bound, and its members counted, twice.
    CTaArray<CTaObject*> objects;
    for (const auto& entry : selection)
    {
        CTaObject* object = entry.first ? entry.first->GetAsObject() : nullptr;
        if (object && objects.Find(object) < 0)
            objects.Add(object);
    }
    return objects;
}

// How often the record of that name occurs in the array.
int CountRecords(const CTaArray<R>& records, const CTaIdentifier& name)
{
    // A count and not a yes or no: BindProperties accepts exactly 1, so both a missing member (0)
    // and an ambiguous one (2) are left out.
    int count = 0;
    for (const R& record : records)
        count += record.GetIdentifier() == name ? 1 : 0;
    return count;
}
} // namespace

CTaArray<R> TaGetDataSetEntryRecords(CTaDataSetInstance* instance)
{
    CTaArray<R> records;
    // Taken by reference because the record is made from the value stored in the instance; a loop
    // copy would be gone after each turn.
    for (CTaData& value : instance->GetDatas())
    {
        // A resource list has no record (and so no row).
        if (value.GetType() == CTaData::EType::e_type_array_resource)
            continue;
        R record;
        CTaEditorActionSetPropertyFactory::GetDataReflectionInformation(value, instance, record);
        records.Add(record);
    }
    return records;
}

// --- base sheet ---------------------------------------------------------------------

QTaPropertySheetBase::QTaPropertySheetBase() : QObject(nullptr) {}

QTaPropertySheetBase::~QTaPropertySheetBase()
{
    // The sheet may be destroyed after the application object, when qApp is null.
    if (qApp)
        qApp->removeEventFilter(this);
    // The handler captured this sheet and must not outlive it.
    QTaPropertyComboBox::SetApplyValuesHandler(nullptr);
    // An action still pending was never handed to the manager, so the sheet frees it.
    delete m_pPendingAction;
}

void QTaPropertySheetBase::Initialize(QTabWidget* widget)
{
    m_pList = new QTaPropertyList(widget);
    m_pList->Initialize("Property Base", widget, this);
    // Applying comes before updating: the editors' values are written to the objects and then read
    // back. The other way round, reading would overwrite what was just entered.
    QTaPropertyComboBox::SetApplyValuesHandler([this] {
        ApplyProperties();
        UpdateProperties();
    });
    // Installed on the application, so eventFilter sees the events of all its objects and has to
    // sort out the editors by type.
    qApp->installEventFilter(this);
}

void QTaPropertySheetBase::BindProperties(std::map<CTaPickableObject*, bool>* selection)
{
    m_aProperties = CTaArray<CTaArray<R>>();
    if (!selection || !m_pList)
        return;
    const CTaArray<CTaObject*> objects = DistinctObjects(*selection);
    if (!objects.IsEmpty())
    {
        // A member is shared when every object publishes it exactly once;
        // every object's records follow the first object's order, so that
        // row p is one member in all of them.
        const CTaArray<R>& first = objects[0]->GetReflectionInformationArray();
        // For example, a first object with name, position, radius and a second with position, name
        // share name and position, and the second's records are put into that order.
        CTaArray<CTaIdentifier> shared;
        for (const R& record : first)
        {
            bool everywhere = true;
            // The first object is checked along with the rest, so a member it publishes twice is
            // dropped, not listed twice.
            for (const CTaObject* object : objects)
                everywhere = everywhere && CountRecords(object->GetReflectionInformationArray(), record.GetIdentifier()) == 1;
            if (everywhere)
                shared.Add(record.GetIdentifier());
        }
        CTaArray<void*> owners;
        for (const CTaObject* object : objects)
        {
            CTaArray<R> records;
            // The outer loop over the shared names sets the row order; the inner one adds one
            // record per name, since the count was 1.
            for (const CTaIdentifier& name : shared)
                for (const R& record : object->GetReflectionInformationArray())
                    if (record.GetIdentifier() == name)
                        records.Add(record);
            m_aProperties.Add(records);
            owners.Add(const_cast<CTaObject*>(object));
        }
        m_pList->BindObjects(m_aProperties, owners);
        m_pList->UpdateValues();
    }
    // Outside the test for objects: a selection without engine objects must still reset the
    // data-set combo.
    if (g_pPropertySheetDataSet)
    {
        g_pPropertySheetDataSet->BindProperties(selection);
        g_pPropertySheetDataSet->UpdateProperties();
    }
}

void QTaPropertySheetBase::UnbindProperties()
{
    m_aProperties = CTaArray<CTaArray<R>>();
    if (g_pPropertySheetDataSet)
        g_pPropertySheetDataSet->Clear();
    if (m_pList)
        m_pList->Clear();
}

void QTaPropertySheetBase::UpdateProperties()
{
    if (m_pList)
        m_pList->UpdateValues();
    if (g_pPropertySheetDataSet)
        g_pPropertySheetDataSet->UpdateProperties();
}

void QTaPropertySheetBase::ApplyProperties()
{
    if (m_pList)
        m_pList->ApplyValues();
    if (g_pPropertySheetDataSet)
        g_pPropertySheetDataSet->ApplyProperties();
}

void QTaPropertySheetBase::PushPropertyAction(const CTaIdentifier& property)
{
    if (!m_bPropertyChanged)
        return;
    // Consumed before the selection is tested, so a change made with nothing selected is dropped
    // and cannot be pushed later for other objects.
    m_bPropertyChanged = false;
    if (g_Selection.IsEmpty())
        return;
    CTaArray<CTaObject*> objects;
    g_Selection.GetAsObjectArray(objects);
    CTaArray<R> infos;
    CTaEditorActionSetPropertyFactory::GetReflectionInformationArray(objects, property, infos);
    CTaArray<void*> owners;
    for (CTaObject* object : objects)
        owners.Add(object);
    ApplyTangentRule(objects, owners, infos, false);
    // Push and not PushWithoutDo: unlike a pending action, this one has not been done yet.
    CTaEditorActionManager::GetInstance()->Push(
        CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(infos, owners, objects, m_pList));
}

void QTaPropertySheetBase::PushChangeObjectName(const TTaString<char>& name, const TTaString<char>& text)
{
    // Uses the same one-shot flag as PushPropertyAction, but needs no selection because the action
    // is built from the two texts.
    if (!m_bPropertyChanged)
        return;
    m_bPropertyChanged = false;
    CTaEditorActionManager::GetInstance()->Push(new CTaEditorActionChangeObjectName(name, text));
}

void QTaPropertySheetBase::OnPropertyEditStarted(QObject* editor)
{
    // Passes true because the rows here are object members, which can be a tangent's position; the
    // data-set sheet passes false.
    StartPendingAction(m_pPendingAction, editor, m_pList, true);
}

void QTaPropertySheetBase::OnPropertyEditFinished(QObject*, bool changed)
{
    FinishPendingAction(m_pPendingAction, changed);
}

bool QTaPropertySheetBase::eventFilter(QObject* object, QEvent* event)
{
    // "Apply every value": sent by a colour editor, or by a combo whose entry
    // was clicked, to itself.
    if (event->type() == QEvent::User &&
        (qobject_cast<QTaPropertyWidgetColor*>(object) || qobject_cast<QTaPropertyComboBox*>(object)))
    {
        ApplyProperties();
        UpdateProperties();
        // True stops the event here, so the editor that sent it never receives it.
        return true;
    }
    if (auto* combo = qobject_cast<QTaPropertyComboBox*>(object))
    {
        const QEvent::Type type = event->type();
        // Pointing at a combo begins an edit, and leaving it or losing focus ends one. While the
        // combo is guarded the event is swallowed; otherwise opening the popup would end the edit
        // before an entry is chosen.
        if (type == QEvent::Enter || type == QEvent::Leave || type == QEvent::FocusOut)
        {
            // The popup takes the mouse and the focus while it shows.
            if (combo->IsGuarded())
                return true;
            if (type == QEvent::Enter)
                combo->BeginPropertyEdit();
            else
                combo->EndPropertyEdit();
        }
        return QObject::eventFilter(object, event);
    }
    return QObject::eventFilter(object, event);
}

// --- data-set sheet -----------------------------------------------------------------

QTaPropertySheetDataSet::QTaPropertySheetDataSet(const QString&, QWidget* parent) : QWidget(parent) {}

QTaPropertySheetDataSet::~QTaPropertySheetDataSet()
{
    // The chooser is a child of the main window, which may have destroyed it already; the guarded
    // pointer is then null and the delete does nothing.
    delete m_pChooser.data();
    delete m_pPendingAction;
    delete m_pUi;
}

void QTaPropertySheetDataSet::Initialize(QTabWidget*)
{
    if (m_pUi)
        return;
    m_pUi = new Ui_PropertySheetDataSet;
    m_pUi->setupUi(this);
    m_pList = new QTaPropertyList(this);
    m_pList->Initialize("Property DataSet", this, this);
    m_pUi->verticalLayout->addWidget(m_pList);
    // Parented to the main window and not to this sheet, which is why the destructor deletes it
    // explicitly.
    m_pChooser = new QTaPropertySelectDataSetWindow(QTaMainWindow::GetInstance());
}

// Leaves m_sChosenName alone, so the next BindProperties can choose the same data set again if the
// new selection shares it.
void QTaPropertySheetDataSet::Clear()
{
    if (m_pUi)
        m_pUi->comboBoxDataSet->clear();
    if (m_pList)
        m_pList->Clear();
}

void QTaPropertySheetDataSet::BindProperties(std::map<CTaPickableObject*, bool>* selection)
{
    if (!m_pUi || !selection)
        return;
    // Names every object carries, in order of first appearance; an object
    // counts each of its names once.
    std::vector<std::string> names;
    // Number of objects carrying each name. With three objects holding A and B, A, and A and B,
    // the counts are A 3 and B 2, so only A is offered.
    std::map<std::string, size_t> counts;
    size_t objectCount = 0;
    for (const auto& entry : *selection)
    {
        // Counted before the null check: an entry without an engine object carries no data set, so
        // no name can reach the total and the combo stays blank.
        ++objectCount;
        CTaObject* object = entry.first ? entry.first->GetAsObject() : nullptr;
        if (!object)
            continue;
        std::set<std::string> seen;
        for (int i = 0; i < object->GetDataSetCount(); ++i)
        {
            const std::string name = object->GetDataSet(i)->GetDataSetInstanceName().GetText();
            // Without this, one object holding A twice would give a count of 2, and a second
            // object without A would seem to share it.
            if (!seen.insert(name).second)
                continue;
            if (counts[name]++ == 0)
                names.push_back(name);
        }
    }
    QComboBox* combo = m_pUi->comboBoxDataSet;
    // Filling, sorting and choosing all move the current index; blocked signals keep listeners
    // from reacting to a half-built combo.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem(QString());
    // The blank entry stays only when no name is shared; the first shared name replaces it.
    bool blank = true;
    for (const std::string& name : names)
    {
        if (counts[name] != objectCount)
            continue;
        if (blank)
        {
            combo->removeItem(0);
            blank = false;
        }
        combo->addItem(QString::fromStdString(name));
    }
    // Sorting moves the entries, so the index of the chosen name is searched for only afterwards.
    // If that name is not shared, the combo keeps its own current entry.
    combo->model()->sort(0, Qt::AscendingOrder);
    const int chosen = combo->findText(TaToQString(m_sChosenName), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (chosen >= 0)
        combo->setCurrentIndex(chosen);

    m_aEntries = CTaArray<CTaArray<R>>();
    m_aInstances = CTaArray<CTaDataSetInstance*>();
    const CTaIdentifier current(TaFromQString(combo->currentText()));
    for (const auto& entry : *selection)
    {
        // Entries without an engine object or without the current data set are skipped in both
        // arrays together, so records and instances stay matched by index.
        CTaObject* object = entry.first ? entry.first->GetAsObject() : nullptr;
        CTaDataSetInstance* instance = object ? object->FindDataSetInstance(current) : nullptr;
        if (!instance)
            continue;
        m_aEntries.Add(TaGetDataSetEntryRecords(instance));
        m_aInstances.Add(instance);
    }
    if (m_aInstances.IsEmpty())
        return;
    // The group is given no records or owners of its own; the rows come from BindObjects below.
    m_pList->AddGroup("DataSet " + combo->currentText(), CTaArray<R>(), CTaArray<void*>());
    CTaArray<void*> owners;
    for (CTaDataSetInstance* instance : m_aInstances)
        owners.Add(instance);
    m_pList->BindObjects(m_aEntries, owners);
    m_pList->UpdateValues();
}

void QTaPropertySheetDataSet::UpdateProperties()
{
    if (m_pList)
        m_pList->UpdateValues();
}

void QTaPropertySheetDataSet::ApplyProperties()
{
    if (m_pList)
        m_pList->ApplyValues();
}

void QTaPropertySheetDataSet::SelectDataSetInstance(const TTaString<char>& name)
{
    if (!m_pUi)
        return;
    // The match is exact and respects letter case. An unknown name gives -1 and leaves the current
    // choice alone.
    const int index =
        m_pUi->comboBoxDataSet->findText(TaToQString(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_pUi->comboBoxDataSet->setCurrentIndex(index);
}

void QTaPropertySheetDataSet::on_comboBoxDataSet_activated(QString strItemName)
{
    // Stored before Clear empties the combo; BindProperties then finds the entry again by this
    // name.
    m_sChosenName = TaFromQString(strItemName);
    Clear();
    BindProperties(&g_Selection.GetObjectList());
}

void QTaPropertySheetDataSet::on_pushButtonAddDataSetInstance_clicked(bool)
{
    // show() returns at once. The selection can change before the user adds anything, so
    // AddSelectedDataSet tests it again.
    if (m_pChooser)
        m_pChooser->show();
}

void QTaPropertySheetDataSet::on_pushButtonRemoveDataSetInstance_clicked(bool)
{
    // With nothing selected no action is pushed, so no empty step enters the undo history.
    if (!m_pUi || g_Selection.IsEmpty())
        return;
    CTaEditorActionManager::GetInstance()->Push(new CTaEditorActionRemoveDataSet(
        &g_Selection.GetObjectList(), TaFromQString(m_pUi->comboBoxDataSet->currentText())));
}

void QTaPropertySheetDataSet::OnPropertyEditStarted(QObject* editor)
{
    StartPendingAction(m_pPendingAction, editor, m_pList, false);
}

void QTaPropertySheetDataSet::OnPropertyEditFinished(QObject*, bool changed)
{
    FinishPendingAction(m_pPendingAction, changed);
}

// --- data-set chooser ---------------------------------------------------------------

QTaPropertySelectDataSetWindow::QTaPropertySelectDataSetWindow(QWidget* parent) : QDialog(parent)
{
    m_pUi = new Ui_PropertySelectDataSetWindow;
    m_pUi->setupUi(this);
    // Lets the dialog take focus by click as well as by Tab, so that key presses reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

QTaPropertySelectDataSetWindow::~QTaPropertySelectDataSetWindow() { delete m_pUi; }

void QTaPropertySelectDataSetWindow::FillDataSetList()
{
    QTreeWidget* list = m_pUi->treeWidgetDataSetList;
    // Runs on each showing; clearing first avoids repeated rows, and definitions loaded since the
    // last time are picked up.
    list->clear();
    CTaDataSetResourceManager* definitions = CTaDataSetResourceManager::GetInstance();
    for (int32_t i = 0; i < definitions->GetCount(); ++i)
    {
        CTaResource* definition = definitions->GetVoidObject(i);
        if (!definition)
            continue;
        // Giving the tree as parent inserts the row and makes the tree its owner.
        auto* row = new QTreeWidgetItem(list);
        row->setText(0, TaToQString(definition->GetIdentifier().DebugString()));
    }
}

TTaString<char> QTaPropertySelectDataSetWindow::NextInstanceName(const TTaString<char>& dataSet)
{
    // Compared as identifiers, as the objects look instances up: a name that
    // differs from a taken one only in letter case is taken too.
    std::set<CTaIdentifier> taken;
    // Collects the names from all selected objects, because one name is going to be added to all
    // of them. Fog_0 on one object and Fog_1 on another give Fog_2.
    for (const auto& entry : g_Selection.GetObjectList())
    {
        CTaObject* object = entry.first ? entry.first->GetAsObject() : nullptr;
        // The null test sits in the loop condition, so an entry without an engine object adds no
        // names.
        for (int i = 0; object && i < object->GetDataSetCount(); ++i)
            taken.insert(CTaIdentifier(object->GetDataSet(i)->GetDataSetInstanceName()));
    }
    // Ends because the set of taken names is finite; the lowest free counter wins.
    for (int counter = 0;; ++counter)
    {
        const TTaString<char> name = dataSet + "_" + TTaString<char>(std::to_string(counter).c_str());
        if (!taken.count(CTaIdentifier(name)))
            return name;
    }
}

void QTaPropertySelectDataSetWindow::DoubleClick(QTreeWidgetItem*, int) {}

void QTaPropertySelectDataSetWindow::on_treeWidgetDataSetList_itemSelectionChanged()
{
    QTreeWidget* description = m_pUi->treeWidgetDataSetDecription;
    // Emptied before the tests, so the description never stays behind for a definition that is no
    // longer the single selected one.
    description->clear();
    const QList<QTreeWidgetItem*> selected = m_pUi->treeWidgetDataSetList->selectedItems();
    if (selected.size() != 1)
        return;
    // The static cast relies on this manager holding only data-set definitions.
    auto* definition = static_cast<CTaDataSetResource*>(
        CTaDataSetResourceManager::GetInstance()->FindVoidObject(CTaIdentifier(TaFromQString(selected[0]->text(0)))));
    if (!definition)
        return;
    for (const CTaData& entry : definition->GetEntries())
    {
        auto* row = new QTreeWidgetItem(description);
        row->setText(0, TaToQString(entry.GetIdentifier().DebugString()));
        // A type without a name gives null, which becomes an empty cell.
        const char* type = CTaData::EType::GetMaps().FindName(entry.GetType());
        row->setText(1, type ? QString::fromUtf8(type) : QString());
    }
}

void QTaPropertySelectDataSetWindow::on_treeWidgetDataSetList_itemActivated(QTreeWidgetItem*, int)
{
    AddSelectedDataSet();
}

void QTaPropertySelectDataSetWindow::on_pushButtonAdd_clicked(bool) { AddSelectedDataSet(); }

void QTaPropertySelectDataSetWindow::AddSelectedDataSet()
{
    const QList<QTreeWidgetItem*> selected = m_pUi->treeWidgetDataSetList->selectedItems();
    // Both the button and an activated row end here, so the conditions are checked in one place:
    // exactly one definition and at least one selected object.
    if (selected.size() != 1 || g_Selection.IsEmpty())
        return;
    const TTaString<char> dataSet = TaFromQString(selected[0]->text(0));
    // The rows date from when the dialog was shown; a definition gone since then adds nothing.
    if (!CTaDataSetResourceManager::GetInstance()->FindVoidObject(CTaIdentifier(dataSet)))
        return;
    // Worked out before the push, while the objects do not carry the new name yet.
    const TTaString<char> instanceName = NextInstanceName(dataSet);
    CTaEditorActionManager::GetInstance()->Push(
        new CTaEditorActionAddDataSet(&g_Selection.GetObjectList(), dataSet, instanceName));
    // Must follow the push: before it no object carries the name, so the combo cannot list it.
    if (g_pPropertySheetDataSet)
        g_pPropertySheetDataSet->SelectDataSetInstance(instanceName);
}

void QTaPropertySelectDataSetWindow::showEvent(QShowEvent* event)
{
    // Filled before the base class handles the event, so the dialog appears with its current list.
    FillDataSetList();
    QDialog::showEvent(event);
}

void QTaPropertySelectDataSetWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    // Every key is accepted and none goes to QDialog, so Return does not press a default button.
    event->accept();
}
