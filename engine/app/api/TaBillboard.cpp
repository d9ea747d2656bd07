/*
 * Forwards billboard calls from the game to the engine: TaToEngine turns the handle back into its
 * CTaBillboard, and one method of that object does the work. Finding and listing go through the
 * shared templates with CTaBillboardManager instead. No state is kept here, and the setters and
 * getters use the handle untested, so it must name a live billboard.
 */
#include "app/api/TaBillboard.h"

TaBillboard* TaBillboard::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaBillboardManager, CTaBillboard, TaBillboard>(pool, name);
}

void TaBillboard::GetBillboardArray(const CTaIdentifier& pool, CTaArray<TaBillboard*>& out) { TaApiList<CTaBillboardManager, CTaBillboard>(pool, out); }

void TaBillboard::SetSize(TaBillboard* billboard, const CTaVector2& size) { TaToEngine(billboard)->SetSize(size); }
const CTaVector2& TaBillboard::GetSize(TaBillboard* billboard) { return TaToEngine(billboard)->GetSize(); }

void TaBillboard::SetBlendNone(TaBillboard* billboard)
{
    // The five blend setters differ only in this constant, so a new mode needs its own function of
    // the same form.
    TaToEngine(billboard)->SetBlendFunction(EBlendFunction(EBlendFunction::e_blend_function_none));
}

void TaBillboard::SetBlendAdd(TaBillboard* billboard)
{
    TaToEngine(billboard)->SetBlendFunction(EBlendFunction(EBlendFunction::e_blend_function_additive));
}

void TaBillboard::SetBlendAlpha(TaBillboard* billboard)
{
    TaToEngine(billboard)->SetBlendFunction(EBlendFunction(EBlendFunction::e_blend_function_alpha));
}

void TaBillboard::SetBlendAlphaAdd(TaBillboard* billboard)
{
    TaToEngine(billboard)->SetBlendFunction(EBlendFunction(EBlendFunction::e_blend_function_alpha_add));
}

void TaBillboard::SetBlendSub(TaBillboard* billboard)
{
    TaToEngine(billboard)->SetBlendFunction(EBlendFunction(EBlendFunction::e_blend_function_sub));
}

void TaBillboard::SetZSorted(TaBillboard* billboard, bool zSorted) { TaToEngine(billboard)->SetZSorted(zSorted); }
bool TaBillboard::IsZSorted(TaBillboard* billboard) { return TaToEngine(billboard)->IsZSorted(); }
