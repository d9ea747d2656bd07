// The extended list box and the combo box: layout and scrolling by the
// slider, the wheel below one pixel of overflow, item activation and its
// notifications, destroying items before the active one, indexes naming no
// item, sorting, a list without a slider, and the combo box's list opening,
// closing and its factory.
#include "interaction/gui/TaGUIWidgetTestSupport.h"

#include "interaction/gui/TaGUIControlEditBox.h"
#include "interaction/gui/TaGUIControlListBoxEx.h"
#include "interaction/gui/TaGUIControlSlider.h"

using namespace ta_gui_test;

namespace ta_gui_list_box_test
{

class GUIListBox : public GUIWidgetFixture
{
protected:
    CTaGUIControlSliderV* Slider(float height)
    {
        return m_manager.CreateSliderV(S("slider"), 300, -100, 0, height, nullptr, CTaIdentifier("editor_ui"), S(""),
                                       S(""), S("cursor_v"), S("cursor_v"), S("cursor_v"), S("cursor_v"));
    }
    // A list of 200 × 50 at (100, -100) under a noting parent at the root's corner.
    CTaGUIControlListBoxEx* List(CTaGUIControlSliderV* slider, bool editable = false)
    {
        m_pParent = new CNotingControl("parent", 0, 0, 1280, 720, m_manager.GetRoot(), &m_manager);
        return m_manager.CreateListBoxEx(S("list"), 100, -100, 200, 50, CTaRGBA<float>(0, 0, 0, 0), m_pParent,
                                         slider, editable);
    }
    static void Add(CTaGUIControlListBoxEx* list, const char* text, float height = 18)
    {
        list->AddItem(200, height, S("fixed_7.abc"), S(text), nullptr);
    }
    static std::vector<std::string> Texts(const CTaGUIControlListBoxEx* list)
    {
        std::vector<std::string> out;
        const CTaArray<TTaString<char>> texts = list->GetItemsText();
        for (int i = 0; i < texts.GetCount(); ++i)
            out.push_back(texts[i].GetText());
        return out;
    }
    CNotingControl* m_pParent = nullptr;
};

// Three items of 18 overflow a list of 50: the slider shows; at value 1 the
// first item's top is 4 above the list's, the others below it in turn.
TEST_F(GUIListBox, ItemsLayOutByTheSlider)
{
    CTaGUIControlSliderV* slider = Slider(50);
    CTaGUIControlListBoxEx* list = List(slider);
    EXPECT_FALSE(slider->IsShowing());
    Add(list, "one");
    Add(list, "two");
    EXPECT_FALSE(slider->IsShowing());
    Add(list, "three");
    EXPECT_TRUE(slider->IsShowing());
    EXPECT_EQ(54, list->ComputeTotalItemHeight());
    EXPECT_TRUE(list->IsSliderActive());
    EXPECT_EQ(list, list->GetItem(0)->GetParentControl());
    EXPECT_TRUE(list->GetItem(0)->IsTransparent());
    slider->SetValue(1.0f, false, false);
    EXPECT_EQ(4, list->ComputeScrollYFromSlider());
    list->Render(CTaMatrix44(1));
    const float top = list->GetWorldPositionY();
    EXPECT_EQ(top + 4, list->GetItem(0)->GetWorldPositionY());
    EXPECT_EQ(top + 4 - 18, list->GetItem(1)->GetWorldPositionY());
    EXPECT_EQ(top + 4 - 36, list->GetItem(2)->GetWorldPositionY());
    slider->SetValue(0.0f, false, false);
    list->Render(CTaMatrix44(1));
    EXPECT_EQ(top, list->GetItem(0)->GetWorldPositionY());
}

// The wheel's step: scroll step / overflow, 0 below one pixel of overflow
// (item heights truncated), where the wheel leaves the slider alone.
TEST_F(GUIListBox, WheelStepsByTheOverflow)
{
    const struct
    {
        float Last;
        float Delta;
    } cases[] = {{14.9f, 0.0f}, {14.0f, 0.0f}, {15.0f, 5.0f}, {22.0f, 0.625f}};
    for (const auto& c : cases)
    {
        CTaGUIControlSliderV* slider = Slider(50);
        CTaGUIControlListBoxEx* list = List(slider);
        Add(list, "a");
        Add(list, "b");
        Add(list, "c", c.Last);
        EXPECT_FLOAT_EQ(c.Delta, list->ComputeSliderScrollDelta()) << c.Last;
        Event(CTaGUIControlManager::e_event_mouse_wheel, 150, -110, -1);
        EXPECT_FLOAT_EQ(c.Delta * 30.0f, -slider->GetCursor()->GetLocalPositionY()) << c.Last;
        CTaGUIControl* doomed = m_pParent;
        m_manager.DestroyControl(doomed);
        doomed = slider;
        m_manager.DestroyControl(doomed);
    }
}

// A click activates the item under it once; the parent, then the owner, told.
// SelectItem by a missing text: none active, one round of notifications.
TEST_F(GUIListBox, ActivationAndSelectionNotify)
{
    CTaGUIControlListBoxEx* list = List(nullptr);
    Add(list, "one");
    Add(list, "two");
    list->Render(CTaMatrix44(1));
    TakeLog();
    Event(CTaGUIControlManager::e_event_l_button_down, 150, -100 - 18 - 5); // the second item
    EXPECT_EQ(1, list->GetActiveItem());
    EXPECT_EQ("two", std::string(list->GetActiveItemText().GetText()));
    EXPECT_EQ((std::vector<std::string>{"parent Change from list", "hook Change list", "hook LDown list"}), TakeLog());
    // Again on the active item of a list that is not editable: nothing more.
    Event(CTaGUIControlManager::e_event_l_button_down, 150, -100 - 18 - 5);
    EXPECT_EQ((std::vector<std::string>{"hook LDown list"}), TakeLog());

    list->SelectItem(S("zzz"), true, true);
    EXPECT_EQ(-1, list->GetActiveItem());
    EXPECT_EQ((std::vector<std::string>{"parent Change from list", "hook Change list"}), TakeLog());
    list->SelectItem(S("one"), true, false);
    EXPECT_EQ(0, list->GetActiveItem());
    EXPECT_EQ((std::vector<std::string>{"parent Change from list", "parent Change from list"}), TakeLog());
    list->SelectItem(1, false, true);
    EXPECT_EQ(1, list->GetActiveItem());
    EXPECT_EQ(3u, TakeLog().size());
}

// Destroying an item before the active one keeps the same item active;
// indexes naming no item make none active and destroy nothing.
TEST_F(GUIListBox, ActiveIndexFollowsItsItemAndBadIndexesAreHarmless)
{
    CTaGUIControlListBoxEx* list = List(nullptr);
    for (const char* text : {"a", "b", "c", "d"})
        Add(list, text);
    list->SetActiveItem(2, false, false);
    list->DestroyItem(0);
    EXPECT_EQ(1, list->GetActiveItem());
    EXPECT_EQ("c", std::string(list->GetActiveItemText().GetText()));
    list->DestroyItem(2); // after the active one
    EXPECT_EQ(1, list->GetActiveItem());
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), Texts(list));
    TakeLog();
    list->DestroyItem(1); // the active one: none, told
    EXPECT_EQ(-1, list->GetActiveItem());
    EXPECT_EQ((std::vector<std::string>{"parent Change from list", "hook Change list"}), TakeLog());
    EXPECT_EQ((std::vector<std::string>{"b"}), Texts(list));

    for (const int bad : {-2, 1, 7})
    {
        list->SetActiveItem(0, false, false);
        list->SetActiveItem(bad, false, false);
        EXPECT_EQ(-1, list->GetActiveItem()) << bad;
        list->SelectItem(bad, false, false);
        EXPECT_EQ(-1, list->GetActiveItem()) << bad;
        list->DestroyItem(bad);
        EXPECT_EQ(1, list->GetItemCount()) << bad;
        EXPECT_EQ("", std::string(list->GetItemText(bad).GetText()));
    }
    list->StartEditing(); // none active: nothing
}

// Byte order: B, a, A give A, B, a; the active text keeps its item.
TEST_F(GUIListBox, SortByBytesKeepsTheActiveText)
{
    CTaGUIControlListBoxEx* list = List(nullptr);
    for (const char* text : {"B", "a", "A"})
        Add(list, text);
    list->SetActiveItem(1, false, false);
    list->SortItemsByText();
    EXPECT_EQ((std::vector<std::string>{"A", "B", "a"}), Texts(list));
    EXPECT_EQ(2, list->GetActiveItem());
    EXPECT_EQ("a", std::string(list->GetActiveItemText().GetText()));
    EXPECT_EQ(1, list->FindItemByText(S("B")));
    EXPECT_EQ(-1, list->FindItemByText(S("b")));
}

// Without a slider the items lay out unscrolled, and scrolling touches nothing.
TEST_F(GUIListBox, WithoutASliderTheListStaysUnscrolled)
{
    CTaGUIControlListBoxEx* list = List(nullptr);
    for (const char* text : {"a", "b", "c", "d"})
        Add(list, text);
    list->ScrollDown();
    list->ScrollToBottom();
    Event(CTaGUIControlManager::e_event_mouse_wheel, 150, -110, -1);
    list->Show();
    list->Hide();
    list->Show();
    EXPECT_EQ(0, list->ComputeScrollYFromSlider());
    list->Render(CTaMatrix44(1));
    EXPECT_EQ(list->GetWorldPositionY(), list->GetItem(0)->GetWorldPositionY());
    EXPECT_EQ(list->GetWorldPositionY() - 54, list->GetItem(3)->GetWorldPositionY());
}

class GUIComboBox : public GUIListBox
{
protected:
    CTaGUIControlComboBox* Combo(const char* name, float x, int orientation = 0, float listHeight = 60)
    {
        return m_manager.CreateComboBox(S(name), x, -300, nullptr, CTaIdentifier("editor_ui"), S("combo_up"),
                                        S("combo_up"), S("combo_up"), S("combo_up"), orientation, listHeight, 999,
                                        3, 4);
    }
};

// The factory: names, sizes, the slider at the right edge, a black hidden
// list scrolled 24 pixels a step.
TEST_F(GUIComboBox, FactoryBuildsTheListAndItsSlider)
{
    CTaGUIControlComboBox* combo = Combo("c", 100);
    EXPECT_EQ(28, combo->GetType());
    EXPECT_EQ(120.0f, combo->GetWidth());
    EXPECT_EQ(CTaVector2(3, 4), combo->GetTextOffset());
    CTaGUIControlListBoxEx* list = combo->GetListBox();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list, m_manager.FindControlByName(S("c_contextual_menu")));
    EXPECT_EQ(combo, list->GetParentControl());
    EXPECT_EQ(120.0f, list->GetWidth());
    EXPECT_EQ(60.0f, list->GetHeight());
    EXPECT_EQ(20.0f, list->GetLocalPositionY());
    EXPECT_EQ(24.0f, list->GetScrollStepInPixels());
    EXPECT_FALSE(list->IsEditable());
    EXPECT_FALSE(list->IsShowing());
    EXPECT_EQ(CTaRGBA<float>(0, 0, 0, 1), list->GetColour());
    CTaGUIControlSliderV* slider = list->GetSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider, m_manager.FindControlByName(S("c_contextual_menu_slider")));
    EXPECT_EQ(12.0f, slider->GetWidth()); // the cursor's, without a track
    EXPECT_EQ(60.0f, slider->GetHeight());
    EXPECT_EQ(108.0f, slider->GetLocalPositionX());
    EXPECT_EQ(20.0f, slider->GetLocalPositionY());
    EXPECT_FALSE(slider->IsShowing());
}

// Opening places the list above (or below, slider with it) and clears the
// active item; a click on the active item of the non-editable list still
// closes it through the combo box; opening one combo box closes the other.
TEST_F(GUIComboBox, OpeningChoosingAndClosing)
{
    CTaGUIControlComboBox* first = Combo("first", 100, 1);
    CTaGUIControlComboBox* second = Combo("second", 400, 0);
    for (const char* text : {"x", "y", "z", "w"})
        first->GetListBox()->AddItem(S(text), nullptr);
    CTaGUIControlListBoxEx* list = first->GetListBox();
    list->SetActiveItem(2, false, false);
    Event(CTaGUIControlManager::e_event_l_button_down, 110, -305);
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(-1, list->GetActiveItem());
    EXPECT_EQ(-20.0f, list->GetLocalPositionY()); // below
    EXPECT_EQ(-20.0f, list->GetSlider()->GetLocalPositionY());
    EXPECT_TRUE(list->GetSlider()->IsShowing()); // 72 > 60
    EXPECT_TRUE(first->IncludesCursorPos());
    m_manager.Render(CTaMatrix44(1));

    // Choose "x", the first item, just below the combo box.
    list->SetActiveItem(0, false, false);
    TakeLog();
    Event(CTaGUIControlManager::e_event_l_button_down, 110, -325);
    EXPECT_EQ((std::vector<std::string>{"hook Change first", "hook LDown first_contextual_menu"}), TakeLog());
    EXPECT_FALSE(first->IsOpen());
    Event(CTaGUIControlManager::e_event_l_button_up, 110, -325);

    // Open the first, then the second: the first closes.
    Event(CTaGUIControlManager::e_event_l_button_down, 110, -305);
    EXPECT_TRUE(first->IsOpen());
    Event(CTaGUIControlManager::e_event_l_button_down, 410, -305);
    EXPECT_TRUE(second->IsOpen());
    EXPECT_FALSE(first->IsOpen());
    EXPECT_EQ(60.0f, second->GetListBox()->GetLocalPositionY()); // above
    // A second left click closes it, as a right click does.
    Event(CTaGUIControlManager::e_event_l_button_down, 410, -305);
    EXPECT_FALSE(second->IsOpen());
    Event(CTaGUIControlManager::e_event_l_button_down, 410, -305);
    Event(CTaGUIControlManager::e_event_r_button_down, 410, -305);
    EXPECT_FALSE(second->IsOpen());
    first->Clear();
    EXPECT_EQ(0, list->GetItemCount());
}

} // namespace ta_gui_list_box_test
