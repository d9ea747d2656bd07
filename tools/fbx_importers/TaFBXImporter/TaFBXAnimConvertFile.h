// TaFBXAnimConvertFile.h -- the converters of one source file of the
// `convert` command: FBX scenes and legacy skeleton animations (.skelanim).
//
// The FBX manager is made on the first FBX file of a run and kept for the
// following ones; the loop destroys it at the end of the run.
//
// The conversion of FBX scenes and of .skelanim files is not built yet: each
// such file prints its FAILURE result line and gives no output.
#pragma once

class CTaFBXManager;
struct STaAnimExportOptions;

// The manager in the slot; a new one (with the import settings of the
// animation importer) when the slot is empty. Null when it cannot be made.
CTaFBXManager* TaFBXAnimCreateManager(CTaFBXManager*& slot);

// One FBX file into dstPath. True when an animation was built and saved.
bool TaFBXAnimConvertFbxFile(const char* dstPath, CTaFBXManager* manager, const char* path,
                             const STaAnimExportOptions& options);

// One legacy skeleton animation into a property animation in dstPath. True
// when it was saved.
bool TaFBXAnimConvertSkelAnimFile(const char* dstPath, const char* path, const STaAnimExportOptions& options);
