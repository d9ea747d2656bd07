// TaAnimInternal.h -- small helpers shared by the animation sources (not part
// of the subsystem's interface).
#pragma once

#include "core/TaId.h"
#include "core/TaString.h"
#include "files/TaFileHandle.h"

#include <functional>

class CTaIdentifier;
class CTaScriptTreeNode;

// The well-known identifiers (node and attribute names of the XML form).
inline const TAID& TaAnimIds()
{
    return *TAID::GetSingleton();
}

// True for a file-layer result without error.
inline bool TaAnimOk(ETaFileSystemError error)
{
    return error == e_file_system_error_none;
}

// The XML files of the animation resources (property animations, layouts).
//
// Saving: an empty path becomes the generic resource path followed by the
// folder, the resource's name and the extension. The saving line (format
// with one "%s" for the path) is logged, a tree whose root has that name is
// filled by fill and written through the XML serializer (temporary file
// renamed into place); when either fails the failure line is logged and the
// result is false.
bool TaAnimSaveXmlFile(const TTaString<char>& path, const char* folder, const CTaIdentifier& name,
                       const char* extension, const CTaIdentifier& rootName, const char* savingFormat,
                       const char* failureFormat, const std::function<bool(CTaScriptTreeNode*)>& fill);
// Loading: the file opened through the uncached file system, parsed as XML
// and its root handed to read; false when any step fails.
bool TaAnimLoadXmlFile(const TTaString<char>& path, const std::function<bool(const CTaScriptTreeNode*)>& read);
