/*
 * Checks how the process-wide table of identifier names is written to a file and read back, using
 * exact bytes, round trips and damaged input. Tests start with an empty table and a temporary
 * folder of their own; the base fixture sets earlier entries aside and restores them afterwards. A
 * file is a 32-bit entry count, then for each entry a 32-bit name length, the name bytes and a
 * 64-bit value. Names enter the table by constructing identifiers or by loading, and Release
 * empties it between a save and a load, so that what is found afterwards came from the file.
 */
#include "core/TaIdentifierManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TaIdentifierTestSupport.h"
#include "core/TaChecksum.h"
#include "core/TaIdentifier.h"
#include "support/TaTestSupport.h"

namespace fs = std::filesystem;
typedef ta_test_support::Bytes TaIdHashFileBytes;

class TaIdentifierHashFile : public TaIdentifierFreshTable
{
protected:
    // The base call comes first because it saves and empties the shared table. Removing the folder
    // before creating it guarantees an empty one even if a folder of that name was left behind.
    void SetUp() override
    {
        TaIdentifierFreshTable::SetUp();
        m_folder = ta_test_support::UniqueTestFolder("ta_hashmap_");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    // Undoes SetUp in reverse: the folder goes first, then the base puts the saved entries back
    // into the table.
    void TearDown() override
    {
        fs::remove_all(m_folder);
        TaIdentifierFreshTable::TearDown();
    }

    // Handing c_str() over as char text relies on the native path character being char, as it is
    // on POSIX systems.
    TTaString<char> PathOf(const char* name) const { return TTaString<char>((m_folder / name).c_str()); }

    TaIdHashFileBytes ReadFile(const char* name) const { return ta_test_support::ReadFileBytes(m_folder / name); }
    void WriteFile(const char* name, const TaIdHashFileBytes& bytes) const
    {
        ta_test_support::WriteFileBytes(m_folder / name, bytes);
    }

    // Loads an image from a heap block of exactly its size, so that a read
    // past the end is caught by the address sanitizer.
    static bool LoadExact(const TaIdHashFileBytes& bytes, bool byteSwap)
    {
        // An empty image still gets a one-byte block, while the size passed on stays 0.
        std::unique_ptr<unsigned char[]> block(new unsigned char[bytes.size() ? bytes.size() : 1]);
        // The data() of an empty vector may be null, which memcpy does not accept even for zero
        // bytes.
        if (!bytes.empty())
            std::memcpy(block.get(), bytes.data(), bytes.size());
        return CTaIdentifierManager::GetInstance()->LoadHashFileImage(block.get(), bytes.size(), byteSwap);
    }

    fs::path m_folder;
};

namespace
{
// The two-entry table {"abc", ""}: "abc" (0xF10896EFC03E0514) sits in slot
// 0x14 and the empty name (all ones) in slot 0xFF of the 256 slots.
const TaIdHashFileBytes kGoldenLittle = {
    0x02, 0x00, 0x00, 0x00,                         // count
    0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c',          // length, name
    0x14, 0x05, 0x3E, 0xC0, 0xEF, 0x96, 0x08, 0xF1, // value
    0x00, 0x00, 0x00, 0x00,                         // empty name
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};
// The same table with the bytes of each count, length and value reversed. The name bytes keep
// their order, since only integers are swapped.
const TaIdHashFileBytes kGoldenBig = {
    0x00, 0x00, 0x00, 0x02,
    0x00, 0x00, 0x00, 0x03, 'a', 'b', 'c',
    0xF1, 0x08, 0x96, 0xEF, 0xC0, 0x3E, 0x05, 0x14,
    0x00, 0x00, 0x00, 0x00,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

// Shifting writes the low byte first whatever the byte order of the host: 512 becomes 00 02 00 00.
void TaIdentifierTestAppendU32(TaIdHashFileBytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
// Low byte first as well, so 77 becomes 4D followed by seven zero bytes.
void TaIdentifierTestAppendU64(TaIdHashFileBytes& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
} // namespace

TEST_F(TaIdentifierHashFile, GoldenBytesLittleAndBigEndian)
{
    CTaIdentifier("ABC"); // registered lower-cased
    CTaIdentifier("");
    CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();
    ASSERT_EQ(manager->GetEntryCount(), 2);

    ASSERT_TRUE(manager->SaveHashFile(PathOf("HashMap.dat"), false));
    EXPECT_EQ(ReadFile("HashMap.dat"), kGoldenLittle);
    ASSERT_TRUE(manager->SaveHashFile(PathOf("HashMap_be.dat"), true));
    EXPECT_EQ(ReadFile("HashMap_be.dat"), kGoldenBig);

    // Both read back in their byte order.
    for (const bool big : {false, true})
    {
        // Without this the lookups below would succeed from the names registered at the top, even
        // if the load had added nothing.
        manager->Release();
        ASSERT_TRUE(manager->LoadHashFile(PathOf(big ? "HashMap_be.dat" : "HashMap.dat"), big));
        EXPECT_EQ(manager->GetEntryCount(), 2);
        EXPECT_STREQ(manager->FindNameForCrc64(0xF10896EFC03E0514ull), "abc");
        EXPECT_EQ(manager->FindNameForCrc64(CTaIdentifier::NULL_VALUE), TTaString<char>::EMPTY);
    }
}

// The second pass saves the table that the first pass loaded, so an entry lost or altered in
// either byte order shows up. The 300 paths contain capitals and the 511-character name sits
// exactly on the length limit, which gives 301 entries in all.
TEST_F(TaIdentifierHashFile, SaveThenLoadReproducesEveryEntry)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i)
        texts.push_back("Resources\\Level_" + std::to_string(i) + "\\Mesh.submesh");
    texts.push_back(std::string(511, 'n')); // the longest name the format holds
    for (const std::string& text : texts)
        CTaIdentifier(text.c_str());
    CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();

    for (const bool swap : {false, true})
    {
        ASSERT_TRUE(manager->SaveHashFile(PathOf("HashMap.dat"), swap));
        manager->Release();
        ASSERT_TRUE(manager->LoadHashFile(PathOf("HashMap.dat"), swap));
        EXPECT_EQ(manager->GetEntryCount(), static_cast<int32_t>(texts.size()));
        for (const std::string& text : texts)
        {
            TTaString<char> lower(text.c_str());
            lower.ToLower();
            // The checksum folds case while hashing, so the mixed-case text leads to the entry
            // stored under its lower-case form.
            const char* name = manager->FindNameForCrc64(CreateCrc64_ToLower(text.data(), text.size()));
            ASSERT_NE(name, nullptr) << text;
            EXPECT_STREQ(name, static_cast<const char*>(lower));
        }
    }
}

// A failed load must leave the table as it was: the one entry registered beforehand is still
// counted.
TEST_F(TaIdentifierHashFile, MissingFileChangesNothing)
{
    CTaIdentifier("kept");
    CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();
    EXPECT_FALSE(manager->LoadHashFile(PathOf("absent.dat"), false));
    EXPECT_EQ(manager->GetEntryCount(), 1);
    // A folder that does not exist: the save fails and reports it.
    EXPECT_FALSE(manager->SaveHashFile(PathOf("no_folder/HashMap.dat"), false));
}

// Loading trusts the stored pairs: the value is not recomputed from the name, nor is the name
// lower-cased. An entry whose value is already known does not replace the earlier text, so "other"
// never shows up in place of "abc".
TEST_F(TaIdentifierHashFile, LoadedNamesAreTakenAsStoredAndEarlierTextsStay)
{
    CTaIdentifier("abc");
    TaIdHashFileBytes image;
    TaIdentifierTestAppendU32(image, 3);
    TaIdentifierTestAppendU32(image, 5);
    image.insert(image.end(), {'o', 't', 'h', 'e', 'r'});
    TaIdentifierTestAppendU64(image, 0xF10896EFC03E0514ull); // already "abc"
    TaIdentifierTestAppendU32(image, 5);
    image.insert(image.end(), {'M', 'i', 'X', 'e', 'd'});
    TaIdentifierTestAppendU64(image, 77);
    TaIdentifierTestAppendU32(image, 5);
    // The stored length is 5 although the name ends after "ab". The reader must still step over
    // all 5 bytes, or it would take the value from the wrong position.
    image.insert(image.end(), {'a', 'b', 0, 'c', 'd'}); // a NUL ends the name
    TaIdentifierTestAppendU64(image, 78);
    WriteFile("HashMap.dat", image);

    CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();
    ASSERT_TRUE(manager->LoadHashFile(PathOf("HashMap.dat"), false));
    EXPECT_STREQ(manager->FindNameForCrc64(0xF10896EFC03E0514ull), "abc");
    EXPECT_STREQ(manager->FindNameForCrc64(77), "MiXed");
    EXPECT_STREQ(manager->FindNameForCrc64(78), "ab");
    // An identifier built from a bare value finds its name through the table, so loaded names
    // serve it too.
    EXPECT_STREQ(CTaIdentifier(uint64_t(77)).GetName(), "MiXed");
}

// The refused images run while the table is empty, so any count above 0 reveals an entry
// registered before the damage was noticed. The accepted images follow at the end because they do
// add to the table.
TEST_F(TaIdentifierHashFile, DamagedFilesAreRefusedWhole)
{
    CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();

    // Every cut of a valid two-entry file is refused and registers nothing.
    for (size_t size = 0; size < kGoldenLittle.size(); ++size)
    {
        const TaIdHashFileBytes cut(kGoldenLittle.begin(), kGoldenLittle.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(LoadExact(cut, false)) << "cut at " << size;
        EXPECT_EQ(manager->GetEntryCount(), 0) << "cut at " << size;
    }

    struct Case
    {
        const char* what;
        TaIdHashFileBytes bytes;
    };
    std::vector<Case> cases;
    {
        TaIdHashFileBytes b;
        TaIdentifierTestAppendU32(b, 1);
        // The image is complete, 4 + 4 + 512 + 8 = 528 bytes, so only the limit on the name length
        // can refuse it.
        TaIdentifierTestAppendU32(b, 512); // one above the limit, with the bytes present
        b.insert(b.end(), 512, 'x');
        TaIdentifierTestAppendU64(b, 1);
        cases.push_back({"name length 512", b});
    }
    {
        TaIdHashFileBytes b;
        TaIdentifierTestAppendU32(b, 1);
        // The end of this entry would be 8 + 0xFFFFFFF0 + 8, exactly 2^32. A sum kept in 32 bits
        // would wrap to 0 and seem to fit in the 16 bytes.
        TaIdentifierTestAppendU32(b, 0xFFFFFFF0u); // length far beyond the file
        TaIdentifierTestAppendU64(b, 1);
        cases.push_back({"huge name length", b});
    }
    {
        TaIdHashFileBytes b = kGoldenLittle;
        // Both entries behind the count are valid, so the refusal has to come from the count
        // itself.
        b[0] = 0xFF, b[1] = 0xFF, b[2] = 0xFF, b[3] = 0xFF; // count 4,294,967,295
        cases.push_back({"huge count", b});
    }
    {
        TaIdHashFileBytes b = kGoldenLittle;
        b[0] = 3; // one entry more than the file holds
        // After the count there are now 27 + 11 = 38 bytes. Three entries need at least 3 * 12 =
        // 36, so a check of the count against the smallest entry size lets this through; the third
        // entry has to be checked while reading.
        b.insert(b.end(), 11, 0); // and 11 bytes: not enough for a 12-byte entry
        cases.push_back({"count one too many", b});
    }
    {
        // The second entry is damaged: the first must not be registered either.
        TaIdHashFileBytes b;
        // A reader that registered entries as it went would leave a count of 1 here, so all
        // entries must be checked before the first is added.
        TaIdentifierTestAppendU32(b, 2);
        TaIdentifierTestAppendU32(b, 1);
        b.push_back('a');
        TaIdentifierTestAppendU64(b, 5);
        TaIdentifierTestAppendU32(b, 600);
        b.insert(b.end(), 600, 'y');
        TaIdentifierTestAppendU64(b, 6);
        cases.push_back({"second entry too long", b});
    }
    {
        TaIdHashFileBytes b = kGoldenBig; // big-endian bytes read as little-endian: count 0x02000000
        cases.push_back({"wrong byte order", b});
    }

    // Each image is tried both from memory and through a file, and neither way may add an entry.
    for (const Case& c : cases)
    {
        EXPECT_FALSE(LoadExact(c.bytes, false)) << c.what;
        EXPECT_EQ(manager->GetEntryCount(), 0) << c.what;
        WriteFile("HashMap.dat", c.bytes);
        EXPECT_FALSE(manager->LoadHashFile(PathOf("HashMap.dat"), false)) << c.what;
        EXPECT_EQ(manager->GetEntryCount(), 0) << c.what;
    }

    // The boundary cases are fine: a 511-byte name, trailing bytes, no entries.
    TaIdHashFileBytes fine;
    TaIdentifierTestAppendU32(fine, 1);
    TaIdentifierTestAppendU32(fine, 511);
    fine.insert(fine.end(), 511, 'z');
    TaIdentifierTestAppendU64(fine, 9);
    // A byte after the last counted entry is ignored.
    fine.push_back(0xEE);
    EXPECT_TRUE(LoadExact(fine, false));
    EXPECT_EQ(manager->GetEntryCount(), 1);
    // A count of zero is a valid image. Loading adds to the table and does not replace it, so the
    // entry loaded just before is still counted.
    EXPECT_TRUE(LoadExact(TaIdHashFileBytes{0, 0, 0, 0}, false));
    EXPECT_EQ(manager->GetEntryCount(), 1);
}

// Saving succeeds although one name exceeds 511 characters. The stored count must leave the
// skipped name out as well: a count of 2 in front of a single entry would be refused as a cut
// file.
TEST_F(TaIdentifierHashFile, NamesTooLongForTheFormatAreLeftOutWhenSaving)
{
    const std::string longName(600, 'q');
    CTaIdentifier(longName.c_str());
    CTaIdentifier("short");
    CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();
    ASSERT_TRUE(manager->SaveHashFile(PathOf("HashMap.dat"), false));
    manager->Release();
    ASSERT_TRUE(manager->LoadHashFile(PathOf("HashMap.dat"), false));
    // This has to come before the next line, which registers "short" itself by constructing an
    // identifier.
    EXPECT_EQ(manager->GetEntryCount(), 1);
    EXPECT_STREQ(manager->FindNameForCrc64(CTaIdentifier("short").GetCrc64()), "short");
}

TEST_F(TaIdentifierHashFile, ReleaseKeepsNamesHeldByIdentifiers)
{
    const CTaIdentifier id("Survivor");
    // The pointer is taken before Release and read after it, while id stays alive throughout.
    const char* name = id.GetName();
    CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();
    manager->Release();
    EXPECT_EQ(manager->GetEntryCount(), 0);
    EXPECT_EQ(manager->FindNameForCrc64(id.GetCrc64()), nullptr);
    EXPECT_STREQ(name, "survivor"); // still readable
    EXPECT_EQ(manager->GetTableSize(), 256); // the lookup made a new table
}
