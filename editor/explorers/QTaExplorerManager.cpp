#include "explorers/QTaExplorerManager.h"

#include <algorithm>

#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <QStandardItemModel>

#include "core/TaId.h"
#include "explorers/QTaItemExplorer.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableObject.h"
#include "scene/TaMovable.h"
#include "shell/QTaMainWindow.h"

QTaExplorerManager* QTaExplorerManager::ms_pInstance = nullptr;

QTaExplorerManager::QTaExplorerManager(const QString& title, QWidget* parent) : QDockWidget(title, parent) {}

QTaExplorerManager* QTaExplorerManager::GetInstance()
{
    if (!ms_pInstance)
    {
        ms_pInstance = new QTaExplorerManager("Explorers", QTaMainWindow::GetInstance());
        ms_pInstance->Initialize();
    }
    return ms_pInstance;
}

void QTaExplorerManager::Initialize()
{
    if (objectName().isEmpty())
        setObjectName("ExplorerManager");
    setWindowTitle("Items Explorers");
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    QWidget* contents = new QWidget(this);
    contents->setObjectName("dockWidgetContents");
    QVBoxLayout* layout = new QVBoxLayout(contents);
    layout->setObjectName("verticalLayout");
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabWidget = new QTabWidget(contents);
    m_pTabWidget->setObjectName("tabWidget");
    QTreeView* objects = new QTreeView;
    objects->setObjectName("treeViewObjectExplorer");
    QTreeView* scene = new QTreeView;
    scene->setObjectName("treeViewSceneExplorer");
    m_pTabWidget->addTab(objects, "Object Explorer");
    m_pTabWidget->addTab(scene, "Scene Explorer");
    QLineEdit* filter = new QLineEdit(contents);
    filter->setObjectName("lineEditFilter");
    layout->addWidget(m_pTabWidget);
    layout->addWidget(filter);
    setWidget(contents);
    m_pTabWidget->setCurrentIndex(0);
    m_pObjectModel = new QStandardItemModel(this);
    m_pSceneModel = new QStandardItemModel(this);
    objects->setModel(m_pObjectModel);
    scene->setModel(m_pSceneModel);
    ReinitializeExplorers();
}

void QTaExplorerManager::ReinitializeExplorers()
{
    // The handles of the object rows belong to their entries.
    for (auto& entry : m_items)
    {
        QTaItemExplorer* row = entry.second.GetCount() > 0 ? entry.second[0] : nullptr;
        CTaPickableObject* handle = row ? row->GetPickableObject() : nullptr;
        if (handle)
        {
            CTaEditorObjectManager::GetInstance()->RemoveFirstObjectInList(handle);
            delete handle;
        }
    }
    m_items.clear();
    m_pObjectModel->clear();
    m_pSceneModel->clear();
    QTaItemExplorer* objectRoot = new QTaItemExplorer("m_pParentRootObjectExplorer");
    m_pObjectModel->appendRow(objectRoot);
    m_pSceneModel->appendRow(new QTaItemExplorer("m_pParentRootSceneExplorer"));
    for (const char* kind : {"Billboard", "Camera", "Collision Segment", "Collision Shape", "Dummy AABB2",
                             "Dummy AABB3", "Dummy Circle", "Dummy Sphere", "Entity 2", "Entity 3", "Light",
                             "Particle System", "Path", "Prefab", "Ruler", "Text Zone"})
    {
        QTaItemExplorer* row = new QTaItemExplorer(kind);
        row->setCheckable(true);
        row->setCheckState(Qt::Checked);
        row->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        row->setData(QString("@"), Qt::UserRole);
        objectRoot->appendRow(row);
        CTaArray<QTaItemExplorer*> rows;
        rows.Add(row);
        rows.Add(nullptr);
        AddItemInMap(kind, rows);
    }
}

QStandardItem* QTaExplorerManager::GetRootItem(int which) const
{
    QStandardItemModel* model = which == 0 ? m_pObjectModel : which == 1 ? m_pSceneModel : nullptr;
    return model ? model->item(0) : nullptr;
}

void QTaExplorerManager::AddItemInMap(const TTaString<char>& name, const CTaArray<QTaItemExplorer*>& items)
{
    m_items.emplace(name.GetText(), items);
}

void QTaExplorerManager::RemoveItemInMap(const TTaString<char>& name)
{
    m_items.erase(name.GetText());
}

bool QTaExplorerManager::FindItemInMap(const TTaString<char>& name, CTaArray<QTaItemExplorer*>& items) const
{
    const auto found = m_items.find(name.GetText());
    if (found == m_items.end())
        return false;
    items = found->second;
    return true;
}

void QTaExplorerManager::AddObjectInExplorers(CTaPickableObject* object, CTaArray<QTaItemExplorer*> parents)
{
    if (!object)
        return;
    const TTaString<char> name = object->GetName();
    const QString text = QString::fromUtf8(name.GetText());
    // Points of a shape or a path, and the members of a prefab instance,
    // cannot be renamed, dragged or take a drop in the scene explorer.
    const CTaObject* engineObject = object->GetAsObject();
    const CTaMovable* parentObject =
        engineObject && engineObject->IsMovable() ? static_cast<const CTaMovable*>(engineObject)->GetParent() : nullptr;
    const bool subordinate = object->GetType() == CTaPickableObject::e_type_collision_shape_point ||
                             object->GetType() == CTaPickableObject::e_type_path_point ||
                             (parentObject && parentObject->GetTypeIdentifier() == TAID::GetSingleton()->prefab);
    QTaItemExplorer* objectRow = new QTaItemExplorer(text);
    QTaItemExplorer* sceneRow = new QTaItemExplorer(text);
    objectRow->ChangeName(text);
    sceneRow->ChangeName(text);
    if (subordinate)
        sceneRow->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    else
        sceneRow->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                           Qt::ItemIsDropEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    const bool paired = parents.GetCount() == 2;
    QStandardItem* objectParent = paired && parents[0] ? parents[0] : GetRootItem(0);
    QStandardItem* sceneParent = paired && parents[1] ? parents[1] : GetRootItem(1);
    objectParent->appendRow(objectRow);
    sceneParent->appendRow(sceneRow);
    CTaArray<QTaItemExplorer*> rows;
    rows.Add(objectRow);
    rows.Add(sceneRow);
    AddItemInMap(name, rows);
    object->SetCorrespondingItems(rows);
    objectRow->SetOtherItem(sceneRow);
    sceneRow->SetOtherItem(objectRow);
    objectRow->SetPickableObject(object);
    sceneRow->SetPickableObject(object);
}

void QTaExplorerManager::RemoveObjectInExplorers(const TTaString<char>& name)
{
    const auto found = m_items.find(name.GetText());
    if (found == m_items.end())
        return;
    const CTaArray<QTaItemExplorer*> rows = found->second;
    m_items.erase(found);
    QTaItemExplorer* objectRow = rows.GetCount() > 0 ? rows[0] : nullptr;
    CTaPickableObject* handle = objectRow ? objectRow->GetPickableObject() : nullptr;
    if (handle)
        CTaEditorObjectManager::GetInstance()->RemoveFirstObjectInList(handle);
    for (int i = 0; i < rows.GetCount(); ++i)
    {
        QTaItemExplorer* row = rows[i];
        if (!row || !row->model())
            continue;
        QStandardItem* parent = row->parent();
        if (parent)
            parent->removeRow(row->row());
        else
            row->model()->removeRow(row->row());
    }
    delete handle;
}

void QTaExplorerManager::SelectMultipleObjects(const std::map<CTaPickableObject*, bool>& objects)
{
    for (const auto& member : objects)
        m_selected[member.first] = true;
}

bool QTaExplorerManager::MoveItem(QStandardItem* row, QStandardItem* newParent)
{
    if (!row || !newParent)
        return false;
    for (const QStandardItem* up = newParent; up; up = up->parent())
        if (up == row)
            return false;
    QStandardItem* oldParent = row->parent();
    QList<QStandardItem*> taken;
    if (oldParent)
        taken = oldParent->takeRow(row->row());
    else if (row->model())
        taken = row->model()->takeRow(row->row());
    if (taken.isEmpty())
        taken << row;
    newParent->appendRow(taken);
    return true;
}
