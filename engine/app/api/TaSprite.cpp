#include "app/api/TaSprite.h"

#include "objects/TaSprite.h"
#include "objects/TaSpriteLibrary.h"
#include "objects/TaSpriteManager.h"
#include "render/TaDrawer.h"
#include "render/TaRenderTexture.h"
#include "render/TaTexture.h"

#include <memory>
#include <vector>

namespace
{
// What Create makes, freed when the process ends: Destroy only unloads the
// texture, and game code may still hold the sprite.
struct SCreated
{
    // A texture still loaded then keeps its image: the display device is gone
    // by then, and the base-texture manager leaves every image it made to the
    // end of the process in the same way.
    ~SCreated()
    {
        for (std::unique_ptr<CTaTexture>& texture : textures)
            if (texture->GetBaseTexture())
                static_cast<void>(texture.release());
    }

    std::vector<std::unique_ptr<CTaSprite>> sprites;
    std::vector<std::unique_ptr<CTaTexture>> textures;
};

SCreated& Created()
{
    static SCreated created;
    return created;
}

CTaSprite* NewSprite()
{
    Created().sprites.push_back(std::make_unique<CTaSprite>());
    return Created().sprites.back().get();
}
} // namespace

TaSprite* TaSprite::Find(const CTaIdentifier& library, const CTaIdentifier& sprite)
{
    CTaSpriteLibrary* found = CTaSpriteManager::GetInstance()->FindSpriteLibrary(library);
    return found ? TaToHandle(found->FindSprite(sprite)) : nullptr;
}

TaSprite* TaSprite::Create(unsigned width, unsigned height, void* pixels)
{
    Created().textures.push_back(std::make_unique<CTaTexture>(CTaIdentifier("texture_created_from_sdk")));
    CTaTexture* texture = Created().textures.back().get();
    texture->LoadFromMemory(width, height, pixels);
    CTaSprite* sprite = NewSprite();
    // The texture's sizes are 0 when it has no image.
    sprite->Initialize(CTaIdentifier("sprite_created_from_memory"), CTaIdentifier("texture_created_from_memory"),
                       float(texture->GetWidth()), float(texture->GetHeight()), 0.0f, 0.0f, 1.0f, 1.0f);
    sprite->SetTexture(texture);
    return TaToHandle(sprite);
}

TaSprite* TaSprite::Create(TaDrawer* drawer)
{
    CTaDrawer* canvas = TaToEngine(drawer);
    CTaSprite* sprite = NewSprite();
    sprite->Initialize(CTaIdentifier("sprite_created_from_rendertarget"), CTaIdentifier("rendertarget"),
                       float(canvas->GetWidth()), float(canvas->GetHeight()), 0.0f, 0.0f, 1.0f, 1.0f);
    sprite->SetRenderTexture(canvas->GetRenderTexture());
    return TaToHandle(sprite);
}

void TaSprite::Destroy(TaSprite* sprite)
{
    if (CTaTexture* texture = TaToEngine(sprite)->GetTexture())
        texture->Release();
}

TaDrawer* TaDrawer::Create(unsigned width, unsigned height)
{
    CTaDrawer* drawer = new CTaDrawer();
    drawer->Initialize(width, height);
    return TaToHandle(drawer);
}

void TaDrawer::Clear(TaDrawer* drawer, const CTaRGBA<float>& colour) { TaToEngine(drawer)->Clear(colour); }

void TaDrawer::Draw(TaDrawer* drawer, const CTaIdentifier& texture, const CTaVector2& position, const CTaVector3& scale,
                    const CTaRGBA<float>& colour)
{
    if (CTaTexture* found = CTaTextureManager::GetInstance()->Find(texture))
        TaToEngine(drawer)->Draw(found, position, scale, colour);
}

void TaDrawer::Destroy(TaDrawer* drawer)
{
    CTaDrawer* engine = TaToEngine(drawer);
    if (!engine)
        return;
    engine->Release();
    delete engine;
}

void TaDrawer::Print(TaDrawer*, unsigned char*, int, int) {}
