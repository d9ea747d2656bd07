// TaDirectory.h -- file times, creating and removing directories and files,
// copying, and walks over directory trees, for the engine and the tools.
//
// Paths are engine paths ('\' separators, converted at the system boundary, with
// the case-insensitive fallback lookup of the platform layer). Walks join a
// directory and a name with '\' (no second separator when the directory already
// ends with one), list the entries of each directory sorted by name (byte order)
// and skip only "." and "..": the same tree gives the same lists on every run and
// every machine. Links to directories are followed, except into a directory the
// walk is already inside (no endless loops); deleting never follows a link.
//
// The walks append to the caller's arrays and never clear them. A directory that
// cannot be read adds nothing.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

#include <cstdint>

// One file found by a walk: its full path and the later of its creation (where
// the file system records it) and last-write times, as 100 ns ticks since 1601.
class TaFindFile
{
public:
	TaFindFile() = default;
	TaFindFile(const TTaString<char>& path, uint64_t fileTime)
		: m_sPath(path), m_uFileTimeLow(static_cast<uint32_t>(fileTime)),
		  m_uFileTimeHigh(static_cast<uint32_t>(fileTime >> 32))
	{
	}

	const TTaString<char>& GetPath() const { return m_sPath; }
	uint64_t GetFileTime() const { return (static_cast<uint64_t>(m_uFileTimeHigh) << 32) | m_uFileTimeLow; }

	// Orders by file time alone (the older file first); the paths play no part.
	bool operator<(const TaFindFile& other) const { return GetFileTime() < other.GetFileTime(); }
	bool operator==(const TaFindFile& other) const
	{
		return m_sPath == other.m_sPath && GetFileTime() == other.GetFileTime();
	}

private:
	TTaString<char> m_sPath;
	uint32_t m_uFileTimeLow = 0;
	uint32_t m_uFileTimeHigh = 0;
};

// The later of the file's creation and last-write times; 0 when it cannot be
// opened (callers read that as "does not exist").
uint64_t TaGetFileTime(const TTaString<char>& path);
// The same for a directory: the last time an entry was added, removed or
// renamed in it (or its creation); 0 when it is not a readable directory.
uint64_t TaGetFolderTime(const TTaString<char>& path);

// True when created or already there.
bool TaCreateDirectory(const TTaString<char>& path);
// Removes an empty directory.
bool TaRemoveDirectory(const TTaString<char>& path);
bool TaDeleteFile(const TTaString<char>& path);
// Copies a file over the target (the target is replaced only when the copy is
// complete).
bool TaCopyFile(const TTaString<char>& source, const TTaString<char>& target);

// Creates every directory of the path. Afterwards the argument holds the path
// rebuilt with '\' separators, "." parts dropped and a trailing '\'. The first part
// of a relative path and a drive ("C:") are not created; a path from the root
// ("/tmp/a" or "\tmp\a") keeps its root and creates every missing part. False at
// the first directory that cannot be created.
bool TaCreatePath(TTaString<char>& path);

// Deletes everything below the directory (which stays, empty), printing
// "Deleting <path>" for each file and then each directory (children before
// parents) on standard output. A link is removed as a link: what it points to is
// never touched, and a directory path that is itself a link is removed as that
// link (nothing below it is listed). clearAttributes first gives the owner write permission where it
// is missing. False when something could not be deleted.
bool TaRemoveDirectoryRecursively(const TTaString<char>& directory, bool clearAttributes);

// Copies the tree below source into target (which must exist), printing
// "Creating <path>" for each directory made and "Copying <path>" for each file.
// Either folder may be given with or without a separator at its end. False when
// a file could not be copied.
bool CopyRecursively(TTaString<char> source, TTaString<char> target);

// Every directory below root, pre-order (each before its sub-directories), as
// root\name...; directories whose name is in the skip list (compared without
// regard to case; null skips nothing) are neither listed nor entered.
void TaEnumerateDirectory(const TTaString<char>& root, CTaArray<TTaString<char>>& directories,
                          const CTaArray<TTaString<char>>* skip);
// The same walk; every file becomes a TaFindFile in the order met.
void TaEnumerateDirectory(const TTaString<char>& root, CTaArray<TaFindFile>& files,
                          CTaArray<TTaString<char>>& directories, const CTaArray<TTaString<char>>* skip);
// The files of one directory, not recursive. Only regular files (and links to
// them) are files: every other entry (a folder, a FIFO, a device, a dangling
// link) goes to others when it is given, so that a caller can tell the user.
// None is ever opened.
void TaEnumerateDirectory(const TTaString<char>& directory, CTaArray<TaFindFile>& files,
                          CTaArray<TTaString<char>>* others = nullptr);

// The direct sub-directories, as directory + name (the directory with a
// separator appended when it has none). True.
bool TaRetrieveDirectoriesFromDirectory(const TTaString<char>& directory, CTaArray<TTaString<char>>& out);
// All sub-directories: the direct ones first, then the subtree of the first,
// then that of the second, and so on. True.
bool TaRetrieveDirectoriesFromDirectoryRecursive(const TTaString<char>& directory, CTaArray<TTaString<char>>& out);
// The files of one directory whose extension (after the last dot) equals one of
// the texts exactly (case-sensitive); an empty list keeps every file. Only
// regular files (and links to them) are taken; the other entries of a wanted
// extension (a folder, a FIFO, a device, a dangling link) go to others when it is
// given. None is ever opened. True.
bool TaRetrieveFilesFromDirectory(const TTaString<char>& directory, CTaArray<TTaString<char>>& out,
                                  const CTaArray<TTaString<char>>& extensions,
                                  CTaArray<TTaString<char>>* others = nullptr);
// The files of the directory itself, then of each sub-directory in the order of
// TaRetrieveDirectoriesFromDirectoryRecursive, with the same filter. True.
bool TaRetrieveFilesFromDirectoryRecursive(const TTaString<char>& directory, CTaArray<TTaString<char>>& out,
                                           const CTaArray<TTaString<char>>& extensions);
