// CTaRenderer3D: the renderer of 3D entities made of sub-mesh instances, and
// the base of the standard, shadow and light pre-pass renderers. It will keep
// one flat list of draw elements sorted to spare effect and technique
// switches.
//
// For now this header holds only what the layers' 3D passes need of it: a
// type to hand to the particle and heat-haze passes, which draw through the
// display driver and the particle systems and do not use the renderer. The
// renderer itself is grown here, in place. Main thread only.
#pragma once

class CTaRenderer3D
{
public:
    CTaRenderer3D() = default;
    // Renderers copy member-wise.
    CTaRenderer3D(const CTaRenderer3D&) = default;
    CTaRenderer3D& operator=(const CTaRenderer3D&) = default;
    virtual ~CTaRenderer3D() = default;
};
