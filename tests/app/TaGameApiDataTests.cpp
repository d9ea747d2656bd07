// The game API of script trees, data sets, string tables and files: trees
// loaded from the game folder and written back through the engine's SML
// reader, every data-set value type against every reading overload, the
// ownership of string-table entries, and a file round trip.
#include "app/api/TaDataSet.h"
#include "app/api/TaFileSystem.h"
#include "app/api/TaObject.h"
#include "app/api/TaScriptTree.h"
#include "app/api/TaStringTableEntry.h"

#include "files/TaDataSetData.h"
#include "files/TaDataSetInstance.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaStringTableManager.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaMovable.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Fixture that points the engine's resource path at a folder of its own for each test.
// Game-relative names such as "levels\player.sml" then resolve below that folder's "Game"
// directory, and nothing outside it is read or written through them.
class GameApiScriptTree : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_root = ta_test_support::UniqueTestFolder("game_api_tree_");
        fs::create_directories(m_root / "Game" / "levels");
        // The old path has to be read before the next line replaces it, because TearDown restores
        // it from here.
        m_previous = CTaGlobalSettings::GetInstance()->GetResourcePath();
        CTaGlobalSettings::GetInstance()->SetResourcePath(TTaString<char>(m_root.string().c_str()));
    }
    void TearDown() override
    {
        // The settings object is shared by the whole process, so later tests would inherit the
        // temporary path. It is put back before the folder is deleted, so the setting doesn't
        // point at a folder that is gone.
        CTaGlobalSettings::GetInstance()->SetResourcePath(m_previous);
        fs::remove_all(m_root);
    }

    fs::path m_root;
    // The resource path as it was before the test, held from SetUp to TearDown.
    TTaString<char> m_previous;
};

TEST_F(GameApiScriptTree, ABuiltTreeSavedUnderTheGameFolderReadsBack)
{
    TaScriptTreeNode* root = TaScriptTreeNode::CreateNode(CTaIdentifier("settings"));
    TaScriptTreeNode* child = TaScriptTreeNode::CreateNode(CTaIdentifier("player"));
    // The child is attached while still empty and filled afterwards through the same pointer. The
    // attributes reach the file only if the tree holds this very node and not a copy taken here.
    TaScriptTreeNode::AddChild(root, child);
    TaScriptTreeNode::AddAttributeValueFromInt(child, CTaIdentifier("lives"), 3);
    // 2.5, like the colour parts 1, 0.5 and 0.25, is exact in binary, so the values read back can
    // be compared with plain equality.
    TaScriptTreeNode::AddAttributeValueFromFloat(child, CTaIdentifier("speed"), 2.5f);
    TaScriptTreeNode::AddAttributeValueFromString(child, CTaIdentifier("name"), TTaString<char>("ada"));
    TaScriptTreeNode::AddAttributeValueFromColor(child, CTaIdentifier("tint"), CTaRGB<float>(1.0f, 0.5f, 0.25f));
    TaScriptTreeNode::AddAttributeValueFromBool(child, CTaIdentifier("hard"), true);
    TaScriptTreeNode::AddAttributeValueFromBool(child, CTaIdentifier("muted"), false);

    CTaScriptTree tree;
    tree.SetRootNode(TaToEngine(root));
    // With the fixture's resource path this lands in Game/levels/player.sml under m_root. Every
    // check below reads that file, so a failed save ends the test.
    ASSERT_TRUE(TaScriptTree::Save(TaToHandle(&tree), TTaString<char>("levels\\player.sml")));

    // The engine's own reader, on the file where the game path puts it.
    CTaScriptTree read;
    CTaScriptTreeSerializerSML serializer;
    // Given the full path, this reader doesn't go through the game's path rules. If Save put the
    // file in the wrong place it fails here, where TaScriptTree::Load could repeat the same
    // mistake and hide it.
    ASSERT_TRUE(serializer.Load(read, TTaString<char>((m_root / "Game" / "levels" / "player.sml").string().c_str())));
    // Must hold before GetChild(0) is used on the next line.
    ASSERT_EQ(1, read.GetRootNode()->GetChildCount());
    const CTaScriptTreeNode* player = read.GetRootNode()->GetChild(0);
    EXPECT_EQ(CTaIdentifier("player"), player->GetIdentifier());
    EXPECT_EQ(3, player->GetAttributeValueAsInt(CTaIdentifier("lives")));
    EXPECT_EQ(2.5f, player->GetAttributeValueAsFloat(CTaIdentifier("speed")));
    EXPECT_STREQ("ada", player->GetAttributeValueAsString(CTaIdentifier("name")).GetText());
    // The flags are stored as the integers 1 and 0.
    for (const auto& flag : {std::make_pair("hard", "1"), std::make_pair("muted", "0")})
    {
        SCOPED_TRACE(flag.first);
        // The attribute itself is fetched because its stored type matters as well as its text:
        // "hard", added as true, must be an int whose text is "1".
        const CTaScriptTreeAttribute* attribute = player->FindAttribute(CTaIdentifier(flag.first));
        ASSERT_NE(nullptr, attribute);
        EXPECT_EQ(CTaScriptTreeAttribute::e_type_int, attribute->GetType());
        EXPECT_STREQ(flag.second, player->GetAttributeValueAsString(CTaIdentifier(flag.first)).GetText());
    }

    // Load reads the resource path, "Game\", then the path; LoadFrom takes
    // folder and file as given.
    const std::string folder = (m_root / "Game" / "levels").string() + "/";
    // Both loads run before the first pass of the loop, as the list is built first. The two trees
    // then go through the same checks, so the two ways of loading must agree.
    for (TaScriptTree* loaded : {TaScriptTree::Load(TTaString<char>("levels\\player.sml")),
                                 TaScriptTree::LoadFrom(TTaString<char>(folder.c_str()), "player.sml")})
    {
        ASSERT_NE(nullptr, loaded);
        TaScriptTreeNode* node = TaScriptTreeNode::GetChild(TaScriptTree::GetRootNode(loaded), 0);
        // The index selects a child: called on the root with 0, this gives "player" and not the
        // root's own "settings".
        EXPECT_EQ(CTaIdentifier("player"), TaScriptTreeNode::GetIdentifier(TaScriptTree::GetRootNode(loaded), 0));
        // The outputs start with values other than the expected ones, lives at 0, hard at false
        // and muted at true, so a read that returns true without writing anything is caught.
        int lives = 0;
        bool hard = false;
        bool muted = true;
        CTaRGB<float> tint(0.0f, 0.0f, 0.0f);
        TTaString<char> name;
        EXPECT_TRUE(TaScriptTreeNode::GetAttributeValueAsInt(node, CTaIdentifier("lives"), lives));
        EXPECT_TRUE(TaScriptTreeNode::GetAttributeValueAsBool(node, CTaIdentifier("hard"), hard));
        EXPECT_TRUE(TaScriptTreeNode::GetAttributeValueAsBool(node, CTaIdentifier("muted"), muted));
        EXPECT_TRUE(TaScriptTreeNode::GetAttributeValueAsColor(node, CTaIdentifier("tint"), tint));
        EXPECT_TRUE(TaScriptTreeNode::GetAttributeValueAsString(node, CTaIdentifier("name"), name));
        // A missing attribute gives false and leaves the output alone, so lives still holds the 3
        // from the earlier read.
        EXPECT_FALSE(TaScriptTreeNode::GetAttributeValueAsInt(node, CTaIdentifier("missing"), lives));
        EXPECT_EQ(3, lives);
        EXPECT_TRUE(hard);
        EXPECT_FALSE(muted);
        EXPECT_EQ(0.25f, tint.b);
        EXPECT_STREQ("ada", name.GetText());
        // Release also sets the caller's pointer to null, which the next line checks.
        TaScriptTree::Release(loaded);
        EXPECT_EQ(nullptr, loaded);
    }
}

TEST_F(GameApiScriptTree, FilesThatCannotBeReadGiveNoTree)
{
    // Damaged data: not SML, and an SML header cut short.
    ta_test_support::WriteFileText(m_root / "Game" / "text.sml", "<settings lives='3'/>");
    ta_test_support::WriteFileText(m_root / "Game" / "empty.sml", "");
    // Four ways to fail: no such file, text in another format, a file of zero bytes, and a name
    // that belongs to a directory.
    for (const char* name : {"missing.sml", "text.sml", "empty.sml", "levels"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(nullptr, TaScriptTree::Load(TTaString<char>(name)));
    }
    // The folder exists here and only the file is missing, so LoadFrom has to report the file by
    // returning null.
    EXPECT_EQ(nullptr, TaScriptTree::LoadFrom(TTaString<char>((m_root.string() + "/").c_str()), "missing.sml"));
    TaScriptTree* none = nullptr;
    // Releasing a null tree is allowed and leaves the pointer null.
    TaScriptTree::Release(none);
    EXPECT_EQ(nullptr, none);
}

// --- data sets ---------------------------------------------------------------------

// A data-set value read through the overload of the output's type.
template <class T>
bool Get(TaDataSet* dataSet, int index, T& out)
{
    return TaDataSet::GetDataValue(dataSet, index, out);
}
// For objects the API takes the address of the output instead of the output itself. This overload
// hides the difference, so Reader can call Get in the same way for every type.
bool Get(TaDataSet* dataSet, int index, TaObject*& out) { return TaDataSet::GetDataValue(dataSet, index, &out); }

// Reads value i into an output that starts as the marker; tells whether the
// output still equals the marker afterwards.
template <class T, class TSame>
std::function<bool(TaDataSet*, int, bool&)> Reader(T marker, TSame same)
{
    // The marker and the comparison are captured by value, because the returned function is called
    // long after Reader has ended and its parameters are gone.
    return [marker, same](TaDataSet* dataSet, int index, bool& untouched) {
        // A fresh copy for each call, so an earlier read can't affect a later one.
        T out = marker;
        const bool read = Get(dataSet, index, out);
        // Worked out whether or not the read succeeded, so the caller can check that a refused
        // read wrote nothing.
        untouched = same(out, marker);
        return read;
    };
}

// A value of every type code 0 to 13; the object and the resource are the
// fixture's.
class GameApiDataSet : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A reference to the instance's own list. The order of adding is a rule here: a value's
        // index equals its type code and the number in its name, and the tests use one number for
        // all three. A value inserted in the middle would shift those after it.
        CTaArray<CTaData>& values = m_instance.GetDatas();
        values.Add(CTaData(CTaIdentifier("v0"), 7));
        values.Add(CTaData(CTaIdentifier("v1"), 1.5f));
        values.Add(CTaData(CTaIdentifier("v2"), true));
        values.Add(CTaData(CTaIdentifier("v3"), TTaString<char>("text")));
        CTaData editable(CTaIdentifier("v4"), TTaString<char>("editable"));
        // Built as an ordinary string, then given the editable type, which changes the type code
        // and keeps the text.
        editable.SetType(CTaData::EType::e_type_string_editable);
        values.Add(editable);
        values.Add(CTaData(CTaIdentifier("v5"), CTaVector2(1.0f, 2.0f)));
        values.Add(CTaData(CTaIdentifier("v6"), CTaVector3(1.0f, 2.0f, 3.0f)));
        values.Add(CTaData(CTaIdentifier("v7"), CTaVector4(1.0f, 2.0f, 3.0f, 4.0f)));
        values.Add(CTaData(CTaIdentifier("v8"), CTaEulerAngles(0.5f, 0.25f, 0.125f)));
        values.Add(CTaData(CTaIdentifier("v9"), CTaRGBA<float>(0.5f, 0.25f, 1.0f, 1.0f)));
        CTaArray<TTaString<char>> names;
        names.Add(TTaString<char>("low"));
        names.Add(TTaString<char>("high"));
        // The last argument is the chosen index: 1 picks "high", the second of the two names.
        values.Add(CTaData(CTaIdentifier("v10"), names, 1));
        CTaData object(CTaIdentifier("v11"), CTaIdentifier("movable"));
        // The constructor only gets identifiers; the object the value refers to is set separately.
        object.SetObject(&m_object);
        values.Add(object);
        CTaData resource(CTaIdentifier("v12"), CTaIdentifier("string_table_entry"));
        // The same constructor as for the object value above, so the type has to be changed to
        // resource explicitly.
        resource.SetType(CTaData::EType::e_type_resource);
        resource.SetResource(&m_resource);
        values.Add(resource);
        CTaArray<CTaResource*> list;
        list.Add(&m_resource);
        // A list of resources, code 13. None of the readers in the overload test accepts it, so it
        // must be refused by all of them.
        values.Add(CTaData(CTaIdentifier("v13"), list));
    }

    TaDataSet* Handle() { return TaToHandle(&m_instance); }

    // m_instance holds pointers to this object and to m_resource. Members are destroyed in reverse
    // order of declaration, so with m_instance declared last it goes before the things it points
    // to.
    CTaMovable m_object{CTaIdentifier("pool"), CTaIdentifier("target")};
    CTaStringTableEntry m_resource{CTaIdentifier("door_label"), L"Door"};
    CTaDataSetInstance m_instance{CTaIdentifier("enemy")};
};

TEST_F(GameApiDataSet, TypeCodesOtherThanTheFourPlainOnesReadAsSix)
{
    // Guards the loop below, which uses the indices 0 to 13.
    ASSERT_EQ(14, TaDataSet::GetDataCount(Handle()));
    for (int i = 0; i < 14; ++i)
    {
        SCOPED_TRACE(i);
        // Codes 0 to 3 come back unchanged and 4 to 13 all come back as 6. The colour at index 9
        // therefore reports the same type as the vector3 at index 6, and a game can't tell them
        // apart by this number.
        EXPECT_EQ(i <= 3 ? i : 6, TaDataSet::GetDataType(Handle(), i));
        EXPECT_EQ(CTaIdentifier(("v" + std::to_string(i)).c_str()), TaDataSet::GetDataIdentifier(Handle(), i));
    }
    EXPECT_EQ(CTaIdentifier("enemy"), TaDataSet::GetDataSetIdentifier(Handle()));
}

TEST_F(GameApiDataSet, EveryOverloadReadsOnlyItsOwnTypes)
{
    // One reader per overload: it reads value i into an output that starts
    // as a marker and tells whether the output still holds the marker.
    struct SReader
    {
        const char* name;
        std::vector<int> codes; // the type codes it reads
        std::function<bool(TaDataSet*, int, bool& untouched)> read;
    };
    // Comparing x alone is enough: the markers have -9 there, while the stored vectors have 1 and
    // the angles 0.5.
    const auto x = [](const auto& a, const auto& b) { return a.x == b.x; };
    const auto same = [](const auto& a, const auto& b) { return a == b; };
    // Each marker must differ from the stored value, or a successful read would look untouched.
    // That is why the bool starts as false, as the fixture stores true. The object reader uses the
    // fixture's address merely as a pointer value to compare with. A new overload needs a row here
    // with the codes it accepts.
    const std::vector<SReader> readers = {
        {"int", {0}, Reader(-99, same)},
        {"float", {1}, Reader(-99.0f, same)},
        {"bool", {2}, Reader(false, same)},
        {"string", {3, 4, 10}, Reader(TTaString<char>("marker"), same)},
        {"vector2", {5}, Reader(CTaVector2(-9.0f, -9.0f), x)},
        {"vector3", {6}, Reader(CTaVector3(-9.0f, -9.0f, -9.0f), x)},
        {"vector4", {7}, Reader(CTaVector4(-9.0f, -9.0f, -9.0f, -9.0f), x)},
        {"angles", {8}, Reader(CTaEulerAngles(-9.0f, -9.0f, -9.0f), x)},
        {"colour",
         {9},
         Reader(CTaRGBA<float>(-9.0f, -9.0f, -9.0f, -9.0f),
                [](const CTaRGBA<float>& a, const CTaRGBA<float>& b) { return a.r == b.r; })},
        {"object", {11}, Reader(reinterpret_cast<TaObject*>(this), same)},
        {"identifier", {12}, Reader(CTaIdentifier("marker"), same)},
    };
    // Eleven readers against fourteen codes, 154 pairs in all, so conversions that shouldn't
    // happen are tested along with the reads that should.
    for (const SReader& reader : readers)
        for (int code = 0; code < 14; ++code)
        {
            SCOPED_TRACE(std::string(reader.name) + " on code " + std::to_string(code));
            const bool reads = std::find(reader.codes.begin(), reader.codes.end(), code) != reader.codes.end();
            bool untouched = false;
            EXPECT_EQ(reads, reader.read(Handle(), code, untouched));
            // The return value and the output must agree. The int reader on code 0 returns true
            // and replaces -99 with 7; on code 1 it returns false and -99 stays.
            EXPECT_EQ(!reads, untouched);
        }
}

TEST_F(GameApiDataSet, ValuesArriveWhole)
{
    TTaString<char> text;
    EXPECT_TRUE(TaDataSet::GetDataValue(Handle(), 10, text));
    EXPECT_STREQ("high", text.GetText());
    // The output still holds "high" from the read before, so this also shows that a read replaces
    // old text.
    EXPECT_TRUE(TaDataSet::GetDataValue(Handle(), 4, text));
    EXPECT_STREQ("editable", text.GetText());
    CTaRGBA<float> colour(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(TaDataSet::GetDataValue(Handle(), 9, colour));
    // Green is the only part stored as 0.25, so swapped channels would be noticed.
    EXPECT_EQ(0.25f, colour.g);
    TaObject* object = nullptr;
    EXPECT_TRUE(TaDataSet::GetDataValue(Handle(), 11, &object));
    // The handle is made from the CTaObject base, the same form in which the data set returns it.
    EXPECT_EQ(TaToHandle(static_cast<CTaObject*>(&m_object)), object);
    CTaIdentifier resource;
    EXPECT_TRUE(TaDataSet::GetDataValue(Handle(), 12, resource));
    // A resource is read as the identifier of the resource itself, "door_label", and not as the
    // value's name "v12" or the "string_table_entry" it was built with.
    EXPECT_EQ(CTaIdentifier("door_label"), resource);
}

TEST_F(GameApiDataSet, ChoicesOutsideTheListAndReferencesToNothingGiveFalse)
{
    CTaArray<CTaData>& values = m_instance.GetDatas();
    // The list has two names, so 0 and 1 are valid. -1 lies just below, 2 is the first index past
    // the end and 100 is far outside.
    for (int choice : {-1, 2, 100})
    {
        SCOPED_TRACE(choice);
        values[10].SetEnumIndex(choice);
        TTaString<char> text("marker");
        EXPECT_FALSE(TaDataSet::GetDataValue(Handle(), 10, text));
        // The caller's text survives a refused read.
        EXPECT_STREQ("marker", text.GetText());
    }
    // Unlike the object reference further down, a resource reference to nothing is a failed read:
    // it returns false and leaves the marker in place.
    values[12].SetResource(nullptr);
    CTaIdentifier identifier("marker");
    EXPECT_FALSE(TaDataSet::GetDataValue(Handle(), 12, identifier));
    EXPECT_EQ(CTaIdentifier("marker"), identifier);
    // An object reference to nothing reads as no object.
    values[11].SetObject(nullptr);
    // Starts as a real object, so the null at the end can only come from the read.
    TaObject* object = TaToHandle(static_cast<CTaObject*>(&m_object));
    EXPECT_TRUE(TaDataSet::GetDataValue(Handle(), 11, &object));
    EXPECT_EQ(nullptr, object);
}

TEST_F(GameApiDataSet, ObjectsReachTheirInstances)
{
    CTaDataSetInstance* instance = new CTaDataSetInstance(CTaIdentifier("enemy"));
    // The set is called "enemy" and this instance of it "stats". The lookup below goes by the
    // instance name.
    instance->SetDataSetInstanceName(TTaString<char>("stats"));
    m_object.AddDataSet(instance);
    TaObject* object = TaToHandle(static_cast<CTaObject*>(&m_object));
    // Needed before index 0 is used below.
    ASSERT_EQ(1, TaObject::GetDataSetCount(object));
    TaDataSet* found = TaObject::FindDataSetInstance(object, CTaIdentifier("stats"));
    EXPECT_EQ(TaObject::GetDataSet(object, 0), found);
    EXPECT_EQ(nullptr, TaObject::FindDataSetInstance(object, CTaIdentifier("other")));
    EXPECT_STREQ("stats", TaDataSet::GetDataSetInstanceName(found).GetText());
    // The test never sets the owner itself, so the way back from the data set to its object has to
    // come from AddDataSet.
    EXPECT_EQ(object, TaDataSet::GetDataSetAssociatedObject(found));
}

// --- string tables -------------------------------------------------------------------

TEST(GameApiStringTable, OnlyEntriesOfTheGameAreDestroyed)
{
    // The manager is shared by the whole process, so the entry added here must be taken out again
    // at the end of the test.
    CTaStringTableManager* strings = CTaStringTableManager::GetInstance();
    ASSERT_TRUE(
        strings->AddObject(new CTaStringTableEntry(CTaIdentifier("api_greeting"), L"Hello"), TTaString<char>()));
    TaStringTableEntry* table = TaStringTableEntry::Find(CTaIdentifier("api_greeting"));
    ASSERT_NE(nullptr, table);
    // For an entry registered with the manager this call must have no effect; the checks after it
    // use the same pointer again.
    TaStringTableEntry::Destroy(table);
    // Still registered and readable (ASan reports a use after free otherwise).
    EXPECT_EQ(table, TaStringTableEntry::Find(CTaIdentifier("api_greeting")));
    EXPECT_STREQ(L"Hello", TaStringTableEntry::GetValue(table).GetText());

    // The game's own entries carry the empty identifier and are deleted
    // (ASan reports a leak otherwise).
    TaStringTableEntry* own = TaStringTableEntry::Create(TTaString<wchar_t>(L"Score |INT|"));
    EXPECT_TRUE(TaToEngine(own)->GetIdentifier().IsNull());
    // The variable is named without the bars that mark its place in the text. Setting INT to 12
    // turns "Score |INT|" into "Score 12" when the value is read.
    TaStringTableEntry::SetDynamicVariable(own, TTaString<wchar_t>(L"INT"), 12);
    EXPECT_STREQ(L"12", TaStringTableEntry::GetDynamicVariable(own, TTaString<wchar_t>(L"INT")).GetText());
    EXPECT_STREQ(L"Score 12", TaStringTableEntry::GetValue(own).GetText());
    // The copy takes over the text but not the identifier, so it counts as the game's own entry
    // and has to be destroyed separately from the original.
    TaStringTableEntry* copy = TaStringTableEntry::Duplicate(table);
    EXPECT_TRUE(TaToEngine(copy)->GetIdentifier().IsNull());
    EXPECT_STREQ(L"Hello", TaStringTableEntry::GetValue(copy).GetText());
    // Null is accepted by Duplicate, which returns null, and by Destroy below.
    EXPECT_EQ(nullptr, TaStringTableEntry::Duplicate(nullptr));
    TaStringTableEntry::Destroy(own);
    TaStringTableEntry::Destroy(copy);
    TaStringTableEntry::Destroy(nullptr);
    // Destroy left this entry in place, so it is removed through the manager.
    strings->DestroyEntry(CTaIdentifier("api_greeting"));
}

// --- files -------------------------------------------------------------------------------

TEST(GameApiFileSystem, WriteSeekReadAndSizeRoundTrip)
{
    const fs::path folder = ta_test_support::UniqueTestFolder("game_api_files_");
    fs::create_directories(folder);
    const TTaString<char> path((folder / "save.bin").string().c_str());
    // Each digit equals its own offset, so the bytes read later show where the read began. The
    // array also holds a closing zero, which the length of 10 leaves out of the file.
    const char bytes[] = "0123456789";

    TaFileHandle* handle = nullptr;
    ASSERT_EQ(e_file_system_error_none,
              TaFileSystem::Open(handle, path, e_file_system_open_mode_write_binary, false, 12345));
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(e_file_system_open_mode_write_binary, TaFileHandle::GetOpenMode(handle));
    EXPECT_EQ(10, TaFileSystem::Write(handle, bytes, 10));
    EXPECT_EQ(e_file_system_error_none, TaFileSystem::AsyncWait(handle));
    // Close sets the handle to null, and the same variable can then be used for the next Open.
    EXPECT_EQ(e_file_system_error_none, TaFileSystem::Close(handle));
    EXPECT_EQ(nullptr, handle);
    EXPECT_TRUE(TaFileSystem::Exists(path));

    ASSERT_EQ(e_file_system_error_none,
              TaFileSystem::Open(handle, path, e_file_system_open_mode_read_binary, false, 0));
    // Exactly the ten bytes written, counted after the file was closed and opened again.
    EXPECT_EQ(10, TaFileSystem::GetSize(handle));
    EXPECT_STREQ(path.GetText(), TaFileHandle::GetName(handle).GetText());
    // The status is set by hand only to see it come back, and returns to idle before the file is
    // read.
    TaFileHandle::SetStatus(handle, CTaFileHandle::e_status_reading);
    EXPECT_EQ(CTaFileHandle::e_status_reading, TaFileHandle::GetStatus(handle));
    TaFileHandle::SetStatus(handle, CTaFileHandle::e_status_idle);
    char read[4] = {};
    EXPECT_TRUE(TaFileSystem::SeekFromStart(handle, 3));
    // Three bytes from offset 3 are "345", which moves the position to 6. The seek by 2 below then
    // gives 8.
    EXPECT_EQ(3, TaFileSystem::Read(handle, read, 3));
    EXPECT_EQ(0, std::memcmp(read, "345", 3));
    EXPECT_TRUE(TaFileSystem::SeekFromCurrent(handle, 2));
    EXPECT_EQ(8, TaFileSystem::GetPos(handle));
    // One byte before the end is offset 9. Three bytes are asked for but only one is left, so Read
    // returns 1, the number it got, and the buffer starts with '9'.
    EXPECT_TRUE(TaFileSystem::SeekFromEnd(handle, -1));
    EXPECT_EQ(1, TaFileSystem::Read(handle, read, 3));
    EXPECT_EQ('9', read[0]);
    EXPECT_EQ(e_file_system_error_none, TaFileSystem::AsyncWait(handle));
    EXPECT_EQ(e_file_system_error_none, TaFileSystem::Close(handle));

    // A file that is not there: no handle and the file system's error.
    EXPECT_EQ(e_file_system_error_open,
              TaFileSystem::Open(handle, TTaString<char>((folder / "none.bin").string().c_str()),
                                 e_file_system_open_mode_read_binary, false, 0));
    EXPECT_EQ(nullptr, handle);
    // Closing a null handle is reported with an error code of its own.
    EXPECT_EQ(e_file_system_error_null_handle, TaFileSystem::Close(handle));
    // Comes after the last Close, because some platforms refuse to delete a file that is still
    // open.
    fs::remove_all(folder);
}

} // namespace
