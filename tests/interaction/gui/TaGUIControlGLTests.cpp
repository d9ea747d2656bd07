// The GUI drawn for real on Mesa's llvmpipe through the GUI renderer, with
// the sample sprite library "gui" (each look a colour of its own) and the
// sample font: every look of a button, a check box and a radio button covers
// exactly the rectangle computed here, a button's text sits at its centre,
// and a hidden root draws nothing.
#include "interaction/gui/TaGUITestSupport.h"

#include "interaction/gui/TaGUIControlCheckBox.h"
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
