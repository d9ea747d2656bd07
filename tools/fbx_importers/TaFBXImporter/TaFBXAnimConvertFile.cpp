#include "TaFBXAnimConvertFile.h"

#include "TaFBXAnimExportOptions.h"

#include "TaFBXScene/TaFBXManager.h"

#include <cstdio>

namespace
{
// Boolean import properties of the animation importer, in the order they are
// set: only animation (and the password and current-take settings) is asked
// for. The scene layer keeps them for its callers.
struct STaFBXAnimImportProperty
{
    const char* Name;
    bool Value;
};

const STaFBXAnimImportProperty kTaFBXAnimImportProperties[] = {
    {"Import|AdvOptGrp|FileFormat|Fbx|Model_Count", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Device_Count", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Character_Count", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Actor_Count", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Constraint_Count", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Media_Count", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Template", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Pivot", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Character", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Constraint", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Merge_Layer_and_Timewarp", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Model", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Password", true},
    {"Import|AdvOptGrp|FileFormat|Fbx|Password_Enable", true},
    {"Import|AdvOptGrp|FileFormat|Fbx|Current_Take_Name", true},
    {"Import|AdvOptGrp|FileFormat|Fbx|ExtractEmbeddedData", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Material", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Texture", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Link", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Shape", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Gobo", false},
    {"Import|AdvOptGrp|FileFormat|Fbx|Animation", true},
    {"Import|AdvOptGrp|FileFormat|Fbx|Global_Settings", false},
};
} // namespace

CTaFBXManager* TaFBXAnimCreateManager(CTaFBXManager*& slot)
{
    if (slot != nullptr)
        return slot;
    std::fputs("\nCreating FbxManager", stdout);
    slot = CTaFBXManager::Create();
    if (slot == nullptr)
        return nullptr;
    CTaFBXIOSettings* settings = CTaFBXIOSettings::Create(slot, "IOSRoot");
    if (settings != nullptr)
    {
        for (const STaFBXAnimImportProperty& property : kTaFBXAnimImportProperties)
            settings->SetBoolProp(property.Name, property.Value);
        slot->SetIOSettings(settings);
    }
    // The scene layer reads through assimp and has no plug-ins to load.
    return slot;
}

bool TaFBXAnimConvertFbxFile(const char* dstPath, CTaFBXManager* manager, const char* path,
                             const STaAnimExportOptions& options)
{
    (void)dstPath;
    (void)manager;
    (void)path;
    (void)options;
    std::fputs("\n<FAILURE>", stdout);
    return false;
}

bool TaFBXAnimConvertSkelAnimFile(const char* dstPath, const char* path, const STaAnimExportOptions& options)
{
    if (dstPath == nullptr || dstPath[0] == '\0' || path == nullptr || path[0] == '\0')
        return false;
    std::printf("%s<%s>", options.verbose ? "\n" : " ", "FAILURE");
    return false;
}
