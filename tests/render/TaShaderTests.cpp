// Shaders: the folder scan and FindShader's look-ups and fall-back, failed
// loads, every setter as the effect holds its value (recording back-end), and
// the screen variables read back from a float target (OpenGL on llvmpipe).
#include <cstring>
#include <string>
#include <vector>

#include "render/TaDisplayDriverTestSupport.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

using namespace ta_render_test;
namespace fs = std::filesystem;

namespace
{

// Parameters of every kind, the screen variables, and two techniques.
const char* const kEffect = R"(<effect>
<parameter name="g_bFlag" type="bool" default="false"/>
<parameter name="g_bFlags" type="bool" count="3"/>
<parameter name="g_iLevel" type="int" default="0"/>
<parameter name="g_iLevels" type="int" count="3"/>
<parameter name="g_fScale" type="float" default="0"/>
<parameter name="g_fScales" type="float" count="3"/>
<parameter name="g_vColour" type="float4" default="0 0 0 1"/>
<parameter name="g_vPair" type="float2"/>
<parameter name="g_vTriple" type="float3"/>
<parameter name="g_vWeights" type="float4" count="2"/>
<parameter name="g_mWorld" type="float4x4" default="1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1"/>
<parameter name="g_tDiffuse" type="texture"/>
<parameter name="SCREENW" type="float"/>
<parameter name="SCREENH" type="float"/>
<parameter name="HALFSCREENW" type="float"/>
<parameter name="HALFSCREENH" type="float"/>
<parameter name="SCREEN_SIZE" type="float4"/>
<sampler name="DiffuseSampler" unit="0" texture="g_tDiffuse"/>
<attribute name="inPosition" usage="POSITION" type="float4"/>
<program name="Screen">
<vertex><![CDATA[void main() { gl_Position = inPosition; }]]></vertex>
<pixel><![CDATA[void main() { ta_Target0 = SCREEN_SIZE; }]]></pixel>
</program>
<program name="Halves">
<vertex><![CDATA[void main() { gl_Position = inPosition; }]]></vertex>
<pixel><![CDATA[void main() { ta_Target0 = vec4(SCREENW, SCREENH, HALFSCREENW, HALFSCREENH); }]]></pixel>
</program>
<technique name="Size"><pass program="Screen"/></technique>
<technique name="Halves"><pass program="Halves"/></technique>
</effect>
)";

// The same with a second technique whose program does not link (one
// uniform of two types in its two stages).
const char* const kBrokenSecond = R"(<effect>
<attribute name="inPosition" usage="POSITION" type="float4"/>
<program name="Good">
<vertex><![CDATA[void main() { gl_Position = inPosition; }]]></vertex>
<pixel><![CDATA[void main() { ta_Target0 = vec4(1.0); }]]></pixel>
</program>
<program name="Clash">
<vertex><![CDATA[uniform vec2 g_Clash;
void main() { gl_Position = inPosition + g_Clash.xyxy; }]]></vertex>
<pixel><![CDATA[uniform vec3 g_Clash;
void main() { ta_Target0 = vec4(g_Clash, 1.0); }]]></pixel>
</program>
<technique name="First"><pass program="Good"/></technique>
<technique name="Second"><pass program="Clash"/></technique>
</effect>
)";

}  // namespace

// Fixture shared by the cases below: StartIn brings up a driver and gives the shader manager a
// folder written for that one test, Floats reads values back through the effect, and TearDown
// removes the folder. A case that never calls StartIn, such as StandardFlag, leaves m_Folder
// empty.
class Shaders : public DisplayDriverFixture
{
protected:
    // The order counts: the device first, since loading a shader creates an effect, then the
    // files, then Initialize, which registers what it finds in the folder. A file written after
    // Initialize would not be among the shaders it registered.
    void StartIn(ETaRenderBackEnd backEnd, const std::vector<std::pair<std::string, std::string>>& files)
    {
        // The screen-variable cases rely on this size: 1280 by 720 gives halves of 640 and 360 and
        // reciprocals of 0.00078125 and 0.0013888889. A failed start leaves StartIn here with
        // m_Folder still empty.
        ASSERT_TRUE(Start(backEnd, 1280, 720));
        m_Folder = ta_test_support::UniqueTestFolder("render_shaders_");
        // Creates the test folder and "sub" in one call. No other subfolder is made, so a file
        // name in the list may have "sub/" in front or no folder at all.
        fs::create_directories(m_Folder / "sub");
        for (const auto& file : files)
            ta_test_support::WriteFileText(m_Folder / file.first, file.second);
        CTaShaderManager::GetInstance()->Initialize(m_Folder.string().c_str(), "", false);
    }
    void TearDown() override
    {
        // Empty when StartIn was not called or stopped at its driver check; there is nothing to
        // delete then.
        if (!m_Folder.empty())
            fs::remove_all(m_Folder);
        DisplayDriverFixture::TearDown();
    }
    static CTaShaderManager* Manager() { return CTaShaderManager::GetInstance(); }
    // Reads count floats of a parameter; GetValue takes its size in bytes, so 16 floats of a
    // matrix ask for 64. The vector starts at -99, a value no test sets, so a read that writes
    // nothing fails the comparison instead of passing as zero. The shader must hold an effect.
    static std::vector<float> Floats(CTaShader* shader, const char* name, size_t count)
    {
        std::vector<float> values(count, -99.0f);
        shader->GetEffect()->GetValue(name, values.data(), uint32_t(count * 4));
        return values;
    }
    fs::path m_Folder;
};

TEST_F(Shaders, CompiledFilesRegisterUnderTheirFxNames)
{
    // One effect in the root, one in a subfolder and one file of another kind: the count of 2
    // shows that the scan goes into subfolders and passes over the .txt.
    StartIn(TA_RENDER_BACKEND_RECORDING, {{"lightprepass.fxb", kEffect}, {"sub/blur.fxb", kEffect},
                                          {"notes.txt", "not an effect"}});
    EXPECT_EQ(2, Manager()->GetShaderCount());
    // FindExist looks up without loading, so the shader is still unloaded after the scan.
    // FindShader on the next line is what loads it, on first request.
    EXPECT_EQ(CTaResource::e_status_unloaded, Manager()->FindExist(CTaIdentifier("lightprepass.fx"))->GetStatus());
    CTaShader* shader = Manager()->FindShader(CTaIdentifier("lightprepass.fx"));
    ASSERT_NE(nullptr, shader);
    EXPECT_EQ(CTaResource::e_status_loaded, shader->GetStatus());
    EXPECT_NE(nullptr, shader->GetEffect());
    EXPECT_EQ(shader, Manager()->FindShader(CTaIdentifier("lightprepass.fx")));  // already loaded
    // The file lies in "sub" but is found by its bare name: the folder is no part of the key.
    EXPECT_NE(nullptr, Manager()->FindShader(CTaIdentifier("blur.fx")));
    ta_test_support::LogCatcher log;
    // The name on disk is not a key; only the .fx form is. The look-up gives null and logs one
    // error line with the name as it was asked for.
    EXPECT_EQ(nullptr, Manager()->FindShader(CTaIdentifier("lightprepass.fxb")));
    const std::vector<std::string> lines = log.Matching("Missing shader: lightprepass.fxb");
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("ERROR")) << lines[0];
    EXPECT_STREQ("shader", shader->ResourceDescription());
    EXPECT_EQ(CTaResource::e_resource_type_shader, shader->ResourceType());
    // Both start at 5 so that the zeros below can only come from the call.
    int ram = 5, vram = 5;
    shader->GetResourceMemoryUsage(ram, vram);
    EXPECT_EQ(0, ram);
    EXPECT_EQ(0, vram);
}

TEST_F(Shaders, MissingEntityShadersFallBackToTheStandardOne)
{
    StartIn(TA_RENDER_BACKEND_RECORDING, {{"entity_standard.fxb", kEffect}});
    ta_test_support::LogCatcher log;
    // The name starts with "entity_" and is not registered, so the standard shader comes back in
    // its place, loaded by this same call. Its identifier stays its own, so a caller can tell that
    // it got the substitute, and the missing name is still logged once.
    CTaShader* fallback = Manager()->FindShader(CTaIdentifier("entity_glass.fx"));
    ASSERT_NE(nullptr, fallback);
    EXPECT_EQ(CTaIdentifier("entity_standard.fx"), fallback->GetIdentifier());
    EXPECT_EQ(CTaResource::e_status_loaded, fallback->GetStatus());
    EXPECT_EQ(1u, log.Matching("Missing shader: entity_glass.fx").size());
    // Without the "entity_" prefix there is no substitute, even though the standard shader is
    // registered and loaded by now.
    EXPECT_EQ(nullptr, Manager()->FindShader(CTaIdentifier("glass.fx")));
    EXPECT_EQ(1u, log.Matching("Missing shader: glass.fx").size());
}

TEST_F(Shaders, MissingEntityShaderWithoutTheStandardOneGivesNull)
{
    StartIn(TA_RENDER_BACKEND_RECORDING, {{"blur.fxb", kEffect}});
    ta_test_support::LogCatcher log;
    // The fall-back is itself missing here, so the result is null; the log line names the shader
    // that was asked for.
    EXPECT_EQ(nullptr, Manager()->FindShader(CTaIdentifier("entity_glass.fx")));
    EXPECT_EQ(1u, log.Matching("Missing shader: entity_glass.fx").size());
}

TEST_F(Shaders, StandardFlag)
{
    // The folder in front of the name does not matter, but the file name has to match whole:
    // "entity_standard.fxb" ends in the right text and "standard2.fxb" begins with it, and both
    // must give false.
    struct SCase
    {
        const char* File;
        bool Standard;
    } const table[] = {{"Shaders\\standard.fxb", true}, {"standard.fxb", true}, {"entity_standard.fxb", false},
                       {"standard2.fxb", false}};
    for (const SCase& c : table)
    {
        // Made directly, outside the manager's look-up, so no folder or file is needed; the status
        // stays unloaded and the test deletes the object itself.
        CTaShader* shader = CTaShaderManager::CreateEmptyObject(c.File);
        EXPECT_EQ(c.Standard, shader->IsStandard()) << c.File;
        EXPECT_EQ(CTaResource::e_status_unloaded, shader->GetStatus());
        delete shader;
    }
}

// A shader whose load failed stays registered without an effect; every
// operation on it does nothing.
TEST_F(Shaders, FailedLoadsKeepTheShaderWithoutAnEffect)
{
    // Two ways to fail: XML that breaks off inside a tag, and a file with no content at all.
    StartIn(TA_RENDER_BACKEND_RECORDING, {{"broken.fxb", "<effect><technique"}, {"empty.fxb", ""}});
    for (const char* name : {"broken.fx", "empty.fx"})
    {
        SCOPED_TRACE(name);
        // Made anew for each name, so the count of one below covers this shader's load alone.
        ta_test_support::LogCatcher log;
        CTaShader* shader = Manager()->FindShader(CTaIdentifier(name));
        ASSERT_NE(nullptr, shader);
        EXPECT_EQ(CTaResource::e_status_failed, shader->GetStatus());
        EXPECT_EQ(nullptr, shader->GetEffect());
        EXPECT_EQ(1u, log.Matching("FAILED to load shader resource").size());
        // A second look-up gives the same failed object, not null, so callers have to be ready for
        // a shader without an effect.
        EXPECT_EQ(shader, Manager()->FindShader(CTaIdentifier(name)));
        // Zero passes, so a caller looping over the result draws nothing. The calls after it run
        // regardless, to show that each one copes with the missing effect.
        EXPECT_EQ(0, shader->Begin());
        shader->BeginPass(0);
        shader->SetFloat("g_fScale", 1.0f);
        CTaMatrix44 identity(1);
        shader->SetMatrix("g_mWorld", &identity);
        shader->SetTechnique("Size");
        shader->CommitChanges();
        shader->EndPass();
        shader->End();
        shader->OnDeviceLost();
        shader->OnDeviceReset();
        EXPECT_EQ(nullptr, shader->GetParameterHandle("g_fScale"));
        EXPECT_EQ(nullptr, shader->GetTechniqueHandle("Size"));
        EXPECT_EQ(nullptr, shader->GetTechniqueByIndex(0));
    }
}

TEST_F(Shaders, EverySetterReachesItsParameter)
{
    StartIn(TA_RENDER_BACKEND_RECORDING, {{"params.fxb", kEffect}});
    CTaShader* shader = Manager()->FindShader(CTaIdentifier("params.fx"));
    ASSERT_NE(nullptr, shader);
    ASSERT_NE(nullptr, shader->GetEffect());
    const char* scale = shader->GetParameterHandle("g_fScale", CTaShader::e_shader_stage_pixel);
    ASSERT_NE(nullptr, scale);
    // An unknown name gives a null handle. The stage argument is left out here, so it has a
    // default.
    EXPECT_EQ(nullptr, shader->GetParameterHandle("g_fMissing"));

    // Through a handle or by name.
    shader->SetFloat(scale, 2.5f);
    EXPECT_EQ(std::vector<float>{2.5f}, Floats(shader, "g_fScale", 1));
    // A value other than 2.5, so that the read below cannot pass on what the handle call left
    // behind.
    shader->SetFloat("g_fScale", 3.5f);
    EXPECT_EQ(std::vector<float>{3.5f}, Floats(shader, "g_fScale", 1));

    // Flags are passed as ints, and the middle 0 between two 1s shows that each element is stored
    // in its own place.
    const int ints[3] = {4, 5, 6}, bools[3] = {1, 0, 1};
    const float floats[3] = {0.25f, 0.5f, 0.75f};
    shader->SetBool("g_bFlag", 1);
    shader->SetBoolArray("g_bFlags", bools, 3);
    shader->SetInt("g_iLevel", 9);
    shader->SetIntArray("g_iLevels", ints, 3);
    shader->SetFloatArray("g_fScales", floats, 3);
    // Reads bools as well as ints, both held as 32-bit words: three elements ask for 12 bytes. The
    // fill of -1 is a value no setter here writes.
    auto ints3 = [&](const char* name, size_t count) {
        std::vector<int32_t> values(count, -1);
        shader->GetEffect()->GetValue(name, values.data(), uint32_t(count * 4));
        return values;
    };
    EXPECT_EQ(std::vector<int32_t>{1}, ints3("g_bFlag", 1));
    EXPECT_EQ((std::vector<int32_t>{1, 0, 1}), ints3("g_bFlags", 3));
    EXPECT_EQ(std::vector<int32_t>{9}, ints3("g_iLevel", 1));
    EXPECT_EQ((std::vector<int32_t>{4, 5, 6}), ints3("g_iLevels", 3));
    EXPECT_EQ((std::vector<float>{0.25f, 0.5f, 0.75f}), Floats(shader, "g_fScales", 3));

    shader->SetVector("g_vColour", CTaVector4(1, 2, 3, 4));
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), Floats(shader, "g_vColour", 4));
    // The colour overload writes the same parameter as the vector one; new numbers keep the
    // earlier result from passing for this one.
    shader->SetVector("g_vColour", CTaRGBA<float>(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}), Floats(shader, "g_vColour", 4));
    shader->SetVector("g_vTriple", CTaVector3(5, 6, 7));
    EXPECT_EQ((std::vector<float>{5, 6, 7}), Floats(shader, "g_vTriple", 3));
    shader->SetVector("g_vTriple", CTaRGB<float>(0.5f, 0.6f, 0.7f));
    EXPECT_EQ((std::vector<float>{0.5f, 0.6f, 0.7f}), Floats(shader, "g_vTriple", 3));
    shader->SetVector("g_vPair", CTaVector2(8, 9));
    EXPECT_EQ((std::vector<float>{8, 9}), Floats(shader, "g_vPair", 2));
    // Two vectors are read back as eight floats in a row, with no gap between the elements.
    const CTaVector4 weights[2] = {CTaVector4(1, 0, 0, 1), CTaVector4(0, 1, 1, 0)};
    shader->SetVectorArray("g_vWeights", weights, 2);
    EXPECT_EQ((std::vector<float>{1, 0, 0, 1, 0, 1, 1, 0}), Floats(shader, "g_vWeights", 8));

    // Entries off the diagonal make the matrix unsymmetric, so a transposed copy would not compare
    // equal. An identity would hide the difference.
    CTaMatrix44 world(1);
    world(3, 0) = 10;
    world(3, 1) = 20;
    world(0, 1) = 7;
    shader->SetMatrix("g_mWorld", &world);
    std::vector<float> stored = Floats(shader, "g_mWorld", 16);
    EXPECT_EQ(std::vector<float>(world.m, world.m + 16), stored);  // as stored, row-major
    // The three matrix operations that do nothing.
    CTaMatrix44 other(1);
    // The matrix passed here lacks the 10, 20 and 7 set above, so a write by any of the three
    // calls would change the stored values.
    shader->SetMatrixArray("g_mWorld", &other, 1);
    shader->SetMatrixTransposeArray("g_mWorld", &other, 1);
    shader->SetMatrixTranspose("g_mWorld", &other);
    EXPECT_EQ(stored, Floats(shader, "g_mWorld", 16));

    // Textures: a null one leaves the parameter.
    ITaGpuTexture* texture = nullptr;
    ASSERT_EQ(TA_GPU_OK, Device()->CreateTexture(2, 2, 1, 0, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_MANAGED, &texture));
    // Reads the bound texture back as a pointer, so the checks compare identity and not content.
    auto bound = [&] {
        ITaGpuTexture* value = nullptr;
        shader->GetEffect()->GetValue("g_tDiffuse", &value, sizeof(value));
        return value;
    };
    shader->SetTextureRef("g_tDiffuse", texture, true);
    EXPECT_EQ(texture, bound());
    // The cast picks the overload: a bare nullptr would fit both pointer types. Both overloads
    // have to keep the texture bound before.
    shader->SetTextureRef("g_tDiffuse", static_cast<ITaGpuTexture*>(nullptr));
    EXPECT_EQ(texture, bound());
    shader->SetTextureRef("g_tDiffuse", static_cast<CTaBaseTexture*>(nullptr));
    EXPECT_EQ(texture, bound());
    const uint32_t pixels[4] = {0, 0, 0, 0};
    CTaBaseTexture* base = CTaBaseTextureManager::GetInstance()->CreateBaseTexture(2, 2, pixels);
    shader->SetTextureRef("g_tDiffuse", base);
    EXPECT_EQ(base->GetTextureRef(), bound());

    // Techniques.
    EXPECT_EQ(shader->GetTechniqueByIndex(1), shader->GetTechniqueHandle("Halves"));
    EXPECT_EQ(nullptr, shader->GetTechniqueHandle("Nowhere"));
    // The effect has two techniques, at indices 0 and 1, so 2 is the first index past the end.
    EXPECT_EQ(nullptr, shader->GetTechniqueByIndex(2));
    shader->SetTechnique(shader->GetTechniqueHandle("Halves"));
    EXPECT_EQ(shader->GetTechniqueHandle("Halves"), shader->GetEffect()->GetCurrentTechnique());
    // Begin returns the number of passes of the current technique, and "Halves" has one.
    EXPECT_EQ(1, shader->Begin());
    shader->BeginPass(0);
    shader->EndPass();
    shader->End();
    // Each texture goes back the way it came: the wrapped one through its manager, the raw one by
    // releasing the test's reference.
    CTaBaseTextureManager::GetInstance()->DestroyBaseTexture(base);
    texture->Release();
}

TEST_F(Shaders, ScreenVariablesAreSetOnLoadAndByEveryCommit)
{
    StartIn(TA_RENDER_BACKEND_RECORDING, {{"screen.fxb", kEffect}});
    CTaShader* shader = Manager()->FindShader(CTaIdentifier("screen.fx"));
    ASSERT_NE(nullptr, shader);
    // Nothing has been drawn or committed yet, so these values come from the load alone. The
    // vector holds width, height and their reciprocals, in that order.
    EXPECT_EQ((std::vector<float>{1280.0f, 720.0f, 1.0f / 1280.0f, 1.0f / 720.0f}), Floats(shader, "SCREEN_SIZE", 4));
    const std::vector<float> size = Floats(shader, "SCREEN_SIZE", 4);
    EXPECT_EQ(0.00078125f, size[2]);
    EXPECT_EQ(0.0013888889f, size[3]);
    EXPECT_EQ(std::vector<float>{1280.0f}, Floats(shader, "SCREENW", 1));
    EXPECT_EQ(std::vector<float>{720.0f}, Floats(shader, "SCREENH", 1));
    EXPECT_EQ(std::vector<float>{640.0f}, Floats(shader, "HALFSCREENW", 1));
    EXPECT_EQ(std::vector<float>{360.0f}, Floats(shader, "HALFSCREENH", 1));
    // A shader found loaded keeps what it got; a commit sets them again.
    CTaDisplayWindow::GetInstance()->SetWidth(800);
    // Only the window object's size changes; the device was started at 1280 by 720 and stays so.
    // The screen variables therefore follow the window.
    CTaDisplayWindow::GetInstance()->SetHeight(600);
    Manager()->FindShader(CTaIdentifier("screen.fx"));
    EXPECT_EQ(std::vector<float>{1280.0f}, Floats(shader, "SCREENW", 1));
    shader->Begin();
    shader->BeginPass(0);
    // Takes the new size: 800 by 600 gives 1/800 and 1/600 in SCREEN_SIZE and 300 as half the
    // height.
    shader->CommitChanges();
    shader->EndPass();
    shader->End();
    EXPECT_EQ((std::vector<float>{800.0f, 600.0f, 1.0f / 800.0f, 1.0f / 600.0f}), Floats(shader, "SCREEN_SIZE", 4));
    EXPECT_EQ(std::vector<float>{300.0f}, Floats(shader, "HALFSCREENH", 1));
}

// On the GL device: the screen variables as the programs see them, written
// into a float target and read back; a second technique that does not link
// fails the load.
TEST_F(Shaders, ScreenVariablesReadBackFromAFloatTarget)
{
    StartIn(TA_RENDER_BACKEND_OPENGL_HEADLESS, {{"screen.fxb", kEffect}, {"broken.fxb", kBrokenSecond}});
    CTaShader* shader = Manager()->FindShader(CTaIdentifier("screen.fx"));
    ASSERT_NE(nullptr, shader);
    ASSERT_NE(nullptr, shader->GetEffect());
    CTaRenderTexture* target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    // A float format keeps 1280 and 0.00078125 as they are; an 8-bit one would clamp the first to
    // 1 and round the second to 0.
    target->CreateTarget(CTaRenderTexture::e_target_color0, 4, 4, e_surface_pixel_format_argb32f,
                         e_surface_msaa_none);
    // Draws one technique over the whole target, copies the result to system memory and returns
    // one pixel as four floats. Culling and depth are off so that neither can reject the quad.
    auto drawAndRead = [&](const char* technique) {
        target->Begin();
        Driver()->SetCullModeNone();
        Driver()->DisableZ();
        shader->SetTechnique(shader->GetTechniqueHandle(technique));
        SScreenQuad quad = {};
        // Clip-space corners: top left, top right, bottom left, bottom right. The vertex program
        // passes the position through unchanged, so the quad covers all 16 pixels.
        const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        for (int v = 0; v < 4; ++v)
        {
            quad.Vertices[v].Position[0] = corners[v][0];
            quad.Vertices[v].Position[1] = corners[v][1];
            quad.Vertices[v].Position[2] = 0.5f;
            quad.Vertices[v].Position[3] = 1.0f;
        }
        Driver()->DrawScreenQuad(&quad, 1, shader);
        ITaGpuSurface* plain = nullptr;
        // Returned as it is when the surface cannot be made or locked; -1 matches none of the
        // expected values, so the caller's comparison fails too.
        std::vector<float> values(4, -1.0f);
        EXPECT_EQ(TA_GPU_OK, Device()->CreateOffscreenPlainSurface(4, 4, TA_GPU_FMT_A32B32G32R32F,
                                                                   TA_GPU_POOL_SYSTEMMEM, &plain));
        if (!plain)
            return values;
        // The target's content is copied into a surface of the same size in system memory, which
        // can then be locked for reading.
        Driver()->GetRenderTargetData(target->GetD3DSurface(CTaRenderTexture::e_target_color0), plain);
        STaGpuLockedRect locked = {};
        if (plain->LockRect(&locked, nullptr, TA_GPU_LOCK_READONLY) == TA_GPU_OK)
        {
            // A pixel is four 32-bit floats, 16 bytes: one Pitch goes down a row and 16 more go
            // one pixel right. Pitch is used because a row may take more than its 4 * 16 = 64
            // bytes.
            memcpy(values.data(), static_cast<const uint8_t*>(locked.Bits) + locked.Pitch + 16, 16);  // pixel (1, 1)
            plain->UnlockRect();
        }
        plain->Release();
        return values;
    };
    EXPECT_EQ((std::vector<float>{1280.0f, 720.0f, 0.00078125f, 0.0013888889f}), drawAndRead("Size"));
    EXPECT_EQ((std::vector<float>{1280.0f, 720.0f, 640.0f, 360.0f}), drawAndRead("Halves"));
    CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(target);
    // The lambda begins its own target and does not end it, so the main one is made current again
    // here.
    Driver()->GetMainRenderTarget().Begin();

    ta_test_support::LogCatcher log;
    CTaShader* broken = Manager()->FindShader(CTaIdentifier("broken.fx"));
    ASSERT_NE(nullptr, broken);
    EXPECT_EQ(CTaResource::e_status_failed, broken->GetStatus());
    // The first technique's program is sound, yet the effect is dropped as a whole: no
    // half-working shader is left.
    EXPECT_EQ(nullptr, broken->GetEffect());
    EXPECT_EQ(0, broken->Begin());
    // The failed shader still counts, next to the one that loaded.
    EXPECT_EQ(2, Manager()->GetShaderCount());
}
