#include "shell/TaPluginPropertiesWindow.h"

#include "shell/QTaMainWindow.h"

CTaPluginPropertiesWindow::CTaPluginPropertiesWindow() : QWidget(QTaMainWindow::GetInstance(), Qt::Window)
{
    setObjectName("Plugins Properties");
}

CTaPluginPropertiesWindow* CTaPluginPropertiesWindow::GetInstance()
{
    static CTaPluginPropertiesWindow* instance = new CTaPluginPropertiesWindow;
    return instance;
}
