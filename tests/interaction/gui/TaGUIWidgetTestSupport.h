// The shared parts of the edit box, list box, combo box, panel, slider and
// control-node tests: the recording device, the sample library "gui", the
// library "editor_ui" those kinds draw from (looks of known sizes and
// colours), and the font "fixed_7.abc" whose every character advances 7
// units, under a manager that notes its hooks.
#pragma once

#include "interaction/gui/TaGUITestSupport.h"

#include "objects/TaFontManager.h"
#include "render/TaDisplayDriverTestSupport.h"

#include <cstdlib>
#include <cstring>

namespace ta_gui_test
{

// The library "editor_ui": edit box looks 100 × 20, the nine slices of the
// panel prefix "pan" (corner and edge sizes all different), slider tracks
// and cursors, the combo box's button and its slider's cursor.
inline const std::vector<SLook>& EditorLooks()
{
    static const std::vector<SLook> s_looks = {
        {"edit_up", 100, 20, 0xFF202080u},   {"edit_over", 100, 20, 0xFF208020u},
        {"edit_down", 100, 20, 0xFF802020u}, {"edit_disabled", 100, 20, 0xFF505050u},
        {"pan_tl", 10, 8, 0xFF100000u},      {"pan_tc", 20, 8, 0xFF200000u},
        {"pan_tr", 12, 8, 0xFF300000u},      {"pan_ml", 10, 30, 0xFF400000u},
        {"pan_mc", 20, 30, 0xFF500000u},     {"pan_mr", 12, 30, 0xFF600000u},
        {"pan_bl", 10, 6, 0xFF700000u},      {"pan_bc", 20, 6, 0xFF800000u},
        {"pan_br", 12, 6, 0xFF900000u},      {"track_v", 16, 100, 0xFF004000u},
        {"track_h", 200, 16, 0xFF004040u},   {"cursor_v", 16, 20, 0xFF00C000u},
        {"cursor_h", 20, 16, 0xFF00C0C0u},   {"combo_up", 120, 20, 0xFF0000C0u},
        {"slider_button_up", 12, 20, 0xFFC0C000u}, {"slider_button_over", 12, 20, 0xFFC0C000u},
        {"slider_button_down", 12, 20, 0xFFC0C000u}, {"slider_button_disabled", 12, 20, 0xFFC0C000u},
    };
    return s_looks;
}

// The bytes of a ".abc" font: codes 0 to 127, one glyph of lead 0, width 6
// and advance 7; height 10.
inline std::vector<uint8_t> FixedFontBytes()
{
    std::vector<uint8_t> out;
    auto put = [&out](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    const int32_t version = 5;
    put(&version, 4);
    for (float f : {10.0f, 0.0f, 0.0f, 12.0f})
        put(&f, 4);
    const uint16_t highest = 127;
    put(&highest, 2);
    for (int i = 0; i <= highest; ++i)
    {
        const int16_t index = 0;
        put(&index, 2);
    }
    const uint32_t count = 1;
    put(&count, 4);
    for (float f : {0.0f, 0.0f, 0.25f, 0.5f})
        put(&f, 4);
    for (int16_t v : {int16_t(0), int16_t(6), int16_t(7), int16_t(0)})
        put(&v, 2);
    return out;
}

// Registers "fixed_7.abc" with the font manager (started here).
inline void AddFixedFont()
{
    CTaFontManager::GetInstance()->Initialize(TTaString<char>(""));
    const std::vector<uint8_t> bytes = FixedFontBytes();
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes.size()));
    std::memcpy(copy, bytes.data(), bytes.size());
    CTaFont* font = new CTaFont(CTaIdentifier("fixed_7.abc"));
    EXPECT_TRUE(font->LoadGlyph(copy, bytes.size(), "fixed_7.abc"));
    font->SetStatus(CTaResource::e_status_loaded);
    EXPECT_TRUE(CTaFontManager::GetInstance()->AddObject(font, TTaString<char>("fixed_7.abc")));
}

inline TTaString<char> S(const char* text) { return TTaString<char>(text); }

// A 1280 × 720 root over the recording device with both libraries and the font.
class GUIWidgetFixture : public ta_render_test::DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING, 1280, 720));
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        CTaSpriteManager::GetInstance()->Initialize("");
        AddSampleLibrary();
        AddSampleLibrary(true, "editor_ui", EditorLooks());
        AddFixedFont();
        CTaGUIControl::SetCursorReader(&ReadClientCursor);
        PlaceCursor(1279, -719);
        m_manager.Initialize();
    }
    void TearDown() override
    {
        m_manager.Release();
        CTaGUIControl::SetCursorReader(nullptr);
        CTaFontManager::DeleteInstance();
        CTaSpriteManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        DisplayDriverFixture::TearDown();
    }
    // The manager's log without the cursor's entering and leaving, then cleared.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_manager.m_log)
            if (line.find(" Enter") == std::string::npos && line.find(" Leave") == std::string::npos)
                lines.push_back(line);
        m_manager.m_log.clear();
        return lines;
    }
    void Event(CTaGUIControlManager::EEvent event, float x, float y, int delta = 0)
    {
        PlaceCursor(x, y);
        m_manager.Notify(event, delta);
    }

    CNotingManager m_manager;
};

} // namespace ta_gui_test
