// Fuzzes the effect loader with arbitrary .glfx text on a recording device:
// the reader, its checks, the stage texts and the effect's creation (which
// the recording back-end completes without compiling GLSL). Besides the
// sanitizers' checks: a refused text gives no effect and a reason, and an
// effect that loads runs every technique's passes.
#include "platform/gpu/TaGpuEffect.h"
#include "platform/gpu/TaGpuRecording.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CTaGpuRecordingSystem system;
    STaGpuPresentParameters parameters;
    parameters.BackBufferWidth = 4;
    parameters.BackBufferHeight = 4;
    ITaGpuDevice* device = nullptr;
    if (system.CreateDevice(0, STaGpuWindow(), 0, &parameters, &device) != TA_GPU_OK)
        std::abort();
    ITaGpuEffect* effect = nullptr;
    TTaString<char> errors;
    TaGpuResult result = TaGpuCreateEffect(device, data, uint32_t(size), "fuzz.fx", &effect, &errors);
    if (result != TA_GPU_OK)
    {
        if (effect || errors.GetLength() == 0)
            std::abort();
    }
    else
    {
        STaGpuEffectDesc desc;
        effect->GetDesc(&desc);
        const float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        for (uint32_t p = 0; p < desc.Parameters; ++p)
        {
            effect->SetFloatArray(effect->GetParameter(nullptr, p), values, 16);
            effect->SetMatrix(effect->GetParameter(nullptr, p), values);
        }
        for (uint32_t t = 0; t < desc.Techniques; ++t)
        {
            if (effect->SetTechnique(effect->GetTechnique(t)) != TA_GPU_OK)
                std::abort();
            uint32_t passes = 0;
            effect->Begin(&passes, 0);
            for (uint32_t p = 0; p < passes; ++p)
            {
                effect->BeginPass(p);
                effect->CommitChanges();
                effect->EndPass();
            }
            effect->End();
        }
        effect->Release();
    }
    device->Release();
    return 0;
}
