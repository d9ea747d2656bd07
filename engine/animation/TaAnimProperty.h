// TaAnimProperty.h -- an animated property: a value container with the
// identity of what it animates (a property path or a bone).
//
// Blend stacks create and destroy these whenever they change, so they come from
// a fixed-block pool (CTaAnimProperty::m_pool, 131072 blocks of 64 bytes, made
// at the first allocation and kept for the whole process); once the pool is
// full, or when it could not be made, they come from the heap.
#pragma once

#include "animation/TaAnimPool.h"
#include "animation/TaAnimValue.h"
#include "core/TaIdentifier.h"

#include <cstddef>

class CTaAnimPropertyTrack;

class CTaAnimProperty : public CTaAnimValueContainer
{
public:
    static constexpr uint32_t POOL_BLOCK_COUNT = 0x20000;

    explicit CTaAnimProperty(void* memory) : CTaAnimValueContainer(memory) {}
    explicit CTaAnimProperty(EValueTypeEnum type = e_value_type_float, const CTaIdentifier& identifier = CTaIdentifier(),
                             int32_t boneIndex = -1, const CTaAnimPropertyTrack* track = nullptr, void* memory = nullptr)
        : CTaAnimValueContainer(type, memory), m_identifier(identifier), m_boneIndex(boneIndex), m_pTrack(track)
    {
    }

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }
    int32_t GetBoneIndex() const { return m_boneIndex; }
    void SetBoneIndex(int32_t index) { m_boneIndex = index; }
    const CTaAnimPropertyTrack* GetTrack() const { return m_pTrack; }
    void SetTrack(const CTaAnimPropertyTrack* track) { m_pTrack = track; }

    // Copies the value only.
    CTaAnimProperty& operator=(const CTaAnimProperty& other)
    {
        CTaAnimValueContainer::operator=(other);
        return *this;
    }

    // A pool block when one is free (and the object fits one), else the heap.
    static void* operator new(size_t size);
    // Back to the pool for a block of the pool, else to the heap.
    static void operator delete(void* p);

    static CTaAnimObjectsPool<CTaAnimProperty> m_pool;

private:
    CTaIdentifier m_identifier;
    int32_t m_boneIndex = -1;
    const CTaAnimPropertyTrack* m_pTrack = nullptr;
};
static_assert(sizeof(CTaAnimProperty) <= 64, "an animated property fills one 64-byte pool block");
