/*
 * Translates the engine's buffer flags bit by bit into the device's usage, pool and vertex-format
 * values, and drops bits it does not know without an error.
 */
#include "render/TaDriverBuffer.h"

#include "platform/gpu/TaGpuDevice.h"

void TaDriverBufferUsage(uint32_t engineFlags, uint32_t& usage, uint32_t& pool)
{
    usage = 0;
    if (engineFlags & TA_DRIVER_BUFFER_DYNAMIC)
        usage |= TA_GPU_USAGE_DYNAMIC;
    if (engineFlags & TA_DRIVER_BUFFER_WRITEONLY)
        usage |= TA_GPU_USAGE_WRITEONLY;
    // Flags 3 give dynamic plus write-only usage in the default pool; flag 4 alone gives usage 0
    // in the managed pool.
    pool = (engineFlags & TA_DRIVER_BUFFER_MANAGED) ? TA_GPU_POOL_MANAGED : TA_GPU_POOL_DEFAULT;
}

uint32_t TaDriverVertexFormat(uint32_t engineFlags)
{
    uint32_t fvf = 0;
    if (engineFlags & TA_DRIVER_VF_POSITION)
        fvf |= TA_GPU_FVF_XYZ;
    if (engineFlags & TA_DRIVER_VF_TRANSFORMED)
        fvf |= TA_GPU_FVF_XYZRHW;
    if (engineFlags & TA_DRIVER_VF_DIFFUSE)
        fvf |= TA_GPU_FVF_DIFFUSE;
    if (engineFlags & TA_DRIVER_VF_TEX1)
        fvf |= TA_GPU_FVF_TEX1;
    return fvf;
}
