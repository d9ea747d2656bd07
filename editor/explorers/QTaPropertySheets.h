// The property sheets of the selected objects: the base sheet of their
// reflected members and the data-set ("user") sheet. Each is a page of the
// "Properties" dock's tab widget; g_pPropertySheetBase and
// g_pPropertySheetDataSet reach them.
#pragma once

#include <QWidget>

#include <map>

class CTaPickableObject;
class QTabWidget;

class QTaPropertySheetBase : public QWidget
{
    Q_OBJECT
public:
    QTaPropertySheetBase(const QString& title, QWidget* parent);
    // Builds the sheet's property-list widget inside the tab widget.
    void Initialize(QTabWidget* tabs);
    QWidget* GetPropertyListWidget() const { return m_pList; }
    // The sheet shows no object afterwards.
    void UnbindProperties() { m_bBound = false; }
    // The sheet shows the selected objects' members.
    void BindProperties() { m_bBound = true; }
    bool IsBound() const { return m_bBound; }
    // The shown values are read again from the objects.
    void UpdateProperties() { ++m_iUpdates; }
    int GetUpdateCount() const { return m_iUpdates; }

private:
    QWidget* m_pList = nullptr;
    bool m_bBound = false;
    int m_iUpdates = 0;
};

// The level's own data shown as a sheet, and the environment window. Narrow
// for now: empty windows.
class QTaPropertySheetLevel : public QWidget
{
    Q_OBJECT
public:
    static QTaPropertySheetLevel* GetInstance();

private:
    QTaPropertySheetLevel();
};

class QTaEnvironmentSettingsWindow : public QWidget
{
    Q_OBJECT
public:
    static QTaEnvironmentSettingsWindow* GetInstance();
    void Open() { show(); }

private:
    QTaEnvironmentSettingsWindow();
};

// The data-set sheet of the selected objects. Narrow for now: it records
// how often it was cleared, bound and applied, and the objects last bound.
class QTaPropertySheetDataSet : public QWidget
{
    Q_OBJECT
public:
    QTaPropertySheetDataSet(const QString& title, QWidget* parent);
    void Initialize(QTabWidget* tabs) {}
    // The sheet shows nothing afterwards.
    void Clear()
    {
        ++m_iClears;
        m_bound.clear();
    }
    // The sheet shows the data sets of these objects.
    void BindProperties(std::map<CTaPickableObject*, bool>* objects)
    {
        ++m_iBinds;
        m_bound = objects ? *objects : std::map<CTaPickableObject*, bool>();
    }
    // The shown values are written into the objects' instances.
    void ApplyProperties() { ++m_iApplies; }
    int GetClearCount() const { return m_iClears; }
    int GetBindCount() const { return m_iBinds; }
    int GetApplyCount() const { return m_iApplies; }
    const std::map<CTaPickableObject*, bool>& GetBoundObjects() const { return m_bound; }

private:
    int m_iClears = 0;
    int m_iBinds = 0;
    int m_iApplies = 0;
    std::map<CTaPickableObject*, bool> m_bound;
};

extern QTaPropertySheetBase* g_pPropertySheetBase;
extern QTaPropertySheetDataSet* g_pPropertySheetDataSet;
