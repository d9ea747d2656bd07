// Texture resources found by identifier in one big file of 100 KTX entries
// (512 × 512, full BC1 and BC3 chains) on the headless OpenGL back-end,
// beside reading the same entries through the big file and uploading them
// with raw GL calls. Each iteration starts from an unloaded manager (or no
// textures) and ends with glFinish, so the uploads are inside the time.
#include <benchmark/benchmark.h>

#include "TaBenchDriver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TaBenchRawGL.h"
#include "core/TaIdentifier.h"
#include "files/TaBigFile.h"
#include "files/TaBigFileGenerator.h"
#include "files/TaFile.h"
#include "render/TaBaseTexture.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaRenderTexture.h"
#include "render/TaTexture.h"
#include "render/TaVideoDriver.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kTextures = 100;
constexpr uint32_t kSize = 512, kLevels = 10;

void Put32(std::vector<uint8_t>& to, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        to.push_back(uint8_t(value >> shift));
}

// A KTX 1.1 file of a full chain: BC1 (8-byte blocks) or BC3 (16-byte blocks).
std::vector<uint8_t> Ktx(bool bc3, uint32_t seed)
{
    static const uint8_t id[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> file(id, id + 12);
    const uint32_t words[13] = {0x04030201, 0, 1, 0, bc3 ? 0x83F3u : 0x83F0u, bc3 ? 0x1908u : 0x1907u,
                                kSize,      kSize, 0, 0, 1, kLevels, 0};
    for (uint32_t w : words)
        Put32(file, w);
    uint32_t state = seed * 2654435761u + 1;
    for (uint32_t level = 0; level < kLevels; ++level)
    {
        const uint32_t side = std::max(1u, kSize >> level), blocks = ((side + 3) / 4) * ((side + 3) / 4);
        const uint32_t bytes = blocks * (bc3 ? 16 : 8);
        Put32(file, bytes);
        for (uint32_t b = 0; b < bytes; ++b)
        {
            state = state * 1664525u + 1013904223u;
            file.push_back(uint8_t(state >> 24));
        }
    }
    return file;
}

// The big file of the 100 entries, made once per process.
const std::string& BigFile()
{
    static std::string path;
    if (!path.empty())
        return path;
    const fs::path folder = fs::temp_directory_path() / ("ta_bench_textures_" + std::to_string(getpid()));
    fs::create_directories(folder);
    CTaBigFileGenerator big;
    for (int i = 0; i < kTextures; ++i)
    {
        const std::string name = "tex" + std::to_string(i);
        const fs::path file = folder / (name + ".ktx");
        const std::vector<uint8_t> bytes = Ktx(i % 2 == 1, uint32_t(i));
        FILE* out = fopen(file.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);
        big.AddFile(file.c_str(), ("textures\\" + name + ".ktx").c_str(), CTaIdentifier((name + ".tga").c_str()).GetCrc64());
    }
    path = (folder / "textures.big").string();
    big.Save(path.c_str(), false, false);
    for (int i = 0; i < kTextures; ++i)
        fs::remove(folder / ("tex" + std::to_string(i) + ".ktx"));
    std::atexit([] { fs::remove_all(fs::path(path).parent_path()); });
    return path;
}

bool StartDriver()
{
    if (CTaDisplayDriver::GetInstance()->GetDevice())
        return true;
    return ta_bench_driver::StartHeadless(64, 64, "bench");
}

void BM_FindTexture100KtxEntries(benchmark::State& state)
{
    const std::string& path = BigFile();
    if (!StartDriver())
    {
        state.SkipWithError("no device");
        return;
    }
    std::vector<CTaIdentifier> names;
    for (int i = 0; i < kTextures; ++i)
        names.push_back(CTaIdentifier(("tex" + std::to_string(i) + ".tga").c_str()));
    CTaArray<TTaString<char>> bigFiles;
    bigFiles.Add(path.c_str());
    for (auto _ : state)
    {
        CTaTextureManager* manager = CTaTextureManager::GetInstance();
        manager->Initialize(CTaArray<TTaString<char>>(), bigFiles);
        int found = 0;
        for (const CTaIdentifier& name : names)
            found += manager->FindTexture(name)->GetMipMapCount() == int(kLevels);
        if (found != kTextures)
            state.SkipWithError("a texture did not load");
        ta_bench_gl::FinishGL();
        state.PauseTiming();
        CTaTextureManager::DeleteInstance();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTextures);
}

void BM_RawGL_Read100KtxEntriesAndUpload(benchmark::State& state)
{
    const std::string& path = BigFile();
    ta_bench_gl::SRawGL gl;
    if (!gl.Create(64, 64))
    {
        state.SkipWithError("no context");
        return;
    }
    std::vector<GLuint> textures(kTextures);
    for (auto _ : state)
    {
        CTaBigFile big;
        if (big.Open(path.c_str(), e_file_system_open_mode_read_binary) != e_file_system_error_none)
        {
            state.SkipWithError("no big file");
            return;
        }
        glGenTextures(kTextures, textures.data());
        for (int i = 0; i < big.GetNumFiles(); ++i)
        {
            CTaFileHandle* handle = big.FileOpenByIndex(i);
            int size = 0;
            uint8_t* data = nullptr;
            {
                CTaFile file(handle);
                data = static_cast<uint8_t*>(file.ReadEntireFile(size));
            }
            big.FileClose(handle);
            uint32_t header[16];
            memcpy(header, data, 64);
            const GLenum format = header[7] == 0x83F3u ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
            glBindTexture(GL_TEXTURE_2D, textures[size_t(i)]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(header[14] - 1));
            size_t offset = 64 + header[15];
            for (uint32_t level = 0; level < header[14]; ++level)
            {
                uint32_t bytes = 0;
                memcpy(&bytes, data + offset, 4);
                const GLsizei side = GLsizei(std::max(1u, header[9] >> level));
                glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), format, side, side, 0, GLsizei(bytes),
                                       data + offset + 4);
                offset += 4 + bytes;
            }
            free(data);
        }
        glFinish();
        state.PauseTiming();
        glDeleteTextures(kTextures, textures.data());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTextures);
}

}  // namespace

BENCHMARK(BM_FindTexture100KtxEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_Read100KtxEntriesAndUpload)->Unit(benchmark::kMillisecond);
