// The .glfx text read into plain declarations, checked, and the text of each
// program stage as the device receives it (declarations the effect makes for
// its parameters, samplers and attributes, then the program's own GLSL).
// The grammar is written down in docs/glfx.md.
//
// Reading needs no device: the effect (TaGpuEffect.cpp) makes its programs
// from what this gives, the fuzz target and the GLSL peer test read files
// with it directly. Outside input: sizes and counts are bounded before
// anything is allocated, nesting is measured before TinyXML sees the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ta_gpu
{

// Bounds of a .glfx, so that a hostile file cannot ask for unbounded memory.
constexpr size_t GLFX_MAX_BYTES = 4u << 20;        // the whole text
constexpr uint32_t GLFX_MAX_ELEMENTS = 1024;       // array count of one parameter
constexpr uint32_t GLFX_MAX_DECLARATIONS = 1024;   // parameters, samplers, attributes, programs, techniques each
constexpr uint32_t GLFX_MAX_PASSES = 256;          // per technique
constexpr size_t GLFX_MAX_NAME = 63;               // characters of a name

struct SGlfxParameter
{
    std::string Name;
    uint32_t Type = 0;       // ETaGpuEffectType
    uint32_t Elements = 1;
    std::vector<float> Floats;    // float types: Elements × components
    std::vector<int32_t> Ints;    // bool and int
};

struct SGlfxSampler
{
    std::string Name;
    uint32_t Unit = 0;        // device sampler: 0..15, or 257..260 for vertex samplers
    int32_t Texture = -1;     // parameter index, -1: samples what the device bound
    // (sampler state, value) pairs given in the file, in file order.
    std::vector<std::pair<uint32_t, uint32_t>> States;
};

struct SGlfxAttribute
{
    std::string Name;
    uint8_t Usage = 0;        // ETaGpuDeclUsage
    uint8_t UsageIndex = 0;
    uint32_t Components = 4;  // 1..4 floats
};

struct SGlfxProgram
{
    std::string Name;
    std::string Vertex, Pixel;  // the GLSL bodies as written
    int VertexLine = 0, PixelLine = 0;
};

struct SGlfxConstant
{
    uint32_t Parameter = 0;
    std::vector<float> Floats;
    std::vector<int32_t> Ints;
};

struct SGlfxPass
{
    std::string Name;
    uint32_t Program = 0;  // index into the programs
    std::vector<std::pair<uint32_t, uint32_t>> States;  // (render state, value)
    std::vector<SGlfxConstant> Constants;
};

struct SGlfxTechnique
{
    std::string Name;
    std::vector<SGlfxPass> Passes;
};

struct SGlfxFile
{
    std::vector<SGlfxParameter> Parameters;
    std::vector<SGlfxSampler> Samplers;
    std::vector<SGlfxAttribute> Attributes;
    std::vector<SGlfxProgram> Programs;
    std::vector<SGlfxTechnique> Techniques;
};

// Reads and checks a .glfx text; false with a one-line reason ("line 12:
// pass 0 of technique \"Main\" names the missing program \"Blur\"").
bool GlfxRead(const void* data, size_t size, SGlfxFile& file, std::string& error);

// Components of one element of a parameter type (16 for float4x4, 0 for a texture).
uint32_t GlfxComponents(uint32_t type);
bool GlfxIsFloatType(uint32_t type);

// The text of a program's vertex and pixel stage as handed to the device's
// CreateProgram: the uniform, sampler and attribute declarations of the
// effect, a "#line" back to the program's own first line, then its GLSL.
void GlfxStageTexts(const SGlfxFile& file, const SGlfxProgram& program, std::string& vertex, std::string& pixel);

}  // namespace ta_gpu
