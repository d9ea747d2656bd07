/*
 * Implements a push button drawn from four sprites, with an optional caption and optional
 * dragging. The mouse handlers set the pressed state, and Render picks the look from that and the
 * base class's flags, then moves sprites and caption to the current world position. A press fires
 * the signal slots, while a release is reported through OnChange to the owner and then the parent.
 * Either may destroy the button, which decides the order of steps in both handlers.
 */
#include "interaction/gui/TaGUIControlButton.h"

#include "core/TaId.h"
#include "interaction/TaGUIControlManager.h"
#include "interaction/gui/TaGUIText.h"
#include "objects/TaTextZone.h"
#include "platform/window/TaWindow.h"

CTaGUIControlButton::CTaGUIControlButton(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                                         CTaGUIControlManager* owner, const CTaIdentifier& library,
                                         const TTaString<char>& up, const TTaString<char>& over,
                                         const TTaString<char>& down, const TTaString<char>& disabled, ETextAlign)
    : CTaGUIControl(name, x, y, 0.0f, 0.0f, parent, owner)
{
    const TAID* id = TAID::GetSingleton();
    const float wx = GetWorldPositionX();
    const float wy = GetWorldPositionY();
    m_looks.Add(id->sprite_button_up, library, up, wx, wy);
    m_looks.Add(id->sprite_button_over, library, over, wx, wy);
    m_looks.Add(id->sprite_button_down, library, down, wx, wy);
    m_looks.Add(id->sprite_button_disabled, library, disabled, wx, wy);
    // The base was given a zero size; the up sprite sets it here, so hit testing does not change
    // with the look.
    m_fWidth = m_looks.GetWidth(e_look_up);
    m_fHeight = m_looks.GetHeight(e_look_up);
    // Centred on its own origin: a 100 by 40 button gives -50 to 50 and -20 to 20.
    m_textBox = CTaAABB2(-m_fWidth / 2.0f, m_fWidth / 2.0f, -m_fHeight / 2.0f, m_fHeight / 2.0f);
}

CTaGUIControlButton::~CTaGUIControlButton() { DestroyTextZone(); }

void CTaGUIControlButton::DestroyTextZone()
{
    TaGUIDestroyTextZone(m_pTextZone);
}

CTaVector2 CTaGUIControlButton::TextPosition() const
{
    // Only the corner is cut to whole pixels: a world x of 10.7 and a width of 25 give 22.5 before
    // the offset.
    return CTaVector2(float(int(GetWorldPositionX())) + m_fWidth / 2.0f + m_textOffset.x,
                      float(int(GetWorldPositionY())) - m_fHeight / 2.0f + m_textOffset.y);
}

CTaGUIControlButton::ELook CTaGUIControlButton::GetCurrentLook() const
{
    // The order is the priority: a disabled button looks disabled even while pressed or under the
    // cursor.
    if (IsDisabled())
        return e_look_disabled;
    if (m_bPressed)
        return e_look_down;
    return m_bOver ? e_look_over : e_look_up;
}

void CTaGUIControlButton::Render(const CTaMatrix44& viewProjection)
{
    // Done on every draw, because dragging or a moved parent changes the world position without
    // telling the sprites.
    m_looks.MoveTo(GetWorldPositionX(), GetWorldPositionY());
    if (m_pTextZone)
    {
        const CTaVector2 at = TextPosition();
        m_pTextZone->SetRelativePosition(at.x, at.y, 0.0f, true);
    }
    m_looks.Render(GetCurrentLook(), viewProjection);
    if (m_pFont)
        RenderText(viewProjection);
}

void CTaGUIControlButton::RenderText(const CTaMatrix44& viewProjection)
{
    if (m_pTextZone)
        m_pTextZone->Render(viewProjection);
}

void CTaGUIControlButton::OnLButtonDown()
{
    m_bPressed = true;
    SetCapture();
    if (m_bDraggable)
        m_dragAnchor = GetCursorPosition();
    // Last: a functor may destroy this button (a close button does).
    FireSlot(e_signal_pressed, CTaArray<void*>());
}

void CTaGUIControlButton::OnLButtonUp()
{
    ReleaseCapture();
    m_bPressed = false;
    // The owner's OnChange may destroy this button, so m_pParent is read only after asking the
    // guard.
    CAliveGuard alive(this);
    if (m_pOwner)
        m_pOwner->OnChange(this, 0, 0);
    if (alive.IsAlive() && m_pParent)
        m_pParent->OnChange(this, 0, 0);
}

void CTaGUIControlButton::OnMouseMove()
{
    if (!m_bPressed || !m_bDraggable)
        return;
    const CTaVector2 cursor = GetCursorPosition();
    m_fLocalX += cursor.x - m_dragAnchor.x;
    m_fLocalY += cursor.y - m_dragAnchor.y;
    // Moving the anchor along makes each event add only the new distance: from 100 to 104 adds 4,
    // then to 106 adds 2.
    m_dragAnchor = cursor;
}

void CTaGUIControlButton::SetText(const TTaString<char>& text, const TTaString<char>& font)
{
    m_sText = text;
    m_pFont = TaGUIFindFont(CTaIdentifier(font.GetText()));
    // The old zone must go before its pointer is overwritten below.
    DestroyTextZone();
    // The zone is created without the text offset; Render places it with the offset before
    // drawing.
    const CTaVector2 at = TextPosition() - m_textOffset;
    m_pTextZone = TaGUICreateTextZone(m_textBox, CTaVector3(at.x, at.y, 1.0f),
                                      CTaTextZone::EAlign(CTaTextZone::EAlign::e_align_center_center), m_pFont, text);
}
