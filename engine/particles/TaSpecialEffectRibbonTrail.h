// CTaSpecialEffectRibbonTrail: a fading band left behind by a moving pair of
// world points (the base and the tip of a blade). Each update adds the pair
// at the head of the trail while it moves and drops the oldest pair at the
// tail; drawing fits a uniform Catmull-Rom curve through each edge's points
// and draws the band between the two curves as one triangle strip, u across
// (0 on the first edge, 1 on the second) and v along each edge by length,
// fading from opaque at the head to transparent at the tail. A trail may
// carry a dynamic light that follows its newest pair.
//
// At most 90 pairs and 4 generated points between two pairs; negative counts
// act as 0. The strip is built on the stack (at most 890 vertices) and drawn
// from user memory: drawing allocates nothing. The special-effect manager
// owns the trails; the attach manager may feed one from an entity's bone.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "math/TaColor.h"
#include "math/TaVector3.h"

class CTaDynamicLight;
class CTaShader;
class CTaTexture;

class CTaSpecialEffectRibbonTrail
{
public:
    static constexpr int MAX_POINT_COUNT = 90;
    static constexpr int MAX_SUBDIVISIONS = 4;
    static constexpr int MAX_VERTEX_COUNT = (MAX_POINT_COUNT - 1) * (MAX_SUBDIVISIONS + 1) * 2;

    // One vertex of the strip (TaVertexDeclarations::RibbonTrail).
    struct CUSTOMVERTEX
    {
        float x, y, z;
        uint32_t Color;  // ARGB
        float u, v;
    };
    static_assert(sizeof(CUSTOMVERTEX) == 24, "ribbon-trail vertex layout");

    CTaSpecialEffectRibbonTrail() = default;
    CTaSpecialEffectRibbonTrail(const CTaSpecialEffectRibbonTrail&) = delete;
    CTaSpecialEffectRibbonTrail& operator=(const CTaSpecialEffectRibbonTrail&) = delete;
    // Frees the points only: a held light goes back through Stop or Release.
    virtual ~CTaSpecialEffectRibbonTrail() = default;

    // Keeps the texture (not owned) and the light choice; the counts are
    // limited to 0..90 pairs and 0..4 subdivisions. Finds "singletexture.fx"
    // and makes its technique "DefaultTechnique3" current.
    void Initialize(CTaTexture* texture, bool useLight, int maxPointCount, int subdivisions);
    // Running, with no points; borrows a dynamic light when it uses one.
    void Start();
    // Not running (nothing is drawn); gives the light back. The points stay
    // until the next Start.
    void Stop();
    bool IsRunning() const { return m_bRunning; }
    // Leaves the attach manager's lists, frees the points and gives the light
    // back: a released trail lights nothing.
    void Release();

    void SetRibbonLightColor(const CTaRGB<float>& colour) { m_LightColor = colour; }
    void SetRibbonLightAttenation(float attenuation) { m_fLightAttenuation = attenuation; }
    void SetRibbonTrailColor(const CTaRGBA<float>& colour) { m_TrailColor = colour; }

    // This frame's pair (world space); nothing unless running. A pair that
    // moved by more than 1e-5 from the newest one (either point) is added at
    // the head; the oldest pair is dropped when the trail is full, and on
    // every update that did not move.
    void Update(const CTaVector3& first, const CTaVector3& second);
    // The strip with the current camera's view-projection, additively blended
    // over the scene, depth read but not written; nothing unless running with
    // at least two pairs. Ends with blending off and culling clockwise.
    void Render();

    // The strip for the stored pairs: (n - 1) × (s + 1) vertex pairs, two
    // vertices each (first edge, then second edge). Returns the vertex count;
    // `vertices` must hold MAX_VERTEX_COUNT. Fewer than two pairs build none.
    int CreateGeometry(CUSTOMVERTEX* vertices);

    int GetPointCount() const { return m_aFirstEdge.GetCount(); }
    // Newest first.
    const CTaArray<CTaVector3>& GetFirstEdgePoints() const { return m_aFirstEdge; }
    const CTaArray<CTaVector3>& GetSecondEdgePoints() const { return m_aSecondEdge; }
    int GetMaxPointCount() const { return m_iMaxPointCount; }
    int GetSubdivisions() const { return m_iSubdivisions; }
    CTaDynamicLight* GetLight() const { return m_pLight; }
    CTaShader* GetShader() const { return m_pShader; }

private:
    void ReleaseLight();

    CTaShader* m_pShader = nullptr;
    const char* m_hWorldViewProjection = nullptr;
    const char* m_hDiffuseColor = nullptr;
    const char* m_hTextureMap = nullptr;
    const char* m_hTechnique = nullptr;
    CTaTexture* m_pTexture = nullptr;
    bool m_bRunning = false;
    CTaArray<CTaVector3> m_aFirstEdge;
    CTaArray<CTaVector3> m_aSecondEdge;
    int m_iMaxPointCount = 0;
    int m_iSubdivisions = 0;
    CTaDynamicLight* m_pLight = nullptr;
    CTaRGB<float> m_LightColor{0.0f, 0.0f, 0.0f};
    CTaRGBA<float> m_TrailColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fLightAttenuation = 2.0f;
    bool m_bUseLight = true;
};
