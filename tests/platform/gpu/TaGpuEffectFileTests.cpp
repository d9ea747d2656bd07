// The .glfx reader: what it makes of good texts, the refusals of bad ones,
// and the peer check of every shipped effect's programs with glslangValidator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gpu/TaGpuEffect.h"
#include "platform/gpu/TaGpuEffectFile.h"
#include "platform/gpu/TaGpuGL.h"
#include "platform/os/TaOsProcess.h"

using namespace ta_gpu;

namespace
{

bool Read(const std::string& text, SGlfxFile& file, std::string& error)
{
    return GlfxRead(text.data(), text.size(), file, error);
}

std::string Wrap(const std::string& inside)
{
    return "<effect>\n"
           "<parameter name='g_v' type='float4' default='1 2 3 4'/>\n"
           "<program name='P'><vertex>void main() { gl_Position = g_v; }</vertex>"
           "<pixel>void main() { ta_Target0 = g_v; }</pixel></program>\n" +
           inside + "\n</effect>\n";
}

const char kTechnique[] = "<technique name='T'><pass program='P'/></technique>";

}  // namespace

TEST(GlfxFile, ReadsDeclarations)
{
    SGlfxFile file;
    std::string error;
    const std::string text =
        Wrap(std::string("<parameter name='g_m' type='float4x4' count='2'/>\n"
                         "<parameter name='g_b' type='bool' count='3' default='true false 1'/>\n"
                         "<parameter name='g_t' type='texture'/>\n"
                         "<sampler name='S' unit='258' texture='g_t' addressu='mirror' minfilter='LINEAR'/>\n"
                         "<attribute name='inN' usage='normal' index='2' type='float3'/>\n"
                         "<technique name='T'><pass name='A' program='P'>"
                         "<state name='srcblend' value='INVSRCALPHA'/><state name='STENCILPASS' value='ZERO'/>"
                         "<state name='DEPTHBIAS' value='-0.5'/><state name='COLORWRITEENABLE' value='0x7'/>"
                         "<constant name='g_v' value='5,6,7,8'/></pass></technique>"));
    ASSERT_TRUE(Read(text, file, error)) << error;
    ASSERT_EQ(4u, file.Parameters.size());
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), file.Parameters[0].Floats);
    EXPECT_EQ(32u, file.Parameters[1].Floats.size());
    EXPECT_EQ((std::vector<int32_t>{1, 0, 1}), file.Parameters[2].Ints);
    ASSERT_EQ(1u, file.Samplers.size());
    EXPECT_EQ(258u, file.Samplers[0].Unit);
    EXPECT_EQ(3, file.Samplers[0].Texture);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{TA_GPU_SAMP_ADDRESSU, TA_GPU_TADDRESS_MIRROR},
                                                          {TA_GPU_SAMP_MINFILTER, TA_GPU_TEXF_LINEAR}}),
              file.Samplers[0].States);
    ASSERT_EQ(1u, file.Attributes.size());
    EXPECT_EQ(TA_GPU_DECLUSAGE_NORMAL, file.Attributes[0].Usage);
    EXPECT_EQ(2, file.Attributes[0].UsageIndex);
    const SGlfxPass& pass = file.Techniques[0].Passes[0];
    float bias = -0.5f;
    uint32_t biasBits;
    memcpy(&biasBits, &bias, 4);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{TA_GPU_RS_SRCBLEND, TA_GPU_BLEND_INVSRCALPHA},
                                                          {TA_GPU_RS_STENCILPASS, TA_GPU_STENCILOP_ZERO},
                                                          {TA_GPU_RS_DEPTHBIAS, biasBits},
                                                          {TA_GPU_RS_COLORWRITEENABLE, 7}}),
              pass.States);
    ASSERT_EQ(1u, pass.Constants.size());
    EXPECT_EQ((std::vector<float>{5, 6, 7, 8}), pass.Constants[0].Floats);

    // The stage texts declare what the effect declares, the vertex stage its
    // attributes by their device names.
    std::string vertex, pixel;
    GlfxStageTexts(file, file.Programs[0], vertex, pixel);
    EXPECT_NE(std::string::npos, vertex.find("uniform mat4 g_m[2];"));
    EXPECT_NE(std::string::npos, pixel.find("uniform bool g_b[3];"));
    EXPECT_NE(std::string::npos, pixel.find("uniform sampler2D ta_VertexSampler1;\n#define S ta_VertexSampler1"));
    EXPECT_NE(std::string::npos, vertex.find("in vec3 ta_Normal2;\n#define inN ta_Normal2"));
    EXPECT_EQ(std::string::npos, pixel.find("ta_Normal2"));
}

// Bad texts are refused with a reason, never a crash.
TEST(GlfxFile, RefusesBadTexts)
{
    struct SCase
    {
        std::string Text;
        const char* Reason;
    };
    std::string nested = "<effect>";
    for (int i = 0; i < 200; ++i)
        nested += "<a>";
    const SCase cases[] = {
        {"", "empty"},
        {std::string("<effect>\0</effect>", 18), "NUL"},
        {"<effect><parameter", "XML error"},
        {nested, "nests too deeply"},
        {"<shader/>", "root element"},
        {"<effect/>", "no technique"},
        {Wrap("<technique name='T'/>"), "has no pass"},
        {Wrap("<technique name='T'><pass program='Q'/></technique>"), "missing program \"Q\""},
        {Wrap("<technique name='T'><pass/></technique>"), "names no program"},
        {Wrap("<parameter name='g_v' type='float'/>") + kTechnique, "declared twice"},
        {Wrap(std::string("<parameter name='x' type='float5'/>") + kTechnique), "no known type"},
        {Wrap(std::string("<parameter name='x' type='float' count='0'/>") + kTechnique), "bad count"},
        {Wrap(std::string("<parameter name='x' type='float' count='100000'/>") + kTechnique), "bad count"},
        {Wrap(std::string("<parameter name='x' type='float2' default='1'/>") + kTechnique), "1 numbers, not 2"},
        {Wrap(std::string("<parameter name='x' type='int' default='1.5'/>") + kTechnique), "whole number"},
        {Wrap(std::string("<parameter name='x' type='float' default='nan'/>") + kTechnique), "bad number"},
        {Wrap(std::string("<parameter name='x' type='float' default='1e99'/>") + kTechnique), "bad number"},
        {Wrap(std::string("<parameter name='ta_x' type='float'/>") + kTechnique), "not a usable name"},
        {Wrap(std::string("<parameter name='a b' type='float'/>") + kTechnique), "not a usable name"},
        {Wrap(std::string("<parameter name='x' type='float' colour='red'/>") + kTechnique), "unknown attribute"},
        {Wrap(std::string("<sampler name='S' unit='16'/>") + kTechnique), "unit"},
        {Wrap(std::string("<sampler name='S' unit='0' texture='g_v'/>") + kTechnique), "texture parameter"},
        {Wrap(std::string("<sampler name='S' unit='0'/><sampler name='R' unit='0'/>") + kTechnique), "share a unit"},
        {Wrap(std::string("<sampler name='S' unit='0' minfilter='CUBIC'/>") + kTechnique), "CUBIC"},
        {Wrap(std::string("<attribute name='a' usage='FOG' type='float'/>") + kTechnique), "usage"},
        {Wrap(std::string("<attribute name='a' usage='COLOR' index='16' type='float'/>") + kTechnique), "index"},
        {Wrap(std::string("<attribute name='a' usage='COLOR' type='float4x4'/>") + kTechnique), "float..float4"},
        {Wrap("<technique name='T'><pass program='P'><state name='CULLMODE' value='SIDEWAYS'/></pass></technique>"),
         "SIDEWAYS"},
        {Wrap("<technique name='T'><pass program='P'><state name='CULLMODE' value='NONE'/>"
              "<state name='CULLMODE' value='CW'/></pass></technique>"),
         "set twice"},
        {Wrap("<technique name='T'><pass program='P'><constant name='g_w' value='1'/></pass></technique>"),
         "no declared number parameter"},
        {Wrap("<technique name='T'><pass program='P'><constant name='g_v' value='1'/></pass></technique>"),
         "1 numbers, not 4"},
        {Wrap(std::string("<program name='Q'><vertex>x</vertex></program>") + kTechnique), "needs a <vertex> and"},
        {Wrap(std::string("<program name='Q'><vertex> </vertex><pixel>x</pixel></program>") + kTechnique),
         "is empty"},
        {Wrap(std::string("<program name='P'><vertex>x</vertex><pixel>x</pixel></program>") + kTechnique),
         "declared twice"},
        {Wrap(std::string("<unknown/>") + kTechnique), "unknown element"},
    };
    for (const SCase& c : cases)
    {
        SGlfxFile file;
        std::string error;
        EXPECT_FALSE(Read(c.Text, file, error)) << c.Text;
        EXPECT_NE(std::string::npos, error.find(c.Reason)) << c.Reason << " / " << error;
    }
}

// Peer check: every program of every .glfx in the source tree compiles and
// links with glslangValidator, as the GL back-end hands it to the driver
// (prologue, the effect's declarations, the program, the epilogue; the
// pixel stage with and without the alpha test).
TEST(GlfxFile, ShippedEffectsPassGlslangValidator)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TA_TEST_DATA_DIR).parent_path().parent_path();
    std::vector<fs::path> effects;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.rfind("build", 0) == 0 || name[0] == '.'))
        {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && it->path().extension() == ".glfx")
            effects.push_back(it->path());
    }
    ASSERT_FALSE(effects.empty()) << "no .glfx under " << root;

    char folder[] = "/tmp/ta_glfx_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    int checked = 0;
    for (const fs::path& path : effects)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        SGlfxFile file;
        std::string error;
        ASSERT_TRUE(GlfxRead(text.data(), text.size(), file, error)) << path << ": " << error;
        for (const SGlfxProgram& program : file.Programs)
            for (bool alphaTest : {false, true})
            {
                std::string vertex, pixel;
                GlfxStageTexts(file, program, vertex, pixel);
                const std::string vs = std::string(folder) + "/stage.vert";
                const std::string ps = std::string(folder) + "/stage.frag";
                std::ofstream(vs) << TaGpuGLStageSource(false, false, vertex.c_str()).GetText();
                std::ofstream(ps) << TaGpuGLStageSource(true, alphaTest, pixel.c_str()).GetText();
                STaOsChildProcess child;
                ETaOsStartFailure failure;
                int32_t code = 0;
                ASSERT_TRUE(TaOsStartProcess("glslangValidator", {"-l", vs, ps}, child, failure, code))
                    << "glslangValidator (Debian glslang-tools) could not be started";
                int32_t exit = TaOsWaitProcess(child);
                TaOsCloseProcess(child);
                EXPECT_EQ(0, exit) << path << " program " << program.Name << (alphaTest ? " (alpha test)" : "")
                                   << ":\n"
                                   << child.out << child.err;
                ++checked;
            }
    }
    fs::remove_all(folder);
    EXPECT_GT(checked, 0);
}
