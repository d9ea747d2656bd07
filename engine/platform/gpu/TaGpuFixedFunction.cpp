#include "platform/gpu/TaGpuFixedFunction.h"

#include <cstring>

namespace
{

void Multiply(const float* a, const float* b, float* out)
{
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i * 4 + j] = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] + a[i * 4 + 2] * b[2 * 4 + j] +
                           a[i * 4 + 3] * b[3 * 4 + j];
    memcpy(out, r, sizeof(r));
}

void Identity(float* m)
{
    memset(m, 0, sizeof(float) * 16);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// The shared stage arithmetic: one op over two arguments, per channel group.
const char kStageFunctions[] =
    "vec4 ta_FFArgument(int which, vec4 diffuse, vec4 texel)\n"
    "{\n"
    "    if (which == 2) return texel;\n"
    "    return diffuse;\n"  // DIFFUSE and, at stage 0, CURRENT
    "}\n"
    "vec4 ta_FFOperate(ivec3 stage, vec4 diffuse, vec4 texel)\n"
    "{\n"
    "    vec4 a = ta_FFArgument(stage.y, diffuse, texel);\n"
    "    vec4 b = ta_FFArgument(stage.z, diffuse, texel);\n"
    "    if (stage.x == 2) return a;\n"
    "    if (stage.x == 3) return b;\n"
    "    if (stage.x == 4) return a * b;\n"
    "    if (stage.x == 5) return min(a * b * 2.0, 1.0);\n"
    "    if (stage.x == 6) return min(a * b * 4.0, 1.0);\n"
    "    if (stage.x == 7) return min(a + b, 1.0);\n"
    "    return diffuse;\n"  // DISABLE: the stage passes the diffuse colour
    "}\n";

}  // namespace

uint32_t TaGpuFixedFunctionKey(uint32_t fvf)
{
    uint32_t position = (fvf & TA_GPU_FVF_XYZRHW) ? TA_GPU_FVF_XYZRHW : (fvf & TA_GPU_FVF_XYZ);
    if (!position)
        return 0;
    return position | (fvf & (TA_GPU_FVF_DIFFUSE | TA_GPU_FVF_TEX1));
}

void TaGpuFixedFunctionSources(uint32_t key, std::string& vertexSource, std::string& pixelSource)
{
    const bool screen = (key & TA_GPU_FVF_XYZRHW) != 0;
    const bool diffuse = (key & TA_GPU_FVF_DIFFUSE) != 0;
    const bool texture = (key & TA_GPU_FVF_TEX1) != 0;

    std::string vs;
    vs += screen ? "in vec4 ta_Position0;\n" : "in vec3 ta_Position0;\n";
    if (diffuse)
        vs += "in vec4 ta_Color0;\n";
    if (texture)
        vs += "in vec2 ta_TexCoord0;\n";
    vs += "uniform mat4 ta_FFTransform;\n"
          "uniform vec4 ta_FFScreen;\n"
          "uniform vec2 ta_FFDepth;\n"
          "uniform mat4 ta_FFTextureTransform;\n"
          "out vec4 v_FFDiffuse;\n"
          "out vec2 v_FFTexCoord;\n"
          "void main()\n"
          "{\n";
    if (screen)
        // Pixels to clip space; 1/rhw restores w so that colours and texture
        // coordinates interpolate with the perspective the caller projected.
        vs += "    float w = ta_Position0.w > 0.0 ? 1.0 / ta_Position0.w : 1.0;\n"
              "    gl_Position = vec4(ta_Position0.x * ta_FFScreen.x + ta_FFScreen.y,\n"
              "                       ta_Position0.y * ta_FFScreen.z + ta_FFScreen.w,\n"
              "                       ta_Position0.z * ta_FFDepth.x + ta_FFDepth.y, 1.0) * w;\n";
    else
        vs += "    gl_Position = vec4(ta_Position0, 1.0) * ta_FFTransform;\n";
    vs += diffuse ? "    v_FFDiffuse = ta_Color0;\n" : "    v_FFDiffuse = vec4(1.0);\n";
    vs += texture ? "    v_FFTexCoord = (vec4(ta_TexCoord0, 1.0, 0.0) * ta_FFTextureTransform).xy;\n"
                  : "    v_FFTexCoord = vec2(0.0);\n";
    vs += "}\n";

    std::string ps;
    ps += "in vec4 v_FFDiffuse;\n"
          "in vec2 v_FFTexCoord;\n"
          "uniform sampler2D ta_Sampler0;\n"
          "uniform ivec3 ta_FFStageColour;\n"
          "uniform ivec3 ta_FFStageAlpha;\n"
          "uniform int ta_FFHasTexture;\n";
    ps += kStageFunctions;
    ps += "void main()\n"
          "{\n"
          "    if (ta_FFHasTexture == 0) { ta_Target0 = v_FFDiffuse; return; }\n"
          "    vec4 texel = texture(ta_Sampler0, v_FFTexCoord);\n"
          "    vec3 colour = ta_FFOperate(ta_FFStageColour, v_FFDiffuse, texel).rgb;\n"
          "    float alpha = ta_FFOperate(ta_FFStageAlpha, v_FFDiffuse, texel).a;\n"
          "    ta_Target0 = vec4(colour, alpha);\n"
          "}\n";
    vertexSource = vs;
    pixelSource = ps;
}

void TaGpuFixedFunctionConstants(const float transforms[4][16], const uint32_t* stage, const STaGpuViewport& viewport,
                                 bool hasTexture, STaGpuFixedFunctionConstants& out)
{
    Multiply(transforms[0], transforms[1], out.Transform);
    Multiply(out.Transform, transforms[2], out.Transform);

    // Render-target pixels to normalised coordinates of the viewport.
    const float width = float(viewport.Width ? viewport.Width : 1);
    const float height = float(viewport.Height ? viewport.Height : 1);
    out.Screen[0] = 2.0f / width;
    out.Screen[1] = -1.0f - 2.0f * float(viewport.X) / width;
    out.Screen[2] = -2.0f / height;
    out.Screen[3] = 1.0f + 2.0f * float(viewport.Y) / height;
    // A pre-transformed z is already in the viewport's depth range; the
    // device maps clip z 0..1 onto that range, so undo it.
    const float range = viewport.MaxZ - viewport.MinZ;
    if (range > 0.0f)
    {
        out.Depth[0] = 1.0f / range;
        out.Depth[1] = -viewport.MinZ / range;
    }
    else
    {
        out.Depth[0] = 1.0f;
        out.Depth[1] = 0.0f;
    }

    if (stage[TA_GPU_TSS_TEXTURETRANSFORMFLAGS] == TA_GPU_TTFF_COUNT2)
        memcpy(out.TextureTransform, transforms[3], sizeof(out.TextureTransform));
    else
        Identity(out.TextureTransform);

    // The device starts with Direct3D's stage-0 defaults; an operation of 0
    // (no Direct3D value) is read as that default too.
    out.Stage[0] = int32_t(stage[TA_GPU_TSS_COLOROP] ? stage[TA_GPU_TSS_COLOROP] : TA_GPU_TOP_MODULATE);
    out.Stage[1] = int32_t(stage[TA_GPU_TSS_COLORARG1]);
    out.Stage[2] = int32_t(stage[TA_GPU_TSS_COLORARG2]);  // CURRENT is the diffuse colour at stage 0
    out.Stage[3] = int32_t(stage[TA_GPU_TSS_ALPHAOP] ? stage[TA_GPU_TSS_ALPHAOP] : TA_GPU_TOP_SELECTARG1);
    out.Stage[4] = int32_t(stage[TA_GPU_TSS_ALPHAARG1]);
    out.Stage[5] = int32_t(stage[TA_GPU_TSS_ALPHAARG2]);
    out.HasTexture = hasTexture ? 1 : 0;
}
