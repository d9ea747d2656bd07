// QTaStatusBar: the editor's status bar, the main window's. Timed and
// lasting messages for the user go here. Created on first use.
#pragma once

#include <QStatusBar>

class QTaStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    // Creates the bar on the first call and installs it in the main window.
    static QTaStatusBar* GetInstance();

private:
    explicit QTaStatusBar(QWidget* parent);
    static QTaStatusBar* ms_pInstance;
};
