// CTaGUIControlManager: the process-wide owner of the in-game GUI control
// tree (interaction/gui/TaGUIControl.h). It creates the root "ROOT" over the
// display window, creates controls of every kind, finds and destroys them,
// decides which control is under the cursor, which one holds the mouse
// capture and which one has the focus, routes the window's mouse events and
// the keys to them, and draws the tree once a frame for the GUI renderer.
//
// The hooks (OnLButtonDown ... OnDialogCancel) do nothing here: a derived
// manager, or a control's listener, overrides them. Events are dispatched so
// that a handler or a hook may destroy the control it was given: nothing is
// touched after that. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "interaction/TaInputDeviceKeyboard.h"
#include "interaction/gui/TaGUIControlButton.h"
#include "interaction/gui/TaGUIControlRadioButton.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"

class CTaGUIControl;
class CTaGUIControlCheckBox;
class CTaGUIControlComboBox;
class CTaGUIControlEditBox;
class CTaGUIControlListBoxEx;
class CTaGUIControlPanel;
class CTaGUIControlSliderH;
class CTaGUIControlSliderV;
class CTaScriptTreeNode;
class CTaGUIControlGroup;
class CTaGUIControlModalDialog;
class CTaGUIControlRadioButtonGroup;

class CTaGUIControlManager : public CTaSingleton<CTaGUIControlManager>
{
    friend class CTaSingleton<CTaGUIControlManager>;

public:
    // The events of Notify.
    enum EEvent : int32_t
    {
        e_event_l_button_dbl_clk = 1,
        e_event_l_button_down = 2,
        e_event_l_button_up = 3,
        e_event_m_button_dbl_clk = 4,
        e_event_m_button_down = 5,
        e_event_m_button_up = 6,
        e_event_r_button_dbl_clk = 7,
        e_event_r_button_down = 8,
        e_event_r_button_up = 9,
        e_event_mouse_move = 10,
        e_event_mouse_wheel = 11, // the second argument is the wheel delta
    };

    // Destroys the whole tree (Release).
    virtual ~CTaGUIControlManager();

    // --- hooks ---
    virtual void OnLButtonDblClk(CTaGUIControl*) {}
    virtual void OnLButtonDown(CTaGUIControl*) {}
    virtual void OnLButtonUp(CTaGUIControl*) {}
    virtual void OnMButtonDblClk(CTaGUIControl*) {}
    virtual void OnMButtonDown(CTaGUIControl*) {}
    virtual void OnMButtonUp(CTaGUIControl*) {}
    virtual void OnRButtonDblClk(CTaGUIControl*) {}
    virtual void OnRButtonDown(CTaGUIControl*) {}
    virtual void OnRButtonUp(CTaGUIControl*) {}
    virtual void OnMouseMove(CTaGUIControl*) {}
    virtual void OnMouseWheel(CTaGUIControl*, int) {}
    virtual void OnLoseFocus(CTaGUIControl*) {}
    // A control's value changed (the words are the sender's).
    virtual void OnChange(CTaGUIControl*, unsigned int, unsigned int) {}
    virtual void OnDialogOk(CTaGUIControlModalDialog*) {}
    virtual void OnDialogCancel(CTaGUIControlModalDialog*) {}
    // A combo box opened its list: every other combo box's list closes.
    virtual void OnComboBoxExpanded(CTaGUIControlComboBox* expanded);

    // --- life cycle ---
    // Creates the root: a plain control "ROOT" at (-W / 2, H / 2) of W × H,
    // the display window's size (a tree made before is destroyed first).
    void Initialize();
    // Destroys the whole tree as DestroyControl does; root, over, capture
    // and focus are null afterwards.
    void Release();
    CTaGUIControl* GetRoot() const { return m_pRoot; }

    // --- factories: a null parent is the root; this manager owns the control ---
    CTaGUIControlButton* CreateButton(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                                      const CTaIdentifier& library, const TTaString<char>& up,
                                      const TTaString<char>& over, const TTaString<char>& down,
                                      const TTaString<char>& disabled, CTaGUIControlButton::ETextAlign align);
    CTaGUIControlCheckBox* CreateCheckBox(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                                          const CTaIdentifier& library, const TTaString<char>& upOff,
                                          const TTaString<char>& overOff, const TTaString<char>& downOff,
                                          const TTaString<char>& disabledOff, const TTaString<char>& upOn,
                                          const TTaString<char>& overOn, const TTaString<char>& downOn,
                                          const TTaString<char>& disabledOn);
    CTaGUIControlRadioButton* CreateRadioButton(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                                                const CTaIdentifier& library, const TTaString<char>& upOff,
                                                const TTaString<char>& overOff, const TTaString<char>& downOff,
                                                const TTaString<char>& disabledOff, const TTaString<char>& upOn,
                                                const TTaString<char>& overOn, const TTaString<char>& downOn,
                                                const TTaString<char>& disabledOn,
                                                CTaGUIControlRadioButton::ETextAlign align);
    CTaGUIControlRadioButtonGroup* CreateRadioButtonGroup(const TTaString<char>& name, float x, float y,
                                                          CTaGUIControl* parent, const CTaIdentifier& library,
                                                          const TTaString<char>& enabled,
                                                          const TTaString<char>& disabled);
    CTaGUIControlGroup* CreateGroup(const TTaString<char>& name, float x, float y, CTaGUIControl* parent);
    CTaGUIControlEditBox* CreateEditBox(const TTaString<char>& name, float x, float y, float width, float height,
                                        CTaGUIControl* parent, const CTaIdentifier& library,
                                        const TTaString<char>& up, const TTaString<char>& over,
                                        const TTaString<char>& down, const TTaString<char>& disabled,
                                        const TTaString<char>& font, const TTaString<char>& disabledFont,
                                        const CTaVector2& textOffset);
    // A list box of that size and colour scrolled by the slider (none: unscrolled).
    CTaGUIControlListBoxEx* CreateListBoxEx(const TTaString<char>& name, float x, float y, float width, float height,
                                            const CTaRGBA<float>& colour, CTaGUIControl* parent,
                                            CTaGUIControlSliderV* slider, bool editable);
    // The combo box, its slider "<name>_contextual_menu_slider" (cursor
    // looks "slider_button_*" of the library) at its right edge and its
    // hidden list "<name>_contextual_menu" of its width × the list height,
    // black, scrolled 24 pixels a step, both above it. The list width is
    // not used.
    CTaGUIControlComboBox* CreateComboBox(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                                          const CTaIdentifier& library, const TTaString<char>& up,
                                          const TTaString<char>& over, const TTaString<char>& down,
                                          const TTaString<char>& disabled, int orientation, float listHeight,
                                          float listWidth, float textOffsetX, float textOffsetY);
    CTaGUIControlPanel* CreatePanel(const TTaString<char>& name, float x, float y, float width, float height,
                                    CTaGUIControl* parent, float viewWidth, float viewHeight,
                                    const TTaString<char>& texturePrefix, const CTaRGBA<float>& colour);
    CTaGUIControlSliderH* CreateSliderH(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                                        const CTaIdentifier& library, const TTaString<char>& enabled,
                                        const TTaString<char>& disabled, const TTaString<char>& cursorUp,
                                        const TTaString<char>& cursorOver, const TTaString<char>& cursorDown,
                                        const TTaString<char>& cursorDisabled);
    CTaGUIControlSliderV* CreateSliderV(const TTaString<char>& name, float x, float y, float width, float height,
                                        CTaGUIControl* parent, const CTaIdentifier& library,
                                        const TTaString<char>& enabled, const TTaString<char>& disabled,
                                        const TTaString<char>& cursorUp, const TTaString<char>& cursorOver,
                                        const TTaString<char>& cursorDown, const TTaString<char>& cursorDisabled);

    // --- lookup, capture, focus ---
    // Depth-first from the root, parent before children; exact bytes; null
    // when no control has the name.
    CTaGUIControl* FindControlByName(const TTaString<char>& name) const;
    // While the root shows: the control gets every mouse event, and the
    // window's mouse capture is taken.
    void SetCapture(CTaGUIControl* control);
    // While the root shows: no control captured, the window's capture released.
    void ReleaseCapture(CTaGUIControl* control);
    CTaGUIControl* GetCapture() const { return m_pCaptured; }
    CTaGUIControl* GetOverControl() const { return m_pOver; }
    CTaGUIControl* GetFocus() const { return m_pFocused; }
    // The root shows and a control other than "ROOT" is focused.
    bool HasFocus() const;
    // Forgets the focused control without telling anyone.
    void ForgetFocus() { m_pFocused = nullptr; }
    // Destroys the control's subtree, then the control: it leaves its
    // parent, stops being the over, captured (capture released) or focused
    // control (told it loses the focus); the pointer becomes null.
    void DestroyControl(CTaGUIControl*& control);
    // Destroys a control through its owner (DestroyControl), or, without one,
    // its subtree and itself.
    static void DestroySubtree(CTaGUIControl* control);
    // The control under the cursor (the later and the deeper win; hidden
    // subtrees, transparent controls and subtrees outside their parent are
    // skipped, except the root's children); the old one leaves, the new one
    // enters.
    void UpdateOverStatus();

    // --- events ---
    // The main loop's entry: nothing while the root is hidden. The over
    // control is computed; a captured control (enabled, showing) gets the
    // handler, then the hook with the control captured after it; else the
    // over control (enabled) gets them, taking the focus on button-down and
    // double-click events (the old focus told first).
    void Notify(EEvent event, int delta);
    // The main loop's translation of a window message: a mouse move, the
    // left button going down or up and a left double click become events
    // 10, 2, 3 and 1 (Notify with 0); false for any other message.
    bool NotifyWindowMessage(uint32_t message);
    // Entry points for a host that routes events itself.
    void NotifyLButtonDblClk() { NotifyEntry(e_event_l_button_dbl_clk, 0); }
    void NotifyLButtonDown() { NotifyEntry(e_event_l_button_down, 0); }
    void NotifyLButtonUp() { NotifyEntry(e_event_l_button_up, 0); }
    void NotifyMButtonDblClk() { NotifyEntry(e_event_m_button_dbl_clk, 0); }
    void NotifyMButtonDown() { NotifyEntry(e_event_m_button_down, 0); }
    void NotifyMButtonUp() { NotifyEntry(e_event_m_button_up, 0); }
    void NotifyRButtonDblClk() { NotifyEntry(e_event_r_button_dbl_clk, 0); }
    void NotifyRButtonDown() { NotifyEntry(e_event_r_button_down, 0); }
    void NotifyRButtonUp() { NotifyEntry(e_event_r_button_up, 0); }
    void NotifyMouseMove() { NotifyEntry(e_event_mouse_move, 0); }
    void NotifyMouseWheel(int delta) { NotifyEntry(e_event_mouse_wheel, delta); }
    // Ends the focus (the control, then the hook, told).
    void NotifyEnterKeyPressed();
    void NotifyKeyDown(CTaInputDeviceKeyboard::EKey key);
    void NotifyKeyUp(CTaInputDeviceKeyboard::EKey key);

    // --- drawing ---
    // BeginRender, the tree from the root (all children of a control before
    // any grandchild), then the scissor test off. Nothing before Initialize.
    virtual void Render(const CTaMatrix44& viewProjection);
    // The GUI's states: identity view, a pixel orthographic projection, no
    // vertex declaration, no culling, depth, alpha or stencil test, alpha
    // blending, point sampling on sampler 0.
    void BeginRender();
    void EndRender();

    // --- files ---
    bool LoadGUIFile(const TTaString<char>&) { return true; }
    bool SaveGUIFile(const TTaString<char>&) { return false; }

protected:
    CTaGUIControlManager() = default;

    CTaGUIControl* FindControlByName(CTaGUIControl* from, const TTaString<char>& name) const;
    void UpdateOverStatus(CTaGUIControl* control, CTaGUIControl** best, int* bestDepth, int depth);
    void RenderTree(CTaGUIControl* control, const CTaMatrix44& viewProjection, bool drawSelf, bool drawChildren);
    void CloseOtherComboBoxes(CTaGUIControl* control, CTaGUIControlComboBox* expanded);
    // Creates the control a layout node describes, with its descendants, under
    // the parent (the root when null): its "type" picks the kind ("button",
    // "check_box", "combo_box", "radio_button_group", "list_box_ex", "panel",
    // "group", "slider_h", "slider_v", "edit_box"; any other creates nothing
    // and its children are not read); sprites come from "editor_ui".
    void LoadControlNode(CTaScriptTreeNode* node, CTaGUIControl* parent);

private:
    // The per-event entry points' routing.
    void NotifyEntry(EEvent event, int delta);
    // Button-down and double-click events move the focus: the old focus ends
    // (a left button-down inside the focused control keeps it).
    void EndFocusForEvent(EEvent event);
    void EndFocus();
    // Without a capture: the focus moved for the event, then the over
    // control (enabled) gets the handler and, while it lives, the hook.
    void DispatchToOver(EEvent event, int delta);
    static bool TakesFocus(EEvent event);
    // The control's handler, or this manager's hook, of the event.
    static void Handle(CTaGUIControl* control, EEvent event, int delta);
    void Hook(CTaGUIControl* control, EEvent event, int delta);
    bool RootShowing() const;

    CTaGUIControl* m_pRoot = nullptr;
    CTaGUIControl* m_pOver = nullptr;
    CTaGUIControl* m_pCaptured = nullptr;
    CTaGUIControl* m_pFocused = nullptr;
};
