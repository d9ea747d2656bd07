// The GUI tests' shared parts: a client cursor the tests place by hand, a
// manager that notes its hooks, a control that notes its handlers, and the
// sample sprite library "gui" (every look a solid colour of its own) on a
// display driver of the back-end asked for.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interaction/TaGUIControlManager.h"
#include "interaction/gui/TaGUIControl.h"
#include "objects/TaSpriteInfo.h"
#include "platform/window/TaWindow.h"
#include "objects/TaSpriteLibrary.h"
#include "objects/TaSpriteManager.h"
#include "render/TaDisplayWindow.h"
#include "render/TaTexture.h"

namespace ta_gui_test
{

// The client cursor the GUI reads (pixels from the top-left, y down).
inline CTaVector2& ClientCursor()
{
    static CTaVector2 s_cursor(0.0f, 0.0f);
    return s_cursor;
}
inline CTaVector2 ReadClientCursor() { return ClientCursor(); }
// Puts the cursor at (x, y) from the root's top-left corner, which is the
// client area's (x right, y up, so y is 0 or negative inside the window).
inline void PlaceCursor(float x, float y) { ClientCursor() = CTaVector2(x, -y); }

inline std::string NameOf(const CTaGUIControl* control)
{
    return control ? control->GetName().GetText() : "null";
}

// Every hook call as "<Hook> <control>".
class CNotingManager : public CTaGUIControlManager
{
public:
    CNotingManager() = default;
    using CTaGUIControlManager::LoadControlNode;
    void OnLButtonDblClk(CTaGUIControl* c) override { Note("LDbl", c); }
    void OnLButtonDown(CTaGUIControl* c) override { Note("LDown", c); }
    void OnLButtonUp(CTaGUIControl* c) override { Note("LUp", c); }
    void OnMButtonDblClk(CTaGUIControl* c) override { Note("MDbl", c); }
    void OnMButtonDown(CTaGUIControl* c) override { Note("MDown", c); }
    void OnMButtonUp(CTaGUIControl* c) override { Note("MUp", c); }
    void OnRButtonDblClk(CTaGUIControl* c) override { Note("RDbl", c); }
    void OnRButtonDown(CTaGUIControl* c) override { Note("RDown", c); }
    void OnRButtonUp(CTaGUIControl* c) override { Note("RUp", c); }
    void OnMouseMove(CTaGUIControl* c) override { Note("Move", c); }
    void OnMouseWheel(CTaGUIControl* c, int delta) override { Note("Wheel" + std::to_string(delta), c); }
    void OnLoseFocus(CTaGUIControl* c) override { Note("LoseFocus", c); }
    void OnChange(CTaGUIControl* c, unsigned, unsigned) override { Note("Change", c); }

    void Note(const std::string& what, CTaGUIControl* c) { m_log.push_back("hook " + what + " " + NameOf(c)); }
    std::vector<std::string> m_log;
};

// A plain control that notes its handlers in its manager's log (then does
// what the base does).
class CNotingControl : public CTaGUIControl
{
public:
    CNotingControl(const char* name, float x, float y, float w, float h, CTaGUIControl* parent, CNotingManager* owner)
        : CTaGUIControl(TTaString<char>(name), x, y, w, h, parent, owner), m_pLog(&owner->m_log)
    {
    }
    void OnLButtonDblClk() override { Note("LDbl"); }
    void OnLButtonDown() override { Note("LDown"); }
    void OnLButtonUp() override { Note("LUp"); }
    void OnMButtonDblClk() override { Note("MDbl"); }
    void OnMButtonDown() override { Note("MDown"); }
    void OnMButtonUp() override { Note("MUp"); }
    void OnRButtonDblClk() override { Note("RDbl"); }
    void OnRButtonDown() override { Note("RDown"); }
    void OnRButtonUp() override { Note("RUp"); }
    void OnMouseMove() override { Note("Move"); }
    void OnMouseWheel(int delta) override { Note("Wheel" + std::to_string(delta)); }
    void OnLooseFocus() override
    {
        Note("LooseFocus");
        CTaGUIControl::OnLooseFocus();
    }
    void OnChange(CTaGUIControl* sender, unsigned, unsigned) override { Note("Change from " + NameOf(sender)); }
    void OnEnterOver() override
    {
        Note("Enter");
        CTaGUIControl::OnEnterOver();
    }
    void OnLeaveOver() override
    {
        Note("Leave");
        CTaGUIControl::OnLeaveOver();
    }
    void Note(const std::string& what) { m_pLog->push_back(std::string(GetName().GetText()) + " " + what); }

private:
    std::vector<std::string>* m_pLog;
};

// A 1280 × 720 window, the cursor read from the test's placed position and
// a started manager that notes its hooks.
class GUIManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTaDisplayWindow::GetInstance()->SetWidth(1280);
        CTaDisplayWindow::GetInstance()->SetHeight(720);
        CTaGUIControl::SetCursorReader(&ReadClientCursor);
        m_manager.Initialize();
    }
    void TearDown() override
    {
        m_manager.Release();
        CTaGUIControl::SetCursorReader(nullptr);
        CTaDisplayWindow::DeleteInstance();
    }
    CTaGUIControl* Root() const { return m_manager.GetRoot(); }

    CNotingManager m_manager;
};

// One look of the sample library: name, size, colour (ARGB).
struct SLook
{
    const char* Name;
    float Width, Height;
    uint32_t Colour;
};

// The sample library "gui": a button of 40 × 20, check box and radio
// button looks of 16 × 12, a group background of 100 × 60.
inline const std::vector<SLook>& SampleLooks()
{
    static const std::vector<SLook> s_looks = {
        {"button_up", 40, 20, 0xFF0000FFu},        {"button_over", 40, 20, 0xFF00FF00u},
        {"button_down", 40, 20, 0xFFFF0000u},      {"button_disabled", 40, 20, 0xFF808080u},
        {"box_up_off", 16, 12, 0xFF000080u},       {"box_over_off", 16, 12, 0xFF008000u},
        {"box_down_off", 16, 12, 0xFF800000u},     {"box_disabled_off", 16, 12, 0xFF404040u},
        {"box_up_on", 16, 12, 0xFF0080FFu},        {"box_over_on", 16, 12, 0xFF80FF00u},
        {"box_down_on", 16, 12, 0xFFFF8000u},      {"box_disabled_on", 16, 12, 0xFFC0C0C0u},
        {"group_enabled", 100, 60, 0xFF00FFFFu},   {"group_disabled", 100, 60, 0xFFFF00FFu},
    };
    return s_looks;
}

// Registers the sample library with the sprite manager, each sprite over a
// 2 × 2 texture of its colour (without textures when there is no device to
// hold them). The texture and sprite managers must be started.
inline void AddSampleLibrary(bool withTextures, const char* libraryName, const std::vector<SLook>& looks);
inline void AddSampleLibrary(bool withTextures = true) { AddSampleLibrary(withTextures, "gui", SampleLooks()); }

// A library of that name over those looks (textures "<library>.<look>.tga").
inline void AddSampleLibrary(bool withTextures, const char* libraryName, const std::vector<SLook>& looks)
{
    CTaArray<STaSpriteInfo> records;
    for (const SLook& look : looks)
    {
        STaSpriteInfo record;
        std::strncpy(record.Name, look.Name, sizeof(record.Name) - 1);
        record.Width = look.Width;
        record.Height = look.Height;
        record.Right = 1.0f;
        record.Bottom = 1.0f;
        records.Add(record);
        if (!withTextures)
            continue;

        const std::string textureName = std::string(libraryName) + "." + look.Name + ".tga";
        CTaTexture* texture = new CTaTexture(CTaIdentifier(textureName.c_str()));
        const uint32_t pixels[4] = {look.Colour, look.Colour, look.Colour, look.Colour};
        EXPECT_TRUE(texture->LoadFromMemory(2, 2, pixels));
        EXPECT_TRUE(CTaTextureManager::GetInstance()->AddObject(texture, TTaString<char>(textureName.c_str())));
    }
    std::vector<uint8_t> bytes;
    TaSpriteInfoSerialize(1, records, bytes);
    CTaSpriteLibrary* library = new CTaSpriteLibrary(CTaIdentifier(libraryName));
    library->LoadFromBytes(bytes.data(), bytes.size(), libraryName);
    library->SetStatus(CTaResource::e_status_loaded);
    EXPECT_TRUE(CTaSpriteManager::GetInstance()->AddObject(library, TTaString<char>(libraryName)));
}

}  // namespace ta_gui_test
