/*
 * Registers the entries of the data-set big file, then loads each definition by looking it up,
 * which is why the scan has to precede the loop.
 */
#include "files/TaDataSetResourceManager.h"

#include "core/TaId.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"

bool CTaDataSetResourceManager::Initialize(const TTaString<char>& bigFilePath)
{
    SetIdentifier(TAID::GetSingleton()->resource_type_data_set);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    // A failed scan does not stop the loop; definitions already held are still looked up.
    const bool opened = ScanBigFile(bigFilePath);
    // Every definition is loaded now, in registration order.
    for (int32_t i = 0; i < GetCount(); ++i)
        FindVoidObject(CTaIdentifier(GetFileNameCrc(i)));
    return opened;
}

CTaDataSetResource* CTaDataSetResourceManager::CreateEmptyObject(const TTaString<char>& path)
{
    return new CTaDataSetResource(CTaIdentifier(CTaFilePath(path, false).getFileName()));
}

CTaArray<CTaIdentifier> CTaDataSetResourceManager::GetDataSetResourceNameArray() const
{
    CTaArray<CTaIdentifier> names;
    GetIdentifierArray(names);
    return names;
}
