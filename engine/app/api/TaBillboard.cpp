#include "app/api/TaBillboard.h"

TaBillboard* TaBillboard::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaBillboardManager, CTaBillboard, TaBillboard>(pool, name);
}

void TaBillboard::GetBillboardArray(const CTaIdentifier& pool, CTaArray<TaBillboard*>& out) { TaApiList<CTaBillboardManager, CTaBillboard>(pool, out); }
