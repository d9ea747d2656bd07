// The Android packager through the real TaGamePackager, started from a tools
// folder of the test's own (beside it the engine's Java sources "Android"),
// with a fake SDK project tool and a fake Ant that log their arguments and
// the files they are handed; the fake project tool writes the skeleton the
// real one makes. The icons are made by the real convert, and Debian's Ant
// runs once on a build.xml of the test's own.
#include "TaBuildToolsTestSupport.h"

#include "TaPackagers/TaPackagerAndroid.h"

#include <tinyxml.h>

namespace ta_packager_android_test
{

using namespace ta_build_tools_test;

// The fake project tool: logs "--- run" and its arguments, one a line, to
// tool-log.txt; "create" writes the skeleton of an SDK project at --path.
std::string FakeProjectTool(const fs::path& log)
{
    return "#!/bin/sh\n"
           "log='" + (log / "tool-log.txt").string() + "'\n"
           "echo '--- run' >> \"$log\"\n"
           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n"
           "path=; prev=\n"
           "for a in \"$@\"; do [ \"$prev\" = --path ] && path=$a; prev=$a; done\n"
           "if [ \"$1\" = create ]; then\n"
           "  mkdir -p \"$path/res/layout\" \"$path/res/values\" \"$path/libs\" \"$path/src/com/example/demo\"\n"
           "  echo '<project name=\"TheActivity\" default=\"help\"/>' > \"$path/build.xml\"\n"
           "  cat > \"$path/AndroidManifest.xml\" <<'EOF'\n"
           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\"\n"
           "      package=\"com.example.demo\" android:versionCode=\"1\" android:versionName=\"1.0\">\n"
           "    <application android:label=\"@string/app_name\" android:icon=\"@drawable/ic_launcher\">\n"
           "        <activity android:name=\"TheActivity\" android:label=\"@string/app_name\">\n"
           "            <intent-filter>\n"
           "                <action android:name=\"android.intent.action.MAIN\" />\n"
           "                <category android:name=\"android.intent.category.LAUNCHER\" />\n"
           "            </intent-filter>\n"
           "        </activity>\n"
           "    </application>\n"
           "</manifest>\n"
           "EOF\n"
           "  printf '<?xml version=\"1.0\" encoding=\"utf-8\"?>\\n<resources>\\n"
           "    <string name=\"app_name\">TheActivity</string>\\n</resources>\\n' > \"$path/res/values/strings.xml\"\n"
           "  echo '<LinearLayout/>' > \"$path/res/layout/main.xml\"\n"
           "  echo 'class TheActivity {}' > \"$path/src/com/example/demo/TheActivity.java\"\n"
           "fi\n"
           "echo 'project tool output'\n"
           "exit 0\n";
}

// The fake Ant: logs its arguments to ant-log.txt, copies a -propertyfile
// to ant-properties.txt with its mode and folder in ant-properties-info.txt,
// and exits with the number in ant-exit.txt (0 without it).
std::string FakeAnt(const fs::path& log)
{
    const std::string root = log.string();
    return "#!/bin/sh\n"
           ": > '" + root + "/ant-log.txt'\n"
           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + root + "/ant-log.txt'; done\n"
           "prev=\n"
           "for a in \"$@\"; do\n"
           "  if [ \"$prev\" = -propertyfile ]; then\n"
           "    cp \"$a\" '" + root + "/ant-properties.txt'\n"
           "    { stat -c %a \"$a\"; dirname \"$a\"; } > '" + root + "/ant-properties-info.txt'\n"
           "  fi\n"
           "  prev=$a\n"
           "done\n"
           "echo 'ant output'\n"
           "[ -f '" + root + "/ant-exit.txt' ] && exit $(cat '" + root + "/ant-exit.txt')\n"
           "exit 0\n";
}

void WriteExecutable(const fs::path& path, const std::string& text)
{
    ta_test_support::WriteFileText(path, text);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

class PackagerAndroidTest : public PackagerTest
{
protected:
    void SetUp() override
    {
        PackagerTest::SetUp();
        m_tools = m_root / "sdk tools" / "bin";
        fs::create_directories(m_tools);
        std::error_code error;
        fs::create_hard_link(ToolPath("TaGamePackager"), m_tools / "TaGamePackager", error);
        if (error)
            fs::copy_file(ToolPath("TaGamePackager"), m_tools / "TaGamePackager");
        ta_test_support::WriteFileText(m_root / "sdk tools" / "Android" / "src" / "com" / "talvo" / "sdk" /
                                           "TheActivity.java",
                                       "package com.talvo.sdk;\n");
        m_sdk = m_root / "android sdk";
        m_ant = m_root / "ant home";
        WriteExecutable(m_sdk / "tools" / "android", FakeProjectTool(m_root));
        WriteExecutable(m_ant / "bin" / "ant", FakeAnt(m_root));
        m_private = m_root / "private tmp";
        fs::create_directories(m_private);
        m_build = Compiled("Android") / "Droid";
        WriteBuildFile({{"Droid", "Android", "", "OpenGLES2"}});
        WriteIcon("logo.png");
        WriteText("My Game/splash.png", "splash image");
        WriteAndroidProject({});
    }

    // A complete project named "My Great Game" with these Android settings.
    void WriteAndroidProject(const Settings& android, bool withSplash = true) const
    {
        std::string text = "<project project_version=\"1.1\">\n<project_settings>\n<general>\n";
        for (const auto& setting : DefaultSettings())
        {
            if (setting.first == "generalSplashScreen" && !withSplash)
                continue;
            const std::string value = setting.first == "generalName" ? "My Great Game" : setting.second;
            text += "<setting name=\"" + setting.first + "\" value=\"" + value + "\"/>\n";
        }
        text += "<mobile>\n<android>\n";
        for (const auto& setting : android)
            text += "<setting name=\"" + setting.first + "\" value=\"" + setting.second + "\"/>\n";
        text += "</android>\n</mobile>\n</general>\n</project_settings>\n</project>\n";
        ta_test_support::WriteFileText(m_project / "game.project", text);
    }

    // Runs the packager of the test's tools folder with the test's SDK, Ant
    // and private temporary folder.
    SToolRun Android(const std::vector<std::string>& arguments, bool withSdk = true, bool withAnt = true) const
    {
        ta_test_support::CScopedEnvironment sdk("ANDROID_SDK_ROOT", withSdk ? m_sdk.c_str() : nullptr);
        ta_test_support::CScopedEnvironment ant("ANT_HOME", withAnt ? m_ant.c_str() : nullptr);
        ta_test_support::CScopedEnvironment temporary("TMPDIR", m_private.c_str());
        ta_tools_test::CurrentFolder here(m_root);
        return RunProgram((m_tools / "TaGamePackager").string(), arguments);
    }

    // The arguments of each run of the fake project tool.
    std::vector<std::vector<std::string>> ToolRuns() const
    {
        std::vector<std::vector<std::string>> runs;
        for (const std::string& line : Lines(ReadText("tool-log.txt")))
        {
            if (line == "--- run")
                runs.emplace_back();
            else if (!runs.empty())
                runs.back().push_back(line);
        }
        return runs;
    }

    fs::path m_tools;
    fs::path m_sdk;
    fs::path m_ant;
    fs::path m_private;
    fs::path m_build;
};

// The child elements of a TinyXML node with that name.
std::vector<TiXmlElement*> Children(TiXmlNode* parent, const char* name)
{
    std::vector<TiXmlElement*> found;
    for (TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr; child;
         child = child->NextSiblingElement(name))
        found.push_back(child);
    return found;
}

std::string Attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "(none)";
}

TEST_F(PackagerAndroidTest, InitializeFailuresGive252)
{
    struct SCase
    {
        const char* Name;
        bool Sdk;
        bool Ant;
        bool Sources;
        bool Splash;
        std::string Message;
    };
    const std::string sources = (m_root / "sdk tools" / "bin" / ".." / "Android").string();
    const std::vector<SCase> cases = {
        {"no ANDROID_SDK_ROOT", false, true, true, true, "ANDROID_SDK_ROOT not defined !\n"},
        {"no ANT_HOME", true, false, true, true, "ANT_HOME not defined !\n"},
        {"no Android sources", true, true, false, true, "Cant find Android sources at " + sources + "\n"},
        {"no splash screen", true, true, true, false, "No splashscreen !\nFailed to initialize general parameters !\n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        WriteAndroidProject({}, c.Splash);
        if (!c.Sources)
            fs::rename(m_root / "sdk tools" / "Android", m_root / "sdk tools" / "Elsewhere");
        const SToolRun run = Android({"--configure", "game.build", "Droid"}, c.Sdk, c.Ant);
        if (!c.Sources)
            fs::rename(m_root / "sdk tools" / "Elsewhere", m_root / "sdk tools" / "Android");
        EXPECT_EQ(run.ExitCode, ShellExitCode(-4));
        EXPECT_NE(run.Err.find(c.Message + "Failed initializing Packager.\n"), std::string::npos) << run.Err;
        EXPECT_FALSE(Exists("tool-log.txt"));
    }
}

TEST_F(PackagerAndroidTest, TargetLevelSettings)
{
    const std::vector<std::pair<Settings, std::string>> cases = {
        {{}, "android-19"},
        {{{"androidsdkid", "12"}}, "android-19"},
        {{{"androidsdkid", "21"}}, "android-21"},
        {{{"androidSdkId", "21"}}, "android-19"},
        {{{"androidsdkid", "23"}, {"androidsdkid", "20"}}, "android-23"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.second);
        WriteAndroidProject(c.first);
        fs::remove_all(m_build);
        fs::remove(m_root / "tool-log.txt");
        const SToolRun run = Android({"--configure", "game.build", "Droid"});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        ASSERT_EQ(ToolRuns().size(), 1u);
        EXPECT_EQ(ToolRuns()[0][3], c.second);
        TiXmlDocument manifest;
        ASSERT_TRUE(manifest.LoadFile((m_build / "AndroidManifest.xml").string()));
        EXPECT_EQ(Attribute(manifest.RootElement()->FirstChildElement("uses-sdk"), "android:targetSdkVersion"),
                  c.second.substr(8));
    }
}

TEST_F(PackagerAndroidTest, FirstConfigureCreatesTheProject)
{
    const SToolRun run = Android({"--configure", "game.build", "Droid"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::vector<std::string>> runs = ToolRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"create", "project", "--target", "android-19", "--name",
                                                 "MyGreat Game", "--path", m_build.string(), "--activity",
                                                 "TheActivity", "--package", "com.example.demo"}));
    EXPECT_NE(run.Out.find("#Info: Android Project created.\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("#Info: Android Manifest updated.\n"), std::string::npos) << run.Out;

    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile((m_build / "AndroidManifest.xml").string()));
    TiXmlElement* root = document.RootElement();
    EXPECT_EQ(Attribute(root, "xmlns:android"), "http://schemas.android.com/apk/res/android");
    EXPECT_EQ(Attribute(root, "package"), "com.example.demo");
    EXPECT_EQ(Attribute(root, "android:versionCode"), "1");
    EXPECT_EQ(Attribute(root, "android:versionName"), "2.7");
    EXPECT_EQ(Attribute(root, "android:installLocation"), "auto");
    ASSERT_EQ(Children(root, "uses-sdk").size(), 1u);
    EXPECT_EQ(Attribute(Children(root, "uses-sdk")[0], "android:minSdkVersion"), "9");
    ASSERT_EQ(Children(root, "uses-feature").size(), 1u);
    EXPECT_EQ(Attribute(Children(root, "uses-feature")[0], "android:glEsVersion"), "0x00020000");
    ASSERT_EQ(Children(root, "application").size(), 1u);
    TiXmlElement* application = Children(root, "application")[0];
    EXPECT_EQ(Attribute(application, "android:allowBackup"), "false");
    EXPECT_EQ(Attribute(application, "android:hardwareAccelerated"), "false");
    EXPECT_EQ(Attribute(application, "android:icon"), "@drawable/ic_launcher");
    EXPECT_EQ(Attribute(application, "android:label"), "@string/app_name");
    // The tool's own activity is gone; the game's stands alone.
    ASSERT_EQ(Children(application, "activity").size(), 1u);
    TiXmlElement* activity = Children(application, "activity")[0];
    EXPECT_EQ(Attribute(activity, "android:name"), "com.talvo.sdk.TheActivity");
    EXPECT_EQ(Attribute(activity, "android:launchMode"), "singleTask");
    EXPECT_EQ(Attribute(activity, "android:screenOrientation"), "sensorLandscape");
    EXPECT_EQ(Attribute(activity, "android:configChanges"), "keyboardHidden|screenSize");
    EXPECT_EQ(Attribute(activity, "android:label"), "@string/app_name");
    ASSERT_EQ(Children(activity, "intent-filter").size(), 1u);
    TiXmlElement* filter = Children(activity, "intent-filter")[0];
    ASSERT_EQ(Children(filter, "action").size(), 1u);
    EXPECT_EQ(Attribute(Children(filter, "action")[0], "android:name"), "android.intent.action.MAIN");
    ASSERT_EQ(Children(filter, "category").size(), 2u);
    EXPECT_EQ(Attribute(Children(filter, "category")[0], "android:name"), "android.intent.category.LAUNCHER");
    EXPECT_EQ(Attribute(Children(filter, "category")[1], "android:name"), "tv.ouya.intent.category.GAME");

    // One app_name, the name with its first blank removed.
    TiXmlDocument strings;
    ASSERT_TRUE(strings.LoadFile((m_build / "res" / "values" / "strings.xml").string()));
    const std::vector<TiXmlElement*> names = Children(strings.RootElement(), "string");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(Attribute(names[0], "name"), "app_name");
    EXPECT_STREQ(names[0]->GetText(), "MyGreat Game");

    // The layout (CR LF) and the splash screen beside it.
    const std::string layout = ReadText("My Game/Cooking/Android/Droid/res/layout/main.xml");
    EXPECT_EQ(layout.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RelativeLayout\r\n", 0), 0u) << layout;
    EXPECT_NE(layout.find("\t\tandroid:src=\"@drawable/splash\" />\r\n</RelativeLayout>\r\n"), std::string::npos);
    EXPECT_EQ(CountOf(layout, "\n"), CountOf(layout, "\r\n"));
    EXPECT_EQ(CountOf(layout, "\r\n"), 21);
    EXPECT_EQ(ReadText("My Game/Cooking/Android/Droid/res/drawable/splash.png"), "splash image");

    // Six launcher icons of the density sizes.
    const std::string identify = TaFindProgramOnPath("identify").GetText();
    ASSERT_FALSE(identify.empty()) << "ImageMagick's identify is not on PATH";
    const std::vector<std::pair<std::string, std::string>> icons = {
        {"drawable-ldpi", "36x36"},   {"drawable-mdpi", "48x48"},     {"drawable-hdpi", "72x72"},
        {"drawable-xhdpi", "96x96"}, {"drawable-xxhdpi", "144x144"}, {"drawable-xxxhdpi", "192x192"},
    };
    for (const auto& icon : icons)
    {
        const SToolRun image =
            RunProgram(identify, {"-format", "%m %wx%h", (m_build / "res" / icon.first / "ic_launcher.png").string()});
        EXPECT_EQ(image.Out, "PNG " + icon.second) << icon.first << image.Err;
    }

    // The tool's Java sources are gone, the folder stays.
    EXPECT_TRUE(fs::is_directory(m_build / "src"));
    EXPECT_TRUE(fs::is_empty(m_build / "src"));
    // Without signing settings ant.properties is not written.
    EXPECT_FALSE(fs::exists(m_build / "ant.properties"));
}

TEST_F(PackagerAndroidTest, SecondConfigureUpdatesAndAddsNothingTwice)
{
    ASSERT_EQ(Android({"--configure", "game.build", "Droid"}).ExitCode, 0);
    // Comments among the children, and the game category gone.
    std::string manifest = ReadText("My Game/Cooking/Android/Droid/AndroidManifest.xml");
    auto insertAfter = [&manifest](const std::string& tag, const std::string& text) {
        const size_t at = manifest.find(tag);
        ASSERT_NE(at, std::string::npos) << tag;
        manifest.insert(manifest.find('>', at) + 1, text);
    };
    insertAfter("<manifest", "<!-- first -->");
    insertAfter("<application", "<!-- first -->");
    insertAfter("<activity", "<!-- first -->");
    insertAfter("<intent-filter", "<!-- first -->");
    const size_t game = manifest.find("<category android:name=\"tv.ouya.intent.category.GAME\" />");
    ASSERT_NE(game, std::string::npos) << manifest;
    manifest.erase(game, std::string("<category android:name=\"tv.ouya.intent.category.GAME\" />").size());
    WriteText("My Game/Cooking/Android/Droid/AndroidManifest.xml", manifest);
    std::string strings = ReadText("My Game/Cooking/Android/Droid/res/values/strings.xml");
    strings.insert(strings.find("<resources>") + 11, "<!-- names -->");
    WriteText("My Game/Cooking/Android/Droid/res/values/strings.xml", strings);

    const SToolRun run = Android({"--configure", "game.build", "Droid"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::vector<std::string>> runs = ToolRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], (std::vector<std::string>{"update", "project", "--name", "MyGreat Game", "--target",
                                                 "android-19", "--path", m_build.string()}));
    EXPECT_NE(run.Out.find("#Info: Android Project updated.\n"), std::string::npos);

    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile((m_build / "AndroidManifest.xml").string()));
    TiXmlElement* root = document.RootElement();
    EXPECT_EQ(Children(root, "uses-sdk").size(), 1u);
    EXPECT_EQ(Children(root, "uses-feature").size(), 1u);
    ASSERT_EQ(Children(root, "application").size(), 1u);
    const std::vector<TiXmlElement*> activities = Children(Children(root, "application")[0], "activity");
    ASSERT_EQ(activities.size(), 1u);
    const std::vector<TiXmlElement*> filters = Children(activities[0], "intent-filter");
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(Children(filters[0], "action").size(), 1u);
    ASSERT_EQ(Children(filters[0], "category").size(), 2u);
    EXPECT_EQ(Attribute(Children(filters[0], "category")[1], "android:name"), "tv.ouya.intent.category.GAME");

    TiXmlDocument names;
    ASSERT_TRUE(names.LoadFile((m_build / "res" / "values" / "strings.xml").string()));
    EXPECT_EQ(Children(names.RootElement(), "string").size(), 1u);
}

const char* const STORE_PASSWORD = "st\\ore#pw:1 x";
const char* const ALIAS_PASSWORD = "al ias!=pw";

Settings Signing(bool withAliasPassword)
{
    Settings settings = {{"androidkeystore", "keys\\release.keystore"},
                         {"androidkeystorepwd", STORE_PASSWORD},
                         {"androidkeyalias", "release key"}};
    if (withAliasPassword)
        settings.push_back({"androidkeyaliaspwd", ALIAS_PASSWORD});
    return settings;
}

TEST_F(PackagerAndroidTest, SigningKeepsThePasswordsOutOfTheBuildFolder)
{
    WriteAndroidProject(Signing(true));
    // An older run left passwords in ant.properties.
    ta_test_support::WriteFileText(m_build / "ant.properties", "key.store.password=old\r\nkey.alias.password=old\r\n");
    SToolRun run = Android({"--configure", "game.build", "Droid"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(ReadText("My Game/Cooking/Android/Droid/ant.properties"),
              "key.store=" + (m_project / "keys" / "release.keystore").string() + "\r\nkey.alias=release key\r\n");

    run = Android({"--build", "game.build", "Droid"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::string> arguments = Lines(ReadText("ant-log.txt"));
    ASSERT_EQ(arguments.size(), 5u);
    EXPECT_EQ(arguments[0], "-buildfile");
    EXPECT_EQ(arguments[1], (m_build / "build.xml").string());
    EXPECT_EQ(arguments[2], "-propertyfile");
    EXPECT_EQ(arguments[4], "release");
    EXPECT_EQ(ReadText("ant-properties.txt"),
              "key.store.password=st\\\\ore\\#pw\\:1 x\nkey.alias.password=al ias\\!\\=pw\n");
    const std::vector<std::string> info = Lines(ReadText("ant-properties-info.txt"));
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0], "600");
    EXPECT_EQ(info[1].rfind((m_private / "ta_ant_").string(), 0), 0u) << info[1];
    EXPECT_TRUE(fs::is_empty(m_private));
    for (const char* password : {STORE_PASSWORD, ALIAS_PASSWORD})
    {
        EXPECT_EQ(run.Out.find(password), std::string::npos);
        EXPECT_EQ(run.Err.find(password), std::string::npos);
        // The project file holds the settings; the build folder (pushed
        // with the clone) holds no password.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_build))
        {
            if (entry.is_regular_file())
            {
                EXPECT_EQ(ta_test_support::ReadFileText(entry.path()).find(password), std::string::npos)
                    << entry.path();
            }
        }
    }
}

TEST_F(PackagerAndroidTest, ThreeSigningSettingsBuildDebugAndLeaveAntPropertiesAlone)
{
    WriteAndroidProject(Signing(false));
    ASSERT_EQ(Android({"--configure", "game.build", "Droid"}).ExitCode, 0);
    ta_test_support::WriteFileText(m_build / "ant.properties", "kept=1\n");
    ASSERT_EQ(Android({"--configure", "game.build", "Droid"}).ExitCode, 0);
    EXPECT_EQ(ReadText("My Game/Cooking/Android/Droid/ant.properties"), "kept=1\n");
    const SToolRun run = Android({"--build", "game.build", "Droid"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Lines(ReadText("ant-log.txt")),
              (std::vector<std::string>{"-buildfile", (m_build / "build.xml").string(), "debug"}));
    EXPECT_FALSE(Exists("ant-properties.txt"));
}

TEST_F(PackagerAndroidTest, DebianAntReadsThePasswordsWhole)
{
    const fs::path debianAnt = "/usr/share/ant";
    ASSERT_TRUE(fs::exists(debianAnt / "bin" / "ant")) << "Debian's ant is not installed";
    WriteAndroidProject(Signing(true));
    ASSERT_EQ(Android({"--configure", "game.build", "Droid"}).ExitCode, 0);
    const std::string seen = (m_root / "seen.txt").string();
    ta_test_support::WriteFileText(
        m_build / "build.xml",
        "<project name=\"check\" default=\"debug\">\n"
        "  <property file=\"ant.properties\"/>\n"
        "  <target name=\"release\">\n"
        "    <echo file=\"" + seen + "\" message=\"[${key.store}][${key.store.password}][${key.alias}]"
        "[${key.alias.password}]\"/>\n"
        "  </target>\n"
        "  <target name=\"debug\"/>\n"
        "</project>\n");
    m_ant = debianAnt;
    const SToolRun run = Android({"--build", "game.build", "Droid"});
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(ReadText("seen.txt"), "[" + (m_project / "keys" / "release.keystore").string() + "][" +
                                        STORE_PASSWORD + "][release key][" + ALIAS_PASSWORD + "]");
    EXPECT_TRUE(fs::is_empty(m_private));
}

TEST_F(PackagerAndroidTest, CopyNeedsTheArchitecture)
{
    ta_test_support::WriteFileText(m_root / "libgame.so", "native");
    SToolRun run = Android({"--copy", "game.build", "Droid", "libgame.so"});
    EXPECT_EQ(run.ExitCode, ShellExitCode(-7));
    EXPECT_NE(run.Err.find("Error : Missing architecture !\nFailed copying target in TaGamePackager.\n"),
              std::string::npos)
        << run.Err;
    run = Android({"--copy", "game.build", "Droid", "libgame.so", "armeabi-v7a"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(ReadText("My Game/Cooking/Android/Droid/libs/armeabi-v7a/libgame.so"), "native");
    run = Android({"--copy", "game.build", "Droid", "libgame.so", "../escape"});
    EXPECT_EQ(run.ExitCode, ShellExitCode(-7));
    EXPECT_FALSE(Exists("My Game/Cooking/Android/Droid/escape"));
}

TEST_F(PackagerAndroidTest, BuildCopiesAssetsAndSourcesThenRunsAnt)
{
    ASSERT_EQ(Android({"--configure", "game.build", "Droid"}).ExitCode, 0);
    const fs::path api = Compiled("Android") / "OpenGLES2";
    for (const char* file : {"BF-mesh.bf", "BF-wav.bf", "BF-audiostreams.bf", "Resources/AudioStreams/m.mp3",
                             "Resources/AudioStreams/m.ogg", "Resources/Sounds/x.wav"})
        ta_test_support::WriteFileText(api / file, file);
    SToolRun run = Android({"--build", "game.build", "Droid"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Tree(m_build / "assets"),
              (std::vector<std::string>{"BF-mesh.bf", "Game/", "Resources/", "Resources/AudioStreams/",
                                        "Resources/AudioStreams/m.mp3", "Resources/Sounds/", "Resources/Sounds/x.wave",
                                        "Resources/String/", "Settings/", "Videos/"}));
    EXPECT_EQ(ReadText("My Game/Cooking/Android/Droid/src/com/talvo/sdk/TheActivity.java"), "package com.talvo.sdk;\n");
    EXPECT_EQ(Lines(ReadText("ant-log.txt")),
              (std::vector<std::string>{"-buildfile", (m_build / "build.xml").string(), "debug"}));
    EXPECT_NE(run.Out.find("#Info: Start copying Java Sources\n"), std::string::npos);

    // Java sources that cannot be copied fail the build before Ant runs.
    fs::remove(m_root / "ant-log.txt");
    fs::remove_all(m_build / "src");
    fs::create_directories(m_build / "src" / "com" / "talvo" / "sdk" / "TheActivity.java" / "in the way");
    run = Android({"--build", "game.build", "Droid"});
    EXPECT_EQ(run.ExitCode, ShellExitCode(-6));
    EXPECT_NE(run.Err.find("Error : Can't copy the Java sources of "), std::string::npos) << run.Err;
    EXPECT_FALSE(Exists("ant-log.txt"));
    fs::remove_all(m_build / "src");

    WriteText("ant-exit.txt", "1");
    run = Android({"--build", "game.build", "Droid"});
    EXPECT_EQ(run.ExitCode, ShellExitCode(-6));
    EXPECT_NE(run.Err.find("Failed to build APK \nFailed Build in TaGamePackager.\n"), std::string::npos) << run.Err;
}

TEST(AndroidPropertyEscapeTest, ValuesArriveWholeThroughAPropertiesFile)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"a\\b", "a\\\\b"},
        {" lead and inner", "\\ lead and inner"},
        {"a=b:c#d!e", "a\\=b\\:c\\#d\\!e"},
        {"line\nbreak\r\ttab", "line\\nbreak\\r\\ttab"},
        {"\x01", "\\u0001"},
        {"caf\xC3\xA9", "caf\\u00E9"},
        {"\xF0\x9F\x98\x80", "\\uD83D\\uDE00"},
        {"\xFFx", "\\u00FFx"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTaPackagerAndroid::EscapeProperty(c.first.c_str()).GetText(), c.second) << c.first;
}

} // namespace ta_packager_android_test
