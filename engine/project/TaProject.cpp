/*
 * Keeps a game project in memory as a path, a tree of settings reached by reflection and a list of
 * extension names, and moves them to and from an XML file. Loading checks the file, its version
 * and its settings element before it touches the settings or the list. Saving reads the file again
 * and merges the project into that tree, so elements the project does not own survive. SetProperty
 * changes memory alone until Save, whereas the methods that change the extension list also rewrite
 * the file at once if it can be loaded. The path has to be set before any of this, since each load
 * and save takes it from there.
 */
#include "project/TaProject.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsDirectory.h"
#include "platform/os/TaOsFile.h"
#include "project/TaProjectSettingsGeneral.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace ta_project_file
{

// What reading the project file from disk gave.
enum ELoadResult
{
    e_loaded,     // parsed, with a root
    e_missing,    // no file (or no path)
    e_empty,      // a file of zero bytes: nothing in it to keep
    e_unreadable, // a file that cannot be opened, read or parsed
};

// The project file is always a loose file: registered big files are not asked.
// `reason` (when given) says why a file did not load, for a user to act on.
ELoadResult LoadTree(CTaScriptTree& tree, const TTaString<char>& path, TTaString<char>* reason = nullptr)
{
    // Pairs the result with its text, so each failing exit below is one statement and the optional
    // pointer is tested in one place.
    auto fail = [reason](ELoadResult result, const TTaString<char>& text) {
        if (reason)
            *reason = text;
        return result;
    };
    if (path.IsEmpty())
        return fail(e_missing, "the project has no file path");
    CTaFile file;
    // Reset so that an error number left by an earlier call is not reported as the cause of this
    // failure.
    errno = 0;
    if (file.Open(path, e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
    {
        // Taken at once, because the folder and existence checks below may change errno.
        const int error = errno;
        if (TaOsIsDirectory(path.GetText()))
            return fail(e_unreadable, "the path is a folder, not a file");
        // Missing and unreadable must stay apart: SerializeTo starts a new document for the first
        // and refuses to write over the second.
        if (!CTaFileSystemUnCached::Exists(path))
            return fail(e_missing, "the file does not exist");
        // An error number of 0 means the open was refused without a system error, so strerror
        // would have nothing useful to say.
        return fail(e_unreadable, TTaString<char>("the file cannot be opened: ") +
                                      (error != 0 ? std::strerror(error) : "it is not a readable regular file"));
    }
    // Tested before parsing, as zero bytes are no XML document and would come out as unreadable,
    // which would block SerializeTo from filling the file.
    if (file.GetSize() == 0)
        return fail(e_empty, "the file is empty");
    CTaScriptTreeSerializerXML xml;
    // A parse that succeeds but yields no root counts as unreadable too; callers can therefore use
    // the root without a null test after e_loaded.
    if (!xml.LoadXmlFromFileHandle(tree, file.GetHandle()) || !tree.GetRootNode())
        return fail(e_unreadable, "the file is not a well-formed XML document");
    return e_loaded;
}

const CTaIdentifier& VersionId()
{
    static const CTaIdentifier s_id("project_version");
    return s_id;
}

// The root's format version; "0.0" when it has none.
TTaString<char> GetFileVersion(const CTaScriptTreeNode* root)
{
    TTaString<char> version("0.0");
    // The text passed in is the default: it stays "0.0" when the attribute is absent, which makes
    // such a file older than a version like "1.0".
    root->GetAttributeValueAsString(VersionId(), version);
    return version;
}

// Unlinks and deletes every direct child of that name.
void DeleteChildrenById(CTaScriptTreeNode* node, const CTaIdentifier& identifier)
{
    // Runs from the last child down, since a removal shifts the later indices and would make an
    // upward loop skip the next child.
    for (int i = node->GetChildCount() - 1; i >= 0; --i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        if (child->GetIdentifier() != identifier)
            continue;
        // Unlinked before it is deleted, so the parent never holds a pointer to a freed node.
        node->RemoveChild(i);
        child->Empty(); // a node's destructor does not free its children
        delete child;
    }
}

// The root's "extensions" element, appended when missing.
CTaScriptTreeNode* FindOrCreateExtensions(CTaScriptTreeNode* root)
{
    const TAID* ids = TAID::GetSingleton();
    CTaScriptTreeNode* extensions = root->FindChild(ids->extensions);
    if (!extensions)
    {
        extensions = new CTaScriptTreeNode(ids->extensions);
        root->AddChild(extensions);
    }
    return extensions;
}

// The new node belongs to no tree yet; the caller has to attach it, as those here do by passing it
// straight to AddChild.
CTaScriptTreeNode* NewExtension(const TTaString<char>& name)
{
    const TAID* ids = TAID::GetSingleton();
    CTaScriptTreeNode* extension = new CTaScriptTreeNode(ids->extension);
    extension->AddAttribute(CTaScriptTreeAttribute(ids->name, name));
    return extension;
}

// The folder made absolute against the directory, with '\' and a trailing '\'.
void MakeAbsoluteFolder(const TTaString<char>& folder, const TTaString<char>& directory, TTaString<char>& out)
{
    out = folder;
    if (directory.IsEmpty())
        CTaFilePath::ConvertToNativePath(out); // with no base, a relative folder stays relative
    else
        CTaFilePath::ConvertToAbsolute(out, directory);
    // Callers append folder names directly to the result, so the separator has to be there: "tmp"
    // with no directory gives "tmp\".
    if (!out.EndsWith("\\"))
        out += "\\";
}

// Returns the serializer's result; SerializeTo turns false into an error for the user, while the
// extension methods ignore it.
bool SaveTree(CTaScriptTree& tree, const TTaString<char>& path)
{
    CTaScriptTreeSerializerXML xml;
    return xml.Save(tree, path);
}

} // namespace ta_project_file

// Compares the parts as numbers, so "1.9" is older than "1.10", which a text comparison would get
// the other way round. Equal versions are not older. A text that does not have exactly two parts
// is never called older, on either side, so a file with version "2" or "1.2.3" passes the version
// checks of this class.
bool TaIsVersionOlder(const TTaString<char>& a, const TTaString<char>& b)
{
    CTaArray<TTaString<char>> partsA;
    CTaArray<TTaString<char>> partsB;
    a.Split(partsA, ".");
    b.Split(partsB, ".");
    if (partsA.GetCount() != 2 || partsB.GetCount() != 2)
        return false;
    const int32_t majorA = taStringToS32(partsA[0]);
    const int32_t minorA = taStringToS32(partsA[1]);
    const int32_t majorB = taStringToS32(partsB[0]);
    const int32_t minorB = taStringToS32(partsB[1]);
    return majorA < majorB || (majorA == majorB && minorA < minorB);
}

// Makes the folder absolute first and tests the result, so a value such as "..\other" is judged by
// where it leads and not by its spelling. On success the error text is cleared; on failure the
// output folder is emptied, so a caller that ignores the result does not get the outside folder.
bool TaResolveProjectFolder(const TTaString<char>& projectDirectory, const char* key, const TTaString<char>& value,
                            TTaString<char>& out, TTaString<char>& error)
{
    ta_project_file::MakeAbsoluteFolder(value, projectDirectory, out);
    // A project without a directory is measured against the current folder, the one its relative
    // path would be resolved from.
    const TTaString<char> base = projectDirectory.IsEmpty() ? TTaString<char>(".") : projectDirectory;
    if (TaOsIsInsideFolder(out.GetText(), base.GetText()))
    {
        error = TTaString<char>();
        return true;
    }
    out = TTaString<char>();
    std::string project = TaOsToSystemPath(base.GetText());
    // Trailing slashes are cut for the message alone; the size test keeps a project at the root
    // from being shown as an empty name.
    while (project.size() > 1 && project.back() == '/')
        project.pop_back();
    error = TTaString<char>("The project setting ") + key + "=\"" + value + "\" names a folder outside the project folder " +
            project.c_str();
    return false;
}

// The settings object is created in the initializer because SerializeFrom writes into it. A failed
// load does not stop construction: the defaults stay, and m_sLastLoadError has the reason unless
// the file is merely outdated.
CTaProject::CTaProject(const TTaString<char>& projectFile) : m_pGeneral(new CTaProjectSettingsGeneral())
{
    // The path first: reading needs it.
    SetProjectFile(projectFile);
    SerializeFrom();
}

// Loads the file through the other constructor first, then lays the arguments over what it gave,
// so settings without an argument keep their loaded or default value. Nothing is written to disk
// until Save.
CTaProject::CTaProject(const TTaString<char>& name, const TTaString<char>& projectFile,
                       const TTaString<char>& genericPath, const TTaString<char>& temporaryPath,
                       const TTaString<char>& iconPath, const TTaString<char>& splashscreenPath, int major,
                       int minor)
    : CTaProject(projectFile)
{
    const CTaIdentifier general("general");
    // SetProperty reads through an untyped pointer, so the variables here have exactly the types
    // it casts to: TTaString<char>, int32_t and bool.
    TTaString<char> texts[5] = {name, genericPath, temporaryPath, iconPath, splashscreenPath};
    SetProperty(general, CTaIdentifier("generalName"), &texts[0]);
    SetProperty(general, CTaIdentifier("generalGeneric"), &texts[1]);
    SetProperty(general, CTaIdentifier("generalTmp"), &texts[2]);
    SetProperty(general, CTaIdentifier("generalIcon"), &texts[3]);
    SetProperty(general, CTaIdentifier("generalSplashscreen"), &texts[4]);
    int32_t numbers[2] = {major, minor};
    SetProperty(general, CTaIdentifier("generalMajor"), &numbers[0]);
    SetProperty(general, CTaIdentifier("generalMinor"), &numbers[1]);
    bool english = true;
    SetProperty(general, CTaIdentifier("English"), &english);
}

CTaProject::~CTaProject()
{
    delete m_pGeneral;
}

// Starts again from default settings, so values set but not saved are lost, and a pointer from
// GetGeneralProjectSettings taken earlier is no longer valid. When the load fails the defaults
// remain, but the extension list keeps its former names.
bool CTaProject::Initialize()
{
    delete m_pGeneral;
    m_pGeneral = new CTaProjectSettingsGeneral();
    return SerializeFrom();
}

bool CTaProject::Save()
{
    return SerializeTo();
}

void CTaProject::SetProjectFile(const TTaString<char>& projectFile)
{
    m_path = CTaFilePath(projectFile, true);
}

TTaString<char> CTaProject::GetProjectDirectory() const
{
    return m_path.getFilePath();
}

CTaProjectSettings* CTaProject::GetGeneralProjectSettings() const
{
    return m_pGeneral;
}

CTaProjectSettings* CTaProject::FindGroupSettings(const CTaIdentifier& group) const
{
    // The general group is the root of the settings and not a child of itself, so it is compared
    // before its children are searched.
    if (group == m_pGeneral->GetIdentifier())
        return m_pGeneral;
    return m_pGeneral->FindChild(group);
}

// The caller must pass a pointer to the type the setting was registered with, because nothing here
// can check it: bool, int32_t, float or TTaString<char>. False means a null value, an unknown
// group or an unknown key, and then nothing has changed.
bool CTaProject::SetProperty(const CTaIdentifier& group, const CTaIdentifier& key, void* value)
{
    if (!value)
        return false;
    CTaProjectSettings* settings = FindGroupSettings(group);
    if (!settings)
        return false;
    const CTaReflectionInformation* record = settings->FindSetting(key);
    if (!record)
        return false;
    // The reflection record finds its member from the address of the object, so it needs the
    // settings object that FindSetting was called on.
    void* object = static_cast<void*>(settings);
    switch (record->GetType())
    {
    case CTaReflectionInformation::e_bool:
        record->SetValueBool(object, *static_cast<const bool*>(value));
        break;
    case CTaReflectionInformation::e_int:
        record->SetValueInt(object, *static_cast<const int32_t*>(value));
        break;
    case CTaReflectionInformation::e_float:
        record->SetValueFloat(object, *static_cast<const float*>(value));
        break;
    case CTaReflectionInformation::e_string:
    case CTaReflectionInformation::e_string_editable:
        record->SetValueString(object, *static_cast<const TTaString<char>*>(value));
        break;
    default:
        break;
    }
    return true;
}

// Returns a reference, so an unknown key or a setting that is not text gives the shared empty
// string, which outlives the call.
const TTaString<char>& CTaProject::GetGeneralText(const char* key) const
{
    const CTaReflectionInformation* record = m_pGeneral->FindSetting(CTaIdentifier(key));
    if (!record || (record->GetType() != CTaReflectionInformation::e_string &&
                    record->GetType() != CTaReflectionInformation::e_string_editable))
        return TTaString<char>::STR_EMPTY;
    return record->GetValueString(static_cast<const void*>(m_pGeneral));
}

const TTaString<char>& CTaProject::GetProjectTempDirectory() const
{
    return GetGeneralText("generalTmp");
}

const TTaString<char>& CTaProject::GetProjectGenericPath() const
{
    return GetGeneralText("generalGeneric");
}

void CTaProject::MakeRealPath(const TTaString<char>& folder, TTaString<char>& out) const
{
    ta_project_file::MakeAbsoluteFolder(folder, GetProjectDirectory(), out);
}

// Unlike MakeRealPath, refuses a folder outside the project and names the key in the error text.
bool CTaProject::GetRealFolderInside(const char* key, TTaString<char>& out, TTaString<char>& error) const
{
    return TaResolveProjectFolder(GetProjectDirectory(), key, GetGeneralText(key), out, error);
}

void CTaProject::GetRealGenericPath(TTaString<char>& out)
{
    MakeRealPath(GetProjectGenericPath(), out);
}

void CTaProject::GetRealTemporaryPath(TTaString<char>& out)
{
    MakeRealPath(GetProjectTempDirectory(), out);
}

void CTaProject::GetRealCompiledPath(TTaString<char>& out)
{
    // Leaves a trailing '\' in the output, which the two appended names rely on; each brings its
    // own for the next.
    GetRealTemporaryPath(out);
    out += TA_PROJECT_COMPILED_PLATFORM "\\";
    out += TA_PROJECT_COMPILED_API "\\";
}

// Appends to the output without clearing it. The order is that of the table and not of the file:
// with German and English switched on, English comes first.
void CTaProject::GetProjectLanguagesArray(CTaArray<CTaIdentifier>& out)
{
    const TAID* ids = TAID::GetSingleton();
    const CTaIdentifier languages[5] = {ids->english, ids->french, ids->italian, ids->german, ids->spanish};
    for (const CTaIdentifier& language : languages)
    {
        const CTaReflectionInformation* record = m_pGeneral->FindSetting(language);
        if (record && record->GetType() == CTaReflectionInformation::e_bool &&
            record->GetValueBool(static_cast<const void*>(m_pGeneral)))
            out.Add(language);
    }
}

// Reads the file afresh and leaves the settings alone. False covers two cases that
// m_sLastLoadError tells apart: it holds a reason when the file did not load, and is empty when
// the file is just outdated.
bool CTaProject::CheckProjectVersion()
{
    CTaScriptTree tree;
    m_sLastLoadError = TTaString<char>();
    if (ta_project_file::LoadTree(tree, GetProjectFile(), &m_sLastLoadError) != ta_project_file::e_loaded)
        return false;
    return !TaIsVersionOlder(ta_project_file::GetFileVersion(tree.GetRootNode()), TA_PROJECT_VERSION);
}

bool CTaProject::SerializeFrom()
{
    const TAID* ids = TAID::GetSingleton();
    CTaScriptTree tree;
    m_sLastLoadError = TTaString<char>();
    if (ta_project_file::LoadTree(tree, GetProjectFile(), &m_sLastLoadError) != ta_project_file::e_loaded)
        return false;
    const CTaScriptTreeNode* root = tree.GetRootNode();
    if (TaIsVersionOlder(ta_project_file::GetFileVersion(root), TA_PROJECT_VERSION))
        return false; // outdated, not damaged: the project updater reads it
    const CTaScriptTreeNode* settings = root->FindChild(ids->project_settings);
    if (!settings)
    {
        m_sLastLoadError = "the file has no project_settings element";
        return false;
    }
    m_pGeneral->SerializeFrom(settings);

    // Replaced only after every check has passed, so a failed load does not empty the list. A file
    // without an "extensions" element gives an empty one.
    m_aExtensions.Deallocate();
    if (const CTaScriptTreeNode* extensions = root->FindChild(ids->extensions))
    {
        for (int i = 0; i < extensions->GetChildCount(); ++i)
            m_aExtensions.Add(extensions->GetChild(i)->GetAttributeValueAsString(ids->name));
    }
    return true;
}

// Always false, so that a caller can record the reason, log it and leave in one return statement.
bool CTaProject::RefuseSave(const char* reason)
{
    m_sLastSaveError = reason;
    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Project file '%s' not saved: %s", GetProjectFile().GetText(),
          reason);
    return false;
}

bool CTaProject::SerializeTo()
{
    using namespace ta_project_file;
    const TAID* ids = TAID::GetSingleton();
    m_sLastSaveError = TTaString<char>();

    if (GetProjectFile().IsEmpty())
        return RefuseSave("the project has no file path");

    // Read what is on disk first: everything the project does not own stays.
    CTaScriptTree tree;
    switch (LoadTree(tree, GetProjectFile()))
    {
    case e_loaded:
        // An outdated file was not read (its settings are not in this
        // project): writing would replace them by defaults and hide the file
        // from the project updater.
        if (TaIsVersionOlder(GetFileVersion(tree.GetRootNode()), TA_PROJECT_VERSION))
            return RefuseSave("the existing file is of an older version; run the project updater on it first");
        break;
    case e_unreadable:
        return RefuseSave("the existing file cannot be read as a project file; it was left unchanged so "
                          "that its contents are not lost");
    case e_missing:
    case e_empty:
        // No contents to preserve, so the document starts as a bare root; version, settings and
        // extensions are added below as for a loaded one.
        tree.Empty();
        tree.CreateRootNode(ids->project);
        break;
    }
    CTaScriptTreeNode* root = tree.GetRootNode();

    if (const CTaScriptTreeAttribute* attribute = root->FindAttribute(VersionId()))
    {
        if (!(attribute->GetValue() == TA_PROJECT_VERSION))
        {
            // A copy, since the found attribute lives inside the node that is about to remove it.
            const CTaScriptTreeAttribute old(*attribute);
            root->RemoveAttribute(old);
            root->AddAttribute(CTaScriptTreeAttribute(VersionId(), TA_PROJECT_VERSION));
        }
    }
    else
    {
        root->AddAttribute(CTaScriptTreeAttribute(VersionId(), TA_PROJECT_VERSION));
    }

    // The settings element is replaced whole, so settings that m_pGeneral does not write disappear
    // from it, and several such elements become one.
    DeleteChildrenById(root, ids->project_settings);
    CTaScriptTreeNode* settings = new CTaScriptTreeNode(ids->project_settings);
    root->AddChild(settings);
    m_pGeneral->SerializeTo(settings, this);

    // Extension elements are matched by name without regard to case; those
    // of extensions no longer listed stay (SaveExtensions prunes them).
    CTaScriptTreeNode* extensions = FindOrCreateExtensions(root);
    for (int32_t i = 0; i < m_aExtensions.GetCount(); ++i)
    {
        const TTaString<char>& name = m_aExtensions[i];
        // Reusing the element keeps whatever else it holds: with "Physics" in the list and
        // "physics" in the file, only the name is rewritten. A name listed twice finds the element
        // added for its first entry and adds no second one.
        CTaScriptTreeNode* element = extensions->FindChildByAttribute(ids->name, CTaIdentifier(name), false);
        // The name search looks at attributes, not at the kind of element; a match of another kind
        // is left alone and a proper extension element is added.
        if (element && element->GetIdentifier() == ids->extension)
        {
            CTaScriptTreeAttribute* attribute = element->FindAttribute(ids->name);
            if (attribute)
                attribute->SetValue(name);
            else
                element->AddAttribute(CTaScriptTreeAttribute(ids->name, name));
        }
        else
        {
            extensions->AddChild(NewExtension(name));
        }
    }

    if (!SaveTree(tree, GetProjectFile()))
        return RefuseSave("the file could not be written; any earlier file was left whole");
    return true;
}

bool CTaProject::ContainsExtension(const TTaString<char>& name) const
{
    return m_aExtensions.Find(name) >= 0;
}

// Adds the name without looking for it in the list, unlike AddExtensions; a caller that wants it
// once asks ContainsExtension first.
void CTaProject::AddExtension(const TTaString<char>& name)
{
    m_aExtensions.Add(name);
    SaveExtensions();
}

// Loads and writes the file once for the whole batch, and appends elements without rebuilding
// those already there. If the file does not load, the names still enter the list and reach the
// disk with a later successful save.
void CTaProject::AddExtensions(const CTaArray<TTaString<char>>& names)
{
    using namespace ta_project_file;
    CTaScriptTree tree;
    const bool loaded = LoadTree(tree, GetProjectFile()) == e_loaded;
    CTaScriptTreeNode* extensions = loaded ? FindOrCreateExtensions(tree.GetRootNode()) : nullptr;
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        // Checks the growing list, so repeats within the argument are caught as well: "a", "b",
        // "a" adds two names.
        if (ContainsExtension(names[i]))
            continue;
        m_aExtensions.Add(names[i]);
        if (extensions)
            extensions->AddChild(NewExtension(names[i]));
    }
    if (loaded)
        SaveTree(tree, GetProjectFile());
}

void CTaProject::RemoveExtension(const TTaString<char>& name)
{
    const int32_t index = m_aExtensions.Find(name);
    // Find gives a negative index for an unknown name; the list then stays as it is, but the file
    // is still rewritten from it.
    if (index >= 0)
        m_aExtensions.RemoveAt(index);
    SaveExtensions();
}

void CTaProject::RemoveAllExtensions()
{
    using namespace ta_project_file;
    CTaScriptTree tree;
    if (LoadTree(tree, GetProjectFile()) == e_loaded)
    {
        // Takes out the whole "extensions" element, whereas SaveExtensions keeps it and replaces
        // the entries inside.
        DeleteChildrenById(tree.GetRootNode(), TAID::GetSingleton()->extensions);
        SaveTree(tree, GetProjectFile());
    }
    // Done whether or not the file could be loaded, so the list in memory ends empty in either
    // case.
    m_aExtensions.Deallocate();
}

// Makes the file's extension elements match the list in names and order, which is how a removed
// name leaves the file. They are built anew with a name only, so other attributes they had are
// dropped; SerializeTo keeps those.
void CTaProject::SaveExtensions()
{
    using namespace ta_project_file;
    CTaScriptTree tree;
    // Does not create a file: for a project not saved yet the list stays in memory until Save
    // writes it.
    if (LoadTree(tree, GetProjectFile()) != e_loaded)
        return;
    CTaScriptTreeNode* extensions = FindOrCreateExtensions(tree.GetRootNode());
    DeleteChildrenById(extensions, TAID::GetSingleton()->extension);
    for (int32_t i = 0; i < m_aExtensions.GetCount(); ++i)
        extensions->AddChild(NewExtension(m_aExtensions[i]));
    SaveTree(tree, GetProjectFile());
}
