// QTaStatusBar: the editor's status bar. Timed and lasting messages for the
// user go here; three permanent fields, left to right, show the number of
// selected objects (with the drag's distance while the manipulator moves
// them), the state of the game plug-ins and the mouse position in the render
// view. A singleton created without parent on first use; Initialize places it
// in the main window, which installs it. Numbers are written the same in
// every locale. GUI thread only.
#pragma once

#include <QLineEdit>
#include <QStatusBar>

#include "math/TaVector3.h"

class QLabel;
class QMainWindow;
class CTaVector2;

class QTaStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    static QTaStatusBar* GetInstance();
    // The plug-in state label, a plain label created without parent on
    // first use.
    static QLabel* GetPluginsStateLabel();

    // Makes the window the bar's parent, without size grip; the first call
    // also adds the permanent fields: the selection field ("0 object
    // selected", disabled), the plug-in label ("Plugins are stopped") and
    // the mouse field (disabled, "mouse pos [0.0000, 0.0000]", at most as
    // wide as "mouse pos [-0000.0000, -0000.0000]" in its font plus 10).
    void Initialize(QMainWindow* mainWindow);
    // Refreshes the selection field and the plug-in label.
    void Update();
    // The mouse field shows "mouse pos [x, y]", four decimals each.
    void SetMousePosition(const CTaVector2& position);
    QLineEdit* GetMousePositionLineEdit() const { return m_pMousePosition; }

private:
    QTaStatusBar();
    QLineEdit* m_pMousePosition = nullptr;
};

// QTaSelectionInfoLineEdit: the status bar's selection field: "n object
// selected" (n > 1: "objects"), followed during a manipulator drag by
// " | Δ = [x, y, z]", four decimals each. A singleton created without parent
// on first use.
class QTaSelectionInfoLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    static QTaSelectionInfoLineEdit* GetInstance();

    // Parent, text "0 object selected", disabled.
    void Initialize(QStatusBar* statusBar);
    // The text from the selection's count and, while shown, the delta.
    void Update();
    // Stores the drag's distance so far and shows it from the next Update.
    void SetDelta(const CTaVector3& delta);
    // False hides the delta from the next Update.
    void SetShowDelta(bool show) { m_bShowDelta = show; }

private:
    QTaSelectionInfoLineEdit() = default;
    CTaVector3 m_delta;
    bool m_bShowDelta = false;
};
