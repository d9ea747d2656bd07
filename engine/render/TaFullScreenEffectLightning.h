// CTaFullScreenEffectLightning: lightning bolts. Each bolt is a jagged line
// of 33 points between a start and an end point, made by random midpoint
// displacement, drawn as a line strip into a full-size texture that shares
// the main target's depth buffer (so the scene hides the bolts), scaled down
// to a quarter, blurred with a colour and composed over the scene.
//
// A frame runs CreateGeometry when the bolts change, RenderGeometry,
// DownscaleLightning4x4, ApplyGaussianBlur passes between the quarter
// textures (the blurred bolts must end in quarter A), then Render().
//
// Holds three A8R8G8B8 textures (one full size, two quarters), a dynamic
// vertex buffer of 256 bolts × 33 vertices × 12 bytes (101,376 bytes) and
// 396 bytes of points per bolt. Bolts past the 256th are not drawn. The
// random numbers come from one process-wide generator, which Initialize
// seeds with 0.
#pragma once

#include "core/TaArray.h"
#include "math/TaColor.h"
#include "math/TaVector3.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaFullScreenEffect.h"
#include "render/TaVertexDeclaration.h"

class CTaFullScreenEffectLightning : public CTaFullScreenEffect
{
public:
    static constexpr int POINTS_PER_BOLT = 33;
    static constexpr int MAX_BOLTS = 256;
    static constexpr int VERTEX_COUNT = MAX_BOLTS * POINTS_PER_BOLT;  // 8,448
    static constexpr int VERTEX_SIZE = 12;                            // float3 position

    struct SCoordinates
    {
        CTaVector3 Start;
        CTaVector3 End;
    };
    static_assert(sizeof(SCoordinates) == 24, "bolt coordinates layout");

    CTaFullScreenEffectLightning();
    // The copy shares the source's render textures and shader, and makes its
    // own vertex buffer (when the source has one), declaration and points.
    CTaFullScreenEffectLightning(const CTaFullScreenEffectLightning& other);
    CTaFullScreenEffectLightning& operator=(const CTaFullScreenEffectLightning& other);
    // Destroys the vertex buffer and frees the points.
    ~CTaFullScreenEffectLightning() override;

    // Creates the bolt texture (width × height), quarter A and quarter B (a
    // quarter of each side), finds "lightning.fx", creates the vertex buffer
    // ("FullScreenEffectLighting") and seeds the random numbers with 0.
    void Initialize(int width, int height) override;
    // Forgets the shader, destroys the three textures and the vertex buffer.
    void Release() override;
    // Nothing: the bolts are drawn by the operations below.
    void Render(const CTaMatrix44& view, const CTaMatrix44& projection, CTaSurface* surface) override;
    // Composes the scene texture, the blurred bolts (quarter A) and the
    // sharp bolts into the current render target.
    virtual void Render();

    void AddLightningCoordinates(const CTaVector3& start, const CTaVector3& end);
    void ClearLightningCoordinates() { m_Coordinates.SetCount(0); }
    bool HasLightningCoordinates() const { return m_Coordinates.GetCount() > 0; }
    int GetLightningCount() const { return m_Coordinates.GetCount(); }

    // New points for every bolt; returns the points per bolt (33).
    int CreateLightningTrees();
    // Fills points first + 1 .. last − 1 of the bolt by displacing midpoints.
    void Subdivide(int bolt, int first, int last);
    // CreateLightningTrees, then the points of the first 256 bolts into the
    // vertex buffer; more bolts are logged as a warning with their count.
    void CreateGeometry();
    // Unbinds vertex stream 0 and frees the points.
    void ReleaseGeometry();
    // One line strip of 32 segments per bolt (at most 256), with the current
    // shader state.
    void Draw();
    // The bolts into the bolt texture, hidden by the main target's depth.
    void RenderGeometry(const CTaMatrix44& viewProjection);
    // The bolt texture into quarter A.
    void DownscaleLightning4x4();
    // One quarter texture into the other through the normalised 5 × 5
    // kernel, tinted by `colour` (alpha 1).
    void ApplyGaussianBlur(CTaRenderTexture* source, CTaRenderTexture* target, float multiplier,
                           const CTaRGB<float>& colour);

    CTaShader* GetShader() const { return m_pShader; }
    CTaRenderTexture* GetBoltTexture() const { return m_pBoltTexture; }
    CTaRenderTexture* GetQuarterA() const { return m_pQuarterA; }
    CTaRenderTexture* GetQuarterB() const { return m_pQuarterB; }
    CTaDynamicVertexBuffer& GetVertexBuffer() { return m_VertexBuffer; }
    const CTaVertexDeclaration& GetVertexDeclaration() const { return *m_pDeclaration; }
    int GetPointsPerBolt() const { return m_iPointsPerBolt; }
    // Point `index` of bolt `bolt`; only while points exist.
    const CTaVector3& GetPoint(int bolt, int index) const;
    bool HasPoints() const { return m_pPoints != nullptr; }
    // How many bolts the vertex buffer holds from the last CreateGeometry.
    int GetVertexBoltCount() const { return m_iVertexBolts; }
    float GetFloor() const { return m_fFloor; }

    // min + r × (1 / 32767) × (max − min), r the next number (0 to 32767) of
    // the process-wide generator.
    static float GetRandomNumber(float min, float max);
    // The next number (0 to 32767) of that generator, and its re-seeding
    // (particle emission draws from it too).
    static int GetRandomInt();
    static void SeedRandom(int seed);

private:
    void CopyFrom(const CTaFullScreenEffectLightning& other);
    void FreePoints();
    // Writes the points of the first `bolts` bolts into the vertex buffer.
    void FillVertexBuffer(int bolts);
    // Colour stage `stage` = the texture, with point or linear sampling, clamped.
    static void BindStage(int stage, CTaRenderTexture* texture, bool linear);

    CTaRenderTexture* m_pQuarterA = nullptr;
    CTaRenderTexture* m_pQuarterB = nullptr;
    CTaVertexDeclaration* m_pDeclaration = nullptr;
    int m_iPointsPerBolt = 0;
    float m_fFloor = 0.0f;
    CTaArray<SCoordinates> m_Coordinates{16};
    CTaRenderTexture* m_pBoltTexture = nullptr;
    CTaShader* m_pShader = nullptr;
    CTaDynamicVertexBuffer m_VertexBuffer;
    CTaVector3* m_pPoints = nullptr;  // POINTS_PER_BOLT per bolt, bolt after bolt
    int m_iPointBolts = 0;            // bolts the points were made for
    int m_iVertexBolts = 0;
};
