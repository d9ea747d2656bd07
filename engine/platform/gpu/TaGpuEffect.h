// Effects: techniques of passes over GLSL programs, with named parameters,
// loaded from the engine's own ".glfx" text (grammar: docs/glfx.md). The
// calls are shaped after the effect interface the renderer's shaders,
// materials and full-screen effects use: handles looked up once by name,
// setters, SetTechnique, Begin / BeginPass / CommitChanges / EndPass / End,
// and the lost / reset calls of a device loss.
//
// One implementation serves both back-ends: programs are made through the
// device's CreateProgram, so the GL back-end compiles and links them (with
// its pixel-centre and alpha-test epilogue) and the recording back-end
// checks the declarations, lists the uniforms and records every call and
// every parameter value without compiling GLSL.
//
// Costs: parameter values live in the effect (CPU memory); a setter copies
// them and marks them changed. BeginPass binds the pass's program, sets its
// states and samplers and uploads the values that program has not seen;
// CommitChanges uploads only what changed since. Each distinct program text
// is compiled once per device: the device keeps a table of the programs
// effects made and hands the same program to every effect and pass that asks
// for that text again (kept until the device goes).
//
// Handles are pointers to names the effect owns (null for "none"); every
// call that takes a handle also takes the name itself. The effect holds no
// reference on the textures it is given, as the device holds none on bound
// objects: a texture released while set is skipped when the effect binds.
#pragma once

#include <cstdint>

#include "core/TaString.h"
#include "platform/gpu/TaGpuDevice.h"

typedef const char* TaGpuEffectHandle;

// Begin's flags.
enum ETaGpuEffectBegin : uint32_t
{
    TA_GPU_FX_DONOTSAVESTATE = 0x1,  // End restores nothing
};

// Parameter types as the .glfx declares them.
enum ETaGpuEffectType : uint32_t
{
    TA_GPU_FXTYPE_BOOL = 0,
    TA_GPU_FXTYPE_INT = 1,
    TA_GPU_FXTYPE_FLOAT = 2,
    TA_GPU_FXTYPE_FLOAT2 = 3,
    TA_GPU_FXTYPE_FLOAT3 = 4,
    TA_GPU_FXTYPE_FLOAT4 = 5,
    TA_GPU_FXTYPE_FLOAT3X3 = 6,
    TA_GPU_FXTYPE_FLOAT4X4 = 7,
    TA_GPU_FXTYPE_TEXTURE = 8,
};

struct STaGpuEffectDesc
{
    uint32_t Parameters;
    uint32_t Techniques;
    uint32_t Programs;
};
struct STaGpuTechniqueDesc
{
    const char* Name;
    uint32_t Passes;
};
struct STaGpuPassDesc
{
    const char* Name;     // "" when the pass has none
    const char* Program;  // the program's name
};
struct STaGpuParameterDesc
{
    const char* Name;
    uint32_t Type;      // ETaGpuEffectType
    uint32_t Elements;  // array count, 1 for a single value
    uint32_t Bytes;     // of the whole value (4 per bool, int or float; a pointer's size for textures)
};

class ITaGpuEffect
{
public:
    virtual uint32_t AddRef() = 0;
    // The last reference frees the effect (its programs stay with the device).
    virtual uint32_t Release() = 0;
    // The name given at creation ("standard.fx").
    virtual const char* GetName() const = 0;

    // Description.
    virtual TaGpuResult GetDesc(STaGpuEffectDesc* desc) = 0;
    virtual TaGpuResult GetTechniqueDesc(TaGpuEffectHandle technique, STaGpuTechniqueDesc* desc) = 0;
    virtual TaGpuResult GetPassDesc(TaGpuEffectHandle technique, uint32_t pass, STaGpuPassDesc* desc) = 0;
    virtual TaGpuResult GetParameterDesc(TaGpuEffectHandle parameter, STaGpuParameterDesc* desc) = 0;
    // TA_GPU_OK when the device can run every pass of the technique.
    virtual TaGpuResult ValidateTechnique(TaGpuEffectHandle technique) = 0;

    // Handles; null for an unknown name or an index past the count.
    virtual TaGpuEffectHandle GetTechniqueByName(const char* name) = 0;
    virtual TaGpuEffectHandle GetTechnique(uint32_t index) = 0;
    // `parent` must be null: parameters are top-level only.
    virtual TaGpuEffectHandle GetParameterByName(TaGpuEffectHandle parent, const char* name) = 0;
    virtual TaGpuEffectHandle GetParameter(TaGpuEffectHandle parent, uint32_t index) = 0;

    // Setters. A null or unknown handle changes nothing (INVALIDCALL), as does
    // a value of a kind the parameter cannot take. Numbers are converted
    // between bool, int and float as needed; an array setter fills at most
    // the parameter's elements. SetVector writes up to four components (two
    // or three for parameters of that size); SetMatrix takes the engine's
    // row-major matrix (the upper-left 3 × 3 for a float3x3). A null texture
    // leaves the parameter as it was.
    virtual TaGpuResult SetBool(TaGpuEffectHandle parameter, int32_t value) = 0;
    virtual TaGpuResult SetBoolArray(TaGpuEffectHandle parameter, const int32_t* values, uint32_t count) = 0;
    virtual TaGpuResult SetInt(TaGpuEffectHandle parameter, int32_t value) = 0;
    virtual TaGpuResult SetIntArray(TaGpuEffectHandle parameter, const int32_t* values, uint32_t count) = 0;
    virtual TaGpuResult SetFloat(TaGpuEffectHandle parameter, float value) = 0;
    virtual TaGpuResult SetFloatArray(TaGpuEffectHandle parameter, const float* values, uint32_t count) = 0;
    virtual TaGpuResult SetVector(TaGpuEffectHandle parameter, const float* vector4) = 0;
    virtual TaGpuResult SetVectorArray(TaGpuEffectHandle parameter, const float* vectors4, uint32_t count) = 0;
    virtual TaGpuResult SetMatrix(TaGpuEffectHandle parameter, const float* matrix16) = 0;
    virtual TaGpuResult SetMatrixArray(TaGpuEffectHandle parameter, const float* matrices16, uint32_t count) = 0;
    virtual TaGpuResult SetTexture(TaGpuEffectHandle parameter, ITaGpuTexture* texture) = 0;
    // The stored value: numbers as 32-bit floats or ints by the type (bools
    // 0 or 1), a texture as its pointer; copies at most `bytes`.
    virtual TaGpuResult GetValue(TaGpuEffectHandle parameter, void* data, uint32_t bytes) = 0;

    // Drawing.
    virtual TaGpuResult SetTechnique(TaGpuEffectHandle technique) = 0;
    virtual TaGpuEffectHandle GetCurrentTechnique() = 0;
    // Begins the current technique; *passes receives its pass count. With
    // flags 0 the render states, sampler states, sampler textures and the
    // program that the passes set are saved here and restored by End.
    virtual TaGpuResult Begin(uint32_t* passes, uint32_t flags) = 0;
    // Binds the pass's program and sets its states, samplers, pass constants
    // and parameter values.
    virtual TaGpuResult BeginPass(uint32_t pass) = 0;
    // Inside a pass: uploads the values and textures set since BeginPass or
    // the last commit.
    virtual TaGpuResult CommitChanges() = 0;
    virtual TaGpuResult EndPass() = 0;
    virtual TaGpuResult End() = 0;

    // Device loss: nothing of the effect lives in default-pool memory, so the
    // values are kept; after the reset every value is uploaded again.
    virtual TaGpuResult OnLostDevice() = 0;
    virtual TaGpuResult OnResetDevice() = 0;

protected:
    virtual ~ITaGpuEffect() = default;
};

// Creates an effect from the bytes of a .glfx text on a device of either
// back-end. `name` names the effect in log lines and recordings. On failure
// (a parse error, a check of the declarations, a compile or link error) the
// effect is null, one error line naming the effect (and the program and the
// driver's message for a program that did not build) is logged, and
// `errors`, when given, receives the same text.
TaGpuResult TaGpuCreateEffect(ITaGpuDevice* device, const void* data, uint32_t size, const char* name,
                              ITaGpuEffect** effect, TTaString<char>* errors);

// The number of distinct programs effects have made on the device so far.
uint32_t TaGpuEffectProgramCount(ITaGpuDevice* device);
