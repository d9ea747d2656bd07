// The texts of GUI controls: text zones of the pool "ctagui" named "text",
// in red, made with the zone's own constructor, put in "layer_gui" and owned
// by their control. Main thread only.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "math/TaVector3.h"
#include "math/geometry/TaAABB2.h"
#include "objects/TaTextZone.h"

class CTaFont;

// The font of that name, or null when unknown.
CTaFont* TaGUIFindFont(const CTaIdentifier& font);
// A shown zone of that box at that position with the ASCII text (widened)
// laid out in the font (null: no font).
CTaTextZone* TaGUICreateTextZone(const CTaAABB2& box, const CTaVector3& position, const CTaTextZone::EAlign& align,
                                 CTaFont* font, const TTaString<char>& text);
// The ASCII text widened byte by byte.
TTaString<wchar_t> TaGUIWiden(const TTaString<char>& text);
// Takes the zone out of its layer, deletes it and sets the pointer to null.
void TaGUIDestroyTextZone(CTaTextZone*& zone);
