#include "app/api/TaLayer.h"

#include "scene/TaLayerManager.h"

TaLayer* TaLayer::Find(const CTaIdentifier& layer)
{
    return TaToHandle(CTaLayerManager::GetInstance()->FindLayer(layer));
}
