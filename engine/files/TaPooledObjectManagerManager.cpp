#include "files/TaPooledObjectManagerManager.h"

#include "core/TaId.h"
#include "files/TaPooledObjectManager.h"

#include <cstdio>
#include <string>

CTaPooledObjectManagerManager::CTaPooledObjectManagerManager()
    : m_topPoolIdentifier(TAID::GetSingleton()->global)
{
}

CTaPooledObjectManagerManager::~CTaPooledObjectManagerManager() = default;

void CTaPooledObjectManagerManager::AddManager(CTaPooledObjectManager* manager)
{
    if (manager)
        m_managers.Add(manager);
}

void CTaPooledObjectManagerManager::RemoveManager(CTaPooledObjectManager* manager)
{
    if (manager)
        m_managers.Remove(manager);
}

void CTaPooledObjectManagerManager::DestroyManager(CTaPooledObjectManager* manager)
{
    if (!manager)
        return;
    RemoveManager(manager);
    manager->Release();
}

void CTaPooledObjectManagerManager::Release()
{
    m_managers.SetCount(0);
}

CTaPooledObjectManager* CTaPooledObjectManagerManager::FindManager(const CTaIdentifier& identifier) const
{
    for (CTaPooledObjectManager* manager : m_managers)
    {
        if (manager->GetIdentifier() == identifier)
            return manager;
    }
    return nullptr;
}

CTaPooledObjectManager* CTaPooledObjectManagerManager::FindManagerByObjectType(const CTaIdentifier& type) const
{
    for (CTaPooledObjectManager* manager : m_managers)
    {
        if (manager->GetManagedTypeIdentifier() == type)
            return manager;
    }
    return nullptr;
}

CTaManaged* CTaPooledObjectManagerManager::FindObject(const CTaIdentifier& pool, const CTaIdentifier& object) const
{
    for (CTaPooledObjectManager* manager : m_managers)
    {
        if (CTaManaged* found = manager->FindObject(pool, object))
            return found;
    }
    return nullptr;
}

CTaArray<CTaIdentifier> CTaPooledObjectManagerManager::GetAllObjectIdentifierArray() const
{
    CTaArray<CTaIdentifier> all;
    for (CTaPooledObjectManager* manager : m_managers)
    {
        const CTaArray<CTaIdentifier> identifiers = manager->GetObjectIdentifierArray();
        for (const CTaIdentifier& identifier : identifiers)
            all.Add(identifier);
    }
    return all;
}

void CTaPooledObjectManagerManager::SaveVariables()
{
    for (int32_t i = 0; i < m_managers.GetCount(); ++i)
        m_managers[i]->SaveVariables();
}

void CTaPooledObjectManagerManager::ResetVariables()
{
    for (int32_t i = 0; i < m_managers.GetCount(); ++i)
        m_managers[i]->ResetVariables();
}

CTaIdentifier CTaPooledObjectManagerManager::GenerateIdentifierSuffix(const CTaIdentifier& base) const
{
    const char* text = base.GetName() ? base.GetName() : "";
    constexpr int kNameBufferSize = 256;
    for (int32_t n = 1; n < INT32_MAX; ++n)
    {
        char buffer[kNameBufferSize];
        const int length = std::snprintf(buffer, sizeof(buffer), "%s_%03d", text, n);
        CTaIdentifier candidate;
        if (length >= 0 && length < kNameBufferSize)
        {
            candidate.Set(buffer);
        }
        else
        {
            char suffix[16];
            std::snprintf(suffix, sizeof(suffix), "_%03d", n);
            candidate.Set((std::string(text) + suffix).c_str());
        }
        if (!FindObject(m_topPoolIdentifier, candidate))
            return candidate;
    }
    return CTaIdentifier();
}
