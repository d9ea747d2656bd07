/*
 * Draws a two-state box from eight sprites and flips its value when a press is also released over
 * it. The press only marks the box and takes the mouse; the release gives the mouse back, flips
 * the value if the cursor is still on the box, and then notifies. The look is worked out afresh at
 * each draw from the current flags, so a flag change needs no further update.
 */
#include "interaction/gui/TaGUIControlCheckBox.h"

#include "core/TaId.h"
#include "interaction/TaGUIControlManager.h"

void CTaGUIToggleLooks::Create(const CTaIdentifier (&names)[8], const CTaIdentifier& library,
                               const TTaString<char>* const (&textures)[8], float x, float y)
{
    for (int i = 0; i < 8; ++i)
        m_looks.Add(names[i], library, *textures[i], x, y);
}

int CTaGUIToggleLooks::Choose(bool disabled, bool pressed, bool over, bool selected)
{
    // Disabled outranks pressed and pressed outranks hover, so a held box keeps its down look when
    // the cursor leaves it.
    const int state = disabled ? 3 : pressed ? 2 : over ? 1 : 0;
    // Hovered and selected gives 1 + 4 = 5, the over look of the selected half; the indices rely
    // on the order in which Create adds the looks.
    return state + (selected ? 4 : 0);
}

void CTaGUIToggleLooks::Render(int look, float x, float y, const CTaMatrix44& viewProjection)
{
    m_looks.MoveTo(x, y);
    m_looks.Render(look, viewProjection);
}

CTaGUIControlCheckBox::CTaGUIControlCheckBox(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                                             CTaGUIControlManager* owner, const CTaIdentifier& library,
                                             const TTaString<char>& upOff, const TTaString<char>& overOff,
                                             const TTaString<char>& downOff, const TTaString<char>& disabledOff,
                                             const TTaString<char>& upOn, const TTaString<char>& overOn,
                                             const TTaString<char>& downOn, const TTaString<char>& disabledOn)
    : CTaGUIControl(name, x, y, 0.0f, 0.0f, parent, owner)
{
    const TAID* id = TAID::GetSingleton();
    const CTaIdentifier names[8] = {id->sprite_checkbox_up_unselected,   id->sprite_checkbox_over_unselected,
                                    id->sprite_checkbox_down_unselected, id->sprite_checkbox_disabled_unselected,
                                    id->sprite_checkbox_up_selected,     id->sprite_checkbox_over_selected,
                                    id->sprite_checkbox_down_selected,   id->sprite_checkbox_disabled_selected};
    const TTaString<char>* const textures[8] = {&upOff, &overOff, &downOff, &disabledOff,
                                                &upOn,  &overOn,  &downOn,  &disabledOn};
    m_looks.Create(names, library, textures, GetWorldPositionX(), GetWorldPositionY());
    m_fWidth = m_looks.GetSet().GetWidth(0);
    m_fHeight = m_looks.GetSet().GetHeight(0);
}

int CTaGUIControlCheckBox::GetCurrentLook() const
{
    return CTaGUIToggleLooks::Choose(IsDisabled(), m_bPressed, m_bOver, m_bValue);
}

void CTaGUIControlCheckBox::Render(const CTaMatrix44& viewProjection)
{
    m_looks.Render(GetCurrentLook(), GetWorldPositionX(), GetWorldPositionY(), viewProjection);
}

void CTaGUIControlCheckBox::OnLButtonDown()
{
    m_bPressed = true;
    SetCapture();
}

void CTaGUIControlCheckBox::OnLButtonUp()
{
    ReleaseCapture();
    m_bPressed = false;
    // Released elsewhere, the click is dropped: the value stays and nobody is told.
    if (!IncludesCursorPos())
        return;
    m_bValue = !m_bValue;
    // The value is already flipped, so handlers read the new one. The owner's handler may destroy
    // this box, hence the guard before m_pParent is read.
    CAliveGuard alive(this);
    if (m_pOwner)
        m_pOwner->OnChange(this, 0, 0);
    if (alive.IsAlive() && m_pParent)
        m_pParent->OnChange(this, 0, 0);
}

// Notifies even when the value is unchanged, and tells the parent first, whereas a click tells the
// owner first.
void CTaGUIControlCheckBox::SetValue(bool value, bool notifyParent, bool notifyOwner)
{
    m_bValue = value;
    CAliveGuard alive(this);
    if (notifyParent && m_pParent)
        m_pParent->OnChange(this, 0, 0);
    if (notifyOwner && alive.IsAlive() && m_pOwner)
        m_pOwner->OnChange(this, 0, 0);
}
