// CTaSoundShuffleArray: up to 10 variants of a sound ("step", "step_01",
// "step_02"...), played in a shuffled order that is shuffled anew each time
// it has been played through. The order is drawn from its own generator,
// seeded 0, so it is the same on every run.
#pragma once

#include "core/TaIdentifier.h"
#include "math/TaRandomValue.h"

class CTaSoundResource;

class CTaSoundShuffleArray
{
public:
    static constexpr int MAX_SOUNDS = 10;

    // Adds the registered sound of that name and those named with "_01" up to
    // "_<count - 1>", where they exist (none is loaded); count is held to
    // 1..10. The array is not emptied first.
    void Initialize(const CTaIdentifier& sound, int count);
    // The next variant; null when the array is empty.
    CTaSoundResource* GetNextSound();
    void Release()
    {
        m_count = 0;
        m_cursor = 0;
    }

    int GetCount() const { return m_count; }
    int GetCursor() const { return m_cursor; }
    CTaSoundResource* GetSound(int index) const { return m_sounds[index]; }

private:
    void Add(CTaSoundResource* sound);
    void Shuffle();

    CTaSoundResource* m_sounds[MAX_SOUNDS] = {};
    int m_count = 0;
    int m_cursor = 0;
    CTaRandomValue m_random{0};
};
