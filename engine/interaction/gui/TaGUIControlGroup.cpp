/*
 * Applies enabling, disabling, showing and hiding first to the group itself and then directly to
 * its children, overwriting whatever state each child had. Hit test and area come from the
 * children alone, through static helpers that accept any control.
 */
#include "interaction/gui/TaGUIControlGroup.h"

#include <algorithm>

void CTaGUIControlGroup::Enable()
{
    CTaGUIControl::Enable();
    for (int i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Enable();
}

void CTaGUIControlGroup::Disable()
{
    CTaGUIControl::Disable();
    for (int i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Disable();
}

void CTaGUIControlGroup::Show()
{
    CTaGUIControl::Show();
    for (int i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Show();
}

void CTaGUIControlGroup::Hide()
{
    CTaGUIControl::Hide();
    for (int i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Hide();
}

bool CTaGUIControlGroup::ChildIncludesCursor(const CTaGUIControl& control)
{
    for (int i = 0; i < control.GetChildCount(); ++i)
        if (control.GetChild(i)->IncludesCursorPos())
            return true;
    return false;
}

void CTaGUIControlGroup::ChildrenArea(const CTaGUIControl& control, int& left, int& right, int& top, int& bottom)
{
    left = right = top = bottom = 0;
    for (int i = 0; i < control.GetChildCount(); ++i)
    {
        int l = 0, r = 0, t = 0, b = 0;
        control.GetChild(i)->GetControlArea(l, r, t, b);
        // The first child seeds the result, so the initial zeros do not count: children spanning
        // 50 to 80 and 70 to 120 give 50 to 120, not 0 to 120.
        if (i == 0)
        {
            left = l, right = r, top = t, bottom = b;
            continue;
        }
        left = std::min(left, l);
        right = std::max(right, r);
        top = std::min(top, t);
        bottom = std::max(bottom, b);
    }
}
