/*
 * Checks the tree of settings groups a project holds, from its structure to its XML form. Each
 * group publishes records that name its settings, give their types and locate them in the object;
 * writing, reading, lookup and resetting are all tested against those records. Write and Read
 * carry a group to XML text and back, so most tests set values, pass them through one of the two
 * and look at the result. A small group defined near the end adds a float, to show that numbers do
 * not depend on the process locale.
 */
#include "project/TaProjectSettings.h"
#include "project/TaProjectSettingsConsole.h"
#include "project/TaProjectSettingsDesktop.h"
#include "project/TaProjectSettingsGeneral.h"
#include "project/TaProjectSettingsMobile.h"

#include "TaProjectLocale.h"
#include "core/TaId.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ta_project_settings_test
{

// The tree printed as the project file holds it, under a "project_settings" element.
std::string Write(CTaProjectSettings& group)
{
    CTaScriptTree tree;
    // The group adds its own element below the root, so the printed text has project_settings
    // outside and, for example, general inside.
    group.SerializeTo(tree.CreateRootNode(TAID::GetSingleton()->project_settings), nullptr);
    TTaString<char> text;
    CTaScriptTreeSerializerXML().Dump(tree, text);
    return text.GetText();
}

// Reads an XML text (whose root is handed to SerializeFrom) into the group.
void Read(CTaProjectSettings& group, const char* xml)
{
    // The tree lives only as long as this call, so the group must hold its own values once reading
    // is done; the tests look at strings afterwards. A failed ASSERT leaves this helper but not
    // the calling test, which goes on with an unread group.
    CTaScriptTree tree;
    ASSERT_TRUE(CTaScriptTreeSerializerXML().Parse(tree, xml));
    EXPECT_TRUE(group.SerializeFrom(tree.GetRootNode()));
}

// Walks the groups depth first, a parent before its children, and fills both lists in step, so
// entry i of names and entry i of types describe the same group. It also checks that each group
// class derives directly from CTaProjectSettings, with no class in between.
void Collect(const CTaProjectSettings* group, std::vector<std::string>& names, std::vector<std::string>& types)
{
    names.push_back(group->GetIdentifier().GetName());
    types.push_back(group->GetRtti().GetName());
    EXPECT_EQ(group->GetRtti().GetParent(), &CTaProjectSettings::TYPE);
    for (int32_t i = 0; i < group->GetChildCount(); ++i)
        Collect(group->GetChild(i), names, types);
}

// Thirteen is the root, the desktop group with three children, the console group with four and the
// mobile group with two. Pairing identifiers with class names matters beyond this test: later ones
// find a group by identifier and cast it to its class without a check.
TEST(TaProjectSettings, TheRootBuildsThirteenGroupsInTreeOrder)
{
    CTaProjectSettingsGeneral general;
    std::vector<std::string> names, types;
    Collect(&general, names, types);
    EXPECT_EQ(names, (std::vector<std::string>{"general", "desktop", "windows", "linux", "mac", "console", "ps4",
                                               "ps3", "xboxone", "xbox360", "mobile", "android", "ios"}));
    EXPECT_EQ(types, (std::vector<std::string>{
                         "CTaProjectSettingsGeneral", "CTaProjectSettingsDesktop", "CTaProjectSettingsWindows",
                         "CTaProjectSettingsLinux", "CTaProjectSettingsMac", "CTaProjectSettingsConsole",
                         "CTaProjectSettingsPS4", "CTaProjectSettingsPS3", "CTaProjectSettingsXOne",
                         "CTaProjectSettingsX360", "CTaProjectSettingsMobile", "CTaProjectSettingsAndroid",
                         "CTaProjectSettingsIos"}));
    EXPECT_TRUE(general.GetRtti().IsDerived(CTaProjectSettings::TYPE));
}

TEST(TaProjectSettings, FindChildSearchesBelowTheGroupWithoutRegardToCase)
{
    CTaProjectSettingsGeneral general;
    // The search goes deeper than direct children: ios sits two levels down, below mobile. The
    // spellings that follow must lead to the same object, since identifiers compare without regard
    // to case.
    CTaProjectSettings* ios = general.FindChild(CTaIdentifier("iOS"));
    ASSERT_NE(ios, nullptr);
    EXPECT_TRUE(ios->GetRtti().IsExactly(CTaProjectSettingsIos::TYPE));
    EXPECT_EQ(general.FindChild(CTaIdentifier("IOS")), ios);
    EXPECT_EQ(general.FindChild(CTaIdentifier("ios")), ios);
    EXPECT_EQ(general.FindChild(CTaIdentifier("General")), nullptr); // the group itself is not searched
    EXPECT_EQ(general.FindChild(CTaIdentifier("Switch")), nullptr);
    CTaProjectSettings* console = general.FindChild(CTaIdentifier("console"));
    ASSERT_NE(console, nullptr);
    EXPECT_NE(console->FindChild(CTaIdentifier("xbox360")), nullptr);
    EXPECT_EQ(console->FindChild(CTaIdentifier("android")), nullptr); // a sibling's child
}

TEST(TaProjectSettings, SettingsArePublishedInWritingOrderWithTheirTypes)
{
    struct SExpected
    {
        const char* key;
        CTaReflectionInformation::EType type;
    };
    // The order of this table is the order in which the settings are written to the file, so
    // moving a record changes the saved text. Keys are in lower case because that is how an
    // identifier gives back its name.
    const SExpected general[] = {
        {"generalname", CTaReflectionInformation::e_string},
        {"generalgeneric", CTaReflectionInformation::e_string},
        {"generaltmp", CTaReflectionInformation::e_string},
        {"generalicon", CTaReflectionInformation::e_string},
        {"generalsplashscreen", CTaReflectionInformation::e_string},
        {"generalmajor", CTaReflectionInformation::e_int},
        {"generalminor", CTaReflectionInformation::e_int},
        {"english", CTaReflectionInformation::e_bool},
        {"french", CTaReflectionInformation::e_bool},
        {"spanish", CTaReflectionInformation::e_bool},
        {"german", CTaReflectionInformation::e_bool},
        {"italian", CTaReflectionInformation::e_bool},
        {"generalnetworking", CTaReflectionInformation::e_bool},
        {"generalrecording", CTaReflectionInformation::e_bool},
        {"generallocalmultiplayer", CTaReflectionInformation::e_bool},
    };
    CTaProjectSettingsGeneral root;
    const CTaArray<CTaReflectionInformation>& records = root.GetReflectionInformationArray();
    // Stops the test on a wrong count, since the loop below uses the record index on the 15
    // entries of the table.
    ASSERT_EQ(records.GetCount(), 15);
    for (int32_t i = 0; i < records.GetCount(); ++i)
    {
        EXPECT_STREQ(records[i].GetIdentifier().GetName(), general[i].key);
        EXPECT_EQ(records[i].GetType(), general[i].type);
    }
    // Built once per class.
    EXPECT_EQ(&records, &CTaProjectSettingsGeneral().GetReflectionInformationArray());

    CTaProjectSettings* android = root.FindChild(CTaIdentifier("Android"));
    const CTaArray<CTaReflectionInformation>& androidRecords = android->GetReflectionInformationArray();
    // Must be an assertion that ends the test, because record 4 is read below.
    ASSERT_EQ(androidRecords.GetCount(), 5);
    EXPECT_STREQ(androidRecords[0].GetIdentifier().GetName(), "androidsdkid");
    EXPECT_EQ(androidRecords[0].GetType(), CTaReflectionInformation::e_int);
    EXPECT_STREQ(androidRecords[4].GetIdentifier().GetName(), "androidkeyaliaspwd");
    EXPECT_EQ(root.FindChild(CTaIdentifier("Desktop"))->GetReflectionInformationArray().GetCount(), 2);
    EXPECT_EQ(root.FindChild(CTaIdentifier("Console"))->GetReflectionInformationArray().GetCount(), 2);
    EXPECT_EQ(root.FindChild(CTaIdentifier("Mobile"))->GetReflectionInformationArray().GetCount(), 2);
    // A group may publish nothing of its own and still be part of the tree; it is then written as
    // an empty element.
    EXPECT_EQ(root.FindChild(CTaIdentifier("Windows"))->GetReflectionInformationArray().GetCount(), 0);
}

TEST(TaProjectSettings, FindReflectionInformationLooksAtTheGroupsOwnSettingsOnly)
{
    CTaProjectSettingsGeneral general;
    CTaReflectionInformation record;
    ASSERT_TRUE(general.FindReflectionInformation(CTaIdentifier("GENERALTMP"), record));
    EXPECT_EQ(record.GetType(), CTaReflectionInformation::e_string);
    general.SetstrProjectTempDirectory("Cooking");
    // The record was fetched before the value was set and still sees it: it describes where the
    // setting lies and reads from the object passed in, instead of holding a value.
    EXPECT_STREQ(record.GetValueString(&general).GetText(), "Cooking");

    CTaReflectionInformation untouched;
    // The setting exists one level down, in the desktop group, but the lookup does not descend as
    // FindChild does. On failure the caller's record is left as it was; the same lookup on the
    // desktop group then fills it.
    EXPECT_FALSE(general.FindReflectionInformation(CTaIdentifier("desktopWidth"), untouched));
    EXPECT_FALSE(untouched.GetIdentifier() == CTaIdentifier("desktopWidth"));
    EXPECT_TRUE(general.FindChild(CTaIdentifier("desktop"))->FindReflectionInformation(CTaIdentifier("desktopWidth"),
                                                                                       untouched));
}

// A group writes its own settings first and then its children. Empty strings and zeros are
// written, false booleans are not: the root publishes 15 settings, yet 7 appear here, because the
// other 8 are booleans. The two settings each of console and mobile are missing for the same
// reason.
TEST(TaProjectSettings, AFreshTreeWritesEveryGroupAndNoFalseBoolean)
{
    CTaProjectSettingsGeneral general;
    const std::string expected = "<project_settings>\n"
                                 "    <general>\n"
                                 "        <setting name=\"generalname\" value=\"\"/>\n"
                                 "        <setting name=\"generalgeneric\" value=\"\"/>\n"
                                 "        <setting name=\"generaltmp\" value=\"\"/>\n"
                                 "        <setting name=\"generalicon\" value=\"\"/>\n"
                                 "        <setting name=\"generalsplashscreen\" value=\"\"/>\n"
                                 "        <setting name=\"generalmajor\" value=\"0\"/>\n"
                                 "        <setting name=\"generalminor\" value=\"0\"/>\n"
                                 "        <desktop>\n"
                                 "            <setting name=\"desktopwidth\" value=\"0\"/>\n"
                                 "            <setting name=\"desktopheight\" value=\"0\"/>\n"
                                 "            <windows/>\n"
                                 "            <linux/>\n"
                                 "            <mac/>\n"
                                 "        </desktop>\n"
                                 "        <console>\n"
                                 "            <ps4/>\n"
                                 "            <ps3/>\n"
                                 "            <xboxone/>\n"
                                 "            <xbox360/>\n"
                                 "        </console>\n"
                                 "        <mobile>\n"
                                 "            <android>\n"
                                 "                <setting name=\"androidsdkid\" value=\"0\"/>\n"
                                 "                <setting name=\"androidkeystore\" value=\"\"/>\n"
                                 "                <setting name=\"androidkeystorepwd\" value=\"\"/>\n"
                                 "                <setting name=\"androidkeyalias\" value=\"\"/>\n"
                                 "                <setting name=\"androidkeyaliaspwd\" value=\"\"/>\n"
                                 "            </android>\n"
                                 "            <ios/>\n"
                                 "        </mobile>\n"
                                 "    </general>\n"
                                 "</project_settings>\n";
    EXPECT_EQ(Write(general), expected);
}

TEST(TaProjectSettings, ABooleanSetToFalseIsNotWrittenAndReadsBackFalse)
{
    CTaProjectSettingsGeneral general;
    general.SetbEnglish(true);
    general.SetbItalian(true);
    std::string text = Write(general);
    EXPECT_NE(text.find("<setting name=\"english\" value=\"1\"/>"), std::string::npos);
    EXPECT_NE(text.find("<setting name=\"italian\" value=\"1\"/>"), std::string::npos);

    general.SetbEnglish(false);
    text = Write(general);
    // Searching for the bare key shows that the whole setting is gone, not just that its value
    // changed.
    EXPECT_EQ(text.find("english"), std::string::npos);

    CTaProjectSettingsGeneral reread;
    reread.SetbEnglish(true); // a setting absent from the file keeps its value...
    // Leaving out false has a consequence for readers: loading into a group already in use cannot
    // turn a boolean off. Start from a fresh or initialized group to get exactly what the file
    // says.
    Read(reread, text.c_str());
    EXPECT_TRUE(reread.GetbEnglish());
    CTaProjectSettingsGeneral fresh; // ...which after construction is false
    Read(fresh, text.c_str());
    EXPECT_FALSE(fresh.GetbEnglish());
    EXPECT_TRUE(fresh.GetbItalian());
}

// Two rules are at work. A group is found by its element's name, even when that element sits under
// the wrong parent, and a key counts only inside the element of the group that publishes it.
// Unknown keys, settings without a name and unknown elements are passed over without failing the
// read.
TEST(TaProjectSettings, ReadingFindsEachGroupByItsElementAndKeysOnlyInTheirOwnGroup)
{
    CTaProjectSettingsGeneral general;
    Read(general, "<project_settings>"
                  "  <GENERAL>"
                  "    <setting name='generalName' value='Demo'/>"
                  "    <setting name='desktopWidth' value='640'/>" // a desktop key in the general element
                  "    <setting name='unknownKey' value='1'/>"
                  "    <setting value='nameless'/>"
                  "    <Desktop><setting name='DESKTOPHEIGHT' value='720'/><Linux/></Desktop>"
                  "    <nowhere><setting name='generalName' value='Lost'/><android/></nowhere>"
                  "    <android><setting name='androidSdkId' value='21'/></android>" // not below mobile: found anyway
                  "    <console><setting name='console720p' value='true'/>"
                  "             <setting name='console1080p' value='yes'/></console>"
                  "  </GENERAL>"
                  "</project_settings>");
    // The second generalName comes later in the text but lies in an unknown element, so it does
    // not replace Demo.
    EXPECT_STREQ(general.GetstrProjectName().GetText(), "Demo");
    auto* desktop = static_cast<CTaProjectSettingsDesktop*>(general.FindChild(CTaIdentifier("desktop")));
    // The width of 640 stood in the general element, which does not publish that key, so it is
    // dropped and not passed down to desktop. The height stood in the right element and arrives.
    EXPECT_EQ(desktop->GetiWidth(), 0);
    EXPECT_EQ(desktop->GetiHeight(), 720);
    auto* android = static_cast<CTaProjectSettingsAndroid*>(general.FindChild(CTaIdentifier("android")));
    EXPECT_EQ(android->GetandroidSdkVersion(), 21);
    auto* console = static_cast<CTaProjectSettingsConsole*>(general.FindChild(CTaIdentifier("console")));
    // The word true is accepted for a boolean while yes counts as false, without an error.
    EXPECT_TRUE(console->Getb720p());
    EXPECT_FALSE(console->Getb1080p());
}

TEST(TaProjectSettings, ValuesReadByTheSettingsType)
{
    CTaProjectSettingsGeneral general;
    // These three start away from their defaults so that the read has something to overwrite. A
    // setting that is present without a value resets its field, unlike one that is absent
    // altogether, which leaves it alone.
    general.SetstrIconPath("old.tga");
    general.SetbFrench(true);
    general.SetiVErsionMinor(9);
    // Here the root is the group's own element, whereas other tests wrap it in project_settings;
    // SerializeFrom has to find the group either way.
    Read(general, "<general>"
                  "  <setting name='generalMajor' value='12abc'/>" // the integer parse's result
                  "  <setting name='generalMinor'/>"               // absent value: 0
                  "  <setting name='generalIcon'/>"                // absent value: empty
                  "  <setting name='French'/>"                     // absent value: false
                  "  <setting name='German' value='1'/>"
                  "  <setting name='Spanish' value='TRUE'/>"       // only '1' and 'true'
                  "  <setting name='generalSplashscreen' value=' spaced &amp; kept '/>"
                  "</general>");
    // The integer parse takes the leading digits and stops at the first letter, so 12abc gives 12
    // and is not refused.
    EXPECT_EQ(general.GetiVErsionMajor(), 12);
    EXPECT_EQ(general.GetiVErsionMinor(), 0);
    EXPECT_TRUE(general.GetstrIconPath().IsEmpty());
    EXPECT_FALSE(general.GetbFrench());
    EXPECT_TRUE(general.GetbGerman());
    // Unlike the keys, the values are case-sensitive: TRUE in capitals reads as false.
    EXPECT_FALSE(general.GetbSpanish());
    // The entity is decoded to a plain ampersand, and the spaces at both ends are kept.
    EXPECT_STREQ(general.GetstrSplashscreenPath().GetText(), " spaced & kept ");
}

// Strings become empty, numbers 0 and booleans false, but the child groups are not visited: the
// desktop width stays 1280. Resetting a whole tree therefore takes a call on each group.
TEST(TaProjectSettings, InitializeResetsTheGroupsOwnSettingsOnly)
{
    CTaProjectSettingsGeneral general;
    general.SetstrProjectName("Demo");
    general.SetiVErsionMajor(3);
    general.SetbLocalMultiplayer(true);
    auto* desktop = static_cast<CTaProjectSettingsDesktop*>(general.FindChild(CTaIdentifier("desktop")));
    desktop->SetiWidth(1280);
    general.Initialize();
    EXPECT_TRUE(general.GetstrProjectName().IsEmpty());
    EXPECT_EQ(general.GetiVErsionMajor(), 0);
    EXPECT_FALSE(general.GetbLocalMultiplayer());
    EXPECT_EQ(desktop->GetiWidth(), 1280);
}

// Both password keys must be recognised in whatever case they are spelt. The key store and alias
// settings have nearly the same names and must not be caught with them.
TEST(TaProjectSettings, PasswordSettingsAreKnown)
{
    EXPECT_TRUE(CTaProjectSettings::IsPasswordSetting(CTaIdentifier("androidKeyStorePwd")));
    EXPECT_TRUE(CTaProjectSettings::IsPasswordSetting(CTaIdentifier("ANDROIDKEYALIASPWD")));
    EXPECT_FALSE(CTaProjectSettings::IsPasswordSetting(CTaIdentifier("androidKeyStore")));
    EXPECT_FALSE(CTaProjectSettings::IsPasswordSetting(CTaIdentifier("androidKeyAlias")));
}

// A group with a float and an integer, to show how numbers travel through
// the file whatever the process locale.
class CTaTestNumberSettings : public CTaProjectSettings
{
public:
    // Initialize has to run here and not in the base constructor. The members are set to their
    // sevens before this body starts, and virtual calls reach this class's records only once the
    // base part is complete.
    CTaTestNumberSettings() : CTaProjectSettings(CTaIdentifier("numbers")) { Initialize(); }
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override
    {
        // The lambda runs on the first call alone, and all objects of the class share the result.
        // That works because the records hold offsets into an object and not addresses. It needs
        // this to call the base version, whose records come first.
        static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
            CTaArray<CTaReflectionInformation> records = CTaProjectSettings::GetReflectionInformationArray();
            // Settings are written in the order they are added. The key is given in mixed case but
            // appears in the file as testscale.
            AddSetting(records, "testScale", CTaReflectionInformation::e_float,
                       TA_REFLECTION_OFFSET(CTaTestNumberSettings, m_fScale));
            AddSetting(records, "testCount", CTaReflectionInformation::e_int,
                       TA_REFLECTION_OFFSET(CTaTestNumberSettings, m_iCount));
            AddSetting(records, "testTitle", CTaReflectionInformation::e_string_editable,
                       TA_REFLECTION_OFFSET(CTaTestNumberSettings, m_strTitle));
            return records;
        }();
        return s_aRecords;
    }

    // The sevens differ from what a reset leaves behind, so the test can tell that Initialize
    // really touched all three members.
    float m_fScale = 7.0f;
    int32_t m_iCount = 7;
    TTaString<char> m_strTitle = "seven";
};

TEST(TaProjectSettings, FloatsAndIntegersAreWrittenAndReadTheSameUnderACommaLocale)
{
    CTaTestNumberSettings settings;
    EXPECT_EQ(settings.m_fScale, 0.0f); // Initialize resets every type
    EXPECT_EQ(settings.m_iCount, 0);
    EXPECT_TRUE(settings.m_strTitle.IsEmpty());

    ta_project_test::CScopedCommaLocale locale;
    // Fails instead of passing quietly when the locale is not installed, since without a decimal
    // comma the checks below would prove nothing.
    ASSERT_TRUE(locale.IsActive()) << "a comma-decimal locale (de_DE.UTF-8) is needed: run scripts/install-deps.sh";
    // Formatting that followed the locale would give 1234,500000 here; the file must have a point
    // and no digit grouping. The value is exact in binary, so the six decimals show no rounding.
    settings.m_fScale = 1234.5f;
    settings.m_iCount = -1234567;
    settings.m_strTitle = "T";
    EXPECT_EQ(Write(settings), "<project_settings>\n"
                               "    <numbers>\n"
                               "        <setting name=\"testscale\" value=\"1234.500000\"/>\n"
                               "        <setting name=\"testcount\" value=\"-1234567\"/>\n"
                               "        <setting name=\"testtitle\" value=\"T\"/>\n"
                               "    </numbers>\n"
                               "</project_settings>\n");
    CTaTestNumberSettings reread;
    // A parse that followed the locale would stop at the point and give 2 instead of 2.25. Writing
    // and reading are checked separately, so two matching mistakes cannot cancel out.
    Read(reread, "<numbers><setting name='testScale' value='2.25'/><setting name='testCount' value='-42'/></numbers>");
    EXPECT_EQ(reread.m_fScale, 2.25f);
    EXPECT_EQ(reread.m_iCount, -42);
}

} // namespace ta_project_settings_test
