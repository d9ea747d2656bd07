// The grid, snap and ruler settings widgets: their forms, the values typed
// into them as the editor settings store them, and the settings shown, in
// the C locale and under a comma locale alike.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QValidator>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "TaEditorTestSupport.h"
#include "shell/QTaOptionWidgets.h"
#include "shell/TaGameEditorSettings.h"

namespace
{

// Fresh editor settings for each test, given back afterwards.
class OptionWidgets : public testing::Test
{
protected:
    // The settings are one global object, so they are copied aside before being replaced, and
    // TearDown copies them back. The forms are initialised after the reset, so each is built while
    // default settings are in place.
    void SetUp() override
    {
        m_saved = g_EditorSettings;
        g_EditorSettings = CTaGameEditorSettings();
        m_grid.Initialize();
        m_snap.Initialize();
        m_ruler.Initialize();
    }
    void TearDown() override { g_EditorSettings = m_saved; }

    // Searches the grid, snap and ruler forms in that order and returns the first field of that
    // name, which is enough because the field names differ between the forms. An unknown name
    // gives null; Type() uses the result unchecked, so its callers must pass a name that exists.
    QLineEdit* Edit(const char* name) const
    {
        // The casts give the three pointers one common type, without which the braced list could
        // not be deduced.
        for (const QWidget* widget : {static_cast<const QWidget*>(&m_grid), static_cast<const QWidget*>(&m_snap),
                                      static_cast<const QWidget*>(&m_ruler)})
        {
            if (QLineEdit* edit = widget->findChild<QLineEdit*>(name))
                return edit;
        }
        return nullptr;
    }
    // Empties the field as the user would, then types the text key by key.
    void Type(const char* field, const QString& text) const
    {
        // Key events pass through the field's validator and emit textEdited; setText() would do
        // neither. Backspace on the selection clears the whole field at once.
        QLineEdit* edit = Edit(field);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    CTaGameEditorSettings m_saved;
    QTaGridOptionWidget m_grid;
    QTaSnapOptionWidget m_snap;
    QTaSnapRulerSettingsWidget m_ruler;
};

TEST_F(OptionWidgets, FormsAsTheirTables)
{
    const struct
    {
        const QWidget* widget;
        const char* name;
        QSize size;
        const char* title;
    } forms[] = {
        {&m_grid, "GridOptionWidget", {125, 317}, "Grid Options"},
        {&m_snap, "SnapOptionWidget", {107, 78}, "Snap Options"},
        {&m_ruler, "SnapRulerSettingsWidget", {94, 20}, "Form"},
    };
    for (const auto& f : forms)
    {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.name, f.widget->objectName());
        EXPECT_EQ(f.size, f.widget->size());
        EXPECT_EQ(f.title, f.widget->windowTitle());
    }

    // Each field: its label, the group box and form layout holding both
    // (none for the snap and ruler forms), its minimum width and whether it
    // takes digits only.
    const struct
    {
        const char* edit;
        const char* label;
        const char* text;
        const char* box;
        const char* boxTitle;
        const char* layout;
        // 0 is what Qt reports when no minimum width was set.
        int minimumWidth;
        // True expects both the "RegExp" property and a validator. False expects neither:
        // property() returns an invalid QVariant for a name that was never set.
        bool digitsOnly;
    } fields[] = {
        {"lineEditX", "label", "X", "groupBox", "Position", "formLayout", 50, true},
        {"lineEditY", "label_3", "Y", "groupBox", "Position", "formLayout", 50, true},
        {"lineEditZ", "label_2", "Z", "groupBox", "Position", "formLayout", 50, true},
        {"lineEditHeight", "label_4", "Height", "groupBox_3", "Absolute Size", "formLayout_2", 50, true},
        {"lineEditWidth", "label_5", "Width", "groupBox_3", "Absolute Size", "formLayout_2", 50, true},
        {"lineEditXAxis", "label_6", "X Axis", "groupBox_2", "Subdivision Count", "formLayout_3", 50, true},
        {"lineEditYAxis", "label_7", "Y Axis", "groupBox_2", "Subdivision Count", "formLayout_3", 50, true},
        {"lineEditSnapX", "label", "Snap X", "", "", "formLayout", 0, false},
        {"lineEditSnapY", "label_2", "Snap Y", "", "", "formLayout", 0, false},
        {"lineEditSnapZ", "label_3", "Snap Z", "", "", "formLayout", 0, false},
        {"lineEditStepRuler", "label", "Step", "", "", "horizontalLayout", 28, true},
    };
    for (const auto& f : fields)
    {
        SCOPED_TRACE(f.edit);
        QLineEdit* edit = Edit(f.edit);
        ASSERT_NE(nullptr, edit);
        EXPECT_EQ(f.minimumWidth, edit->minimumWidth());
        EXPECT_EQ(f.digitsOnly ? QVariant("[0-9]*") : QVariant(), edit->property("RegExp"));
        EXPECT_EQ(f.digitsOnly, edit->validator() != nullptr);
        // The forms are separate windows, so window() leads from the field back to its own form.
        // The search has to start there, since names such as "label" and "formLayout" occur in
        // more than one form.
        QWidget* form = edit->window();
        QLabel* label = form->findChild<QLabel*>(f.label);
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(f.text, label->text());
        EXPECT_EQ(label->parentWidget(), edit->parentWidget());
        // An empty box name skips the check. The ASSERT on the parent's name comes before the
        // cast, so a field placed elsewhere ends the test instead of being read as a group box.
        if (*f.box)
        {
            ASSERT_EQ(f.box, edit->parentWidget()->objectName());
            EXPECT_EQ(f.boxTitle, static_cast<QGroupBox*>(edit->parentWidget())->title());
        }
        QLayout* layout = form->findChild<QLayout*>(f.layout);
        ASSERT_NE(nullptr, layout);
        // indexOf() gives -1 for a widget the layout does not hold directly.
        EXPECT_GE(layout->indexOf(edit), 0);
        // A form layout knows which label belongs to a field. The ruler's layout is a plain row,
        // where the label has to be the item just before the field.
        if (QFormLayout* formLayout = qobject_cast<QFormLayout*>(layout))
            EXPECT_EQ(label, formLayout->labelForField(edit));
        else
            EXPECT_EQ(layout->indexOf(label) + 1, layout->indexOf(edit));
    }

    // The grid's three boxes, top to bottom; the ruler's row has no margins.
    QLayout* column = m_grid.findChild<QVBoxLayout*>("verticalLayout");
    ASSERT_NE(nullptr, column);
    // The count is asserted first because itemAt() returns null past the end. The expected order
    // is not that of the box numbers: groupBox_3 comes before groupBox_2.
    ASSERT_EQ(3, column->count());
    EXPECT_EQ("groupBox", column->itemAt(0)->widget()->objectName());
    EXPECT_EQ("groupBox_3", column->itemAt(1)->widget()->objectName());
    EXPECT_EQ("groupBox_2", column->itemAt(2)->widget()->objectName());
    EXPECT_EQ(QMargins(0, 0, 0, 0), m_ruler.findChild<QHBoxLayout*>("horizontalLayout")->contentsMargins());
}

TEST_F(OptionWidgets, EachKeyStoresTheFieldsValue)
{
    // The settings are read between key presses, with no Enter and no change of focus, so every
    // edit must store at once: "1" stores 1, and the "2" typed after it makes the text "12" and
    // stores 12.
    Type("lineEditWidth", "1");
    EXPECT_EQ(1.0f, g_EditorSettings.GetGridSize().x);
    QTest::keyClicks(Edit("lineEditWidth"), "2");
    EXPECT_EQ(12.0f, g_EditorSettings.GetGridSize().x);
    // Emptied, the field stores 0.
    QTest::keyClick(Edit("lineEditWidth"), Qt::Key_Backspace);
    // The first Backspace left "1"; this one empties the field.
    QTest::keyClick(Edit("lineEditWidth"), Qt::Key_Backspace);
    EXPECT_EQ(0.0f, g_EditorSettings.GetGridSize().x);

    // Digits-only fields: letters, signs and points are refused.
    const CTaGameEditorSettings& s = g_EditorSettings;
    const struct
    {
        const char* field;
        // A function and not a value, so that the setting is read after the typing. The
        // whole-number subdivisions are converted to float to fit the same table.
        std::function<float()> stored;
    } digits[] = {
        {"lineEditX", [&s] { return s.GetGridPosition().x; }},
        {"lineEditY", [&s] { return s.GetGridPosition().y; }},
        {"lineEditZ", [&s] { return s.GetGridPosition().z; }},
        {"lineEditWidth", [&s] { return s.GetGridSize().x; }},
        {"lineEditHeight", [&s] { return s.GetGridSize().y; }},
        {"lineEditXAxis", [&s] { return float(s.GetGridSubdivision().x); }},
        {"lineEditYAxis", [&s] { return float(s.GetGridSubdivision().y); }},
        {"lineEditStepRuler", [&s] { return s.GetSnapRulersThreshold(); }},
    };
    for (const auto& d : digits)
    {
        SCOPED_TRACE(d.field);
        // Each key is judged alone, and a refused one leaves the text as it was. Of these seven
        // only 3 and 7 match [0-9]*, so the field ends as "37".
        Type(d.field, "a3b-.7x");
        EXPECT_EQ("37", Edit(d.field)->text());
        EXPECT_EQ(37.0f, d.stored());
    }

    // Snap steps take decimal numbers; text that is no number stores 0.
    const struct
    {
        const char* field;
        std::function<float()> stored;
    } snaps[] = {
        {"lineEditSnapX", [&s] { return s.GetSnapStepX(); }},
        {"lineEditSnapY", [&s] { return s.GetSnapStepY(); }},
        {"lineEditSnapZ", [&s] { return s.GetSnapStepZ(); }},
    };
    const struct
    {
        const char* typed;
        // The whole text must be a number. Typing "1.5x" passes through 1.5, and the final x turns
        // the stored value to 0 instead of leaving 1.5, while the field keeps the text as typed.
        float stored;
    } texts[] = {{"0.5", 0.5f}, {"abc", 0.0f}, {"12", 12.0f}, {"2.25", 2.25f}, {"", 0.0f}, {"1.5x", 0.0f}};
    for (const auto& f : snaps)
    {
        for (const auto& t : texts)
        {
            SCOPED_TRACE(std::string(f.field) + " / " + t.typed);
            Type(f.field, t.typed);
            EXPECT_EQ(t.typed, Edit(f.field)->text());
            EXPECT_EQ(t.stored, f.stored());
        }
    }
    // Snapping goes on with a fractional step.
    g_EditorSettings.SetSnapX(true);
    // The multiples of 0.5 around 1.3 are 1.0 and 1.5. The nearer is 1.5, 0.2 away against 0.3.
    Type("lineEditSnapX", "0.5");
    EXPECT_EQ(1.5f, g_EditorSettings.ApplySnapTo(CTaVector3(1.3f, 0.0f, 0.0f)).x);
}

TEST_F(OptionWidgets, UpdateShowsTheSettingsWithSixSignificantDigits)
{
    g_EditorSettings.SetGridPosition(CTaVector3(2.5f, -3.0f, 0.125f));
    // Seven digits are one more than is shown, so 1234567 appears as 1.23457e+06.
    g_EditorSettings.SetGridSize(CTaVector2(100.0f, 1234567.0f));
    // Typing refuses a minus sign in this field, yet a negative setting must still be shown: text
    // set by code is not checked by the validator.
    g_EditorSettings.SetGridSubdivision(CTaVector2i(10, -7));
    g_EditorSettings.SetSnapStepX(0.5f);
    g_EditorSettings.SetSnapStepY(0.0f);
    g_EditorSettings.SetSnapStepZ(1.0f / 3.0f);
    g_EditorSettings.SetSnapRulersThreshold(10.0f);
    const struct
    {
        const char* field;
        const char* shown;
    } cases[] = {
        {"lineEditX", "2.5"},       {"lineEditY", "-3"},          {"lineEditZ", "0.125"},
        {"lineEditWidth", "100"},   {"lineEditHeight", "1.23457e+06"}, {"lineEditXAxis", "10"},
        {"lineEditYAxis", "-7"},    {"lineEditSnapX", "0.5"},     {"lineEditSnapY", "0"},
        {"lineEditSnapZ", "0.333333"}, {"lineEditStepRuler", "10"},
    };
    for (bool comma : {false, true})
    {
        // Lives to the end of the loop body, so both the display and the typing below run under
        // the chosen locale.
        const ta_editor_test::CScopedEditorLocale locale(comma);
        ASSERT_TRUE(locale.IsActive()) << "a comma-decimal locale is needed";
        // Emptied first, so that text left by the previous pass cannot satisfy the checks.
        // Clearing by code must not store anything, or the updates below would show 0 instead of
        // 2.5.
        for (const auto& c : cases)
            Edit(c.field)->clear();
        m_grid.UpdateWidget();
        m_snap.UpdateWidget();
        m_ruler.UpdateWidget();
        for (const auto& c : cases)
            EXPECT_EQ(c.shown, Edit(c.field)->text()) << c.field << (comma ? " (comma locale)" : "");

        // Typed numbers read the same, and a decimal comma is no number.
        Type("lineEditSnapY", "0.75");
        EXPECT_EQ(0.75f, g_EditorSettings.GetSnapStepY());
        Type("lineEditSnapY", "0,75");
        EXPECT_EQ(0.0f, g_EditorSettings.GetSnapStepY());
        // The table expects "0" in this field again on the next pass, whatever the typing above
        // stored.
        g_EditorSettings.SetSnapStepY(0.0f);
    }
    // Editing a grid field makes its value whole.
    Type("lineEditX", "7");
    // The setting was 2.5 until now. With only digits accepted, typing replaces it by a whole
    // number and cannot bring the fraction back.
    EXPECT_EQ(7.0f, g_EditorSettings.GetGridPosition().x);
}

}  // namespace
