// The stand-alone property widgets: hand-built property rows, apart from the
// reflection-driven rows of the property list. A three-state check box shown
// with pixmaps, a colour button, a colour channel slider, a line edit with a
// need-to-push flag, a combo box and a colour editor that turn a change into
// an undoable set-property action themselves, the colour dialog of that
// editor, and a container (QTaPropertyWidget) holding rows in a grid.
//
// The widgets that edit objects carry the dynamic properties "Ri" and "Ptr"
// of the property list, from which they build a set-property action over the
// objects of the editor's selection. A widget that changed a value which must
// now be written sends itself a QEvent of type 1000 (QEvent::User); the
// property sheet filtering it answers by applying and refreshing every value.
// GUI thread only.
#pragma once

#include "core/TaString.h"
#include "math/TaColor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QModelIndex>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <functional>

class CTaEditorAction;
class QAbstractSlider;
class QGridLayout;

// The event a widget sends itself when every value must be applied again.
constexpr int TA_PROPERTY_APPLY_EVENT = 1000;

// A set-property action over the selection's objects from the widget's "Ri"
// and "Ptr"; null when nothing is selected or the widget carries no member.
CTaEditorAction* TaGeneratePropertyWidgetAction(const QObject* widget);

// Qt's check box (tristate) whose look comes from pixmaps: checked,
// unchecked or partially checked, each plain and hovered. Partially checked
// stands for "values differ".
class QTaPropertyCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit QTaPropertyCheckBox(QWidget* parent);
    void Initialize() {}
    void Release() {}
    // Not unchecked.
    bool IsChecked() const { return checkState() != Qt::Unchecked; }
    Qt::CheckState GetCheckState() const { return checkState(); }
    void SetChecked(bool checked) { setCheckState(checked ? Qt::Checked : Qt::Unchecked); }
    void SetCheckState(Qt::CheckState state) { setCheckState(state); }
    // 1 checked, 0 unchecked, anything else partially checked.
    void SetCheckState(int state);
    bool IsHovered() const { return m_bHover; }
    // The pixmap shown for the state and the hover ("gui:checkbox/...").
    QString GetPixmapPath() const;

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowPixmap();

    bool m_bHover = false;
};

// A colour swatch; undefined shows a transparent button with a white border.
class QTaPropertyColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QTaPropertyColorButton(QWidget* parent = nullptr);
    void Initialize() {}
    void Release() {}
    void SetColor(const CTaRGBA<float>& color);
    const CTaRGBA<float>& GetColor() const { return m_color; }
    bool GetUndefined() const { return m_bUndefined; }
    // True shows the undefined look; false keeps the style until the next
    // colour or hover change.
    void SetUndefined(bool undefined);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CTaRGBA<float> m_color{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_bUndefined = false;
};

// One channel of a QTaPropertyWidgetColor (its parent), 0 to 255. A drag
// becomes one undo action when it changed the colour; keys and the wheel
// never move it.
class QTaPropertyColorSlider : public QSlider
{
    Q_OBJECT
public:
    explicit QTaPropertyColorSlider(QWidget* parent = nullptr);
    QTaPropertyColorSlider(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~QTaPropertyColorSlider() override;
    void Initialize() {}
    void Release() {}
    bool IsPressed() const { return m_bPressed; }
    CTaEditorAction* GetPendingAction() const { return m_pAction; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_bPressed = false;
    CTaEditorAction* m_pAction = nullptr;
};

// Its owner clears the flag once it made the undo action of the current
// edit; leaving the field re-arms it.
class QTaPropertyLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit QTaPropertyLineEdit(QWidget* parent) : QLineEdit(parent) {}
    void Initialize() {}
    void Release() {}
    bool IsNeedToPush() const { return m_bNeedToPush; }
    void SetNeedToPush(bool needToPush) { m_bNeedToPush = needToPush; }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_bNeedToPush = true;
};

// Entering it opens an edit (one pending action), leaving it closes the edit:
// recorded when the entry changed, else the old values are applied again.
class QTaPropertyComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit QTaPropertyComboBox(QWidget* parent);
    ~QTaPropertyComboBox() override;
    // The mouse entered the combo.
    void BeginPropertyEdit();
    // The mouse left, or the focus went.
    void EndPropertyEdit();
    bool IsEditOpen() const { return m_bEditOpen; }
    int GetStartIndex() const { return m_iStartIndex; }
    // Set while the popup shows: the property sheet then swallows the combo's
    // enter, leave and focus-out events.
    bool IsGuarded() const { return m_bGuard; }
    void SetGuard(bool guard) { m_bGuard = guard; }
    bool IsChangePending() const { return m_bPendingChange; }
    CTaEditorAction* GetPendingAction() const { return m_pAction; }
    void showPopup() override;
    void hidePopup() override;

    // How the combo has every value applied (the base property sheet installs
    // it); null: nothing happens.
    static void SetApplyValuesHandler(std::function<void()> handler);

private Q_SLOTS:
    void OnChangeComboBox(int index);
    void OnHighLight(int index);
    void OnItemClicked(QModelIndex index);

private:
    bool m_bEditOpen = false;
    int m_iStartIndex = -1;
    bool m_bGuard = false;
    bool m_bPendingChange = false;
    CTaEditorAction* m_pAction = nullptr;
};

// A colour editor: the swatch button (opening the colour dialog) and four
// channel sliders (alpha, red, green, blue).
class QTaPropertyWidgetColor : public QWidget
{
    Q_OBJECT
public:
    explicit QTaPropertyWidgetColor(QWidget* parent);
    // Shows the colour and makes the editor defined.
    void SetColor(const CTaRGBA<float>& color);
    // The colour, the button and the sliders (channels × 255, truncated;
    // alpha, red, green, blue); live afterwards.
    void SetColor(const CTaRGBA<float>& color, bool live);
    const CTaRGBA<float>& GetColor() const { return m_color; }
    const CTaRGBA<float>& GetColorAtStart() const { return m_colorAtStart; }
    void SetColorAtStart(const CTaRGBA<float>& color) { m_colorAtStart = color; }
    // Undefined (values differ): the button shows it and the sliders are off.
    bool IsUndefined() const { return m_bUndefined; }
    void SetUndefined(bool undefined);
    QTaPropertyColorButton* GetColorButton() const { return m_pButton; }
    // 0 alpha, 1 red, 2 green, 3 blue.
    QAbstractSlider* GetSlider(int channel) const { return m_pSliders[channel]; }
    QColorDialog* GetColorDialog() const { return m_pDialog; }

protected Q_SLOTS:
    void OnChangeAlpha(int value);
    void OnChangeRed(int value);
    void OnChangeGreen(int value);
    void OnChangeBlue(int value);
    void OnChooseColor();
    void OnChangeColor(QColor changedColor);

private:
    void OnChangeChannel(float& channel, int value);

    QTaPropertyColorButton* m_pButton = nullptr;
    QAbstractSlider* m_pSliders[4] = {};
    QColorDialog* m_pDialog = nullptr;
    CTaRGBA<float> m_color{0.0f, 0.0f, 0.0f, 0.0f};
    CTaRGBA<float> m_colorAtStart{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_bUndefined = true;
    bool m_bLive = true;
};

// The colour editor's dialog (its parent): cancel restores the colour at
// start, OK records the change.
class QTaPropertyColorDialog : public QColorDialog
{
    Q_OBJECT
public:
    explicit QTaPropertyColorDialog(QTaPropertyWidgetColor* parent);
    ~QTaPropertyColorDialog() override;
    // Owned until pushed or deleted.
    void SetPendingAction(CTaEditorAction* action);
    CTaEditorAction* GetPendingAction() const { return m_pAction; }

protected Q_SLOTS:
    void PressCancel();
    void PressOk();

private:
    CTaEditorAction* m_pAction = nullptr;
};

// Rows in a grid.
class QTaPropertyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QTaPropertyWidget(QWidget* parent);
    ~QTaPropertyWidget() override;
    // The width of the labels and the height of the rows; creates the grid.
    void Initialize(int labelWidth, int rowHeight);
    // Deletes every item of the grid and its widget.
    void Clear();
    QGridLayout* GetGridLayout() const { return m_pLayout; }
    int GetLabelWidth() const { return m_iLabelWidth; }
    int GetRowHeight() const { return m_iRowHeight; }
    int GetHorizontalSpacing() const { return m_iHorizontalSpacing; }
    int GetVerticalSpacing() const { return m_iVerticalSpacing; }
    bool IsEmpty() const { return m_bEmpty; }
    void SetEmpty(bool empty) { m_bEmpty = empty; }
    // The current entry as 8-bit text (UTF-8, the local 8-bit encoding here).
    static TTaString<char> GetComboBoxText(QComboBox* combo);

private:
    QGridLayout* m_pLayout = nullptr;
    int m_iHorizontalSpacing = 10;
    int m_iVerticalSpacing = 10;
    int m_iLabelWidth = 0;
    int m_iRowHeight = 0;
    bool m_bEmpty = true;
};
