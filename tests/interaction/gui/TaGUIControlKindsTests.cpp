// Buttons, check boxes, radio buttons and groups over the sample library on
// the recording device: sizes from the looks (0 × 0 without a sprite), the
// look drawn by state, clicks completed inside or outside, notifications,
// signals that destroy their button, dragging, texts, and groups passing
// their state on.
#include "interaction/gui/TaGUITestSupport.h"

#include "interaction/gui/TaGUIControlCheckBox.h"
#include "interaction/gui/TaGUIControlGroup.h"
#include "objects/TaEntity2.h"
#include "objects/TaTextZone.h"
#include "render/TaDisplayDriverTestSupport.h"

#include <memory>

using namespace ta_gui_test;

namespace ta_gui_kinds_test
{

const TTaString<char> kNone("");

class GUIKinds : public ta_render_test::DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING, 1280, 720));
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        CTaSpriteManager::GetInstance()->Initialize("");
        AddSampleLibrary();
        CTaGUIControl::SetCursorReader(&ReadClientCursor);
        m_manager.Initialize();
    }
    void TearDown() override
    {
        m_manager.Release();
        CTaGUIControl::SetCursorReader(nullptr);
        CTaSpriteManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        DisplayDriverFixture::TearDown();
    }

    CTaGUIControlButton* Button(const char* name, float x, float y, CTaGUIControl* parent = nullptr,
                                const char* library = "gui", const char* up = "button_up")
    {
        return m_manager.CreateButton(TTaString<char>(name), x, y, parent, CTaIdentifier(library),
                                      TTaString<char>(up), TTaString<char>("button_over"),
                                      TTaString<char>("button_down"), TTaString<char>("button_disabled"),
                                      CTaGUIControlButton::e_text_align_center);
    }
    CTaGUIControlCheckBox* CheckBox(const char* name, float x, float y, CTaGUIControl* parent = nullptr)
    {
        return m_manager.CreateCheckBox(TTaString<char>(name), x, y, parent, CTaIdentifier("gui"), Tex("box_up_off"),
                                        Tex("box_over_off"), Tex("box_down_off"), Tex("box_disabled_off"),
                                        Tex("box_up_on"), Tex("box_over_on"), Tex("box_down_on"),
                                        Tex("box_disabled_on"));
    }
    CTaGUIControlRadioButton* Radio(const char* name, float x, float y, CTaGUIControl* parent = nullptr)
    {
        return m_manager.CreateRadioButton(TTaString<char>(name), x, y, parent, CTaIdentifier("gui"),
                                           Tex("box_up_off"), Tex("box_over_off"), Tex("box_down_off"),
                                           Tex("box_disabled_off"), Tex("box_up_on"), Tex("box_over_on"),
                                           Tex("box_down_on"), Tex("box_disabled_on"),
                                           CTaGUIControlRadioButton::e_text_align_left);
    }
    static TTaString<char> Tex(const char* name) { return TTaString<char>(name); }
    // A left click: down at one point, up at another (root coordinates).
    void Click(float downX, float downY, float upX, float upY)
    {
        PlaceCursor(downX, downY);
        m_manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
        PlaceCursor(upX, upY);
        m_manager.Notify(CTaGUIControlManager::e_event_l_button_up, 0);
    }

    // The manager's log without the cursor's entering and leaving.
    std::vector<std::string> Hooks() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_manager.m_log)
            if (line.find(" Enter") == std::string::npos && line.find(" Leave") == std::string::npos)
                lines.push_back(line);
        return lines;
    }

    CNotingManager m_manager;
};

// Sizes come from the up look; an unknown library or sprite makes a look
// without a sprite: 0 × 0, not drawn, no crash.
TEST_F(GUIKinds, SizesComeFromTheLooksAndUnknownOnesAreEmpty)
{
    const struct
    {
        const char* Library;
        const char* Up;
        float Width, Height;
    } cases[] = {{"gui", "button_up", 40, 20}, {"nolibrary", "button_up", 0, 0}, {"gui", "buton_up", 0, 0}};
    for (const auto& c : cases)
    {
        CTaGUIControlButton* button = Button("b", 10, -10, nullptr, c.Library, c.Up);
        EXPECT_EQ(c.Width, button->GetWidth()) << c.Library << "." << c.Up;
        EXPECT_EQ(c.Height, button->GetHeight()) << c.Library << "." << c.Up;
        EXPECT_EQ(c.Width > 0, button->GetLooks().HasSprite(CTaGUIControlButton::e_look_up));
        ClearLog();
        button->Render(CTaMatrix44(1));
        if (c.Width == 0)
        {
            EXPECT_TRUE(Lines(Log(), "Draw").empty()) << Log();
        }
        CTaGUIControl* doomed = button;
        m_manager.DestroyControl(doomed);
    }
    CTaGUIControlCheckBox* box = CheckBox("box", 0, 0);
    EXPECT_EQ(16.0f, box->GetWidth());
    EXPECT_EQ(12.0f, box->GetHeight());
    // The looks sit at the control's truncated world corner, in the GUI's pool.
    const CTaEntity2* look = box->GetLooks().Get(0);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(CTaIdentifier("ctagui"), look->GetPoolIdentifier());
    EXPECT_EQ(TAID::GetSingleton()->sprite_checkbox_up_unselected, look->GetIdentifier());
}

// A button: signal 0 once on the press, the capture held until the release,
// which tells the owner, then the parent, inside or outside; the look by
// state, the disabled one even while pressed.
TEST_F(GUIKinds, ButtonSignalsOnPressAndNotifiesOnEveryRelease)
{
    CNotingControl* panel = new CNotingControl("panel", 0, 0, 400, 400, m_manager.GetRoot(), &m_manager);
    CTaGUIControlButton* button = Button("ok", 100, -100, panel);
    struct CCounter : CTaGUIInterface
    {
        void Count(CTaArray<void*>) { ++Calls; }
        int Calls = 0;
    } counter;
    CTaGUIFunctor functor(&counter, static_cast<CTaGUIFunctor::TMethod>(&CCounter::Count));
    button->RegisterSlot(CTaGUIControl::e_signal_pressed, &functor);

    for (const bool outside : {false, true})
    {
        PlaceCursor(110, -110);
        m_manager.Notify(CTaGUIControlManager::e_event_mouse_move, 0);
        EXPECT_EQ(CTaGUIControlButton::e_look_over, button->GetCurrentLook());
        m_manager.m_log.clear();
        m_manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
        EXPECT_EQ(button, m_manager.GetCapture());
        EXPECT_TRUE(TaWindowIsMouseCaptured());
        EXPECT_EQ(CTaGUIControlButton::e_look_down, button->GetCurrentLook());
        PlaceCursor(outside ? 300.0f : 111.0f, outside ? -300.0f : -111.0f);
        m_manager.Notify(CTaGUIControlManager::e_event_l_button_up, 0);
        EXPECT_EQ(nullptr, m_manager.GetCapture());
        EXPECT_FALSE(TaWindowIsMouseCaptured());
        EXPECT_FALSE(button->IsPressed());
        // The hook of the release sees no captured control any more.
        EXPECT_EQ((std::vector<std::string>{"hook LDown ok", "hook Change ok", "panel Change from ok", "hook LUp null"}),
                  Hooks())
            << (outside ? "outside" : "inside");
    }
    EXPECT_EQ(2, counter.Calls);

    PlaceCursor(110, -110);
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    button->Disable();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(CTaGUIControlButton::e_look_disabled, button->GetCurrentLook());
}

// A functor that destroys its button (a close button), or a change hook that
// does, leaves nothing touched afterwards (the sanitizer watches).
TEST_F(GUIKinds, ASignalMayDestroyItsButton)
{
    struct CCloser : CTaGUIInterface
    {
        void Close(CTaArray<void*>)
        {
            m_pManager->DestroyControl(m_pButton);
            ++Calls;
        }
        CTaGUIControlManager* m_pManager = nullptr;
        CTaGUIControl* m_pButton = nullptr;
        int Calls = 0;
    } closer;
    CTaGUIControlButton* button = Button("close", 10, -10);
    closer.m_pManager = &m_manager;
    closer.m_pButton = button;
    CTaGUIFunctor functor(&closer, static_cast<CTaGUIFunctor::TMethod>(&CCloser::Close));
    button->RegisterSlot(CTaGUIControl::e_signal_pressed, &functor);
    button->RegisterSlot(CTaGUIControl::e_signal_pressed, &functor); // not called on a destroyed button
    m_manager.m_log.clear();
    PlaceCursor(15, -15);
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    EXPECT_EQ(1, closer.Calls);
    EXPECT_EQ(nullptr, m_manager.FindControlByName(TTaString<char>("close")));
    EXPECT_EQ(nullptr, m_manager.GetCapture());
    EXPECT_EQ(nullptr, m_manager.GetFocus());
    EXPECT_FALSE(TaWindowIsMouseCaptured());
    // Only the lost focus is told; no hook meets the freed button.
    EXPECT_EQ((std::vector<std::string>{"hook LoseFocus close"}), Hooks());
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_up, 0);

    // The release's change hook destroying the button.
    struct CManager : CNotingManager
    {
        void OnChange(CTaGUIControl* c, unsigned, unsigned) override
        {
            Note("Change", c);
            DestroyControl(c);
        }
    } manager;
    manager.Initialize();
    CNotingControl* parent = new CNotingControl("parent", 0, 0, 100, 100, manager.GetRoot(), &manager);
    new CTaGUIControlButton(TTaString<char>("b"), 0, 0, parent, &manager, CTaIdentifier("gui"), Tex("button_up"),
                            kNone, kNone, kNone, CTaGUIControlButton::e_text_align_center);
    PlaceCursor(5, -5);
    manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    manager.Notify(CTaGUIControlManager::e_event_l_button_up, 0);
    EXPECT_EQ(0, parent->GetChildCount());
    for (const std::string& line : manager.m_log)
        EXPECT_EQ(std::string::npos, line.find("parent Change")) << line;
    manager.Release();
}

// A check box toggles only on a click completed over it, then tells the
// owner and the parent; a release outside stays silent.
TEST_F(GUIKinds, CheckBoxTogglesOnlyOnAClickCompletedOverIt)
{
    CNotingControl* panel = new CNotingControl("panel", 0, 0, 400, 400, m_manager.GetRoot(), &m_manager);
    CTaGUIControlCheckBox* box = CheckBox("box", 10, -10, panel);
    m_manager.m_log.clear();
    Click(12, -12, 200, -200);
    EXPECT_FALSE(box->GetValue());
    EXPECT_EQ((std::vector<std::string>{"hook LDown box", "hook LUp null"}), Hooks());
    EXPECT_EQ(nullptr, m_manager.GetCapture());

    m_manager.m_log.clear();
    Click(12, -12, 25, -21);
    EXPECT_TRUE(box->GetValue());
    EXPECT_EQ((std::vector<std::string>{"hook LDown box", "hook Change box", "panel Change from box", "hook LUp null"}),
              Hooks());
    // The look: selected set, by state.
    PlaceCursor(300, -300);
    m_manager.UpdateOverStatus();
    EXPECT_EQ(4, box->GetCurrentLook());
    box->Disable();
    EXPECT_EQ(7, box->GetCurrentLook());
    box->Enable();
    m_manager.m_log.clear();
    box->SetValue(false, true, false);
    EXPECT_EQ((std::vector<std::string>{"panel Change from box"}), m_manager.m_log);
    EXPECT_EQ(0, box->GetCurrentLook());
}

// A radio button selects itself and clears its siblings; a click on a
// selected one keeps it and tells the owner again, never the parent;
// SetValue tells the parent when asked.
TEST_F(GUIKinds, RadioButtonsSelectOneAmongSiblings)
{
    CNotingControl* panel = new CNotingControl("panel", 0, 0, 400, 400, m_manager.GetRoot(), &m_manager);
    CTaGUIControlRadioButton* one = Radio("one", 10, -10, panel);
    CTaGUIControlRadioButton* two = Radio("two", 10, -40, panel);
    one->AddSibling(two);
    two->AddSibling(one);
    one->SetValue(true, false, false);
    EXPECT_TRUE(one->GetValue());

    m_manager.m_log.clear();
    Click(12, -42, 12, -42);
    EXPECT_TRUE(two->GetValue());
    EXPECT_FALSE(one->GetValue());
    Click(12, -42, 12, -42);
    EXPECT_TRUE(two->GetValue());
    EXPECT_EQ((std::vector<std::string>{"hook LDown two", "hook Change two", "hook LUp null", "hook LDown two",
                                        "hook Change two", "hook LUp null"}),
              Hooks());
    Click(12, -12, 300, -300); // released outside
    EXPECT_TRUE(two->GetValue());

    m_manager.m_log.clear();
    one->SetValue(true, true, true);
    EXPECT_FALSE(two->GetValue());
    EXPECT_EQ((std::vector<std::string>{"panel Change from one", "hook Change one"}), m_manager.m_log);
    EXPECT_EQ(1, one->GetSiblingCount());
    EXPECT_EQ(two, one->GetSibling(0));

    // Texts: the same text in both fonts; unknown fonts are null.
    one->SetText(TTaString<char>("Easy"), CTaIdentifier("nofont"), CTaIdentifier("nofont"));
    EXPECT_STREQ("Easy", one->GetText().GetText());
    one->Disable();
    EXPECT_STREQ("Easy", one->GetText().GetText());
    one->SetText(TTaString<char>("Hard"), CTaIdentifier("nofont"), CTaIdentifier("nofont"));
    EXPECT_STREQ("Hard", one->GetText().GetText());
}

// An empty radio group is 0 × 0 and draws nothing, yet the cursor over one
// of its radio buttons is over the group too; a named look sizes it.
TEST_F(GUIKinds, RadioGroupsAreHitThroughTheirButtons)
{
    CTaGUIControlRadioButtonGroup* empty = m_manager.CreateRadioButtonGroup(
        TTaString<char>("empty"), 100, -100, nullptr, CTaIdentifier("gui"), kNone, kNone);
    EXPECT_EQ(0.0f, empty->GetWidth());
    EXPECT_EQ(0.0f, empty->GetHeight());
    EXPECT_EQ(nullptr, empty->GetLooks().Get(0));
    EXPECT_EQ(nullptr, empty->GetLooks().Get(1));
    CTaGUIControlRadioButton* radio = Radio("radio", 10, -10, empty);
    PlaceCursor(115, -115);
    EXPECT_TRUE(empty->IncludesCursorPos());
    m_manager.UpdateOverStatus();
    EXPECT_EQ(radio, m_manager.GetOverControl());
    PlaceCursor(105, -105);
    EXPECT_FALSE(empty->IncludesCursorPos());
    int left = 0, right = 0, top = 0, bottom = 0;
    empty->GetControlArea(left, right, top, bottom);
    EXPECT_EQ((std::vector<int>{-530, -514, 250, 238}), (std::vector<int>{left, right, top, bottom}));
    ClearLog();
    empty->Render(CTaMatrix44(1));
    EXPECT_TRUE(Lines(Log(), "Draw").empty());

    CTaGUIControlRadioButtonGroup* disabledOnly = m_manager.CreateRadioButtonGroup(
        TTaString<char>("d"), 0, 0, nullptr, CTaIdentifier("gui"), kNone, Tex("group_disabled"));
    EXPECT_EQ(100.0f, disabledOnly->GetWidth());
    EXPECT_EQ(60.0f, disabledOnly->GetHeight());
    // Enabling and showing do not reach the radio buttons.
    empty->Disable();
    empty->Hide();
    EXPECT_TRUE(radio->IsEnabled());
    EXPECT_TRUE(radio->IsShowing());
}

// Groups pass enabling and showing on, through nested groups; their area
// joins their children's; an empty group is never hit.
TEST_F(GUIKinds, GroupsPassTheirStateOn)
{
    CTaGUIControlGroup* outer = m_manager.CreateGroup(TTaString<char>("outer"), 100, -100, nullptr);
    CTaGUIControlGroup* inner = m_manager.CreateGroup(TTaString<char>("inner"), 0, 0, outer);
    CTaGUIControlButton* a = Button("a", 0, 0, outer);
    CTaGUIControlCheckBox* b = CheckBox("b", 50, -50, inner);
    EXPECT_EQ(0.0f, outer->GetWidth());

    const struct
    {
        void (CTaGUIControl::*Set)();
        bool (CTaGUIControl::*Get)() const;
        bool Want;
    } steps[] = {{&CTaGUIControl::Disable, &CTaGUIControl::IsEnabled, false},
                 {&CTaGUIControl::Enable, &CTaGUIControl::IsEnabled, true},
                 {&CTaGUIControl::Hide, &CTaGUIControl::IsShowing, false},
                 {&CTaGUIControl::Show, &CTaGUIControl::IsShowing, true}};
    for (const auto& step : steps)
    {
        (outer->*step.Set)();
        for (const CTaGUIControl* control : {static_cast<CTaGUIControl*>(outer), static_cast<CTaGUIControl*>(inner),
                                             static_cast<CTaGUIControl*>(a), static_cast<CTaGUIControl*>(b)})
            EXPECT_EQ(step.Want, (control->*step.Get)()) << NameOf(control);
    }

    int left = 0, right = 0, top = 0, bottom = 0;
    inner->GetControlArea(left, right, top, bottom);
    int childLeft = 0, childRight = 0, childTop = 0, childBottom = 0;
    b->GetControlArea(childLeft, childRight, childTop, childBottom);
    EXPECT_EQ((std::vector<int>{childLeft, childRight, childTop, childBottom}),
              (std::vector<int>{left, right, top, bottom}));
    outer->GetControlArea(left, right, top, bottom);
    // a: (-540, 260) 40 × 20; b: (-490, 210) 16 × 12. Top is the smaller, bottom the larger.
    EXPECT_EQ((std::vector<int>{-540, -474, 210, 240}), (std::vector<int>{left, right, top, bottom}));

    PlaceCursor(155, -155);
    EXPECT_TRUE(outer->IncludesCursorPos());
    PlaceCursor(145, -145);
    EXPECT_FALSE(outer->IncludesCursorPos());
    CTaGUIControlGroup* lonely = m_manager.CreateGroup(TTaString<char>("lonely"), 0, 0, nullptr);
    EXPECT_FALSE(lonely->IncludesCursorPos());
    lonely->GetControlArea(left, right, top, bottom);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), (std::vector<int>{left, right, top, bottom}));
}

// A draggable button follows the cursor while pressed; texts: the text set
// is kept, a new one replaces the zone, an unknown font draws none.
TEST_F(GUIKinds, DraggingAndTexts)
{
    CTaGUIControlButton* button = Button("drag", 10, -10);
    button->SetDraggable(true);
    EXPECT_TRUE(button->IsDraggable());
    PlaceCursor(15, -15);
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    PlaceCursor(40, -5);
    m_manager.Notify(CTaGUIControlManager::e_event_mouse_move, 0);
    EXPECT_EQ(35.0f, button->GetLocalPositionX());
    EXPECT_EQ(0.0f, button->GetLocalPositionY());
    m_manager.Notify(CTaGUIControlManager::e_event_l_button_up, 0);
    m_manager.Notify(CTaGUIControlManager::e_event_mouse_move, 0);
    EXPECT_EQ(35.0f, button->GetLocalPositionX());

    EXPECT_EQ(0.0f, button->GetTextOffset().x);
    EXPECT_EQ(0.0f, button->GetTextOffset().y);
    EXPECT_TRUE(button->GetText().IsEmpty());
    button->SetText(TTaString<char>("OK"), TTaString<char>("nofont"));
    EXPECT_STREQ("OK", button->GetText().GetText());
    ASSERT_NE(button->GetTextZone(), nullptr);
    EXPECT_EQ(nullptr, button->GetFont());
    button->SetText(TTaString<char>("Cancel"), TTaString<char>("nofont"));
    EXPECT_STREQ("Cancel", button->GetText().GetText());
    EXPECT_TRUE(button->GetTextZone()->GetText() == L"Cancel");
}

}  // namespace ta_gui_kinds_test
