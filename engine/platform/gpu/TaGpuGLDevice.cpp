// The OpenGL device: the shared device's hooks carried out with GL 3.3 core
// calls (plus clip control and, where present, debug groups).
#include "platform/gpu/TaGpuGL.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <GL/glext.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/TaLog.h"
#include "platform/gpu/TaGpuDeviceBase.h"
#include "platform/gpu/TaGpuFixedFunction.h"
#include "platform/gpu/TaGpuGLContext.h"
#include "platform/gpu/TaGpuPixel.h"

namespace ta_gpu
{

namespace
{

void GLError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void GLError(const char* format, ...)
{
    char text[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, TTaString<char>(text));
}

// How a Direct3D format lives in GL.
struct SGLFormat
{
    GLenum Internal = 0, Format = 0, Type = 0;
    bool Compressed = false;
    bool AlphaOne = false;  // X8R8G8B8: alpha samples and reads as 1
    bool RedOnly = false;   // R16F, R32F: sample as (r, 1, 1, 1)
};

SGLFormat GLFormat(uint32_t format)
{
    SGLFormat f;
    switch (format)
    {
    case TA_GPU_FMT_A8R8G8B8: f = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; break;
    case TA_GPU_FMT_X8R8G8B8: f = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; f.AlphaOne = true; break;
    case TA_GPU_FMT_A16B16G16R16F: f = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT}; break;
    case TA_GPU_FMT_A32B32G32R32F: f = {GL_RGBA32F, GL_RGBA, GL_FLOAT}; break;
    case TA_GPU_FMT_R16F: f = {GL_R16F, GL_RED, GL_HALF_FLOAT}; f.RedOnly = true; break;
    case TA_GPU_FMT_R32F: f = {GL_R32F, GL_RED, GL_FLOAT}; f.RedOnly = true; break;
    case TA_GPU_FMT_D24S8: f = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8}; break;
    case TA_GPU_FMT_DXT1: f = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true}; break;
    case TA_GPU_FMT_DXT3: f = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true}; break;
    case TA_GPU_FMT_DXT5: f = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true}; break;
    case TA_GPU_FMT_BC4: f = {GL_COMPRESSED_RED_RGTC1, 0, 0, true}; break;
    case TA_GPU_FMT_BC5: f = {GL_COMPRESSED_RG_RGTC2, 0, 0, true}; break;
    }
    return f;
}

void ApplySwizzle(const SGLFormat& f)
{
    if (f.AlphaOne)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (f.RedOnly)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
}

GLenum GLCompare(uint32_t function)
{
    static const GLenum table[] = {GL_ALWAYS, GL_NEVER,   GL_LESS,     GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return function <= 8 ? table[function] : GL_ALWAYS;
}

GLenum GLBlend(uint32_t blend)
{
    switch (blend)
    {
    case TA_GPU_BLEND_ZERO: return GL_ZERO;
    case TA_GPU_BLEND_ONE: return GL_ONE;
    case TA_GPU_BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case TA_GPU_BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case TA_GPU_BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case TA_GPU_BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case TA_GPU_BLEND_DESTALPHA: return GL_DST_ALPHA;
    case TA_GPU_BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case TA_GPU_BLEND_DESTCOLOR: return GL_DST_COLOR;
    case TA_GPU_BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

GLenum GLBlendOp(uint32_t op)
{
    switch (op)
    {
    case TA_GPU_BLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case TA_GPU_BLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case TA_GPU_BLENDOP_MIN: return GL_MIN;
    case TA_GPU_BLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum GLStencilOp(uint32_t op)
{
    switch (op)
    {
    case TA_GPU_STENCILOP_ZERO: return GL_ZERO;
    case TA_GPU_STENCILOP_REPLACE: return GL_REPLACE;
    case TA_GPU_STENCILOP_INCRSAT: return GL_INCR;
    case TA_GPU_STENCILOP_DECRSAT: return GL_DECR;
    case TA_GPU_STENCILOP_INVERT: return GL_INVERT;
    case TA_GPU_STENCILOP_INCR: return GL_INCR_WRAP;
    case TA_GPU_STENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum GLPrimitive(uint32_t type)
{
    switch (type)
    {
    case TA_GPU_PT_POINTLIST: return GL_POINTS;
    case TA_GPU_PT_LINELIST: return GL_LINES;
    case TA_GPU_PT_LINESTRIP: return GL_LINE_STRIP;
    case TA_GPU_PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case TA_GPU_PT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

GLint GLAddress(uint32_t address)
{
    switch (address)
    {
    case TA_GPU_TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case TA_GPU_TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// Screen point (i, j) is the centre of pixel (i, j) in Direct3D 9, and GL's
// centres lie at (i + ½, j + ½). The epilogue moves every vertex by half a
// pixel less 1/256 (one step of the rasteriser's sub-pixel grid), so a
// centre exactly on an edge lies inside a left or top edge and outside a
// right or bottom one: Direct3D's top-left rule.
constexpr float kPixelShift = TA_GPU_PIXEL_SHIFT;

const char kVertexPrologue[] =
    "#version 330 core\n"
    "uniform vec4 ta_VSConstant[256];\n"
    "uniform vec2 ta_PixelOffset;\n"
    "#define main ta_UserMain\n"
    "#line 1\n";
const char kVertexEpilogue[] =
    "\n#undef main\n"
    "void main()\n"
    "{\n"
    "    ta_UserMain();\n"
    "    gl_Position.xy += ta_PixelOffset * gl_Position.w;\n"
    "}\n";
const char kPixelPrologue[] =
    "#version 330 core\n"
    "uniform vec4 ta_PSConstant[224];\n"
    "uniform ivec2 ta_AlphaTest;\n"
    "layout(location = 0) out vec4 ta_Target0;\n"
    "layout(location = 1) out vec4 ta_Target1;\n"
    "layout(location = 2) out vec4 ta_Target2;\n"
    "layout(location = 3) out vec4 ta_Target3;\n"
    "#define main ta_UserMain\n"
    "#line 1\n";
const char kPixelEpilogue[] =
    "\n#undef main\n"
    "void main()\n"
    "{\n"
    "    ta_UserMain();\n"
    "}\n";
// ta_AlphaTest: (function, reference); function 0 or 8 passes everything.
const char kAlphaTestPixelEpilogue[] =
    "\n#undef main\n"
    "bool ta_AlphaPasses(float alpha)\n"
    "{\n"
    "    int f = ta_AlphaTest.x;\n"
    "    int a = int(floor(clamp(alpha, 0.0, 1.0) * 255.0 + 0.5));\n"
    "    int r = ta_AlphaTest.y;\n"
    "    if (f == 1) return false;\n"
    "    if (f == 2) return a < r;\n"
    "    if (f == 3) return a == r;\n"
    "    if (f == 4) return a <= r;\n"
    "    if (f == 5) return a > r;\n"
    "    if (f == 6) return a != r;\n"
    "    if (f == 7) return a >= r;\n"
    "    return true;\n"
    "}\n"
    "void main()\n"
    "{\n"
    "    ta_UserMain();\n"
    "    if (!ta_AlphaPasses(ta_Target0.a))\n"
    "        discard;\n"
    "}\n";

const uint8_t kUsages[] = {TA_GPU_DECLUSAGE_POSITION, TA_GPU_DECLUSAGE_BLENDWEIGHT, TA_GPU_DECLUSAGE_BLENDINDICES,
                           TA_GPU_DECLUSAGE_NORMAL,   TA_GPU_DECLUSAGE_TEXCOORD,    TA_GPU_DECLUSAGE_TANGENT,
                           TA_GPU_DECLUSAGE_BINORMAL, TA_GPU_DECLUSAGE_COLOR};

// Units of the samplers: pixel samplers 0..15, vertex samplers 16..19; one
// more unit is kept for uploads so that they disturb no binding.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + 31;

// The half nearest to `value` (ties to even), as a float; for values in
// 0..1, which is all a clear colour holds.
float RoundToHalf(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    int exponent = 0;
    float mantissa = std::frexp(value, &exponent);  // value = mantissa × 2^exponent, mantissa in [0.5, 1)
    // Halves carry 11 significant bits down to 2^-14; below that the step is 2^-24.
    int bits = exponent - 1 >= -14 ? 11 : 11 - (-14 - (exponent - 1));
    float scaled = std::ldexp(mantissa, bits);
    return std::ldexp(std::nearbyint(scaled), exponent - bits);
}

class CGLDevice final : public CTaGpuDeviceBase
{
public:
    explicit CGLDevice(std::unique_ptr<CGLContext> context) : CTaGpuDeviceBase("gl"), m_Context(std::move(context))
    {
    }

    ~CGLDevice() override
    {
        m_Context->MakeCurrent();
        FreeAllObjects();
        if (m_Vao)
        {
            glDeleteVertexArrays(1, &m_Vao);
            GLuint buffers[] = {m_StreamVertices, m_StreamIndices};
            glDeleteBuffers(2, buffers);
            GLuint framebuffers[] = {m_DrawFbo, m_ReadFbo, m_BlitFbo};
            glDeleteFramebuffers(3, framebuffers);
            glDeleteSamplers(GLsizei(TA_GPU_PIXEL_SAMPLERS + TA_GPU_VERTEX_SAMPLERS), m_Samplers);
        }
    }

    std::string m_Renderer, m_Version;

    bool BackInitialize() override
    {
        m_Renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        m_Version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        bool clipControl = major > 4 || (major == 4 && minor >= 5) || HasExtension("GL_ARB_clip_control");
        if (major * 10 + minor < 33 || !clipControl)
        {
            GLError("GPU device: OpenGL %s (%s) lacks 3.3 core with clip control", m_Version.c_str(),
                    m_Renderer.c_str());
            return false;
        }
        m_DebugGroups = major > 4 || (major == 4 && minor >= 3) || HasExtension("GL_KHR_debug");
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glGenVertexArrays(1, &m_Vao);
        glBindVertexArray(m_Vao);
        glGenBuffers(1, &m_StreamVertices);
        glGenBuffers(1, &m_StreamIndices);
        glGenFramebuffers(1, &m_DrawFbo);
        glGenFramebuffers(1, &m_ReadFbo);
        glGenFramebuffers(1, &m_BlitFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_DrawFbo);
        glGenSamplers(GLsizei(TA_GPU_PIXEL_SAMPLERS + TA_GPU_VERTEX_SAMPLERS), m_Samplers);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glEnable(GL_PROGRAM_POINT_SIZE);
        if (m_Context->HasWindow())
            m_Context->SetSwapInterval(m_Parameters.PresentationInterval ? 1 : 0);
        return true;
    }

    bool HasExtension(const char* name)
    {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i)
            if (strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i))), name) == 0)
                return true;
        return false;
    }

    void BackWindowSize(uint32_t& width, uint32_t& height) override { m_Context->GetSize(width, height); }

    // Buffers -------------------------------------------------------------

    void BackBuffer(SBufferData& data, bool index, bool create, uint32_t offset, uint32_t size) override
    {
        m_Context->EnsureCurrent();
        GLenum usage = (data.Usage & TA_GPU_USAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        if (create)
            glGenBuffers(1, &data.GLName);
        // The copy target leaves the vertex array's element binding alone.
        glBindBuffer(GL_COPY_WRITE_BUFFER, data.GLName);
        bool whole = offset == 0 && size == data.Bytes.size();
        if (create || (whole && (data.LockFlags & TA_GPU_LOCK_DISCARD)))
            glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(data.Bytes.size()), data.Bytes.data(), usage);
        else
            glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(size), data.Bytes.data() + offset);
    }

    void BackFreeBuffer(SBufferData& data) override
    {
        m_Context->EnsureCurrent();
        if (data.GLName)
        {
            // GL unbinds a deleted buffer wherever the vertex array held it;
            // its name may come back for another buffer.
            for (SAttributeBinding& binding : m_Attributes)
                if (binding.Buffer == data.GLName)
                    binding = SAttributeBinding{true, 0, 0, false, -1, 0};
            if (m_ArrayBuffer == data.GLName)
                m_ArrayBuffer = 0;
            glDeleteBuffers(1, &data.GLName);
        }
        data.GLName = 0;
    }

    // Textures and surfaces -----------------------------------------------

    void BackCreateTexture(CTexture& texture) override
    {
        m_Context->EnsureCurrent();
        SGLFormat f = GLFormat(texture.m_Format);
        glActiveTexture(kUploadUnit);
        glGenTextures(1, &texture.m_GLName);
        glBindTexture(GL_TEXTURE_2D, texture.m_GLName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(texture.m_Levels - 1));
        ApplySwizzle(f);
        for (uint32_t level = 0; level < texture.m_Levels; ++level)
        {
            GLsizei w = GLsizei(texture.LevelWidth(level)), h = GLsizei(texture.LevelHeight(level));
            const std::vector<uint8_t>& bytes = texture.m_LevelBytes[level];
            if (f.Compressed)
                glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), f.Internal, w, h, 0, GLsizei(bytes.size()),
                                       bytes.data());
            else
                glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(f.Internal), w, h, 0, f.Format, f.Type,
                             bytes.data());
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        m_SamplersDirty = true;
    }

    void BackUploadLevel(CTexture& texture, uint32_t level) override
    {
        m_Context->EnsureCurrent();
        if (!texture.m_GLName)
            return;
        SGLFormat f = GLFormat(texture.m_Format);
        glActiveTexture(kUploadUnit);
        glBindTexture(GL_TEXTURE_2D, texture.m_GLName);
        GLsizei w = GLsizei(texture.LevelWidth(level)), h = GLsizei(texture.LevelHeight(level));
        const std::vector<uint8_t>& bytes = texture.m_LevelBytes[level];
        if (f.Compressed)
            glCompressedTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, w, h, f.Internal, GLsizei(bytes.size()),
                                      bytes.data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, w, h, f.Format, f.Type, bytes.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        m_SamplersDirty = true;
    }

    void BackGenerateMips(CTexture& texture) override
    {
        m_Context->EnsureCurrent();
        if (!texture.m_GLName || texture.m_Levels < 2 || TaGpuFormatIsCompressed(texture.m_Format))
            return;
        glActiveTexture(kUploadUnit);
        glBindTexture(GL_TEXTURE_2D, texture.m_GLName);
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_SamplersDirty = true;
    }

    void BackFreeTexture(CTexture& texture) override
    {
        m_Context->EnsureCurrent();
        if (texture.m_GLName)
            glDeleteTextures(1, &texture.m_GLName);
        texture.m_GLName = 0;
        m_TargetsDirty = m_SamplersDirty = true;
    }

    void BackCreateSurface(CSurface& surface) override
    {
        m_Context->EnsureCurrent();
        SGLFormat f = GLFormat(surface.m_Format);
        GLsizei w = GLsizei(surface.m_Width), h = GLsizei(surface.m_Height);
        if (surface.m_Kind == SURFACE_DEPTHSTENCIL || surface.m_MultiSample != TA_GPU_MULTISAMPLE_NONE)
        {
            glGenRenderbuffers(1, &surface.m_GLRenderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, surface.m_GLRenderbuffer);
            if (surface.m_MultiSample != TA_GPU_MULTISAMPLE_NONE)
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(surface.m_MultiSample), f.Internal, w, h);
            else
                glRenderbufferStorage(GL_RENDERBUFFER, f.Internal, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
        }
        else
        {
            glActiveTexture(kUploadUnit);
            glGenTextures(1, &surface.m_GLTexture);
            glBindTexture(GL_TEXTURE_2D, surface.m_GLTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            ApplySwizzle(f);
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.Internal), w, h, 0, f.Format, f.Type, nullptr);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        m_TargetsDirty = true;
    }

    void BackFreeSurface(CSurface& surface) override
    {
        m_Context->EnsureCurrent();
        if (surface.m_GLTexture)
            glDeleteTextures(1, &surface.m_GLTexture);
        if (surface.m_GLRenderbuffer)
            glDeleteRenderbuffers(1, &surface.m_GLRenderbuffer);
        surface.m_GLTexture = surface.m_GLRenderbuffer = 0;
        m_TargetsDirty = true;
    }

    // Attaches a surface to the bound framebuffer `target` at `attachment`.
    static void Attach(GLenum target, GLenum attachment, CSurface* surface)
    {
        if (!surface)
        {
            glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, 0);
            return;
        }
        if (surface->m_Kind == SURFACE_LEVEL)
            glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, surface->m_Texture->m_GLName,
                                   GLint(surface->m_Level));
        else if (surface->m_GLRenderbuffer)
            glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, surface->m_GLRenderbuffer);
        else
            glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, surface->m_GLTexture, 0);
    }

    // The drawing framebuffer stays bound: the copies that bind others bind
    // it again when they end.
    bool ApplyTargets()
    {
        if (m_TargetsDirty)
        {
            GLenum buffers[4];
            for (int i = 0; i < 4; ++i)
            {
                Attach(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), m_RenderTargets[i]);
                buffers[i] = m_RenderTargets[i] ? GLenum(GL_COLOR_ATTACHMENT0 + i) : GL_NONE;
            }
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
            Attach(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, m_DepthStencil);
            glDrawBuffers(4, buffers);
            m_TargetsDirty = false;
            m_TargetsComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            if (!m_TargetsComplete)
                GLError("GPU device: the bound render targets do not form a complete framebuffer");
        }
        return m_TargetsComplete;
    }

    void ApplyStates()
    {
        if (!m_StatesDirty)
            return;
        m_StatesDirty = false;
        const uint32_t* rs = m_RenderStates;
        glViewport(GLint(m_Viewport.X), GLint(m_Viewport.Y), GLsizei(m_Viewport.Width), GLsizei(m_Viewport.Height));
        glDepthRange(m_Viewport.MinZ, m_Viewport.MaxZ);
        bool depth = rs[TA_GPU_RS_ZENABLE] != TA_GPU_ZB_FALSE;
        (depth ? glEnable : glDisable)(GL_DEPTH_TEST);
        glDepthFunc(GLCompare(rs[TA_GPU_RS_ZFUNC]));
        glDepthMask(rs[TA_GPU_RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
        // Culling as seen on screen. With the upper-left origin GL counts
        // windings in window coordinates whose y grows downward, as
        // Direct3D's screen does, so "clockwise" means the same to both.
        switch (rs[TA_GPU_RS_CULLMODE])
        {
        case TA_GPU_CULL_CW:
            glEnable(GL_CULL_FACE);
            glFrontFace(kClockwiseFront);
            glCullFace(GL_FRONT);
            break;
        case TA_GPU_CULL_CCW:
            glEnable(GL_CULL_FACE);
            glFrontFace(kClockwiseFront);
            glCullFace(GL_BACK);
            break;
        default: glDisable(GL_CULL_FACE); break;
        }
        uint32_t fill = rs[TA_GPU_RS_FILLMODE];
        glPolygonMode(GL_FRONT_AND_BACK, fill == TA_GPU_FILL_POINT       ? GL_POINT
                                         : fill == TA_GPU_FILL_WIREFRAME ? GL_LINE
                                                                         : GL_FILL);
        if (rs[TA_GPU_RS_ALPHABLENDENABLE])
        {
            glEnable(GL_BLEND);
            glBlendFunc(GLBlend(rs[TA_GPU_RS_SRCBLEND]), GLBlend(rs[TA_GPU_RS_DESTBLEND]));
            glBlendEquation(GLBlendOp(rs[TA_GPU_RS_BLENDOP]));
        }
        else
            glDisable(GL_BLEND);
        if (rs[TA_GPU_RS_STENCILENABLE])
        {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GLCompare(rs[TA_GPU_RS_STENCILFUNC]), GLint(rs[TA_GPU_RS_STENCILREF] & 0xFF),
                          rs[TA_GPU_RS_STENCILMASK]);
            glStencilOp(GLStencilOp(rs[TA_GPU_RS_STENCILFAIL]), GLStencilOp(rs[TA_GPU_RS_STENCILZFAIL]),
                        GLStencilOp(rs[TA_GPU_RS_STENCILPASS]));
            glStencilMask(rs[TA_GPU_RS_STENCILWRITEMASK]);
        }
        else
        {
            glDisable(GL_STENCIL_TEST);
            glStencilMask(0xFFFFFFFFu);
        }
        uint32_t mask = rs[TA_GPU_RS_COLORWRITEENABLE];
        glColorMask(mask & 1 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE, mask & 4 ? GL_TRUE : GL_FALSE,
                    mask & 8 ? GL_TRUE : GL_FALSE);
        if (rs[TA_GPU_RS_SCISSORTESTENABLE])
        {
            glEnable(GL_SCISSOR_TEST);
            glScissor(m_Scissor.Left, m_Scissor.Top, std::max(0, m_Scissor.Right - m_Scissor.Left),
                      std::max(0, m_Scissor.Bottom - m_Scissor.Top));
        }
        else
            glDisable(GL_SCISSOR_TEST);
        // The depth bias is a float in depth units: GL's units are steps of
        // the 24-bit depth buffer.
        float slope, bias;
        memcpy(&slope, &rs[TA_GPU_RS_SLOPESCALEDEPTHBIAS], 4);
        memcpy(&bias, &rs[TA_GPU_RS_DEPTHBIAS], 4);
        if (slope != 0.0f || bias != 0.0f)
        {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(slope, bias * 16777216.0f);
        }
        else
            glDisable(GL_POLYGON_OFFSET_FILL);
    }

    void ApplySamplers()
    {
        if (!m_SamplersDirty)
            return;
        m_SamplersDirty = false;
        for (uint32_t slot = 0; slot < TA_GPU_PIXEL_SAMPLERS + TA_GPU_VERTEX_SAMPLERS; ++slot)
        {
            glActiveTexture(GL_TEXTURE0 + slot);
            CTexture* texture = m_Textures[slot];
            glBindTexture(GL_TEXTURE_2D, texture ? texture->m_GLName : 0);
            if (!texture)
                continue;
            const uint32_t* s = m_SamplerStates[slot];
            GLuint sampler = m_Samplers[slot];
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLAddress(s[TA_GPU_SAMP_ADDRESSU]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLAddress(s[TA_GPU_SAMP_ADDRESSV]));
            bool magLinear = s[TA_GPU_SAMP_MAGFILTER] >= TA_GPU_TEXF_LINEAR;
            bool minLinear = s[TA_GPU_SAMP_MINFILTER] >= TA_GPU_TEXF_LINEAR;
            GLint min;
            switch (s[TA_GPU_SAMP_MIPFILTER])
            {
            case TA_GPU_TEXF_NONE: min = minLinear ? GL_LINEAR : GL_NEAREST; break;
            case TA_GPU_TEXF_POINT: min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
            default: min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
            }
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min);
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
            glBindSampler(slot, sampler);
        }
    }

    // Programs --------------------------------------------------------------

    static bool Compile(GLenum stage, const char* prologue, const char* body, const char* epilogue, GLuint& shader,
                        std::string& errors)
    {
        shader = glCreateShader(stage);
        const char* parts[] = {prologue, body, epilogue};
        glShaderSource(shader, 3, parts, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok)
            return true;
        char log[4096] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        errors += stage == GL_VERTEX_SHADER ? "vertex stage: " : "pixel stage: ";
        errors += log;
        return false;
    }

    static GLuint Link(GLuint vs, GLuint ps, const std::vector<std::pair<std::string, GLint>>& attributes,
                       std::string& errors)
    {
        GLuint name = glCreateProgram();
        glAttachShader(name, vs);
        glAttachShader(name, ps);
        for (const auto& attribute : attributes)
            glBindAttribLocation(name, GLuint(attribute.second), attribute.first.c_str());
        glLinkProgram(name);
        GLint linked = 0;
        glGetProgramiv(name, GL_LINK_STATUS, &linked);
        if (linked)
            return name;
        char log[4096] = {};
        glGetProgramInfoLog(name, sizeof(log), nullptr, log);
        errors += "link: ";
        errors += log;
        glDeleteProgram(name);
        return 0;
    }

    // Reads a linked variant's uniforms: the epilogue's own, the samplers
    // (tied to their units here), and, for the first variant, the list the
    // caller looks names up in.
    void ReadUniforms(CProgram& program, CProgram::SGLVariant& variant, bool collect)
    {
        UseProgram(variant.Name);
        GLint count = 0;
        glGetProgramiv(variant.Name, GL_ACTIVE_UNIFORMS, &count);
        for (GLint i = 0; i < count; ++i)
        {
            char text[256];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(variant.Name, GLuint(i), sizeof(text), nullptr, &size, &type, text);
            std::string uniform = text;
            if (uniform.size() > 3 && uniform.compare(uniform.size() - 3, 3, "[0]") == 0)
                uniform.resize(uniform.size() - 3);
            if (uniform.find('.') != std::string::npos || uniform.find('[') != std::string::npos)
                continue;  // members of blocks and structures are not handed out
            GLint location = glGetUniformLocation(variant.Name, uniform.c_str());
            if (uniform == "ta_PixelOffset")
                variant.PixelOffset = location;
            else if (uniform == "ta_AlphaTest")
                variant.AlphaTest = location;
            else if (uniform == "ta_VSConstant")
                variant.VSConstants = location;
            else if (uniform == "ta_PSConstant")
                variant.PSConstants = location;
            else if (uniform.rfind("ta_Sampler", 0) == 0)
                glUniform1i(location, atoi(uniform.c_str() + 10));
            else if (uniform.rfind("ta_VertexSampler", 0) == 0)
                glUniform1i(location, GLint(TA_GPU_PIXEL_SAMPLERS) + atoi(uniform.c_str() + 16));
            else if (collect)
                program.m_Uniforms.push_back({uniform, type, size});
        }
        variant.Locations.clear();
        for (const SUniform& uniform : program.m_Uniforms)
            variant.Locations.push_back(glGetUniformLocation(variant.Name, uniform.Name.c_str()));
    }

    bool BackCreateProgram(CProgram& program, const char* vertexSource, const char* pixelSource,
                           std::string& errors) override
    {
        m_Context->EnsureCurrent();
        GLuint vs = 0, ps = 0, psAlpha = 0;
        bool ok = Compile(GL_VERTEX_SHADER, kVertexPrologue, vertexSource, kVertexEpilogue, vs, errors);
        ok = Compile(GL_FRAGMENT_SHADER, kPixelPrologue, pixelSource, kPixelEpilogue, ps, errors) && ok;
        if (ok)
            ok = Compile(GL_FRAGMENT_SHADER, kPixelPrologue, pixelSource, kAlphaTestPixelEpilogue, psAlpha, errors);
        GLuint name = ok ? Link(vs, ps, {}, errors) : 0;
        // Attributes, recognised by their semantic names; the second variant
        // is linked with the first one's locations.
        std::vector<std::pair<std::string, GLint>> bound;
        GLint count = 0;
        if (name)
            glGetProgramiv(name, GL_ACTIVE_ATTRIBUTES, &count);
        for (GLint i = 0; i < count; ++i)
        {
            char text[256];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveAttrib(name, GLuint(i), sizeof(text), nullptr, &size, &type, text);
            if (strncmp(text, "gl_", 3) == 0)
                continue;
            bool found = false;
            for (uint8_t usage : kUsages)
                for (uint8_t index = 0; index < 16 && !found; ++index)
                    if (TaGpuAttributeName(usage, index) == text)
                    {
                        bool integer = type == GL_INT || type == GL_INT_VEC2 || type == GL_INT_VEC3 ||
                                       type == GL_INT_VEC4 || type == GL_UNSIGNED_INT ||
                                       type == GL_UNSIGNED_INT_VEC4;
                        GLint location = glGetAttribLocation(name, text);
                        program.m_Attributes.push_back({usage, index, location, integer});
                        bound.emplace_back(text, location);
                        found = true;
                    }
            if (!found)
            {
                errors += std::string("attribute ") + text + " names no vertex element";
                ok = false;
                break;
            }
        }
        GLuint alphaName = ok && name ? Link(vs, psAlpha, bound, errors) : 0;
        glDeleteShader(vs);
        glDeleteShader(ps);
        glDeleteShader(psAlpha);
        if (!ok || !name || !alphaName)
        {
            if (name)
                glDeleteProgram(name);
            if (alphaName)
                glDeleteProgram(alphaName);
            program.m_Attributes.clear();
            return false;
        }
        program.m_GL[0].Name = name;
        program.m_GL[1].Name = alphaName;
        program.m_GLName = name;
        ReadUniforms(program, program.m_GL[0], true);
        ReadUniforms(program, program.m_GL[1], false);
        return true;
    }

    void BackFreeProgram(CProgram& program) override
    {
        m_Context->EnsureCurrent();
        for (CProgram::SGLVariant& variant : program.m_GL)
        {
            if (!variant.Name)
                continue;
            if (m_CurrentGLProgram == variant.Name)
            {
                glUseProgram(0);
                m_CurrentGLProgram = 0;
            }
            glDeleteProgram(variant.Name);
            variant.Name = 0;
        }
        program.m_GLName = 0;
    }

    void UseProgram(GLuint name)
    {
        if (m_CurrentGLProgram != name)
        {
            glUseProgram(name);
            m_CurrentGLProgram = name;
        }
    }

    void BackSetUniform(CProgram& program, const SUniform& uniform, const void* data, uint32_t count,
                        bool integer) override
    {
        m_Context->EnsureCurrent();
        size_t index = size_t(&uniform - program.m_Uniforms.data());
        for (const CProgram::SGLVariant& variant : program.m_GL)
            if (variant.Name && variant.Locations[index] >= 0)
            {
                UseProgram(variant.Name);
                SetUniform(uniform, variant.Locations[index], data, count, integer);
            }
    }

    static void SetUniform(const SUniform& uniform, GLint at, const void* data, uint32_t count, bool integer)
    {
        const float* f = static_cast<const float*>(data);
        const GLint* i = static_cast<const GLint*>(data);
        auto elements = [&](uint32_t per) { return GLsizei(std::min<uint32_t>(count / per, uint32_t(uniform.Size))); };
        switch (uniform.GLType)
        {
        case GL_FLOAT: if (!integer) glUniform1fv(at, elements(1), f); break;
        case GL_FLOAT_VEC2: if (!integer) glUniform2fv(at, elements(2), f); break;
        case GL_FLOAT_VEC3: if (!integer) glUniform3fv(at, elements(3), f); break;
        case GL_FLOAT_VEC4: if (!integer) glUniform4fv(at, elements(4), f); break;
        // Row-major engine matrices: GL transposes them, so that v * M in a
        // program equals the engine's row-vector product.
        case GL_FLOAT_MAT4: if (!integer) glUniformMatrix4fv(at, elements(16), GL_TRUE, f); break;
        case GL_FLOAT_MAT3: if (!integer) glUniformMatrix3fv(at, elements(9), GL_TRUE, f); break;
        case GL_INT:
        case GL_BOOL: if (integer) glUniform1iv(at, elements(1), i); break;
        case GL_INT_VEC2: if (integer) glUniform2iv(at, elements(2), i); break;
        case GL_INT_VEC3: if (integer) glUniform3iv(at, elements(3), i); break;
        case GL_INT_VEC4: if (integer) glUniform4iv(at, elements(4), i); break;
        default: break;
        }
    }

    // Drawing ---------------------------------------------------------------

    void ApplyProgram()
    {
        // The alpha-tested variant only while a test can discard anything.
        bool alphaTest = m_RenderStates[TA_GPU_RS_ALPHATESTENABLE] != 0 &&
                         m_RenderStates[TA_GPU_RS_ALPHAFUNC] != TA_GPU_CMP_ALWAYS;
        CProgram::SGLVariant& program = m_Program->m_GL[alphaTest ? 1 : 0];
        UseProgram(program.Name);
        // The epilogue's uniforms change only with the viewport and the
        // alpha-test states; each variant keeps what it was last given.
        if (program.PixelOffset >= 0 &&
            (program.LastViewportWidth != m_Viewport.Width || program.LastViewportHeight != m_Viewport.Height))
        {
            glUniform2f(program.PixelOffset, 2.0f * kPixelShift / float(std::max(1u, m_Viewport.Width)),
                        -2.0f * kPixelShift / float(std::max(1u, m_Viewport.Height)));
            program.LastViewportWidth = m_Viewport.Width;
            program.LastViewportHeight = m_Viewport.Height;
        }
        if (program.AlphaTest >= 0)
        {
            int32_t function = int32_t(m_RenderStates[TA_GPU_RS_ALPHAFUNC]);
            int32_t reference = int32_t(m_RenderStates[TA_GPU_RS_ALPHAREF] & 0xFF);
            if (function != program.LastAlphaTest[0] || reference != program.LastAlphaTest[1])
            {
                glUniform2i(program.AlphaTest, function, reference);
                program.LastAlphaTest[0] = function;
                program.LastAlphaTest[1] = reference;
            }
        }
        // The constant registers belong to the device; a variant takes them
        // again when they changed since it last did.
        if (program.VSConstants >= 0 && program.VSSerialSeen != m_VSConstantsSerial)
        {
            glUniform4fv(program.VSConstants, 256, m_VSConstants);
            program.VSSerialSeen = m_VSConstantsSerial;
        }
        if (program.PSConstants >= 0 && program.PSSerialSeen != m_PSConstantsSerial)
        {
            glUniform4fv(program.PSConstants, 224, m_PSConstants);
            program.PSSerialSeen = m_PSConstantsSerial;
        }
    }

    // A user-memory draw's data into the start of the stream buffer bound to
    // the target. The storage is kept from draw to draw and grows (to a
    // power of two, 64 KiB at least) only when the data does not fit, so a
    // steady stream of draws allocates nothing.
    static void StreamUpload(GLenum target, size_t& capacity, size_t bytes, const void* data)
    {
        if (bytes > capacity)
        {
            size_t grown = std::max<size_t>(capacity, 64 * 1024);
            while (grown < bytes)
                grown *= 2;
            capacity = grown;
            glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(target, 0, GLsizeiptr(bytes), data);
    }

    void BindArrayBuffer(GLuint buffer)
    {
        if (m_ArrayBuffer != buffer)
        {
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            m_ArrayBuffer = buffer;
        }
    }

    // The attribute fed from the buffer; nothing is set when the vertex array
    // holds that binding already.
    void BindAttribute(GLuint location, GLuint buffer, uint8_t type, bool integer, GLsizei stride, uintptr_t offset)
    {
        if (location < kCachedAttributes)
        {
            SAttributeBinding& binding = m_Attributes[location];
            if (binding.Enabled && binding.Buffer == buffer && binding.Type == type && binding.Integer == integer &&
                binding.Stride == stride && binding.Offset == offset)
                return;
            binding = SAttributeBinding{true, buffer, type, integer, stride, offset};
        }
        BindArrayBuffer(buffer);
        Pointer(location, type, integer, stride, offset);
    }

    // The attribute switched to its current constant value.
    void DisableAttribute(GLuint location)
    {
        if (location < kCachedAttributes)
        {
            if (!m_Attributes[location].Enabled)
                return;
            m_Attributes[location].Enabled = false;
        }
        glDisableVertexAttribArray(location);
    }

    // The one value a stride-0 stream feeds every vertex, as a vec4.
    void ConstantAttribute(GLuint location, uint8_t type, const uint8_t* p)
    {
        float v[4] = {0, 0, 0, 1};
        switch (type)
        {
        case TA_GPU_DECLTYPE_FLOAT4: memcpy(v, p, 16); break;
        case TA_GPU_DECLTYPE_FLOAT3: memcpy(v, p, 12); break;
        case TA_GPU_DECLTYPE_FLOAT2: memcpy(v, p, 8); break;
        case TA_GPU_DECLTYPE_FLOAT1: memcpy(v, p, 4); break;
        case TA_GPU_DECLTYPE_D3DCOLOR:  // bytes B, G, R, A
            v[0] = p[2] / 255.0f;
            v[1] = p[1] / 255.0f;
            v[2] = p[0] / 255.0f;
            v[3] = p[3] / 255.0f;
            break;
        case TA_GPU_DECLTYPE_UBYTE4:
            for (int i = 0; i < 4; ++i)
                v[i] = p[i];
            break;
        case TA_GPU_DECLTYPE_SHORT2:
        {
            int16_t s[2];
            memcpy(s, p, 4);
            v[0] = s[0];
            v[1] = s[1];
            break;
        }
        }
        DisableAttribute(location);
        glVertexAttrib4fv(location, v);
    }

    static void Pointer(GLuint location, uint8_t type, bool integer, GLsizei stride, uintptr_t offset)
    {
        const void* at = reinterpret_cast<const void*>(offset);
        glEnableVertexAttribArray(location);
        switch (type)
        {
        case TA_GPU_DECLTYPE_FLOAT1: glVertexAttribPointer(location, 1, GL_FLOAT, GL_FALSE, stride, at); break;
        case TA_GPU_DECLTYPE_FLOAT2: glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, stride, at); break;
        case TA_GPU_DECLTYPE_FLOAT3: glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, stride, at); break;
        case TA_GPU_DECLTYPE_FLOAT4: glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride, at); break;
        case TA_GPU_DECLTYPE_D3DCOLOR:
            glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at);
            break;
        case TA_GPU_DECLTYPE_UBYTE4:
            if (integer)
                glVertexAttribIPointer(location, 4, GL_UNSIGNED_BYTE, stride, at);
            else
                glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at);
            break;
        case TA_GPU_DECLTYPE_SHORT2:
            if (integer)
                glVertexAttribIPointer(location, 2, GL_SHORT, stride, at);
            else
                glVertexAttribPointer(location, 2, GL_SHORT, GL_FALSE, stride, at);
            break;
        }
    }

    // The built-in program of the bound flexible vertex format, linked on
    // first use (TaGpuFixedFunction.h); null when it cannot be made.
    CProgram* FixedFunctionProgram()
    {
        uint32_t key = TaGpuFixedFunctionKey(m_Fvf);
        if (!key)
            return nullptr;
        SFixedFunction& entry = m_FixedFunction[key & 0x1FF];
        if (entry.Program || entry.Failed)
            return entry.Program;
        std::string vs, ps;
        TaGpuFixedFunctionSources(key, vs, ps);
        ITaGpuProgram* program = nullptr;
        TTaString<char> errors;
        // Made through the device like any program, but not recorded: the
        // caller never asked for it.
        bool recording = IsRecording();
        SetRecording(false);
        TaGpuResult result = CreateProgram(vs.c_str(), ps.c_str(), &program, &errors);
        SetRecording(recording);
        if (result != TA_GPU_OK)
        {
            GLError("GPU device: the fixed-function program does not link: %s", errors.GetText());
            entry.Failed = true;
            return nullptr;
        }
        entry.Program = static_cast<CProgram*>(program);
        for (int variant = 0; variant < 2; ++variant)
        {
            GLuint name = entry.Program->m_GL[variant].Name;
            SFixedFunction::SLocations& at = entry.Locations[variant];
            at.Transform = glGetUniformLocation(name, TA_GPU_FF_TRANSFORM);
            at.Screen = glGetUniformLocation(name, TA_GPU_FF_SCREEN);
            at.Depth = glGetUniformLocation(name, TA_GPU_FF_DEPTH);
            at.TextureTransform = glGetUniformLocation(name, TA_GPU_FF_TEXTURE_TRANSFORM);
            at.StageColour = glGetUniformLocation(name, TA_GPU_FF_STAGE_COLOUR);
            at.StageAlpha = glGetUniformLocation(name, TA_GPU_FF_STAGE_ALPHA);
            at.HasTexture = glGetUniformLocation(name, TA_GPU_FF_HAS_TEXTURE);
        }
        return entry.Program;
    }

    // Gives the bound fixed-function program (ApplyProgram made its variant
    // current) the transforms, viewport and stage-0 states of this draw.
    void ApplyFixedFunction()
    {
        SFixedFunction& entry = m_FixedFunction[TaGpuFixedFunctionKey(m_Fvf) & 0x1FF];
        bool alphaTest = m_RenderStates[TA_GPU_RS_ALPHATESTENABLE] != 0 &&
                         m_RenderStates[TA_GPU_RS_ALPHAFUNC] != TA_GPU_CMP_ALWAYS;
        const SFixedFunction::SLocations& at = entry.Locations[alphaTest ? 1 : 0];
        STaGpuFixedFunctionConstants c;
        TaGpuFixedFunctionConstants(m_Transforms, m_StageStates[0], m_Viewport, m_Textures[0] != nullptr, c);
        glUniformMatrix4fv(at.Transform, 1, GL_TRUE, c.Transform);
        glUniform4fv(at.Screen, 1, c.Screen);
        glUniform2fv(at.Depth, 1, c.Depth);
        glUniformMatrix4fv(at.TextureTransform, 1, GL_TRUE, c.TextureTransform);
        glUniform3i(at.StageColour, c.Stage[0], c.Stage[1], c.Stage[2]);
        glUniform3i(at.StageAlpha, c.Stage[3], c.Stage[4], c.Stage[5]);
        glUniform1i(at.HasTexture, c.HasTexture);
    }

    void BackDraw(const SDraw& draw) override
    {
        // Without a program of the caller's, a flexible vertex format draws
        // through its built-in program, for this draw only.
        CProgram* callerProgram = m_Program;
        bool fixedFunction = false;
        if (!m_Program && m_Fvf)
        {
            m_Context->EnsureCurrent();
            m_Program = FixedFunctionProgram();
            fixedFunction = m_Program != nullptr;
        }
        BackDrawWith(draw, fixedFunction);
        m_Program = callerProgram;
    }

    void BackDrawWith(const SDraw& draw, bool fixedFunction)
    {
        m_Context->EnsureCurrent();
        if (!m_Program || !m_Program->m_GLName)
        {
            if (!m_WarnedNoProgram)
                GLError("GPU device: draw without a program; nothing is drawn");
            m_WarnedNoProgram = true;
            return;
        }
        if (!ApplyTargets())
            return;
        ApplyStates();
        ApplySamplers();
        ApplyProgram();
        if (fixedFunction)
            ApplyFixedFunction();
        const std::vector<STaGpuVertexElement>& elements = *CurrentElements();
        if (draw.UserVertices)
        {
            BindArrayBuffer(m_StreamVertices);
            StreamUpload(GL_ARRAY_BUFFER, m_StreamVertexCapacity, size_t(draw.VertexCount) * draw.UserStride,
                         draw.UserVertices);
        }
        for (const CProgram::SAttribute& attribute : m_Program->m_Attributes)
        {
            GLuint location = GLuint(attribute.Location);
            const STaGpuVertexElement* element = nullptr;
            for (const STaGpuVertexElement& e : elements)
                if (e.Usage == attribute.Usage && e.UsageIndex == attribute.UsageIndex)
                {
                    element = &e;
                    break;
                }
            if (!element)
            {
                DisableAttribute(location);
                glVertexAttrib4f(location, 0, 0, 0, 1);
                continue;
            }
            if (draw.UserVertices)
            {
                BindAttribute(location, m_StreamVertices, element->Type, attribute.Integer, GLsizei(draw.UserStride),
                              element->Offset);
                continue;
            }
            const SStream& stream = m_Streams[element->Stream];
            if (stream.Stride == 0)
            {
                ConstantAttribute(location, element->Type,
                                  stream.Buffer->m_Data.Bytes.data() + stream.Offset + element->Offset);
                continue;
            }
            BindAttribute(location, stream.Buffer->m_Data.GLName, element->Type, attribute.Integer,
                          GLsizei(stream.Stride), uintptr_t(stream.Offset) + element->Offset);
        }
        GLenum mode = GLPrimitive(draw.Type);
        if (!draw.Indexed)
        {
            glDrawArrays(mode, GLint(draw.StartVertex), GLsizei(draw.VertexCount));
            return;
        }
        GLenum indexType = draw.IndexFormat == TA_GPU_FMT_INDEX16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        size_t indexBytes = draw.IndexFormat == TA_GPU_FMT_INDEX16 ? 2 : 4;
        if (draw.UserIndices)
        {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_StreamIndices);
            StreamUpload(GL_ELEMENT_ARRAY_BUFFER, m_StreamIndexCapacity, draw.IndexCount * indexBytes,
                         draw.UserIndices);
            glDrawElements(mode, GLsizei(draw.IndexCount), indexType, nullptr);
        }
        else
        {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices->m_Data.GLName);
            glDrawElementsBaseVertex(mode, GLsizei(draw.IndexCount), indexType,
                                     reinterpret_cast<const void*>(draw.StartIndex * indexBytes), draw.BaseVertex);
        }
    }

    void BackClear(const STaGpuRect& area, uint32_t flags, uint32_t color, float z, uint32_t stencil) override
    {
        m_Context->EnsureCurrent();
        if (!ApplyTargets())
            return;
        // A clear ignores the write masks and the scissor: the next draw
        // sets them again.
        glEnable(GL_SCISSOR_TEST);
        glScissor(area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top);
        m_StatesDirty = true;
        if (flags & TA_GPU_CLEAR_TARGET)
        {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            float rgba[4] = {float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                             float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f};
            for (int i = 0; i < 4; ++i)
                if (m_RenderTargets[i])
                {
                    // Half targets get values a half holds exactly (rounded to
                    // nearest even here), so no driver rounding can differ.
                    uint32_t format = m_RenderTargets[i]->m_Format;
                    float values[4];
                    for (int c = 0; c < 4; ++c)
                        values[c] = format == TA_GPU_FMT_A16B16G16R16F || format == TA_GPU_FMT_R16F
                                        ? RoundToHalf(rgba[c])
                                        : rgba[c];
                    glClearBufferfv(GL_COLOR, i, values);
                }
        }
        bool depth = (flags & TA_GPU_CLEAR_ZBUFFER) != 0, stencilToo = (flags & TA_GPU_CLEAR_STENCIL) != 0;
        if (depth)
            glDepthMask(GL_TRUE);
        if (stencilToo)
            glStencilMask(0xFF);
        GLint s = GLint(stencil & 0xFF);
        if (depth && stencilToo)
            glClearBufferfi(GL_DEPTH_STENCIL, 0, z, s);
        else if (depth)
            glClearBufferfv(GL_DEPTH, 0, &z);
        else if (stencilToo)
            glClearBufferiv(GL_STENCIL, 0, &s);
    }

    // Copies ----------------------------------------------------------------

    void BackStretch(CSurface& source, const STaGpuRect& a, CSurface& destination, const STaGpuRect& b,
                     uint32_t filter) override
    {
        m_Context->EnsureCurrent();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ReadFbo);
        Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_BlitFbo);
        Attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &destination);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_StatesDirty = true;
        // A multisampled source is resolved, which GL allows only without
        // scaling.
        bool scaled = (a.Right - a.Left) != (b.Right - b.Left) || (a.Bottom - a.Top) != (b.Bottom - b.Top);
        if (source.m_MultiSample != TA_GPU_MULTISAMPLE_NONE && scaled)
        {
            GLError("GPU device: StretchRect cannot scale while resolving %s", source.m_Name.c_str());
            glBindFramebuffer(GL_FRAMEBUFFER, m_DrawFbo);
            return;
        }
        glBlitFramebuffer(a.Left, a.Top, a.Right, a.Bottom, b.Left, b.Top, b.Right, b.Bottom, GL_COLOR_BUFFER_BIT,
                          filter == TA_GPU_STRETCH_LINEAR && scaled ? GL_LINEAR : GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, m_DrawFbo);
    }

    void BackReadSurface(CSurface& source, uint8_t* out) override
    {
        m_Context->EnsureCurrent();
        SGLFormat f = GLFormat(source.m_Format);
        GLsizei w = GLsizei(source.m_Width), h = GLsizei(source.m_Height);
        GLuint resolved = 0;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ReadFbo);
        Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &source);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        if (source.m_MultiSample != TA_GPU_MULTISAMPLE_NONE)
        {
            // Resolve into a single-sampled texture first.
            glActiveTexture(kUploadUnit);
            glGenTextures(1, &resolved);
            glBindTexture(GL_TEXTURE_2D, resolved);
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.Internal), w, h, 0, f.Format, f.Type, nullptr);
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_BlitFbo);
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolved, 0);
            glDrawBuffer(GL_COLOR_ATTACHMENT0);
            glDisable(GL_SCISSOR_TEST);
            m_StatesDirty = true;
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_BlitFbo);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
        }
        glReadPixels(0, 0, w, h, f.Format, f.Type, out);
        if (resolved)
        {
            glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            glDeleteTextures(1, &resolved);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, m_DrawFbo);
        if (f.AlphaOne)
            for (size_t i = 3; i < size_t(w) * size_t(h) * 4; i += 4)
                out[i] = 0xFF;
    }

    // Queries, events, presentation -------------------------------------

    void BackQuery(CQuery& query, bool begin) override
    {
        m_Context->EnsureCurrent();
        if (begin)
        {
            if (!query.m_GLName)
                glGenQueries(1, &query.m_GLName);
            glBeginQuery(GL_SAMPLES_PASSED, query.m_GLName);
        }
        else
            glEndQuery(GL_SAMPLES_PASSED);
    }

    bool BackQueryResult(CQuery& query, uint32_t& samples, bool flush) override
    {
        m_Context->EnsureCurrent();
        GLuint available = 0;
        glGetQueryObjectuiv(query.m_GLName, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available)
        {
            if (flush)
                glFlush();
            return false;
        }
        GLuint result = 0;
        glGetQueryObjectuiv(query.m_GLName, GL_QUERY_RESULT, &result);
        samples = result;
        return true;
    }

    void BackFreeQuery(CQuery& query) override
    {
        m_Context->EnsureCurrent();
        if (query.m_GLName)
            glDeleteQueries(1, &query.m_GLName);
        query.m_GLName = 0;
    }

    void BackEvent(const char* name) override
    {
        m_Context->EnsureCurrent();
        if (!m_DebugGroups)
            return;
        if (name)
            glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, name);
        else
            glPopDebugGroup();
    }

    void BackPresent() override
    {
        m_Context->EnsureCurrent();
        if (!m_Context->HasWindow() || !m_BackBuffer)
        {
            glFlush();
            return;
        }
        uint32_t width = 0, height = 0;
        m_Context->GetSize(width, height);
        GLint w = GLint(m_BackBuffer->m_Width), h = GLint(m_BackBuffer->m_Height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ReadFbo);
        Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_BackBuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDrawBuffer(GL_BACK);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_StatesDirty = true;
        // Row 0 of the back buffer is the top row; the window's row 0 is its
        // bottom row.
        glBlitFramebuffer(0, 0, w, h, 0, GLint(height), GLint(width), 0, GL_COLOR_BUFFER_BIT,
                          (uint32_t(w) == width && uint32_t(h) == height) ? GL_NEAREST : GL_LINEAR);
        m_Context->Swap();
        glBindFramebuffer(GL_FRAMEBUFFER, m_DrawFbo);
    }

    // Whether a clockwise triangle on screen is GL's front face.
    static constexpr GLenum kClockwiseFront = GL_CW;

    std::unique_ptr<CGLContext> m_Context;
    GLuint m_Vao = 0, m_StreamVertices = 0, m_StreamIndices = 0;
    // The vertex array's attribute bindings as the draws left them (the
    // device alone binds attributes), and the GL_ARRAY_BUFFER binding.
    struct SAttributeBinding
    {
        bool Enabled = false;
        GLuint Buffer = 0;
        uint8_t Type = 0;
        bool Integer = false;
        GLsizei Stride = 0;
        uintptr_t Offset = 0;
    };
    static constexpr GLuint kCachedAttributes = 32;
    SAttributeBinding m_Attributes[kCachedAttributes];
    GLuint m_ArrayBuffer = 0;
    // The storage sizes of the two stream buffers.
    size_t m_StreamVertexCapacity = 0, m_StreamIndexCapacity = 0;
    GLuint m_DrawFbo = 0, m_ReadFbo = 0, m_BlitFbo = 0;
    GLuint m_Samplers[TA_GPU_PIXEL_SAMPLERS + TA_GPU_VERTEX_SAMPLERS] = {};
    GLuint m_CurrentGLProgram = 0;
    bool m_TargetsComplete = false;
    bool m_DebugGroups = false;
    bool m_WarnedNoProgram = false;
    // Built-in programs by fixed-function key (position, diffuse, texture bits).
    struct SFixedFunction
    {
        CProgram* Program = nullptr;
        bool Failed = false;
        struct SLocations
        {
            GLint Transform = -1, Screen = -1, Depth = -1, TextureTransform = -1, StageColour = -1, StageAlpha = -1,
                  HasTexture = -1;
        } Locations[2];
    };
    SFixedFunction m_FixedFunction[0x200];
};

}  // namespace

}  // namespace ta_gpu

using ta_gpu::CGLDevice;
using ta_gpu::GLFormat;
using ta_gpu::SGLFormat;

CTaGpuGLSystem::CTaGpuGLSystem() = default;

CTaGpuGLSystem::~CTaGpuGLSystem() { delete[] m_Modes; }

void CTaGpuGLSystem::Probe()
{
    if (m_Probed)
        return;
    m_Probed = true;
    std::string error;
    STaGpuWindow none;
    std::unique_ptr<ta_gpu::CGLContext> context = ta_gpu::CreateGLContext(none, error);
    if (context)
    {
        m_Available = true;
        snprintf(m_Identifier.Description, sizeof(m_Identifier.Description), "%s",
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        // The driver name an adapter reports is the GL vendor.
        snprintf(m_Identifier.Driver, sizeof(m_Identifier.Driver), "%s",
                 reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
        snprintf(m_Identifier.DeviceName, sizeof(m_Identifier.DeviceName), "%s", "opengl");
    }
    else
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, TTaString<char>(("GPU system: " + error).c_str()));
    // The display's modes, when there is a display.
    if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    {
        int count = SDL_GetNumDisplayModes(0);
        if (count > 0)
        {
            m_Modes = new SMode[size_t(count)];
            for (int i = 0; i < count; ++i)
            {
                SDL_DisplayMode mode;
                if (SDL_GetDisplayMode(0, i, &mode) == 0)
                    m_Modes[m_ModeCount++].Mode = {uint32_t(mode.w), uint32_t(mode.h), uint32_t(mode.refresh_rate),
                                                   TA_GPU_FMT_X8R8G8B8};
            }
        }
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
            m_Desktop = {uint32_t(desktop.w), uint32_t(desktop.h), uint32_t(desktop.refresh_rate),
                         TA_GPU_FMT_X8R8G8B8};
    }
}

uint32_t CTaGpuGLSystem::GetAdapterCount()
{
    Probe();
    return m_Available ? 1 : 0;
}

TaGpuResult CTaGpuGLSystem::GetAdapterIdentifier(uint32_t adapter, uint32_t flags, STaGpuAdapterIdentifier* identifier)
{
    if (adapter >= GetAdapterCount() || !identifier)
        return TA_GPU_ERR_INVALIDCALL;
    *identifier = m_Identifier;
    return TA_GPU_OK;
}

uint32_t CTaGpuGLSystem::GetAdapterModeCount(uint32_t adapter, uint32_t format)
{
    if (adapter >= GetAdapterCount() || format != TA_GPU_FMT_X8R8G8B8)
        return 0;
    return m_ModeCount;
}

TaGpuResult CTaGpuGLSystem::EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index,
                                             STaGpuDisplayMode* mode)
{
    if (!mode || index >= GetAdapterModeCount(adapter, format))
        return TA_GPU_ERR_INVALIDCALL;
    *mode = m_Modes[index].Mode;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuGLSystem::GetAdapterDisplayMode(uint32_t adapter, STaGpuDisplayMode* mode)
{
    if (adapter >= GetAdapterCount() || !mode)
        return TA_GPU_ERR_INVALIDCALL;
    *mode = m_Desktop;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuGLSystem::GetDeviceCaps(uint32_t adapter, STaGpuCaps* caps)
{
    if (adapter >= GetAdapterCount() || !caps)
        return TA_GPU_ERR_INVALIDCALL;
    *caps = {8192, 8192, 4, TA_GPU_MAX_STREAMS, 256, 0xFFFFFF, 0xFFFFFF, 0xFFFE0300, 0xFFFF0300};
    return TA_GPU_OK;
}

TaGpuResult CTaGpuGLSystem::CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                              uint32_t usage, uint32_t resourceType, uint32_t checkFormat)
{
    if (adapter >= GetAdapterCount())
        return TA_GPU_ERR_INVALIDCALL;
    const SGLFormat format = GLFormat(checkFormat);
    bool made = format.Internal != 0;
    if (usage & TA_GPU_USAGE_DEPTHSTENCIL)
        made = made && TaGpuFormatIsDepth(checkFormat);
    else if (usage & TA_GPU_USAGE_RENDERTARGET)
        made = made && !format.Compressed && !TaGpuFormatIsDepth(checkFormat);
    return made ? TA_GPU_OK : TA_GPU_ERR_NOTAVAILABLE;
}

TaGpuResult CTaGpuGLSystem::CreateDevice(uint32_t adapter, const STaGpuWindow& focus, uint32_t behaviourFlags,
                                         STaGpuPresentParameters* parameters, ITaGpuDevice** device)
{
    if (!device || !parameters)
        return TA_GPU_ERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0)
        return TA_GPU_ERR_INVALIDCALL;
    std::string error;
    std::unique_ptr<ta_gpu::CGLContext> context = ta_gpu::CreateGLContext(parameters->DeviceWindow, error);
    if (!context)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, TTaString<char>(("GPU device: " + error).c_str()));
        return TA_GPU_ERR_NOTAVAILABLE;
    }
    CGLDevice* made = new CGLDevice(std::move(context));
    if (!made->Initialize(*parameters))
    {
        made->Release();
        return TA_GPU_ERR_NOTAVAILABLE;
    }
    parameters->BackBufferWidth = made->GetPresentParameters().BackBufferWidth;
    parameters->BackBufferHeight = made->GetPresentParameters().BackBufferHeight;
    *device = made;
    return TA_GPU_OK;
}

TTaString<char> TaGpuGLRenderer(ITaGpuDevice* device)
{
    CGLDevice* gl = dynamic_cast<CGLDevice*>(device);
    return gl ? TTaString<char>(gl->m_Renderer.c_str()) : TTaString<char>();
}

TTaString<char> TaGpuGLVersion(ITaGpuDevice* device)
{
    CGLDevice* gl = dynamic_cast<CGLDevice*>(device);
    return gl ? TTaString<char>(gl->m_Version.c_str()) : TTaString<char>();
}

TTaString<char> TaGpuGLStageSource(bool pixel, bool alphaTest, const char* body)
{
    std::string text = pixel ? ta_gpu::kPixelPrologue : ta_gpu::kVertexPrologue;
    text += body ? body : "";
    text += pixel ? (alphaTest ? ta_gpu::kAlphaTestPixelEpilogue : ta_gpu::kPixelEpilogue) : ta_gpu::kVertexEpilogue;
    return TTaString<char>(text.c_str());
}
