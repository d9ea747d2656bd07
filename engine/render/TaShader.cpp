#include "render/TaShader.h"

CTaShader::CTaShader(const CTaIdentifier& id) : m_Identifier(id) {}

CTaShader::~CTaShader() { ReleaseResource(); }

void CTaShader::ReleaseResource()
{
    if (m_pEffect)
    {
        m_pEffect->Release();
        m_pEffect = nullptr;
    }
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

int CTaShader::Begin()
{
    uint32_t passes = 0;
    if (m_pEffect)
        m_pEffect->Begin(&passes, 0);
    return int(passes);
}

void CTaShader::BeginPass(int index)
{
    if (m_pEffect)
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

void CTaShaderManager::AddShader(CTaShader* shader)
{
    if (shader)
        m_Shaders.Add(shader);
}

void CTaShaderManager::RemoveShader(CTaShader* shader) { m_Shaders.Remove(shader); }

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
