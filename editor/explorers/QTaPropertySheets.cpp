#include "explorers/QTaPropertySheets.h"

#include <QTabWidget>

QTaPropertySheetBase* g_pPropertySheetBase = nullptr;
QTaPropertySheetDataSet* g_pPropertySheetDataSet = nullptr;

QTaPropertySheetBase::QTaPropertySheetBase(const QString& title, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(title);
}

void QTaPropertySheetBase::Initialize(QTabWidget* tabs)
{
    m_pList = new QWidget(tabs);
    m_pList->setObjectName("BasePropertyList");
}

QTaPropertySheetDataSet::QTaPropertySheetDataSet(const QString& title, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(title);
}
