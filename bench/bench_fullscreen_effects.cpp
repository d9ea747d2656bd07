// Full-screen effects at 1280 × 720 on the headless OpenGL back-end, each
// beside the same work done with raw GL calls:
// - the blur: the target copied into the scene texture, a nine-tap pass
//   across into a second texture and a nine-tap pass down back into it;
// - the light pass: 128 tiles of 8 point lights and the sun over a G-buffer
//   into a half-float light texture (raw: one full-screen pass of the same
//   lighting with 8 lights);
// - the ambient occlusion chain: four half-size passes (down-scale, 16
//   samples, two blurs), raw the same four passes.
// Each iteration ends in a read-back of the result, so the GPU's work is
// inside the time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "TaBenchDriver.h"
#include "TaBenchRawGL.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaDriverVertexBuffer.h"
#include "objects/TaCamera.h"
#include "objects/TaLight.h"
#include "render/TaFullScreenEffectBlur.h"
#include "render/TaFullScreenEffectLightPass.h"
#include "render/TaFullScreenEffectSSAO.h"
#include "render/TaTexture.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaVideoDriver.h"

namespace
{

// Times the blur, the light pass and the ambient occlusion chain in engine and raw GL pairs over
// one frame size. The engine functions stand on SEngine, which brings up the driver, shaders and
// scene texture, and whose destructor takes them down after the function has released its own
// objects; the raw ones work in an SRawGL context instead. Both sides of the light and occlusion
// pairs take their input from SGBuffer, and both light functions use FillTiles and MakeCamera, so
// their inputs agree. Tile lights sit in a global manager, so the functions that fill it also
// clear it.
constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

// The display driver started headless at 1280 × 720 with the sample's blur
// effect in a shader folder of its own, a scene texture and a read-back
// surface.
struct SEngine
{
    std::filesystem::path Folder;
    CTaRenderTexture* Scene = nullptr;
    ITaGpuSurface* Plain = nullptr;

    // A false result means that either the driver did not start or the read-back surface was not
    // made. The caller then skips the benchmark, and the destructor still runs on whatever had
    // been set up by that point.
    bool Create()
    {
        if (!ta_bench_driver::Start(kWidth, kHeight))
            return false;
        CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
        // The process id in the folder name keeps two benchmark processes running at once from
        // writing to, or deleting, each other's shaders.
        Folder = std::filesystem::temp_directory_path() / ("bench_effects_" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        // The shader sources are copied with their text unchanged and only the extension altered,
        // so blur.glfx becomes blur.fxb. Each stream is a temporary that closes at the end of its
        // statement, so the files are complete on disk before the shader manager is given the
        // folder.
        for (const char* name : {"blur", "lightprepass", "ambientocclusion"})
            std::ofstream(Folder / (std::string(name) + ".fxb"), std::ios::binary)
                << ta_bench_driver::ReadText(std::filesystem::path(TA_EXAMPLES_DIR) / "SampleGame/Generic/Resources/Shaders" /
                            (std::string(name) + ".glfx"));
        CTaShaderManager::GetInstance()->Initialize(Folder.string().c_str(), "", false);
        Scene = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        Scene->CreateTexture(CTaRenderTexture::e_target_color0, kWidth, kHeight, e_surface_pixel_format_argb8);
        CTaFullScreenEffect::SetSceneTexture(Scene);
        driver->GetDevice()->CreateOffscreenPlainSurface(kWidth, kHeight, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_SYSTEMMEM,
                                                        &Plain);
        // Clearing the main target gives the blur a known uniform picture to start from. The pass
        // costs the same nine reads per pixel whatever the colours are, and the raw peer clears to
        // the same values.
        driver->GetMainRenderTarget().Begin();
        driver->SetClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        driver->ClearColor();
        return Plain != nullptr;
    }
    // Needs a non-null Plain, which a true result from Create guarantees.
    void ReadBack()
    {
        CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
        driver->GetRenderTargetData(driver->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0),
                                    Plain);
    }
    // Runs after a failed Create too: if the driver did not start, Plain and Scene are null and
    // Folder is empty, so only the scene reset and Stop are left to do. Otherwise the surface and
    // the texture go while the driver is still up, and the folder goes last, once nothing is
    // running that could read shaders from it.
    ~SEngine()
    {
        if (Plain)
            Plain->Release();
        // The effect class holds the scene texture in static state that outlives this object, so
        // the pointer is cleared before the texture is destroyed; otherwise the next benchmark
        // could start with a dangling one.
        CTaFullScreenEffect::SetSceneTexture(nullptr);
        if (Scene)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(Scene);
        ta_bench_driver::Stop();
        if (!Folder.empty())
            std::filesystem::remove_all(Folder);
    }
};

// The blur is declared after the engine and is released before the function returns, so its
// resources are gone by the time the engine's destructor stops the driver.
void BM_Engine_Blur1280x720(benchmark::State& state)
{
    SEngine engine;
    if (!engine.Create())
    {
        state.SkipWithError("no device");
        return;
    }
    CTaFullScreenEffectBlur blur;
    blur.Initialize(int(kWidth), int(kHeight));
    blur.SetPower(2.5f);
    const CTaMatrix44 identity(1);
    for (auto _ : state)
    {
        blur.Render(identity, identity, nullptr);
        engine.ReadBack();
    }
    blur.Release();
    // Items are pixels, 1280 × 720 = 921,600 per iteration, so the reported rate reads as pixels
    // per second. The cast comes first so that the whole product is computed in 64 bits.
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

// The raw GL peer: the same nine taps, weights and clamped point sampling.
const char* const kRawVertex = "#version 330 core\n"
                               "layout(location = 0) in vec4 p;\n"
                               "out vec2 uv;\n"
                               "void main() { gl_Position = p; uv = p.xy * vec2(0.5, 0.5) + 0.5; }\n";
// The loop index k runs from 0 to 8 and k - 4 from -4 to 4, so weights[4] belongs to the pixel
// itself. With a step of (1/1280, 0) the taps fall on nine neighbouring texels of one row. The
// scale divides by the sum of the weights, which keeps a uniform colour unchanged.
const char* const kRawPixel = "#version 330 core\n"
                              "uniform sampler2D source;\n"
                              "uniform vec2 step;\n"
                              "uniform float weights[9];\n"
                              "uniform float scale;\n"
                              "in vec2 uv;\n"
                              "out vec4 o;\n"
                              "void main() {\n"
                              "    vec4 sum = vec4(0.0);\n"
                              "    for (int k = 0; k < 9; ++k) sum += weights[k] * texture(source, uv + float(k - 4) * step);\n"
                              "    o = sum * scale;\n"
                              "}\n";

void BM_RawGL_Blur1280x720(benchmark::State& state)
{
    ta_bench_gl::SRawGL g;
    if (!g.Create(kWidth, kHeight))
    {
        state.SkipWithError("no context");
        return;
    }
    // The target is g's texture and framebuffer; the scene copy and the
    // first pass's result are two more textures, the latter with its own
    // framebuffer.
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    for (GLuint texture : textures)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        // A null pointer only allocates the storage; both textures are written on the GPU before
        // they are sampled.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(kWidth), GLsizei(kHeight), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
        // Besides giving point sampling, this filter is needed for the texture to be usable at
        // all: GL's default minifying filter expects mipmaps, and only level 0 exists here.
        // Clamping makes taps beyond an edge repeat the edge texel instead of wrapping to the
        // opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    GLuint blurFbo = 0;
    glGenFramebuffers(1, &blurFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, blurFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
    glBindFramebuffer(GL_FRAMEBUFFER, g.Fbo);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    const GLuint program = ta_bench_gl::LinkRawProgram(kRawVertex, kRawPixel);
    float weights[9];
    float total = 0;
    // The weights come from the engine's own function with the same 2.5 that the engine benchmark
    // passes to SetPower, so the two sides cannot drift apart in their kernels.
    CTaFullScreenEffectBlur::GetSampleWeights(2.5f, weights, total);
    // glUniform calls act on the program in use, and no glUseProgram appears here, so these lines
    // depend on LinkRawProgram leaving its program current.
    glUniform1fv(glGetUniformLocation(program, "weights"), 9, weights);
    glUniform1f(glGetUniformLocation(program, "scale"), 1.0f / total);
    glUniform1i(glGetUniformLocation(program, "source"), 0);
    // The location is looked up once, because step changes twice per iteration and a lookup by
    // name would add to the measured time.
    const GLint step = glGetUniformLocation(program, "step");
    // Four corners of x, y, z, w in strip order: top left, bottom left, top right, bottom right. A
    // vertex is four floats, hence the stride of 16 bytes. The shader derives uv from x and y, so
    // attribute 1 is switched off.
    const float quad[16] = {-1, 1, 0, 1, -1, -1, 0, 1, 1, 1, 0, 1, 1, -1, 0, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glDisableVertexAttribArray(1);
    glActiveTexture(GL_TEXTURE0);
    for (auto _ : state)
    {
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        // The copy reads from the bound framebuffer, so g.Fbo must be bound at the top of each
        // iteration: the setup binds it for the first one and the second pass leaves it bound for
        // the next. The copy is needed because GL leaves the result undefined when a pass samples
        // the texture it is drawing into. The copied texture stays bound as the source of the
        // first pass.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, GLsizei(kWidth), GLsizei(kHeight));
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbo);
        glUniform2f(step, 1.0f / float(kWidth), 0.0f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindFramebuffer(GL_FRAMEBUFFER, g.Fbo);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glUniform2f(step, 0.0f, 1.0f / float(kHeight));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        g.ReadBack();
    }
    glDeleteFramebuffers(1, &blurFbo);
    glDeleteTextures(2, textures);
    glDeleteProgram(program);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

// ---- The light pass and the ambient occlusion ----

// The G-buffer of both: normals facing the camera with some tilt, shininess
// 40, and the depth of a floor rising to the top of the screen.
struct SGBuffer
{
    std::vector<uint32_t> Normals;
    std::vector<float> Depth;
    std::vector<uint32_t> Kernel;

    // Depth takes its length from Normals, which works because members are initialised in their
    // order of declaration; moving Depth above Normals would read a vector that does not exist
    // yet.
    SGBuffer() : Normals(size_t(kWidth) * kHeight), Depth(Normals.size()), Kernel(16)
    {
        // The planes 1 and 100 must match those in MakeCamera, because the light pass turns depth
        // back into world positions through that camera. The raw down-scale shader has the same
        // planes written in as 1.010101, which is 100 / 99.
        const CTaVector4 ab = CTaFullScreenEffectSSAO::ComputeZNearFarAB(1.0f, 100.0f);
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
            {
                // Packed as alpha, red, green, blue. Alpha 0x28 is the shininess of 40, which the
                // shader recovers as 255 * w. Red runs from 0 at the left to 254 at the right, so
                // x decodes through 2c - 1 from -1 to about 0.99; green 0x20 gives about -0.75 and
                // blue 0xC0 about 0.51. The shader normalises the result.
                Normals[size_t(y) * kWidth + x] = 0x28000000u | ((x * 255 / kWidth) << 16) | 0x2000u | 0xC0u;
                // Distance falls from 15 on the top row to just over 9 on the bottom one.
                // Alternate 64-pixel squares lie 1.5 further away, which gives the occlusion pass
                // depth steps to find; the top left square starts at 16.5.
                const float z = 9.0f + 6.0f * float(kHeight - y) / float(kHeight) + ((x / 64 + y / 64) % 2 ? 0 : 1.5f);
                Depth[size_t(y) * kWidth + x] = ab.z + ab.w / z;
            }
        // Multiplying and masking scatters the offsets without a random generator, so the kernel
        // is the same in every run. For i = 3, red is 291 & 255 = 35 and green is 199, which the
        // shader decodes to about -0.73 and 0.56.
        for (uint32_t i = 0; i < 16; ++i)
            Kernel[i] = 0xFF000000u | (((i * 97) & 0xFF) << 16) | (((i * 53 + 40) & 0xFF) << 8) | 0x80u;
    }
};

// 8 lights in each of the 128 tiles, spread over the floor.
void FillTiles()
{
    CTaLightManager* lights = CTaLightManager::GetInstance();
    for (int tile = 0; tile < 128; ++tile)
    {
        CTaVector4 positions[8];
        CTaVector4 colours[8];
        for (int i = 0; i < 8; ++i)
        {
            // The tiles form 16 columns by 8 rows, so x runs from -4.0 (tile 0, light 0) to 4.2
            // (tile 127, light 7) and y from 0 to 3.5. The fourth components are the attenuation
            // distances: full strength up to 1.0 and none from 6.0 on, so a light 3.5 away counts
            // (6 - 3.5) / (6 - 1) = 0.5.
            positions[i] = CTaVector4(float(tile % 16 - 8) * 0.5f + float(i) * 0.1f, float(tile / 16) * 0.5f, 0.5f, 1.0f);
            colours[i] = CTaVector4(0.2f, 0.15f * float(i % 3), 0.1f, 6.0f);
        }
        lights->SetVisibleLights(tile % 16, tile / 16, positions, colours, 8);
    }
}

// The eye position is repeated by hand in the raw light pass's eye uniform, so a change here has
// to be made there too. The last argument is a 45 degree angle in radians.
CTaCamera MakeCamera()
{
    CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("bench"), true,
                     CTaCamera::EType(CTaCamera::EType::e_type_3d_perspective), CTaVector3(0, -10, 5),
                     CTaVector3(0, 0, 0), 1.0f, 100.0f, 0.7853982f);
    camera.SetViewport(float(kWidth), float(kHeight));
    camera.Update();
    return camera;
}

// A managed device texture of the bytes, or null.
ITaGpuTexture* MakeDeviceTexture(uint32_t width, uint32_t height, uint32_t format, const void* bytes, size_t row)
{
    ITaGpuTexture* texture = nullptr;
    if (CTaDisplayDriver::GetInstance()->GetDevice()->CreateTexture(width, height, 1, 0, format, TA_GPU_POOL_MANAGED,
                                                                    &texture) != TA_GPU_OK)
        return nullptr;
    STaGpuLockedRect locked = {};
    if (texture->LockRect(0, &locked, nullptr, 0) == TA_GPU_OK)
    {
        // Rows are copied one at a time because the pitch of the locked memory may be larger than
        // the source row.
        for (uint32_t y = 0; y < height; ++y)
            memcpy(static_cast<uint8_t*>(locked.Bits) + size_t(y) * size_t(locked.Pitch),
                   static_cast<const uint8_t*>(bytes) + y * row, row);
        texture->UnlockRect(0);
    }
    return texture;
}

void BM_Engine_LightPass1280x720(benchmark::State& state)
{
    SEngine engine;
    if (!engine.Create())
    {
        state.SkipWithError("no device");
        return;
    }
    const SGBuffer gbuffer;
    ITaGpuTexture* normals = MakeDeviceTexture(kWidth, kHeight, TA_GPU_FMT_A8R8G8B8, gbuffer.Normals.data(), kWidth * 4);
    ITaGpuTexture* depth = MakeDeviceTexture(kWidth, kHeight, TA_GPU_FMT_R32F, gbuffer.Depth.data(), kWidth * 4);
    // Only the first kernel texel is used here, as a 1 × 1 occlusion map that applies one value to
    // the whole screen.
    ITaGpuTexture* ssao = MakeDeviceTexture(1, 1, TA_GPU_FMT_A8R8G8B8, gbuffer.Kernel.data(), 4);
    FillTiles();
    CTaFullScreenEffectLightPass light;
    light.Initialize(int(kWidth), int(kHeight));
    light.SetNormalShininessMap(normals, nullptr);
    light.SetDepthMap(depth, nullptr);
    light.SetSSAOMap(ssao);
    const CTaCamera camera = MakeCamera();
    // A surface separate from the engine's Plain is needed, because the light texture holds four
    // half-floats per pixel where Plain holds four bytes.
    ITaGpuSurface* plain = nullptr;
    CTaDisplayDriver::GetInstance()->GetDevice()->CreateOffscreenPlainSurface(
        kWidth, kHeight, TA_GPU_FMT_A16B16G16R16F, TA_GPU_POOL_SYSTEMMEM, &plain);
    light.RenderLightPass(&camera, CTaLightManager::GetInstance());  // compiles outside the time
    for (auto _ : state)
    {
        light.RenderLightPass(&camera, CTaLightManager::GetInstance());
        CTaDisplayDriver::GetInstance()->GetRenderTargetData(
            light.GetLightRenderTexture()->GetD3DSurface(CTaRenderTexture::e_target_color0), plain);
    }
    if (plain)
        plain->Release();
    light.Release();
    // MakeDeviceTexture can return null, hence the check. These releases come before the engine's
    // destructor, which stops the driver when the function returns.
    for (ITaGpuTexture* texture : {normals, depth, ssao})
        if (texture)
            texture->Release();
    CTaLightManager::GetInstance()->ClearVisibleLights();
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

void BM_Engine_SSAOChain1280x720(benchmark::State& state)
{
    SEngine engine;
    if (!engine.Create())
    {
        state.SkipWithError("no device");
        return;
    }
    const SGBuffer gbuffer;
    CTaTexture* kernel = new CTaTexture(CTaIdentifier("_ssao_kernel.tga"));
    kernel->LoadFromMemory(4, 4, gbuffer.Kernel.data());
    // The depth texture is handed to the effect directly, but the kernel is only registered with
    // the texture manager under its name, and that is done before the effect is initialised.
    CTaTextureManager::GetInstance()->AddObject(kernel, "_ssao_kernel.tga");
    ITaGpuTexture* depth = MakeDeviceTexture(kWidth, kHeight, TA_GPU_FMT_R32F, gbuffer.Depth.data(), kWidth * 4);
    CTaFullScreenEffectSSAO ssao;
    ssao.Initialize(int(kWidth), int(kHeight));
    // The radius and falloff equal the constants written into the raw occlusion shader, 0.0333333
    // and a factor of 3; change them together.
    ssao.SetRadius(1.0f / 30.0f);
    ssao.SetFalloff(1.0f / 3.0f);
    ssao.SetDepthTexture(depth);
    const CTaCamera camera = MakeCamera();
    // The chain's result is half size, 640 × 360, so the read-back surface is too.
    ta_bench_driver::SReadBack readBack(kWidth / 2, kHeight / 2);
    ssao.RenderSSAO(&camera);  // compiles outside the time
    for (auto _ : state)
    {
        ssao.RenderSSAO(&camera);
        benchmark::DoNotOptimize(readBack.Read(ssao.GetSSAOTexture().GetD3DSurface(CTaRenderTexture::e_target_color0)));
    }
    ssao.Release();
    if (depth)
        depth->Release();
    // Deleting the manager while the engine object is still alive means it goes before the driver
    // is stopped.
    CTaTextureManager::DeleteInstance();
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

const char* const kRawQuadVertex = "#version 330 core\n"
                                   "layout(location = 0) in vec4 p;\n"
                                   "void main() { gl_Position = p; }\n";

// The lighting of lightprepass.glfx, for 8 lights (row-vector matrix as the engine's).
const char* const kRawLightPixel =
    "#version 330 core\n"
    "uniform sampler2D normals;\nuniform sampler2D depth;\nuniform sampler2D ssao;\n"
    "uniform mat4 inverseViewProj;\nuniform vec3 eye;\nuniform vec3 sunVector;\nuniform vec3 sunColour;\n"
    "uniform vec4 positions[8];\nuniform vec4 colours[8];\n"
    "out vec4 o;\n"
    "vec4 Shade(vec3 N, vec3 V, vec3 L, vec3 C, float att, float s) {\n"
    "    float nl = max(dot(N, L), 0.0); vec3 H = normalize(L + V);\n"
    "    return vec4(C * nl, dot(C, vec3(0.299, 0.587, 0.114)) * pow(max(dot(N, H), 0.0), s) * nl) * att; }\n"
    "void main() {\n"
    "    ivec2 pixel = ivec2(gl_FragCoord.xy);\n"
    "    float d = texelFetch(depth, pixel, 0).r;\n"
    "    vec4 ns = texelFetch(normals, pixel, 0);\n"
    "    vec3 N = normalize(ns.xyz * 2.0 - 1.0); float s = max(255.0 * ns.w, 1.0);\n"
    "    vec2 uv = (vec2(pixel) + 0.5) / vec2(textureSize(depth, 0));\n"
    "    vec4 w = vec4(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, d, 1.0) * inverseViewProj;\n"
    "    vec3 P = w.xyz / w.w; vec3 V = normalize(eye - P);\n"
    "    vec4 light = Shade(N, V, -normalize(sunVector), sunColour, 1.0, s);\n"
    "    for (int i = 0; i < 8; ++i) {\n"
    "        vec3 t = positions[i].xyz - P; float r = length(t);\n"
    "        float att = clamp((colours[i].w - r) / max(colours[i].w - positions[i].w, 0.0001), 0.0, 1.0);\n"
    "        light += Shade(N, V, t / max(r, 0.0001), colours[i].rgb, att, s); }\n"
    "    o = light * (1.0 - 0.9 * (1.0 - texelFetch(ssao, ivec2(0), 0).r)); }\n";

void BM_RawGL_LightPass1280x720(benchmark::State& state)
{
    ta_bench_gl::SRawGL g;
    if (!g.Create(kWidth, kHeight))
    {
        state.SkipWithError("no context");
        return;
    }
    const SGBuffer gbuffer;
    // The first argument is the texture unit, matched by the sampler uniforms below. The 1 × 1 map
    // has red 0, so the shader's factor is 1 - 0.9 * (1 - 0) = 0.1: the light is dimmed, but the
    // work stays the same.
    const GLuint textures[3] = {
        ta_bench_gl::MakeRawTexture(0, kWidth, kHeight, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, gbuffer.Normals.data()),
        ta_bench_gl::MakeRawTexture(1, kWidth, kHeight, GL_R32F, GL_RED, GL_FLOAT, gbuffer.Depth.data()),
        ta_bench_gl::MakeRawTexture(2, 1, 1, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, gbuffer.Kernel.data())};
    GLuint lightTexture = 0;
    glGenTextures(1, &lightTexture);
    // Unit 3 is made active first so that binding the output texture does not displace an input on
    // units 0 to 2.
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, lightTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, GLsizei(kWidth), GLsizei(kHeight), 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    ta_bench_gl::SRawPass pass;
    pass.Width = kWidth;
    pass.Height = kHeight;
    glGenFramebuffers(1, &pass.Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, pass.Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, lightTexture, 0);
    pass.Program = ta_bench_gl::LinkRawProgram(kRawQuadVertex, kRawLightPixel);
    glUniform1i(glGetUniformLocation(pass.Program, "normals"), 0);
    glUniform1i(glGetUniformLocation(pass.Program, "depth"), 1);
    glUniform1i(glGetUniformLocation(pass.Program, "ssao"), 2);
    const CTaCamera camera = MakeCamera();
    // With row vectors a clip position has to meet the inverse projection first and the inverse
    // view second. GL_TRUE in the upload below makes GL read the array row by row, which suits the
    // shader's vector-times-matrix order.
    const CTaMatrix44 inverse = camera.GetProjectionMatrix().getInverseGeneric(nullptr).MultiplyCorrect(
        camera.GetViewMatrix().getInverseGeneric(nullptr));
    glUniformMatrix4fv(glGetUniformLocation(pass.Program, "inverseViewProj"), 1, GL_TRUE, inverse.m);
    glUniform3f(glGetUniformLocation(pass.Program, "eye"), 0, -10, 5);
    glUniform3f(glGetUniformLocation(pass.Program, "sunVector"), 0.3f, 0.5f, -1.0f);
    glUniform3f(glGetUniformLocation(pass.Program, "sunColour"), 0.6f, 0.5f, 0.4f);
    FillTiles();
    // The raw pass gives every pixel the eight lights of tile (0, 0), where the engine picks from
    // 128 tiles. Passing the address of the first x relies on the eight vectors lying next to each
    // other as plain floats. GL copies the values during the call, so the manager can be cleared
    // straight afterwards.
    glUniform4fv(glGetUniformLocation(pass.Program, "positions"), 8,
                 &CTaLightManager::GetInstance()->GetVisibleLightPositionAttNear(0, 0)->x);
    glUniform4fv(glGetUniformLocation(pass.Program, "colours"), 8,
                 &CTaLightManager::GetInstance()->GetVisibleLightDiffuseAttFar(0, 0)->x);
    CTaLightManager::GetInstance()->ClearVisibleLights();
    ta_bench_gl::UploadRawFullScreenQuad();
    std::vector<uint16_t> halves(size_t(kWidth) * kHeight * 4);
    // The first draw compiles the rasteriser's program variant: outside the time.
    pass.Draw();
    ta_bench_gl::FinishGL();
    for (auto _ : state)
    {
        pass.Draw();
        glReadPixels(0, 0, GLsizei(kWidth), GLsizei(kHeight), GL_RGBA, GL_HALF_FLOAT, halves.data());
    }
    glDeleteFramebuffers(1, &pass.Framebuffer);
    glDeleteTextures(3, textures);
    glDeleteTextures(1, &lightTexture);
    glDeleteProgram(pass.Program);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

// The four steps of ambientocclusion.glfx, with their constants in the text.
const char* const kRawDownscalePixel =
    "#version 330 core\nuniform sampler2D depth;\nout vec4 o;\n"
    "void main() { ivec2 last = textureSize(depth, 0) - 1; ivec2 base = ivec2(gl_FragCoord.xy) * 2; float d = 1.0;\n"
    "    for (int j = 0; j < 2; ++j) for (int i = 0; i < 2; ++i) d = min(d, texelFetch(depth, min(base + ivec2(i, j), last), 0).r);\n"
    "    o = vec4(-1.010101 / (d - 1.010101), 0.0, 0.0, 1.0); }\n";
// The reach grows with the sample index: the last one goes up to 0.0333333 × 640, about 21 pixels
// across. A sample adds its relative nearness times 3, so one at 13.5 against a pixel at 15 adds
// 1.5 / 15 × 3 = 0.3, and one nearer by a third or more adds the full 1.
const char* const kRawOcclusionPixel =
    "#version 330 core\nuniform sampler2D depth;\nuniform sampler2D kernel;\nout vec4 o;\n"
    "void main() { ivec2 size = textureSize(depth, 0); float z = texelFetch(depth, ivec2(gl_FragCoord.xy), 0).r; float sum = 0.0;\n"
    "    for (int i = 0; i < 16; ++i) { vec3 k = texelFetch(kernel, ivec2(i % 4, i / 4), 0).rgb * 2.0 - 1.0;\n"
    "        ivec2 at = clamp(ivec2(floor(gl_FragCoord.xy + k.xy * (0.0333333 * float(i + 1) / 16.0) * vec2(size))), ivec2(0), size - 1);\n"
    "        sum += clamp((z - texelFetch(depth, at, 0).r) / z * 3.0, 0.0, 1.0); }\n"
    "    float open = 1.0 - sum / 16.0; o = vec4(open, open, open, 1.0); }\n";
// The weights 1, 4, 6, 4, 1 add up to 16, hence the final division. Reads past an edge are clamped
// to the last texel.
const char* const kRawBlurPixel =
    "#version 330 core\nuniform sampler2D source;\nuniform ivec2 axis;\nout vec4 o;\n"
    "void main() { const float w[5] = float[5](1.0, 4.0, 6.0, 4.0, 1.0); ivec2 last = textureSize(source, 0) - 1;\n"
    "    vec4 sum = vec4(0.0); for (int k = 0; k < 5; ++k)\n"
    "        sum += w[k] * texelFetch(source, clamp(ivec2(gl_FragCoord.xy) + axis * (k - 2), ivec2(0), last), 0);\n"
    "    o = sum / 16.0; }\n";

void BM_RawGL_SSAOChain1280x720(benchmark::State& state)
{
    ta_bench_gl::SRawGL g;
    if (!g.Create(kWidth, kHeight))
    {
        state.SkipWithError("no context");
        return;
    }
    const SGBuffer gbuffer;
    const uint32_t w = kWidth / 2;
    const uint32_t h = kHeight / 2;
    // Units: 0 depth, 1 kernel, 2 down-scaled depth, 3 occlusion, 4 blur.
    const GLuint depth = ta_bench_gl::MakeRawTexture(0, kWidth, kHeight, GL_R32F, GL_RED, GL_FLOAT, gbuffer.Depth.data());
    const GLuint kernel = ta_bench_gl::MakeRawTexture(1, 4, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, gbuffer.Kernel.data());
    // The first target is a single float channel because the down-scale pass stores view distance,
    // not colour: it takes the nearest depth of each 2 × 2 block and converts it, so a depth of
    // 0.909091 becomes 10.
    const GLuint targets[3] = {ta_bench_gl::MakeRawTexture(2, w, h, GL_R32F, GL_RED, GL_FLOAT, nullptr),
                               ta_bench_gl::MakeRawTexture(3, w, h, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, nullptr),
                               ta_bench_gl::MakeRawTexture(4, w, h, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, nullptr)};
    GLuint framebuffers[3] = {};
    glGenFramebuffers(3, framebuffers);
    for (int i = 0; i < 3; ++i)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets[i], 0);
    }
    ta_bench_gl::SRawPass passes[4];
    const char* sources[4] = {kRawDownscalePixel, kRawOcclusionPixel, kRawBlurPixel, kRawBlurPixel};
    // The last pass writes back into the occlusion target, whose contents the third pass has
    // already consumed. So the chain needs three targets for four passes, no pass samples the
    // texture it draws into, and the final result is in targets[1].
    const GLuint framebufferOf[4] = {framebuffers[0], framebuffers[1], framebuffers[2], framebuffers[1]};
    for (int i = 0; i < 4; ++i)
    {
        passes[i] = {ta_bench_gl::LinkRawProgram(kRawQuadVertex, sources[i]), framebufferOf[i], w, h};
        const GLuint p = passes[i].Program;
        if (i == 0)
            glUniform1i(glGetUniformLocation(p, "depth"), 0);
        if (i == 1)
        {
            glUniform1i(glGetUniformLocation(p, "depth"), 2);
            glUniform1i(glGetUniformLocation(p, "kernel"), 1);
        }
        if (i >= 2)
        {
            // The third pass reads the occlusion on unit 3 and blurs across, axis (1, 0); the
            // fourth reads that result on unit 4 and blurs down, axis (0, 1).
            glUniform1i(glGetUniformLocation(p, "source"), i == 2 ? 3 : 4);
            glUniform2i(glGetUniformLocation(p, "axis"), i == 2 ? 1 : 0, i == 2 ? 0 : 1);
        }
    }
    ta_bench_gl::UploadRawFullScreenQuad();
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    // One untimed run of the chain, finished before the loop, keeps first-draw costs out of the
    // first iteration.
    for (const ta_bench_gl::SRawPass& pass : passes)
        pass.Draw();
    ta_bench_gl::FinishGL();
    for (auto _ : state)
    {
        for (const ta_bench_gl::SRawPass& pass : passes)
            pass.Draw();
        // Reading into client memory makes GL complete the drawing first. It reads the bound
        // framebuffer, so the final pass has to be the last one drawn.
        glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glDeleteFramebuffers(3, framebuffers);
    glDeleteTextures(3, targets);
    glDeleteTextures(1, &depth);
    glDeleteTextures(1, &kernel);
    for (const ta_bench_gl::SRawPass& pass : passes)
        glDeleteProgram(pass.Program);
    // The rate counts full-size pixels, although the four passes draw at half size, so it compares
    // directly with the engine's chain.
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

}  // namespace

// Benchmarks run in order of registration by default, so each engine result is printed just above
// its raw peer.
BENCHMARK(BM_Engine_LightPass1280x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_LightPass1280x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_SSAOChain1280x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_SSAOChain1280x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_Blur1280x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_Blur1280x720)->Unit(benchmark::kMillisecond);
