/*
 * Loads an XML build file into a script tree, wraps the tree's elements in project,
 * source-control, build and distribution records, and writes the records back on request. Copies
 * of a manager share the tree and the records through one SShared, while the build and
 * distribution lists belong to each copy. Initialize comes first; until a load succeeds the
 * project and source-control getters give null and the saves refuse. Edits touch only the records
 * and lists. A save turns records into tree elements, then SaveTree writes the whole tree to disk.
 */
#include "project/TaConfigurationManager.h"

#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsFile.h"
#include "project/TaBuildConfigurationFile.h"
#include "project/TaConfigurationBuild.h"
#include "project/TaConfigurationDistribution.h"
#include "project/TaConfigurationProject.h"
#include "project/TaConfigurationSourceControl.h"

#include <cstdio>
#include <string>
#include <vector>

// What every copy of a set shares: the tree with its top elements, and every
// record the set ever made (records taken out of a list, and those of an
// earlier load, stay valid for the copies that still list them).
struct CTaConfigurationManager::SShared
{
    CTaScriptTree tree;
    // The four element pointers point into the tree, so they are valid only until tree.Empty();
    // LoadConfig clears them together with it.
    CTaScriptTreeNode* projectElement = nullptr;
    CTaScriptTreeNode* sourceControlElement = nullptr;
    CTaScriptTreeNode* buildsElement = nullptr;
    CTaScriptTreeNode* distribsElement = nullptr;
    // Made once and initialized again on each later load, so a pointer handed out by GetProject or
    // GetSourceControl stays valid across reloads.
    std::unique_ptr<CTaConfigurationProject> project;
    std::unique_ptr<CTaConfigurationSourceControl> sourceControl;
    // These two vectors only grow. Growing moves the unique_ptrs and not the records, so the plain
    // pointers held in the lists of all copies stay good.
    std::vector<std::unique_ptr<CTaConfigurationBuild>> builds;
    std::vector<std::unique_ptr<CTaConfigurationDistribution>> distribs;
    // Set as the last step of a successful load. While it is false the element pointers may be
    // null, so the saves test it before using them.
    bool loaded = false;

    // The vector owns the new record; the caller gets a plain pointer and must not delete it.
    CTaConfigurationBuild* NewBuild()
    {
        builds.push_back(std::make_unique<CTaConfigurationBuild>());
        return builds.back().get();
    }
    CTaConfigurationDistribution* NewDistrib()
    {
        distribs.push_back(std::make_unique<CTaConfigurationDistribution>());
        return distribs.back().get();
    }
};

namespace ta_configuration_manager
{

// The element's "Name" as its record would hold it (a build turns spaces into
// '_'), as an identifier.
CTaIdentifier ElementName(const CTaScriptTreeNode* element, bool spacesToUnderscores)
{
    const TTaString<char>& name = element->GetAttributeValueAsString(CTaIdentifier("Name"));
    // With the flag set, an element named "My Build" gives the identifier "My_Build", which is
    // what its record answers to.
    return spacesToUnderscores ? CTaIdentifier(name.Replace(" ", "_")) : CTaIdentifier(name);
}

// The first direct child (of the given identifier, or of any when null)
// whose name is `name`; -1 when none.
int FindNamedChild(const CTaScriptTreeNode* parent, const CTaIdentifier* childId, const CTaIdentifier& name,
                   bool spacesToUnderscores)
{
    for (int i = 0; i < parent->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = parent->GetChild(i);
        if (childId && child->GetIdentifier() != *childId)
            continue;
        if (ElementName(child, spacesToUnderscores) == name)
            return i;
    }
    return -1;
}

void DeleteChildAt(CTaScriptTreeNode* parent, int index)
{
    // The child is fetched before the removal, since afterwards the index no longer refers to it.
    // The detached node is then handed over for deletion.
    CTaScriptTreeNode* child = parent->GetChild(index);
    parent->RemoveChild(index);
    TaBuildConfigDeleteNode(child);
}

void DeleteAllChildren(CTaScriptTreeNode* parent)
{
    // Runs from the last child to the first, so no removal shifts a child still to be visited:
    // three children go as 2, 1, 0.
    for (int i = parent->GetChildCount() - 1; i >= 0; --i)
        DeleteChildAt(parent, i);
}

// True when the file holds nothing but white space (a file made by hand
// "empty"); read from its start.
bool IsBlankFile(CTaFile& file)
{
    // The XML loader has already read through the same handle, so the position must be put back. A
    // failed seek counts as "not blank", which makes LoadConfig refuse the file and not start an
    // empty set over it.
    if (!file.SeekFromStart(0))
        return false;
    char buffer[4096];
    int count = 0;
    while ((count = file.Read(buffer, static_cast<int>(sizeof(buffer)))) > 0)
    {
        for (int i = 0; i < count; ++i)
        {
            const char c = buffer[i];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                return false;
        }
    }
    return true;
}

// The root's first child of that name, appended empty when missing.
CTaScriptTreeNode* FindOrAppend(CTaScriptTreeNode* root, const char* name)
{
    // Gives a new or partial file its top elements, so that the saves have a parent to write into.
    // The root takes the appended node.
    const CTaIdentifier identifier(name);
    CTaScriptTreeNode* element = root->FindChild(identifier);
    if (!element)
    {
        element = new CTaScriptTreeNode(identifier);
        root->AddChild(element);
    }
    return element;
}

} // namespace ta_configuration_manager

// The shared state exists from construction on, so the methods use m_pShared without a null check,
// even before Initialize.
CTaConfigurationManager::CTaConfigurationManager() : m_pShared(std::make_shared<SShared>()) {}

// Copies the shared pointer and the lists, not the records: a change to a record shows in both
// managers, but adding or removing one changes only the list of the manager it was called on.
CTaConfigurationManager::CTaConfigurationManager(const CTaConfigurationManager& other) = default;

CTaConfigurationManager& CTaConfigurationManager::operator=(const CTaConfigurationManager& other) = default;

CTaConfigurationManager::~CTaConfigurationManager() = default;

// Reports no result; callers ask IsLoaded to learn whether the load worked.
void CTaConfigurationManager::Initialize(const char* path)
{
    m_sBuildFilePath = path;
    LoadConfig();
}

void CTaConfigurationManager::LoadConfig()
{
    using namespace ta_configuration_manager;
    SShared& shared = *m_pShared;
    // Everything is reset before the first step that can fail, so each early return leaves an
    // unloaded set with empty lists. The tree is shared, so this also unloads the other copies,
    // whose lists keep their earlier records.
    shared.tree.Empty();
    shared.projectElement = nullptr;
    shared.sourceControlElement = nullptr;
    shared.buildsElement = nullptr;
    shared.distribsElement = nullptr;
    shared.loaded = false;
    m_aBuilds.Deallocate();
    m_aDistribs.Deallocate();

    const std::string shown = TaOsToSystemPath(m_sBuildFilePath.GetText()); // as the user spells it
    // Points into the text above, which must therefore live as long as the messages need it.
    const char* path = shown.c_str();
    // A new build file starts empty, readable by its owner only: it will hold
    // passwords.
    if (!CTaFileSystemUnCached::Exists(m_sBuildFilePath) && !TaBuildConfigMakeOwnerOnlyFile(m_sBuildFilePath))
    {
        std::fprintf(stderr, "Cannot open file %s\n", path);
        return;
    }
    CTaFile file;
    if (file.Open(m_sBuildFilePath, e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
    {
        std::fprintf(stderr, "Cannot open file %s\n", path);
        return;
    }
    // A file of size zero, such as one just created, skips the parser and gets a fresh root below.
    if (file.GetSize() > 0)
    {
        // A file with contents that do not read as XML is left alone: reading
        // it as empty would let the next save drop every configuration in it.
        CTaScriptTreeSerializerXML xml;
        // The blank test runs only after the parser failed or gave no root. A file holding just a
        // line break passes it and is treated as new; one with any other character is refused.
        if ((!xml.LoadXmlFromFileHandle(shared.tree, file.GetHandle()) || !shared.tree.GetRootNode()) &&
            !IsBlankFile(file))
        {
            // A failed parse may have left nodes behind; they are dropped so that the unloaded set
            // has an empty tree.
            shared.tree.Empty();
            std::fprintf(stderr, "Cannot load XML from file %s; it is left unchanged and will not be saved\n",
                         path);
            return;
        }
    }
    file.Close();
    // A root read from the file is kept whatever its name. The name here is used only for a new or
    // blank file.
    if (!shared.tree.GetRootNode())
        shared.tree.CreateRootNode(CTaIdentifier("Configurations"));

    CTaScriptTreeNode* root = shared.tree.GetRootNode();
    // Missing elements are added in memory only; the file itself changes at the next save.
    shared.projectElement = FindOrAppend(root, "ProjectConfig");
    shared.sourceControlElement = FindOrAppend(root, "SourceControlConfig");
    shared.buildsElement = FindOrAppend(root, "BuildConfigs");
    shared.distribsElement = FindOrAppend(root, "DistribConfigs");

    if (!shared.project)
        shared.project = std::make_unique<CTaConfigurationProject>();
    shared.project->Initialize(shared.projectElement);
    if (!shared.sourceControl)
        shared.sourceControl = std::make_unique<CTaConfigurationSourceControl>();
    shared.sourceControl->Initialize(shared.sourceControlElement);

    // Each child becomes a record, whatever its identifier, and the list keeps the order of the
    // file. Fresh records are made on every load because other copies may still list the old ones.
    for (int i = 0; i < shared.buildsElement->GetChildCount(); ++i)
    {
        CTaConfigurationBuild* build = shared.NewBuild();
        build->Initialize(shared.buildsElement->GetChild(i));
        m_aBuilds.Add(build);
    }
    for (int i = 0; i < shared.distribsElement->GetChildCount(); ++i)
    {
        CTaConfigurationDistribution* distrib = shared.NewDistrib();
        distrib->Initialize(shared.distribsElement->GetChild(i));
        m_aDistribs.Add(distrib);
    }
    shared.loaded = true;
}

bool CTaConfigurationManager::IsLoaded() const
{
    return m_pShared->loaded;
}

// Tests the flag and not the pointer: after a failed reload the record of the earlier load still
// exists but is not given out.
CTaConfigurationProject* CTaConfigurationManager::GetProject()
{
    return m_pShared->loaded ? m_pShared->project.get() : nullptr;
}

CTaConfigurationSourceControl* CTaConfigurationManager::GetSourceControl()
{
    return m_pShared->loaded ? m_pShared->sourceControl.get() : nullptr;
}

// Searches this manager's own list and returns the first match, so a later build of the same name
// is not reachable by name. The name must be in the record's form, "My_Build" for "My Build".
CTaConfigurationBuild* CTaConfigurationManager::GetBuild(const CTaIdentifier& name) const
{
    for (CTaConfigurationBuild* build : m_aBuilds)
    {
        if (CTaIdentifier(build->GetName()) == name)
            return build;
    }
    return nullptr;
}

CTaConfigurationDistribution* CTaConfigurationManager::GetDistrib(const CTaIdentifier& name) const
{
    for (CTaConfigurationDistribution* distrib : m_aDistribs)
    {
        if (CTaIdentifier(distrib->GetName()) == name)
            return distrib;
    }
    return nullptr;
}

CTaArray<TTaString<char>> CTaConfigurationManager::GetListBuild() const
{
    CTaArray<TTaString<char>> names;
    for (const CTaConfigurationBuild* build : m_aBuilds)
        names.Add(build->GetName());
    return names;
}

CTaArray<TTaString<char>> CTaConfigurationManager::GetListDistrib() const
{
    CTaArray<TTaString<char>> names;
    for (const CTaConfigurationDistribution* distrib : m_aDistribs)
        names.Add(distrib->GetName());
    return names;
}

// Each distribution decides for itself, through IsCompatibleWith, whether it suits the platform;
// list order is kept.
CTaArray<TTaString<char>> CTaConfigurationManager::GetListDistribForPlatform(const TTaString<char>& platform) const
{
    CTaArray<TTaString<char>> names;
    for (const CTaConfigurationDistribution* distrib : m_aDistribs)
    {
        if (distrib->IsCompatibleWith(platform))
            names.Add(distrib->GetName());
    }
    return names;
}

// Adds the record to this manager's list without looking for an existing build of that name;
// GenerateAutoNameBuild supplies an unused one. The tree has no element for it until a save.
void CTaConfigurationManager::AddBuild(const TTaString<char>& name)
{
    CTaConfigurationBuild* build = m_pShared->NewBuild();
    build->SetName(name);
    m_aBuilds.Add(build);
}

void CTaConfigurationManager::AddDistrib(const TTaString<char>& name)
{
    CTaConfigurationDistribution* distrib = m_pShared->NewDistrib();
    distrib->SetName(name);
    m_aDistribs.Add(distrib);
}

// Takes only the first match out of the list. The record lives on in the shared state, and its
// element stays in the tree and the file until SaveAllBuild or SaveAll rebuilds the list of
// elements.
void CTaConfigurationManager::RemoveBuild(const CTaIdentifier& name)
{
    for (int32_t i = 0; i < m_aBuilds.GetCount(); ++i)
    {
        if (CTaIdentifier(m_aBuilds[i]->GetName()) == name)
        {
            m_aBuilds.RemoveAt(i);
            return;
        }
    }
}

void CTaConfigurationManager::RemoveDistrib(const TTaString<char>& name)
{
    const CTaIdentifier identifier(name);
    for (int32_t i = 0; i < m_aDistribs.GetCount(); ++i)
    {
        if (CTaIdentifier(m_aDistribs[i]->GetName()) == identifier)
        {
            m_aDistribs.RemoveAt(i);
            return;
        }
    }
}

// Puts a build back to what its tree element holds, that is, to the last load or the last save of
// that build, without reading the file again. A build that was never saved has no element and
// stays as it is, as does everything when the set is not loaded.
void CTaConfigurationManager::ResetBuild(const CTaIdentifier& name)
{
    using namespace ta_configuration_manager;
    CTaConfigurationBuild* build = GetBuild(name);
    CTaScriptTreeNode* builds = m_pShared->buildsElement;
    if (!build || !builds)
        return;
    const CTaIdentifier buildId("build");
    const int index = FindNamedChild(builds, &buildId, name, true);
    // Initializes the existing record in place, so pointers to it in this and other copies remain
    // valid and see the restored values.
    if (index >= 0)
        build->Initialize(builds->GetChild(index));
}

void CTaConfigurationManager::ResetDistrib(const CTaIdentifier& name)
{
    using namespace ta_configuration_manager;
    CTaConfigurationDistribution* distrib = GetDistrib(name);
    CTaScriptTreeNode* distribs = m_pShared->distribsElement;
    if (!distrib || !distribs)
        return;
    const CTaIdentifier distribId("distrib");
    // Distribution names are compared as written, without turning spaces into underscores.
    const int index = FindNamedChild(distribs, &distribId, name, false);
    if (index >= 0)
        distrib->Initialize(distribs->GetChild(index));
}

// Counts up until no build in this list has the name: with NewConfig_001 and NewConfig_002
// present, the first call gives NewConfig_003. The counter moves even if the caller drops the
// name. The number is padded to three digits but may grow longer, as in NewConfig_1000, which the
// buffer has room for.
TTaString<char> CTaConfigurationManager::GenerateAutoNameBuild() const
{
    static int32_t s_counter = 0; // for the whole process; never goes back
    char name[32];
    do
    {
        ++s_counter;
        std::snprintf(name, sizeof(name), "NewConfig_%03d", static_cast<int>(s_counter));
    } while (GetBuild(CTaIdentifier(name)));
    return TTaString<char>(name);
}

TTaString<char> CTaConfigurationManager::GenerateAutoNameDistrib() const
{
    static int32_t s_counter = 0; // for the whole process; never goes back
    char name[32];
    do
    {
        ++s_counter;
        std::snprintf(name, sizeof(name), "NewDistrib_%03d", static_cast<int>(s_counter));
    } while (GetDistrib(CTaIdentifier(name)));
    return TTaString<char>(name);
}

// The last step of every save. The save methods also call it when the set is not loaded, so that
// the refusal and its message, with `what` naming the thing to save, come from one place.
bool CTaConfigurationManager::SaveTree(const char* what)
{
    const std::string shown = TaOsToSystemPath(m_sBuildFilePath.GetText());
    const char* path = shown.c_str();
    if (!m_pShared->loaded)
    {
        std::fprintf(stderr, "Cannot save %s: file %s is not loaded\n", what, path);
        return false;
    }
    // The temporary file of the save takes the mode of the file it replaces,
    // so the file is made owner-only first.
    if (!TaBuildConfigMakeOwnerOnlyFile(m_sBuildFilePath))
    {
        std::fprintf(stderr, "Cannot save %s: file %s cannot be opened for writing or kept to its owner\n", what,
                     path);
        return false;
    }
    CTaScriptTreeSerializerXML xml;
    // Writes the complete tree, so elements that the calling save did not refresh go out as they
    // were last loaded or saved.
    if (!xml.Save(m_pShared->tree, m_sBuildFilePath))
    {
        std::fprintf(stderr, "Cannot save %s: file %s cannot be written\n", what, path);
        return false;
    }
    return true;
}

bool CTaConfigurationManager::SaveAll()
{
    using namespace ta_configuration_manager;
    SShared& shared = *m_pShared;
    if (!shared.loaded)
        return SaveTree("the configurations");
    // Project and source control write into their existing elements, while the build and
    // distribution elements are deleted and made anew from the lists. That is how removed records
    // leave the file and added ones enter it.
    shared.project->ToCTaScriptTreeNode(shared.projectElement);
    shared.sourceControl->ToCTaScriptTreeNode(shared.sourceControlElement);
    DeleteAllChildren(shared.buildsElement);
    for (const CTaConfigurationBuild* build : m_aBuilds)
        shared.buildsElement->AddChild(build->ToCTaScriptTreeNode());
    DeleteAllChildren(shared.distribsElement);
    for (const CTaConfigurationDistribution* distrib : m_aDistribs)
        shared.distribsElement->AddChild(distrib->ToCTaScriptTreeNode());
    return SaveTree("the configurations");
}

// Refreshes only the build elements; unsaved edits to the project, source control or distributions
// stay out of the file.
bool CTaConfigurationManager::SaveAllBuild()
{
    using namespace ta_configuration_manager;
    SShared& shared = *m_pShared;
    if (!shared.loaded)
        return SaveTree("the build configurations");
    DeleteAllChildren(shared.buildsElement);
    for (const CTaConfigurationBuild* build : m_aBuilds)
        shared.buildsElement->AddChild(build->ToCTaScriptTreeNode());
    return SaveTree("the build configurations");
}

bool CTaConfigurationManager::SaveAllDistrib()
{
    using namespace ta_configuration_manager;
    SShared& shared = *m_pShared;
    if (!shared.loaded)
        return SaveTree("the distribution configurations");
    DeleteAllChildren(shared.distribsElement);
    for (const CTaConfigurationDistribution* distrib : m_aDistribs)
        shared.distribsElement->AddChild(distrib->ToCTaScriptTreeNode());
    return SaveTree("the distribution configurations");
}

// Writes one build and leaves unsaved edits of the others out of the file. False without a message
// when this list has no build of that name.
bool CTaConfigurationManager::SaveCurrentBuild(const CTaIdentifier& name)
{
    using namespace ta_configuration_manager;
    SShared& shared = *m_pShared;
    if (!shared.loaded)
        return SaveTree("a build configuration");
    const CTaConfigurationBuild* build = GetBuild(name);
    if (!build)
        return false;
    // Null accepts a child of any identifier, matching LoadConfig, which reads every child as a
    // build.
    const int index = FindNamedChild(shared.buildsElement, nullptr, name, true);
    if (index >= 0)
        DeleteChildAt(shared.buildsElement, index);
    // The new element goes to the end, so saving a build changes the order in the file: A, B, C
    // becomes B, C, A after saving A. A build without an element is simply appended.
    shared.buildsElement->AddChild(build->ToCTaScriptTreeNode());
    return SaveTree("a build configuration");
}

bool CTaConfigurationManager::SaveCurrentDistrib(const CTaIdentifier& name)
{
    using namespace ta_configuration_manager;
    SShared& shared = *m_pShared;
    if (!shared.loaded)
        return SaveTree("a distribution configuration");
    const CTaConfigurationDistribution* distrib = GetDistrib(name);
    if (!distrib)
        return false;
    // Same replacement as for a build, but the name is matched with its spaces kept.
    const int index = FindNamedChild(shared.distribsElement, nullptr, name, false);
    if (index >= 0)
        DeleteChildAt(shared.distribsElement, index);
    shared.distribsElement->AddChild(distrib->ToCTaScriptTreeNode());
    return SaveTree("a distribution configuration");
}

// Joins the WellFormed texts of the listed builds in list order; the result is empty when each of
// them is empty or the list is.
TTaString<char> CTaConfigurationManager::AllWellFormedBuild() const
{
    TTaString<char> text;
    for (const CTaConfigurationBuild* build : m_aBuilds)
        text += build->WellFormed();
    return text;
}

TTaString<char> CTaConfigurationManager::AllWellFormedDistrib() const
{
    TTaString<char> text;
    for (const CTaConfigurationDistribution* distrib : m_aDistribs)
        text += distrib->WellFormed();
    return text;
}
