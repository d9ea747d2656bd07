/*
 * Builds the property sheet widgets and defines the two global sheet pointers, both null at first.
 * The level sheet and the environment window are single objects, made on the first request as
 * windows of their own with the main window as parent.
 */
#include "explorers/QTaPropertySheets.h"

#include <QTabWidget>

#include "shell/QTaMainWindow.h"

QTaPropertySheetBase* g_pPropertySheetBase = nullptr;
QTaPropertySheetDataSet* g_pPropertySheetDataSet = nullptr;

QTaPropertySheetBase::QTaPropertySheetBase(const QString& title, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(title);
}

void QTaPropertySheetBase::Initialize(QTabWidget* tabs)
{
    // The tab widget becomes the parent and so the owner; the list is not added as a page here.
    m_pList = new QWidget(tabs);
    m_pList->setObjectName("BasePropertyList");
}

QTaPropertySheetDataSet::QTaPropertySheetDataSet(const QString& title, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(title);
}

QTaPropertySheetLevel::QTaPropertySheetLevel() : QWidget(QTaMainWindow::GetInstance(), Qt::Window)
{
    setObjectName("Level Data");
}

QTaPropertySheetLevel* QTaPropertySheetLevel::GetInstance()
{
    static QTaPropertySheetLevel* instance = new QTaPropertySheetLevel;
    return instance;
}

QTaEnvironmentSettingsWindow::QTaEnvironmentSettingsWindow() : QWidget(QTaMainWindow::GetInstance(), Qt::Window)
{
    setObjectName("Environment Settings");
}

QTaEnvironmentSettingsWindow* QTaEnvironmentSettingsWindow::GetInstance()
{
    static QTaEnvironmentSettingsWindow* instance = new QTaEnvironmentSettingsWindow;
    return instance;
}
