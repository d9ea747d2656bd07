/*
 * Keeps a line of text, its two carets and the zone that displays it. A press turns the cursor
 * position into a letter index by measuring the text with the font, and the editing operations
 * then work on m_sText around the caret and notify parent and owner. The zone holds the plain text
 * at rest; during editing each draw rewrites it with the caret mark, so m_sText itself never
 * receives the mark from this code. Render gives a derived box its input step before drawing.
 * Handlers may destroy the box, so members are used after a notification only once CAliveGuard
 * confirms it still exists.
 */
#include "interaction/gui/TaGUIControlEditBox.h"

#include "core/TaId.h"
#include "interaction/TaGUIControlManager.h"
#include "interaction/gui/TaGUIText.h"
#include "objects/TaFont.h"
#include "objects/TaTextZone.h"

#include <string>

namespace
{
// Built on the first call, so it does not depend on the order in which other static objects are
// initialised.
const CTaIdentifier& EditorLibrary()
{
    static const CTaIdentifier s_library("editor_ui");
    return s_library;
}

// The font must not be null; callers check it first.
float TextWidth(const CTaFont* font, const std::string& text)
{
    float width = 0.0f, height = 0.0f;
    font->ComputeTextSize(TTaString<char>(text.c_str()), width, height);
    return width;
}
} // namespace

CTaGUIControlEditBox::CTaGUIControlEditBox(const TTaString<char>& name, float x, float y, float width, float height,
                                           CTaGUIControl* parent, CTaGUIControlManager* owner,
                                           const CTaIdentifier&, const TTaString<char>& up,
                                           const TTaString<char>& over, const TTaString<char>& down,
                                           const TTaString<char>& disabled, const TTaString<char>& font,
                                           const TTaString<char>&, const CTaVector2& textOffset)
    : CTaGUIControl(name, x, y, width, height, parent, owner), m_textOffset(textOffset)
{
    const TAID* id = TAID::GetSingleton();
    const float wx = GetWorldPositionX();
    const float wy = GetWorldPositionY();
    m_looks.Add(id->sprite_edit_box_up, EditorLibrary(), up, wx, wy, true);
    m_looks.Add(id->sprite_edit_box_over, EditorLibrary(), over, wx, wy, true);
    m_looks.Add(id->sprite_edit_box_down, EditorLibrary(), down, wx, wy, true);
    m_looks.Add(CTaIdentifier("sprite_edit_box_disabled"), EditorLibrary(), disabled, wx, wy, true);
    // A size of 0 is replaced here, ahead of the text box below, which is computed from the final
    // size.
    if (m_fWidth == 0.0f && m_looks.Get(e_look_up))
        m_fWidth = m_looks.GetWidth(e_look_up);
    if (m_fHeight == 0.0f && m_looks.Get(e_look_up))
        m_fHeight = m_looks.GetHeight(e_look_up);
    // The box is laid out around its own centre: a control of 120 × 20 gives -60 to 60 and -10 to
    // 10, and the zone starts at the centre, 60 right of and 10 below the corner.
    m_textBox = CTaAABB2(-m_fWidth / 2.0f, m_fWidth / 2.0f, -m_fHeight / 2.0f, m_fHeight / 2.0f);
    m_pFont = TaGUIFindFont(CTaIdentifier(font.GetText()));
    m_pTextZone = TaGUICreateTextZone(m_textBox, CTaVector3(wx + m_fWidth / 2.0f, wy - m_fHeight / 2.0f, 0.0f),
                                      CTaTextZone::EAlign(CTaTextZone::EAlign::e_align_center_left), m_pFont,
                                      TTaString<char>());
    m_pTextZone->SetPivot(CTaTextZone::EPivot(CTaTextZone::EPivot::e_pivot_top_left));
    // Within the constructor this virtual call runs this class's version, not a derived one. No
    // callback is set yet, so it just empties the zone and puts both carets at 0.
    SetText(TTaString<char>(), false, false);
}

CTaGUIControlEditBox::~CTaGUIControlEditBox() { TaGUIDestroyTextZone(m_pTextZone); }

// Changes only what is displayed. Keeping this apart from m_sText lets the caret mark be shown
// without entering the text.
void CTaGUIControlEditBox::WriteZone(const TTaString<char>& text)
{
    if (!m_pTextZone)
        return;
    m_pTextZone->SetText(TaGUIWiden(text)); // lays the text out again
}

// The text and the zone are updated before anyone is told, so the callback and the handlers see
// the new content.
void CTaGUIControlEditBox::SetText(const TTaString<char>& text, bool notifyParent, bool notifyOwner)
{
    m_sText = text;
    WriteZone(m_sText);
    if (m_pFont && m_pCallback)
        m_pCallback(m_sText, m_pCallbackData);
    CAliveGuard alive(this);
    if (notifyParent && m_pParent)
        m_pParent->OnChange(this, 0, 0);
    if (alive.IsAlive() && notifyOwner && m_pOwner)
        m_pOwner->OnChange(this, 0, 0);
    if (!alive.IsAlive())
        return;
    // Done last, so handlers still see the old carets, and carets they set are overwritten. A
    // caller that wants another position must set it afterwards, as TextAppend does.
    m_iCaretStart = m_iCaretEnd = Length();
}

void CTaGUIControlEditBox::OnContentChanged()
{
    CAliveGuard alive(this);
    if (m_pParent)
        m_pParent->OnChange(this, 0, 0);
    if (alive.IsAlive() && m_pOwner)
        m_pOwner->OnChange(this, 0, 0);
}

// --- drawing ------------------------------------------------------------------------

CTaGUIControlEditBox::ELook CTaGUIControlEditBox::GetCurrentLook() const
{
    // Disabled outranks editing, and editing outranks hover. The down look marks a box being
    // edited, not a held mouse button, so it stays after the release.
    if (IsDisabled())
        return e_look_disabled;
    if (m_bEditing)
        return e_look_down;
    return m_bOver ? e_look_over : e_look_up;
}

void CTaGUIControlEditBox::Render(const CTaMatrix44& viewProjection)
{
    if (m_pTextZone)
        m_pTextZone->SetRelativePosition(GetWorldPositionX(), GetWorldPositionY(), 0.0f, true);
    // The input step comes before drawing, so text entered in it appears in the same draw.
    if (IsEnabled())
        TextAppendAccordingUserInputs();
    RenderNoClipping(viewProjection);
}

void CTaGUIControlEditBox::RenderNoClipping(const CTaMatrix44& viewProjection)
{
    // Looks are placed at whole coordinates, the fraction cut off: 10.7 becomes 10.
    m_looks.MoveTo(float(int(GetWorldPositionX())), float(int(GetWorldPositionY())));
    // A disabled box without a disabled look shows nothing of its own.
    m_looks.Render(GetCurrentLook(), viewProjection);
    RenderText(viewProjection);
}

TTaString<char> CTaGUIControlEditBox::ShownText() const
{
    const std::string text = m_sText.GetText();
    // Clamped because SetCarets stores values unchecked. With "abcd" and the caret at 2 the result
    // is "ab|cd".
    const size_t at = size_t(std::max(0, std::min(m_iCaretStart, Length())));
    return TTaString<char>((text.substr(0, at) + "|" + text.substr(at)).c_str());
}

void CTaGUIControlEditBox::RenderText(const CTaMatrix44& viewProjection)
{
    // Rewritten at each draw during editing; this is how removals, which change m_sText without
    // touching the zone, become visible.
    if (m_bEditing)
        WriteZone(ShownText());
    if (m_pTextZone)
        m_pTextZone->Render(viewProjection);
}

// --- caret and mouse ----------------------------------------------------------------------

int CTaGUIControlEditBox::ComputeLetterFromCursorPosition(const CTaVector2& position) const
{
    if (!m_pFont)
        return Length(); // widths cannot be measured
    const std::string shown = ShownText().GetText();
    // Finds where the shown text begins. In a box 100 wide at 0 with no offset, a text 40 wide
    // begins at 30 when centred, and at 100 - 40 - 2 - 1 = 57 when right-aligned with the margin
    // of 2.
    float left = GetWorldPositionX() + m_textOffset.x;
    if (m_iTextAlign == 0)
        left += float(m_iMargin);
    else if (m_iTextAlign == 1)
        left += (m_fWidth - TextWidth(m_pFont, shown)) / 2.0f;
    else if (m_iTextAlign == 2)
        left += m_fWidth - TextWidth(m_pFont, shown) - float(m_iMargin) - 1.0f;
    left = float(int(left));
    const std::string text = m_sText.GetText();
    for (int i = 0; i < Length(); ++i)
    {
        const float before = TextWidth(m_pFont, text.substr(0, size_t(i)));
        const float letter = TextWidth(m_pFont, shown.substr(size_t(i), 1));
        // Stops at the first letter whose right edge is at or past the point. With each glyph 8
        // wide, left at 100 and the point at 113, letter 0 fails (0 against 5) and letter 1 passes
        // (8 against 5), giving 1.
        if (before >= position.x - left - letter)
            return i;
    }
    return Length();
}

void CTaGUIControlEditBox::StartEditing()
{
    m_bEditing = true;
    // Equal carets mean that nothing is selected.
    m_iCaretStart = m_iCaretEnd = ComputeLetterFromCursorPosition(GetCursorPosition());
}

void CTaGUIControlEditBox::OnLButtonDown()
{
    if (!IsEnabled())
        return;
    // The capture is given back in OnLButtonUp. Editing outlasts the release and ends in
    // OnLooseFocus.
    m_bPressed = true;
    SetCapture();
    StartEditing();
    m_bSelecting = true;
}

void CTaGUIControlEditBox::OnMouseMove()
{
    // The start caret stays as the anchor, so dragging leftwards leaves the end below the start;
    // TextRemove accepts either order.
    if (m_bEditing && m_bSelecting)
        m_iCaretEnd = ComputeLetterFromCursorPosition(GetCursorPosition());
}

void CTaGUIControlEditBox::OnLButtonUp()
{
    ReleaseCapture();
    m_bPressed = false;
    m_bSelecting = false;
}

void CTaGUIControlEditBox::OnLooseFocus()
{
    CTaGUIControl::OnLooseFocus();
    if (m_bEditing)
    {
        // Cleared before the zone is written; were it still set, the next RenderText would put the
        // mark back.
        m_bEditing = false;
        WriteZone(m_sText); // the caret mark goes with the editing
    }
}

// --- editing ----------------------------------------------------------------------------------

void CTaGUIControlEditBox::TextAppend(char c)
{
    // A selection is replaced by the character: "hello" with carets 1 and 4 first becomes "ho"
    // with both at 1, and adding X then gives "hXo" with the caret at 2.
    if (m_iCaretStart != m_iCaretEnd)
        TextRemove(m_iCaretStart, m_iCaretEnd);
    const std::string text = m_sText.GetText();
    const size_t at = size_t(std::max(0, std::min(m_iCaretStart, Length())));
    const int after = int(at) + 1;
    CAliveGuard alive(this);
    SetText(TTaString<char>((text.substr(0, at) + c + text.substr(at)).c_str()), true, true);
    if (!alive.IsAlive())
        return;
    // SetText has moved both carets to the end, so the place after the new character, saved
    // beforehand, is restored.
    m_iCaretStart = m_iCaretEnd = after;
    OnContentChanged();
    if (alive.IsAlive() && m_pCallback)
        m_pCallback(m_sText, m_pCallbackData);
}

void CTaGUIControlEditBox::TextRemovePrevious()
{
    // Nothing precedes a caret at 0. Otherwise "abc" with the caret at 2 becomes "ac" with it at
    // 1.
    if (m_iCaretStart <= 0 || m_iCaretStart > Length())
        return;
    const std::string text = m_sText.GetText();
    const size_t at = size_t(m_iCaretStart);
    // Assigned directly, since SetText would send the carets to the end.
    m_sText = TTaString<char>((text.substr(0, at - 1) + text.substr(at)).c_str());
    --m_iCaretStart;
    --m_iCaretEnd;
    OnContentChanged();
}

void CTaGUIControlEditBox::TextRemoveNext()
{
    // At the end of the text there is nothing to remove. Elsewhere the carets stay, as the
    // following text moves up to them.
    if (m_iCaretStart < 0 || m_iCaretStart >= Length())
        return;
    const std::string text = m_sText.GetText();
    const size_t at = size_t(m_iCaretStart);
    m_sText = TTaString<char>((text.substr(0, at) + text.substr(at + 1)).c_str());
    OnContentChanged();
}

// Takes the bounds in either order and clamps them to the text. Equal bounds remove nothing but
// still notify.
void CTaGUIControlEditBox::TextRemove(int a, int b)
{
    if (b < a)
        std::swap(a, b);
    const int length = Length();
    a = std::max(0, std::min(a, length));
    b = std::max(0, std::min(b, length));
    const std::string text = m_sText.GetText();
    m_sText = TTaString<char>((text.substr(0, size_t(a)) + text.substr(size_t(b))).c_str());
    m_iCaretStart = m_iCaretEnd = a;
    OnContentChanged();
}

// A silent trim: unlike the other removals it notifies nobody and leaves the carets as they are.
void CTaGUIControlEditBox::TextRemoveLast()
{
    const std::string text = m_sText.GetText();
    if (!text.empty())
        m_sText = TTaString<char>(text.substr(0, text.size() - 1).c_str());
}

void CTaGUIControlEditBox::TextClear()
{
    m_sText = TTaString<char>();
    CAliveGuard alive(this);
    // The handlers run before the callback and may destroy the box, so the guard is checked in
    // between.
    OnContentChanged();
    if (alive.IsAlive() && m_pCallback)
        m_pCallback(m_sText, m_pCallbackData);
}

char CTaGUIControlEditBox::TextLastChar() const
{
    const int length = Length();
    // An empty text gives 0, which callers can tell from a real character.
    return length > 0 ? m_sText.GetText()[length - 1] : 0;
}

bool CTaGUIControlEditBox::TextStartsWith(const char* prefix) const
{
    const std::string text = m_sText.GetText();
    // A text shorter than the prefix compares unequal and gives false; an empty prefix matches any
    // text. The prefix must not be null.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
