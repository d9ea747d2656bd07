// CTaSpriteLibrary: a named collection of sprites, read from one sprite
// information file (objects/TaSpriteInfo.h) written by the texture packer.
// Each record becomes a sprite whose texture is "<library>.<sprite>.tga" (a
// record "*", the packer's single picture: "<library>.tga") in
// the texture manager, covering that texture whole; the texture is bound on
// the sprite's first lookup, not per frame. The library owns its sprites;
// 2D entities and GUI controls only point to them. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "files/TaResource.h"
#include "objects/TaSprite.h"

#include <cstddef>
#include <cstdint>

class CTaSpriteLibrary : public CTaResource
{
public:
    // Unloaded, of type "resource_type_sprite_library", without sprites.
    explicit CTaSpriteLibrary(const CTaIdentifier& name);
    // Unloads the library (its sprites are deleted).
    ~CTaSpriteLibrary() override;

    // Deletes every sprite.
    void ReleaseResource() override;
    // Reads the records of the handle's file; the library's file name is the
    // handle's path without folder and extension. True whatever the count.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    // The sprite count times the size of a sprite; no video memory.
    void GetResourceMemoryUsage(int& ram, int& vram) const override;
    static EResourceType StaticResourceType() { return e_resource_type_sprite_library; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_sprite_library); }

    // Appends the sprites of a file's bytes to the library; the texture
    // names start with libraryFileName. Fewer than 4 bytes hold no sprite.
    void LoadFromBytes(const uint8_t* bytes, size_t size, const TTaString<char>& libraryFileName);

    // The sprite of that identifier (letter case does not matter: the
    // identifiers fold it) with its texture bound; null, after "Missing
    // sprite : <name>", when the library has none.
    CTaSprite* FindSprite(const CTaIdentifier& identifier);
    // 0 <= index < GetSpriteCount() is the caller's duty; with its texture bound.
    CTaSprite* GetSprite(int32_t index);
    CTaSprite* GetSpriteWithoutEnsure(int32_t index) const { return m_aSprites[index]; }
    int32_t GetSpriteCount() const { return m_aSprites.GetCount(); }
    // Takes the sprite in (the library then owns it) unless it already holds
    // that pointer.
    void AddSprite(CTaSprite* sprite);

private:
    // Binds the sprite's texture when it has none or it is not loaded: the
    // texture manager's of its texture name, else "_default.tga" after
    // "Missing sprite: '<texture>'".
    static void EnsureSpriteLoaded(CTaSprite* sprite);

    CTaArray<CTaSprite*> m_aSprites;
};
