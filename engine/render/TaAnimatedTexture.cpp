/*
 * Turns a text list of frame names into an array of texture pointers and picks the two
 * neighbouring frames for a playback position. Loading collects the frames in a local vector and
 * copies them to the object only once the whole list has been accepted, so a failed load leaves it
 * empty. The manager finds the list files and creates the unloaded objects for them.
 */
#include "render/TaAnimatedTexture.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFile.h"
#include "files/TaFileHandle.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "render/TaTexture.h"

CTaAnimatedTexture::CTaAnimatedTexture(const CTaIdentifier& id)
    : CTaResource(id, TAID::GetSingleton()->resource_type_animated_texture, e_status_unloaded)
{
}

CTaAnimatedTexture::~CTaAnimatedTexture() { ReleaseResource(); }

bool CTaAnimatedTexture::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    // Dropping the old frames first keeps a reload from leaking the array, and means that every
    // failure below leaves no frames.
    ReleaseResource();
    if (!handle)
        return false;
    CTaFile file(handle);
    int size = 0;
    // The buffer is released with free, not delete, on each path out of this function.
    char* data = static_cast<char*>(file.ReadEntireFile(size));
    if (!data || size <= 0)
    {
        free(data);
        return false;
    }
    const char* fileName = handle->GetName().GetText();
    std::vector<CTaTexture*> frames;
    bool failed = false;
    int start = 0;
    while (start < size && !failed)
    {
        int end = start;
        // The buffer is searched by size, not for a terminator. For "a\r\nb", the first pass stops
        // at 2 and trims the length to 1; the next starts at 3 and stops at the end, 4.
        while (end < size && data[end] != '\n')
            ++end;
        int length = end - start;
        // A carriage return that ends the line belongs to the line end.
        if (length > 0 && data[start + length - 1] == '\r')
            --length;
        if (length > MAX_LINE_LENGTH)
        {
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "IFL file %s: line %d longer than %d characters", fileName,
                  int(frames.size()) + 1, MAX_LINE_LENGTH);
            failed = true;
        }
        else if (length > 0)
        {
            const TTaString<char> line(data + start, uint32_t(length));
            // Tested before the frame is added, so a list of exactly 64 passes and the 65th
            // non-empty line fails.
            if (int(frames.size()) == MAX_FRAMES)
            {
                TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "IFL file %s: more than %d frames", fileName, MAX_FRAMES);
                failed = true;
                break;
            }
            const CTaIdentifier id(CTaFilePath(line, false).getFileName() + ".tga");
            CTaTexture* texture = CTaTextureManager::GetInstance()->FindTexture(id);
            if (!texture)
            {
                TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Missing texture %s from IFL file %s", line.GetText(),
                      fileName);
                failed = true;
            }
            else
                frames.push_back(texture);
        }
        start = end + 1;
    }
    free(data);
    if (failed)
        return false;
    m_iFrameCount = int32_t(frames.size());
    // A file of blank lines alone still loads successfully, with no frames and a null array.
    if (m_iFrameCount > 0)
    {
        m_pFrames = new CTaTexture*[size_t(m_iFrameCount)];
        for (int i = 0; i < m_iFrameCount; ++i)
            m_pFrames[i] = frames[size_t(i)];
    }
    return true;
}

void CTaAnimatedTexture::ReleaseResource()
{
    delete[] m_pFrames;
    m_pFrames = nullptr;
    m_iFrameCount = 0;
}

void CTaAnimatedTexture::GetResourceMemoryUsage(int& ram, int& vram) const
{
    ram = 4 * m_iFrameCount;
    vram = 0;
}

void CTaAnimatedTexture::GetAnimatedTextures(float position, CTaTexture** current, CTaTexture** next)
{
    if (m_iFrameCount == 0)
    {
        if (current)
            *current = nullptr;
        if (next)
            *next = nullptr;
        return;
    }
    const int64_t i = int64_t(std::trunc(position));
    const int64_t count = m_iFrameCount;
    // In C++ the remainder takes the sign of the dividend, so the count is added and the remainder
    // taken again. With 4 frames, position 5.7 gives 1, and -1.5 gives -1, then 3.
    const int64_t first = ((i % count) + count) % count;
    if (current)
        *current = m_pFrames[first];
    // Wraps from the last frame to the first; a single-frame list returns the same texture twice.
    if (next)
        *next = m_pFrames[(first + 1) % count];
}

void CTaAnimatedTextureManager::Initialize(const TTaString<char>& folder, const TTaString<char>& bigFilePath)
{
    (void)bigFilePath;
    SetIdentifier(TAID::GetSingleton()->resource_type_animated_texture);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    ScanForFileType(folder, "ifl");
}

CTaAnimatedTexture* CTaAnimatedTextureManager::CreateEmptyObject(const TTaString<char>& fileName)
{
    // The folder is not part of the identifier, so lists with the same file name in different
    // folders get the same one.
    return new CTaAnimatedTexture(CTaIdentifier(CTaFilePath(fileName, false).getFileName() + ".ifl"));
}
