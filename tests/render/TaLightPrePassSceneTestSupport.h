// The light pre-pass renderer's tests on llvmpipe: the fixture with the
// sample's entity effects and an orthographic eye, and the scene of a
// textured plane with boxes under a tilted sun, built from entities, with the
// CPU ray cast of it through docs/shading.md (the colour of each pixel, the
// band along silhouettes, texture edges and shadow boundaries). Textures of
// the scene's own (STexels) on the ground and the boxes are sampled and
// filtered as the entity effect's sampler does. The render graph's demo
// draws the scene at the window's size with the sample yard's textures.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/TaFullScreenEffectTestSupport.h"
#include "render/TaLightPrePassTestSupport.h"
#include "render/TaShadowRenderer.h"

namespace ta_lpp_gl_test
{

using namespace ta_lpp_test;

constexpr int kSize = 64;

// A rectangle of the plane z facing the camera (normal −z), x0 to x1, y0 to y1
// in world units (the camera maps −1 to 1 onto the target).
struct SQuad
{
    float x0, y0, x1, y1, z;
    bool Covers(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

class LightPrePassGL : public LppFixture
{
protected:
    void Start(const CTaDisplayOptions& options)
    {
        std::vector<std::pair<std::string, std::string>> effects;
        for (const char* name : {"lightprepass", "ambientocclusion", "fxaa"})
            effects.emplace_back(name,
                                 ta_test_support::ReadFileText(SampleShaders() / (std::string(name) + ".glfx")));
        StartLpp(TA_RENDER_BACKEND_OPENGL_HEADLESS, effects, true, kSize, kSize, options);
        if (HasFatalFailure())
            return;
        AddTexture("_nomap_nrm.tga", 0xFF8080FFu);
        AddTexture("_nomap_black.tga", 0xFF000000u);
        AddTexture("_nomap_white.tga", 0xFFFFFFFFu);
        AddTexture("red.tga", 0xFFFF0000u);
        AddTexture("blue.tga", 0xFF0000FFu);
        AddTexture("grey.tga", 0xFFC0C0C0u);
        // Orthographic along +z: clip x and y are world x and y, depth (z − 1) / 10.
        m_camera.SetViewMatrix(CTaMatrix44(1));
        CTaMatrix44 projection(1);
        projection(2, 2) = 0.1f;
        projection(3, 2) = -0.1f;
        m_camera.SetProjectionMatrix(projection);
        m_camera.SetViewport(float(kSize), float(kSize));
        m_camera.Update();
        m_pTarget = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        m_pTarget->CreateTexture(CTaRenderTexture::e_target_color0, kSize, kSize, e_surface_pixel_format_argb8);
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        settings->SetAmbientColor(CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f));
    }
    void TearDown() override
    {
        CTaMaterialManager::GetInstance()->SetSceneRenderer(static_cast<CTaLightPrePassRenderer*>(nullptr));
        if (m_pTarget)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pTarget);
        LppFixture::TearDown();
    }

    SMaterials Textured(const char* diffuse)
    {
        return Materials("entity_standard.fx",
                         std::string("<parameter name='DiffuseMap' type='bitmap' file_name='") + diffuse +
                             "'/>"
                             "<parameter name='NormalMap' type='bitmap' file_name='_nomap_nrm.tga'/>"
                             "<parameter name='SpecularMap' type='bitmap' file_name='_nomap_black.tga'/>"
                             "<parameter name='SelfIllumMap' type='bitmap' file_name='_nomap_black.tga'/>"
                             "<parameter name='OpacityMap' type='bitmap' file_name='_nomap_white.tga'/>");
    }
    // The quad, wound both ways so that culling keeps its face towards the camera.
    CTestEntity* Quad(const SQuad& q, const SMaterials& materials)
    {
        std::vector<STaSubMeshVertex> vertices(4);
        const float corners[4][2] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x0, q.y1}, {q.x1, q.y1}};
        for (int v = 0; v < 4; ++v)
            vertices[size_t(v)] = {{corners[v][0], corners[v][1], 0.0f}, {0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
        return Entity({SubMesh(vertices, {0, 1, 2, 2, 1, 3, 0, 2, 1, 1, 2, 3}, materials)}, CTaVector3(0, 0, q.z));
    }
    // One frame with occlusion off, read back from the renderer's texture.
    std::vector<uint32_t> Draw(const CTaDisplayOptions& options)
    {
        CTaLightPrePassRenderer renderer(options);
        renderer.Initialize(m_pTarget);
        renderer.DisableSSAO();
        renderer.SetCamera(&m_camera);
        renderer.SetClearColor(CTaRGBA<float>(0.0f, 0.0f, 0.0f, 0.0f));
        CTaMaterialManager::GetInstance()->SetSceneRenderer(&renderer);
        Frame(renderer);
        CTaMaterialManager::GetInstance()->SetSceneRenderer(static_cast<CTaLightPrePassRenderer*>(nullptr));
        std::vector<uint32_t> pixels = ReadPixels(m_pTarget->GetD3DSurface(CTaRenderTexture::e_target_color0));
        renderer.Release();
        return pixels;
    }
    // World x and y of a pixel's centre.
    static float X(int px) { return (float(px) + 0.5f) / (kSize / 2.0f) - 1.0f; }
    static float Y(int py) { return 1.0f - (float(py) + 0.5f) / (kSize / 2.0f); }
    static int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

    CTaCamera m_camera{CTaIdentifier("global"), CTaIdentifier("lpp_gl_eye"), false};
    CTaRenderTexture* m_pTarget = nullptr;
};

// ---- A textured plane and two boxes under a tilted sun, with shadows ----

struct SVec
{
    float x, y, z;
};
inline SVec operator+(SVec a, SVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline SVec operator-(SVec a, SVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline SVec operator*(SVec a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float Dot(SVec a, SVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline SVec Cross(SVec a, SVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline SVec Normalize(SVec a) { return a * (1.0f / std::sqrt(Dot(a, a))); }

// An orthographic camera looking along `forward` from `eye`: x and y within
// ±half, depth (t − near) / (far − near) along the view.
struct SOrtho
{
    SVec eye, right, up, forward;
    float half, zNear, zFar;

    static SOrtho Make(SVec forward, float distance, float half, float zNear, float zFar)
    {
        SOrtho o;
        o.forward = Normalize(forward);
        o.right = Normalize(Cross(o.forward, {0, 0, 1}));
        o.up = Cross(o.right, o.forward);
        o.eye = o.forward * -distance;
        o.half = half;
        o.zNear = zNear;
        o.zFar = zFar;
        return o;
    }
    // A width × height viewport: half is the vertical half-extent, the
    // horizontal one follows the aspect.
    void Apply(CTaCamera& camera, int width, int height) const
    {
        CTaMatrix44 view(1);
        const SVec axes[3] = {right, up, forward};
        for (int c = 0; c < 3; ++c)
        {
            view(0, c) = axes[c].x;
            view(1, c) = axes[c].y;
            view(2, c) = axes[c].z;
            view(3, c) = -Dot(eye, axes[c]);
        }
        CTaMatrix44 projection(1);
        projection(0, 0) = float(height) / (half * float(width));
        projection(1, 1) = 1.0f / half;
        projection(2, 2) = 1.0f / (zFar - zNear);
        projection(3, 2) = -zNear / (zFar - zNear);
        camera.SetZNear(zNear);
        camera.SetZFar(zFar);
        camera.SetViewMatrix(view);
        camera.SetProjectionMatrix(projection);
        camera.SetViewport(float(width), float(height));
        camera.Update();
    }
};

// A texture the scene draws and the ray cast samples: ARGB texels, rows top
// first, repeating, filtered between the four nearest texels (texel centres
// at half-texel offsets) as the entity effect's sampler filters it.
struct STexels
{
    std::string name;  // the texture manager's
    // The parameters (XML) of the entity material drawing it, as a scene's
    // material list gives them; empty: a material of the diffuse texture alone.
    std::string material;
    std::vector<uint32_t> texels;
    int wide = 0, high = 0;

    // Channels 0 to 1 at (u, v).
    void Sample(float u, float v, float rgb[3]) const
    {
        const float x = u * float(wide) - 0.5f, y = v * float(high) - 0.5f;
        const float x0 = std::floor(x), y0 = std::floor(y), fx = x - x0, fy = y - y0;
        auto texel = [&](int column, int row) {
            column = ((column % wide) + wide) % wide;
            row = ((row % high) + high) % high;
            return texels[size_t(row * wide + column)];
        };
        const int c0 = int(x0), r0 = int(y0);
        const uint32_t t00 = texel(c0, r0), t10 = texel(c0 + 1, r0), t01 = texel(c0, r0 + 1),
                       t11 = texel(c0 + 1, r0 + 1);
        for (int c = 0; c < 3; ++c)
        {
            const int shift = 16 - 8 * c;
            auto at = [shift](uint32_t t) { return float((t >> shift) & 0xFF); };
            const float top = at(t00) + (at(t10) - at(t00)) * fx, bottom = at(t01) + (at(t11) - at(t01)) * fx;
            rgb[c] = (top + (bottom - top) * fy) / 255.0f;
        }
    }
};

struct SBox
{
    SVec lo, hi;
    uint32_t colour;
    // Drawn on every face (0 to 1 across it) in place of the colour.
    const STexels* texture = nullptr;

    // The face with outward normal n: its centre, the two axes across it
    // (texture u along a, v along c) and its half-extents along them.
    void Face(SVec n, SVec& centre, SVec& a, SVec& c, float& ea, float& ec) const
    {
        a = n.z != 0 ? SVec{1, 0, 0} : SVec{0, 0, 1};
        c = Cross(n, a);
        centre = {(lo.x + hi.x) / 2 + n.x * (hi.x - lo.x) / 2, (lo.y + hi.y) / 2 + n.y * (hi.y - lo.y) / 2,
                  (lo.z + hi.z) / 2 + n.z * (hi.z - lo.z) / 2};
        const SVec extent = {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
        ea = std::fabs(Dot(a, extent));
        ec = std::fabs(Dot(c, extent));
    }
    // Entry distance along the ray and the face's normal; false when missed.
    bool Hit(SVec origin, SVec direction, float& t, SVec& normal) const
    {
        float enter = -1e30f, exit = 1e30f;
        const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
        const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            if (std::fabs(d[axis]) < 1e-9f)
            {
                if (o[axis] < l[axis] || o[axis] > h[axis])
                    return false;
                continue;
            }
            float t0 = (l[axis] - o[axis]) / d[axis], t1 = (h[axis] - o[axis]) / d[axis];
            const float sign = t0 < t1 ? -1.0f : 1.0f;
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > enter)
            {
                enter = t0;
                normal = {axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f};
            }
            exit = std::min(exit, t1);
        }
        t = enter;
        return enter <= exit && exit > 0;
    }
};

// A triangle of a mesh the scene draws, in world space: its corners with
// their texture coordinates, its face normal and texture. The ray cast hits
// it from either side.
struct STriangle
{
    SVec p[3];
    float uv[3][2];
    SVec normal;
    const STexels* texture;
    int key;  // the surface it belongs to (the band's test)

    // Distance along the ray and the barycentric weights of corners 1 and 2;
    // false when missed.
    bool Hit(SVec origin, SVec direction, float& t, float& b1, float& b2) const
    {
        const SVec e1 = p[1] - p[0], e2 = p[2] - p[0], h = Cross(direction, e2);
        const float det = Dot(e1, h);
        if (std::fabs(det) < 1e-12f)
            return false;
        const SVec s = origin - p[0];
        b1 = Dot(s, h) / det;
        const SVec q = Cross(s, e1);
        b2 = Dot(direction, q) / det;
        t = Dot(e2, q) / det;
        return b1 >= 0 && b2 >= 0 && b1 + b2 <= 1;
    }
};

constexpr int kSceneSize = 128;
constexpr float kPlaneHalf = 4.0f;
const uint32_t kQuadrants[4] = {0xE0C080u, 0x80A0E0u, 0x60C060u, 0xC06060u};
const SBox kBoxes[2] = {{{-2.0f, -0.5f, 0.0f}, {-0.5f, 1.0f, 1.5f}, 0xD04040u},
                        {{0.75f, -2.0f, 0.0f}, {1.75f, 0.0f, 1.2f}, 0x4080D0u}};

// What the ray cast finds at one pixel.
struct SSample
{
    int key = 0;            // which surface (and plane quadrant); 0: nothing
    bool shadowed = false;  // on a face turned to the sun, hidden from it
    float depth = 1.0f;     // post-projection depth
    float rgb[3] = {0, 0, 0};
    float diffuse = 0.0f;   // N·L, 0 where turned away
};

class LightPrePassSceneGL : public LightPrePassGL
{
protected:
    // The entity material drawing the texture.
    SMaterials TexturedBy(const STexels& texture)
    {
        return texture.material.empty() ? Textured(texture.name.c_str())
                                        : Materials("entity_standard.fx", texture.material);
    }
    void Build()
    {
        const bool ownGround = !m_ground.texels.empty();
        if (m_withPlane && ownGround)
            AddTexture(m_ground.name.c_str(), unsigned(m_ground.wide), unsigned(m_ground.high), m_ground.texels);
        else if (m_withPlane)
        {
            const int n = m_checkerSize, half = n / 2;
            std::vector<uint32_t> checker(size_t(n * n));
            for (int row = 0; row < n; ++row)
                for (int column = 0; column < n; ++column)
                    checker[size_t(row * n + column)] = 0xFF000000u | kQuadrants[(column >= half) + 2 * (row >= half)];
            AddTexture("checker.tga", unsigned(n), unsigned(n), checker);
        }
        for (size_t b = 0; b < m_boxes.size(); ++b)
            if (const STexels* texture = m_boxes[b].texture)
                AddTexture(texture->name.c_str(), unsigned(texture->wide), unsigned(texture->high), texture->texels);
            else
                AddTexture(("box" + std::to_string(b) + ".tga").c_str(), 0xFF000000u | m_boxes[b].colour);

        // The plane, texture coordinates (0, 0) at (−4, 4) and (1, 1) at (4, −4)
        // (times the repeat of a ground texture of its own).
        const float repeat = ownGround ? m_groundRepeat : 1.0f;
        std::vector<STaSubMeshVertex> plane(4);
        const float corners[4][2] = {{-kPlaneHalf, -kPlaneHalf}, {kPlaneHalf, -kPlaneHalf}, {-kPlaneHalf, kPlaneHalf},
                                     {kPlaneHalf, kPlaneHalf}};
        for (int v = 0; v < 4; ++v)
            plane[size_t(v)] = {{corners[v][0], corners[v][1], 0.0f},
                                {repeat * (corners[v][0] + kPlaneHalf) / (2 * kPlaneHalf),
                                 repeat * (kPlaneHalf - corners[v][1]) / (2 * kPlaneHalf)},
                                {0, 0, 0},
                                {0, 0, 0},
                                {0, 0, 1}};
        if (m_withPlane)
            Entity({SubMesh(plane, {0, 1, 2, 2, 1, 3, 0, 2, 1, 1, 2, 3},
                            ownGround ? TexturedBy(m_ground) : Textured("checker.tga"))});

        // The boxes' five faces, each wound both ways.
        for (size_t b = 0; b < m_boxes.size(); ++b)
        {
            const SBox& box = m_boxes[b];
            std::vector<STaSubMeshVertex> vertices;
            std::vector<uint16_t> indices;
            const SVec normals[5] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
            for (const SVec& n : normals)
            {
                SVec centre, a, c;
                float ea, ec;
                box.Face(n, centre, a, c, ea, ec);
                const uint16_t base = uint16_t(vertices.size());
                for (int corner = 0; corner < 4; ++corner)
                {
                    const SVec p = centre + a * ((corner & 1) ? ea : -ea) + c * ((corner & 2) ? ec : -ec);
                    vertices.push_back({{p.x, p.y, p.z},
                                        {(corner & 1) ? 1.0f : 0.0f, (corner & 2) ? 1.0f : 0.0f},
                                        {0, 0, 0},
                                        {0, 0, 0},
                                        {n.x, n.y, n.z}});
                }
                for (uint16_t i : {0, 1, 2, 2, 1, 3, 0, 2, 1, 1, 2, 3})
                    indices.push_back(uint16_t(base + i));
            }
            Entity({SubMesh(vertices, indices,
                            box.texture ? TexturedBy(*box.texture)
                                        : Textured(("box" + std::to_string(b) + ".tga").c_str()))});
        }
    }

    // The ray cast of one pixel through the eye.
    SSample Cast(int px, int py) const
    {
        // The device draws pixel (px, py) at screen point (px, py) (the
        // centre of the pixel in Direct3D's convention, which the GL device
        // keeps), not half a pixel further.
        const float X = float(px) / (float(m_width) / 2.0f) - 1.0f;
        const float Y = 1.0f - float(py) / (float(m_height) / 2.0f);
        const float aspect = float(m_width) / float(m_height);
        SVec origin = m_eye.eye + m_eye.right * (X * m_eye.half * aspect) + m_eye.up * (Y * m_eye.half);
        SVec direction = m_eye.forward;
        if (m_pEyeCamera)
        {
            // Any camera: the screen point taken back through its view and
            // projection to the near and far planes.
            const CTaMatrix44 inverse = m_pEyeCamera->GetViewProjectionMatrix().getInverseGeneric(nullptr);
            const CTaVector3 nearPoint = CTaVector3(X, Y, 0.0f).TransformPosition(inverse);
            const CTaVector3 farPoint = CTaVector3(X, Y, 1.0f).TransformPosition(inverse);
            origin = {nearPoint.x, nearPoint.y, nearPoint.z};
            direction = Normalize(SVec{farPoint.x, farPoint.y, farPoint.z} - origin);
        }
        SSample sample;
        float nearest = 1e30f;
        SVec normal = {0, 0, 0};
        uint32_t albedo = 0;
        bool sampled = false;  // the ground texture's filtered colour in sample.rgb
        // The plane.
        const float tp = -origin.z / direction.z;
        const SVec p = origin + direction * tp;
        if (m_withPlane && tp > 0 && std::fabs(p.x) <= kPlaneHalf && std::fabs(p.y) <= kPlaneHalf)
        {
            const float u = (p.x + kPlaneHalf) / (2 * kPlaneHalf), v = (kPlaneHalf - p.y) / (2 * kPlaneHalf);
            nearest = tp;
            normal = {0, 0, 1};
            if (!m_ground.texels.empty())
            {
                // A texture of its own, filtered as the sampler filters it:
                // no edge inside the ground.
                sample.key = 1;
                m_ground.Sample(u * m_groundRepeat, v * m_groundRepeat, sample.rgb);
                sampled = true;
            }
            const int quadrant = (u >= 0.5f) + 2 * (v >= 0.5f);
            if (!sampled)
            {
                albedo = kQuadrants[quadrant];
                sample.key = 1 + quadrant;
                // The texture wraps: its outer texels blend with the opposite side.
                const float margin = 1.5f / float(m_checkerSize);
                if (std::min(std::min(u, v), std::min(1.0f - u, 1.0f - v)) < margin)
                    sample.key += 5;
            }
        }
        for (int b = 0; b < int(m_boxes.size()); ++b)
        {
            float t;
            SVec n;
            if (m_boxes[size_t(b)].Hit(origin, direction, t, n) && t > 0 && t < nearest)
            {
                nearest = t;
                normal = n;
                albedo = m_boxes[size_t(b)].colour;
                sampled = false;
                if (const STexels* texture = m_boxes[size_t(b)].texture)
                {
                    SVec centre, a, c;
                    float ea, ec;
                    m_boxes[size_t(b)].Face(n, centre, a, c, ea, ec);
                    const SVec q = origin + direction * t - centre;
                    texture->Sample((Dot(q, a) / ea + 1) / 2, (Dot(q, c) / ec + 1) / 2, sample.rgb);
                    sampled = true;
                }
                sample.key = 10 + b * 20 + int(n.x + 1) * 3 + int(n.y + 1) + int(n.z) * 9;
            }
        }
        for (const STriangle& triangle : m_triangles)
        {
            float t, b1, b2;
            if (triangle.Hit(origin, direction, t, b1, b2) && t > 0 && t < nearest)
            {
                nearest = t;
                normal = triangle.normal;
                const float b0 = 1 - b1 - b2;
                triangle.texture->Sample(b0 * triangle.uv[0][0] + b1 * triangle.uv[1][0] + b2 * triangle.uv[2][0],
                                         b0 * triangle.uv[0][1] + b1 * triangle.uv[1][1] + b2 * triangle.uv[2][1],
                                         sample.rgb);
                sampled = true;
                sample.key = triangle.key;
            }
        }
        if (!sample.key)
            return sample;
        const SVec hit = origin + direction * nearest;
        if (m_pEyeCamera)
            sample.depth = CTaVector3(hit.x, hit.y, hit.z).TransformPosition(m_pEyeCamera->GetViewProjectionMatrix()).z;
        else
            sample.depth = (nearest - m_eye.zNear) / (m_eye.zFar - m_eye.zNear);
        sample.diffuse = std::max(Dot(normal, m_toSun), 0.0f);
        if (sample.diffuse > 0)
        {
            for (const SBox& box : m_boxes)
            {
                float t;
                SVec n;
                if (box.Hit(hit, m_toSun, t, n) && t > 1e-3f)
                    sample.shadowed = true;
            }
            for (const STriangle& triangle : m_triangles)
            {
                float t, b1, b2;
                if (triangle.Hit(hit, m_toSun, t, b1, b2) && t > 1e-3f)
                    sample.shadowed = true;
            }
        }
        if (!sampled)
            for (int c = 0; c < 3; ++c)
                sample.rgb[c] = float((albedo >> (16 - 8 * c)) & 0xFF) / 255.0f;
        return sample;
    }

    // The frame of the scene with the shadow map drawn first.
    std::vector<uint32_t> DrawScene(const CTaDisplayOptions& options, bool ssao)
    {
        CTaShadowRenderer shadows;
        shadows.Initialize(2048);
        shadows.SetCamera(&m_light);
        for (const std::unique_ptr<CTestEntity>& entity : m_entities)
            shadows.AddEntity(entity.get());
        shadows.Render();
        CTaMaterialManager::GetInstance()->SetShadowRenderer(&shadows);

        CTaLightPrePassRenderer renderer(options);
        renderer.Initialize(m_pTarget);
        if (!ssao)
            renderer.DisableSSAO();
        renderer.GetSSAOEffect().SetRadius(1.0f / 30.0f);
        renderer.GetSSAOEffect().SetFalloff(1.0f / 3.0f);
        renderer.SetSSAOIntensity(0.9f);
        renderer.SetCamera(&m_camera);
        renderer.SetClearColor(CTaRGBA<float>(0.0f, 0.0f, 0.0f, 0.0f));
        CTaMaterialManager::GetInstance()->SetSceneRenderer(&renderer);
        Frame(renderer);
        CTaMaterialManager::GetInstance()->SetSceneRenderer(static_cast<CTaLightPrePassRenderer*>(nullptr));
        CTaMaterialManager::GetInstance()->SetShadowRenderer(nullptr);
        std::vector<uint32_t> pixels = ReadPixels(m_pTarget->GetD3DSurface(CTaRenderTexture::e_target_color0));
        renderer.Release();
        shadows.Release();
        return pixels;
    }

    void StartScene(const CTaDisplayOptions& options)
    {
        StartSceneContext(options);
        if (HasFatalFailure())
            return;
        m_eye = SOrtho::Make({0.4f, 0.6f, -1.2f}, 10.0f, 3.5f, 1.0f, 21.0f);
        m_eye.Apply(m_camera, m_width, m_height);
        const SVec sun = {0.9f, -0.45f, -1.0f};
        m_toSun = Normalize(sun * -1.0f);
        m_sun = SOrtho::Make(sun, 12.0f, 6.0f, 1.0f, 25.0f);
        m_sun.Apply(m_light, 2048, 2048);
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        settings->SetDirectionalLightVector(CTaVector3(sun.x, sun.y, sun.z));
        settings->SetDirectionalLightColor(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f));
        settings->SetAmbientColor(CTaRGBA<float>(0.15f, 0.15f, 0.15f, 1.0f));
        CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        Build();
        CastScene();
    }
    // The renderer's context, the default textures and the target.
    void StartSceneContext(const CTaDisplayOptions& options)
    {
        StartLpp(TA_RENDER_BACKEND_OPENGL_HEADLESS,
                 {{"lightprepass", ta_test_support::ReadFileText(SampleShaders() / "lightprepass.glfx")},
                  {"ambientocclusion", ta_test_support::ReadFileText(SampleShaders() / "ambientocclusion.glfx")},
                  {"fxaa", ta_test_support::ReadFileText(SampleShaders() / "fxaa.glfx")}},
                 true, unsigned(m_width), unsigned(m_height), options);
        if (HasFatalFailure())
            return;
        AddTexture("_nomap_nrm.tga", 0xFF8080FFu);
        AddTexture("_nomap_black.tga", 0xFF000000u);
        AddTexture("_nomap_white.tga", 0xFFFFFFFFu);
        m_pTarget = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        m_pTarget->CreateTexture(CTaRenderTexture::e_target_color0, m_width, m_height,
                                 e_surface_pixel_format_argb8);
    }
    // The ray cast of every pixel.
    void CastScene()
    {
        m_samples.clear();
        for (int py = 0; py < m_height; ++py)
            for (int px = 0; px < m_width; ++px)
                m_samples.push_back(Cast(px, py));
    }

    // Within two pixels of a silhouette, a texture edge or a shadow boundary.
    bool InBand(int px, int py) const
    {
        const SSample& centre = m_samples[size_t(py * m_width + px)];
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const int x = std::clamp(px + dx, 0, m_width - 1), y = std::clamp(py + dy, 0, m_height - 1);
                const SSample& other = m_samples[size_t(y * m_width + x)];
                if (other.key != centre.key || other.shadowed != centre.shadowed)
                    return true;
            }
        return false;
    }
    // The ray cast's colour channel (0 red, 1 green, 2 blue) in 0 to 255,
    // with the light sum scaled by the occlusion factor.
    int Expected(const SSample& sample, int channel, float occlusion = 1.0f) const
    {
        const float light = (sample.shadowed ? 0.0f : sample.diffuse) * m_sunLight * occlusion + m_ambientLight;
        return int(std::lround(std::min(sample.rgb[channel] * light, 1.0f) * 255.0f));
    }

    SOrtho m_eye;
    // A camera of its own in place of m_eye (not owned; null: m_eye).
    const CTaCamera* m_pEyeCamera = nullptr;
    // The grey level of the sun's colour and of the ambient light.
    float m_sunLight = 1.0f;
    float m_ambientLight = 0.15f;
    SVec m_toSun = {0, 0, 1};
    SOrtho m_sun;  // the shadow map's view along the sun
    CTaCamera m_light{CTaIdentifier("global"), CTaIdentifier("lpp_sun"), false};
    std::vector<SSample> m_samples;
    // The picture's size (the eye's viewport).
    int m_width = kSceneSize;
    int m_height = kSceneSize;
    // The ground texture's side: texels blend over about one texel at the
    // quadrants' edges, which must stay within the band.
    int m_checkerSize = 64;
    // A ground texture of its own in place of the checker, repeated
    // m_groundRepeat times across the plane; no texels: the checker.
    STexels m_ground;
    float m_groundRepeat = 1.0f;
    // The boxes standing on the plane (StartScene builds and casts them).
    std::vector<SBox> m_boxes{kBoxes[0], kBoxes[1]};
    // The plane built and cast; the triangles of meshes the scene draws
    // besides (the ray cast's only: Build makes nothing of them).
    bool m_withPlane = true;
    std::vector<STriangle> m_triangles;
};

}  // namespace ta_lpp_gl_test
