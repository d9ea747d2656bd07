#include "platform/os/TaOsFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <dirent.h>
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
	bool          Direct = false; // e_os_file_write to a device, FIFO or socket: nothing to commit
};

namespace
{

bool TaOsFileLetterEqualNoCase(char a, char b)
{
	if (a >= 'A' && a <= 'Z')
		a = static_cast<char>(a + 32);
	if (b >= 'A' && b <= 'Z')
		b = static_cast<char>(b + 32);
	return a == b;
}

bool TaOsFileNameEqualNoCase(const char* a, const std::string& b)
{
	size_t i = 0;
	for (; a[i] != 0 && i < b.size(); ++i)
	{
		if (!TaOsFileLetterEqualNoCase(a[i], b[i]))
			return false;
	}
	return a[i] == 0 && i == b.size();
}

// The entry of `directory` ("" for the current folder) whose name equals
// `component` without regard to ASCII case; the least in byte order when several
// do. Empty when none does.
std::string TaOsFileMatchComponent(const std::string& directory, const std::string& component)
{
	DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
	if (dir == nullptr)
		return std::string();
	std::string best;
	bool found = false;
	while (dirent* entry = readdir(dir))
	{
		if (!TaOsFileNameEqualNoCase(entry->d_name, component))
			continue;
		if (!found || std::strcmp(entry->d_name, best.c_str()) < 0)
			best = entry->d_name;
		found = true;
	}
	closedir(dir);
	return best;
}

bool TaOsFileLexists(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0;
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

std::string TaOsFileBaseNameOf(const std::string& path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a new, unique temporary file beside `target` with the permissions a new
// file gets (0666 less the umask); the caller copies an existing file's bits.
int TaOsFileOpenTemporary(const std::string& target, std::string& outPath)
{
	static std::atomic<unsigned> s_counter{0};
	const std::string directory = TaOsFileDirectoryOf(target);
	const std::string base = TaOsFileBaseNameOf(target);
	for (int attempt = 0; attempt < 100; ++attempt)
	{
		char suffix[64];
		std::snprintf(suffix, sizeof(suffix), ".tmp%ld_%u", static_cast<long>(getpid()), s_counter.fetch_add(1));
		std::string candidate = directory + "/." + base + suffix;
		int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
		if (fd >= 0)
		{
			outPath = candidate;
			return fd;
		}
		if (errno != EEXIST)
			return -1;
	}
	return -1;
}

// The file a write to `resolved` must replace: a link is followed to its target so
// that the link itself survives the rename.
std::string TaOsFileWriteTarget(const std::string& resolved)
{
	struct stat st;
	if (lstat(resolved.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
	{
		char* real = realpath(resolved.c_str(), nullptr);
		if (real != nullptr)
		{
			std::string target = real;
			free(real);
			return target;
		}
	}
	return resolved;
}

STaOsFile* TaOsFileOpenForWrite(const char* path, const std::string& resolved)
{
	const std::string target = TaOsFileWriteTarget(resolved);
	struct stat st;
	bool exists = stat(target.c_str(), &st) == 0;
	if (exists && S_ISDIR(st.st_mode))
		return nullptr;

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
	STaOsFile* file = new STaOsFile;
	file->Stream = stream;
	file->Mode = e_os_file_write;
	file->Path = path;
	file->Target = target;
	file->Temporary = temporary;
	return file;
}

// Opens a device, FIFO or socket for writing in place: such a target cannot be
// replaced by a rename, and whoever reads it expects the bytes themselves.
STaOsFile* TaOsFileOpenDirect(const char* path, const std::string& target)
{
	FILE* stream = std::fopen(target.c_str(), "wbe");
	if (stream == nullptr)
		return nullptr;
	STaOsFile* file = new STaOsFile;
	file->Stream = stream;
	file->Mode = e_os_file_write;
	file->Path = path;
	file->Target = target;
	file->Direct = true;
	return file;
}

} // namespace

std::string TaOsToSystemPath(const char* path)
{
	std::string result = path != nullptr ? path : "";
	std::replace(result.begin(), result.end(), '\\', '/');
	return result;
}

std::string TaOsResolvePath(const char* path)
{
	const std::string exact = TaOsToSystemPath(path);
	if (exact.empty() || TaOsFileLexists(exact))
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
			const std::string match = TaOsFileMatchComponent(done, component);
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

STaOsFile* TaOsFileOpen(const char* path, ETaOsFileMode mode)
{
	if (path == nullptr || path[0] == 0)
		return nullptr;
	const std::string resolved = TaOsResolvePath(path);
	if (mode == e_os_file_write)
		return TaOsFileOpenForWrite(path, resolved);

	FILE* stream = std::fopen(resolved.c_str(), mode == e_os_file_read ? "rbe" : "abe");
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

STaOsFile* TaOsFileOpenOutput(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return nullptr;
	const std::string resolved = TaOsResolvePath(path);
	const std::string target = TaOsFileWriteTarget(resolved);
	struct stat st;
	if (stat(target.c_str(), &st) == 0)
	{
		if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
			return TaOsFileOpenDirect(path, target);
		if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
			return nullptr;
	}
	return TaOsFileOpenForWrite(path, resolved);
}

bool TaOsFileClose(STaOsFile* file)
{
	if (file == nullptr)
		return false;
	bool ok = !file->Failed;
	if (std::fflush(file->Stream) != 0 || std::ferror(file->Stream))
		ok = false;
	const bool commit = file->Mode == e_os_file_write && !file->Direct;
	if (commit && ok && fsync(fileno(file->Stream)) != 0)
		ok = false;
	if (std::fclose(file->Stream) != 0)
		ok = false;
	if (commit)
	{
		if (ok && std::rename(file->Temporary.c_str(), file->Target.c_str()) != 0)
			ok = false;
		if (!ok)
			unlink(file->Temporary.c_str());
	}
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
	struct stat first;
	struct stat second;
	return a[0] != 0 && b[0] != 0 && stat(TaOsResolvePath(a).c_str(), &first) == 0 &&
	       stat(TaOsResolvePath(b).c_str(), &second) == 0 && first.st_dev == second.st_dev &&
	       first.st_ino == second.st_ino;
}

bool TaOsFileExists(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return false;
	struct stat st;
	return stat(TaOsResolvePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool TaOsIsDirectory(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return false;
	struct stat st;
	return stat(TaOsResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint64_t TaOsGetFileTime(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return 0;
	int fd = open(TaOsResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return 0;
	struct statx stx;
	std::memset(&stx, 0, sizeof(stx));
	int result = statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_MTIME | STATX_BTIME, &stx);
	close(fd);
	if (result != 0 || S_ISDIR(stx.stx_mode))
		return 0;
	statx_timestamp latest = stx.stx_mtime;
	if ((stx.stx_mask & STATX_BTIME) != 0 &&
	    (stx.stx_btime.tv_sec > latest.tv_sec ||
	     (stx.stx_btime.tv_sec == latest.tv_sec && stx.stx_btime.tv_nsec > latest.tv_nsec)))
		latest = stx.stx_btime;
	// Seconds between 1601-01-01 and 1970-01-01.
	const int64_t kEpochDifference = 11644473600LL;
	int64_t ticks = (latest.tv_sec + kEpochDifference) * 10000000LL + latest.tv_nsec / 100;
	return ticks > 0 ? static_cast<uint64_t>(ticks) : 0;
}

bool TaOsDeleteFile(const char* path)
{
	if (path == nullptr || path[0] == 0)
		return false;
	const std::string resolved = TaOsResolvePath(path);
	struct stat st;
	if (lstat(resolved.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
		return false;
	return unlink(resolved.c_str()) == 0;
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
	if (fstat(fileno(in->Stream), &st) == 0)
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
	return chmod(resolved.c_str(), wanted & 07777) == 0;
}
