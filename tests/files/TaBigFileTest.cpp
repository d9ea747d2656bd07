/*
 * Builds small archives with CTaBigFileGenerator and reads them back through CTaBigFile. The bytes
 * on disk are held against a layout written by hand, which is also the base for the damaged and
 * truncated variants. AddFile registers a source under a name and its crc, Save then needs that
 * source still present and of the same size, and Open checks the whole table before an entry can
 * be reached. Entry handles have to go back through FileClose before the archive closes. Failed
 * saves are judged by what remains in the test folder, so an older target has to survive them.
 */
#include "files/TaBigFile.h"
#include "files/TaBigFileGenerator.h"
#include "files/TaFileSystemUnCached.h"

#include "core/TaChecksum.h"
#include "files/TaFilesTestSupport.h"

#include <csignal>

#include <sys/resource.h>

namespace ta_files_test
{

namespace
{

// The crc is taken over the lower-cased name, so "BC", "bC" and "bc" share one value and a lookup
// can ignore case.
uint64_t NameCrc(const std::string& name)
{
	return CreateCrc64_ToLower(name.data(), name.size());
}

// Shifts the bytes out by hand, so the expected data doesn't depend on the byte order of the
// machine running the test. For 41 the little-endian result is 29 00 00 00 in hex and the
// big-endian one 00 00 00 29.
void PutU32(Bytes& out, uint32_t value, bool bigEndian)
{
	for (int i = 0; i < 4; ++i)
		out.push_back(static_cast<uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i)));
}

void PutU64(Bytes& out, uint64_t value, bool bigEndian)
{
	for (int i = 0; i < 8; ++i)
		out.push_back(static_cast<uint8_t>(value >> (bigEndian ? 56 - 8 * i : 8 * i)));
}

// The two-entry example written out by hand: a one-letter name with 3 bytes and a
// two-letter name with 5 bytes. T = 4 + 18 + 19 = 41, data at 45 and 48, 53 bytes.
Bytes ExpectedTwoEntryFile(bool bigEndian)
{
	// The first word counts the table bytes after itself, so data starts at 4 + 41 = 45. An entry
	// is an 8-byte crc, the name with its terminator, a 4-byte offset and a 4-byte size: 8 + 2 + 4
	// + 4 = 18 for "A" and one more for "bc". Offsets count from the start of the file. The damage
	// tests rely on these positions, so a change here moves their indices too.
	Bytes out;
	PutU32(out, 41, bigEndian);
	PutU32(out, 2, bigEndian);
	PutU64(out, NameCrc("A"), bigEndian);
	out.push_back('A');
	out.push_back(0);
	PutU32(out, 45, bigEndian);
	PutU32(out, 3, bigEndian);
	PutU64(out, NameCrc("bc"), bigEndian);
	out.push_back('b');
	out.push_back('c');
	out.push_back(0);
	PutU32(out, 48, bigEndian);
	PutU32(out, 5, bigEndian);
	// The data of both entries follows without padding: "xyz" at 45, then "12345" at 48.
	for (char c : std::string("xyz12345"))
		out.push_back(static_cast<uint8_t>(c));
	return out;
}

} // namespace

class BigFileTest : public FilesTest
{
protected:
	void TearDown() override
	{
		// The swap flag is static and outlives a test. Resetting it here also covers a test that
		// an ASSERT ended early.
		CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);
		FilesTest::TearDown();
	}

	// The ASSERTs leave only this helper, not the calling test, which runs on after a failure. The
	// source files must stay in place and unchanged until Save has run.
	void AddTwoEntries(CTaBigFileGenerator& generator)
	{
		WriteText("src/first", "xyz");
		WriteText("src/second", "12345");
		ASSERT_TRUE(generator.AddFile(TaPath("src/first"), "A", NameCrc("A")));
		ASSERT_TRUE(generator.AddFile(TaPath("src/second"), "bc", NameCrc("bc")));
	}

	// Returns the entry's text, or a marker in angle brackets when it is not found or the read
	// comes up short, so that a plain string comparison reports either failure. The handle is
	// closed before returning, because an open one would keep the big file busy.
	std::string ReadEntry(CTaBigFile& bigFile, const char* name)
	{
		CTaFileHandle* handle = bigFile.FileOpen(name);
		if (handle == nullptr)
			return "<none>";
		std::string text(static_cast<size_t>(static_cast<CTaFileHandleBigFile*>(handle)->GetSize()), '\0');
		const int got = CTaFileSystemUnCached::Read(handle, text.data(), static_cast<int>(text.size()));
		EXPECT_TRUE(bigFile.FileClose(handle));
		return got == static_cast<int>(text.size()) ? text : "<short>";
	}
};

TEST_F(BigFileTest, TwoEntryExampleLittleEndianByteForByte)
{
	CTaBigFileGenerator generator;
	AddTwoEntries(generator);
	// The first flag selects big-endian output, the second writes the table alone without the
	// data.
	ASSERT_TRUE(generator.Save(TaPath("two.bf"), false, false));
	EXPECT_EQ(ReadBytes("two.bf"), ExpectedTwoEntryFile(false));
}

TEST_F(BigFileTest, TwoEntryExampleBigEndianByteForByte)
{
	CTaBigFileGenerator generator;
	AddTwoEntries(generator);
	// The process-wide swap flag must not disturb the generator's own byte order.
	CTaFileSystemUnCached::SetSwapDWORDOnWrite(true);
	ASSERT_TRUE(generator.Save(TaPath("two.bf"), true, false));
	// Save must not leave the process-wide flag altered either: it is still on afterwards.
	EXPECT_TRUE(CTaFileSystemUnCached::GetSwapDWORDOnWrite());
	EXPECT_EQ(ReadBytes("two.bf"), ExpectedTwoEntryFile(true));
}

TEST_F(BigFileTest, TheExampleReadsBackAndEntriesAreFoundInAnyCase)
{
	CTaBigFileGenerator generator;
	AddTwoEntries(generator);
	ASSERT_TRUE(generator.Save(TaPath("two.bf"), false, false));

	CTaBigFile bigFile;
	ASSERT_EQ(bigFile.Open(TaPath("two.bf"), e_file_system_open_mode_read_binary), e_file_system_error_none);
	EXPECT_EQ(bigFile.GetName(), TaPath("two.bf"));
	ASSERT_EQ(bigFile.GetNumFiles(), 2);
	EXPECT_EQ(bigFile.GetFileNameByIndex(0), "A");
	EXPECT_EQ(bigFile.GetFileNameByIndex(1), "bc");
	EXPECT_EQ(bigFile.GetFileNameCrcByIndex(1), NameCrc("bc"));
	// The stored name is "A". It is found as "a", while GetFileNameByIndex above still gives the
	// stored spelling.
	EXPECT_EQ(ReadEntry(bigFile, "a"), "xyz");
	EXPECT_EQ(ReadEntry(bigFile, "BC"), "12345");
	EXPECT_EQ(ReadEntry(bigFile, "bC"), "12345");
	EXPECT_EQ(bigFile.FileOpen("zz"), nullptr);

	// Index 1 is the second entry in the order of the AddFile calls.
	CTaFileHandle* handle = bigFile.FileOpenByIndex(1);
	ASSERT_NE(handle, nullptr);
	EXPECT_EQ(handle->GetName(), "bc");
	EXPECT_EQ(handle->GetType(), CTaFileHandle::e_type_big_file);
	// Entry handles must be closed before the big file.
	EXPECT_EQ(bigFile.Close(), e_file_system_error_busy);
	EXPECT_TRUE(bigFile.FileClose(handle));
	// FileClose takes the handle by reference and clears it, so the caller is not left with a
	// dangling pointer.
	EXPECT_EQ(handle, nullptr);
	// With two entries the valid indices are 0 and 1; an index equal to the count gives null.
	EXPECT_EQ(bigFile.FileOpenByIndex(2), nullptr);
	EXPECT_EQ(bigFile.Close(), e_file_system_error_none);
	// A second Close reports that nothing is open, and a lookup after it gives null instead of
	// using the old table.
	EXPECT_EQ(bigFile.Close(), e_file_system_error_not_opened);
	EXPECT_EQ(bigFile.FileOpen("a"), nullptr);
}

TEST_F(BigFileTest, EntryNamesGiveTheirIdentifierTextOrTheCrc)
{
	// No text is registered for this identifier here, so GetName falls back to the crc as sixteen
	// upper-case hex digits, leading zero included. The name stored in the archive stays available
	// through GetFileName.
	const CTaBigFileEntry unknown(0x0123456789ABCDEFull, "stored", 0, 0);
	EXPECT_EQ(unknown.GetName(), "CRC<0123456789ABCDEF>");
	EXPECT_EQ(unknown.GetFileName(), "stored");
}

TEST_F(BigFileTest, FileReadClipsAtTheEndOfTheEntry)
{
	// The second entry lies right behind the first one's data, so a read that ran over the end
	// would return the letters of "after" instead of stopping.
	WriteText("src/twelve", "0123456789AB");
	WriteText("src/after", "after");
	CTaBigFileGenerator generator;
	ASSERT_TRUE(generator.AddFile(TaPath("src/twelve"), "twelve", NameCrc("twelve")));
	ASSERT_TRUE(generator.AddFile(TaPath("src/after"), "after", NameCrc("after")));
	ASSERT_TRUE(generator.Save(TaPath("clip.bf"), false, false));

	CTaBigFile bigFile;
	ASSERT_EQ(bigFile.Open(TaPath("clip.bf"), e_file_system_open_mode_read_binary), e_file_system_error_none);
	CTaFileHandle* handle = bigFile.FileOpen("twelve");
	ASSERT_NE(handle, nullptr);
	CTaFileHandleBigFile* entry = static_cast<CTaFileHandleBigFile*>(handle);
	char buffer[16] = {};
	// From position 8 of 12 bytes only 4 remain, so a request for 10 yields "89AB" and the count
	// 4.
	entry->SetPosition(8);
	EXPECT_EQ(bigFile.FileRead(handle, buffer, 10), 4);
	EXPECT_EQ(std::string(buffer, 4), "89AB");
	EXPECT_EQ(entry->GetPosition(), 8);  // FileRead leaves the position to the file layer
	// A request reaching past the end is not an error for AsyncRead, but a negative count is.
	EXPECT_EQ(bigFile.AsyncRead(handle, buffer, 10), e_file_system_error_none);
	EXPECT_EQ(bigFile.AsyncRead(handle, buffer, -1), e_file_system_error_read);
	EXPECT_EQ(bigFile.AsyncWrite(handle, buffer, 1), e_file_system_error_read_only);
	entry->SetPosition(12);
	EXPECT_EQ(bigFile.FileRead(handle, buffer, 10), 0);
	// Positions beyond the entry are clamped to its size, so 100 becomes 12.
	entry->SetPosition(100);
	EXPECT_EQ(entry->GetPosition(), 12);
	EXPECT_TRUE(bigFile.FileClose(handle));
}

TEST_F(BigFileTest, OpenRefusesWritingModesAndMissingFiles)
{
	CTaBigFile bigFile;
	// The path is missing in each of these calls, yet a writing mode gets its own error: the mode
	// is refused ahead of the file.
	EXPECT_EQ(bigFile.Open(TaPath("none.bf"), e_file_system_open_mode_write_binary), e_file_system_error_open_mode);
	EXPECT_EQ(bigFile.Open(TaPath("none.bf"), e_file_system_open_mode_read_binary), e_file_system_error_big_file);
	EXPECT_EQ(bigFile.Open(TaPath("none.bf"), e_file_system_open_mode_none), e_file_system_error_big_file);
	EXPECT_FALSE(bigFile.IsOpened());
	EXPECT_EQ(bigFile.GetNumFiles(), 0);
	// The refused writing mode must not have created the file.
	EXPECT_TRUE(EntryNames().empty());
}

TEST_F(BigFileTest, HeaderOnlyWritesTheTableWithOffsetsPastIt)
{
	CTaBigFileGenerator generator;
	AddTwoEntries(generator);
	ASSERT_TRUE(generator.Save(TaPath("header.bf"), false, true));
	Bytes expected = ExpectedTwoEntryFile(false);
	// Cutting at 45 keeps the size word and the 41 table bytes. The offsets remain 45 and 48, as
	// if the data followed.
	expected.resize(45);
	EXPECT_EQ(ReadBytes("header.bf"), expected);
	// Its entries point past the end of the file: the reader refuses it.
	CTaBigFile bigFile;
	EXPECT_EQ(bigFile.Open(TaPath("header.bf"), e_file_system_open_mode_read_binary), e_file_system_error_big_file);
}

TEST_F(BigFileTest, ALongestNameIsReadBackWhole)
{
	// The limit itself is allowed and one character more is refused. Refused AddFile calls leave
	// no trace in the generator, which is why the archive below holds exactly one entry.
	const std::string longName(CTaBigFileFAT::MAX_NAME_LENGTH, 'n');
	WriteText("src/long", "long");
	CTaBigFileGenerator generator;
	ASSERT_TRUE(generator.AddFile(TaPath("src/long"), longName.c_str(), NameCrc(longName)));
	EXPECT_FALSE(generator.AddFile(TaPath("src/long"), (longName + "x").c_str(), NameCrc(longName + "x")));
	EXPECT_FALSE(generator.AddFile(TaPath("src/none"), "none", NameCrc("none")));
	ASSERT_TRUE(generator.Save(TaPath("long.bf"), false, false));
	CTaBigFile bigFile;
	ASSERT_EQ(bigFile.Open(TaPath("long.bf"), e_file_system_open_mode_read_binary), e_file_system_error_none);
	ASSERT_EQ(bigFile.GetNumFiles(), 1);
	EXPECT_EQ(bigFile.GetFileNameByIndex(0).GetLength(), CTaBigFileFAT::MAX_NAME_LENGTH);
	EXPECT_EQ(ReadEntry(bigFile, longName.c_str()), "long");
}

TEST_F(BigFileTest, AnEmptyBigFileIsValid)
{
	CTaBigFileGenerator generator;
	ASSERT_TRUE(generator.Save(TaPath("empty.bf"), false, false));
	// With no entries the table is just its count word: a size of 4, then a count of 0.
	EXPECT_EQ(ReadBytes("empty.bf"), (Bytes{4, 0, 0, 0, 0, 0, 0, 0}));
	CTaBigFile bigFile;
	ASSERT_EQ(bigFile.Open(TaPath("empty.bf"), e_file_system_open_mode_read_binary), e_file_system_error_none);
	EXPECT_EQ(bigFile.GetNumFiles(), 0);
}

// Damaged tables: counts, lengths, names or offsets that do not fit the table or
// the file are refused as a whole.
TEST_F(BigFileTest, DamagedTablesAreRefused)
{
	const Bytes good = ExpectedTwoEntryFile(false);
	struct SCase
	{
		// The bytes overwrite the good file in place from position at, so its length stays 53 and
		// only the named field is wrong.
		const char* what;
		size_t at;
		std::vector<uint8_t> bytes;
	};
	// Positions follow the hand-written layout: 0 is the table size, 4 the count, 17 the
	// terminator of "A" and 18 its offset. The table sizes 40 and 42 lie one to either side of the
	// right 41. Offset 53 is the end of the file, where no room is left for 3 bytes, and 20 points
	// back into the table.
	const SCase cases[] = {
		{"table size past the end", 0, {0xFF, 0, 0, 0}},
		{"table size below its count word", 0, {3, 0, 0, 0}},
		{"table size too small for the entries", 0, {40, 0, 0, 0}},
		{"table size larger than the entries", 0, {42, 0, 0, 0}},
		{"count too large", 4, {3, 0, 0, 0}},
		{"count enormous", 4, {0xFF, 0xFF, 0xFF, 0x7F}},
		{"count too small", 4, {1, 0, 0, 0}},
		{"name without terminator", 17, {'x'}},
		{"offset past the end", 18, {53, 0, 0, 0}},
		{"offset inside the table", 18, {20, 0, 0, 0}},
		{"offset negative", 18, {0, 0, 0, 0x80}},
		{"size past the end", 40, {6, 0, 0, 0}},
		{"size enormous", 40, {0xFF, 0xFF, 0xFF, 0xFF}},
	};
	for (const SCase& damage : cases)
	{
		// A fresh copy for each case keeps the damages from adding up.
		Bytes bytes = good;
		std::copy(damage.bytes.begin(), damage.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(damage.at));
		WriteBytes("damaged.bf", bytes);
		CTaBigFile bigFile;
		EXPECT_EQ(bigFile.Open(TaPath("damaged.bf"), e_file_system_open_mode_read_binary), e_file_system_error_big_file)
			<< damage.what;
		// A refused table must leave no entries behind, not even those that were read before the
		// bad one.
		EXPECT_EQ(bigFile.GetNumFiles(), 0) << damage.what;
	}
}

TEST_F(BigFileTest, EveryTruncationIsRefused)
{
	const Bytes good = ExpectedTwoEntryFile(false);
	// Lengths 0 to 44 cut into the table. From 45 to 52 the table is whole, but its second entry
	// needs bytes up to 48 + 5 = 53.
	for (size_t length = 0; length < good.size(); ++length)
	{
		WriteBytes("cut.bf", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
		CTaBigFile bigFile;
		EXPECT_EQ(bigFile.Open(TaPath("cut.bf"), e_file_system_open_mode_read_binary), e_file_system_error_big_file)
			<< "length " << length;
	}
}

TEST_F(BigFileTest, AnyDamagedTableByteIsHandledWithoutHarm)
{
	const Bytes good = ExpectedTwoEntryFile(false);
	for (size_t at = 0; at < 45; ++at)
	{
		for (uint8_t value : {uint8_t(0), uint8_t(0x7F), uint8_t(0xFF)})
		{
			Bytes bytes = good;
			bytes[at] = value;
			WriteBytes("flip.bf", bytes);
			CTaBigFile bigFile;
			// Some changes, such as another letter in a name, still leave a well-formed table, so
			// acceptance is no failure here.
			if (bigFile.Open(TaPath("flip.bf"), e_file_system_open_mode_read_binary) != e_file_system_error_none)
				continue;
			// Whatever was accepted stays inside the file.
			for (int32_t i = 0; i < bigFile.GetNumFiles(); ++i)
			{
				// Entries are opened by index because a damaged name or crc may no longer answer
				// to a lookup by name.
				CTaFileHandle* handle = bigFile.FileOpenByIndex(i);
				char buffer[64];
				// The data area is 53 - 45 = 8 bytes long, so an entry that stays inside it can't
				// deliver more. The buffer is larger so that an overlong read would show in the
				// count.
				EXPECT_LE(CTaFileSystemUnCached::Read(handle, buffer, sizeof(buffer)), 8);
				bigFile.FileClose(handle);
			}
		}
	}
}

TEST_F(BigFileTest, SaveFailsAndLeavesNothingWhenASourceWentMissing)
{
	WriteText("out.bf", "an earlier big file");
	CTaBigFileGenerator generator;
	AddTwoEntries(generator);
	// The source disappears between AddFile and Save, so the failure comes from Save itself.
	fs::remove(m_root / "src" / "second");
	EXPECT_FALSE(generator.Save(TaPath("out.bf"), false, false));
	EXPECT_EQ(ReadBytes("out.bf"), (Bytes{'a', 'n', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'b', 'i', 'g', ' ',
	                                      'f', 'i', 'l', 'e'}));
	// The listing also shows that no partial or temporary file was left beside the target.
	EXPECT_EQ(EntryNames(), (std::vector<std::string>{"out.bf", "src"}));

	EXPECT_FALSE(generator.Save(TaPath("new.bf"), false, false));
	EXPECT_FALSE(fs::exists(m_root / "new.bf"));
}

// Files may not grow past a few bytes while it lives: writes beyond fail with
// EFBIG (the signal the system would raise is ignored meanwhile).
class ScopedFileSizeLimit
{
public:
	// Only the soft limit is lowered, which lets the destructor raise it again without privileges.
	// The signal is ignored before the limit takes effect, since its default action ends the
	// process.
	explicit ScopedFileSizeLimit(rlim_t bytes)
	{
		getrlimit(RLIMIT_FSIZE, &m_old);
		m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
		rlimit limit = m_old;
		limit.rlim_cur = bytes;
		setrlimit(RLIMIT_FSIZE, &limit);
	}
	~ScopedFileSizeLimit()
	{
		// Undone in reverse: the limit goes first, so the old handler never meets the small limit.
		setrlimit(RLIMIT_FSIZE, &m_old);
		std::signal(SIGXFSZ, m_oldHandler);
	}

private:
	rlimit m_old;
	void (*m_oldHandler)(int);
};

TEST_F(BigFileTest, SaveFailsAndLeavesNothingWhenTheDiskRefusesBytes)
{
	WriteText("out.bf", "earlier");
	CTaBigFileGenerator generator;
	AddTwoEntries(generator);
	{
		// The whole file needs 53 bytes and its table alone 45, so a limit of 30 stops the save
		// inside the table.
		ScopedFileSizeLimit limit(30);
		EXPECT_FALSE(generator.Save(TaPath("out.bf"), false, false));
	}
	EXPECT_EQ(ReadBytes("out.bf"), (Bytes{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
	EXPECT_EQ(EntryNames(), (std::vector<std::string>{"out.bf", "src"}));
	// With room again the same generator writes the whole file.
	EXPECT_TRUE(generator.Save(TaPath("out.bf"), false, false));
	EXPECT_EQ(ReadBytes("out.bf"), ExpectedTwoEntryFile(false));
}

TEST_F(BigFileTest, SaveFailsWhenASourceChangedSize)
{
	CTaBigFileGenerator generator;
	AddTwoEntries(generator);
	// The source was 3 bytes long when it was added and now has 4. The table's sizes and offsets
	// would no longer fit the data, so Save refuses.
	WriteText("src/first", "xyzw");
	EXPECT_FALSE(generator.Save(TaPath("out.bf"), false, false));
	EXPECT_EQ(EntryNames(), (std::vector<std::string>{"src"}));
	EXPECT_FALSE(generator.Save(TaPath("nofolder/out.bf"), false, false));
}

TEST_F(BigFileTest, SavingAgainAfterMoreEntriesMovesTheData)
{
	CTaBigFileGenerator generator;
	AddTwoEntries(generator);
	WriteText("src/third", "3");
	// A third entry lengthens the table by 18 bytes, so the data now starts at 63 instead of 45
	// and the offsets of the earlier entries have to move with it.
	ASSERT_TRUE(generator.AddFile(TaPath("src/third"), "c", NameCrc("c")));
	ASSERT_TRUE(generator.Save(TaPath("three.bf"), false, false));
	CTaBigFile bigFile;
	ASSERT_EQ(bigFile.Open(TaPath("three.bf"), e_file_system_open_mode_read_binary), e_file_system_error_none);
	EXPECT_EQ(ReadEntry(bigFile, "a"), "xyz");
	EXPECT_EQ(ReadEntry(bigFile, "bc"), "12345");
	EXPECT_EQ(ReadEntry(bigFile, "C"), "3");
	// Size word, count, three table entries and 3 + 5 + 1 data bytes: 72 in total.
	EXPECT_EQ(ReadBytes("three.bf").size(), 4u + 4 + 18 + 19 + 18 + 9);
}

} // namespace ta_files_test
