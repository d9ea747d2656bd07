/*
 * Owns the cutscenes it creates in a plain list and looks them up by a linear search over their
 * identifiers.
 */
#include "animation/TaCutscene.h"

#include <cstdio>

CTaCutsceneManager::~CTaCutsceneManager()
{
    Release();
    m_cutscenes.Deallocate();
}

CTaCutscene* CTaCutsceneManager::CreateCutscene(const CTaIdentifier& identifier)
{
    CTaCutscene* cutscene = new CTaCutscene(identifier);
    m_cutscenes.Add(cutscene);
    return cutscene;
}

CTaCutscene* CTaCutsceneManager::CreateCutsceneAutoName()
{
    char name[64];
    for (int32_t n = 1;; ++n)
    {
        // An empty list gives "cutscene_auto001"; if 001 and 003 are taken, the next name is 002,
        // so gaps left by destroyed cutscenes are filled.
        std::snprintf(name, sizeof(name), "%s%03d", GetNamePrefix(), n);
        if (!FindCutscene(name))
            return CreateCutscene(CTaIdentifier(name));
    }
}

CTaCutscene* CTaCutsceneManager::FindCutscene(const char* name) const
{
    const CTaIdentifier identifier(name);
    for (int32_t i = 0; i < m_cutscenes.GetCount(); ++i)
    {
        if (m_cutscenes[i]->GetIdentifier() == identifier)
            return m_cutscenes[i];
    }
    return nullptr;
}

CTaArray<CTaIdentifier>* CTaCutsceneManager::GetCutsceneNameArray() const
{
    auto* names = new CTaArray<CTaIdentifier>();
    for (int32_t i = 0; i < m_cutscenes.GetCount(); ++i)
        names->Add(m_cutscenes[i]->GetIdentifier());
    return names;
}

void CTaCutsceneManager::DestroyCutscene(CTaCutscene* cutscene)
{
    if (!cutscene)
        return;
    // Unlisted before deletion, so the list does not keep a dangling pointer that Release would
    // delete again.
    m_cutscenes.Remove(cutscene);
    delete cutscene;
}

void CTaCutsceneManager::Release()
{
    m_cutscenes.DeleteAll();
}
