// SML, the binary form of script trees: exact bytes, the stored type of each
// value text, compressed files, and damaged data.
#include "files/TaScriptTreeSerializerSML.h"

#include "core/TaIdentifier.h"
#include "files/TaCompressedFile.h"
#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace ta_sml_test
{

namespace fs = std::filesystem;
typedef std::vector<uint8_t> Bytes;
typedef CTaScriptTreeAttribute Attr;

// Expected bytes, built field by field.
struct SSmlBytes
{
    // Set this before the first append: each call reads it at that moment, and bytes already in
    // the list are not reordered afterwards.
    bool bigEndian = false;
    Bytes bytes;

    // Appends four bytes whatever the order of the machine running the test, since it shifts the
    // value instead of copying memory. For 258 the little-endian shifts 0, 8, 16, 24 give 2, 1, 0,
    // 0, and the big-endian shifts 24, 16, 8, 0 give 0, 0, 1, 2.
    SSmlBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
        return *this;
    }
    // The big-endian form reverses all eight bytes as one number. That differs from writing two
    // reversed 4-byte halves, which would leave the halves in the wrong order.
    SSmlBytes& U64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(uint8_t(v >> (bigEndian ? 56 - 8 * i : 8 * i)));
        return *this;
    }
    // Identifiers stand in the records as their 64-bit CRC. The readable name appears in the name
    // table at the end and has to be added with Text.
    SSmlBytes& Id(const char* name) { return U64(CTaIdentifier(name).GetCrc64()); }
    // The terminating zero is part of the stored text, so "1.3.2" takes six bytes and "" takes
    // one. Nothing pads the next field to a multiple of four.
    SSmlBytes& Text(const char* text)
    {
        bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
        return *this;
    }
};

Bytes ImageOf(const CTaScriptTree& tree, bool bigEndian)
{
    CTaArray<unsigned char> image;
    // A failed save is reported here but does not stop the caller, which goes on with whatever the
    // array holds. Tests that index into the result therefore check its size first.
    EXPECT_TRUE(CTaScriptTreeSerializerSML().SaveSmlToImage(tree, bigEndian, image));
    return Bytes(image.begin(), image.end());
}

// Loads bytes from a heap block of exactly their size, so that the sanitizer
// sees any read past the end.
bool LoadBytes(CTaScriptTree& tree, const Bytes& bytes)
{
    std::vector<uint8_t> exact(bytes);
    exact.shrink_to_fit();
    // An empty vector may return a null or a non-null pointer from data(), so the empty case
    // passes null explicitly and behaves the same with every standard library.
    return CTaScriptTreeSerializerSML().LoadSmlFromMemory(tree, exact.empty() ? nullptr : exact.data(),
                                                          static_cast<unsigned int>(exact.size()));
}

class SmlFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests that run at the same time in different
        // processes out of each other's folders.
        m_root = fs::path(::testing::TempDir()) / ("ta_sml_" + std::to_string(getpid()) + "_" + info->name());
        // Process ids are reused, so a run that died early may have left this very folder behind.
        // Old files in it would upset the tests that count entries.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override
    {
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    TTaString<char> Path(const char* name) const { return TTaString<char>((m_root / name).string().c_str()); }
    // A file that cannot be opened reads as an empty list, the same as an empty file. Comparisons
    // with a non-empty expected image still catch it.
    Bytes Read(const char* name) const
    {
        std::ifstream in(m_root / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Opening for output truncates, so the same name can be written again with shorter contents.
    // The stream is flushed and closed on return, before a test loads the file.
    void Write(const char* name, const Bytes& bytes) const
    {
        std::ofstream out(m_root / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The directory iterator promises no order, so callers should rely on the number of names and
    // not on their positions.
    std::vector<std::string> Folder() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_root))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path m_root;
};

// The tree takes 52 bytes as an image: 16 for the root record, 18 for the attribute (identifier 8,
// type 4, text 6), and 18 for the name table (count 4, "level" 6, "version" 8).
void BuildExample(CTaScriptTree& tree)
{
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("level"));
    root->AddAttribute(Attr(CTaIdentifier("version"), "1.3.2"));
}

TEST(TaSmlTest, ExampleTreeByteForByte)
{
    CTaScriptTree tree;
    BuildExample(tree);
    for (bool bigEndian : {false, true})
    {
        SSmlBytes expected;
        expected.bigEndian = bigEndian;
        // Both counts come before the attributes: one attribute, no children. Type 4 marks a text
        // value, which follows the type code directly.
        expected.Id("level").U32(1).U32(0).Id("version").U32(4).Text("1.3.2");
        // The name table closes the image: the number of names, then each text with its
        // terminator. The root's name comes before the attribute's because its record is written
        // first.
        expected.U32(2).Text("level").Text("version");
        EXPECT_EQ(ImageOf(tree, bigEndian), expected.bytes) << bigEndian;
    }
}

TEST(TaSmlTest, BigEndianReversesNumbersOnly)
{
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("root"));
    root->AddAttribute(Attr(CTaIdentifier("label"), "abcdef"));
    root->AddAttribute(Attr(CTaIdentifier("count"), "258"));
    root->AddAttribute(Attr(CTaIdentifier("scale"), "1.5"));
    // The parent takes over the new child, so the test does not delete it.
    root->AddChild(new CTaScriptTreeNode(CTaIdentifier("child")));
    const Bytes little = ImageOf(tree, false);
    const Bytes big = ImageOf(tree, true);
    ASSERT_EQ(little.size(), big.size());
    // Child count 1 and the first type code 4.
    EXPECT_EQ(Bytes(big.begin() + 12, big.begin() + 16), (Bytes{0, 0, 0, 1}));
    // Offset 24 is past the 16-byte root record and the 8-byte identifier of "label".
    EXPECT_EQ(Bytes(big.begin() + 24, big.begin() + 28), (Bytes{0, 0, 0, 4}));
    // "abcdef" and its terminator take offsets 28 to 34. Texts have no byte order, so both images
    // must agree here.
    EXPECT_EQ(Bytes(big.begin() + 28, big.begin() + 35), Bytes(little.begin() + 28, little.begin() + 35));
    // The int 258 and the float 1.5 (0x3FC00000).
    EXPECT_EQ(Bytes(big.begin() + 47, big.begin() + 51), (Bytes{0, 0, 1, 2}));
    EXPECT_EQ(Bytes(little.begin() + 47, little.begin() + 51), (Bytes{2, 1, 0, 0}));
    // The float starts 16 bytes after the int: 4 for the int itself, 8 for the identifier of
    // "scale" and 4 for its type.
    EXPECT_EQ(Bytes(big.begin() + 63, big.begin() + 67), (Bytes{0x3F, 0xC0, 0, 0}));
}

TEST(TaSmlTest, StoredTypeOfValueTexts)
{
    struct SCase
    {
        const char* text;
        uint32_t type;
        uint32_t bits; // the stored 4-byte value for types 2 and 3
        // The text after loading. A number keeps its value but not its spelling, so it can differ
        // from the source text: "007" is stored as 7 and comes back as "7", and "3." comes back as
        // "3.000000".
        const char* loaded;
    };
    // Digits with an optional leading minus are stored as an int, and the same with a single point
    // as a float. A plus sign, an exponent, a comma, a second point or a letter makes the value a
    // text. A lone "-" is a text too, while a lone "." counts as the float zero.
    const SCase cases[] = {
        {"12", 2, 12, "12"},
        {"-12.5", 3, 0xC1480000u, "-12.500000"},
        {"1e5", 4, 0, "1e5"},
        {"+3", 4, 0, "+3"},
        {"1,5", 4, 0, "1,5"},
        {"1.3.2", 4, 0, "1.3.2"},
        {"", 4, 0, ""},
        {".", 3, 0, "0.000000"},
        {"0.25", 3, 0x3E800000u, "0.250000"},
        {"3.", 3, 0x40400000u, "3.000000"},
        {".5", 3, 0x3F000000u, "0.500000"},
        {"007", 2, 7, "7"},
        {"-", 4, 0, "-"},
        {"12a", 4, 0, "12a"},
        {"2147483647", 2, 0x7FFFFFFFu, "2147483647"},
        {"-2147483648", 2, 0x80000000u, "-2147483648"},
        // Integers beyond 32 bits stay text rather than wrap.
        {"2147483648", 4, 0, "2147483648"},
        {"-2147483649", 4, 0, "-2147483649"},
        {"123456789012345678901234567890", 4, 0, "123456789012345678901234567890"},
        // A float text beyond float range stays text rather than become "inf".
        {"1000000000000000000000000000000000000000000000000000.0", 4, 0,
         "1000000000000000000000000000000000000000000000000000.0"},
        {"0X00000000000000FF", 4, 0, "0X00000000000000FF"},
        {"1.000000 2.000000 3.000000", 4, 0, "1.000000 2.000000 3.000000"},
        {"true", 4, 0, "true"},
    };
    for (const SCase& c : cases)
    {
        CTaScriptTree tree;
        CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("root"));
        root->AddAttribute(Attr(CTaIdentifier("value"), c.text));
        const Bytes image = ImageOf(tree, false);
        // Root record (16 bytes), attribute identifier (8), type (4), value.
        ASSERT_GE(image.size(), 32u) << c.text;
        uint32_t type = 0;
        // The bytes are copied because the list holds plain bytes, not integers. The image is
        // little-endian, so the copied number is right on a little-endian machine.
        std::memcpy(&type, &image[24], 4);
        EXPECT_EQ(type, c.type) << c.text;
        if (c.type != 4)
        {
            uint32_t bits = 0;
            std::memcpy(&bits, &image[28], 4);
            EXPECT_EQ(bits, c.bits) << c.text;
            // The 32 bytes up to the end of the value, the 4-byte name count, "root" with 5 bytes
            // and "value" with 6 make 47. An exact size shows that nothing else was written.
            EXPECT_EQ(image.size(), 32u + 4 + 5 + 6) << c.text; // names "root", "value"
        }
        else
            EXPECT_STREQ(reinterpret_cast<const char*>(&image[28]), c.text);

        CTaScriptTree loaded;
        ASSERT_TRUE(LoadBytes(loaded, image)) << c.text;
        const CTaScriptTreeAttribute& attribute = loaded.GetRootNode()->GetAttribute(0);
        EXPECT_STREQ(attribute.GetValue().GetText(), c.loaded);
        // The enumerators of the attribute type have the same values as the codes in the file, so
        // a loaded attribute can be compared with the stored code directly.
        EXPECT_EQ(static_cast<uint32_t>(attribute.GetType()), c.type) << c.text;
    }
}

TEST(TaSmlTest, RoundTripKeepsStructureAndNames)
{
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("level"));
    root->AddAttribute(Attr(CTaIdentifier("version"), "1.3.2"));
    // Three layers with the same names give the name table something to merge: each name is used
    // up to three times but may be listed once.
    for (int i = 0; i < 3; ++i)
    {
        CTaScriptTreeNode* layer = new CTaScriptTreeNode(CTaIdentifier("layer"));
        layer->AddAttribute(Attr(CTaIdentifier("name"), (std::string("layer_") + std::to_string(i)).c_str()));
        layer->AddAttribute(Attr(CTaIdentifier("position"), "1.000000 2.000000 3.000000"));
        layer->AddAttribute(Attr(CTaIdentifier("visible"), "true"));
        layer->AddChild(new CTaScriptTreeNode(CTaIdentifier("entity_list")));
        root->AddChild(layer);
    }
    const Bytes image = ImageOf(tree, false);
    // Each identifier once in the name table, in order of first use.
    SSmlBytes names;
    // The order follows the records: a node's own identifier, its attributes, then its children.
    // "entity_list" comes last because it is the child of the first layer, written after that
    // layer's three attributes.
    names.U32(7).Text("level").Text("version").Text("layer").Text("name").Text("position").Text("visible").Text(
        "entity_list");
    ASSERT_GT(image.size(), names.bytes.size());
    // The table is the last part of the image, so comparing the tail checks it without working out
    // the size of all records before it.
    EXPECT_EQ(Bytes(image.end() - static_cast<long>(names.bytes.size()), image.end()), names.bytes);

    CTaScriptTree loaded;
    ASSERT_TRUE(LoadBytes(loaded, image));
    // Text attributes (type 4) come back equal; nothing here is a number.
    EXPECT_TRUE(*loaded.GetRootNode() == *tree.GetRootNode());
}

// A loaded attribute is the one the typed constructor of its stored type
// makes: same text, type and raw value.
TEST(TaSmlTest, LoadedAttributesEqualTheTypedConstructors)
{
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("level"));
    for (int i = 0; i < 300; ++i)
    {
        CTaScriptTreeNode* entity = new CTaScriptTreeNode(CTaIdentifier(i % 2 ? "entity" : "sprite"));
        entity->AddAttribute(Attr(CTaIdentifier("name"), (std::string("entity_") + std::to_string(i)).c_str()));
        entity->AddAttribute(Attr(CTaIdentifier("pivot"), i - 150));
        // Dividing by 128 is exact in binary, so the values from -1.0 to 1.3359375 carry no
        // rounding of their own into the comparison.
        entity->AddAttribute(Attr(CTaIdentifier("scale"), static_cast<float>(i) / 128.0f - 1.0f));
        entity->AddAttribute(Attr(CTaIdentifier("empty"), ""));
        entity->AddAttribute(Attr(CTaIdentifier("flag"), "true"));
        // With six decimals this value prints as "-0.000000", so its text no longer shows the
        // number. It checks that the loader makes the same text, sign included, as the float
        // constructor does.
        entity->AddAttribute(Attr(CTaIdentifier("tiny"), -1e-9f));
        if (i % 7 == 0)
            entity->AddChild(new CTaScriptTreeNode(CTaIdentifier("tag_list")));
        root->AddChild(entity);
    }
    CTaScriptTree loaded;
    ASSERT_TRUE(LoadBytes(loaded, ImageOf(tree, false)));
    EXPECT_TRUE(*loaded.GetRootNode() == *tree.GetRootNode());
    // Child 3 is an "entity" without a "tag_list". Attribute 5 is "tiny" and attribute 1 is
    // "pivot", in the order they were added above.
    const CTaScriptTreeAttribute& tiny = loaded.GetRootNode()->GetChild(3)->GetAttribute(5);
    EXPECT_STREQ(tiny.GetValue().GetText(), "-0.000000");
    EXPECT_EQ(tiny.GetType(), CTaScriptTreeAttribute::e_type_float);
    EXPECT_EQ(loaded.GetRootNode()->GetChild(3)->GetAttribute(1).GetType(), CTaScriptTreeAttribute::e_type_int);
}

// Nodes and texts taken out of a loaded tree stay whole after the tree is
// gone; changing a loaded text leaves the others as they were.
TEST(TaSmlTest, WhatIsTakenOutOfALoadedTreeOutlivesIt)
{
    CTaScriptTree source;
    CTaScriptTreeNode* sourceRoot = source.CreateRootNode(CTaIdentifier("level"));
    for (int i = 0; i < 4; ++i)
    {
        CTaScriptTreeNode* layer = new CTaScriptTreeNode(CTaIdentifier("layer"));
        layer->AddAttribute(Attr(CTaIdentifier("name"), (std::string("layer_") + std::to_string(i)).c_str()));
        layer->AddAttribute(Attr(CTaIdentifier("path"), "Resources\\Sprites\\set"));
        sourceRoot->AddChild(layer);
    }
    const Bytes image = ImageOf(source, false);

    CTaScriptTreeNode* kept = nullptr;
    TTaString<char> text;
    {
        CTaScriptTree tree;
        ASSERT_TRUE(LoadBytes(tree, image));
        CTaScriptTreeNode* root = tree.GetRootNode();
        kept = root->GetChild(2);
        // Removing a child detaches it without deleting it, so kept stays valid and now belongs to
        // the test. The later children move up by one: index 2 is now the node named "layer_3".
        root->RemoveChild(2);
        // The text is moved out, not copied, so whatever storage it took over from the loaded tree
        // must outlive that tree. It is checked after the scope has ended.
        text = std::move(root->GetChild(0)->GetAttribute(1).GetValue());
        // Assigning to one loaded text must not write into storage that its neighbours use. The
        // next two checks look at the changed text and at an untouched one.
        root->GetChild(1)->GetAttribute(0).GetValue() = "renamed";
        EXPECT_STREQ(root->GetChild(1)->GetAttribute(0).GetValue().GetText(), "renamed");
        EXPECT_STREQ(root->GetChild(2)->GetAttribute(0).GetValue().GetText(), "layer_3");
    }
    // The tree is gone from here on. What text and kept still refer to must be held by them alone.
    EXPECT_STREQ(text.GetText(), "Resources\\Sprites\\set");
    ASSERT_EQ(kept->GetAttributeCount(), 2);
    EXPECT_STREQ(kept->GetAttribute(0).GetValue().GetText(), "layer_2");
    EXPECT_TRUE(*kept == *sourceRoot->GetChild(2));
    // The removed node has no parent left to free it, so the test empties and deletes it itself.
    kept->Empty();
    delete kept;
}

// A file of a megabyte or so is loaded into huge-page chunks: the tree is the
// same, and its nodes, attribute lists and texts change, move out and die one
// by one like any others, before and after the tree (the sanitizer's leak
// check sees a chunk never given back). A damaged large file still leaves
// the tree as it was.
TEST(TaSmlTest, LargeFilesLoadLikeSmallOnes)
{
    CTaScriptTree source;
    CTaScriptTreeNode* sourceRoot = source.CreateRootNode(CTaIdentifier("level"));
    // An entity takes about 111 bytes, so 12000 of them make roughly 1.3 megabytes.
    for (int i = 0; i < 12000; ++i)
    {
        CTaScriptTreeNode* entity = new CTaScriptTreeNode(CTaIdentifier("entity2"));
        entity->AddAttribute(Attr(CTaIdentifier("name"), (std::string("entity_") + std::to_string(i)).c_str()));
        entity->AddAttribute(Attr(CTaIdentifier("position"), "1.250000 2.500000 0.000000"));
        entity->AddAttribute(Attr(CTaIdentifier("pivot"), i % 9));
        entity->AddAttribute(Attr(CTaIdentifier("scale_y"), static_cast<float>(i % 3) + 0.5f));
        if (i % 8 == 0)
            entity->AddChild(new CTaScriptTreeNode(CTaIdentifier("tag_list")));
        sourceRoot->AddChild(entity);
    }
    const Bytes image = ImageOf(source, false);
    // Keeps the test meaningful if the loop above is ever made smaller: a small image could load
    // by another path and every check would still pass.
    ASSERT_GT(image.size(), 512u * 1024u);

    CTaScriptTreeNode* kept = nullptr;
    TTaString<char> text;
    {
        CTaScriptTree tree;
        ASSERT_TRUE(LoadBytes(tree, image));
        CTaScriptTreeNode* root = tree.GetRootNode();
        EXPECT_TRUE(*root == *sourceRoot);
        // 5000 is a multiple of 8, so this node has a "tag_list" child. A whole subtree is taken
        // out of the tree here, not just a single node.
        kept = root->GetChild(5000);
        root->RemoveChild(5000);
        // The removal at index 5000 leaves lower indices alone, so child 7 is still the entity
        // named "entity_7".
        text = std::move(root->GetChild(7)->GetAttribute(0).GetValue());
        // Lists grow into new blocks and let the loaded ones go.
        root->GetChild(8)->AddAttribute(Attr(CTaIdentifier("added"), "yes"));
        root->GetChild(8)->AddChild(new CTaScriptTreeNode(CTaIdentifier("child")));
        // The attribute to remove is given by value, so a copy is taken first. A reference into
        // the list would point at the very entry that is being removed.
        CTaScriptTreeAttribute first = root->GetChild(9)->GetAttribute(0);
        root->GetChild(9)->RemoveAttribute(first);
        EXPECT_EQ(root->GetChild(8)->GetAttributeCount(), 5);
        EXPECT_STREQ(root->GetChild(8)->GetAttribute(4).GetValue().GetText(), "yes");
        EXPECT_EQ(root->GetChild(9)->GetAttributeCount(), 3);
        // The copy is made from a loaded node but must hold its own contents. It is emptied while
        // the original is still in the tree, so both are released separately.
        CTaScriptTreeNode copy(*root->GetChild(10));
        EXPECT_TRUE(copy == *sourceRoot->GetChild(10));
        copy.Empty();
    }
    EXPECT_STREQ(text.GetText(), "entity_7");
    EXPECT_TRUE(*kept == *sourceRoot->GetChild(5000));
    kept->Empty();
    delete kept;

    CTaScriptTree damaged;
    BuildExample(damaged);
    const CTaScriptTreeNode before(*damaged.GetRootNode());
    // The last name is "tag_list", and cutting three bytes leaves "tag_li" without a terminator.
    // The damage shows up only after all 12000 entities have been read, when a loader that filled
    // the tree as it went would already have changed it.
    EXPECT_FALSE(LoadBytes(damaged, Bytes(image.begin(), image.end() - 3)));
    EXPECT_TRUE(*damaged.GetRootNode() == before);
}

TEST(TaSmlTest, LoadAppendsToAnExistingRoot)
{
    CTaScriptTree source;
    BuildExample(source);
    source.GetRootNode()->AddChild(new CTaScriptTreeNode(CTaIdentifier("layer")));
    const Bytes image = ImageOf(source, false);

    CTaScriptTree tree;
    // Loading into a tree that has a root keeps the node and its attributes, replaces its
    // identifier and adds the loaded attributes and children behind the old ones. Pointers to the
    // root stay valid.
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("old"));
    root->AddAttribute(Attr(CTaIdentifier("a"), "1"));
    root->AddAttribute(Attr(CTaIdentifier("b"), "2"));
    ASSERT_TRUE(LoadBytes(tree, image));
    EXPECT_EQ(tree.GetRootNode(), root);
    EXPECT_TRUE(root->GetIdentifier() == CTaIdentifier("level"));
    ASSERT_EQ(root->GetAttributeCount(), 3);
    EXPECT_TRUE(root->GetAttribute(0).GetValue() == "1");
    EXPECT_TRUE(root->GetAttribute(1).GetValue() == "2");
    EXPECT_TRUE(root->GetAttribute(2).GetValue() == "1.3.2");
    EXPECT_EQ(root->GetChildCount(), 1);
}

TEST(TaSmlTest, NoTextFormAndNoSupportQueries)
{
    CTaScriptTreeSerializerSML sml;
    // The queries answer no although Save and Load of this class work on files, as the tests below
    // show. Their answer cannot be used to decide whether a binary file can be loaded.
    EXPECT_FALSE(sml.SupportLoad());
    EXPECT_FALSE(sml.SupportSave());
    EXPECT_FALSE(sml.SupportParse());
    EXPECT_FALSE(sml.SupportDump());
    CTaScriptTree tree;
    BuildExample(tree);
    // The text is filled beforehand so that a Dump that clears or overwrites its output before
    // failing is noticed.
    TTaString<char> text("kept");
    EXPECT_FALSE(sml.Dump(tree, text));
    EXPECT_TRUE(text == "kept");
    EXPECT_FALSE(sml.Parse(tree, TTaString<char>("<level/>")));
    EXPECT_TRUE(tree.GetRootNode()->GetIdentifier() == CTaIdentifier("level"));
}

TEST_F(SmlFileTest, SaveAndLoadFiles)
{
    CTaScriptTree tree;
    BuildExample(tree);
    CTaScriptTreeSerializerSML sml;
    ASSERT_TRUE(sml.Save(tree, Path("level.sml"), false));
    EXPECT_EQ(Read("level.sml"), ImageOf(tree, false));
    ASSERT_TRUE(sml.Save(tree, Path("level_be.sml"), true));
    EXPECT_EQ(Read("level_be.sml"), ImageOf(tree, true));
    EXPECT_EQ(Folder().size(), 2u); // no temporary file left behind

    CTaScriptTree loaded;
    ASSERT_TRUE(sml.Load(loaded, Path("level.sml")));
    EXPECT_TRUE(*loaded.GetRootNode() == *tree.GetRootNode());
    CTaScriptTree missing;
    EXPECT_FALSE(sml.Load(missing, Path("missing.sml")));
    // A failed load must not leave an empty root behind, since callers could take that for a
    // loaded tree.
    EXPECT_EQ(missing.GetRootNode(), nullptr);
}

TEST_F(SmlFileTest, CompressedFileLoadsLikeThePlainOne)
{
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("data_set"));
    for (int i = 0; i < 200; ++i)
    {
        CTaScriptTreeNode* entry = new CTaScriptTreeNode(CTaIdentifier("entry"));
        entry->AddAttribute(Attr(CTaIdentifier("name"), (std::string("entry_") + std::to_string(i)).c_str()));
        entry->AddAttribute(Attr(CTaIdentifier("value"), i));
        root->AddChild(entry);
    }
    const Bytes image = ImageOf(tree, false);
    ASSERT_TRUE(TaWriteCompressedFile(Path("data.sml"), image.data(), static_cast<int>(image.size())));
    // Makes sure that the file on disk really differs from the plain image. Otherwise the loads
    // below would pass without any decompression.
    ASSERT_NE(Read("data.sml"), image);

    CTaScriptTreeSerializerSML sml;
    CTaScriptTree loaded;
    ASSERT_TRUE(sml.Load(loaded, Path("data.sml")));
    EXPECT_TRUE(*loaded.GetRootNode() == *tree.GetRootNode());

    CTaFileHandle* handle = nullptr;
    ASSERT_EQ(CTaFileSystemUnCached::Open(handle, Path("data.sml"), e_file_system_open_mode_read_binary, false),
              e_file_system_error_none);
    CTaScriptTree viaHandle;
    EXPECT_TRUE(sml.LoadSmlFromFileHandle(viaHandle, handle));
    EXPECT_NE(handle, nullptr); // still open: the caller closes it
    CTaFileSystemUnCached::Close(handle);
    EXPECT_TRUE(*viaHandle.GetRootNode() == *tree.GetRootNode());
}

TEST_F(SmlFileTest, SaveWithoutRootFailsAndKeepsTheFile)
{
    CTaScriptTreeSerializerSML sml;
    CTaScriptTree empty;
    EXPECT_FALSE(sml.Save(empty, Path("absent.sml"), false));
    // The missing root has to be noticed before a file is created, so not even an empty one may
    // appear.
    EXPECT_TRUE(Folder().empty());

    // The same failure with a file already in place: opening it for writing first would have
    // truncated it before the missing root was noticed.
    const Bytes old = {1, 2, 3, 4};
    Write("level.sml", old);
    EXPECT_FALSE(sml.Save(empty, Path("level.sml"), false));
    EXPECT_EQ(Read("level.sml"), old);

    CTaScriptTree tree;
    BuildExample(tree);
    // Saving does not create missing folders. The single entry counted afterwards is the
    // "level.sml" written above.
    EXPECT_FALSE(sml.Save(tree, Path("no_such_folder/level.sml"), false));
    EXPECT_EQ(Folder().size(), 1u);
}

TEST_F(SmlFileTest, SwapFlagActsOnEachField)
{
    // Tools writing for big-endian targets may set the file layer's 32-bit
    // swap: it then reverses each 4-byte field once more.
    CTaScriptTree tree;
    BuildExample(tree);
    CTaScriptTreeSerializerSML sml;
    // The flag is static and applies to every later write in the process. It is switched off
    // straight after the save, and the result is asserted afterwards, because a failing ASSERT
    // returns from the test and would leave the flag on.
    CTaFileSystemUnCached::SetSwapDWORDOnWrite(true);
    const bool saved = sml.Save(tree, Path("swapped.sml"), true);
    CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);
    ASSERT_TRUE(saved);
    const Bytes swapped = Read("swapped.sml");
    const Bytes little = ImageOf(tree, false);
    ASSERT_EQ(swapped.size(), little.size());
    // These are the two counts, and the line below checks the type code. A big-endian 1 is 0, 0,
    // 0, 1, and the second reversal turns it into 1, 0, 0, 0, as in the little-endian image. The
    // identifiers are not compared here.
    EXPECT_EQ(Bytes(swapped.begin() + 8, swapped.begin() + 16), Bytes(little.begin() + 8, little.begin() + 16));
    EXPECT_EQ(Bytes(swapped.begin() + 24, swapped.begin() + 28), Bytes(little.begin() + 24, little.begin() + 28));
}

TEST(TaSmlTest, UnknownNamesAreListedInTheirDebugForm)
{
    // No text ever produced this value: the name table holds its debug form.
    CTaScriptTree tree;
    // Built from a number, the identifier has no text registered for it, unlike "label" below. The
    // table thus holds both forms side by side.
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier(0x0123456789ABCDEFull));
    root->AddAttribute(Attr(CTaIdentifier("label"), "x"));
    SSmlBytes names;
    names.U32(2).Text("CRC<0123456789ABCDEF>").Text("label");
    const Bytes image = ImageOf(tree, false);
    ASSERT_GT(image.size(), names.bytes.size());
    EXPECT_EQ(Bytes(image.end() - static_cast<long>(names.bytes.size()), image.end()), names.bytes);
    CTaScriptTree loaded;
    ASSERT_TRUE(LoadBytes(loaded, image));
    // The records carry the full 64-bit value, so the identifier comes back exactly although its
    // readable name is unknown.
    EXPECT_EQ(loaded.GetRootNode()->GetIdentifier().GetCrc64(), 0x0123456789ABCDEFull);
}

// Opens the protected record writer.
class CTaSmlRecordWriter : public CTaScriptTreeSerializerSML
{
public:
    using CTaScriptTreeSerializerSML::RecursiveSave;
};

TEST_F(SmlFileTest, RecordsThroughAHandle)
{
    CTaScriptTree tree;
    BuildExample(tree);
    tree.GetRootNode()->AddChild(new CTaScriptTreeNode(CTaIdentifier("layer")));
    // The list is both input and output: the writer looks up each identifier and appends those it
    // does not find, in the order of the records.
    CTaArray<CTaIdentifier> names;
    names.Add(CTaIdentifier("version")); // already listed: not added again
    CTaFileHandle* handle = nullptr;
    ASSERT_EQ(CTaFileSystemUnCached::Open(handle, Path("records.sml"), e_file_system_open_mode_write_binary, false),
              e_file_system_error_none);
    CTaSmlRecordWriter writer;
    EXPECT_TRUE(writer.RecursiveSave(handle, tree.GetRootNode(), names, true));
    // A null node is refused. The exact comparisons of the names and the file below also show that
    // the refused call added nothing to either.
    EXPECT_FALSE(writer.RecursiveSave(handle, nullptr, names, true));
    // The file is closed before it is read back, so that buffered bytes are on disk.
    ASSERT_EQ(CTaFileSystemUnCached::Close(handle), e_file_system_error_none);

    ASSERT_EQ(names.GetCount(), 3);
    EXPECT_TRUE(names[1] == CTaIdentifier("level"));
    EXPECT_TRUE(names[2] == CTaIdentifier("layer"));
    // The records are the image without its name table.
    SSmlBytes expected;
    expected.bigEndian = true;
    // The child's record follows the parent's attributes directly. The parent gives only the
    // number of its children, so a reader finds where one ends by reading through it.
    expected.Id("level").U32(1).U32(1).Id("version").U32(4).Text("1.3.2").Id("layer").U32(0).U32(0);
    EXPECT_EQ(Read("records.sml"), expected.bytes);
}

// --- damaged data ------------------------------------------------------------

TEST(TaSmlTest, EveryTruncationIsRefused)
{
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("level"));
    root->AddAttribute(Attr(CTaIdentifier("version"), "1.3.2"));
    root->AddAttribute(Attr(CTaIdentifier("count"), 3));
    root->AddAttribute(Attr(CTaIdentifier("scale"), 0.5f));
    CTaScriptTreeNode* child = new CTaScriptTreeNode(CTaIdentifier("layer"));
    child->AddAttribute(Attr(CTaIdentifier("name"), "front"));
    root->AddChild(child);
    const Bytes image = ImageOf(tree, false);
    // The image is 141 bytes long: 100 for the records and 41 for the name table. At size 100
    // every record is whole and just the table is missing, which must still be refused.
    for (size_t size = 0; size < image.size(); ++size)
    {
        CTaScriptTree loaded;
        // Loading appends to an existing root, so an empty root with a name of its own shows any
        // partly applied identifier, attribute or child.
        CTaScriptTreeNode* existing = loaded.CreateRootNode(CTaIdentifier("keep"));
        EXPECT_FALSE(LoadBytes(loaded, Bytes(image.begin(), image.begin() + static_cast<long>(size)))) << size;
        // The tree is left as it was.
        EXPECT_EQ(loaded.GetRootNode(), existing);
        EXPECT_TRUE(existing->GetIdentifier() == CTaIdentifier("keep"));
        EXPECT_EQ(existing->GetAttributeCount(), 0);
        EXPECT_EQ(existing->GetChildCount(), 0);
    }
    CTaScriptTree whole;
    // The complete image must load, or the refusals above could have a cause other than the
    // missing bytes.
    EXPECT_TRUE(LoadBytes(whole, image));
    CTaScriptTree none;
    EXPECT_FALSE(CTaScriptTreeSerializerSML().LoadSmlFromMemory(none, nullptr, 0));
    EXPECT_EQ(none.GetRootNode(), nullptr);
}

TEST(TaSmlTest, DamagedRecordsAreRefused)
{
    SSmlBytes hugeAttributes;
    // The count claims over four billion attributes while four bytes are left. As a signed number
    // it would be -1, which a plain upper limit would let through.
    hugeAttributes.Id("a").U32(0xFFFFFFFFu).U32(0).U32(0);
    SSmlBytes hugeChildren;
    // A child record needs at least 16 bytes, so 0x10000000 children need 2 to the power of 32
    // bytes. In 32-bit arithmetic that product wraps to 0 and would seem to fit.
    hugeChildren.Id("a").U32(0).U32(0x10000000u).U32(0);
    SSmlBytes badType;
    // Types 1 to 4 exist. The value and the name table are present here and in the next case, so
    // the type code alone is what is wrong.
    badType.Id("a").U32(1).U32(0).Id("b").U32(5).U32(0).U32(0);
    SSmlBytes typeZero;
    typeZero.Id("a").U32(1).U32(0).Id("b").U32(0).U32(0).U32(0);
    SSmlBytes unterminated;
    unterminated.Id("a").U32(1).U32(0).Id("b").U32(4);
    unterminated.bytes.insert(unterminated.bytes.end(), {'a', 'b', 'c'});
    SSmlBytes noNameTable;
    // The records are complete, but the count of the name table is missing. Even a table without
    // names needs its four bytes.
    noNameTable.Id("a").U32(0).U32(0);
    SSmlBytes hugeNameTable;
    // The table announces 1000 names but holds one.
    hugeNameTable.Id("a").U32(0).U32(0).U32(1000).Text("a");
    SSmlBytes unterminatedName;
    unterminatedName.Id("a").U32(0).U32(0).U32(1);
    unterminatedName.bytes.push_back('a');
    const Bytes* damaged[] = {&hugeAttributes.bytes, &hugeChildren.bytes, &badType.bytes,  &typeZero.bytes,
                              &unterminated.bytes,   &noNameTable.bytes,  &hugeNameTable.bytes, &unterminatedName.bytes};
    for (const Bytes* bytes : damaged)
    {
        CTaScriptTree tree;
        EXPECT_FALSE(LoadBytes(tree, *bytes));
        EXPECT_EQ(tree.GetRootNode(), nullptr);
    }
    SSmlBytes sound;
    // Type 1 is a 64-bit value and loads as "0X" with 16 hex digits. A name count of 0 is accepted
    // although two identifiers are used, so the table need not cover the records.
    sound.Id("a").U32(1).U32(0).Id("b").U32(1).U64(0xABCDull).U32(0);
    CTaScriptTree tree;
    ASSERT_TRUE(LoadBytes(tree, sound.bytes));
    EXPECT_STREQ(tree.GetRootNode()->GetAttribute(0).GetValue().GetText(), "0X000000000000ABCD");
    EXPECT_EQ(tree.GetRootNode()->GetAttribute(0).GetRawValue(), 0xABCDu);
}

// A file is read as its records need it, through a window of a megabyte or
// so: texts across the window's edges, a text longer than the window and
// whatever follows the name table load as they do from memory; a file that
// ends early anywhere, or holds damaged records, is refused and leaves the
// tree as it was.
TEST_F(SmlFileTest, FilesLoadLikeTheirBytesInMemory)
{
    CTaScriptTree source;
    CTaScriptTreeNode* sourceRoot = source.CreateRootNode(CTaIdentifier("level"));
    // The padding of 0 to 36 characters gives the records different lengths, so the edges of the
    // read window fall on different fields and not always on the same one.
    for (int i = 0; i < 30000; ++i)
    {
        CTaScriptTreeNode* entity = new CTaScriptTreeNode(CTaIdentifier("entity2"));
        entity->AddAttribute(Attr(CTaIdentifier("name"), (std::string("entity_") + std::to_string(i) +
                                                         std::string(static_cast<size_t>(i % 37), 'x')).c_str()));
        entity->AddAttribute(Attr(CTaIdentifier("pivot"), i % 9));
        entity->AddAttribute(Attr(CTaIdentifier("scale_y"), static_cast<float>(i % 3) + 0.5f));
        // This text has 3145728 characters, three times the window size used below, so it can
        // never be in a one-megabyte window as a whole.
        if (i == 15000)
            entity->AddAttribute(Attr(CTaIdentifier("script"), std::string(3u << 20, 's').c_str()));
        sourceRoot->AddChild(entity);
    }
    const Bytes image = ImageOf(source, false);
    // The limit is high enough that the long text and several windows of ordinary records must
    // both be present.
    ASSERT_GT(image.size(), 5u << 20);

    CTaScriptTreeSerializerSML sml;
    Write("level.sml", image);
    CTaScriptTree loaded;
    ASSERT_TRUE(sml.Load(loaded, Path("level.sml")));
    EXPECT_TRUE(*loaded.GetRootNode() == *sourceRoot);

    // Bytes after the name table are read and left alone, from a file as
    // from memory.
    Bytes trailing = image;
    trailing.insert(trailing.end(), {'e', 'x', 't', 'r', 'a'});
    Write("trailing.sml", trailing);
    CTaScriptTree fromFile;
    CTaScriptTree fromMemory;
    ASSERT_TRUE(sml.Load(fromFile, Path("trailing.sml")));
    ASSERT_TRUE(LoadBytes(fromMemory, trailing));
    EXPECT_TRUE(*fromFile.GetRootNode() == *fromMemory.GetRootNode());

    // Ends: none, within the first record, around the window's edge, within
    // the long text, within the name table, one byte short.
    const size_t window = size_t(1) << 20;
    // The first record has 16 bytes, so 15 is one short. The name table takes 44 bytes, so an end
    // 40 before the last byte's end leaves its count whole and all six names missing. One byte
    // short takes away the last terminator.
    const size_t ends[] = {0, 1, 15, window - 1, window, window + 1, image.size() / 2, image.size() - 40,
                           image.size() - 1};
    for (size_t end : ends)
    {
        Write("short.sml", Bytes(image.begin(), image.begin() + static_cast<long>(end)));
        CTaScriptTree tree;
        CTaScriptTreeNode* existing = tree.CreateRootNode(CTaIdentifier("keep"));
        EXPECT_FALSE(sml.Load(tree, Path("short.sml"))) << end;
        EXPECT_EQ(tree.GetRootNode(), existing);
        EXPECT_EQ(existing->GetAttributeCount(), 0) << end;
        EXPECT_EQ(existing->GetChildCount(), 0) << end;
    }

    // The same damage as in the test from memory, now met by the reader that fetches a file piece
    // by piece.
    SSmlBytes hugeChildren;
    hugeChildren.Id("a").U32(0).U32(0x10000000u).U32(0);
    SSmlBytes unterminated;
    unterminated.Id("a").U32(1).U32(0).Id("b").U32(4);
    unterminated.bytes.insert(unterminated.bytes.end(), {'a', 'b', 'c'});
    SSmlBytes hugeNameTable;
    hugeNameTable.Id("a").U32(0).U32(0).U32(1000).Text("a");
    SSmlBytes unterminatedName;
    unterminatedName.Id("a").U32(0).U32(0).U32(1);
    unterminatedName.bytes.push_back('a');
    for (const SSmlBytes* damaged : {&hugeChildren, &unterminated, &hugeNameTable, &unterminatedName})
    {
        Write("damaged.sml", damaged->bytes);
        CTaScriptTree tree;
        EXPECT_FALSE(sml.Load(tree, Path("damaged.sml")));
        EXPECT_EQ(tree.GetRootNode(), nullptr);
    }
}

// A large file whose values repeat (numbers, flags, paths) loads them as
// shared texts; each attribute's value still changes alone, in place or
// replaced, from a file as from memory, and the rest of the tree stays the
// source's.
TEST_F(SmlFileTest, RepeatedValuesOfALargeFileChangeAlone)
{
    CTaScriptTree source;
    CTaScriptTreeNode* sourceRoot = source.CreateRootNode(CTaIdentifier("level"));
    for (int i = 0; i < 20000; ++i)
    {
        // Three of the four values are the same in every entity and the fourth takes turns among
        // 0, 1 and 2, so nearly every text in the file has many equals.
        CTaScriptTreeNode* entity = new CTaScriptTreeNode(CTaIdentifier("entity2"));
        entity->AddAttribute(Attr(CTaIdentifier("scale_x"), 1.0f));
        entity->AddAttribute(Attr(CTaIdentifier("cast_shadow"), "TRUE"));
        entity->AddAttribute(Attr(CTaIdentifier("library"), "Resources\\Sprites\\set_1"));
        entity->AddAttribute(Attr(CTaIdentifier("pivot"), i % 3));
        sourceRoot->AddChild(entity);
    }
    const Bytes image = ImageOf(source, false);
    ASSERT_GT(image.size(), 512u * 1024u);
    Write("level.sml", image);

    for (const bool fromFile : {true, false})
    {
        SCOPED_TRACE(fromFile ? "file" : "memory");
        CTaScriptTree tree;
        ASSERT_TRUE(fromFile ? CTaScriptTreeSerializerSML().Load(tree, Path("level.sml")) : LoadBytes(tree, image));
        CTaScriptTreeNode* root = tree.GetRootNode();
        // Checked before any change, so that a difference found later comes from the changes and
        // not from loading.
        ASSERT_TRUE(*root == *sourceRoot);
        // Neighbours hold equal values: change each kind once, one way each.
        root->GetChild(100)->GetAttribute(0).GetValue().GetBuffer()[0] = '7';
        root->GetChild(101)->GetAttribute(1).GetValue().ToLower();
        root->GetChild(102)->GetAttribute(2).GetValue() += "0";
        // Replaces the whole value, where the three changes above work on the existing text.
        root->GetChild(103)->GetAttribute(3).SetValue("9");
        EXPECT_STREQ(root->GetChild(100)->GetAttribute(0).GetValue().GetText(), "7.000000");
        EXPECT_STREQ(root->GetChild(101)->GetAttribute(1).GetValue().GetText(), "true");
        EXPECT_STREQ(root->GetChild(102)->GetAttribute(2).GetValue().GetText(), "Resources\\Sprites\\set_10");
        EXPECT_STREQ(root->GetChild(103)->GetAttribute(3).GetValue().GetText(), "9");
        for (int i = 0; i < root->GetChildCount(); ++i)
        {
            if (i < 100 || i > 103)
            {
                ASSERT_TRUE(*root->GetChild(i) == *sourceRoot->GetChild(i)) << i;
            }
        }
        // The changed ones' neighbours, attribute by attribute.
        for (int i = 100; i <= 103; ++i)
        {
            for (int a = 0; a < 4; ++a)
            {
                // Entity 100 had attribute 0 changed, entity 101 attribute 1, and so on, so the
                // changed attribute has the index i - 100 and is left out.
                if (a != i - 100)
                {
                    EXPECT_TRUE(root->GetChild(i)->GetAttribute(a) == sourceRoot->GetChild(i)->GetAttribute(a)) << i;
                }
            }
        }
    }
}

// A chain of `depth` nodes, each the only child of the one before.
Bytes DeepImage(int depth)
{
    SSmlBytes image;
    // Each node names one child except the last, which has none. A depth of 2 gives the child
    // counts 1 and 0. The records simply follow one another, because a single child comes right
    // after its parent.
    for (int i = 0; i < depth; ++i)
        image.Id("n").U32(0).U32(i + 1 < depth ? 1 : 0);
    // All nodes share one name, so the table has a single entry at any depth.
    image.U32(1).Text("n");
    return image.bytes;
}

TEST(TaSmlTest, NestingIsLimited)
{
    CTaScriptTree deepest;
    ASSERT_TRUE(LoadBytes(deepest, DeepImage(TA_SCRIPT_TREE_MAX_DEPTH)));
    // The root counts as level 1, so the limit is a number of nodes along the path, not of steps
    // between them.
    int depth = 1;
    for (const CTaScriptTreeNode* node = deepest.GetRootNode(); node->GetChildCount() > 0; node = node->GetChild(0))
        ++depth;
    EXPECT_EQ(depth, TA_SCRIPT_TREE_MAX_DEPTH);

    CTaScriptTree tooDeep;
    // One level more than allowed refuses the whole file. The tree is not cut off at the limit.
    EXPECT_FALSE(LoadBytes(tooDeep, DeepImage(TA_SCRIPT_TREE_MAX_DEPTH + 1)));
    EXPECT_EQ(tooDeep.GetRootNode(), nullptr);
    // Far deeper than any stack: refused without recursion.
    CTaScriptTree hostile;
    EXPECT_FALSE(LoadBytes(hostile, DeepImage(500000)));

    // Saving works for any depth (no recursion either) and gives the same bytes.
    CTaScriptTree built;
    CTaScriptTreeNode* node = built.CreateRootNode(CTaIdentifier("n"));
    // Starts at 1 because the root is the first node of the chain, which makes 100000 nodes in
    // all, the same as the expected image.
    for (int i = 1; i < 100000; ++i)
    {
        CTaScriptTreeNode* child = new CTaScriptTreeNode(CTaIdentifier("n"));
        node->AddChild(child);
        // Moves down to the new child, so that the next one goes below it and the chain grows in
        // depth instead of width.
        node = child;
    }
    EXPECT_EQ(ImageOf(built, false), DeepImage(100000));
}

} // namespace ta_sml_test
