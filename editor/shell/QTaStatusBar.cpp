#include "shell/QTaStatusBar.h"

#include "shell/QTaMainWindow.h"

QTaStatusBar* QTaStatusBar::ms_pInstance = nullptr;

QTaStatusBar::QTaStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName("statusBar");
}

QTaStatusBar* QTaStatusBar::GetInstance()
{
    if (!ms_pInstance)
    {
        QTaMainWindow* window = QTaMainWindow::GetInstance();
        ms_pInstance = new QTaStatusBar(window);
        window->setStatusBar(ms_pInstance);
    }
    return ms_pInstance;
}
