// TaFBXAnimPath.h -- the small path library of the FBX animation importer:
// splitting, building and folding paths, and the file search of the
// `convert` and `bf` commands.
//
// Paths are texts of any length (nothing is cut at a fixed size) that use
// either '/' or '\' as separator; ':' also ends a component (a drive, in
// paths written for the original platform). Only ASCII letters are folded;
// every other byte is kept as it is. Results are returned by value: there is
// no shared buffer that a later call overwrites.
//
// The search lists folders sorted by name, breadth-first, skips folders whose
// name begins with '.', and returns lower-case paths with '/' separators;
// opening them relies on the case-insensitive lookup of the platform layer.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

#include <cstdint>

// Flags of TaPathConvert and TaPathBuild.
enum ETaPathConvertFlags : uint32_t
{
    TA_PATH_FORWARD_SLASHES = 1, // every '\' becomes '/'
    TA_PATH_LOWER_CASE = 2,      // A-Z folded to a-z
    TA_PATH_UPPER_CASE = 4,      // a-z folded to A-Z (only without TA_PATH_LOWER_CASE)
};

// The four parts of a path.
struct STaPathParts
{
    TTaString<char> Drive;     // the text before ':' when ':' is the path's first delimiter
    TTaString<char> Folder;    // without trailing delimiters; an absolute path keeps its leading '/'
    TTaString<char> Name;      // the file name up to its last '.'
    TTaString<char> Extension; // the text after that '.'
};

// Builds the character-class table (delimiters ':', '\', '/'; separators '\',
// '/'). The other functions build it on first use as well; calling it at
// start-up only moves that moment.
void TaPathInitCharClasses();
bool TaPathIsDelimiter(char c);
bool TaPathIsSeparator(char c);

// Copies count characters of text (all of it when count < 1) into out;
// TaPathAppend appends them after the current text.
void TaPathCopy(TTaString<char>& out, const char* text, int32_t count = 0);
void TaPathAppend(TTaString<char>& out, const char* text, int32_t count = 0);

// Fold only A-Z (to lower) or a-z (to upper) in place.
void TaPathToLower(TTaString<char>& path);
void TaPathToUpper(TTaString<char>& path);
// Byte by byte after folding A-Z to a-z: the difference of the first
// differing folded bytes (as unsigned bytes), 0 when equal. Null reads as "".
int TaPathCompareNoCase(const char* a, const char* b);

// ETaPathConvertFlags: first the separators, then lower or upper case.
void TaPathConvert(TTaString<char>& path, uint32_t flags);

// The file name exists only when the path does not end with a separator and
// its last component holds a '.' before its last character; a path that ends
// with a separator therefore names a folder.
void TaPathSplit(const char* path, STaPathParts& parts);

// The text after the last '\' or '/'.
TTaString<char> TaPathGetFileName(const char* path);
// Cuts the path at its last '.' (anywhere in the text) and, when ext is not
// empty, appends '.' (unless ext begins with one) and ext.
void TaPathSetExtension(TTaString<char>& path, const char* ext);
// TaPathSetExtension on the file name of path; an empty ext gives the file name
// without its extension.
TTaString<char> TaPathGetFileNameWithExtension(const char* path, const char* ext);
// folder, a '/' when folder is not empty and does not end with a separator,
// the file name of path (with ext as its new extension when ext is not empty),
// then TaPathConvert with flags.
TTaString<char> TaPathBuild(const char* folder, const char* path, const char* ext, uint32_t flags);
// The text after the last '.' that follows the last separator, or empty.
TTaString<char> TaPathGetExtension(const char* path);

// Creates every missing folder of path, level by level ("." and ".."
// components are passed over). True when every level was created or already
// there; otherwise false with the system's error number of the level that
// failed in error (ENOENT, ENOTDIR, EACCES, ...). A level that exists as a
// file fails the next level, not itself, so callers that need a folder check
// it afterwards.
bool TaPathCreateDirectories(const char* path, int& error);

// The folders to search below root: root itself (lower-cased, '/'
// separators, with a trailing '/') when it is an existing folder, then, when
// recursive, every sub-folder breadth-first (sorted by name at each level,
// names beginning with '.' skipped, each folder entered once even where links
// lead back). Appends to list.
void TaPathFindDirectories(const char* root, CTaArray<TTaString<char>>& list, bool recursive);
// For each pattern in order and, within it, each searched folder in order,
// every file (not a folder) whose name matches the pattern without regard to
// case, as folder + lower-cased name. Appends to list; returns the list's count.
int32_t TaPathFindFiles(const char* root, const char* const* patterns, int32_t patternCount,
                        CTaArray<TTaString<char>>& list, bool recursive);

// value as exactly count decimal digits with leading zeros, higher digits
// dropped (3 digits of 1234 give "234"); nothing for count < 1.
TTaString<char> TaPathFormatDigits(int32_t count, uint64_t value);
// text followed by TaPathFormatDigits(count, value): ("bone_", 3, 7) gives "bone_007".
TTaString<char> TaFormatNumberedName(const char* text, int32_t count, uint64_t value);
// The 16 upper-case hexadecimal digits of value.
TTaString<char> TaFormatHex64(uint64_t value);
