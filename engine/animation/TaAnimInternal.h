// TaAnimInternal.h -- small helpers shared by the animation sources (not part
// of the subsystem's interface).
#pragma once

#include "core/TaId.h"
#include "files/TaFileHandle.h"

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
