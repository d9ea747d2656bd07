#include "particles/TaSpecialEffectRibbonTrail.h"

#include "scene/TaAttachManager.h"

void CTaSpecialEffectRibbonTrail::Release()
{
    if (CTaAttachManager::IsInstanced())
        CTaAttachManager::GetInstance()->DetachFromEntityBone(this);
}
