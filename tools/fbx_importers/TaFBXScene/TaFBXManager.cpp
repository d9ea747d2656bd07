#include "TaFBXScene/TaFBXManager.h"

#include "TaFBXScene/TaFBXSceneImporter.h"

#include <assimp/version.h>

#include <algorithm>
#include <cmath>
#include <new>

void CTaFBXTime::SetSecondDouble(double seconds)
{
    m_ticks = static_cast<int64_t>(std::llround(seconds * static_cast<double>(TICKS_PER_SECOND)));
}

CTaFBXIOSettings* CTaFBXIOSettings::Create(CTaFBXManager* manager, const char* name)
{
    if (!manager)
        return nullptr;
    return manager->Adopt(new (std::nothrow) CTaFBXIOSettings(name));
}

bool CTaFBXIOSettings::GetBoolProp(const char* name, bool defaultValue) const
{
    const auto found = m_bools.find(name ? name : "");
    return found == m_bools.end() ? defaultValue : found->second;
}

const char* CTaFBXIOSettings::GetStringProp(const char* name, const char* defaultValue) const
{
    const auto found = m_texts.find(name ? name : "");
    return found == m_texts.end() ? defaultValue : found->second.c_str();
}

CTaFBXManager::CTaFBXManager()
{
    m_version = "Talvo FBX scene layer " + std::to_string(TA_FBX_FILE_FORMAT_MAJOR) + "." +
                std::to_string(TA_FBX_FILE_FORMAT_MINOR) + "." + std::to_string(TA_FBX_FILE_FORMAT_REVISION) +
                " (assimp " + std::to_string(aiGetVersionMajor()) + "." + std::to_string(aiGetVersionMinor()) + "." +
                std::to_string(aiGetVersionPatch()) + ")";
}

CTaFBXManager::~CTaFBXManager()
{
    // Scenes first: importers and settings do not refer to them, but a scene's
    // objects may be referred to by nothing else once it goes.
    m_objects.clear();
}

CTaFBXManager* CTaFBXManager::Create()
{
    return new (std::nothrow) CTaFBXManager();
}

void CTaFBXManager::Destroy()
{
    delete this;
}

void CTaFBXManager::GetFileFormatVersion(int& major, int& minor, int& revision)
{
    major = TA_FBX_FILE_FORMAT_MAJOR;
    minor = TA_FBX_FILE_FORMAT_MINOR;
    revision = TA_FBX_FILE_FORMAT_REVISION;
}

void CTaFBXManager::SetImporterFactory(TaFBXImporterFactory factory, void* user)
{
    m_importerFactory = factory;
    m_pImporterFactoryUser = factory ? user : nullptr;
}

void CTaFBXManager::DestroyObject(CTaFBXObject* object)
{
    if (!object)
        return;
    if (object == m_pIOSettings)
        m_pIOSettings = nullptr;
    const auto found = std::find_if(m_objects.begin(), m_objects.end(),
                                    [object](const std::unique_ptr<CTaFBXObject>& held) { return held.get() == object; });
    if (found != m_objects.end())
        m_objects.erase(found);
}
