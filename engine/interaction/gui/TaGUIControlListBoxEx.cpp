/*
 * Stacks child controls as rows over a coloured background, tracks which row is active, and lets a
 * button drop such a list above or below itself. The rows sit in m_aItems and m_iActiveItem is an
 * index into it or -1, so removals have to keep both in step. The slider value becomes a vertical
 * offset at each draw, when the rows are placed. Choices travel upwards: a press changes the
 * index, NotifyChange tells parent and owner, and a combo box parent passes the text on and closes
 * the list. Handlers may destroy the control, hence the CAliveGuard checks.
 */
#include "interaction/gui/TaGUIControlListBoxEx.h"

#include "core/TaId.h"
#include "interaction/TaGUIControlManager.h"
#include "interaction/gui/TaGUIControlEditBox.h"
#include "interaction/gui/TaGUIControlSlider.h"
#include "objects/TaEntity2.h"
#include "render/TaTexture.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The cast relies on the type tag alone, so a class reporting e_type_edit_box must derive from the
// edit box. Null and other kinds of control give null, which callers treat as a row without text.
CTaGUIControlEditBox* AsEditBox(CTaGUIControl* control)
{
    return control && control->GetType() == CTaGUIControl::e_type_edit_box
               ? static_cast<CTaGUIControlEditBox*>(control)
               : nullptr;
}
} // namespace

CTaGUIControlListBoxEx::CTaGUIControlListBoxEx(const TTaString<char>& name, float x, float y, float width,
                                               float height, const CTaRGBA<float>& colour, CTaGUIControl* parent,
                                               CTaGUIControlManager* owner, CTaGUIControlSliderV* slider,
                                               bool editable)
    : CTaGUIControl(name, x, y, width, height, parent, owner), m_colour(colour), m_pSlider(slider),
      m_bEditable(editable)
{
    CTaTextureManager* textures = CTaTextureManager::GetInstance();
    CTaTexture* white = textures->GetWhiteTexture();
    m_backgroundSprite.Initialize(CTaIdentifier("sprite_color"),
                                  white ? white->GetIdentifier() : CTaIdentifier("_nomap_white.tga"), width, height,
                                  0.0f, 0.0f, 1.0f, 1.0f);
    m_backgroundSprite.SetTexture(white);
    // A white texture tinted with the colour gives a plain fill. The entity receives the address
    // of the sprite member, so the sprite must be set up first and outlive it.
    m_pBackground = new CTaEntity2(CTaGUILookSet::Pool(), CTaIdentifier("sprite_color"), true,
                                   CTaEntity2::EPivot(CTaEntity2::EPivot::e_pivot_top_left),
                                   CTaVector3(GetWorldPositionX(), GetWorldPositionY(), 0.0f),
                                   CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f),
                                   &m_backgroundSprite, EBlendFunction(EBlendFunction::e_blend_function_alpha),
                                   colour);
    // Hidden until UpdateSlider finds that the rows overflow.
    if (m_pSlider)
        m_pSlider->Hide();
}

// Deleted in the body, thus before the sprite member whose address it was given. The slider is not
// deleted here.
CTaGUIControlListBoxEx::~CTaGUIControlListBoxEx() { delete m_pBackground; }

// --- items ---------------------------------------------------------------------------------

void CTaGUIControlListBoxEx::AddItem(float width, float height, const TTaString<char>& font,
                                     const TTaString<char>& text, void* data)
{
    // Rows are created through the owner, so without one the call does nothing.
    if (!m_pOwner)
        return;
    const TTaString<char> none;
    CTaGUIControlEditBox* item =
        m_pOwner->CreateEditBox(TTaString<char>("edit_box"), 0.0f, 0.0f, width, height, this,
                                CTaIdentifier("editor_ui"), none, none, none, none, font, font, CTaVector2(0, 0));
    item->SetTransparent(true);
    item->SetTextAlign(0);
    item->SetItemData(data);
    // Set without notifications, so filling a list does not look like a change by the user.
    item->SetText(text, false, false);
    AddItem(item);
}

void CTaGUIControlListBoxEx::AddItem(const TTaString<char>& text, void* data)
{
    // With rows 18 high, six of them make 108, which overflows a list 100 high and brings up the
    // slider.
    AddItem(m_fWidth, 18.0f, TTaString<char>("arial_8.abc"), text, data);
}

void CTaGUIControlListBoxEx::AddItem(CTaGUIControl* item)
{
    m_aItems.Add(item);
    UpdateSlider();
}

void CTaGUIControlListBoxEx::OnChildRemoved(CTaGUIControl* child)
{
    // A child that is not a row, or was already taken out of the array, is ignored.
    const int index = m_aItems.Find(child);
    if (index < 0)
        return;
    m_aItems.RemoveAt(index);
    // Keeps the index on the same row: with row 3 active, removing row 1 makes it 2, while
    // removing row 3 itself leaves -1.
    if (m_iActiveItem == index)
        m_iActiveItem = -1;
    else if (m_iActiveItem > index)
        --m_iActiveItem;
}

void CTaGUIControlListBoxEx::UpdateSlider()
{
    if (!m_pSlider)
        return;
    // Strictly greater: rows that fill the height exactly need no slider.
    if (float(ComputeTotalItemHeight()) > m_fHeight)
        m_pSlider->Show();
    else
        m_pSlider->Hide();
}

void CTaGUIControlListBoxEx::NotifyChange(bool notifyParent, bool notifyOwner, unsigned int data)
{
    // The parent's handler may destroy the list, so the guard is checked before the owner is read.
    CAliveGuard alive(this);
    if (notifyParent && m_pParent)
        m_pParent->OnChange(this, data, 0);
    if (alive.IsAlive() && notifyOwner && m_pOwner)
        m_pOwner->OnChange(this, data, 0);
}

void CTaGUIControlListBoxEx::DestroyItem(int index)
{
    if (!IsItem(index))
        return;
    CAliveGuard alive(this);
    // An active row is given up and reported while it still exists; listeners already find no
    // active row.
    if (index == m_iActiveItem)
    {
        m_aItems[index]->OnLooseFocus();
        m_iActiveItem = -1;
        NotifyChange(true, true);
        // A handler may have destroyed the list or removed rows, so the index is checked again
        // before use.
        if (!alive.IsAlive() || !IsItem(index))
            return;
    }
    CTaGUIControl* item = m_aItems[index];
    // Taken out before it is destroyed, so that OnChildRemoved, if reached from there, no longer
    // finds it and does not shift the active index a second time.
    m_aItems.RemoveAt(index);
    if (m_iActiveItem > index)
        --m_iActiveItem;
    CTaGUIControlManager::DestroySubtree(item);
}

void CTaGUIControlListBoxEx::DestroyAllItems()
{
    // The last row and the count are read afresh on each pass, and a row leaves the array before
    // it is destroyed. Nobody is notified.
    while (!m_aItems.IsEmpty())
    {
        CTaGUIControl* item = m_aItems[m_aItems.GetCount() - 1];
        m_aItems.RemoveAt(m_aItems.GetCount() - 1);
        CTaGUIControlManager::DestroySubtree(item);
    }
    m_iActiveItem = -1;
}

void CTaGUIControlListBoxEx::SetActiveItem(int index, bool notifyParent, bool notifyOwner)
{
    // The old row loses focus while the index still points to it.
    if (IsItem(m_iActiveItem))
        m_aItems[m_iActiveItem]->OnLooseFocus();
    // An index outside the rows clears the choice, which makes -1 the usual way to deselect.
    m_iActiveItem = IsItem(index) ? index : -1;
    NotifyChange(notifyParent, notifyOwner);
}

// Deselects first, so the row loses focus even when it is chosen again. Each recipient asked for
// hears three times: at the deselection, at the selection and once more at the end.
void CTaGUIControlListBoxEx::SelectItem(int index, bool notifyParent, bool notifyOwner)
{
    CAliveGuard alive(this);
    SetActiveItem(-1, notifyParent, notifyOwner);
    if (alive.IsAlive())
        SetActiveItem(index, notifyParent, notifyOwner);
    if (alive.IsAlive())
        NotifyChange(notifyParent, notifyOwner);
}

void CTaGUIControlListBoxEx::SelectItem(const TTaString<char>& text, bool notifyParent, bool notifyOwner)
{
    if (IsItem(m_iActiveItem))
        m_aItems[m_iActiveItem]->OnLooseFocus();
    m_iActiveItem = -1;
    CAliveGuard alive(this);
    for (int i = 0; i < m_aItems.GetCount(); ++i)
    {
        // Only edit boxes can match, and the first of several equal texts wins.
        const CTaGUIControlEditBox* item = AsEditBox(m_aItems[i]);
        if (item && item->GetText() == text)
        {
            m_iActiveItem = i;
            NotifyChange(notifyParent, notifyOwner);
            break;
        }
    }
    // Runs with or without a match, so recipients hear twice when the text was found and once when
    // it was not.
    if (alive.IsAlive())
        NotifyChange(notifyParent, notifyOwner);
}

TTaString<char> CTaGUIControlListBoxEx::GetItemText(int index) const
{
    // A bad index and a row that is no edit box both give an empty text.
    const CTaGUIControlEditBox* item = IsItem(index) ? AsEditBox(m_aItems[index]) : nullptr;
    return item ? item->GetText() : TTaString<char>();
}

TTaString<char> CTaGUIControlListBoxEx::GetActiveItemText() const { return GetItemText(m_iActiveItem); }

void CTaGUIControlListBoxEx::SetActiveItemText(const TTaString<char>& text)
{
    if (CTaGUIControlEditBox* item = IsItem(m_iActiveItem) ? AsEditBox(m_aItems[m_iActiveItem]) : nullptr)
        item->SetText(text, false, false);
}

CTaArray<TTaString<char>> CTaGUIControlListBoxEx::GetItemsText() const
{
    CTaArray<TTaString<char>> texts;
    // Adds one entry per row, empty for rows without text, so positions in the result equal row
    // indices.
    for (int i = 0; i < m_aItems.GetCount(); ++i)
        texts.Add(GetItemText(i));
    return texts;
}

int CTaGUIControlListBoxEx::FindItemByText(const TTaString<char>& text) const
{
    for (int i = 0; i < m_aItems.GetCount(); ++i)
        if (GetItemText(i) == text)
            return i;
    return -1;
}

// The row controls stay in place and only their texts are handed out again in sorted order.
void CTaGUIControlListBoxEx::SortItemsByText()
{
    std::vector<TTaString<char>> texts;
    for (int i = 0; i < m_aItems.GetCount(); ++i)
        texts.push_back(GetItemText(i));
    const bool active = IsItem(m_iActiveItem);
    // Read before the rows are rewritten, because the active row is found again by its text. With
    // rows "b", "a" and row 0 active, sorting gives "a", "b" and the index becomes 1; among equal
    // texts the first is taken.
    const TTaString<char> activeText = GetActiveItemText();
    std::stable_sort(texts.begin(), texts.end(),
                     [](const TTaString<char>& a, const TTaString<char>& b) { return a < b; });
    if (active)
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == activeText)
            {
                m_iActiveItem = int(i);
                break;
            }
    for (int i = 0; i < m_aItems.GetCount(); ++i)
        if (CTaGUIControlEditBox* item = AsEditBox(m_aItems[i]))
            item->SetText(texts[size_t(i)], false, false);
}

// --- scrolling ------------------------------------------------------------------------------

int CTaGUIControlListBoxEx::ComputeTotalItemHeight() const
{
    int total = 0;
    // Each height loses its fraction before it is added, so a row 18.5 high counts as 18.
    for (int i = 0; i < m_aItems.GetCount(); ++i)
        total += int(m_aItems[i]->GetHeight());
    return total;
}

float CTaGUIControlListBoxEx::ComputeSliderScrollDelta() const
{
    // Converts a step in list units into a share of the slider's range: a step of 20 over an
    // overflow of 80 gives 0.25. An overflow below 1 gives 0, which also avoids dividing by zero.
    const float overflow = float(ComputeTotalItemHeight()) - m_fHeight;
    return overflow < 1.0f ? 0.0f : m_fScrollStep / overflow;
}

int CTaGUIControlListBoxEx::ComputeScrollYFromSlider() const
{
    const float overflow = float(ComputeTotalItemHeight()) - m_fHeight;
    // Without a slider, or when the rows fit, the list stays at its top.
    if (!m_pSlider || overflow <= 0.0f)
        return 0;
    // Clamped so the rows cannot be scrolled past either end. Rows 180 high in a list 100 high
    // overflow by 80, and a slider at 0.5 then gives 40.
    const float value = std::min(std::max(m_pSlider->GetValue(), 0.0f), 1.0f);
    return int(value * overflow);
}

void CTaGUIControlListBoxEx::ScrollUp()
{
    // Scrolling only sets the slider; the rows move at the next Render, which reads it. A smaller
    // value is nearer the top.
    if (m_pSlider)
        m_pSlider->SetValue(m_pSlider->GetValue() - ComputeSliderScrollDelta(), true, true);
}

void CTaGUIControlListBoxEx::ScrollDown()
{
    if (m_pSlider)
        m_pSlider->SetValue(m_pSlider->GetValue() + ComputeSliderScrollDelta(), true, true);
}

void CTaGUIControlListBoxEx::ScrollToTop()
{
    if (m_pSlider)
        m_pSlider->SetValue(0.0f, true, true);
}

void CTaGUIControlListBoxEx::ScrollToBottom()
{
    if (m_pSlider)
        m_pSlider->SetValue(1.0f, true, true);
}

void CTaGUIControlListBoxEx::StartEditing()
{
    if (CTaGUIControlEditBox* item = IsItem(m_iActiveItem) ? AsEditBox(m_aItems[m_iActiveItem]) : nullptr)
        item->StartEditing();
}

// --- showing and drawing ----------------------------------------------------------------------

void CTaGUIControlListBoxEx::Show()
{
    CTaGUIControl::Show();
    for (int i = 0; i < m_aItems.GetCount(); ++i)
        m_aItems[i]->Show();
    // The slider returns only if the rows overflow, so it is not simply shown along with them.
    UpdateSlider();
}

void CTaGUIControlListBoxEx::Hide()
{
    CTaGUIControl::Hide();
    for (int i = 0; i < m_aItems.GetCount(); ++i)
        m_aItems[i]->Hide();
    // The slider is a separate control and would otherwise stay visible beside a hidden list.
    if (m_pSlider)
        m_pSlider->Hide();
}

void CTaGUIControlListBoxEx::Render(const CTaMatrix44& viewProjection)
{
    // Rows go downwards as y falls. Scrolled by 40 with rows 18 high, the first sits at 40, above
    // the list's top edge, and the next at 22.
    float y = float(ComputeScrollYFromSlider());
    for (int i = 0; i < m_aItems.GetCount(); ++i)
    {
        m_aItems[i]->SetLocalPositionX(0.0f);
        m_aItems[i]->SetLocalPositionY(y);
        y -= m_aItems[i]->GetHeight();
    }
    // The colour behind the items (their own drawing follows, by the tree).
    m_pBackground->SetRelativePosition(GetWorldPositionX(), GetWorldPositionY(), 0.0f, true);
    m_pBackground->Render(viewProjection);
}

void CTaGUIControlListBoxEx::RenderActiveItemNoClipping()
{
    // Picks the row under the cursor, not the one in m_iActiveItem; searching from the end lets
    // the later row win where two overlap.
    for (int i = m_aItems.GetCount() - 1; i >= 0; --i)
        if (m_aItems[i]->IncludesCursorPos())
        {
            m_aItems[i]->RenderNoClipping();
            return;
        }
}

// --- mouse and focus ----------------------------------------------------------------------------

void CTaGUIControlListBoxEx::OnLButtonDown()
{
    CAliveGuard alive(this);
    CTaGUIControl::OnLButtonDown();
    // The guard and the count are tested on each pass, since a handler called in the loop may
    // destroy the list or remove rows.
    for (int i = 0; alive.IsAlive() && i < m_aItems.GetCount(); ++i)
    {
        CTaGUIControl* item = m_aItems[i];
        if (!item->IncludesCursorPos())
            continue;
        // The first press on a row only makes it active. A further press on the active row reaches
        // the row itself, and only in an editable list, where it starts editing.
        if (i != m_iActiveItem)
        {
            if (IsItem(m_iActiveItem))
                m_aItems[m_iActiveItem]->OnLooseFocus();
            m_iActiveItem = i;
            NotifyChange(true, true);
        }
        else if (m_bEditable)
        {
            item->OnLButtonDown();
        }
    }
    // A combo box is told of the press even if no row changed, so pressing the active row or an
    // empty part of the list closes it too.
    if (alive.IsAlive() && m_pParent && m_pParent->GetType() == e_type_combo_box)
        m_pParent->OnChange(this, 0, 0);
}

void CTaGUIControlListBoxEx::OnMouseWheel(int delta)
{
    CAliveGuard alive(this);
    CTaGUIControl::OnMouseWheel(delta);
    if (!alive.IsAlive())
        return;
    // A positive delta scrolls towards the top, and 0 does nothing.
    if (delta > 0)
        ScrollUp();
    else if (delta < 0)
        ScrollDown();
}

void CTaGUIControlListBoxEx::OnLooseFocus()
{
    CTaGUIControl::OnLooseFocus();
    // The row stops editing but stays the active one.
    if (IsItem(m_iActiveItem))
        m_aItems[m_iActiveItem]->OnLooseFocus();
}

void CTaGUIControlListBoxEx::OnChange(CTaGUIControl* sender, unsigned int, unsigned int)
{
    const CTaGUIControlEditBox* item = AsEditBox(sender);
    // A change in a row is passed on as a change of the list, with the row's data word as the
    // first number; senders that are no edit box give 0.
    NotifyChange(true, true, item ? unsigned(uintptr_t(item->GetItemData())) : 0u);
}

// --- combo box ----------------------------------------------------------------------------------

CTaGUIControlComboBox::CTaGUIControlComboBox(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                                             CTaGUIControlManager* owner, const CTaIdentifier& library,
                                             const TTaString<char>& up, const TTaString<char>& over,
                                             const TTaString<char>& down, const TTaString<char>& disabled,
                                             EOrientation orientation, float textOffsetX, float textOffsetY)
    : CTaGUIControlButton(name, x, y, parent, owner, library, up, over, down, disabled, e_text_align_center),
      m_eOrientation(orientation)
{
    SetTextOffset(CTaVector2(textOffsetX, textOffsetY));
}

// The list's visibility is the only record of the open state, so no separate flag has to be kept
// in step.
bool CTaGUIControlComboBox::IsOpen() const { return m_pListBox && m_pListBox->IsShowing(); }

void CTaGUIControlComboBox::Close()
{
    if (m_pListBox)
        m_pListBox->Hide();
}

void CTaGUIControlComboBox::OnChildRemoved(CTaGUIControl* child)
{
    if (!m_pListBox)
        return;
    // Drops pointers to controls that are going away, so that later calls such as IsOpen do not
    // reach them.
    if (child == m_pListBox)
        m_pListBox = nullptr;
    else if (child == m_pListBox->GetSlider())
        m_pListBox->SetSlider(nullptr);
}

void CTaGUIControlComboBox::Clear()
{
    if (m_pListBox)
        m_pListBox->DestroyAllItems();
}

bool CTaGUIControlComboBox::IncludesCursorPos() const
{
    // The open list counts as part of the control, although it lies outside the button's own
    // rectangle.
    return IncludesPosition(GetCursorPosition()) || (IsOpen() && m_pListBox->IncludesCursorPos());
}

void CTaGUIControlComboBox::GetControlArea(int& left, int& right, int& top, int& bottom) const
{
    CTaGUIControlButton::GetControlArea(left, right, top, bottom);
    // Closed, the area is the button's alone; open, it is widened to enclose the list as well.
    if (!IsOpen())
        return;
    int l = 0, r = 0, t = 0, b = 0;
    m_pListBox->GetControlArea(l, r, t, b);
    left = std::min(left, l);
    right = std::max(right, r);
    top = std::min(top, t);
    bottom = std::max(bottom, b);
}

// Replaces the button's press handling without calling it: the press toggles the list, and the
// button is neither marked as pressed nor given the capture.
void CTaGUIControlComboBox::OnLButtonDown()
{
    if (!m_pListBox)
        return;
    if (m_pListBox->IsShowing())
    {
        m_pListBox->Hide();
        return;
    }
    // The offset places the list's top edge. For a button 20 high and a list 100 high, opening
    // upwards gives 100, so the list ends at the button's top, and opening downwards gives -20,
    // right under the button.
    const float y = m_eOrientation == e_orientation_up ? m_pListBox->GetHeight() : -m_fHeight;
    m_pListBox->SetLocalPositionX(0.0f);
    m_pListBox->SetLocalPositionY(y);
    // The slider goes with the list.
    if (CTaGUIControl* slider = m_pListBox->GetSlider())
        slider->SetLocalPositionY(y);
    CAliveGuard alive(this);
    // Clears the last choice silently, so a press on any row, even the one chosen before, counts
    // as a new choice and is reported.
    m_pListBox->SetActiveItem(-1, false, false);
    m_pListBox->Show();
    if (alive.IsAlive() && m_pOwner)
        m_pOwner->OnComboBoxExpanded(this);
}

void CTaGUIControlComboBox::OnRButtonDown() { Close(); }

void CTaGUIControlComboBox::OnLooseFocus()
{
    CTaGUIControl::OnLooseFocus();
    // Losing the focus closes the list without choosing anything.
    Close();
}

void CTaGUIControlComboBox::OnChange(CTaGUIControl* sender, unsigned int, unsigned int)
{
    // Other senders are ignored, so a slider reporting its movement does not close the list.
    if (!m_pListBox || sender != m_pListBox)
        return;
    CAliveGuard alive(this);
    // The text goes to the overload taking a string first, then parent and owner are told; the
    // list stays open meanwhile, so its active row can still be read.
    OnChange(m_pListBox->GetActiveItemText(), 0, 0);
    if (alive.IsAlive() && m_pParent)
        m_pParent->OnChange(this, 0, 0);
    if (alive.IsAlive() && m_pOwner)
        m_pOwner->OnChange(this, 0, 0);
    // A handler may have destroyed this control or removed the list, in which case OnChildRemoved
    // has cleared the pointer.
    if (!alive.IsAlive() || !m_pListBox)
        return;
    m_pListBox->ReleaseCapture();
    m_pListBox->Hide();
}
