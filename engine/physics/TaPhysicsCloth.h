// CTaPhysicsCloth: a square sheet of 33 x 33 points, 2 units apart, hung at
// z 60 from five pinned points of its first row, moved by Verlet
// integration under gravity and wind, held by distance links, kept on or
// above the ground plane and drawn as one indexed triangle list of 68-byte
// vertices from user memory. Nothing in the engine makes one; game code
// does. About 2,100 to 6,100 links (by the flags of Initialize) and 74 KB
// of vertices. Main thread only; the debug sphere and the grid constants
// are process-wide.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/TaArray.h"
#include "math/TaMatrix44.h"
#include "math/TaVector3.h"
#include "math/geometry/TaAABB3.h"
#include "physics/TaPhysicsConstraintDistance.h"

class CTaMaterial;
class CTaObject;

// One vertex of the sheet as the cloth's vertex declaration reads it.
struct STaClothVertex
{
    float position[3];
    float texcoord[2];
    float tangent[3];
    float binormal[3];
    float normal[3];
    float colour[3];
};
static_assert(sizeof(STaClothVertex) == 68, "the cloth's vertex declaration reads 68-byte vertices");
static_assert(offsetof(STaClothVertex, texcoord) == 12 && offsetof(STaClothVertex, tangent) == 20 &&
                  offsetof(STaClothVertex, binormal) == 32 && offsetof(STaClothVertex, normal) == 44 &&
                  offsetof(STaClothVertex, colour) == 56,
              "element offsets of the cloth's vertex declaration");

class CTaPhysicsCloth
{
public:
    // The grid: rows and columns, spacing in world units, start height.
    static constexpr int GRID_SIZE = 33;
    static constexpr float GRID_SPACING = 2.0f;
    static constexpr float GRID_HEIGHT = 60.0f;
    static constexpr int POINT_COUNT = GRID_SIZE * GRID_SIZE;
    static constexpr int TRIANGLE_COUNT = 2 * (GRID_SIZE - 1) * (GRID_SIZE - 1);

    // Link kinds for Initialize, combined as bits.
    enum EConstraint : unsigned int
    {
        CONSTRAINT_STRUCTURAL = 1,      // right and lower neighbours
        CONSTRAINT_SHEAR = 2,           // both diagonals of every cell
        CONSTRAINT_BEND_HORIZONTAL = 4, // two columns on
        CONSTRAINT_BEND_VERTICAL = 8,   // two rows on
    };

    CTaPhysicsCloth() = default;
    CTaPhysicsCloth(const CTaPhysicsCloth&) = delete;
    CTaPhysicsCloth& operator=(const CTaPhysicsCloth&) = delete;
    virtual ~CTaPhysicsCloth();

    // The sheet at its start positions, the buffers, the five pinned points
    // (columns 0, 8, 16, 24, 32 of row 0) and the links of the kinds in
    // `flags`, each at the current distance of its points. Starts over when
    // called again.
    void Initialize(unsigned int flags);
    // One step of `elapsed` seconds: Verlet integration, the debug sphere,
    // three relaxation passes, the bounding box and the vertex buffer.
    void Update(float elapsed);
    // The triangle list with the cloth's declaration; nothing before
    // Initialize.
    void Render() const;
    // The three material passes: each draws only with an owner whose flag is
    // clear and its material set. Nothing sets those yet, so they draw
    // nothing.
    void RenderNormalDepth() const;
    void RenderShadow() const;
    void RenderLPPFinal() const;
    // Empties the arrays (keeping their storage) and frees the buffers.
    void Release();

    int GetPointCount() const { return m_aCurrent.GetCount(); }
    int GetConstraintCount() const { return m_aConstraints.GetCount(); }
    int GetTriangleCount() const { return m_iTriangleCount; }
    const CTaVector3& GetPosition(int point) const { return m_aCurrent[point]; }
    const CTaVector3& GetPreviousPosition(int point) const { return m_aPrevious[point]; }
    bool IsPinned(int point) const { return m_aPinned[point]; }
    const CTaPhysicsConstraintDistance& GetConstraint(int index) const { return m_aConstraints[index]; }
    const uint32_t* GetIndices() const { return m_pIndices; }
    const STaClothVertex* GetVertices() const { return m_pVertices; }
    const CTaAABB3& GetBoundingBox() const { return m_boundingBox; }

    // The process-wide debug sphere: its centre moves with keys of the
    // keyboard; its radius is 0, so it pushes no point.
    static CTaVector3 GetDebugSphereCentre() { return s_sphere.getTranslation(); }
    static float GetDebugSphereRadius() { return s_fSphereRadius; }

private:
    // Draws the list once per pass of `material` when the cloth may.
    void RenderWithMaterial(const CTaMaterial* material) const;
    void MoveDebugSphere();
    void FillVertices();

    CTaArray<CTaVector3> m_aCurrent;
    CTaArray<CTaVector3> m_aPrevious;
    CTaArray<bool> m_aPinned;
    CTaArray<CTaPhysicsConstraintDistance> m_aConstraints;
    STaClothVertex* m_pVertices = nullptr; // owned, one per point
    uint32_t* m_pIndices = nullptr;        // owned, three per triangle
    int m_iTriangleCount = 0;
    const CTaObject* m_pOwner = nullptr;
    const CTaMaterial* m_pMaterialNormalDepth = nullptr;
    const CTaMaterial* m_pMaterialShadow = nullptr;
    const CTaMaterial* m_pMaterialLPPFinal = nullptr;
    CTaAABB3 m_boundingBox;

    static inline CTaMatrix44 s_sphere = CTaMatrix44(1);
    static inline float s_fSphereRadius = 0.0f;
};
