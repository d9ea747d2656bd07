// The GUI's sliders: a value between 0 and 1 shown by where a draggable
// cursor button (a child named "cursor") sits on a track. The horizontal
// slider is set by pressing or dragging on it; the vertical one, which
// scrolls the extended list box, only by dragging its cursor. Both draw
// their track (enabled or disabled look, from the library "editor_ui") and
// keep the cursor on it at every draw. A track no longer than its cursor
// reads 0 and keeps the cursor at its start. Main thread only.
#pragma once

#include "interaction/gui/TaGUIControl.h"
#include "interaction/gui/TaGUILookSet.h"

class CTaGUIControlButton;

// What both sliders share: the track looks, the cursor, the value along one axis.
class CTaGUIControlSlider : public CTaGUIControl
{
public:
    enum ELook : int32_t
    {
        e_look_enabled = 0,
        e_look_disabled
    };

    // The slider's own flag, then the cursor's.
    void Enable() override;
    void Disable() override;
    void Show() override;
    void Hide() override;
    // The cursor kept on the track, the track look, then the cursor.
    void Render(const CTaMatrix44& viewProjection) override;
    void RenderNoClipping() override {}
    // Double clicks and the middle and right buttons do nothing.
    void OnLButtonDblClk() override {}
    void OnMButtonDblClk() override {}
    void OnMButtonDown() override {}
    void OnMButtonUp() override {}
    void OnRButtonDblClk() override {}
    void OnRButtonDown() override {}
    void OnRButtonUp() override {}

    // Where the cursor sits along the track, 0 at the start (left or top),
    // 1 at the end; 0 when the track is no longer than the cursor.
    float GetValue() const;
    // Puts the cursor at that value (not clamped here; the next draw keeps it
    // on the track), then the parent's and the owner's OnChange as asked.
    void SetValue(float value, bool notifyParent, bool notifyOwner);

    CTaGUIControlButton* GetCursor() const { return m_pCursor; }
    const CTaGUILookSet& GetLooks() const { return m_looks; }

protected:
    // Tracks at the truncated (x, y) (a vertical slider makes only named
    // ones); the cursor a draggable child button at (0, 0).
    CTaGUIControlSlider(const TTaString<char>& name, float x, float y, float width, float height,
                        CTaGUIControl* parent, CTaGUIControlManager* owner, const CTaIdentifier& library,
                        const TTaString<char>& enabled, const TTaString<char>& disabled,
                        const TTaString<char>& cursorUp, const TTaString<char>& cursorOver,
                        const TTaString<char>& cursorDown, const TTaString<char>& cursorDisabled, bool vertical);

    // The track's and the cursor's lengths along the axis.
    float Travel() const;
    float CursorPosition() const;
    void SetCursorPosition(float position);

    CTaGUILookSet m_looks;
    CTaGUIControlButton* m_pCursor = nullptr; // a child: destroyed with the tree
    bool m_bVertical;
};

class CTaGUIControlSliderH : public CTaGUIControlSlider
{
public:
    // Sized after the enabled track.
    CTaGUIControlSliderH(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                         CTaGUIControlManager* owner, const CTaIdentifier& library, const TTaString<char>& enabled,
                         const TTaString<char>& disabled, const TTaString<char>& cursorUp,
                         const TTaString<char>& cursorOver, const TTaString<char>& cursorDown,
                         const TTaString<char>& cursorDisabled);

    int32_t GetType() const override { return e_type_slider_h; }
    // Pressed, captured, the value from the cursor.
    void OnLButtonDown() override;
    void OnLButtonUp() override;
    void OnMouseMove() override;
    bool IsPressed() const { return m_bPressed; }

private:
    // The cursor's distance from the left edge, within the slider, as a value.
    void SetValueFromCursor();

    bool m_bPressed = false;
};

class CTaGUIControlSliderV : public CTaGUIControlSlider
{
public:
    // A width or height of 0 takes the enabled track's, or without it the
    // cursor's. Ends at value 0, the parent and the owner told.
    CTaGUIControlSliderV(const TTaString<char>& name, float x, float y, float width, float height,
                         CTaGUIControl* parent, CTaGUIControlManager* owner, const CTaIdentifier& library,
                         const TTaString<char>& enabled, const TTaString<char>& disabled,
                         const TTaString<char>& cursorUp, const TTaString<char>& cursorOver,
                         const TTaString<char>& cursorDown, const TTaString<char>& cursorDisabled);

    int32_t GetType() const override { return e_type_slider_v; }
    // Takes no clicks on its track: only its cursor is dragged.
    void OnLButtonDown() override {}
    void OnLButtonUp() override {}
    void OnMouseMove() override {}
};
