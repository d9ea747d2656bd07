// EBlendFunction and EWrapModeEnum: how 2D objects and billboards blend
// with what is behind them, and whether their animations loop. The texts
// are what files hold.
#pragma once

#include "core/TaEnum.h"

#include <cstdint>

struct EBlendFunction : public TTaEnum<EBlendFunction>
{
    enum : int32_t
    {
        e_blend_function_none = 0,
        e_blend_function_additive = 1,
        e_blend_function_alpha = 2,
        e_blend_function_alpha_add = 3,
        e_blend_function_sub = 4,
    };

    EBlendFunction(int32_t value = e_blend_function_none) : m_value(value) {}
    EBlendFunction(const EBlendFunction& other) = default;
    EBlendFunction& operator=(const EBlendFunction& other) = default;
    ~EBlendFunction() override = default;
    operator int32_t() const { return m_value; }

    // 0 "none", 1 "additive", 2 "alpha", 3 "alpha_add", 4 "sub".
    static const STaEnum::SEntry& GetMaps();

    // Sets the display driver's blend state of the value; a value outside
    // the table leaves the blend state as it is.
    void Apply() const;

    int32_t m_value;
};

struct EWrapModeEnum : public TTaEnum<EWrapModeEnum>
{
    enum : int32_t
    {
        e_wrap_mode_none = 0,
        e_wrap_mode_loop = 1,
    };

    EWrapModeEnum(int32_t value = e_wrap_mode_none) : m_value(value) {}
    EWrapModeEnum(const EWrapModeEnum& other) = default;
    EWrapModeEnum& operator=(const EWrapModeEnum& other) = default;
    ~EWrapModeEnum() override = default;
    operator int32_t() const { return m_value; }

    // 0 "none", 1 "loop".
    static const STaEnum::SEntry& GetMaps();

    int32_t m_value;
};
