/*
 * Wraps one GPU effect per shader resource and keeps the registry from which shaders are looked up
 * by identifier. Shaders are registered unloaded; FindShader loads one on request, after which its
 * setters fill in parameter values and Begin, BeginPass, EndPass and End bracket the drawing, in
 * that order. These methods share the single pointer m_pEffect, which stays null until a load
 * succeeds, so they test it before use and otherwise do nothing. Values changed between BeginPass
 * and EndPass need CommitChanges before the draw that should see them.
 */
#include "render/TaShader.h"

#include <cstdlib>
#include <cstring>

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFile.h"
#include "files/TaFileHandle.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "render/TaBaseTexture.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"

// ---------------------------------------------------------------------------
// CTaShader

CTaShader::CTaShader(const CTaIdentifier& id)
    : CTaResource(id, TAID::GetSingleton()->resource_type_shader, e_status_unloaded),
      m_bStandard(id == CTaIdentifier("standard.fx"))
{
}

// Inside a destructor the virtual call resolves to this class's own ReleaseResource, so the
// effect's reference is given up before the base part goes.
CTaShader::~CTaShader() { ReleaseResource(); }

bool CTaShader::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    if (!handle)
        return false;
    CTaFile file(handle);
    int size = 0;
    void* data = file.ReadEntireFile(size);
    // An empty file may still come with a buffer, so it is freed here too; free accepts null. An
    // effect from an earlier load is still untouched at this point.
    if (!data || size <= 0)
    {
        free(data);
        return false;
    }
    // The old effect goes only once the new text has been read. It must go before the creation
    // below, which writes over m_pEffect and would lose the reference.
    ReleaseResource();
    ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice();
    const TTaString<char> name = GetNameText(GetIdentifier());
    // Without a device the result is set to an error, so that case takes the same failure path as
    // text that does not build.
    TaGpuResult result = device ? TaGpuCreateEffect(device, data, uint32_t(size), name.GetText(), &m_pEffect, nullptr)
                                : TA_GPU_ERR_INVALIDCALL;
    free(data);
    if (result != TA_GPU_OK || !m_pEffect)
    {
        // Leaves the pointer null, the state that the other methods read as "no effect".
        m_pEffect = nullptr;
        return false;
    }
    STaGpuEffectDesc desc = {};
    m_pEffect->GetDesc(&desc);
    for (uint32_t technique = 0; technique < desc.Techniques; ++technique)
    {
        // One failing technique discards the whole effect: if the second of three fails, the third
        // is not checked and the shader ends up without an effect.
        if (m_pEffect->ValidateTechnique(m_pEffect->GetTechnique(technique)) != TA_GPU_OK)
        {
            ReleaseResource();
            return false;
        }
    }
    return true;
}

void CTaShader::ReleaseResource()
{
    if (m_pEffect)
    {
        // Gives back the one reference held. Clearing the pointer afterwards lets this run again,
        // as it does when a released shader is destroyed.
        m_pEffect->Release();
        m_pEffect = nullptr;
    }
}

void CTaShader::GetResourceMemoryUsage(int& ram, int& vram) const
{
    ram = 0;
    vram = 0;
}

void CTaShader::OnDeviceLost()
{
    if (m_pEffect)
        m_pEffect->OnLostDevice();
}

void CTaShader::OnDeviceReset()
{
    if (m_pEffect)
        m_pEffect->OnResetDevice();
}

const char* CTaShader::GetParameterHandle(const char* name, EShaderStage) const
{
    return m_pEffect && name ? m_pEffect->GetParameterByName(nullptr, name) : nullptr;
}

const char* CTaShader::GetTechniqueHandle(const char* name) const
{
    return m_pEffect && name ? m_pEffect->GetTechniqueByName(name) : nullptr;
}

const char* CTaShader::GetTechniqueByIndex(unsigned index) const
{
    return m_pEffect ? m_pEffect->GetTechnique(index) : nullptr;
}

// As in the other setters, a value set while there is no effect is dropped, not kept for a later
// load.
void CTaShader::SetBool(const char* handle, int value)
{
    if (m_pEffect)
        m_pEffect->SetBool(handle, value);
}

void CTaShader::SetBoolArray(const char* handle, const int* values, int count)
{
    // The count must be tested before the cast: -1 would become 4294967295 as a uint32_t. The
    // other array setters rely on the same test.
    if (m_pEffect && values && count > 0)
        m_pEffect->SetBoolArray(handle, values, uint32_t(count));
}

void CTaShader::SetInt(const char* handle, int value)
{
    if (m_pEffect)
        m_pEffect->SetInt(handle, value);
}

void CTaShader::SetIntArray(const char* handle, const int* values, int count)
{
    if (m_pEffect && values && count > 0)
        m_pEffect->SetIntArray(handle, values, uint32_t(count));
}

void CTaShader::SetFloat(const char* handle, float value)
{
    if (m_pEffect)
        m_pEffect->SetFloat(handle, value);
}

void CTaShader::SetFloatArray(const char* handle, const float* values, int count)
{
    if (m_pEffect && values && count > 0)
        m_pEffect->SetFloatArray(handle, values, uint32_t(count));
}

void CTaShader::SetVector(const char* handle, const CTaVector4& value)
{
    const float v[4] = {value.x, value.y, value.z, value.w};
    if (m_pEffect)
        m_pEffect->SetVector(handle, v);
}

void CTaShader::SetVector(const char* handle, const CTaRGBA<float>& value)
{
    // Colours go into the vector in the order r, g, b, a, so red lands in x and alpha in w.
    const float v[4] = {value.r, value.g, value.b, value.a};
    if (m_pEffect)
        m_pEffect->SetVector(handle, v);
}

// Two- and three-component values are for parameters of that size: the
// components past them are 0.
void CTaShader::SetVector(const char* handle, const CTaVector3& value)
{
    const float v[4] = {value.x, value.y, value.z, 0.0f};
    if (m_pEffect)
        m_pEffect->SetVector(handle, v);
}

void CTaShader::SetVector(const char* handle, const CTaRGB<float>& value)
{
    const float v[4] = {value.r, value.g, value.b, 0.0f};
    if (m_pEffect)
        m_pEffect->SetVector(handle, v);
}

void CTaShader::SetVector(const char* handle, const CTaVector2& value)
{
    const float v[4] = {value.x, value.y, 0.0f, 0.0f};
    if (m_pEffect)
        m_pEffect->SetVector(handle, v);
}

void CTaShader::SetVectorArray(const char* handle, const CTaVector4* values, int count)
{
    // Returning early also keeps a zero or negative count away from the allocation size below.
    if (!m_pEffect || !values || count <= 0)
        return;
    // Flattens the vectors to four consecutive floats each: three vectors take 12 floats, and the
    // last one starts at index 8. The buffer is needed only for the duration of the call, since
    // the effect keeps its own parameter values.
    float* floats = new float[size_t(count) * 4];
    for (int i = 0; i < count; ++i)
    {
        floats[i * 4 + 0] = values[i].x;
        floats[i * 4 + 1] = values[i].y;
        floats[i * 4 + 2] = values[i].z;
        floats[i * 4 + 3] = values[i].w;
    }
    m_pEffect->SetVectorArray(handle, floats, uint32_t(count));
    delete[] floats;
}

void CTaShader::SetMatrix(const char* handle, const CTaMatrix44* matrix)
{
    if (m_pEffect && matrix)
        m_pEffect->SetMatrix(handle, matrix->m);
}

void CTaShader::SetMatrixArray(const char*, const CTaMatrix44*, int) {}
void CTaShader::SetMatrixTransposeArray(const char*, const CTaMatrix44*, int) {}
void CTaShader::SetMatrixTranspose(const char*, const CTaMatrix44*) {}

void CTaShader::SetTextureRef(const char* handle, ITaGpuTexture* texture, bool)
{
    if (m_pEffect && texture)
        m_pEffect->SetTexture(handle, texture);
}

void CTaShader::SetTextureRef(const char* handle, ITaGpuTexture* texture) { SetTextureRef(handle, texture, false); }

void CTaShader::SetTextureRef(const char* handle, CTaBaseTexture* texture)
{
    // A null wrapper is passed on as a null texture, which the overload above ignores, so the
    // parameter keeps its previous texture.
    SetTextureRef(handle, texture ? texture->GetTextureRef() : nullptr, false);
}

void CTaShader::SetTechnique(const char* handle)
{
    if (m_pEffect)
        m_pEffect->SetTechnique(handle);
}

int CTaShader::Begin()
{
    uint32_t passes = 0;
    // A Begin that fails also reports 0 passes, so a caller looping over the passes draws nothing.
    if (m_pEffect && m_pEffect->Begin(&passes, 0) != TA_GPU_OK)
        passes = 0;
    return int(passes);
}

void CTaShader::BeginPass(int index)
{
    // A negative index is ignored, because the cast would turn it into a huge pass number. The
    // upper bound is the count returned by Begin and is not checked here.
    if (m_pEffect && index >= 0)
        m_pEffect->BeginPass(uint32_t(index));
}

void CTaShader::EndPass()
{
    if (m_pEffect)
        m_pEffect->EndPass();
}

void CTaShader::End()
{
    if (m_pEffect)
        m_pEffect->End();
}

void CTaShader::CommitChangesInternal()
{
    if (m_pEffect)
        m_pEffect->CommitChanges();
}

void CTaShader::CommitChanges()
{
    // The screen variables are set first so that the commit uploads them together with the
    // caller's changes.
    SetDefaultVariables();
    CommitChangesInternal();
}

void CTaShader::SetDefaultVariables()
{
    if (!m_pEffect)
        return;
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    const float w = float(window->GetWidth()), h = float(window->GetHeight());
    const struct
    {
        // For a 1920 by 1080 window the four values are 1920, 1080, 960 and 540.
        const char* Name;
        float Value;
    } scalars[] = {{"SCREENW", w}, {"SCREENH", h}, {"HALFSCREENW", w * 0.5f}, {"HALFSCREENH", h * 0.5f}};
    // Handles are looked up by name on every call, so nothing cached has to be renewed after a
    // reload. A name the effect does not declare gives a null handle and is skipped.
    for (const auto& s : scalars)
        if (TaGpuEffectHandle handle = m_pEffect->GetParameterByName(nullptr, s.Name))
            m_pEffect->SetFloat(handle, s.Value);
    if (TaGpuEffectHandle handle = m_pEffect->GetParameterByName(nullptr, "SCREEN_SIZE"))
    {
        const float size[4] = {w, h, 1.0f / w, 1.0f / h};
        m_pEffect->SetVector(handle, size);
    }
}

// ---------------------------------------------------------------------------
// CTaShaderManager

void CTaShaderManager::Initialize(const TTaString<char>& shaderFolder, const TTaString<char>& bigFilePath, bool)
{
    (void)bigFilePath;
    // The identifier is set first, so the manager already bears it when it is registered.
    SetIdentifier(TAID::GetSingleton()->resource_type_shader);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    ScanForFileType(shaderFolder, "fxb");
}

CTaShader* CTaShaderManager::CreateEmptyObject(const TTaString<char>& fileName)
{
    // The compiled file's extension is replaced, so "entity_standard.fxb" becomes
    // "entity_standard.fx". Look-ups must use that form, as the fallback in FindShader does.
    const TTaString<char> name = CTaFilePath(fileName, false).getFileName();
    return new CTaShader(CTaIdentifier(name + ".fx"));
}

CTaShader* CTaShaderManager::FindShader(const CTaIdentifier& id)
{
    if (CTaShader* shader = FindExist(id))
    {
        // A loaded shader returns without having its screen variables set again; CommitChanges
        // refreshes those while drawing.
        if (shader->GetStatus() == CTaResource::e_status_loaded)
            return shader;
        shader = Find(id);
        if (shader)
            shader->SetDefaultVariables();
        return shader;
    }
    const TTaString<char> text = CTaResource::GetNameText(id);
    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Missing shader: %s", text.GetText());
    // The 7 is the length of "entity_", so only the prefix is compared.
    if (strncmp(text.GetText(), "entity_", 7) != 0)
        return nullptr;
    // The fallback is fetched through Find, not FindShader, so a missing fallback gives null
    // instead of recursing.
    CTaShader* fallback = Find(CTaIdentifier("entity_standard.fx"));
    if (fallback)
        fallback->SetDefaultVariables();
    return fallback;
}

void CTaShaderManager::OnDeviceLost()
{
    for (int index = 0; index < GetShaderCount(); ++index)
        if (CTaShader* shader = GetShader(index))
            shader->OnDeviceLost();
}

void CTaShaderManager::OnDeviceReset()
{
    for (int index = 0; index < GetShaderCount(); ++index)
        if (CTaShader* shader = GetShader(index))
            shader->OnDeviceReset();
}
