#include "TaPackagers/TaPackagerAndroid.h"

#include "TaPackagers/TaPackagerSupport.h"

#include "core/TaStringPrimitives.h"
#include "files/TaDirectory.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaProcess.h"
#include "platform/os/TaOsDirectory.h"
#include "platform/os/TaOsFile.h"
#include "project/TaBuildConfigurationFile.h"
#include "project/TaConfigurationHelper.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const CTaPackagerAndroid::SDensity CTaPackagerAndroid::DENSITIES[6] = {
    {"drawable-ldpi", 36}, {"drawable-mdpi", 48},   {"drawable-hdpi", 72},
    {"drawable-xhdpi", 96}, {"drawable-xxhdpi", 144}, {"drawable-xxxhdpi", 192},
};

namespace ta_packager_android
{

// The main.xml layout: the game's surface under the splash screen.
const char* const LAYOUT =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<RelativeLayout\n"
    "\txmlns:android=\"http://schemas.android.com/apk/res/android\"\n"
    "\txmlns:tools=\"http://schemas.android.com/tools\"\n"
    "\tandroid:background=\"#F02080\"\n"
    "\tandroid:layout_width=\"fill_parent\"\n"
    "\tandroid:layout_height=\"fill_parent\" >\n"
    "\t<SurfaceView\n"
    "\t\tandroid:id=\"@+id/surfaceView1\"\n"
    "\t\tandroid:layout_width=\"wrap_content\"\n"
    "\t\tandroid:layout_height=\"wrap_content\"\n"
    "\t\tandroid:layout_centerHorizontal=\"true\"\n"
    "\t\tandroid:layout_centerVertical=\"true\" />\n"
    "\t<ImageView\n"
    "\t\tandroid:id=\"@+id/imageView1\"\n"
    "\t\tandroid:contentDescription=\"@null\"\n"
    "\t\tandroid:layout_width=\"match_parent\"\n"
    "\t\tandroid:layout_height=\"match_parent\"\n"
    "\t\tandroid:scaleType=\"centerCrop\"\n"
    "\t\tandroid:src=\"@drawable/splash\" />\n"
    "</RelativeLayout>\n";

// A folder as a normalised system path without its trailing separator.
TTaString<char> FolderArgument(const TTaString<char>& folder)
{
    TTaString<char> path = TaPackagerSystemPath(folder);
    if (path.GetLength() > 1 && path.EndsWith("/"))
        path = path.SubString(0, path.GetLength() - 1);
    return path;
}

// A path that needs no folder in front: from the root ('/' or '\') or with a
// drive ("C:").
bool IsAbsoluteKeyStore(const TTaString<char>& path)
{
    const char* text = path.GetText();
    return text[0] == '/' || text[0] == '\\' || (text[0] != 0 && text[1] == ':');
}

TiXmlElement* ChildElement(TiXmlNode* parent, const char* name)
{
    return parent ? parent->FirstChildElement(name) : nullptr;
}

// Appends the code point as \uXXXX (a surrogate pair beyond the basic plane).
void AppendUnicodeEscape(std::string& out, uint32_t code)
{
    char buffer[16];
    if (code > 0xFFFF)
    {
        code -= 0x10000;
        std::snprintf(buffer, sizeof(buffer), "\\u%04X\\u%04X", 0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF));
    }
    else
        std::snprintf(buffer, sizeof(buffer), "\\u%04X", code);
    out += buffer;
}

} // namespace ta_packager_android

TTaString<char> CTaPackagerAndroid::EscapeProperty(const TTaString<char>& value)
{
    using namespace ta_packager_android;
    const std::string text = value.GetText();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c)
        {
        case '\\': out += "\\\\"; continue;
        case '\t': out += "\\t"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\f': out += "\\f"; continue;
        case '=': case ':': case '#': case '!': out += '\\'; out += static_cast<char>(c); continue;
        case ' ': out += i == 0 ? "\\ " : " "; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F)
        {
            AppendUnicodeEscape(out, c);
            continue;
        }
        if (c < 0x80)
        {
            out += static_cast<char>(c);
            continue;
        }
        // A UTF-8 sequence becomes its code point; a byte that starts none
        // stands for itself (the reader takes bytes as ISO 8859-1).
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        uint32_t code = length == 4 ? (c & 0x07) : length == 3 ? (c & 0x0F) : length == 2 ? (c & 0x1F) : c;
        bool valid = length > 1 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid)
        {
            AppendUnicodeEscape(out, code);
            i += length - 1;
        }
        else
            AppendUnicodeEscape(out, c);
    }
    return TTaString<char>(out.c_str());
}

bool CTaPackagerAndroid::IsSigned() const
{
    return !m_sKeyStore.IsEmpty() && !m_sKeyStorePassword.IsEmpty() && !m_sKeyAlias.IsEmpty() &&
           !m_sKeyAliasPassword.IsEmpty();
}

TTaString<char> CTaPackagerAndroid::GetProjectName() const
{
    return m_sGameName.ReplaceFirst(" ", "");
}

bool CTaPackagerAndroid::Initialize(int argc, const char* const* argv)
{
    if (!CTaPackager::Initialize(argc, argv))
    {
        std::fprintf(stderr, "Failed to initialize general parameters !\n");
        return false;
    }
    const char* sdk = std::getenv("ANDROID_SDK_ROOT");
    if (!sdk || !sdk[0])
    {
        std::fprintf(stderr, "ANDROID_SDK_ROOT not defined !\n");
        return false;
    }
    const char* ant = std::getenv("ANT_HOME");
    if (!ant || !ant[0])
    {
        std::fprintf(stderr, "ANT_HOME not defined !\n");
        return false;
    }
    // The engine's Java project sits beside the tools folder.
    m_sSourcesFolder = m_sToolsFolder + "\\" + ".." + "\\" + "Android";
    if (!TaOsIsDirectory(TaPackagerSystemPath(m_sSourcesFolder).GetText()))
    {
        std::fprintf(stderr, "Cant find Android sources at %s\n", TaPackagerSystemPath(m_sSourcesFolder).GetText());
        return false;
    }
    m_sProjectToolPath = TaPackagerSystemPath(TTaString<char>(sdk) + "/tools/android");
    m_sAntPath = TaPackagerSystemPath(TTaString<char>(ant) + "/bin/ant");
    m_sImageConverterPath = TaPackagerFindProgram(m_sToolsFolder, "convert");
    ReadAndroidSettings();
    if (argc > 5)
        m_sArchitecture = argv[5];
    return true;
}

void CTaPackagerAndroid::ReadAndroidSettings()
{
    using namespace ta_packager_android;
    TiXmlDocument document;
    if (!TaPackagerLoadXml(m_projectFilePath.GetAsString(), document))
        return;
    TiXmlElement* android = ChildElement(
        ChildElement(ChildElement(ChildElement(document.RootElement(), "project_settings"), "general"), "mobile"),
        "android");
    if (!android)
        return;
    for (TiXmlElement* setting = android->FirstChildElement("setting"); setting;
         setting = setting->NextSiblingElement("setting"))
    {
        const char* name = setting->Attribute("name");
        const char* value = setting->Attribute("value");
        if (!name || !value)
            continue;
        const TTaString<char> text(value);
        if (std::strcmp(name, "androidsdkid") == 0)
        {
            const int32_t level = taStringToS32(value);
            if (level > m_targetLevel)
                m_targetLevel = level;
        }
        else if (std::strcmp(name, "androidkeystore") == 0 && !text.IsEmpty())
        {
            TTaString<char> path = text;
            if (!IsAbsoluteKeyStore(path))
                path = m_projectFilePath.getFilePath() + path;
            m_sKeyStore = TaPackagerSystemPath(path);
        }
        else if (std::strcmp(name, "androidkeystorepwd") == 0 && !text.IsEmpty())
        {
            m_sKeyStorePassword = text;
            CTaProcess::AddSecret(value);
        }
        else if (std::strcmp(name, "androidkeyalias") == 0 && !text.IsEmpty())
            m_sKeyAlias = text;
        else if (std::strcmp(name, "androidkeyaliaspwd") == 0 && !text.IsEmpty())
        {
            m_sKeyAliasPassword = text;
            CTaProcess::AddSecret(value);
        }
    }
}

bool CTaPackagerAndroid::RunTool(const TTaString<char>& program, const CTaArray<TTaString<char>>& arguments)
{
    std::printf("%s %s\n", program.GetText(),
                CTaProcess::MaskSecrets(TaJoinCommandArguments(arguments).GetText()).GetText());
    std::fflush(stdout);
    TTaString<char> out;
    TTaString<char> error;
    const bool succeeded = TaPackagerRunProgram(program, arguments, out, error);
    std::printf("%s", CTaProcess::MaskSecrets(out.GetText()).GetText());
    std::fflush(stdout);
    std::fprintf(stderr, "%s", CTaProcess::MaskSecrets(error.GetText()).GetText());
    CTaProcess::ClearErrors();
    return succeeded;
}

bool CTaPackagerAndroid::Configure()
{
    CreateOrUpdateProject();
    if (!m_manifest.Open(m_sBuildFolder + "AndroidManifest.xml", TTaString<char>::FromInt(m_targetLevel)))
    {
        std::printf("Failed to initialize manifest \n");
        std::fflush(stdout);
        return false;
    }
    if (!ConfigureManifest())
    {
        std::printf("Failed to configure manifest \n");
        std::fflush(stdout);
        return false;
    }
    // The Java sources are copied in again by every "--build".
    TaRemoveDirectoryRecursively(m_sBuildFolder + "src", false);
    if (!EditStrings())
    {
        std::fprintf(stderr, "Failed to edit strings.xml \n");
        return false;
    }
    if (!WriteAntProperties())
    {
        std::fprintf(stderr, "Failed to edit ant.properties \n");
        return false;
    }
    return true;
}

bool CTaPackagerAndroid::CreateOrUpdateProject()
{
    using namespace ta_packager_android;
    TaPackagerCreateFolder(m_sBuildFolder);
    const TTaString<char> level = TTaString<char>("android-") + TTaString<char>::FromInt(m_targetLevel);
    CTaArray<TTaString<char>> arguments;
    bool result = false;
    if (TaPackagerFileExists(m_sBuildFolder + "build.xml"))
    {
        arguments.Add("update");
        arguments.Add("project");
        arguments.Add("--name");
        arguments.Add(GetProjectName());
        arguments.Add("--target");
        arguments.Add(level);
        arguments.Add("--path");
        arguments.Add(FolderArgument(m_sBuildFolder));
        result = RunTool(m_sProjectToolPath, arguments);
        if (result)
            std::printf("#Info: Android Project updated.\n");
        else
            std::fprintf(stderr, "Failed to update Android Project.\n");
    }
    else
    {
        arguments.Add("create");
        arguments.Add("project");
        arguments.Add("--target");
        arguments.Add(level);
        arguments.Add("--name");
        arguments.Add(GetProjectName());
        arguments.Add("--path");
        arguments.Add(FolderArgument(m_sBuildFolder));
        arguments.Add("--activity");
        arguments.Add("TheActivity");
        arguments.Add("--package");
        arguments.Add(m_sJavaPackage);
        if (RunTool(m_sProjectToolPath, arguments))
            std::printf("#Info: Android Project created.\n");
        else
            std::fprintf(stderr, "Failed to create Android Project.\n");
        // The tool's own activity gives way to the game's.
        CTaAndroidManifest manifest;
        if (manifest.Open(m_sBuildFolder + "AndroidManifest.xml", TTaString<char>::FromInt(m_targetLevel)))
        {
            result = manifest.RemoveActivities();
            manifest.Save();
        }
    }
    std::fflush(stdout);
    WriteLayout();
    return result;
}

bool CTaPackagerAndroid::ConfigureManifest()
{
    const TTaString<char> versionName =
        TTaString<char>::FromInt(m_majorVersion) + "." + TTaString<char>::FromInt(m_minorVersion);
    m_manifest.Configure(m_sJavaPackage, TTaString<char>::FromInt(m_versionCode), versionName);
    const bool saved = m_manifest.Save();
    if (saved)
        std::printf("#Info: Android Manifest updated.\n");
    else
        std::fprintf(stderr, "Failed to update Android Manifest.\n");
    std::fflush(stdout);
    WriteLauncherIcons();
    return saved;
}

bool CTaPackagerAndroid::WriteLayout()
{
    using namespace ta_packager_android;
    const TTaString<char> folder = m_sBuildFolder + "res" + "\\" + "layout" + "\\";
    TaPackagerCreateFolder(folder);
    const TTaString<char> path = folder + "main.xml";
    switch (TaPackagerWriteTextFile(path, LAYOUT))
    {
    case e_packager_write_ok:
        break;
    case e_packager_write_open:
        std::fprintf(stderr, "Can't open %s\n", TaPackagerSystemPath(path).GetText());
        return false;
    case e_packager_write_write:
        std::fprintf(stderr, "Failed writing main.xml\n");
        return false;
    case e_packager_write_close:
        std::fprintf(stderr, "Failed closing main.xml\n");
        return false;
    }
    const TTaString<char> drawable = m_sBuildFolder + "res" + "\\" + "drawable" + "\\";
    TaPackagerCreateFolder(drawable);
    const CTaFilePath splash(m_sSplashScreenPath, true);
    const int32_t dot = m_sSplashScreenPath.ReverseFind(".", -1, true);
    const TTaString<char> extension = dot >= 0 ? m_sSplashScreenPath.SubString(dot, -1) : TTaString<char>();
    if (!splash.getFileName().IsEmpty())
        TaCopyFile(m_sSplashScreenPath, drawable + "splash" + extension);
    return true;
}

bool CTaPackagerAndroid::WriteLauncherIcons()
{
    TaPackagerCreateFolder(m_sBuildFolder + "res");
    if (CTaFilePath(m_sIconPath, true).getFileName().IsEmpty())
    {
        std::fprintf(stderr, "Warning : No icon !\n");
        return true;
    }
    for (const SDensity& density : DENSITIES)
    {
        const TTaString<char> folder = m_sBuildFolder + "res\\" + density.Folder + "\\";
        TaPackagerCreateFolder(folder);
        const TTaString<char> size = TTaString<char>::FromInt(density.Size) + "x" +
                                     TTaString<char>::FromInt(density.Size) + "!";
        CTaArray<TTaString<char>> arguments;
        arguments.Add(TaPackagerSystemPath(m_sIconPath));
        arguments.Add("-resize");
        arguments.Add(size);
        arguments.Add(TaPackagerSystemPath(folder + "ic_launcher.png"));
        TTaString<char> out;
        TTaString<char> error;
        // A failed icon is shown, not fatal.
        TaPackagerRunProgram(m_sImageConverterPath, arguments, out, error);
        std::printf("%s", out.GetText());
        std::fflush(stdout);
        std::fprintf(stderr, "%s", error.GetText());
        CTaProcess::ClearErrors();
    }
    return true;
}

bool CTaPackagerAndroid::EditStrings()
{
    const TTaString<char> path = m_sBuildFolder + "res" + "\\" + "values" + "\\" + "strings.xml";
    const TTaString<char> shown = TaPackagerSystemPath(path);
    TiXmlDocument document;
    if (!TaPackagerLoadXml(path, document))
    {
        std::fprintf(stderr, "Cannot open file %s\n", shown.GetText());
        return false;
    }
    TiXmlElement* resources = document.RootElement();
    if (std::strcmp(resources->Value(), "resources") != 0)
    {
        std::fprintf(stderr, "Cannot find ressource node %s\n", shown.GetText());
        return false;
    }
    // Every app_name goes, so that exactly one stays.
    TiXmlElement* next = nullptr;
    for (TiXmlElement* child = resources->FirstChildElement(); child; child = next)
    {
        next = child->NextSiblingElement();
        const char* name = child->Attribute("name");
        if (std::strcmp(child->Value(), "string") == 0 && name && std::strcmp(name, "app_name") == 0)
            resources->RemoveChild(child);
    }
    TiXmlElement* appName = new TiXmlElement("string");
    appName->SetAttribute("name", "app_name");
    appName->LinkEndChild(new TiXmlText(GetProjectName().GetText()));
    resources->LinkEndChild(appName);
    if (!TaPackagerSaveXml(document, path))
    {
        std::fprintf(stderr, "Cannot same strings.xml file \n");
        return false;
    }
    return true;
}

bool CTaPackagerAndroid::WriteAntProperties()
{
    if (!IsSigned())
        return true;
    const TTaString<char> path = m_sBuildFolder + "ant.properties";
    std::printf("#Info: Start rewriting ant.properties %s\n", TaPackagerSystemPath(path).GetText());
    std::fflush(stdout);
    // The passwords stay out: this folder is committed and pushed.
    const TTaString<char> text = TTaString<char>("key.store=") + EscapeProperty(m_sKeyStore) + "\n" +
                                 "key.alias=" + EscapeProperty(m_sKeyAlias) + "\n";
    if (TaPackagerWriteTextFile(path, text) != e_packager_write_ok)
    {
        std::fprintf(stderr, "Failed to open %s\n", TaPackagerSystemPath(path).GetText());
        return false;
    }
    m_bAntPropertiesWritten = true;
    return true;
}

bool CTaPackagerAndroid::Build()
{
    if (!BuildApk())
    {
        std::fprintf(stderr, "Failed to build APK \n");
        return false;
    }
    return true;
}

bool CTaPackagerAndroid::BuildApk()
{
    if (!CopyCompiledAssets("OpenGLES2\\", "assets\\"))
        return false;
    TaPackagerCreateFolder(m_sBuildFolder + "src");
    std::printf("#Info: Start copying Java Sources\n");
    std::fflush(stdout);
    if (!CopyRecursively(m_sSourcesFolder, m_sBuildFolder))
    {
        std::fprintf(stderr, "Error : Can't copy the Java sources of %s !\n",
                     TaPackagerSystemPath(m_sSourcesFolder).GetText());
        return false;
    }

    CTaArray<TTaString<char>> arguments;
    arguments.Add("-buildfile");
    arguments.Add(TaPackagerSystemPath(m_sBuildFolder + "build.xml"));
    if (!IsSigned())
    {
        arguments.Add("debug");
        return RunTool(m_sAntPath, arguments);
    }

    // The passwords reach Ant in a file that only this user can read, outside
    // the build folder, for the length of the run.
    const std::string folder = TaOsCreatePrivateFolder("ta_ant_");
    if (folder.empty())
    {
        std::fprintf(stderr, "Error : Can't create a private folder for the signing passwords !\n");
        return false;
    }
    const TTaString<char> properties((folder + "/signing.properties").c_str());
    const TTaString<char> text = TTaString<char>("key.store.password=") + EscapeProperty(m_sKeyStorePassword) +
                                 "\n" + "key.alias.password=" + EscapeProperty(m_sKeyAliasPassword) + "\n";
    bool succeeded = false;
    if (TaBuildConfigMakeOwnerOnlyFile(properties) &&
        TaPackagerWriteTextFile(properties, text, false) == e_packager_write_ok)
    {
        arguments.Add("-propertyfile");
        arguments.Add(properties);
        arguments.Add("release");
        succeeded = RunTool(m_sAntPath, arguments);
    }
    else
        std::fprintf(stderr, "Error : Can't write the signing passwords for Ant !\n");
    TaDeleteFile(properties);
    TaRemoveDirectory(TTaString<char>(folder.c_str()));
    return succeeded;
}

bool CTaPackagerAndroid::Copy()
{
    if (m_sArchitecture.IsEmpty())
    {
        std::fprintf(stderr, "Error : Missing architecture !\n");
        return false;
    }
    // An architecture names one folder below libs, never a way out of it.
    if (m_sArchitecture.Find("/", 0, true) >= 0 || m_sArchitecture.Find("\\", 0, true) >= 0 ||
        m_sArchitecture == "." || m_sArchitecture == "..")
    {
        std::fprintf(stderr, "Error : Bad architecture %s !\n", m_sArchitecture.GetText());
        return false;
    }
    return CopyTargetInto(m_sBuildFolder + "libs" + "\\" + m_sArchitecture + "\\");
}
