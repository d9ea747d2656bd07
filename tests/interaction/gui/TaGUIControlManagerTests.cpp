// The control manager: which control is under the cursor, events 1 to 11 to
// the handler and the hook with and without a capture, focus, destroying
// the focused or captured control, and the cursor manager.
#include "interaction/gui/TaGUITestSupport.h"

#include "interaction/gui/TaCursorManager.h"

using namespace ta_gui_test;

namespace ta_gui_manager_test
{

class GUIManager : public GUIManagerFixture
{
protected:
    CNotingControl* Add(const char* name, float x, float y, float w, float h, CTaGUIControl* parent = nullptr)
    {
        return new CNotingControl(name, x, y, w, h, parent ? parent : Root(), &m_manager);
    }
    std::string OverAt(float x, float y)
    {
        PlaceCursor(x, y);
        m_manager.UpdateOverStatus();
        return NameOf(m_manager.GetOverControl());
    }

};

// The later sibling wins, a transparent control is passed over, a control
// outside its parent is skipped (except the root's children), a hidden
// subtree is skipped, and nothing is over a hidden root.
TEST_F(GUIManager, OverControlTable)
{
    Add("first", 0, 0, 100, 100);
    Add("second", 50, 0, 100, 100);
    // A transparent control later than the one under it.
    CTaGUIControl* under2 = Add("under2", 300, 0, 100, 100);
    CTaGUIControl* glass2 = Add("glass2", 300, 0, 100, 100);
    glass2->SetTransparent(true);
    CTaGUIControl* box = Add("box", 500, 0, 100, 100);
    Add("outside", 150, 0, 20, 20, box);  // beyond its parent's right edge
    Add("inside", 10, -10, 20, 20, box);
    CTaGUIControl* hidden = Add("hidden", 500, -200, 100, 100);
    Add("hiddenchild", 10, -10, 20, 20, hidden);
    hidden->Hide();
    Add("farchild", 1200, -600, 10, 10);  // a child of the root far from others
    (void)under2;

    const struct
    {
        float X, Y;
        const char* Over;
    } cases[] = {
        {10, -10, "first"},       {60, -10, "second"},   {310, -10, "under2"},
        {660, -5, "ROOT"},        {515, -15, "inside"},  {550, -50, "box"},   {515, -215, "ROOT"},
        {1205, -605, "farchild"}, {1279, -719, "ROOT"},      {1280, 0, "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Over, OverAt(c.X, c.Y)) << c.X << ", " << c.Y;

    // Leaving and entering are told once each.
    OverAt(10, -10);
    m_manager.m_log.clear();
    OverAt(60, -10);
    EXPECT_EQ((std::vector<std::string>{"first Leave", "second Enter"}), m_manager.m_log);

    Root()->Hide();
    EXPECT_EQ("second", OverAt(10, -210)); // frozen
    m_manager.m_log.clear();
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    EXPECT_TRUE(m_manager.m_log.empty());
}

// Events 1 to 11: the handler, then the hook, of the control under the
// cursor; with a capture, of the captured control wherever the cursor is.
TEST_F(GUIManager, EventsReachHandlerThenHook)
{
    Add("a", 0, 0, 100, 100);
    CNotingControl* b = Add("b", 200, 0, 100, 100);
    const char* kNames[] = {"LDbl", "LDown", "LUp", "MDbl", "MDown", "MUp", "RDbl", "RDown", "RUp", "Move", "Wheel"};
    for (int captured = 0; captured < 2; ++captured)
    {
        if (captured)
        {
            PlaceCursor(210, -10);
            m_manager.UpdateOverStatus();
            m_manager.SetCapture(b);
        }
        for (int event = 1; event <= 11; ++event)
        {
            PlaceCursor(10, -10); // over "a"
            m_manager.m_log.clear();
            m_manager.Notify(CTaGUIControlManager::EEvent(event), 120);
            const std::string target = captured ? "b" : "a";
            std::string name = kNames[event - 1];
            if (event == 11)
                name += "120";
            std::vector<std::string> want = {target + " " + name, "hook " + name + " " + target};
            // Entering "a" is told first when it becomes the over control.
            std::vector<std::string> got;
            for (const std::string& line : m_manager.m_log)
                if (line.find("Enter") == std::string::npos && line.find("Leave") == std::string::npos &&
                    line.find("Focus") == std::string::npos)
                    got.push_back(line);
            EXPECT_EQ(want, got) << "event " << event << (captured ? " captured" : "");
        }
    }
    // Other values do nothing.
    m_manager.m_log.clear();
    m_manager.Notify(CTaGUIControlManager::EEvent(12), 0);
    m_manager.Notify(CTaGUIControlManager::EEvent(0), 0);
    EXPECT_TRUE(m_manager.m_log.empty());

    // A disabled captured control, and a disabled over control, get nothing.
    b->Disable();
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    m_manager.ReleaseCapture(b);
    PlaceCursor(210, -10);
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    for (const std::string& line : m_manager.m_log)
        EXPECT_EQ(std::string::npos, line.find("LDown")) << line;
}

// The focus follows button-down and double-click events (the old focus is
// told), not moves or button-ups; the root alone is no focus.
TEST_F(GUIManager, FocusMovesOnButtonDownOnly)
{
    Add("a", 0, 0, 100, 100);
    Add("b", 200, 0, 100, 100);
    PlaceCursor(700, -500); // the root
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    EXPECT_EQ("ROOT", NameOf(m_manager.GetFocus()));
    EXPECT_FALSE(m_manager.HasFocus());

    PlaceCursor(10, -10);
    m_manager.Notify(CTaGUIControlManager::e_event_mouse_move, 0);
    EXPECT_EQ("ROOT", NameOf(m_manager.GetFocus()));
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    EXPECT_EQ("a", NameOf(m_manager.GetFocus()));
    EXPECT_TRUE(m_manager.HasFocus());

    PlaceCursor(210, -10);
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_up, 0);
    EXPECT_EQ("a", NameOf(m_manager.GetFocus()));
    m_manager.m_log.clear();
    m_manager.Notify(CTaGUIControlManager::e_event_r_button_down, 0);
    EXPECT_EQ("b", NameOf(m_manager.GetFocus()));
    EXPECT_EQ((std::vector<std::string>{"a LooseFocus", "hook LoseFocus a", "b RDown", "hook RDown b"}),
              m_manager.m_log);

    m_manager.m_log.clear();
    m_manager.NotifyEnterKeyPressed();
    EXPECT_EQ(nullptr, m_manager.GetFocus());
    EXPECT_EQ((std::vector<std::string>{"b LooseFocus", "hook LoseFocus b"}), m_manager.m_log);
    Root()->Hide();
    EXPECT_FALSE(m_manager.HasFocus());
}

// The per-event entry points: with a capture, the hook comes first except
// for the left double click.
TEST_F(GUIManager, EntryPointsWithCaptureCallTheHookFirst)
{
    CNotingControl* a = Add("a", 0, 0, 100, 100);
    m_manager.SetCapture(a);
    m_manager.m_log.clear();
    m_manager.NotifyLButtonDblClk();
    m_manager.NotifyLButtonUp();
    m_manager.NotifyMouseWheel(-3);
    EXPECT_EQ((std::vector<std::string>{"a LDbl", "hook LDbl a", "hook LUp a", "a LUp", "hook Wheel-3 a",
                                        "a Wheel-3"}),
              m_manager.m_log);
}

// Destroying the focused control tells it and leaves no focus; destroying
// the captured control releases the window's capture; events afterwards
// touch nothing freed.
TEST_F(GUIManager, DestroyingTheFocusedOrCapturedControl)
{
    CTaGUIControl* a = Add("a", 0, 0, 100, 100);
    CTaGUIControl* b = Add("b", 200, 0, 100, 100);
    PlaceCursor(10, -10);
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    ASSERT_EQ(a, m_manager.GetFocus());
    m_manager.m_log.clear();
    m_manager.DestroyControl(a);
    EXPECT_EQ(nullptr, a);
    EXPECT_EQ(nullptr, m_manager.GetFocus());
    EXPECT_EQ(nullptr, m_manager.GetOverControl());
    EXPECT_EQ((std::vector<std::string>{"a LooseFocus", "hook LoseFocus a"}), m_manager.m_log);
    m_manager.Notify(CTaGUIControlManager::e_event_mouse_move, 0);

    m_manager.SetCapture(b);
    EXPECT_TRUE(TaWindowIsMouseCaptured());
    m_manager.DestroyControl(b);
    EXPECT_EQ(nullptr, m_manager.GetCapture());
    EXPECT_FALSE(TaWindowIsMouseCaptured());
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_up, 0);
    EXPECT_EQ(0, Root()->GetChildCount());

    // Capture calls are ignored while the root is hidden.
    CTaGUIControl* c = Add("c", 0, 0, 10, 10);
    Root()->Hide();
    m_manager.SetCapture(c);
    EXPECT_EQ(nullptr, m_manager.GetCapture());
}

// Release destroys the whole tree (the sanitizer sees any leak); files.
TEST_F(GUIManager, ReleaseDestroysTheTreeAndFilesAnswerFixedly)
{
    CTaGUIControl* a = Add("a", 0, 0, 100, 100);
    Add("aa", 0, 0, 10, 10, a);
    m_manager.Release();
    EXPECT_EQ(nullptr, m_manager.GetRoot());
    m_manager.Notify(CTaGUIControlManager::e_event_mouse_move, 0); // no root: nothing
    EXPECT_TRUE(m_manager.LoadGUIFile(TTaString<char>("anything")));
    EXPECT_FALSE(m_manager.SaveGUIFile(TTaString<char>("anything")));
    m_manager.Initialize();
}

TEST(GUICursorManager, KindsBecomeSystemCursors)
{
    CTaCursorManager cursors;
    EXPECT_EQ(CTaCursorManager::e_cursor_arrow, cursors.GetCursor());
    const struct
    {
        int Kind;
        ETaWindowCursor Shown;
    } cases[] = {{3, TA_WINDOW_CURSOR_HAND},      {1, TA_WINDOW_CURSOR_ARROW}, {4, TA_WINDOW_CURSOR_ARROW},
                 {6, TA_WINDOW_CURSOR_IBEAM},     {12, TA_WINDOW_CURSOR_SIZE_WE}, {99, TA_WINDOW_CURSOR_ARROW},
                 {-1, TA_WINDOW_CURSOR_ARROW}};
    for (const auto& c : cases)
    {
        TaWindowSetSystemCursor(TA_WINDOW_CURSOR_WAIT);
        cursors.SetCursor(CTaCursorManager::ECursor(c.Kind));
        cursors.Update();
        EXPECT_EQ(c.Shown, TaWindowGetSystemCursor()) << c.Kind;
    }
}

}  // namespace ta_gui_manager_test
