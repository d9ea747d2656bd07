/*
 * Holds one project pointer for the whole process and passes calls on to the project behind it.
 * Loading builds a project from a file and hands it to the setter, the one place where the old
 * project is replaced. The editor's own settings are parsed from the project file at each call,
 * because the project in memory does not keep them. The workspace check uses no project: it
 * compares sub-folder names on disk with fixed lists.
 */
#include "project/TaProjectManager.h"

#include "core/TaId.h"
#include "files/TaDirectory.h"
#include "files/TaFile.h"
#include "files/TaFilePath.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "project/TaProject.h"

namespace ta_project_manager
{

// The names of the direct sub-folders of a folder (which ends with '\'), in
// the sorted order of the listing.
CTaArray<TTaString<char>> ListFolderNames(const TTaString<char>& folder)
{
    CTaArray<TTaString<char>> paths;
    TaRetrieveDirectoriesFromDirectory(folder, paths);
    CTaArray<TTaString<char>> names;
    for (int32_t i = 0; i < paths.GetCount(); ++i)
    {
        // The name starts one past the last '\': in "Work\Generic" that is index 4, so the name is
        // read from index 5 to the end.
        const int32_t separator = paths[i].ReverseFind("\\", -1, true);
        names.Add(paths[i].SubString(separator + 1, -1));
    }
    return names;
}

// Tests presence only and ignores further names, so a caller that forbids extras must compare
// counts too. `count` must not exceed the length of `required`.
bool HoldsAll(const CTaArray<TTaString<char>>& names, const char* const* required, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (names.Find(TTaString<char>(required[i])) < 0)
            return false;
    }
    return true;
}

} // namespace ta_project_manager

CTaProjectManager::~CTaProjectManager()
{
    delete m_pCurrentProject;
}

bool CTaProjectManager::LoadProject(const TTaString<char>& projectFile)
{
    // The new project reads its file in its constructor, before the old one is deleted. Loading
    // the same path again still makes a new object, so pointers taken from GetCurrentProject are
    // dead afterwards.
    SetCurrentProject(new CTaProject(projectFile));
    return true;
}

void CTaProjectManager::SetCurrentProject(CTaProject* project)
{
    // Without this test, passing the current project again would delete it and keep a dangling
    // pointer.
    if (project == m_pCurrentProject)
        return;
    delete m_pCurrentProject;
    m_pCurrentProject = project;
}

const TTaString<char>& CTaProjectManager::GetCurrentProjectFile() const
{
    // The reference lives no longer than the project, so copy the text before loading another one.
    return m_pCurrentProject ? m_pCurrentProject->GetProjectFile() : TTaString<char>::STR_EMPTY;
}

TTaString<char> CTaProjectManager::GetCurrentProjectDirectory() const
{
    return m_pCurrentProject ? m_pCurrentProject->GetProjectDirectory() : TTaString<char>();
}

CTaArray<TTaString<char>> CTaProjectManager::GetCurrentProjectExtensions() const
{
    return m_pCurrentProject ? m_pCurrentProject->GetExtensions() : CTaArray<TTaString<char>>();
}

void CTaProjectManager::AddExtensionInCurrentProject(const TTaString<char>& name)
{
    if (m_pCurrentProject)
        m_pCurrentProject->AddExtension(name);
}

void CTaProjectManager::AddExtensionsInCurrentProject(const CTaArray<TTaString<char>>& names)
{
    if (m_pCurrentProject)
        m_pCurrentProject->AddExtensions(names);
}

void CTaProjectManager::RemoveExtensionInCurrentProject(const TTaString<char>& name)
{
    if (m_pCurrentProject)
        m_pCurrentProject->RemoveExtension(name);
}

void CTaProjectManager::RemoveAllExtensionsInCurrentProject()
{
    if (m_pCurrentProject)
        m_pCurrentProject->RemoveAllExtensions();
}

CTaScriptTreeNode* CTaProjectManager::GetEditorProjectSettings() const
{
    if (!m_pCurrentProject || m_pCurrentProject->GetProjectFile().IsEmpty())
        return nullptr;
    CTaFile file;
    if (file.Open(m_pCurrentProject->GetProjectFile(), e_file_system_open_mode_read_binary, false) !=
        e_file_system_error_none)
        return nullptr;
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    if (!xml.LoadXmlFromFileHandle(tree, file.GetHandle()) || !tree.GetRootNode())
        return nullptr;
    const CTaScriptTreeNode* settings = tree.GetRootNode()->FindChild(TAID::GetSingleton()->editor_settings);
    // `settings` points into the local tree, which ends with this call, so the caller gets a copy.
    return settings ? new CTaScriptTreeNode(*settings) : nullptr;
}

bool CTaProjectManager::IsAcceptableWorkspace(const TTaString<char>& path)
{
    using ta_project_manager::HoldsAll;
    using ta_project_manager::ListFolderNames;

    TTaString<char> folder = path;
    // Has to come before the test below, which looks for '\' only; a path ending in '/' passes
    // through this conversion.
    CTaFilePath::ConvertToNativePath(folder);
    if (folder.IsEmpty() || !folder.EndsWith("\\"))
        return false;

    const CTaArray<TTaString<char>> top = ListFolderNames(folder);
    if (top.IsEmpty() || top.Find(TTaString<char>("Generic")) < 0)
        return false;

    // A new project's generic folder holds these four and "Settings" (the
    // compiled settings come from it); nothing else is allowed.
    const TTaString<char> generic = folder + "Generic\\";
    const CTaArray<TTaString<char>> genericFolders = ListFolderNames(generic);
    static const char* const s_genericRequired[] = {"Game", "Levels", "Resources", "Videos"};
    const int32_t optional = genericFolders.Find(TTaString<char>("Settings")) >= 0 ? 1 : 0;
    // The count rules out extra folders and HoldsAll rules out missing ones. With "Settings" the
    // count must be 5, without it 4; the four required folders plus an unknown one give 5 against
    // 4 and fail.
    if (genericFolders.GetCount() != 4 + optional || !HoldsAll(genericFolders, s_genericRequired, 4))
        return false;

    static const char* const s_resourcesRequired[] = {
        "Animations", "AudioStreams", "DataSets", "Fonts",  "FSM",     "Material",
        "Meshes",     "MetaAnimation", "ParticleSystems", "Prefab", "Ragdoll", "Shaders",
        "Shapes",     "Sounds",        "Sprites",         "String", "Subtitles", "Textures"};
    // No count is compared here, so further resource folders are accepted. The 18 must follow the
    // length of the list above.
    const CTaArray<TTaString<char>> resources = ListFolderNames(generic + "Resources\\");
    return HoldsAll(resources, s_resourcesRequired, 18);
}
