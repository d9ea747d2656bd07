// CTaSkinInfluence: which skinning matrix moves a vertex, and how much.
//
// 8 bytes: an unsigned 32-bit matrix index and a float weight, both zeroed by
// the default constructor; no virtual functions. Equality is exact.
#pragma once

#include <cstdint>

class CTaSkinInfluence
{
public:
    CTaSkinInfluence() : m_matrixIndex(0), m_weight(0.0f) {}
    CTaSkinInfluence(unsigned int index, float weight) : m_matrixIndex(index), m_weight(weight) {}

    unsigned int getMatrixIndex() const { return m_matrixIndex; }
    void setMatrixIndex(unsigned int index) { m_matrixIndex = index; }
    float getWeight() const { return m_weight; }
    void setWeight(float weight) { m_weight = weight; }

    bool operator==(const CTaSkinInfluence& other) const
    {
        return m_matrixIndex == other.m_matrixIndex && m_weight == other.m_weight;
    }
    bool operator!=(const CTaSkinInfluence& other) const { return !(*this == other); }

private:
    uint32_t m_matrixIndex;
    float m_weight;
};

static_assert(sizeof(CTaSkinInfluence) == 8, "a skin influence is an index and a weight");
