// CTaAndroidManifest: the AndroidManifest.xml of the Android packager's SDK
// project, read and edited with TinyXML. The packager opens the manifest the
// project tool made, removes the tool's own activities (first configure
// only), then completes it: the root's package and version attributes, one
// "uses-sdk" (minimum 9, the target level), one "uses-feature" (OpenGL ES
// 2.0), one "application" with the game activity
// "com.talvo.sdk.TheActivity" and its launcher intent filter. What is
// already right is kept; a second configure adds nothing twice.
//
// Walks over children look at elements only: comments, text and other nodes
// between them are passed over, never taken as the end of the list.
#pragma once

#include "core/TaString.h"

#include <tinyxml.h>

class CTaAndroidManifest
{
public:
    // The namespace of the "android:" prefix.
    static const char* const ANDROID_NAMESPACE;
    // The game activity's class.
    static const char* const GAME_ACTIVITY;

    CTaAndroidManifest() = default;
    CTaAndroidManifest(const CTaAndroidManifest&) = delete;
    CTaAndroidManifest& operator=(const CTaAndroidManifest&) = delete;
    virtual ~CTaAndroidManifest() = default;

    // Loads the manifest; the target level (decimal text) becomes the one
    // Configure writes. False when the file does not load ("Cannot open file
    // <path>" on standard output) or its root is not "manifest" (no message).
    virtual bool Open(const TTaString<char>& path, const TTaString<char>& targetLevel);
    // Writes the manifest back to the path it was opened from.
    bool Save() const;

    // Removes every "activity" of the first "application"; true when at
    // least one was removed.
    bool RemoveActivities();
    // Completes the manifest (see the header comment). False when the game
    // activity's intent filter could not be completed.
    bool Configure(const TTaString<char>& package, const TTaString<char>& versionCode,
                   const TTaString<char>& versionName);

    // The loaded document (null root until a successful Open).
    TiXmlElement* GetRoot() const { return m_pRoot; }

    // The target level text of the last Open, for the whole process
    // ("19" before any).
    static const TTaString<char>& GetTargetLevel();

protected:
    bool ConfigureApplication(TiXmlElement* application);
    bool ConfigureActivity(TiXmlElement* activity);

private:
    TTaString<char> m_sPath;
    TiXmlDocument m_document;
    TiXmlElement* m_pRoot = nullptr;
};
