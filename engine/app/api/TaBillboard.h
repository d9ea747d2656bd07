// TaBillboard: the game API of billboards: find and list (billboards are
// neither made nor destroyed through the API); the type and facing names. A
// TaBillboard* is the billboard's CTaObject address. Static functions only.
// Main thread only.
#pragma once

#include "app/api/TaObject.h"
#include "objects/TaBillboard.h"
#include "objects/TaBillboardManager.h"

struct TaBillboard : TaObject
{
    // "texture" 0, "text" 1.
    using EBillboardType = CTaBillboard::EBillboardType;
    // "plane" 0, "x_minus" 1 ... "z_plus" 6.
    using EBillboardFacing = CTaBillboard::EBillboardFacing;
    static TaBillboard* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static void GetBillboardArray(const CTaIdentifier& pool, CTaArray<TaBillboard*>& out);

    static void SetSize(TaBillboard* billboard, const CTaVector2& size);
    static const CTaVector2& GetSize(TaBillboard* billboard);
    static void SetBlendNone(TaBillboard* billboard);
    static void SetBlendAdd(TaBillboard* billboard);
    static void SetBlendAlpha(TaBillboard* billboard);
    static void SetBlendAlphaAdd(TaBillboard* billboard);
    static void SetBlendSub(TaBillboard* billboard);
    // Drawn in depth order among the layer's sorted billboards.
    static void SetZSorted(TaBillboard* billboard, bool zSorted);
    static bool IsZSorted(TaBillboard* billboard);
};

TA_API_OBJECT_HANDLE(TaBillboard, CTaBillboard)
