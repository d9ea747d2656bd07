/*
 * Fills three settings forms from g_EditorSettings and writes every edit straight back to it. A
 * widget starts without a form: Initialize builds it, and until then UpdateWidget does nothing.
 * The widgets keep no values of their own, so a setting changed elsewhere shows in a field after
 * the next UpdateWidget. The slots are named on_<field>_textEdited because setupUi connects them
 * by name; renaming a slot or a line edit breaks that link without a compile error.
 */
#include "shell/QTaOptionWidgets.h"

#include <QLineEdit>
#include <QLocale>

#include "shell/QTaEditorGuiManager.h"
#include "shell/TaGameEditorSettings.h"
#include "ui_QTaGridOptionWidget.h"
#include "ui_QTaSnapOptionWidget.h"
#include "ui_QTaSnapRulerSettingsWidget.h"

namespace
{

// A digits-only field: a decimal integer, 0 for anything else.
int ReadInteger(const QString& text)
{
    // toInt also gives 0 for a number outside the int range, so "3000000000" is stored as 0, not
    // as the largest int.
    return text.toInt(nullptr, 10);
}

// A decimal number in the C locale, 0 for anything else.
float ReadDecimal(const QString& text)
{
    // The C locale fixes the decimal point as '.', so "0.5" reads as 0.5 even where the system
    // writes 0,5.
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? float(value) : 0.0f;
}

QString ShowDecimal(float value)
{
    // Six digits hide the noise of widening a float: 0.1f becomes 0.100000001... as a double and
    // still shows as "0.1". From a million up the 'g' format turns to exponents: 1234567 shows as
    // "1.23457e+06".
    return QString::number(double(value), 'g', 6);
}

// Validators for the form's line edits that name a pattern.
void SetValidators(const QWidget* form)
{
    // findChildren searches the whole tree below the form, so line edits nested in group boxes or
    // layouts' containers are found too.
    for (QLineEdit* lineEdit : form->findChildren<QLineEdit*>())
        QTaEditorGuiManager::GetInstance()->SetLineEditRegExp(lineEdit);
}

// The form built into the widget once, with its validators.
template <class TForm>
void BuildForm(QWidget* widget, std::unique_ptr<TForm>& form)
{
    // A second Initialize stops here; running setupUi again would put a second set of children
    // into the widget.
    if (form)
        return;
    form = std::make_unique<TForm>();
    // The children become the widget's own; the form object just holds pointers to them. They
    // exist from this call on, so the validators have to come after it.
    form->setupUi(widget);
    SetValidators(widget);
}

}  // namespace

QTaGridOptionWidget::QTaGridOptionWidget(QWidget* parent) : QWidget(parent) {}

// Defined here because deleting the form needs its complete type, which the header merely declares
// and ui_QTaGridOptionWidget.h supplies.
QTaGridOptionWidget::~QTaGridOptionWidget() = default;

void QTaGridOptionWidget::Initialize()
{
    BuildForm(this, m_pForm);
}

void QTaGridOptionWidget::UpdateWidget()
{
    if (!m_pForm)
        return;
    const CTaVector3& position = g_EditorSettings.GetGridPosition();
    const CTaVector2& size = g_EditorSettings.GetGridSize();
    const CTaVector2i& subdivision = g_EditorSettings.GetGridSubdivision();
    // setText does not emit textEdited, so filling the fields does not run the slots below and
    // write rounded values back into the settings.
    m_pForm->lineEditX->setText(ShowDecimal(position.x));
    m_pForm->lineEditY->setText(ShowDecimal(position.y));
    m_pForm->lineEditZ->setText(ShowDecimal(position.z));
    m_pForm->lineEditWidth->setText(ShowDecimal(size.x));
    m_pForm->lineEditHeight->setText(ShowDecimal(size.y));
    m_pForm->lineEditXAxis->setText(QString::number(subdivision.x));
    m_pForm->lineEditYAxis->setText(QString::number(subdivision.y));
}

void QTaGridOptionWidget::on_lineEditX_textEdited(const QString& text)
{
    g_EditorSettings.SetGridPositionX(float(ReadInteger(text)));
}

void QTaGridOptionWidget::on_lineEditY_textEdited(const QString& text)
{
    g_EditorSettings.SetGridPositionY(float(ReadInteger(text)));
}

void QTaGridOptionWidget::on_lineEditZ_textEdited(const QString& text)
{
    g_EditorSettings.SetGridPositionZ(float(ReadInteger(text)));
}

void QTaGridOptionWidget::on_lineEditWidth_textEdited(const QString& text)
{
    g_EditorSettings.SetGridSizeX(float(ReadInteger(text)));
}

void QTaGridOptionWidget::on_lineEditHeight_textEdited(const QString& text)
{
    g_EditorSettings.SetGridSizeY(float(ReadInteger(text)));
}

void QTaGridOptionWidget::on_lineEditXAxis_textEdited(const QString& text)
{
    // The subdivisions are whole numbers in the settings too, so unlike the position and size they
    // need no conversion to float.
    g_EditorSettings.SetGridSubdivisionX(ReadInteger(text));
}

void QTaGridOptionWidget::on_lineEditYAxis_textEdited(const QString& text)
{
    g_EditorSettings.SetGridSubdivisionY(ReadInteger(text));
}

QTaSnapOptionWidget::QTaSnapOptionWidget(QWidget* parent) : QWidget(parent) {}

QTaSnapOptionWidget::~QTaSnapOptionWidget() = default;

void QTaSnapOptionWidget::Initialize()
{
    BuildForm(this, m_pForm);
}

void QTaSnapOptionWidget::UpdateWidget()
{
    if (!m_pForm)
        return;
    m_pForm->lineEditSnapX->setText(ShowDecimal(g_EditorSettings.GetSnapStepX()));
    m_pForm->lineEditSnapY->setText(ShowDecimal(g_EditorSettings.GetSnapStepY()));
    m_pForm->lineEditSnapZ->setText(ShowDecimal(g_EditorSettings.GetSnapStepZ()));
}

void QTaSnapOptionWidget::on_lineEditSnapX_textEdited(const QString& text)
{
    // Runs at every keystroke: typing "0.5" stores 0, 0 and then 0.5, so code that reads the step
    // has to cope with a passing 0.
    g_EditorSettings.SetSnapStepX(ReadDecimal(text));
}

void QTaSnapOptionWidget::on_lineEditSnapY_textEdited(const QString& text)
{
    g_EditorSettings.SetSnapStepY(ReadDecimal(text));
}

void QTaSnapOptionWidget::on_lineEditSnapZ_textEdited(const QString& text)
{
    g_EditorSettings.SetSnapStepZ(ReadDecimal(text));
}

QTaSnapRulerSettingsWidget::QTaSnapRulerSettingsWidget(QWidget* parent) : QWidget(parent) {}

QTaSnapRulerSettingsWidget::~QTaSnapRulerSettingsWidget() = default;

void QTaSnapRulerSettingsWidget::Initialize()
{
    BuildForm(this, m_pForm);
}

void QTaSnapRulerSettingsWidget::UpdateWidget()
{
    if (m_pForm)
        m_pForm->lineEditStepRuler->setText(ShowDecimal(g_EditorSettings.GetSnapRulersThreshold()));
}

void QTaSnapRulerSettingsWidget::on_lineEditStepRuler_textEdited(const QString& text)
{
    // The threshold is a float in the settings but is entered as a whole number: "8" stores 8.0.
    g_EditorSettings.SetSnapRulersThreshold(float(ReadInteger(text)));
}
