// The GUI drawn for real on Mesa's llvmpipe through the GUI renderer, with
// the sample sprite library "gui" (each look a colour of its own) and the
// sample font: every look of a button, a check box and a radio button covers
// exactly the rectangle computed here, a button's text sits at its centre,
// and a hidden root draws nothing; an edited edit box shows its caret mark,
// list items sit at their computed offsets over the list's colour, and a
// panel's nine slices cover their computed rectangles.
#include "interaction/gui/TaGUITestSupport.h"
#include "interaction/gui/TaGUIWidgetTestSupport.h"

#include "interaction/gui/TaGUIControlCheckBox.h"
#include "interaction/gui/TaGUIControlEditBox.h"
#include "interaction/gui/TaGUIControlListBoxEx.h"
#include "interaction/gui/TaGUIControlPanel.h"
#include "interaction/gui/TaGUIControlSlider.h"
#include "objects/TaFontManager.h"
#include "render/TaLayer2DTestSupport.h"
#include "render/TaRenderer2D.h"

#include <filesystem>

using namespace ta_gui_test;

namespace ta_gui_gl_test
{

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr uint32_t kBlack = 0xFF000000u;

class GUIDrawGL : public ta_render_test::Layer2DFixture
{
protected:
    void SetUp() override
    {
        StartLayers2D(kWidth, kHeight, "gui_gl_camera");
        ASSERT_NE(CTaSpriteManager::GetInstance()->GetSpriteShader(), nullptr);
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        AddSampleLibrary();
        AddSampleLibrary(true, "editor_ui", EditorLooks());
        // The white texture the list box's colour is drawn with.
        CTaTexture* white = new CTaTexture(CTaIdentifier("_nomap_white.tga"));
        const uint32_t whitePixels[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        ASSERT_TRUE(white->LoadFromMemory(2, 2, whitePixels));
        ASSERT_TRUE(CTaTextureManager::GetInstance()->AddObject(white, TTaString<char>("_nomap_white.tga")));
        // The sample font, its page read from the sample's TGA.
        const std::filesystem::path fonts =
            std::filesystem::path(TA_TEST_DATA_DIR) / "../../examples/SampleGame/Generic/Resources/Fonts";
        unsigned width = 0, height = 0;
        const std::vector<uint32_t> page = ta_render_test::ReadTga(fonts / "dejavusans_16.tga", width, height);
        ASSERT_FALSE(page.empty());
        CTaTexture* texture = new CTaTexture(CTaIdentifier("dejavusans_16.tga"));
        ASSERT_TRUE(texture->LoadFromMemory(width, height, page.data()));
        ASSERT_TRUE(CTaTextureManager::GetInstance()->AddObject(texture, TTaString<char>("dejavusans_16.tga")));
        CTaFontManager::GetInstance()->Initialize(fonts.string().c_str());
        ASSERT_NE(CTaFontManager::GetInstance()->FindFont(CTaIdentifier("dejavusans_16.abc")), nullptr);

        CTaGUIControl::SetCursorReader(&ReadClientCursor);
        PlaceCursor(kWidth - 1, -(kHeight - 1)); // over the root only
        Manager()->Initialize();
        m_renderer.SetCamera(m_camera.get());
    }
    void TearDown() override
    {
        CTaGUIControlManager::DeleteInstance();
        CTaGUIControl::SetCursorReader(nullptr);
        CTaFontManager::DeleteInstance();
        StopLayers2D();
    }
    static CTaGUIControlManager* Manager() { return CTaGUIControlManager::GetInstance(); }

    // One frame of the GUI renderer into the target, cleared to black.
    std::vector<uint32_t> Draw()
    {
        Manager()->UpdateOverStatus();
        m_target->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 1));
        m_target->Begin();
        m_renderer.Render();
        m_target->End();
        return ReadARGB(m_target);
    }
    // The pixel rectangle a control covers: GUI (x, y) to column x + W / 2,
    // row H / 2 - y.
    static void Rectangle(const CTaGUIControl* control, int& left, int& top, int& right, int& bottom)
    {
        left = int(control->GetWorldPositionX()) + kWidth / 2;
        top = kHeight / 2 - int(control->GetWorldPositionY());
        right = left + int(control->GetWidth());
        bottom = top + int(control->GetHeight());
    }
    // Every pixel inside the control's rectangle is `colour`, every other black.
    static void ExpectCovers(const std::vector<uint32_t>& pixels, const CTaGUIControl* control, uint32_t colour,
                             const std::string& label)
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        Rectangle(control, left, top, right, bottom);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const bool inside = x >= left && x < right && y >= top && y < bottom;
                const uint32_t want = inside ? colour : kBlack;
                if (pixels[size_t(y) * kWidth + x] != want && wrong++ < 3)
                    ADD_FAILURE() << label << ": pixel (" << x << ", " << y << ") is " << std::hex
                                  << pixels[size_t(y) * kWidth + x] << ", not " << want;
            }
        EXPECT_EQ(0, wrong) << label;
    }
    static uint32_t Colour(const char* look)
    {
        for (const SLook& l : SampleLooks())
            if (std::string(l.Name) == look)
                return l.Colour;
        return 0;
    }

    CTaRendererGUI m_renderer;
};

TEST_F(GUIDrawGL, ButtonLooksCoverTheirRectangle)
{
    CTaGUIControlButton* button = Manager()->CreateButton(
        TTaString<char>("b"), 30.4f, -20.6f, nullptr, CTaIdentifier("gui"), TTaString<char>("button_up"),
        TTaString<char>("button_over"), TTaString<char>("button_down"), TTaString<char>("button_disabled"),
        CTaGUIControlButton::e_text_align_center);
    ExpectCovers(Draw(), button, Colour("button_up"), "up");
    PlaceCursor(35, -25);
    ExpectCovers(Draw(), button, Colour("button_over"), "over");
    Manager()->Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    ExpectCovers(Draw(), button, Colour("button_down"), "down");
    button->Disable();
    ExpectCovers(Draw(), button, Colour("button_disabled"), "disabled while pressed");

    // A hidden root draws nothing at all.
    Manager()->GetRoot()->Hide();
    const std::vector<uint32_t> hidden = Draw();
    EXPECT_EQ(std::vector<uint32_t>(hidden.size(), kBlack), hidden);
}

TEST_F(GUIDrawGL, CheckBoxAndRadioButtonLooksCoverTheirRectangle)
{
    auto t = [](const char* name) { return TTaString<char>(name); };
    CTaGUIControlCheckBox* box = Manager()->CreateCheckBox(
        t("box"), 10, -10, nullptr, CTaIdentifier("gui"), t("box_up_off"), t("box_over_off"), t("box_down_off"),
        t("box_disabled_off"), t("box_up_on"), t("box_over_on"), t("box_down_on"), t("box_disabled_on"));
    const char* const looks[8] = {"box_up_off", "box_over_off", "box_down_off", "box_disabled_off",
                                  "box_up_on",  "box_over_on",  "box_down_on",  "box_disabled_on"};
    for (int selected = 0; selected < 2; ++selected)
    {
        box->SetValue(selected == 1, false, false);
        PlaceCursor(kWidth - 1, -(kHeight - 1));
        ExpectCovers(Draw(), box, Colour(looks[4 * selected]), "up");
        PlaceCursor(12, -12);
        ExpectCovers(Draw(), box, Colour(looks[4 * selected + 1]), "over");
        Manager()->Notify(CTaGUIControlManager::e_event_l_button_down, 0);
        ExpectCovers(Draw(), box, Colour(looks[4 * selected + 2]), "down");
        PlaceCursor(kWidth - 1, -(kHeight - 1));
        Manager()->Notify(CTaGUIControlManager::e_event_l_button_up, 0); // released outside: unchanged
        box->Disable();
        ExpectCovers(Draw(), box, Colour(looks[4 * selected + 3]), "disabled");
        box->Enable();
    }
    CTaGUIControl* doomed = box;
    Manager()->DestroyControl(doomed);

    CTaGUIControlRadioButton* radio = Manager()->CreateRadioButton(
        t("radio"), 50, -60, nullptr, CTaIdentifier("gui"), t("box_up_off"), t("box_over_off"), t("box_down_off"),
        t("box_disabled_off"), t("box_up_on"), t("box_over_on"), t("box_down_on"), t("box_disabled_on"),
        CTaGUIControlRadioButton::e_text_align_left);
    PlaceCursor(kWidth - 1, -(kHeight - 1));
    ExpectCovers(Draw(), radio, Colour("box_up_off"), "radio up");
    PlaceCursor(52, -62);
    Manager()->Notify(CTaGUIControlManager::e_event_l_button_down, 0);
    ExpectCovers(Draw(), radio, Colour("box_down_off"), "radio down");
    Manager()->Notify(CTaGUIControlManager::e_event_l_button_up, 0);
    ExpectCovers(Draw(), radio, Colour("box_over_on"), "radio selected, over");
}

// The text's lit pixels sit around the button's centre, inside the button.
TEST_F(GUIDrawGL, ButtonTextIsCentred)
{
    CTaGUIControlButton* button = Manager()->CreateButton(
        TTaString<char>("b"), 40, -40, nullptr, CTaIdentifier("gui"), TTaString<char>("button_up"),
        TTaString<char>("button_over"), TTaString<char>("button_down"), TTaString<char>("button_disabled"),
        CTaGUIControlButton::e_text_align_center);
    button->SetText(TTaString<char>("OK"), TTaString<char>("dejavusans_16.abc"));
    ASSERT_NE(button->GetFont(), nullptr);
    const std::vector<uint32_t> pixels = Draw();
    int left = 0, top = 0, right = 0, bottom = 0;
    Rectangle(button, left, top, right, bottom);
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint32_t p = pixels[size_t(y) * kWidth + x];
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            if (!inside)
            {
                EXPECT_EQ(kBlack, p) << x << ", " << y;
                continue;
            }
            if (p == Colour("button_up"))
                continue;
            // Text: red over the blue look.
            EXPECT_GT((p >> 16) & 0xFF, 0u) << x << ", " << y;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "no text drawn";
    const float centreX = (left + right) / 2.0f, centreY = (top + bottom) / 2.0f;
    EXPECT_NEAR(centreX, (minX + maxX + 1) / 2.0f, 1.5f);
    EXPECT_NEAR(centreY, (minY + maxY + 1) / 2.0f, 3.0f);
}

}  // namespace ta_gui_gl_test

namespace ta_gui_gl_test
{

// The text pixels (red, the zones' colour) of a frame: count and bounding rows.
struct STextPixels
{
    int Count = 0, Top = kHeight, Bottom = -1;
};
inline STextPixels TextPixels(const std::vector<uint32_t>& pixels)
{
    STextPixels text;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint32_t p = pixels[size_t(y) * kWidth + x];
            if (((p >> 16) & 0xFF) > 0x40) // red, over black or over the list's blue
            {
                ++text.Count;
                text.Top = std::min(text.Top, y);
                text.Bottom = std::max(text.Bottom, y);
            }
        }
    return text;
}

// Editing adds the caret mark's pixels; losing the focus takes them away.
TEST_F(GUIDrawGL, EditedEditBoxShowsItsCaretMark)
{
    CTaGUIControlEditBox* box = Manager()->CreateEditBox(
        S("e"), 20, -40, 120, 24, nullptr, CTaIdentifier("editor_ui"), S(""), S(""), S(""), S(""),
        S("dejavusans_16.abc"), S(""), CTaVector2(0, 0));
    box->SetText(S("ab"), false, false);
    const STextPixels plain = TextPixels(Draw());
    ASSERT_GT(plain.Count, 0) << "no text drawn";
    PlaceCursor(kWidth - 1, -(kHeight - 1));
    box->StartEditing();
    box->SetCarets(1, 1);
    const STextPixels edited = TextPixels(Draw());
    EXPECT_GT(edited.Count, plain.Count + 4); // the mark: a column several pixels high
    box->OnLooseFocus();
    EXPECT_EQ(plain.Count, TextPixels(Draw()).Count);
}

// The list's colour fills its rectangle behind the items; at value 1 the
// items' text sits 4 rows higher than at value 0 (54 of items in 50).
TEST_F(GUIDrawGL, ListItemsAtTheirOffsetsOverTheListColour)
{
    CTaGUIControlSliderV* slider = Manager()->CreateSliderV(S("s"), 150, -100, 0, 50, nullptr,
                                                            CTaIdentifier("editor_ui"), S(""), S(""), S(""), S(""),
                                                            S(""), S(""));
    CTaGUIControlListBoxEx* list = Manager()->CreateListBoxEx(S("l"), 20, -30, 100, 50,
                                                              CTaRGBA<float>(0, 0, 1, 1), nullptr, slider, false);
    for (const char* text : {"I", "I", "I"})
        list->AddItem(100, 18, S("dejavusans_16.abc"), S(text), nullptr);
    PlaceCursor(kWidth - 1, -(kHeight - 1));
    const std::vector<uint32_t> top = Draw();
    int left = 0, t = 0, right = 0, bottom = 0;
    Rectangle(list, left, t, right, bottom);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint32_t p = top[size_t(y) * kWidth + x];
            const bool inside = x >= left && x < right && y >= t && y < bottom;
            const bool text = ((p >> 16) & 0xFF) > 0x40;
            // Inside: the blue colour, or text blended over it; outside: no blue
            // (black, or the edge of a text below the list).
            if (inside ? !(text || (p & 0xFF) > 0) : (p & 0xFF) != 0)
                ++wrong;
        }
    EXPECT_EQ(0, wrong);
    const STextPixels atTop = TextPixels(top);
    ASSERT_GT(atTop.Count, 0) << "no item text drawn";
    slider->SetValue(1.0f, false, false);
    const STextPixels atBottom = TextPixels(Draw());
    EXPECT_EQ(atTop.Top - 4, atBottom.Top);
    EXPECT_EQ(atTop.Bottom - 4, atBottom.Bottom);

    // Alpha 0 draws no colour.
    CTaGUIControl* doomed = list;
    Manager()->DestroyControl(doomed);
    CTaGUIControlListBoxEx* clear = Manager()->CreateListBoxEx(S("c"), 20, -30, 100, 50,
                                                               CTaRGBA<float>(0, 0, 1, 0), nullptr, nullptr, false);
    (void)clear;
    const std::vector<uint32_t> none = Draw();
    EXPECT_EQ(std::vector<uint32_t>(none.size(), kBlack), none);
}

// The nine slices of a 100 × 60 panel, each its own colour, cover their
// computed rectangles (corners unscaled, edges and middle stretched).
TEST_F(GUIDrawGL, PanelSlicesCoverTheirRectangles)
{
    CTaGUIControlPanel* panel = Manager()->CreatePanel(S("p"), 20, -20, 100, 60, nullptr, 0, 0, S("pan"),
                                                       CTaRGBA<float>(1, 1, 1, 1));
    const std::vector<uint32_t> pixels = Draw();
    int left = 0, top = 0, right = 0, bottom = 0;
    Rectangle(panel, left, top, right, bottom);
    // Columns: tl/ml/bl 10 wide, the middle 100 - 10 - 12, right 12; rows:
    // top 8, bottom 6, the middle 60 - 8 - 6.
    const int columns[4] = {left, left + 10, right - 12, right};
    const int rows[4] = {top, top + 8, bottom - 6, bottom};
    const uint32_t colours[9] = {0xFF100000u, 0xFF200000u, 0xFF300000u, 0xFF400000u, 0xFF500000u,
                                 0xFF600000u, 0xFF700000u, 0xFF800000u, 0xFF900000u};
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            uint32_t want = kBlack;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    if (x >= columns[c] && x < columns[c + 1] && y >= rows[r] && y < rows[r + 1])
                        want = colours[3 * r + c];
            if (pixels[size_t(y) * kWidth + x] != want && wrong++ < 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                              << pixels[size_t(y) * kWidth + x] << ", not " << want;
        }
    EXPECT_EQ(0, wrong);
}

} // namespace ta_gui_gl_test
