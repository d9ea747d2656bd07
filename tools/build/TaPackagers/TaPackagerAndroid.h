// CTaPackagerAndroid: the Android packager. Its build folder is an Android
// SDK project made by the SDK's project tool ($ANDROID_SDK_ROOT/tools/android)
// and built into an APK by Ant ($ANT_HOME/bin/ant):
//   --configure  creates the project (first run: build.xml marks it) or
//                updates it, completes the manifest, writes the layout with
//                the splash screen, the launcher icons (ImageMagick's
//                convert: the tools folder's, else the one along PATH), the
//                app name into strings.xml and the signing entries into
//                ant.properties, and empties src;
//   --copy       puts a native library into libs/<architecture>/;
//   --build      copies the compiled assets into assets/ and the engine's Java
//                sources (<tools folder>/../Android) into the project, then
//                runs Ant, "release" when all four signing settings are set,
//                else "debug";
//   --clean      empties the build folder.
//
// Signing: ant.properties (inside the build folder, which the project builder
// commits and pushes) holds only "key.store" and "key.alias". The two
// passwords go to Ant at "--build" in a properties file of a private folder
// outside the build folder ("-propertyfile"), readable by the user only and
// deleted when Ant ends. Values are escaped by the .properties rules.
//
// Outside programs get argument vectors of normalised system paths; before
// the project tool and Ant the program and its arguments are printed, then
// what they wrote.
#pragma once

#include "TaPackagers/TaAndroidManifest.h"
#include "TaPackagers/TaPackager.h"

#include <cstdint>

class CTaPackagerAndroid : public CTaPackager
{
public:
    // Launcher icon densities: folder below res\ and size in pixels.
    struct SDensity
    {
        const char* Folder;
        int32_t Size;
    };
    static const SDensity DENSITIES[6];

    // The shared part, the environment (ANDROID_SDK_ROOT, ANT_HOME), the
    // Java sources folder, the Android settings of the project and the
    // architecture (fifth argument).
    bool Initialize(int argc, const char* const* argv) override;
    bool Configure() override;
    bool Build() override;
    bool Clean() override { return CleanBuildFolder(); }
    bool Copy() override;

    int32_t GetTargetLevel() const { return m_targetLevel; }
    const TTaString<char>& GetArchitecture() const { return m_sArchitecture; }
    const TTaString<char>& GetSourcesFolder() const { return m_sSourcesFolder; }
    const TTaString<char>& GetProjectToolPath() const { return m_sProjectToolPath; }
    const TTaString<char>& GetAntPath() const { return m_sAntPath; }
    // The key store as ant.properties names it (absolute, '/'); empty when
    // the setting is.
    const TTaString<char>& GetKeyStore() const { return m_sKeyStore; }
    // All four signing settings are set: Ant builds "release".
    bool IsSigned() const;
    // The game name with its first blank removed (later blanks stay).
    TTaString<char> GetProjectName() const;

    // A value written as a .properties file holds it: '\', the separators
    // '=' and ':', the comment marks '#' and '!', a leading blank and control
    // characters escaped, characters beyond ASCII as \uXXXX (UTF-8 decoded).
    static TTaString<char> EscapeProperty(const TTaString<char>& value);

protected:
    bool CreateOrUpdateProject();
    bool ConfigureManifest();
    bool WriteLayout();
    bool WriteLauncherIcons();
    bool EditStrings();
    bool WriteAntProperties();
    bool BuildApk();

private:
    // Prints the command, runs it, prints what it wrote; true when it ran and
    // exited with 0.
    bool RunTool(const TTaString<char>& program, const CTaArray<TTaString<char>>& arguments);
    // Reads the settings of project_settings/general/mobile/android.
    void ReadAndroidSettings();

    TTaString<char> m_sSourcesFolder;
    TTaString<char> m_sArchitecture;
    CTaAndroidManifest m_manifest;
    TTaString<char> m_sProjectToolPath;
    TTaString<char> m_sAntPath;
    TTaString<char> m_sImageConverterPath;
    int32_t m_targetLevel = 19;
    TTaString<char> m_sJavaPackage = "com.example.demo";
    int32_t m_versionCode = 1;
    TTaString<char> m_sKeyStore;
    TTaString<char> m_sKeyStorePassword;
    TTaString<char> m_sKeyAlias;
    TTaString<char> m_sKeyAliasPassword;
    bool m_bAntPropertiesWritten = false;
};
