#include "platform/os/TaOsFile.h"

#include "platform/os/TaOsPathCache.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

struct STaOsFile
{
	FILE*         Stream = nullptr;
	ETaOsFileMode Mode = e_os_file_read;
	bool          Failed = false;
	std::string   Path;        // as the caller gave it
	std::string   Target;      // e_os_file_write: the file the data replaces
	std::string   Temporary;   // e_os_file_write: where the data goes until the commit
	bool          Direct = false;  // e_os_file_write to a device, FIFO, socket or open
	                               // descriptor: no temporary file, no rename
};

namespace
{

bool TaOsFileLexists(const std::string& path)
{
	struct stat st;
	return TaOsPathCache::Lstat(path, st);
}

std::string TaOsFileDirectoryOf(const std::string& path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	if (slash == 0)
		return "/";
	return path.substr(0, slash);
}

// Opens a new, unique temporary file beside `target` with the permissions a new
// file gets (0666 less the umask); the caller copies an existing file's bits. The
// name is short and does not carry the target's: a target whose name is near the
// 255-byte limit still gets a temporary file beside it.
int TaOsFileOpenTemporary(const std::string& target, std::string& outPath)
{
	static std::atomic<unsigned> s_counter{0};
	const std::string directory = TaOsFileDirectoryOf(target);
	for (int attempt = 0; attempt < 100; ++attempt)
	{
		char name[48];
		std::snprintf(name, sizeof(name), "/.ta%ld_%u.tmp", static_cast<long>(getpid()), s_counter.fetch_add(1));
		std::string candidate = directory + name;
		int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
		if (fd >= 0)
		{
			TaOsPathCache::Forget();
			outPath = candidate;
			return fd;
		}
		if (errno != EEXIST)
			return -1;
	}
	return -1;
}

// The descriptor number that `path` names when it is one of this process's open
// descriptors ("/dev/fd/N", "/proc/self/fd/N"); -1 otherwise.
int TaOsFileDescriptorNamed(const std::string& path)
{
	static const char* const s_prefixes[] = {"/dev/fd/", "/proc/self/fd/"};
	for (const char* prefix : s_prefixes)
	{
		const size_t length = std::strlen(prefix);
		if (path.compare(0, length, prefix) != 0 || path.size() == length || path.size() > length + 9)
			continue;
		int number = 0;
		for (size_t i = length; i < path.size(); ++i)
		{
			if (path[i] < '0' || path[i] > '9')
				return -1;
			number = number * 10 + (path[i] - '0');
		}
		return number;
	}
	return -1;
}

// Follows the last component of `path` through symbolic links (at most 40, as the
// kernel does) to the name that holds the data, so that a write renames over the
// file a link points at and the link itself survives. A link to a missing name
// gives that name: the write creates it and the link then points at the new file.
// When a name on the way is one of this process's open descriptors ("/dev/stdout"
// is a link to "/proc/self/fd/1"), outDescriptor is set to it and the walk stops.
std::string TaOsFileFollowLinks(const std::string& path, int& outDescriptor)
{
	outDescriptor = -1;
	std::string current = path;
	for (int hop = 0; hop < 40; ++hop)
	{
		outDescriptor = TaOsFileDescriptorNamed(current);
		if (outDescriptor >= 0)
			return current;
		struct stat st;
		if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
			return current;
		std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
		const ssize_t length = readlink(current.c_str(), text.data(), text.size());
		if (length <= 0 || static_cast<size_t>(length) >= text.size())
			return current;
		const std::string next(text.data(), static_cast<size_t>(length));
		current = next[0] == '/' ? next : TaOsFileDirectoryOf(current) + "/" + next;
	}
	return current;
}

// True when the existing regular file must not be replaced: it is read-only by its
// mode bits (no write bit at all, which the original platform's read-only
// attribute stands for and which even root may not override there), or the caller
// may not write it (permissions, a read-only mount).
bool TaOsFileIsReadOnly(const std::string& path, const struct stat& st)
{
	return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

// The inputs of the current run, by device and inode.
struct STaOsRunInputs
{
	std::mutex Lock;
	std::set<std::pair<dev_t, ino_t>> Files;
};

STaOsRunInputs& TaOsRunInputs()
{
	static STaOsRunInputs s_inputs;
	return s_inputs;
}

bool TaOsFileIsRunInput(const struct stat& st)
{
	STaOsRunInputs& inputs = TaOsRunInputs();
	std::lock_guard<std::mutex> lock(inputs.Lock);
	return !inputs.Files.empty() && inputs.Files.count(std::make_pair(st.st_dev, st.st_ino)) != 0;
}

// The refusal of a write over an input, told once on standard error.
void TaOsFileRefuseInput(const char* path)
{
	std::fflush(stdout);
	std::fprintf(stderr, "Error : '%s' is an input of this run: it is not overwritten\n",
	             TaOsToSystemPath(path).c_str());
	errno = EPERM;
}

STaOsFile* TaOsFileWrap(FILE* stream, const char* path, bool direct)
{
	STaOsFile* file = new STaOsFile;
	file->Stream = stream;
	file->Mode = e_os_file_write;
	file->Path = path;
	file->Direct = direct;
	return file;
}

// A device, FIFO, socket or open descriptor takes the bytes as they come: there is
// nothing to rename over it. Standard output is flushed first, so that what the
// program printed before stays ahead of the data when both go to one place.
STaOsFile* TaOsFileOpenDirect(const char* path, const std::string& target, int descriptor)
{
	std::fflush(nullptr);
	const int fd = descriptor >= 0 ? fcntl(descriptor, F_DUPFD_CLOEXEC, 0)
	                               : open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return nullptr;
	FILE* stream = fdopen(fd, "wb");
	if (stream == nullptr)
	{
		close(fd);
		return nullptr;
	}
	return TaOsFileWrap(stream, path, true);
}

STaOsFile* TaOsFileOpenForWrite(const char* path, const std::string& resolved)
{
	int descriptor = -1;
	const std::string target = TaOsFileFollowLinks(resolved, descriptor);
	if (descriptor >= 0)
		return TaOsFileOpenDirect(path, target, descriptor);
	struct stat st;
	const bool exists = stat(target.c_str(), &st) == 0;
	if (exists && S_ISDIR(st.st_mode))
		return nullptr;
	if (exists && TaOsFileIsRunInput(st))
	{
		TaOsFileRefuseInput(path);
		return nullptr;
	}
	if (exists && !S_ISREG(st.st_mode))
		return TaOsFileOpenDirect(path, target, -1);
	if (exists && TaOsFileIsReadOnly(target, st))
	{
		errno = EACCES;
		return nullptr;
	}

	std::string temporary;
	int fd = TaOsFileOpenTemporary(target, temporary);
	if (fd < 0)
		return nullptr;
	if (exists)
		fchmod(fd, st.st_mode & 07777);
	FILE* stream = fdopen(fd, "wb");
	if (stream == nullptr)
	{
		close(fd);
		unlink(temporary.c_str());
		return nullptr;
	}
	STaOsFile* file = TaOsFileWrap(stream, path, false);
	file->Target = target;
	file->Temporary = temporary;
	return file;
}

} // namespace

std::string TaOsToSystemPath(const char* path)
{
	std::string result = path != nullptr ? path : "";
	std::replace(result.begin(), result.end(), '\\', '/');
	return result;
}

namespace
{

// TaOsResolvePath of a system path, asked of the system (through the run's
// cache of lookups).
std::string TaOsResolveSystemPath(const std::string& exact)
{
	if (TaOsFileLexists(exact))
		return exact;

	std::string done;
	size_t start = 0;
	if (exact[0] == '/')
	{
		done = "/";
		start = 1;
	}
	while (true)
	{
		size_t end = exact.find('/', start);
		const bool last = end == std::string::npos;
		if (last)
			end = exact.size();
		const std::string component = exact.substr(start, end - start);
		std::string candidate = done + component;
		if (!component.empty() && component != "." && component != ".." && !TaOsFileLexists(candidate))
		{
			const std::string match = TaOsPathCache::MatchNoCase(done, component);
			if (match.empty())
				return candidate + exact.substr(end);  // nothing matches: keep the rest as given
			candidate = done + match;
		}
		if (last)
			return candidate;
		done = candidate + "/";
		start = end + 1;
	}
}

} // namespace

std::string TaOsResolvePath(const char* path)
{
	const std::string exact = TaOsToSystemPath(path);
	if (exact.empty())
		return exact;
	return TaOsPathCache::Resolved(exact, [&exact]() { return TaOsResolveSystemPath(exact); });
}

STaOsFile* TaOsFileOpen(const char* path, ETaOsFileMode mode)
{
	if (path == nullptr || path[0] == 0)
		return nullptr;
	const std::string resolved = TaOsResolvePath(path);
	if (mode == e_os_file_write)
		return TaOsFileOpenForWrite(path, resolved);
	if (mode == e_os_file_append && TaOsIsRunInput(path))
	{
		TaOsFileRefuseInput(path);
		return nullptr;
	}

	FILE* stream = std::fopen(resolved.c_str(), mode == e_os_file_read ? "rbe" : "abe");
	if (mode == e_os_file_append)
		TaOsPathCache::Forget();  // the file may have been created
	if (stream == nullptr)
		return nullptr;
	struct stat st;
	if (fstat(fileno(stream), &st) != 0 || S_ISDIR(st.st_mode))
	{
		std::fclose(stream);
		return nullptr;
	}
	STaOsFile* file = new STaOsFile;
	file->Stream = stream;
	file->Mode = mode;
	file->Path = path;
	return file;
}

bool TaOsFileClose(STaOsFile* file)
{
	if (file == nullptr)
		return false;
	bool ok = !file->Failed;
	if (std::fflush(file->Stream) != 0 || std::ferror(file->Stream))
		ok = false;
	const bool replaces = file->Mode == e_os_file_write && !file->Direct;
	if (replaces && ok && fsync(fileno(file->Stream)) != 0)
		ok = false;
	if (std::fclose(file->Stream) != 0)
		ok = false;
	if (replaces)
	{
		if (ok && std::rename(file->Temporary.c_str(), file->Target.c_str()) != 0)
			ok = false;
		if (!ok)
			unlink(file->Temporary.c_str());
	}
	if (file->Mode != e_os_file_read)
		TaOsPathCache::Forget();
	delete file;
	return ok;
}

void TaOsFileDiscard(STaOsFile* file)
{
	if (file == nullptr)
		return;
	std::fclose(file->Stream);
	if (file->Mode == e_os_file_write && !file->Direct)
		unlink(file->Temporary.c_str());
	if (file->Mode != e_os_file_read)
		TaOsPathCache::Forget();
	delete file;
}

size_t TaOsFileRead(STaOsFile* file, void* buffer, size_t n)
{
	if (file == nullptr || n == 0)
		return 0;
	return std::fread(buffer, 1, n, file->Stream);
}

size_t TaOsFileWrite(STaOsFile* file, const void* data, size_t n)
{
	if (file == nullptr || n == 0)
		return 0;
	size_t written = std::fwrite(data, 1, n, file->Stream);
	if (written != n)
		file->Failed = true;
	if (file->Mode == e_os_file_append)
		TaOsPathCache::ForgetAttributesOf(fileno(file->Stream));  // the file grows where others may look at it
	return written;
}

bool TaOsFileSeek(STaOsFile* file, int64_t offset, ETaOsSeek whence)
{
	if (file == nullptr)
		return false;
	int origin = whence == e_os_seek_start ? SEEK_SET : (whence == e_os_seek_current ? SEEK_CUR : SEEK_END);
	return fseeko(file->Stream, static_cast<off_t>(offset), origin) == 0;
}

int64_t TaOsFileTell(STaOsFile* file)
{
	if (file == nullptr)
		return -1;
	return static_cast<int64_t>(ftello(file->Stream));
}

bool TaOsFileHasFailed(STaOsFile* file)
{
	return file != nullptr && (file->Failed || std::ferror(file->Stream));
}

bool TaOsFileRestrictToOwner(STaOsFile* file)
{
	if (file == nullptr || file->Mode != e_os_file_write || file->Direct)
		return false;
	const bool restricted = fchmod(fileno(file->Stream), S_IRUSR | S_IWUSR) == 0;
	TaOsPathCache::ForgetAttributesOf(fileno(file->Stream));
	return restricted;
}

const char* TaOsFileGetPath(STaOsFile* file)
{
	return file != nullptr ? file->Path.c_str() : "";
}

bool TaOsIsSameFile(const char* a, const char* b)
{
	if (a == nullptr || b == nullptr)
		return false;
	if (std::strcmp(a, b) == 0)
		return true;
	const std::string resolvedA = TaOsResolvePath(a);
	const std::string resolvedB = TaOsResolvePath(b);
	if (!resolvedA.empty() && resolvedA == resolvedB)
		return true;
	struct stat stA;
	struct stat stB;
	return !resolvedA.empty() && !resolvedB.empty() && TaOsPathCache::Stat(resolvedA, stA) &&
	       TaOsPathCache::Stat(resolvedB, stB) && stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

void TaOsAddRunInput(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return;
	struct stat st;
	if (!TaOsPathCache::Stat(TaOsResolvePath(path), st))
		return;
	STaOsRunInputs& inputs = TaOsRunInputs();
	std::lock_guard<std::mutex> lock(inputs.Lock);
	inputs.Files.insert(std::make_pair(st.st_dev, st.st_ino));
}

void TaOsAddRunInputFolder(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return;
	std::vector<std::string> pending(1, TaOsResolvePath(path));
	std::vector<std::pair<dev_t, ino_t>> found;
	std::vector<STaOsDirectoryEntry> entries;
	while (!pending.empty())
	{
		const std::string folder = pending.back();
		pending.pop_back();
		entries.clear();
		if (!TaOsPathCache::ListEntries(folder, entries))
			continue;
		for (const STaOsDirectoryEntry& entry : entries)
		{
			// Folders are entered, links to folders are not; a link to a
			// regular file counts as the file it points to.
			if (entry.IsDirectory && !entry.IsLink)
				pending.push_back((folder.back() == '/' ? folder : folder + "/") + entry.Name);
			else if (entry.IsRegular)
				found.push_back(std::make_pair(static_cast<dev_t>(entry.Device), static_cast<ino_t>(entry.Inode)));
		}
	}
	STaOsRunInputs& inputs = TaOsRunInputs();
	std::lock_guard<std::mutex> lock(inputs.Lock);
	inputs.Files.insert(found.begin(), found.end());
}

void TaOsBeginPathCache()
{
	TaOsPathCache::Begin();
}

void TaOsEndPathCache()
{
	TaOsPathCache::End();
}

void TaOsForgetPathCache()
{
	TaOsPathCache::Forget();
}

void TaOsForgetPathCacheAttributes(const char* path)
{
	if (path == nullptr || path[0] == 0)
		TaOsPathCache::ForgetAttributes();
	else
		TaOsPathCache::ForgetAttributesOf(TaOsToSystemPath(path));
}

void TaOsForgetPathCacheAttributesOf(int descriptor)
{
	TaOsPathCache::ForgetAttributesOf(descriptor);
}

void TaOsClearRunInputs()
{
	STaOsRunInputs& inputs = TaOsRunInputs();
	std::lock_guard<std::mutex> lock(inputs.Lock);
	inputs.Files.clear();
}

bool TaOsIsRunInput(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return false;
	struct stat st;
	return TaOsPathCache::Stat(TaOsResolvePath(path), st) && TaOsFileIsRunInput(st);
}

bool TaOsCheckOutput(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return false;
	const std::string resolved = TaOsResolvePath(path);
	struct stat st;
	if (!TaOsPathCache::Stat(resolved, st))
		return true;
	if (TaOsFileIsRunInput(st))
	{
		TaOsFileRefuseInput(path);
		return false;
	}
	if (S_ISDIR(st.st_mode))
		return false;
	return !S_ISREG(st.st_mode) || !TaOsFileIsReadOnly(resolved, st);
}

bool TaOsFileExists(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return false;
	struct stat st;
	return TaOsPathCache::Stat(TaOsResolvePath(path), st) && !S_ISDIR(st.st_mode);
}

bool TaOsIsRegularFile(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return false;
	struct stat st;
	return TaOsPathCache::Stat(TaOsResolvePath(path), st) && S_ISREG(st.st_mode);
}

bool TaOsIsDirectory(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return false;
	struct stat st;
	return TaOsPathCache::Stat(TaOsResolvePath(path), st) && S_ISDIR(st.st_mode);
}

namespace
{
// The later of the entry's birth and last modification times, in 100 ns ticks
// since 1601; 0 when it cannot be read or is not of the wanted type.
uint64_t TaOsReadEntryTime(const std::string& exact, bool directory)
{
	// Asked of the name, never of an open descriptor: opening a FIFO to read
	// would wait for a writer. A readable exact name exists, so the lookup
	// would give it back unchanged: only a name that is not readable as
	// spelt is looked up without regard to case.
	std::string resolved = exact;
	if (access(exact.c_str(), R_OK) != 0)
	{
		resolved = TaOsResolvePath(exact.c_str());
		if (resolved == exact || access(resolved.c_str(), R_OK) != 0)
			return 0;
	}
	struct statx stx;
	std::memset(&stx, 0, sizeof(stx));
	int result = statx(AT_FDCWD, resolved.c_str(), 0, TA_OS_ENTRY_TIME_MASK, &stx);
	if (result != 0 || (directory ? !S_ISDIR(stx.stx_mode) : !S_ISREG(stx.stx_mode)))
		return 0;
	return TaOsPathCache::TicksOf(stx);
}

uint64_t TaOsGetEntryTime(const char* path, bool directory)
{
	if (path == nullptr || path[0] == 0)
		return 0;
	const std::string exact = TaOsToSystemPath(path);
	return TaOsPathCache::EntryTime(exact, directory,
	                                [&exact, directory]() { return TaOsReadEntryTime(exact, directory); });
}
} // namespace

uint64_t TaOsGetFileTime(const char* path)
{
	return TaOsGetEntryTime(path, false);
}

uint64_t TaOsGetFolderTime(const char* path)
{
	return TaOsGetEntryTime(path, true);
}

bool TaOsDeleteFile(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return false;
	const std::string resolved = TaOsResolvePath(path);
	struct stat st;
	if (lstat(resolved.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
		return false;
	const bool removed = unlink(resolved.c_str()) == 0;
	TaOsPathCache::Forget();
	return removed;
}

bool TaOsCopyFile(const char* source, const char* target)
{
	STaOsFile* in = TaOsFileOpen(source, e_os_file_read);
	if (in == nullptr)
		return false;
	STaOsFile* out = TaOsFileOpen(target, e_os_file_write);
	if (out == nullptr)
	{
		TaOsFileDiscard(in);
		return false;
	}
	struct stat st;
	if (!out->Direct && fstat(fileno(in->Stream), &st) == 0)
		fchmod(fileno(out->Stream), st.st_mode & 07777);

	std::vector<unsigned char> buffer(64 * 1024);
	bool ok = true;
	while (true)
	{
		size_t got = std::fread(buffer.data(), 1, buffer.size(), in->Stream);
		if (got > 0 && TaOsFileWrite(out, buffer.data(), got) != got)
		{
			ok = false;
			break;
		}
		if (got < buffer.size())
		{
			ok = std::ferror(in->Stream) == 0;
			break;
		}
	}
	TaOsFileDiscard(in);
	if (!ok)
	{
		TaOsFileDiscard(out);
		return false;
	}
	return TaOsFileClose(out);
}

bool TaOsMakeWritable(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return false;
	const std::string resolved = TaOsResolvePath(path);
	struct stat st;
	if (lstat(resolved.c_str(), &st) != 0)
		return false;
	if (S_ISLNK(st.st_mode))
		return true;
	mode_t wanted = st.st_mode | (S_ISDIR(st.st_mode) ? S_IRWXU : S_IWUSR);
	if (wanted == st.st_mode)
		return true;
	const bool changed = chmod(resolved.c_str(), wanted & 07777) == 0;
	TaOsPathCache::ForgetAttributesOf(resolved);
	return changed;
}
