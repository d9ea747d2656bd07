// CTaDisplayOptions: the display choices a host hands to the application's
// constructor -- six flags, a width and a height in pixels. The application
// copies the flags into the global settings and the size into the display
// window. A plain value of 14 bytes (padded to 16); nothing to release.
#pragma once

#include <cstdint>

class CTaDisplayOptions
{
public:
    // All six flags true, width and height 0.
    CTaDisplayOptions() = default;
    // The six flags in order; width and height 0.
    CTaDisplayOptions(bool first, bool scene3D, bool third, bool specular, bool lightPrePass, bool shadows)
        : m_bFirst(first), m_bScene3D(scene3D), m_bThird(third), m_bSpecular(specular),
          m_bLightPrePass(lightPrePass), m_bShadows(shadows)
    {
    }
    CTaDisplayOptions(const CTaDisplayOptions& other) = default;
    CTaDisplayOptions& operator=(const CTaDisplayOptions& other) = default;

    bool operator==(const CTaDisplayOptions& other) const = default;

    // The first flag reaches the display driver's Initialize, which ignores it;
    // the third is read by nothing.
    bool m_bFirst = true;
    // The 3D scene: the default render graph gets its 3D node.
    bool m_bScene3D = true;
    bool m_bThird = true;
    // Specular lighting in the final pass.
    bool m_bSpecular = true;
    // Light pre-pass lighting (off selects the direct-lighting effects).
    bool m_bLightPrePass = true;
    bool m_bShadows = true;
    // The display window's size in pixels.
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
};
