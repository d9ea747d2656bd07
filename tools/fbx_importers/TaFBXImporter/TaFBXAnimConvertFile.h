// TaFBXAnimConvertFile.h -- the converters of one source file of the
// `convert` command: FBX scenes and legacy skeleton animations (.skelanim).
//
// The FBX manager is made on the first FBX file of a run and kept for the
// following ones; the loop destroys it at the end of the run.
//
// Each converted file ends with its result line: "<SUCESS>" (the program's
// own spelling) with "Saved" or "Could not save" and the output path, or
// "<FAILURE>". An FBX file without an animated skeleton node prints nothing
// after its "Converting file" line. An output path already written by another
// source of the same run is not overwritten: the file fails with a line
// naming both sources.
#pragma once

class CTaFBXManager;
class CTaFBXScene;
struct STaAnimExportOptions;

// The manager in the slot; a new one (with the import settings of the
// animation importer) when the slot is empty. Null when it cannot be made.
CTaFBXManager* TaFBXAnimCreateManager(CTaFBXManager*& slot);

// Reads the file at path into scene: the header and version check, the
// verbose stack listing, the import with one password retry (the word read
// from standard input). True when the scene is loaded.
bool TaFBXAnimLoadScene(CTaFBXManager* manager, CTaFBXScene* scene, const char* path, bool verbose);

// One FBX file into dstPath. True when an animation was built and saved.
bool TaFBXAnimConvertFbxFile(const char* dstPath, CTaFBXManager* manager, const char* path,
                             const STaAnimExportOptions& options);

// One legacy skeleton animation into a property animation in dstPath. True
// when it was saved.
bool TaFBXAnimConvertSkelAnimFile(const char* dstPath, const char* path, const STaAnimExportOptions& options);
