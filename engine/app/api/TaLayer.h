// TaLayer: the game API of layers, as far as the other structures need it:
// finding a layer by name. A TaLayer* is the address of the layer manager's
// layer (no level object). Static functions only. Main thread only.
#pragma once

#include "app/api/TaHandle.h"
#include "core/TaIdentifier.h"

class CTaLayer;

struct TaLayer
{
    // The layer of that name; null when there is none.
    static TaLayer* Find(const CTaIdentifier& layer);
};

TA_API_HANDLE(TaLayer, CTaLayer)
