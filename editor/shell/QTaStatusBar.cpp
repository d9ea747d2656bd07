/*
 * Builds the status bar's permanent fields and rewrites their texts on request. Initialize creates
 * the mouse field, and until then SetMousePosition has no effect. Update fetches the selection
 * count and the plug-in state itself, whereas mouse positions and drag distances are handed in by
 * callers.
 */
#include "shell/QTaStatusBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>

#include "math/TaVector2.h"
#include "shell/TaEditorPluginsState.h"
#include "objects/TaPickableContainer.h"

namespace
{

// "mouse pos [x, y]"; Qt's formatting ignores the locale.
QString MousePositionText(float x, float y)
{
    return QString::asprintf("mouse pos [%.4f, %.4f]", double(x), double(y));
}

}  // namespace

QTaStatusBar::QTaStatusBar()
{
    setObjectName("statusBar");
}

QTaStatusBar* QTaStatusBar::GetInstance()
{
    // The static is a pointer, so no destructor runs for the bar at program exit. After Initialize
    // the main window owns the bar and deletes it, and the pointer must not be used beyond that.
    static QTaStatusBar* instance = new QTaStatusBar;
    return instance;
}

QLabel* QTaStatusBar::GetPluginsStateLabel()
{
    static QLabel* label = new QLabel;
    return label;
}

void QTaStatusBar::Initialize(QMainWindow* mainWindow)
{
    setParent(mainWindow);
    setSizeGripEnabled(false);
    // The mouse field doubles as the mark that the fields exist: a later call changes the parent
    // and the size grip but adds nothing twice.
    if (m_pMousePosition)
        return;

    QTaSelectionInfoLineEdit* selection = QTaSelectionInfoLineEdit::GetInstance();
    selection->Initialize(this);
    addPermanentWidget(selection);

    QLabel* plugins = GetPluginsStateLabel();
    plugins->setParent(this);
    plugins->setText("Plugins are stopped");
    addPermanentWidget(plugins);

    m_pMousePosition = new QLineEdit(this);
    m_pMousePosition->setEnabled(false);
    addPermanentWidget(m_pMousePosition);
    m_pMousePosition->setMaximumWidth(
        m_pMousePosition->fontMetrics().horizontalAdvance("mouse pos [-0000.0000, -0000.0000]") + 10);
    m_pMousePosition->setText(MousePositionText(0.0f, 0.0f));
}

void QTaStatusBar::Update()
{
    // Both fields are created on first use, so this also works before Initialize.
    QTaSelectionInfoLineEdit::GetInstance()->Update();
    GetPluginsStateLabel()->setText(TaEditorPluginsStateText(TaEditorGetPluginsState()));
}

void QTaStatusBar::SetMousePosition(const CTaVector2& position)
{
    if (m_pMousePosition)
        m_pMousePosition->setText(MousePositionText(position.x, position.y));
}

QTaSelectionInfoLineEdit* QTaSelectionInfoLineEdit::GetInstance()
{
    static QTaSelectionInfoLineEdit* instance = new QTaSelectionInfoLineEdit;
    return instance;
}

void QTaSelectionInfoLineEdit::Initialize(QStatusBar* statusBar)
{
    setParent(statusBar);
    setText("0 object selected");
    setEnabled(false);
}

void QTaSelectionInfoLineEdit::Update()
{
    const int count = g_Selection.GetPickedObjectListSize();
    // 0 and 1 both take the singular, giving "0 object selected"; the plural starts at 2.
    QString text = QString::number(count) + (count > 1 ? " objects selected" : " object selected");
    // The Greek letter is given by its code, so it does not depend on the source file's encoding.
    // Two objects moved by 1 along x read "2 objects selected | Δ = [1.0000, 0.0000, 0.0000]".
    if (m_bShowDelta)
        text += QString(" | ") + QChar(0x0394) +
                QString::asprintf(" = [%.4f, %.4f, %.4f]", double(m_delta.x), double(m_delta.y), double(m_delta.z));
    setText(text);
}

void QTaSelectionInfoLineEdit::SetDelta(const CTaVector3& delta)
{
    m_delta = delta;
    m_bShowDelta = true;
}
