#include "particles/TaParticleSystemInstanceManager.h"

#include "render/TaDisplayWindow.h"
#include "render/TaFullScreenEffectHeatHaze.h"

CTaParticleSystemInstanceManager::~CTaParticleSystemInstanceManager() { OnPostRelease(); }

void CTaParticleSystemInstanceManager::OnPreInitialize()
{
    OnPostRelease();
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    m_pHeatHaze = new CTaFullScreenEffectHeatHaze();
    m_pHeatHaze->Initialize(int(window->GetWidth()), int(window->GetHeight()));
}

void CTaParticleSystemInstanceManager::OnPostRelease()
{
    if (!m_pHeatHaze)
        return;
    m_pHeatHaze->Release();
    delete m_pHeatHaze;
    m_pHeatHaze = nullptr;
}

void CTaParticleSystemInstanceManager::BeginHeatHaze()
{
    if (m_pHeatHaze)
        m_pHeatHaze->BeginRender();
}

void CTaParticleSystemInstanceManager::EndHeatHaze()
{
    if (m_pHeatHaze)
        m_pHeatHaze->EndRender();
}
