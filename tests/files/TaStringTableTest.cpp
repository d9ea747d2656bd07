// String-table entries with their dynamic variables, and the string-table
// manager with its files and references.

#include "TaResourceTestSupport.h"

#include "core/TaId.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaStringTableEntry.h"
#include "files/TaStringTableManager.h"
#include "scene/TaGlobalSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>

namespace ta_string_table_test
{

namespace fs = std::filesystem;

using ta_resource_test::LogCatcher;
using ta_resource_test::ResourceTest;

std::wstring Text(const TTaString<wchar_t>& text)
{
    return std::wstring(text.GetText());
}

TEST(TaStringTableEntry, VariablesInText)
{
    const std::wstring name32(32, L'N');
    const std::wstring name33(33, L'N');
    const struct
    {
        std::wstring value;
        std::wstring expected;
    } cases[] = {
        {L"Score |INT| points", L"Score 42 points"},
        {L"a |UNKNOWN| b", L"a  b"},
        {L"x|INT", L"x"},
        {L"pre |" + name33 + L"| post", L"pre "},
        {L"pre |" + name32 + L"| post", L"pre  post"},
        {L"|FLOAT|", L"0.000000"},
        {L"||", L""},
        {L"|STRING| and |STRING|", L"Bob and Bob"},
        {L"no variables", L"no variables"},
        {L"", L""},
    };
    for (const auto& c : cases)
    {
        CTaStringTableEntry entry(CTaIdentifier("line"), c.value.c_str());
        entry.SetDynamicVariable(CTaStringTableEntry::VAR_INT_NAME, 42);
        entry.SetDynamicVariable(CTaStringTableEntry::VAR_STRING_NAME, L"Bob");
        EXPECT_EQ(Text(entry.GetValue()), c.expected);
        EXPECT_EQ(Text(entry.GetRawValue()), c.value);
    }
}

TEST(TaStringTableEntry, VariableKindsAndDirtyFlag)
{
    CTaStringTableEntry entry(CTaIdentifier("line"), L"|INT|/|FLOAT|/|STRING|/|LIVES|");
    EXPECT_EQ(entry.GetDynamicVariableCount(), 3);
    EXPECT_FALSE(entry.HasChanged());
    EXPECT_EQ(entry.GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(entry.GetTypeIdentifier(), TAID::GetSingleton()->resource_type_string_table_entry);
    EXPECT_EQ(entry.ResourceType(), CTaResource::e_resource_type_string_table_entry);

    // A float set on the int variable goes to its float member: the int shows.
    entry.SetDynamicVariable(L"INT", 2.5f);
    EXPECT_TRUE(entry.HasChanged());
    EXPECT_EQ(Text(entry.GetDynamicVariable(L"INT")), L"0");
    entry.ResetDirtyFlag();

    // Unknown names: nothing, not dirty; the empty text.
    entry.SetDynamicVariable(L"int", 5);
    EXPECT_FALSE(entry.HasChanged());
    EXPECT_EQ(Text(entry.GetDynamicVariable(L"int")), L"");

    // Adding does not touch the flag; the first variable of a name wins.
    entry.AddDynamicVariable(L"LIVES", 3);
    entry.AddDynamicVariable(L"LIVES", 9);
    EXPECT_FALSE(entry.HasChanged());
    entry.SetDynamicVariable(L"FLOAT", -0.5f);
    entry.SetDynamicVariable(L"STRING", TTaString<wchar_t>(L"x"));
    EXPECT_EQ(Text(entry.GetValue()), L"0/-0.500000/x/3");

    // The longest float text fits (39 digits, the point and six decimals).
    entry.SetDynamicVariable(L"FLOAT", FLT_MAX);
    EXPECT_EQ(Text(entry.GetDynamicVariable(L"FLOAT")), L"340282346638528859811704183484516925440.000000");
    entry.SetDynamicVariable(L"FLOAT", -FLT_MAX);
    EXPECT_EQ(Text(entry.GetDynamicVariable(L"FLOAT")), L"-340282346638528859811704183484516925440.000000");

    entry.SetValue(L"abc");
    EXPECT_TRUE(entry.HasChanged());
    EXPECT_EQ(entry.GetMemoryUsage(), 4 + 4 * 2);
    EXPECT_EQ(CTaStringTableEntry().GetMemoryUsage(), 4);

    // Release deletes every variable, the standard ones too.
    entry.Release();
    EXPECT_EQ(entry.GetDynamicVariableCount(), 0);
    EXPECT_EQ(Text(entry.GetDynamicVariable(L"INT")), L"");
}

class TaStringTable : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        CTaStringTableManager::DeleteInstance();
        CTaResourceManagerManager::GetInstance()->Initialize();
        m_previousLanguage = CTaGlobalSettings::GetInstance()->GetCurrentLanguage();
        CTaGlobalSettings::GetInstance()->SetCurrentLanguage(e_language_english);
    }
    void TearDown() override
    {
        CTaGlobalSettings::GetInstance()->SetCurrentLanguage(m_previousLanguage);
        CTaStringTableManager::DeleteInstance();
        ResourceTest::TearDown();
    }

    // Writes a string table with the entries given as name/value pairs.
    void WriteTable(const std::string& relative, std::initializer_list<std::pair<const char*, const wchar_t*>> entries,
                    const char* rootName = "string_table")
    {
        CTaScriptTree tree;
        CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier(rootName));
        root->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->name, "ignored"));
        for (const auto& entry : entries)
        {
            CTaScriptTreeNode* node = new CTaScriptTreeNode(TAID::GetSingleton()->entry);
            node->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->name, entry.first));
            node->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->value, TTaString<wchar_t>(entry.second)));
            root->AddChild(node);
        }
        root->AddChild(new CTaScriptTreeNode(CTaIdentifier("not_an_entry")));
        fs::create_directories(fs::path(Path(relative)).parent_path());
        CTaScriptTreeSerializerSML sml;
        ASSERT_TRUE(sml.Save(tree, TaPath(relative), false));
    }

    // A folder as the manager spells it: native separators.
    static std::string Native(TTaString<char> path)
    {
        CTaFilePath::ConvertToNativePath(path);
        return path.GetText();
    }

    ELanguageCode m_previousLanguage = e_language_english;
};

TEST_F(TaStringTable, LoadsTheCurrentLanguage)
{
    WriteTable("String/english.string_table", {{"greeting", L"Hello {who}!"},
                                               {"who", L"world"},
                                               {"score", L"Score: |INT|"},
                                               {"accents", L"Caf\u00e9 \u00fcber"},
                                               {"who", L"second who"}});
    CTaStringTableManager* tables = CTaStringTableManager::GetInstance();
    LogCatcher log;
    EXPECT_TRUE(tables->Initialize(Folder("String")));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(tables->GetIdentifier(), TAID::GetSingleton()->resource_type_string_table_entry);
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->resource_type_string_table_entry),
              tables);
    EXPECT_EQ(tables->GetCurrentStringTable(), CTaIdentifier("english"));
    ASSERT_EQ(tables->GetCount(), 5);
    EXPECT_STREQ(tables->GetFileName(0).GetText(), (Native(Folder("String")) + "english.string_table").c_str());

    CTaStringTableEntry* accents = tables->FindEntry(CTaIdentifier("accents"));
    ASSERT_NE(accents, nullptr);
    EXPECT_EQ(Text(accents->GetValue()), L"Caf\u00e9 \u00fcber");
    // A duplicate name is listed but the first is found.
    EXPECT_EQ(Text(tables->FindEntry(CTaIdentifier("who"))->GetValue()), L"world");

    // References in braces, appended to what out holds.
    TTaString<wchar_t> out(L">");
    EXPECT_TRUE(tables->LocalizeText(L"{greeting} {score}", out));
    EXPECT_EQ(Text(out), L">Hello {who}! Score: 0");
    tables->FindEntry(CTaIdentifier("score"))->SetDynamicVariable(L"INT", 1200);
    out = L"";
    tables->LocalizeText(L"Say {who}!", out);
    EXPECT_EQ(Text(out), L"Say world!");
    out = L"";
    tables->LocalizeText(L"{score}", out);
    EXPECT_EQ(Text(out), L"Score: 1200");

    // An unknown reference appends nothing and warns.
    log.Clear();
    out = L"";
    tables->LocalizeText(L"Say {nobody}!", out);
    EXPECT_EQ(Text(out), L"Say !");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "[WARNING] Can't find StringTableEntry (nobody).");
    // A brace that never closes ends the text.
    out = L"";
    tables->LocalizeText(L"ab{cd", out);
    EXPECT_EQ(Text(out), L"ab");

    // Dirty flags are cleared together.
    EXPECT_TRUE(tables->FindEntry(CTaIdentifier("score"))->HasChanged());
    tables->ResetDirtyFlags();
    EXPECT_FALSE(tables->FindEntry(CTaIdentifier("score"))->HasChanged());

    // Destroying an entry moves the later ones down.
    tables->DestroyEntry(CTaIdentifier("score"));
    ASSERT_EQ(tables->GetCount(), 4);
    EXPECT_EQ(tables->Get(2)->GetIdentifier(), CTaIdentifier("accents"));
    EXPECT_EQ(tables->GetObjectIndex(tables->FindExist(CTaIdentifier("accents"))), 2);
    log.Clear();
    EXPECT_EQ(tables->FindExist(CTaIdentifier("score")), nullptr);
    tables->DestroyEntry(CTaIdentifier("score"));
    EXPECT_EQ(log.Lines().size(), 1u);
    // Destroying the first of a duplicated name makes the second findable.
    tables->DestroyEntry(CTaIdentifier("who"));
    ASSERT_NE(tables->FindExist(CTaIdentifier("who")), nullptr);
    EXPECT_EQ(Text(tables->FindEntry(CTaIdentifier("who"))->GetValue()), L"second who");

    // A second Initialize starts from an empty manager.
    EXPECT_TRUE(tables->Initialize(Folder("String")));
    EXPECT_EQ(tables->GetCount(), 5);
}

TEST_F(TaStringTable, LanguageFileNames)
{
    const struct
    {
        int language;
        const char* file;
    } cases[] = {{0, "german"}, {1, "english"}, {2, "spanish"}, {3, "french"}, {4, "italian"}, {7, ""}};
    for (const auto& c : cases)
    {
        CTaGlobalSettings::GetInstance()->SetCurrentLanguage(static_cast<ELanguageCode>(c.language));
        LogCatcher log;
        EXPECT_FALSE(CTaStringTableManager::GetInstance()->Initialize(Folder("Missing")));
        ASSERT_EQ(log.Lines().size(), 1u);
        // Shown with '/' although the engine path is held with '\\'.
        std::string shown = Native(Folder("Missing")) + c.file + ".string_table";
        std::replace(shown.begin(), shown.end(), '\\', '/');
        EXPECT_EQ(log.Lines()[0], "[   INFO] Can't load file '" + shown + "'");
        EXPECT_EQ(CTaStringTableManager::GetInstance()->GetCount(), 0);
    }
}

TEST_F(TaStringTable, DamagedOrForeignFilesRegisterNothing)
{
    WriteTable("String/english.string_table", {{"a", L"1"}, {"b", L"2"}});
    const fs::path file = Path("String/english.string_table");
    CTaStringTableManager* tables = CTaStringTableManager::GetInstance();
    ASSERT_TRUE(tables->Initialize(Folder("String")));
    ASSERT_EQ(tables->GetCount(), 2);

    // Cut short: the whole file is refused before anything is registered.
    fs::resize_file(file, fs::file_size(file) - 5);
    LogCatcher log;
    EXPECT_FALSE(tables->Initialize(Folder("String")));
    EXPECT_EQ(tables->GetCount(), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("[  ERROR] Can't read string table '", 0), 0u) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("english.string_table"), std::string::npos);

    // Garbage of every length up to a few bytes.
    for (int size = 0; size < 24; size += 5)
    {
        WriteBytes("String/english.string_table", ta_files_test::Bytes(static_cast<size_t>(size), 0xEE));
        EXPECT_FALSE(tables->Initialize(Folder("String"))) << size;
        EXPECT_EQ(tables->GetCount(), 0);
    }

    // Another root: read, nothing added, the current table unchanged.
    WriteTable("String/english.string_table", {{"a", L"1"}}, "not_a_table");
    tables->SetCurrentStringTable(CTaIdentifier("before"));
    EXPECT_TRUE(tables->Initialize(Folder("String")));
    EXPECT_EQ(tables->GetCount(), 0);
    EXPECT_EQ(tables->GetCurrentStringTable(), CTaIdentifier("before"));
}

} // namespace ta_string_table_test
