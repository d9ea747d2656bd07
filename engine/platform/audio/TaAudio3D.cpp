/*
 * Turns the geometry of one listener and one emitter into a gain matrix and a Doppler factor. The
 * distance gives a volume, the emitter's azimuth splits it between the first two outputs, and the
 * velocities along the line joining the two give the factor. No state is kept between calls; the
 * handle supplies just the speed of sound to the calculation.
 */
#include "platform/audio/TaAudio3D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/audio/TaAudioDevice.h"

void TaAudio3DInitialize(uint32_t channelMask, uint32_t outputChannels, float speedOfSound, STaAudio3DHandle& handle)
{
    handle.ChannelMask = channelMask;
    handle.OutputChannels = outputChannels;
    handle.SpeedOfSound = speedOfSound;
}

float TaAudio3DVolume(float distance, float curveDistance)
{
    // Written as a negated test so that a NaN curve distance is replaced too.
    if (!(curveDistance > 0.0f))
        curveDistance = FLT_MIN;
    const float x = distance / curveDistance;
    if (!(x > 0.1f))
        return std::isnan(x) ? 0.0f : 1.0f;
    if (x >= 1.0f)
        return 0.0f;
    // Halfway down the slope, x = 0.55 gives 1 - 0.45 / 0.9 = 0.5.
    return 1.0f - (x - 0.1f) / 0.9f;
}

void TaAudio3DCalculate(const STaAudio3DHandle& handle, const STaAudio3DListener& listener,
                        const STaAudio3DEmitter& emitter, STaAudio3DSettings& settings)
{
    // Set ahead of the null check, so a call without a matrix still leaves a factor of 1.
    settings.DopplerFactor = 1.0f;
    const uint32_t sources = std::min(settings.SrcChannelCount, TA_AUDIO_MAX_CHANNELS);
    const uint32_t outputs = std::min(settings.DstChannelCount, TA_AUDIO_MAX_CHANNELS);
    if (!settings.MatrixCoefficients)
        return;

    const CTaVector3 offset = emitter.Position - listener.Position;
    const float distance = offset.GetLength();
    const float volume = TaAudio3DVolume(distance, emitter.CurveDistanceScaler);

    // The emitter's side: the sine of its azimuth in the listener's frame.
    float pan = 0.0f;
    // Top x Front points right in this left-handed frame: (0,1,0) x (0,0,1) = (1,0,0).
    CTaVector3 right = listener.Top.CrossProduct(listener.Front);
    if (distance > 0.0f && right.Normalize())
        pan = std::clamp(offset.DotProduct(right) / distance, -1.0f, 1.0f);
    const float angle = (pan + 1.0f) * float(M_PI) * 0.25f;
    const float gains[2] = {std::cos(angle) * volume, std::sin(angle) * volume};

    for (uint32_t d = 0; d < outputs; ++d)
        for (uint32_t s = 0; s < sources; ++s)
            settings.MatrixCoefficients[d * sources + s] = d < 2 ? gains[d] : 0.0f;

    // Doppler along the line from the emitter to the listener.
    const float c = handle.SpeedOfSound * emitter.DopplerScaler;
    if (distance > 0.0f && c > 0.0f)
    {
        const CTaVector3 toListener = offset * (-1.0f / distance);
        // Holding both speeds to c/2 keeps the divisor at c/2 or more, and the factor between 1/3
        // and 3.
        const float vL = std::clamp(listener.Velocity.DotProduct(toListener), -c * 0.5f, c * 0.5f);
        const float vE = std::clamp(emitter.Velocity.DotProduct(toListener), -c * 0.5f, c * 0.5f);
        const float factor = (c - vL) / (c - vE);
        if (std::isfinite(factor))
            settings.DopplerFactor = factor;
    }
}
