// Helpers that every platform packager and distribution shares: the system
// spelling of the packager's paths, text files for outside tools (CR LF line
// ends), where an outside program is found, and how it is started.
//
// The packagers build their paths the engine's way ('\' separators, plain
// concatenation, so "a\\b" or "a\.\b" happen). Whatever leaves the packager
// -- a path written into a script or resource file, an argument of an outside
// program -- goes through TaPackagerSystemPath first, so those tools see one
// clean spelling of each folder.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

class CTaConfigurationManager;
class TiXmlDocument;

// The path with '/' separators, runs of separators collapsed to one and "."
// components dropped -- except a leading "." of a relative path, which stays
// ("./output/"). A trailing separator stays; ".." is kept as written.
TTaString<char> TaPackagerSystemPath(const TTaString<char>& path);

// True for a name that stands for one entry of a folder (a configuration or
// target name used as a folder name): not empty, not "." or "..", without '/'
// or '\\'.
bool TaPackagerIsPlainName(const TTaString<char>& name);

// True for a path read from a file that stays inside the folder it is taken
// against: relative (no leading separator, no drive letter) and without a ".."
// component, whichever separator it uses.
bool TaPackagerStaysInside(const TTaString<char>& path);

// True when the two folders are one, or one lies inside the other, once made
// absolute against the current folder with links, "." and ".." resolved.
bool TaPackagerFoldersOverlap(const TTaString<char>& a, const TTaString<char>& b);

// What writing a text file gave.
enum ETaPackagerWrite
{
    e_packager_write_ok,
    e_packager_write_open,  // the file could not be opened for writing
    e_packager_write_write, // fewer bytes were written than the text holds
    e_packager_write_close  // the written file could not be committed
};

// Writes the text as the file's whole contents, every "\n" as CR LF unless
// crlf is false, through a temporary file renamed into place (a failure
// leaves the old file whole). An existing file keeps its mode bits.
ETaPackagerWrite TaPackagerWriteTextFile(const TTaString<char>& path, const TTaString<char>& text, bool crlf = true);

// An outside program the packager starts: the tools folder's own copy when it
// is there (executable), else the first one of that name along PATH; empty
// when there is neither.
TTaString<char> TaPackagerFindProgram(const TTaString<char>& toolsFolder, const char* name);

// Starts the program with the arguments as an argument vector (each argument
// arrives whole, blanks and quotes included; no shell) and waits for it,
// collecting what it wrote. True when it started and exited with 0. The
// process layer's echo and failure report (on standard output) mask every
// registered secret.
bool TaPackagerRunProgram(const TTaString<char>& program, const CTaArray<TTaString<char>>& arguments,
                          TTaString<char>& out, TTaString<char>& error);

// True when a file (not a folder) of that engine or system path exists.
bool TaPackagerFileExists(const TTaString<char>& path);

// Creates the folder with every missing folder above it; true when it is
// there afterwards, else false after "Error : Can't create folder <path> !"
// on standard error.
bool TaPackagerCreateFolder(const TTaString<char>& folder);

// Loads the build file into configurations. False, creating nothing, when
// there is no such file (loading a missing build file would create an empty
// one) or it cannot be read as a build file.
bool TaPackagerLoadBuildFile(const TTaString<char>& path, CTaConfigurationManager& configurations);

// Reads an XML file into the document through the file layer; false when it
// cannot be read or parsed, or would nest deeper or carry more attributes on
// one element than the engine's XML reader accepts.
bool TaPackagerLoadXml(const TTaString<char>& path, TiXmlDocument& document);
// Writes the document (TinyXML's printing, "\n" line ends) through a
// temporary file renamed into place; false when it could not be written.
bool TaPackagerSaveXml(const TiXmlDocument& document, const TTaString<char>& path);
