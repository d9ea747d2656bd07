// CTaPluginPropertiesWindow: the window of the game plug-ins' properties.
// A singleton. Narrow for now: an empty window.
#pragma once

#include <QWidget>

class CTaPluginPropertiesWindow : public QWidget
{
    Q_OBJECT
public:
    static CTaPluginPropertiesWindow* GetInstance();

private:
    CTaPluginPropertiesWindow();
};
