// Reading .glfx texts (grammar: docs/glfx.md).
#include "platform/gpu/TaGpuEffectFile.h"

#include <strings.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "files/TaXmlNesting.h"
#include "platform/gpu/TaGpuEffect.h"

namespace ta_gpu
{
// The reader's helpers, in a namespace of their own so that a unity build
// joining this file with the device's sources sees no clash of names.
namespace glfx_reader
{
namespace
{

struct SNamed
{
    const char* Name;
    uint32_t Value;
};

const SNamed kTypes[] = {
    {"bool", TA_GPU_FXTYPE_BOOL},         {"int", TA_GPU_FXTYPE_INT},
    {"float", TA_GPU_FXTYPE_FLOAT},       {"float2", TA_GPU_FXTYPE_FLOAT2},
    {"float3", TA_GPU_FXTYPE_FLOAT3},     {"float4", TA_GPU_FXTYPE_FLOAT4},
    {"float3x3", TA_GPU_FXTYPE_FLOAT3X3}, {"float4x4", TA_GPU_FXTYPE_FLOAT4X4},
    {"texture", TA_GPU_FXTYPE_TEXTURE},
};
const char* const kGlslTypes[] = {"bool", "int", "float", "vec2", "vec3", "vec4", "mat3", "mat4", ""};

const SNamed kUsages[] = {
    {"POSITION", TA_GPU_DECLUSAGE_POSITION},         {"TEXCOORD", TA_GPU_DECLUSAGE_TEXCOORD},
    {"COLOR", TA_GPU_DECLUSAGE_COLOR},               {"TANGENT", TA_GPU_DECLUSAGE_TANGENT},
    {"BINORMAL", TA_GPU_DECLUSAGE_BINORMAL},         {"NORMAL", TA_GPU_DECLUSAGE_NORMAL},
    {"BLENDWEIGHT", TA_GPU_DECLUSAGE_BLENDWEIGHT},   {"BLENDINDICES", TA_GPU_DECLUSAGE_BLENDINDICES},
};

// Value words of the render and sampler states; a number is always accepted.
const SNamed kValueWords[] = {
    {"FALSE", 0}, {"TRUE", 1},
    // cull
    {"NONE", TA_GPU_CULL_NONE}, {"CW", TA_GPU_CULL_CW}, {"CCW", TA_GPU_CULL_CCW},
    // fill
    {"POINT", TA_GPU_FILL_POINT}, {"WIREFRAME", TA_GPU_FILL_WIREFRAME}, {"SOLID", TA_GPU_FILL_SOLID},
    // compare
    {"NEVER", TA_GPU_CMP_NEVER}, {"LESS", TA_GPU_CMP_LESS}, {"EQUAL", TA_GPU_CMP_EQUAL},
    {"LESSEQUAL", TA_GPU_CMP_LESSEQUAL}, {"GREATER", TA_GPU_CMP_GREATER}, {"NOTEQUAL", TA_GPU_CMP_NOTEQUAL},
    {"GREATEREQUAL", TA_GPU_CMP_GREATEREQUAL}, {"ALWAYS", TA_GPU_CMP_ALWAYS},
    // blend
    {"ZERO", TA_GPU_BLEND_ZERO}, {"ONE", TA_GPU_BLEND_ONE}, {"SRCCOLOR", TA_GPU_BLEND_SRCCOLOR},
    {"INVSRCCOLOR", TA_GPU_BLEND_INVSRCCOLOR}, {"SRCALPHA", TA_GPU_BLEND_SRCALPHA},
    {"INVSRCALPHA", TA_GPU_BLEND_INVSRCALPHA}, {"DESTALPHA", TA_GPU_BLEND_DESTALPHA},
    {"INVDESTALPHA", TA_GPU_BLEND_INVDESTALPHA}, {"DESTCOLOR", TA_GPU_BLEND_DESTCOLOR},
    {"INVDESTCOLOR", TA_GPU_BLEND_INVDESTCOLOR},
    // blend operation
    {"ADD", TA_GPU_BLENDOP_ADD}, {"SUBTRACT", TA_GPU_BLENDOP_SUBTRACT}, {"REVSUBTRACT", TA_GPU_BLENDOP_REVSUBTRACT},
    {"MIN", TA_GPU_BLENDOP_MIN}, {"MAX", TA_GPU_BLENDOP_MAX},
    // stencil operations
    {"KEEP", TA_GPU_STENCILOP_KEEP}, {"REPLACE", TA_GPU_STENCILOP_REPLACE}, {"INCRSAT", TA_GPU_STENCILOP_INCRSAT},
    {"DECRSAT", TA_GPU_STENCILOP_DECRSAT}, {"INVERT", TA_GPU_STENCILOP_INVERT}, {"INCR", TA_GPU_STENCILOP_INCR},
    {"DECR", TA_GPU_STENCILOP_DECR},
};
// Words that mean something else in one state's vocabulary than in the table
// above (ZERO is both a blend factor and a stencil operation).
struct SStateWord
{
    uint32_t State;
    const char* Word;
    uint32_t Value;
};
const SStateWord kStateWords[] = {
    {TA_GPU_RS_STENCILFAIL, "ZERO", TA_GPU_STENCILOP_ZERO},
    {TA_GPU_RS_STENCILZFAIL, "ZERO", TA_GPU_STENCILOP_ZERO},
    {TA_GPU_RS_STENCILPASS, "ZERO", TA_GPU_STENCILOP_ZERO},
};

const SNamed kSamplerStates[] = {
    {"addressu", TA_GPU_SAMP_ADDRESSU},   {"addressv", TA_GPU_SAMP_ADDRESSV},
    {"addressw", TA_GPU_SAMP_ADDRESSW},   {"magfilter", TA_GPU_SAMP_MAGFILTER},
    {"minfilter", TA_GPU_SAMP_MINFILTER}, {"mipfilter", TA_GPU_SAMP_MIPFILTER},
};
const SNamed kAddressWords[] = {
    {"WRAP", TA_GPU_TADDRESS_WRAP}, {"MIRROR", TA_GPU_TADDRESS_MIRROR}, {"CLAMP", TA_GPU_TADDRESS_CLAMP}};
const SNamed kFilterWords[] = {
    {"NONE", TA_GPU_TEXF_NONE}, {"POINT", TA_GPU_TEXF_POINT}, {"LINEAR", TA_GPU_TEXF_LINEAR}};

template <size_t N>
bool FindWord(const SNamed (&table)[N], const char* word, uint32_t& value)
{
    for (const SNamed& entry : table)
        if (strcasecmp(entry.Name, word) == 0)
        {
            value = entry.Value;
            return true;
        }
    return false;
}

// A failure with the line it was found on.
struct SReader
{
    std::string& Error;
    bool Fail(const TiXmlNode* at, const std::string& text)
    {
        Error = at && at->Row() > 0 ? "line " + std::to_string(at->Row()) + ": " + text : text;
        return false;
    }
};

// Attribute of an element by name, without regard to case.
const char* Attr(const TiXmlElement* element, const char* name)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        if (strcasecmp(a->Name(), name) == 0)
            return a->Value();
    return nullptr;
}

// Every attribute of the element must be one of `allowed` (null-terminated).
bool OnlyAttributes(SReader& r, const TiXmlElement* element, const char* const* allowed)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
    {
        bool known = false;
        for (const char* const* name = allowed; *name && !known; ++name)
            known = strcasecmp(a->Name(), *name) == 0;
        if (!known)
            return r.Fail(element, std::string("unknown attribute \"") + a->Name() + "\" on <" + element->Value() +
                                       ">");
    }
    return true;
}

bool Is(const TiXmlElement* element, const char* name) { return strcasecmp(element->Value(), name) == 0; }

// A GLSL identifier the effect may declare: not reserved by GLSL ("gl_") or
// by the device ("ta_"), no double underscore.
bool ValidName(const char* name)
{
    size_t length = strlen(name);
    if (length == 0 || length > GLFX_MAX_NAME)
        return false;
    if (!(isalpha((unsigned char)name[0]) || name[0] == '_'))
        return false;
    for (size_t i = 0; i < length; ++i)
        if (!(isalnum((unsigned char)name[i]) || name[i] == '_'))
            return false;
    if (strncasecmp(name, "gl_", 3) == 0 || strncasecmp(name, "ta_", 3) == 0 || strstr(name, "__"))
        return false;
    return true;
}

bool RequireName(SReader& r, const TiXmlElement* element, std::string& out)
{
    const char* name = Attr(element, "name");
    if (!name)
        return r.Fail(element, std::string("<") + element->Value() + "> without a name");
    if (!ValidName(name))
        return r.Fail(element, std::string("\"") + name + "\" is not a usable name");
    out = name;
    return true;
}

bool ParseUnsigned(const char* text, uint32_t& value)
{
    if (!text || !*text)
        return false;
    const char* end = text + strlen(text);
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        text += 2;
        base = 16;
    }
    auto result = std::from_chars(text, end, value, base);
    return result.ec == std::errc() && result.ptr == end;
}

// Numbers separated by blanks or commas, read as in the "C" locale.
bool ParseNumbers(const char* text, std::vector<double>& out, size_t limit)
{
    out.clear();
    const char* p = text;
    const char* end = text + strlen(text);
    for (;;)
    {
        while (p < end && (isspace((unsigned char)*p) || *p == ','))
            ++p;
        if (p == end)
            return true;
        if (out.size() >= limit)
            return false;
        if (strncasecmp(p, "true", 4) == 0 && (p + 4 == end || isspace((unsigned char)p[4]) || p[4] == ','))
        {
            out.push_back(1.0);
            p += 4;
            continue;
        }
        if (strncasecmp(p, "false", 5) == 0 && (p + 5 == end || isspace((unsigned char)p[5]) || p[5] == ','))
        {
            out.push_back(0.0);
            p += 5;
            continue;
        }
        double value = 0;
        const char* start = *p == '+' ? p + 1 : p;
        auto result = std::from_chars(start, end, value);
        // Every number ends up as a 32-bit float or int: beyond a float's
        // range is refused rather than turned into an infinity.
        if (result.ec != std::errc() || !std::isfinite(value) || std::fabs(value) > double(FLT_MAX))
            return false;
        out.push_back(value);
        p = result.ptr;
    }
}

// A value for a parameter type: empty, or exactly the elements × components
// numbers; bools become 0/1, ints must be whole numbers in range.
bool ParseValue(SReader& r, const TiXmlElement* at, const char* text, const SGlfxParameter& parameter,
                std::vector<float>& floats, std::vector<int32_t>& ints)
{
    const uint32_t total = parameter.Elements * GlfxComponents(parameter.Type);
    std::vector<double> numbers;
    if (!ParseNumbers(text, numbers, total + 1))
        return r.Fail(at, "bad number in the value of \"" + parameter.Name + "\"");
    if (!numbers.empty() && numbers.size() != total)
        return r.Fail(at, "the value of \"" + parameter.Name + "\" has " + std::to_string(numbers.size()) +
                              " numbers, not " + std::to_string(total));
    numbers.resize(total, 0.0);
    if (GlfxIsFloatType(parameter.Type))
    {
        floats.assign(total, 0.0f);
        for (uint32_t i = 0; i < total; ++i)
            floats[i] = float(numbers[i]);
        return true;
    }
    ints.assign(total, 0);
    for (uint32_t i = 0; i < total; ++i)
    {
        double n = numbers[i];
        if (parameter.Type == TA_GPU_FXTYPE_BOOL)
            ints[i] = n != 0.0 ? 1 : 0;
        else if (n != double(int64_t(n)) || n < -2147483648.0 || n > 2147483647.0)
            return r.Fail(at, "the value of \"" + parameter.Name + "\" is not a whole number");
        else
            ints[i] = int32_t(n);
    }
    return true;
}

// The GLSL text inside an element: its text and CDATA children.
bool ElementText(SReader& r, const TiXmlElement* element, std::string& text, int& line)
{
    text.clear();
    line = element->Row();
    bool first = true;
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
    {
        if (child->ToComment())
            continue;
        const TiXmlText* t = child->ToText();
        if (!t)
            return r.Fail(child, std::string("<") + element->Value() + "> holds an element");
        if (first)
            line = child->Row();
        first = false;
        text += t->Value();
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return r.Fail(element, std::string("<") + element->Value() + "> is empty");
    return true;
}

int FindName(const std::vector<std::string>& names, const char* name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return int(i);
    return -1;
}

template <class T>
int FindDeclared(const std::vector<T>& list, const char* name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == name)
            return int(i);
    return -1;
}

bool ReadState(SReader& r, const TiXmlElement* element, SGlfxPass& pass)
{
    static const char* const allowed[] = {"name", "value", nullptr};
    if (!OnlyAttributes(r, element, allowed))
        return false;
    const char* name = Attr(element, "name");
    const char* text = Attr(element, "value");
    if (!name || !text)
        return r.Fail(element, "<state> needs a name and a value");
    uint32_t state = TA_GPU_RS_COUNT;
    for (uint32_t s = 0; s < TA_GPU_RS_COUNT; ++s)
    {
        const char* known = TaGpuRenderStateName(s);
        if (known && strcasecmp(known, name) == 0)
            state = s;
    }
    if (state == TA_GPU_RS_COUNT)
        return r.Fail(element, std::string("unknown render state \"") + name + "\"");
    uint32_t value = 0;
    bool found = false;
    for (const SStateWord& word : kStateWords)
        if (word.State == state && strcasecmp(word.Word, text) == 0)
        {
            value = word.Value;
            found = true;
        }
    if (!found && !FindWord(kValueWords, text, value) && !ParseUnsigned(text, value))
    {
        // The depth biases are floats passed by their bits.
        std::vector<double> number;
        if ((state == TA_GPU_RS_DEPTHBIAS || state == TA_GPU_RS_SLOPESCALEDEPTHBIAS) &&
            ParseNumbers(text, number, 1) && number.size() == 1)
        {
            float f = float(number[0]);
            memcpy(&value, &f, sizeof(value));
        }
        else
            return r.Fail(element, std::string("bad value \"") + text + "\" of render state " + name);
    }
    for (auto& existing : pass.States)
        if (existing.first == state)
            return r.Fail(element, std::string("render state ") + name + " set twice in one pass");
    pass.States.emplace_back(state, value);
    return true;
}

bool ReadPass(SReader& r, const TiXmlElement* element, SGlfxFile& file, SGlfxTechnique& technique)
{
    static const char* const allowed[] = {"name", "program", nullptr};
    if (!OnlyAttributes(r, element, allowed))
        return false;
    if (technique.Passes.size() >= GLFX_MAX_PASSES)
        return r.Fail(element, "too many passes in technique \"" + technique.Name + "\"");
    SGlfxPass pass;
    const char* name = Attr(element, "name");
    pass.Name = name ? name : "";
    if (pass.Name.size() > GLFX_MAX_NAME)
        return r.Fail(element, "pass name too long");
    const char* program = Attr(element, "program");
    if (!program)
        return r.Fail(element, "pass " + std::to_string(technique.Passes.size()) + " of technique \"" +
                                   technique.Name + "\" names no program");
    int index = FindDeclared(file.Programs, program);
    if (index < 0)
        return r.Fail(element, "pass " + std::to_string(technique.Passes.size()) + " of technique \"" +
                                   technique.Name + "\" names the missing program \"" + program + "\"");
    pass.Program = uint32_t(index);
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (Is(child, "state"))
        {
            if (!ReadState(r, child, pass))
                return false;
        }
        else if (Is(child, "constant"))
        {
            static const char* const constantAllowed[] = {"name", "value", nullptr};
            if (!OnlyAttributes(r, child, constantAllowed))
                return false;
            const char* parameterName = Attr(child, "name");
            const char* value = Attr(child, "value");
            if (!parameterName || !value)
                return r.Fail(child, "<constant> needs a name and a value");
            int parameter = FindDeclared(file.Parameters, parameterName);
            if (parameter < 0 || file.Parameters[parameter].Type == TA_GPU_FXTYPE_TEXTURE)
                return r.Fail(child, std::string("constant \"") + parameterName +
                                         "\" names no declared number parameter");
            for (const SGlfxConstant& existing : pass.Constants)
                if (existing.Parameter == uint32_t(parameter))
                    return r.Fail(child, std::string("constant \"") + parameterName + "\" given twice in one pass");
            SGlfxConstant constant;
            constant.Parameter = uint32_t(parameter);
            if (!*value)
                return r.Fail(child, std::string("constant \"") + parameterName + "\" has no value");
            if (!ParseValue(r, child, value, file.Parameters[parameter], constant.Floats, constant.Ints))
                return false;
            pass.Constants.push_back(std::move(constant));
        }
        else
            return r.Fail(child, std::string("unknown element <") + child->Value() + "> in a pass");
    }
    technique.Passes.push_back(std::move(pass));
    return true;
}

bool ReadParameter(SReader& r, const TiXmlElement* element, SGlfxFile& file)
{
    static const char* const allowed[] = {"name", "type", "count", "default", nullptr};
    if (!OnlyAttributes(r, element, allowed))
        return false;
    SGlfxParameter parameter;
    if (!RequireName(r, element, parameter.Name))
        return false;
    const char* type = Attr(element, "type");
    if (!type || !FindWord(kTypes, type, parameter.Type))
        return r.Fail(element, "parameter \"" + parameter.Name + "\" has no known type");
    if (const char* count = Attr(element, "count"))
        if (!ParseUnsigned(count, parameter.Elements) || parameter.Elements == 0 ||
            parameter.Elements > GLFX_MAX_ELEMENTS)
            return r.Fail(element, "parameter \"" + parameter.Name + "\" has a bad count");
    if (parameter.Type == TA_GPU_FXTYPE_TEXTURE)
    {
        if (parameter.Elements != 1 || Attr(element, "default"))
            return r.Fail(element, "texture parameter \"" + parameter.Name + "\" takes no count or default");
    }
    else
    {
        const char* value = Attr(element, "default");
        if (!ParseValue(r, element, value ? value : "", parameter, parameter.Floats, parameter.Ints))
            return false;
    }
    file.Parameters.push_back(std::move(parameter));
    return true;
}

bool ReadSampler(SReader& r, const TiXmlElement* element, SGlfxFile& file)
{
    static const char* const allowed[] = {"name",      "unit",      "texture",   "addressu", "addressv",
                                          "addressw",  "magfilter", "minfilter", "mipfilter", nullptr};
    if (!OnlyAttributes(r, element, allowed))
        return false;
    SGlfxSampler sampler;
    if (!RequireName(r, element, sampler.Name))
        return false;
    const char* unit = Attr(element, "unit");
    if (!unit || !ParseUnsigned(unit, sampler.Unit) ||
        !(sampler.Unit < TA_GPU_PIXEL_SAMPLERS ||
          (sampler.Unit >= TA_GPU_VERTEX_SAMPLER_BASE &&
           sampler.Unit < TA_GPU_VERTEX_SAMPLER_BASE + TA_GPU_VERTEX_SAMPLERS)))
        return r.Fail(element, "sampler \"" + sampler.Name + "\" needs a unit 0..15 or 257..260");
    for (const SGlfxSampler& other : file.Samplers)
        if (other.Unit == sampler.Unit)
            return r.Fail(element, "samplers \"" + other.Name + "\" and \"" + sampler.Name + "\" share a unit");
    if (const char* texture = Attr(element, "texture"))
    {
        sampler.Texture = FindDeclared(file.Parameters, texture);
        if (sampler.Texture < 0 || file.Parameters[sampler.Texture].Type != TA_GPU_FXTYPE_TEXTURE)
            return r.Fail(element, "sampler \"" + sampler.Name + "\" names no declared texture parameter");
    }
    for (const SNamed& state : kSamplerStates)
    {
        const char* text = Attr(element, state.Name);
        if (!text)
            continue;
        uint32_t value = 0;
        bool address = state.Value <= TA_GPU_SAMP_ADDRESSW;
        if (!(address ? FindWord(kAddressWords, text, value) : FindWord(kFilterWords, text, value)) &&
            !ParseUnsigned(text, value))
            return r.Fail(element, std::string("bad value \"") + text + "\" of " + state.Name);
        sampler.States.emplace_back(state.Value, value);
    }
    file.Samplers.push_back(std::move(sampler));
    return true;
}

bool ReadAttribute(SReader& r, const TiXmlElement* element, SGlfxFile& file)
{
    static const char* const allowed[] = {"name", "usage", "index", "type", nullptr};
    if (!OnlyAttributes(r, element, allowed))
        return false;
    SGlfxAttribute attribute;
    if (!RequireName(r, element, attribute.Name))
        return false;
    uint32_t usage = 0, index = 0, type = 0;
    const char* usageText = Attr(element, "usage");
    if (!usageText || !FindWord(kUsages, usageText, usage))
        return r.Fail(element, "attribute \"" + attribute.Name + "\" has no known usage");
    if (const char* indexText = Attr(element, "index"))
        if (!ParseUnsigned(indexText, index) || index > 15)
            return r.Fail(element, "attribute \"" + attribute.Name + "\" has a bad index");
    const char* typeText = Attr(element, "type");
    if (!typeText || !FindWord(kTypes, typeText, type) || type < TA_GPU_FXTYPE_FLOAT || type > TA_GPU_FXTYPE_FLOAT4)
        return r.Fail(element, "attribute \"" + attribute.Name + "\" needs a type float..float4");
    for (const SGlfxAttribute& other : file.Attributes)
        if (other.Usage == usage && other.UsageIndex == index)
            return r.Fail(element, "attributes \"" + other.Name + "\" and \"" + attribute.Name +
                                       "\" share a usage and index");
    attribute.Usage = uint8_t(usage);
    attribute.UsageIndex = uint8_t(index);
    attribute.Components = GlfxComponents(type);
    file.Attributes.push_back(std::move(attribute));
    return true;
}

bool ReadProgram(SReader& r, const TiXmlElement* element, SGlfxFile& file)
{
    static const char* const allowed[] = {"name", nullptr};
    if (!OnlyAttributes(r, element, allowed))
        return false;
    SGlfxProgram program;
    if (!RequireName(r, element, program.Name))
        return false;
    if (FindDeclared(file.Programs, program.Name.c_str()) >= 0)
        return r.Fail(element, "program \"" + program.Name + "\" declared twice");
    bool vertex = false, pixel = false;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (child->FirstAttribute())
            return r.Fail(child, std::string("<") + child->Value() + "> takes no attributes");
        if (Is(child, "vertex") && !vertex)
            vertex = ElementText(r, child, program.Vertex, program.VertexLine);
        else if (Is(child, "pixel") && !pixel)
            pixel = ElementText(r, child, program.Pixel, program.PixelLine);
        else
            return r.Fail(child, std::string("unexpected <") + child->Value() + "> in program \"" + program.Name +
                                     "\"");
        if (!r.Error.empty())
            return false;
    }
    if (!vertex || !pixel)
        return r.Fail(element, "program \"" + program.Name + "\" needs a <vertex> and a <pixel> stage");
    file.Programs.push_back(std::move(program));
    return true;
}

}  // namespace

bool ReadText(const void* data, size_t size, SGlfxFile& file, std::string& error)
{
    file = SGlfxFile();
    error.clear();
    SReader r{error};
    if (!data || size == 0)
        return r.Fail(nullptr, "empty effect");
    if (size > GLFX_MAX_BYTES)
        return r.Fail(nullptr, "effect larger than " + std::to_string(GLFX_MAX_BYTES) + " bytes");
    // TinyXML reads a NUL-terminated text and may look a few bytes past it.
    std::vector<char> text(size + 5, '\0');
    memcpy(text.data(), data, size);
    if (memchr(text.data(), '\0', size))
        return r.Fail(nullptr, "effect text holds a NUL byte");
    STaXmlShape limits;
    limits.Depth = 8;
    limits.Attributes = 16;
    STaXmlShape shape = TaMeasureXmlShape(text.data(), limits);
    if (shape.Depth > limits.Depth || shape.Attributes > limits.Attributes)
        return r.Fail(nullptr, "effect nests too deeply or has too many attributes on one element");
    TiXmlDocument document;
    document.Parse(text.data(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
        return r.Fail(nullptr, "line " + std::to_string(document.ErrorRow()) + ": XML error: " + document.ErrorDesc());
    const TiXmlElement* root = document.RootElement();
    if (!root || !Is(root, "effect"))
        return r.Fail(root, "the root element is not <effect>");
    if (root->FirstAttribute())
        return r.Fail(root, "<effect> takes no attributes");
    // Order inside <effect> is free except that a name must be declared before
    // it is used: parameters before the samplers and constants naming them,
    // programs before the passes naming them.
    for (const TiXmlElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement())
    {
        size_t declared = file.Parameters.size() + file.Samplers.size() + file.Attributes.size() +
                          file.Programs.size() + file.Techniques.size();
        if (declared >= GLFX_MAX_DECLARATIONS)
            return r.Fail(element, "too many declarations");
        bool ok;
        if (Is(element, "parameter"))
            ok = ReadParameter(r, element, file);
        else if (Is(element, "sampler"))
            ok = ReadSampler(r, element, file);
        else if (Is(element, "attribute"))
            ok = ReadAttribute(r, element, file);
        else if (Is(element, "program"))
            ok = ReadProgram(r, element, file);
        else if (Is(element, "technique"))
        {
            static const char* const allowed[] = {"name", nullptr};
            SGlfxTechnique technique;
            ok = OnlyAttributes(r, element, allowed) && RequireName(r, element, technique.Name);
            if (ok && FindDeclared(file.Techniques, technique.Name.c_str()) >= 0)
                ok = r.Fail(element, "technique \"" + technique.Name + "\" declared twice");
            for (const TiXmlElement* pass = ok ? element->FirstChildElement() : nullptr; pass && ok;
                 pass = pass->NextSiblingElement())
            {
                if (!Is(pass, "pass"))
                    ok = r.Fail(pass, std::string("unknown element <") + pass->Value() + "> in a technique");
                else
                    ok = ReadPass(r, pass, file, technique);
            }
            if (ok && technique.Passes.empty())
                ok = r.Fail(element, "technique \"" + technique.Name + "\" has no pass");
            if (ok)
                file.Techniques.push_back(std::move(technique));
        }
        else
            ok = r.Fail(element, std::string("unknown element <") + element->Value() + ">");
        if (!ok)
            return false;
    }
    // Parameters, samplers and attributes share the GLSL name space.
    std::vector<std::string> names;
    for (const SGlfxParameter& p : file.Parameters)
        names.push_back(p.Name);
    for (const SGlfxSampler& s : file.Samplers)
        names.push_back(s.Name);
    for (const SGlfxAttribute& a : file.Attributes)
        names.push_back(a.Name);
    for (size_t i = 0; i < names.size(); ++i)
        if (FindName(names, names[i].c_str()) != int(i))
            return r.Fail(root, "the name \"" + names[i] + "\" is declared twice");
    if (file.Techniques.empty())
        return r.Fail(root, "the effect has no technique");
    return true;
}

void StageTexts(const SGlfxFile& file, const SGlfxProgram& program, std::string& vertex, std::string& pixel)
{
    std::string common;
    for (const SGlfxParameter& p : file.Parameters)
    {
        if (p.Type == TA_GPU_FXTYPE_TEXTURE)
            continue;
        common += "uniform ";
        common += kGlslTypes[p.Type];
        common += " " + p.Name;
        if (p.Elements > 1)
            common += "[" + std::to_string(p.Elements) + "]";
        common += ";\n";
    }
    for (const SGlfxSampler& s : file.Samplers)
    {
        std::string device = s.Unit >= TA_GPU_VERTEX_SAMPLER_BASE
                                 ? "ta_VertexSampler" + std::to_string(s.Unit - TA_GPU_VERTEX_SAMPLER_BASE)
                                 : "ta_Sampler" + std::to_string(s.Unit);
        common += "uniform sampler2D " + device + ";\n#define " + s.Name + " " + device + "\n";
    }
    vertex = common;
    for (const SGlfxAttribute& a : file.Attributes)
    {
        std::string device = TaGpuAttributeName(a.Usage, a.UsageIndex).GetText();
        vertex += "in " + std::string(kGlslTypes[TA_GPU_FXTYPE_FLOAT + a.Components - 1]) + " " + device +
                  ";\n#define " + a.Name + " " + device + "\n";
    }
    // Compiler messages then name the lines of the .glfx itself.
    vertex += "#line " + std::to_string(std::max(1, program.VertexLine)) + "\n" + program.Vertex;
    pixel = common + "#line " + std::to_string(std::max(1, program.PixelLine)) + "\n" + program.Pixel;
}

}  // namespace glfx_reader

uint32_t GlfxComponents(uint32_t type)
{
    static const uint32_t components[] = {1, 1, 1, 2, 3, 4, 9, 16, 0};
    return type < 9 ? components[type] : 0;
}

bool GlfxIsFloatType(uint32_t type) { return type >= TA_GPU_FXTYPE_FLOAT && type <= TA_GPU_FXTYPE_FLOAT4X4; }

bool GlfxRead(const void* data, size_t size, SGlfxFile& file, std::string& error)
{
    return glfx_reader::ReadText(data, size, file, error);
}

void GlfxStageTexts(const SGlfxFile& file, const SGlfxProgram& program, std::string& vertex, std::string& pixel)
{
    glfx_reader::StageTexts(file, program, vertex, pixel);
}

}  // namespace ta_gpu
