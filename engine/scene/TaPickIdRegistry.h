// CTaPickIdRegistry: the 32-bit pick identifiers of the scene objects. The
// editor's pick pass draws every pickable object in a colour made of a 32-bit
// value and reads one pixel back to learn which object is under the cursor.
// Addresses no longer fit 32 bits, so every object takes a non-zero id for
// its life instead (0 is "no object"); ids are handed out in increasing order
// and never reused in a run, so a stale pixel can never name a newer object.
// A look-up answers the living object or null, never a cast of the value.
//
// One hash map from id to object; an id costs one map entry while its object
// lives. Main thread only.
#pragma once

#include "core/TaSingleton.h"
#include "math/TaColor.h"

#include <cstdint>
#include <unordered_map>

class CTaObject;

class CTaPickIdRegistry : public CTaSingleton<CTaPickIdRegistry>
{
    friend class CTaSingleton<CTaPickIdRegistry>;

public:
    CTaPickIdRegistry(const CTaPickIdRegistry&) = delete;
    CTaPickIdRegistry& operator=(const CTaPickIdRegistry&) = delete;
    virtual ~CTaPickIdRegistry() = default;

    // A new id for the object; 0 (no id) once all 2^32 - 1 values are spent.
    uint32_t Register(CTaObject* object);
    // Forgets the id; its value is not handed out again.
    void Unregister(uint32_t id);
    // The living object of the id, or null (0, unknown or destroyed).
    CTaObject* Find(uint32_t id) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_objects.size()); }

    // The colour an id is drawn in: red bits 16 to 23, green 8 to 15, blue 0
    // to 7, alpha 24 to 31, each divided by 255. Drawn into an 8-bit ARGB
    // target, the pixel's 32-bit value is the id again.
    static CTaRGBA<float> ColorOfId(uint32_t id);

private:
    CTaPickIdRegistry() = default;

    std::unordered_map<uint32_t, CTaObject*> m_objects;
    uint32_t m_uLastId = 0;
};
