// Build files: loading and creating, the records and their element form,
// saving (whole lists and one record), automatic names, completeness
// messages, distribution compatibility, the refusal to save over a file that
// could not be read, and the handling of the passwords the file holds.
#include "TaBuildConfigTestSupport.h"

#include "core/TaIdentifier.h"
#include "files/TaProcess.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "project/TaConfigurationBuild.h"
#include "project/TaConfigurationDistribution.h"
#include "project/TaConfigurationManager.h"
#include "project/TaConfigurationProject.h"
#include "project/TaConfigurationSourceControl.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace ta_build_config_test
{

// The tests rely on the details of this text: element names in mixed and in lower case, a repeated
// architecture, an unknown element, a repeated Desc, names with spaces and escaped characters in
// values. A change here has to be carried into the expected lists and strings below.
const char* const SAMPLE_BUILD_FILE = R"(<Configurations>
    <ProjectConfig ProjectFile="Game.project" ProjectCMakeLists="Code\CMakeLists.txt"/>
    <SourceControlConfig Using="Git" Url="https://git.example.org/game.git" username="builder" password="Pa55-w0rd&amp;&lt;x"/>
    <BuildConfigs>
        <Build Name="Android Release" Platform="Android" Distribution="" Api="OpenGLES2" HeaderPath="/sdk/include" LibraryPath="/sdk/lib" Args="-DGAME_TITLE=&quot;My Game&quot; -DFAST=1">
            <Architecture Name="armeabi-v7a"/>
            <Architecture Name="x86"/>
            <Architecture Name="armeabi-v7a"/>
        </Build>
        <build name="Windows" platform="Windows" distribution="Steam Store" api="DX9" headerpath="C:\sdk\include" librarypath="C:\sdk\lib" args=""/>
        <build name="Linux" platform="Linux" distribution="" api="OpenGL3" headerpath="/sdk/include" librarypath="/sdk/lib" args=""/>
    </BuildConfigs>
    <DistribConfigs>
        <Distrib Name="Steam Store" Distribution="Steam">
            <SteamBuildersPath Value="C:\steam\builder"/>
            <SteamAccount Value="build account"/>
            <SteamPassword Value="St3am-s3cret"/>
            <AppID Value="480"/>
            <Desc Value="nightly"/>
            <DepotID Value="481"/>
            <Other Value="ignored"/>
            <Desc Value="later wins"/>
        </Distrib>
        <distrib name="Itch" distribution="Itch"/>
    </DistribConfigs>
</Configurations>
)";

// Turns the names into standard strings, so that a whole list can be compared at once, order
// included.
std::vector<std::string> ToStrings(const CTaArray<TTaString<char>>& names)
{
    std::vector<std::string> out;
    for (const TTaString<char>& name : names)
        out.push_back(name.GetText());
    return out;
}

// The "name" of each child of the element at the path (root first), as
// parsed from the file on disk.
std::vector<std::string> NamesInFile(const TTaString<char>& path, const char* listElement)
{
    // Parses the file into a tree of its own, so the result shows what was really written and not
    // what a set holds in memory. A failed load, a missing root and a missing list all give an
    // empty result, so callers compare with lists that are not empty.
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    std::vector<std::string> names;
    if (!xml.Load(tree, path) || !tree.GetRootNode())
        return names;
    // Identifiers match in any letter case, so "BuildConfigs" also finds the lower-case element
    // that a save writes.
    const CTaScriptTreeNode* list = tree.GetRootNode()->FindChild(CTaIdentifier(listElement));
    for (int i = 0; list && i < list->GetChildCount(); ++i)
        names.push_back(list->GetChild(i)->GetAttributeValueAsString(CTaIdentifier("Name")).GetText());
    return names;
}

using BuildFileTest = BuildConfigTest;

TEST_F(BuildFileTest, MissingPathCreatesAnOwnerOnlyFileAndSaveAllWritesTheFourElements)
{
    CTaConfigurationManager set;
    // Initialize itself creates the missing file, empty and readable and writable by its owner
    // only, before anything is saved.
    set.Initialize(Path("new.build").c_str());
    ASSERT_TRUE(Exists("new.build"));
    EXPECT_EQ(ReadText("new.build"), "");
    EXPECT_EQ(Mode("new.build"), fs::perms::owner_read | fs::perms::owner_write);
    // An empty file counts as loaded: the project and source control records exist, and both lists
    // are empty.
    EXPECT_TRUE(set.IsLoaded());
    ASSERT_NE(set.GetProject(), nullptr);
    ASSERT_NE(set.GetSourceControl(), nullptr);
    EXPECT_TRUE(set.GetListBuild().IsEmpty());
    EXPECT_TRUE(set.GetListDistrib().IsEmpty());
    EXPECT_EQ(set.GetBuildFilePath(), TaPath("new.build"));

    ASSERT_TRUE(set.SaveAll());
    // Compares the complete text, which fixes the order of the elements, the indentation and the
    // rule that empty values are still written as attributes.
    EXPECT_EQ(ReadText("new.build"), "<configurations>\n"
                                     "    <projectconfig projectfile=\"\" projectcmakelists=\"\"/>\n"
                                     "    <sourcecontrolconfig using=\"\" url=\"\" username=\"\" password=\"\"/>\n"
                                     "    <buildconfigs/>\n"
                                     "    <distribconfigs/>\n"
                                     "</configurations>\n");
    // The save must not loosen the mode, since the file can hold passwords.
    EXPECT_EQ(Mode("new.build"), fs::perms::owner_read | fs::perms::owner_write);
    // Nothing else, such as a temporary file, may be left in the folder after a save.
    EXPECT_EQ(CountFilesBesides({"new.build"}), 0);
}

TEST_F(BuildFileTest, BlankFileIsANewSet)
{
    // Text of blanks and line ends only is treated like an empty file, unlike damaged XML, which
    // leaves the set unloaded.
    WriteText("blank.build", "\n  \r\n\t");
    CTaConfigurationManager set;
    set.Initialize(Path("blank.build").c_str());
    EXPECT_TRUE(set.IsLoaded());
    set.AddBuild("First");
    ASSERT_TRUE(set.SaveAllBuild());
    EXPECT_EQ(NamesInFile(TaPath("blank.build"), "BuildConfigs"), (std::vector<std::string>{"First"}));
}

TEST_F(BuildFileTest, MissingTopElementsAreAddedInOrder)
{
    // Two of the four elements are present, and not in the order in which a new file has them.
    WriteText("partial.build", "<configurations><distribconfigs/><projectconfig projectfile=\"a.project\"/>"
                               "</configurations>");
    CTaConfigurationManager set;
    set.Initialize(Path("partial.build").c_str());
    // Saving just the builds also completes the top level of the file.
    ASSERT_TRUE(set.SaveAllBuild());
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Load(tree, TaPath("partial.build")));
    const CTaScriptTreeNode* root = tree.GetRootNode();
    // Fatal, because the loop below indexes four children.
    ASSERT_EQ(root->GetChildCount(), 4);
    // The elements already present keep their places, and the missing ones follow in their usual
    // order: source control, then builds.
    const char* const order[] = {"distribconfigs", "projectconfig", "sourcecontrolconfig", "buildconfigs"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(root->GetChild(i)->GetIdentifier(), CTaIdentifier(order[i])) << i;
    // The existing project element is kept with its value and not replaced by an empty one.
    EXPECT_EQ(set.GetProject()->GetProjectFile(), "a.project");
}

TEST_F(BuildFileTest, RecordsAreReadFromTheirElements)
{
    WriteText("game.build", SAMPLE_BUILD_FILE);
    CTaConfigurationManager set;
    set.Initialize(Path("game.build").c_str());
    ASSERT_TRUE(set.IsLoaded());

    EXPECT_EQ(set.GetProject()->GetProjectFile(), "Game.project");
    EXPECT_EQ(set.GetProject()->GetProjectCMakeLists(), "Code\\CMakeLists.txt");
    const CTaConfigurationSourceControl* sourceControl = set.GetSourceControl();
    EXPECT_EQ(sourceControl->GetType(), "Git");
    EXPECT_EQ(sourceControl->GetUrl(), "https://git.example.org/game.git");
    EXPECT_EQ(sourceControl->GetUserId(), "builder");
    // The XML escapes are decoded: &amp; and &lt; in the file are & and < in the record.
    EXPECT_EQ(sourceControl->GetUserPwd(), "Pa55-w0rd&<x");

    EXPECT_EQ(ToStrings(set.GetListBuild()), (std::vector<std::string>{"Android_Release", "Windows", "Linux"}));
    // Spaces of a name become '_'; names are found in any letter case.
    const CTaConfigurationBuild* android = set.GetBuild(CTaIdentifier("ANDROID_release"));
    ASSERT_NE(android, nullptr);
    // The lookup does not replace spaces: the record is held as Android_Release, so the spelling
    // used in the file no longer finds it.
    EXPECT_EQ(set.GetBuild(CTaIdentifier("Android Release")), nullptr);
    EXPECT_EQ(android->GetPlatform(), "Android");
    EXPECT_EQ(android->GetApi(), "OpenGLES2");
    EXPECT_EQ(android->GetHeaderPath(), "/sdk/include");
    EXPECT_EQ(android->GetLibraryPath(), "/sdk/lib");
    EXPECT_EQ(android->GetDistribution(), "");
    // Double quotes are held as the entity; duplicate architectures collapse.
    EXPECT_EQ(android->GetArgs(), "-DGAME_TITLE=&quot;My Game&quot; -DFAST=1");
    // The second armeabi-v7a of the sample is dropped, and the first keeps its place.
    EXPECT_EQ(ToStrings(android->GetArchitectures()), (std::vector<std::string>{"armeabi-v7a", "x86"}));
    // The result is the position in the list, or -1 when absent. Unlike record names,
    // architectures are compared with their letter case.
    EXPECT_EQ(android->FindArchitecture("x86"), 1);
    EXPECT_EQ(android->FindArchitecture("X86"), -1);

    // Distribution names keep their spaces, unlike build names; the account name below has its
    // space replaced.
    EXPECT_EQ(ToStrings(set.GetListDistrib()), (std::vector<std::string>{"Steam Store", "Itch"}));
    const CTaConfigurationDistribution* steam = set.GetDistrib(CTaIdentifier("steam store"));
    ASSERT_NE(steam, nullptr);
    EXPECT_EQ(steam->GetDistribution(), "Steam");
    EXPECT_EQ(steam->GetSteamBuildersPath(), "C:\\steam\\builder");
    EXPECT_EQ(steam->GetSteamAccount(), "build_account");
    EXPECT_EQ(steam->GetSteamPassword(), "St3am-s3cret");
    EXPECT_EQ(steam->GetAppID(), "480");
    // The last of two Desc elements counts, and the unknown Other element is skipped.
    EXPECT_EQ(steam->GetDesc(), "later wins");
    EXPECT_EQ(steam->GetDepotID(), "481");
    const CTaConfigurationDistribution* itch = set.GetDistrib(CTaIdentifier("Itch"));
    ASSERT_NE(itch, nullptr);
    // A distribution without child elements is still a valid record whose fields are empty.
    EXPECT_EQ(itch->GetSteamPassword(), "");
    EXPECT_EQ(set.GetDistrib(CTaIdentifier("Nope")), nullptr);
    EXPECT_EQ(set.GetBuild(CTaIdentifier("Nope")), nullptr);
}

TEST_F(BuildFileTest, ArgumentsKeepTheirHeldFormThroughASaveAndALoad)
{
    CTaConfigurationBuild build;
    // Plain quotes and entities may be mixed. Each plain quote becomes the entity, while an entity
    // already there is left alone and not escaped a second time.
    build.SetArgs("-DA=\"x y\" -DB=&quot;z&quot; -DC=\"\"");
    EXPECT_EQ(build.GetArgs(), "-DA=&quot;x y&quot; -DB=&quot;z&quot; -DC=&quot;&quot;");

    CTaConfigurationManager set;
    set.Initialize(Path("args.build").c_str());
    set.AddBuild("Args Test");
    // The added name "Args Test" is held as Args_Test, and the lookup ignores letter case.
    CTaConfigurationBuild* added = set.GetBuild(CTaIdentifier("args_test"));
    ASSERT_NE(added, nullptr);
    added->SetArgs("-DTITLE=\"My Game\"");
    ASSERT_TRUE(set.SaveAll());

    // The file's value (as XML reads it) is the held form...
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Load(tree, TaPath("args.build")));
    const CTaScriptTreeNode* builds = tree.GetRootNode()->FindChild(CTaIdentifier("BuildConfigs"));
    ASSERT_NE(builds, nullptr);
    ASSERT_EQ(builds->GetChildCount(), 1);
    // After XML decoding the value still contains the entity, so in the raw text the ampersand
    // itself has to be escaped. Otherwise the parser would return plain quotes.
    EXPECT_EQ(builds->GetChild(0)->GetAttributeValueAsString(CTaIdentifier("Args")), "-DTITLE=&quot;My Game&quot;");

    // ...and reads back to the same held value.
    CTaConfigurationManager again;
    // Uses a second set, so the value has to come from the file and not from the record changed
    // above.
    again.Initialize(Path("args.build").c_str());
    ASSERT_NE(again.GetBuild(CTaIdentifier("Args_Test")), nullptr);
    EXPECT_EQ(again.GetBuild(CTaIdentifier("Args_Test"))->GetArgs(), "-DTITLE=&quot;My Game&quot;");
}

TEST_F(BuildFileTest, ElementsAreWrittenInLowerCaseWithAttributesInOrder)
{
    CTaConfigurationBuild build;
    build.SetName("Android Release");
    build.SetPlatform("Android");
    build.SetDistribution("Store");
    build.SetApi("OpenGLES2");
    build.SetHeaderPath("h");
    build.SetLibraryPath("l");
    build.SetArgs("");
    build.AddArchitecture("x86");
    build.AddArchitecture("arm64-v8a");
    // Adding an architecture twice keeps one entry, and removing an unknown one changes nothing,
    // so two elements are expected in the order of their first addition.
    build.AddArchitecture("x86");
    build.RemoveArchitecture("missing");
    CTaScriptTreeNode* element = build.ToCTaScriptTreeNode();
    CTaScriptTree tree;
    tree.SetRootNode(element);
    TTaString<char> text;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Dump(tree, text));
    // The empty args value is still written as an attribute, and the architectures are children of
    // the build, not attributes.
    EXPECT_EQ(std::string(text.GetText()),
              "<build name=\"Android_Release\" platform=\"Android\" distribution=\"Store\" api=\"OpenGLES2\" "
              "headerpath=\"h\" librarypath=\"l\" args=\"\">\n"
              "    <architecture name=\"x86\"/>\n"
              "    <architecture name=\"arm64-v8a\"/>\n"
              "</build>\n");

    CTaConfigurationDistribution distrib;
    distrib.SetName("Store");
    distrib.SetDistribution("Steam");
    distrib.SetSteamAccount("an account");
    CTaScriptTree distribTree;
    distribTree.SetRootNode(distrib.ToCTaScriptTreeNode());
    // Dump replaces the contents of text: the build written into it above must not show up in the
    // expected string.
    ASSERT_TRUE(xml.Dump(distribTree, text));
    // Here each field except the name and the kind is a child element with a value attribute, and
    // it is written even when empty.
    EXPECT_EQ(std::string(text.GetText()), "<distrib name=\"Store\" distribution=\"Steam\">\n"
                                           "    <steambuilderspath value=\"\"/>\n"
                                           "    <steamaccount value=\"an_account\"/>\n"
                                           "    <steampassword value=\"\"/>\n"
                                           "    <appid value=\"\"/>\n"
                                           "    <desc value=\"\"/>\n"
                                           "    <depotid value=\"\"/>\n"
                                           "</distrib>\n");
}

TEST_F(BuildFileTest, SaveCurrentBuildMovesTheBuildToTheEndOfTheFile)
{
    WriteText("game.build", SAMPLE_BUILD_FILE);
    CTaConfigurationManager set;
    set.Initialize(Path("game.build").c_str());
    // The change is only in the record until the save below.
    set.GetBuild(CTaIdentifier("Android_Release"))->SetApi("Vulkan");
    // Saving one record drops its old element and appends a new one, so the build moves from first
    // to last in the file. The letter case of the name does not matter.
    ASSERT_TRUE(set.SaveCurrentBuild(CTaIdentifier("android_release")));

    EXPECT_EQ(NamesInFile(TaPath("game.build"), "BuildConfigs"),
              (std::vector<std::string>{"Windows", "Linux", "Android_Release"}));
    // Only the file order changes; the list in memory keeps Android_Release first.
    EXPECT_EQ(ToStrings(set.GetListBuild()), (std::vector<std::string>{"Android_Release", "Windows", "Linux"}));
    CTaConfigurationManager again;
    again.Initialize(Path("game.build").c_str());
    EXPECT_EQ(again.GetBuild(CTaIdentifier("Android_Release"))->GetApi(), "Vulkan");
    // The architectures are part of the rewritten element and must not get lost with the old one.
    EXPECT_EQ(ToStrings(again.GetBuild(CTaIdentifier("Android_Release"))->GetArchitectures()),
              (std::vector<std::string>{"armeabi-v7a", "x86"}));

    // The same for a distribution; an unknown name writes nothing.
    ASSERT_TRUE(set.SaveCurrentDistrib(CTaIdentifier("STEAM STORE")));
    EXPECT_EQ(NamesInFile(TaPath("game.build"), "DistribConfigs"), (std::vector<std::string>{"Itch", "Steam Store"}));
    const std::string before = ReadText("game.build");
    // An unknown name makes the save return false, and the text comparison below proves that the
    // file was not touched.
    EXPECT_FALSE(set.SaveCurrentBuild(CTaIdentifier("Nope")));
    EXPECT_FALSE(set.SaveCurrentDistrib(CTaIdentifier("Nope")));
    EXPECT_EQ(ReadText("game.build"), before);
}

TEST_F(BuildFileTest, AddRemoveResetAndSaveAllLists)
{
    WriteText("game.build", SAMPLE_BUILD_FILE);
    CTaConfigurationManager set;
    set.Initialize(Path("game.build").c_str());

    set.AddBuild("Night Build");
    set.AddDistrib("Local");
    // The pointer is fetched before the removal, because the name no longer finds the record
    // afterwards.
    CTaConfigurationBuild* removed = set.GetBuild(CTaIdentifier("windows"));
    set.RemoveBuild(CTaIdentifier("WINDOWS"));
    set.RemoveDistrib("itch");
    // A record taken out of the list stays valid.
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->GetPlatform(), "Windows");
    EXPECT_EQ(ToStrings(set.GetListBuild()), (std::vector<std::string>{"Android_Release", "Linux", "Night_Build"}));
    EXPECT_EQ(ToStrings(set.GetListDistrib()), (std::vector<std::string>{"Steam Store", "Local"}));

    // Reset reads a record back from the tree; an unsaved one is left as it is.
    CTaConfigurationBuild* linux = set.GetBuild(CTaIdentifier("Linux"));
    linux->SetApi("changed");
    // Added so that the reset has an architecture to drop: the Linux element of the sample has
    // none, so the list must end up empty and not merged.
    linux->AddArchitecture("x86_64");
    set.ResetBuild(CTaIdentifier("LINUX"));
    EXPECT_EQ(linux->GetApi(), "OpenGL3");
    EXPECT_TRUE(linux->GetArchitectures().IsEmpty());
    // Night_Build has not been saved, so the tree has no element to reset it from, and its changed
    // platform stays.
    CTaConfigurationBuild* night = set.GetBuild(CTaIdentifier("Night_Build"));
    night->SetPlatform("PS4");
    set.ResetBuild(CTaIdentifier("Night_Build"));
    EXPECT_EQ(night->GetPlatform(), "PS4");
    CTaConfigurationDistribution* steam = set.GetDistrib(CTaIdentifier("Steam Store"));
    // Overwrites only the value in memory; the tree still holds the text read from the file.
    steam->SetDesc("changed");
    set.ResetDistrib(CTaIdentifier("steam store"));
    EXPECT_EQ(steam->GetDesc(), "later wins");

    // A full save writes both lists as they are in memory: the removed records disappear from the
    // file, the new ones come last, and nothing else changes its place.
    ASSERT_TRUE(set.SaveAll());
    EXPECT_EQ(NamesInFile(TaPath("game.build"), "BuildConfigs"),
              (std::vector<std::string>{"Android_Release", "Linux", "Night_Build"}));
    EXPECT_EQ(NamesInFile(TaPath("game.build"), "DistribConfigs"), (std::vector<std::string>{"Steam Store", "Local"}));
    CTaConfigurationManager again;
    again.Initialize(Path("game.build").c_str());
    EXPECT_EQ(again.GetBuild(CTaIdentifier("Night_Build"))->GetPlatform(), "PS4");
    // Records that were never touched must also survive the rewriting, including a password with
    // characters that need escaping.
    EXPECT_EQ(again.GetSourceControl()->GetUserPwd(), "Pa55-w0rd&<x");
    EXPECT_EQ(again.GetDistrib(CTaIdentifier("Steam Store"))->GetDesc(), "later wins");
    EXPECT_EQ(again.GetProject()->GetProjectCMakeLists(), "Code\\CMakeLists.txt");
}

TEST_F(BuildFileTest, ChangedProjectPathsAreSaved)
{
    WriteText("game.build", SAMPLE_BUILD_FILE);
    CTaConfigurationManager set;
    set.Initialize(Path("game.build").c_str());
    set.GetProject()->SetProjectFile("/work/checkout/Game.project");
    set.GetProject()->SetProjectCMakeLists("/work/checkout/Code");
    ASSERT_TRUE(set.SaveAll());
    CTaConfigurationManager again;
    again.Initialize(Path("game.build").c_str());
    EXPECT_EQ(again.GetProject()->GetProjectFile(), "/work/checkout/Game.project");
    EXPECT_EQ(again.GetProject()->GetProjectCMakeLists(), "/work/checkout/Code");
    // Changing the project paths must leave the other parts of the file as they were.
    EXPECT_EQ(ToStrings(again.GetListBuild()), (std::vector<std::string>{"Android_Release", "Windows", "Linux"}));
}

TEST_F(BuildFileTest, CopiesShareRecordsAndKeepTheirOwnLists)
{
    WriteText("game.build", SAMPLE_BUILD_FILE);
    // On the heap, so that it can be destroyed while the copy is still in use.
    CTaConfigurationManager* original = new CTaConfigurationManager();
    original->Initialize(Path("game.build").c_str());
    // The copy gets lists of its own, but their entries are the same records as in the original.
    CTaConfigurationManager copy(*original);
    copy.RemoveBuild(CTaIdentifier("Linux"));
    // Removing Linux from the copy shortens only the copy's list, giving 3 builds against 2.
    EXPECT_EQ(original->GetListBuild().GetCount(), 3);
    EXPECT_EQ(copy.GetListBuild().GetCount(), 2);
    // A change made through one set shows in the other, because both point to the same record.
    original->GetBuild(CTaIdentifier("Windows"))->SetApi("DX11");
    EXPECT_EQ(copy.GetBuild(CTaIdentifier("Windows"))->GetApi(), "DX11");
    EXPECT_EQ(copy.GetProject(), original->GetProject());
    // What the copies share outlives the set it came from.
    delete original;
    EXPECT_EQ(copy.GetBuild(CTaIdentifier("Windows"))->GetApi(), "DX11");
    // The copy must still be able to save after the original is gone. It writes its own list, so
    // Linux is missing from the file.
    EXPECT_TRUE(copy.SaveAllBuild());
    EXPECT_EQ(NamesInFile(TaPath("game.build"), "BuildConfigs"),
              (std::vector<std::string>{"Android_Release", "Windows"}));
}

TEST_F(BuildFileTest, AutomaticNamesSkipTakenNamesAndNeverGoBack)
{
    CTaConfigurationManager set;
    // The counter belongs to the process, so this first number depends on the tests that ran
    // before. The names expected below are therefore computed from it.
    const TTaString<char> first = set.GenerateAutoNameBuild();
    ASSERT_TRUE(std::string(first.GetText()).rfind("NewConfig_", 0) == 0) << first.GetText();
    // 10 is the length of "NewConfig_". If the first name is NewConfig_005, then n is 5, 006 and
    // 007 are taken below, and the next two automatic names must be 008 and 009.
    const int n = std::atoi(first.GetText() + 10);
    char name[32];
    std::snprintf(name, sizeof(name), "NewConfig_%03d", n + 1);
    set.AddBuild(name);
    // Written in lower case on purpose: a taken name blocks the automatic one in any letter case.
    std::snprintf(name, sizeof(name), "newconfig_%03d", n + 2);
    set.AddBuild(name);
    std::snprintf(name, sizeof(name), "NewConfig_%03d", n + 3);
    EXPECT_EQ(set.GenerateAutoNameBuild(), name);
    // A name not taken up is not handed out again.
    std::snprintf(name, sizeof(name), "NewConfig_%03d", n + 4);
    EXPECT_EQ(set.GenerateAutoNameBuild(), name);

    const TTaString<char> distrib = set.GenerateAutoNameDistrib();
    // 11 is the length of "NewDistrib_".
    const int d = std::atoi(distrib.GetText() + 11);
    ASSERT_TRUE(std::string(distrib.GetText()).rfind("NewDistrib_", 0) == 0) << distrib.GetText();
    std::snprintf(name, sizeof(name), "NewDistrib_%03d", d + 1);
    set.AddDistrib(name);
    std::snprintf(name, sizeof(name), "NewDistrib_%03d", d + 2);
    EXPECT_EQ(set.GenerateAutoNameDistrib(), name);
}

// The counters belong to the process: this runs in a fresh one.
TEST(BuildFileAutoNames, FirstCallsOfAProcess)
{
    // This style runs the program again for the death test, so the child starts with fresh
    // counters. A plain fork would inherit the counters that earlier tests have advanced.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports its result through its exit code, 0 when all the names are right. With 001
    // and 002 taken, the builds get 003 and then 004; the distribution gets 002, which shows that
    // it has a counter of its own.
    EXPECT_EXIT(
        {
            CTaConfigurationManager set;
            set.AddBuild("NewConfig_001");
            set.AddBuild("NewConfig_002");
            set.AddDistrib("NewDistrib_001");
            const bool ok = set.GenerateAutoNameBuild() == "NewConfig_003" &&
                            set.GenerateAutoNameBuild() == "NewConfig_004" &&
                            set.GenerateAutoNameDistrib() == "NewDistrib_002";
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// One row of the completeness table: the values put into a build, how many times an architecture
// is added, and the exact message, which is empty for a complete build.
struct SBuildWellFormedCase
{
    const char* name;
    const char* platform;
    const char* api;
    const char* libraryPath;
    const char* headerPath;
    int architectures;
    const char* expected;
};

TEST(BuildFileWellFormed, BuildMessages)
{
    // The missing parts are reported in a fixed order: platform, name, Api, library, headers,
    // architecture. The architecture rule applies only to the exact spelling "Android", so the row
    // with "android" gives no message.
    const SBuildWellFormedCase cases[] = {
        {"Full", "Windows", "DX9", "l", "h", 0, ""},
        {"Droid", "Android", "OpenGLES2", "l", "h", 1, ""},
        {"Droid", "Android", "OpenGLES2", "l", "h", 0,
         "\"Droid\" warnings : \n\tAndroid requires at least one Achitecture !\n"},
        {"Lower", "android", "OpenGLES2", "l", "h", 0, ""},
        {"", "", "", "", "", 0,
         "\"\" warnings : \n\tMissing Platform !\n\tMissing Configuration Name !\n\tMissing Api !\n"
         "\tMissing TASDK Library Directory !\n\tMissing Headers Directory !\n"},
        {"NoLib", "PS4", "GNM", "", "h", 0, "\"NoLib\" warnings : \n\tMissing TASDK Library Directory !\n"},
        {"NoApi", "Android", "", "l", "", 0,
         "\"NoApi\" warnings : \n\tMissing Api !\n\tMissing Headers Directory !\n"
         "\tAndroid requires at least one Achitecture !\n"},
    };
    for (const SBuildWellFormedCase& c : cases)
    {
        CTaConfigurationBuild build;
        build.SetName(c.name);
        build.SetPlatform(c.platform);
        build.SetApi(c.api);
        build.SetLibraryPath(c.libraryPath);
        build.SetHeaderPath(c.headerPath);
        // Repeated architectures collapse, so a count above 1 would still give one entry; the
        // table needs only 0 and 1.
        for (int i = 0; i < c.architectures; ++i)
            build.AddArchitecture("x86");
        EXPECT_EQ(std::string(build.WellFormed().GetText()), c.expected) << c.name << " " << c.platform;
    }
}

TEST(BuildFileWellFormed, DistributionProjectAndSourceControlMessages)
{
    struct SCase
    {
        const char* name;
        const char* kind;
        const char* expected;
    };
    // The first row sets just a name and a kind and expects no message, so an empty account,
    // password or application number is not reported.
    const SCase distribCases[] = {
        {"Store", "Steam", ""},
        {"Store", "", "\"Store\" warnings : \n\tMissing Distribution !\n"},
        {"", "", "\"\" warnings : \n\tMissing Name !\n\tMissing Distribution !\n"},
    };
    for (const SCase& c : distribCases)
    {
        CTaConfigurationDistribution distrib;
        distrib.SetName(c.name);
        distrib.SetDistribution(c.kind);
        EXPECT_EQ(std::string(distrib.WellFormed().GetText()), c.expected) << c.name << "/" << c.kind;
    }

    // Reuses the same row type: name holds the project file and kind the CMakeLists path. These
    // records have no name of their own, so their messages start without one.
    const SCase projectCases[] = {
        {"a.project", "code", ""},
        {"", "code", "Warnings : \n\tMissing Project File Path !\n"},
        {"", "", "Warnings : \n\tMissing Project File Path !\n\tMissing CMakeLists Path !\n"},
    };
    for (const SCase& c : projectCases)
    {
        CTaConfigurationProject project;
        project.SetProjectFile(c.name);
        project.SetProjectCMakeLists(c.kind);
        EXPECT_EQ(std::string(project.WellFormed().GetText()), c.expected) << c.name << "/" << c.kind;
    }

    struct SSourceCase
    {
        const char* type;
        const char* url;
        const char* user;
        const char* password;
        const char* expected;
    };
    // A message names the missing field and never quotes a value, so a password cannot get into
    // it.
    const SSourceCase sourceCases[] = {
        {"Git", "u", "me", "pw-long", ""},
        {"", "u", "me", "pw-long", "Warnings : \n\tMissing Type !\n"},
        {"Git", "u", "me", "", "Warnings : \n\tMissing User Password !\n"},
        {"", "", "", "",
         "Warnings : \n\tMissing Type !\n\tMissing Url !\n\tMissing User Identifier !\n\tMissing User Password !\n"},
    };
    for (const SSourceCase& c : sourceCases)
    {
        CTaConfigurationSourceControl sourceControl;
        sourceControl.SetType(c.type);
        sourceControl.SetUrl(c.url);
        sourceControl.SetUserId(c.user);
        sourceControl.SetUserPwd(c.password);
        EXPECT_EQ(std::string(sourceControl.WellFormed().GetText()), c.expected) << c.expected;
    }
}

TEST_F(BuildFileTest, AllWellFormedJoinsTheMessagesInListOrder)
{
    WriteText("game.build", SAMPLE_BUILD_FILE);
    CTaConfigurationManager set;
    set.Initialize(Path("game.build").c_str());
    // Each record of the sample is complete, so the joined text is empty, without any heading.
    EXPECT_EQ(set.AllWellFormedBuild(), "");
    EXPECT_EQ(set.AllWellFormedDistrib(), "");
    // Records added by name have nothing else filled in, so B and C each report four missing parts
    // but not the name.
    set.AddBuild("B");
    set.AddDistrib("D");
    set.AddBuild("C");
    // Each message ends with a line break, so the texts are simply put one after another: B before
    // C, as they were added.
    EXPECT_EQ(std::string(set.AllWellFormedBuild().GetText()),
              "\"B\" warnings : \n\tMissing Platform !\n\tMissing Api !\n\tMissing TASDK Library Directory !\n"
              "\tMissing Headers Directory !\n"
              "\"C\" warnings : \n\tMissing Platform !\n\tMissing Api !\n\tMissing TASDK Library Directory !\n"
              "\tMissing Headers Directory !\n");
    EXPECT_EQ(std::string(set.AllWellFormedDistrib().GetText()), "\"D\" warnings : \n\tMissing Distribution !\n");
}

TEST(BuildFileDistribution, IsCompatibleWith)
{
    struct SCase
    {
        const char* kind;
        const char* platform;
        bool compatible;
    };
    // Only the exact kind "Steam" fits, and only with Windows, Linux or Mac. Both words are
    // compared with their letter case, so "steam" and "windows" fail.
    const SCase cases[] = {
        {"Steam", "Windows", true}, {"Steam", "Linux", true},    {"Steam", "Mac", true},
        {"Steam", "windows", false}, {"Steam", "Android", false}, {"Steam", "iOS", false},
        {"Steam", "", false},        {"steam", "Windows", false}, {"Itch", "Windows", false},
        {"", "Linux", false},
    };
    for (const SCase& c : cases)
    {
        CTaConfigurationDistribution distrib;
        distrib.SetDistribution(c.kind);
        EXPECT_EQ(distrib.IsCompatibleWith(c.platform), c.compatible) << c.kind << " / " << c.platform;
    }
}

TEST_F(BuildFileTest, DistributionsForAPlatform)
{
    WriteText("game.build", SAMPLE_BUILD_FILE);
    CTaConfigurationManager set;
    set.Initialize(Path("game.build").c_str());
    // The new distribution has no kind until the next line sets it, and without a kind it would
    // fit no platform.
    set.AddDistrib("Second Steam");
    set.GetDistrib(CTaIdentifier("Second Steam"))->SetDistribution("Steam");
    // Itch is left out because its kind does not fit Linux; the two others come in list order.
    EXPECT_EQ(ToStrings(set.GetListDistribForPlatform("Linux")),
              (std::vector<std::string>{"Steam Store", "Second Steam"}));
    EXPECT_TRUE(set.GetListDistribForPlatform("Android").IsEmpty());
}

// A build file whose contents are not XML is never read as empty: the set
// stays unloaded and every save is refused, so the file keeps every
// configuration it holds.
TEST_F(BuildFileTest, UnreadableFileIsNotLoadedAndNeverSavedOver)
{
    // The cut falls inside the opening tag of the first build. The project and source control
    // elements before it are complete, and yet nothing of them may be kept.
    const std::string damaged = std::string(SAMPLE_BUILD_FILE).substr(0, 400);
    WriteText("damaged.build", damaged);
    CTaConfigurationManager set;
    ::testing::internal::CaptureStderr();
    set.Initialize(Path("damaged.build").c_str());
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("Cannot load XML from file"), std::string::npos) << message;
    // The message must name the file, so that the user knows which one is damaged.
    EXPECT_NE(message.find(Path("damaged.build")), std::string::npos) << message;

    EXPECT_FALSE(set.IsLoaded());
    // The getters return null for a set that is not loaded, so callers have to check before using
    // the records.
    EXPECT_EQ(set.GetProject(), nullptr);
    EXPECT_EQ(set.GetSourceControl(), nullptr);
    EXPECT_TRUE(set.GetListBuild().IsEmpty());
    // A record can still be added in memory. It gives the saves below something to write, so they
    // must refuse because of the state of the set and not for lack of data.
    set.AddBuild("New");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(set.SaveAll());
    EXPECT_FALSE(set.SaveAllBuild());
    EXPECT_FALSE(set.SaveAllDistrib());
    EXPECT_FALSE(set.SaveCurrentBuild(CTaIdentifier("New")));
    EXPECT_FALSE(set.SaveCurrentDistrib(CTaIdentifier("New")));
    const std::string refusals = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(refusals.find("is not loaded"), std::string::npos) << refusals;
    // The damaged text must stay exactly as it was, so that it can still be repaired by hand.
    EXPECT_EQ(ReadText("damaged.build"), damaged);
    EXPECT_EQ(CountFilesBesides({"damaged.build"}), 0);
}

TEST_F(BuildFileTest, AFailedLoadForgetsAnEarlierOne)
{
    WriteText("game.build", SAMPLE_BUILD_FILE);
    CTaConfigurationManager set;
    set.Initialize(Path("game.build").c_str());
    ASSERT_EQ(set.GetListBuild().GetCount(), 3);
    // Replaces the good file with unclosed elements while the set still holds the three builds.
    WriteText("game.build", "<configurations><buildconfigs>");
    ::testing::internal::CaptureStderr();
    // Loads again from the path given to Initialize.
    set.LoadConfig();
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(set.IsLoaded());
    // The earlier records have to go. If they stayed, a later save could write them over a file
    // that was never read.
    EXPECT_TRUE(set.GetListBuild().IsEmpty());
    EXPECT_TRUE(set.GetListDistrib().IsEmpty());
    EXPECT_EQ(set.GetBuild(CTaIdentifier("Linux")), nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(set.SaveAll());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadText("game.build"), "<configurations><buildconfigs>");
}

TEST_F(BuildFileTest, APathThatCannotBeOpenedLeavesTheSetEmpty)
{
    fs::create_directories(m_root / "folder.build");
    // Two paths that can be neither read nor created as a file: one is a folder, the other lies in
    // a folder that does not exist.
    const std::string paths[] = {Path("folder.build"), Path("missing folder/game.build")};
    for (const std::string& path : paths)
    {
        CTaConfigurationManager set;
        ::testing::internal::CaptureStderr();
        set.Initialize(path.c_str());
        const std::string message = ::testing::internal::GetCapturedStderr();
        // Compared as a whole, so one line is printed for each path and nothing more.
        EXPECT_EQ(message, "Cannot open file " + path + "\n");
        EXPECT_FALSE(set.IsLoaded());
        EXPECT_EQ(set.GetProject(), nullptr);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(set.SaveAll());
        ::testing::internal::GetCapturedStderr();
    }
    // A failed Initialize must not create the parent folder on the way.
    EXPECT_FALSE(Exists("missing folder"));
}

// The passwords stay plain attributes of the format, the file is kept to its
// owner, and no message or child-process echo shows them.
TEST_F(BuildFileTest, PasswordsAreKeptButNeverShown)
{
    WriteText("game.build", SAMPLE_BUILD_FILE);
    // Starts with a file that the group and others can read, so that the mode check below proves a
    // real change.
    fs::permissions(m_root / "game.build", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                               fs::perms::others_read);
    CTaConfigurationManager set;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    set.Initialize(Path("game.build").c_str());
    // An incomplete build makes sure that the collected messages are not empty; otherwise the
    // search for passwords would prove little.
    set.AddBuild("Incomplete");
    std::string shown = set.AllWellFormedBuild().GetText();
    shown += set.AllWellFormedDistrib().GetText();
    shown += set.GetSourceControl()->WellFormed().GetText();
    EXPECT_TRUE(set.SaveAll());
    EXPECT_TRUE(set.SaveCurrentDistrib(CTaIdentifier("Steam Store")));
    // The captured streams cover loading and both saves, and they are joined to the completeness
    // messages for one search.
    shown += ::testing::internal::GetCapturedStdout();
    shown += ::testing::internal::GetCapturedStderr();
    // Searches for the part before the ampersand, which is the same in the decoded and in the
    // escaped form of the password.
    EXPECT_EQ(shown.find("Pa55-w0rd"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("St3am-s3cret"), std::string::npos) << shown;

    // After the saves the read rights of group and others are gone.
    EXPECT_EQ(Mode("game.build"), fs::perms::owner_read | fs::perms::owner_write);
    const std::string text = ReadText("game.build");
    // The passwords must be hidden in messages only: the file still needs them in full, escaped as
    // XML requires.
    EXPECT_NE(text.find("password=\"Pa55-w0rd&amp;&lt;x\""), std::string::npos) << text;
    EXPECT_NE(text.find("<steampassword value=\"St3am-s3cret\"/>"), std::string::npos) << text;

    // Any echo of a child process masks them.
    EXPECT_EQ(std::string(CTaProcess::MaskSecrets("git --password Pa55-w0rd&<x").GetText()), "git --password ****");
    // Nothing in this text marks the word as a secret, so the masking has to know the value
    // itself.
    EXPECT_EQ(std::string(CTaProcess::MaskSecrets("upload St3am-s3cret").GetText()), "upload ****");
}

} // namespace ta_build_config_test
