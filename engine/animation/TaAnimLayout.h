// TaAnimLayout.h -- animation layouts and the managers of property
// animations and layouts.
//
// A layout describes the animation graph of a kind of object: a tree of
// graph nodes under one root and the table of transitions between
// animations. Animation components copy its graph. The .anmlyt file is a
// script tree (SML when loaded as a resource, XML when read or written by
// path):
//
//   layout                     attributes "version" ("%u.%u.%u", read and
//                              not used) and "id" (the layout's name)
//     state_transition_list    the transitions (TaAnimTransitions.h)
//     node                     the root of the graph (TaAnimNode.h); absent
//                              without a graph
//
// The managers register every loose ".anm" / ".anmlyt" file of their folder
// and load each on its first lookup by name. Main thread only.
#pragma once

#include "animation/TaAnimTransitions.h"
#include "animation/TaPropertyAnimation.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"
#include "files/TaResourceManagerManager.h"

class CTaAnimNode;
class CTaFileHandle;
class CTaScriptTreeNode;

// The type identifiers of the two managers.
const CTaIdentifier& TaAnimResourceTypeAnimation();
const CTaIdentifier& TaAnimResourceTypeLayout();

class CTaAnimLayout : public CTaResource
{
public:
    CTaAnimLayout(const CTaIdentifier& name, EStatus status);
    // Releases the resource and deletes the graph (also when never loaded).
    ~CTaAnimLayout() override;

    // A new unmanaged layout whose graph is a root "ROOT" holding the
    // "Default Layer"; it belongs to the caller.
    static CTaAnimLayout* CreateDefault(const CTaIdentifier& name);

    // --- resource operations -------------------------------------------------------
    void ReleaseResource() override { Clear(); }
    // The SML form; false for a null handle or a tree that does not parse.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return e_resource_type_animation_layout; }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_animation_layout); }
    void GetResourceMemoryUsage(int& ram, int& vram) const override
    {
        ram = 0;
        vram = 0;
    }

    // --- graph and transitions -----------------------------------------------------
    CTaAnimNode* GetGraph() const { return m_pGraph; }
    // Takes the root (not copied); the current one is detached and deleted.
    void SetGraph(CTaAnimNode* root);
    CTaAnimTransitions& GetTransitions() { return m_transitions; }
    const CTaAnimTransitions& GetTransitions() const { return m_transitions; }
    const TaAnimResVersStruct& GetVersion() const { return m_version; }
    // No transitions, no graph.
    void Clear();

    // --- files -----------------------------------------------------------------------
    // The node form under a node named "layout". Loading empties the layout
    // first; a graph that fails to load leaves the transitions read.
    bool SaveToStream(CTaScriptTreeNode* node) const;
    bool LoadFromStream(const CTaScriptTreeNode* node);
    // The XML file. An empty path saves to the generic resource path,
    // "Resources\AnimLayouts\", the name and ".anmlyt"; saving logs its line
    // and, on failure, "Unable to save animation layout file". Loading empties
    // the layout first, also when the file cannot be read.
    bool SaveToStream(const TTaString<char>& path) const;
    bool LoadFromStream(const TTaString<char>& path);

private:
    void ClearTransitions() { m_transitions.Clear(); }
    void DeleteGraph();

    TaAnimResVersStruct m_version;
    CTaAnimTransitions m_transitions;
    CTaAnimNode* m_pGraph = nullptr;
};

// What the managers of animations and layouts share: an initialisation that
// runs once (identifier, registration with the resource-manager manager,
// every loose file of one extension under the folder registered; big files
// are not used) and lookups that refuse the default identifier.
template <class T, class M>
class TTaAnimResourceManager : public CTaResourceManager<T, M>
{
public:
    bool IsInitialized() const { return m_bInitialized; }

protected:
    void InitializeOnce(const TTaString<char>& folder, const CTaIdentifier& type, const char* extension)
    {
        if (m_bInitialized)
            return;
        m_bInitialized = true;
        this->SetIdentifier(type);
        CTaResourceManagerManager::GetInstance()->AddManager(this);
        this->ScanForFileType(folder, TTaString<char>(extension));
    }
    // Null for the default identifier; else the resource of that name,
    // loaded on first use, or null.
    T* FindNamed(const CTaIdentifier& identifier) { return identifier.IsNull() ? nullptr : this->Find(identifier); }

private:
    bool m_bInitialized = false;
};

// The property animations: loose ".anm" files, binary form.
class CTaAnimationResManager : public TTaAnimResourceManager<CTaPropertyAnimation, CTaAnimationResManager>,
                               public CTaSingleton<CTaAnimationResManager>
{
    friend class CTaSingleton<CTaAnimationResManager>;

public:
    ~CTaAnimationResManager() override = default;

    // Once: identifier "resource_type_animation" and the "anm" files.
    void Initialize(const TTaString<char>& resourceFolder, const TTaString<char>&)
    {
        InitializeOnce(resourceFolder, TaAnimResourceTypeAnimation(), "anm");
    }
    // A new unloaded animation named by the path's file name.
    static CTaPropertyAnimation* CreateEmptyObject(const TTaString<char>& path);
    CTaPropertyAnimation* FindAnimation(const CTaIdentifier& identifier) { return FindNamed(identifier); }

private:
    CTaAnimationResManager() = default;
};

// The animation layouts: loose ".anmlyt" files, SML form.
class CTaAnimLayoutResManager : public TTaAnimResourceManager<CTaAnimLayout, CTaAnimLayoutResManager>,
                                public CTaSingleton<CTaAnimLayoutResManager>
{
    friend class CTaSingleton<CTaAnimLayoutResManager>;

public:
    ~CTaAnimLayoutResManager() override = default;

    // Once: identifier "resource_type_animation_layout" and the "anmlyt" files.
    void Initialize(const TTaString<char>& resourceFolder, const TTaString<char>&)
    {
        InitializeOnce(resourceFolder, TaAnimResourceTypeLayout(), "anmlyt");
    }
    static CTaAnimLayout* CreateEmptyObject(const TTaString<char>& path);
    CTaAnimLayout* FindLayout(const CTaIdentifier& identifier) { return FindNamed(identifier); }

private:
    CTaAnimLayoutResManager() = default;
};

// Hands the resource start-up the initialisers of the skeleton animations,
// property animations and animation layouts.
void TaInstallAnimationResourceKinds();
