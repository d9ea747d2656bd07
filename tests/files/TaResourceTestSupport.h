// Shared pieces of the resource-layer tests: a log catcher, a small resource
// kind whose files are plain bytes, and a fixture that starts every test with
// a fresh resource-manager manager and an empty preload record.
#pragma once

#include "TaFilesTestSupport.h"
#include "support/TaLogCatcher.h"

#include "core/TaLog.h"
#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaFilePath.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourcePreloadManager.h"

#include <string>
#include <vector>

namespace ta_resource_test
{

namespace fs = std::filesystem;

using ta_test_support::LogCatcher;

// A resource kind for the tests: the file's bytes are its content; a file
// starting with "BAD" fails to load. Its type is chosen per instance (the
// texture type unless told), and it reports its byte count as RAM and twice
// that as VRAM.
class TestResource : public CTaResource
{
public:
    static const CTaIdentifier& Kind()
    {
        static const CTaIdentifier s_kind("resource_type_test_kind");
        return s_kind;
    }

    explicit TestResource(const CTaIdentifier& name, EResourceType type = e_resource_type_texture)
        : CTaResource(name, Kind(), e_status_unloaded), m_eType(type)
    {
    }
    ~TestResource() override { Release(); }

    void ReleaseResource() override
    {
        m_content.clear();
        ++m_releaseCount;
    }
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override
    {
        ++m_loadCount;
        const int size = CTaFileSystemUnCached::GetSize(handle);
        std::string content(static_cast<size_t>(size), '\0');
        if (size > 0 && CTaFileSystemUnCached::Read(handle, content.data(), size) != size)
            return false;
        if (content.rfind("BAD", 0) == 0)
            return false;
        m_content = content;
        return true;
    }
    EResourceType ResourceType() const override { return m_eType; }
    const char* ResourceDescription() const override { return GetResourceTypeName(m_eType); }
    void GetResourceMemoryUsage(int& ram, int& vram) const override
    {
        ram = static_cast<int>(m_content.size());
        vram = 2 * ram;
    }
    static const char* StaticResourceDescription() { return "texture"; }

    const std::string& Content() const { return m_content; }
    int LoadCount() const { return m_loadCount; }
    int ReleaseCount() const { return m_releaseCount; }

private:
    EResourceType m_eType;
    std::string m_content;
    int m_loadCount = 0;
    int m_releaseCount = 0;
};

// Names resources by the file name without folder and extension.
class TestResourceManager : public CTaResourceManager<TestResource, TestResourceManager>
{
public:
    // The type every CreateEmptyObject gives (tests of the empty type name
    // switch it to the prefab type).
    static CTaResource::EResourceType& CreatedType()
    {
        static CTaResource::EResourceType s_type = CTaResource::e_resource_type_texture;
        return s_type;
    }

    static TestResource* CreateEmptyObject(const TTaString<char>& path)
    {
        return new TestResource(CTaIdentifier(CTaFilePath(path, false).getFileName()), CreatedType());
    }

    // Registration as a kind does it: identifier, registration, then items.
    void InitializeFromFolder(const TTaString<char>& folder, const char* extension, const CTaIdentifier& kind)
    {
        SetIdentifier(kind);
        CTaResourceManagerManager::GetInstance()->AddManager(this);
        ScanForFileType(folder, TTaString<char>(extension));
    }
    bool InitializeFromBigFile(const TTaString<char>& path, const CTaIdentifier& kind)
    {
        SetIdentifier(kind);
        CTaResourceManagerManager::GetInstance()->AddManager(this);
        return ScanBigFile(path);
    }
    bool LoadAll() { return ForceLoadAllResources(); }
    void AddByName(const char* name) { AddEmptyObjectByName(TTaString<char>(name)); }
};

// A fresh resource-manager manager with its first pool, an empty preload
// record, and the test folder of FilesTest.
class ResourceTest : public ta_files_test::FilesTest
{
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        CTaResourceManagerManager::DeleteInstance();
        CTaResourcePreloadManager::GetProcessInstance()->Release();
        TestResourceManager::CreatedType() = CTaResource::e_resource_type_texture;
    }
    void TearDown() override
    {
        CTaResourceManagerManager::DeleteInstance();
        CTaResourcePreloadManager::GetProcessInstance()->Release();
        TestResourceManager::CreatedType() = CTaResource::e_resource_type_texture;
        FilesTest::TearDown();
    }

    // The test folder's path with a closing separator, as kinds are given folders.
    TTaString<char> Folder(const std::string& relative) const
    {
        std::string path = Path(relative);
        if (path.empty() || path.back() != '/')
            path += "\\";
        return TTaString<char>(path.c_str());
    }
};

} // namespace ta_resource_test
