// CTaGUIControlEditBox: a one-line text field -- the text shown through a
// text zone over up to four sprite looks (up, over, down, disabled; each
// made only for a texture name, always from the library "editor_ui"), a
// caret shown as "|" inside the text while the box is edited, caret
// placement and selection by mouse, the editing operations a derived box
// feeds keyboard input to, change notifications (parent, then owner) and a
// text-changed callback. The extended list box's items are edit boxes and
// keep its user-data word. Owns its looks and its text zone. Main thread only.
#pragma once

#include "interaction/gui/TaGUIControl.h"
#include "interaction/gui/TaGUILookSet.h"
#include "math/geometry/TaAABB2.h"

class CTaFont;
class CTaTextZone;

class CTaGUIControlEditBox : public CTaGUIControl
{
public:
    typedef void (*TTextChangedCB)(const TTaString<char>& text, void* userData);
    enum ELook : int32_t
    {
        e_look_up = 0,
        e_look_over,
        e_look_down,
        e_look_disabled
    };

    // A width or height of 0 takes the up look's. The library and the
    // disabled font are not used.
    CTaGUIControlEditBox(const TTaString<char>& name, float x, float y, float width, float height,
                         CTaGUIControl* parent, CTaGUIControlManager* owner, const CTaIdentifier& library,
                         const TTaString<char>& up, const TTaString<char>& over, const TTaString<char>& down,
                         const TTaString<char>& disabled, const TTaString<char>& font,
                         const TTaString<char>& disabledFont, const CTaVector2& textOffset);
    // Destroys the looks and the text zone.
    ~CTaGUIControlEditBox() override;

    int32_t GetType() const override { return e_type_edit_box; }
    // The zone moved to the box's corner, the input step (enabled), then the look and the text.
    void Render(const CTaMatrix44& viewProjection) override;
    void RenderNoClipping() override {}
    void OnLButtonDblClk() override { OnContentChanged(); }
    // Pressed, captured, editing and selecting from the letter under the cursor.
    void OnLButtonDown() override;
    void OnLButtonUp() override;
    // While selecting: the caret end follows the cursor.
    void OnMouseMove() override;
    // The base's, then editing ends (the zone shows the text without the caret).
    void OnLooseFocus() override;
    void OnMButtonDblClk() override {}
    void OnMButtonDown() override {}
    void OnMButtonUp() override {}
    void OnRButtonDblClk() override {}
    void OnRButtonDown() override {}
    void OnRButtonUp() override {}

    // The text, the zone's text, the callback (with a font), the
    // notifications asked for; both carets at the end.
    virtual void SetText(const TTaString<char>& text, bool notifyParent, bool notifyOwner);
    virtual TTaString<char> GetText() const { return m_sText; }
    // The looks by state, then the text.
    virtual void RenderNoClipping(const CTaMatrix44& viewProjection);
    // The parent's, then the owner's OnChange(this, 0, 0).
    virtual void OnContentChanged();
    virtual void TextAppendAccordingUserInputs(bool, bool) {}
    virtual void TextAppendAccordingUserInputs() {}

    void SetCurrentTextChangedCB(TTextChangedCB callback, void* userData)
    {
        m_pCallback = callback;
        m_pCallbackData = userData;
    }
    void SetTextOffset(const CTaVector2& offset) { m_textOffset = offset; }
    const CTaVector2& GetTextOffset() const { return m_textOffset; }
    void SetTextAlign(int align) { m_iTextAlign = align; }
    int GetTextAlign() const { return m_iTextAlign; }
    // Editing from the letter under the cursor.
    void StartEditing();
    bool IsEditing() const { return m_bEditing; }
    bool IsSelecting() const { return m_bSelecting; }
    bool IsPressed() const { return m_bPressed; }
    int GetCaretStart() const { return m_iCaretStart; }
    int GetCaretEnd() const { return m_iCaretEnd; }
    void SetCarets(int start, int end)
    {
        m_iCaretStart = start;
        m_iCaretEnd = end;
    }
    void* GetItemData() const { return m_pItemData; }
    void SetItemData(void* data) { m_pItemData = data; }
    // The character index the point falls before (the text's length past
    // its end, and always without a font).
    int ComputeLetterFromCursorPosition(const CTaVector2& position) const;
    // While editing, the zone shows the text with the caret mark; then it is drawn.
    void RenderText(const CTaMatrix44& viewProjection);
    void RenderText(CTaFont*, const TTaString<char>&) {}
    void RenderText(CTaFont*, const TTaString<char>&, int) {}
    void RenderText(CTaFont*, const TTaString<char>&, int, int) {}
    bool TextStartsWith(const char* prefix) const;

    ELook GetCurrentLook() const;
    const CTaGUILookSet& GetLooks() const { return m_looks; }
    CTaTextZone* GetTextZone() const { return m_pTextZone; }
    CTaFont* GetFont() const { return m_pFont; }
    // The text with the caret mark at the caret start.
    TTaString<char> ShownText() const;

protected:
    void TextAppend(char c);
    void TextRemovePrevious();
    void TextRemoveNext();
    void TextRemove(int a, int b);
    void TextRemoveLast();
    void TextClear();
    char TextLastChar() const;

private:
    void WriteZone(const TTaString<char>& text);
    int Length() const { return m_sText.GetLength(); }

    int m_iTextAlign = 1;
    int m_iMargin = 2;
    CTaVector2 m_textOffset;
    CTaGUILookSet m_looks;
    CTaTextZone* m_pTextZone = nullptr;
    CTaAABB2 m_textBox;
    bool m_bPressed = false;
    CTaFont* m_pFont = nullptr; // the font manager's
    TTaString<char> m_sText;
    TTextChangedCB m_pCallback = nullptr;
    void* m_pCallbackData = nullptr;
    bool m_bEditing = false;
    bool m_bSelecting = false;
    int m_iCaretStart = 0;
    int m_iCaretEnd = 0;
    void* m_pItemData = nullptr;
};
