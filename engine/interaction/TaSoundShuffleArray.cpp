/*
 * Collects the registered variants of a sound and hands them out in shuffled order. Initialize
 * looks the names up in the sound manager and adds the ones it finds; GetNextSound then steps a
 * cursor and reshuffles at the end.
 */
#include "interaction/TaSoundShuffleArray.h"

#include "interaction/TaSoundManager.h"

#include <cstdio>
#include <utility>

void CTaSoundShuffleArray::Initialize(const CTaIdentifier& sound, int count)
{
    if (count < 2)
        count = 1;
    else if (count > 9)
        count = MAX_SOUNDS;
    CTaSoundManager* manager = CTaSoundManager::GetInstance();
    if (CTaSoundResource* first = manager->FindExist(sound))
        Add(first);
    const TTaString<char> base = CTaResource::GetNameText(sound);
    for (int i = 1; i < count; ++i)
    {
        char suffix[16];
        std::snprintf(suffix, sizeof(suffix), "_%02d", i);
        TTaString<char> name = base;
        name += suffix;
        if (CTaSoundResource* variant = manager->FindExist(CTaIdentifier(name)))
            Add(variant);
    }
}

void CTaSoundShuffleArray::Add(CTaSoundResource* sound)
{
    if (m_count < MAX_SOUNDS)
        m_sounds[m_count++] = sound;
    m_cursor = m_random.GetNextInt() % m_count;
}

CTaSoundResource* CTaSoundShuffleArray::GetNextSound()
{
    if (m_count == 0)
        return nullptr;
    // The cursor moves before the read: with 3 sounds and the cursor at 1, the first call returns
    // index 2 and the second reshuffles and returns index 0.
    if (++m_cursor >= m_count)
    {
        m_cursor = 0;
        Shuffle();
    }
    return m_sounds[m_cursor];
}

void CTaSoundShuffleArray::Shuffle()
{
    // Fisher-Yates from the end; a single sound draws no number.
    for (int i = m_count - 1; i >= 1; --i)
    {
        const int j = m_random.GetNextInt() % (i + 1);
        if (i != j)
            std::swap(m_sounds[i], m_sounds[j]);
    }
}
