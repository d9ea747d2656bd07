/*
 * Lets the game read and change the scene's single settings object through static calls. Values
 * pass through as given, without clamping or comparison here, and each setting is written on its
 * own.
 */
#include "app/api/TaGlobalSettings.h"

#include "scene/TaGlobalSettings.h"

namespace
{
CTaGlobalSettings* ApiGlobalSettings() { return CTaGlobalSettings::GetInstance(); }
} // namespace

void TaGlobalSettings::EnableVerticalFog() { ApiGlobalSettings()->SetVerticalFogEnabled(true); }
// Only the switch changes: colour, start and end keep their values, so enabling the fog again
// brings back the same fog.
void TaGlobalSettings::DisableVerticalFog() { ApiGlobalSettings()->SetVerticalFogEnabled(false); }

void TaGlobalSettings::SetVerticalFogColor(const CTaRGBA<float>& colour)
{
    ApiGlobalSettings()->SetVerticalFogColor(colour);
}

// The reference is to the live setting, so one that is kept shows later changes. Copy the colour
// first if the old value is to be restored after SetVerticalFogColor; the same holds for the other
// getters that return references.
const CTaRGBA<float>& TaGlobalSettings::GetVerticalFogColor() { return ApiGlobalSettings()->GetVerticalFogColor(); }
void TaGlobalSettings::SetVerticalFogStart(float start) { ApiGlobalSettings()->SetVerticalFogStart(start); }
float TaGlobalSettings::GetVerticalFogStart() { return ApiGlobalSettings()->GetVerticalFogStart(); }
void TaGlobalSettings::SetVerticalFogEnd(float end) { ApiGlobalSettings()->SetVerticalFogEnd(end); }
float TaGlobalSettings::GetVerticalFogEnd() { return ApiGlobalSettings()->GetVerticalFogEnd(); }

void TaGlobalSettings::SetDirectionalLightVector(const CTaVector3& vector)
{
    ApiGlobalSettings()->SetDirectionalLightVector(vector);
}

const CTaVector3& TaGlobalSettings::GetDirectionalLightVector()
{
    return ApiGlobalSettings()->GetDirectionalLightVector();
}

void TaGlobalSettings::SetDirectionalLightColor(const CTaRGBA<float>& colour)
{
    ApiGlobalSettings()->SetDirectionalLightColor(colour);
}

const CTaRGBA<float>& TaGlobalSettings::GetDirectionalLightColor()
{
    return ApiGlobalSettings()->GetDirectionalLightColor();
}

void TaGlobalSettings::SetAmbientLightColor(const CTaRGBA<float>& colour)
{
    ApiGlobalSettings()->SetAmbientColor(colour);
}

const CTaRGBA<float>& TaGlobalSettings::GetAmbientLightColor() { return ApiGlobalSettings()->GetAmbientColor(); }
