// The fixed-function path as built-in programs. A draw with a flexible vertex
// format (SetFVF) and no program of the caller's draws through one of these:
//
// - positions: XYZ through world × view × projection (row vectors, as the
//   engine's matrices are), or XYZRHW already in render-target pixels
//   (point (i, j) is the centre of pixel (i, j)), z in 0..1 and 1/w;
// - the diffuse colour (opaque white when the format has none);
// - one pair of texture coordinates, through the stage-0 texture transform
//   while its TEXTURETRANSFORMFLAGS is COUNT2 (the pair is extended to
//   (u, v, 1, 0), so a two-coordinate shift sits in the matrix's third row);
// - texture stage 0 with COLOROP/ALPHAOP DISABLE, SELECTARG1, SELECTARG2,
//   MODULATE, MODULATE2X, MODULATE4X, ADD and the arguments DIFFUSE, CURRENT,
//   TEXTURE; the defaults are colour = texture × diffuse, alpha = texture, and
//   a stage without a texture passes the diffuse colour;
// - lighting is never applied (the engine's fixed-function users draw with
//   LIGHTING off); the alpha test is the device's own pixel epilogue.
//
// This file holds what the back-ends share: the program sources for a format
// and the values of the programs' uniforms computed from the device's states.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gpu/TaGpuDevice.h"

// Texture stage operations and arguments (Direct3D 9's values).
enum ETaGpuTextureOp : uint32_t
{
    TA_GPU_TOP_DISABLE = 1,
    TA_GPU_TOP_SELECTARG1 = 2,
    TA_GPU_TOP_SELECTARG2 = 3,
    TA_GPU_TOP_MODULATE = 4,
    TA_GPU_TOP_MODULATE2X = 5,
    TA_GPU_TOP_MODULATE4X = 6,
    TA_GPU_TOP_ADD = 7,
};
enum ETaGpuTextureArg : uint32_t
{
    TA_GPU_TA_DIFFUSE = 0,
    TA_GPU_TA_CURRENT = 1,
    TA_GPU_TA_TEXTURE = 2,
};
constexpr uint32_t TA_GPU_TTFF_DISABLE = 0;
constexpr uint32_t TA_GPU_TTFF_COUNT2 = 2;

// The part of a flexible vertex format the built-in programs depend on; 0
// when the format has no position (nothing can be drawn with it).
uint32_t TaGpuFixedFunctionKey(uint32_t fvf);

// GLSL 330 bodies (after the device's prologue) of the program for a key.
void TaGpuFixedFunctionSources(uint32_t key, std::string& vertexSource, std::string& pixelSource);

// Uniform values of a fixed-function draw.
struct STaGpuFixedFunctionConstants
{
    float Transform[16];         // row-vector matrix: world × view × projection
    float Screen[4];             // XYZRHW: clip x = x·[0] + [1], clip y = y·[2] + [3] (before × w)
    float Depth[2];              // XYZRHW: clip z = z·[0] + [1]
    float TextureTransform[16];  // identity unless COUNT2 is on
    int32_t Stage[6];            // colour op, arg1, arg2, alpha op, arg1, arg2
    int32_t HasTexture;
};

// `transforms` are world, view, projection and texture 0 (16 floats each,
// row-major); `stage` is stage 0's TA_GPU_TSS_COUNT states.
void TaGpuFixedFunctionConstants(const float transforms[4][16], const uint32_t* stage, const STaGpuViewport& viewport,
                                 bool hasTexture, STaGpuFixedFunctionConstants& out);

// Uniform names in the built-in programs.
constexpr const char* TA_GPU_FF_TRANSFORM = "ta_FFTransform";
constexpr const char* TA_GPU_FF_SCREEN = "ta_FFScreen";
constexpr const char* TA_GPU_FF_DEPTH = "ta_FFDepth";
constexpr const char* TA_GPU_FF_TEXTURE_TRANSFORM = "ta_FFTextureTransform";
constexpr const char* TA_GPU_FF_STAGE_COLOUR = "ta_FFStageColour";  // ivec3
constexpr const char* TA_GPU_FF_STAGE_ALPHA = "ta_FFStageAlpha";    // ivec3
constexpr const char* TA_GPU_FF_HAS_TEXTURE = "ta_FFHasTexture";
