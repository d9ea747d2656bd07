// The XML files of the animation resources.
#include "animation/TaAnimInternal.h"

#include "core/TaLog.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaResource.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "scene/TaGlobalSettings.h"

// Moves script trees between memory and XML files for the resource classes, which supply just a
// callback that fills or reads the root node. Saving settles the target path, has the callback
// fill a new tree and then serializes it; loading opens, parses and hands over the root. The tree
// lives on the stack, so a callback must not keep node pointers.
bool TaAnimSaveXmlFile(const TTaString<char>& path, const char* folder, const CTaIdentifier& name,
                       const char* extension, const CTaIdentifier& rootName, const char* savingFormat,
                       const char* failureFormat, const std::function<bool(CTaScriptTreeNode*)>& fill)
{
    TTaString<char> target = path;
    if (target.GetLength() == 0)
    {
        target = CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
        target += folder;
        target += CTaResource::GetNameText(name);
        target += extension;
    }
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, savingFormat, target.GetText());
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(rootName);
    CTaScriptTreeSerializerXML serializer;
    // A fill that returns false stops the chain before Save, so a half-built tree does not reach
    // the disk.
    if (!root || !fill(root) || !serializer.Save(tree, target))
    {
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, failureFormat, target.GetText());
        return false;
    }
    return true;
}

bool TaAnimLoadXmlFile(const TTaString<char>& path, const std::function<bool(const CTaScriptTreeNode*)>& read)
{
    CTaFileHandle* handle = nullptr;
    if (!TaAnimOk(CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, false)) || !handle)
        return false;
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML serializer;
    bool ok = serializer.LoadXmlFromFileHandle(tree, handle);
    ok = ok && read(tree.GetRootNode());
    // Close runs even after a failed parse or read, so the handle is not left open.
    const bool closed = TaAnimOk(CTaFileSystemUnCached::Close(handle));
    return ok && closed;
}
