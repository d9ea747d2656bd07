/*
 * Scrolls content larger than its view window by moving the panel itself: ScrollX and ScrollY
 * shift the local position against the scroll value, while the hit test and the control area add
 * the scroll back, so the window stays put. A left press anchors a drag, mouse moves pass their
 * deltas to the scroll methods, and the release ends it. The nine background slices are placed
 * once, by the constructor, and scrolling does not move them.
 */
#include "interaction/gui/TaGUIControlPanel.h"

#include "interaction/gui/TaCursorManager.h"
#include "objects/TaEntity2.h"
#include "render/TaDisplayWindow.h"

#include <algorithm>
#include <cstdio>

CTaGUIControlPanel::CTaGUIControlPanel(const TTaString<char>& name, float x, float y, float width, float height,
                                       CTaGUIControl* parent, CTaGUIControlManager* owner, float viewWidth,
                                       float viewHeight, const TTaString<char>& texturePrefix,
                                       const CTaRGBA<float>& colour)
    : CTaGUIControl(name, x, y, width, height, parent, owner), m_fViewWidth(viewWidth == 0.0f ? width : viewWidth),
      m_fViewHeight(viewHeight == 0.0f ? height : viewHeight), m_colour(colour)
{
    if (texturePrefix.IsEmpty())
        return;
    // The order must match ESlice, because layout and drawing fetch the slices by that index.
    static const char* const s_suffixes[e_slice_count] = {"tl", "tc", "tr", "ml", "mc", "mr", "bl", "bc", "br"};
    static const CTaIdentifier s_editor("editor_ui");
    for (const char* suffix : s_suffixes)
    {
        char sliceName[256];
        std::snprintf(sliceName, sizeof(sliceName), "%s_%s", texturePrefix.GetText(), suffix);
        m_slices.Add(CTaIdentifier(sliceName), s_editor, TTaString<char>(sliceName), 0.0f, 0.0f);
    }
    LayOutSlices();
}

void CTaGUIControlPanel::LayOutSlices()
{
    const float X = GetWorldPositionX();
    const float Y = GetWorldPositionY();
    const float W = m_fWidth;
    const float H = m_fHeight;
    auto w = [this](ESlice s) { return m_slices.GetWidth(s); };
    auto h = [this](ESlice s) { return m_slices.GetHeight(s); };
    // Y grows upwards from the bottom, so lower rows subtract from the top edge Y. Corners keep
    // their size and the middles stretch over the rest: with W 100, corners 10 wide and a tc
    // sprite 4 wide, MW is 80 and sx is 20.
    const float MW = W - w(e_slice_tl) - w(e_slice_tr);
    const float MH = H - h(e_slice_tl) - h(e_slice_bl);
    // A slice without a sprite (0 wide or high) keeps scale 1 on that axis.
    auto ratio = [](float length, float size) { return size != 0.0f ? length / size : 1.0f; };
    const float sx = ratio(MW, w(e_slice_tc));
    const float sy = ratio(MH, h(e_slice_ml));
    const struct
    {
        float X, Y, ScaleX, ScaleY;
    } layout[e_slice_count] = {
        {X, Y, 1, 1},
        {X + w(e_slice_tl), Y, sx, 1},
        {X + w(e_slice_tl) + MW, Y, 1, 1},
        {X, Y - h(e_slice_tl), 1, sy},
        {X + w(e_slice_ml), Y - h(e_slice_tc), sx, sy},
        {X + W - w(e_slice_mr), Y - h(e_slice_tr), 1, sy},
        {X, Y - h(e_slice_tl) - MH, 1, 1},
        {X + w(e_slice_bl), Y - H + h(e_slice_bc), sx, 1},
        {X + W - w(e_slice_br), Y - H + h(e_slice_br), 1, 1},
    };
    for (int i = 0; i < e_slice_count; ++i)
        if (CTaEntity2* slice = m_slices.Get(i))
        {
            slice->SetRelativePosition(layout[i].X, layout[i].Y, 0.0f, true);
            slice->SetRelativeScale(layout[i].ScaleX, layout[i].ScaleY, 1.0f, true);
            slice->SetColor(m_colour);
        }
}

float CTaGUIControlPanel::Scrolled(float scroll, float by, float max)
{
    // The upper limit first: a view larger than the content stays at 0.
    return std::max(std::min(scroll + by, max), 0.0f);
}

void CTaGUIControlPanel::ScrollX(float dx)
{
    const float scroll = Scrolled(m_fScrollX, dx, GetMaxScrollX());
    // Moves by the clamped change, not by dx, so position plus scroll stays constant: at scroll 90
    // of 100, a dx of 25 moves the panel by 10.
    m_fLocalX -= scroll - m_fScrollX;
    m_fScrollX = scroll;
}

void CTaGUIControlPanel::ScrollY(float dy)
{
    const float scroll = Scrolled(m_fScrollY, dy, GetMaxScrollY());
    m_fLocalY -= scroll - m_fScrollY;
    m_fScrollY = scroll;
}

bool CTaGUIControlPanel::IncludesCursorPos() const
{
    const CTaVector2 p = GetCursorPosition();
    // Adding the scroll undoes the panel's own shift: moved from x 50 to 20 by a scroll of 30, the
    // window still starts at 50.
    const float left = GetWorldPositionX() + m_fScrollX;
    const float top = GetWorldPositionY() + m_fScrollY;
    return left <= p.x && p.x < left + m_fViewWidth && top - m_fViewHeight < p.y && p.y <= top;
}

void CTaGUIControlPanel::GetControlArea(int& left, int& right, int& top, int& bottom) const
{
    left = int(GetWorldPositionX() + m_fScrollX);
    right = int(GetWorldPositionX() + m_fScrollX + m_fViewWidth);
    top = int(GetWorldPositionY() + m_fScrollY);
    bottom = int(GetWorldPositionY() + m_fScrollY - m_fViewHeight);
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    right = std::min(right, int(window->GetWidth()));
    bottom = std::min(bottom, int(window->GetHeight()));
}

void CTaGUIControlPanel::Render(const CTaMatrix44& viewProjection)
{
    // The top left slice stands for the whole frame; a panel made without a prefix has none and
    // draws nothing.
    if (!m_slices.Get(e_slice_tl))
        return;
    for (int i = 0; i < e_slice_count; ++i)
        m_slices.Render(i, viewProjection);
}

void CTaGUIControlPanel::OnLButtonDown()
{
    g_taCursorManager.SetCursor(CTaCursorManager::e_cursor_hand);
    m_bPressed = true;
    SetCapture();
    m_dragAnchor = GetCursorPosition();
}

void CTaGUIControlPanel::OnMouseMove()
{
    if (!m_bPressed)
        return;
    const CTaVector2 cursor = GetCursorPosition();
    const float dx = cursor.x - m_dragAnchor.x;
    const float dy = cursor.y - m_dragAnchor.y;
    // Negated so the content follows the cursor: 10 to the right lowers the scroll by 10, which
    // raises the panel's x by 10.
    ScrollX(-dx);
    ScrollY(-dy);
    // The anchor takes the whole movement even when the scroll stopped at a limit, so reversing
    // the drag scrolls at once.
    m_dragAnchor.x += dx;
    m_dragAnchor.y += dy;
}

void CTaGUIControlPanel::OnLButtonUp()
{
    g_taCursorManager.SetCursor(CTaCursorManager::e_cursor_arrow);
    ReleaseCapture();
    m_bPressed = false;
}
