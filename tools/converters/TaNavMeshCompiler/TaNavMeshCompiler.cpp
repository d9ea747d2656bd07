#include "TaNavMeshCompiler/TaNavMeshCompiler.h"

#include "core/TaId.h"
#include "core/TaIdentifier.h"
#include "core/TaIdentifierManager.h"
#include "core/TaString.h"
#include "files/TaFileHandle.h"
#include "files/TaFilePath.h"
#include "files/TaFileSystemUnCached.h"
#include "objects/TaPointManager.h"
#include "physics/TaCollisionCharacterController.h"
#include "physics/TaCollisionData.h"
#include "physics/TaCollisionManager.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "physics/TaNavigationMesh.h"
#include "physics/TaPathfinder.h"
#include "platform/os/TaOsFile.h"
#include "scene/TaLevel.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{

// The level parts a navigation file is made from: collision segments
// (0x40000), collision shapes (0x80000), navigation meshes (0x100000) and
// path nodes (0x200000); nothing else of the level is read.
constexpr uint32_t kNavigationLoadFlags = 0x3C0000u;

// Turns the file layer's word swap on for the life of the object, when asked,
// and off again however the write ends.
class CSwapWhileWriting
{
public:
    explicit CSwapWhileWriting(bool swap)
    {
        if (swap)
            CTaFileSystemUnCached::SetSwapDWORDOnWrite(true);
    }
    ~CSwapWhileWriting() { CTaFileSystemUnCached::SetSwapDWORDOnWrite(false); }
    CSwapWhileWriting(const CSwapWhileWriting&) = delete;
    CSwapWhileWriting& operator=(const CSwapWhileWriting&) = delete;
};

// The collision data of the compile step: current in the collision manager
// while it lives, and taken out of it again before it goes.
class CCurrentCollisionData
{
public:
    CCurrentCollisionData() { CTaCollisionManager::GetInstance()->m_pCurrentCollisionData = &m_data; }
    ~CCurrentCollisionData()
    {
        CTaCollisionManager* manager = CTaCollisionManager::GetInstance();
        if (manager->m_pCurrentCollisionData == &m_data)
            manager->m_pCurrentCollisionData = nullptr;
    }
    CCurrentCollisionData(const CCurrentCollisionData&) = delete;
    CCurrentCollisionData& operator=(const CCurrentCollisionData&) = delete;

    CTaCollisionData& Get() { return m_data; }

private:
    CTaCollisionData m_data; // pool "global"
};

int Fail(const char* format, const char* path)
{
    // Paths are printed as data, never as the format.
    std::fprintf(stderr, format, path);
    std::fputc('\n', stderr);
    return e_nav_mesh_compile_failed;
}

// Writes both parts through the open output; true when both were written
// whole. Both are attempted even when the first fails.
bool WriteNavigationFile(CTaFileHandle* output, CTaCollisionData& collision)
{
    const bool graphs = CTaPathfinderManager::GetInstance()->Save(output);
    const bool grids = collision.Save(output);
    return graphs && grids;
}

} // namespace

bool TaNavMeshCompileParseArguments(int argc, const char* const* argv, STaNavMeshCompileArguments& arguments)
{
    arguments = STaNavMeshCompileArguments();
    if (argc < 3 || argv == nullptr)
        return false;
    for (int i = 1; i < argc; ++i)
    {
        if (argv[i] != nullptr && std::strcmp(argv[i], "-swapdata") == 0)
            arguments.SwapData = true;
    }
    arguments.Input = argv[argc - 2];
    arguments.Output = argv[argc - 1];
    return arguments.Input != nullptr && arguments.Output != nullptr;
}

int TaNavMeshCompilePrintUsage()
{
    std::printf("usage: TaNavMeshCompile [-swapdata] input_level output_navmesh\n");
    return e_nav_mesh_compile_failed;
}

void TaNavMeshCompileStartUp()
{
    CTaIdentifierManager::GetInstance();
    CTaPathfinderManager::GetInstance()->Initialize();
    CTaCollisionManager::GetInstance();
    // The point manager first: the segment and shape managers fill its
    // tables of point kinds when they start.
    CTaPointManager::GetInstance()->Initialize();
    CTaCollisionCharacterControllerManager::GetInstance()->Initialize();
    CTaCollisionSegmentManager::GetInstance()->Initialize();
    CTaCollisionShapeManager::GetInstance()->Initialize();
    // The level reader creates objects only through registered managers:
    // without this one no navigation mesh would be read.
    CTaNavigationMeshManager::GetInstance()->Initialize();
}

void TaNavMeshCompileShutDown()
{
    // Meshes refer to shapes, shapes and segments list points: the users go
    // before what they use.
    CTaNavigationMeshManager::GetInstance()->Release();
    CTaCollisionShapeManager::GetInstance()->Release();
    CTaCollisionSegmentManager::GetInstance()->Release();
    CTaCollisionCharacterControllerManager::GetInstance()->Release();
    CTaPointManager::GetInstance()->Release();
    CTaCollisionManager::GetInstance()->Release();
    CTaPathfinderManager::GetInstance()->Release();
}

int TaNavMeshCompileLevel(const char* input, const char* output, bool swapData)
{
    CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);
    if (input == nullptr || output == nullptr)
        return e_nav_mesh_compile_failed;
    // The output would replace the level it is made from.
    if (TaOsIsSameFile(input, output))
        return Fail("TaNavMeshCompile: the output names the input level: %s", output);

    // The level is named after the input's file name.
    CTaLevel level(CTaIdentifier(CTaFilePath(input, false).getFileName()));
    CTaFileHandle* source = nullptr;
    if (CTaFileSystemUnCached::Open(source, TTaString<char>(input), e_file_system_open_mode_read_binary, false) != 0 ||
        source == nullptr)
        return Fail("TaNavMeshCompile: cannot open the level %s", input);
    const bool loaded = level.LoadLevel(source, kNavigationLoadFlags);
    CTaFileSystemUnCached::Close(source);
    if (!loaded)
    {
        level.ReleaseManager();
        return Fail("TaNavMeshCompile: cannot read the level %s (not a level of the current version)", input);
    }

    const CTaIdentifier& global = TAID::GetSingleton()->global;
    CTaPathfinderManager::GetInstance()->Build();
    CTaCollisionManager::GetInstance()->InitializeCollisionShapeSegments(global);
    int result = e_nav_mesh_compile_ok;
    {
        CCurrentCollisionData collision;
        collision.Get().Build();

        CTaFileHandle* target = nullptr;
        if (CTaFileSystemUnCached::Open(target, TTaString<char>(output), e_file_system_open_mode_write_binary,
                                        false) != 0 ||
            target == nullptr)
        {
            result = Fail("TaNavMeshCompile: cannot open the output %s for writing", output);
        }
        else
        {
            bool written = false;
            {
                CSwapWhileWriting swap(swapData);
                written = WriteNavigationFile(target, collision.Get());
            }
            // Committed only whole: a failed part leaves no file and an
            // earlier output as it was; a failed flush or rename likewise.
            if (!written)
            {
                CTaFileSystemUnCached::Discard(target);
                result = Fail("TaNavMeshCompile: cannot write the output %s", output);
            }
            else if (CTaFileSystemUnCached::Close(target) != 0)
                result = Fail("TaNavMeshCompile: cannot write the output %s", output);
        }
    }
    level.ReleaseManager();
    return result;
}
