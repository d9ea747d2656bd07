// What the device's vertex and index buffers share: the engine's usage and
// vertex-format flags and their translation to the device's values.
#pragma once

#include <cstdint>

// Engine usage flags (bits) of both buffer kinds.
enum ETaDriverBufferUsage : uint32_t
{
    TA_DRIVER_BUFFER_DYNAMIC = 1,    // the device's dynamic usage
    TA_DRIVER_BUFFER_WRITEONLY = 2,  // the device's write-only usage
    TA_DRIVER_BUFFER_MANAGED = 4,    // managed pool (kept across a reset); without it the default pool
};

// Engine vertex-format flags (bits) of vertex buffers; 0 when the buffer is
// drawn with a vertex declaration.
enum ETaDriverVertexFormat : uint32_t
{
    TA_DRIVER_VF_POSITION = 1,     // x, y, z
    TA_DRIVER_VF_TRANSFORMED = 2,  // x, y, z, 1/w in render-target pixels
    TA_DRIVER_VF_DIFFUSE = 4,      // 32-bit ARGB colour
    TA_DRIVER_VF_TEX1 = 8,         // one pair of texture coordinates
};

// The device usage and pool of engine usage flags.
void TaDriverBufferUsage(uint32_t engineFlags, uint32_t& usage, uint32_t& pool);
// The device's flexible vertex format of engine vertex-format flags.
uint32_t TaDriverVertexFormat(uint32_t engineFlags);
