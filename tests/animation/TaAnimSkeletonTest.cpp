// Bone tables: loading a "bone_list" node parsed from XML text, the lookups
// by name and by identifier with the search hint, memory figures, copies,
// and the process-wide default bone identifiers.
#include "animation/TaAnimSkeleton.h"

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Parses the XML text and loads its root node into the skeleton.
bool LoadBones(CTaAnimSkeleton& skeleton, const std::string& xml, CTaArray<TTaString<char>>& types)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML serializer;
    if (!serializer.Parse(tree, TTaString<char>(xml.c_str())) || !tree.GetRootNode())
        return false;
    return skeleton.LoadFromStream(tree.GetRootNode(), types);
}

const char* const kBoneList = R"(<bone_list>
  <bone name="root" type="dummy" position="1 2 3" rotation="0 0 0.5 0.75" scale="2 2 2"/>
  <bone name="spine" parent="root" type="bone" position="0 0 4"/>
  <socket name="not a bone"/>
  <bone name="loop" parent="loop" rotation="0.5 0.5 0.5 0.5"/>
  <bone name="orphan" parent="nobody" position="1 2"/>
</bone_list>)";
} // namespace

TEST(AnimSkeleton, LoadsBonesWithParentsPosesAndTypes)
{
    CTaAnimSkeleton skeleton;
    CTaArray<TTaString<char>> types;
    ASSERT_TRUE(LoadBones(skeleton, kBoneList, types));
    ASSERT_EQ(skeleton.GetBoneCount(), 4);
    // The first growth takes 8 bones, not the arrays' usual 16: four unused
    // slots, four records and the names with their terminators.
    EXPECT_EQ(skeleton.GetMemoryUsage(), 8 * static_cast<int>(sizeof(CTaBoneInfos)) + 5 + 6 + 5 + 7);

    struct Row
    {
        const char* name;
        int parent;
        CTaVector3 position;
        CTaQuaternion rotation;
        CTaVector3 scale;
        const char* type;
    };
    const Row rows[] = {
        {"root", -1, {1, 2, 3}, {0, 0, 0.5f, 0.75f}, {2, 2, 2}, "dummy"},
        {"spine", 0, {0, 0, 4}, {0, 0, 0, 1}, {1, 1, 1}, "bone"},
        // A bone naming itself as its parent gets its own index.
        {"loop", 2, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1}, ""},
        // An unknown parent is none; a position of two numbers is no position,
        // so the new slot's value stays.
        {"orphan", -1, {0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}, ""},
    };
    ASSERT_EQ(types.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(skeleton.GetBoneName(i).GetText(), rows[i].name);
        EXPECT_EQ(skeleton.GetBoneIdentifier(i), CTaIdentifier(rows[i].name));
        EXPECT_EQ(skeleton.GetBoneParent(i), rows[i].parent);
        EXPECT_TRUE(skeleton.GetBonePosition(i) == rows[i].position);
        EXPECT_TRUE(skeleton.GetBoneOrientation(i).Equal(rows[i].rotation, 1e-6f));
        EXPECT_TRUE(skeleton.GetBoneScale(i) == rows[i].scale);
        EXPECT_STREQ(types[i].GetText(), rows[i].type);
        // The transform begins with the position: one address.
        EXPECT_EQ(static_cast<const void*>(&skeleton.GetBoneTransform(i)), static_cast<const void*>(&skeleton.GetBonePosition(i)));
    }
}

TEST(AnimSkeleton, SecondLoadAppendsAndFindsParentsAmongEarlierBones)
{
    CTaAnimSkeleton skeleton;
    CTaArray<TTaString<char>> types;
    ASSERT_TRUE(LoadBones(skeleton, R"(<bone_list><bone name="root"/></bone_list>)", types));
    ASSERT_TRUE(LoadBones(skeleton, R"(<bone_list><bone name="arm" parent="root"/><bone name="root"/></bone_list>)", types));
    ASSERT_EQ(skeleton.GetBoneCount(), 3);
    EXPECT_EQ(skeleton.GetBoneParent(1), 0);
    EXPECT_EQ(types.GetCount(), 3);
    // Two bones share a name: the first is found.
    EXPECT_EQ(skeleton.GetBoneByName("root"), 0);
    EXPECT_EQ(skeleton.GetBoneByName("Root"), -1); // case-sensitive
    EXPECT_EQ(skeleton.GetBoneByName("hand"), -1);

    CTaAnimSkeleton empty;
    EXPECT_TRUE(empty.LoadFromStream(nullptr, types));
    EXPECT_EQ(empty.GetBoneCount(), 0);
}

TEST(AnimSkeleton, FindsByIdentifierFromTheHintAndWraps)
{
    // Bones b0..b7; bone 6 also carries b1's name, so the scan order shows in
    // which of the two is found.
    CTaAnimSkeleton skeleton;
    for (int i = 0; i < 8; ++i)
        skeleton.AddBone(i == 6 ? "b1" : ("b" + std::to_string(i)).c_str());

    struct Row
    {
        const char* name;
        int hintIn;  // -2: no hint given
        int found;
        int hintOut; // the hint after the call
    };
    const Row rows[] = {
        {"b2", 5, 2, 3},   // scans 5, 6, 7, then 0, 1, 2
        {"b1", 5, 6, 7},   // 6 comes before the wrap
        {"b1", 7, 1, 2},   // after the wrap
        {"b1", 0, 1, 2},
        {"b7", 8, 7, 8},   // a start past the end scans the whole table
        {"b0", 100, 0, 1},
        {"b3", -4, 3, 4},  // a negative hint starts at 0
        {"b9", 5, -1, 5},  // not found: the hint is untouched
        {"b4", -2, 4, -2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.name) + " from " + std::to_string(row.hintIn));
        int32_t hint = row.hintIn;
        const int found = skeleton.GetBoneByIdentifier(CTaIdentifier(row.name), row.hintIn == -2 ? nullptr : &hint);
        EXPECT_EQ(found, row.found);
        EXPECT_EQ(hint, row.hintOut);
    }

    // Lookups in table order find each bone at the hint itself.
    int32_t hint = 0;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(skeleton.GetBoneByIdentifier(CTaIdentifier(("b" + std::to_string(i)).c_str()), &hint), i);
    CTaAnimSkeleton empty;
    hint = 3;
    EXPECT_EQ(empty.GetBoneByIdentifier(CTaIdentifier("b0"), &hint), -1);
}

TEST(AnimSkeleton, MemoryUsageCopiesAndRelease)
{
    CTaAnimSkeleton skeleton;
    EXPECT_EQ(skeleton.GetMemoryUsage(), 0);
    skeleton.AddBone("root");
    skeleton.AddBone("");
    const int record = static_cast<int>(sizeof(CTaBoneInfos));
    // Eight slots after the first growth: six unused, two records, and "root"
    // with its terminator; an empty name counts nothing.
    EXPECT_EQ(skeleton.GetMemoryUsage(), 6 * record + 2 * record + 5);
    EXPECT_EQ(CTaBoneInfos("hand").GetMemoryUsage(), record + 5);
    EXPECT_EQ(CTaBoneInfos().GetMemoryUsage(), record);

    CTaAnimSkeleton copy(skeleton);
    CTaAnimSkeleton assigned;
    assigned = skeleton;
    skeleton.GetWritableBone(0).m_name = "changed";
    skeleton.ReleaseResource();
    EXPECT_EQ(skeleton.GetBoneCount(), 0);
    EXPECT_EQ(skeleton.GetMemoryUsage(), 0);
    for (const CTaAnimSkeleton* s : {&copy, &assigned})
    {
        ASSERT_EQ(s->GetBoneCount(), 2);
        EXPECT_STREQ(s->GetBoneName(0).GetText(), "root");
        EXPECT_EQ(s->GetBoneParent(0), -1);
    }
    // Released, it fills again from 8 slots.
    skeleton.AddBone("again");
    EXPECT_EQ(skeleton.GetMemoryUsage(), 7 * record + record + 6);
}

TEST(AnimSkeleton, DefaultBoneIdentifiers)
{
    const int32_t before = CTaAnimSkeleton::GetDefaultBoneIdentifierCount();
    EXPECT_EQ(CTaAnimSkeleton::GetDefaultBoneIdentifier(0), CTaIdentifier("bone_000"));
    EXPECT_EQ(CTaAnimSkeleton::GetDefaultBoneIdentifierCount(), std::max(before, 64));
    EXPECT_EQ(CTaAnimSkeleton::GetDefaultBoneIdentifier(70), CTaIdentifier("bone_070"));
    // (70 + 64) rounded down to a multiple of 64.
    EXPECT_EQ(CTaAnimSkeleton::GetDefaultBoneIdentifierCount(), std::max(before, 128));
    EXPECT_EQ(CTaAnimSkeleton::GetDefaultBoneIdentifier(127), CTaIdentifier("bone_127"));
    EXPECT_EQ(CTaAnimSkeleton::GetDefaultBoneIdentifier(1023), CTaIdentifier("bone_1023"));
    EXPECT_EQ(CTaAnimSkeleton::GetDefaultBoneIdentifierCount(), 1024);
    // Above 1023, a negative index included: the default identifier, and the
    // table does not grow.
    for (int32_t index : {1024, -1, -1000, 0x7FFFFFFF})
    {
        const CTaIdentifier& id = CTaAnimSkeleton::GetDefaultBoneIdentifier(index);
        EXPECT_TRUE(id.IsNull()) << index;
        EXPECT_EQ(id, CTaIdentifier()) << index;
    }
    EXPECT_EQ(CTaAnimSkeleton::GetDefaultBoneIdentifierCount(), 1024);
}
