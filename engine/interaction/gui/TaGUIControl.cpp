/*
 * Implements what GUI controls share: placement in the tree, hit testing, handing events to a
 * listener and firing signals. Positions are stored relative to the parent and summed up the tree
 * on demand, so moving a control moves its subtree. Capture, focus and the destruction of subtrees
 * are passed to the manager. Since a handler or functor may destroy the control it was called for,
 * dispatching code holds a CAliveGuard and asks it before touching the control again.
 */
#include "interaction/gui/TaGUIControl.h"

#include "interaction/TaGUIControlManager.h"
#include "render/TaDisplayWindow.h"

#include <cmath>

namespace
{

CTaVector2 DisplayWindowCursor() { return CTaDisplayWindow::GetInstance()->GetCursorPosition(); }

// Shared by all controls and never null, since SetCursorReader puts the default back for a null
// reader.
CTaGUIControl::TCursorReader s_cursorReader = &DisplayWindowCursor;

}  // namespace

// --- alive guards ---------------------------------------------------------------

CTaGUIControl::CAliveGuard::CAliveGuard(CTaGUIControl* control) : m_pControl(control), m_pOuter(nullptr)
{
    if (m_pControl)
    {
        // The guards form a linked list through the callers' own objects, so nothing is allocated.
        m_pOuter = m_pControl->m_pGuards;
        m_pControl->m_pGuards = this;
    }
}

CTaGUIControl::CAliveGuard::~CAliveGuard()
{
    // Null once the control is destroyed, and then there is no list to restore. Otherwise the
    // outer guard becomes the head again, which is right only if guards end in reverse order of
    // their making.
    if (m_pControl)
        m_pControl->m_pGuards = m_pOuter;
}

// --- construction ---------------------------------------------------------------

float CTaGUIControl::RoundPosition(float value) { return std::floor(value + 0.5f); }

// Rounding turns 2.5 into 3 and -2.5 into -2. The control stores the parent and owner as plain
// pointers and does not own them.
CTaGUIControl::CTaGUIControl(const TTaString<char>& name, float x, float y, float width, float height,
                             CTaGUIControl* parent, CTaGUIControlManager* owner)
    : m_sName(name), m_fWidth(width), m_fHeight(height), m_pParent(parent), m_pOwner(owner),
      m_fLocalX(RoundPosition(x)), m_fLocalY(RoundPosition(y))
{
    if (m_pParent)
        m_pParent->m_aChildren.Add(this);
}

CTaGUIControl::~CTaGUIControl()
{
    // Whoever is still dispatching to this control learns it is gone.
    for (CAliveGuard* guard = m_pGuards; guard; guard = guard->m_pOuter)
        guard->m_pControl = nullptr;
}

// --- geometry ---------------------------------------------------------------------

bool CTaGUIControl::IncludesPosition(const CTaVector2& p) const
{
    const float wx = GetWorldPositionX();
    const float wy = GetWorldPositionY();
    // The left and top edges belong to the control, the right and bottom ones do not, so
    // neighbours never both claim a shared edge. With the corner at (10, 50) and a size of 20 by
    // 20, x = 10 and y = 50 are inside, x = 30 and y = 30 outside.
    return wx <= p.x && p.x < wx + GetWidth() && wy - GetHeight() < p.y && p.y <= wy;
}

void CTaGUIControl::GetControlArea(int& left, int& right, int& top, int& bottom) const
{
    // Truncation is towards zero: a world x of -10.5 gives left = -10, and a width of 20.7 then
    // gives right = 10.
    left = int(GetWorldPositionX());
    right = left + int(GetWidth());
    top = int(GetWorldPositionY());
    bottom = top - int(GetHeight());
}

float CTaGUIControl::GetWorldPositionX() const
{
    return m_pParent ? m_fLocalX + m_pParent->GetWorldPositionX() : m_fLocalX;
}

float CTaGUIControl::GetWorldPositionY() const
{
    return m_pParent ? m_fLocalY + m_pParent->GetWorldPositionY() : m_fLocalY;
}

CTaVector2 CTaGUIControl::GetCursorPosition()
{
    const CTaVector2 client = s_cursorReader();
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    const unsigned width = window->GetWidth();
    const unsigned height = window->GetHeight();
    // The halves are whole numbers, so a width of 1281 counts as 640. In a 1280 by 720 window the
    // client point (0, 0) becomes (-640, 360); y is subtracted because client y grows downwards.
    return CTaVector2(client.x - float(width / 2u), float(height / 2u) - client.y);
}

void CTaGUIControl::SetCursorReader(TCursorReader reader) { s_cursorReader = reader ? reader : &DisplayWindowCursor; }

// --- handlers -----------------------------------------------------------------------

#define TA_GUI_FORWARD(handler)                                                                                        \
    void CTaGUIControl::handler()                                                                                      \
    {                                                                                                                  \
        if (m_pListener)                                                                                               \
            m_pListener->handler(this);                                                                                \
    }
// An override replaces this forwarding, so the listener hears of the event only if the override
// calls the base handler.
TA_GUI_FORWARD(OnLButtonDblClk)
TA_GUI_FORWARD(OnLButtonDown)
TA_GUI_FORWARD(OnLButtonUp)
TA_GUI_FORWARD(OnMButtonDblClk)
TA_GUI_FORWARD(OnMButtonDown)
TA_GUI_FORWARD(OnMButtonUp)
TA_GUI_FORWARD(OnRButtonDblClk)
TA_GUI_FORWARD(OnRButtonDown)
TA_GUI_FORWARD(OnRButtonUp)
TA_GUI_FORWARD(OnMouseMove)
#undef TA_GUI_FORWARD

void CTaGUIControl::OnMouseWheel(int delta)
{
    if (m_pListener)
        m_pListener->OnMouseWheel(this, delta);
}

void CTaGUIControl::OnLooseFocus()
{
    if (m_pOwner)
        m_pOwner->ForgetFocus();
}

// --- the tree -------------------------------------------------------------------------

void CTaGUIControl::RemoveChild(CTaGUIControl* child)
{
    // Taken off the list first, so OnChildRemoved already sees the children without it.
    m_aChildren.Remove(child);
    OnChildRemoved(child);
}

void CTaGUIControl::DestroyChild(CTaGUIControl* child)
{
    // Null and controls that are not direct children stop here; a deeper descendant is not
    // destroyed either.
    if (!child || m_aChildren.Find(child) < 0)
        return;
    CTaGUIControlManager::DestroySubtree(child);
}

void CTaGUIControl::DestroyAllChildren()
{
    while (!m_aChildren.IsEmpty())
    {
        const int before = m_aChildren.GetCount();
        // Takes the first child each time rather than an index, as the list is expected to shrink
        // under the loop.
        CTaGUIControlManager::DestroySubtree(m_aChildren[0]);
        if (m_aChildren.GetCount() == before) // never loop on a child that stayed
            m_aChildren.RemoveAt(0);
    }
}

bool CTaGUIControl::IsChildOf(const CTaGUIControl* ancestor, bool recursive) const
{
    // Searches downwards from the ancestor's child lists, not up through m_pParent. A control does
    // not count as its own child.
    if (!ancestor)
        return false;
    for (int i = 0; i < ancestor->GetChildCount(); ++i)
    {
        const CTaGUIControl* child = ancestor->GetChild(i);
        if (child == this || (recursive && IsChildOf(child, true)))
            return true;
    }
    return false;
}

void CTaGUIControl::SetCapture()
{
    if (m_pOwner)
        m_pOwner->SetCapture(this);
}

void CTaGUIControl::ReleaseCapture()
{
    if (m_pOwner)
        m_pOwner->ReleaseCapture(this);
}

// --- signals ----------------------------------------------------------------------------

void CTaGUIControl::RegisterSlot(ESignal signal, CTaGUIFunctor* functor)
{
    // Only the pointer is kept, so the functor must outlive its use here. A null one is stored but
    // skipped when firing.
    if (signal >= 0 && signal < e_signal_count)
        m_aSlots[signal].Add(functor);
}

void CTaGUIControl::FireSlot(ESignal signal, const CTaArray<void*>& arguments)
{
    if (signal < 0 || signal >= e_signal_count)
        return;
    // The list may change under a functor (or go with this control): walk a copy.
    const CTaArray<CTaGUIFunctor*> functors = m_aSlots[signal];
    // Lets the loop end once a functor has destroyed this control; from then on only locals are
    // touched.
    CAliveGuard guard(this);
    // Because of the copy, a functor registered during this call is first called the next time the
    // signal fires.
    for (int i = 0; i < functors.GetCount() && guard.IsAlive(); ++i)
        if (functors[i])
            (*functors[i])(arguments);
}
