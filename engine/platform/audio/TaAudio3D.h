// 3-D positioning of a voice: from a listener and an emitter, the levels of
// the emitter's channels in each output channel and the Doppler factor. Our
// own calculation, in a left-handed frame: x right, y up, z ahead (callers
// convert their vectors into it).
//
// - Volume: a curve over distance / the emitter's curve distance (a distance
//   of 0 or below counts as the smallest positive float): 1 up to 0.1, then a
//   straight fall to 0 at 1, 0 beyond.
// - Pan: constant power between front left and front right by the azimuth
//   of the emitter around the listener (its sine, so behind mirrors ahead):
//   left = cos((p + 1) pi / 4), right = sin((p + 1) pi / 4), p = -1 hard left,
//   0 ahead (sqrt(1/2) each), 1 hard right. Every source channel is placed at
//   the emitter; other outputs get nothing.
// - Doppler: (c - vL) / (c - vE), vL and vE the listener's and emitter's
//   velocities along the unit vector from emitter to listener, each held to
//   +-c/2; 1 when the two are at one place.
//
// Costs: no allocation; the caller owns the matrix.
#pragma once

#include <cstdint>

#include "math/TaVector3.h"

struct STaAudio3DHandle
{
    uint32_t ChannelMask = 0;
    uint32_t OutputChannels = 0;
    float SpeedOfSound = 0.0f;  // world units per second
};

struct STaAudio3DListener
{
    CTaVector3 Front = CTaVector3(0.0f, 0.0f, 1.0f);
    CTaVector3 Top = CTaVector3(0.0f, 1.0f, 0.0f);
    CTaVector3 Position = CTaVector3(0.0f, 0.0f, 0.0f);
    CTaVector3 Velocity = CTaVector3(0.0f, 0.0f, 0.0f);
};

struct STaAudio3DEmitter
{
    CTaVector3 Front = CTaVector3(0.0f, 0.0f, 1.0f);
    CTaVector3 Top = CTaVector3(0.0f, 1.0f, 0.0f);
    CTaVector3 Position = CTaVector3(0.0f, 0.0f, 0.0f);
    CTaVector3 Velocity = CTaVector3(0.0f, 0.0f, 0.0f);
    uint32_t ChannelCount = 1;
    float CurveDistanceScaler = 1.0f;
    float DopplerScaler = 1.0f;
};

struct STaAudio3DSettings
{
    float* MatrixCoefficients = nullptr;  // output channels x source channels, at d x sources + s
    uint32_t SrcChannelCount = 0;
    uint32_t DstChannelCount = 0;
    float DopplerFactor = 1.0f;
};

void TaAudio3DInitialize(uint32_t channelMask, uint32_t outputChannels, float speedOfSound, STaAudio3DHandle& handle);

// The volume curve at `distance` over `curveDistance`.
float TaAudio3DVolume(float distance, float curveDistance);

// Fills the settings' matrix (SrcChannelCount x DstChannelCount entries, both
// at most TA_AUDIO_MAX_CHANNELS) and Doppler factor. Nothing for a null matrix.
void TaAudio3DCalculate(const STaAudio3DHandle& handle, const STaAudio3DListener& listener,
                        const STaAudio3DEmitter& emitter, STaAudio3DSettings& settings);
