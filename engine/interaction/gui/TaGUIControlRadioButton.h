// CTaGUIControlRadioButton: a GUI control that selects itself and clears its
// siblings (the other radio buttons given with AddSibling) when a click is
// completed over it; the eight looks of the check box and a text drawn beside
// its centre by its alignment. CTaGUIControlRadioButtonGroup: the background
// behind a set of radio buttons (an enabled and a disabled look, each only
// when named), as wide as the look it has, hit by its radio buttons. Both own
// their looks and texts. Main thread only.
#pragma once

#include "interaction/gui/TaGUIControl.h"
#include "interaction/gui/TaGUIControlCheckBox.h"
#include "interaction/gui/TaGUILookSet.h"

class CTaFont;
class CTaTextZone;

class CTaGUIControlRadioButton : public CTaGUIControl
{
public:
    enum ETextAlign : int32_t
    {
        e_text_align_left = 0,
        e_text_align_center = 1,
        e_text_align_right = 2,
    };

    CTaGUIControlRadioButton(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                             CTaGUIControlManager* owner, const CTaIdentifier& library, const TTaString<char>& upOff,
                             const TTaString<char>& overOff, const TTaString<char>& downOff,
                             const TTaString<char>& disabledOff, const TTaString<char>& upOn,
                             const TTaString<char>& overOn, const TTaString<char>& downOn,
                             const TTaString<char>& disabledOn, ETextAlign align);
    // Destroys the looks and the text zones.
    ~CTaGUIControlRadioButton() override;

    int32_t GetType() const override { return e_type_radio_button; }
    void Render(const CTaMatrix44& viewProjection) override;
    void RenderNoClipping() override {}
    void OnLButtonDown() override;
    // The capture released; only over the button: selected, the siblings
    // cleared, the owner told.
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
    // Stores the value (true clears the siblings, without telling them),
    // then tells the parent and the owner when asked.
    void SetValue(bool value, bool notifyParent, bool notifyOwner);
    // The same text in both fonts (null when unknown); drawn in the enabled
    // font while enabled, else in the disabled one.
    void SetText(const TTaString<char>& text, const CTaIdentifier& enabledFont, const CTaIdentifier& disabledFont);
    // The enabled text while enabled, else the disabled text.
    const TTaString<char>& GetText() const { return IsEnabled() ? m_sEnabledText : m_sDisabledText; }
    void SetTextOffset(const CTaVector2& offset) { m_textOffset = offset; }
    const CTaVector2& GetTextOffset() const { return m_textOffset; }
    ETextAlign GetTextAlign() const { return m_eTextAlign; }
    CTaGUIControlRadioButton* GetSibling(int index) const { return m_aSiblings[index]; }
    int GetSiblingCount() const { return m_aSiblings.GetCount(); }
    bool IsPressed() const { return m_bPressed; }
    int GetCurrentLook() const;
    const CTaGUILookSet& GetLooks() const { return m_looks.GetSet(); }
    // The zone drawn now (enabled or disabled), or null.
    CTaTextZone* GetCurrentTextZone() const;

    // Appends (no duplicate check).
    void AddSibling(CTaGUIControlRadioButton* sibling) { m_aSiblings.Add(sibling); }

private:
    void Select();

    CTaGUIToggleLooks m_looks;
    bool m_bPressed = false;
    ETextAlign m_eTextAlign;
    CTaVector2 m_textOffset = CTaVector2(0.0f, 0.0f);
    CTaFont* m_pEnabledFont = nullptr;
    TTaString<char> m_sEnabledText;
    CTaFont* m_pDisabledFont = nullptr;
    TTaString<char> m_sDisabledText;
    bool m_bValue = false;
    CTaArray<CTaGUIControlRadioButton*> m_aSiblings; // not owned
    CTaTextZone* m_pEnabledZone = nullptr;
    CTaTextZone* m_pDisabledZone = nullptr;
};

class CTaGUIControlRadioButtonGroup : public CTaGUIControl
{
public:
    CTaGUIControlRadioButtonGroup(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                                  CTaGUIControlManager* owner, const CTaIdentifier& library,
                                  const TTaString<char>& enabled, const TTaString<char>& disabled);

    int32_t GetType() const override { return e_type_radio_button_group; }
    // A child includes the cursor (CTaGUIControlGroup's rule).
    bool IncludesCursorPos() const override;
    // The children's areas joined (CTaGUIControlGroup's rule).
    void GetControlArea(int& left, int& right, int& top, int& bottom) const override;
    // The disabled look while disabled, else the enabled one, when it exists.
    void Render(const CTaMatrix44& viewProjection) override;
    const CTaGUILookSet& GetLooks() const { return m_looks; }

private:
    CTaGUILookSet m_looks; // enabled, disabled (null when unnamed)
};
