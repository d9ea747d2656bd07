#include "objects/TaObjectKind.h"

#include "scene/TaMovable.h"

#include <cstdio>
#include <vector>

bool STaObjectKind::ReadsNode(const CTaScriptTreeNode* node) const
{
    if (!node)
        return false;
    const TAID* id = TAID::GetSingleton();
    for (int i = 0; i < MAX_NODE_NAMES && nodeNamesRead[i]; ++i)
    {
        if (node->GetIdentifier() == id->*nodeNamesRead[i])
            return true;
    }
    return false;
}

const CTaIdentifier& STaObjectKind::WrittenNodeName(const CTaManaged* object) const
{
    if (nodeNameWritten)
        return TAID::GetSingleton()->*nodeNameWritten;
    return object->GetTypeIdentifier();
}

TTaString<char> TaFormatAutoName(const char* format, const char* prefix, int counter)
{
    // Prefixes are short literals of the kinds; the counter adds at most 11
    // characters. A longer text is measured first rather than cut.
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof(buffer), format, prefix, counter);
    if (length < 0)
        return TTaString<char>();
    if (length < static_cast<int>(sizeof(buffer)))
        return TTaString<char>(buffer);
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), format, prefix, counter);
    return TTaString<char>(text.data());
}

CTaIdentifier TaFindFreeAutoName(const CTaPooledObjectManager& manager, const CTaIdentifier& pool,
                                 const char* format, const char* prefix)
{
    for (int counter = 1;; ++counter)
    {
        const CTaIdentifier name(TaFormatAutoName(format, prefix, counter));
        if (!manager.FindObject(pool, name))
            return name;
    }
}

void TaAttachToPrefab(CTaMovable* object, const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    TTaString<char> prefabName;
    if (!node || !node->GetAttributeValueAsString(id->prefab, prefabName) || prefabName.IsEmpty())
        return;
    CTaPooledObjectManager* prefabs = CTaPooledObjectManagerManager::GetInstance()->FindManager(id->prefab_manager);
    if (!prefabs)
        return;
    CTaMovable* instance =
        dynamic_cast<CTaMovable*>(prefabs->FindObject(object->GetPoolIdentifier(), CTaIdentifier(prefabName)));
    if (instance)
        instance->AddChild(object, true);
}

CTaLayer* TaDefaultLayer()
{
    return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
}
