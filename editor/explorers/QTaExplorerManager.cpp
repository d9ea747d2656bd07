#include "explorers/QTaExplorerManager.h"

#include <algorithm>

#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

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
}

QList<QTaItemExplorer*> QTaExplorerManager::FindItemInMap(const QString& name) const
{
    QList<QTaItemExplorer*> items = m_items.values(name);
    std::reverse(items.begin(), items.end());
    return items;
}

void QTaExplorerManager::AddItemInMap(const QString& name, QTaItemExplorer* item)
{
    m_items.insert(name, item);
}

void QTaExplorerManager::SelectMultipleObjects(const std::map<CTaPickableObject*, bool>& objects)
{
    for (const auto& member : objects)
        m_selected[member.first] = true;
}
