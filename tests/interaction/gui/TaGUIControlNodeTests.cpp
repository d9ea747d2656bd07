// Layout nodes read from XML into controls: kinds, children in order,
// defaults (combo list 256 high, panel colour 1, list colour 0), radio
// buttons linked to each other, a type in the wrong case creating nothing,
// a list box whose slider names no control, and "transparent" applied last.
#include "interaction/gui/TaGUIWidgetTestSupport.h"

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "interaction/gui/TaGUIControlEditBox.h"
#include "interaction/gui/TaGUIControlListBoxEx.h"
#include "interaction/gui/TaGUIControlPanel.h"
#include "interaction/gui/TaGUIControlSlider.h"

using namespace ta_gui_test;

namespace ta_gui_node_test
{

class GUIControlNode : public GUIWidgetFixture
{
protected:
    // Parses the XML and reads its root element under the root control.
    void Load(const char* xml)
    {
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML serializer;
        ASSERT_TRUE(serializer.Parse(tree, S(xml))) << xml;
        m_manager.LoadControlNode(tree.GetRootNode(), nullptr);
    }
    CTaGUIControl* Find(const char* name) { return m_manager.FindControlByName(S(name)); }
};

// A panel with two buttons under it, in order; panel colour defaults to 1,
// "transparent" is applied to the panel after its children were made.
TEST_F(GUIControlNode, PanelWithButtonsInOrder)
{
    Load("<control type=\"panel\" name=\"p\" position_x=\"10\" position_y=\"-20\" width=\"300\" height=\"200\""
         " max_width=\"100\" red=\"0.5\" green=\"x\" transparent=\"true\">"
         "<control type=\"button\" name=\"b1\" texture_up=\"button_up\" text_align=\"left\" draggable=\"true\""
         " text_offset_x=\"3\"/>"
         "<control type=\"button\" name=\"b2\" position_x=\"50\" transparent=\"yes\"/>"
         "</control>");
    CTaGUIControlPanel* panel = static_cast<CTaGUIControlPanel*>(Find("p"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(CTaGUIControl::e_type_panel, panel->GetType());
    EXPECT_EQ(10.0f, panel->GetLocalPositionX());
    EXPECT_EQ(-20.0f, panel->GetLocalPositionY());
    EXPECT_EQ(100.0f, panel->GetViewWidth());
    EXPECT_EQ(200.0f, panel->GetViewHeight());
    EXPECT_EQ(CTaRGBA<float>(0.5f, 1, 1, 1), panel->GetColour());
    EXPECT_TRUE(panel->IsTransparent());
    ASSERT_EQ(2, panel->GetChildCount());
    EXPECT_EQ("b1", NameOf(panel->GetChild(0)));
    EXPECT_EQ("b2", NameOf(panel->GetChild(1)));
    CTaGUIControlButton* b1 = static_cast<CTaGUIControlButton*>(panel->GetChild(0));
    EXPECT_TRUE(b1->IsDraggable());
    EXPECT_EQ(CTaVector2(3, 0), b1->GetTextOffset());
    EXPECT_FALSE(panel->GetChild(0)->IsTransparent());
    EXPECT_FALSE(panel->GetChild(1)->IsTransparent()); // only exactly "true"
}

// A combo box without list sizes has a 256-high list; its items are the
// "item" children's names (other children are not items).
TEST_F(GUIControlNode, ComboBoxDefaultsAndItems)
{
    Load("<control type=\"combo_box\" name=\"c\" texture_up=\"combo_up\" orientation=\"down\" default_value=\"b\">"
         "<item name=\"a\"/><other name=\"x\"/><item name=\"b\"/></control>");
    CTaGUIControlComboBox* combo = static_cast<CTaGUIControlComboBox*>(Find("c"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(CTaGUIControlComboBox::e_orientation_down, combo->GetOrientation());
    ASSERT_NE(combo->GetListBox(), nullptr);
    EXPECT_EQ(256.0f, combo->GetListBox()->GetHeight());
    EXPECT_EQ(2, combo->GetListBox()->GetItemCount());
    EXPECT_EQ("b", std::string(combo->GetListBox()->GetItemText(1).GetText()));
    EXPECT_EQ(-1, combo->GetListBox()->GetActiveItem());
}

// Three radio buttons, each linked to the other two; a child of another type is skipped.
TEST_F(GUIControlNode, RadioButtonsLinkedToEachOther)
{
    Load("<control type=\"radio_button_group\" name=\"g\">"
         "<radio type=\"radio_button\" name=\"r1\"/><radio type=\"button\" name=\"nb\"/>"
         "<radio type=\"radio_button\" name=\"r2\" position_x=\"20\"/>"
         "<radio type=\"radio_button\" name=\"r3\" position_x=\"40\" text=\"three\"/></control>");
    CTaGUIControl* group = Find("g");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(3, group->GetChildCount());
    EXPECT_EQ(nullptr, Find("nb"));
    for (int i = 0; i < 3; ++i)
    {
        const CTaGUIControlRadioButton* radio = static_cast<CTaGUIControlRadioButton*>(group->GetChild(i));
        ASSERT_EQ(2, radio->GetSiblingCount()) << i;
        std::vector<std::string> siblings = {NameOf(radio->GetSibling(0)), NameOf(radio->GetSibling(1))};
        std::vector<std::string> others;
        for (int j = 0; j < 3; ++j)
            if (j != i)
                others.push_back(NameOf(group->GetChild(j)));
        EXPECT_EQ(others, siblings) << i;
    }
}

// Kinds by exact type: "Button" creates nothing, nor do its children.
TEST_F(GUIControlNode, KindsByExactType)
{
    const struct
    {
        const char* Type;
        int Kind; // -1: nothing
    } cases[] = {{"button", CTaGUIControl::e_type_button},       {"Button", -1},
                 {"check_box", CTaGUIControl::e_type_check_box}, {"group", CTaGUIControl::e_type_group},
                 {"slider_h", CTaGUIControl::e_type_slider_h},   {"slider_v", CTaGUIControl::e_type_slider_v},
                 {"edit_box", CTaGUIControl::e_type_edit_box},   {"", -1},
                 {"list_box_ex", CTaGUIControl::e_type_list_box_ex}};
    for (const auto& c : cases)
    {
        const std::string xml = std::string("<control type=\"") + c.Type +
                                "\" name=\"k\"><control type=\"button\" name=\"inner\"/></control>";
        Load(xml.c_str());
        CTaGUIControl* made = Find("k");
        if (c.Kind < 0)
        {
            EXPECT_EQ(nullptr, made) << c.Type;
            EXPECT_EQ(nullptr, Find("inner")) << c.Type;
            continue;
        }
        ASSERT_NE(made, nullptr) << c.Type;
        EXPECT_EQ(c.Kind, made->GetType()) << c.Type;
        m_manager.DestroyControl(made);
    }
}

// A list box: colour 0 by default, items from "item" children, the slider
// looked up by name; a slider that names no control gives an unscrolled list.
TEST_F(GUIControlNode, ListBoxSliderAndItems)
{
    Load("<control type=\"group\" name=\"g\">"
         "<control type=\"slider_v\" name=\"s\" height=\"40\" texture_cursor_up=\"cursor_v\"/>"
         "<control type=\"list_box_ex\" name=\"l\" width=\"100\" height=\"40\" slider=\"s\""
         " scroll_step_in_pixels=\"12\" editable=\"1\">"
         "<item width=\"100\" height=\"18\" font=\"fixed_7.abc\" text=\"one\"/>"
         "<item width=\"100\" height=\"18\" text=\"two\"/><item width=\"100\" height=\"18\" text=\"3\"/>"
         "</control>"
         "<control type=\"list_box_ex\" name=\"lost\" width=\"100\" height=\"10\" slider=\"nothing\">"
         "<item width=\"100\" height=\"18\" text=\"x\"/></control>"
         "<control type=\"edit_box\" name=\"e\" texture_up=\"edit_up\" font_enabled=\"fixed_7.abc\" text=\"hi\"/>"
         "</control>");
    CTaGUIControlListBoxEx* list = static_cast<CTaGUIControlListBoxEx*>(Find("l"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CTaRGBA<float>(0, 0, 0, 0), list->GetColour());
    EXPECT_EQ(Find("s"), list->GetSlider());
    EXPECT_EQ(12.0f, list->GetScrollStepInPixels());
    EXPECT_TRUE(list->IsEditable());
    EXPECT_EQ(3, list->GetItemCount());
    EXPECT_TRUE(list->GetSlider()->IsShowing());

    CTaGUIControlListBoxEx* lost = static_cast<CTaGUIControlListBoxEx*>(Find("lost"));
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(nullptr, lost->GetSlider());
    lost->ScrollDown();
    lost->Render(CTaMatrix44(1));
    EXPECT_EQ(lost->GetWorldPositionY(), lost->GetItem(0)->GetWorldPositionY());

    CTaGUIControlEditBox* edit = static_cast<CTaGUIControlEditBox*>(Find("e"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ("hi", std::string(edit->GetText().GetText()));
    EXPECT_EQ(100.0f, edit->GetWidth());
}

// A null node creates nothing.
TEST_F(GUIControlNode, NullNodeCreatesNothing)
{
    const int before = m_manager.GetRoot()->GetChildCount();
    m_manager.LoadControlNode(nullptr, nullptr);
    EXPECT_EQ(before, m_manager.GetRoot()->GetChildCount());
}

} // namespace ta_gui_node_test
