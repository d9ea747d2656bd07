// The start-up and shut-down of the resource layer, in the application's
// order: the identifier name table "HashMap.dat" is read from the global
// resource path, the resource-manager manager pushes its first pool, and the
// resource kinds initialise one after another, each handed folders and big
// files formed from the global resource path:
//
//   data sets, sounds, string tables, shaders, textures, animated textures,
//   sprite libraries, fonts, material libraries, sub-meshes, meshes,
//   skeleton animations, shapes, particle systems, bucket presets, meta
//   animations, animations, animation layouts, navigation-mesh files,
//   prefab resources.
//
// That order is also the order in which the managers register, and so the
// order of the lookups across kinds. The base layer initialises its own kinds
// (data sets and string tables); the subsystems above it install the
// initialisers of theirs (TaSetResourceKindHooks), and a kind without one is
// skipped. Shut-down releases every pool before any manager, because a
// manager's release deletes its resources. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

#include <cstdint>

// The resource kinds, in initialisation order.
enum ETaResourceKind : int32_t
{
    e_resource_kind_data_sets = 0,
    e_resource_kind_sounds,
    e_resource_kind_string_tables,
    e_resource_kind_shaders,
    e_resource_kind_textures,
    e_resource_kind_animated_textures,
    e_resource_kind_sprite_libraries,
    e_resource_kind_fonts,
    e_resource_kind_material_libraries,
    e_resource_kind_sub_meshes,
    e_resource_kind_meshes,
    e_resource_kind_skeleton_animations,
    e_resource_kind_shapes,
    e_resource_kind_particle_systems,
    e_resource_kind_bucket_presets,
    e_resource_kind_meta_animations,
    e_resource_kind_animations,
    e_resource_kind_animation_layouts,
    e_resource_kind_nav_mesh_files,
    e_resource_kind_prefab_resources,
    e_resource_kind_count
};

// What a kind is handed: its folders and its big files, in the order its
// Initialize takes them (sounds: the sounds folder and big file, then the
// streams folder and big file).
struct STaResourceKindPaths
{
    CTaArray<TTaString<char>> folders;
    CTaArray<TTaString<char>> bigFiles;
    // True when the paths are for a reload of the project's content.
    bool reload = false;
};

// Initialises / releases one kind's manager.
typedef void (*TaResourceKindInitializeFunction)(const STaResourceKindPaths& paths);
typedef void (*TaResourceKindReleaseFunction)();

// A readable name of the kind ("data sets", ...); "" outside the range.
const char* TaGetResourceKindName(ETaResourceKind kind);

// The folders and big files of a kind: the resource path followed by each
// folder or file name; textures also list their four big files after the
// expansion path when that is not empty; prefab resources take the resource
// path itself as their folder. A reload differs in two places: textures get
// no expansion big files, and the animated textures' folder ends with its
// separator (at start-up it has none).
void TaGetResourceKindPaths(ETaResourceKind kind, const TTaString<char>& resourcePath,
                            const TTaString<char>& expansionResourcePath, STaResourceKindPaths& out,
                            bool reload = false);

// Installs the functions of a kind (null removes them). The base layer's
// kinds have theirs from the start; installing others replaces them.
void TaSetResourceKindHooks(ETaResourceKind kind, TaResourceKindInitializeFunction initialize,
                            TaResourceKindReleaseFunction release);

// One kind: its initialiser (nothing without one) with its paths from the
// global resource path and expansion path (TaGetResourceSettings); its
// release function. The application runs the kinds one by one between its
// other start-up and shut-down steps.
void TaInitializeResourceKind(ETaResourceKind kind, bool reload = false);
void TaReleaseResourceKind(ETaResourceKind kind);

// Reads HashMap.dat from the resource path (TaGetResourceSettings), pushes
// the first resource pool and initialises every kind that has an initialiser,
// in the order above.
void TaInitializeResourceManagers();

// Releases every resource pool, then every kind's manager (in the order
// above), and drops the resource pools' stack so that a new
// TaInitializeResourceManagers starts afresh.
void TaReleaseResourceManagers();
