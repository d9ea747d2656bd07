// The edit box: SetText and its carets, notifications and callback; the
// caret mark shown while editing and gone when editing ends; the editing
// operations as one table; caret placement by the fixed-advance font.
#include "interaction/gui/TaGUIWidgetTestSupport.h"

#include "interaction/gui/TaGUIControlEditBox.h"
#include "objects/TaTextZone.h"

using namespace ta_gui_test;

namespace ta_gui_edit_box_test
{

// The protected editing operations, opened for the tests.
class CTestEditBox : public CTaGUIControlEditBox
{
public:
    using CTaGUIControlEditBox::CTaGUIControlEditBox;
    using CTaGUIControlEditBox::TextAppend;
    using CTaGUIControlEditBox::TextClear;
    using CTaGUIControlEditBox::TextLastChar;
    using CTaGUIControlEditBox::TextRemove;
    using CTaGUIControlEditBox::TextRemoveLast;
    using CTaGUIControlEditBox::TextRemoveNext;
    using CTaGUIControlEditBox::TextRemovePrevious;
};

class GUIEditBox : public GUIWidgetFixture
{
protected:
    // Under a noting parent at (100, -100) of the root; the box at (0, 0) of it.
    CTestEditBox* Box(const char* font = "fixed_7.abc", float width = 100, float height = 20)
    {
        if (!m_pParent)
            m_pParent = new CNotingControl("parent", 100, -100, 400, 200, m_manager.GetRoot(), &m_manager);
        return new CTestEditBox(S("edit"), 0, 0, width, height, m_pParent, &m_manager, CTaIdentifier("gui"),
                                S("edit_up"), S("edit_over"), S("edit_down"), S("edit_disabled"), S(font), S(""),
                                CTaVector2(0, 0));
    }
    static std::string Zone(const CTaGUIControlEditBox* box)
    {
        std::string out;
        for (const wchar_t* c = box->GetTextZone()->GetText().GetText(); *c; ++c)
            out.push_back(char(*c));
        return out;
    }
    CNotingControl* m_pParent = nullptr;
};

struct SCallbackLog
{
    std::vector<std::string> Texts;
    static void Note(const TTaString<char>& text, void* data)
    {
        static_cast<SCallbackLog*>(data)->Texts.push_back(text.GetText());
    }
};

// SetText: carets at the end, notifications only as asked (parent, then
// owner), the callback only with a font; the zone shows the text.
TEST_F(GUIEditBox, SetTextPlacesTheCaretsAndNotifiesAsAsked)
{
    const struct
    {
        const char* Font;
        bool Parent, Owner;
        std::vector<std::string> Log;
        size_t Callbacks;
    } cases[] = {
        {"fixed_7.abc", false, false, {}, 1},
        {"fixed_7.abc", true, true, {"parent Change from edit", "hook Change edit"}, 1},
        {"fixed_7.abc", false, true, {"hook Change edit"}, 1},
        {"nofont.abc", true, false, {"parent Change from edit"}, 0},
    };
    for (const auto& c : cases)
    {
        CTestEditBox* box = Box(c.Font);
        SCallbackLog callbacks;
        box->SetCurrentTextChangedCB(&SCallbackLog::Note, &callbacks);
        TakeLog();
        box->SetText(S("abc"), c.Parent, c.Owner);
        EXPECT_EQ(3, box->GetCaretStart());
        EXPECT_EQ(3, box->GetCaretEnd());
        EXPECT_EQ(c.Log, TakeLog()) << c.Font << c.Parent << c.Owner;
        EXPECT_EQ(c.Callbacks, callbacks.Texts.size());
        EXPECT_EQ("abc", Zone(box));
        CTaGUIControl* doomed = box;
        m_manager.DestroyControl(doomed);
    }
}

// Editing shows the caret mark at the caret start; losing the focus ends
// editing and the zone shows the text alone.
TEST_F(GUIEditBox, CaretMarkWhileEditingOnly)
{
    CTestEditBox* box = Box();
    EXPECT_EQ(20, box->GetType());
    box->SetTextAlign(0);
    box->SetText(S("abc"), false, false);
    box->SetCarets(1, 1);
    box->Render(CTaMatrix44(1));
    EXPECT_EQ("abc", Zone(box)); // not editing yet
    PlaceCursor(100 + 2 + 7 + 1, -110); // over the second letter
    box->StartEditing();
    EXPECT_EQ(1, box->GetCaretStart());
    box->Render(CTaMatrix44(1));
    EXPECT_EQ("a|bc", Zone(box));
    box->OnLooseFocus();
    EXPECT_FALSE(box->IsEditing());
    EXPECT_EQ("abc", Zone(box));
}

// The editing operations as one table: text, carets before, the operation,
// the text and carets after, the notifications to parent and owner.
TEST_F(GUIEditBox, EditingOperations)
{
    enum EOp
    {
        e_previous,
        e_next,
        e_remove_3_1,
        e_append_x,
        e_remove_last,
        e_clear
    };
    const struct
    {
        const char* Text;
        int Start, End;
        EOp Op;
        const char* After;
        int CaretsAfter;
        int Notifications; // to each of parent and owner
    } cases[] = {
        {"abc", 0, 0, e_previous, "abc", 0, 0},      {"abc", 2, 2, e_previous, "ac", 1, 1},
        {"abc", 3, 3, e_next, "abc", 3, 0},          {"abc", 1, 1, e_next, "ac", 1, 1},
        {"abcdef", 0, 0, e_remove_3_1, "adef", 1, 1}, {"abcdef", 1, 3, e_append_x, "axdef", 2, 3},
        {"abcdef", 1, 1, e_append_x, "axbcdef", 2, 2}, {"abc", 3, 3, e_remove_last, "ab", 3, 0},
        {"", 0, 0, e_remove_last, "", 0, 0},          {"abc", 3, 3, e_clear, "", 3, 1},
    };
    for (const auto& c : cases)
    {
        CTestEditBox* box = Box();
        box->SetText(S(c.Text), false, false);
        box->SetCarets(c.Start, c.End);
        TakeLog();
        switch (c.Op)
        {
        case e_previous: box->TextRemovePrevious(); break;
        case e_next: box->TextRemoveNext(); break;
        case e_remove_3_1: box->TextRemove(3, 1); break;
        case e_append_x: box->TextAppend('x'); break;
        case e_remove_last: box->TextRemoveLast(); break;
        case e_clear: box->TextClear(); break;
        }
        const std::string where = std::string(c.Text) + " op " + std::to_string(int(c.Op));
        EXPECT_EQ(std::string(c.After), box->GetText().GetText()) << where;
        EXPECT_EQ(c.CaretsAfter, box->GetCaretStart()) << where;
        EXPECT_EQ(c.CaretsAfter, box->GetCaretEnd()) << where;
        std::vector<std::string> expected;
        for (int i = 0; i < c.Notifications; ++i)
        {
            expected.push_back("parent Change from edit");
            expected.push_back("hook Change edit");
        }
        EXPECT_EQ(expected, TakeLog()) << where;
        CTaGUIControl* doomed = box;
        m_manager.DestroyControl(doomed);
    }
    CTestEditBox* box = Box();
    EXPECT_TRUE(box->TextStartsWith(""));
    EXPECT_EQ(0, box->TextLastChar());
    box->SetText(S("abc"), false, false);
    EXPECT_TRUE(box->TextStartsWith("ab"));
    EXPECT_FALSE(box->TextStartsWith("abcd"));
    EXPECT_EQ('c', box->TextLastChar());
}

// Caret placement with the fixed advance 7: a press 12 right of a
// left-aligned box's edge (margin 2) falls before the second letter; past
// the text, the end; without a font, the end.
TEST_F(GUIEditBox, PressPlacesTheCaretByTheFont)
{
    const struct
    {
        const char* Font;
        int Align;
        float X;
        int Caret;
    } cases[] = {
        {"fixed_7.abc", 0, 12, 1}, {"fixed_7.abc", 0, 2, 0},  {"fixed_7.abc", 0, 60, 3},
        {"nofont.abc", 0, 12, 3},  {"fixed_7.abc", 1, 40, 0}, {"fixed_7.abc", 1, 50, 1},
    };
    for (const auto& c : cases)
    {
        CTestEditBox* box = Box(c.Font);
        box->SetTextAlign(c.Align);
        box->SetText(S("abc"), false, false);
        Event(CTaGUIControlManager::e_event_l_button_down, 100 + c.X, -110);
        EXPECT_EQ(box, m_manager.GetCapture());
        EXPECT_TRUE(box->IsEditing());
        EXPECT_EQ(c.Caret, box->GetCaretStart()) << c.Font << " " << c.Align << " " << c.X;
        // A drag moves the caret end only.
        Event(CTaGUIControlManager::e_event_mouse_move, 100 + 60, -110);
        EXPECT_EQ(c.Caret, box->GetCaretStart());
        EXPECT_EQ(3, box->GetCaretEnd());
        Event(CTaGUIControlManager::e_event_l_button_up, 100 + 60, -110);
        EXPECT_EQ(nullptr, m_manager.GetCapture());
        EXPECT_FALSE(box->IsSelecting());
        CTaGUIControl* doomed = box;
        m_manager.DestroyControl(doomed);
    }
}

// A 0 × 0 box takes its up look's size; looks come from "editor_ui".
TEST_F(GUIEditBox, SizeFromTheUpLook)
{
    CTestEditBox* box = Box("fixed_7.abc", 0, 0);
    EXPECT_EQ(100.0f, box->GetWidth());
    EXPECT_EQ(20.0f, box->GetHeight());
    EXPECT_TRUE(box->GetLooks().HasSprite(CTaGUIControlEditBox::e_look_disabled));
}

} // namespace ta_gui_edit_box_test
