// QTaExplorerManager: the dock of the object and scene explorers, a
// singleton whose parent is the main window.
#pragma once

#include <QDockWidget>
#include <QList>
#include <QMultiHash>
#include <map>

class CTaPickableObject;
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
    // The rows bound to the object of that identifier text (one per
    // explorer tree), in the order they were added.
    QList<QTaItemExplorer*> FindItemInMap(const QString& name) const;
    void AddItemInMap(const QString& name, QTaItemExplorer* item);
    void ClearItemMap() { m_items.clear(); }
    // Selection in the trees: none, or the objects of the map.
    void DeselectAll() { m_selected.clear(); }
    void SelectMultipleObjects(const std::map<CTaPickableObject*, bool>& objects);
    const std::map<CTaPickableObject*, bool>& GetSelectedObjects() const { return m_selected; }
    // While disconnected, selecting in the trees does not reach the selection.
    void DisconnectSignalAndSlot() { m_bConnected = false; }
    void ConnectSignalAndSlot() { m_bConnected = true; }
    bool IsSignalAndSlotConnected() const { return m_bConnected; }
    void UpdateViewTreeView() {}

private:
    QTaExplorerManager(const QString& title, QWidget* parent);
    QTabWidget* m_pTabWidget = nullptr;
    bool m_bDynamicSorting = true;
    bool m_bConnected = true;
    int m_iExpandedList = -1;
    QMultiHash<QString, QTaItemExplorer*> m_items;
    std::map<CTaPickableObject*, bool> m_selected;
    static QTaExplorerManager* ms_pInstance;
};
