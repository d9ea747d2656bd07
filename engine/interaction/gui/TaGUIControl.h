// CTaGUIControl: the base of every in-game GUI control -- a node of the
// control tree with a name, a position relative to its parent, a size, the
// enabled / showing / transparent / cursor-over flags, its owning manager,
// an optional listener and the signal slots game code connects functors to.
// The manager (interaction/TaGUIControlManager.h) routes mouse events, hit
// tests, focus and drawing through the virtual interface below.
//
// GUI coordinates are pixels with the origin at the display window's centre,
// x to the right and y upwards; a control's position is its top-left corner
// and it covers [x, x + width) × (y - height, y].
//
// CTaGUIFunctor is what a signal calls: a member function of an object
// derived from CTaGUIInterface. A control does not own its functors.
//
// A control costs its name, its children array and one array per signal.
// Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"
#include "interaction/TaInputDeviceKeyboard.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"

#include <cstdint>

class CTaGUIControlManager;
class CTaGUIControlModalDialog;

// The base of game objects that receive GUI signals.
class CTaGUIInterface
{
public:
    virtual ~CTaGUIInterface() = default;
};

// A bound member function of a CTaGUIInterface, called with the signal's
// arguments.
class CTaGUIFunctor
{
public:
    typedef void (CTaGUIInterface::*TMethod)(CTaArray<void*>);

    CTaGUIFunctor(CTaGUIInterface* target, TMethod method) : m_pTarget(target), m_method(method) {}
    CTaGUIFunctor(const CTaGUIFunctor& other) = default;
    CTaGUIFunctor& operator=(const CTaGUIFunctor& other) = default;
    virtual ~CTaGUIFunctor() = default;

    void operator()(CTaArray<void*> arguments) const { (m_pTarget->*m_method)(arguments); }

private:
    CTaGUIInterface* m_pTarget;
    TMethod m_method;
};

class CTaGUIControl
{
public:
    enum EType : int32_t
    {
        e_type_control = 0,
        e_type_panel = 1,
        e_type_group = 2,
        e_type_button = 3,
        e_type_check_box = 9,
        e_type_radio_button = 10,
        e_type_radio_button_group = 11,
        e_type_slider_h = 15,
        e_type_slider_v = 16,
        e_type_edit_box = 20,
        e_type_combo_box = 28,
        e_type_list_box_ex = 30,
    };
    enum ESignal : int32_t
    {
        e_signal_pressed = 0, // a button's left button went down
        e_signal_count
    };

    // Marks a control for the length of a dispatch: once the control is
    // destroyed, IsAlive turns false, so the caller stops touching it.
    // Guards nest (last made, first gone) and cost nothing else.
    class CAliveGuard
    {
    public:
        explicit CAliveGuard(CTaGUIControl* control);
        ~CAliveGuard();
        CAliveGuard(const CAliveGuard&) = delete;
        CAliveGuard& operator=(const CAliveGuard&) = delete;
        bool IsAlive() const { return m_pControl != nullptr; }

    private:
        friend class CTaGUIControl;
        CTaGUIControl* m_pControl;
        CAliveGuard* m_pOuter;
    };

    // The position is rounded to the nearest whole pixel (halves up); the
    // size is kept as given. A parent gets the new control as its last child.
    CTaGUIControl(const TTaString<char>& name, float x, float y, float width, float height, CTaGUIControl* parent,
                  CTaGUIControlManager* owner);
    // Frees the control's own arrays; the children are not destroyed (whole
    // subtrees go through CTaGUIControlManager::DestroyControl).
    virtual ~CTaGUIControl();
    CTaGUIControl(const CTaGUIControl&) = delete;
    CTaGUIControl& operator=(const CTaGUIControl&) = delete;

    virtual int32_t GetType() const { return e_type_control; }
    // wx <= p.x < wx + width and wy - height < p.y <= wy.
    virtual bool IncludesPosition(const CTaVector2& position) const;
    virtual bool IncludesCursorPos() const { return IncludesPosition(GetCursorPosition()); }
    virtual void SetWidth(float width) { m_fWidth = width; }
    virtual float GetWidth() const { return m_fWidth; }
    virtual void SetHeight(float height) { m_fHeight = height; }
    virtual float GetHeight() const { return m_fHeight; }
    virtual void Enable() { m_bDisabled = false; }
    virtual void Disable() { m_bDisabled = true; }
    virtual void Show() { m_bShowing = true; }
    virtual void Hide() { m_bShowing = false; }
    // Whole pixels, each term truncated: left = world x, right = left + width,
    // top = world y, bottom = top - height.
    virtual void GetControlArea(int& left, int& right, int& top, int& bottom) const;
    virtual void Render(const CTaMatrix44&) {}
    virtual void RenderNoClipping() {}
    // The mouse handlers: each hands the event to the listener's hook of the
    // same name, when a listener is set.
    virtual void OnLButtonDblClk();
    virtual void OnLButtonDown();
    virtual void OnLButtonUp();
    virtual void OnMButtonDblClk();
    virtual void OnMButtonDown();
    virtual void OnMButtonUp();
    virtual void OnRButtonDblClk();
    virtual void OnRButtonDown();
    virtual void OnRButtonUp();
    virtual void OnMouseMove();
    virtual void OnMouseWheel(int delta);
    virtual void OnEnterOver() { m_bOver = true; }
    virtual void OnLeaveOver() { m_bOver = false; }
    // The owner forgets its focus.
    virtual void OnLooseFocus();
    virtual void OnKeyDown(CTaInputDeviceKeyboard::EKey) {}
    virtual void OnKeyUp(CTaInputDeviceKeyboard::EKey) {}
    // A control reports a change of its value; the words are the sender's.
    virtual void OnChange(CTaGUIControl*, unsigned int, unsigned int) {}
    virtual void OnDialogOk(CTaGUIControlModalDialog*) {}
    virtual void OnDialogCancel(CTaGUIControlModalDialog*) {}

    // --- the tree ---
    // Destroys a child of this control with its subtree (as the manager's
    // DestroyControl); a control that is not a child is left alone.
    void DestroyChild(CTaGUIControl* child);
    // Destroys every child with its subtree.
    void DestroyAllChildren();
    // True when this control is a child of the ancestor; with recursive, a
    // descendant at any depth.
    bool IsChildOf(const CTaGUIControl* ancestor, bool recursive) const;

    const TTaString<char>& GetName() const { return m_sName; }
    int GetChildCount() const { return m_aChildren.GetCount(); }
    CTaGUIControl* GetChild(int index) const { return m_aChildren[index]; }
    CTaGUIControl* GetParentControl() const { return m_pParent; }
    CTaGUIControlManager* GetOwner() const { return m_pOwner; }
    CTaGUIControlManager* GetListener() const { return m_pListener; }
    void SetListener(CTaGUIControlManager* listener) { m_pListener = listener; }
    int GetRenderOrderMode() const { return m_iRenderOrderMode; }
    float GetLocalPositionX() const { return m_fLocalX; }
    float GetLocalPositionY() const { return m_fLocalY; }
    // Stored as given, not rounded.
    void SetLocalPositionX(float x) { m_fLocalX = x; }
    void SetLocalPositionY(float y) { m_fLocalY = y; }
    bool IsEnabled() const { return !m_bDisabled; }
    bool IsDisabled() const { return m_bDisabled; }
    bool IsShowing() const { return m_bShowing; }
    bool IsOver() const { return m_bOver; }
    void SetTransparent(bool transparent) { m_bTransparent = transparent; }
    bool IsTransparent() const { return m_bTransparent; }
    // Local position plus the parent's world position, walked every call.
    float GetWorldPositionX() const;
    float GetWorldPositionY() const;

    // The cursor in GUI coordinates: (x - width / 2, height / 2 - y) of the
    // display window's client cursor and size.
    static CTaVector2 GetCursorPosition();
    // Where the client cursor is read from: the display window by default;
    // a host or a test may hand another reader down (null: the default).
    typedef CTaVector2 (*TCursorReader)();
    static void SetCursorReader(TCursorReader reader);

    void SetCapture();
    void ReleaseCapture();

    // --- signals ---
    // Appends the functor (twice registered, twice called).
    void RegisterSlot(ESignal signal, CTaGUIFunctor* functor);
    // Calls the signal's functors in registration order, each with its own
    // copy of the arguments; stops when a functor destroyed this control.
    void FireSlot(ESignal signal, const CTaArray<void*>& arguments);

    // The rounding of constructor positions: nearest, halves up.
    static float RoundPosition(float value);

protected:
    // Removes the control from the children without destroying it, then
    // tells OnChildRemoved.
    void RemoveChild(CTaGUIControl* child);
    // A child left this control (it is about to be destroyed): a control
    // that keeps pointers to some of its children forgets it here.
    virtual void OnChildRemoved(CTaGUIControl*) {}

    friend class CTaGUIControlManager;

    TTaString<char> m_sName;
    int m_iRenderOrderMode = 1;
    float m_fWidth;
    float m_fHeight;
    CTaGUIControl* m_pParent;
    CTaArray<CTaGUIControl*> m_aChildren;
    bool m_bOver = false;
    CTaGUIControlManager* m_pOwner;
    CTaGUIControlManager* m_pListener = nullptr;
    CTaArray<CTaGUIFunctor*> m_aSlots[e_signal_count];
    float m_fLocalX;
    float m_fLocalY;
    bool m_bDisabled = false;
    bool m_bShowing = true;
    bool m_bTransparent = false;

private:
    CAliveGuard* m_pGuards = nullptr; // innermost first
};
