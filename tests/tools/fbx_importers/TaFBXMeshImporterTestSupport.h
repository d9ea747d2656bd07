// Pieces of the FBX mesh importer program's tests: a reader of sub-mesh files
// written from the format's table (independent of the writer), an importer
// double that fills the scene through the test's own code (and can ask for a
// password, list takes and record the import properties), and an in-process
// run of the driver that captures what it printed.
#pragma once

#include "TaFBXMeshImporterDriver.h"
#include "TaFBXSharedTestSupport.h"

#include "TaFBXScene/TaFBXSceneImporter.h"
#include "TaFBXShared/TaFBXSkeleton.h"
#include "core/TaLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace ta_fbx_test
{

// One sub-mesh file as the format describes it. Parts whose flag is clear stay
// empty or zero.
struct SSubMeshFile
{
    struct SInfluence
    {
        float Position[3] = {};
        float Tangent[3] = {};
        float Binormal[3] = {};
        float Normal[3] = {};
        int32_t Bone = 0;
        float Weight = 0.0f;
    };
    struct SVertex
    {
        float Position[3] = {};
        int32_t UVWord = 0;
        float U = 0.0f, V = 0.0f, UVPad = 0.0f;
        int32_t ColorWord = 0;
        uint8_t Color[3] = {};
        float Frame[9] = {}; // tangent, binormal, normal
        std::vector<SInfluence> Influences;
    };

    int32_t Header[6] = {};
    std::vector<SVertex> Vertices;
    std::vector<uint32_t> Indices;

    int32_t VertexCount() const { return Header[2]; }
    int32_t Flags() const { return Header[3]; }
    int32_t TriangleCount() const { return Header[4]; }
};

// Reads the bytes in the order of the format's table. False (with a reason)
// when the bytes end early or do not end where the triangles do.
inline bool ReadSubMeshFile(const std::vector<uint8_t>& bytes, SSubMeshFile& file, std::string& error)
{
    size_t at = 0;
    auto take = [&](void* out, size_t n) {
        if (at + n > bytes.size())
            return false;
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return true;
    };
    for (int32_t& word : file.Header)
    {
        if (!take(&word, 4))
            return error = "header cut short", false;
    }
    if (file.Header[2] < 0 || file.Header[4] < 0 || (file.Header[3] & ~0xf) != 0)
        return error = "header values out of range", false;
    file.Vertices.resize(static_cast<size_t>(file.Header[2]));
    for (SSubMeshFile::SVertex& v : file.Vertices)
    {
        bool ok = take(v.Position, 12);
        if (file.Flags() & 1)
            ok = ok && take(&v.UVWord, 4) && take(&v.U, 4) && take(&v.V, 4) && take(&v.UVPad, 4);
        if (file.Flags() & 2)
            ok = ok && take(&v.ColorWord, 4) && take(v.Color, 3);
        if (file.Flags() & 4)
            ok = ok && take(v.Frame, 36);
        if (file.Flags() & 8)
        {
            int32_t n = 0;
            ok = ok && take(&n, 4) && n >= 0 && n <= 4;
            if (ok)
                v.Influences.resize(static_cast<size_t>(n));
            for (SSubMeshFile::SInfluence& influence : v.Influences)
            {
                ok = ok && take(influence.Position, 12) && take(influence.Tangent, 12) &&
                     take(influence.Binormal, 12) && take(influence.Normal, 12) && take(&influence.Bone, 4) &&
                     take(&influence.Weight, 4);
            }
        }
        if (!ok)
            return error = "vertex records cut short or an influence count out of range", false;
    }
    file.Indices.resize(static_cast<size_t>(file.Header[4]) * 3);
    for (uint32_t& index : file.Indices)
    {
        if (!take(&index, 4))
            return error = "triangles cut short", false;
    }
    if (at != bytes.size())
        return error = "bytes after the triangles", false;
    return true;
}

// An importer double: Initialize accepts any path as an FBX 7.4 file with the
// configured takes; Import records the import properties set so far, fails
// with a password error while the configured password was not given (or
// always, when the password is empty), then fills the scene through Build.
struct SSceneDouble
{
    std::function<void(CTaFBXScene*)> Build;
    bool AskPassword = false;
    std::string Password;
    std::vector<STaFBXTakeInfo> Takes;
    // What the double saw.
    int Imports = 0;
    std::vector<std::string> PropertiesAtImport;
    std::string PasswordGiven;
};

class CSceneDoubleImporter : public CTaFBXSceneImporter
{
public:
    CSceneDoubleImporter(CTaFBXManager* manager, const char* name, SSceneDouble* config)
        : CTaFBXSceneImporter(manager, name), m_pConfig(config)
    {
    }
    bool Initialize(const char* path, int fileFormat, CTaFBXIOSettings* settings) override
    {
        m_isFBX = true;
        m_fileVersion = 7400;
        m_takes = m_pConfig->Takes;
        m_pSettings = settings;
        return true;
    }
    bool Import(CTaFBXScene* scene) override
    {
        ++m_pConfig->Imports;
        if (m_pSettings)
            m_pConfig->PropertiesAtImport = m_pSettings->GetPropertyNames();
        if (m_pConfig->AskPassword)
        {
            const bool enabled =
                m_pSettings && m_pSettings->GetBoolProp("Import|AdvOptGrp|FileFormat|Fbx|Password_Enable", false);
            const std::string given =
                m_pSettings ? m_pSettings->GetStringProp("Import|AdvOptGrp|FileFormat|Fbx|Password", "") : "";
            m_pConfig->PasswordGiven = given;
            if (!enabled || m_pConfig->Password.empty() || given != m_pConfig->Password)
            {
                m_status.Set(e_fbx_status_password_error, "The file is protected by a password.");
                return false;
            }
        }
        scene->Clear();
        if (m_pConfig->Build)
            m_pConfig->Build(scene);
        m_status.Clear();
        return true;
    }

private:
    SSceneDouble* m_pConfig;
};

inline CTaFBXSceneImporter* MakeSceneDouble(CTaFBXManager* manager, const char* name, void* user)
{
    return manager->Adopt(new CSceneDoubleImporter(manager, name, static_cast<SSceneDouble*>(user)));
}

// What one in-process run printed and returned. Log lines lose their clock.
struct SDriverRun
{
    int Exit = -1;
    std::string Out;
    std::string Err;
    std::vector<std::string> Lines;

    // The lines holding the text.
    int Count(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : Lines)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    bool Has(const std::string& text) const { return Count(text) > 0; }
};

// "hh:mm:ss [  LEVEL] message" -> "[  LEVEL] message"; other lines unchanged.
inline std::string WithoutClock(const std::string& line)
{
    const bool clock = line.size() >= 9 && line[2] == ':' && line[5] == ':' && line[8] == ' ';
    return clock ? line.substr(9) : line;
}

// Runs the driver with the arguments (the program name is added), the double
// when given and the password text as standard input; the log's outputs and
// masks are restored afterwards.
inline SDriverRun RunDriver(const std::vector<std::string>& arguments, SSceneDouble* sceneDouble = nullptr,
                            const std::string& passwordInput = "")
{
    const uint32_t outputs = TaLogGetOutputs();
    const uint32_t levels = TaLogGetLevelMask();
    const uint32_t types = TaLogGetTypeMask();
    std::vector<const char*> argv = {"TaFBXMeshImporter"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    std::istringstream input(passwordInput);
    STaFBXMeshImporterHooks hooks;
    hooks.PasswordInput = &input;
    if (sceneDouble)
    {
        hooks.ImporterFactory = &MakeSceneDouble;
        hooks.ImporterFactoryUser = sceneDouble;
    }
    SDriverRun run;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    run.Exit = TaFBXMeshImporterRun(static_cast<int>(argv.size()), argv.data(), hooks);
    run.Err = ::testing::internal::GetCapturedStderr();
    run.Out = ::testing::internal::GetCapturedStdout();
    TaLogSetOutputs(outputs);
    TaLogSetLevelMask(levels);
    TaLogSetTypeMask(types);
    TaFBXConvertAxis(nullptr, false, false);
    std::istringstream lines(run.Out);
    std::string line;
    while (std::getline(lines, line))
        run.Lines.push_back(WithoutClock(line));
    return run;
}

} // namespace ta_fbx_test
