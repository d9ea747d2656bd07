#include "TaNavMeshCompiler/TaNavMeshCompiler.h"

#include "TaUpdaters/TaXmlWellFormed.h"

#include "core/TaId.h"
#include "core/TaIdentifier.h"
#include "core/TaIdentifierManager.h"
#include "core/TaLog.h"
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
#include <string>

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

// Watches the engine's log while the level is read: a part the level reader
// drops (a navigation mesh whose neighbour index is out of range, a missing
// container) is logged as an error and nothing else, and a navigation file
// without it would pass for the level's. The first error line is kept.
class CLevelReadErrors
{
public:
    CLevelReadErrors() : m_outputs(TaLogGetOutputs())
    {
        TaLogSetDebugOutputHook(&CLevelReadErrors::Catch, this);
        TaLogSetOutputs(m_outputs | TA_LOG_OUTPUT_DEBUGGER);
    }
    ~CLevelReadErrors()
    {
        TaLogSetOutputs(m_outputs);
        TaLogSetDebugOutputHook(nullptr, nullptr);
    }
    CLevelReadErrors(const CLevelReadErrors&) = delete;
    CLevelReadErrors& operator=(const CLevelReadErrors&) = delete;

    // The first error's text (without time and tag), empty when none was logged.
    const std::string& GetFirst() const { return m_first; }

private:
    static void Catch(const char* line, int length, void* user)
    {
        CLevelReadErrors* self = static_cast<CLevelReadErrors*>(user);
        const std::string text(line, static_cast<size_t>(length > 0 ? length : 0));
        const size_t tag = text.find("[  ERROR] ");
        if (tag == std::string::npos || !self->m_first.empty())
            return;
        self->m_first = text.substr(tag + 10);
        while (!self->m_first.empty() && (self->m_first.back() == '\n' || self->m_first.back() == '\r'))
            self->m_first.pop_back();
        if (self->m_first.empty())
            self->m_first = "error";
    }

    uint32_t m_outputs;
    std::string m_first;
};

int Fail(const char* format, const char* path)
{
    // Paths are printed as data, never as the format.
    std::fprintf(stderr, format, path);
    std::fputc('\n', stderr);
    return e_nav_mesh_compile_failed;
}

// True when the file reads and holds one well-formed XML document; a file that
// cannot be read passes, for the level reader to report.
bool IsWellFormedLevel(const char* input)
{
    STaOsFile* file = TaOsFileOpen(input, e_os_file_read);
    if (file == nullptr)
        return true;
    std::string text;
    char buffer[65536];
    while (true)
    {
        const size_t got = TaOsFileRead(file, buffer, sizeof(buffer));
        text.append(buffer, got);
        if (got < sizeof(buffer))
            break;
    }
    TaOsFileDiscard(file);
    return text.empty() || TaIsWellFormedXmlDocument(text.data(), text.size());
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
    const STaOsRunInputScope inputs;
    TaOsAddRunInput(input);

    // The level is read through TinyXML, which takes some malformed texts
    // leniently (a second root, an unquoted value, an unknown entity) and then
    // reads something else than the file says: only a well-formed document is
    // compiled.
    if (!IsWellFormedLevel(input))
        return Fail("TaNavMeshCompile: cannot read the level %s (not well-formed XML)", input);

    // The level is named after the input's file name.
    CTaLevel level(CTaIdentifier(CTaFilePath(input, false).getFileName()));
    CTaFileHandle* source = nullptr;
    if (CTaFileSystemUnCached::Open(source, TTaString<char>(input), e_file_system_open_mode_read_binary, false) != 0 ||
        source == nullptr)
        return Fail("TaNavMeshCompile: cannot open the level %s", input);
    bool loaded = false;
    std::string readError;
    {
        CLevelReadErrors errors;
        loaded = level.LoadLevel(source, kNavigationLoadFlags);
        readError = errors.GetFirst();
    }
    CTaFileSystemUnCached::Close(source);
    if (!loaded)
    {
        level.ReleaseManager();
        return Fail("TaNavMeshCompile: cannot read the level %s (not a level of the current version)", input);
    }
    if (!readError.empty())
    {
        level.ReleaseManager();
        std::fprintf(stderr, "TaNavMeshCompile: cannot read the level %s whole: %s\n", input, readError.c_str());
        return e_nav_mesh_compile_failed;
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
