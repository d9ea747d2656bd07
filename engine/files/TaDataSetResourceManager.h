// CTaDataSetResourceManager: the resource manager of data-set definitions
// (CTaDataSetResource), a process-wide singleton. Its Initialize registers
// every entry of the data-set big file and loads them all at once, so that
// definitions are ready before any level or prefab names them.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaDataSetResource.h"
#include "files/TaResourceManager.h"

#include <cstdint>

class CTaDataSetResourceManager : public CTaResourceManager<CTaDataSetResource, CTaDataSetResourceManager>,
                                  public CTaSingleton<CTaDataSetResourceManager>
{
    friend class CTaSingleton<CTaDataSetResourceManager>;

public:
    ~CTaDataSetResourceManager() override = default;

    // Type identifier "resource_type_data_set", registration with the
    // resource-manager manager, every entry of the big file registered, then
    // every registered definition looked up (and so loaded) in registration
    // order. Definitions already held stay. False when the big file could not
    // be opened (logged; the manager stays registered with what it had).
    bool Initialize(const TTaString<char>& bigFilePath);

    // A new unloaded definition named by the path's file name without folder
    // and extension.
    static CTaDataSetResource* CreateEmptyObject(const TTaString<char>& path);

    // The names of all registered definitions, in registration order.
    CTaArray<CTaIdentifier> GetDataSetResourceNameArray() const;
    int32_t GetDataSetResourceCount() const { return GetCount(); }
    CTaDataSetResource* GetDataSetResource(int32_t index) const { return Get(index); }
    // The definition of that identifier, loaded first when it is unloaded.
    CTaDataSetResource* FindDataSetResource(const CTaIdentifier& identifier) { return Find(identifier); }

private:
    CTaDataSetResourceManager() = default;
};
