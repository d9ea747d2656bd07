#include "platform/os/TaOsDirectory.h"

#include "platform/os/TaOsFile.h"
#include "platform/os/TaOsPathCache.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

bool TaOsListDirectory(const char* path, std::vector<STaOsDirectoryEntry>& out)
{
	if (path == nullptr || path[0] == 0)
		return false;
	return TaOsPathCache::ListEntries(TaOsResolvePath(path), out);
}

bool TaOsGetIdentity(const char* path, uint64_t& device, uint64_t& inode)
{
	device = 0;
	inode = 0;
	if (path == nullptr || path[0] == 0)
		return false;
	struct stat st;
	if (!TaOsPathCache::Stat(TaOsResolvePath(path), st))
		return false;
	device = static_cast<uint64_t>(st.st_dev);
	inode = static_cast<uint64_t>(st.st_ino);
	return true;
}

bool TaOsMatchFileName(const char* pattern, const char* name)
{
	if (pattern == nullptr || name == nullptr)
		return false;
	return fnmatch(pattern, name, FNM_CASEFOLD) == 0;
}

ETaOsCreateDirectory TaOsCreateDirectory(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return e_os_create_directory_failed;
	const std::string resolved = TaOsResolvePath(path);
	// Whatever is known to be there makes mkdir fail with EEXIST (the system
	// tells that before any other reason): a run that makes sure of the same
	// folders for every row asks the system once.
	bool exists = false;
	if (TaOsPathCache::RecallLstat(resolved, exists) && exists)
		return e_os_create_directory_exists;
	if (mkdir(resolved.c_str(), 0777) == 0)
	{
		TaOsPathCache::Forget();
		return e_os_create_directory_created;
	}
	return errno == EEXIST ? e_os_create_directory_exists : e_os_create_directory_failed;
}

namespace
{

// The entry itself (lstat) under its system path without trailing '/': a
// trailing '/' would make the system look through a link. False when the
// path is empty or names nothing.
bool TaOsStatEntry(const char* path, std::string& bare, struct stat& st)
{
	if (path == nullptr || path[0] == 0)
		return false;
	bare = TaOsResolvePath(path);
	while (bare.size() > 1 && bare.back() == '/')
		bare.pop_back();
	return TaOsPathCache::Lstat(bare, st);
}

// Absolute, with what exists of it followed through links and "." and ".."
// taken away; a trailing separator dropped so that "a/b/" and "a/b" compare equal.
std::filesystem::path TaOsRealPathOf(const char* path)
{
	namespace fs = std::filesystem;
	std::error_code error;
	const fs::path system(TaOsResolvePath(path));
	fs::path real = fs::weakly_canonical(fs::absolute(system, error), error);
	if (error)
		real = fs::absolute(system, error).lexically_normal();
	if (!real.has_filename() && real.has_parent_path() && real != real.root_path())
		real = real.parent_path();
	return real;
}

} // namespace

bool TaOsRemoveDirectory(const char* path)
{
	// rmdir of the bare name refuses a link.
	std::string bare;
	struct stat st;
	if (!TaOsStatEntry(path, bare, st) || !S_ISDIR(st.st_mode))
		return false;
	const bool removed = rmdir(bare.c_str()) == 0;
	TaOsPathCache::Forget();
	return removed;
}

bool TaOsIsLink(const char* path)
{
	std::string bare;
	struct stat st;
	return TaOsStatEntry(path, bare, st) && S_ISLNK(st.st_mode);
}

bool TaOsIsInsideFolder(const char* path, const char* folder)
{
	if (path == nullptr || path[0] == 0 || folder == nullptr || folder[0] == 0)
		return false;
	const std::filesystem::path inner = TaOsRealPathOf(path);
	const std::filesystem::path outer = TaOsRealPathOf(folder);
	// Component by component, so that "/q" does not hold "/queue".
	auto part = inner.begin();
	for (auto it = outer.begin(); it != outer.end(); ++it, ++part)
	{
		if (part == inner.end() || *part != *it)
			return false;
	}
	return true;
}

std::string TaOsCreatePrivateFolder(const char* prefix)
{
	const char* base = std::getenv("TMPDIR");
	std::string folder = base != nullptr && base[0] != 0 ? base : "/tmp";
	while (folder.size() > 1 && folder.back() == '/')
		folder.pop_back();
	folder += "/";
	folder += prefix != nullptr ? prefix : "";
	folder += "XXXXXX";
	// mkdtemp makes the directory with mode 0700 whatever the umask.
	if (mkdtemp(folder.data()) == nullptr)
		return std::string();
	TaOsPathCache::Forget();
	return folder;
}
