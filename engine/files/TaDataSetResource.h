// CTaDataSetResource: a data-set definition -- the entries a data set has,
// with their types and defaults, and the plugin and component that belong to
// it. Definitions are read from SML script trees with the root "data_set"
// (the entries of the big file "BF-dataset.bf") and are managed by
// CTaDataSetResourceManager, which loads them all when it initialises.
//
// A definition holds its entries (a few small allocations each) and two
// identifiers; it holds no video memory. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "files/TaDataSetData.h"
#include "files/TaResource.h"

class CTaScriptTreeNode;

class CTaDataSetResource : public CTaResource
{
public:
    // Unloaded, with no entries.
    explicit CTaDataSetResource(const CTaIdentifier& name);
    ~CTaDataSetResource() override;

    bool LoadFromMemory(const char* data, unsigned int size) override;
    // The entries stay: a released definition still describes its data set.
    void ReleaseResource() override {}
    // Reads the file as an SML script tree (see ReadDefinition). False when
    // it is not a readable SML file; the definition is then unchanged.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    void GetResourceMemoryUsage(int& ram, int& vram) const override
    {
        ram = 0;
        vram = 0;
    }

    static EResourceType StaticResourceType() { return e_resource_type_data_set; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_data_set); }

    // Replaces the definition by the one a "data_set" root node describes:
    // the attributes "plugin" and "component", and one entry per child "data"
    // whose "type" is known, in file order. A root of another name leaves the
    // definition empty.
    void ReadDefinition(const CTaScriptTreeNode* root);

    const CTaArray<CTaData>& GetEntries() const { return m_aEntries; }
    const CTaIdentifier& GetAssociatedPluginIdentifier() const { return m_pluginIdentifier; }
    const CTaIdentifier& GetAssociatedComponentIdentifier() const { return m_componentIdentifier; }

private:
    CTaArray<CTaData> m_aEntries;
    CTaIdentifier m_pluginIdentifier;
    CTaIdentifier m_componentIdentifier;
};
