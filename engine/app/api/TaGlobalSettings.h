// TaGlobalSettings: the game API of the scene's global settings -- the
// vertical fog and the global lights (directional and ambient). Each
// function writes or reads one member of the global settings singleton
// (scene/TaGlobalSettings.h); getters return the member itself. Static
// functions only. Main thread only.
#pragma once

#include "math/TaColor.h"
#include "math/TaVector3.h"

struct TaGlobalSettings
{
    static void EnableVerticalFog();
    static void DisableVerticalFog();
    static void SetVerticalFogColor(const CTaRGBA<float>& colour);
    static const CTaRGBA<float>& GetVerticalFogColor();
    static void SetVerticalFogStart(float start);
    static float GetVerticalFogStart();
    static void SetVerticalFogEnd(float end);
    static float GetVerticalFogEnd();
    static void SetDirectionalLightVector(const CTaVector3& vector);
    static const CTaVector3& GetDirectionalLightVector();
    static void SetDirectionalLightColor(const CTaRGBA<float>& colour);
    static const CTaRGBA<float>& GetDirectionalLightColor();
    static void SetAmbientLightColor(const CTaRGBA<float>& colour);
    static const CTaRGBA<float>& GetAmbientLightColor();
};
