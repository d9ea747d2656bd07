// CTaProject: a game project in memory -- the path of its project file
// (`*.project`), its settings tree (CTaProjectSettingsGeneral and the groups
// below it) and the ordered names of the editor extensions it enables. It
// reads and writes the file, checks the file's format version and derives
// the project's folders and languages.
//
// The project file is XML:
//   <project project_version="1.1">
//       <project_settings>
//           <general> ...settings and child groups... </general>
//       </project_settings>
//       <extensions>
//           <extension name="..."/>
//       </extensions>
//       <editor_settings> ...the editor's own... </editor_settings>
//   </project>
// Saving rewrites "project_settings", the version and the extension names and
// keeps every other child of the root as it stands ("editor_settings"
// included): the file on disk is read again first. A file that exists but
// cannot be read, or that an older version wrote, is never saved over: its
// contents would be lost. Every write goes through a temporary file renamed
// into place, so a failed save leaves the old file whole.
//
// Paths are engine paths ('\' separators). Folders from the settings are
// stored as entered, relative to the project directory as a rule; the
// GetReal... functions make them absolute.
//
// No locks; one thread at a time. Operations report through bool results
// (Save also keeps a text saying why it refused); nothing here logs or
// returns a setting's value, so the passwords among them stay out of logs --
// but for the folder a refusal of GetRealFolderInside names (a folder, never
// a password).
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaFilePath.h"

class CTaProjectSettings;
class CTaProjectSettingsGeneral;

// The project file format this code reads and writes.
#define TA_PROJECT_VERSION "1.1"

// The folders below the temporary folder that hold content compiled for the
// engine library's own target (Linux, OpenGL 3), as the asset compiler lays
// them out: <temporary>\<platform>\<API>\.
#define TA_PROJECT_COMPILED_PLATFORM "Linux"
#define TA_PROJECT_COMPILED_API "OpenGL3"

// True when version a is older than version b. Both must be two decimal
// numbers joined by a dot ("1.0", "1.10"; parts read as taStringToS32 reads
// them); a text that does not split into exactly two non-empty parts at '.'
// ("1", "1.1.1", ".1", "1.", "") is never older, and nothing is older than it.
bool TaIsVersionOlder(const TTaString<char>& a, const TTaString<char>& b);

// The folder `value` of the project setting `key` (such as "generalTmp") made
// absolute against the project directory as CTaProject::GetRealTemporaryPath
// does, into `out`, when it lies inside that directory once "..", an absolute
// path and links are resolved (TaOsIsInsideFolder; the directory itself
// counts as inside). Otherwise false, `out` empty and `error` one line naming
// the setting, its value and the project folder ('/' separators). An empty
// directory stands for the working directory. The one check of every tool that
// reads a folder from a project file: a value such as "../../outside" would
// have it write or delete beside the project.
bool TaResolveProjectFolder(const TTaString<char>& projectDirectory, const char* key, const TTaString<char>& value,
                            TTaString<char>& out, TTaString<char>& error);

class CTaProject
{
public:
    // Builds the settings tree, stores the path, then reads the file. A missing,
    // unreadable or outdated file leaves the default settings and no
    // extensions (CheckProjectVersion tells an outdated file apart).
    explicit CTaProject(const TTaString<char>& projectFile);
    // As above, then sets the general keys "generalName", "generalGeneric",
    // "generalTmp", "generalIcon", "generalSplashscreen", "generalMajor" and
    // "generalMinor" to the arguments in that order, and "English" to true.
    // Writes nothing: the caller saves.
    CTaProject(const TTaString<char>& name, const TTaString<char>& projectFile, const TTaString<char>& genericPath,
               const TTaString<char>& temporaryPath, const TTaString<char>& iconPath,
               const TTaString<char>& splashscreenPath, int major, int minor);
    CTaProject(const CTaProject&) = delete;
    CTaProject& operator=(const CTaProject&) = delete;
    // Deletes the settings tree.
    virtual ~CTaProject();

    // Replaces the settings tree by a fresh one and reads the file again;
    // false when the file does not load, is older than TA_PROJECT_VERSION or
    // has no "project_settings".
    bool Initialize();
    // Writes the project file (see the header comment). False, with the file
    // untouched and the reason in GetLastSaveError, when the path is empty,
    // the existing file cannot be read or is of an older version, or the
    // file cannot be written.
    bool Save();
    // Why the last Save failed; empty after a successful one.
    const TTaString<char>& GetLastSaveError() const { return m_sLastSaveError; }

    // True when the file loads and its "project_version" (absent: "0.0") is
    // not older than TA_PROJECT_VERSION.
    bool CheckProjectVersion();
    // Why the last read of the file (constructor, Initialize,
    // CheckProjectVersion) failed, as a clause a message can end with: "the
    // file is empty", "the file does not exist", "the path is a folder, not a
    // file", "the file cannot be opened: <the system's reason>", "the file is not a well-formed XML document",
    // "the file has no project_settings element". Empty when the file read,
    // and for a file that is only of an older version (the project updater
    // reads that one).
    const TTaString<char>& GetLastLoadError() const { return m_sLastLoadError; }

    // Stores a copy of the path with every '/' turned into '\'.
    void SetProjectFile(const TTaString<char>& projectFile);
    const TTaString<char>& GetProjectFile() const { return m_path.GetAsString(); }
    // The directory part of the path with its trailing '\'; "" when the path
    // has none.
    TTaString<char> GetProjectDirectory() const;

    CTaProjectSettings* GetGeneralProjectSettings() const;
    // The general group when the identifier is its own, else the first group
    // of that identifier below it (depth first); null when there is none.
    CTaProjectSettings* FindGroupSettings(const CTaIdentifier& group) const;
    // Stores *value into the setting `key` of the group, read as the setting's
    // type: bool, int32_t, float or TTaString<char>. False when the value is
    // null or the group or key does not exist; a setting of another type is
    // left unchanged (true).
    bool SetProperty(const CTaIdentifier& group, const CTaIdentifier& key, void* value);

    // "generalTmp" and "generalGeneric" as entered; the shared empty string
    // when missing.
    const TTaString<char>& GetProjectTempDirectory() const;
    const TTaString<char>& GetProjectGenericPath() const;
    // The folder made absolute against the project directory, ending in '\'.
    // A project path without a directory leaves a relative folder relative
    // (to the working directory).
    void GetRealGenericPath(TTaString<char>& out);
    void GetRealTemporaryPath(TTaString<char>& out);
    // The temporary folder followed by TA_PROJECT_COMPILED_PLATFORM "\" and
    // TA_PROJECT_COMPILED_API "\".
    void GetRealCompiledPath(TTaString<char>& out);
    // The text setting `key` of the general group ("generalTmp",
    // "generalGeneric") through TaResolveProjectFolder: false, with the line
    // in `error`, when it leads out of the project's folder.
    bool GetRealFolderInside(const char* key, TTaString<char>& out, TTaString<char>& error) const;

    // Appends the identifiers of the enabled languages, in the order English,
    // French, Italian, German, Spanish.
    void GetProjectLanguagesArray(CTaArray<CTaIdentifier>& out);

    // --- extensions -----------------------------------------------------------
    // The list is the project's; the functions that take names update it and
    // rewrite the file's "extensions" element when the file loads (a file that
    // does not load is left alone; the next Save writes the list).
    CTaArray<TTaString<char>>& GetExtensions() { return m_aExtensions; }
    // Replaces the list; the file is untouched.
    void SetExtensions(const CTaArray<TTaString<char>>& extensions) { m_aExtensions = extensions; }
    // Exact, case-sensitive comparison.
    bool ContainsExtension(const TTaString<char>& name) const;
    // Appends without a duplicate check, then SaveExtensions.
    void AddExtension(const TTaString<char>& name);
    // Appends each name the list does not hold yet, to the list and to the
    // file's "extensions" element.
    void AddExtensions(const CTaArray<TTaString<char>>& names);
    // Removes the first exact match (if any), then SaveExtensions.
    void RemoveExtension(const TTaString<char>& name);
    // Empties the list and removes the file's "extensions" element.
    void RemoveAllExtensions();
    // Rewrites the file's "extensions" element from the list: one "extension"
    // element per name, in order.
    void SaveExtensions();

    // Does nothing.
    void Release() {}

protected:
    // Writes the project file; see Save.
    bool SerializeTo();
    // Reads the settings and the extension list from the file; false when the
    // file does not load, is outdated or has no "project_settings".
    bool SerializeFrom();

private:
    // The value of a text setting of the general group, or the empty string.
    const TTaString<char>& GetGeneralText(const char* key) const;
    // The folder setting made absolute against the project directory, with '\'.
    void MakeRealPath(const TTaString<char>& folder, TTaString<char>& out) const;
    // Refuses a save with the reason (logged with the path; kept for the caller).
    bool RefuseSave(const char* reason);

    CTaFilePath m_path;
    CTaArray<TTaString<char>> m_aExtensions;
    CTaProjectSettingsGeneral* m_pGeneral = nullptr;
    TTaString<char> m_sLastSaveError;
    TTaString<char> m_sLastLoadError;
};
