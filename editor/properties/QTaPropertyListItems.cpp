/*
 * Builds the rows of the property tree and turns what the user does in their editors into edits. A
 * row puts an editor widget in column 1, and the bound objects and their informations travel on
 * that widget as dynamic properties, read back when an edit ends or a value is written. Input runs
 * from an event filter or Qt slot to BeginEdit, then to ApplyValue while the value changes, then
 * to EndEdit with a changed flag; labels take no part in this. Values coming from the objects
 * enter through the SetValue and SetColor methods. Rows must already sit in a tree when they are
 * initialized, because they ask treeWidget() for the place of their editor.
 */
#include "properties/QTaPropertyListItems.h"

#include "core/TaStringPrimitives.h"
#include "properties/QTaPropertyList.h"
#include "properties/TaPropertyNumberText.h"

#include "ui_QTaPropertyListColorSliderLineEditWidget.h"
#include "ui_QTaPropertyListColorWidget.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

namespace
{
bool PropertyKeyIsEscape(int key) { return key == Qt::Key_Escape; }
bool PropertyKeyIsReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A channel 0..255 as a fraction.
float PropertyChannelFraction(int value) { return static_cast<float>(value) * (1.0f / 255.0f); }
// Truncates and does not clamp: 0.5 gives 127.5 and so 127, 1.0 gives 255, and 2.0 gives 510. A
// caller that needs a single byte has to mask the result.
int PropertyChannelByte(float value) { return static_cast<int>(value * 255.0f); }

// The format's "%d" and "%0.Nf" conversions filled with the values in turn
// through QString::number, so that no process locale changes the text.
QString PropertyFormatNumbers(const char* format, const double* values, int count)
{
    // With "[ X :  %0.4f - Y : %0.4f ]" and the values 1.5 and 2 the result is "[ X :  1.5000 - Y
    // : 2.0000 ]". Text outside conversions is copied one char at a time as Latin-1, so formats
    // should stay plain ASCII.
    QString text;
    int next = 0;
    for (const char* p = format; *p; ++p)
    {
        if (*p != '%')
        {
            text += QLatin1Char(*p);
            continue;
        }
        if (p[1] == '%')
        {
            text += QLatin1Char('%');
            ++p;
            continue;
        }
        // Six decimals are the default when a conversion names no precision, as in printf.
        int precision = 6;
        const char* q = p + 1;
        // Flags and width are skipped without effect; just the digits after the dot count, so
        // "%0.4f" yields precision 4.
        while (*q && *q != '.' && *q != 'f' && *q != 'd')
            ++q;
        if (*q == '.')
        {
            precision = 0;
            for (++q; *q >= '0' && *q <= '9'; ++q)
                precision = precision * 10 + (*q - '0');
        }
        // A conversion that ends in neither f nor d stops the formatting, and the text built so
        // far is returned.
        if (*q != 'f' && *q != 'd')
            break;
        // A format with more conversions than values shows 0 for the surplus ones instead of
        // reading past the array.
        const double value = next < count ? values[next] : 0.0;
        ++next;
        // For "%d" the cast drops the fraction, so 127.9 prints as 127.
        text += *q == 'f' ? QString::number(value, 'f', precision) : QString::number(static_cast<qint64>(value));
        // Leaves p on the conversion letter; the loop's own increment then steps past it.
        p = q;
    }
    return text;
}

QString PropertyColorText(const TTaString<char>& format, const CTaRGBA<float>& c)
{
    // The array order r, g, b, a has to match the order of the conversions in the format, since
    // they are filled by position.
    const double channels[] = {double(PropertyChannelByte(c.r)), double(PropertyChannelByte(c.g)),
                               double(PropertyChannelByte(c.b)), double(PropertyChannelByte(c.a))};
    return PropertyFormatNumbers(format.GetText(), channels, 4);
}
} // namespace

// --- group -----------------------------------------------------------------

void QTaPropertyListGroup::Initialize(const QString& name, const CTaArray<CTaReflectionInformation>&,
                                      const CTaArray<void*>&)
{
    setText(0, name);
    setObjectName("propertListGroup");
    // Spanning and expanding are handled by the tree view, so both calls take effect only when the
    // group is already inside a tree.
    setFirstColumnSpanned(true);
    setExpanded(true);
    setBackground(0, QColor(153, 153, 153, 255));
    QFont bold = font(0);
    bold.setBold(true);
    setFont(0, bold);
}

void QTaPropertyListGroup::AddPropertyChild(QTreeWidgetItem* item)
{
    // The child is recorded twice: in the group's own array and in the tree, where addChild makes
    // this item its owner. The array therefore holds plain pointers that must not be deleted
    // through it.
    m_aChildren.Add(item);
    addChild(item);
}

// --- line-edit rows ----------------------------------------------------------

void QTaPropertyListLineEditRow::CreateLineEdit(QTaPropertyList* list, const char* objectName, const QString& text,
                                                const CTaArray<CTaReflectionInformation>& infos,
                                                const CTaArray<void*>& objects, const QVariant& item)
{
    // Shared set-up of the rows edited as text. The properties are attached before the event
    // filter is installed, because the filter reads the objects and informations from the line
    // edit on every event it sees. The tree takes ownership of the line edit in setItemWidget.
    // MarkFilled comes last so that the initial text counts as unchanged.
    m_pList = list;
    m_pLineEdit = new QLineEdit(treeWidget());
    m_pLineEdit->setObjectName(objectName);
    m_pLineEdit->setText(text);
    TaSetPropertyListProperties(m_pLineEdit, infos, objects, item);
    m_pLineEdit->installEventFilter(this);
    treeWidget()->setItemWidget(this, 1, m_pLineEdit);
    MarkFilled();
}

bool QTaPropertyListLineEditRow::IsEmpty() const { return m_pLineEdit->text().isEmpty(); }

void QTaPropertyListLineEditRow::Clear() { m_pLineEdit->clear(); }

// Empties the text but leaves the fill mark alone, so the row counts as changed until MarkFilled
// is called, unless it was filled empty.
void QTaPropertyListLineEditRow::MarkFilled()
{
    m_textAtFill = m_pLineEdit->text();
    m_bEdited = false;
}

// Either sign is enough: a key that reached the line edit, even if the text ended up the same, or
// a text that differs from the last fill, such as one set by code.
bool QTaPropertyListLineEditRow::IsChangedSinceFill() const
{
    return m_bEdited || m_pLineEdit->text() != m_textAtFill;
}

// Drives the whole edit of a text row: focus in opens it, each key may write the value, focus out
// closes it. The handled events are passed on by calling the line edit's event() directly and the
// filter returns true, otherwise Qt would deliver them a second time.
bool QTaPropertyListLineEditRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pLineEdit || !m_pList)
        return QObject::eventFilter(watched, event);
    // EndEdit and ApplyValue take non-const references, so they get local copies of the arrays
    // stored on the widget.
    CTaArray<void*> objects = TaGetPropertyListObjects(m_pLineEdit);
    CTaArray<CTaReflectionInformation> infos = TaGetPropertyListInfos(m_pLineEdit);
    switch (event->type())
    {
    case QEvent::FocusIn:
        // The starting value is remembered before the line edit or the owner reacts to the focus,
        // so that Escape and the changed test compare with the untouched value.
        RememberFocusIn();
        m_bNeedToPush = false;
        m_pLineEdit->event(event);
        m_pList->BeginEdit(m_pLineEdit);
        return true;
    case QEvent::KeyPress:
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (PropertyKeyIsEscape(key))
        {
            // The flag is false while an edit is open, so a second Escape does nothing. It is set
            // before focus moves, as setFocus runs the FocusOut case below before it returns.
            if (!m_bNeedToPush)
            {
                m_bNeedToPush = true;
                // The text must be back before EndEdit and before the focus change, because the
                // FocusOut case compares the current text with the remembered one.
                RestoreFocusIn();
                m_pList->EndEdit(this, false, objects, infos);
                if (QWidget* parent = m_pLineEdit->parentWidget())
                    parent->setFocus();
            }
            return true;
        }
        if (PropertyKeyIsReturn(key))
        {
            // Return needs no commit code of its own: taking the focus away triggers the FocusOut
            // case, which ends the edit.
            if (QWidget* parent = m_pLineEdit->parentWidget())
                parent->setFocus();
            return true;
        }
        // The line edit handles the key first; the vector summary and the write below read its
        // text and would otherwise lag one key behind.
        m_pLineEdit->event(event);
        m_bEdited = true;
        if (m_pVector)
            m_pVector->UpdateValueText();
        // Half-typed text that does not parse stays in the field and is not written; the objects
        // keep the last value that did parse. For a vector component the carrier is the vector
        // row, so all its components are written together.
        if (IsPushable())
            m_pList->ApplyValue(infos, objects, GetCarrier());
        return true;
    }
    case QEvent::FocusOut:
    {
        m_bNeedToPush = true;
        // Must be worked out before UpdateValues, which refills the field and would wipe out the
        // difference.
        const bool changed = IsChangedSinceFocusIn();
        QTaPropertyList* list = m_pList;
        list->EndEdit(this, changed, objects, infos);
        m_pLineEdit->event(event);
        // The edit is over: every row shows what its objects hold now (a
        // clamped value clamped, a text that did not parse replaced).
        list->UpdateValues();
        return true;
    }
    default:
        // Everything else reaches the line edit the usual way.
        return false;
    }
}

// --- float -------------------------------------------------------------------

void QTaPropertyListFloatLineEdit::Initialize(QTaPropertyList* list, const QString& name, float value, float, float,
                                              int precision, const CTaArray<CTaReflectionInformation>& infos,
                                              const CTaArray<void*>& objects, int component)
{
    // A component index from 0 to 3 labels the row X, Y, Z or W; with any other index it shows the
    // property's name. The two unnamed limits are not applied to the field.
    static const char* const components[] = {"X", "Y", "Z", "W"};
    setText(0, component >= 0 && component < 4 ? QString(components[component]) : name);
    CreateLineEdit(list, "floatLineEdit", TaPropertyFloatText(value, precision), infos, objects,
                   QVariant::fromValue(this));
    m_pLineEdit->setValidator(TaNewPropertyNumberValidator(ETaPropertyNumber::e_float, m_pLineEdit));
}

// Uses the default precision of TaPropertyFloatText, not the one passed to Initialize. The fill
// mark is not moved, so whoever refills the row has to call MarkFilled as well.
void QTaPropertyListFloatLineEdit::SetValue(float value) { m_pLineEdit->setText(TaPropertyFloatText(value)); }

// The parse result is dropped here, so a returned 0 may be a real zero or text that did not parse.
// IsPushable runs the same parse and tells the two apart.
float QTaPropertyListFloatLineEdit::GetValue() const
{
    float value = 0.0f;
    TaParsePropertyFloat(m_pLineEdit->text(), value);
    return value;
}

bool QTaPropertyListFloatLineEdit::IsPushable() const
{
    float value = 0.0f;
    return TaParsePropertyFloat(m_pLineEdit->text(), value);
}

// Keeps both forms: the text restores the field exactly as it was, the number decides whether the
// value changed.
void QTaPropertyListFloatLineEdit::RememberFocusIn()
{
    m_textAtFocusIn = m_pLineEdit->text();
    m_fValueAtFocusIn = GetValue();
}

void QTaPropertyListFloatLineEdit::RestoreFocusIn() { m_pLineEdit->setText(m_textAtFocusIn); }

bool QTaPropertyListFloatLineEdit::IsChangedSinceFocusIn() const
{
    const QString text = m_pLineEdit->text();
    qDebug("%s\t%s\n", text.toUtf8().constData(), m_textAtFocusIn.toUtf8().constData());
    // An undefined row is judged by its text, where an empty field means nothing was entered.
    // Other rows compare numbers, so changing "1.5" to "1.50" is no change.
    if (m_bUndefined)
        return !text.isEmpty() && text != m_textAtFocusIn;
    return GetValue() != m_fValueAtFocusIn;
}

// The row has more than one base class, so the address can depend on the type it is cast from.
// Whoever receives this void* must cast it back to exactly the vector or float row class used
// here.
void* QTaPropertyListFloatLineEdit::GetCarrier()
{
    return m_pVector ? static_cast<void*>(m_pVector) : static_cast<void*>(this);
}

// --- int -----------------------------------------------------------------------

void QTaPropertyListIntLineEdit::Initialize(QTaPropertyList* list, const QString& name, int value, int minimum,
                                            int maximum, const CTaArray<CTaReflectionInformation>& infos,
                                            const CTaArray<void*>& objects)
{
    setText(0, name);
    m_eKind = ETaPropertyNumber::e_int;
    // A range counts only when the minimum is below the maximum: 0 and 10 give 0..10, while 0 and
    // 0, or swapped limits, open the full 32-bit range. The limits are used when the text is
    // parsed.
    m_iMinimum = minimum < maximum ? minimum : INT32_MIN;
    m_iMaximum = minimum < maximum ? maximum : INT32_MAX;
    CreateLineEdit(list, "IntLineEdit", QString::number(value), infos, objects, QVariant::fromValue(this));
    m_pLineEdit->setValidator(TaNewPropertyNumberValidator(m_eKind, m_pLineEdit));
}

void QTaPropertyListIntLineEdit::InitializeUnsigned(QTaPropertyList* list, const QString& name, uint32_t value,
                                                    const CTaArray<CTaReflectionInformation>& infos,
                                                    const CTaArray<void*>& objects)
{
    setText(0, name);
    // Shares the class with the signed row: the kind chosen here selects the parse rules and the
    // validator, and the limits cover the whole unsigned range.
    m_eKind = ETaPropertyNumber::e_uint;
    m_iMinimum = 0;
    m_iMaximum = UINT32_MAX;
    CreateLineEdit(list, "IntLineEdit", QString::number(value), infos, objects, QVariant::fromValue(this));
    m_pLineEdit->setValidator(TaNewPropertyNumberValidator(m_eKind, m_pLineEdit));
}

void QTaPropertyListIntLineEdit::SetValue(int64_t value) { m_pLineEdit->setText(QString::number(value)); }

// 64 bits signed hold both kinds without loss, from -2147483648 for int up to 4294967295 for
// unsigned.
int64_t QTaPropertyListIntLineEdit::GetValue() const
{
    int64_t value = 0;
    TaParsePropertyInteger(m_pLineEdit->text(), m_eKind, m_iMinimum, m_iMaximum, value);
    return value;
}

bool QTaPropertyListIntLineEdit::IsPushable() const
{
    int64_t value = 0;
    return TaParsePropertyInteger(m_pLineEdit->text(), m_eKind, m_iMinimum, m_iMaximum, value);
}

void QTaPropertyListIntLineEdit::RememberFocusIn() { m_iValueAtFocusIn = GetValue(); }

// Goes through the number, not the text, so a field that read "007" at focus in comes back as "7".
void QTaPropertyListIntLineEdit::RestoreFocusIn() { SetValue(m_iValueAtFocusIn); }

bool QTaPropertyListIntLineEdit::IsChangedSinceFocusIn() const { return GetValue() != m_iValueAtFocusIn; }

// --- string line edit ---------------------------------------------------------

void QTaPropertyListStringLineEdit::Initialize(QTaPropertyList* list, const QString& name,
                                               const TTaString<char>& value,
                                               const CTaArray<CTaReflectionInformation>& infos,
                                               const CTaArray<void*>& objects)
{
    setText(0, name);
    CreateLineEdit(list, "StringLineEdit", QString::fromUtf8(value.GetText()), infos, objects,
                   QVariant::fromValue(this));
}

void QTaPropertyListStringLineEdit::SetValue(const TTaString<char>& value)
{
    m_pLineEdit->setText(QString::fromUtf8(value.GetText()));
}

void QTaPropertyListStringLineEdit::SetValue(const TTaString<wchar_t>& value)
{
    m_pLineEdit->setText(QString::fromWCharArray(value.GetText()));
}

TTaString<char> QTaPropertyListStringLineEdit::GetValue() const
{
    return TTaString<char>(m_pLineEdit->text().toUtf8().constData());
}

TTaString<wchar_t> QTaPropertyListStringLineEdit::GetValueAsWString() const
{
    // toWCharArray writes no terminator, hence one extra slot. It returns the units written, which
    // can be fewer than size() where wchar_t is 32 bits and a surrogate pair becomes one unit. For
    // "ab" there are 3 slots, the count is 2 and slot 2 is the terminator.
    const QString text = m_pLineEdit->text();
    std::vector<wchar_t> units(static_cast<size_t>(text.size()) + 1, 0);
    const int count = text.toWCharArray(units.data());
    units[static_cast<size_t>(count)] = 0;
    return TTaString<wchar_t>(units.data());
}

void QTaPropertyListStringLineEdit::RememberFocusIn() { m_textAtFocusIn = GetValue(); }

void QTaPropertyListStringLineEdit::RestoreFocusIn() { SetValue(m_textAtFocusIn); }

// The comparison is on the UTF-8 text, so any difference counts, including case and spaces.
bool QTaPropertyListStringLineEdit::IsChangedSinceFocusIn() const { return !(GetValue() == m_textAtFocusIn); }

// --- string label ---------------------------------------------------------------

void QTaPropertyListStringLabel::Initialize(QTaPropertyList* list, const QString& name, const TTaString<char>& value,
                                            const CTaArray<CTaReflectionInformation>& infos,
                                            const CTaArray<void*>& objects)
{
    // A read-only row: no event filter is installed, so it starts no edits. It still carries the
    // properties like the editable rows.
    m_pList = list;
    setText(0, name);
    m_pLabel = new QLabel(treeWidget());
    m_pLabel->setObjectName("StringLabel");
    m_pLabel->setText(QString::fromUtf8(value.GetText()));
    TaSetPropertyListProperties(m_pLabel, infos, objects, QVariant::fromValue(this));
    treeWidget()->setItemWidget(this, 1, m_pLabel);
}

void QTaPropertyListStringLabel::SetValue(const TTaString<char>& value)
{
    m_pLabel->setText(QString::fromUtf8(value.GetText()));
}

void QTaPropertyListStringLabel::SetValue(const TTaString<wchar_t>& value)
{
    // Two passes: the first, with no buffer, only measures the UTF-8 length; the second writes
    // into a buffer with one more byte for the terminator. The length is then given to fromUtf8
    // explicitly.
    const int32_t bytes = taEncodeUCS2ToUTF8(value.GetText(), nullptr, -1);
    std::vector<char> utf8(static_cast<size_t>(bytes) + 1, 0);
    taEncodeUCS2ToUTF8(value.GetText(), utf8.data(), bytes + 1);
    m_pLabel->setText(QString::fromUtf8(utf8.data(), bytes));
}

TTaString<char> QTaPropertyListStringLabel::GetValue() const
{
    return TTaString<char>(m_pLabel->text().toUtf8().constData());
}

bool QTaPropertyListStringLabel::IsEmpty() const { return m_pLabel->text().isEmpty(); }

void QTaPropertyListStringLabel::Clear() { m_pLabel->clear(); }

// --- check box ----------------------------------------------------------------------

void QTaPropertyListCheckBoxWidget::Initialize(QTaPropertyList* list, const QString& objectName, bool value,
                                               const CTaArray<CTaReflectionInformation>& infos,
                                               const CTaArray<void*>& objects)
{
    m_pList = list;
    setObjectName(objectName);
    setCheckable(true);
    // The third state lets code show a partly checked box. Clicks do not lead there, since
    // nextCheckState is overridden.
    setTristate(true);
    setCheckState(value ? Qt::Checked : Qt::Unchecked);
    MarkFilled();
    (void)infos;
    (void)objects;
}

// Qt calls this on a click. Checked becomes unchecked, and both unchecked and partly checked
// become checked, so the state differs after each click and changed is passed as true without a
// comparison. A click is a complete edit: it is opened and closed right here.
void QTaPropertyListCheckBoxWidget::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    m_bUndefined = false;
    if (!m_pList)
        return;
    CTaArray<void*> objects = TaGetPropertyListObjects(this);
    CTaArray<CTaReflectionInformation> infos = TaGetPropertyListInfos(this);
    m_pList->BeginEdit(this);
    m_pList->EndEdit(this, true, objects, infos);
    m_pList->ApplyValue(infos, objects, this);
}

void QTaPropertyListCheckBox::Initialize(QTaPropertyList* list, const QString& name, bool value,
                                         const CTaArray<CTaReflectionInformation>& infos,
                                         const CTaArray<void*>& objects)
{
    m_pList = list;
    setText(0, name);
    setObjectName(name);
    m_pWidget = new QTaPropertyListCheckBoxWidget;
    m_pWidget->Initialize(list, "propertyListCheckBox", value, infos, objects);
    // Set on the inner widget and not only known to the row, because nextCheckState reads the
    // objects and informations from itself.
    TaSetPropertyListProperties(m_pWidget, infos, objects, QVariant::fromValue(this));
    treeWidget()->setItemWidget(this, 1, m_pWidget);
}

// --- combo box ---------------------------------------------------------------------------

void QTaPropertyListComboBoxWidget::Initialize(QTaPropertyList* list, const QString& objectName,
                                               const TTaString<char>&, const CTaArray<TTaString<char>>& entries,
                                               const CTaArray<CTaReflectionInformation>&, const CTaArray<void*>&)
{
    // The initial value is not selected here: the first entry stays current until SetValue picks
    // another.
    m_pList = list;
    setObjectName(objectName);
    setEditable(false);
    for (const TTaString<char>& entry : entries)
        addItem(QString::fromUtf8(entry.GetText()));
    // Without entries a single blank item is added, so the box still has a current item.
    if (entries.IsEmpty())
        addItem(QString());
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &QTaPropertyListComboBoxWidget::slotActivated);
    connect(this, QOverload<int>::of(&QComboBox::highlighted), this,
            &QTaPropertyListComboBoxWidget::slotHighlighted);
    connect(view(), &QAbstractItemView::pressed, this, &QTaPropertyListComboBoxWidget::slotPressed);
    MarkFilled();
}

TTaString<char> QTaPropertyListComboBoxWidget::GetValue()
{
    m_value = TTaString<char>(currentText().toUtf8().constData());
    return m_value;
}

// The first entry with exactly this text wins. A value that matches no entry leaves both the
// selection and the cached value as they were. Selecting by code does not emit activated, so
// filling the row does not write to the objects.
void QTaPropertyListComboBoxWidget::SetValue(const TTaString<char>& value)
{
    const QString text = QString::fromUtf8(value.GetText());
    for (int i = 0; i < count(); ++i)
    {
        if (itemText(i) == text)
        {
            setCurrentIndex(i);
            m_value = value;
            return;
        }
    }
}

// A start index of -1 means no edit is open. Texts are compared, not indices, so moving between
// two entries with the same text is no change.
bool QTaPropertyListComboBoxWidget::IsChanged() const
{
    return m_iStartIndex != -1 && currentText() != itemText(m_iStartIndex);
}

void QTaPropertyListComboBoxWidget::OpenEdit()
{
    m_iStartIndex = currentIndex();
    if (m_pList)
        m_pList->BeginEdit(this);
}

// Closing is harmless when no edit is open, which lets the popup, key, focus and leave handlers
// all call it while the owner hears one end per start. The index is reset before EndEdit, so a
// focus change made by the owner finds the edit already closed. Callers evaluate IsChanged before
// the call, while the start index is still there.
void QTaPropertyListComboBoxWidget::CloseEdit(bool changed)
{
    if (m_iStartIndex == -1)
        return;
    m_iStartIndex = -1;
    if (!m_pList)
        return;
    CTaArray<void*> objects = TaGetPropertyListObjects(this);
    CTaArray<CTaReflectionInformation> infos = TaGetPropertyListInfos(this);
    m_pList->EndEdit(this, changed, objects, infos);
}

void QTaPropertyListComboBoxWidget::Apply()
{
    if (!m_pList)
        return;
    CTaArray<void*> objects = TaGetPropertyListObjects(this);
    CTaArray<CTaReflectionInformation> infos = TaGetPropertyListInfos(this);
    m_pList->ApplyValue(infos, objects, this);
}

void QTaPropertyListComboBoxWidget::showPopup()
{
    // Wheel steps or keys may have left an edit open; it is finished first so that the popup gets
    // an edit of its own.
    CloseEdit(IsChanged());
    OpenEdit();
    view()->setMinimumWidth(fontMetrics().horizontalAdvance(QString::fromUtf8(m_biggestText.GetText())) + 10);
    // Set before the popup appears, because the popup takes focus and mouse from the box, and the
    // focus-out and leave handlers would otherwise close the edit just opened.
    m_bPopupShown = true;
    QComboBox::showPopup();
}

void QTaPropertyListComboBoxWidget::hidePopup()
{
    CloseEdit(IsChanged());
    m_bPopupShown = false;
    QComboBox::hidePopup();
}

// Moving through the open list previews each entry in the objects. The entry is made current first
// because Apply writes the current text; as a result IsChanged also sees the highlighted entry.
void QTaPropertyListComboBoxWidget::slotHighlighted(int iIndex)
{
    m_bUndefined = false;
    setCurrentIndex(iIndex);
    Apply();
}

void QTaPropertyListComboBoxWidget::slotActivated(int)
{
    m_bUndefined = false;
    Apply();
}

// A press in the list ends the edit at once. The hidePopup that follows finds no edit open and
// reports nothing more.
void QTaPropertyListComboBoxWidget::slotPressed(QModelIndex)
{
    m_bUndefined = false;
    Apply();
    CloseEdit(IsChanged());
}

void QTaPropertyListComboBoxWidget::wheelEvent(QWheelEvent* event)
{
    // The first wheel step opens the edit and later steps join it, until focus or mouse leaves the
    // box. The steps themselves reach the objects through activated and slotActivated.
    if (m_iStartIndex == -1)
        OpenEdit();
    QComboBox::wheelEvent(event);
    // Accepting the event keeps the wheel from scrolling the tree as well.
    event->accept();
}

void QTaPropertyListComboBoxWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (PropertyKeyIsEscape(key))
    {
        if (m_iStartIndex != -1)
        {
            // Back to the entry at the start, not written: the owner's undo
            // puts the objects' values back.
            setCurrentIndex(m_iStartIndex);
            // The focus change runs focusOutEvent, which may already close the edit. That is why
            // the index is put back first: IsChanged is then false, and the CloseEdit below finds
            // nothing left to do.
            if (parentWidget())
                parentWidget()->setFocus();
            CloseEdit(false);
        }
        return;
    }
    if (PropertyKeyIsReturn(key))
    {
        // Closed explicitly before the focus moves, so the focus-out handler has nothing left to
        // report.
        CloseEdit(IsChanged());
        if (parentWidget())
            parentWidget()->setFocus();
        return;
    }
    if (m_iStartIndex == -1)
        OpenEdit();
    QComboBox::keyPressEvent(event);
}

void QTaPropertyListComboBoxWidget::focusOutEvent(QFocusEvent*)
{
    if (!m_bPopupShown)
        CloseEdit(IsChanged());
}

// Leaving with the mouse also ends an edit, so a run of wheel steps is closed even though focus
// never changed. While the popup is open, hidePopup is in charge instead.
void QTaPropertyListComboBoxWidget::leaveEvent(QEvent* event)
{
    if (!m_bPopupShown)
        CloseEdit(IsChanged());
    QComboBox::leaveEvent(event);
}

void QTaPropertyListComboBox::Initialize(QTaPropertyList* list, const QString& name, const TTaString<char>& value,
                                         const CTaArray<TTaString<char>>& entries,
                                         const CTaArray<CTaReflectionInformation>& infos,
                                         const CTaArray<void*>& objects)
{
    m_pList = list;
    setText(0, name);
    setObjectName(name);
    m_pWidget = new QTaPropertyListComboBoxWidget;
    m_pWidget->Initialize(list, "propertyListComboBox", value, entries, infos, objects);
    TaSetPropertyListProperties(m_pWidget, infos, objects, QVariant::fromValue(this));
    treeWidget()->setItemWidget(this, 1, m_pWidget);
}

// --- colour -----------------------------------------------------------------------------------

QTaPropertyListColorWidget::QTaPropertyListColorWidget(QWidget* parent)
    : QWidget(parent), m_pUi(new Ui_PropertyListColorWidget)
{
    m_pUi->setupUi(this);
}

// The form object is no QObject and has no parent to delete it; the widgets it points to are
// children of this widget and go with it.
QTaPropertyListColorWidget::~QTaPropertyListColorWidget() { delete m_pUi; }

void QTaPropertyListColorWidget::Initialize(QTaPropertyListColor* row, const CTaArray<CTaReflectionInformation>& infos,
                                            const CTaArray<void*>& objects)
{
    m_pRow = row;
    m_pDialog = new QColorDialog(this);
    m_pDialog->setObjectName("propertyColorDialog");
    m_pDialog->setOption(QColorDialog::ShowAlphaChannel, true);
    // The widget dialog: a desktop's own dialog reports no live changes.
    m_pDialog->setOption(QColorDialog::DontUseNativeDialog, true);
    // Live changes and the closing of the dialog arrive through these two connections; the
    // accepted colour comes through the slot named in OpenColorDialog.
    connect(m_pDialog, &QColorDialog::currentColorChanged, this, &QTaPropertyListColorWidget::DialogColorChanged);
    connect(m_pDialog, &QDialog::finished, this, &QTaPropertyListColorWidget::ColorDialogFinished);
    TaSetPropertyListProperties(this, infos, objects, QVariant::fromValue(row));
    SetFormatDisplay("[ R :  %d - G : %d - B : %d - A : %d]");
}

void QTaPropertyListColorWidget::SetValue(const CTaRGBA<float>& color)
{
    UpdateValueText(color);
    char style[64];
    // The mask keeps each channel at two hex digits: the colour 1.0, 0.5, 0.0 becomes #ff7f00.
    // Alpha appears only in the text, not on the button.
    std::snprintf(style, sizeof(style), "background-color: #%02x%02x%02x", PropertyChannelByte(color.r) & 0xFF,
                  PropertyChannelByte(color.g) & 0xFF, PropertyChannelByte(color.b) & 0xFF);
    m_pUi->colorButton->setStyleSheet(QString::fromUtf8(style));
}

void QTaPropertyListColorWidget::UpdateValueText(const CTaRGBA<float>& color)
{
    m_pUi->colorLabel->setText(PropertyColorText(m_format, color));
}

QString QTaPropertyListColorWidget::GetText() const { return m_pUi->colorLabel->text(); }

QWidget* QTaPropertyListColorWidget::GetColorButton() const { return m_pUi->colorButton; }

void QTaPropertyListColorWidget::on_colorButton_pressed() { OpenColorDialog(); }

void QTaPropertyListColorWidget::OpenColorDialog()
{
    // A second press while the dialog is open must not start another edit or overwrite the saved
    // colour.
    if (!m_pDialog || !m_pRow || m_pDialog->isVisible())
        return;
    if (QTaPropertyList* list = m_pRow->GetPropertyList())
        list->BeginEdit(this);
    // The exact colour before any change; ColorDialogFinished compares with it and restores it on
    // cancel.
    m_savedColor = m_pRow->GetColor();
    m_pDialog->open(this, SLOT(dialogColorSelected(QColor)));
    const CTaRGBA<float>& c = m_savedColor;
    // Handing the dialog the row's colour is no change of the user's: the
    // objects keep their exact values until the dialog reports one.
    m_bSettingDialog = true;
    // The dialog gets whole bytes: a channel of 0.3 becomes 76, which would come back as about
    // 0.298. The flag makes DialogColorChanged ignore this call.
    m_pDialog->setCurrentColor(QColor(PropertyChannelByte(c.r), PropertyChannelByte(c.g), PropertyChannelByte(c.b), PropertyChannelByte(c.a)));
    m_bSettingDialog = false;
}

void QTaPropertyListColorWidget::DialogColorChanged(QColor color)
{
    if (m_bSettingDialog || !m_pRow)
        return;
    m_pRow->SetColor(CTaRGBA<float>(PropertyChannelFraction(color.red()), PropertyChannelFraction(color.green()),
                                    PropertyChannelFraction(color.blue()), PropertyChannelFraction(color.alpha())));
    // The row follows the dialog in any case, but the objects are written only while the dialog's
    // edit is open.
    if (IsDialogEditOpen())
        m_pRow->UpdatePropertiesToObject();
}

// Bound by name through SLOT() in OpenColorDialog, so a rename must change that string too; the
// compiler does not check it.
void QTaPropertyListColorWidget::dialogColorSelected(QColor color)
{
    if (!m_pRow)
        return;
    m_pRow->SetColor(CTaRGBA<float>(PropertyChannelFraction(color.red()), PropertyChannelFraction(color.green()),
                                    PropertyChannelFraction(color.blue()), PropertyChannelFraction(color.alpha())));
    m_pRow->UpdatePropertiesToObject();
}

void QTaPropertyListColorWidget::ColorDialogFinished(int iResult)
{
    if (!m_pRow)
        return;
    bool changed = false;
    // A result of 0 is a rejected dialog. Live changes have already reached the objects, so the
    // saved colour is put back and written, and the edit ends unchanged.
    if (iResult != 0)
        changed = m_savedColor != m_pRow->GetColor();
    else
    {
        m_pRow->SetColor(m_savedColor);
        m_pRow->UpdatePropertiesToObject();
    }
    if (QTaPropertyList* list = m_pRow->GetPropertyList())
    {
        CTaArray<void*> objects = TaGetPropertyListObjects(this);
        CTaArray<CTaReflectionInformation> infos = TaGetPropertyListInfos(this);
        list->EndEdit(this, changed, objects, infos);
    }
    // A colour outside 0..1 cannot equal one from the dialog, so the old start colour is not
    // mistaken for a current one. It is reset only after the comparison and the restore above.
    m_savedColor = CTaRGBA<float>(-1.0f, -1.0f, -1.0f, -1.0f);
}

QTaPropertyListColorSliderLineEditWidget::QTaPropertyListColorSliderLineEditWidget(QWidget* parent)
    : QWidget(parent), m_pUi(new Ui_colorSliderLineEditWidget)
{
    m_pUi->setupUi(this);
}

QTaPropertyListColorSliderLineEditWidget::~QTaPropertyListColorSliderLineEditWidget() { delete m_pUi; }

void QTaPropertyListColorSliderLineEditWidget::Initialize(QTaPropertyListColor* row, const QString& objectName, int,
                                                          const CTaArray<CTaReflectionInformation>& infos,
                                                          const CTaArray<void*>& objects)
{
    m_pRow = row;
    setObjectName(objectName);
    // Renaming is possible only after setupUi, which ran in the constructor and connected the
    // on_... slots by the names from the form. The widget's own object name is not just a label:
    // the slider slot picks the channel by it.
    m_pUi->colorSpinBox->setObjectName(objectName + "LineEdit");
    m_pUi->colorSlider->setObjectName(objectName + "Slider");
    for (QWidget* control : {static_cast<QWidget*>(m_pUi->colorSpinBox), static_cast<QWidget*>(m_pUi->colorSlider)})
    {
        TaSetPropertyListProperties(control, infos, objects, QVariant::fromValue(row));
        control->installEventFilter(this);
    }
}

void QTaPropertyListColorSliderLineEditWidget::SetValue(int value)
{
    m_pUi->colorSpinBox->setValue(value);
    m_pUi->colorSlider->setValue(value);
}

int QTaPropertyListColorSliderLineEditWidget::GetValue() const { return m_pUi->colorSlider->value(); }

QWidget* QTaPropertyListColorSliderLineEditWidget::GetSlider() const { return m_pUi->colorSlider; }

QWidget* QTaPropertyListColorSliderLineEditWidget::GetSpinBox() const { return m_pUi->colorSpinBox; }

// The one path from a control to the colour. A spin box change moves the slider first and arrives
// here: 128 typed in the box sets the slider to 128, and the row's channel becomes 128/255, about
// 0.502. The inequality tests in both slots stop the two controls from calling each other on and
// on.
void QTaPropertyListColorSliderLineEditWidget::on_colorSlider_valueChanged(int iValue)
{
    if (m_pUi->colorSpinBox->value() != iValue)
        m_pUi->colorSpinBox->setValue(iValue);
    if (!m_pRow)
        return;
    const QString channel = objectName();
    if (channel == "colorRed")
        m_pRow->SetColorRed(iValue);
    else if (channel == "colorGreen")
        m_pRow->SetColorGreen(iValue);
    else if (channel == "colorBlue")
        m_pRow->SetColorBlue(iValue);
    else if (channel == "colorAlpha")
        m_pRow->SetColorAlpha(iValue);
    // Without an open edit the value came from code, such as a refill of the row, and must not be
    // written back to the objects.
    if (m_iValueAtFocusIn != -1)
        m_pRow->UpdatePropertiesToObject();
}

void QTaPropertyListColorSliderLineEditWidget::on_colorSpinBox_valueChanged(int iValue)
{
    if (m_pUi->colorSlider->value() != iValue)
        m_pUi->colorSlider->setValue(iValue);
}

// Handles slider and spin box alike; the pair shares one starting value, with -1 for no open edit.
// Events passed on through event() are reported as handled so that Qt does not deliver them again.
bool QTaPropertyListColorSliderLineEditWidget::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || (control != m_pUi->colorSlider && control != m_pUi->colorSpinBox) || !m_pRow)
        return QWidget::eventFilter(watched, event);
    QTaPropertyList* list = m_pRow->GetPropertyList();
    auto endEdit = [&](bool changed) {
        // Reset before EndEdit, so a focus change made while the owner is being told does not end
        // the same edit twice.
        m_iValueAtFocusIn = -1;
        if (!list)
            return;
        CTaArray<void*> objects = TaGetPropertyListObjects(control);
        CTaArray<CTaReflectionInformation> infos = TaGetPropertyListInfos(control);
        list->EndEdit(control, changed, objects, infos);
    };
    switch (event->type())
    {
    case QEvent::FocusIn:
        m_iValueAtFocusIn = GetValue();
        if (list)
            list->BeginEdit(control);
        static_cast<QObject*>(control)->event(event);
        return true;
    case QEvent::FocusOut:
        if (m_iValueAtFocusIn != -1)
            endEdit(GetValue() != m_iValueAtFocusIn);
        static_cast<QObject*>(control)->event(event);
        return true;
    case QEvent::Wheel:
        // The wheel never changes a channel.
        return true;
    case QEvent::KeyPress:
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (PropertyKeyIsEscape(key))
        {
            if (m_iValueAtFocusIn != -1)
            {
                // The value at focus-in comes back (and is written), then the
                // edit ends unchanged.
                SetValue(m_iValueAtFocusIn);
                // SetValue above needs the edit still open for its write, and the focus change
                // below needs it closed, so the end belongs between the two.
                endEdit(false);
                if (list)
                    list->setFocus();
            }
            return true;
        }
        if (PropertyKeyIsReturn(key))
        {
            // Moving the focus to the list triggers FocusOut, which compares the values and ends
            // the edit.
            if (list)
                list->setFocus();
            return true;
        }
        static_cast<QObject*>(control)->event(event);
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

void QTaPropertyListColorSliderLineEditWidget::paintEvent(QPaintEvent*)
{
    // A QWidget subclass does not paint a style sheet background by itself; drawing PE_Widget
    // through the style makes it appear.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void QTaPropertyListColor::Initialize(QTaPropertyList* list, const QString& name, const CTaRGBA<float>& color,
                                      const CTaArray<CTaReflectionInformation>& infos,
                                      const CTaArray<void*>& objects)
{
    m_pList = list;
    setText(0, name);
    setExpanded(false);
    m_pWidget = new QTaPropertyListColorWidget;
    m_pWidget->Initialize(this, infos, objects);
    treeWidget()->setItemWidget(this, 1, m_pWidget);
    static const char* const names[] = {"Red", "Green", "Blue", "Alpha"};
    static const char* const objectNames[] = {"colorRed", "colorGreen", "colorBlue", "colorAlpha"};
    const float channels[] = {color.r, color.g, color.b, color.a};
    for (int c = 0; c < 4; ++c)
    {
        m_pChannelItems[c] = new QTreeWidgetItem;
        m_pChannelItems[c]->setText(0, names[c]);
        m_pChannels[c] = new QTaPropertyListColorSliderLineEditWidget;
        m_pChannels[c]->Initialize(this, objectNames[c], PropertyChannelByte(channels[c]), infos, objects);
        // The item has to be in the tree before setItemWidget can give it a widget, so addChild
        // comes first.
        addChild(m_pChannelItems[c]);
        treeWidget()->setItemWidget(m_pChannelItems[c], 1, m_pChannels[c]);
    }
    // The row carries the properties too, since UpdatePropertiesToObject reads them from the row
    // and not from one of its widgets.
    TaSetPropertyListProperties(this, infos, objects, QVariant::fromValue(this));
    m_color = color;
    m_pWidget->SetValue(m_color);
    SetColorSliders(m_color);
    MarkFilled();
}

// Brings button, text and sliders in line with the colour. Writing to the objects is a separate
// step, UpdatePropertiesToObject, which the dialog handlers call afterwards.
void QTaPropertyListColor::SetColor(const CTaRGBA<float>& color)
{
    m_color = color;
    if (m_pWidget)
        m_pWidget->SetValue(color);
    SetColorSliders(color);
}

void QTaPropertyListColor::SetColorSliders(const CTaRGBA<float>& color)
{
    const float channels[] = {color.r, color.g, color.b, color.a};
    for (int c = 0; c < 4; ++c)
        if (m_pChannels[c])
            m_pChannels[c]->SetValue(PropertyChannelByte(channels[c]));
}

// The channel is a reference into m_color, so the colour passed to the widget already holds the
// new value. The sliders are left alone because the call comes from one of them.
void QTaPropertyListColor::SetChannel(float& channel, int value)
{
    channel = PropertyChannelFraction(value);
    if (m_pWidget)
        m_pWidget->SetValue(m_color);
}

void QTaPropertyListColor::SetColorRed(int value) { SetChannel(m_color.r, value); }
void QTaPropertyListColor::SetColorGreen(int value) { SetChannel(m_color.g, value); }
void QTaPropertyListColor::SetColorBlue(int value) { SetChannel(m_color.b, value); }
void QTaPropertyListColor::SetColorAlpha(int value) { SetChannel(m_color.a, value); }

void QTaPropertyListColor::UpdateValueText()
{
    if (m_pWidget)
        m_pWidget->SetValue(m_color);
}

void QTaPropertyListColor::UpdatePropertiesToObject()
{
    if (!m_pList)
        return;
    CTaArray<CTaReflectionInformation> infos = TaGetPropertyListInfos(this);
    CTaArray<void*> objects = TaGetPropertyListObjects(this);
    m_pList->ApplyValue(infos, objects, this);
}

// --- vector ---------------------------------------------------------------------------------------

void QTaPropertyListVector::Initialize(QTaPropertyList* list, const QString& name, int dimension, float minimum,
                                       float maximum, int precision, const CTaArray<CTaReflectionInformation>& infos,
                                       const CTaArray<void*>& objects, float x, float y, float z, float w)
{
    setText(0, name);
    // A dimension outside 2..4 leaves a row with a name but no component fields and no summary
    // text.
    m_iDimension = dimension;
    if (dimension < 2 || dimension > 4)
        return;
    for (int c = 0; c < dimension; ++c)
    {
        // Built as a child of this row, so the component is in the tree at once and can create its
        // line edit. This works only if the vector row itself is already in a tree.
        auto* component = new QTaPropertyListFloatLineEdit(static_cast<QTreeWidgetItem*>(this));
        component->Initialize(list, name, 0.0f, minimum, maximum, precision, infos, objects, c);
        // From here on the component hands out the vector as its carrier and refreshes the summary
        // after each key.
        component->SetParent(this);
        m_aComponents.Add(component);
    }
    const float values[] = {x, y, z, w};
    SetComponents(values, dimension);
    static const char* const formats[] = {"[ X :  %0.4f - Y : %0.4f ]", "[ X :  %0.4f - Y : %0.4f - Z : %0.4f ]",
                                          "[ X :  %0.4f - Y : %0.4f - Z : %0.4f - W : %0.4f ]"};
    // Dimension 2 picks the first format and dimension 4 the third. The format must be set before
    // UpdateValueText uses it.
    m_format = formats[dimension - 2];
    UpdateValueText();
}

void QTaPropertyListVector::SetComponents(const float* values, int count)
{
    // A vector of another size is ignored as a whole, so a 3-component value never fills part of a
    // 4-component row.
    if (count != m_iDimension)
        return;
    for (int c = 0; c < count; ++c)
        if (QTaPropertyListFloatLineEdit* field = Component(c))
            field->SetValue(values[c]);
}

void QTaPropertyListVector::SetValueVector2(const CTaVector2& v)
{
    const float values[] = {v.x, v.y};
    SetComponents(values, 2);
}

void QTaPropertyListVector::SetValueVector3(const CTaVector3& v)
{
    const float values[] = {v.x, v.y, v.z};
    SetComponents(values, 3);
}

void QTaPropertyListVector::SetValueVector4(const CTaVector4& v)
{
    const float values[] = {v.x, v.y, v.z, v.w};
    SetComponents(values, 4);
}

CTaVector2 QTaPropertyListVector::GetValueVector2() const
{
    // Asking for the wrong size yields a zero vector, which also keeps Component from being asked
    // for fields that do not exist.
    if (m_iDimension != 2)
        return CTaVector2(0.0f, 0.0f);
    return CTaVector2(Component(0)->GetValue(), Component(1)->GetValue());
}

CTaVector3 QTaPropertyListVector::GetValueVector3() const
{
    if (m_iDimension != 3)
        return CTaVector3(0.0f, 0.0f, 0.0f);
    return CTaVector3(Component(0)->GetValue(), Component(1)->GetValue(), Component(2)->GetValue());
}

CTaVector4 QTaPropertyListVector::GetValueVector4() const
{
    if (m_iDimension != 4)
        return CTaVector4(0.0f, 0.0f, 0.0f, 0.0f);
    return CTaVector4(Component(0)->GetValue(), Component(1)->GetValue(), Component(2)->GetValue(),
                      Component(3)->GetValue());
}

// Rebuilds the summary in column 1 from what the fields hold now, so 1.23456 shows as 1.2346.
// SetComponents changes only the fields, so this has to be called after it, as Initialize does.
void QTaPropertyListVector::UpdateValueText()
{
    double v[4] = {};
    for (int c = 0; c < m_aComponents.GetCount() && c < 4; ++c)
        v[c] = m_aComponents[c]->GetValue();
    setText(1, PropertyFormatNumbers(m_format.GetText(), v, 4));
}
