// The property list: which value types get rows, the link from each property
// to its row, groups, several objects in one list (undefined rows, what
// ApplyValues keeps and writes), the texts, typing into fields, the edit
// protocol and the expansion state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>
#include <map>

#include "TaPropertyListTestSupport.h"
#include "objects/TaPath.h"
#include "objects/TaPathTangentPoint.h"
#include "scene/TaObject.h"
#include "undo/TaEditorAction.h"
#include "undo/TaEditorActionSetProperty.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"

using namespace ta_property_test;

namespace
{
// Drives property lists through their own widgets and compares what the rows show, what the bound
// structures hold and which callbacks the owner received. A typical test binds local structures,
// fetches a row by its index in the record list, opens an edit with a FocusIn event, types, and
// ends the edit with FocusOut or Escape. Typed values reach the objects while the edit is still
// open, so many checks come before its end. The locale, the selection and the change listener are
// shared by the whole process, so the tests that set them reset them before they finish.
QLineEdit* PLEdit(QTaPropertyListLineEditRow* row) { return row->GetLineEdit(); }

// Delivers the event directly, so an edit starts or ends without the widget holding the real
// keyboard focus, and its handlers have run when this returns.
void PLSend(QObject* target, QEvent::Type type)
{
    QFocusEvent event(type, Qt::OtherFocusReason);
    QApplication::sendEvent(target, &event);
}
} // namespace

TEST(PropertyList, RowsForTheListedTypesOnlyEachLinkedFromEveryObject)
{
    // Every value type 0..27 alone in a list of two objects.
    const std::map<int, bool> hasRow = {
        {0, true},   {1, false},  {2, true},   {3, true},   {4, true},   {5, false},  {6, false},
        {7, true},   {8, false},  {9, true},   {10, true},  {11, true},  {12, true},  {13, false},
        {14, false}, {15, false}, {16, true},  {17, true},  {18, true},  {19, true},  {20, true},
        {21, true},  {22, false}, {23, false}, {24, false}, {25, false},
        // A resource whose sub-type names no manager gets no row; an object
        // reference lists the objects of every manager.
        {26, false}, {27, true}};
    for (const auto& [type, row] : hasRow)
    {
        SCOPED_TRACE(type);
        SAllTypes a, b;
        // Two objects, because each has its own copy of the record and the link must be in both.
        SBoundList bound({Record(type, "member")}, {&a, &b});
        EXPECT_EQ(bound.Tree()->topLevelItemCount(), row ? 1 : 0);
        // The link: entry 0 of the first user list, in every object's copy;
        // group headers get none.
        for (int i = 0; i < 2; ++i)
        {
            CTaArray<void*>& link = bound.list.GetReflectionInformationArrays()[i][0].GetUserList1();
            // Type 0 is the one case with a row but no link: the count is 0 for it and for the
            // rowless types, and 1 for the others.
            EXPECT_EQ(link.GetCount(), row && type != 0 ? 1 : 0);
            if (link.GetCount() == 1)
            {
                // Both copies point to the same carrier: one row serves all the bound objects.
                EXPECT_EQ(link[0], bound.list.GetReflectionInformationArrays()[0][0].GetUserList1()[0]);
            }
        }
        if (row)
        {
            EXPECT_EQ(bound.Tree()->topLevelItem(0)->text(0), CTaIdentifier("member").DebugString().GetText());
        }
        // Nothing to apply or update crashes on rowless types.
        bound.list.ApplyValues();
        bound.list.UpdateValues();
    }
}

// The record list is flat, and titles cut it into groups: a title opens a top-level group that
// takes the rows after it until the next title. Five records here give two top-level items, with
// one and two children.
TEST(PropertyList, GroupsNeverNestAndLeadingRowsStayTopLevel)
{
    SAllTypes a;
    SBoundList bound({Record(R::e_title, "GroupOne"), Record(R::e_float, "f"), Record(R::e_title, "GroupTwo"),
                      Record(R::e_int, "i"), Record(R::e_bool, "b")},
                     {&a});
    QTreeWidget* tree = bound.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), CTaIdentifier("GroupOne").DebugString().GetText());
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), CTaIdentifier("GroupTwo").DebugString().GetText());
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 2);
    // The header item is itself the group object, and its own list of children must agree with the
    // tree's.
    auto* group = dynamic_cast<QTaPropertyListGroup*>(tree->topLevelItem(1));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetChildren().GetCount(), 2);

    // The next binding starts without a group.
    bound.list.Clear();
    // Clear drops the binding but keeps the tree widget, so `tree` is still valid for the next
    // one.
    EXPECT_FALSE(bound.list.IsBound());
    bound.Bind({Record(R::e_float, "lead"), Record(R::e_title, "G"), Record(R::e_int, "i")}, {&a});
    // "lead" stands before the title and stays at the top level beside "G". Had the last group
    // survived Clear, "lead" would have ended up inside it.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "lead");
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 1);
}

// One row stands for both objects. It shows a value they share and turns undefined where they
// differ; an apply-all passes over undefined parts, while typing into them writes to both.
TEST(PropertyList, TwoObjectsInOneTable)
{
    SAllTypes a, b;
    a.f = 1.0f;
    b.f = 2.0f;
    // The colours differ in alpha alone, the vectors agree in x alone, and the choices are two
    // different entries.
    a.color = CTaRGBA<float>(0.2f, 0.4f, 0.6f, 1.0f);
    b.color = CTaRGBA<float>(0.2f, 0.4f, 0.6f, 0.5f);
    a.v3 = CTaVector3(1.0f, 2.0f, 3.0f);
    b.v3 = CTaVector3(1.0f, 5.0f, 6.0f);
    a.choice = 1;
    b.choice = 2;
    SBoundList bound({Record(R::e_float, "f"), Record(R::e_color, "colour"), Record(R::e_vector3, "v"),
                      Record(R::e_enum, "choice")},
                     {&a, &b});

    // Floats that differ: empty, undefined, kept by an apply-all.
    auto* f = bound.Carrier<QTaPropertyListFloatLineEdit>(0);
    EXPECT_TRUE(f->IsUndefined());
    EXPECT_TRUE(f->IsEmpty());
    // Writing a single value here would make the two floats equal; 1.0 and 2.0 must both survive.
    bound.list.ApplyValues();
    EXPECT_EQ(a.f, 1.0f);
    EXPECT_EQ(b.f, 2.0f);
    PLSend(PLEdit(f), QEvent::FocusIn);
    // The field is empty, so nothing has to be selected first. Both objects hold 2.5 before the
    // focus leaves.
    QTest::keyClicks(PLEdit(f), "2.5");
    EXPECT_EQ(a.f, 2.5f);
    EXPECT_EQ(b.f, 2.5f);
    PLSend(PLEdit(f), QEvent::FocusOut);

    // Colours differing in alpha only: defined, the first alpha.
    auto* color = bound.Carrier<QTaPropertyListColor>(1);
    // Alpha has no say in whether the colours agree. The row takes 1.0 from the first object and
    // passes over the second one's 0.5.
    EXPECT_FALSE(color->IsUndefined());
    EXPECT_EQ(color->GetColor().a, 1.0f);

    // Vector agreeing in X only: Z typed goes to both, each keeps its Y.
    auto* v = bound.Carrier<QTaPropertyListVector>(2);
    EXPECT_EQ(PLEdit(v->GetFloatVectorX())->text(), "1.0000");
    EXPECT_TRUE(v->GetFloatVectorY()->IsEmpty());
    EXPECT_TRUE(v->GetFloatVectorZ()->IsUndefined());
    PLSend(PLEdit(v->GetFloatVectorZ()), QEvent::FocusIn);
    QTest::keyClicks(PLEdit(v->GetFloatVectorZ()), "9");
    EXPECT_EQ(a.v3.z, 9.0f);
    EXPECT_EQ(b.v3.z, 9.0f);
    // Only the edited component is written. Writing the whole vector would have given both objects
    // the same y in place of 2 and 5.
    EXPECT_EQ(a.v3.y, 2.0f);
    EXPECT_EQ(b.v3.y, 5.0f);
    EXPECT_EQ(a.v3.x, 1.0f);
    PLSend(PLEdit(v->GetFloatVectorZ()), QEvent::FocusOut);

    // A split enumeration: one blank entry, however often refreshed.
    auto* combo = bound.Carrier<QTaPropertyListComboBoxWidget>(3);
    // Repeated, because a refresh that added a blank entry each time would make the list grow.
    // After three rounds there are still 4 entries: the blank one, Zero, One and Two.
    for (int k = 0; k < 3; ++k)
        bound.list.UpdateValues();
    EXPECT_EQ(combo->count(), 4);
    EXPECT_TRUE(combo->itemText(0).isEmpty());
    // While the blank entry is present it sits at index 0, so each table entry is one place
    // further down than in the table.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_TRUE(combo->IsUndefined());
    bound.list.ApplyValues();
    EXPECT_EQ(a.choice, 1);
    EXPECT_EQ(b.choice, 2);
    b.choice = 1;
    // Once the objects agree, a refresh removes the blank entry: 3 are left and "One" is current.
    bound.list.UpdateValues();
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "One");
    EXPECT_FALSE(combo->IsUndefined());
}

TEST(PropertyList, AColourDifferingInRedIsUndefinedAndWritesNothing)
{
    SAllTypes a, b;
    a.color = CTaRGBA<float>(0.2f, 0.4f, 0.6f, 1.0f);
    b.color = CTaRGBA<float>(0.3f, 0.4f, 0.6f, 1.0f);
    // A difference in one of red, green or blue is enough: red is 0.2 in one object and 0.3 in the
    // other.
    SBoundList bound({Record(R::e_color, "colour")}, {&a, &b});
    auto* color = bound.Carrier<QTaPropertyListColor>(0);
    EXPECT_TRUE(color->IsUndefined());
    // An undefined row reports opaque white. That is no value of either object, so it must not be
    // written to them.
    EXPECT_EQ(color->GetColor(), CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f));
    // Sliders, the dialog and an apply-all leave both objects alone.
    color->GetChannelWidget(0)->SetValue(10);
    // The row's own write, the dialog's change and the list's apply-all are separate ways to the
    // objects, and each has to respect the undefined state.
    color->UpdatePropertiesToObject();
    color->GetColorWidget()->DialogColorChanged(QColor(255, 0, 0));
    bound.list.ApplyValues();
    EXPECT_EQ(a.color, CTaRGBA<float>(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(b.color, CTaRGBA<float>(0.3f, 0.4f, 0.6f, 1.0f));
}

TEST(PropertyList, AnApplyAllLeavesRowsTheUserDidNotChange)
{
    // Neither rounded to the shown decimals nor to n/255, nor zeroed by a text
    // that does not parse.
    SAllTypes a;
    // More digits than the four the field shows: written back from its text, the value would
    // become 0.1235.
    a.f = 0.123456f;
    a.i = 7;
    // 0.1 lies at 25.5 of 255, between two channel steps, so going through the row's whole numbers
    // would change it.
    a.color = CTaRGBA<float>(0.1f, 0.2f, 0.3f, 0.4f);
    a.v2 = CTaVector2(0.123456f, 2.0f);
    SBoundList bound({Record(R::e_float, "f"), Record(R::e_int, "i"), Record(R::e_color, "colour"),
                      Record(R::e_vector2, "v")},
                     {&a});
    EXPECT_EQ(PLEdit(bound.Carrier<QTaPropertyListFloatLineEdit>(0))->text(), "0.1235");
    bound.list.ApplyValues();
    EXPECT_EQ(a.f, 0.123456f);
    EXPECT_EQ(a.color, CTaRGBA<float>(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(a.v2.x, 0.123456f);
    // Texts that do not parse, or an emptied defined field.
    PLEdit(bound.Carrier<QTaPropertyListIntLineEdit>(1))->setText("abc");
    // setText skips the validation that typed keys go through, so a text that is no number can be
    // in the field when ApplyValues reads it.
    PLEdit(bound.Carrier<QTaPropertyListFloatLineEdit>(0))->setText("");
    bound.list.ApplyValues();
    EXPECT_EQ(a.i, 7);
    EXPECT_EQ(a.f, 0.123456f);
    // A changed row is written.
    PLEdit(bound.Carrier<QTaPropertyListIntLineEdit>(1))->setText("12");
    bound.list.ApplyValues();
    // No focus event was sent, so this write needs no open edit: the changed text is enough for
    // the apply-all.
    EXPECT_EQ(a.i, 12);
}

// The same checks run with C and with German settings. Numbers must keep the decimal point in
// both, although German writes a comma.
TEST(PropertyList, TextsInAnyLocale)
{
    // Copied into a string, because the storage setlocale returns may be overwritten by the next
    // call.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (bool german : {false, true})
    {
        SCOPED_TRACE(german);
        if (german)
        {
            // Qt's default locale and the C library's are separate settings, and number formatting
            // may depend on either, so both are switched.
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            // On a system without this locale the call fails and changes nothing; Qt's half is
            // still German then.
            std::setlocale(LC_ALL, "de_DE.UTF-8");
        }
        SAllTypes a;
        a.v3 = CTaVector3(1.0f, 2.5f, -3.0f);
        a.color = CTaRGBA<float>(1.0f, 0.5f, 0.0f, 1.0f);
        a.f = 1.5f;
        // Bound after the switch, so the texts are made under the locale being tested.
        SBoundList bound({Record(R::e_float, "f"), Record(R::e_vector3, "v"), Record(R::e_color, "c")}, {&a});
        auto* f = bound.Carrier<QTaPropertyListFloatLineEdit>(0);
        EXPECT_EQ(PLEdit(f)->text(), "1.5000");
        // A value set from code is formatted like one read from the object, with four decimals.
        f->SetValue(-0.25f);
        EXPECT_EQ(PLEdit(f)->text(), "-0.2500");
        EXPECT_EQ(bound.Carrier<QTaPropertyListVector>(1)->text(1), "[ X :  1.0000 - Y : 2.5000 - Z : -3.0000 ]");
        auto* color = bound.Carrier<QTaPropertyListColor>(2);
        // 0.5 * 255 is 127.5, which is cut to 127 and not rounded to 128; the button's style below
        // has the same 127 as 7f.
        EXPECT_EQ(color->GetColorWidget()->GetText(), "[ R :  255 - G : 127 - B : 0 - A : 255]");
        EXPECT_EQ(color->GetColorWidget()->GetColorButton()->styleSheet(), "background-color: #ff7f00");
        // The row holds red 127/255 now, and that is what it writes when changed.
        EXPECT_EQ(color->GetColor().g, 127.0f * (1.0f / 255.0f));
        EXPECT_EQ(color->GetColor().r, 1.0f);
    }
    // The loop ends with the German settings, which would otherwise stay in force for the tests
    // that follow.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, before.c_str());
}

// Keys are accepted or refused one by one. A refused key is dropped and the ones after it still
// count, so the field can hold a different number from the one typed.
TEST(PropertyList, TypingIntoNumericFields)
{
    struct SCase
    {
        const char* typed;
        const char* shown;
        float written;
    };
    // In "1.23456" the 6 would be a fifth decimal and is refused, which leaves 1.2345 and not a
    // rounded 1.2346. In "1.2.3" the second point is dropped, and in "1,5" the comma, which makes
    // it 15.
    const SCase cases[] = {{"1.23456", "1.2345", 1.2345f}, {"1.2.3", "1.23", 1.23f}, {"1,5", "15", 15.0f},
                           {"12", "12", 12.0f},             {"-0.5", "-0.5", -0.5f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.typed);
        SAllTypes a;
        a.f = 3.0f;
        SBoundList bound({Record(R::e_float, "f")}, {&a});
        QLineEdit* edit = PLEdit(bound.Carrier<QTaPropertyListFloatLineEdit>(0));
        PLSend(edit, QEvent::FocusIn);
        // The first key then replaces the shown 3.0000; otherwise the keys would go in beside it.
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.shown);
        // No FocusOut has been sent yet: the value is written with the keys.
        EXPECT_FLOAT_EQ(a.f, c.written);
    }
    // Letters are refused by an int field.
    SAllTypes a;
    a.i = 4;
    SBoundList bound({Record(R::e_int, "i")}, {&a});
    QLineEdit* edit = PLEdit(bound.Carrier<QTaPropertyListIntLineEdit>(0));
    PLSend(edit, QEvent::FocusIn);
    edit->selectAll();
    QTest::keyClicks(edit, "abc");
    // A refused key does not delete the selected text either, so the 4 is still there.
    EXPECT_EQ(edit->text(), "4");
    EXPECT_EQ(a.i, 4);
}

// What a typed text becomes, per field type, in the C locale and in a
// comma-decimal one: the field refuses the keys that make it no number, the
// object holds the value clamped to its type (floats rounded to the shown
// decimals), and once the edit ends the field shows what the object holds.
TEST(PropertyList, ATypedTextIsOneNumberAndTheFieldShowsWhatTheObjectHolds)
{
    // A case gives the field type, the keys, the text before and after the edit ends, and the
    // value the object holds at both moments. A double holds each float, int32_t and uint32_t
    // value exactly, so one column serves all three.
    struct SCase
    {
        int type;
        const char* typed;
        const char* whileTyping;
        const char* afterEdit;
        double held;
    };
    // The limit for numbers beyond a float's range: "1e40" gives the largest finite float and not
    // infinity.
    const double floatMax = double(std::numeric_limits<float>::max());
    const SCase cases[] = {
        {R::e_float, "-5.5.5", "-5.55", "-5.5500", double(-5.55f)},
        {R::e_float, "1e40", "1e40", "340282346638528859811704183484516925440.0000", floatMax},
        {R::e_float, "-1e99", "-1e99", "-340282346638528859811704183484516925440.0000", -floatMax},
        {R::e_float, "1.5e-3", "1.5e-3", "0.0015", double(0.0015f)},
        {R::e_float, "2.5e-5", "2.5e-5", "0.0000", 0.0},
        {R::e_float, "12abc", "12", "12.0000", 12.0},
        {R::e_float, "1,5", "15", "15.0000", 15.0},
        {R::e_float, "0.123456", "0.1234", "0.1234", double(0.1234f)},
        {R::e_int, "99999999999999", "99999999999999", "2147483647", 2147483647.0},
        {R::e_int, "-99999999999999999999999", "-99999999999999999999999", "-2147483648", -2147483648.0},
        {R::e_int, "12a3", "123", "123", 123.0},
        {R::e_int, "1.5", "15", "15", 15.0},
        {R::e_int, "+7", "+7", "7", 7.0},
        {R::e_uint, "-5", "5", "5", 5.0},
        {R::e_uint, "99999999999", "99999999999", "4294967295", 4294967295.0},
        {R::e_uint, "4294967295", "4294967295", "4294967295", 4294967295.0},
    };
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (bool german : {false, true})
    {
        if (german)
        {
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            std::setlocale(LC_ALL, "de_DE.UTF-8");
        }
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(std::string(german ? "de_DE " : "C ") + c.typed);
            SAllTypes a;
            // None of the cases expects 3, so keys that wrote nothing would be noticed.
            a.f = 3.0f;
            a.i = 3;
            a.u = 3;
            SBoundList bound({Record(c.type, "member")}, {&a});
            // The float and integer fields share this base, so one line fetches the row whatever
            // the type of the case.
            auto* row = bound.Carrier<QTaPropertyListLineEditRow>(0);
            QLineEdit* edit = PLEdit(row);
            PLSend(edit, QEvent::FocusIn);
            edit->selectAll();
            QTest::keyClicks(edit, c.typed);
            EXPECT_EQ(edit->text().toStdString(), c.whileTyping);
            const auto held = [&a, &c]() -> double {
                return c.type == R::e_float ? double(a.f) : c.type == R::e_int ? double(a.i) : double(a.u);
            };
            // Clamping and rounding already apply while typing. For "99999999999" in the unsigned
            // field the object holds 4294967295 while the text still has all eleven digits; only
            // the end of the edit rewrites the text.
            EXPECT_EQ(held(), c.held);
            PLSend(edit, QEvent::FocusOut);
            EXPECT_EQ(edit->text().toStdString(), c.afterEdit);
            EXPECT_EQ(held(), c.held);
            // A pasted text that is no number is refused whole.
            edit->selectAll();
            // insert replaces the selection and validates the result, unlike setText. When the
            // text is refused, the selected old text must come back as well.
            edit->insert("1.2.3");
            EXPECT_EQ(edit->text().toStdString(), c.afterEdit);
        }
    }
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, before.c_str());
}

// The owner a property sheet is: an action capturing the old values when an
// edit starts, undone and deleted when it ends unchanged.
struct SUndoingOwner
{
    // The hooks keep references to this object and to the bound list, so both must be alive
    // whenever an edit can begin or end.
    explicit SUndoingOwner(SBoundList& bound)
    {
        bound.owner.onStart = [this, &bound](QObject* editor) {
            // Frees an action left by an edit whose end was not reported; before the first edit
            // the pointer is null and the delete does nothing.
            delete action;
            // Built from the records and objects that belong to the editor, so it covers what this
            // edit can change. It has to exist before the first new value is written.
            action = CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(
                TaGetPropertyListInfos(editor), TaGetPropertyListObjects(editor), CTaArray<CTaObject*>(),
                &bound.list);
        };
        bound.owner.onEnd = [this](QObject*, bool changed) {
            // After Escape the object still holds what was typed, and this undo is what brings the
            // old value back. A changed edit keeps its value.
            if (action && !changed)
                action->Undo();
            delete action;
            // Cleared so that neither the next start nor the destructor deletes the same action
            // twice.
            action = nullptr;
        };
    }
    ~SUndoingOwner() { delete action; }
    CTaEditorAction* action = nullptr;
};

TEST(PropertyList, EditProtocolOfAFloatField)
{
    SAllTypes a;
    a.f = 1.0f;
    SBoundList bound({Record(R::e_float, "f")}, {&a});
    SUndoingOwner undoing(bound);
    auto* row = bound.Carrier<QTaPropertyListFloatLineEdit>(0);
    QLineEdit* edit = PLEdit(row);
    PLSend(edit, QEvent::FocusIn);
    // The flag is false while the edit is open and true again once Escape has ended it.
    EXPECT_FALSE(row->IsNeedToPush());
    edit->selectAll();
    QTest::keyClicks(edit, "4");
    EXPECT_EQ(a.f, 4.0f);
    // Escape: the text at focus-in back, the edit ends unchanged and the
    // owner's undo restores the object.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "1.0000");
    EXPECT_EQ(a.f, 1.0f);
    EXPECT_TRUE(row->IsNeedToPush());
    // A second Escape outside an edit does nothing.
    QTest::keyClick(edit, Qt::Key_Escape);
    // Escape closed the first edit without a FocusOut, yet the next FocusIn must open a new one.
    PLSend(edit, QEvent::FocusIn);
    edit->selectAll();
    QTest::keyClicks(edit, "5");
    PLSend(edit, QEvent::FocusOut);
    // Two edits, the first ended by Escape with 0 and the second by losing the focus with 1; the
    // Escape between them leaves no entry. The start names the line edit, while the object passed
    // at the end has no name, hence the two blanks.
    const std::vector<std::string> expected = {"start floatLineEdit", "end  0", "start floatLineEdit", "end  1"};
    EXPECT_EQ(bound.owner.log, expected);
    EXPECT_EQ(a.f, 5.0f);
}

TEST(PropertyList, APartialCheckBoxClickedBecomesTrueInOrder)
{
    SAllTypes a, b;
    // `b` keeps its default false, so the two objects disagree and the box is partial.
    a.b = true;
    SBoundList bound({Record(R::e_bool, "b")}, {&a, &b});
    auto* box = bound.Carrier<QTaPropertyListCheckBoxWidget>(0);
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(box->IsUndefined());
    // The apply-all writes nothing for a partial box.
    bound.list.ApplyValues();
    EXPECT_FALSE(b.b);
    std::vector<std::string> order;
    // Starts as the opposite of the expected value, so a hook that did not run would be noticed.
    bool valueAtEnd = true;
    bound.owner.onStart = [&](QObject*) { order.push_back("begin"); };
    bound.owner.onEnd = [&](QObject*, bool changed) {
        order.push_back(changed ? "end true" : "end false");
        // Only `b` can tell whether the write has happened, since `a` was true from the start.
        valueAtEnd = b.b;
    };
    // A click takes the partial box to checked, so both objects become true.
    box->click();
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "end true"}));
    // The owner recorded before the value was written.
    EXPECT_FALSE(valueAtEnd);
    EXPECT_TRUE(a.b);
    EXPECT_TRUE(b.b);
    EXPECT_FALSE(box->IsUndefined());
}

TEST(PropertyList, ComboHighlightWritesLiveClickEndsEscapeRestores)
{
    SAllTypes a;
    a.choice = 0;
    SBoundList bound({Record(R::e_enum, "choice")}, {&a});
    SUndoingOwner undoing(bound);
    auto* combo = bound.Carrier<QTaPropertyListComboBoxWidget>(0);
    combo->showPopup();
    // The slots are called directly, standing for the mouse moving over the popup's entries. Each
    // highlight writes its entry's value at once.
    combo->slotHighlighted(2);
    EXPECT_EQ(a.choice, 2);
    combo->slotHighlighted(1);
    EXPECT_EQ(a.choice, 1);
    // The index is invalid and names no entry, so the press only ends the edit and the last
    // highlighted value, 1, stays.
    combo->slotPressed(QModelIndex());
    EXPECT_FALSE(combo->IsEditOpen());
    // The press has already ended the edit, so closing the popup must not report a second end.
    combo->hidePopup();
    // The popup, two highlights and the press make one edit, with one start and one end.
    EXPECT_EQ(bound.owner.log, (std::vector<std::string>{"start propertyListComboBox", "end propertyListComboBox 1"}));

    // A key opens an edit; Escape puts the start entry back unwritten and the
    // owner's undo restores the object.
    bound.owner.log.clear();
    // Moves from "One" to "Two" without a popup, and the object follows at once.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "Two");
    EXPECT_EQ(a.choice, 2);
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(combo->currentText(), "One");
    EXPECT_EQ(a.choice, 1);
    EXPECT_EQ(bound.owner.log, (std::vector<std::string>{"start propertyListComboBox", "end propertyListComboBox 0"}));
}

TEST(PropertyList, ColourDialogCancelRestoresRowAndObjects)
{
    SAllTypes a;
    // These channels are 51, 102 and 153 of 255, the numbers the row must show again after the
    // cancel.
    const CTaRGBA<float> start(0.2f, 0.4f, 0.6f, 1.0f);
    a.color = start;
    SBoundList bound({Record(R::e_color, "c")}, {&a});
    SUndoingOwner undoing(bound);
    auto* row = bound.Carrier<QTaPropertyListColor>(0);
    QTaPropertyListColorWidget* widget = row->GetColorWidget();
    widget->OpenColorDialog();
    // Opening leaves the object's exact colour.
    EXPECT_EQ(a.color, start);
    // The dialog signals each change of its current colour, so the object follows while the dialog
    // is still open.
    widget->GetColorDialog()->setCurrentColor(QColor(255, 0, 0));
    EXPECT_EQ(a.color, CTaRGBA<float>(1.0f, 0.0f, 0.0f, 1.0f));
    // The cancel ends the edit as unchanged, the owner's undo restores the object, and the row
    // must show the restored colour and not the dialog's last red.
    widget->GetColorDialog()->reject();
    EXPECT_EQ(a.color, start);
    EXPECT_EQ(widget->GetText(), "[ R :  51 - G : 102 - B : 153 - A : 255]");
    EXPECT_FALSE(widget->IsDialogEditOpen());
    EXPECT_EQ(bound.owner.log,
              (std::vector<std::string>{"start PropertyListColorWidget", "end PropertyListColorWidget 0"}));
    // Accepted with a change: the change stays and ends changed.
    bound.owner.log.clear();
    widget->OpenColorDialog();
    widget->GetColorDialog()->setCurrentColor(QColor(0, 255, 0));
    widget->GetColorDialog()->accept();
    // Accepting ends the edit as changed, so the owner keeps the value and runs no undo.
    EXPECT_EQ(a.color, CTaRGBA<float>(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(bound.owner.log,
              (std::vector<std::string>{"start PropertyListColorWidget", "end PropertyListColorWidget 1"}));
}

TEST(PropertyList, ChannelWheelNeverMovesArrowsOneStep)
{
    SAllTypes a;
    a.color = CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f);
    SBoundList bound({Record(R::e_color, "c")}, {&a});
    auto* row = bound.Carrier<QTaPropertyListColor>(0);
    QTaPropertyListColorSliderLineEditWidget* red = row->GetChannelWidget(0);
    auto* slider = static_cast<QSlider*>(red->GetSlider());
    // Opens the slider's edit first, so the wheel below is ignored even on a slider that has been
    // given the focus.
    PLSend(slider, QEvent::FocusIn);
    // An angle of 120 is one notch of a common mouse wheel, enough to move an ordinary slider.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(0, 0), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    EXPECT_EQ(red->GetValue(), 0);
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(red->GetValue(), 2);
    // Two key presses are two steps of 1/255, about 0.0078 in the object.
    EXPECT_EQ(a.color.r, 2.0f * (1.0f / 255.0f));
    PLSend(slider, QEvent::FocusOut);
    // Both key presses belong to one edit, which lasts until the focus leaves.
    EXPECT_EQ(bound.owner.log, (std::vector<std::string>{"start colorRedSlider", "end colorRedSlider 1"}));
}

TEST(PropertyList, EndEditTellsTheExtensionsFirstWithTheSelectionFlag)
{
    SAllTypes a;
    SBoundList bound({Record(R::e_int, "i")}, {&a});
    std::vector<std::string> order;
    // The listener is static and outlives this list, while the lambda refers to the local `order`;
    // that is why it is removed before the test ends.
    QTaPropertyList::SetChangeListener([&](const CTaArray<void*>&, const CTaArray<R>&, bool first) {
        order.push_back(first ? "extensions first" : "extensions other");
    });
    bound.owner.onEnd = [&](QObject*, bool) { order.push_back("owner"); };
    CTaArray<void*> objects;
    objects.Add(&a);
    CTaArray<R> infos;
    infos.Add(Record(R::e_int, "i"));
    // EndEdit is called directly here, so a bare object can stand for the editor widget.
    QObject editor;
    // Nothing selected: only the owner hears.
    bound.list.EndEdit(&editor, true, objects, infos);
    CTaPickableObject handle;
    // Something is selected now, but it is not among the edited objects, so the listener runs with
    // false.
    g_Selection.AddObject(&handle, true);
    bound.list.EndEdit(&editor, true, objects, infos);
    // Unchanged: only the owner.
    bound.list.EndEdit(&editor, false, objects, infos);
    g_Selection.Clear(true);
    // The selection's first object among the edited ones.
    CTaPathPoint selected(CTaIdentifier("global"), CTaIdentifier("edited"));
    CTaPickableObject selectedHandle(CTaPickableObject::e_type_path_point, &selected);
    g_Selection.AddObject(&selectedHandle, true);
    // Converted to the base class before it becomes a void*, because a base can lie at another
    // address than the derived object and a void* keeps no type to correct that.
    objects.Add(static_cast<CTaObject*>(&selected));
    bound.list.EndEdit(&editor, true, objects, infos);
    g_Selection.Clear(true);
    QTaPropertyList::SetChangeListener(nullptr);
    // The first call gives "owner" alone, the second "extensions other" and "owner", the unchanged
    // third "owner", and the fourth "extensions first" and "owner".
    EXPECT_EQ(order, (std::vector<std::string>{"owner", "extensions other", "owner", "owner", "extensions first",
                                               "owner"}));
}

TEST(PropertyList, ExpandedNamesSurviveClearAndRebinding)
{
    SAllTypes a;
    SBoundList bound({Record(R::e_vector3, "Position"), Record(R::e_color, "Tint")}, {&a});
    QTreeWidget* tree = bound.Tree();
    tree->topLevelItem(0)->setExpanded(true);
    tree->topLevelItem(1)->setExpanded(true);
    // Expanded and collapsed again, so "Tint" must leave the kept names and only "Position"
    // remains.
    tree->topLevelItem(1)->setExpanded(false);
    ASSERT_EQ(bound.list.GetExpandedNames().GetCount(), 1);
    bound.list.Clear();
    // The new first record moves "Position" from row 0 to row 1. A state kept by row number would
    // expand the wrong item.
    bound.Bind({Record(R::e_int, "i"), Record(R::e_vector3, "Position"), Record(R::e_color, "Tint")}, {&a});
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(tree->topLevelItem(2)->isExpanded());
}

TEST(PropertyList, APathTangentMirrorsItsOppositeOrMakesThePointBreakable)
{
    CTaPathPoint point(CTaIdentifier("global"), CTaIdentifier("p"));
    // The tangents start as mirror images about the point, at -1 and 1 on x.
    CTaPathTangentPoint* in = point.CreateTangentIn(CTaVector3(-1.0f, 0.0f, 0.0f));
    CTaPathTangentPoint* out = point.CreateTangentOut(CTaVector3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(in && out);
    R position;
    // Takes the tangent's own published record by name, so the row edits the real position.
    ASSERT_TRUE(TaFindReflectionInformation(CTaIdentifier("position"), in->GetReflectionInformationArray(),
                                            position));
    ASSERT_EQ(position.GetType(), R::e_vector3);
    // Bound by hand, because SBoundList accepts only SAllTypes objects.
    CTaArray<CTaArray<R>> infos;
    CTaArray<R> one;
    one.Add(position);
    infos.Add(one);
    CTaArray<void*> objects;
    objects.Add(in);
    CRecordingOwner owner;
    QTaPropertyList list;
    list.Initialize("t", nullptr, &owner);
    list.BindObjects(infos, objects);
    list.UpdateValues();
    auto* vector = static_cast<QTaPropertyListVector*>(list.GetReflectionInformationArrays()[0][0].GetUserList1()[0]);
    CTaPickableObject inHandle(CTaPickableObject::e_type_path_tangent_in, in);
    CTaPickableObject outHandle(CTaPickableObject::e_type_path_tangent_out, out);
    // Only the in tangent is selected, which is the case where its opposite follows.
    g_Selection.AddObject(&inHandle, true);
    PLSend(PLEdit(vector->GetFloatVectorY()), QEvent::FocusIn);
    PLEdit(vector->GetFloatVectorY())->selectAll();
    // The in tangent becomes (-1, 2, 0), and the out tangent must follow as its negative, (1, -2,
    // 0), with the point still unbreakable.
    QTest::keyClicks(PLEdit(vector->GetFloatVectorY()), "2");
    const CTaVector3 mirrored = out->GetRelativePosition();
    EXPECT_FLOAT_EQ(mirrored.x, 1.0f);
    EXPECT_FLOAT_EQ(mirrored.y, -2.0f);
    EXPECT_FALSE(point.GetBreakable());
    // Both selected: the point turns breakable, the opposite stays.
    g_Selection.AddObject(&outHandle, true);
    // Nothing is selected in the field, so the 5 goes in behind the 2 and makes 25. A mirrored
    // tangent would then have y at -25, but it stays at -2.
    QTest::keyClicks(PLEdit(vector->GetFloatVectorY()), "5");
    EXPECT_TRUE(point.GetBreakable());
    EXPECT_FLOAT_EQ(out->GetRelativePosition().y, -2.0f);
    // The handles are locals of this test, so the selection has to let go of them before they are
    // destroyed.
    g_Selection.Clear(true);
    list.Clear();
}

TEST(PropertyList, StringsLabelsAndWideTexts)
{
    SAllTypes a, b;
    a.label = "shown";
    b.label = "shown";
    // Letters outside ASCII show that the wide text reaches the label undamaged.
    a.wideLabel = TTaString<wchar_t>(L"gr\u00fc\u00df");
    b.wideLabel = a.wideLabel;
    a.text = "one";
    b.text = "two";
    a.wideText = TTaString<wchar_t>(L"w");
    b.wideText = TTaString<wchar_t>(L"w");
    SBoundList bound({Record(R::e_string, "label"), Record(R::e_wstring, "wide_label"),
                      Record(R::e_string_editable, "text"), Record(R::e_wstring_editable, "wide_text")},
                     {&a, &b});
    EXPECT_EQ(bound.Carrier<QTaPropertyListStringLabel>(0)->GetLabel()->text(), "shown");
    EXPECT_EQ(bound.Carrier<QTaPropertyListStringLabel>(1)->GetLabel()->text(), QString::fromUtf8("gr\u00fc\u00df"));
    auto* text = bound.Carrier<QTaPropertyListStringLineEdit>(2);
    EXPECT_TRUE(text->IsUndefined());
    EXPECT_TRUE(text->IsEmpty());
    // The field is empty because the texts differ; writing that empty text would wipe both.
    bound.list.ApplyValues();
    EXPECT_STREQ(a.text.GetText(), "one");
    EXPECT_STREQ(b.text.GetText(), "two");
    PLSend(PLEdit(text), QEvent::FocusIn);
    // Typing into the undefined field replaces both texts, "one" and "two", with the same "x".
    QTest::keyClicks(PLEdit(text), "x");
    EXPECT_STREQ(a.text.GetText(), "x");
    EXPECT_STREQ(b.text.GetText(), "x");
    PLSend(PLEdit(text), QEvent::FocusOut);
    auto* wide = bound.Carrier<QTaPropertyListStringLineEdit>(3);
    EXPECT_EQ(PLEdit(wide)->text(), "w");
    PLSend(PLEdit(wide), QEvent::FocusIn);
    // The event has no key code and carries the letter only as text, so the field must take it
    // from there.
    QKeyEvent accented(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\u00e9"));
    QApplication::sendEvent(PLEdit(wide), &accented);
    // The letter goes in behind the "w" already shown, and both objects get the result.
    EXPECT_TRUE(a.wideText == TTaString<wchar_t>(L"w\u00e9"));
    EXPECT_TRUE(b.wideText == TTaString<wchar_t>(L"w\u00e9"));
    // Labels are never written.
    bound.Carrier<QTaPropertyListStringLabel>(0)->SetValue(TTaString<char>("other"));
    bound.list.ApplyValues();
    // The label's row was given another text, yet the apply-all must leave the object's own text
    // as it is.
    EXPECT_STREQ(a.label.GetText(), "shown");
}
