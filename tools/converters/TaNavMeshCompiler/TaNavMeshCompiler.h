// TaNavMeshCompiler.h -- the work of TaNavMeshCompile: precomputes a level's
// navigation data into one navigation file (.navmesh).
//
// The compile step loads the navigation-relevant objects of one level file
// into the engine's managers (collision segments, collision shapes,
// navigation meshes, and path nodes when a path manager has registered),
// builds the path-finding graph of every navigation mesh and the collision
// broad-phase of the pool "global" (the free segments plus the rings of
// segments made from the collision shapes), and writes, in this order:
//   one graph block per navigation mesh of "global", in pool order
//     (CTaPathfinderManager::Save; no block at all without meshes);
//   the collision-data block (CTaCollisionData::Save).
// With byte swapping on, every 32-bit word of the file is written
// byte-reversed, for big-endian targets (every field is 4 bytes wide).
//
// Nothing is written unless the level was read: a missing input, a level
// that the loader refuses (root, version) or an output that names the input
// leave the output as it was. The output goes to a temporary file in its
// folder that replaces the target only after both parts were written and
// flushed, so a failed save never leaves a partial file behind. The file
// layer's word swap is off again on every way out.
//
// Cost: the level's objects, one graph per mesh and the two grids are held
// in memory while the file is written; each graph and grid is serialized
// into a buffer of its exact size first. Main thread only.
#pragma once

// Results; each value is the exit code the program returns for it.
enum ETaNavMeshCompileResult : int
{
    e_nav_mesh_compile_ok = 0,
    e_nav_mesh_compile_failed = 1 // too few arguments, or any failure of the compile step
};

// The command line: TaNavMeshCompile [-swapdata] input_level output_navmesh.
struct STaNavMeshCompileArguments
{
    bool SwapData = false;        // some argument is exactly "-swapdata"
    const char* Input = nullptr;  // the second-to-last argument
    const char* Output = nullptr; // the last argument
};

// Every argument after the program name is compared with "-swapdata" (exact,
// case-sensitive); the last two are always the input and the output, whatever
// precedes them ("a.level -swapdata" writes a swapped file named
// "-swapdata"). False when fewer than two arguments follow the program name.
bool TaNavMeshCompileParseArguments(int argc, const char* const* argv, STaNavMeshCompileArguments& arguments);

// Prints "usage: TaNavMeshCompile [-swapdata] input_level output_navmesh" on
// standard output; e_nav_mesh_compile_failed.
int TaNavMeshCompilePrintUsage();

// Creates and starts the managers the compile step uses: the identifier
// manager, the path finder (pool "global"), the collision manager, and the
// point, character-controller, collision-segment, collision-shape and
// navigation-mesh managers (so that the level reader finds them). Once per
// process, before TaNavMeshCompileLevel.
void TaNavMeshCompileStartUp();

// Releases what TaNavMeshCompileStartUp started.
void TaNavMeshCompileShutDown();

// The compile step: input is a level file, output the navigation file (both
// engine or system paths). e_nav_mesh_compile_ok when the level was read,
// both parts were written and the output was committed; otherwise
// e_nav_mesh_compile_failed with one line on standard error, and the output
// untouched. The level's objects are released again before it returns.
int TaNavMeshCompileLevel(const char* input, const char* output, bool swapData);
