// The engine application the benchmarks start: every host hook empty.
#pragma once

#include "app/TaApplication.h"

namespace ta_bench_app
{

// Makes the engine's abstract application concrete for benchmarks: the overridden hooks have empty
// bodies, so they add no work of their own to a measured frame, and the constructor forwards its
// arguments with "Generic" fixed as the second.
class CBenchApplication : public CTaApplication
{
public:
    CBenchApplication(const char* name, const TTaString<char>& resourcePath, const CTaDisplayOptions& options)
        : CTaApplication(name, "Generic", resourcePath, options)
    {
    }
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreUpdate() override {}
    void OnPostUpdate() override {}
    void OnPreRender() override {}
    void OnPostRender() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    void OnBeginLoading() override {}
    void OnFinishLoading() override {}
};

} // namespace ta_bench_app
