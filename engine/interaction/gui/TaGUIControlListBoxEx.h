// CTaGUIControlListBoxEx: a vertical list of edit-box items laid out one
// below the other over the list's colour, scrolled by a vertical slider; one
// item can be active (clicking it makes it so and tells the parent and the
// owner), and an editable list lets the active item be edited in place.
// The items are the list's children, in list order. The slider is not owned;
// a list without one lays out unscrolled.
//
// CTaGUIControlComboBox: a button that opens its list box as a drop-down
// (above or below it) and closes it when an item is chosen, on a second left
// click, a right click, when the focus moves elsewhere or another combo box
// opens. Main thread only.
#pragma once

#include "interaction/gui/TaGUIControlButton.h"
#include "math/TaColor.h"
#include "objects/TaSprite.h"

class CTaEntity2;
class CTaGUIControlSliderV;

class CTaGUIControlListBoxEx : public CTaGUIControl
{
public:
    // Hides the slider (when there is one).
    CTaGUIControlListBoxEx(const TTaString<char>& name, float x, float y, float width, float height,
                           const CTaRGBA<float>& colour, CTaGUIControl* parent, CTaGUIControlManager* owner,
                           CTaGUIControlSliderV* slider, bool editable);
    ~CTaGUIControlListBoxEx() override;

    int32_t GetType() const override { return e_type_list_box_ex; }
    // The list, every item, then the slider as the items need it.
    void Show() override;
    // The list, every item and the slider.
    void Hide() override;
    // The items laid out by the scroll offset, then the colour behind them.
    void Render(const CTaMatrix44& viewProjection) override;
    // The listener's hook, then each item under the cursor made active (or,
    // already active in an editable list, pressed); a combo box parent told.
    void OnLButtonDown() override;
    // The listener's hook, then a step up (positive) or down (negative).
    void OnMouseWheel(int delta) override;
    // The base's, then the active item's.
    void OnLooseFocus() override;
    // An item reports a change: the parent and the owner are told with its item data.
    void OnChange(CTaGUIControl* sender, unsigned int, unsigned int) override;

    // An edit-box item of that size, font and text (see the manager's
    // CreateEditBox), appended.
    void AddItem(float width, float height, const TTaString<char>& font, const TTaString<char>& text, void* data);
    // An item of the list's width, 18 high, in "arial_8.abc".
    void AddItem(const TTaString<char>& text, void* data);
    // Nothing for an index that names no item. The active item loses its
    // focus (active none, parent and owner told); later items and the active
    // index move down by one.
    void DestroyItem(int index);
    // Every item destroyed, none active; nobody told.
    void DestroyAllItems();
    int GetItemCount() const { return m_aItems.GetCount(); }
    CTaGUIControl* GetItem(int index) const { return m_aItems[index]; }
    int GetActiveItem() const { return m_iActiveItem; }
    // The active item loses its focus, the index becomes active (none when
    // it names no item), then the parent and the owner as asked.
    void SetActiveItem(int index, bool notifyParent, bool notifyOwner);
    // None, then the index, then the notifications once more.
    void SelectItem(int index, bool notifyParent, bool notifyOwner);
    // The first item of exactly that text (notifications), then the
    // notifications once more; none active when no item has it.
    void SelectItem(const TTaString<char>& text, bool notifyParent, bool notifyOwner);
    TTaString<char> GetItemText(int index) const;
    TTaString<char> GetActiveItemText() const;
    void SetActiveItemText(const TTaString<char>& text);
    CTaArray<TTaString<char>> GetItemsText() const;
    int FindItemByText(const TTaString<char>& text) const;
    // The texts sorted by byte order into the items; the active index
    // follows the active text.
    void SortItemsByText();
    // The sum of the item heights, each truncated.
    int ComputeTotalItemHeight() const;
    bool IsSliderActive() const { return m_fHeight < float(ComputeTotalItemHeight()); }
    // The slider's value change of one scroll step; 0 below one pixel of overflow.
    float ComputeSliderScrollDelta() const;
    // How far the items are moved up: the slider's value (kept within 0 and
    // 1) × the overflow, truncated; 0 when they fit or there is no slider.
    int ComputeScrollYFromSlider() const;
    void ScrollUp();
    void ScrollDown();
    void ScrollToTop();
    void ScrollToBottom();
    void SetScrollStepInPixels(float step) { m_fScrollStep = step; }
    float GetScrollStepInPixels() const { return m_fScrollStep; }
    // The active edit-box item starts editing.
    void StartEditing();
    // Drawn last when the list is under the cursor: nothing is drawn on top.
    void RenderActiveItemNoClipping();

    CTaGUIControlSliderV* GetSlider() const { return m_pSlider; }
    // The slider must outlive the list, or be taken from it first.
    void SetSlider(CTaGUIControlSliderV* slider) { m_pSlider = slider; }
    const CTaRGBA<float>& GetColour() const { return m_colour; }
    bool IsEditable() const { return m_bEditable; }
    CTaEntity2* GetBackground() const { return m_pBackground; }

protected:
    // Appends the control; the slider shows when the items overflow the list.
    void AddItem(CTaGUIControl* item);
    // An item destroyed from outside leaves the items; the active index follows.
    void OnChildRemoved(CTaGUIControl* child) override;

private:
    bool IsItem(int index) const { return index >= 0 && index < m_aItems.GetCount(); }
    void NotifyChange(bool notifyParent, bool notifyOwner, unsigned int data = 0);
    void UpdateSlider();

    CTaRGBA<float> m_colour;
    CTaSprite m_backgroundSprite;
    CTaEntity2* m_pBackground = nullptr; // draws the sprite in the colour
    CTaGUIControlSliderV* m_pSlider;
    float m_fScrollStep = 5.0f;
    CTaArray<CTaGUIControl*> m_aItems;
    int m_iActiveItem = -1;
    bool m_bEditable;
};

class CTaGUIControlComboBox : public CTaGUIControlButton
{
public:
    enum EOrientation : int32_t
    {
        e_orientation_up = 0,
        e_orientation_down = 1,
    };

    CTaGUIControlComboBox(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                          CTaGUIControlManager* owner, const CTaIdentifier& library, const TTaString<char>& up,
                          const TTaString<char>& over, const TTaString<char>& down, const TTaString<char>& disabled,
                          EOrientation orientation, float textOffsetX, float textOffsetY);
    ~CTaGUIControlComboBox() override = default;

    int32_t GetType() const override { return e_type_combo_box; }
    // Over the combo box, or over its open list.
    bool IncludesCursorPos() const override;
    // The button's area, united with the open list's.
    void GetControlArea(int& left, int& right, int& top, int& bottom) const override;
    void RenderNoClipping() override {}
    // Closes an open list; else opens it above or below (slider with it),
    // none active, and closes every other combo box's list.
    void OnLButtonDown() override;
    void OnLButtonUp() override {}
    void OnLButtonDblClk() override {}
    void OnRButtonDown() override;
    void OnRButtonDblClk() override {}
    void OnRButtonUp() override {}
    void OnLooseFocus() override;
    // From its list: the chosen text to the text hook, parent and owner
    // told, the list closed.
    void OnChange(CTaGUIControl* sender, unsigned int, unsigned int) override;

    void SetListBox(CTaGUIControlListBoxEx* list) { m_pListBox = list; }
    CTaGUIControlListBoxEx* GetListBox() const { return m_pListBox; }
    EOrientation GetOrientation() const { return m_eOrientation; }
    void Clear();
    void Release() {}
    bool IsOpen() const;
    // Closes the list (when there is one).
    void Close();

protected:
    virtual void OnChange(const TTaString<char>&, unsigned int, unsigned int) {}
    // The list (or its slider) destroyed: forgotten.
    void OnChildRemoved(CTaGUIControl* child) override;

private:
    EOrientation m_eOrientation;
    CTaGUIControlListBoxEx* m_pListBox = nullptr; // a child
};
