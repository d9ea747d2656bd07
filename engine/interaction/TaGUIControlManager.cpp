#include "interaction/TaGUIControlManager.h"

#include "core/TaStringPrimitives.h"
#include "interaction/gui/TaGUIControl.h"
#include "interaction/gui/TaGUIControlCheckBox.h"
#include "interaction/gui/TaGUIControlEditBox.h"
#include "interaction/gui/TaGUIControlGroup.h"
#include "interaction/gui/TaGUIControlListBoxEx.h"
#include "interaction/gui/TaGUIControlPanel.h"
#include "interaction/gui/TaGUIControlSlider.h"
#include "platform/window/TaWindow.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"

CTaGUIControlManager::~CTaGUIControlManager() { Release(); }

// --- life cycle ------------------------------------------------------------------

void CTaGUIControlManager::Initialize()
{
    Release();
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    const float width = float(window->GetWidth());
    const float height = float(window->GetHeight());
    m_pRoot = new CTaGUIControl(TTaString<char>("ROOT"), -width / 2.0f, height / 2.0f, width, height, nullptr, this);
}

void CTaGUIControlManager::Release()
{
    if (m_pRoot)
    {
        CTaGUIControl* root = m_pRoot;
        DestroyControl(root);
    }
    m_pRoot = m_pOver = m_pCaptured = m_pFocused = nullptr;
}

bool CTaGUIControlManager::RootShowing() const { return m_pRoot && m_pRoot->IsShowing(); }

// --- factories -----------------------------------------------------------------------

CTaGUIControlButton* CTaGUIControlManager::CreateButton(const TTaString<char>& name, float x, float y,
                                                        CTaGUIControl* parent, const CTaIdentifier& library,
                                                        const TTaString<char>& up, const TTaString<char>& over,
                                                        const TTaString<char>& down, const TTaString<char>& disabled,
                                                        CTaGUIControlButton::ETextAlign align)
{
    return new CTaGUIControlButton(name, x, y, parent ? parent : m_pRoot, this, library, up, over, down, disabled,
                                   align);
}

CTaGUIControlCheckBox* CTaGUIControlManager::CreateCheckBox(
    const TTaString<char>& name, float x, float y, CTaGUIControl* parent, const CTaIdentifier& library,
    const TTaString<char>& upOff, const TTaString<char>& overOff, const TTaString<char>& downOff,
    const TTaString<char>& disabledOff, const TTaString<char>& upOn, const TTaString<char>& overOn,
    const TTaString<char>& downOn, const TTaString<char>& disabledOn)
{
    return new CTaGUIControlCheckBox(name, x, y, parent ? parent : m_pRoot, this, library, upOff, overOff, downOff,
                                     disabledOff, upOn, overOn, downOn, disabledOn);
}

CTaGUIControlRadioButton* CTaGUIControlManager::CreateRadioButton(
    const TTaString<char>& name, float x, float y, CTaGUIControl* parent, const CTaIdentifier& library,
    const TTaString<char>& upOff, const TTaString<char>& overOff, const TTaString<char>& downOff,
    const TTaString<char>& disabledOff, const TTaString<char>& upOn, const TTaString<char>& overOn,
    const TTaString<char>& downOn, const TTaString<char>& disabledOn, CTaGUIControlRadioButton::ETextAlign align)
{
    return new CTaGUIControlRadioButton(name, x, y, parent ? parent : m_pRoot, this, library, upOff, overOff, downOff,
                                        disabledOff, upOn, overOn, downOn, disabledOn, align);
}

CTaGUIControlRadioButtonGroup* CTaGUIControlManager::CreateRadioButtonGroup(const TTaString<char>& name, float x,
                                                                            float y, CTaGUIControl* parent,
                                                                            const CTaIdentifier& library,
                                                                            const TTaString<char>& enabled,
                                                                            const TTaString<char>& disabled)
{
    return new CTaGUIControlRadioButtonGroup(name, x, y, parent ? parent : m_pRoot, this, library, enabled, disabled);
}

CTaGUIControlGroup* CTaGUIControlManager::CreateGroup(const TTaString<char>& name, float x, float y,
                                                      CTaGUIControl* parent)
{
    return new CTaGUIControlGroup(name, x, y, parent ? parent : m_pRoot, this);
}

CTaGUIControlEditBox* CTaGUIControlManager::CreateEditBox(const TTaString<char>& name, float x, float y, float width,
                                                          float height, CTaGUIControl* parent,
                                                          const CTaIdentifier& library, const TTaString<char>& up,
                                                          const TTaString<char>& over, const TTaString<char>& down,
                                                          const TTaString<char>& disabled,
                                                          const TTaString<char>& font,
                                                          const TTaString<char>& disabledFont,
                                                          const CTaVector2& textOffset)
{
    return new CTaGUIControlEditBox(name, x, y, width, height, parent ? parent : m_pRoot, this, library, up, over,
                                    down, disabled, font, disabledFont, textOffset);
}

CTaGUIControlListBoxEx* CTaGUIControlManager::CreateListBoxEx(const TTaString<char>& name, float x, float y,
                                                              float width, float height, const CTaRGBA<float>& colour,
                                                              CTaGUIControl* parent, CTaGUIControlSliderV* slider,
                                                              bool editable)
{
    return new CTaGUIControlListBoxEx(name, x, y, width, height, colour, parent ? parent : m_pRoot, this, slider,
                                      editable);
}

CTaGUIControlComboBox* CTaGUIControlManager::CreateComboBox(const TTaString<char>& name, float x, float y,
                                                            CTaGUIControl* parent, const CTaIdentifier& library,
                                                            const TTaString<char>& up, const TTaString<char>& over,
                                                            const TTaString<char>& down,
                                                            const TTaString<char>& disabled, int orientation,
                                                            float listHeight, float, float textOffsetX,
                                                            float textOffsetY)
{
    CTaGUIControlComboBox* combo = new CTaGUIControlComboBox(
        name, x, y, parent ? parent : m_pRoot, this, library, up, over, down, disabled,
        CTaGUIControlComboBox::EOrientation(orientation), textOffsetX, textOffsetY);
    const TTaString<char> none;
    CTaGUIControlSliderV* slider =
        CreateSliderV(name + "_contextual_menu_slider", 0.0f, combo->GetHeight(), 0.0f, listHeight, combo, library,
                      none, none, TTaString<char>("slider_button_up"), TTaString<char>("slider_button_over"),
                      TTaString<char>("slider_button_down"), TTaString<char>("slider_button_disabled"));
    slider->SetLocalPositionX(combo->GetWidth() - slider->GetWidth());
    CTaGUIControlListBoxEx* list =
        CreateListBoxEx(name + "_contextual_menu", 0.0f, combo->GetHeight(), combo->GetWidth(), listHeight,
                        CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f), combo, slider, false);
    list->SetScrollStepInPixels(24.0f);
    combo->SetListBox(list);
    list->Hide();
    return combo;
}

CTaGUIControlPanel* CTaGUIControlManager::CreatePanel(const TTaString<char>& name, float x, float y, float width,
                                                      float height, CTaGUIControl* parent, float viewWidth,
                                                      float viewHeight, const TTaString<char>& texturePrefix,
                                                      const CTaRGBA<float>& colour)
{
    return new CTaGUIControlPanel(name, x, y, width, height, parent ? parent : m_pRoot, this, viewWidth, viewHeight,
                                  texturePrefix, colour);
}

CTaGUIControlSliderH* CTaGUIControlManager::CreateSliderH(
    const TTaString<char>& name, float x, float y, CTaGUIControl* parent, const CTaIdentifier& library,
    const TTaString<char>& enabled, const TTaString<char>& disabled, const TTaString<char>& cursorUp,
    const TTaString<char>& cursorOver, const TTaString<char>& cursorDown, const TTaString<char>& cursorDisabled)
{
    return new CTaGUIControlSliderH(name, x, y, parent ? parent : m_pRoot, this, library, enabled, disabled, cursorUp,
                                    cursorOver, cursorDown, cursorDisabled);
}

CTaGUIControlSliderV* CTaGUIControlManager::CreateSliderV(
    const TTaString<char>& name, float x, float y, float width, float height, CTaGUIControl* parent,
    const CTaIdentifier& library, const TTaString<char>& enabled, const TTaString<char>& disabled,
    const TTaString<char>& cursorUp, const TTaString<char>& cursorOver, const TTaString<char>& cursorDown,
    const TTaString<char>& cursorDisabled)
{
    return new CTaGUIControlSliderV(name, x, y, width, height, parent ? parent : m_pRoot, this, library, enabled,
                                    disabled, cursorUp, cursorOver, cursorDown, cursorDisabled);
}

void CTaGUIControlManager::OnComboBoxExpanded(CTaGUIControlComboBox* expanded)
{
    if (m_pRoot)
        CloseOtherComboBoxes(m_pRoot, expanded);
}

void CTaGUIControlManager::CloseOtherComboBoxes(CTaGUIControl* control, CTaGUIControlComboBox* expanded)
{
    if (control->GetType() == CTaGUIControl::e_type_combo_box && control != expanded)
        static_cast<CTaGUIControlComboBox*>(control)->Close();
    for (int i = 0; i < control->GetChildCount(); ++i)
        CloseOtherComboBoxes(control->GetChild(i), expanded);
}

// --- lookup, capture, focus -------------------------------------------------------------

CTaGUIControl* CTaGUIControlManager::FindControlByName(const TTaString<char>& name) const
{
    return m_pRoot ? FindControlByName(m_pRoot, name) : nullptr;
}

CTaGUIControl* CTaGUIControlManager::FindControlByName(CTaGUIControl* from, const TTaString<char>& name) const
{
    if (taStrcmp(from->GetName().GetText(), name.GetText()) == 0)
        return from;
    for (int i = 0; i < from->GetChildCount(); ++i)
        if (CTaGUIControl* found = FindControlByName(from->GetChild(i), name))
            return found;
    return nullptr;
}

void CTaGUIControlManager::SetCapture(CTaGUIControl* control)
{
    if (!RootShowing())
        return;
    m_pCaptured = control;
    TaWindowSetMouseCapture(true);
}

void CTaGUIControlManager::ReleaseCapture(CTaGUIControl*)
{
    if (!RootShowing())
        return;
    m_pCaptured = nullptr;
    TaWindowSetMouseCapture(false);
}

bool CTaGUIControlManager::HasFocus() const
{
    return RootShowing() && m_pFocused && taStrcmp(m_pFocused->GetName().GetText(), "ROOT") != 0;
}

void CTaGUIControlManager::EndFocus()
{
    CTaGUIControl* focused = m_pFocused;
    if (!focused)
        return;
    CTaGUIControl::CAliveGuard alive(focused);
    focused->OnLooseFocus();
    m_pFocused = nullptr;
    // The hook learns which control it was, even one destroyed meanwhile
    // (the pointer is then only a name for the event).
    OnLoseFocus(alive.IsAlive() ? focused : nullptr);
}

void CTaGUIControlManager::DestroyControl(CTaGUIControl*& control)
{
    if (!control)
        return;
    while (control->GetChildCount() > 0)
    {
        CTaGUIControl* child = control->GetChild(0);
        DestroyControl(child);
        if (control->GetChildCount() > 0 && control->GetChild(0) == child) // never loop
            control->RemoveChild(child);
    }
    if (CTaGUIControl* parent = control->GetParentControl())
        parent->RemoveChild(control);
    if (m_pOver == control)
        m_pOver = nullptr;
    if (m_pCaptured == control)
    {
        // Cleared even under a hidden root: a destroyed control never stays captured.
        m_pCaptured = nullptr;
        TaWindowSetMouseCapture(false);
    }
    if (m_pFocused == control)
    {
        control->OnLooseFocus();
        m_pFocused = nullptr;
        OnLoseFocus(control);
    }
    if (m_pRoot == control)
        m_pRoot = nullptr;
    delete control;
    control = nullptr;
}

void CTaGUIControlManager::DestroySubtree(CTaGUIControl* control)
{
    if (!control)
        return;
    if (CTaGUIControlManager* owner = control->GetOwner())
    {
        owner->DestroyControl(control);
        return;
    }
    while (control->GetChildCount() > 0)
    {
        CTaGUIControl* child = control->GetChild(0);
        DestroySubtree(child);
        if (control->GetChildCount() > 0 && control->GetChild(0) == child)
            control->RemoveChild(child);
    }
    if (CTaGUIControl* parent = control->GetParentControl())
        parent->RemoveChild(control);
    delete control;
}

// --- the control under the cursor ------------------------------------------------------------

void CTaGUIControlManager::UpdateOverStatus()
{
    if (!RootShowing())
        return;
    CTaGUIControl* best = nullptr;
    int bestDepth = 0;
    UpdateOverStatus(m_pRoot, &best, &bestDepth, 0);
    if (best == m_pOver)
        return;
    CTaGUIControl* old = m_pOver;
    m_pOver = best;
    if (old)
        old->OnLeaveOver();
    if (best)
        best->OnEnterOver();
}

void CTaGUIControlManager::UpdateOverStatus(CTaGUIControl* control, CTaGUIControl** best, int* bestDepth, int depth)
{
    const bool hit = control->IsShowing() && control->IncludesCursorPos();
    if (hit && depth >= *bestDepth && !control->IsTransparent())
    {
        *best = control;
        *bestDepth = depth;
    }
    if (hit || control == m_pRoot)
        for (int i = 0; i < control->GetChildCount(); ++i)
            UpdateOverStatus(control->GetChild(i), best, bestDepth, depth + 1);
}

// --- events --------------------------------------------------------------------------------

bool CTaGUIControlManager::TakesFocus(EEvent event)
{
    switch (event)
    {
    case e_event_l_button_dbl_clk:
    case e_event_l_button_down:
    case e_event_m_button_dbl_clk:
    case e_event_m_button_down:
    case e_event_r_button_dbl_clk:
    case e_event_r_button_down:
        return true;
    default:
        return false;
    }
}

void CTaGUIControlManager::EndFocusForEvent(EEvent event)
{
    if (!TakesFocus(event) || !m_pFocused)
        return;
    // A left button-down on the focused control or inside it keeps the focus.
    if (event == e_event_l_button_down && m_pOver && (m_pOver == m_pFocused || m_pOver->IsChildOf(m_pFocused, true)))
        return;
    EndFocus();
}

void CTaGUIControlManager::Handle(CTaGUIControl* control, EEvent event, int delta)
{
    switch (event)
    {
    case e_event_l_button_dbl_clk: control->OnLButtonDblClk(); break;
    case e_event_l_button_down: control->OnLButtonDown(); break;
    case e_event_l_button_up: control->OnLButtonUp(); break;
    case e_event_m_button_dbl_clk: control->OnMButtonDblClk(); break;
    case e_event_m_button_down: control->OnMButtonDown(); break;
    case e_event_m_button_up: control->OnMButtonUp(); break;
    case e_event_r_button_dbl_clk: control->OnRButtonDblClk(); break;
    case e_event_r_button_down: control->OnRButtonDown(); break;
    case e_event_r_button_up: control->OnRButtonUp(); break;
    case e_event_mouse_move: control->OnMouseMove(); break;
    case e_event_mouse_wheel: control->OnMouseWheel(delta); break;
    }
}

void CTaGUIControlManager::Hook(CTaGUIControl* control, EEvent event, int delta)
{
    switch (event)
    {
    case e_event_l_button_dbl_clk: OnLButtonDblClk(control); break;
    case e_event_l_button_down: OnLButtonDown(control); break;
    case e_event_l_button_up: OnLButtonUp(control); break;
    case e_event_m_button_dbl_clk: OnMButtonDblClk(control); break;
    case e_event_m_button_down: OnMButtonDown(control); break;
    case e_event_m_button_up: OnMButtonUp(control); break;
    case e_event_r_button_dbl_clk: OnRButtonDblClk(control); break;
    case e_event_r_button_down: OnRButtonDown(control); break;
    case e_event_r_button_up: OnRButtonUp(control); break;
    case e_event_mouse_move: OnMouseMove(control); break;
    case e_event_mouse_wheel: OnMouseWheel(control, delta); break;
    }
}

void CTaGUIControlManager::DispatchToOver(EEvent event, int delta)
{
    EndFocusForEvent(event);
    CTaGUIControl* over = m_pOver;
    if (!over || !over->IsEnabled())
        return;
    if (TakesFocus(event))
        m_pFocused = over;
    CTaGUIControl::CAliveGuard alive(over);
    Handle(over, event, delta);
    if (alive.IsAlive())
        Hook(over, event, delta);
}

void CTaGUIControlManager::Notify(EEvent event, int delta)
{
    if (event < e_event_l_button_dbl_clk || event > e_event_mouse_wheel || !RootShowing())
        return;
    UpdateOverStatus();
    if (m_pCaptured)
    {
        if (m_pCaptured->IsEnabled() && m_pCaptured->IsShowing())
        {
            Handle(m_pCaptured, event, delta);
            // The control captured now: the handler may have released (or
            // destroyed) it.
            Hook(m_pCaptured, event, delta);
        }
        UpdateOverStatus();
        return;
    }
    DispatchToOver(event, delta);
}

bool CTaGUIControlManager::NotifyWindowMessage(uint32_t message)
{
    switch (message)
    {
    case TA_WM_MOUSEMOVE: Notify(e_event_mouse_move, 0); return true;
    case TA_WM_LBUTTONDOWN: Notify(e_event_l_button_down, 0); return true;
    case TA_WM_LBUTTONUP: Notify(e_event_l_button_up, 0); return true;
    case TA_WM_LBUTTONDBLCLK: Notify(e_event_l_button_dbl_clk, 0); return true;
    default: return false;
    }
}

void CTaGUIControlManager::NotifyEntry(EEvent event, int delta)
{
    if (!RootShowing())
        return;
    const bool moveOrWheel = event == e_event_mouse_move || event == e_event_mouse_wheel;
    if (m_pCaptured && (moveOrWheel || (m_pCaptured->IsEnabled() && m_pCaptured->IsShowing())))
    {
        CTaGUIControl* captured = m_pCaptured;
        CTaGUIControl::CAliveGuard alive(captured);
        if (event == e_event_l_button_dbl_clk)
        {
            Handle(captured, event, delta);
            if (alive.IsAlive())
                Hook(captured, event, delta);
        }
        else
        {
            Hook(captured, event, delta);
            // Only while a control is still captured (and still there).
            if (alive.IsAlive() && m_pCaptured)
                Handle(captured, event, delta);
        }
        if (!moveOrWheel)
            UpdateOverStatus();
        return;
    }
    if (m_pCaptured) // captured but disabled or hidden: a button event is dropped
        return;
    if (moveOrWheel)
    {
        UpdateOverStatus();
        if (CTaGUIControl* over = m_pOver)
        {
            CTaGUIControl::CAliveGuard alive(over);
            Hook(over, event, delta);
            if (alive.IsAlive())
                Handle(over, event, delta);
        }
        return;
    }
    DispatchToOver(event, delta);
}

void CTaGUIControlManager::NotifyEnterKeyPressed()
{
    if (RootShowing())
        EndFocus();
}

void CTaGUIControlManager::NotifyKeyDown(CTaInputDeviceKeyboard::EKey key)
{
    if (RootShowing() && m_pFocused)
        m_pFocused->OnKeyDown(key);
}

void CTaGUIControlManager::NotifyKeyUp(CTaInputDeviceKeyboard::EKey key)
{
    if (RootShowing() && m_pFocused)
        m_pFocused->OnKeyUp(key);
}

// --- drawing ----------------------------------------------------------------------------------

void CTaGUIControlManager::Render(const CTaMatrix44& viewProjection)
{
    if (!m_pRoot)
        return;
    BeginRender();
    RenderTree(m_pRoot, viewProjection, true, true);
    // Last, over everything: the list box under the cursor.
    if (m_pOver && m_pOver->GetType() == CTaGUIControl::e_type_list_box_ex)
        static_cast<CTaGUIControlListBoxEx*>(m_pOver)->RenderActiveItemNoClipping();
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->DisableScissorTest();
    driver->DisableScissorTest();
}

void CTaGUIControlManager::RenderTree(CTaGUIControl* control, const CTaMatrix44& viewProjection, bool drawSelf,
                                      bool drawChildren)
{
    if (control->IsShowing() && drawSelf)
        control->Render(viewProjection);
    if (control == m_pRoot && !control->IsShowing())
        return;
    if (!drawChildren || !control->IsShowing())
        return;
    const int count = control->GetChildCount();
    if (control->GetRenderOrderMode() == 1)
    {
        for (int i = 0; i < count; ++i)
            RenderTree(control->GetChild(i), viewProjection, true, false);
        for (int i = 0; i < count; ++i)
            RenderTree(control->GetChild(i), viewProjection, false, true);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            RenderTree(control->GetChild(i), viewProjection, true, true);
    }
}

void CTaGUIControlManager::BeginRender()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    CTaMatrix44 projection;
    projection.setOrthographicOffCenterLH(0.0f, float(window->GetWidth()), float(window->GetHeight()), 0.0f, 0.0f,
                                          100.0f);
    driver->SetMatrix(CTaDisplayDriver::e_matrix_view, CTaMatrix44(1));
    driver->SetMatrix(CTaDisplayDriver::e_matrix_projection, projection);
    driver->SetVertexDeclaration(nullptr);
    driver->SetCullModeNone();
    driver->DisableZ();
    driver->SetBlendAlpha();
    driver->SetTexturePointSampling(0, false);
    driver->DisableAlphaTest();
    driver->ResetStencilWrite();
}

void CTaGUIControlManager::EndRender() { CTaDisplayDriver::GetInstance()->DisableScissorTest(); }
