// TaFBXManager.h -- CTaFBXManager, the root of the FBX scene layer, and
// CTaFBXIOSettings, the import properties handed to an importer.
//
// The manager owns every settings object, scene, importer and geometry
// converter made on it; Destroy deletes them all, then the manager. The layer
// reads FBX files through assimp, which needs no plug-ins, so plug-in loading
// only answers that none were loaded.
//
// The layer reads files of FBX version 7.1 and later; its own file-format
// version, the one the importers report as "this SDK's", is 7.4.0.
#pragma once

#include "TaFBXScene/TaFBXObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CTaFBXSceneImporter;

// The layer's own FBX file-format version, and the oldest file version read.
constexpr int TA_FBX_FILE_FORMAT_MAJOR = 7;
constexpr int TA_FBX_FILE_FORMAT_MINOR = 4;
constexpr int TA_FBX_FILE_FORMAT_REVISION = 0;
constexpr int TA_FBX_OLDEST_FILE_VERSION = 7100;

class CTaFBXManager;

// Named boolean and text properties ("Import|AdvOptGrp|FileFormat|Fbx|...").
// They are kept and read back for the callers; the reader itself always reads
// the whole scene, so no property narrows what an import brings in, and the
// password properties cannot open an encrypted file (see CTaFBXSceneImporter).
class CTaFBXIOSettings : public CTaFBXObject
{
public:
    static CTaFBXIOSettings* Create(CTaFBXManager* manager, const char* name);

    void SetBoolProp(const char* name, bool value)
    {
        Remember(name);
        m_bools[name ? name : ""] = value;
    }
    bool GetBoolProp(const char* name, bool defaultValue) const;
    void SetStringProp(const char* name, const char* value)
    {
        Remember(name);
        m_texts[name ? name : ""] = value ? value : "";
    }
    // The stored text, or defaultValue when the property was never set.
    const char* GetStringProp(const char* name, const char* defaultValue) const;
    // The name of every property set, in the order each was first set.
    const std::vector<std::string>& GetPropertyNames() const { return m_order; }

private:
    explicit CTaFBXIOSettings(const char* name) : CTaFBXObject(name) {}

    void Remember(const char* name)
    {
        const std::string key = name ? name : "";
        if (m_bools.count(key) == 0 && m_texts.count(key) == 0)
            m_order.push_back(key);
    }

    std::map<std::string, bool> m_bools;
    std::map<std::string, std::string> m_texts;
    std::vector<std::string> m_order;
};

class CTaFBXManager
{
public:
    // Makes an importer for CTaFBXSceneImporter::Create; tests hand in doubles.
    typedef CTaFBXSceneImporter* (*TaFBXImporterFactory)(CTaFBXManager* manager, const char* name, void* user);

    // Never fails here (null only when memory runs out).
    static CTaFBXManager* Create();
    // Deletes every object made on the manager, then the manager.
    void Destroy();

    // "<layer version> (assimp <major>.<minor>.<revision>)".
    const char* GetVersion() const { return m_version.c_str(); }
    // The layer's own file-format version: 7.4.0.
    static void GetFileFormatVersion(int& major, int& minor, int& revision);

    void SetIOSettings(CTaFBXIOSettings* settings) { m_pIOSettings = settings; }
    CTaFBXIOSettings* GetIOSettings() const { return m_pIOSettings; }

    // No plug-ins exist for this layer: false, nothing loaded.
    bool LoadPluginsDirectory(const char* folder) { return false; }

    // Null restores the real importer.
    void SetImporterFactory(TaFBXImporterFactory factory, void* user);
    TaFBXImporterFactory GetImporterFactory() const { return m_importerFactory; }
    void* GetImporterFactoryUser() const { return m_pImporterFactoryUser; }

    // Takes ownership of an object made for this manager.
    template <class T>
    T* Adopt(T* object)
    {
        if (object)
            m_objects.emplace_back(object);
        return object;
    }
    // Deletes one object made on the manager; anything else is left alone.
    void DestroyObject(CTaFBXObject* object);

private:
    CTaFBXManager();
    ~CTaFBXManager();

    std::string m_version;
    CTaFBXIOSettings* m_pIOSettings = nullptr;
    TaFBXImporterFactory m_importerFactory = nullptr;
    void* m_pImporterFactoryUser = nullptr;
    std::vector<std::unique_ptr<CTaFBXObject>> m_objects;
};
