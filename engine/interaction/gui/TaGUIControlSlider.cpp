/*
 * Keeps the slider's value nowhere but in the local position of its cursor button: SetValue turns
 * a value into a position, GetValue turns the position back, and both scale by Travel. Dragging
 * the button therefore changes the value with no call here, and Render pulls the position back
 * onto the track before drawing. The horizontal slider also feeds mouse presses and moves through
 * SetValueFromCursor into SetValue. Change handlers run inside these calls and may destroy the
 * slider, so members are read after a handler only behind an alive guard.
 */
#include "interaction/gui/TaGUIControlSlider.h"

#include "core/TaId.h"
#include "interaction/TaGUIControlManager.h"
#include "interaction/gui/TaGUIControlButton.h"

#include <algorithm>

CTaGUIControlSlider::CTaGUIControlSlider(const TTaString<char>& name, float x, float y, float width, float height,
                                         CTaGUIControl* parent, CTaGUIControlManager* owner,
                                         const CTaIdentifier& library, const TTaString<char>& enabled,
                                         const TTaString<char>& disabled, const TTaString<char>& cursorUp,
                                         const TTaString<char>& cursorOver, const TTaString<char>& cursorDown,
                                         const TTaString<char>& cursorDisabled, bool vertical)
    : CTaGUIControl(name, x, y, width, height, parent, owner), m_bVertical(vertical)
{
    // The library parameter reaches only the cursor button; both tracks come from this one, built
    // once at the first slider.
    static const CTaIdentifier s_editor("editor_ui");
    const CTaIdentifier& track = TAID::GetSingleton()->sprite_slider_h_enabled;
    // The order of the two calls must match ELook, since Render passes those values as indices.
    m_looks.Add(track, s_editor, enabled, x, y, vertical);
    m_looks.Add(track, s_editor, disabled, x, y, vertical);
    const CTaGUIControlButton::ETextAlign align =
        vertical ? CTaGUIControlButton::e_text_align_left : CTaGUIControlButton::e_text_align_center;
    const TTaString<char> cursorName("cursor");
    // Either way the button's parent is this slider, so its local position is measured from the
    // slider's origin.
    if (owner)
        m_pCursor = owner->CreateButton(cursorName, x, y, this, library, cursorUp, cursorOver, cursorDown,
                                        cursorDisabled, align);
    else
        m_pCursor = new CTaGUIControlButton(cursorName, x, y, this, owner, library, cursorUp, cursorOver, cursorDown,
                                            cursorDisabled, align);
    m_pCursor->SetDraggable(true);
    // On the track's start.
    m_pCursor->SetLocalPositionX(0.0f);
    m_pCursor->SetLocalPositionY(0.0f);
}

void CTaGUIControlSlider::Enable()
{
    CTaGUIControl::Enable();
    m_pCursor->Enable();
}

void CTaGUIControlSlider::Disable()
{
    CTaGUIControl::Disable();
    m_pCursor->Disable();
}

void CTaGUIControlSlider::Show()
{
    CTaGUIControl::Show();
    m_pCursor->Show();
}

void CTaGUIControlSlider::Hide()
{
    CTaGUIControl::Hide();
    m_pCursor->Hide();
}

// The distance the cursor can move: a track of 200 with a cursor of 20 gives 180. It can be zero
// or negative, so callers test it before dividing or clamping.
float CTaGUIControlSlider::Travel() const
{
    return m_bVertical ? m_fHeight - m_pCursor->GetHeight() : m_fWidth - m_pCursor->GetWidth();
}

// Local y decreases down the track, so the sign is flipped here and in SetCursorPosition: 30 along
// a vertical track is a local y of -30.
float CTaGUIControlSlider::CursorPosition() const
{
    return m_bVertical ? -m_pCursor->GetLocalPositionY() : m_pCursor->GetLocalPositionX();
}

void CTaGUIControlSlider::SetCursorPosition(float position)
{
    if (m_bVertical)
        m_pCursor->SetLocalPositionY(-position);
    else
        m_pCursor->SetLocalPositionX(position);
}

float CTaGUIControlSlider::GetValue() const
{
    const float travel = Travel();
    return travel > 0.0f ? CursorPosition() / travel : 0.0f;
}

void CTaGUIControlSlider::SetValue(float value, bool notifyParent, bool notifyOwner)
{
    const float travel = Travel();
    // With a travel of 180, a value of 0.25 puts the cursor at 45.
    SetCursorPosition(travel > 0.0f ? travel * value : 0.0f);
    // Taken before the first handler runs; if the parent's handler destroys the slider, m_pOwner
    // is not read.
    CAliveGuard alive(this);
    if (notifyParent && m_pParent)
        m_pParent->OnChange(this, 0, 0);
    if (alive.IsAlive() && notifyOwner && m_pOwner)
        m_pOwner->OnChange(this, 0, 0);
}

void CTaGUIControlSlider::Render(const CTaMatrix44& viewProjection)
{
    // The cross axis is put back to 0 at each draw, so the cursor stays in line with the track.
    if (m_bVertical)
        m_pCursor->SetLocalPositionX(0.0f);
    else
        m_pCursor->SetLocalPositionY(0.0f);
    // The inner max keeps the upper bound from going below 0 when the cursor is longer than the
    // track. Until this runs, GetValue can return less than 0 or more than 1, and the correction
    // sends no OnChange.
    SetCursorPosition(std::min(std::max(CursorPosition(), 0.0f), std::max(Travel(), 0.0f)));
    m_looks.MoveTo(GetWorldPositionX(), GetWorldPositionY());
    m_looks.Render(IsDisabled() ? e_look_disabled : e_look_enabled, viewProjection);
    m_pCursor->Render(viewProjection);
}

// --- horizontal ------------------------------------------------------------------------

CTaGUIControlSliderH::CTaGUIControlSliderH(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                                           CTaGUIControlManager* owner, const CTaIdentifier& library,
                                           const TTaString<char>& enabled, const TTaString<char>& disabled,
                                           const TTaString<char>& cursorUp, const TTaString<char>& cursorOver,
                                           const TTaString<char>& cursorDown, const TTaString<char>& cursorDisabled)
    : CTaGUIControlSlider(name, x, y, 0.0f, 0.0f, parent, owner, library, enabled, disabled, cursorUp, cursorOver,
                          cursorDown, cursorDisabled, false)
{
    // The size is known only once the base constructor has made the looks, hence the zeros passed
    // to it. An enabled track without a sprite leaves both at 0.
    m_fWidth = m_looks.GetWidth(e_look_enabled);
    m_fHeight = m_looks.GetHeight(e_look_enabled);
}

void CTaGUIControlSliderH::SetValueFromCursor()
{
    // A slider without width would divide by zero below.
    if (m_fWidth <= 0.0f)
    {
        SetValue(0.0f, true, true);
        return;
    }
    // Divides by the full width, not by Travel, so the button always lies under the mouse: on a
    // track of 200 with a cursor of 20, a press at 100 gives 0.5, which puts the button at 90 to
    // 110.
    const float d = std::min(std::max(GetCursorPosition().x - GetWorldPositionX(), 0.0f), m_fWidth);
    SetValue(d / m_fWidth, true, true);
}

void CTaGUIControlSliderH::OnLButtonDown()
{
    // Flag and capture are set first because the handlers called by SetValueFromCursor may destroy
    // the slider; nothing touches it after that call.
    m_bPressed = true;
    SetCapture();
    SetValueFromCursor();
}

void CTaGUIControlSliderH::OnMouseMove()
{
    if (m_bPressed)
        SetValueFromCursor();
}

void CTaGUIControlSliderH::OnLButtonUp()
{
    ReleaseCapture();
    m_bPressed = false;
}

// --- vertical --------------------------------------------------------------------------

CTaGUIControlSliderV::CTaGUIControlSliderV(const TTaString<char>& name, float x, float y, float width, float height,
                                           CTaGUIControl* parent, CTaGUIControlManager* owner,
                                           const CTaIdentifier& library, const TTaString<char>& enabled,
                                           const TTaString<char>& disabled, const TTaString<char>& cursorUp,
                                           const TTaString<char>& cursorOver, const TTaString<char>& cursorDown,
                                           const TTaString<char>& cursorDisabled)
    : CTaGUIControlSlider(name, x, y, width, height, parent, owner, library, enabled, disabled, cursorUp, cursorOver,
                          cursorDown, cursorDisabled, true)
{
    // A track with a name but no sprite still counts here and gives a size of 0; only an unnamed
    // one falls back to the cursor.
    const bool track = m_looks.Get(e_look_enabled) != nullptr;
    if (m_fWidth == 0.0f)
        m_fWidth = track ? m_looks.GetWidth(e_look_enabled) : m_pCursor->GetWidth();
    if (m_fHeight == 0.0f)
        m_fHeight = track ? m_looks.GetHeight(e_look_enabled) : m_pCursor->GetHeight();
    m_pCursor->SetLocalPositionY(0.0f);
    // These handlers run before the constructor returns, so whoever creates the slider has not yet
    // stored its pointer.
    CAliveGuard alive(this);
    if (m_pParent)
        m_pParent->OnChange(this, 0, 0);
    if (alive.IsAlive() && m_pOwner)
        m_pOwner->OnChange(this, 0, 0);
}
