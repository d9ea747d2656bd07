// Fuzzes the binary property-animation reader with arbitrary images. Besides
// the sanitizers' checks: a refused image may keep the tracks read so far, and
// whatever loads (or half loads) must survive evaluation, optimisation and a
// uniform duration without reading outside its keys.
#include "animation/TaPropertyAnimation.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> bytes(data, data + size);
    CTaPropertyAnimation anim(CTaIdentifier(), CTaResource::e_status_unloaded);
    anim.LoadFromMemory(bytes.empty() ? nullptr : bytes.data(), static_cast<unsigned int>(bytes.size()));
    for (const CTaTransformTracks* tracks : anim.GetTransformTracks())
    {
        int32_t hints[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
        CTaAnimTransform out;
        for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 100.0f})
            tracks->Evaluate(out, t, hints);
        (void)tracks->IsAnimated(0.001f);
    }
    anim.Optimize(0.01f);
    anim.HasEmptyTracks(false);
    if (anim.GetLargestTrackDuration() < 1000.0f)
        anim.MakeTracksDurationUniform();
    return 0;
}
