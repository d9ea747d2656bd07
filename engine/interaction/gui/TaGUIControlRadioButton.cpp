/*
 * Implements a two-state button that excludes its siblings, and a group control that draws a
 * background behind its children. A press only captures the mouse; the choice is made on release
 * over the button, through the same Select that SetValue(true) uses, which clears the siblings
 * directly. Rendering picks one of eight looks from the disabled, pressed, over and value states,
 * then draws one of two text zones that SetText builds and the button owns. The group takes its
 * hit test and area from its children, not from its own size.
 */
#include "interaction/gui/TaGUIControlRadioButton.h"

#include "core/TaId.h"
#include "interaction/TaGUIControlManager.h"
#include "interaction/gui/TaGUIControlGroup.h"
#include "interaction/gui/TaGUIText.h"

CTaGUIControlRadioButton::CTaGUIControlRadioButton(const TTaString<char>& name, float x, float y,
                                                   CTaGUIControl* parent, CTaGUIControlManager* owner,
                                                   const CTaIdentifier& library, const TTaString<char>& upOff,
                                                   const TTaString<char>& overOff, const TTaString<char>& downOff,
                                                   const TTaString<char>& disabledOff, const TTaString<char>& upOn,
                                                   const TTaString<char>& overOn, const TTaString<char>& downOn,
                                                   const TTaString<char>& disabledOn, ETextAlign align)
    : CTaGUIControl(name, x, y, 0.0f, 0.0f, parent, owner), m_eTextAlign(align)
{
    const TAID* id = TAID::GetSingleton();
    // Identifiers and textures pair up by index: up, over, down, disabled for the unselected state
    // in 0 to 3, then the same four for the selected state in 4 to 7.
    const CTaIdentifier names[8] = {id->sprite_radiobutton_up_unselected,   id->sprite_radiobutton_over_unselected,
                                    id->sprite_radiobutton_down_unselected, id->sprite_radiobutton_disabled_unselected,
                                    id->sprite_radiobutton_up_selected,     id->sprite_radiobutton_over_selected,
                                    id->sprite_radiobutton_down_selected,   id->sprite_radiobutton_disabled_selected};
    const TTaString<char>* const textures[8] = {&upOff, &overOff, &downOff, &disabledOff,
                                                &upOn,  &overOn,  &downOn,  &disabledOn};
    m_looks.Create(names, library, textures, GetWorldPositionX(), GetWorldPositionY());
    // The unselected up look sets the size, which also centres the text, so the other looks do not
    // change the button's box.
    m_fWidth = m_looks.GetSet().GetWidth(0);
    m_fHeight = m_looks.GetSet().GetHeight(0);
}

CTaGUIControlRadioButton::~CTaGUIControlRadioButton()
{
    TaGUIDestroyTextZone(m_pEnabledZone);
    TaGUIDestroyTextZone(m_pDisabledZone);
}

int CTaGUIControlRadioButton::GetCurrentLook() const
{
    return CTaGUIToggleLooks::Choose(IsDisabled(), m_bPressed, m_bOver, m_bValue);
}

CTaTextZone* CTaGUIControlRadioButton::GetCurrentTextZone() const
{
    return IsEnabled() ? m_pEnabledZone : m_pDisabledZone;
}

void CTaGUIControlRadioButton::Render(const CTaMatrix44& viewProjection)
{
    m_looks.Render(GetCurrentLook(), GetWorldPositionX(), GetWorldPositionY(), viewProjection);
    CTaTextZone* zone = GetCurrentTextZone();
    if (zone && zone->GetFont())
    {
        // Placed anew on each draw, so a moved button or a changed offset takes effect without
        // another SetText. The position is truncated to whole units before the half size is added:
        // x 10.7, width 20 and offset 3 give 23.
        zone->SetRelativePosition(float(int(GetWorldPositionX())) + m_fWidth / 2.0f + m_textOffset.x,
                                  float(int(GetWorldPositionY())) - m_fHeight / 2.0f + m_textOffset.y, 0.0f, true);
        zone->Render(viewProjection);
    }
}

void CTaGUIControlRadioButton::OnLButtonDown()
{
    m_bPressed = true;
    // With the capture held, the release reaches this button even when the cursor has left it, so
    // m_bPressed gets cleared.
    SetCapture();
}

void CTaGUIControlRadioButton::Select()
{
    m_bValue = true;
    for (int i = 0; i < m_aSiblings.GetCount(); ++i)
        if (m_aSiblings[i] && m_aSiblings[i] != this)
            m_aSiblings[i]->m_bValue = false;
}

void CTaGUIControlRadioButton::OnLButtonUp()
{
    ReleaseCapture();
    m_bPressed = false;
    // Letting go outside the button cancels the click and leaves the values as they were.
    // Otherwise the owner is told, even if the button was already selected; the parent is not.
    if (!IncludesCursorPos())
        return;
    Select();
    if (m_pOwner)
        m_pOwner->OnChange(this, 0, 0);
}

void CTaGUIControlRadioButton::SetValue(bool value, bool notifyParent, bool notifyOwner)
{
    if (value)
        Select();
    else
        m_bValue = false;
    // The parent's handler may destroy this button, so the guard is asked before m_pOwner is read.
    // Both notifications go out even when the value did not change.
    CAliveGuard alive(this);
    if (notifyParent && m_pParent)
        m_pParent->OnChange(this, 0, 0);
    if (notifyOwner && alive.IsAlive() && m_pOwner)
        m_pOwner->OnChange(this, 0, 0);
}

void CTaGUIControlRadioButton::SetText(const TTaString<char>& text, const CTaIdentifier& enabledFont,
                                       const CTaIdentifier& disabledFont)
{
    m_pEnabledFont = TaGUIFindFont(enabledFont);
    m_pDisabledFont = TaGUIFindFont(disabledFont);
    m_sEnabledText = text;
    m_sDisabledText = text;
    // The text sits in the button's box, placed by the alignment.
    static const int32_t kAlign[3] = {CTaTextZone::EAlign::e_align_center_left,
                                      CTaTextZone::EAlign::e_align_center_center,
                                      CTaTextZone::EAlign::e_align_center_right};
    // An alignment outside 0 to 2 falls back to centre left.
    const int32_t align = m_eTextAlign >= 0 && m_eTextAlign < 3 ? kAlign[m_eTextAlign] : kAlign[0];
    // The box is centred on the origin and the zone is placed at the button's centre: a 40 by 20
    // button at (100, 200) gives a box from -20 to 20 by -10 to 10, placed at (120, 190).
    const CTaAABB2 box(-m_fWidth / 2.0f, m_fWidth / 2.0f, -m_fHeight / 2.0f, m_fHeight / 2.0f);
    const CTaVector3 at(float(int(GetWorldPositionX())) + m_fWidth / 2.0f,
                        float(int(GetWorldPositionY())) - m_fHeight / 2.0f, 1.0f);
    // The previous pair goes first, since the pointers are overwritten just below. The two new
    // zones share the text and differ only in font.
    TaGUIDestroyTextZone(m_pEnabledZone);
    TaGUIDestroyTextZone(m_pDisabledZone);
    m_pEnabledZone = TaGUICreateTextZone(box, at, CTaTextZone::EAlign(align), m_pEnabledFont, text);
    m_pDisabledZone = TaGUICreateTextZone(box, at, CTaTextZone::EAlign(align), m_pDisabledFont, text);
}

CTaGUIControlRadioButtonGroup::CTaGUIControlRadioButtonGroup(const TTaString<char>& name, float x, float y,
                                                             CTaGUIControl* parent, CTaGUIControlManager* owner,
                                                             const CTaIdentifier& library,
                                                             const TTaString<char>& enabled,
                                                             const TTaString<char>& disabled)
    : CTaGUIControl(name, x, y, 0.0f, 0.0f, parent, owner)
{
    const TAID* id = TAID::GetSingleton();
    m_looks.Add(id->sprite_radio_button_group_enabled, library, enabled, GetWorldPositionX(), GetWorldPositionY(), true);
    m_looks.Add(id->sprite_radio_button_group_disabled, library, disabled, GetWorldPositionX(), GetWorldPositionY(),
                true);
    // The enabled background gives the size; the disabled one stands in when the enabled one is
    // absent.
    const int sized = m_looks.Get(0) ? 0 : 1;
    m_fWidth = m_looks.GetWidth(sized);
    m_fHeight = m_looks.GetHeight(sized);
}

bool CTaGUIControlRadioButtonGroup::IncludesCursorPos() const { return CTaGUIControlGroup::ChildIncludesCursor(*this); }

void CTaGUIControlRadioButtonGroup::GetControlArea(int& left, int& right, int& top, int& bottom) const
{
    CTaGUIControlGroup::ChildrenArea(*this, left, right, top, bottom);
}

void CTaGUIControlRadioButtonGroup::Render(const CTaMatrix44& viewProjection)
{
    m_looks.MoveTo(GetWorldPositionX(), GetWorldPositionY());
    // The indices follow the order of the Add calls in the constructor: 0 enabled, 1 disabled.
    m_looks.Render(IsDisabled() ? 1 : 0, viewProjection);
}
