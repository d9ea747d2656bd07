// TaFBXMeshImporterDriver.h -- the driver of TaFBXMeshImporter: the command
// line, the output folders, the scene layer's set-up and import (with the
// password prompt), the scene dump written to the log and the exit code.
//
//   TaFBXMeshImporter [switches] <srcPath> <dstPath>
//
// The destination gives the resource root (its absolute folder, cut after
// the last "Generic/Resources/", either separator) and the mesh name (its
// lower-case file name, or the source's when the destination names a
// folder). Outputs go to the root's Meshes, Material and Textures folders,
// which must exist; every output is written through a temporary file renamed
// into place.
//
// Every message goes through TaLog, category 2, to the console only; the help
// of a command line that does not parse and the two lines of the password
// prompt are printed on standard output directly. Exit codes: 0 when every
// step ran and every output was written, 1 on any failure, the parser's
// result when the command line does not parse.
#pragma once

#include "TaFBXScene/TaFBXManager.h"

#include <iosfwd>
#include <string>

namespace TaCmdLine
{
class CTaDescriptor;
}
class CTaFBXNode;
class CTaFBXScene;

// What a caller may hand the driver in place of the process's own: the stream
// the password is read from, and an importer factory (test doubles).
struct STaFBXMeshImporterHooks
{
    std::istream* PasswordInput = nullptr; // null: standard input
    CTaFBXManager::TaFBXImporterFactory ImporterFactory = nullptr;
    void* ImporterFactoryUser = nullptr;
};

// The folders composed from the destination; each ends with a separator.
struct STaFBXMeshImporterFolders
{
    std::string ResourceRoot;
    std::string Meshes;
    std::string Material;
    std::string Shaders;
    std::string Textures;
};

// The grammar: help "TaFBXImporter", the arguments srcPath and dstPath, the
// switches v1, up, t, y, z, g, w, l, s, f, fixtbn and optimize.
void TaFBXBuildMeshImporterDescriptor(TaCmdLine::CTaDescriptor& descriptor);

// The log level a log-level word selects: "info" 1, "warning" 4, "error" 8,
// "fatal" 16; any other word 4.
uint32_t TaFBXGetLogLevel(const char* word);

// The folder part (with its trailing separator) of the absolute form of
// path; relative paths are taken from the current folder, '\' is read as a
// separator and "." and ".." parts are resolved.
std::string TaFBXGetFullFolder(const char* path);

// The folders below the resource root, which ends just after the last
// "Generic/Resources/" of fullFolder (either separator); the sub-folders are
// spelled with the separator that followed "Resources". False when the folder
// holds no such text.
bool TaFBXComposeFolders(const std::string& fullFolder, STaFBXMeshImporterFolders& folders);

// Name of an attribute type value ("mesh", "skeleton", ...); "unknown"
// outside the table.
const char* TaFBXGetAttributeTypeName(int type);

// Logs the node, its attributes and its descendants at info level, one
// indent step per depth.
void TaFBXDumpNode(CTaFBXNode* node);

// The manager (with its "IOSRoot" settings) and the scene "My Scene"; ends
// the process with exit code 1 when either cannot be made.
void TaFBXCreateScene(CTaFBXManager*& manager, CTaFBXScene*& scene);

// Imports the file into the scene: version lines, the stack listing, the
// seven import properties, and one password prompt (the word read from
// passwordInput) when the file asks for one. True when the last import
// succeeded.
bool TaFBXImportScene(CTaFBXManager* manager, CTaFBXScene* scene, const char* path, std::istream& passwordInput);

// Destroys the manager (when there is one) and logs the final line whatever
// the log level: "Program Success!" or "Program Failed!".
void TaFBXReleaseSdk(CTaFBXManager* manager, bool success);

// The whole program: argv[0] is the program name. The log's outputs and masks
// are as the program left them (the caller restores them when it goes on).
int TaFBXMeshImporterRun(int argc, const char* const* argv, const STaFBXMeshImporterHooks& hooks = {});
