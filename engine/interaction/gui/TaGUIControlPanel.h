// CTaGUIControlPanel: a scrolling container -- content of the panel's size
// seen through a view window of the view size that stays where the panel was
// made, dragged with the mouse (hand cursor) to scroll. Its background is
// nine slices "<prefix>_tl" ... "<prefix>_br" of the library "editor_ui" in
// the panel's colour, laid out once as the frame of the view window (none
// without a prefix). Owns its slices. Main thread only.
#pragma once

#include "interaction/gui/TaGUIControl.h"
#include "interaction/gui/TaGUILookSet.h"
#include "math/TaColor.h"

class CTaGUIControlPanel : public CTaGUIControl
{
public:
    enum ESlice : int32_t
    {
        e_slice_tl = 0,
        e_slice_tc,
        e_slice_tr,
        e_slice_ml,
        e_slice_mc,
        e_slice_mr,
        e_slice_bl,
        e_slice_bc,
        e_slice_br,
        e_slice_count
    };

    // A view size of 0 takes the panel's.
    CTaGUIControlPanel(const TTaString<char>& name, float x, float y, float width, float height,
                       CTaGUIControl* parent, CTaGUIControlManager* owner, float viewWidth, float viewHeight,
                       const TTaString<char>& texturePrefix, const CTaRGBA<float>& colour);
    ~CTaGUIControlPanel() override = default;

    int32_t GetType() const override { return e_type_panel; }
    // The view window: [x + scroll x, + view width) × (y + scroll y - view height, y + scroll y].
    bool IncludesCursorPos() const override;
    // The view window, right and bottom limited to the display window's size.
    void GetControlArea(int& left, int& right, int& top, int& bottom) const override;
    // The nine slices (when there are any); the children are the tree's.
    void Render(const CTaMatrix44& viewProjection) override;
    // Hand cursor, pressed, captured, the drag anchored at the cursor.
    void OnLButtonDown() override;
    // Arrow cursor, released.
    void OnLButtonUp() override;
    // While pressed, the content follows the cursor within the scroll range.
    void OnMouseMove() override;
    using CTaGUIControl::SetHeight;
    using CTaGUIControl::SetWidth;
    void SetWidth(int width) { m_fWidth = float(width); }
    void SetHeight(int height) { m_fHeight = float(height); }

    // Scrolls by d within [0, size - view size]; the panel moves the other way.
    void ScrollX(float dx);
    void ScrollY(float dy);
    float GetMaxScrollX() const { return m_fWidth - m_fViewWidth; }
    float GetMaxScrollY() const { return m_fHeight - m_fViewHeight; }
    float GetScrollX() const { return m_fScrollX; }
    float GetScrollY() const { return m_fScrollY; }
    float GetViewWidth() const { return m_fViewWidth; }
    float GetViewHeight() const { return m_fViewHeight; }
    bool IsPressed() const { return m_bPressed; }
    const CTaRGBA<float>& GetColour() const { return m_colour; }
    const CTaGUILookSet& GetSlices() const { return m_slices; }

private:
    // Both axes: the new scroll within its range, the panel moved back by the change.
    static float Scrolled(float scroll, float by, float max);
    void LayOutSlices();

    CTaGUILookSet m_slices;
    float m_fScrollX = 0.0f;
    float m_fScrollY = 0.0f;
    float m_fViewWidth;
    float m_fViewHeight;
    bool m_bPressed = false;
    CTaVector2 m_dragAnchor = CTaVector2(0.0f, 0.0f);
    CTaRGBA<float> m_colour;
};
