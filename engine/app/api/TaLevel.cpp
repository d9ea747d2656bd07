/*
 * Finds a data set in the running level by searching the level manager's list, while the load and
 * release calls do nothing.
 */
#include "app/api/TaLevel.h"

#include "app/api/TaDataSet.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"

TaDataSet* TaLevel::FindDataSet(const CTaIdentifier&, const CTaIdentifier& dataSet)
{
    const CTaLevelManager* levels = CTaLevelManager::GetInstance();
    const CTaLevel* current = levels->GetEditorLevel();
    if (!current)
        return nullptr;
    for (int i = 0; i < levels->GetLevelCount(); ++i)
    {
        const CTaLevel* level = levels->GetLevel(i);
        // Levels are matched by identifier, not by address, and a match in another state is passed
        // over.
        if (level->GetIdentifier() != current->GetIdentifier())
            continue;
        // The first match in either state decides: if it lacks the data set, later levels are not
        // tried.
        if (level->GetStatus() == CTaResource::e_status_loading || level->GetStatus() == CTaResource::e_status_loaded)
            return TaToHandle(level->FindDataSet(dataSet));
    }
    return nullptr;
}

bool TaLevel::Load(const CTaIdentifier&) { return false; }

bool TaLevel::LoadFromURL(const TTaString<char>&, const TTaString<char>&) { return false; }

void TaLevel::Release() {}
