/*
 * Turns a resource kind into full paths and hands them to the functions installed for that kind. A
 * constant table gives each kind's relative folders and big files, a second, writable table its
 * initialise and release functions. Both are indexed by ETaResourceKind, so the enum and the rows
 * must change together. Initialising finds the function, reads the current settings, forms the
 * paths and makes the call; releasing needs only the function. Paths are formed at the moment of
 * the call, so the settings source has to be installed before the first kind is initialised.
 */
#include "files/TaResourceStartup.h"

#include "core/TaIdentifierManager.h"
#include "files/TaDataSetResourceManager.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceSettings.h"
#include "files/TaStringTableManager.h"

namespace
{

void TaStartupInitializeDataSets(const STaResourceKindPaths& paths)
{
    // An empty list gives an empty name instead of an index past its end.
    CTaDataSetResourceManager::GetInstance()->Initialize(paths.bigFiles.GetCount() ? paths.bigFiles[0]
                                                                                     : TTaString<char>());
}

void TaStartupReleaseDataSets()
{
    // Release is reached only when the instance already exists, so a shut-down without a start-up
    // does nothing here.
    if (CTaDataSetResourceManager::IsInstanced())
        CTaDataSetResourceManager::GetInstance()->Release();
}

void TaStartupInitializeStringTables(const STaResourceKindPaths& paths)
{
    // This manager takes a folder and no big file: with the resource path "Data\" it is handed
    // "Data\Resources\String\".
    CTaStringTableManager::GetInstance()->Initialize(paths.folders.GetCount() ? paths.folders[0] : TTaString<char>());
}

void TaStartupReleaseStringTables()
{
    if (CTaStringTableManager::IsInstanced())
        CTaStringTableManager::GetInstance()->Release();
}

struct STaResourceKindRow
{
    const char* name;
    // Sized for textures, the fullest row with three folders and four big files; a kind that needs
    // more entries needs larger arrays here.
    const char* folders[3];  // after the resource path; null when unused
    const char* bigFiles[4]; // after the resource path; null when unused
};

// The paths of each kind, in ETaResourceKind order.
const STaResourceKindRow kTaResourceKindRows[e_resource_kind_count] = {
    {"data sets", {nullptr, nullptr, nullptr}, {"BF-dataset.bf", nullptr, nullptr, nullptr}},
    {"sounds", {"Resources\\Sounds\\", "Resources\\AudioStreams\\", nullptr},
     {"BF-wav.bf", "BF-audiostreams.bf", nullptr, nullptr}},
    {"string tables", {"Resources\\String\\", nullptr, nullptr}, {nullptr, nullptr, nullptr, nullptr}},
    {"shaders", {"Resources\\Shaders\\", nullptr, nullptr}, {"BF-fx.bf", nullptr, nullptr, nullptr}},
    {"textures",
     {"Resources\\Textures\\", "Resources\\Textures\\Particles\\", "Resources\\Fonts\\"},
     {"BF-font-tga.bf", "BF-textures-tga.bf", "BF-particles-tga.bf", "BF-sprite-tga.bf"}},
    {"animated textures", {"Resources\\Textures\\Particles", nullptr, nullptr}, {"BF-ifl.bf", nullptr, nullptr, nullptr}},
    {"sprite libraries", {nullptr, nullptr, nullptr}, {"BF-sprite-info.bf", nullptr, nullptr, nullptr}},
    {"fonts", {"Resources\\Fonts\\", nullptr, nullptr}, {"BF-font-abc.bf", nullptr, nullptr, nullptr}},
    {"material libraries", {"Resources\\Material\\", nullptr, nullptr}, {"BF-materials.bf", nullptr, nullptr, nullptr}},
    {"sub-meshes", {"Resources\\Meshes\\", nullptr, nullptr}, {"BF-submesh.bf", nullptr, nullptr, nullptr}},
    {"meshes", {"Resources\\Meshes\\", nullptr, nullptr}, {"BF-mesh.bf", nullptr, nullptr, nullptr}},
    {"skeleton animations", {"Resources\\Animations\\", nullptr, nullptr}, {"BF-skelanim.bf", nullptr, nullptr, nullptr}},
    {"shapes", {"Resources\\Shapes\\", nullptr, nullptr}, {"BF-shape.bf", nullptr, nullptr, nullptr}},
    {"particle systems", {"Resources\\ParticleSystems\\", nullptr, nullptr}, {"BF-psystem.bf", nullptr, nullptr, nullptr}},
    {"bucket presets", {"Resources\\ParticleSystems\\", nullptr, nullptr}, {"BF-psbp.bf", nullptr, nullptr, nullptr}},
    {"meta animations", {"Resources\\MetaAnimation\\", nullptr, nullptr}, {"BF-anim.bf", nullptr, nullptr, nullptr}},
    {"animations", {"Resources\\Animations\\", nullptr, nullptr}, {"BF-anm.bf", nullptr, nullptr, nullptr}},
    {"animation layouts", {"Resources\\AnimLayouts\\", nullptr, nullptr}, {"BF-anmlyt.bf", nullptr, nullptr, nullptr}},
    {"navigation-mesh files", {"Levels\\", nullptr, nullptr}, {"BF-navmesh.bf", nullptr, nullptr, nullptr}},
    {"prefab resources", {"", nullptr, nullptr}, {"BF-prefab.bf", nullptr, nullptr, nullptr}},
};

struct STaResourceKindHooks
{
    TaResourceKindInitializeFunction initialize = nullptr;
    TaResourceKindReleaseFunction release = nullptr;
};

// Gives access to the hooks and fills in the base layer's own on the first call. Installing a hook
// also goes through here, so the defaults are in place before a caller can write, and a
// replacement is never overwritten by them.
STaResourceKindHooks* TaResourceKindHookTable()
{
    static STaResourceKindHooks s_hooks[e_resource_kind_count];
    static bool s_filled = false;
    if (!s_filled)
    {
        // A second fill would undo hooks installed since the first.
        s_filled = true;
        s_hooks[e_resource_kind_data_sets] = {&TaStartupInitializeDataSets, &TaStartupReleaseDataSets};
        s_hooks[e_resource_kind_string_tables] = {&TaStartupInitializeStringTables, &TaStartupReleaseStringTables};
    }
    return s_hooks;
}

bool TaResourceKindValid(ETaResourceKind kind)
{
    // The enum has a fixed underlying type, so a cast can bring in any 32-bit number. The count
    // itself is refused too, being one past the last row of both tables.
    return kind >= 0 && kind < e_resource_kind_count;
}

} // namespace

const char* TaGetResourceKindName(ETaResourceKind kind)
{
    return TaResourceKindValid(kind) ? kTaResourceKindRows[kind].name : "";
}

void TaGetResourceKindPaths(ETaResourceKind kind, const TTaString<char>& resourcePath,
                            const TTaString<char>& expansionResourcePath, STaResourceKindPaths& out, bool reload)
{
    // Cleared before the range check: a reused object keeps no paths of an earlier kind, and an
    // invalid kind leaves both lists empty.
    out.folders.SetCount(0);
    out.bigFiles.SetCount(0);
    out.reload = reload;
    if (!TaResourceKindValid(kind))
        return;
    const STaResourceKindRow& row = kTaResourceKindRows[kind];
    for (const char* folder : row.folders)
    {
        // Tests the pointer and not the text: the "" of the prefab resources still adds one entry,
        // the bare resource path, while a null adds none.
        if (folder)
            out.folders.Add(resourcePath + folder);
    }
    // A reload names the animated textures' folder with its separator.
    if (reload && kind == e_resource_kind_animated_textures)
        out.folders[0] += "\\";
    // Big files lie directly under the resource path, so "Data\" gives "Data\BF-mesh.bf". Row
    // order is kept because initialisers pick entries by position.
    for (const char* bigFile : row.bigFiles)
    {
        if (bigFile)
            out.bigFiles.Add(resourcePath + bigFile);
    }
    // Expansion files are appended after the base files. With "Data\" and "Exp\" the list has
    // eight entries: 0 to 3 under "Data\", then 4 to 7 under "Exp\", starting with
    // "Exp\BF-font-tga.bf".
    if (kind == e_resource_kind_textures && !reload && !expansionResourcePath.IsEmpty())
    {
        // There is no null test in this loop, so the textures row must keep all four big-file
        // slots filled.
        for (const char* bigFile : row.bigFiles)
            out.bigFiles.Add(expansionResourcePath + bigFile);
    }
}

void TaSetResourceKindHooks(ETaResourceKind kind, TaResourceKindInitializeFunction initialize,
                            TaResourceKindReleaseFunction release)
{
    if (!TaResourceKindValid(kind))
        return;
    // Both functions are replaced together: passing null for the release also drops the one
    // installed before.
    TaResourceKindHookTable()[kind] = {initialize, release};
}

void TaInitializeResourceKind(ETaResourceKind kind, bool reload)
{
    if (!TaResourceKindValid(kind))
        return;
    const STaResourceKindHooks& hooks = TaResourceKindHookTable()[kind];
    if (!hooks.initialize)
        return;
    // Read anew on each call, so a reload follows a source or path that changed after start-up.
    const ITaResourceSettings& settings = TaGetResourceSettings();
    STaResourceKindPaths paths;
    TaGetResourceKindPaths(kind, settings.GetResourcePath(), settings.GetExpansionResourcePath(), paths, reload);
    hooks.initialize(paths);
}

void TaReleaseResourceKind(ETaResourceKind kind)
{
    if (!TaResourceKindValid(kind))
        return;
    // Called whether or not the kind was initialised, so a release function has to cope with that,
    // as the two above do with IsInstanced.
    if (TaResourceKindReleaseFunction release = TaResourceKindHookTable()[kind].release)
        release();
}

void TaInitializeResourceManagers()
{
    const TTaString<char>& resourcePath = TaGetResourceSettings().GetResourcePath();
    CTaIdentifierManager::GetInstance()->LoadHashFile(resourcePath + "HashMap.dat", false);
    CTaResourceManagerManager::GetInstance()->Initialize();
    for (int32_t kind = 0; kind < e_resource_kind_count; ++kind)
        TaInitializeResourceKind(static_cast<ETaResourceKind>(kind), false);
}

void TaReleaseResourceManagers()
{
    CTaResourceManagerManager::GetInstance()->Shutdown();
    // Kinds are released in the same ascending order as they start, not in reverse. A release
    // function therefore cannot count on kinds with lower numbers still being initialised.
    for (int32_t kind = 0; kind < e_resource_kind_count; ++kind)
        TaReleaseResourceKind(static_cast<ETaResourceKind>(kind));
}
