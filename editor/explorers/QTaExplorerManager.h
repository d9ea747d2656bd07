// QTaExplorerManager: the dock "Items Explorers" with the object explorer
// (objects under the sixteen kind rows) and the scene explorer (objects by
// hierarchy, an attached object under its parent), one filter line for both,
// and the selection kept in step both ways. A singleton whose parent is the
// main window; GUI thread only.
//
// The item map goes from an object name to its two rows (object row, scene
// row; a kind row has no scene row). The rows belong to the explorers'
// models; the pickable handle of a row pair belongs to the entry and is
// deleted with it. The manager owns the two models and their proxies.
//
// Gestures: editing a row's text renames the object (one undo action);
// a kind row's check box hides or shows every object of the kind; dragging
// scene rows onto another row links their objects to it (one undo action
// each); Delete destroys the selection; Alt with a press selects a row and
// every row below it.
#pragma once

#include <QDockWidget>
#include <QItemSelection>
#include <QList>
#include <QPoint>

#include <map>

#include "core/TaArray.h"
#include "core/TaString.h"
#include "shell/ITaEditorInterface.h"

class CTaPickableObject;
class QAction;
class QByteArray;
class QHBoxLayout;
class QLineEdit;
class QMimeData;
class QStandardItem;
class QTabWidget;
class QTaItemExplorer;
class QTaItemExplorerModel;
class QTaItemExplorerViewSortFilterProxyModel;
class QTreeView;
class QVBoxLayout;

class QTaExplorerManager : public QDockWidget
{
    Q_OBJECT
public:
    enum EExplorer : int
    {
        e_explorer_object = 0,
        e_explorer_scene = 1,
    };
    static constexpr int KIND_ROW_COUNT = 16;

    static QTaExplorerManager* GetInstance();
    ~QTaExplorerManager() override;

    // The form, the models and proxies, the trees, the signals.
    void Initialize();
    bool IsInitialized() const { return m_bInitialized; }
    // Empties both trees and builds the two roots and the sixteen kind rows.
    void ReinitializeExplorers();
    // Empties both trees and the map, building nothing.
    void ClearExplorers();
    // Deletes the models and proxies and forgets the rows.
    void Release();

    // Bulk work: the manager, both selection models, the object model and
    // the scene proxy stop signalling; ReConnect lets them (and the scene
    // model) signal again.
    void DisconnectSignalAndSlot();
    void ReConnectSignalAndSlot();
    bool IsSignalAndSlotConnected() const { return !signalsBlocked(); }

    // The first entry of a name stays; a later one is dropped.
    void AddItemInMap(const TTaString<char>& name, const CTaArray<QTaItemExplorer*>& items);
    void RemoveItemInMap(const TTaString<char>& name);
    // Copies the entry into items; false (items unchanged) when there is none.
    bool FindItemInMap(const TTaString<char>& name, CTaArray<QTaItemExplorer*>& items) const;
    bool ItemInMapExists(const TTaString<char>& name) const { return m_items.count(name) != 0; }

    // The object's two rows, under the given parent rows (element 0 object
    // explorer, 1 scene explorer) or, for a null element or an array of
    // another length, under the roots; entered in the map and handed to the
    // object. Rows under a hidden row start hidden, and so does the object.
    void AddObjectInExplorers(CTaPickableObject* object, CTaArray<QTaItemExplorer*> parents);
    // The named object leaves the object manager's list; its rows, its map
    // entry and its handle go. Nothing for an unknown name.
    void RemoveObjectInExplorers(const TTaString<char>& name);
    // 0 (EExplorer) the object explorer's root, 1 the scene explorer's; null
    // otherwise.
    QStandardItem* GetRootItem(int which) const;
    // Moves a scene row under another parent row (the link actions' step);
    // false when nothing moved (null rows, a row without parent, or a parent
    // inside the row's own subtree).
    bool MoveItem(QStandardItem* item, QStandardItem* parent);
    // Hides or shows the objects and rows below the row (not the row).
    void ShowAllChildren(QTaItemExplorer* item, bool show);
    // Expands the kind row of the creation tool's object type (none for the
    // spot and directional lights, the prefab and unknown values).
    void ExpandList(ITaEditorInterface::EObjectType type);

    // Selection from outside: none of these answers back into the selection.
    void DeselectAll();
    void SelectSingleObject(const TTaString<char>& name);
    void ToggleSingleObject(CTaPickableObject* object);
    void AddSelectedObject(QTaItemExplorer* item);
    void DeselectSingleItem(const TTaString<char>& name, int);
    // Adds the rows of the objects to the selection of both views.
    void SelectMultipleObjects(std::map<CTaPickableObject*, bool>* objects);
    void SelectMultipleObjects(const std::map<CTaPickableObject*, bool>& objects)
    {
        std::map<CTaPickableObject*, bool> copy(objects);
        SelectMultipleObjects(&copy);
    }
    void UpdateViewTreeView();
    QList<QTaItemExplorer*> GetSceneExplorerSelectedItems() const;
    QList<QTaItemExplorer*> GetObjectExplorerSelectedItems() const;
    // The objects behind the selected rows of the object explorer.
    std::map<CTaPickableObject*, bool> GetSelectedObjects() const;
    void SelectAllItemChildren(QTaItemExplorer*, bool) {}

    void SetDynamicSorting(bool on);
    bool GetDynamicSorting() const;
    // Sorts both proxies by column 0 in the order their headers show.
    void SortProxyModel();

    // The drag's payload: the texts of the selected scene rows under the
    // format "QTaItemExplorer".
    QMimeData* CreateSceneDragData() const;
    // The drop's link step: one create-link action per dragged name whose
    // object can take the target as parent. Names of the target itself or of
    // one of its ancestors are skipped (the hierarchy would loop). Returns
    // the number of actions pushed.
    int LinkDroppedItems(const QByteArray& data, QTaItemExplorer* target);

    // The parts of the dock.
    QTreeView* GetObjectTreeView() const { return m_pTreeViewObjectExplorer; }
    QTreeView* GetSceneTreeView() const { return m_pTreeViewSceneExplorer; }
    QLineEdit* GetFilterLineEdit() const { return m_pLineEditFilter; }
    QTabWidget* GetTabWidget() const { return m_pTabWidget; }
    QTaItemExplorerModel* GetObjectModel() const { return m_pObjectModel; }
    QTaItemExplorerModel* GetSceneModel() const { return m_pSceneModel; }
    QTaItemExplorerViewSortFilterProxyModel* GetObjectProxy() const { return m_pObjectProxy; }
    QTaItemExplorerViewSortFilterProxyModel* GetSceneProxy() const { return m_pSceneProxy; }
    // The kind row at that place of the table; null outside.
    QTaItemExplorer* GetKindRow(int index) const;

public Q_SLOTS:
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void OnItemChanged(QStandardItem* pItem);
    void on_actionTextChanged_triggered();
    void OnRowsMoved(const QModelIndex&, int, int, const QModelIndex&, int) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTaExplorerManager(const QString& title, QWidget* parent);
    void SetUpForm();
    QTaItemExplorer* CreateRoot(const char* text, QTaItemExplorerModel* model, QTreeView* view,
                                QTaItemExplorerViewSortFilterProxyModel* proxy);
    // Alt with a press: the row under the point and every row below it.
    void SelectWithChildren(QTreeView* view, const QPoint& position);
    bool SceneViewportEvent(QEvent* event);

    std::map<TTaString<char>, CTaArray<QTaItemExplorer*>> m_items;

    QAction* m_pActionTextChanged = nullptr;
    QWidget* m_pDockWidgetContents = nullptr;
    QVBoxLayout* m_pVerticalLayout = nullptr;
    QTabWidget* m_pTabWidget = nullptr;
    QWidget* m_pObjectExplorer = nullptr;
    QHBoxLayout* m_pHorizontalLayout = nullptr;
    QTreeView* m_pTreeViewObjectExplorer = nullptr;
    QWidget* m_pSceneExplorer = nullptr;
    QVBoxLayout* m_pVerticalLayout2 = nullptr;
    QTreeView* m_pTreeViewSceneExplorer = nullptr;
    QLineEdit* m_pLineEditFilter = nullptr;

    QTaItemExplorerModel* m_pObjectModel = nullptr;
    QTaItemExplorerViewSortFilterProxyModel* m_pObjectProxy = nullptr;
    QTaItemExplorerModel* m_pSceneModel = nullptr;
    QTaItemExplorerViewSortFilterProxyModel* m_pSceneProxy = nullptr;

    QTaItemExplorer* m_apKindRows[KIND_ROW_COUNT] = {};
    QTaItemExplorer* m_pObjectRoot = nullptr;
    QTaItemExplorer* m_pSceneRoot = nullptr;
    bool m_bInitialized = false;
    QPoint m_pressPosition;

    static QTaExplorerManager* ms_pInstance;
};
