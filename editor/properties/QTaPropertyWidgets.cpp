/*
 * Turns input on hand-built widgets into live changes of the selected objects, with at most one
 * undo action per edit. A slider press, a combo's opened edit or an opened colour dialog first
 * builds a pending action. While the edit runs, values go out through a shared apply handler or an
 * event the widget sends itself. At the end the current value is compared with the remembered
 * start, and the action is pushed to the action manager or deleted; until then the widget owns it.
 * Sliders and dialog reach the colour they change through their parent, the colour editor. The
 * check box, line edit and grid container build no actions.
 */
#include "properties/QTaPropertyWidgets.h"

#include "properties/QTaPropertyList.h"
#include "scene/TaObject.h"
#include "undo/TaEditorActionManager.h"
#include "undo/TaEditorActionSetProperty.h"
#include "objects/TaPickableContainer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstdio>

namespace
{
// One handler shared by every combo box; as a function-local static it exists from the first call,
// whichever widget or sheet comes first.
std::function<void()>& PropertyComboApplyHandler()
{
    static std::function<void()> handler;
    return handler;
}

void PropertyWidgetApplyAll()
{
    // Calling an empty std::function would throw, so the handler is tested first.
    if (PropertyComboApplyHandler())
        PropertyComboApplyHandler()();
}

// sendEvent delivers before it returns, passing the widget's event filters on the way, so the
// event can live on the stack and the values are handled when this returns.
void PropertyWidgetSendApplyEvent(QObject* widget)
{
    QEvent event(static_cast<QEvent::Type>(TA_PROPERTY_APPLY_EVENT));
    QCoreApplication::sendEvent(widget, &event);
}

// Truncates instead of rounding: 1.0 gives 255, 0.5 gives 127 (from 127.5).
int PropertyWidgetByte(float value) { return static_cast<int>(value * 255.0f); }

// The format must take exactly three integers, red, green and blue; alpha is not shown. The mask
// keeps each channel to two hex digits, so the colour always has six: (1.0, 0.5, 0.0) becomes
// #ff7f00.
QString PropertyButtonStyle(const char* format, const CTaRGBA<float>& c)
{
    char style[128];
    std::snprintf(style, sizeof(style), format, PropertyWidgetByte(c.r) & 0xFF, PropertyWidgetByte(c.g) & 0xFF,
                  PropertyWidgetByte(c.b) & 0xFF);
    return QString::fromUtf8(style);
}
} // namespace

CTaEditorAction* TaGeneratePropertyWidgetAction(const QObject* widget)
{
    if (g_Selection.IsEmpty())
        return nullptr;
    // The objects are those selected at this moment, so callers build the action before the edit
    // changes anything. The caller owns the result until it is pushed.
    CTaArray<CTaObject*> objects;
    g_Selection.GetAsObjectArray(objects);
    return CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(
        TaGetPropertyListInfos(widget), TaGetPropertyListObjects(widget), objects, nullptr);
}

// --- check box ---------------------------------------------------------------

QTaPropertyCheckBox::QTaPropertyCheckBox(QWidget* parent) : QCheckBox(parent)
{
    setTristate(true);
    setIconSize(QSize(20, 20));
    connect(this, &QCheckBox::stateChanged, this, [this](int) { ShowPixmap(); });
    // stateChanged fires only on a change, so the first pixmap has to be set by hand.
    ShowPixmap();
}

void QTaPropertyCheckBox::SetCheckState(int state)
{
    // These numbers are not Qt's enum values: 1 means checked here, whereas Qt::PartiallyChecked
    // is 1 and Qt::Checked is 2. Passing a Qt::CheckState picks the other overload.
    setCheckState(state == 1 ? Qt::Checked : state == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
    ShowPixmap();
}

// Joins state and hover into one file name: partially checked under the mouse gives
// "gui:checkbox/checkbox-partial-hover.png".
QString QTaPropertyCheckBox::GetPixmapPath() const
{
    const char* state = checkState() == Qt::Checked     ? "checked"
                        : checkState() == Qt::Unchecked ? "unchecked"
                                                        : "partial";
    return QString("gui:checkbox/checkbox-%1%2.png").arg(state, m_bHover ? "-hover" : "");
}

void QTaPropertyCheckBox::ShowPixmap()
{
    const QPixmap pixmap(GetPixmapPath());
    // A pixmap that could not be loaded is null and leaves the box without an icon.
    setIcon(pixmap.isNull() ? QIcon()
                            : QIcon(pixmap.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void QTaPropertyCheckBox::enterEvent(QEvent* event)
{
    // Set before ShowPixmap, which reads the flag to choose the file.
    m_bHover = true;
    ShowPixmap();
    QCheckBox::enterEvent(event);
}

void QTaPropertyCheckBox::leaveEvent(QEvent* event)
{
    m_bHover = false;
    ShowPixmap();
    QCheckBox::leaveEvent(event);
}

// --- colour button -------------------------------------------------------------

QTaPropertyColorButton::QTaPropertyColorButton(QWidget* parent) : QPushButton(parent) {}

// Sets the plain look but leaves the undefined flag alone; while that flag is set, the next hover
// shows the transparent look again.
void QTaPropertyColorButton::SetColor(const CTaRGBA<float>& color)
{
    m_color = color;
    setStyleSheet(PropertyButtonStyle("QPushButton {  background: #%02x%02x%02x; border: 0px; }", color));
}

void QTaPropertyColorButton::SetUndefined(bool undefined)
{
    m_bUndefined = undefined;
    if (undefined)
        setStyleSheet("QPushButton {  background: transparent; border: 2px solid white; }");
}

void QTaPropertyColorButton::enterEvent(QEvent* event)
{
    setStyleSheet(m_bUndefined
                      ? QString("QPushButton {  background: transparent; border: 2px solid #3D9EFF; }")
                      : PropertyButtonStyle("QPushButton {  background: #%02x%02x%02x; border: 2px solid #3D9EFF; }",
                                            m_color));
    QPushButton::enterEvent(event);
}

// Rebuilds the style from the colour and the flag instead of restoring a saved one, so a change
// made during the hover is kept.
void QTaPropertyColorButton::leaveEvent(QEvent* event)
{
    setStyleSheet(m_bUndefined ? QString("QPushButton { background-color: transparent; border: 2px solid white; }")
                               : PropertyButtonStyle("QPushButton {  background: #%02x%02x%02x; border: 0px; }",
                                                     m_color));
    QPushButton::leaveEvent(event);
}

// --- colour slider ------------------------------------------------------------------

QTaPropertyColorSlider::QTaPropertyColorSlider(QWidget* parent) : QSlider(parent) {}

QTaPropertyColorSlider::QTaPropertyColorSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
}

// Frees the action of a drag that never reached its release.
QTaPropertyColorSlider::~QTaPropertyColorSlider() { delete m_pAction; }

// The start colour and the action are taken before QSlider sees the press, because the press
// itself may already move the slider and so write a new value.
void QTaPropertyColorSlider::mousePressEvent(QMouseEvent* event)
{
    m_bPressed = true;
    if (auto* editor = qobject_cast<QTaPropertyWidgetColor*>(parentWidget()))
        editor->SetColorAtStart(editor->GetColor());
    delete m_pAction;
    m_pAction = TaGeneratePropertyWidgetAction(this);
    QSlider::mousePressEvent(event);
}

void QTaPropertyColorSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // Without a press, or with nothing selected at the press, there is no action and nothing is
    // recorded.
    if (m_bPressed && m_pAction)
    {
        auto* editor = qobject_cast<QTaPropertyWidgetColor*>(parentWidget());
        if (editor && editor->GetColor() != editor->GetColorAtStart())
        {
            // The values are in the objects already: only mark it done.
            m_pAction->CTaEditorAction::Do();
            // The manager owns the action from here; the pointer is cleared below so that the
            // destructor does not delete it.
            CTaEditorActionManager::GetInstance()->PushWithoutDo(m_pAction);
        }
        else
            delete m_pAction;
    }
    m_pAction = nullptr;
    m_bPressed = false;
    QSlider::mouseReleaseEvent(event);
}

// Only a mouse press builds an action, so a move by key would change the objects without an undo
// step.
void QTaPropertyColorSlider::keyPressEvent(QKeyEvent*) {}

// Ignored for the same reason as the keys. The event stays accepted, so a scroll area around the
// slider does not receive it either.
void QTaPropertyColorSlider::wheelEvent(QWheelEvent*) {}

// --- line edit -------------------------------------------------------------------------

void QTaPropertyLineEdit::focusOutEvent(QFocusEvent* event)
{
    m_bNeedToPush = true;
    QLineEdit::focusOutEvent(event);
}

void QTaPropertyLineEdit::keyPressEvent(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }

// --- combo box -------------------------------------------------------------------------------

QTaPropertyComboBox::QTaPropertyComboBox(QWidget* parent) : QComboBox(parent)
{
    // activated is also sent when the user picks the entry that is already current, but not by
    // setCurrentIndex, so the slot can set the index without calling itself.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &QTaPropertyComboBox::OnChangeComboBox);
    connect(this, QOverload<int>::of(&QComboBox::highlighted), this, &QTaPropertyComboBox::OnHighLight);
    connect(view(), &QAbstractItemView::pressed, this, &QTaPropertyComboBox::OnItemClicked);
}

QTaPropertyComboBox::~QTaPropertyComboBox() { delete m_pAction; }

void QTaPropertyComboBox::SetApplyValuesHandler(std::function<void()> handler)
{
    PropertyComboApplyHandler() = std::move(handler);
}

// A second call during an open edit returns at once, which keeps the first start index and action.
// The start index must be read before a highlight moves the current one.
void QTaPropertyComboBox::BeginPropertyEdit()
{
    if (m_bEditOpen)
        return;
    m_bEditOpen = true;
    m_bPendingChange = true;
    m_iStartIndex = currentIndex();
    delete m_pAction;
    m_pAction = TaGeneratePropertyWidgetAction(this);
    // A set-property action's first Do writes nothing.
    if (m_pAction)
        m_pAction->Do();
}

// Compares indexes, not values: start 2 and end 4 pushes the action, start 2 and end 2 drops it.
void QTaPropertyComboBox::EndPropertyEdit()
{
    if (!m_bEditOpen)
        return;
    if (currentIndex() == m_iStartIndex)
    {
        delete m_pAction;
        m_pAction = nullptr;
        m_bEditOpen = false;
        setCurrentIndex(m_iStartIndex);
        // Highlighting may have written other entries into the objects meanwhile, so the start
        // entry is applied once more.
        PropertyWidgetApplyAll();
        return;
    }
    CTaEditorActionManager::GetInstance()->PushWithoutDo(m_pAction);
    m_pAction = nullptr;
    m_bEditOpen = false;
}

void QTaPropertyComboBox::showPopup()
{
    // Set before the popup opens, because opening it can itself send the combo leave and focus-out
    // events that would end the edit.
    m_bGuard = true;
    QComboBox::showPopup();
}

void QTaPropertyComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // Cleared only after the popup has closed, so events sent during the closing are still
    // swallowed.
    m_bGuard = false;
}

// Acts on one choice per BeginPropertyEdit, which arms m_bPendingChange. An empty entry at an
// index other than 0 does nothing.
void QTaPropertyComboBox::OnChangeComboBox(int index)
{
    if (!m_bPendingChange)
        return;
    if (!itemText(index).isEmpty())
    {
        setCurrentIndex(index);
        PropertyWidgetApplyAll();
        m_bPendingChange = false;
    }
    else if (index == 0)
    {
        // The blank entry: back to the entry at the start.
        m_bPendingChange = false;
        // No apply is needed here: EndPropertyEdit finds the index unchanged and applies the start
        // entry.
        setCurrentIndex(m_iStartIndex);
        hidePopup();
    }
}

// Makes the entry under the mouse current and applies it at once, so the objects preview it while
// the popup is open; m_iStartIndex still holds the entry from before. Blank entries are skipped.
void QTaPropertyComboBox::OnHighLight(int index)
{
    if (itemText(index).isEmpty())
        return;
    setCurrentIndex(index);
    PropertyWidgetApplyAll();
}

void QTaPropertyComboBox::OnItemClicked(QModelIndex index)
{
    if (!itemText(index.row()).isEmpty())
        PropertyWidgetSendApplyEvent(this);
}

// --- colour editor ----------------------------------------------------------------------------

QTaPropertyWidgetColor::QTaPropertyWidgetColor(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pButton = new QTaPropertyColorButton(this);
    m_pButton->setFixedSize(20, 20);
    layout->addWidget(m_pButton);
    auto* sliders = new QVBoxLayout;
    sliders->setSpacing(0);
    layout->addLayout(sliders, 1);
    using Slot = void (QTaPropertyWidgetColor::*)(int);
    // The order alpha, red, green, blue must match the channels array in SetColor and the channel
    // numbers of GetSlider.
    const Slot slots[] = {&QTaPropertyWidgetColor::OnChangeAlpha, &QTaPropertyWidgetColor::OnChangeRed,
                          &QTaPropertyWidgetColor::OnChangeGreen, &QTaPropertyWidgetColor::OnChangeBlue};
    for (int c = 0; c < 4; ++c)
    {
        auto* slider = new QTaPropertyColorSlider(Qt::Horizontal, this);
        slider->setRange(0, 255);
        sliders->addWidget(slider);
        connect(slider, &QAbstractSlider::valueChanged, this, slots[c]);
        m_pSliders[c] = slider;
    }
    // The dialog must have this editor as its parent: PressOk and PressCancel find the colours
    // through parentWidget().
    auto* dialog = new QTaPropertyColorDialog(this);
    m_pDialog = dialog;
    connect(m_pButton, &QPushButton::clicked, this, &QTaPropertyWidgetColor::OnChooseColor);
    connect(dialog, &QColorDialog::currentColorChanged, this, &QTaPropertyWidgetColor::OnChangeColor);
    // No colour is known yet, so the sliders stay disabled until one is set.
    SetUndefined(true);
}

void QTaPropertyWidgetColor::SetColor(const CTaRGBA<float>& color)
{
    SetColor(color, true);
    SetUndefined(false);
}

// Each slider that moves calls OnChangeChannel, which writes the slider's step back into m_color:
// 0.5 moves the slider to 127 and m_color becomes 127/255, about 0.498. With live true each such
// slider also sends an apply event; with false they move silently.
void QTaPropertyWidgetColor::SetColor(const CTaRGBA<float>& color, bool live)
{
    m_color = color;
    m_pButton->SetColor(color);
    m_bLive = live;
    // Copied before any slider moves, since the moves rewrite m_color, to which the parameter may
    // refer.
    const float channels[] = {color.a, color.r, color.g, color.b};
    for (int c = 0; c < 4; ++c)
        m_pSliders[c]->setValue(PropertyWidgetByte(channels[c]));
    m_bLive = true;
}

void QTaPropertyWidgetColor::SetUndefined(bool undefined)
{
    m_bUndefined = undefined;
    m_pButton->SetUndefined(undefined);
    // The button stays enabled, so the dialog can still give an undefined editor a colour.
    for (QAbstractSlider* slider : m_pSliders)
        slider->setEnabled(!undefined);
}

void QTaPropertyWidgetColor::OnChangeChannel(float& channel, int value)
{
    // channel refers into m_color, so the colour follows the slider even when not live; only the
    // swatch and the apply event depend on m_bLive.
    channel = static_cast<float>(value) * (1.0f / 255.0f);
    if (!m_bLive)
        return;
    m_pButton->SetColor(m_color);
    m_pButton->update();
    PropertyWidgetSendApplyEvent(this);
}

void QTaPropertyWidgetColor::OnChangeAlpha(int value) { OnChangeChannel(m_color.a, value); }
void QTaPropertyWidgetColor::OnChangeRed(int value) { OnChangeChannel(m_color.r, value); }
void QTaPropertyWidgetColor::OnChangeGreen(int value) { OnChangeChannel(m_color.g, value); }
void QTaPropertyWidgetColor::OnChangeBlue(int value) { OnChangeChannel(m_color.b, value); }

void QTaPropertyWidgetColor::OnChooseColor()
{
    // PressCancel returns to this colour and PressOk compares with it, so it is taken before the
    // dialog can change anything.
    m_colorAtStart = m_color;
    auto* dialog = static_cast<QTaPropertyColorDialog*>(m_pDialog);
    dialog->SetPendingAction(TaGeneratePropertyWidgetAction(this));
    // Without the blocker, presetting the dialog's colour would reach OnChangeColor, which applies
    // it to the objects and marks the editor defined before the user picked anything.
    const QSignalBlocker quiet(dialog);
    dialog->setCurrentColor(QColor(PropertyWidgetByte(m_color.r), PropertyWidgetByte(m_color.g),
                                   PropertyWidgetByte(m_color.b), PropertyWidgetByte(m_color.a)));
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once; the outcome arrives later through accepted or rejected.
    dialog->QDialog::open();
}

void QTaPropertyWidgetColor::OnChangeColor(QColor changedColor)
{
    SetColor(CTaRGBA<float>(static_cast<float>(changedColor.redF()), static_cast<float>(changedColor.greenF()),
                            static_cast<float>(changedColor.blueF()), static_cast<float>(changedColor.alphaF())),
             true);
    // SetColor sends events only for sliders that moved. This one covers a pick that leaves all
    // four where they were, as can happen when the editor was undefined.
    PropertyWidgetSendApplyEvent(this);
    SetUndefined(false);
}

// --- colour dialog ---------------------------------------------------------------------------------

QTaPropertyColorDialog::QTaPropertyColorDialog(QTaPropertyWidgetColor* parent) : QColorDialog(parent)
{
    setOption(QColorDialog::ShowAlphaChannel, true);
    setOption(QColorDialog::DontUseNativeDialog, true);
    connect(this, &QDialog::accepted, this, &QTaPropertyColorDialog::PressOk);
    connect(this, &QDialog::rejected, this, &QTaPropertyColorDialog::PressCancel);
}

QTaPropertyColorDialog::~QTaPropertyColorDialog() { delete m_pAction; }

// Takes ownership; an action left from an earlier opening is deleted first, and null is accepted.
void QTaPropertyColorDialog::SetPendingAction(CTaEditorAction* action)
{
    delete m_pAction;
    m_pAction = action;
}

void QTaPropertyColorDialog::PressCancel()
{
    // Set live, so the sliders that move back send apply events and the objects receive the start
    // colour again.
    if (auto* editor = qobject_cast<QTaPropertyWidgetColor*>(parentWidget()))
        editor->SetColor(editor->GetColorAtStart(), true);
    delete m_pAction;
    m_pAction = nullptr;
}

void QTaPropertyColorDialog::PressOk()
{
    auto* editor = qobject_cast<QTaPropertyWidgetColor*>(parentWidget());
    // Confirming without a change leaves no undo step; deleting a null action is harmless.
    if (editor && m_pAction && editor->GetColor() != editor->GetColorAtStart())
        CTaEditorActionManager::GetInstance()->PushWithoutDo(m_pAction);
    else
        delete m_pAction;
    m_pAction = nullptr;
}

// --- container ------------------------------------------------------------------------------------------

QTaPropertyWidget::QTaPropertyWidget(QWidget* parent) : QWidget(parent) {}

QTaPropertyWidget::~QTaPropertyWidget()
{
    // Clear works through the grid, so it must run before the layout is deleted.
    Clear();
    delete m_pLayout;
}

void QTaPropertyWidget::Initialize(int labelWidth, int rowHeight)
{
    m_iLabelWidth = labelWidth;
    m_iRowHeight = rowHeight;
    // A later call only updates the two sizes; the grid and its rows stay.
    if (m_pLayout)
        return;
    m_pLayout = new QGridLayout(this);
    m_pLayout->setHorizontalSpacing(m_iHorizontalSpacing);
    m_pLayout->setVerticalSpacing(m_iVerticalSpacing);
}

// Rows are deleted immediately, not deferred, so this must not be called from a signal of one of
// those row widgets.
void QTaPropertyWidget::Clear()
{
    if (!m_pLayout)
        return;
    // takeAt(0) removes the item from the grid and hands it over, and the following items move up,
    // so index 0 is right until null ends the loop.
    while (QLayoutItem* item = m_pLayout->takeAt(0))
    {
        // Deleted before the item, which is needed to reach it; a spacer has no widget, and
        // deleting null does nothing.
        delete item->widget();
        delete item;
    }
    // Collapses the empty container. Nothing in this class raises the limits again, so whoever
    // adds rows has to set the height.
    setMaximumHeight(0);
    setMinimumHeight(0);
    m_bEmpty = true;
}

TTaString<char> QTaPropertyWidget::GetComboBoxText(QComboBox* combo)
{
    // A null combo gives an empty string.
    return TTaString<char>(combo ? combo->currentText().toUtf8().constData() : "");
}
