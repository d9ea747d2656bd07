// CTaGUIControlGroup: a GUI container of size 0 × 0 without a look; it
// passes enabling and showing on to its children, is hit where a child is,
// and spans its children's areas. Main thread only.
#pragma once

#include "interaction/gui/TaGUIControl.h"

class CTaGUIControlGroup : public CTaGUIControl
{
public:
    CTaGUIControlGroup(const TTaString<char>& name, float x, float y, CTaGUIControl* parent,
                       CTaGUIControlManager* owner)
        : CTaGUIControl(name, x, y, 0.0f, 0.0f, parent, owner)
    {
    }

    int32_t GetType() const override { return e_type_group; }
    bool IncludesCursorPos() const override { return ChildIncludesCursor(*this); }
    // Its own flag, then the same on each child in order.
    void Enable() override;
    void Disable() override;
    void Show() override;
    void Hide() override;
    void GetControlArea(int& left, int& right, int& top, int& bottom) const override
    {
        ChildrenArea(*this, left, right, top, bottom);
    }

    // True as soon as a child (in order) includes the cursor.
    static bool ChildIncludesCursor(const CTaGUIControl& control);
    // All 0 without children; else the first child's area joined with each
    // further child's (smaller left and top, larger right and bottom).
    static void ChildrenArea(const CTaGUIControl& control, int& left, int& right, int& top, int& bottom);
};
