// What the GPU benchmarks share: the coloured quad vertices, quads tiling a
// target, and the raw GL peer (its own EGL surfaceless context, framebuffer
// and program) that does the same work without the engine's layers.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace ta_bench_gl
{

struct SVertex
{
    float X, Y, Z, W;
    uint32_t Colour;
};

// The quads of the draws: `count` quads of `size` pixels tiling a target.
inline void MakeQuads(uint32_t count, uint32_t columns, float size, uint32_t width, uint32_t height,
               std::vector<SVertex>& vertices, std::vector<uint16_t>& indices)
{
    vertices.clear();
    indices.clear();
    for (uint32_t q = 0; q < count; ++q)
    {
        float x = float(q % columns) * size, y = float((q / columns) % (height / uint32_t(size))) * size;
        auto v = [&](float px, float py) {
            return SVertex{2.0f * px / float(width) - 1.0f, 1.0f - 2.0f * py / float(height), 0.5f, 1.0f,
                           0xFF000000u | q};
        };
        vertices.push_back(v(x, y));
        vertices.push_back(v(x + size, y));
        vertices.push_back(v(x, y + size));
        vertices.push_back(v(x + size, y + size));
        for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u})
            indices.push_back(uint16_t((4 * q + i) & 0xFFFF));
    }
}

// The same work with raw GL: its own surfaceless context, framebuffer and
// program (without the device's prologue and epilogue).
// A surfaceless GL 3.3 core context of its own, made current (software
// rasteriser unless the caller chose otherwise). False when EGL refuses.
inline bool MakeRawContext(EGLDisplay& display, EGLContext& context)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (!eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API))
        return false;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    context = eglCreateContext(display, nullptr, EGL_NO_CONTEXT, attributes);
    return context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
}

inline void ReleaseRawContext(EGLDisplay display, EGLContext context)
{
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
}

// A program linked from the two sources and put in use.
inline GLuint LinkRawProgram(const char* vs, const char* ps)
{
    GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    glShaderSource(shaders[0], 1, &vs, nullptr);
    glShaderSource(shaders[1], 1, &ps, nullptr);
    const GLuint program = glCreateProgram();
    for (GLuint shader : shaders)
    {
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    glUseProgram(program);
    return program;
}

// A colour texture of width × height bound as the framebuffer's target,
// with the viewport over it.
inline void MakeRawTarget(uint32_t width, uint32_t height, GLuint& framebuffer, GLuint& texture)
{
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewport(0, 0, GLsizei(width), GLsizei(height));
}

struct SRawGL
{
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;
    GLuint Fbo = 0, Texture = 0, Program = 0, Vao = 0, Vbo = 0, Ibo = 0;
    uint32_t Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;

    bool Create(uint32_t width, uint32_t height)
    {
        Width = width;
        Height = height;
        if (!MakeRawContext(Display, Context))
            return false;
        MakeRawTarget(width, height, Fbo, Texture);
        const char* vs = "#version 330 core\nlayout(location = 0) in vec4 p;\nlayout(location = 1) in vec4 c;\n"
                         "out vec4 v;\nvoid main() { gl_Position = p; v = c; }\n";
        const char* ps = "#version 330 core\nin vec4 v;\nout vec4 o;\nvoid main() { o = v; }\n";
        Program = LinkRawProgram(vs, ps);
        glGenVertexArrays(1, &Vao);
        glBindVertexArray(Vao);
        glGenBuffers(1, &Vbo);
        glGenBuffers(1, &Ibo);
        glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Ibo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        Pixels.resize(size_t(width) * height * 4);
        return true;
    }
    void Upload(const void* vertices, size_t bytes)
    {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), vertices, GL_STREAM_DRAW);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(SVertex), nullptr);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SVertex),
                              reinterpret_cast<const void*>(16));
    }
    void ReadBack()
    {
        glReadPixels(0, 0, GLsizei(Width), GLsizei(Height), GL_BGRA, GL_UNSIGNED_BYTE, Pixels.data());
    }
    ~SRawGL()
    {
        if (Context != EGL_NO_CONTEXT)
        {
            glDeleteBuffers(1, &Vbo);
            glDeleteBuffers(1, &Ibo);
            glDeleteVertexArrays(1, &Vao);
            glDeleteProgram(Program);
            glDeleteFramebuffers(1, &Fbo);
            glDeleteTextures(1, &Texture);
            ReleaseRawContext(Display, Context);
        }
    }
};

// A texture of width × height in `internal` format filled from `pixels`
// (`format`, `type`), nearest sampling, clamped; bound on unit `unit`.
inline GLuint MakeRawTexture(GLuint unit, uint32_t width, uint32_t height, GLint internal, GLenum format, GLenum type,
                             const void* pixels)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, GLsizei(width), GLsizei(height), 0, format, type, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The raw peers of the textured-quad benchmarks: a context of their own, a
// width × height colour target, the program of the two sources in use with
// its sampler on unit 0, a 4 × 4 BGRA texture (linear sampling, clamped)
// bound there, one vertex array and one stream buffer with attributes 0 and
// 1 enabled, alpha blending on and culling off. Create is false without a
// context.
struct SRawTexturedQuads
{
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;
    GLuint Fbo = 0, Target = 0, Texture = 0, Vao = 0, Vbo = 0, Program = 0;

    bool Create(uint32_t width, uint32_t height, const char* vs, const char* ps, const char* sampler,
                const std::vector<uint32_t>& texels)
    {
        if (!MakeRawContext(Display, Context))
            return false;
        MakeRawTarget(width, height, Fbo, Target);
        Program = LinkRawProgram(vs, ps);
        glUniform1i(glGetUniformLocation(Program, sampler), 0);
        Texture = MakeRawTexture(0, 4, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenVertexArrays(1, &Vao);
        glBindVertexArray(Vao);
        glGenBuffers(1, &Vbo);
        glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        return true;
    }
    ~SRawTexturedQuads()
    {
        if (Context == EGL_NO_CONTEXT)
            return;
        glDeleteBuffers(1, &Vbo);
        glDeleteVertexArrays(1, &Vao);
        glDeleteTextures(1, &Texture);
        glDeleteProgram(Program);
        glDeleteFramebuffers(1, &Fbo);
        glDeleteTextures(1, &Target);
        ReleaseRawContext(Display, Context);
    }
};

// A full-screen pass of the raw peers: a program of its own over the
// framebuffer's whole target, drawn as one strip of the buffer's clip-space
// quad (four float4 positions, which the caller's vertex stage reads at
// location 0).
struct SRawPass
{
    GLuint Program = 0;
    GLuint Framebuffer = 0;
    uint32_t Width = 0, Height = 0;

    void Draw() const
    {
        glUseProgram(Program);
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
        glViewport(0, 0, GLsizei(Width), GLsizei(Height));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
};

// Fills the current array buffer with the clip-space quad the passes draw.
inline void UploadRawFullScreenQuad()
{
    static const float quad[16] = {-1, 1, 0, 1, -1, -1, 0, 1, 1, 1, 0, 1, 1, -1, 0, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glDisableVertexAttribArray(1);
}

// Waits for the GL work of the calling thread's current context.
inline void FinishGL() { glFinish(); }

// The raw GL peer of the small-draw benchmarks: count four-vertex strips,
// each uploaded from user memory and drawn on its own, then read back.
inline void RunRawSmallDraws(benchmark::State& state, uint32_t count)
{
    SRawGL g;
    if (!g.Create(256, 256))
    {
        state.SkipWithError("no context");
        return;
    }
    std::vector<SVertex> vertices;
    std::vector<uint16_t> indices;
    MakeQuads(count, 64, 4.0f, 256, 256, vertices, indices);
    for (auto _ : state)
    {
        for (uint32_t q = 0; q < count; ++q)
        {
            g.Upload(&vertices[4 * q], 4 * sizeof(SVertex));
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        g.ReadBack();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

}  // namespace ta_bench_gl
