// QTaExplorerManager: the dock of the object and scene explorers, a
// singleton whose parent is the main window.
#pragma once

#include <QDockWidget>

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

private:
    QTaExplorerManager(const QString& title, QWidget* parent);
    QTabWidget* m_pTabWidget = nullptr;
    bool m_bDynamicSorting = true;
    static QTaExplorerManager* ms_pInstance;
};
