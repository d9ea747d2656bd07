/*
 * Lists, creates, copies and removes folders on top of the platform's single-folder calls. The
 * recursive listings carry the device and inode of each folder on the current path and do not
 * enter one that is already there, so links cannot send them round in circles. Removal instead
 * never follows a link. Copying and removing first collect complete lists and only then change the
 * disk, relying on parents being listed before their contents. A folder that cannot be listed
 * contributes nothing and raises no error.
 */
#include "files/TaDirectory.h"

#include "files/TaFilePath.h"
#include "platform/os/TaOsDirectory.h"
#include "platform/os/TaOsFile.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace
{

// Device and inode of the folders from the root down to the one being visited, used as a stack.
typedef std::vector<std::pair<uint64_t, uint64_t>> TaDirectoryAncestors;

bool TaDirectoryEndsWithSeparator(const TTaString<char>& path)
{
	const int32_t length = path.GetLength();
	return length > 0 && (path.GetText()[length - 1] == '\\' || path.GetText()[length - 1] == '/');
}

// The length of path without the separators it ends with.
int32_t TaDirectoryLengthWithoutTrailingSeparators(const TTaString<char>& path)
{
	// Takes off every trailing separator: "a\b\\" gives 3, and a path made of separators alone
	// gives 0.
	int32_t length = path.GetLength();
	while (length > 0 && (path.GetText()[length - 1] == '\\' || path.GetText()[length - 1] == '/'))
		--length;
	return length;
}

// directory + '\' + name, without doubling a separator the directory ends with.
TTaString<char> TaDirectoryJoin(const TTaString<char>& directory, const char* name)
{
	// Both "a" and "a\" joined with "b" give "a\b".
	TTaString<char> path = directory;
	if (!TaDirectoryEndsWithSeparator(path))
		path += "\\";
	path += name;
	return path;
}

bool TaDirectoryIsAncestor(const TaDirectoryAncestors& ancestors, const STaOsDirectoryEntry& entry)
{
	for (const std::pair<uint64_t, uint64_t>& ancestor : ancestors)
	{
		// Identity is compared and not path text, since a link shows the same folder under another
		// path. The device belongs to it because inode numbers are unique only within one device.
		if (ancestor.first == entry.Device && ancestor.second == entry.Inode)
			return true;
	}
	return false;
}

TaDirectoryAncestors TaDirectoryRootAncestors(const TTaString<char>& root)
{
	TaDirectoryAncestors ancestors;
	uint64_t device = 0;
	uint64_t inode = 0;
	// The root counts as visited from the start. If its identity cannot be read the list begins
	// empty, and a link back to the root is then noticed one round later.
	if (TaOsGetIdentity(root.GetText(), device, inode))
		ancestors.emplace_back(device, inode);
	return ancestors;
}

// What one walk collects and leaves out. A null Files or Directories switches that output off. The
// arrays are borrowed from the caller, and Ancestors must hold the root before the walk starts.
struct STaDirectoryWalk
{
	CTaArray<TaFindFile>* Files = nullptr;
	CTaArray<TTaString<char>>* Directories = nullptr;
	const CTaArray<TTaString<char>>* Skip = nullptr;
	TaDirectoryAncestors Ancestors;
};

// Depth first, each folder added before its contents. CopyRecursively depends on that order to
// create parents first.
void TaDirectoryWalk(const TTaString<char>& directory, STaDirectoryWalk& walk)
{
	std::vector<STaOsDirectoryEntry> entries;
	if (!TaOsListDirectory(directory.GetText(), entries))
		return;
	for (const STaOsDirectoryEntry& entry : entries)
	{
		const TTaString<char> path = TaDirectoryJoin(directory, entry.Name.c_str());
		if (!entry.IsDirectory)
		{
			// FIFOs, devices, sockets and dangling links are no files to read.
			if (walk.Files != nullptr && entry.IsRegular)
				walk.Files->Add(TaFindFile(path, TaOsGetFileTime(path.GetText())));
			continue;
		}
		// Matches a folder's bare name at any depth. Such a folder is neither listed nor entered,
		// so everything below it is left out too; files are not tested.
		if (CTaArray<TTaString<char>>::Contains(walk.Skip, entry.Name.c_str()))
			continue;
		if (walk.Directories != nullptr)
			walk.Directories->Add(path);
		if (TaDirectoryIsAncestor(walk.Ancestors, entry))
			continue;  // a link back into the walk: listed, not entered again
		// Held only while the folder is being visited. A folder reached through two links side by
		// side is therefore walked twice; only one that contains itself is stopped.
		walk.Ancestors.emplace_back(entry.Device, entry.Inode);
		TaDirectoryWalk(path, walk);
		walk.Ancestors.pop_back();
	}
}

// The tree below a directory for deletion: links and files in `files`, real
// directories (pre-order) in `directories`. Links are never followed.
void TaDirectoryCollectForRemoval(const TTaString<char>& directory, bool clearAttributes,
                                  CTaArray<TTaString<char>>& files, CTaArray<TTaString<char>>& directories)
{
	// Done before anything below is deleted, because on POSIX systems removing an entry needs
	// write permission on the folder that holds it.
	if (clearAttributes)
		TaOsMakeWritable(directory.GetText());
	std::vector<STaOsDirectoryEntry> entries;
	if (!TaOsListDirectory(directory.GetText(), entries))
		return;
	for (const STaOsDirectoryEntry& entry : entries)
	{
		const TTaString<char> path = TaDirectoryJoin(directory, entry.Name.c_str());
		if (entry.IsDirectory && !entry.IsLink)
		{
			directories.Add(path);
			TaDirectoryCollectForRemoval(path, clearAttributes, files, directories);
		}
		else
		{
			files.Add(path);
		}
	}
}

// Adds all folders of one level before going into any of them. With a, b and a\c this gives a, b,
// a\c, where TaDirectoryWalk gives a, a\c, b.
void TaDirectoryRetrieveRecursive(const TTaString<char>& directory, CTaArray<TTaString<char>>& out,
                                  TaDirectoryAncestors& ancestors)
{
	std::vector<STaOsDirectoryEntry> entries;
	if (!TaOsListDirectory(directory.GetText(), entries))
		return;
	std::vector<const STaOsDirectoryEntry*> children;
	for (const STaOsDirectoryEntry& entry : entries)
	{
		if (!entry.IsDirectory)
			continue;
		out.Add(TaDirectoryJoin(directory, entry.Name.c_str()));
		// The pointers stay valid because entries is not changed after it has been listed.
		children.push_back(&entry);
	}
	for (const STaOsDirectoryEntry* child : children)
	{
		// Already added to out above; only the descent is left out.
		if (TaDirectoryIsAncestor(ancestors, *child))
			continue;
		ancestors.emplace_back(child->Device, child->Inode);
		TaDirectoryRetrieveRecursive(TaDirectoryJoin(directory, child->Name.c_str()), out, ancestors);
		ancestors.pop_back();
	}
}

bool TaDirectoryExtensionWanted(const char* name, const CTaArray<TTaString<char>>& extensions)
{
	// An empty list means no filter, so each name is wanted.
	if (extensions.GetCount() == 0)
		return true;
	// The wanted extensions must be written in the form getFileExt returns, as they are compared
	// with it directly.
	const TTaString<char> extension = CTaFilePath(name, false).getFileExt();
	for (int32_t i = 0; i < extensions.GetCount(); ++i)
	{
		if (extension == extensions[i])
			return true;
	}
	return false;
}

} // namespace

uint64_t TaGetFileTime(const TTaString<char>& path)
{
	return TaOsGetFileTime(path.GetText());
}

uint64_t TaGetFolderTime(const TTaString<char>& path)
{
	return TaOsGetFolderTime(path.GetText());
}

bool TaCreateDirectory(const TTaString<char>& path)
{
	// Only the failed result gives false; any other outcome counts as success.
	return TaOsCreateDirectory(path.GetText()) != e_os_create_directory_failed;
}

bool TaRemoveDirectory(const TTaString<char>& path)
{
	return TaOsRemoveDirectory(path.GetText());
}

bool TaDeleteFile(const TTaString<char>& path)
{
	return TaOsDeleteFile(path.GetText());
}

bool TaCopyFile(const TTaString<char>& source, const TTaString<char>& target)
{
	return TaOsCopyFile(source.GetText(), target.GetText());
}

bool TaCreatePath(TTaString<char>& path)
{
	CTaFilePath::ConvertToNativePath(path);
	if (!path.EndsWith("\\"))
		path += "\\";
	// Noted before the split, since the parts no longer tell whether a separator came first. The
	// separator added above guarantees a character to read.
	const bool fromRoot = path.GetText()[0] == '\\';

	CTaArray<TTaString<char>> parts;
	path.Split(parts, "\\");
	if (parts.GetCount() == 0)
	{
		path = fromRoot ? "\\" : "";
		return fromRoot;
	}

	// A drive or the first folder of a relative path is taken as given; from the
	// system's root every part is a folder that may need creating.
	int32_t first = 0;
	if (fromRoot)
	{
		path = "\\";
	}
	else
	{
		path = parts[0] + "\\";
		first = 1;
	}
	for (int32_t i = first; i < parts.GetCount(); ++i)
	{
		if (parts[i] == ".")
			continue;
		path += parts[i];
		path += "\\";
		// On failure path ends with the folder that could not be created, and the deeper parts are
		// not tried.
		if (TaOsCreateDirectory(path.GetText()) == e_os_create_directory_failed)
			return false;
	}
	return true;
}

// Deletes what is in the directory. The directory itself is in neither collected list and so
// stays, emptied, unless it is a link, in which case the link is deleted.
bool TaRemoveDirectoryRecursively(const TTaString<char>& directory, bool clearAttributes)
{
	// A link in the directory's place (a cloned "Cooking" pointing elsewhere)
	// goes as a link: listing it would empty the folder it points to.
	if (TaOsIsLink(directory.GetText()))
	{
		std::string link = TaOsToSystemPath(directory.GetText());
		// With a slash at its end, a POSIX path means the folder behind the link and not the link.
		// The size test keeps a lone "/" from becoming empty.
		while (link.size() > 1 && link.back() == '/')
			link.pop_back();
		std::printf("Deleting %s\n", link.c_str());
		std::fflush(stdout);
		return TaOsDeleteFile(link.c_str());
	}
	CTaArray<TTaString<char>> files;
	CTaArray<TTaString<char>> directories;
	TaDirectoryCollectForRemoval(directory, clearAttributes, files, directories);
	// A failed deletion is remembered but does not stop the rest, so as much as possible is
	// removed.
	bool ok = true;
	for (int32_t i = 0; i < files.GetCount(); ++i)
	{
		std::printf("Deleting %s\n", TaOsToSystemPath(files[i].GetText()).c_str());
		if (clearAttributes)
			TaOsMakeWritable(files[i].GetText());
		if (!TaOsDeleteFile(files[i].GetText()))
			ok = false;
	}
	// Walked backwards because parents come first in the list: a, a\b is removed as a\b, then a.
	// The files went before, as a folder must be empty to be removed.
	for (int32_t i = directories.GetCount() - 1; i >= 0; --i)
	{
		std::printf("Deleting %s\n", TaOsToSystemPath(directories[i].GetText()).c_str());
		if (!TaOsRemoveDirectory(directories[i].GetText()))
			ok = false;
	}
	std::fflush(stdout);
	return ok;
}

bool CopyRecursively(TTaString<char> source, TTaString<char> target)
{
	CTaArray<TaFindFile> files;
	CTaArray<TTaString<char>> directories;
	// The listing is complete before anything is created, so a target inside the source is not
	// picked up by its own copy. The target folder itself is not created here.
	TaEnumerateDirectory(source, files, directories, nullptr);
	// What a walked path holds below the source follows the separator after the
	// source's text (the source may or may not end with one); the target and a
	// '\' take the source's place.
	const int32_t prefix = TaDirectoryLengthWithoutTrailingSeparators(source) + 1;
	const TTaString<char> base = target.SubString(0, TaDirectoryLengthWithoutTrailingSeparators(target)) + "\\";
	bool ok = true;
	// Parents come before their subfolders in this list, and all folders are made before the first
	// file is copied. Only failed file copies affect the result.
	for (int32_t i = 0; i < directories.GetCount(); ++i)
	{
		const TTaString<char> made = base + directories[i].SubString(prefix, -1);
		TaOsCreateDirectory(made.GetText());
		std::printf("Creating %s\n", TaOsToSystemPath(made.GetText()).c_str());
	}
	for (int32_t i = 0; i < files.GetCount(); ++i)
	{
		const TTaString<char> copy = base + files[i].GetPath().SubString(prefix, -1);
		std::printf("Copying %s\n", TaOsToSystemPath(copy.GetText()).c_str());
		if (!TaOsCopyFile(files[i].GetPath().GetText(), copy.GetText()))
			ok = false;
	}
	std::fflush(stdout);
	return ok;
}

void TaEnumerateDirectory(const TTaString<char>& root, CTaArray<TTaString<char>>& directories,
                          const CTaArray<TTaString<char>>* skip)
{
	STaDirectoryWalk walk;
	// Files stays null, so files are passed over and no file times are read.
	walk.Directories = &directories;
	walk.Skip = skip;
	walk.Ancestors = TaDirectoryRootAncestors(root);
	TaDirectoryWalk(root, walk);
}

void TaEnumerateDirectory(const TTaString<char>& root, CTaArray<TaFindFile>& files,
                          CTaArray<TTaString<char>>& directories, const CTaArray<TTaString<char>>* skip)
{
	STaDirectoryWalk walk;
	walk.Files = &files;
	walk.Directories = &directories;
	walk.Skip = skip;
	walk.Ancestors = TaDirectoryRootAncestors(root);
	TaDirectoryWalk(root, walk);
}

// Looks at one level only. Whatever is not a regular file, folders included, goes to others when
// it is given.
void TaEnumerateDirectory(const TTaString<char>& directory, CTaArray<TaFindFile>& files,
                          CTaArray<TTaString<char>>* others)
{
	std::vector<STaOsDirectoryEntry> entries;
	if (!TaOsListDirectory(directory.GetText(), entries))
		return;
	for (const STaOsDirectoryEntry& entry : entries)
	{
		const TTaString<char> path = TaDirectoryJoin(directory, entry.Name.c_str());
		if (entry.IsRegular)
			files.Add(TaFindFile(path, TaOsGetFileTime(path.GetText())));
		else if (others != nullptr)
			others->Add(path);
	}
}

bool TaRetrieveDirectoriesFromDirectory(const TTaString<char>& directory, CTaArray<TTaString<char>>& out)
{
	std::vector<STaOsDirectoryEntry> entries;
	// A folder that cannot be listed still gives true and leaves out unchanged, so the result does
	// not tell an empty folder from a missing one.
	if (!TaOsListDirectory(directory.GetText(), entries))
		return true;
	for (const STaOsDirectoryEntry& entry : entries)
	{
		if (entry.IsDirectory)
			out.Add(TaDirectoryJoin(directory, entry.Name.c_str()));
	}
	return true;
}

bool TaRetrieveDirectoriesFromDirectoryRecursive(const TTaString<char>& directory, CTaArray<TTaString<char>>& out)
{
	TaDirectoryAncestors ancestors = TaDirectoryRootAncestors(directory);
	TaDirectoryRetrieveRecursive(directory, out, ancestors);
	return true;
}

bool TaRetrieveFilesFromDirectory(const TTaString<char>& directory, CTaArray<TTaString<char>>& out,
                                  const CTaArray<TTaString<char>>& extensions, CTaArray<TTaString<char>>* others)
{
	std::vector<STaOsDirectoryEntry> entries;
	if (!TaOsListDirectory(directory.GetText(), entries))
		return true;
	for (const STaOsDirectoryEntry& entry : entries)
	{
		// The filter comes before the kind is looked at, so others also receives only names with a
		// wanted extension.
		if (!TaDirectoryExtensionWanted(entry.Name.c_str(), extensions))
			continue;
		if (entry.IsRegular)
			out.Add(TaDirectoryJoin(directory, entry.Name.c_str()));
		else if (others != nullptr)
			others->Add(TaDirectoryJoin(directory, entry.Name.c_str()));
	}
	return true;
}

bool TaRetrieveFilesFromDirectoryRecursive(const TTaString<char>& directory, CTaArray<TTaString<char>>& out,
                                           const CTaArray<TTaString<char>>& extensions)
{
	CTaArray<TTaString<char>> directories;
	// The folders are gathered first. The files of the starting directory then come first in out,
	// followed by those of each folder in the order it was found.
	TaRetrieveDirectoriesFromDirectoryRecursive(directory, directories);
	TaRetrieveFilesFromDirectory(directory, out, extensions);
	for (int32_t i = 0; i < directories.GetCount(); ++i)
		TaRetrieveFilesFromDirectory(directories[i], out, extensions);
	return true;
}
