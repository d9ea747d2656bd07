// The property sheets of the selected objects: the base sheet of their
// reflected members and the data-set ("user") sheet. Each is a page of the
// "Properties" dock's tab widget; g_pPropertySheetBase and
// g_pPropertySheetDataSet reach them.
#pragma once

#include <QWidget>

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
    void UnbindProperties() {}

private:
    QWidget* m_pList = nullptr;
};

class QTaPropertySheetDataSet : public QWidget
{
    Q_OBJECT
public:
    QTaPropertySheetDataSet(const QString& title, QWidget* parent);
    void Initialize(QTabWidget* tabs) {}
};

extern QTaPropertySheetBase* g_pPropertySheetBase;
extern QTaPropertySheetDataSet* g_pPropertySheetDataSet;
