// CTaDisplayOptions: the display choices a host hands to the application's
// constructor: six switches, then a width and a height (0: the display
// window's default size). The application copies the switches into the
// global settings, where the renderers read them, and the size into the
// display window. A plain 16-byte value.
#pragma once

#include <cstdint>

class CTaDisplayOptions
{
public:
    // All six switches on, width and height 0.
    CTaDisplayOptions() = default;
    // The six switches in member order; width and height 0.
    CTaDisplayOptions(bool deviceOption, bool scene3D, bool reserved, bool specular, bool lightPrePass,
                      bool shadows)
        : m_bDeviceOption(deviceOption), m_bScene3D(scene3D), m_bReserved(reserved), m_bSpecular(specular),
          m_bLightPrePass(lightPrePass), m_bShadows(shadows)
    {
    }
    CTaDisplayOptions(const CTaDisplayOptions& other) = default;
    CTaDisplayOptions& operator=(const CTaDisplayOptions& other)
    {
        if (&other != this)
        {
            m_bDeviceOption = other.m_bDeviceOption;
            m_bScene3D = other.m_bScene3D;
            m_bReserved = other.m_bReserved;
            m_bSpecular = other.m_bSpecular;
            m_bLightPrePass = other.m_bLightPrePass;
            m_bShadows = other.m_bShadows;
            m_iWidth = other.m_iWidth;
            m_iHeight = other.m_iHeight;
        }
        return *this;
    }

    bool operator==(const CTaDisplayOptions& other) const = default;

    // Handed to the display driver's Initialize, which does not use it.
    bool m_bDeviceOption = true;
    // The default render graph gets its 3D node.
    bool m_bScene3D = true;
    // Read by nothing.
    bool m_bReserved = true;
    // Specular lighting in the light pre-pass final pass.
    bool m_bSpecular = true;
    // Light pre-pass lighting; off selects the direct-lighting effects.
    bool m_bLightPrePass = true;
    // Shadow maps.
    bool m_bShadows = true;
    // The display window's size in pixels; 0 for its default.
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
};
static_assert(sizeof(CTaDisplayOptions) == 16, "six switches, padding, width and height");
