// Materials: BeginIndex and one small draw for each of 10,000 materials of
// one library (the sample's entity_standard effect; 20 own parameters each:
// 7 maps, 4 colours and 3 floats from the material node, and the 6 defaults
// the effect adds), beside the same uniforms and texture binds as raw GL calls on a context of
// its own. Both headless on Mesa (EGL surfaceless, llvmpipe when
// LIBGL_ALWAYS_SOFTWARE=1); each iteration ends in a read-back, so the GPU's
// work is inside the time.
#include <benchmark/benchmark.h>

#include "TaBenchDriver.h"
#include "TaBenchRawGL.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "render/TaBaseTexture.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaDriverIndexBuffer.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaDynamicTexture.h"
#include "render/TaMaterialLibrary.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"
#include "render/TaVertexDeclaration.h"
#include "render/TaVideoDriver.h"
#include "scene/TaGlobalSettings.h"

namespace
{

namespace fs = std::filesystem;

// More than the 64 × 64 = 4,096 cells of the grid, so the cells are drawn over: material 4096
// lands on the cell of material 0.
constexpr int kMaterials = 10000;
// 64 cells of 4 pixels fill exactly 256, so the grid in World() and the quad's size depend on this
// value.
constexpr uint32_t kSize = 256;

// A quad of 4 × 4 pixels at the top left; each material's world matrix moves it.
const STaStaticSubMeshVertex kQuad[4] = {
    {{-1.0f, 1.0f, 0.5f}, {0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{-1.0f + 8.0f / kSize, 1.0f, 0.5f}, {1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{-1.0f, 1.0f - 8.0f / kSize, 0.5f}, {0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{-1.0f + 8.0f / kSize, 1.0f - 8.0f / kSize, 0.5f}, {1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The world matrix of material i: a 64 × 64 grid of 4-pixel cells.
CTaMatrix44 World(int i)
{
    CTaMatrix44 world(1);
    // Row 3 holds the translation for row vectors. Clip space is 2 wide, so 8 / 256 = 0.03125 is 4
    // of the 256 pixels.
    world(3, 0) = float(i % 64) * 8.0f / kSize;
    // Negative because clip y grows upwards and the grid fills downwards. Material 65 sits one
    // cell right and one cell down; the second % 64 brings row 64 back to row 0.
    world(3, 1) = -float((i / 64) % 64) * 8.0f / kSize;
    return world;
}

// The maps of material i, then its colours and floats: with the six
// defaults its effect adds, 20 parameters.
std::string MaterialNode(int i)
{
    // Neighbouring materials differ in their diffuse map and in the red of its modulator: material
    // 257 gets diffuse1.tga and 1/255. The raw GL loop repeats both formulas, so a change here
    // belongs there too.
    std::ostringstream node;
    node << "<material name='m" << i << "' effect_file_name='entity_standard.fx' current_technique='DefaultTechnique'>"
         << "<parameter_list>"
         << "<parameter name='DiffuseMap' type='bitmap' file_name='diffuse" << (i & 1) << ".tga'/>"
         << "<parameter name='NormalMap' type='bitmap' file_name='_nomap_nrm.tga'/>"
         << "<parameter name='SpecularMap' type='bitmap' file_name='_nomap_black.tga'/>"
         << "<parameter name='OpacityMap' type='bitmap' file_name='_nomap_white.tga'/>"
         << "<parameter name='EnvMap' type='bitmap' file_name='_nomap_black.tga'/>"
         << "<parameter name='EnvMapMask' type='bitmap' file_name='_nomap_black.tga'/>"
         << "<parameter name='SelfIllumMap' type='bitmap' file_name='_nomap_black.tga'/>"
         << "<parameter name='DiffuseMapModulator' type='color' red='" << float(i & 0xFF) / 255.0f
         << "' green='0.5' blue='1'/>"
         << "<parameter name='SpecularMapModulator' type='color' red='1' green='1' blue='1'/>"
         << "<parameter name='SelfIllumMapModulator' type='color' red='1' green='1' blue='1'/>"
         << "<parameter name='SelfIllumColor' type='color' red='0' green='0' blue='0'/>"
         << "<parameter name='Shininess' type='float' value='30'/>"
         << "<parameter name='SpecularLevel' type='float' value='1'/>"
         << "<parameter name='EnvMapFactor' type='float' value='1'/>"
         << "</parameter_list></material>";
    return node.str();
}

std::vector<uint32_t> Texels(uint32_t seed)
{
    std::vector<uint32_t> texels(16 * 16);
    // The shift binds tighter than the OR, so it clears the top byte and alpha becomes 0xFF. The
    // product wraps modulo 2^32. With seed 0, texel 1 is 0xFF9E3779.
    for (uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | (i * 2654435761u + seed) >> 8;
    return texels;
}

// The engine: display driver on the headless GL device, the sample's
// entity_standard effect, the textures and the library of 10,000 materials.
struct SEngine
{
    // Stays empty until the driver has started, which tells the destructor whether there is
    // something to remove.
    fs::path Folder;
    // Looked up in the material manager and not deleted here; it must not be used after the
    // manager's DeleteInstance.
    CTaMaterialLibrary* Library = nullptr;
    CTaRenderTexture* Target = nullptr;
    // Owned by this struct, unlike Target, which goes back to the render texture manager.
    CTaCamera* Camera = nullptr;

    // Sets things up in order of need: device, shaders, textures, materials, then camera and
    // target. After a false return the destructor still runs, which is why it tests Target and
    // Folder.
    bool Create()
    {
        if (!ta_bench_driver::Start(kSize, kSize))
            return false;

        // The process id keeps two runs at the same time out of each other's folder.
        Folder = fs::temp_directory_path() / ("bench_materials_" + std::to_string(getpid()));
        fs::create_directories(Folder / "shaders");
        // copy_file throws when the destination exists. A second SEngine in the same process can
        // be created only because the destructor of the first removes the folder.
        fs::copy_file(fs::path(TA_EXAMPLES_DIR) / "SampleGame/Generic/Resources/Shaders/entity_standard.glfx",
                      Folder / "shaders/entity_standard.fxb");
        CTaShaderManager::GetInstance()->Initialize((Folder / "shaders").string().c_str(), "", false);
        // The names must match the file_name attributes written by MaterialNode, and the textures
        // are registered before the material library is loaded. 256 entries are the 16 × 16 texels
        // that LoadFromMemory is told about.
        const std::pair<const char*, std::vector<uint32_t>> textures[] = {
            {"diffuse0.tga", Texels(0)},
            {"diffuse1.tga", Texels(1)},
            {"_nomap_nrm.tga", std::vector<uint32_t>(256, 0xFF8080FFu)},
            {"_nomap_black.tga", std::vector<uint32_t>(256, 0xFF000000u)},
            {"_nomap_white.tga", std::vector<uint32_t>(256, 0xFFFFFFFFu)},
            {"_nomap_grey.tga", std::vector<uint32_t>(256, 0xFF808080u)}};
        for (const auto& texture : textures)
        {
            CTaTexture* made = new CTaTexture(CTaIdentifier(texture.first));
            made->LoadFromMemory(16, 16, texture.second.data());
            // From here on the texture is reached through the manager, which the destructor takes
            // down with DeleteInstance.
            CTaTextureManager::GetInstance()->AddObject(made, texture.first);
        }

        std::string xml = "<material_list>";
        for (int i = 0; i < kMaterials; ++i)
            xml += MaterialNode(i);
        xml += "</material_list>";
        CTaScriptTree tree;
        // The nodes are written as XML, parsed into a tree and saved again as SML, because the
        // material manager is pointed at a folder and not at a tree.
        CTaScriptTreeSerializerXML().Parse(tree, xml.c_str());
        fs::create_directories(Folder / "materials");
        CTaScriptTreeSerializerSML().Save(tree, (Folder / "materials/bench.materials").string().c_str(), false);
        CTaMaterialManager::GetInstance()->Initialize((Folder / "materials").string().c_str(), "");
        // The library is found under the file's name without its extension, so this must follow
        // the name bench.materials above.
        Library = CTaMaterialManager::GetInstance()->FindMaterialLibrary(CTaIdentifier("bench"));
        // Stops the run if the comparison would be unequal: 14 parameters from the node and 6
        // defaults must make 20. The count is checked on material 0 alone, which stands for the
        // others because their nodes have the same parameters.
        if (!Library || Library->GetMaterialCount() != kMaterials ||
            Library->GetMaterial(0)->GetParameterList().GetParameterCount() != 20)
            return false;

        Camera = new CTaCamera(CTaIdentifier("global"), CTaIdentifier("eye"), false);
        // With identity view and projection, the quad's corners plus the world translation are
        // already clip coordinates.
        Camera->SetViewMatrix(CTaMatrix44(1));
        Camera->SetProjectionMatrix(CTaMatrix44(1));
        // Called after both matrices are set and before the camera becomes the current one.
        Camera->Update();
        CTaCameraManager::GetInstance()->SetCurrentCamera(Camera);
        Target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        Target->CreateTexture(CTaRenderTexture::e_target_color0, kSize, kSize, e_surface_pixel_format_argb8);
        return true;
    }

    // Takes things down in reverse of need: the camera is unset before it is deleted, and the
    // driver stops last because the target, materials and textures were made while it was running.
    ~SEngine()
    {
        CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        delete Camera;
        if (Target)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(Target);
        CTaMaterialManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        ta_bench_driver::Stop();
        // The folder goes last. Without the test, a failed driver start would call remove_all on
        // an empty path.
        if (!Folder.empty())
            fs::remove_all(Folder);
    }
};

void BM_Material_BeginIndexAndDraw10000(benchmark::State& state)
{
    // Created anew on each call of the benchmark function. This happens before the loop over
    // state, so building 10,000 materials is not timed.
    SEngine e;
    if (!e.Create())
    {
        state.SkipWithError("no device, effect or library");
        return;
    }
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    ta_bench_driver::SReadBack readBack(kSize, kSize);
    for (auto _ : state)
    {
        e.Target->Begin();
        // The quads share one depth and the grid is drawn over more than twice. With culling and
        // depth off, a later quad is not rejected against an earlier one.
        driver->SetCullModeNone();
        driver->DisableZ();
        for (int i = 0; i < kMaterials; ++i)
        {
            CTaMaterial* material = e.Library->GetMaterial(i);
            // The calls nest: BeginIndex, then BeginPass, draw and EndPass for each pass, then
            // End. The pass count is asked for after BeginIndex.
            material->BeginIndex(World(i), false, 0);
            const int passes = material->GetPassCount();
            for (int pass = 0; pass < passes; ++pass)
            {
                material->BeginPass(pass);
                driver->SetVertexDeclaration(&TaVertexDeclarations::StaticSubMesh);
                // The 2 counts triangles: a strip of 4 vertices makes two. The raw GL draw passes
                // the 4 vertices instead.
                driver->DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, 2, kQuad, sizeof(STaStaticSubMeshVertex));
                material->EndPass();
            }
            material->End();
        }
        // Reading the pixels back makes the iteration wait for the draws. Without it the loop
        // could end with commands merely queued.
        benchmark::DoNotOptimize(readBack.Read(e.Target->GetD3DSurface(CTaRenderTexture::e_target_color0)));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMaterials);
}

// The peer: one program declaring the same uniforms and samplers, and per
// material the same values computed the same way, set with glUniform calls,
// the seven maps bound, and the same draw.
const char* const kRawVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 4) in vec3 inNormal;
uniform mat4 mWorld, mWorldIT, mView, mWorldViewProjection;
out vec2 v_TexCoord;
out vec3 v_Normal;
out vec3 v_World;
void main()
{
    gl_Position = vec4(inPosition, 1.0) * mWorldViewProjection;
    v_TexCoord = inTexCoord;
    v_Normal = (vec4(inNormal, 0.0) * mWorldIT).xyz;
    v_World = (vec4(inPosition, 1.0) * mWorld * mView).xyz;
}
)";
// The terms scaled by 1e-9 leave the picture practically unchanged but keep their uniforms in use.
// A GLSL linker may drop an unused uniform; its location would then be -1 and setting it would do
// nothing.
const char* const kRawPixel = R"(#version 330 core
in vec2 v_TexCoord;
in vec3 v_Normal;
in vec3 v_World;
uniform vec3 vWorldCameraPosition, verticalFogColor, SunDirection;
uniform vec2 verticalFogStartEnd;
uniform vec4 AmbientColor, SelfIllumColor2, WindParams, vCameraPosition, vZNearFarAB;
uniform float fElapsedTime, Shininess, SpecularLevel, EnvMapFactor;
uniform int bLightingSilhouette;
uniform vec4 DiffuseMapModulator, SpecularMapModulator, SelfIllumMapModulator, SelfIllumColor;
uniform vec4 ModulateColor, SaturateColor, vLightingSilhouetteConstant, vLightingSilhouetteColor;
uniform sampler2D Maps[7];
out vec4 o;
void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 7; ++i)
        sum += texture(Maps[i], v_TexCoord);
    vec3 extra = vWorldCameraPosition + verticalFogColor + SunDirection + vec3(verticalFogStartEnd, fElapsedTime) +
                 (AmbientColor + SelfIllumColor2 + WindParams + vCameraPosition + vZNearFarAB).xyz +
                 vec3(Shininess, SpecularLevel, EnvMapFactor) * float(bLightingSilhouette) + v_Normal + v_World;
    vec4 colours = SpecularMapModulator + SelfIllumMapModulator + SelfIllumColor + SaturateColor +
                   vLightingSilhouetteConstant + vLightingSilhouetteColor;
    o = sum * DiffuseMapModulator * ModulateColor + vec4(extra * 1e-9, 0.0) + colours * 1e-9;
}
)";

// The order is a contract with the numbered glUniform calls in the loop: entries 0 to 2 are vec3,
// entry 3 is vec2 and entries 4 to 8 are vec4.
const char* const kRawVectors[] = {"vWorldCameraPosition", "verticalFogColor", "SunDirection", "verticalFogStartEnd",
                                   "AmbientColor", "SelfIllumColor2", "WindParams", "vCameraPosition", "vZNearFarAB"};
// Must keep the order of the colours array in the loop. SelfIllumColor2 is in both lists and is
// therefore set twice per material, once as an automatic value and once as a parameter.
const char* const kRawListColours[] = {"DiffuseMapModulator", "SpecularMapModulator", "SelfIllumMapModulator",
                                       "SelfIllumColor", "SelfIllumColor2", "ModulateColor", "SaturateColor",
                                       "vLightingSilhouetteConstant", "vLightingSilhouetteColor"};

struct SRawMaterials
{
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;
    GLuint Fbo = 0, Target = 0, Program = 0, Vao = 0, Vbo = 0;
    GLuint Textures[4] = {};  // the two diffuse maps, the flat normal, black
    // Locations are looked up once in Create, so the loop does no lookups by name.
    GLint Matrices[4] = {}, Vectors[9] = {}, Colours[9] = {}, Floats[4] = {}, Silhouette = -1;
    std::vector<uint8_t> Pixels;

    // Returns false only when no context could be made. The calls after that need the new context
    // to be current.
    bool Create()
    {
        if (!ta_bench_gl::MakeRawContext(Display, Context))
            return false;
        ta_bench_gl::MakeRawTarget(kSize, kSize, Fbo, Target);
        Program = ta_bench_gl::LinkRawProgram(kRawVertex, kRawPixel);
        const char* matrices[4] = {"mWorld", "mWorldIT", "mView", "mWorldViewProjection"};
        for (int m = 0; m < 4; ++m)
            Matrices[m] = glGetUniformLocation(Program, matrices[m]);
        for (int v = 0; v < 9; ++v)
            Vectors[v] = glGetUniformLocation(Program, kRawVectors[v]);
        for (int c = 0; c < 9; ++c)
            Colours[c] = glGetUniformLocation(Program, kRawListColours[c]);
        const char* floats[4] = {"fElapsedTime", "Shininess", "SpecularLevel", "EnvMapFactor"};
        for (int f = 0; f < 4; ++f)
            Floats[f] = glGetUniformLocation(Program, floats[f]);
        Silhouette = glGetUniformLocation(Program, "bLightingSilhouette");
        // Sampler n reads texture unit n. This is stored in the program, so the loop only has to
        // bind textures to the units.
        for (int unit = 0; unit < 7; ++unit)
            glUniform1i(glGetUniformLocation(Program, ("Maps[" + std::to_string(unit) + "]").c_str()), unit);
        glGenTextures(4, Textures);
        // The same texels as the engine's diffuse0, diffuse1, normal and black textures.
        const std::vector<uint32_t> texels[4] = {Texels(0), Texels(1), std::vector<uint32_t>(256, 0xFF8080FFu),
                                                 std::vector<uint32_t>(256, 0xFF000000u)};
        for (int t = 0; t < 4; ++t)
        {
            glBindTexture(GL_TEXTURE_2D, Textures[t]);
            // On a little-endian machine a 0xAARRGGBB value lies in memory as B, G, R, A, which is
            // what GL_BGRA with bytes describes.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels[t].data());
            // The default minifying filter expects mipmaps. Only level 0 is uploaded, so the
            // texture would be incomplete without this line.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
        glGenVertexArrays(1, &Vao);
        // A core profile context has no usable default vertex array, so one stays bound for all
        // the draws.
        glBindVertexArray(Vao);
        glGenBuffers(1, &Vbo);
        // Stays bound as well: glBufferData and the attribute pointers in the loop work on it.
        glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        // These are the locations declared in kRawVertex; the two vectors between texture
        // coordinate and normal are not read.
        for (GLuint attribute : {0u, 1u, 4u})
            glEnableVertexAttribArray(attribute);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // 256 × 256 × 4 = 262,144 bytes, exactly what glReadPixels writes per iteration.
        Pixels.resize(size_t(kSize) * kSize * 4);
        return true;
    }
    // The objects are deleted while their context still exists, and the context is released last.
    // If none was made, there is nothing to delete and no GL call is made.
    ~SRawMaterials()
    {
        if (Context != EGL_NO_CONTEXT)
        {
            glDeleteBuffers(1, &Vbo);
            glDeleteVertexArrays(1, &Vao);
            glDeleteTextures(4, Textures);
            glDeleteProgram(Program);
            glDeleteFramebuffers(1, &Fbo);
            glDeleteTextures(1, &Target);
            ta_bench_gl::ReleaseRawContext(Display, Context);
        }
    }
};

void BM_RawGL_SameUniformsAndDraw10000(benchmark::State& state)
{
    SRawMaterials g;
    if (!g.Create())
    {
        state.SkipWithError("no context");
        return;
    }
    const CTaMatrix44 view(1), viewProjection(1);
    const CTaVector3 eye(0, -100, 0);
    // The arrays are four wide, but the uniform's type decides how much is read: fog gives two
    // floats, and zero, sun and camera give three where the uniform is a vec3.
    const float fog[4] = {-100, 101, 0, 0}, zero[4] = {0, 0, 0, 0}, sun[4] = {0, 0, -1, 0};
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1}, camera[4] = {eye.x, eye.y, eye.z, 1},
                depth[4] = {1, 40000, 1.000025f, -1.000025f};
    const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1}, constant[4] = {1, 0, 0, 0};
    for (auto _ : state)
    {
        for (int i = 0; i < kMaterials; ++i)
        {
            // The automatic values, computed as the material computes them.
            const CTaMatrix44 world = World(i);
            // The inverse transpose is the matrix for normals. World(i) only translates, so
            // normals come out unchanged, but the cost of the inversion is part of the comparison.
            const CTaMatrix44 worldIT = world.getInverseGeneric(nullptr).getTranspose();
            // Row vector order: world first, then view-projection.
            const CTaMatrix44 wvp = world.MultiplyCorrect(viewProjection);
            const CTaVector4 wind = CTaMaterial::GetWindParams(world.getTranslation());
            const float windValues[4] = {wind.x, wind.y, wind.z, wind.w};
            // GL_TRUE declares the data row-major, so the shader sees the engine's matrix as it is
            // and multiplies with the vector on the left.
            glUniformMatrix4fv(g.Matrices[0], 1, GL_TRUE, world.m);
            glUniformMatrix4fv(g.Matrices[1], 1, GL_TRUE, worldIT.m);
            glUniformMatrix4fv(g.Matrices[2], 1, GL_TRUE, view.m);
            glUniformMatrix4fv(g.Matrices[3], 1, GL_TRUE, wvp.m);
            glUniform3fv(g.Vectors[0], 1, camera);
            glUniform3fv(g.Vectors[1], 1, zero);
            glUniform3fv(g.Vectors[2], 1, sun);
            glUniform2fv(g.Vectors[3], 1, fog);
            glUniform4fv(g.Vectors[4], 1, ambient);
            glUniform4fv(g.Vectors[5], 1, black);
            glUniform4fv(g.Vectors[6], 1, windValues);
            glUniform4fv(g.Vectors[7], 1, camera);
            glUniform4fv(g.Vectors[8], 1, depth);
            glUniform1f(g.Floats[0], 0.0f);
            glUniform1i(g.Silhouette, 0);
            // The material's 20 parameters: 7 maps, 4 colours, 3 floats, 6 defaults.
            const GLuint maps[7] = {g.Textures[i & 1], g.Textures[2], g.Textures[3], g.Textures[3],
                                    g.Textures[3], g.Textures[3], g.Textures[3]};
            // The seven binds are repeated for every material, even when only the diffuse map has
            // changed.
            for (int unit = 0; unit < 7; ++unit)
            {
                // glBindTexture acts on the active unit, so the unit is chosen first.
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                glBindTexture(GL_TEXTURE_2D, maps[unit]);
            }
            const float diffuse[4] = {float(i & 0xFF) / 255.0f, 0.5f, 1, 1};
            // In the order of kRawListColours; the first four are the node's colours and the other
            // five belong to the defaults.
            const float* colours[9] = {diffuse, white, white, black, black, white, zero, constant, white};
            for (int c = 0; c < 9; ++c)
                glUniform4fv(g.Colours[c], 1, colours[c]);
            // Index 0 is the elapsed time set above; 1 to 3 are the node's Shininess,
            // SpecularLevel and EnvMapFactor.
            glUniform1f(g.Floats[1], 30.0f);
            glUniform1f(g.Floats[2], 1.0f);
            glUniform1f(g.Floats[3], 1.0f);
            glUniform1i(g.Silhouette, 0);
            // The quad is uploaded again for each draw, as the counterpart of DrawPrimitiveUP,
            // which gets its vertices from client memory. Four vertices of 14 floats are 224
            // bytes.
            glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STREAM_DRAW);
            const GLsizei stride = sizeof(STaStaticSubMeshVertex);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
            // The normal follows position (12 bytes), texture coordinate (8) and two vectors of 12
            // bytes: 12 + 8 + 24 = 44. A change to STaStaticSubMeshVertex has to be carried over
            // here.
            glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(44));
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        // The same purpose as the read-back in the engine benchmark: the iteration cannot end
        // before the draws have finished.
        glReadPixels(0, 0, kSize, kSize, GL_BGRA, GL_UNSIGNED_BYTE, g.Pixels.data());
        benchmark::DoNotOptimize(g.Pixels[0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMaterials);
}

}  // namespace

// One iteration covers 10,000 materials, hence milliseconds; the items-per-second figure gives the
// rate for single materials.
BENCHMARK(BM_Material_BeginIndexAndDraw10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL_SameUniformsAndDraw10000)->Unit(benchmark::kMillisecond);
