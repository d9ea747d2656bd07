// CTaGUILookSet: the sprite looks of one GUI control -- 2D sprite entities
// of the pool "ctagui", put in the layer "layer_gui", made with the entity's
// own constructor and owned here (outside the entity managers' pools, so no
// pooled release frees them under a live control). A look whose library or
// sprite name is unknown has no sprite: it counts as 0 × 0 and is not drawn.
// Costs one entity per look. Main thread only.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "math/TaMatrix44.h"

class CTaEntity2;

class CTaGUILookSet
{
public:
    static constexpr int MAX_LOOKS = 9;

    CTaGUILookSet() = default;
    // Destroys the looks.
    ~CTaGUILookSet();
    CTaGUILookSet(const CTaGUILookSet&) = delete;
    CTaGUILookSet& operator=(const CTaGUILookSet&) = delete;

    // Adds a look named `name` showing `texture` of `library`, its top-left
    // at the truncated (x, y). An empty texture with `skipEmpty` adds a null
    // look (nothing made).
    void Add(const CTaIdentifier& name, const CTaIdentifier& library, const TTaString<char>& texture, float x, float y,
             bool skipEmpty = false);
    int GetCount() const { return m_iCount; }
    CTaEntity2* Get(int index) const { return index >= 0 && index < m_iCount ? m_apLooks[index] : nullptr; }
    // True when the look exists and has a sprite.
    bool HasSprite(int index) const;
    // The look's sprite size; 0 without a sprite.
    float GetWidth(int index) const;
    float GetHeight(int index) const;
    // Moves every look to (x, y, 0).
    void MoveTo(float x, float y);
    // Draws that look, when it has a sprite.
    void Render(int index, const CTaMatrix44& viewProjection) const;

    // The pool of every GUI look and text: "ctagui".
    static const CTaIdentifier& Pool();
    // The layer the GUI's looks and texts join ("layer_gui"), or null.
    static class CTaLayer* Layer();

private:
    CTaEntity2* m_apLooks[MAX_LOOKS] = {};
    int m_iCount = 0;
};
