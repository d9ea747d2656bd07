// The rows of the property list (properties/QTaPropertyList.h), one class per
// row kind: the widget each places in the "Value" column, its text format,
// its validation, its undefined state (the bound objects disagree) and the way
// it drives an edit through the list (BeginEdit, ApplyValue while the edit
// runs, EndEdit). The list creates the rows in BindObjects, fills them in
// UpdateValues and reads them in ApplyValues.
//
// Every row remembers what it showed when the list last filled it, so that
// the list writes back only what the user changed (a row left alone never
// rounds an object's value to the shown text).
#pragma once

#include "core/TaArray.h"
#include "core/TaReflectionInformation.h"
#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/TaVector4.h"
#include "properties/TaPropertyNumberText.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QTreeWidgetItem>
#include <QWidget>

class QColorDialog;
class QLineEdit;
class QTaPropertyList;
class QTaPropertyListVector;
class Ui_PropertyListColorWidget;
class Ui_colorSliderLineEditWidget;

// A row that is also a Qt object (to filter its editor's events and carry
// dynamic properties), made under the tree (a top-level row) or under a
// parent row.
class QTaPropertyListRow : public QObject, public QTreeWidgetItem
{
    Q_OBJECT
public:
    explicit QTaPropertyListRow(QTreeWidget* tree) : QTreeWidgetItem(tree) {}
    explicit QTaPropertyListRow(QTreeWidgetItem* parent) : QTreeWidgetItem(parent) {}
    void Release() {}
};

// A group header: the rows after it, up to the next group, are its children.
class QTaPropertyListGroup : public QTaPropertyListRow
{
    Q_OBJECT
public:
    using QTaPropertyListRow::QTaPropertyListRow;
    // Bold name on grey, spanning both columns, expanded.
    void Initialize(const QString& name, const CTaArray<CTaReflectionInformation>& infos,
                    const CTaArray<void*>& objects);
    // Appends the row to the children and adds it as child item.
    void AddPropertyChild(QTreeWidgetItem* item);
    const CTaArray<QTreeWidgetItem*>& GetChildren() const { return m_aChildren; }

private:
    CTaArray<QTreeWidgetItem*> m_aChildren;
};

// What the float, int and string line-edit rows share: the line edit, the
// need-to-push flag, the undefined mark and the edit protocol of focus-in,
// keys and focus-out.
class QTaPropertyListLineEditRow : public QTaPropertyListRow
{
    Q_OBJECT
public:
    using QTaPropertyListRow::QTaPropertyListRow;
    QLineEdit* GetLineEdit() const { return m_pLineEdit; }
    bool IsEmpty() const;
    void Clear();
    void SetParent(QTaPropertyListVector* vector) { m_pVector = vector; }
    QTaPropertyListVector* GetParentVector() const { return m_pVector; }
    bool IsUndefined() const { return m_bUndefined; }
    void SetUndefined(bool undefined) { m_bUndefined = undefined; }
    bool IsNeedToPush() const { return m_bNeedToPush; }
    void SetNeedToPush(bool needToPush) { m_bNeedToPush = needToPush; }
    // The text parses (always for strings).
    virtual bool IsPushable() const = 0;
    // The list filled the row: what it shows now is the objects' value.
    void MarkFilled();
    // The user typed into the row, or its text differs from the filled one.
    bool IsChangedSinceFill() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Creates the line edit under the tree, places it in column 1 and gives
    // it the dynamic properties.
    void CreateLineEdit(QTaPropertyList* list, const char* objectName, const QString& text,
                        const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects,
                        const QVariant& item);
    // Kind-specific parts of the protocol.
    virtual void RememberFocusIn() = 0;
    virtual void RestoreFocusIn() = 0;
    virtual bool IsChangedSinceFocusIn() const = 0;
    // The value carrier ApplyValue gets: the vector row for a component.
    virtual void* GetCarrier() = 0;

    QTaPropertyList* m_pList = nullptr;
    QLineEdit* m_pLineEdit = nullptr;
    bool m_bNeedToPush = true;
    QTaPropertyListVector* m_pVector = nullptr;
    bool m_bUndefined = false;
    QString m_textAtFill;
    bool m_bEdited = false;
};

class QTaPropertyListFloatLineEdit : public QTaPropertyListLineEditRow
{
    Q_OBJECT
public:
    using QTaPropertyListLineEditRow::QTaPropertyListLineEditRow;
    // Column 0: "X", "Y", "Z" or "W" for component 0..3, else the name; the
    // line edit "floatLineEdit" shows the value with `precision` decimals and
    // accepts one number (properties/TaPropertyNumberText.h). Minimum and
    // maximum are not enforced.
    void Initialize(QTaPropertyList* list, const QString& name, float value, float minimum, float maximum,
                    int precision, const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects,
                    int component);
    // Four decimals.
    void SetValue(float value);
    // The value the text stands for (float range, four decimals); 0 when the
    // text is not one number.
    float GetValue() const;
    bool IsPushable() const override;

protected:
    void RememberFocusIn() override;
    void RestoreFocusIn() override;
    bool IsChangedSinceFocusIn() const override;
    void* GetCarrier() override;

private:
    float m_fValueAtFocusIn = 0.0f;
    QString m_textAtFocusIn;
};

class QTaPropertyListIntLineEdit : public QTaPropertyListLineEditRow
{
    Q_OBJECT
public:
    using QTaPropertyListLineEditRow::QTaPropertyListLineEditRow;
    // The line edit "IntLineEdit", decimal, accepting one whole number; values
    // are clamped to [minimum, maximum] when minimum < maximum, else to the
    // int range.
    void Initialize(QTaPropertyList* list, const QString& name, int value, int minimum, int maximum,
                    const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    // The same row for a uint member: no minus, clamped to 0..4294967295.
    void InitializeUnsigned(QTaPropertyList* list, const QString& name, uint32_t value,
                            const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    void SetValue(int64_t value);
    // The value the text stands for, clamped to the row's range; 0 when the
    // text is not one whole number.
    int64_t GetValue() const;
    bool IsPushable() const override;

protected:
    void RememberFocusIn() override;
    void RestoreFocusIn() override;
    bool IsChangedSinceFocusIn() const override;
    void* GetCarrier() override { return this; }

private:
    int64_t m_iValueAtFocusIn = 0;
    ETaPropertyNumber m_eKind = ETaPropertyNumber::e_int;
    int64_t m_iMinimum = INT32_MIN;
    int64_t m_iMaximum = INT32_MAX;
};

class QTaPropertyListStringLineEdit : public QTaPropertyListLineEditRow
{
    Q_OBJECT
public:
    using QTaPropertyListLineEditRow::QTaPropertyListLineEditRow;
    // The line edit "StringLineEdit".
    void Initialize(QTaPropertyList* list, const QString& name, const TTaString<char>& value,
                    const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    void SetValue(const TTaString<char>& value);
    void SetValue(const TTaString<wchar_t>& value);
    TTaString<char> GetValue() const;
    TTaString<wchar_t> GetValueAsWString() const;
    bool IsPushable() const override { return true; }

protected:
    void RememberFocusIn() override;
    void RestoreFocusIn() override;
    bool IsChangedSinceFocusIn() const override;
    void* GetCarrier() override { return this; }

private:
    TTaString<char> m_textAtFocusIn;
};

// A read-only text.
class QTaPropertyListStringLabel : public QTaPropertyListRow
{
    Q_OBJECT
public:
    using QTaPropertyListRow::QTaPropertyListRow;
    void Initialize(QTaPropertyList* list, const QString& name, const TTaString<char>& value,
                    const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    void SetValue(const TTaString<char>& value);
    // Through UTF-8.
    void SetValue(const TTaString<wchar_t>& value);
    TTaString<char> GetValue() const;
    bool IsEmpty() const;
    void Clear();
    void SetParent(QTaPropertyListVector* vector) { m_pVector = vector; }
    QLabel* GetLabel() const { return m_pLabel; }

private:
    QTaPropertyList* m_pList = nullptr;
    QLabel* m_pLabel = nullptr;
    QTaPropertyListVector* m_pVector = nullptr;
};

class QTaPropertyListCheckBoxWidget : public QCheckBox
{
    Q_OBJECT
public:
    // Qt's values.
    enum ECheckState
    {
        e_unchecked = 0,
        e_partially_checked = 1,
        e_checked = 2,
    };
    explicit QTaPropertyListCheckBoxWidget(QWidget* parent = nullptr) : QCheckBox(parent) {}
    // Checkable, tristate, checked when value is true.
    void Initialize(QTaPropertyList* list, const QString& objectName, bool value,
                    const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    void Release() {}
    void SetValue(ECheckState state) { setCheckState(static_cast<Qt::CheckState>(state)); }
    ECheckState GetValue() const { return static_cast<ECheckState>(checkState()); }
    bool IsUndefined() const { return m_bUndefined; }
    void SetUndefined(bool undefined) { m_bUndefined = undefined; }
    void MarkFilled() { m_stateAtFill = checkState(); }
    bool IsChangedSinceFill() const { return checkState() != m_stateAtFill; }

protected:
    // A click: checked becomes unchecked, anything else checked; then the
    // edit starts, ends as a change and the value is written.
    void nextCheckState() override;

private:
    QTaPropertyList* m_pList = nullptr;
    bool m_bUndefined = false;
    Qt::CheckState m_stateAtFill = Qt::Unchecked;
};

class QTaPropertyListCheckBox : public QTaPropertyListRow
{
    Q_OBJECT
public:
    using QTaPropertyListRow::QTaPropertyListRow;
    void Initialize(QTaPropertyList* list, const QString& name, bool value,
                    const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    QTaPropertyListCheckBoxWidget* GetCheckBoxWidget() const { return m_pWidget; }

private:
    QTaPropertyList* m_pList = nullptr;
    QTaPropertyListCheckBoxWidget* m_pWidget = nullptr;
};

// Enumerations, resources and object references: one entry per name; a blank
// entry at index 0 while the objects disagree.
class QTaPropertyListComboBoxWidget : public QComboBox
{
    Q_OBJECT
public:
    explicit QTaPropertyListComboBoxWidget(QWidget* parent = nullptr) : QComboBox(parent) {}
    void Initialize(QTaPropertyList* list, const QString& objectName, const TTaString<char>& value,
                    const CTaArray<TTaString<char>>& entries, const CTaArray<CTaReflectionInformation>& infos,
                    const CTaArray<void*>& objects);
    void Release() {}
    // Stores and returns the current text.
    TTaString<char> GetValue();
    // Selects the first entry equal to value (exact); no change when none.
    void SetValue(const TTaString<char>& value);
    void SetBiggestText(const TTaString<char>& text) { m_biggestText = text; }
    const TTaString<char>& GetBiggestText() const { return m_biggestText; }
    bool IsUndefined() const { return m_bUndefined; }
    void SetUndefined(bool undefined) { m_bUndefined = undefined; }
    bool IsEditOpen() const { return m_iStartIndex != -1; }
    void MarkFilled() { m_textAtFill = currentText(); }
    bool IsChangedSinceFill() const { return currentText() != m_textAtFill; }

    void showPopup() override;
    void hidePopup() override;

public Q_SLOTS:
    void slotActivated(int iIndex);
    void slotHighlighted(int iIndex);
    void slotPressed(QModelIndex index);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // An edit is open and the entry differs from the one at its start.
    bool IsChanged() const;
    void OpenEdit();
    // Ends an open edit (nothing when none is open).
    void CloseEdit(bool changed);
    void Apply();

    QTaPropertyList* m_pList = nullptr;
    TTaString<char> m_value;
    TTaString<char> m_biggestText;
    bool m_bPopupShown = false;
    int m_iStartIndex = -1;
    bool m_bUndefined = false;
    QString m_textAtFill;
};

class QTaPropertyListComboBox : public QTaPropertyListRow
{
    Q_OBJECT
public:
    using QTaPropertyListRow::QTaPropertyListRow;
    void Initialize(QTaPropertyList* list, const QString& name, const TTaString<char>& value,
                    const CTaArray<TTaString<char>>& entries, const CTaArray<CTaReflectionInformation>& infos,
                    const CTaArray<void*>& objects);
    QTaPropertyListComboBoxWidget* GetComboBoxWidget() const { return m_pWidget; }

private:
    QTaPropertyList* m_pList = nullptr;
    QTaPropertyListComboBoxWidget* m_pWidget = nullptr;
};

class QTaPropertyListColor;

// The colour row's value column: a swatch button, the channels as text and
// the colour dialog the button opens.
class QTaPropertyListColorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QTaPropertyListColorWidget(QWidget* parent = nullptr);
    ~QTaPropertyListColorWidget() override;
    void Initialize(QTaPropertyListColor* row, const CTaArray<CTaReflectionInformation>& infos,
                    const CTaArray<void*>& objects);
    void Release() {}
    // The text and the button's style sheet.
    void SetValue(const CTaRGBA<float>& color);
    void UpdateValueText(const CTaRGBA<float>& color);
    void SetFormatDisplay(const TTaString<char>& format) { m_format = format; }
    // Nothing while the dialog shows.
    void OpenColorDialog();
    QColorDialog* GetColorDialog() const { return m_pDialog; }
    QString GetText() const;
    QWidget* GetColorButton() const;
    bool IsDialogEditOpen() const { return m_savedColor.r != -1.0f; }

public Q_SLOTS:
    void on_colorButton_pressed();
    void dialogColorSelected(QColor color);
    void ColorDialogFinished(int iResult);
    void DialogColorChanged(QColor color);

private:
    Ui_PropertyListColorWidget* m_pUi = nullptr;
    QColorDialog* m_pDialog = nullptr;
    TTaString<char> m_format;
    // Cleared when the row goes first (the widgets are deleted later).
    QPointer<QTaPropertyListColor> m_pRow;
    CTaRGBA<float> m_savedColor{-1.0f, -1.0f, -1.0f, -1.0f};
    // Set while the dialog is given the row's colour: that is no user change.
    bool m_bSettingDialog = false;
};

// One channel of a colour row: a slider and a spin box, 0 to 255.
class QTaPropertyListColorSliderLineEditWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QTaPropertyListColorSliderLineEditWidget(QWidget* parent = nullptr);
    ~QTaPropertyListColorSliderLineEditWidget() override;
    // objectName: "colorRed", "colorGreen", "colorBlue" or "colorAlpha".
    void Initialize(QTaPropertyListColor* row, const QString& objectName, int value,
                    const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    void Release() {}
    // The spin box, then the slider.
    void SetValue(int value);
    int GetValue() const;
    QWidget* GetSlider() const;
    QWidget* GetSpinBox() const;

public Q_SLOTS:
    void on_colorSlider_valueChanged(int iValue);
    void on_colorSpinBox_valueChanged(int iValue);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Ui_colorSliderLineEditWidget* m_pUi = nullptr;
    int m_iValueAtFocusIn = -1;
    QPointer<QTaPropertyListColor> m_pRow;
};

class QTaPropertyListColor : public QTaPropertyListRow
{
    Q_OBJECT
public:
    using QTaPropertyListRow::QTaPropertyListRow;
    void Initialize(QTaPropertyList* list, const QString& name, const CTaRGBA<float>& color,
                    const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects);
    const CTaRGBA<float>& GetColor() const { return m_color; }
    // The colour, the widget and the sliders (which may truncate channels to
    // multiples of 1/255); the undefined mark stays.
    void SetColor(const CTaRGBA<float>& color);
    void SetColorSliders(const CTaRGBA<float>& color);
    void SetColorRed(int value);
    void SetColorGreen(int value);
    void SetColorBlue(int value);
    void SetColorAlpha(int value);
    void UpdateValueText();
    // The list's ApplyValue with this row.
    void UpdatePropertiesToObject();
    QTaPropertyList* GetPropertyList() const { return m_pList; }
    bool IsUndefined() const { return m_bUndefined; }
    void SetUndefined(bool undefined) { m_bUndefined = undefined; }
    QTaPropertyListColorWidget* GetColorWidget() const { return m_pWidget; }
    // 0 red, 1 green, 2 blue, 3 alpha.
    QTaPropertyListColorSliderLineEditWidget* GetChannelWidget(int channel) const { return m_pChannels[channel]; }
    void MarkFilled() { m_colorAtFill = m_color; }
    bool IsChangedSinceFill() const { return m_color != m_colorAtFill; }

private:
    void SetChannel(float& channel, int value);

    QTaPropertyList* m_pList = nullptr;
    QTaPropertyListColorWidget* m_pWidget = nullptr;
    QTaPropertyListColorSliderLineEditWidget* m_pChannels[4] = {};
    QTreeWidgetItem* m_pChannelItems[4] = {};
    CTaRGBA<float> m_color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bUndefined = false;
    CTaRGBA<float> m_colorAtFill{1.0f, 1.0f, 1.0f, 1.0f};
};

// Vector2/3/4 and Euler angles: a summary in column 1 and one float row per
// component.
class QTaPropertyListVector : public QTreeWidgetItem
{
public:
    explicit QTaPropertyListVector(QTreeWidget* tree) : QTreeWidgetItem(tree) {}
    explicit QTaPropertyListVector(QTreeWidgetItem* parent) : QTreeWidgetItem(parent) {}
    virtual ~QTaPropertyListVector() = default;
    // Nothing beyond the name for a dimension other than 2, 3 or 4.
    void Initialize(QTaPropertyList* list, const QString& name, int dimension, float minimum, float maximum,
                    int precision, const CTaArray<CTaReflectionInformation>& infos, const CTaArray<void*>& objects,
                    float x, float y, float z, float w);
    void Release() {}
    int GetDimension() const { return m_iDimension; }
    void SetValueVector2(const CTaVector2& v);
    void SetValueVector3(const CTaVector3& v);
    void SetValueVector4(const CTaVector4& v);
    CTaVector2 GetValueVector2() const;
    CTaVector3 GetValueVector3() const;
    CTaVector4 GetValueVector4() const;
    // Null when the dimension has no such component.
    QTaPropertyListFloatLineEdit* GetFloatVectorX() const { return Component(0); }
    QTaPropertyListFloatLineEdit* GetFloatVectorY() const { return Component(1); }
    QTaPropertyListFloatLineEdit* GetFloatVectorZ() const { return Component(2); }
    QTaPropertyListFloatLineEdit* GetFloatVectorW() const { return Component(3); }
    QTaPropertyListFloatLineEdit* Component(int index) const
    {
        return index < m_aComponents.GetCount() ? m_aComponents[index] : nullptr;
    }
    // Column 1 from the format over the components (a cleared one reads 0).
    void UpdateValueText();
    void SetFormatDisplay(const TTaString<char>& format) { m_format = format; }

private:
    void SetComponents(const float* values, int count);

    int m_iDimension = 0;
    TTaString<char> m_format = "No format display";
    CTaArray<QTaPropertyListFloatLineEdit*> m_aComponents;
};
