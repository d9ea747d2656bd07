/*
 * Turns the records of a sprite information file into sprites and hands them out with their
 * textures bound. Loading goes from the file handle to a byte buffer, then to parsed records, and
 * AddSprite stores one new sprite per record. Textures are not touched at that point: FindSprite
 * and GetSprite both pass through EnsureSpriteLoaded, which binds a texture when a sprite is asked
 * for. The pointer array is the only state and owns what it points to.
 */
#include "objects/TaSpriteLibrary.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFilePath.h"
#include "files/TaFileSystemUnCached.h"
#include "objects/TaSpriteInfo.h"
#include "render/TaTexture.h"

#include <vector>

CTaSpriteLibrary::CTaSpriteLibrary(const CTaIdentifier& name)
    : CTaResource(name, TAID::GetSingleton()->resource_type_sprite_library, e_status_unloaded)
{
}

CTaSpriteLibrary::~CTaSpriteLibrary()
{
    Release();
    // A library that was never loaded may still hold sprites added by hand.
    ReleaseResource();
}

void CTaSpriteLibrary::ReleaseResource()
{
    for (CTaSprite* sprite : m_aSprites)
        delete sprite;
    // The destructor can run this method twice. Emptying the array makes the second run find
    // nothing, where stale pointers would be deleted again.
    m_aSprites.SetCount(0);
}

bool CTaSpriteLibrary::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    if (!handle)
        return true;
    const int size = CTaFileSystemUnCached::GetSize(handle);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    // A short read keeps the records that arrived whole.
    const int read = bytes.empty() ? 0 : CTaFileSystemUnCached::Read(handle, bytes.data(), size);
    // A failed read leaves zero bytes, so the parser gets an empty buffer and no sprite is added.
    bytes.resize(read > 0 ? static_cast<size_t>(read) : 0);
    LoadFromBytes(bytes.data(), bytes.size(), CTaFilePath(handle->GetName(), false).getFileName());
    return true;
}

void CTaSpriteLibrary::LoadFromBytes(const uint8_t* bytes, size_t size, const TTaString<char>& libraryFileName)
{
    CTaArray<STaSpriteInfo> records;
    TaSpriteInfoParse(bytes, size, records);
    for (const STaSpriteInfo& record : records)
    {
        const TTaString<char> name = record.GetName();
        // The packer describes a library of one picture (its single mode) by
        // one record "*": the sprite is that picture, "<library>.tga".
        const TTaString<char> texture =
            name == "*" ? libraryFileName + ".tga" : libraryFileName + "." + name + ".tga";
        // With library "ui", the record "button" gives sprite "button" on texture "ui.button.tga",
        // while "*" keeps "*" as its identifier and uses "ui.tga".
        CTaSprite* sprite = new CTaSprite();
        sprite->Initialize(CTaIdentifier(name), CTaIdentifier(texture), record.Width, record.Height, 0.0f, 0.0f, 1.0f,
                           1.0f);
        AddSprite(sprite);
    }
}

void CTaSpriteLibrary::GetResourceMemoryUsage(int& ram, int& vram) const
{
    ram = m_aSprites.GetCount() * static_cast<int>(sizeof(CTaSprite));
    vram = 0;
}

CTaSprite* CTaSpriteLibrary::FindSprite(const CTaIdentifier& identifier)
{
    for (CTaSprite* sprite : m_aSprites)
    {
        if (sprite->GetIdentifier() == identifier)
        {
            EnsureSpriteLoaded(sprite);
            return sprite;
        }
    }
    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Missing sprite : %s", GetNameText(identifier).GetText());
    return nullptr;
}

CTaSprite* CTaSpriteLibrary::GetSprite(int32_t index)
{
    CTaSprite* sprite = m_aSprites[index];
    EnsureSpriteLoaded(sprite);
    return sprite;
}

void CTaSpriteLibrary::AddSprite(CTaSprite* sprite)
{
    // A pointer stored twice would be deleted twice by ReleaseResource.
    if (sprite && m_aSprites.Find(sprite) < 0)
        m_aSprites.Add(sprite);
}

void CTaSpriteLibrary::EnsureSpriteLoaded(CTaSprite* sprite)
{
    // The status is tested on each lookup, so a sprite whose texture has since been unloaded is
    // bound again by name.
    if (sprite->GetTexture() && sprite->GetTexture()->GetStatus() == e_status_loaded)
        return;
    CTaTextureManager* textures = CTaTextureManager::GetInstance();
    CTaTexture* texture = textures->FindTexture(sprite->GetTextureName());
    if (!texture)
    {
        texture = textures->GetDefaultTexture();
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Missing sprite: '%s'",
              GetNameText(sprite->GetTextureName()).GetText());
    }
    // The default texture is bound like a real one. While it stays loaded, later lookups return
    // early and do not repeat the error.
    sprite->SetTexture(texture);
}
