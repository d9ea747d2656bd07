// CTaGUIControlButton: a clickable GUI control showing one of four sprite
// looks by state (up, over, down, disabled) and an optional centred text; it
// captures the mouse while pressed, raises signal 0 when pressed, tells its
// owner and parent on every release, and can be dragged. The combo box and
// the slider cursors are buttons. Sized after its up look (0 × 0 without a
// sprite). Owns its looks and its text zone. Main thread only.
#pragma once

#include "interaction/gui/TaGUIControl.h"
#include "interaction/gui/TaGUILookSet.h"
#include "math/geometry/TaAABB2.h"

class CTaFont;
class CTaTextZone;

class CTaGUIControlButton : public CTaGUIControl
{
public:
    enum ETextAlign : int32_t
    {
        e_text_align_left = 0,
        e_text_align_center = 1,
        e_text_align_right = 2,
    };
    enum ELook : int32_t
    {
        e_look_up = 0,
        e_look_over,
        e_look_down,
        e_look_disabled
    };

    // The alignment is accepted and not kept: the text is always centred.
    CTaGUIControlButton(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                        CTaGUIControlManager* owner, const CTaIdentifier& library, const TTaString<char>& up,
                        const TTaString<char>& over, const TTaString<char>& down, const TTaString<char>& disabled,
                        ETextAlign align);
    // Destroys the looks and the text zone.
    ~CTaGUIControlButton() override;

    int32_t GetType() const override { return e_type_button; }
    void Render(const CTaMatrix44& viewProjection) override;
    void RenderNoClipping() override {}
    // Pressed, the mouse captured, the drag anchor taken; signal 0 last.
    void OnLButtonDown() override;
    // The capture released, no longer pressed; the owner, then the parent,
    // told of a change wherever the cursor is.
    void OnLButtonUp() override;
    // While pressed and draggable, follows the cursor.
    void OnMouseMove() override;
    void OnLButtonDblClk() override {}
    void OnMButtonDblClk() override {}
    void OnMButtonDown() override {}
    void OnMButtonUp() override {}
    void OnRButtonDblClk() override {}
    void OnRButtonDown() override {}
    void OnRButtonUp() override {}

    // A new text zone (red, centred in the button) of the ASCII text in the
    // font of that name (none when unknown: nothing drawn); the zone it
    // replaces is destroyed.
    void SetText(const TTaString<char>& text, const TTaString<char>& font);
    // The text last set.
    const TTaString<char>& GetText() const { return m_sText; }
    void SetTextOffset(const CTaVector2& offset) { m_textOffset = offset; }
    const CTaVector2& GetTextOffset() const { return m_textOffset; }
    void SetDraggable(bool draggable) { m_bDraggable = draggable; }
    bool IsDraggable() const { return m_bDraggable; }
    bool IsPressed() const { return m_bPressed; }
    // Draws the text zone.
    void RenderText(const CTaMatrix44& viewProjection);

    // The look Render draws now.
    ELook GetCurrentLook() const;
    const CTaGUILookSet& GetLooks() const { return m_looks; }
    CTaTextZone* GetTextZone() const { return m_pTextZone; }
    CTaFont* GetFont() const { return m_pFont; }

private:
    // Where the text zone sits: the button's centre (truncated corner) plus the offset.
    CTaVector2 TextPosition() const;
    void DestroyTextZone();

    CTaGUILookSet m_looks;
    CTaFont* m_pFont = nullptr; // the font manager's
    CTaTextZone* m_pTextZone = nullptr;
    CTaAABB2 m_textBox;
    bool m_bPressed = false;
    CTaVector2 m_textOffset = CTaVector2(0.0f, 0.0f);
    bool m_bDraggable = false;
    CTaVector2 m_dragAnchor = CTaVector2(0.0f, 0.0f);
    TTaString<char> m_sText;
};
