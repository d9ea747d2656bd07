// QTaExplorerManager: the dock of the object and scene explorers, a
// singleton whose parent is the main window. Every editable object has one
// row in each explorer: in the object explorer under its kind row, in the
// scene explorer under its parent object's row. The item map goes from an
// object name to its two rows (object row, scene row; a kind row has no scene
// row). The rows belong to the explorers' models; the pickable handle of a
// row pair belongs to the entry and is deleted with it.
#pragma once

#include <QDockWidget>
#include <map>
#include <string>

#include "core/TaArray.h"
#include "core/TaString.h"

class CTaPickableObject;
class QStandardItem;
class QStandardItemModel;
class QTaItemExplorer;

class QTabWidget;

class QTaExplorerManager : public QDockWidget
{
    Q_OBJECT
public:
    static QTaExplorerManager* GetInstance();

    void Initialize();
    // Row order follows edits while on; SortProxyModel sorts once.
    void SetDynamicSorting(bool on) { m_bDynamicSorting = on; }
    bool GetDynamicSorting() const { return m_bDynamicSorting; }
    void SortProxyModel() {}

    bool IsInitialized() const { return m_pTabWidget != nullptr; }
    // Opens the object explorer's list of that object type.
    void ExpandList(int objectType) { m_iExpandedList = objectType; }
    int GetExpandedList() const { return m_iExpandedList; }
    // Empties both trees (deleting the entries' handles) and builds the two
    // roots and the sixteen kind rows again.
    void ReinitializeExplorers();
    // The first entry of a name stays; a later one is dropped.
    void AddItemInMap(const TTaString<char>& name, const CTaArray<QTaItemExplorer*>& items);
    void RemoveItemInMap(const TTaString<char>& name);
    // Copies the entry into items; false (items unchanged) when there is none.
    bool FindItemInMap(const TTaString<char>& name, CTaArray<QTaItemExplorer*>& items) const;
    bool ItemInMapExists(const TTaString<char>& name) const { return m_items.count(name.GetText()) != 0; }
    // The object's two rows, under the given parent rows (element 0 object
    // explorer, 1 scene explorer) or, for a null element or an array of
    // another length, under the roots; entered in the map and handed to the
    // object.
    void AddObjectInExplorers(CTaPickableObject* object, CTaArray<QTaItemExplorer*> parents);
    // The named object leaves the object manager's list; its rows, its map
    // entry and its handle go. Nothing for an unknown name.
    void RemoveObjectInExplorers(const TTaString<char>& name);
    // The row (with its subtree) is taken from its parent and appended under
    // the new parent; refused (false) for null rows and for a new parent
    // that is the row itself or lies inside its subtree.
    bool MoveItem(QStandardItem* row, QStandardItem* newParent);
    // 0 the object explorer's root, 1 the scene explorer's; null otherwise.
    QStandardItem* GetRootItem(int which) const;
    // Selection in the trees: none, or the objects of the map.
    void DeselectAll() { m_selected.clear(); }
    void SelectMultipleObjects(const std::map<CTaPickableObject*, bool>& objects);
    const std::map<CTaPickableObject*, bool>& GetSelectedObjects() const { return m_selected; }
    // While disconnected, selecting in the trees does not reach the selection.
    void DisconnectSignalAndSlot() { m_bConnected = false; }
    void ReConnectSignalAndSlot() { m_bConnected = true; }
    bool IsSignalAndSlotConnected() const { return m_bConnected; }
    void UpdateViewTreeView() {}

private:
    QTaExplorerManager(const QString& title, QWidget* parent);
    QTabWidget* m_pTabWidget = nullptr;
    bool m_bDynamicSorting = true;
    bool m_bConnected = true;
    int m_iExpandedList = -1;
    QStandardItemModel* m_pObjectModel = nullptr;
    QStandardItemModel* m_pSceneModel = nullptr;
    std::map<std::string, CTaArray<QTaItemExplorer*>> m_items;
    std::map<CTaPickableObject*, bool> m_selected;
    static QTaExplorerManager* ms_pInstance;
};
