/*
 * Runs the directory functions against real files below a per-test folder and compares what they
 * return, print and leave on disk with exact expected lists. Most tests build the same small tree
 * with MakeTree, call one function, then pass the engine arrays through Texts or Paths so that
 * order counts as well as content. Results are spelled as the folder given by the caller, a
 * backslash, and the rest with backslashes, which is why expectations join Path("root") with
 * "\\Art". The link tests also place files outside the walked tree, to show that removal stops at
 * the link.
 */
#include "files/TaDirectory.h"

#include "files/TaFilesTestSupport.h"

#include <set>

namespace ta_files_test
{

namespace
{

// Copies into std::string so that EXPECT_EQ compares whole lists, order included, and prints both
// of them on a mismatch.
std::vector<std::string> Texts(const CTaArray<TTaString<char>>& array)
{
	std::vector<std::string> texts;
	for (int32_t i = 0; i < array.GetCount(); ++i)
		texts.push_back(array[i].GetText());
	return texts;
}

// Leaves the file times out, so the comparison does not depend on when the tree was written.
std::vector<std::string> Paths(const CTaArray<TaFindFile>& files)
{
	std::vector<std::string> texts;
	for (int32_t i = 0; i < files.GetCount(); ++i)
		texts.push_back(files[i].GetPath().GetText());
	return texts;
}

} // namespace

class DirectoryTest : public FilesTest
{
protected:
	// root/
	//   b.txt  A.png  .hidden
	//   Art/  x.PNG  y.png  Deep/  z.png
	//   art2/ w.txt
	//   Skip/ s.txt
	void MakeTree()
	{
		// Eight files in four directories below root. The mixed case is deliberate input for the
		// order checks: by character code '.' < 'A' < 'S' < 'a' < 'b', so Skip sorts before art2,
		// where an order that ignores case would put art2 first. Adding an entry here changes the
		// expected lists and the counts of 8 in the tests below.
		WriteText("root/b.txt", "b");
		WriteText("root/A.png", "a");
		WriteText("root/.hidden", "h");
		WriteText("root/Art/x.PNG", "x");
		WriteText("root/Art/y.png", "y");
		WriteText("root/Art/Deep/z.png", "z");
		WriteText("root/art2/w.txt", "w");
		WriteText("root/Skip/s.txt", "s");
	}
	// Engine form of a path below the test folder: every separator a '\'.
	std::string E(const std::string& relative) const
	{
		// The replacement runs over the joined path, so the test folder's own separators change
		// too. Expectations written as Path("root") + "\\Art" differ: there the prefix keeps its
		// '/'.
		std::string text = Path(relative);
		std::replace(text.begin(), text.end(), '/', '\\');
		return text;
	}
};

TEST_F(DirectoryTest, EnumerateListsDirectoriesPreOrderAndFilesInOrder)
{
	MakeTree();
	CTaArray<TaFindFile> files;
	CTaArray<TTaString<char>> directories;
	TaEnumerateDirectory(TaPath("root"), files, directories, nullptr);
	// Pre-order means Art\Deep follows its parent Art at once, before the sibling Skip.
	EXPECT_EQ(Texts(directories), (std::vector<std::string>{Path("root") + "\\Art", Path("root") + "\\Art\\Deep",
	                                                        Path("root") + "\\Skip", Path("root") + "\\art2"}));
	// Files and directories share one sorted walk, so the contents of Art appear where Art itself
	// sorts, between A.png and b.txt. Within Art, Deep\z.png precedes x.PNG because 'D' sorts
	// before 'x'.
	EXPECT_EQ(Paths(files), (std::vector<std::string>{
	                            Path("root") + "\\.hidden", Path("root") + "\\A.png", Path("root") + "\\Art\\Deep\\z.png",
	                            Path("root") + "\\Art\\x.PNG", Path("root") + "\\Art\\y.png", Path("root") + "\\Skip\\s.txt",
	                            Path("root") + "\\art2\\w.txt", Path("root") + "\\b.txt"}));
	for (const TaFindFile& file : files)
		EXPECT_NE(file.GetFileTime(), 0u) << file.GetPath().GetText();
}

TEST_F(DirectoryTest, WalksAreRepeatableAndDropNothing)
{
	MakeTree();
	// Creates 40 files in a scattered order: f0, f62, f27, f89 and so on. As 97 is prime and 7919
	// is no multiple of it, no number repeats for i below 97, so there really are 40 distinct
	// files.
	for (int i = 0; i < 40; ++i)
		WriteText("root/many/f" + std::to_string(i * 7919 % 97), "x");
	CTaArray<TaFindFile> first;
	CTaArray<TTaString<char>> firstDirectories;
	TaEnumerateDirectory(TaPath("root"), first, firstDirectories, nullptr);
	CTaArray<TaFindFile> second;
	CTaArray<TTaString<char>> secondDirectories;
	TaEnumerateDirectory(TaPath("root"), second, secondDirectories, nullptr);
	EXPECT_EQ(Paths(first), Paths(second));
	EXPECT_EQ(Texts(firstDirectories), Texts(secondDirectories));

	// The reference list comes from std::filesystem rather than from a second engine call, since
	// two walks that both missed a file would still agree with each other.
	std::set<std::string> expected;
	for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root / "root"))
	{
		if (entry.is_regular_file())
		{
			std::string relative = fs::relative(entry.path(), m_root / "root").string();
			std::replace(relative.begin(), relative.end(), '/', '\\');
			expected.insert(Path("root") + "\\" + relative);
		}
	}
	const std::vector<std::string> found = Paths(first);
	EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
	// The set comparison above hides duplicates; equal sizes also rule out a file that was listed
	// twice.
	EXPECT_EQ(found.size(), expected.size());
}

TEST_F(DirectoryTest, SkipListIgnoresLetterCase)
{
	MakeTree();
	CTaArray<TTaString<char>> skip;
	// "ART" removes Art together with Art\Deep below it, yet leaves art2, so an entry has to match
	// the whole name and not just its start.
	skip.Add("SKIP");
	skip.Add("ART");
	CTaArray<TTaString<char>> directories;
	TaEnumerateDirectory(TaPath("root"), directories, &skip);
	EXPECT_EQ(Texts(directories), (std::vector<std::string>{Path("root") + "\\art2"}));
}

TEST_F(DirectoryTest, EnumerateOneDirectoryAndMissingOnes)
{
	MakeTree();
	CTaArray<TaFindFile> files;
	TaEnumerateDirectory(TaPath("root/Art"), files);
	// Deep\z.png is absent because this overload stays in the one directory. The prefix is the
	// folder as the caller spelled it, '/' included.
	EXPECT_EQ(Paths(files), (std::vector<std::string>{Path("root/Art") + "\\x.PNG", Path("root/Art") + "\\y.png"}));
	// The array still holds the two files from above. A missing directory must neither add to it
	// nor clear it, which the count of 2 and the "kept" entry confirm.
	TaEnumerateDirectory(TaPath("missing"), files);
	CTaArray<TTaString<char>> directories;
	directories.Add("kept");
	TaEnumerateDirectory(TaPath("missing"), files, directories, nullptr);
	EXPECT_EQ(files.GetCount(), 2);
	EXPECT_EQ(Texts(directories), (std::vector<std::string>{"kept"}));
}

TEST_F(DirectoryTest, LinksToDirectoriesAreFollowedButNeverInCircles)
{
	WriteText("root/real/file.txt", "f");
	// Two kinds of link: "up" leads back to root, an ancestor of itself, while "again" leads to
	// its sibling "real", which forms no circle.
	fs::create_directory_symlink(m_root / "root", m_root / "root" / "real" / "up");
	fs::create_directory_symlink(m_root / "root" / "real", m_root / "root" / "again");
	CTaArray<TaFindFile> files;
	CTaArray<TTaString<char>> directories;
	TaEnumerateDirectory(TaPath("root"), files, directories, nullptr);
	// Both "up" links are listed but not entered, because root is already being walked at that
	// point. "again" is entered although "real" is walked as well, so file.txt turns up once under
	// each name. Remembering every directory ever visited, instead of those on the current path,
	// would lose one of them.
	EXPECT_EQ(Texts(directories),
	          (std::vector<std::string>{Path("root") + "\\again", Path("root") + "\\again\\up", Path("root") + "\\real",
	                                    Path("root") + "\\real\\up"}));
	EXPECT_EQ(Paths(files),
	          (std::vector<std::string>{Path("root") + "\\again\\file.txt", Path("root") + "\\real\\file.txt"}));
	CTaArray<TTaString<char>> retrieved;
	EXPECT_TRUE(TaRetrieveDirectoriesFromDirectoryRecursive(TaPath("root"), retrieved));
	EXPECT_EQ(retrieved.GetCount(), 4);
}

TEST_F(DirectoryTest, RetrieveFamilyOrderAndExtensionFilter)
{
	MakeTree();
	CTaArray<TTaString<char>> directories;
	EXPECT_TRUE(TaRetrieveDirectoriesFromDirectory(TaPath("root"), directories));
	EXPECT_EQ(Texts(directories), (std::vector<std::string>{Path("root") + "\\Art", Path("root") + "\\Skip",
	                                                        Path("root") + "\\art2"}));
	CTaArray<TTaString<char>> all;
	// An entry put in beforehand must stay in front, as the function appends to the caller's
	// array.
	all.Add("caller's own");
	// The trailing backslash must not end up doubled in the results.
	EXPECT_TRUE(TaRetrieveDirectoriesFromDirectoryRecursive(TaPath("root\\"), all));
	// Art\Deep comes after Skip and art2 here: the directories of one level are listed before the
	// walk goes down, unlike the pre-order of TaEnumerateDirectory.
	EXPECT_EQ(Texts(all), (std::vector<std::string>{"caller's own", Path("root") + "\\Art", Path("root") + "\\Skip",
	                                                Path("root") + "\\art2", Path("root") + "\\Art\\Deep"}));

	CTaArray<TTaString<char>> png;
	// The filter takes the extension without its dot and compares letter case.
	png.Add("png");
	CTaArray<TTaString<char>> files;
	EXPECT_TRUE(TaRetrieveFilesFromDirectory(TaPath("root/Art"), files, png));
	EXPECT_EQ(Texts(files), (std::vector<std::string>{Path("root/Art") + "\\y.png"}));  // not x.PNG
	// Needed because retrieval appends; otherwise y.png from the previous call would still lead
	// the list.
	files.Deallocate();
	EXPECT_TRUE(TaRetrieveFilesFromDirectoryRecursive(TaPath("root"), files, png));
	// A directory's own files precede those further down, so Art\y.png comes before
	// Art\Deep\z.png, the reverse of the enumeration order.
	EXPECT_EQ(Texts(files), (std::vector<std::string>{Path("root") + "\\A.png", Path("root") + "\\Art\\y.png",
	                                                  Path("root") + "\\Art\\Deep\\z.png"}));
	files.Deallocate();
	// An empty extension list means no filter, so all eight files of the tree are returned,
	// .hidden and x.PNG among them.
	EXPECT_TRUE(TaRetrieveFilesFromDirectoryRecursive(TaPath("root"), files, CTaArray<TTaString<char>>()));
	EXPECT_EQ(files.GetCount(), 8);
	// A missing directory counts as success with nothing found, so the return value does not tell
	// whether the directory exists.
	EXPECT_TRUE(TaRetrieveFilesFromDirectory(TaPath("missing"), files, png));
	EXPECT_EQ(files.GetCount(), 8);
}

TEST_F(DirectoryTest, CreatePathWithAnAbsolutePosixPath)
{
	TTaString<char> path = TaPath("made/deeper/./deepest");
	ASSERT_TRUE(TaCreatePath(path));
	EXPECT_TRUE(fs::is_directory(m_root / "made" / "deeper" / "deepest"));
	// The path is rewritten in place: the "." part is dropped, separators become backslashes and
	// one is added at the end.
	EXPECT_EQ(std::string(path.GetText()), E("made/deeper/deepest/"));
	// The leading separator has to survive the rewriting, or the absolute path would turn into a
	// relative one.
	EXPECT_EQ(path.GetText()[0], '\\');

	// Already there: still true; engine separators work the same.
	TTaString<char> again = E("made\\deeper").c_str();
	EXPECT_TRUE(TaCreatePath(again));
	EXPECT_EQ(std::string(again.GetText()), E("made/deeper/"));

	// A file in the way stops it.
	WriteText("blocked", "file");
	TTaString<char> blocked = TaPath("blocked/sub");
	EXPECT_FALSE(TaCreatePath(blocked));
}

TEST_F(DirectoryTest, CreatePathDoesNotCreateTheFirstPartOfARelativePath)
{
	// A first directory that does not exist (relative to wherever the tests run).
	std::string first = "ta_files_missing_" + std::to_string(getpid());
	// This name lies outside the test folder, so it must not hit anything that exists already; the
	// process id keeps parallel runs apart and the loop handles leftovers.
	while (fs::exists(first))
		first += "x";
	TTaString<char> path = (first + "/a/b").c_str();
	EXPECT_FALSE(TaCreatePath(path));
	EXPECT_FALSE(fs::exists(first));
}

TEST_F(DirectoryTest, RemoveRecursivelyNeverFollowsALink)
{
	MakeTree();
	// Both link targets lie outside root, one reached through a directory link and one through a
	// file link. Their sizes are checked afterwards: "keep me" is 7 bytes and "keep me too" is 11.
	WriteText("outside/precious.txt", "keep me");
	WriteText("outside/file.txt", "keep me too");
	fs::create_directory_symlink(m_root / "outside", m_root / "root" / "Art" / "linked");
	fs::create_symlink(m_root / "outside" / "file.txt", m_root / "root" / "file_link");
	// y.png is left with only the owner's read permission, yet it has to go like the others.
	fs::permissions(m_root / "root" / "Art" / "y.png", fs::perms::owner_read);

	::testing::internal::CaptureStdout();
	EXPECT_TRUE(TaRemoveDirectoryRecursively(TaPath("root"), true));
	const std::string printed = ::testing::internal::GetCapturedStdout();

	// Only the contents are removed; the named directory stays behind, empty.
	EXPECT_TRUE(fs::is_directory(m_root / "root"));
	EXPECT_TRUE(fs::is_empty(m_root / "root"));
	EXPECT_EQ(ReadBytes("outside/precious.txt").size(), 7u);
	EXPECT_EQ(ReadBytes("outside/file.txt").size(), 11u);
	// Files first in walk order, then directories children before parents; the
	// paths are shown with the system's separator.
	const std::string root = Path("root");
	// Both links are printed among the files, at their sorted places, and nothing below Art/linked
	// appears. The directories are the pre-order list backwards: Art, Art/Deep, Skip, art2 becomes
	// art2, Skip, Art/Deep, Art, so each is empty when its turn comes.
	const std::string expected = "Deleting " + root + "/.hidden\n" + "Deleting " + root + "/A.png\n" +
	                             "Deleting " + root + "/Art/Deep/z.png\n" + "Deleting " + root + "/Art/linked\n" +
	                             "Deleting " + root + "/Art/x.PNG\n" + "Deleting " + root + "/Art/y.png\n" +
	                             "Deleting " + root + "/Skip/s.txt\n" + "Deleting " + root + "/art2/w.txt\n" +
	                             "Deleting " + root + "/b.txt\n" + "Deleting " + root + "/file_link\n" +
	                             "Deleting " + root + "/art2\n" + "Deleting " + root + "/Skip\n" + "Deleting " + root +
	                             "/Art/Deep\n" + "Deleting " + root + "/Art\n";
	EXPECT_EQ(printed, expected);
}

// The directory named is itself a link (a cloned "Cooking" pointing
// elsewhere), with or without a trailing separator: the link goes, and what
// it points to keeps every file.
TEST_F(DirectoryTest, RemoveRecursivelyRemovesALinkedDirectoryAsTheLink)
{
	for (const char* spelling : {"linked", "linked\\", "linked/"})
	{
		SCOPED_TRACE(spelling);
		WriteText("outside/sub/precious.txt", "keep me");
		// The link is made anew in each round, since the round before removed it.
		fs::create_directory_symlink(m_root / "outside", m_root / "linked");
		::testing::internal::CaptureStdout();
		EXPECT_TRUE(TaRemoveDirectoryRecursively((Path("") + spelling).c_str(), true));
		const std::string printed = ::testing::internal::GetCapturedStdout();
		EXPECT_EQ(printed, "Deleting " + Path("linked") + "\n");
		// symlink_status looks at the link itself. A plain exists() would follow it and could miss
		// a link left behind without a target.
		EXPECT_FALSE(fs::exists(fs::symlink_status(m_root / "linked")));
		EXPECT_EQ(ReadBytes("outside/sub/precious.txt").size(), 7u);
	}
}

TEST_F(DirectoryTest, CopyRecursivelyCopiesTheTree)
{
	MakeTree();
	fs::create_directories(m_root / "copy");
	::testing::internal::CaptureStdout();
	EXPECT_TRUE(CopyRecursively(TaPath("root"), TaPath("copy")));
	const std::string printed = ::testing::internal::GetCapturedStdout();
	EXPECT_NE(printed.find("Creating " + Path("copy") + "/Art/Deep\n"), std::string::npos);
	EXPECT_NE(printed.find("Copying " + Path("copy") + "/Art/Deep/z.png\n"), std::string::npos);
	EXPECT_EQ(ReadBytes("copy/Art/Deep/z.png"), (Bytes{'z'}));
	EXPECT_EQ(ReadBytes("copy/.hidden"), (Bytes{'h'}));
	// Compares names as well, so an entry too many or too few in the copy fails even where no
	// content is read.
	EXPECT_EQ(EntryNames("copy"), EntryNames("root"));
}

TEST_F(DirectoryTest, CopyRecursivelyWithSeparatorsAtTheEnds)
{
	WriteText("root/Art/y.png", "y");
	WriteText("root/b.txt", "b");
	const struct
	{
		const char* source;
		const char* target;
	} cases[] = {{"", ""}, {"\\", ""}, {"", "\\"}, {"/", "\\"}};
	int number = 0;
	for (const auto& c : cases)
	{
		// A fresh target for each case, copy0 to copy3, keeps files from an earlier copy from
		// making a later case pass.
		const std::string target = "copy" + std::to_string(number++);
		fs::create_directories(m_root / target);
		::testing::internal::CaptureStdout();
		EXPECT_TRUE(CopyRecursively((Path("root") + c.source).c_str(), (Path(target) + c.target).c_str()));
		const std::string printed = ::testing::internal::GetCapturedStdout();
		// Exactly one separator must stand between target and name, whichever ends carried one;
		// "copy0Art" or a doubled separator would fail the match.
		EXPECT_NE(printed.find("Copying " + Path(target) + "/Art/y.png\n"), std::string::npos) << printed;
		EXPECT_EQ(ReadBytes(target + "/Art/y.png"), (Bytes{'y'})) << c.source << " " << c.target;
		EXPECT_EQ(ReadBytes(target + "/b.txt"), (Bytes{'b'})) << c.source << " " << c.target;
		EXPECT_EQ(EntryNames(target), EntryNames("root"));
	}
}

TEST_F(DirectoryTest, FileAndDirectoryOperations)
{
	WriteText("f.txt", "x");
	EXPECT_NE(TaGetFileTime(TaPath("f.txt")), 0u);
	// Zero stands for "no such file", which is why the other tests check times against it.
	EXPECT_EQ(TaGetFileTime(TaPath("none.txt")), 0u);
	EXPECT_TRUE(TaCopyFile(TaPath("f.txt"), TaPath("g.txt")));
	// The file on disk is f.txt, so this relies on names being found regardless of letter case.
	// The failing second delete shows that it was this file that went.
	EXPECT_TRUE(TaDeleteFile(TaPath("F.TXT")));
	EXPECT_FALSE(TaDeleteFile(TaPath("f.txt")));
	EXPECT_TRUE(TaCreateDirectory(TaPath("d")));
	// Creating a directory that exists succeeds, whereas a missing parent is not created and
	// removing a missing directory fails.
	EXPECT_TRUE(TaCreateDirectory(TaPath("d")));
	EXPECT_FALSE(TaCreateDirectory(TaPath("none/d")));
	EXPECT_TRUE(TaRemoveDirectory(TaPath("d")));
	EXPECT_FALSE(TaRemoveDirectory(TaPath("d")));
	EXPECT_EQ(EntryNames(), (std::vector<std::string>{"g.txt"}));
}

TEST(FindFileTest, OrdersByTimeAlone)
{
	// Both the names and the low 32 bits would give the opposite order: "z" sorts after "a", and
	// FFFFFFFF is greater than 00000000. The test passes only if the full 64-bit time decides
	// alone.
	const TaFindFile older("z", 0x00000001FFFFFFFFull);
	const TaFindFile newer("a", 0x0000000200000000ull);
	EXPECT_TRUE(older < newer);
	EXPECT_FALSE(newer < older);
	EXPECT_EQ(newer.GetFileTime(), 0x0000000200000000ull);
	TaFindFile copy;
	copy = older;
	EXPECT_EQ(copy.GetPath(), "z");
}

} // namespace ta_files_test
