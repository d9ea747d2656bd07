// The preload record of loaded resources, and tags.

#include "TaResourceTestSupport.h"

#include "files/TaTag.h"
#include "files/TaTagManager.h"

#include <gtest/gtest.h>

namespace ta_resource_test
{

class TaResourcePreload : public ResourceTest
{
};

TEST_F(TaResourcePreload, LoadsAreRecordedByKind)
{
    WriteText("res/water.tst", "w");
    CTaResourceManagerManager::GetInstance()->Initialize();
    TestResourceManager manager;
    manager.InitializeFromFolder(Folder("res"), "tst", TestResource::Kind());
    CTaResourcePreloadManager* preload = CTaResourcePreloadManager::GetProcessInstance();
    // A reference into the process-wide record, so the counts below follow later loads without
    // fetching the list again.
    const CTaArray<CTaResource*>& textures = preload->GetList(CTaResourcePreloadManager::e_list_textures);

    // Loading the same texture twice (released in between) records it twice.
    TestResource* water = manager.Find(CTaIdentifier("water"));
    ASSERT_NE(water, nullptr);
    // Gives the texture up so that the next Find has to load it once more and so adds a second
    // entry.
    water->Release();
    manager.Find(CTaIdentifier("water"));
    ASSERT_EQ(textures.GetCount(), 2);
    // Both entries hold the same address: the manager reloads the object it already has and does
    // not create another.
    EXPECT_EQ(textures[0], water);
    EXPECT_EQ(textures[1], water);

    // Types without a list are not recorded.
    for (CTaResource::EResourceType type :
         {CTaResource::e_resource_type_shader, CTaResource::e_resource_type_material_library,
          CTaResource::e_resource_type_data_set, CTaResource::e_resource_type_meta_animation})
    {
        TestResource other(CTaIdentifier("other"), type);
        preload->AddResource(&other);
    }
    int32_t recorded = 0;
    for (int32_t list = 0; list < CTaResourcePreloadManager::e_list_count; ++list)
        recorded += preload->GetList(static_cast<CTaResourcePreloadManager::EList>(list)).GetCount();
    EXPECT_EQ(recorded, 2);

    // A recorded resource that is deleted leaves the record.
    {
        // The inner block ends the font's life at its closing brace. The list stores plain
        // pointers, so the entry has to go with the resource or it would dangle.
        TestResource font(CTaIdentifier("font_one"), CTaResource::e_resource_type_font);
        preload->AddResource(&font);
        EXPECT_EQ(preload->GetList(CTaResourcePreloadManager::e_list_fonts).GetCount(), 1);
    }
    EXPECT_EQ(preload->GetList(CTaResourcePreloadManager::e_list_fonts).GetCount(), 0);
}

TEST_F(TaResourcePreload, DumpSortsListsAndEmptiesThem)
{
    CTaResourcePreloadManager preload;
    // Added before a_texture, so the listing is in name order only if the dump sorts it.
    TestResource b(CTaIdentifier("b_texture"));
    TestResource a(CTaIdentifier("a_texture"));
    TestResource sound(CTaIdentifier("boom"), CTaResource::e_resource_type_sound);
    // Its kind gets no line in the listing and is not emptied by the dump, so this entry must
    // still be there at the end.
    TestResource second(CTaIdentifier("mesh_two"), CTaResource::e_resource_type_submesh2);
    preload.AddResource(&b);
    preload.AddResource(&a);
    preload.AddResource(&sound);
    preload.AddResource(&second);

    // A copy has the same lists.
    CTaResourcePreloadManager copy(preload);
    EXPECT_EQ(copy.GetList(CTaResourcePreloadManager::e_list_textures).GetCount(), 2);

    // Has to exist before the dump in order to catch anything the dump logs.
    LogCatcher log;
    TTaString<char> listing;
    preload.DumpPreloadCode("level_one", &listing);
    EXPECT_TRUE(log.Lines().empty()); // the engine's debug print writes nothing

    // The expected text is 315 characters long and fits. A longer one would be cut off by snprintf
    // and the comparison would fail.
    char expected[512];
    // The hashes come from the identifiers themselves, padded with zeros to 16 hex digits.
    // Textures come first, sorted by name, then the sound.
    std::snprintf(expected, sizeof(expected),
                  "[PRELOAD] level_one\n"
                  "CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier(0x%016llx, \"a_texture\"));\n"
                  "CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier(0x%016llx, \"b_texture\"));\n"
                  "CTaSoundManager::GetInstance()->FindSoundResource(CTaIdentifier(0x%016llx, \"boom\"));\n"
                  "[/PRELOAD]\n",
                  static_cast<unsigned long long>(a.GetIdentifier().GetCrc64()),
                  static_cast<unsigned long long>(b.GetIdentifier().GetCrc64()),
                  static_cast<unsigned long long>(sound.GetIdentifier().GetCrc64()));
    EXPECT_STREQ(listing.GetText(), expected);

    // Every list is empty afterwards except the second sub-meshes.
    for (int32_t list = 0; list < CTaResourcePreloadManager::e_list_count; ++list)
    {
        const int32_t count = preload.GetList(static_cast<CTaResourcePreloadManager::EList>(list)).GetCount();
        EXPECT_EQ(count, list == CTaResourcePreloadManager::e_list_submeshes2 ? 1 : 0) << list;
    }
    // Clearing follows the same rule as the dump: the textures go and the second sub-mesh stays.
    copy.ClearPreloadCode();
    EXPECT_EQ(copy.GetList(CTaResourcePreloadManager::e_list_textures).GetCount(), 0);
    EXPECT_EQ(copy.GetList(CTaResourcePreloadManager::e_list_submeshes2).GetCount(), 1);
}

TEST(TaResourcePreloadOrder, NamesCompareAscendingByBytes)
{
    // -1 only when the first name comes strictly first: signed bytes, a
    // proper prefix first.
    const struct
    {
        // The byte 0x80 read as a signed char is -128, below 'a' at 97, so that name comes first;
        // read as unsigned it would be 128 and come last. The escape ends before the x, which is
        // not a hex digit.
        const char* first;
        const char* second;
        int expected;
    } cases[] = {
        {"a", "b", -1}, {"b", "a", 0}, {"same", "same", 0}, {"ab", "abc", -1},
        {"abc", "ab", 0}, {"\x80x", "a", -1}, {"a", "\x80x", 0},
    };
    for (const auto& c : cases)
    {
        TestResource first{CTaIdentifier(c.first)};
        TestResource second{CTaIdentifier(c.second)};
        // The comparison takes the addresses of list slots, as a qsort callback does, so each
        // argument is a pointer to a resource pointer.
        CTaResource* slots[2] = {&first, &second};
        EXPECT_EQ(cmpResourceNameAsc(&slots[0], &slots[1]), c.expected) << c.first << " / " << c.second;
    }
}

TEST(TaTag, UniqueNamesCaseSensitive)
{
    CTaTagManager* tags = CTaTagManager::GetInstance();
    // The tag manager is shared by the whole process, and the indices below count from 0 only if
    // it starts out empty.
    tags->Release();
    EXPECT_EQ(tags->AddTag(CTaTag("water")), 0);
    // AddTag returns the index of the new tag, or -1 for a name already present. The refused tag
    // uses up no index, so "Water" gets 1.
    EXPECT_EQ(tags->AddTag(CTaTag("water")), -1);
    EXPECT_EQ(tags->AddTag(CTaTag("Water")), 1);
    EXPECT_EQ(tags->FindTag(CTaTag("lava")), -1);
    EXPECT_EQ(tags->FindTag(CTaTag("Water")), 1);
    EXPECT_EQ(tags->GetTagCount(), 2);
    EXPECT_STREQ(tags->GetTag(1).GetName().GetText(), "Water");
    tags->Release();
    EXPECT_EQ(tags->GetTagCount(), 0);
    // After Release the numbering starts again at 0, so indices kept from before are no longer
    // valid.
    EXPECT_EQ(tags->AddTag(CTaTag("water")), 0);
    tags->Release();

    CTaTag empty;
    // A null name must give the same tag as no name at all. The cast picks the constructor that
    // takes text.
    CTaTag null(static_cast<const char*>(nullptr));
    EXPECT_TRUE(empty == null);
    CTaTag copy(CTaTag("x"));
    const CTaTag& self = copy;
    // Assigns the tag to itself through a reference; an assignment that dropped its own text
    // before copying would lose the "x".
    copy = self;
    EXPECT_STREQ(copy.GetName().GetText(), "x");
    EXPECT_TRUE(copy != empty);
}

} // namespace ta_resource_test
