#include "platform/os/TaOsPathCache.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{

// The answer of lstat or stat.
struct STaOsStatAnswer
{
	bool        Ok = false;
	struct stat St = {};
};

typedef std::vector<STaOsDirectoryEntry> TaOsEntries;

const uint64_t kTaOsNoTicks = ~uint64_t(0);

// A folder's entries (sorted by name) and, beside each, the answer of
// TaOsGetFileTime when it is a regular file (not a link) whose time and
// readability were read with the listing, else kTaOsNoTicks.
struct STaOsListing
{
	TaOsEntries                   Entries;
	mutable std::vector<uint64_t> Ticks;           // (changed under the state's lock only)
	uint64_t                      TicksEpoch = 0;  // the state's AttributesEpoch when they were read
};
typedef std::unordered_map<std::string, std::string> TaOsFoldedNames;
typedef std::shared_ptr<const STaOsListing> TaOsEntriesAnswer;     // null: the folder cannot be listed
typedef std::shared_ptr<const TaOsFoldedNames> TaOsFoldedAnswer;   // null: the folder cannot be listed

template <typename Answer>
using TaOsAnswers = std::unordered_map<std::string, Answer>;

struct STaOsPathCacheState
{
	std::mutex       Lock;
	std::atomic<int> Depth{0};       // open scopes; read without the lock for the quick "no run" path
	int              ChildrenAlive = 0;
	uint64_t         Generation = 0;  // moves on every change: an answer computed across one is not kept
	uint64_t         AttributesEpoch = 0;  // moves when any file's time may have changed: listed times older than it are not used

	// One table per question, by path (a folder's by its key, TaOsFolderKey).
	TaOsAnswers<STaOsStatAnswer>   Lstats;
	TaOsAnswers<STaOsStatAnswer>   Stats;
	TaOsAnswers<std::string>       Resolved;
	TaOsAnswers<uint64_t>          FileTimes;
	TaOsAnswers<uint64_t>          FolderTimes;
	TaOsAnswers<TaOsEntriesAnswer> Entries;
	TaOsAnswers<TaOsFoldedAnswer>  Folded;

	bool KeepingLocked() const { return Depth.load(std::memory_order_relaxed) > 0 && ChildrenAlive == 0; }
	// The contents, size, times or mode of entries changed, not their names or
	// kinds: listings and resolved names stay true.
	// known: the identity of the one file whose attributes changed, so that
	// only its times in the kept listings are dropped (every name of it).
	void ForgetAttributesLocked(bool known = false, uint64_t device = 0, uint64_t inode = 0)
	{
		++Generation;
		ClearTable(Lstats, false);
		ClearTable(Stats, false);
		ClearTable(FileTimes, false);
		ClearTable(FolderTimes, false);
		if (!known)
		{
			++AttributesEpoch;
			return;
		}
		for (const auto& kept : Entries)
		{
			if (!kept.second)
				continue;
			const TaOsEntries& entries = kept.second->Entries;
			for (size_t i = 0; i < entries.size(); ++i)
			{
				if (entries[i].Device == device && entries[i].Inode == inode)
					kept.second->Ticks[i] = kTaOsNoTicks;
			}
		}
	}
	void ForgetLocked(bool release = false)
	{
		++Generation;
		++AttributesEpoch;
		ClearTable(Lstats, release);
		ClearTable(Stats, release);
		ClearTable(Resolved, release);
		ClearTable(FileTimes, release);
		ClearTable(FolderTimes, release);
		ClearTable(Entries, release);
		ClearTable(Folded, release);
	}

private:
	template <typename Answer>
	static void ClearTable(TaOsAnswers<Answer>& table, bool release)
	{
		if (release)
			TaOsAnswers<Answer>().swap(table);
		else if (!table.empty())
			table.clear();
	}
};

// Never destroyed: threads and exit handlers may still ask while statics go.
STaOsPathCacheState& TaOsPathCacheState()
{
	static STaOsPathCacheState* s_state = new STaOsPathCacheState;
	return *s_state;
}

const uint64_t kTaOsNotKept = ~uint64_t(0);

// The answer kept in the table for key; when none is kept, compute() gives it
// and it is kept, unless the file system changed (or a child started) while it
// was computed.
template <typename Answer, typename Compute>
Answer TaOsPathCacheRemember(TaOsAnswers<Answer> STaOsPathCacheState::*table, const std::string& key,
                             const Compute& compute)
{
	STaOsPathCacheState& state = TaOsPathCacheState();
	if (state.Depth.load(std::memory_order_acquire) == 0)
		return compute();
	uint64_t generation = 0;
	{
		std::lock_guard<std::mutex> lock(state.Lock);
		if (!state.KeepingLocked())
			generation = kTaOsNotKept;
		else
		{
			const auto found = (state.*table).find(key);
			if (found != (state.*table).end())
				return found->second;
			generation = state.Generation;
		}
	}
	// Computed without the lock: computing may ask the cache again.
	Answer answer = compute();
	if (generation == kTaOsNotKept)
		return answer;
	std::lock_guard<std::mutex> lock(state.Lock);
	if (state.KeepingLocked() && state.Generation == generation)
		(state.*table).emplace(key, answer);
	return answer;
}

// A folder's key: without trailing '/' ("/" stays), "." for the current folder.
std::string TaOsFolderKey(const std::string& folder)
{
	size_t length = folder.size();
	while (length > 1 && folder[length - 1] == '/')
		--length;
	if (length == 0)
		return ".";
	return folder.substr(0, length);
}

// The path of an entry of a folder (by its key), as a lookup would spell it.
std::string TaOsChildPath(const std::string& folderKey, const char* name)
{
	if (folderKey == ".")
		return name;
	if (folderKey == "/")
		return std::string("/") + name;
	return folderKey + "/" + name;
}

char TaOsFoldLetter(char c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string TaOsFold(const char* name)
{
	std::string folded(name);
	for (char& c : folded)
		c = TaOsFoldLetter(c);
	return folded;
}

bool TaOsNameEqualNoCase(const char* a, const std::string& b)
{
	size_t i = 0;
	for (; a[i] != 0 && i < b.size(); ++i)
	{
		if (TaOsFoldLetter(a[i]) != TaOsFoldLetter(b[i]))
			return false;
	}
	return a[i] == 0 && i == b.size();
}

// The lstat and stat answers of a folder's entry that is a folder or a link,
// read with its listing: the lookups of paths below the folder ask them.
struct STaOsListedAnswers
{
	std::string     Name;
	STaOsStatAnswer Lstat;
	STaOsStatAnswer Stat;
};

// Lists a folder: one readdir pass and one lstat (and a stat for a link) per
// entry, sorted by name. The lstat of a regular file is a statx that reads its
// times too, and whether it is readable is asked beside it (relative to the
// folder, as the walk that lists a folder goes on to ask every file's time).
bool TaOsReadFolder(const std::string& folderKey, STaOsListing& listing, std::vector<STaOsListedAnswers>& answers)
{
	DIR* dir = opendir(folderKey.c_str());
	if (dir == nullptr)
		return false;
	const int dirFd = dirfd(dir);
	TaOsEntries entries;
	std::vector<uint64_t> ticks;
	while (dirent* entry = readdir(dir))
	{
		if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
			continue;
		entries.emplace_back();
		ticks.push_back(kTaOsNoTicks);
		STaOsDirectoryEntry& out = entries.back();
		out.Name = entry->d_name;
		out.IsDirectory = false;
		out.IsLink = false;
		out.IsRegular = false;
		out.Device = 0;
		out.Inode = 0;
		if (entry->d_type == DT_REG)
		{
			struct statx stx;
			std::memset(&stx, 0, sizeof(stx));
			if (statx(dirFd, entry->d_name, AT_SYMLINK_NOFOLLOW, TA_OS_ENTRY_TIME_MASK | STATX_INO, &stx) == 0 &&
			    S_ISREG(stx.stx_mode))
			{
				out.IsRegular = true;
				out.Device = static_cast<uint64_t>(makedev(stx.stx_dev_major, stx.stx_dev_minor));
				out.Inode = static_cast<uint64_t>(stx.stx_ino);
				// A file that is not readable has no time (TaOsGetFileTime).
				ticks.back() = faccessat(dirFd, entry->d_name, R_OK, 0) == 0 ? TaOsPathCache::TicksOf(stx) : 0;
				continue;
			}
		}
		STaOsStatAnswer own;
		own.Ok = fstatat(dirFd, entry->d_name, &own.St, AT_SYMLINK_NOFOLLOW) == 0;
		if (!own.Ok)
			continue;
		out.Device = static_cast<uint64_t>(own.St.st_dev);
		out.Inode = static_cast<uint64_t>(own.St.st_ino);
		if (S_ISLNK(own.St.st_mode))
		{
			out.IsLink = true;
			STaOsStatAnswer target;
			target.Ok = fstatat(dirFd, entry->d_name, &target.St, 0) == 0;
			if (target.Ok)
			{
				out.IsDirectory = S_ISDIR(target.St.st_mode);
				out.IsRegular = S_ISREG(target.St.st_mode);
				out.Device = static_cast<uint64_t>(target.St.st_dev);
				out.Inode = static_cast<uint64_t>(target.St.st_ino);
			}
			answers.push_back(STaOsListedAnswers{out.Name, own, target});
		}
		else
		{
			out.IsDirectory = S_ISDIR(own.St.st_mode);
			out.IsRegular = S_ISREG(own.St.st_mode);
			if (out.IsDirectory)
				answers.push_back(STaOsListedAnswers{out.Name, own, own});
		}
	}
	closedir(dir);
	std::vector<size_t> order(entries.size());
	for (size_t i = 0; i < order.size(); ++i)
		order[i] = i;
	std::sort(order.begin(), order.end(), [&entries](size_t a, size_t b) { return entries[a].Name < entries[b].Name; });
	listing.Entries.reserve(order.size());
	listing.Ticks.reserve(order.size());
	for (size_t i : order)
	{
		listing.Entries.push_back(std::move(entries[i]));
		listing.Ticks.push_back(ticks[i]);
	}
	return true;
}

// The time a kept listing holds for the file at path (see STaOsListing).
bool TaOsListedTicks(const std::string& path, uint64_t& ticks)
{
	STaOsPathCacheState& state = TaOsPathCacheState();
	if (state.Depth.load(std::memory_order_acquire) == 0)
		return false;
	const size_t slash = path.rfind('/');
	const std::string folderKey = TaOsFolderKey(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
	const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
	std::lock_guard<std::mutex> lock(state.Lock);
	if (!state.KeepingLocked())
		return false;
	const auto found = state.Entries.find(folderKey);
	if (found == state.Entries.end() || !found->second || found->second->TicksEpoch != state.AttributesEpoch)
		return false;
	const TaOsEntries& entries = found->second->Entries;
	const auto entry = std::lower_bound(entries.begin(), entries.end(), name,
	                                    [](const STaOsDirectoryEntry& e, const std::string& n) { return e.Name < n; });
	if (entry == entries.end() || entry->Name != name)
		return false;
	ticks = found->second->Ticks[static_cast<size_t>(entry - entries.begin())];
	return ticks != kTaOsNoTicks;
}

// The kept entries of a folder (by its key); null when none are kept.
TaOsEntriesAnswer TaOsKeptEntries(const std::string& folderKey)
{
	STaOsPathCacheState& state = TaOsPathCacheState();
	std::lock_guard<std::mutex> lock(state.Lock);
	if (!state.KeepingLocked())
		return nullptr;
	const auto found = state.Entries.find(folderKey);
	return found != state.Entries.end() ? found->second : nullptr;
}

// stat (follow) or lstat of the path, kept in the table.
bool TaOsStatThroughCache(TaOsAnswers<STaOsStatAnswer> STaOsPathCacheState::*table, const std::string& path,
                          bool follow, struct stat& st)
{
	const STaOsStatAnswer answer = TaOsPathCacheRemember(table, path, [&path, follow]() {
		STaOsStatAnswer computed;
		computed.Ok = (follow ? stat(path.c_str(), &computed.St) : lstat(path.c_str(), &computed.St)) == 0;
		return computed;
	});
	if (answer.Ok)
		st = answer.St;
	return answer.Ok;
}

} // namespace

namespace TaOsPathCache
{

bool Lstat(const std::string& path, struct stat& st)
{
	return TaOsStatThroughCache(&STaOsPathCacheState::Lstats, path, false, st);
}

bool Stat(const std::string& path, struct stat& st)
{
	return TaOsStatThroughCache(&STaOsPathCacheState::Stats, path, true, st);
}

bool RecallLstat(const std::string& path, bool& found)
{
	STaOsPathCacheState& state = TaOsPathCacheState();
	if (state.Depth.load(std::memory_order_acquire) == 0)
		return false;
	std::lock_guard<std::mutex> lock(state.Lock);
	if (!state.KeepingLocked())
		return false;
	const auto answer = state.Lstats.find(path);
	if (answer == state.Lstats.end())
		return false;
	found = answer->second.Ok;
	return true;
}

bool ListEntries(const std::string& folder, std::vector<STaOsDirectoryEntry>& entries)
{
	const std::string key = TaOsFolderKey(folder);
	std::vector<STaOsListedAnswers> answers;
	const TaOsEntriesAnswer listing = TaOsPathCacheRemember(&STaOsPathCacheState::Entries, key, [&]() {
		// A path known to be missing is no folder to list.
		bool exists = true;
		std::shared_ptr<STaOsListing> computed = std::make_shared<STaOsListing>();
		{
			STaOsPathCacheState& state = TaOsPathCacheState();
			std::lock_guard<std::mutex> lock(state.Lock);
			computed->TicksEpoch = state.AttributesEpoch;
		}
		if ((RecallLstat(key, exists) && !exists) || !TaOsReadFolder(key, *computed, answers))
			return TaOsEntriesAnswer();
		return TaOsEntriesAnswer(computed);
	});
	if (!listing)
		return false;
	entries.insert(entries.end(), listing->Entries.begin(), listing->Entries.end());
	if (answers.empty())
		return true;
	// The listing was read just now: the answers read with it are kept too,
	// when the listing itself was (nothing changed since).
	STaOsPathCacheState& state = TaOsPathCacheState();
	std::lock_guard<std::mutex> lock(state.Lock);
	const auto kept = state.Entries.find(key);
	if (!state.KeepingLocked() || kept == state.Entries.end() || kept->second != listing)
		return true;
	for (const STaOsListedAnswers& answer : answers)
	{
		const std::string path = TaOsChildPath(key, answer.Name.c_str());
		state.Lstats.emplace(path, answer.Lstat);
		state.Stats.emplace(path, answer.Stat);
	}
	return true;
}

std::string MatchNoCase(const std::string& folder, const std::string& component)
{
	const std::string key = TaOsFolderKey(folder);
	if (!IsKeeping())
	{
		// One pass over the names, nothing kept.
		DIR* dir = opendir(key.c_str());
		if (dir == nullptr)
			return std::string();
		std::string best;
		bool found = false;
		while (dirent* entry = readdir(dir))
		{
			if (!TaOsNameEqualNoCase(entry->d_name, component))
				continue;
			if (!found || std::strcmp(entry->d_name, best.c_str()) < 0)
				best = entry->d_name;
			found = true;
		}
		closedir(dir);
		return best;
	}
	const TaOsFoldedAnswer names = TaOsPathCacheRemember(&STaOsPathCacheState::Folded, key, [&key]() {
		std::shared_ptr<TaOsFoldedNames> computed = std::make_shared<TaOsFoldedNames>();
		const auto fold = [&computed](const char* name) {
			const auto inserted = computed->emplace(TaOsFold(name), name);
			if (!inserted.second && std::strcmp(name, inserted.first->second.c_str()) < 0)
				inserted.first->second = name;
		};
		// A folder whose entries are kept is not read again ("." and ".."
		// are never looked for).
		const TaOsEntriesAnswer entries = TaOsKeptEntries(key);
		if (entries)
		{
			for (const STaOsDirectoryEntry& entry : entries->Entries)
				fold(entry.Name.c_str());
			return TaOsFoldedAnswer(computed);
		}
		DIR* dir = opendir(key.c_str());
		if (dir == nullptr)
			return TaOsFoldedAnswer();
		while (dirent* entry = readdir(dir))
			fold(entry->d_name);
		closedir(dir);
		return TaOsFoldedAnswer(computed);
	});
	if (!names)
		return std::string();
	const auto match = names->find(TaOsFold(component.c_str()));
	return match != names->end() ? match->second : std::string();
}

std::string Resolved(const std::string& path, const std::function<std::string()>& compute)
{
	return TaOsPathCacheRemember(&STaOsPathCacheState::Resolved, path, compute);
}

uint64_t EntryTime(const std::string& path, bool directory, const std::function<uint64_t()>& compute)
{
	if (directory)
		return TaOsPathCacheRemember(&STaOsPathCacheState::FolderTimes, path, compute);
	// A regular file of a kept listing: its answer was read with it.
	uint64_t ticks = 0;
	if (TaOsListedTicks(path, ticks))
		return ticks;
	return TaOsPathCacheRemember(&STaOsPathCacheState::FileTimes, path, compute);
}

uint64_t TicksOf(const struct statx& stx)
{
	statx_timestamp latest = stx.stx_mtime;
	if ((stx.stx_mask & STATX_BTIME) != 0 &&
	    (stx.stx_btime.tv_sec > latest.tv_sec ||
	     (stx.stx_btime.tv_sec == latest.tv_sec && stx.stx_btime.tv_nsec > latest.tv_nsec)))
		latest = stx.stx_btime;
	// Seconds between 1601-01-01 and 1970-01-01.
	const int64_t kEpochDifference = 11644473600LL;
	const int64_t ticks = (latest.tv_sec + kEpochDifference) * 10000000LL + latest.tv_nsec / 100;
	return ticks > 0 ? static_cast<uint64_t>(ticks) : 0;
}

bool IsKeeping()
{
	STaOsPathCacheState& state = TaOsPathCacheState();
	if (state.Depth.load(std::memory_order_acquire) == 0)
		return false;
	std::lock_guard<std::mutex> lock(state.Lock);
	return state.KeepingLocked();
}

void Forget()
{
	STaOsPathCacheState& state = TaOsPathCacheState();
	std::lock_guard<std::mutex> lock(state.Lock);
	state.ForgetLocked();
}

void ForgetAttributes()
{
	STaOsPathCacheState& state = TaOsPathCacheState();
	std::lock_guard<std::mutex> lock(state.Lock);
	state.ForgetAttributesLocked();
}

void ForgetAttributesOf(const struct stat* changed)
{
	STaOsPathCacheState& state = TaOsPathCacheState();
	std::lock_guard<std::mutex> lock(state.Lock);
	if (changed == nullptr)
		state.ForgetAttributesLocked();
	else
		state.ForgetAttributesLocked(true, static_cast<uint64_t>(changed->st_dev), static_cast<uint64_t>(changed->st_ino));
}

// Outside a run nothing is kept and no lookup can keep what it read before
// the change (a run that opens meanwhile starts empty): the file is not asked.
void ForgetAttributesOf(const std::string& path)
{
	if (TaOsPathCacheState().Depth.load(std::memory_order_acquire) == 0)
		return;
	struct stat st;
	ForgetAttributesOf(stat(path.c_str(), &st) == 0 ? &st : nullptr);
}

void ForgetAttributesOf(int descriptor)
{
	if (TaOsPathCacheState().Depth.load(std::memory_order_acquire) == 0)
		return;
	struct stat st;
	ForgetAttributesOf(fstat(descriptor, &st) == 0 ? &st : nullptr);
}

void ChildStarting()
{
	STaOsPathCacheState& state = TaOsPathCacheState();
	std::lock_guard<std::mutex> lock(state.Lock);
	++state.ChildrenAlive;
	state.ForgetLocked();
}

void ChildEnded()
{
	STaOsPathCacheState& state = TaOsPathCacheState();
	std::lock_guard<std::mutex> lock(state.Lock);
	if (state.ChildrenAlive > 0)
		--state.ChildrenAlive;
	state.ForgetLocked();
}

void Begin()
{
	STaOsPathCacheState& state = TaOsPathCacheState();
	std::lock_guard<std::mutex> lock(state.Lock);
	// A scope inside an open one (a run inside a tool's run) keeps what the
	// outer one knows.
	if (state.Depth.load(std::memory_order_relaxed) == 0)
		state.ForgetLocked();
	state.Depth.fetch_add(1, std::memory_order_release);
}

void End()
{
	STaOsPathCacheState& state = TaOsPathCacheState();
	std::lock_guard<std::mutex> lock(state.Lock);
	if (state.Depth.load(std::memory_order_relaxed) > 0)
		state.Depth.fetch_sub(1, std::memory_order_release);
	if (state.Depth.load(std::memory_order_relaxed) == 0)
		state.ForgetLocked(true);
}

} // namespace TaOsPathCache
