// Effects over the device's programs: one implementation for both back-ends.
#include "platform/gpu/TaGpuEffect.h"

#include <cinttypes>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/TaLog.h"
#include "platform/gpu/TaGpuDeviceBase.h"
#include "platform/gpu/TaGpuEffectFile.h"

namespace ta_gpu
{
// In a namespace of its own, so that a unity build joining this file with
// the device's sources sees no clash of names.
namespace effect_impl
{

// A program shared by every effect and pass of a device that asked for the
// same text. `Owner` is the effect (by its device-wide number) whose values
// the program's uniforms hold; `Uploaded` the change number of each of that
// effect's parameters the program last received.
struct SSharedProgram
{
    CProgram* Program = nullptr;
    uint64_t Owner = 0;
    std::vector<uint64_t> Uploaded;
};

struct SProgramTable
{
    std::unordered_map<std::string, std::unique_ptr<SSharedProgram>> Programs;
    uint64_t NextEffect = 1;
};

SProgramTable& ProgramTable(CTaGpuDeviceBase& device)
{
    if (!device.m_EffectPrograms)
        device.m_EffectPrograms = std::make_shared<SProgramTable>();
    return *static_cast<SProgramTable*>(device.m_EffectPrograms.get());
}

constexpr uint64_t kNeverUploaded = UINT64_MAX;

class CEffect final : public ITaGpuEffect
{
public:
    CEffect(CTaGpuDeviceBase* device, const char* name) : m_Device(device), m_Name(name ? name : "") {}

    bool Load(const void* data, uint32_t size, std::string& error);

    uint32_t AddRef() override { return ++m_Refs; }
    uint32_t Release() override
    {
        uint32_t refs = --m_Refs;
        if (refs == 0)
            delete this;
        return refs;
    }
    const char* GetName() const override { return m_Name.c_str(); }

    TaGpuResult GetDesc(STaGpuEffectDesc* desc) override
    {
        if (!desc)
            return TA_GPU_ERR_INVALIDCALL;
        desc->Parameters = uint32_t(m_File.Parameters.size());
        desc->Techniques = uint32_t(m_File.Techniques.size());
        desc->Programs = uint32_t(m_File.Programs.size());
        return TA_GPU_OK;
    }
    TaGpuResult GetTechniqueDesc(TaGpuEffectHandle handle, STaGpuTechniqueDesc* desc) override
    {
        int t = FindTechnique(handle);
        if (t < 0 || !desc)
            return TA_GPU_ERR_INVALIDCALL;
        desc->Name = m_File.Techniques[t].Name.c_str();
        desc->Passes = uint32_t(m_File.Techniques[t].Passes.size());
        return TA_GPU_OK;
    }
    TaGpuResult GetPassDesc(TaGpuEffectHandle handle, uint32_t pass, STaGpuPassDesc* desc) override
    {
        int t = FindTechnique(handle);
        if (t < 0 || !desc || pass >= m_File.Techniques[t].Passes.size())
            return TA_GPU_ERR_INVALIDCALL;
        const SGlfxPass& p = m_File.Techniques[t].Passes[pass];
        desc->Name = p.Name.c_str();
        desc->Program = m_File.Programs[p.Program].Name.c_str();
        return TA_GPU_OK;
    }
    TaGpuResult GetParameterDesc(TaGpuEffectHandle handle, STaGpuParameterDesc* desc) override
    {
        int p = FindParameter(handle);
        if (p < 0 || !desc)
            return TA_GPU_ERR_INVALIDCALL;
        const SGlfxParameter& parameter = m_File.Parameters[p];
        desc->Name = parameter.Name.c_str();
        desc->Type = parameter.Type;
        desc->Elements = parameter.Elements;
        desc->Bytes = parameter.Type == TA_GPU_FXTYPE_TEXTURE
                          ? uint32_t(sizeof(void*))
                          : 4 * parameter.Elements * GlfxComponents(parameter.Type);
        return TA_GPU_OK;
    }
    TaGpuResult ValidateTechnique(TaGpuEffectHandle handle) override
    {
        int t = FindTechnique(handle);
        if (t < 0)
            return TA_GPU_ERR_INVALIDCALL;
        // Every program was built at load, or the load failed.
        for (const SGlfxPass& pass : m_File.Techniques[t].Passes)
            if (!m_Programs[pass.Program].Shared->Program->IsLive())
                return TA_GPU_ERR_NOTAVAILABLE;
        return TA_GPU_OK;
    }

    TaGpuEffectHandle GetTechniqueByName(const char* name) override
    {
        if (!name)
            return nullptr;
        for (const SGlfxTechnique& t : m_File.Techniques)
            if (t.Name == name)
                return t.Name.c_str();
        return nullptr;
    }
    TaGpuEffectHandle GetTechnique(uint32_t index) override
    {
        return index < m_File.Techniques.size() ? m_File.Techniques[index].Name.c_str() : nullptr;
    }
    TaGpuEffectHandle GetParameterByName(TaGpuEffectHandle parent, const char* name) override
    {
        if (parent || !name)
            return nullptr;
        for (const SGlfxParameter& p : m_File.Parameters)
            if (p.Name == name)
                return p.Name.c_str();
        return nullptr;
    }
    TaGpuEffectHandle GetParameter(TaGpuEffectHandle parent, uint32_t index) override
    {
        if (parent || index >= m_File.Parameters.size())
            return nullptr;
        return m_File.Parameters[index].Name.c_str();
    }

    TaGpuResult SetBool(TaGpuEffectHandle h, int32_t value) override { return SetIntArray(h, &value, 1); }
    TaGpuResult SetBoolArray(TaGpuEffectHandle h, const int32_t* values, uint32_t count) override
    {
        return SetIntArray(h, values, count);
    }
    TaGpuResult SetInt(TaGpuEffectHandle h, int32_t value) override { return SetIntArray(h, &value, 1); }
    TaGpuResult SetIntArray(TaGpuEffectHandle h, const int32_t* values, uint32_t count) override
    {
        int p = FindParameter(h);
        if (p < 0 || !values || m_File.Parameters[p].Type == TA_GPU_FXTYPE_TEXTURE)
            return TA_GPU_ERR_INVALIDCALL;
        SValue& value = m_Values[p];
        if (!value.Ints.empty())
        {
            bool isBool = m_File.Parameters[p].Type == TA_GPU_FXTYPE_BOOL;
            for (uint32_t i = 0; i < std::min<size_t>(count, value.Ints.size()); ++i)
                value.Ints[i] = isBool ? (values[i] != 0) : values[i];
        }
        else
            for (uint32_t i = 0; i < std::min<size_t>(count, value.Floats.size()); ++i)
                value.Floats[i] = float(values[i]);
        return Changed(p);
    }
    TaGpuResult SetFloat(TaGpuEffectHandle h, float value) override { return SetFloatArray(h, &value, 1); }
    TaGpuResult SetFloatArray(TaGpuEffectHandle h, const float* values, uint32_t count) override
    {
        int p = FindParameter(h);
        if (p < 0 || !values || m_File.Parameters[p].Type == TA_GPU_FXTYPE_TEXTURE)
            return TA_GPU_ERR_INVALIDCALL;
        SValue& value = m_Values[p];
        if (!value.Floats.empty())
            memcpy(value.Floats.data(), values, sizeof(float) * std::min<size_t>(count, value.Floats.size()));
        else
        {
            bool isBool = m_File.Parameters[p].Type == TA_GPU_FXTYPE_BOOL;
            for (uint32_t i = 0; i < std::min<size_t>(count, value.Ints.size()); ++i)
                value.Ints[i] = isBool ? (values[i] != 0.0f) : int32_t(values[i]);
        }
        return Changed(p);
    }
    TaGpuResult SetVector(TaGpuEffectHandle h, const float* vector4) override
    {
        return SetVectorArray(h, vector4, 1);
    }
    TaGpuResult SetVectorArray(TaGpuEffectHandle h, const float* vectors, uint32_t count) override
    {
        int p = FindParameter(h);
        if (p < 0 || !vectors)
            return TA_GPU_ERR_INVALIDCALL;
        const SGlfxParameter& parameter = m_File.Parameters[p];
        if (parameter.Type < TA_GPU_FXTYPE_FLOAT || parameter.Type > TA_GPU_FXTYPE_FLOAT4)
            return TA_GPU_ERR_INVALIDCALL;
        uint32_t components = GlfxComponents(parameter.Type);
        SValue& value = m_Values[p];
        for (uint32_t e = 0; e < std::min(count, parameter.Elements); ++e)
            memcpy(&value.Floats[e * components], vectors + 4 * e, sizeof(float) * components);
        return Changed(p);
    }
    TaGpuResult SetMatrix(TaGpuEffectHandle h, const float* matrix) override { return SetMatrixArray(h, matrix, 1); }
    TaGpuResult SetMatrixArray(TaGpuEffectHandle h, const float* matrices, uint32_t count) override
    {
        int p = FindParameter(h);
        if (p < 0 || !matrices)
            return TA_GPU_ERR_INVALIDCALL;
        const SGlfxParameter& parameter = m_File.Parameters[p];
        SValue& value = m_Values[p];
        if (parameter.Type == TA_GPU_FXTYPE_FLOAT4X4)
            memcpy(value.Floats.data(), matrices, sizeof(float) * 16 * std::min(count, parameter.Elements));
        else if (parameter.Type == TA_GPU_FXTYPE_FLOAT3X3)
        {
            for (uint32_t e = 0; e < std::min(count, parameter.Elements); ++e)
                for (int row = 0; row < 3; ++row)
                    for (int column = 0; column < 3; ++column)
                        value.Floats[e * 9 + row * 3 + column] = matrices[e * 16 + row * 4 + column];
        }
        else
            return TA_GPU_ERR_INVALIDCALL;
        return Changed(p);
    }
    TaGpuResult SetTexture(TaGpuEffectHandle h, ITaGpuTexture* texture) override
    {
        int p = FindParameter(h);
        if (p < 0 || m_File.Parameters[p].Type != TA_GPU_FXTYPE_TEXTURE)
            return TA_GPU_ERR_INVALIDCALL;
        if (!texture)
            return TA_GPU_OK;  // a null texture leaves the parameter as it was
        m_Values[p].Texture = static_cast<CTexture*>(texture);
        return Changed(p);
    }
    TaGpuResult GetValue(TaGpuEffectHandle h, void* data, uint32_t bytes) override
    {
        int p = FindParameter(h);
        if (p < 0 || !data)
            return TA_GPU_ERR_INVALIDCALL;
        const SValue& value = m_Values[p];
        if (m_File.Parameters[p].Type == TA_GPU_FXTYPE_TEXTURE)
        {
            ITaGpuTexture* texture = value.Texture;
            memcpy(data, &texture, std::min<size_t>(bytes, sizeof(texture)));
        }
        else if (!value.Floats.empty())
            memcpy(data, value.Floats.data(), std::min<size_t>(bytes, value.Floats.size() * 4));
        else
            memcpy(data, value.Ints.data(), std::min<size_t>(bytes, value.Ints.size() * 4));
        return TA_GPU_OK;
    }

    TaGpuResult SetTechnique(TaGpuEffectHandle handle) override
    {
        int t = FindTechnique(handle);
        if (t < 0 || m_Begun)
            return TA_GPU_ERR_INVALIDCALL;
        m_Technique = t;
        Record("SetTechnique %s", m_File.Techniques[t].Name.c_str());
        return TA_GPU_OK;
    }
    TaGpuEffectHandle GetCurrentTechnique() override { return m_File.Techniques[m_Technique].Name.c_str(); }

    TaGpuResult Begin(uint32_t* passes, uint32_t flags) override;
    TaGpuResult BeginPass(uint32_t pass) override;
    TaGpuResult CommitChanges() override;
    TaGpuResult EndPass() override
    {
        if (m_Pass < 0)
            return TA_GPU_ERR_INVALIDCALL;
        Record("EndPass");
        m_Pass = -1;
        return TA_GPU_OK;
    }
    TaGpuResult End() override;

    TaGpuResult OnLostDevice() override
    {
        Record("OnLostDevice");
        return TA_GPU_OK;
    }
    TaGpuResult OnResetDevice() override
    {
        // A new number: every program takes all of this effect's values again.
        m_Id = ProgramTable(*m_Device).NextEffect++;
        Record("OnResetDevice");
        return TA_GPU_OK;
    }

private:
    ~CEffect() override = default;

    struct SValue
    {
        std::vector<float> Floats;
        std::vector<int32_t> Ints;
        CTexture* Texture = nullptr;
        uint64_t Serial = 1;  // change number of the last set
    };
    // One declared program: the shared program and each parameter's uniform
    // handle in it (-1 when the compiler removed it or it is a texture).
    struct SProgramUse
    {
        SSharedProgram* Shared = nullptr;
        std::vector<int> Handles;
    };
    struct SSavedState
    {
        uint32_t Kind;  // 0 render state, 1 sampler state, 2 sampler texture, 3 program
        uint32_t Which, Type, Value;
        CObjectCore* Object;
    };

    void Record(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (!m_Device->IsRecording())
            return;
        char text[512];
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        m_Device->Record("Effect %s %s", m_Name.c_str(), text);
    }

    int FindTechnique(TaGpuEffectHandle handle) const
    {
        if (!handle)
            return -1;
        for (size_t i = 0; i < m_File.Techniques.size(); ++i)
            if (m_File.Techniques[i].Name.c_str() == handle)
                return int(i);
        for (size_t i = 0; i < m_File.Techniques.size(); ++i)
            if (m_File.Techniques[i].Name == handle)
                return int(i);
        return -1;
    }
    int FindParameter(TaGpuEffectHandle handle) const
    {
        if (!handle)
            return -1;
        for (size_t i = 0; i < m_File.Parameters.size(); ++i)
            if (m_File.Parameters[i].Name.c_str() == handle)
                return int(i);
        for (size_t i = 0; i < m_File.Parameters.size(); ++i)
            if (m_File.Parameters[i].Name == handle)
                return int(i);
        return -1;
    }

    TaGpuResult Changed(int p)
    {
        m_Values[p].Serial = ++m_Serial;
        if (m_Device->IsRecording())
            RecordValue(p);
        return TA_GPU_OK;
    }
    void RecordValue(int p)
    {
        const SValue& value = m_Values[p];
        std::string text;
        char number[32];
        if (value.Texture)
            text = " " + std::string(value.Texture->GetName());
        for (float f : value.Floats)
        {
            snprintf(number, sizeof(number), " %.9g", double(f));
            text += number;
        }
        for (int32_t i : value.Ints)
        {
            snprintf(number, sizeof(number), " %" PRId32, i);
            text += number;
        }
        if (text.size() > 400)
            text = text.substr(0, 400) + " ...";
        Record("Set %s =%s", m_File.Parameters[p].Name.c_str(), text.c_str());
    }

    // Uploads the parameters of the current pass's program that it has not
    // seen; pass constants win over the parameter's value until the caller
    // sets that parameter inside the pass.
    void Upload(bool beginning);
    bool BindTexture(const SGlfxSampler& sampler);

    CTaGpuDeviceBase* m_Device;
    std::string m_Name;
    uint32_t m_Refs = 1;
    uint64_t m_Id = 0;
    SGlfxFile m_File;
    std::vector<SValue> m_Values;
    std::vector<SProgramUse> m_Programs;
    int m_Technique = 0;
    bool m_Begun = false;
    bool m_SaveState = false;
    int m_Pass = -1;
    uint64_t m_Serial = 1;
    uint64_t m_PassSerial = 0;  // m_Serial at BeginPass
    std::vector<uint64_t> m_TextureBound;  // per sampler: the texture's change number it last bound
    std::vector<SSavedState> m_Saved;
};

bool CEffect::Load(const void* data, uint32_t size, std::string& error)
{
    if (!GlfxRead(data, size, m_File, error))
        return false;
    for (const SGlfxParameter& parameter : m_File.Parameters)
    {
        SValue value;
        value.Floats = parameter.Floats;
        value.Ints = parameter.Ints;
        m_Values.push_back(std::move(value));
    }
    SProgramTable& table = ProgramTable(*m_Device);
    m_Id = table.NextEffect++;
    for (const SGlfxProgram& program : m_File.Programs)
    {
        std::string vertex, pixel;
        GlfxStageTexts(m_File, program, vertex, pixel);
        std::string key = vertex + '\0' + pixel;
        std::unique_ptr<SSharedProgram>& shared = table.Programs[key];
        if (!shared || !shared->Program->IsLive())
        {
            ITaGpuProgram* made = nullptr;
            TTaString<char> errors;
            m_Device->m_LogProgramErrors = false;
            TaGpuResult result = m_Device->CreateProgram(vertex.c_str(), pixel.c_str(), &made, &errors);
            m_Device->m_LogProgramErrors = true;
            if (result != TA_GPU_OK)
            {
                table.Programs.erase(key);
                // The driver's message on the one line.
                std::string message = errors.GetText();
                for (char& c : message)
                    if (c == '\n' || c == '\r')
                        c = ' ';
                while (!message.empty() && message.back() == ' ')
                    message.pop_back();
                error = "program \"" + program.Name + "\" not built: " + message;
                return false;
            }
            shared = std::make_unique<SSharedProgram>();
            shared->Program = static_cast<CProgram*>(made);
        }
        SProgramUse use;
        use.Shared = shared.get();
        for (const SGlfxParameter& parameter : m_File.Parameters)
            use.Handles.push_back(parameter.Type == TA_GPU_FXTYPE_TEXTURE
                                      ? -1
                                      : use.Shared->Program->FindUniform(parameter.Name.c_str()));
        m_Programs.push_back(std::move(use));
    }
    m_TextureBound.assign(m_File.Samplers.size(), kNeverUploaded);
    return true;
}

TaGpuResult CEffect::Begin(uint32_t* passes, uint32_t flags)
{
    if (m_Begun)
        return TA_GPU_ERR_INVALIDCALL;
    const SGlfxTechnique& technique = m_File.Techniques[m_Technique];
    Record("Begin %s flags=0x%x", technique.Name.c_str(), flags);
    m_Begun = true;
    m_SaveState = (flags & TA_GPU_FX_DONOTSAVESTATE) == 0;
    m_Saved.clear();
    if (m_SaveState)
    {
        // What any pass sets: its render states, the samplers' states and
        // textures, and the program.
        auto saved = [&](uint32_t kind, uint32_t which, uint32_t type) {
            for (const SSavedState& s : m_Saved)
                if (s.Kind == kind && s.Which == which && s.Type == type)
                    return true;
            return false;
        };
        for (const SGlfxPass& pass : technique.Passes)
            for (const auto& state : pass.States)
                if (!saved(0, state.first, 0))
                {
                    uint32_t value = 0;
                    m_Device->GetRenderState(state.first, &value);
                    m_Saved.push_back({0, state.first, 0, value, nullptr});
                }
        for (const SGlfxSampler& sampler : m_File.Samplers)
        {
            for (const auto& state : sampler.States)
            {
                uint32_t value = 0;
                m_Device->GetSamplerState(sampler.Unit, state.first, &value);
                m_Saved.push_back({1, sampler.Unit, state.first, value, nullptr});
            }
            if (sampler.Texture >= 0)
                m_Saved.push_back({2, sampler.Unit, 0, 0, m_Device->m_Textures[SamplerSlot(sampler.Unit)]});
        }
        m_Saved.push_back({3, 0, 0, 0, m_Device->m_Program});
    }
    if (passes)
        *passes = uint32_t(technique.Passes.size());
    return TA_GPU_OK;
}

bool CEffect::BindTexture(const SGlfxSampler& sampler)
{
    const SValue& value = m_Values[sampler.Texture];
    if (!value.Texture || !value.Texture->IsLive() || value.Texture->m_Device != m_Device)
        return false;
    m_Device->SetTexture(sampler.Unit, value.Texture);
    return true;
}

TaGpuResult CEffect::BeginPass(uint32_t index)
{
    const SGlfxTechnique& technique = m_File.Techniques[m_Technique];
    if (!m_Begun || m_Pass >= 0 || index >= technique.Passes.size())
        return TA_GPU_ERR_INVALIDCALL;
    const SGlfxPass& pass = technique.Passes[index];
    Record("BeginPass %u", index);
    m_Pass = int(index);
    m_Device->SetProgram(m_Programs[pass.Program].Shared->Program);
    for (const auto& state : pass.States)
        m_Device->SetRenderState(state.first, state.second);
    for (size_t s = 0; s < m_File.Samplers.size(); ++s)
    {
        const SGlfxSampler& sampler = m_File.Samplers[s];
        for (const auto& state : sampler.States)
            m_Device->SetSamplerState(sampler.Unit, state.first, state.second);
        if (sampler.Texture >= 0 && BindTexture(sampler))
            m_TextureBound[s] = m_Values[sampler.Texture].Serial;
    }
    m_PassSerial = m_Serial;
    Upload(true);
    return TA_GPU_OK;
}

TaGpuResult CEffect::CommitChanges()
{
    if (m_Pass < 0)
        return TA_GPU_ERR_INVALIDCALL;
    Record("CommitChanges");
    for (size_t s = 0; s < m_File.Samplers.size(); ++s)
    {
        const SGlfxSampler& sampler = m_File.Samplers[s];
        if (sampler.Texture >= 0 && m_TextureBound[s] != m_Values[sampler.Texture].Serial && BindTexture(sampler))
            m_TextureBound[s] = m_Values[sampler.Texture].Serial;
    }
    Upload(false);
    return TA_GPU_OK;
}

void CEffect::Upload(bool beginning)
{
    const SGlfxPass& pass = m_File.Techniques[m_Technique].Passes[size_t(m_Pass)];
    SProgramUse& use = m_Programs[pass.Program];
    SSharedProgram& shared = *use.Shared;
    if (shared.Owner != m_Id)
    {
        shared.Owner = m_Id;
        shared.Uploaded.assign(m_File.Parameters.size(), kNeverUploaded);
    }
    for (size_t p = 0; p < m_File.Parameters.size(); ++p)
    {
        int handle = use.Handles[p];
        if (handle < 0)
            continue;
        const SValue& value = m_Values[p];
        const SGlfxConstant* constant = nullptr;
        for (const SGlfxConstant& c : pass.Constants)
            if (c.Parameter == p)
                constant = &c;
        if (constant)
        {
            // Until the caller sets the parameter inside this pass, the
            // pass's constant stands.
            if (beginning)
            {
                if (!constant->Floats.empty())
                    m_Device->SetProgramFloats(handle, constant->Floats.data(), uint32_t(constant->Floats.size()));
                else
                    m_Device->SetProgramInts(handle, constant->Ints.data(), uint32_t(constant->Ints.size()));
                shared.Uploaded[p] = kNeverUploaded;
                continue;
            }
            if (value.Serial <= m_PassSerial)
                continue;
        }
        else if (shared.Uploaded[p] == value.Serial)
            continue;
        if (!value.Floats.empty())
            m_Device->SetProgramFloats(handle, value.Floats.data(), uint32_t(value.Floats.size()));
        else
            m_Device->SetProgramInts(handle, value.Ints.data(), uint32_t(value.Ints.size()));
        shared.Uploaded[p] = value.Serial;
    }
}

TaGpuResult CEffect::End()
{
    if (!m_Begun)
        return TA_GPU_ERR_INVALIDCALL;
    Record("End");
    m_Pass = -1;
    m_Begun = false;
    // Back in the reverse order of saving.
    for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it)
    {
        switch (it->Kind)
        {
        case 0: m_Device->SetRenderState(it->Which, it->Value); break;
        case 1: m_Device->SetSamplerState(it->Which, it->Type, it->Value); break;
        case 2:
            m_Device->SetTexture(it->Which, it->Object && it->Object->IsLive()
                                                ? static_cast<CTexture*>(it->Object)
                                                : nullptr);
            break;
        default:
            m_Device->SetProgram(it->Object && it->Object->IsLive() ? static_cast<CProgram*>(it->Object) : nullptr);
            break;
        }
    }
    m_Saved.clear();
    return TA_GPU_OK;
}

}  // namespace effect_impl
}  // namespace ta_gpu

TaGpuResult TaGpuCreateEffect(ITaGpuDevice* device, const void* data, uint32_t size, const char* name,
                              ITaGpuEffect** effect, TTaString<char>* errors)
{
    if (!effect)
        return TA_GPU_ERR_INVALIDCALL;
    *effect = nullptr;
    const char* effectName = name && *name ? name : "(unnamed)";
    // Both back-ends derive from the shared device.
    auto* base = dynamic_cast<ta_gpu::CTaGpuDeviceBase*>(device);
    std::string error;
    ta_gpu::effect_impl::CEffect* made = nullptr;
    if (!base)
        error = "no device";
    else
    {
        made = new ta_gpu::effect_impl::CEffect(base, effectName);
        if (!made->Load(data, size, error))
        {
            made->Release();
            made = nullptr;
        }
    }
    if (!made)
    {
        std::string line = std::string("Effect \"") + effectName + "\" not loaded: " + error;
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, TTaString<char>(line.c_str()));
        if (errors)
            *errors = line.c_str();
        return TA_GPU_ERR_INVALIDCALL;
    }
    if (base->IsRecording())
        base->Record("CreateEffect %s", effectName);
    *effect = made;
    return TA_GPU_OK;
}

uint32_t TaGpuEffectProgramCount(ITaGpuDevice* device)
{
    auto* base = dynamic_cast<ta_gpu::CTaGpuDeviceBase*>(device);
    if (!base || !base->m_EffectPrograms)
        return 0;
    return uint32_t(ta_gpu::effect_impl::ProgramTable(*base).Programs.size());
}
