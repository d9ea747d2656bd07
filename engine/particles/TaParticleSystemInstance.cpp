#include "particles/TaParticleSystemInstance.h"

#include "scene/TaAttachManager.h"

void CTaParticleSystemInstance::Release()
{
    if (CTaAttachManager::IsInstanced())
        CTaAttachManager::GetInstance()->DetachFromEntityBone(this);
    CTaLayerObject::Release();
}
