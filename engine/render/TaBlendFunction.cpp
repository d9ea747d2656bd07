#include "render/TaBlendFunction.h"

const STaEnum::SEntry& EBlendFunction::GetMaps()
{
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        maps.AddPair(e_blend_function_none, "none");
        maps.AddPair(e_blend_function_additive, "additive");
        maps.AddPair(e_blend_function_alpha, "alpha");
        maps.AddPair(e_blend_function_alpha_add, "alpha_add");
        maps.AddPair(e_blend_function_sub, "sub");
        return maps;
    }();
    return s_maps;
}

const STaEnum::SEntry& EWrapModeEnum::GetMaps()
{
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        maps.AddPair(e_wrap_mode_none, "none");
        maps.AddPair(e_wrap_mode_loop, "loop");
        return maps;
    }();
    return s_maps;
}
