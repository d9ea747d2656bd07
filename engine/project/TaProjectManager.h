// CTaProjectManager: the process-wide holder of the project that is open
// (the editor loads its project through it) and the check that a folder has
// the layout of a project workspace.
//
// It owns the current project and deletes it when another replaces it or
// the manager goes. Operations on the current project return empty results
// (empty text, empty list, null) and change nothing while none is loaded.
// One thread at a time; no locks.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"

class CTaProject;
class CTaScriptTreeNode;

class CTaProjectManager : public CTaSingleton<CTaProjectManager>
{
    friend class CTaSingleton<CTaProjectManager>;

public:
    CTaProjectManager(const CTaProjectManager&) = delete;
    CTaProjectManager& operator=(const CTaProjectManager&) = delete;
    // Deletes the current project.
    virtual ~CTaProjectManager();

    // Do nothing.
    void Initialize() {}
    void Release() {}

    // Makes a project of the file the current one. True even when the file
    // could not be read: the project then has its default settings, and the
    // caller checks it (CTaProject::CheckProjectVersion).
    bool LoadProject(const TTaString<char>& projectFile);
    // Takes ownership; deletes the current project unless it is the same one.
    void SetCurrentProject(CTaProject* project);
    CTaProject* GetCurrentProject() const { return m_pCurrentProject; }

    const TTaString<char>& GetCurrentProjectFile() const;
    // The project file's directory with its trailing '\'.
    TTaString<char> GetCurrentProjectDirectory() const;
    // A copy of the current project's extension names.
    CTaArray<TTaString<char>> GetCurrentProjectExtensions() const;

    // Forward to the current project's AddExtension, AddExtensions,
    // RemoveExtension and RemoveAllExtensions, which write the project file.
    void AddExtensionInCurrentProject(const TTaString<char>& name);
    void AddExtensionsInCurrentProject(const CTaArray<TTaString<char>>& names);
    void RemoveExtensionInCurrentProject(const TTaString<char>& name);
    void RemoveAllExtensionsInCurrentProject();

    // A new deep copy of the "editor_settings" element of the current
    // project's file, read now; null when there is no project, the file does
    // not load or has no such element. The caller owns the copy and frees it
    // with Empty() followed by delete (a node's destructor does not free its
    // children).
    CTaScriptTreeNode* GetEditorProjectSettings() const;

    // True when the folder (a path ending with '\' or '/') has the layout of
    // a project workspace. Names compare exactly, letter case included:
    //   <path>Generic\  holding Game, Levels, Resources and Videos, optionally
    //                   Settings, and no other folder;
    //   <path>Generic\Resources\  holding at least Animations, AudioStreams,
    //                   DataSets, Fonts, FSM, Material, Meshes, MetaAnimation,
    //                   ParticleSystems, Prefab, Ragdoll, Shaders, Shapes,
    //                   Sounds, Sprites, String, Subtitles and Textures.
    static bool IsAcceptableWorkspace(const TTaString<char>& path);

private:
    CTaProjectManager() = default;

    CTaProject* m_pCurrentProject = nullptr;
};
