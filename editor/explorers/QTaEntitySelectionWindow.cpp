/*
 * Builds the window on the first GetInstance call, with the main window as parent, and hands out
 * that same pointer afterwards.
 */
#include "explorers/QTaEntitySelectionWindow.h"

#include "shell/QTaMainWindow.h"

QTaEntitySelectionWindow::QTaEntitySelectionWindow() : QWidget(QTaMainWindow::GetInstance(), Qt::Window)
{
    setObjectName("Entity Selection");
    m_pPreview = new QTaEntityPreviewWidget(this);
}

QTaEntitySelectionWindow* QTaEntitySelectionWindow::GetInstance()
{
    static QTaEntitySelectionWindow* instance = new QTaEntitySelectionWindow;
    return instance;
}
