/*
 * Runs a dock with two trees of the editor's objects, one grouped below fixed kind rows and one
 * for the scene's hierarchy. An added object gets a row in both trees, and a map leads from its
 * name to that pair for look-ups, drops and removal. Edits by the user arrive as model and
 * selection signals and become undo actions or changes of the global selection. Selection calls
 * from outside change the trees with those signals blocked, so that they do not echo back.
 * Initialize must have built models and roots before objects can be added.
 */
#include "explorers/QTaExplorerManager.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegExp>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/TaId.h"
#include "explorers/QTaItemExplorer.h"
#include "explorers/QTaItemExplorerModel.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"
#include "properties/QTaPropertySheets.h"
#include "scene/TaMovable.h"
#include "shell/QTaMainWindow.h"
#include "undo/TaEditorActionChangeObjectName.h"
#include "undo/TaEditorActionLink.h"
#include "undo/TaEditorActionManager.h"
#include "viewport/QTaRenderView.h"

namespace
{

// The text is both the caption of the row and its key in the item map.
struct SExplorerKindRow
{
    const char* text;
    const char* icon;
};

// The kind rows of the object explorer, in their order.
const SExplorerKindRow EXPLORER_KIND_ROWS[QTaExplorerManager::KIND_ROW_COUNT] = {
    {"Billboard", "gui:toolbar_object_type/icon_billboard_disabled.png"},
    {"Camera", "gui:toolbar_object_type/icon_camera_disabled.png"},
    {"Collision Segment", "gui:toolbar_object_type/icon_collision_segment_disabled.png"},
    {"Collision Shape", "gui:toolbar_object_type/icon_collision_shape_disabled.png"},
    {"Dummy AABB2", "gui:toolbar_object_type/icon_dummy_aabb2_disabled.png"},
    {"Dummy AABB3", "gui:toolbar_object_type/icon_dummy_aabb3_disabled.png"},
    {"Dummy Circle", "gui:toolbar_object_type/icon_dummy_circle_disabled.png"},
    {"Dummy Sphere", "gui:toolbar_object_type/icon_dummy_sphere_disabled.png"},
    {"Entity 2", "gui:toolbar_object_type/icon_entity2_disabled.png"},
    {"Entity 3", "gui:toolbar_object_type/icon_entity3_disabled.png"},
    {"Light", "gui:toolbar_object_type/icon_light_omni_disabled.png"},
    {"Particle System", "gui:toolbar_object_type/icon_particle_system_disabled.png"},
    {"Path", "gui:toolbar_object_type/icon_path_disabled.png"},
    {"Prefab", "gui:toolbar_object_type/icon_prefab_disabled.png"},
    {"Ruler", "gui:toolbar_object_type/icon_ruler_disabled.png"},
    {"Text Zone", "gui:toolbar_object_type/icon_text_zone_disabled.png"},
};

// The kind row (by its place in EXPLORER_KIND_ROWS) a creation tool's object type
// opens; -1 for none.
int KindRowOfObjectType(ITaEditorInterface::EObjectType type)
{
    // The numbers are positions in the table above, so a row inserted or moved there means
    // renumbering here: e_object_type_ruler gives 14 because "Ruler" is the fifteenth entry.
    switch (type)
    {
    case ITaEditorInterface::e_object_type_billboard: return 0;
    case ITaEditorInterface::e_object_type_camera: return 1;
    case ITaEditorInterface::e_object_type_collision_segment: return 2;
    case ITaEditorInterface::e_object_type_collision_shape: return 3;
    case ITaEditorInterface::e_object_type_dummy_aabb2: return 4;
    case ITaEditorInterface::e_object_type_dummy_aabb3: return 5;
    case ITaEditorInterface::e_object_type_dummy_circle: return 6;
    case ITaEditorInterface::e_object_type_dummy_sphere: return 7;
    case ITaEditorInterface::e_object_type_entity3: return 9;
    case ITaEditorInterface::e_object_type_light_omni: return 10;
    case ITaEditorInterface::e_object_type_particle_system: return 11;
    case ITaEditorInterface::e_object_type_path: return 12;
    case ITaEditorInterface::e_object_type_ruler: return 14;
    case ITaEditorInterface::e_object_type_entity2: return 8;
    case ITaEditorInterface::e_object_type_text_zone: return 15;
    default: return -1;
    }
}

// Reads one slot of a row pair without running past its end: slot 0 holds the object explorer's
// row, slot 1 the scene explorer's. An empty array gives null; the index must not be negative.
QTaItemExplorer* EntryRowAt(const CTaArray<QTaItemExplorer*>& rows, int index)
{
    return index < rows.GetCount() ? rows[index] : nullptr;
}

// The row behind a proxy index of a view.
QTaItemExplorer* ExplorerRowOfProxyIndex(const QSortFilterProxyModel* proxy, const QModelIndex& index)
{
    // The cast is unchecked, so the proxy's source must be a QStandardItemModel, as it is for both
    // explorers. An invalid index, such as a click beside the rows gives, maps to an invalid
    // source index and ends as null.
    const QStandardItemModel* model = proxy ? static_cast<const QStandardItemModel*>(proxy->sourceModel()) : nullptr;
    if (!model)
        return nullptr;
    return dynamic_cast<QTaItemExplorer*>(model->itemFromIndex(proxy->mapToSource(index)));
}

// Collects the rows behind the view's selected proxy indexes. The list is empty for a null view
// and for one without a model, as after Release.
QList<QTaItemExplorer*> SelectedExplorerRows(const QTreeView* view)
{
    QList<QTaItemExplorer*> rows;
    const QSortFilterProxyModel* proxy = view ? qobject_cast<QSortFilterProxyModel*>(view->model()) : nullptr;
    if (!proxy || !view->selectionModel())
        return rows;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
        if (QTaItemExplorer* row = ExplorerRowOfProxyIndex(proxy, index))
            rows << row;
    return rows;
}

// Whether `row` is `item` or lies below it.
bool IsRowInside(const QStandardItem* row, const QStandardItem* item)
{
    // Climbs from the row to its topmost ancestor. The row itself is compared first, so it counts
    // as inside itself, and MoveItem and LinkDroppedItems thereby refuse a row as its own parent.
    for (const QStandardItem* up = row; up; up = up->parent())
        if (up == item)
            return true;
    return false;
}

} // namespace

// Set by GetInstance and cleared by the destructor, so a dock deleted along with its parent leaves
// no dangling pointer and the next GetInstance would build a new one.
QTaExplorerManager* QTaExplorerManager::ms_pInstance = nullptr;

QTaExplorerManager::QTaExplorerManager(const QString& title, QWidget* parent) : QDockWidget(title, parent) {}

// Release has to run here, while the views still exist: they are child widgets, which the base
// class deletes after this body.
QTaExplorerManager::~QTaExplorerManager()
{
    Release();
    m_items.clear();
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

QTaExplorerManager* QTaExplorerManager::GetInstance()
{
    if (!ms_pInstance)
    {
        // The pointer is stored before Initialize runs, so code reached from there that calls
        // GetInstance gets this dock instead of starting a second one.
        ms_pInstance = new QTaExplorerManager("Explorers", QTaMainWindow::GetInstance());
        ms_pInstance->Initialize();
    }
    return ms_pInstance;
}

// --- life cycle --------------------------------------------------------------------------

void QTaExplorerManager::SetUpForm()
{
    if (objectName().isEmpty())
        setObjectName("ExplorerManager");
    resize(973, 686);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // Edits of the filter go through this action, and connectSlotsByName at the end joins it to
    // on_actionTextChanged_triggered by its object name. It must stay a child of the dock and keep
    // that name, or the slot is no longer called.
    m_pActionTextChanged = new QAction(this);
    m_pActionTextChanged->setObjectName("actionTextChanged");
    m_pDockWidgetContents = new QWidget();
    m_pDockWidgetContents->setObjectName("dockWidgetContents");
    m_pVerticalLayout = new QVBoxLayout(m_pDockWidgetContents);
    m_pVerticalLayout->setObjectName("verticalLayout");
    m_pVerticalLayout->setContentsMargins(0, 0, 0, 0);
    m_pTabWidget = new QTabWidget(m_pDockWidgetContents);
    m_pTabWidget->setObjectName("tabWidget");

    m_pObjectExplorer = new QWidget();
    m_pObjectExplorer->setObjectName("ObjectExplorer");
    m_pHorizontalLayout = new QHBoxLayout(m_pObjectExplorer);
    m_pHorizontalLayout->setObjectName("horizontalLayout");
    m_pHorizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_pTreeViewObjectExplorer = new QTreeView(m_pObjectExplorer);
    m_pTreeViewObjectExplorer->setObjectName("treeViewObjectExplorer");
    m_pTreeViewObjectExplorer->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_pTreeViewObjectExplorer->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTreeViewObjectExplorer->setSortingEnabled(true);
    m_pHorizontalLayout->addWidget(m_pTreeViewObjectExplorer);
    m_pTabWidget->addTab(m_pObjectExplorer, QString());

    m_pSceneExplorer = new QWidget();
    m_pSceneExplorer->setObjectName("SceneExplorer");
    m_pVerticalLayout2 = new QVBoxLayout(m_pSceneExplorer);
    m_pVerticalLayout2->setObjectName("verticalLayout_2");
    m_pVerticalLayout2->setContentsMargins(0, 0, 0, 0);
    m_pTreeViewSceneExplorer = new QTreeView(m_pSceneExplorer);
    m_pTreeViewSceneExplorer->setObjectName("treeViewSceneExplorer");
    m_pTreeViewSceneExplorer->setMouseTracking(true);
    m_pTreeViewSceneExplorer->setFocusPolicy(Qt::StrongFocus);
    m_pTreeViewSceneExplorer->setAcceptDrops(true);
    m_pTreeViewSceneExplorer->setToolTipDuration(-3);
    m_pTreeViewSceneExplorer->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_pTreeViewSceneExplorer->setDragEnabled(true);
    // For drags that start in this view the built-in move does not come into play:
    // SceneViewportEvent uses up the mouse moves and the drop and pushes link actions instead.
    m_pTreeViewSceneExplorer->setDragDropMode(QAbstractItemView::InternalMove);
    m_pTreeViewSceneExplorer->setDefaultDropAction(Qt::MoveAction);
    m_pTreeViewSceneExplorer->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTreeViewSceneExplorer->setAutoExpandDelay(2);
    m_pTreeViewSceneExplorer->setUniformRowHeights(true);
    m_pTreeViewSceneExplorer->setSortingEnabled(true);
    m_pTreeViewSceneExplorer->setAnimated(true);
    m_pVerticalLayout2->addWidget(m_pTreeViewSceneExplorer);
    m_pTabWidget->addTab(m_pSceneExplorer, QString());

    m_pVerticalLayout->addWidget(m_pTabWidget);
    m_pLineEditFilter = new QLineEdit(m_pDockWidgetContents);
    m_pLineEditFilter->setObjectName("lineEditFilter");
    m_pVerticalLayout->addWidget(m_pLineEditFilter);
    setWidget(m_pDockWidgetContents);

    setWindowTitle(QApplication::translate("ExplorerManager", "Items Explorers"));
    m_pActionTextChanged->setText(QApplication::translate("ExplorerManager", "TextChanged"));
    // Tab 0 is the object explorer and tab 1 the scene explorer because of the order of the addTab
    // calls; MoveItem depends on this numbering.
    m_pTabWidget->setTabText(0, QApplication::translate("ExplorerManager", "Object Explorer"));
    m_pTabWidget->setTabText(1, QApplication::translate("ExplorerManager", "Scene Explorer"));
    connect(m_pLineEditFilter, &QLineEdit::textChanged, m_pActionTextChanged, &QAction::trigger);
    m_pTabWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(this);
}

void QTaExplorerManager::Initialize()
{
    // A second pass would build the form again and connect the slots to a second set of models.
    if (m_bInitialized)
        return;
    SetUpForm();
    // The models and proxies get no Qt parent, and a view does not own its model, so Release has
    // to delete them.
    m_pObjectModel = new QTaItemExplorerModel;
    m_pObjectProxy = new QTaItemExplorerViewSortFilterProxyModel;
    m_pObjectProxy->setSourceModel(m_pObjectModel);
    m_pObjectProxy->setDynamicSortFilter(true);
    m_pTreeViewObjectExplorer->setModel(m_pObjectProxy);
    m_pTreeViewObjectExplorer->header()->setSortIndicator(0, Qt::AscendingOrder);
    m_pTreeViewObjectExplorer->header()->setSortIndicatorShown(true);
    m_pSceneModel = new QTaItemExplorerModel;
    m_pSceneProxy = new QTaItemExplorerViewSortFilterProxyModel;
    m_pSceneProxy->setSourceModel(m_pSceneModel);
    m_pSceneProxy->setDynamicSortFilter(true);
    m_pTreeViewSceneExplorer->setModel(m_pSceneProxy);
    m_pTreeViewSceneExplorer->header()->setSortIndicator(0, Qt::AscendingOrder);
    m_pTreeViewSceneExplorer->header()->setSortIndicatorShown(true);

    // The roots and kind rows are filled in before the slots are connected, so building them calls
    // none of the slots. The selection models connected below were made by setModel; another
    // setModel would bring new ones without these connections.
    ReinitializeExplorers();

    connect(m_pTreeViewObjectExplorer->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QTaExplorerManager::OnSelectionChanged);
    connect(m_pTreeViewSceneExplorer->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QTaExplorerManager::OnSelectionChanged);
    connect(m_pObjectModel, &QStandardItemModel::itemChanged, this, &QTaExplorerManager::OnItemChanged);
    connect(m_pSceneModel, &QStandardItemModel::itemChanged, this, &QTaExplorerManager::OnItemChanged);
    connect(m_pSceneModel, &QAbstractItemModel::rowsMoved, this, &QTaExplorerManager::OnRowsMoved);
    ReConnectSignalAndSlot();
    // Mouse and drag events of an item view are delivered to its viewport, so the filter has to
    // sit there and not on the view.
    m_pTreeViewObjectExplorer->viewport()->installEventFilter(this);
    m_pTreeViewSceneExplorer->viewport()->installEventFilter(this);
    m_pSceneProxy->installEventFilter(this);
    m_bInitialized = true;
}

// Adds a top row and makes it the view's root index, so the user sees its children as the top
// level and not the text passed here. The row has to be in the model first, since index() of a
// loose item is invalid and the proxy could not map it.
QTaItemExplorer* QTaExplorerManager::CreateRoot(const char* text, QTaItemExplorerModel* model, QTreeView* view,
                                                QTaItemExplorerViewSortFilterProxyModel* proxy)
{
    QTaItemExplorer* root = new QTaItemExplorer(text, view);
    model->appendRow(root);
    view->expandAll();
    view->setRootIndex(proxy->mapFromSource(root->index()));
    return root;
}

// Empties both explorers and deletes the handles of the objects. The handles are reached through
// the rows, so they go first; clearing the models then deletes the rows, which is why the pointers
// to roots and kind rows are nulled as well. The models may be null, as when a dock is destroyed
// that was never initialized.
void QTaExplorerManager::ClearExplorers()
{
    // The handles of the object rows belong to their entries.
    for (auto& entry : m_items)
    {
        // Both rows of a pair point to the same handle, so taking it from slot 0 alone deletes it
        // once. Entries without a handle are passed over.
        QTaItemExplorer* row = EntryRowAt(entry.second, 0);
        CTaPickableObject* handle = row ? row->GetCorrespondingObject() : nullptr;
        if (handle)
        {
            // The list has to let go of the handle before it is deleted, or it would keep a
            // dangling pointer.
            CTaEditorObjectManager::GetInstance()->RemoveFirstObjectInList(handle);
            delete handle;
        }
    }
    m_items.clear();
    m_pObjectRoot = m_pSceneRoot = nullptr;
    for (QTaItemExplorer*& row : m_apKindRows)
        row = nullptr;
    if (m_pSceneModel)
        m_pSceneModel->clear();
    if (m_pObjectModel)
        m_pObjectModel->clear();
    if (m_pObjectProxy)
        m_pObjectProxy->invalidate();
    if (m_pSceneProxy)
        m_pSceneProxy->invalidate();
}

// Brings the explorers back to their starting state, two roots and the checked kind rows without
// objects. The roots are made anew because ClearExplorers deletes them with the contents of the
// models.
void QTaExplorerManager::ReinitializeExplorers()
{
    if (!m_pObjectModel || !m_pSceneModel)
        return;
    ClearExplorers();
    m_pObjectRoot = CreateRoot("m_pParentRootObjectExplorer", m_pObjectModel, m_pTreeViewObjectExplorer, m_pObjectProxy);
    m_pSceneRoot = CreateRoot("m_pParentRootSceneExplorer", m_pSceneModel, m_pTreeViewSceneExplorer, m_pSceneProxy);
    for (int i = 0; i < KIND_ROW_COUNT; ++i)
    {
        QTaItemExplorer* row = new QTaItemExplorer(EXPLORER_KIND_ROWS[i].text, m_pTreeViewObjectExplorer);
        row->setIcon(QIcon(EXPLORER_KIND_ROWS[i].icon));
        row->setCheckable(true);
        row->setCheckState(Qt::Checked);
        // This replaces the flags as a whole: a kind row can be ticked but not selected, renamed
        // or dragged. The settings come before appendRow because an item outside a model causes no
        // itemChanged.
        row->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // Marks a kind row for OnItemChanged, which reads the same role of an object row as its
        // current name. The name pattern there does not admit "@", so a rename in the tree cannot
        // turn an object row into a kind row.
        row->setData(QString("@"), Qt::UserRole);
        m_pObjectRoot->appendRow(row);
        m_apKindRows[i] = row;
        CTaArray<QTaItemExplorer*> rows;
        rows.Add(row);
        // The empty scene slot lets the entry serve as the parents of a new object: with the
        // "Camera" entry, AddObjectInExplorers puts the object row below Camera and, finding null
        // in slot 1, the scene row below the scene root.
        rows.Add(nullptr);
        AddItemInMap(EXPLORER_KIND_ROWS[i].text, rows);
    }
}

// The views let go of the models before these are deleted. Since the pointers are nulled, a second
// call, such as the destructor's after an explicit one, finds nothing left to delete.
void QTaExplorerManager::Release()
{
    ClearExplorers();
    if (m_pTreeViewObjectExplorer)
        m_pTreeViewObjectExplorer->setModel(nullptr);
    if (m_pTreeViewSceneExplorer)
        m_pTreeViewSceneExplorer->setModel(nullptr);
    delete m_pObjectModel;
    m_pObjectModel = nullptr;
    delete m_pObjectProxy;
    m_pObjectProxy = nullptr;
    delete m_pSceneModel;
    m_pSceneModel = nullptr;
    delete m_pSceneProxy;
    m_pSceneProxy = nullptr;
}

// Also takes the -1 of KindRowOfObjectType and answers null, as it does between ClearExplorers and
// the next filling.
QTaItemExplorer* QTaExplorerManager::GetKindRow(int index) const
{
    return index >= 0 && index < KIND_ROW_COUNT ? m_apKindRows[index] : nullptr;
}

// --- signals -----------------------------------------------------------------------------

void QTaExplorerManager::DisconnectSignalAndSlot()
{
    // The connections stay; the emitters are merely silenced. blockSignals sets a flag and does
    // not count, so one ReConnectSignalAndSlot ends the silence however many calls came before it.
    // Rows must not enter or leave the object model meanwhile, because its proxy would not hear of
    // it.
    blockSignals(true);
    if (m_pTreeViewObjectExplorer && m_pTreeViewObjectExplorer->selectionModel())
        m_pTreeViewObjectExplorer->selectionModel()->blockSignals(true);
    if (m_pTreeViewSceneExplorer && m_pTreeViewSceneExplorer->selectionModel())
        m_pTreeViewSceneExplorer->selectionModel()->blockSignals(true);
    if (m_pObjectModel)
        m_pObjectModel->blockSignals(true);
    if (m_pSceneProxy)
        m_pSceneProxy->blockSignals(true);
}

void QTaExplorerManager::ReConnectSignalAndSlot()
{
    // The flags become false whatever they were before, unlike with a QSignalBlocker, which puts
    // the earlier state back.
    blockSignals(false);
    if (m_pTreeViewObjectExplorer && m_pTreeViewObjectExplorer->selectionModel())
        m_pTreeViewObjectExplorer->selectionModel()->blockSignals(false);
    if (m_pTreeViewSceneExplorer && m_pTreeViewSceneExplorer->selectionModel())
        m_pTreeViewSceneExplorer->selectionModel()->blockSignals(false);
    if (m_pObjectModel)
        m_pObjectModel->blockSignals(false);
    if (m_pSceneProxy)
        m_pSceneProxy->blockSignals(false);
    if (m_pSceneModel)
        m_pSceneModel->blockSignals(false);
}

// --- the item map ------------------------------------------------------------------------

void QTaExplorerManager::AddItemInMap(const TTaString<char>& name, const CTaArray<QTaItemExplorer*>& items)
{
    // emplace does not replace: for a name already in the map the earlier rows stay, so an entry
    // that is to change has to be removed first.
    m_items.emplace(name, items);
}

// Drops the map entry alone; the rows stay in their models and the object stays alive, unlike in
// RemoveObjectInExplorers. An unknown name is ignored.
void QTaExplorerManager::RemoveItemInMap(const TTaString<char>& name) { m_items.erase(name); }

bool QTaExplorerManager::FindItemInMap(const TTaString<char>& name, CTaArray<QTaItemExplorer*>& items) const
{
    // A miss leaves the caller's array as it was, so the result has to be checked before the array
    // is used.
    const auto found = m_items.find(name);
    if (found == m_items.end())
        return false;
    items = found->second;
    return true;
}

// --- rows of objects ---------------------------------------------------------------------

void QTaExplorerManager::AddObjectInExplorers(CTaPickableObject* object, CTaArray<QTaItemExplorer*> parents)
{
    // Without the roots there is no place for rows, which is the case before Initialize and after
    // ClearExplorers.
    if (!object || !m_pObjectRoot || !m_pSceneRoot)
        return;
    const TTaString<char> name = object->GetName();
    const QString text = QString::fromUtf8(name.GetText());
    // Points of a shape or a path, and the members of a prefab instance,
    // cannot be renamed, dragged or take a drop in the scene explorer.
    const CTaMovable* movable = object->GetAsMovable();
    // An object that is not a movable has no parent to look at, so its own type alone decides
    // whether it is subordinate.
    const CTaMovable* parentObject = movable ? movable->GetParent() : nullptr;
    const bool subordinate = object->GetType() == CTaPickableObject::e_type_collision_shape_point ||
                             object->GetType() == CTaPickableObject::e_type_path_point ||
                             (parentObject && parentObject->GetTypeIdentifier() == TAID::GetSingleton()->prefab);
    QTaItemExplorer* objectRow = new QTaItemExplorer(text, m_pTreeViewObjectExplorer);
    QTaItemExplorer* sceneRow = new QTaItemExplorer(text, m_pTreeViewSceneExplorer);
    objectRow->ChangeName(text);
    sceneRow->ChangeName(text);
    if (subordinate)
        sceneRow->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    else
        sceneRow->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                           Qt::ItemIsDropEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    // Parents count only as a pair, slot 0 for the object explorer and slot 1 for the scene
    // explorer. An array of another length or a null slot falls back to the root, so an empty
    // array puts both rows at the top level.
    const bool paired = parents.GetCount() == 2;
    QStandardItem* objectParent = paired && parents[0] ? parents[0] : m_pObjectRoot;
    QStandardItem* sceneParent = paired && parents[1] ? parents[1] : m_pSceneRoot;
    // appendRow hands the rows to the models, which delete them from now on; the map and the cross
    // links between the two rows merely point at them.
    objectParent->appendRow(objectRow);
    sceneParent->appendRow(sceneRow);
    CTaArray<QTaItemExplorer*> rows;
    rows.Add(objectRow);
    rows.Add(sceneRow);
    AddItemInMap(name, rows);
    object->SetCorrespondingItems(rows);
    objectRow->SetOtherItem(sceneRow);
    sceneRow->SetOtherItem(objectRow);
    objectRow->SetCorrespondingObject(object);
    sceneRow->SetCorrespondingObject(object);
    // Below a hidden row the object starts hidden (the display rule then
    // also sees a frozen object).
    const bool visible = objectRow->ParentIsShow() && sceneRow->ParentIsShow();
    objectRow->SetShow(visible);
    sceneRow->SetShow(visible);
    if (!visible)
        QTaItemExplorer::SetObjectHidden(object, true);
}

// Takes an object out for good: out of the object list, both trees and the map, after which it is
// deleted. An unknown name changes nothing.
void QTaExplorerManager::RemoveObjectInExplorers(const TTaString<char>& name)
{
    const auto found = m_items.find(name);
    if (found == m_items.end())
        return;
    const CTaArray<QTaItemExplorer*> rows = found->second;
    QTaItemExplorer* objectRow = EntryRowAt(rows, 0);
    CTaPickableObject* handle = objectRow ? objectRow->GetCorrespondingObject() : nullptr;
    if (handle)
        CTaEditorObjectManager::GetInstance()->RemoveFirstObjectInList(handle);
    {
        // A selected row leaving is no selection change of the user's.
        const QSignalBlocker objectSelection(m_pTreeViewObjectExplorer->selectionModel());
        const QSignalBlocker sceneSelection(m_pTreeViewSceneExplorer->selectionModel());
        for (int i = 0; i < rows.GetCount() && i < 2; ++i)
        {
            QTaItemExplorer* row = rows[i];
            if (!row || !row->model())
                continue;
            // removeRow deletes the item together with the rows below it. A row at the top of the
            // model has no parent item, so there the model itself removes it.
            if (QStandardItem* parent = row->parent())
                parent->removeRow(row->row());
            else
                row->model()->removeRow(row->row());
        }
    }
    // The object goes last: the name is a reference that may belong to it, and the erase still
    // needs the name.
    m_items.erase(name);
    delete handle;
}

// Gives the top row that the view does not display, for use as a parent. Null for another number
// and while the explorers are cleared.
QStandardItem* QTaExplorerManager::GetRootItem(int which) const
{
    if (which == e_explorer_object)
        return m_pObjectRoot;
    if (which == e_explorer_scene)
        return m_pSceneRoot;
    return nullptr;
}

// Moves a row of the scene explorer below another parent. It refuses a null item, a row without a
// parent such as the root, a row of the object model, and a new parent that is the row itself or
// lies below it. In a chain A, B, C, moving A below C is refused because climbing from C reaches
// A; it would cut the three off from the tree.
bool QTaExplorerManager::MoveItem(QStandardItem* item, QStandardItem* parent)
{
    QTaItemExplorer* row = dynamic_cast<QTaItemExplorer*>(item);
    if (!row || !parent || !row->parent() || IsRowInside(parent, row) || row->model() != m_pSceneModel)
        return false;
    const int tab = m_pTabWidget->currentIndex();
    // The object tab is in front during the move, so the scene view is not the visible page while
    // its rows change; the user's tab is put back afterwards.
    m_pTabWidget->setCurrentIndex(0);
    m_pSceneModel->MoveRow(row, parent);
    m_pTabWidget->setCurrentIndex(tab);
    return true;
}

// Shows or hides what lies below the item, level by level through recursion, and leaves the item's
// own state alone. The objects and the partner rows in the other explorer are set along with it,
// so that both trees agree.
void QTaExplorerManager::ShowAllChildren(QTaItemExplorer* item, bool show)
{
    if (!item)
        return;
    DisconnectSignalAndSlot();
    for (int i = 0; i < item->rowCount(); ++i)
    {
        QTaItemExplorer* row = dynamic_cast<QTaItemExplorer*>(item->child(i));
        if (!row)
            continue;
        // This call asks for hidden and not for shown, hence the negation.
        QTaItemExplorer::SetObjectHidden(row->GetCorrespondingObject(), !show);
        row->SetShow(show);
        if (QTaItemExplorer* other = row->GetOtherItem())
            other->SetShow(show);
        if (row->hasChildren())
            ShowAllChildren(row, show);
    }
    ReConnectSignalAndSlot();
    UpdateViewTreeView();
}

// Opens the kind row that belongs to a creation tool; a type without one gives -1, which
// GetKindRow turns into null. For a row hidden by the filter, mapFromSource gives an invalid index
// and expand does nothing.
void QTaExplorerManager::ExpandList(ITaEditorInterface::EObjectType type)
{
    QTaItemExplorer* row = GetKindRow(KindRowOfObjectType(type));
    if (row && m_pObjectProxy)
        m_pTreeViewObjectExplorer->expand(m_pObjectProxy->mapFromSource(row->index()));
}

// --- selection from outside --------------------------------------------------------------

void QTaExplorerManager::UpdateViewTreeView()
{
    // Blocked selection signals also keep the views from repainting, so the methods that use
    // DisconnectSignalAndSlot end with this call. The rows are painted in the viewport, a widget
    // of its own, which update() on the view does not redraw.
    for (QTreeView* view : {m_pTreeViewObjectExplorer, m_pTreeViewSceneExplorer})
        if (view)
        {
            view->update();
            view->viewport()->update();
        }
}

// Clears the selection and the current index of both views. OnSelectionChanged does not run
// because the signals are blocked, so g_Selection keeps its objects and the caller has to see to
// it.
void QTaExplorerManager::DeselectAll()
{
    if (!m_pTreeViewObjectExplorer)
        return;
    DisconnectSignalAndSlot();
    m_pTreeViewObjectExplorer->selectionModel()->clear();
    m_pTreeViewSceneExplorer->selectionModel()->clear();
    ReConnectSignalAndSlot();
    UpdateViewTreeView();
}

// Deselects before the look-up, so an unknown name leaves both trees without a selection.
void QTaExplorerManager::SelectSingleObject(const TTaString<char>& name)
{
    DeselectAll();
    CTaArray<QTaItemExplorer*> rows;
    if (!FindItemInMap(name, rows))
        return;
    // DeselectAll has lifted the block on its return, so it is set again for the new selection.
    DisconnectSignalAndSlot();
    for (int i = 0; i < rows.GetCount() && i < 2; ++i)
        if (QTaItemExplorer* row = rows[i])
        {
            row->SetSelected(QItemSelectionModel::Select);
            if (row->GetTreeView())
                row->GetTreeView()->scrollTo(row->GetProxyModelIndex());
        }
    ReConnectSignalAndSlot();
    UpdateViewTreeView();
}

// The rows come from the object and not from the map. Each is flipped on its own, so the two trees
// agree afterwards only if they agreed before.
void QTaExplorerManager::ToggleSingleObject(CTaPickableObject* object)
{
    if (!object)
        return;
    const CTaArray<QTaItemExplorer*> rows = object->GetCorrespondingItems();
    DisconnectSignalAndSlot();
    for (int i = 0; i < rows.GetCount() && i < 2; ++i)
        if (rows[i])
            rows[i]->SetSelected(QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    // Read after the toggle: the views scroll to the object when it has just become selected and
    // stay where they are when it was deselected.
    QTaItemExplorer* objectRow = EntryRowAt(rows, 0);
    if (objectRow && objectRow->IsSelected())
        for (int i = 0; i < rows.GetCount() && i < 2; ++i)
            if (rows[i] && rows[i]->GetTreeView())
                rows[i]->GetTreeView()->scrollTo(rows[i]->GetProxyModelIndex());
    ReConnectSignalAndSlot();
    UpdateViewTreeView();
}

// Adds the row and its partner in the other explorer to what is already selected; nothing is
// cleared and the views do not scroll.
void QTaExplorerManager::AddSelectedObject(QTaItemExplorer* item)
{
    if (!item)
        return;
    DisconnectSignalAndSlot();
    item->SetSelected(QItemSelectionModel::Select);
    if (QTaItemExplorer* other = item->GetOtherItem())
        other->SetSelected(QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ReConnectSignalAndSlot();
    UpdateViewTreeView();
}

// The unnamed number has no effect. The blockers put the earlier state back, so a block that the
// caller has set is still in force on return.
void QTaExplorerManager::DeselectSingleItem(const TTaString<char>& name, int)
{
    CTaArray<QTaItemExplorer*> rows;
    if (!FindItemInMap(name, rows))
        return;
    const QSignalBlocker objectSelection(m_pTreeViewObjectExplorer->selectionModel());
    const QSignalBlocker sceneSelection(m_pTreeViewSceneExplorer->selectionModel());
    for (int i = 0; i < rows.GetCount() && i < 2; ++i)
        if (rows[i])
            rows[i]->SetSelected(QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

// Gathers the rows first and then selects them with one call per view instead of one per object.
// Only the keys of the map are read; its bool values play no part.
void QTaExplorerManager::SelectMultipleObjects(std::map<CTaPickableObject*, bool>* objects)
{
    if (!objects || objects->empty() || !m_pTreeViewObjectExplorer)
        return;
    DisconnectSignalAndSlot();
    QItemSelection selections[2];
    QTaItemExplorer* first[2] = {};
    for (const auto& member : *objects)
    {
        const CTaArray<QTaItemExplorer*> rows = member.first ? member.first->GetCorrespondingItems()
                                                             : CTaArray<QTaItemExplorer*>();
        for (int i = 0; i < 2; ++i)
        {
            QTaItemExplorer* row = EntryRowAt(rows, i);
            if (!row)
                continue;
            // A row hidden by the filter has no valid proxy index and cannot be selected, so it is
            // left out for that view.
            const QModelIndex index = row->GetProxyModelIndex();
            if (index.isValid())
                selections[i].select(index, index);
            // The map is ordered by pointer, so the object scrolled to is the first in that order
            // and not the one the user chose first.
            if (member.first == objects->begin()->first)
                first[i] = row;
        }
    }
    QTreeView* views[2] = {m_pTreeViewObjectExplorer, m_pTreeViewSceneExplorer};
    for (int i = 0; i < 2; ++i)
        if (first[i])
            views[i]->scrollTo(first[i]->GetProxyModelIndex());
    // Select without Clear adds to the present selection; a caller that wants just these objects
    // has to call DeselectAll before.
    for (int i = 0; i < 2; ++i)
        views[i]->selectionModel()->select(selections[i], QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ReConnectSignalAndSlot();
    UpdateViewTreeView();
}

// The order is that of the view's selection, which need not be the order of the rows on screen.
QList<QTaItemExplorer*> QTaExplorerManager::GetSceneExplorerSelectedItems() const
{
    return SelectedExplorerRows(m_pTreeViewSceneExplorer);
}

QList<QTaItemExplorer*> QTaExplorerManager::GetObjectExplorerSelectedItems() const
{
    return SelectedExplorerRows(m_pTreeViewObjectExplorer);
}

// Reads the object explorer alone, so a row selected just in the scene explorer does not show up.
// Rows without an object are left out, and the value stored is true for each key.
std::map<CTaPickableObject*, bool> QTaExplorerManager::GetSelectedObjects() const
{
    std::map<CTaPickableObject*, bool> objects;
    for (QTaItemExplorer* row : GetObjectExplorerSelectedItems())
        if (row->GetCorrespondingObject())
            objects[row->GetCorrespondingObject()] = true;
    return objects;
}

// --- sorting -----------------------------------------------------------------------------

void QTaExplorerManager::SetDynamicSorting(bool on)
{
    // With dynamic sorting on, a proxy sorts and filters again whenever its source changes, which
    // costs time while many rows are added. While it is off, SortProxyModel brings the rows into
    // order.
    if (m_pObjectProxy)
        m_pObjectProxy->setDynamicSortFilter(on);
    if (m_pSceneProxy)
        m_pSceneProxy->setDynamicSortFilter(on);
}

// The object proxy answers for both, since SetDynamicSorting switches them together. False while
// there are no proxies.
bool QTaExplorerManager::GetDynamicSorting() const
{
    return m_pObjectProxy && m_pObjectProxy->dynamicSortFilter();
}

void QTaExplorerManager::SortProxyModel()
{
    // The two proxies are made and deleted together, so checking one is enough. The direction
    // comes from the sort arrow of each header, which the user may have turned.
    if (!m_pObjectProxy)
        return;
    m_pObjectProxy->sort(0, m_pTreeViewObjectExplorer->header()->sortIndicatorOrder());
    m_pSceneProxy->sort(0, m_pTreeViewSceneExplorer->header()->sortIndicatorOrder());
}

// --- slots -------------------------------------------------------------------------------

void QTaExplorerManager::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // One slot serves both views, and sender() tells which of them changed. Called directly
    // instead of through a signal, it finds no sender and returns.
    QItemSelectionModel* selection = qobject_cast<QItemSelectionModel*>(sender());
    const QSortFilterProxyModel* proxy =
        selection ? qobject_cast<const QSortFilterProxyModel*>(selection->model()) : nullptr;
    if (!proxy)
        return;
    // The partner row is deselected below; without the blockers that would call this slot again
    // for the other view.
    const QSignalBlocker objectSelection(m_pTreeViewObjectExplorer->selectionModel());
    const QSignalBlocker sceneSelection(m_pTreeViewSceneExplorer->selectionModel());
    // The sheet is bound to the address of the selection's own list, so it lets go before the list
    // changes and is bound again below if objects remain.
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
    for (const QModelIndex& index : selected.indexes())
        if (QTaItemExplorer* row = ExplorerRowOfProxyIndex(proxy, index))
            if (row->GetCorrespondingObject())
                g_Selection.AddObject(row->GetCorrespondingObject(), true);
    for (const QModelIndex& index : deselected.indexes())
        if (QTaItemExplorer* row = ExplorerRowOfProxyIndex(proxy, index))
        {
            g_Selection.RemoveObject(row->GetCorrespondingObject());
            if (QTaItemExplorer* other = row->GetOtherItem())
                other->SetSelected(QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    if (!g_Selection.IsEmpty() && g_pPropertySheetBase)
        g_pPropertySheetBase->BindProperties(&g_Selection.GetObjectList());
    if (g_pRenderView)
        g_pRenderView->SetPickBufferNeedToUpdate(true);
}

// Handles a tick or a new text in either tree. A kind row is dealt with in the first branch. For
// an object row the text is a mere request: it is set back to the current name or pushed as a
// rename.
void QTaExplorerManager::OnItemChanged(QStandardItem* pItem)
{
    QTaItemExplorer* row = dynamic_cast<QTaItemExplorer*>(pItem);
    if (!row)
        return;
    // Without the blockers, setText below would emit itemChanged and call this method again.
    const QSignalBlocker objectModel(m_pObjectModel);
    const QSignalBlocker sceneModel(m_pSceneModel);
    const QString text = row->text();
    const QString current = row->data(Qt::UserRole).toString();
    if (current == "@")
    {
        // A partly checked box matches neither branch, so the objects stay as they are.
        if (row->checkState() == Qt::Checked)
            row->SetShowObjectAndItem(true);
        else if (row->checkState() == Qt::Unchecked)
            row->SetShowObjectAndItem(false);
        UpdateViewTreeView();
        return;
    }
    // A row following a rename made elsewhere (an undo, the property sheet):
    // its object already carries the new text.
    if (CTaPickableObject* object = row->GetCorrespondingObject())
        if (text != current && object->GetName() == TTaString<char>(text.toUtf8().constData()))
            return;
    // The name as the identifier keeps it (case folded), so that the rename
    // and its undo find the object under the name it really has.
    const CTaIdentifier identifier(text.toUtf8().constData());
    const TTaString<char> newName = identifier.DebugString();
    // Three cases put the current name back: the text is the same because other data of the row
    // changed, the new name equals the current one once its case is folded, or a global object
    // already has that name.
    if (text == current || QString::fromUtf8(newName.GetText()) == current ||
        CTaPooledObjectManagerManager::GetInstance()->FindObject(TAID::GetSingleton()->global, identifier))
    {
        row->setText(current);
        return;
    }
    // At least one character: an empty name is found by no look-up and
    // written by no file. The class admits "|" as well.
    static const QRegExp pattern("^([a-z|A-Z|0-9|_])+$", Qt::CaseSensitive, QRegExp::RegExp);
    // For example, "box_01" matches, while "box 01" fails on the space and the row returns to its
    // old name.
    if (!pattern.exactMatch(text))
    {
        row->setText(current);
        return;
    }
    const TTaString<char> currentName(current.toUtf8().constData());
    // With a property sheet the rename goes through it, between setting and resetting its changed
    // mark; without one the action goes straight to the undo manager.
    if (g_pPropertySheetBase)
    {
        g_pPropertySheetBase->SetPropertyChanged();
        g_pPropertySheetBase->PushChangeObjectName(currentName, newName);
        g_pPropertySheetBase->ResetPropertyChanged();
    }
    else
        CTaEditorActionManager::GetInstance()->Push(new CTaEditorActionChangeObjectName(currentName, newName));
}

void QTaExplorerManager::on_actionTextChanged_triggered()
{
    // The pattern ignores letter case and takes * for any run of characters and ? for a single
    // one. Both proxies get it, so the tree on the hidden tab is already filtered when the user
    // switches to it.
    const QRegExp filter(m_pLineEditFilter->text(), Qt::CaseInsensitive, QRegExp::Wildcard);
    m_pObjectProxy->setFilterRegExp(filter);
    m_pSceneProxy->setFilterRegExp(filter);
}

// --- events ------------------------------------------------------------------------------

void QTaExplorerManager::keyPressEvent(QKeyEvent* event)
{
    // An ignored key event goes on to the parent widget, so other keys can still have their
    // meaning there; Delete is used up here.
    if (event->key() != Qt::Key_Delete)
    {
        event->ignore();
        return;
    }
    // The sheet has to let go of the objects before they are destroyed.
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
    g_Selection.DestroySelection(CTaArray<QTaItemExplorer*>(), CTaArray<TTaString<char>>(),
                                 CTaArray<QTaItemExplorer*>(), CTaArray<TTaString<char>>());
}

// The position is in viewport coordinates, as the mouse events of the viewport give it. The row
// found there is added to the selection without clearing it; a click beside the rows does nothing.
void QTaExplorerManager::SelectWithChildren(QTreeView* view, const QPoint& position)
{
    const QModelIndex index = view->indexAt(position);
    QTaItemExplorer* row = ExplorerRowOfProxyIndex(qobject_cast<QSortFilterProxyModel*>(view->model()), index);
    if (!row)
        return;
    view->selectionModel()->select(index, QItemSelectionModel::Select);
    row->SelectChildren();
}

// The payload is the names of the selected rows, one QString after another, under the format name
// "QTaItemExplorer". LinkDroppedItems reads them back in the same way, so the two have to change
// together. The caller owns the result until QDrag::setMimeData takes it over.
QMimeData* QTaExplorerManager::CreateSceneDragData() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (QTaItemExplorer* row : GetSceneExplorerSelectedItems())
        stream << row->text();
    QMimeData* data = new QMimeData;
    data->setData("QTaItemExplorer", bytes);
    return data;
}

// Pushes one link action for each dropped name it accepts and returns their number: two valid rows
// dropped on a third give 2. A target without an object takes nothing.
int QTaExplorerManager::LinkDroppedItems(const QByteArray& data, QTaItemExplorer* target)
{
    if (!target || !target->GetCorrespondingObject())
        return 0;
    int pushed = 0;
    QDataStream stream(data);
    while (!stream.atEnd())
    {
        QString name;
        stream >> name;
        // Data that is cut off ends the loop; the links pushed before that stay.
        if (stream.status() != QDataStream::Ok)
            break;
        CTaArray<QTaItemExplorer*> rows;
        // A name without an entry in the map is passed over, and the names after it are still
        // tried.
        if (!FindItemInMap(TTaString<char>(name.toUtf8().constData()), rows))
            continue;
        QTaItemExplorer* sceneRow = EntryRowAt(rows, 1);
        if (!sceneRow || !sceneRow->GetCorrespondingObject())
            continue;
        // The target itself or a row below the dragged one: the object would
        // become its own ancestor.
        if (IsRowInside(target, sceneRow))
            continue;
        CTaEditorActionManager::GetInstance()->Push(
            new CTaEditorActionCreateLink(*target->GetCorrespondingObject(), *sceneRow->GetCorrespondingObject()));
        ++pushed;
    }
    return pushed;
}

// Answers true for an event that is used up here and that the view must not get. It is called for
// the viewport's events, so the positions need no conversion.
bool QTaExplorerManager::SceneViewportEvent(QEvent* event)
{
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    {
        QMouseEvent* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->modifiers() & Qt::AltModifier)
        {
            SelectWithChildren(m_pTreeViewSceneExplorer, mouse->pos());
            return true;
        }
        // The press is remembered as the possible start of a drag and still goes to the view,
        // which selects the row; the drag then carries that selection.
        if (mouse->buttons() == Qt::LeftButton)
            m_pressPosition = mouse->pos();
        return false;
    }
    case QEvent::MouseMove:
    {
        QMouseEvent* mouse = static_cast<QMouseEvent*>(event);
        // The distance adds both axes: pressed at (40, 40) and moved to (46, 45), it is 6 + 5 =
        // 11, enough to start a drag with Qt's default of 10.
        if ((mouse->buttons() & Qt::LeftButton) &&
            (mouse->pos() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance())
        {
            QDrag* drag = new QDrag(m_pTreeViewSceneExplorer);
            drag->setMimeData(CreateSceneDragData());
            // exec returns once the drag has ended, so the Drop case below is run from within this
            // call.
            drag->exec(Qt::MoveAction);
        }
        // Moves are used up even when no drag starts, so the view begins neither a drag of its own
        // nor a selection by dragging.
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Drag enter and drag move events derive from QDropEvent, so one cast fits both. Where the
        // drag comes from is not looked at until the drop.
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::Drop:
    {
        QDropEvent* drop = static_cast<QDropEvent*>(event);
        // A drop from elsewhere is left to the view, since the names in the payload are written by
        // drags of this view.
        if (drop->source() != m_pTreeViewSceneExplorer)
            return false;
        // A drop beside the rows gives an invalid index and so a null target: nothing is linked,
        // yet the drop counts as handled.
        const QModelIndex index = m_pSceneProxy->mapToSource(m_pTreeViewSceneExplorer->indexAt(drop->pos()));
        QTaItemExplorer* target = dynamic_cast<QTaItemExplorer*>(m_pSceneModel->itemFromIndex(index));
        if (target)
            LinkDroppedItems(drop->mimeData()->data("QTaItemExplorer"), target);
        drop->acceptProposedAction();
        return true;
    }
    default: return false;
    }
}

// Events of the scene viewport go through SceneViewportEvent, while in the object explorer just a
// press with Alt held is taken. For the rest the base class decides, and the view gets what that
// does not use up.
bool QTaExplorerManager::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pTreeViewSceneExplorer && watched == m_pTreeViewSceneExplorer->viewport())
    {
        if (SceneViewportEvent(event))
            return true;
    }
    else if (m_pTreeViewObjectExplorer && watched == m_pTreeViewObjectExplorer->viewport() &&
             event->type() == QEvent::MouseButtonPress &&
             (static_cast<QMouseEvent*>(event)->modifiers() & Qt::AltModifier))
    {
        SelectWithChildren(m_pTreeViewObjectExplorer, static_cast<QMouseEvent*>(event)->pos());
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}
