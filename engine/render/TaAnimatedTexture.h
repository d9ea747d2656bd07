// Animated textures: frame lists read from ".ifl" files, whose frames are
// texture resources (TaTexture.h), and their manager. Particle buckets blend
// two consecutive frames of one.
//
// An .ifl file is plain text, one frame per line. A line ends at a line feed
// or at the end of the file; a carriage return just before the line feed is
// part of the line end, not of the line, so files with CR LF line ends read
// as those with LF ends. Empty lines are skipped. Only a frame line's file
// name counts: its folder and everything from its last dot on are dropped
// and ".tga" appended ("Textures\fire_01.png" names fire_01.tga). A list
// holds at most 64 frames and a line at most 1,023 characters; longer files
// are refused with an error line naming the file.
//
// An animated texture holds one pointer per frame; the textures belong to
// the texture manager. Main thread only.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"

class CTaTexture;

class CTaAnimatedTexture : public CTaResource
{
public:
    static constexpr int MAX_FRAMES = 64;
    static constexpr int MAX_LINE_LENGTH = 1023;  // characters, without the line end

    explicit CTaAnimatedTexture(const CTaIdentifier& id);
    ~CTaAnimatedTexture() override;

    // Reads the frame list and finds (loading) each frame's texture; fails,
    // keeping no frames, when a frame names no registered texture ("Missing
    // texture <line> from IFL file <file>") or the list breaks the limits.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    // Frees the frame array (the textures stay with their manager).
    void ReleaseResource() override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    // 4 × frame count and 0.
    void GetResourceMemoryUsage(int& ram, int& vram) const override;
    static EResourceType StaticResourceType() { return e_resource_type_animated_texture; }
    static const char* StaticResourceDescription()
    {
        return GetResourceTypeName(e_resource_type_animated_texture);
    }

    int GetFrameCount() const { return m_iFrameCount; }
    CTaTexture* GetFrame(int index) const { return m_pFrames[index]; }
    // With i = trunc(position): frame i and frame i + 1, both modulo the
    // count; two nulls without frames. Callers pass a non-negative position
    // and blend the two by its fraction.
    void GetAnimatedTextures(float position, CTaTexture** current, CTaTexture** next);

private:
    int32_t m_iFrameCount = 0;
    CTaTexture** m_pFrames = nullptr;  // m_iFrameCount pointers, null when empty
};

class CTaAnimatedTextureManager : public CTaResourceManager<CTaAnimatedTexture, CTaAnimatedTextureManager>,
                                  public CTaSingleton<CTaAnimatedTextureManager>
{
    friend class CTaSingleton<CTaAnimatedTextureManager>;

public:
    ~CTaAnimatedTextureManager() override = default;

    // Takes the identifier "resource_type_animated_texture", registers with
    // the resource-manager manager and registers every ".ifl" file of the
    // folder and its sub-folders; the big-file path has no effect.
    void Initialize(const TTaString<char>& folder, const TTaString<char>& bigFilePath);
    // An unloaded animated texture named after the file: its name without
    // folder and extension, followed by ".ifl".
    static CTaAnimatedTexture* CreateEmptyObject(const TTaString<char>& fileName);
    int GetAnimatedTextureCount() const { return GetCount(); }

    // Nothing to advance per frame.
    void Update(float dt) { (void)dt; }
    void Pause() { m_bPaused = true; }
    void Resume() { m_bPaused = false; }
    bool IsPaused() const { return m_bPaused; }

private:
    CTaAnimatedTextureManager() = default;
    bool m_bPaused = false;
};
