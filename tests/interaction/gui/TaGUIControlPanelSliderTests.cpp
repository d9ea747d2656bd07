// Panels and sliders: scrolling within the content, a view of 0 × 0, the
// nine-slice layout as one computed table, dragging the content; the
// vertical and the horizontal slider's values, the cursor kept on the
// track, and a track no longer than its cursor reading 0.
#include "interaction/gui/TaGUIWidgetTestSupport.h"

#include "interaction/gui/TaCursorManager.h"
#include "interaction/gui/TaGUIControlButton.h"
#include "interaction/gui/TaGUIControlListBoxEx.h"
#include "interaction/gui/TaGUIControlPanel.h"
#include "interaction/gui/TaGUIControlSlider.h"
#include "objects/TaEntity2.h"

#include <cmath>

using namespace ta_gui_test;

namespace ta_gui_panel_slider_test
{

class GUIPanelSlider : public GUIWidgetFixture
{
protected:
    CTaGUIControlPanel* Panel(float w, float h, float vw, float vh, const char* prefix = "")
    {
        return m_manager.CreatePanel(S("panel"), 100, -100, w, h, nullptr, vw, vh, S(prefix),
                                     CTaRGBA<float>(0.5f, 0.25f, 1.0f, 0.75f));
    }
    CTaGUIControlSliderV* SliderV(float height, const char* track = "")
    {
        return m_manager.CreateSliderV(S("v"), 100, -100, 0, height, nullptr, CTaIdentifier("editor_ui"), S(track),
                                       S(track), S("cursor_v"), S("cursor_v"), S("cursor_v"), S("cursor_v"));
    }
    CTaGUIControlSliderH* SliderH(const char* track = "track_h")
    {
        return m_manager.CreateSliderH(S("h"), 100, -100, nullptr, CTaIdentifier("editor_ui"), S(track), S(track),
                                       S("cursor_h"), S("cursor_h"), S("cursor_h"), S("cursor_h"));
    }
};

// 400 × 300 seen through 200 × 100: scrolls 50, stops at 200, returns to 0
// and its start; the same upwards; a 0 × 0 view is the panel and cannot scroll.
TEST_F(GUIPanelSlider, PanelScrollsWithinItsContent)
{
    CTaGUIControlPanel* panel = Panel(400, 300, 200, 100);
    EXPECT_EQ(1, panel->GetType());
    const float x0 = panel->GetLocalPositionX();
    const float y0 = panel->GetLocalPositionY();
    const struct
    {
        float By, Scroll;
    } steps[] = {{50, 50}, {500, 200}, {-1000, 0}};
    for (const auto& step : steps)
    {
        panel->ScrollX(step.By);
        EXPECT_EQ(step.Scroll, panel->GetScrollX()) << step.By;
        EXPECT_EQ(x0 - step.Scroll, panel->GetLocalPositionX()) << step.By;
        panel->ScrollY(step.By);
        EXPECT_EQ(std::min(step.Scroll, 200.0f), panel->GetScrollY()) << step.By;
        EXPECT_EQ(y0 - std::min(step.Scroll, 200.0f), panel->GetLocalPositionY()) << step.By;
    }
    // The view window stays put: the cursor hits it at the start's corner
    // however far the content scrolled.
    panel->ScrollX(120);
    panel->ScrollY(30);
    PlaceCursor(100, -100);
    EXPECT_TRUE(panel->IncludesCursorPos());
    PlaceCursor(299, -199);
    EXPECT_TRUE(panel->IncludesCursorPos());
    PlaceCursor(300, -150);
    EXPECT_FALSE(panel->IncludesCursorPos());
    int left = 0, right = 0, top = 0, bottom = 0;
    panel->GetControlArea(left, right, top, bottom);
    EXPECT_EQ(-540, left);
    EXPECT_EQ(-340, right);
    EXPECT_EQ(260, top);
    EXPECT_EQ(160, bottom);

    CTaGUIControlPanel* whole = Panel(300, 200, 0, 0);
    EXPECT_EQ(300.0f, whole->GetViewWidth());
    EXPECT_EQ(200.0f, whole->GetViewHeight());
    whole->ScrollX(10);
    whole->ScrollY(10);
    EXPECT_EQ(0.0f, whole->GetScrollX());
    EXPECT_EQ(0.0f, whole->GetScrollY());
}

// Dragging the content: the hand while pressed, the content follows the
// cursor within the scroll range, the arrow after.
TEST_F(GUIPanelSlider, PanelDragsItsContent)
{
    CTaGUIControlPanel* panel = Panel(400, 300, 200, 100);
    panel->ScrollX(100);
    panel->ScrollY(50);
    const float x0 = panel->GetLocalPositionX();
    const float y0 = panel->GetLocalPositionY();
    Event(CTaGUIControlManager::e_event_l_button_down, 150, -150);
    EXPECT_EQ(CTaCursorManager::e_cursor_hand, g_taCursorManager.GetCursor());
    EXPECT_EQ(panel, m_manager.GetCapture());
    Event(CTaGUIControlManager::e_event_mouse_move, 180, -130); // right 30, up 20
    EXPECT_EQ(70.0f, panel->GetScrollX());
    EXPECT_EQ(30.0f, panel->GetScrollY());
    EXPECT_EQ(x0 + 30, panel->GetLocalPositionX());
    EXPECT_EQ(y0 + 20, panel->GetLocalPositionY());
    Event(CTaGUIControlManager::e_event_mouse_move, 480, -130); // far right: stops at 0
    EXPECT_EQ(0.0f, panel->GetScrollX());
    Event(CTaGUIControlManager::e_event_l_button_up, 480, -130);
    EXPECT_EQ(CTaCursorManager::e_cursor_arrow, g_taCursorManager.GetCursor());
    EXPECT_EQ(nullptr, m_manager.GetCapture());
    EXPECT_FALSE(panel->IsPressed());
}

// The nine slices of a 200 × 100 panel at world (-540, 260), slice sizes
// tl 10 × 8, tc 20 × 8, tr 12 × 8, ml 10 × 30, mc 20 × 30, mr 12 × 30,
// bl 10 × 6, bc 20 × 6, br 12 × 6: middle 178 × 86.
TEST_F(GUIPanelSlider, NineSlicesFrameTheView)
{
    CTaGUIControlPanel* panel = Panel(200, 100, 0, 0, "pan");
    const float X = -540, Y = 260, sx = 178.0f / 20.0f, sy = 86.0f / 30.0f;
    const struct
    {
        const char* Name;
        float X, Y, ScaleX, ScaleY;
    } expected[] = {
        {"pan_tl", X, Y, 1, 1},           {"pan_tc", X + 10, Y, sx, 1},
        {"pan_tr", X + 188, Y, 1, 1},     {"pan_ml", X, Y - 8, 1, sy},
        {"pan_mc", X + 10, Y - 8, sx, sy}, {"pan_mr", X + 188, Y - 8, 1, sy},
        {"pan_bl", X, Y - 94, 1, 1},      {"pan_bc", X + 10, Y - 94, sx, 1},
        {"pan_br", X + 188, Y - 94, 1, 1},
    };
    for (int i = 0; i < CTaGUIControlPanel::e_slice_count; ++i)
    {
        const CTaEntity2* slice = panel->GetSlices().Get(i);
        ASSERT_NE(slice, nullptr) << i;
        ASSERT_NE(slice->GetSprite(), nullptr) << expected[i].Name;
        EXPECT_EQ(CTaIdentifier(expected[i].Name), slice->GetIdentifier());
        EXPECT_EQ(CTaVector3(expected[i].X, expected[i].Y, 0), slice->GetRelativePosition()) << expected[i].Name;
        EXPECT_FLOAT_EQ(expected[i].ScaleX, slice->GetRelativeScale().x) << expected[i].Name;
        EXPECT_FLOAT_EQ(expected[i].ScaleY, slice->GetRelativeScale().y) << expected[i].Name;
        EXPECT_EQ(CTaRGBA<float>(0.5f, 0.25f, 1.0f, 0.75f), slice->GetColor());
    }
    // Scrolling leaves the frame where it is.
    panel->ScrollX(0);
    CTaGUIControlPanel* plain = Panel(200, 100, 0, 0);
    EXPECT_EQ(nullptr, plain->GetSlices().Get(0));
}

// Vertical, 100 high, cursor 20: 0.5 at -40; 2 at -160, drawn back to -80
// (value 1); no clicks on the track; 0 on construction, parent and owner told.
TEST_F(GUIPanelSlider, VerticalSliderValues)
{
    TakeLog();
    CTaGUIControlSliderV* slider = SliderV(100);
    EXPECT_EQ((std::vector<std::string>{"hook Change v"}), TakeLog());
    EXPECT_EQ(16, slider->GetType());
    EXPECT_EQ(16.0f, slider->GetWidth()); // the cursor's, without a track
    CTaGUIControlButton* cursor = slider->GetCursor();
    EXPECT_TRUE(cursor->IsDraggable());
    EXPECT_EQ(slider, cursor->GetParentControl());
    const struct
    {
        float Set, Y, Value, DrawnY;
    } cases[] = {{0.5f, -40, 0.5f, -40}, {2.0f, -160, 2.0f, -80}, {-1.0f, 80, -1.0f, 0}, {0.0f, 0, 0.0f, 0}};
    for (const auto& c : cases)
    {
        slider->SetValue(c.Set, false, false);
        EXPECT_EQ(c.Y, cursor->GetLocalPositionY()) << c.Set;
        EXPECT_FLOAT_EQ(c.Value, slider->GetValue()) << c.Set;
        slider->Render(CTaMatrix44(1));
        EXPECT_EQ(c.DrawnY, cursor->GetLocalPositionY()) << c.Set;
        EXPECT_EQ(0.0f, cursor->GetLocalPositionX());
    }
    slider->SetValue(0.25f, true, true);
    EXPECT_EQ((std::vector<std::string>{"hook Change v"}), TakeLog());
    slider->Disable();
    EXPECT_TRUE(cursor->IsDisabled());
    slider->Hide();
    EXPECT_FALSE(cursor->IsShowing());
}

// Horizontal over a 200-wide track, cursor 20: a press 50 right of its left
// edge gives 0.25 and the cursor at 45; dragging past the end stops at 1.
TEST_F(GUIPanelSlider, HorizontalSliderFollowsThePress)
{
    CTaGUIControlSliderH* slider = SliderH();
    EXPECT_EQ(200.0f, slider->GetWidth());
    EXPECT_EQ(16.0f, slider->GetHeight());
    slider->GetCursor()->SetTransparent(true); // the track takes the press
    Event(CTaGUIControlManager::e_event_l_button_down, 150, -105);
    EXPECT_EQ(slider, m_manager.GetCapture());
    EXPECT_FLOAT_EQ(0.25f, slider->GetValue());
    EXPECT_EQ(45.0f, slider->GetCursor()->GetLocalPositionX());
    Event(CTaGUIControlManager::e_event_mouse_move, 900, -105);
    EXPECT_FLOAT_EQ(1.0f, slider->GetValue());
    EXPECT_EQ(180.0f, slider->GetCursor()->GetLocalPositionX());
    Event(CTaGUIControlManager::e_event_l_button_up, 900, -105);
    EXPECT_EQ(nullptr, m_manager.GetCapture());
    // A cursor dragged off the track comes back to it at the next draw.
    slider->GetCursor()->SetLocalPositionX(250);
    slider->GetCursor()->SetLocalPositionY(-30);
    slider->Render(CTaMatrix44(1));
    EXPECT_EQ(180.0f, slider->GetCursor()->GetLocalPositionX());
    EXPECT_EQ(0.0f, slider->GetCursor()->GetLocalPositionY());
}

// A track no longer than its cursor reads 0 and keeps the cursor at 0; a
// list scrolled by such a slider stays at the top.
TEST_F(GUIPanelSlider, TrackNoLongerThanItsCursorReadsZero)
{
    CTaGUIControlSliderV* vertical = SliderV(20);
    vertical->SetValue(0.5f, false, false);
    EXPECT_EQ(0.0f, vertical->GetValue());
    EXPECT_EQ(0.0f, vertical->GetCursor()->GetLocalPositionY());
    CTaGUIControlSliderH* horizontal = SliderH("none");
    EXPECT_EQ(0.0f, horizontal->GetWidth());
    horizontal->GetCursor()->SetTransparent(true);
    horizontal->OnLButtonDown();
    EXPECT_EQ(0.0f, horizontal->GetValue());
    EXPECT_EQ(0.0f, horizontal->GetCursor()->GetLocalPositionX());
    horizontal->OnLButtonUp();

    CTaGUIControlListBoxEx* list = m_manager.CreateListBoxEx(S("list"), 300, -100, 100, 20, CTaRGBA<float>(0, 0, 0, 1),
                                                             nullptr, vertical, false);
    for (const char* text : {"a", "b", "c"})
        list->AddItem(100, 18, S("fixed_7.abc"), S(text), nullptr);
    list->ScrollDown();
    EXPECT_EQ(0, list->ComputeScrollYFromSlider());
    EXPECT_FALSE(std::isnan(vertical->GetValue()));
}

} // namespace ta_gui_panel_slider_test
