// CTaGUIControlCheckBox: a GUI control that toggles a value when a click is
// completed over it; eight sprite looks (up, over, down, disabled, for the
// value false, then for true). Sized after its up-unselected look. Owns its
// looks. CTaGUIToggleLooks is the eight-look set it shares with the radio
// button. Main thread only.
#pragma once

#include "interaction/gui/TaGUIControl.h"
#include "interaction/gui/TaGUILookSet.h"

// The eight looks of a two-state control and the choice among them.
class CTaGUIToggleLooks
{
public:
    // Entity names and textures in the order up, over, down, disabled
    // unselected, then the same selected.
    void Create(const CTaIdentifier (&names)[8], const CTaIdentifier& library, const TTaString<char>* const (&textures)[8],
                float x, float y);
    // 0 up, 1 over, 2 down, 3 disabled; + 4 when selected.
    static int Choose(bool disabled, bool pressed, bool over, bool selected);
    const CTaGUILookSet& GetSet() const { return m_looks; }
    void Render(int look, float x, float y, const CTaMatrix44& viewProjection);

private:
    CTaGUILookSet m_looks;
};

class CTaGUIControlCheckBox : public CTaGUIControl
{
public:
    CTaGUIControlCheckBox(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                          CTaGUIControlManager* owner, const CTaIdentifier& library, const TTaString<char>& upOff,
                          const TTaString<char>& overOff, const TTaString<char>& downOff,
                          const TTaString<char>& disabledOff, const TTaString<char>& upOn, const TTaString<char>& overOn,
                          const TTaString<char>& downOn, const TTaString<char>& disabledOn);

    int32_t GetType() const override { return e_type_check_box; }
    void Render(const CTaMatrix44& viewProjection) override;
    void RenderNoClipping() override {}
    // Pressed, the mouse captured.
    void OnLButtonDown() override;
    // The capture released; only over the box: the value toggled, then the
    // owner and the parent told.
    void OnLButtonUp() override;
    void OnLButtonDblClk() override {}
    void OnMButtonDblClk() override {}
    void OnMButtonDown() override {}
    void OnMButtonUp() override {}
    void OnRButtonDblClk() override {}
    void OnRButtonDown() override {}
    void OnRButtonUp() override {}
    void OnMouseMove() override {}

    bool GetValue() const { return m_bValue; }
    // Stores the value, then tells the parent and the owner when asked.
    void SetValue(bool value, bool notifyParent, bool notifyOwner);
    bool IsPressed() const { return m_bPressed; }
    // The look Render draws now (CTaGUIToggleLooks::Choose).
    int GetCurrentLook() const;
    const CTaGUILookSet& GetLooks() const { return m_looks.GetSet(); }

private:
    CTaGUIToggleLooks m_looks;
    bool m_bPressed = false;
    bool m_bValue = false;
};
