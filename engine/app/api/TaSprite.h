// TaSprite and TaDrawer: the game API of sprites (of a sprite library, or
// made here from raw pixels or from a drawer's canvas) and of drawers, render
// textures game code clears and draws textures into. A TaSprite* is the
// address of a CTaSprite, a TaDrawer* that of a CTaDrawer. Sprites made here,
// and their textures, stay allocated until the process ends (Destroy only
// unloads the texture). Static functions only. Main thread only.
#pragma once

#include "app/api/TaHandle.h"
#include "core/TaIdentifier.h"
#include "math/TaColor.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"

class CTaDrawer;
class CTaSprite;

struct TaDrawer;

struct TaSprite
{
    // The sprite of that library; null when either is missing.
    static TaSprite* Find(const CTaIdentifier& library, const CTaIdentifier& sprite);
    // A sprite over a new texture of width × height 32-bit ARGB pixels, of the
    // texture's size (0 × 0 when the texture could not be made).
    static TaSprite* Create(unsigned width, unsigned height, void* pixels);
    // A sprite over the drawer's canvas, of its size.
    static TaSprite* Create(TaDrawer* drawer);
    // Unloads the sprite's texture when it has one; the sprite stays.
    static void Destroy(TaSprite* sprite);
};

struct TaDrawer
{
    // A new drawer with a canvas of width × height.
    static TaDrawer* Create(unsigned width, unsigned height);
    static void Clear(TaDrawer* drawer, const CTaRGBA<float>& colour);
    // Draws the texture manager's texture of that name at the canvas position
    // (origin at the centre), scaled and tinted; nothing when it is unknown.
    static void Draw(TaDrawer* drawer, const CTaIdentifier& texture, const CTaVector2& position,
                     const CTaVector3& scale, const CTaRGBA<float>& colour);
    // Nothing for null; else the canvas is released and the drawer deleted.
    static void Destroy(TaDrawer* drawer);
    // Does nothing.
    static void Print(TaDrawer* drawer, unsigned char* buffer, int width, int height);
};

TA_API_HANDLE(TaSprite, CTaSprite)
TA_API_HANDLE(TaDrawer, CTaDrawer)
