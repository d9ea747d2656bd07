// The stand-alone property widgets: the check box's pixmaps, the colour
// button's style sheets, the undo actions of the colour slider, the combo box
// and the colour dialog, and the grid container.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include "../undo/TaEditorActionTestSupport.h"
#include "TaPropertyListTestSupport.h"
#include "properties/QTaPropertyWidgets.h"
#include "shell/QTaEditorGuiManager.h"
#include "undo/TaEditorActionManager.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"

using namespace ta_property_test;

namespace
{
// Something selected, an undo stack, and what the base property sheet does
// with the apply event: the editor's colour written into the object.
class PropertyWidgets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ta_editor_test::AddUndoRedoActions(m_window);
        QTaEditorGuiManager::GetInstance()->SetMainWindow(&m_window);
        Manager()->ResetStackAction();
        g_Selection.AddObject(&m_handle, true);
        // The handler captures the fixture, so TearDown removes it before the fixture is
        // destroyed; a combo that applied its value later would otherwise call into a dead object.
        QTaPropertyComboBox::SetApplyValuesHandler([this] { ++m_applied; });
    }
    void TearDown() override
    {
        QTaPropertyComboBox::SetApplyValuesHandler(nullptr);
        g_Selection.Clear(true);
        Manager()->ResetStackAction();
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    }
    static CTaEditorActionManager* Manager() { return CTaEditorActionManager::GetInstance(); }
    // Gives the widget one record of the wanted type and m_object as its only target, the way a
    // property list would, so that actions pushed by the widget have an object to work on.
    void Publish(QObject* widget, int type)
    {
        CTaArray<R> infos;
        infos.Add(Record(type, "member"));
        CTaArray<void*> objects;
        objects.Add(&m_object);
        TaSetPropertyListProperties(widget, infos, objects, QVariant());
    }

    QMainWindow m_window;
    CTaPickableObject m_handle;
    SAllTypes m_object;
    // Counts calls of the combo box's apply handler. It is not reset between the steps of a test,
    // so a step that needs a fresh count sets it to zero itself.
    int m_applied = 0;
};

// Closes the loop from editor to object in the colour tests: the editor receives the apply event,
// and this filter copies its colour into the object. The object is held by reference and must
// outlive the filter.
class CColorWriter : public QObject
{
public:
    explicit CColorWriter(SAllTypes& object) : m_object(object) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == static_cast<QEvent::Type>(TA_PROPERTY_APPLY_EVENT))
        {
            // The cast is unchecked, so the filter may be installed on colour editors only.
            // Returning true afterwards consumes the event, and the editor's own handling of it
            // does not run.
            m_object.color = static_cast<QTaPropertyWidgetColor*>(watched)->GetColor();
            return true;
        }
        return false;
    }

private:
    SAllTypes& m_object;
};
} // namespace

TEST(PropertyCheckBox, StatesAndHoverPixmaps)
{
    QTaPropertyCheckBox box(nullptr);
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(box.GetPixmapPath(), "gui:checkbox/checkbox-unchecked.png");
    // The numbers differ from Qt's own check-state values: here 2 means partially checked and 1
    // means checked, while Qt::PartiallyChecked is 1 and Qt::Checked is 2. A partial state still
    // counts as checked.
    box.SetCheckState(2);
    EXPECT_EQ(box.GetCheckState(), Qt::PartiallyChecked);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(box.GetPixmapPath(), "gui:checkbox/checkbox-partial.png");
    box.SetCheckState(1);
    EXPECT_EQ(box.GetCheckState(), Qt::Checked);
    QEvent enter(QEvent::Enter);
    // Hovering only swaps the pixmap; the check state must be the same after the pointer has come
    // and gone.
    QApplication::sendEvent(&box, &enter);
    EXPECT_EQ(box.GetPixmapPath(), "gui:checkbox/checkbox-checked-hover.png");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&box, &leave);
    EXPECT_EQ(box.GetPixmapPath(), "gui:checkbox/checkbox-checked.png");
    EXPECT_EQ(box.GetCheckState(), Qt::Checked);
    box.SetChecked(false);
    EXPECT_EQ(box.GetCheckState(), Qt::Unchecked);
}

TEST(PropertyColorButton, StyleSheets)
{
    QTaPropertyColorButton button;
    // Each channel is scaled by 255 and written in hex: 0.2 gives 51 or 33, 0.4 gives 102 or 66,
    // and 0.6 gives 153 or 99, hence #336699.
    button.SetColor(CTaRGBA<float>(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(button.styleSheet(), "QPushButton {  background: #336699; border: 0px; }");
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.styleSheet(), "QPushButton {  background: #336699; border: 2px solid #3D9EFF; }");
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.styleSheet(), "QPushButton {  background: #336699; border: 0px; }");
    button.SetUndefined(true);
    EXPECT_EQ(button.styleSheet(), "QPushButton {  background: transparent; border: 2px solid white; }");
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.styleSheet(), "QPushButton {  background: transparent; border: 2px solid #3D9EFF; }");
    QApplication::sendEvent(&button, &leave);
    // The sheets are compared as exact strings. After leaving an undefined button the property is
    // spelled "background-color", while SetUndefined and the hover style use "background".
    EXPECT_EQ(button.styleSheet(), "QPushButton { background-color: transparent; border: 2px solid white; }");
    // Defined again: the style stays until the next colour.
    button.SetUndefined(false);
    EXPECT_EQ(button.styleSheet(), "QPushButton { background-color: transparent; border: 2px solid white; }");
}

TEST_F(PropertyWidgets, AColourSliderPushesOneActionOnlyWhenMoved)
{
    m_object.color = CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f);
    QTaPropertyWidgetColor editor(nullptr);
    CColorWriter writer(m_object);
    // The filter has to be in place before the slider moves, since it is what carries the editor's
    // colour into m_object in this test.
    editor.installEventFilter(&writer);
    editor.SetColor(m_object.color);
    auto* red = static_cast<QSlider*>(editor.GetSlider(1));
    Publish(red, R::e_color);
    editor.resize(300, 100);

    // A press and release without a change of value must leave the stack empty, so merely clicking
    // a slider does not give the user an undo step that does nothing.
    QTest::mousePress(red, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(red, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(Manager()->GetUndoCount(), 0);

    QTest::mousePress(red, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    // Setting the value between press and release stands for a drag. The object must follow at
    // once, with 200 of 255 in red, while the action is checked only after the release.
    red->setValue(200);
    EXPECT_EQ(m_object.color.r, 200.0f * (1.0f / 255.0f));
    QTest::mouseRelease(red, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    ASSERT_EQ(Manager()->GetUndoCount(), 1);
    Manager()->Undo();
    EXPECT_EQ(m_object.color, CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f));

    // Keys and the wheel never move a channel.
    QTest::keyClick(red, Qt::Key_Right);
    // Undo wrote the old colour into the object but did not move this slider, so it still stands
    // at 200, and the key press must not change that.
    EXPECT_EQ(red->value(), 200);
}

TEST_F(PropertyWidgets, AComboEnteredAndLeftUnchosenPushesNothing)
{
    QTaPropertyComboBox combo(nullptr);
    combo.addItems({"", "Zero", "One", "Two"});
    combo.setCurrentIndex(1);
    Publish(&combo, R::e_enum);

    combo.BeginPropertyEdit();
    EXPECT_TRUE(combo.IsEditOpen());
    combo.EndPropertyEdit();
    EXPECT_EQ(Manager()->GetUndoCount(), 0);
    // Leaving the combo applies the values once even when nothing was chosen, but it records no
    // action.
    EXPECT_EQ(m_applied, 1);
    EXPECT_EQ(combo.currentIndex(), 1);

    // The blank entry restores the entry at the start.
    combo.BeginPropertyEdit();
    // Moving to another entry first makes the restore visible: choosing the blank entry has to
    // bring back index 1, where the edit began.
    combo.setCurrentIndex(3);
    Q_EMIT combo.activated(0);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_FALSE(combo.IsChangePending());
    combo.EndPropertyEdit();
    EXPECT_EQ(Manager()->GetUndoCount(), 0);

    // A chosen entry is applied and recorded once the combo is left.
    combo.BeginPropertyEdit();
    m_applied = 0;
    Q_EMIT combo.activated(3);
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(m_applied, 1);
    // A highlight previews.
    Q_EMIT combo.highlighted(2);
    // A highlight changes the current entry and applies it just as a choice does, so the count
    // rises to 2. Leaving afterwards still records a single action for the choice and the preview
    // together.
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(m_applied, 2);
    combo.EndPropertyEdit();
    EXPECT_EQ(Manager()->GetUndoCount(), 1);

    // The guard holds while the popup shows.
    combo.showPopup();
    EXPECT_TRUE(combo.IsGuarded());
    combo.hidePopup();
    EXPECT_FALSE(combo.IsGuarded());
}

TEST_F(PropertyWidgets, TheColourDialogCancelRestoresAndOkRecords)
{
    m_object.color = CTaRGBA<float>(0.2f, 0.4f, 0.6f, 1.0f);
    QTaPropertyWidgetColor editor(nullptr);
    CColorWriter writer(m_object);
    editor.installEventFilter(&writer);
    Publish(&editor, R::e_color);
    editor.SetColor(m_object.color);
    EXPECT_FALSE(editor.IsUndefined());

    editor.GetColorButton()->click();
    auto* dialog = static_cast<QTaPropertyColorDialog*>(editor.GetColorDialog());
    // Opening the dialog already prepares the action, before any colour is picked, so the old
    // colour can be kept. Cancel discards it and OK puts it on the stack.
    EXPECT_NE(dialog->GetPendingAction(), nullptr);
    dialog->setCurrentColor(QColor(255, 0, 0));
    // Picking a colour changes the editor while the dialog is still open, which is why reject has
    // to restore the start colour.
    EXPECT_EQ(editor.GetColor(), CTaRGBA<float>(1.0f, 0.0f, 0.0f, 1.0f));
    dialog->reject();
    EXPECT_EQ(editor.GetColor(), editor.GetColorAtStart());
    EXPECT_EQ(dialog->GetPendingAction(), nullptr);
    EXPECT_EQ(Manager()->GetUndoCount(), 0);

    editor.GetColorButton()->click();
    dialog->setCurrentColor(QColor(0, 0, 255));
    dialog->accept();
    EXPECT_EQ(m_object.color, CTaRGBA<float>(0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_EQ(Manager()->GetUndoCount(), 1);
    Manager()->Undo();
    EXPECT_EQ(m_object.color.b, editor.GetColorAtStart().b);

    // An undefined editor becomes defined through the dialog.
    editor.SetUndefined(true);
    EXPECT_FALSE(editor.GetSlider(0)->isEnabled());
    dialog->setCurrentColor(QColor(0, 255, 0));
    EXPECT_FALSE(editor.IsUndefined());
    EXPECT_TRUE(editor.GetSlider(0)->isEnabled());
}

TEST(PropertyWidgetContainer, GridAndClear)
{
    QTaPropertyWidget widget(nullptr);
    EXPECT_EQ(widget.GetGridLayout(), nullptr);
    // Clear must cope with a widget that has no grid yet, since the layout is made by Initialize.
    widget.Clear();
    widget.Initialize(120, 20);
    ASSERT_NE(widget.GetGridLayout(), nullptr);
    EXPECT_EQ(widget.GetLabelWidth(), 120);
    EXPECT_EQ(widget.GetRowHeight(), 20);
    EXPECT_EQ(widget.GetGridLayout()->horizontalSpacing(), 10);
    EXPECT_EQ(widget.GetGridLayout()->verticalSpacing(), 10);
    // QPointer turns null when the label is destroyed. It is checked right after Clear with no
    // event loop in between, so the label must be deleted at once and not merely taken out of the
    // layout.
    QPointer<QLabel> label = new QLabel("name");
    widget.GetGridLayout()->addWidget(label, 0, 0);
    // The flag is set to false by hand so that the later IsEmpty check proves that Clear sets it
    // back.
    widget.SetEmpty(false);
    widget.Clear();
    EXPECT_TRUE(label.isNull());
    EXPECT_TRUE(widget.IsEmpty());
    EXPECT_EQ(widget.GetGridLayout()->count(), 0);

    QComboBox combo;
    combo.addItems({"first", "second"});
    combo.setCurrentIndex(1);
    EXPECT_STREQ(QTaPropertyWidget::GetComboBoxText(&combo).GetText(), "second");
}
