// Transition tables (entries, the binary list byte for byte, memory images,
// the script-tree form), animation layouts (the default layout, the XML file
// compiled to SML and found through its manager, bad files) and the
// property-animation manager.
#include "animation/TaAnimLayout.h"
#include "animation/TaAnimNode.h"
#include "animation/TaAnimPlaybackNode.h"
#include "animation/TaAnimTransitions.h"
#include "animation/TaPropertyAnimation.h"
#include "animation/TaSkeletonAnimation.h"
#include "core/TaId.h"
#include "files/TaFile.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "scene/TaGlobalSettings.h"
#include "support/TaLogCatcher.h"
#include "support/TaResourceStartupSupport.h"
#include "support/TaTestSupport.h"
#include "TaAnimFilesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ta_anim_layout_test
{

namespace fs = std::filesystem;
using ta_test_support::Bytes;

// Both the top and the lowest bit are set, so the value survives only where all 64 bits are kept.
// Read as signed it would be negative and sort before 1; the tests expect it after the small ids.
const uint64_t kHigh = 0x8000000000000001ull;

// Shifts the lowest byte out first, so the result is little-endian whatever the host's byte order:
// 4 becomes 04 00 00 00.
void PutU32(Bytes& bytes, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(v >> (8 * i)));
}
void PutU64(Bytes& bytes, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        bytes.push_back(uint8_t(v >> (8 * i)));
}
// Copies the bit pattern rather than converting the value: 1.0f goes through as 0x3F800000 and is
// stored as 00 00 80 3F. A cast to uint32_t would give 1 instead.
void PutF32(Bytes& bytes, float f)
{
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    PutU32(bytes, v);
}
// One packed entry takes 8 + 8 + 4 = 20 bytes, with no padding between the fields.
void PutEntry(Bytes& bytes, uint64_t from, uint64_t to, float duration)
{
    PutU64(bytes, from);
    PutU64(bytes, to);
    PutF32(bytes, duration);
}

// Looks up with GetExisting because GetOrCreate would add the missing entry and upset the counts
// the tests check. The -1 for "no entry" stays distinct from 0, which is the duration of a default
// entry.
float DurationOf(const CTaAnimTransitions& table, uint64_t from, uint64_t to)
{
    const CTaAnimTransitionDatas* datas = table.GetExisting(from, to);
    return datas ? datas->GetDuration() : -1.0f;
}

// The resource managers and the global settings are singletons that outlive a test, so each test
// starts and ends by dropping the two managers and swapping the generic resource path. Tests write
// their files first and call Initialize afterwards, since the managers pick up what the folder
// holds at that moment.
class TaAnimLayoutTest : public ta_anim_files_test::AnimFilesTest
{
protected:
    TaAnimLayoutTest() : AnimFilesTest("ta_anim_layout_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        for (const char* folder : {"Generic/Resources/AnimLayouts", "Compiled/Resources/AnimLayouts",
                                   "Compiled/Resources/Animations", "Other"})
            fs::create_directories(m_root / folder);
        // Kept for TearDown; the settings object is shared with the other tests in the process.
        m_previousGeneric = CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(Folder("Generic"));
        // A manager ignores a second Initialize, so an instance left by an earlier test would stay
        // bound to that test's folder.
        CTaAnimationResManager::DeleteInstance();
        CTaAnimLayoutResManager::DeleteInstance();
    }
    void TearDown() override
    {
        // Layouts go before animations because the playback nodes of a loaded layout point at
        // animations obtained from the animation manager.
        CTaAnimLayoutResManager::DeleteInstance();
        CTaAnimationResManager::DeleteInstance();
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(m_previousGeneric);
        TempFolderTest::TearDown();
    }

    // A binary .anm of that name and duration in the compiled animations.
    void WriteAnimation(const char* name, float duration) const
    {
        // The name serves as both identifier and file stem; the manager later finds the animation
        // by that identifier. The object is local, so just the file outlasts the call.
        CTaPropertyAnimation animation(CTaIdentifier(name), CTaResource::e_status_unloaded);
        animation.SetDuration(duration);
        const TTaString<char> path = File(std::string("Compiled/Resources/Animations/") + name + ".anm");
        // A failed ASSERT leaves this helper but not the calling test, which runs on and fails
        // where it needs the animation.
        ASSERT_TRUE(SaveAnimation(path.GetText(), &animation));
    }

private:
    TTaString<char> m_previousGeneric;
};

// --- transition tables ---------------------------------------------------------------

TEST(TaAnimTransitions, AddRemoveAndOuterEntries)
{
    CTaAnimTransitions table;
    // The last argument also adds the opposite direction, so one call makes two entries.
    table.Add(1, 2, CTaAnimTransitionDatas(0.5f), true);
    EXPECT_EQ(DurationOf(table, 1, 2), 0.5f);
    EXPECT_EQ(DurationOf(table, 2, 1), 0.5f);
    // Adding an existing pair overwrites its data, and without the flag no opposite entry is
    // touched: the count stays at 2.
    table.Add(1, 2, CTaAnimTransitionDatas(0.75f));
    EXPECT_EQ(DurationOf(table, 1, 2), 0.75f);
    EXPECT_EQ(table.GetCount(), 2);

    // Neither pair exists: the first has a known source with an unknown target, the second an
    // unknown source. Both removals must leave the table as it is.
    table.Remove(1, 3);
    table.Remove(7, 1);
    EXPECT_EQ(table.GetCount(), 2);
    table.Remove(1, 2, true);
    EXPECT_EQ(table.GetCount(), 0);
    // GetFromCount counts sources, not pairs. A source whose last target is removed must vanish
    // too, or HasFrom would report a state with no transitions.
    EXPECT_EQ(table.GetFromCount(), 0);
    EXPECT_FALSE(table.HasFrom(1));
    EXPECT_FALSE(table.HasFrom(2));

    // Two targets share source 3, so the source has to outlive the first removal and go with the
    // second.
    table.Add(3, 4, CTaAnimTransitionDatas(1.0f));
    table.Add(3, 5, CTaAnimTransitionDatas(1.0f));
    table.Remove(3, 4);
    EXPECT_TRUE(table.HasFrom(3));
    table.Remove(3, 5);
    EXPECT_FALSE(table.HasFrom(3));
    EXPECT_EQ(table.GetExisting(3, 4), nullptr);
    EXPECT_EQ(table.GetFromCount(), 0);
    // GetOrCreate makes a default entry.
    EXPECT_EQ(table.GetOrCreate(9, 9).GetDuration(), 0.0f);
    // Creating the pair also creates its source.
    EXPECT_TRUE(table.HasFrom(9));
}

TEST_F(TaAnimLayoutTest, TransitionListByteForByte)
{
    CTaAnimTransitions table;
    // Added in descending order on purpose: the expected bytes below ascend by source and then by
    // target, so the file order cannot come from the order of insertion.
    table.Add(kHigh, 0, CTaAnimTransitionDatas(4.0f));
    table.Add(5, 1, CTaAnimTransitionDatas(3.0f));
    table.Add(1, 2, CTaAnimTransitionDatas(2.0f));
    table.Add(1, 1, CTaAnimTransitionDatas(1.0f));
    Bytes expected;
    // The list opens with a 32-bit entry count, followed directly by the entries.
    PutU32(expected, 4);
    PutEntry(expected, 1, 1, 1.0f);
    PutEntry(expected, 1, 2, 2.0f);
    PutEntry(expected, 5, 1, 3.0f);
    PutEntry(expected, kHigh, 0, 4.0f);
    // 4 + 4 * 20 = 84 bytes. This ties ENTRY_SIZE to the layout PutEntry writes, so a changed
    // entry format stops here before the byte comparison.
    ASSERT_EQ(expected.size(), 4u + 4u * CTaAnimTransitions::ENTRY_SIZE);

    {
        CTaFile file;
        ASSERT_EQ(file.Open(File("list.bin"), e_file_system_open_mode_write_binary, false), e_file_system_error_none);
        ASSERT_TRUE(CTaAnimTransitions::Serialize(file, table));
        // Closed before ReadBytes opens the same file, so that buffered output has reached it.
        ASSERT_EQ(file.Close(), e_file_system_error_none);
    }
    EXPECT_EQ(ReadBytes("list.bin"), expected);

    CTaAnimTransitions fromFile;
    // An entry the file does not hold. Its absence afterwards shows that Deserialize replaces the
    // table's content instead of merging into it.
    fromFile.Add(77, 77, CTaAnimTransitionDatas(1.0f));
    {
        CTaFile file;
        ASSERT_EQ(file.Open(File("list.bin"), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
        EXPECT_TRUE(CTaAnimTransitions::Deserialize(file, fromFile));
    }
    EXPECT_EQ(fromFile.GetCount(), 4);
    EXPECT_EQ(DurationOf(fromFile, kHigh, 0), 4.0f);
    EXPECT_EQ(fromFile.GetExisting(77, 77), nullptr);

    CTaAnimTransitions fromMemory;
    // The same bytes through the memory reader must give the same table as the file did.
    CTaAnimMemFileReader reader(reinterpret_cast<const char*>(expected.data()), static_cast<int>(expected.size()));
    EXPECT_TRUE(CTaAnimTransitions::Deserialize(reader, fromMemory));
    EXPECT_EQ(fromMemory.GetCount(), 4);
    EXPECT_EQ(DurationOf(fromMemory, 5, 1), 3.0f);

    // A file that is not open: nothing written, nothing read, the table emptied.
    CTaFile closed;
    EXPECT_FALSE(CTaAnimTransitions::Serialize(closed, table));
    // fromMemory still holds four entries here, so the count of 0 below proves that a failed read
    // empties the table first.
    EXPECT_FALSE(CTaAnimTransitions::Deserialize(closed, fromMemory));
    EXPECT_EQ(fromMemory.GetCount(), 0);
}

// A short image makes Deserialize return false, yet the entries read whole before the end remain.
// Callers therefore cannot take false to mean an empty table.
TEST(TaAnimTransitions, ShortMemoryImagesKeepWhatWasRead)
{
    struct SCase
    {
        const char* what;
        Bytes bytes;
        int entries;
    };
    Bytes twoOfThree;
    PutU32(twoOfThree, 3);
    PutEntry(twoOfThree, 1, 2, 0.5f);
    PutEntry(twoOfThree, 2, 1, 0.5f);
    Bytes cutInAnEntry = twoOfThree;
    // Adds 8 + 4 = 12 of the third entry's 20 bytes: source and half a target. The partial entry
    // must not show up in the table.
    PutU64(cutInAnEntry, 9);
    PutU32(cutInAnEntry, 0);
    Bytes hugeCount;
    // Taken as signed this count would be -1 and no entry would be read; the one expected entry
    // shows that reading goes on until the bytes run out.
    PutU32(hugeCount, 0xFFFFFFFFu);
    PutEntry(hugeCount, 4, 4, 1.0f);
    // In the last case two bytes stand where the count needs four, so not even the count can be
    // read.
    const std::vector<SCase> cases = {
        {"count 3, two whole entries", twoOfThree, 2},
        {"the third entry cut short", cutInAnEntry, 2},
        {"a count far beyond the bytes", hugeCount, 1},
        {"no count", Bytes{1, 0}, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CTaAnimTransitions table;
        CTaAnimMemFileReader reader(reinterpret_cast<const char*>(c.bytes.data()), static_cast<int>(c.bytes.size()));
        EXPECT_FALSE(CTaAnimTransitions::Deserialize(reader, table));
        EXPECT_EQ(table.GetCount(), c.entries);
    }
}

TEST(TaAnimTransitions, ScriptTreeForm)
{
    CTaAnimTransitions table;
    // The large id goes in first, but child 0 below is the entry from 2: the tree form is sorted
    // like the binary list. Reading kHigh back exactly also rules out a detour through double,
    // whose 53-bit precision would drop the lowest bit.
    table.Add(kHigh, 3, CTaAnimTransitionDatas(0.25f));
    table.Add(2, 3, CTaAnimTransitionDatas(0.5f));
    CTaScriptTree tree;
    CTaScriptTreeNode* layout = tree.CreateRootNode(CTaIdentifier("layout"));
    ASSERT_TRUE(table.SaveToStream(layout));
    const CTaScriptTreeNode* list = layout->FindChild(CTaIdentifier("state_transition_list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetChildCount(), 2);
    EXPECT_EQ(list->GetChild(0)->GetIdentifier(), CTaIdentifier("state_transition"));
    EXPECT_EQ(list->GetChild(0)->GetAttributeValueAsU64(CTaIdentifier("from")), 2u);
    EXPECT_EQ(list->GetChild(1)->GetAttributeValueAsU64(CTaIdentifier("from")), kHigh);
    EXPECT_EQ(list->GetChild(1)->GetAttributeValueAsFloat(CTaIdentifier("duration")), 0.25f);

    // Children of any name count; missing attributes read as 0.
    CTaScriptTreeNode* odd = new CTaScriptTreeNode(CTaIdentifier("whatever"));
    // With just "to" given, source and duration fall back to 0, which makes the entry 0 to 8.
    // DurationOf returning 0 rather than -1 below confirms that the entry exists.
    odd->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("to"), static_cast<unsigned long long>(8)));
    layout->FindChild(CTaIdentifier("state_transition_list"))->AddChild(odd);
    CTaAnimTransitions back;
    back.Add(50, 50, CTaAnimTransitionDatas(1.0f));
    ASSERT_TRUE(back.LoadFromStream(layout));
    // Two saved entries plus the odd child; the earlier entry 50 to 50 is gone because loading
    // replaces the content.
    EXPECT_EQ(back.GetCount(), 3);
    EXPECT_EQ(DurationOf(back, kHigh, 3), 0.25f);
    EXPECT_EQ(DurationOf(back, 0, 8), 0.0f);

    // Another node name fails (and still empties the table); no list loads empty.
    CTaScriptTree other;
    EXPECT_FALSE(back.LoadFromStream(other.CreateRootNode(CTaIdentifier("graph"))));
    EXPECT_EQ(back.GetCount(), 0);
    EXPECT_FALSE(table.SaveToStream(other.GetRootNode()));
    CTaScriptTree bare;
    // Refilled so that the empty table below is the work of the load and not left over from the
    // failed one.
    back.Add(1, 1, CTaAnimTransitionDatas(1.0f));
    EXPECT_TRUE(back.LoadFromStream(bare.CreateRootNode(CTaIdentifier("layout"))));
    EXPECT_EQ(back.GetCount(), 0);
    // An empty table still writes its list.
    EXPECT_TRUE(back.SaveToStream(bare.GetRootNode()));
    EXPECT_NE(bare.GetRootNode()->FindChild(CTaIdentifier("state_transition_list")), nullptr);
}

// --- layouts -------------------------------------------------------------------------

TEST(TaAnimLayout, DefaultLayoutAndGraphOwnership)
{
    // CreateDefault hands ownership to the caller, here to the unique_ptr.
    std::unique_ptr<CTaAnimLayout> layout(CTaAnimLayout::CreateDefault(CTaIdentifier("hero")));
    EXPECT_EQ(layout->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(layout->GetVersion().GetMajor(), 1);
    CTaAnimNode* root = layout->GetGraph();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetIdentifier(), CTaIdentifier("ROOT"));
    ASSERT_EQ(root->GetChilds().GetCount(), 1);
    EXPECT_EQ(root->GetChilds()[0]->GetIdentifier(), CTaIdentifier("Default Layer"));
    EXPECT_TRUE(root->GetChilds()[0]->GetRtti().IsExactly(CTaAnimLayerNode::TYPE));

    // Setting the graph it already holds must leave it alive; deleting the old graph before
    // storing the new one would leave the layout with a dangling pointer.
    layout->SetGraph(root);
    EXPECT_EQ(layout->GetGraph(), root);
    layout->SetGraph(nullptr);
    EXPECT_EQ(layout->GetGraph(), nullptr);
    // The layout takes over the new node, so the test never deletes it. Clear then has both a
    // graph and a transition to drop.
    layout->SetGraph(new CTaAnimNode(CTaIdentifier("other")));
    layout->GetTransitions().Add(1, 2, CTaAnimTransitionDatas(1.0f));
    layout->Clear();
    EXPECT_EQ(layout->GetGraph(), nullptr);
    EXPECT_EQ(layout->GetTransitions().GetCount(), 0);
    EXPECT_EQ(std::string(layout->ResourceDescription()), "animation_layout");
    EXPECT_FALSE(layout->LoadFromMemory("x", 1));
}

TEST_F(TaAnimLayoutTest, SavedLayoutComesBackThroughTheConverterAndTheManager)
{
    // Both files have to exist before Initialize below, which registers what it finds in the
    // folder.
    WriteAnimation("walk", 1.0f);
    WriteAnimation("run", 0.5f);
    CTaAnimationResManager* animations = CTaAnimationResManager::GetInstance();
    // The animation manager has to be ready before the layout loads, since a loaded playback node
    // gets its animation from there.
    animations->Initialize(Folder("Compiled/Resources/Animations"), "");
    ASSERT_EQ(animations->GetCount(), 2);
    CTaPropertyAnimation* walk = animations->FindAnimation(CTaIdentifier("walk"));
    CTaPropertyAnimation* run = animations->FindAnimation(CTaIdentifier("run"));
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(run, nullptr);

    std::unique_ptr<CTaAnimLayout> layout(CTaAnimLayout::CreateDefault(CTaIdentifier("hero")));
    // Transitions are keyed by the CRC64 of the animation identifiers. The flag adds run to walk
    // as well, and it is this reverse entry that is checked after loading.
    layout->GetTransitions().Add(walk->GetIdentifier().GetCrc64(), run->GetIdentifier().GetCrc64(),
                                 CTaAnimTransitionDatas(0.25f), true);
    // The cast relies on the default layout's first child being exactly a layer node, which
    // DefaultLayoutAndGraphOwnership checks.
    CTaAnimLayerNode* layer = static_cast<CTaAnimLayerNode*>(layout->GetGraph()->GetChilds()[0]);
    layer->AddMask(CTaIdentifier("spine").GetCrc64());
    CTaAnimPlaybackNode* walking = new CTaAnimPlaybackNode(CTaIdentifier("Walking"));
    ASSERT_TRUE(walking->Playback(walk, 1.5f, EWrapModeEnum(1), nullptr, nullptr));
    ASSERT_TRUE(walking->SetParent(layer));
    CTaAnimPlaybackNode* running = new CTaAnimPlaybackNode(CTaIdentifier("Running"));
    // Speed and wrap mode differ from the first node's, and the speed is negative, so mixed-up
    // nodes or a lost sign would show. Attached second, this node is index 1 among the layer's
    // playbacks.
    ASSERT_TRUE(running->Playback(run, -2.0f, EWrapModeEnum(0), nullptr, nullptr));
    ASSERT_TRUE(running->SetParent(layer));

    // Given an empty path, the layout picks its own file: its identifier plus .anmlyt in the
    // AnimLayouts folder under the generic path set in SetUp.
    ASSERT_TRUE(layout->SaveToStream(TTaString<char>()));
    ASSERT_TRUE(Exists("Generic/Resources/AnimLayouts/hero.anmlyt"));
    Compile("Generic/Resources/AnimLayouts/hero.anmlyt", "Compiled/Resources/AnimLayouts/hero.anmlyt");

    CTaAnimLayoutResManager* layouts = CTaAnimLayoutResManager::GetInstance();
    layouts->Initialize(Folder("Compiled/Resources/AnimLayouts"), "");
    // FindLayout loads on first use, so the status is already loaded when the pointer comes back.
    CTaAnimLayout* found = layouts->FindLayout(CTaIdentifier("hero"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(DurationOf(found->GetTransitions(), run->GetIdentifier().GetCrc64(), walk->GetIdentifier().GetCrc64()),
              0.25f);
    ASSERT_NE(found->GetGraph(), nullptr);
    const CTaAnimNode* foundLayer = found->GetGraph()->GetChilds()[0];
    ASSERT_TRUE(foundLayer->GetRtti().IsExactly(CTaAnimLayerNode::TYPE));
    EXPECT_EQ(static_cast<const CTaAnimLayerNode*>(foundLayer)->GetMasks().GetCount(), 1);
    ASSERT_EQ(foundLayer->GetPlaybacks().GetCount(), 2);
    const CTaAnimPlaybackNode* back = static_cast<const CTaAnimPlaybackNode*>(foundLayer->GetPlaybacks()[1]);
    // Compares pointers: the node must refer to the manager's own animation, not to a copy.
    EXPECT_EQ(back->GetAnimation(), run);
    EXPECT_EQ(back->GetSpeed(), -2.0f);
    EXPECT_EQ(int32_t(back->GetWrapMode()), 0);
    // The cycle is the 0.5 duration written for run at the top of the test. Saving a node that was
    // started does not bring it back playing, as the next check shows.
    EXPECT_EQ(back->GetClock().GetCycle(), 0.5f);
    EXPECT_FALSE(back->IsPlaying());

    // Saving the loaded layout must repeat the first XML character for character, so anything lost
    // on the way through SML would appear as a difference.
    ASSERT_TRUE(found->SaveToStream(File("Other/again.anmlyt")));
    EXPECT_EQ(ReadText("Other/again.anmlyt"), ReadText("Generic/Resources/AnimLayouts/hero.anmlyt"));

    // Read back by path, the XML gives the same layout again.
    CTaAnimLayout byPath(CTaIdentifier("hero"), CTaResource::e_status_unloaded);
    ASSERT_TRUE(byPath.LoadFromStream(File("Other/again.anmlyt")));
    ASSERT_TRUE(byPath.SaveToStream(File("Other/third.anmlyt")));
    EXPECT_EQ(ReadText("Other/third.anmlyt"), ReadText("Other/again.anmlyt"));
}

TEST_F(TaAnimLayoutTest, BadLayoutFilesFailCleanly)
{
    struct SCase
    {
        const char* what;
        const char* text;
        bool loads;
        // Set where the file's own transition survives although the load fails: the list is read
        // before the graph, and a bad node does not undo it.
        bool keepsTransitions;
    };
    const SCase cases[] = {
        {"a root other than layout", "<graph><node type=\"CTaAnimNode\" id=\"ROOT\"/></graph>", false, false},
        {"no list and no node: an empty layout", "<layout version=\"1.0.0\" id=\"x\"/>", true, false},
        {"a node of an unknown type keeps the transitions",
         "<layout><state_transition_list><state_transition from=\"1\" to=\"2\" duration=\"0.5\"/>"
         "</state_transition_list><node type=\"CTaAnimNoSuchNode\" id=\"ROOT\"/></layout>",
         false, true},
        {"a graph node under another name", "<layout><node type=\"CTaAnimNode\"/><node/></layout>", true, false},
        {"not XML", "layout { node }", false, false},
        {"cut short", "<layout><state_transition_list>", false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteText("Other/bad.anmlyt", c.text);
        // Starts with a graph and the entry 7 to 7, so that leftovers would be noticed. That entry
        // must be gone in every case, whether the load succeeds or not.
        std::unique_ptr<CTaAnimLayout> layout(CTaAnimLayout::CreateDefault(CTaIdentifier("bad")));
        layout->GetTransitions().Add(7, 7, CTaAnimTransitionDatas(1.0f));
        EXPECT_EQ(layout->LoadFromStream(File("Other/bad.anmlyt")), c.loads);
        // The 1 is the entry 1 to 2 from the file, not the one added above; the next check tells
        // the two apart.
        EXPECT_EQ(layout->GetTransitions().GetCount(), c.keepsTransitions ? 1 : 0);
        EXPECT_EQ(layout->GetTransitions().GetExisting(7, 7), nullptr);
        if (!c.loads)
        {
            EXPECT_EQ(layout->GetGraph(), nullptr);
        }
    }
    // Graphs nested as deep as the script trees go load; deeper files are refused.
    for (int depth : {1000, 1100})
    {
        SCOPED_TRACE(depth);
        std::string text = "<layout>";
        for (int i = 0; i < depth; ++i)
            text += "<node type=\"CTaAnimNode\" id=\"n\">";
        for (int i = 0; i < depth; ++i)
            text += "</node>";
        text += "</layout>";
        WriteText("Other/deep.anmlyt", text);
        CTaAnimLayout deep(CTaIdentifier("deep"), CTaResource::e_status_unloaded);
        EXPECT_EQ(deep.LoadFromStream(File("Other/deep.anmlyt")), depth < 1024);
    }

    CTaAnimLayout missing(CTaIdentifier("missing"), CTaResource::e_status_unloaded);
    EXPECT_FALSE(missing.LoadFromStream(File("Other/none.anmlyt")));
    // The cast selects the overload that takes a node instead of a path.
    EXPECT_FALSE(missing.LoadFromStream(static_cast<const CTaScriptTreeNode*>(nullptr)));
    EXPECT_FALSE(missing.LoadResourceFromFileHandle(nullptr));
    // A folder in place of the file cannot be written.
    EXPECT_FALSE(missing.SaveToStream(File("Other")));

    // A managed layout whose bytes are no script tree fails its load.
    WriteBytes("Compiled/Resources/AnimLayouts/broken.anmlyt", Bytes{0x53, 0x4D, 0x4C, 0xFF, 0x00, 0x01});
    CTaAnimLayoutResManager::GetInstance()->Initialize(Folder("Compiled/Resources/AnimLayouts"), "");
    CTaAnimLayout* broken = CTaAnimLayoutResManager::GetInstance()->FindLayout(CTaIdentifier("broken"));
    // A failed load still returns the layout, so callers have to check the status and not just the
    // pointer.
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetStatus(), CTaResource::e_status_failed);
    EXPECT_EQ(broken->GetGraph(), nullptr);
}

TEST_F(TaAnimLayoutTest, ManagersInitialiseOnceAndLoadOnFirstUse)
{
    WriteAnimation("walk", 1.0f);
    // An empty file is enough where a test only counts entries, because Initialize registers files
    // without loading them. The animation above is real since it gets loaded further down.
    WriteText("Compiled/Resources/AnimLayouts/one.anmlyt", "");
    WriteText("Other/two.anmlyt", "");
    WriteText("Other/walk.anm", "");
    // Lies in the animation folder but has another extension, so it must not raise the count of 1.
    WriteText("Compiled/Resources/Animations/notes.txt", "");

    CTaAnimLayoutResManager* layouts = CTaAnimLayoutResManager::GetInstance();
    layouts->Initialize(Folder("Compiled/Resources/AnimLayouts"), "");
    // The second call must change nothing. Had it scanned Other as well, two.anmlyt would bring
    // the count to 2.
    layouts->Initialize(Folder("Other"), "");
    EXPECT_EQ(layouts->GetCount(), 1);
    EXPECT_EQ(layouts->GetIdentifier(), CTaIdentifier("resource_type_animation_layout"));
    EXPECT_EQ(std::string(layouts->GetManagedTypeName()), "animation_layout");

    CTaAnimationResManager* animations = CTaAnimationResManager::GetInstance();
    animations->Initialize(Folder("Compiled/Resources/Animations"), "");
    animations->Initialize(Folder("Other"), "");
    ASSERT_EQ(animations->GetCount(), 1);
    EXPECT_EQ(std::string(animations->GetManagedTypeName()), "animation");
    // FindExist returns the entry without loading it, which is why it comes before FindAnimation:
    // once that has run, the unloaded state can no longer be seen.
    CTaPropertyAnimation* walk = animations->FindExist(CTaIdentifier("walk"));
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(animations->FindAnimation(CTaIdentifier("walk")), walk);
    EXPECT_EQ(walk->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(walk->GetDuration(), 1.0f);
    // An empty identifier and an unknown name both give null; no entry is made for them.
    EXPECT_EQ(animations->FindAnimation(CTaIdentifier()), nullptr);
    EXPECT_EQ(animations->FindAnimation(CTaIdentifier("run")), nullptr);
    EXPECT_EQ(layouts->FindLayout(CTaIdentifier()), nullptr);
}

// The start-up hands the three animation kinds their folders.
TEST_F(TaAnimLayoutTest, StartUpInitialisesTheAnimationKinds)
{
    WriteAnimation("walk", 1.0f);
    WriteText("Compiled/Resources/Animations/walk.skelanim", "");
    WriteText("Compiled/Resources/AnimLayouts/hero.anmlyt", "");
    // The kinds have to be installed before the start-up on the next line, which runs their hooks.
    TaInstallAnimationResourceKinds();
    // Returns the resource path that was set before; it is put back at the end of the test.
    const TTaString<char> previous = ta_test_support::StartResourceManagersAt(Folder("Compiled"));
    const TAID* id = TAID::GetSingleton();
    CTaResourceManagerManager* managers = CTaResourceManagerManager::GetInstance();
    EXPECT_EQ(managers->FindManager(id->resource_type_animation), CTaAnimationResManager::GetInstance());
    EXPECT_EQ(managers->FindManager(id->resource_type_animation_layout), CTaAnimLayoutResManager::GetInstance());
    EXPECT_EQ(managers->FindManager(id->resource_type_skeleton_animation), CTaSkeletonAnimationManager::GetInstance());
    EXPECT_EQ(CTaAnimationResManager::GetInstance()->GetCount(), 1);
    EXPECT_EQ(CTaAnimLayoutResManager::GetInstance()->GetCount(), 1);
    EXPECT_EQ(CTaSkeletonAnimationManager::GetInstance()->GetCount(), 1);
    TaReleaseResourceManagers();
    // The skeleton manager is checked for being empty, while the other two must be gone as
    // instances.
    EXPECT_EQ(CTaSkeletonAnimationManager::GetInstance()->GetCount(), 0);
    // Released, the managers start afresh at the next start-up.
    EXPECT_FALSE(CTaAnimationResManager::IsInstanced());
    EXPECT_FALSE(CTaAnimLayoutResManager::IsInstanced());
    // The hooks are process-wide. Left in place, they would make a later test's start-up
    // initialise these kinds too.
    for (ETaResourceKind kind : {e_resource_kind_skeleton_animations, e_resource_kind_animations,
                                 e_resource_kind_animation_layouts})
        TaSetResourceKindHooks(kind, nullptr, nullptr);
    // TearDown deletes the other two managers but not this one, and it restores the generic path
    // but not the resource path, so both are handled here.
    CTaSkeletonAnimationManager::DeleteInstance();
    CTaGlobalSettings::GetInstance()->SetResourcePath(previous);
}

} // namespace ta_anim_layout_test
