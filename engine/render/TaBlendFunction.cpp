/*
 * Supplies the value-to-text tables of two enums and turns a blend value into the matching call on
 * the display driver. Apply keeps no state of its own: it picks one of the driver's five blend
 * setters, which takes effect for later draws.
 */
#include "render/TaBlendFunction.h"

#include "render/TaDisplayDriver.h"

const STaEnum::SEntry& EBlendFunction::GetMaps()
{
    // The lambda fills a local table through AddPair and returns it, so the static can be const;
    // it runs only on the first call.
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

void EBlendFunction::Apply() const
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    switch (m_value)
    {
    case e_blend_function_none: driver->SetBlendNone(); break;
    case e_blend_function_additive: driver->SetBlendAdd(); break;
    case e_blend_function_alpha: driver->SetBlendAlpha(); break;
    case e_blend_function_alpha_add: driver->SetBlendAlphaAdd(); break;
    case e_blend_function_sub: driver->SetBlendSub(); break;
    default: break;
    }
}
