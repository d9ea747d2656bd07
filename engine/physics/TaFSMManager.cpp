/*
 * Makes, advances and deletes a list of machines, having each one delete its states before it is
 * deleted itself.
 */
#include "physics/TaFSMManager.h"

#include "physics/TaFSM.h"

CTaFSMManager::~CTaFSMManager()
{
    Release();
}

CTaFSM* CTaFSMManager::CreateFSM()
{
    CTaFSM* machine = new CTaFSM();
    m_aFSMs.Add(machine);
    return machine;
}

void CTaFSMManager::Update(float elapsed)
{
    // The count is read again on each pass, so a machine created during an update is advanced in
    // the same call.
    for (int i = 0; i < m_aFSMs.GetCount(); ++i)
    {
        if (m_aFSMs[i])
            m_aFSMs[i]->Update(elapsed);
    }
}

void CTaFSMManager::Release()
{
    for (int i = 0; i < m_aFSMs.GetCount(); ++i)
    {
        if (m_aFSMs[i])
            m_aFSMs[i]->Release();
    }
    m_aFSMs.DeleteAll();
}
