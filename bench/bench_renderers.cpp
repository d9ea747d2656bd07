// 3D renderer: filing (AddEntity), sorting and drawing 10,000 sub-mesh
// instances over 20 materials on 5 effects, beside the same draws as raw GL
// calls on a context of their own (the same sort by program, one program
// switch per run, the same two uniforms and one indexed draw per instance).
// Both headless on Mesa (EGL surfaceless, llvmpipe when
// LIBGL_ALWAYS_SOFTWARE=1); each iteration ends in a read-back, so the GPU's
// work is inside the time.
#include <benchmark/benchmark.h>

#include "TaBenchDriver.h"
#include "TaBenchRawGL.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/TaId.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEntity3.h"
#include "objects/TaMesh.h"
#include "render/TaBaseTexture.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaDriverIndexBuffer.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaDynamicTexture.h"
#include "render/TaMaterial.h"
#include "render/TaRenderTexture.h"
#include "render/TaRenderer3D.h"
#include "render/TaShader.h"
#include "render/TaVideoDriver.h"

namespace
{

namespace fs = std::filesystem;

// With 20 materials on 5 effects and 10,000 instances, a material gets 500 instances and an effect
// serves 4 materials, so 2,000 draws. Both sides derive the effect as material % kEffects, so
// these numbers must stay shared.
constexpr int kInstances = 10000;
constexpr int kMaterials = 20;
constexpr int kEffects = 5;
constexpr uint32_t kSize = 256;

// The vector stands on the left of the matrix, so it is a row vector and the translation sits in
// the matrix's fourth row. The raw peer builds and uploads its matrices to suit this order.
const char* const kVertexBody = "void main() { gl_Position = vec4(inPosition, 1.0) * mWorldViewProjection; }";
const char* const kPixelBody = "void main() { ta_Target0 = DiffuseMapModulator; }";

// The text is the same for all five effect files. They differ in file name alone, which gives the
// sort five effects of equal cost to tell apart.
std::string EffectText()
{
    return std::string("<effect>\n"
                       "<parameter name='mWorldViewProjection' type='float4x4'/>\n"
                       "<parameter name='DiffuseMapModulator' type='float4'/>\n"
                       "<attribute name='inPosition' usage='POSITION' type='float3'/>\n"
                       "<program name='P'><vertex><![CDATA[") +
           kVertexBody + "]]></vertex><pixel><![CDATA[" + kPixelBody +
           "]]></pixel></program>\n<technique name='T'><pass program='P'/></technique>\n</effect>\n";
}

// A quad of 8 × 8 pixels at the top left, as two indexed triangles.
const STaSubMeshVertex kQuad[4] = {
    {{-1.0f, 1.0f, 0.5f}, {0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{-1.0f + 8.0f / kSize, 1.0f, 0.5f}, {1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{-1.0f, 1.0f - 8.0f / kSize, 0.5f}, {0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{-1.0f + 8.0f / kSize, 1.0f - 8.0f / kSize, 0.5f}, {1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
// The two triangles share the edge between vertices 1 and 2 and wind the same way.
const uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};

// Instance i: a 32 × 32 grid of cells; material (i × 7) mod 20, so that
// neighbours differ and the sort has work.
CTaVector3 Position(int i)
{
    // In clip space a step is 8 / 256 = 0.03125, so instance 33 (column 1, row 1) moves by
    // (0.03125, -0.03125). Instance 1024 lands on cell 0 again, so each cell is drawn 9 or 10
    // times.
    return CTaVector3(float(i % 32) * 8.0f / kSize, -float((i / 32) % 32) * 8.0f / kSize, 0.0f);
}
// 7 and 20 share no factor, so the sequence 0, 7, 14, 1, 8 and so on visits all 20 materials
// before repeating. The effects also change at each step: 0, 2, 4, 1, 3.
int MaterialOf(int i) { return (i * 7) % kMaterials; }

// A minimal concrete entity that carries just a position and a mesh. Copy and Duplicate return
// null, so it suits callers that never clone it.
class CBenchEntity : public CTaEntity3
{
public:
    CBenchEntity() : CTaEntity3(TAID::GetSingleton()->global, CTaIdentifier("bench")) {}
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->empty_identifier; }
    const CTaIdentifier& GetManagerIdentifier() const override { return TAID::GetSingleton()->empty_identifier; }
    CTaObject* Copy(const CTaIdentifier&) const override { return nullptr; }
    CTaObject* Duplicate() const override { return nullptr; }
    void RemoveObjectFromEngine(bool unlink) override { CTaMovable::RemoveObjectFromEngine(unlink); }
    void AddObjectIntoEngine() override { CTaMovable::AddObjectIntoEngine(); }
    void ComputeAABB2CenterExtents(CTaVector2& center, float& x, float& y) const override
    {
        center = CTaVector2(0, 0);
        x = y = 0;
    }
};

// Adds nothing to CTaRenderer3D, so the times measured are those of the base class.
class CBenchRenderer : public CTaRenderer3D
{
};

struct SEngine
{
    fs::path Folder;
    // Sub-meshes point to materials, meshes to sub-meshes and entities to meshes. A deque keeps
    // the addresses of its elements when it grows at the end; a vector would move them and leave
    // those pointers dangling.
    std::deque<CTaMaterial> Materials;
    std::deque<CTaSubMesh> SubMeshes;
    std::deque<CTaMesh> Meshes;
    std::vector<std::unique_ptr<CBenchEntity>> Entities;
    // Made and destroyed by the render texture manager, whereas the camera below is deleted by
    // this struct. Both stay null if Create stops early.
    CTaRenderTexture* Target = nullptr;
    CTaCamera* Camera = nullptr;

    // Returns false at the first step that fails and leaves what was built so far to the
    // destructor. The driver starts first because the later steps create shaders, buffers and a
    // texture on it.
    bool Create()
    {
        if (!ta_bench_driver::Start(kSize, kSize))
            return false;
        // The process id keeps the folders of runs going on at the same time apart.
        Folder = fs::temp_directory_path() / ("bench_renderers_" + std::to_string(getpid()));
        fs::create_directories(Folder);
        // The files end in .fxb, while the materials below name them with .fx. Each temporary
        // stream closes at the end of its statement, so the text is on disk before a material asks
        // for it.
        for (int e = 0; e < kEffects; ++e)
            std::ofstream(Folder / ("bench" + std::to_string(e) + ".fxb")) << EffectText();
        CTaShaderManager::GetInstance()->Initialize(Folder.string().c_str(), "", false);
        for (int m = 0; m < kMaterials; ++m)
        {
            // Material 7, for example, takes bench2.fx and a red of 7 / 20 = 0.35. The raw peer
            // computes the same red, green and blue per draw.
            const std::string xml = "<material name='m" + std::to_string(m) + "' effect_file_name='bench" +
                                    std::to_string(m % kEffects) +
                                    ".fx' current_technique='T'><parameter_list><parameter "
                                    "name='DiffuseMapModulator' type='color' red='" +
                                    std::to_string(float(m) / kMaterials) +
                                    "' green='0.5' blue='1'/></parameter_list></material>";
            CTaScriptTree tree;
            CTaScriptTreeSerializerXML().Parse(tree, xml.c_str());
            // The material is placed in the deque first and loaded there, so its address is final
            // before a sub-mesh takes it.
            Materials.emplace_back();
            Materials.back().LoadFromStream(tree.GetRootNode());
            if (!Materials.back().GetShader())
                return false;
        }
        // One sub-mesh per material, each with its own copy of the quad.
        for (int m = 0; m < kMaterials; ++m)
        {
            SubMeshes.emplace_back(CTaIdentifier("quad"));
            CTaSubMesh& subMesh = SubMeshes.back();
            // The indices are handed over here, but the vertices are passed as null and written
            // through the mapped pointer below. They must be unmapped before the first draw.
            subMesh.CreateDriverObjectsFromMemory(4, 2, nullptr, kIndices, false);
            void* vertices = subMesh.MapVertices();
            if (!vertices)
                return false;
            std::memcpy(vertices, kQuad, sizeof(kQuad));
            subMesh.UnmapVertices();
            // Sub-mesh, mesh and material m belong together, which lets the entities below pick a
            // mesh by material number.
            subMesh.SetMaterial(CTaSubMesh::e_material_main, &Materials[size_t(m)]);
            Meshes.emplace_back(CTaIdentifier("mesh"));
            Meshes.back().AddSubMesh(&SubMeshes.back());
        }
        for (int i = 0; i < kInstances; ++i)
        {
            Entities.push_back(std::make_unique<CBenchEntity>());
            Entities.back()->SetRelativePosition(Position(i), true);
            Entities.back()->SetMesh(&Meshes[size_t(MaterialOf(i))]);
        }
        Camera = new CTaCamera(CTaIdentifier("global"), CTaIdentifier("eye"), false);
        // With identity view and projection the world-view-projection matrix equals the world
        // matrix, which is what the raw peer uploads.
        Camera->SetViewMatrix(CTaMatrix44(1));
        Camera->SetProjectionMatrix(CTaMatrix44(1));
        Camera->Update();
        Target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        Target->CreateTexture(CTaRenderTexture::e_target_color0, kSize, kSize, e_surface_pixel_format_argb8);
        return true;
    }

    ~SEngine()
    {
        // Users go before what they point to: entities, meshes, sub-meshes, then materials. The
        // camera manager lets go of the camera before it is deleted, and the driver stops last
        // because the objects above live on its device.
        Entities.clear();
        CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        delete Camera;
        if (Target)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(Target);
        Meshes.clear();
        SubMeshes.clear();
        Materials.clear();
        ta_bench_driver::Stop();
        if (!Folder.empty())
            fs::remove_all(Folder);
    }
};

void BM_Renderer3D_FileSortDraw10000(benchmark::State& state)
{
    SEngine e;
    if (!e.Create())
    {
        state.SkipWithError("no device or effect");
        return;
    }
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    ta_bench_driver::SReadBack readBack(kSize, kSize);
    // Declared after the engine, so it is destroyed before the entities and the camera it was
    // given.
    CBenchRenderer renderer;
    renderer.SetCamera(e.Camera);
    for (auto _ : state)
    {
        e.Target->Begin();
        // Culling and depth testing are off by default in a GL context, so this puts the engine in
        // the same state as the peer.
        driver->SetCullModeNone();
        driver->DisableZ();
        // Filing starts from an empty list in each iteration; the order is Clear, AddEntity, Sort,
        // Render.
        renderer.Clear();
        for (const std::unique_ptr<CBenchEntity>& entity : e.Entities)
            renderer.AddEntity(entity.get(), false);
        renderer.Sort();
        renderer.Render();
        benchmark::DoNotOptimize(readBack.Read(e.Target->GetD3DSurface(CTaRenderTexture::e_target_color0)));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kInstances);
}

// The CPU side alone: filing and sorting, no drawing.
void BM_Renderer3D_FileSort10000(benchmark::State& state)
{
    // The whole engine is still needed without drawing, as the materials need their effects and
    // the sub-meshes their buffers.
    SEngine e;
    if (!e.Create())
    {
        state.SkipWithError("no device or effect");
        return;
    }
    CBenchRenderer renderer;
    renderer.SetCamera(e.Camera);
    for (auto _ : state)
    {
        renderer.Clear();
        for (const std::unique_ptr<CBenchEntity>& entity : e.Entities)
            renderer.AddEntity(entity.get(), false);
        renderer.Sort();
        // Reading an element of the sorted list keeps the work observable to the optimizer.
        benchmark::DoNotOptimize(renderer.GetElement(0).technique);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kInstances);
}

// The peer: the same five programs, the instances sorted by program, one
// program switch per run, the world-view-projection matrix and the colour
// set per instance, one indexed draw each from shared buffers.
struct SRawRenderer
{
    // The empty handles mark what has not been made; the destructor issues GL calls only if there
    // is a context.
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;
    GLuint Fbo = 0, Target = 0, Vao = 0, Vbo = 0, Ibo = 0;
    GLuint Programs[kEffects] = {};
    GLint Matrix[kEffects] = {}, Colour[kEffects] = {};
    std::vector<uint8_t> Pixels;

    bool Create()
    {
        if (!ta_bench_gl::MakeRawContext(Display, Context))
            return false;
        ta_bench_gl::MakeRawTarget(kSize, kSize, Fbo, Target);
        // The shader bodies are the ones in the effect files; only the version line and the
        // declarations are written out here.
        const std::string vs = std::string("#version 330 core\nlayout(location = 0) in vec3 inPosition;\n"
                                           "uniform mat4 mWorldViewProjection;\n") + kVertexBody + "\n";
        const std::string ps = std::string("#version 330 core\nuniform vec4 DiffuseMapModulator;\n"
                                           "out vec4 ta_Target0;\n") + kPixelBody + "\n";
        for (int p = 0; p < kEffects; ++p)
        {
            // The same source is linked five times on purpose, so that a switch changes to a
            // different program object.
            Programs[p] = ta_bench_gl::LinkRawProgram(vs.c_str(), ps.c_str());
            Matrix[p] = glGetUniformLocation(Programs[p], "mWorldViewProjection");
            Colour[p] = glGetUniformLocation(Programs[p], "DiffuseMapModulator");
        }
        glGenVertexArrays(1, &Vao);
        glBindVertexArray(Vao);
        glGenBuffers(1, &Vbo);
        glGenBuffers(1, &Ibo);
        glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
        // The vertex array object records the index buffer binding and the attribute layout, so it
        // must be bound first. It stays bound, and the draw loop needs no further buffer calls.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // The stride is the engine's full vertex, though only the position at offset 0 is read.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(STaSubMeshVertex), nullptr);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        Pixels.resize(size_t(kSize) * kSize * 4);
        return true;
    }
    ~SRawRenderer()
    {
        // Deleting GL objects needs the context, so it is released last.
        if (Context != EGL_NO_CONTEXT)
        {
            glDeleteBuffers(1, &Vbo);
            glDeleteBuffers(1, &Ibo);
            glDeleteVertexArrays(1, &Vao);
            for (GLuint program : Programs)
                glDeleteProgram(program);
            glDeleteFramebuffers(1, &Fbo);
            glDeleteTextures(1, &Target);
            ta_bench_gl::ReleaseRawContext(Display, Context);
        }
    }
};

void BM_RawGL_SortedSameDraws10000(benchmark::State& state)
{
    SRawRenderer g;
    if (!g.Create())
    {
        state.SkipWithError("no context");
        return;
    }
    struct SDraw
    {
        CTaMatrix44 Wvp;
        int Material;
    };
    std::vector<SDraw> draws;
    draws.reserve(kInstances);
    for (auto _ : state)
    {
        // Clearing keeps the reserved capacity, so the timed loop does not allocate for the list.
        // Building it is timed, as filing is on the engine's side.
        draws.clear();
        for (int i = 0; i < kInstances; ++i)
        {
            CTaMatrix44 world(1);
            const CTaVector3 position = Position(i);
            // The translation goes into the fourth row, as the shader's row vector expects.
            world(3, 0) = position.x;
            world(3, 1) = position.y;
            draws.push_back({world, MaterialOf(i)});
        }
        // The key is the program alone, giving five runs of 2,000 draws. Materials may mix within
        // a run, so the colour is set for each draw.
        std::sort(draws.begin(), draws.end(),
                  [](const SDraw& a, const SDraw& b) { return a.Material % kEffects < b.Material % kEffects; });
        // No program has the number -1, so the first draw always binds one and each iteration
        // makes five switches.
        int current = -1;
        for (const SDraw& draw : draws)
        {
            const int program = draw.Material % kEffects;
            if (program != current)
            {
                glUseProgram(g.Programs[program]);
                current = program;
            }
            const float colour[4] = {float(draw.Material) / kMaterials, 0.5f, 1.0f, 1.0f};
            // GL_TRUE tells GL that the matrix is stored row by row.
            glUniformMatrix4fv(g.Matrix[program], 1, GL_TRUE, draw.Wvp.m);
            glUniform4fv(g.Colour[program], 1, colour);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        // The read-back waits for the draws to finish, as the engine's does.
        glReadPixels(0, 0, kSize, kSize, GL_BGRA, GL_UNSIGNED_BYTE, g.Pixels.data());
        benchmark::DoNotOptimize(g.Pixels[0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kInstances);
}

}  // namespace

// One iteration is a full pass over 10,000 instances, so 10 ms would be a million items per
// second.
BENCHMARK(BM_Renderer3D_FileSortDraw10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Renderer3D_FileSort10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_SortedSameDraws10000)->Unit(benchmark::kMillisecond);
