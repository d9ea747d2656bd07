#include "TaPackagers/TaAndroidManifest.h"

#include "TaPackagers/TaPackagerSupport.h"

#include <cstdio>
#include <cstring>

const char* const CTaAndroidManifest::ANDROID_NAMESPACE = "http://schemas.android.com/apk/res/android";
const char* const CTaAndroidManifest::GAME_ACTIVITY = "com.talvo.sdk.TheActivity";

namespace ta_android_manifest
{

TTaString<char>& TargetLevel()
{
    static TTaString<char> s_level("19");
    return s_level;
}

bool Named(const TiXmlElement* element, const char* name)
{
    return std::strcmp(element->Value(), name) == 0;
}

// The attribute equals the text (a missing attribute equals nothing).
bool HasAttribute(const TiXmlElement* element, const char* name, const char* text)
{
    const char* value = element->Attribute(name);
    return value != nullptr && std::strcmp(value, text) == 0;
}

TiXmlElement* AppendElement(TiXmlNode* parent, const char* name)
{
    TiXmlNode* added = parent->LinkEndChild(new TiXmlElement(name));
    return added ? added->ToElement() : nullptr;
}

// An intent entry ("action" or "category") with that android:name.
bool HasEntry(TiXmlElement* filter, const char* element, const char* name)
{
    for (TiXmlElement* child = filter->FirstChildElement(); child; child = child->NextSiblingElement())
        if (Named(child, element) && HasAttribute(child, "android:name", name))
            return true;
    return false;
}

} // namespace ta_android_manifest

const TTaString<char>& CTaAndroidManifest::GetTargetLevel()
{
    return ta_android_manifest::TargetLevel();
}

bool CTaAndroidManifest::Open(const TTaString<char>& path, const TTaString<char>& targetLevel)
{
    m_sPath = path;
    ta_android_manifest::TargetLevel() = targetLevel;
    m_pRoot = nullptr;
    if (!TaPackagerLoadXml(path, m_document))
    {
        std::printf("Cannot open file %s\n", TaPackagerSystemPath(path).GetText());
        std::fflush(stdout);
        return false;
    }
    TiXmlElement* root = m_document.RootElement();
    if (!ta_android_manifest::Named(root, "manifest"))
        return false;
    m_pRoot = root;
    return true;
}

bool CTaAndroidManifest::Save() const
{
    return m_pRoot != nullptr && TaPackagerSaveXml(m_document, m_sPath);
}

bool CTaAndroidManifest::RemoveActivities()
{
    using namespace ta_android_manifest;
    if (!m_pRoot)
        return false;
    TiXmlElement* application = m_pRoot->FirstChildElement("application");
    if (!application)
        return false;
    bool removed = false;
    while (TiXmlElement* activity = application->FirstChildElement("activity"))
    {
        if (!application->RemoveChild(activity))
            return false;
        removed = true;
    }
    return removed;
}

bool CTaAndroidManifest::Configure(const TTaString<char>& package, const TTaString<char>& versionCode,
                                   const TTaString<char>& versionName)
{
    using namespace ta_android_manifest;
    if (!m_pRoot)
        return false;
    const char* level = TargetLevel().GetText();
    m_pRoot->SetAttribute("xmlns:android", ANDROID_NAMESPACE);
    m_pRoot->SetAttribute("package", package.GetText());
    m_pRoot->SetAttribute("android:versionCode", versionCode.GetText());
    m_pRoot->SetAttribute("android:versionName", versionName.GetText());
    m_pRoot->SetAttribute("android:installLocation", "auto");

    TiXmlElement* application = nullptr;
    bool sdkKept = false;
    bool featureFound = false;
    TiXmlElement* next = nullptr;
    for (TiXmlElement* child = m_pRoot->FirstChildElement(); child; child = next)
    {
        next = child->NextSiblingElement();
        if (Named(child, "application"))
            application = child;
        else if (Named(child, "uses-sdk"))
        {
            // One uses-sdk, for the minimum 9 and the project's target.
            if (sdkKept || !HasAttribute(child, "android:minSdkVersion", "9") ||
                !HasAttribute(child, "android:targetSdkVersion", level))
                m_pRoot->RemoveChild(child);
            else
                sdkKept = true;
        }
        else if (Named(child, "uses-feature") && HasAttribute(child, "android:glEsVersion", "0x00020000"))
            featureFound = true;
    }
    if (!application)
        application = AppendElement(m_pRoot, "application");
    if (!sdkKept)
    {
        TiXmlElement* sdk = AppendElement(m_pRoot, "uses-sdk");
        sdk->SetAttribute("android:minSdkVersion", "9");
        sdk->SetAttribute("android:targetSdkVersion", level);
    }
    if (!featureFound)
        AppendElement(m_pRoot, "uses-feature")->SetAttribute("android:glEsVersion", "0x00020000");

    if (!ConfigureApplication(application))
    {
        std::printf("Failed to initialize %s\n", application->Value());
        std::fflush(stdout);
        return false;
    }
    return true;
}

bool CTaAndroidManifest::ConfigureApplication(TiXmlElement* application)
{
    using namespace ta_android_manifest;
    application->SetAttribute("android:allowBackup", "false");
    application->SetAttribute("android:hardwareAccelerated", "false");
    application->SetAttribute("android:icon", "@drawable/ic_launcher");
    application->SetAttribute("android:label", "@string/app_name");
    TiXmlElement* activity = nullptr;
    for (TiXmlElement* child = application->FirstChildElement(); child; child = child->NextSiblingElement())
        if (Named(child, "activity") && HasAttribute(child, "android:name", GAME_ACTIVITY))
            activity = child;
    if (!activity)
        activity = AppendElement(application, "activity");
    if (!ConfigureActivity(activity))
    {
        std::printf("Failed to initialize %s\n", activity->Value());
        std::fflush(stdout);
        return false;
    }
    return true;
}

bool CTaAndroidManifest::ConfigureActivity(TiXmlElement* activity)
{
    using namespace ta_android_manifest;
    activity->SetAttribute("android:name", GAME_ACTIVITY);
    activity->SetAttribute("android:launchMode", "singleTask");
    activity->SetAttribute("android:screenOrientation", "sensorLandscape");
    activity->SetAttribute("android:configChanges", "keyboardHidden|screenSize");
    activity->SetAttribute("android:label", "@string/app_name");
    TiXmlElement* filter = activity->FirstChildElement("intent-filter");
    if (!filter)
        filter = AppendElement(activity, "intent-filter");
    if (!filter)
    {
        std::printf("Cannot insert node %s\n", "intent-filter");
        std::fflush(stdout);
        return false;
    }
    struct SEntry
    {
        const char* Element;
        const char* Name;
    };
    static const SEntry s_entries[3] = {
        {"action", "android.intent.action.MAIN"},
        {"category", "android.intent.category.LAUNCHER"},
        {"category", "tv.ouya.intent.category.GAME"},
    };
    for (const SEntry& entry : s_entries)
    {
        if (HasEntry(filter, entry.Element, entry.Name))
            continue;
        TiXmlElement* added = AppendElement(filter, entry.Element);
        if (!added)
            return false;
        added->SetAttribute("android:name", entry.Name);
    }
    return true;
}
