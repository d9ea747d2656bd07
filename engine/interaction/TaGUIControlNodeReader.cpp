// The GUI's layout nodes: one script-tree node per control, read by
// CTaGUIControlManager::LoadControlNode.
#include "interaction/TaGUIControlManager.h"

#include "files/TaScriptTreeNode.h"
#include "interaction/gui/TaGUIControlCheckBox.h"
#include "interaction/gui/TaGUIControlEditBox.h"
#include "interaction/gui/TaGUIControlGroup.h"
#include "interaction/gui/TaGUIControlListBoxEx.h"
#include "interaction/gui/TaGUIControlPanel.h"
#include "interaction/gui/TaGUIControlSlider.h"

#include <cstring>

namespace
{
// A node's attribute values, read as the layout format says.
class CNodeValues
{
public:
    // Borrows the node without owning or checking it, so the pointer must be non-null and must
    // outlive this object.
    explicit CNodeValues(const CTaScriptTreeNode* node) : m_pNode(node) {}
    TTaString<char> Text(const char* key) const { return m_pNode->GetAttributeValueAsString(CTaIdentifier(key)); }
    bool Has(const char* key) const { return m_pNode->FindAttribute(CTaIdentifier(key)) != nullptr; }
    // The caller's absent value is returned whenever the node's getter returns false. The combo
    // box branch uses this to fall back to a 256 by 256 list, while reads that name no fallback
    // get 0.
    int Int(const char* key, int absent = 0) const
    {
        int value = 0;
        return m_pNode->GetAttributeValueAsInt(CTaIdentifier(key), value) ? value : absent;
    }
    float Float(const char* key, float absent = 0.0f) const
    {
        float value = 0.0f;
        return m_pNode->GetAttributeValueAsFloat(CTaIdentifier(key), value) ? value : absent;
    }
    bool Bool(const char* key) const { return m_pNode->GetAttributeValueAsBool(CTaIdentifier(key)); }
    // The match is exact and case-sensitive: "True" does not count as "true". The temporary string
    // returned by Text lives until the end of the full expression, so its pointer stays valid
    // during strcmp.
    bool Is(const char* key, const char* text) const { return std::strcmp(Text(key).GetText(), text) == 0; }
    // "left" 0, "right" 2, anything else 1.
    int Align(const char* key) const { return Is(key, "left") ? 0 : Is(key, "right") ? 2 : 1; }
    // Each component falls back to 0 on its own, so a node may give just one of the two.
    CTaVector2 TextOffset() const { return CTaVector2(Float("text_offset_x"), Float("text_offset_y")); }

private:
    const CTaScriptTreeNode* m_pNode;
};

const CTaIdentifier& EditorLibrary()
{
    // Built once, on the first call, and then shared, so callers may hold the reference.
    static const CTaIdentifier s_editor("editor_ui");
    return s_editor;
}
} // namespace

// Chooses the control by the node's "type" and builds it under parent with the matching Create
// method. Panels and groups then hand each child node back to this method with the new control as
// its parent, so a tree loads depth first, in node order. Combo boxes, radio groups and lists read
// their children themselves. An unrecognised type, including a "radio_button" outside a group,
// creates nothing and its children are not visited.
void CTaGUIControlManager::LoadControlNode(CTaScriptTreeNode* node, CTaGUIControl* parent)
{
    if (!node)
        return;
    // Must follow the null check, because every read goes through the node pointer.
    const CNodeValues v(node);
    const TTaString<char> name = v.Text("name");
    // Positions are read as integers and then converted, while text offsets and panel sizes are
    // read as floats.
    const float x = float(v.Int("position_x"));
    const float y = float(v.Int("position_y"));
    const CTaIdentifier& library = EditorLibrary();
    const CTaIdentifier item("item");
    // Stays null for an unrecognised type, which is why the transparency step at the end tests it.
    CTaGUIControl* created = nullptr;

    if (v.Is("type", "button"))
    {
        // Align's 0, 1 or 2 is cast straight to the enum, so the values of ETextAlign must keep
        // matching those numbers.
        CTaGUIControlButton* button =
            CreateButton(name, x, y, parent, library, v.Text("texture_up"), v.Text("texture_over"),
                         v.Text("texture_down"), v.Text("texture_disabled"),
                         CTaGUIControlButton::ETextAlign(v.Align("text_align")));
        button->SetDraggable(v.Is("draggable", "true"));
        button->SetTextOffset(v.TextOffset());
        // Tests presence, not content: an empty "text" attribute still reaches SetText, and only
        // an absent one skips it.
        if (v.Has("text"))
            button->SetText(v.Text("text"), v.Text("font"));
        created = button;
    }
    else if (v.Is("type", "check_box"))
    {
        // The eight textures go in as up, over, down and disabled, first the unselected set and
        // then the selected one. All have the same type, so a swapped pair would still compile.
        created = CreateCheckBox(name, x, y, parent, library, v.Text("texture_up_unselected"),
                                 v.Text("texture_over_unselected"), v.Text("texture_down_unselected"),
                                 v.Text("texture_disabled_unselected"), v.Text("texture_up_selected"),
                                 v.Text("texture_over_selected"), v.Text("texture_down_selected"),
                                 v.Text("texture_disabled_selected"));
    }
    else if (v.Is("type", "combo_box"))
    {
        // "default_value", "font_enabled" and "font_disabled" have no effect.
        const CTaVector2 offset = v.TextOffset();
        CTaGUIControlComboBox* combo =
            CreateComboBox(name, x, y, parent, library, v.Text("texture_up"), v.Text("texture_over"),
                           v.Text("texture_down"), v.Text("texture_disabled"), v.Is("orientation", "down") ? 1 : 0,
                           float(v.Int("listbox_height", 256)), float(v.Int("listbox_width", 256)), offset.x,
                           offset.y);
        // Entries are the children whose node identifier is "item", added in node order; others
        // are skipped. The string added is the child's "name", and a combo without a list box
        // takes none.
        for (int i = 0; i < node->GetChildCount(); ++i)
            if (node->GetChild(i)->GetIdentifier() == item && combo->GetListBox())
                combo->GetListBox()->AddItem(CNodeValues(node->GetChild(i)).Text("name"), nullptr);
        created = combo;
    }
    else if (v.Is("type", "radio_button_group"))
    {
        CTaGUIControlRadioButtonGroup* group =
            CreateRadioButtonGroup(name, x, y, parent, library, v.Text("texture_enabled"), v.Text("texture_disabled"));
        // Collects the buttons for the linking pass below, which has to wait until all of them
        // exist. Three buttons lead to 3 x 2 = 6 AddSibling calls, one for each direction of each
        // pair.
        CTaArray<CTaGUIControlRadioButton*> buttons;
        for (int i = 0; i < node->GetChildCount(); ++i)
        {
            // Children are picked by their "type" attribute here, not by node identifier as list
            // items are.
            const CNodeValues r(node->GetChild(i));
            if (!r.Is("type", "radio_button"))
                continue;
            // The new group is the parent, not the parent that the group itself was given.
            CTaGUIControlRadioButton* button = CreateRadioButton(
                r.Text("name"), float(r.Int("position_x")), float(r.Int("position_y")), group, library,
                r.Text("texture_up_unselected"), r.Text("texture_over_unselected"), r.Text("texture_down_unselected"),
                r.Text("texture_disabled_unselected"), r.Text("texture_up_selected"), r.Text("texture_over_selected"),
                r.Text("texture_down_selected"), r.Text("texture_disabled_selected"),
                CTaGUIControlRadioButton::ETextAlign(r.Align("text_align")));
            button->SetTextOffset(r.TextOffset());
            // A radio button takes separate enabled and disabled fonts, where a plain button takes
            // a single "font".
            if (r.Has("text"))
                button->SetText(r.Text("text"), CTaIdentifier(r.Text("font_enabled").GetText()),
                                CTaIdentifier(r.Text("font_disabled").GetText()));
            buttons.Add(button);
        }
        // Each one is linked to every other, so choosing one clears the rest.
        for (int i = 0; i < buttons.GetCount(); ++i)
            for (int j = 0; j < buttons.GetCount(); ++j)
                if (i != j)
                    buttons[i]->AddSibling(buttons[j]);
        created = group;
    }
    else if (v.Is("type", "list_box_ex"))
    {
        // The slider's node must come earlier; a name that matches no
        // vertical slider gives a list without one.
        CTaGUIControl* found = FindControlByName(v.Text("slider"));
        // static_cast makes no check at run time, so the type test has to come first, and the null
        // test before that.
        CTaGUIControlSliderV* slider = found && found->GetType() == CTaGUIControl::e_type_slider_v
                                           ? static_cast<CTaGUIControlSliderV*>(found)
                                           : nullptr;
        // Colour components that cannot be read become 0 here, alpha included, whereas for a panel
        // they become 1.
        CTaGUIControlListBoxEx* list = CreateListBoxEx(
            name, x, y, float(v.Int("width")), float(v.Int("height")),
            CTaRGBA<float>(v.Float("red"), v.Float("green"), v.Float("blue"), v.Float("alpha")), parent, slider,
            v.Bool("editable"));
        list->SetScrollStepInPixels(float(v.Int("scroll_step_in_pixels")));
        for (int i = 0; i < node->GetChildCount(); ++i)
            if (node->GetChild(i)->GetIdentifier() == item)
            {
                // Size, font and text come from the item's own node, not from the list's.
                const CNodeValues c(node->GetChild(i));
                list->AddItem(float(c.Int("width")), float(c.Int("height")), c.Text("font"), c.Text("text"), nullptr);
            }
        created = list;
    }
    else if (v.Is("type", "panel"))
    {
        created = CreatePanel(name, x, y, v.Float("width"), v.Float("height"), parent, v.Float("max_width"),
                              v.Float("max_height"), v.Text("texture_prefix"),
                              CTaRGBA<float>(v.Float("red", 1.0f), v.Float("green", 1.0f), v.Float("blue", 1.0f),
                                             v.Float("alpha", 1.0f)));
        // The panel is created before its children load, since each of them needs it as parent.
        for (int i = 0; i < node->GetChildCount(); ++i)
            LoadControlNode(node->GetChild(i), created);
    }
    else if (v.Is("type", "group"))
    {
        created = CreateGroup(name, x, y, parent);
        for (int i = 0; i < node->GetChildCount(); ++i)
            LoadControlNode(node->GetChild(i), created);
    }
    else if (v.Is("type", "slider_h"))
    {
        created = CreateSliderH(name, x, y, parent, library, v.Text("texture_enabled"), v.Text("texture_disabled"),
                                v.Text("texture_cursor_up"), v.Text("texture_cursor_over"),
                                v.Text("texture_cursor_down"), v.Text("texture_cursor_disabled"));
    }
    else if (v.Is("type", "slider_v"))
    {
        // Unlike the horizontal slider, this one also takes its width and height from the node.
        created = CreateSliderV(name, x, y, float(v.Int("width")), float(v.Int("height")), parent, library,
                                v.Text("texture_enabled"), v.Text("texture_disabled"), v.Text("texture_cursor_up"),
                                v.Text("texture_cursor_over"), v.Text("texture_cursor_down"),
                                v.Text("texture_cursor_disabled"));
    }
    else if (v.Is("type", "edit_box"))
    {
        // Width and height are passed as 0; a size written in the node is not read.
        CTaGUIControlEditBox* box = CreateEditBox(name, x, y, 0.0f, 0.0f, parent, library, v.Text("texture_up"),
                                                  v.Text("texture_over"), v.Text("texture_down"),
                                                  v.Text("texture_disabled"), v.Text("font_enabled"),
                                                  v.Text("font_disabled"), v.TextOffset());
        // Runs whether or not the node has a "text" attribute, unlike the button branch.
        box->SetText(v.Text("text"), true, true);
        created = box;
    }
    // Comes after any children are loaded. Anything but the exact text "true" leaves the control's
    // transparency as its creation set it.
    if (created && v.Is("transparent", "true"))
        created->SetTransparent(true);
}
