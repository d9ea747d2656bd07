// TaOsDirectory.h -- POSIX directory listing and creation for the engine's
// directory functions.
//
// Listings are sorted by name (byte order) and never contain "." or "..", so every
// walk built on them visits the same entries in the same order on every machine.
// A listing costs one readdir pass and one lstat (plus a stat for links) per entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct STaOsDirectoryEntry
{
	std::string Name;          // the entry's name, without its folder
	bool        IsDirectory;   // a directory, or a link that points to one
	bool        IsLink;        // a symbolic link (IsDirectory tells what it points to)
	bool        IsRegular;     // a regular file, or a link that points to one (not a
	                           // FIFO, device, socket or dangling link: never opened)
	// Identity of what the entry is (for a link: what it points to), so that walks
	// that follow links can recognise a directory they are already inside.
	uint64_t    Device;
	uint64_t    Inode;
};

// Lists the entries of a directory (path in engine or system form, looked up
// case-insensitively as TaOsResolvePath does). False, with nothing appended, when
// the directory cannot be read.
bool TaOsListDirectory(const char* path, std::vector<STaOsDirectoryEntry>& out);

// The identity of a directory (or of what a link points to); false when it
// cannot be read.
bool TaOsGetIdentity(const char* path, uint64_t& device, uint64_t& inode);

enum ETaOsCreateDirectory
{
	e_os_create_directory_created,
	e_os_create_directory_exists,  // something of that name is already there
	e_os_create_directory_failed
};

// True when the file name matches the wildcard pattern ('*', '?' and bracket
// expressions, as the shell's file-name patterns), ASCII letters compared
// without regard to case; a leading '.' needs no explicit match.
bool TaOsMatchFileName(const char* pattern, const char* name);

// Creates one directory (its parent must exist).
ETaOsCreateDirectory TaOsCreateDirectory(const char* path);

// Removes an empty directory; never follows a link. False when it failed.
bool TaOsRemoveDirectory(const char* path);

// True when the path itself (not what it may point to) is a symbolic link; a
// trailing separator does not make the question look through the link.
bool TaOsIsLink(const char* path);

// True when `path` is `folder` or lies below it, once both are made absolute
// (against the working directory), "." and ".." are taken away and the parts
// that exist are followed through links: a link that leads out of the folder
// puts the path outside it. Engine or system paths, looked up as
// TaOsResolvePath does. False when either is empty.
bool TaOsIsInsideFolder(const char* path, const char* folder);

// Creates a new directory that only its owner can read, write or enter (mode
// 0700), with a unique name beginning with prefix, in $TMPDIR (else /tmp).
// For files that hold a secret for a moment (a password handed to a child in a
// script): nobody else can list, read or replace what is put inside. The full
// system path without a trailing '/'; empty when it could not be created.
std::string TaOsCreatePrivateFolder(const char* prefix);
