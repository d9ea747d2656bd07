// CTaRVO: sampled reciprocal-velocity-obstacle avoidance for one character
// controller at a time. The engine holds one, inside the path-finder manager.
#pragma once

class CTaRVO
{
public:
    // Sampling density: 0 coarse (11 candidates a pass), 1 medium, 2 fine.
    enum ETaRVOType
    {
        RVO_TYPE_LOW = 0,
        RVO_TYPE_MEDIUM = 1,
        RVO_TYPE_HIGH = 2,
    };

    explicit CTaRVO(int type = RVO_TYPE_LOW);
    virtual ~CTaRVO() = default;

private:
    int m_type;
};
