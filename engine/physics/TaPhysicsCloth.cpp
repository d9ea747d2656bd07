/*
 * Simulates a hanging sheet as a grid of points joined by distance links and feeds it to the
 * display driver as triangles. Initialize lays out the points and builds the index buffer, pins
 * and links; until it succeeds there is nothing to move or draw. Each Update first moves the free
 * points by inertia and acceleration, then repeatedly corrects them against ground, links and
 * sphere, and last derives the bounding box and vertices from the corrected positions. Velocity is
 * not stored: it is the difference between the current and previous arrays, so whatever writes to
 * either one also changes the motion.
 */
#include "physics/TaPhysicsCloth.h"

#include <cmath>
#include <new>

#include "physics/TaPhysicsGlobalSettings.h"
#include "physics/TaPhysicsSpringSystem.h"
#include "interaction/TaInputDriver.h"
#include "render/TaDisplayDriver.h"
#include "render/TaVertexDeclaration.h"

namespace
{
// A link corrected early in a pass is disturbed by later links sharing its points, so the pass is
// repeated; more passes give a stiffer sheet at a higher cost.
constexpr int kClothRelaxations = 3;
// Both corners of the row get pinned only because the last column, 32, is a multiple of 8.
constexpr int kPinSpacing = 8; // every eighth point of the first row is pinned
constexpr float kClothFloatMax = 3.4028235e38f;

// The keys that move the debug sphere, by key number, and where each one
// moves it per update (one unit).
struct SSphereKey
{
    // Cast unchecked to CTaInputDeviceKeyboard::EKey, so these numbers must follow that enum.
    int key;
    float dx, dy, dz;
};
constexpr SSphereKey kSphereKeys[] = {
    {11, 1.0f, 0.0f, 0.0f},  // "a"
    {27, -1.0f, 0.0f, 0.0f}, // "q"
    {36, 0.0f, 1.0f, 0.0f},  // "z"
    {29, 0.0f, -1.0f, 0.0f}, // "s"
    {15, 0.0f, 0.0f, 1.0f},  // "e"
    {14, 0.0f, 0.0f, -1.0f}, // "d"
};

int PointIndex(int row, int column)
{
    // Row-major: row 1, column 2 is point 35. The index buffer and the links rely on this layout.
    return row * CTaPhysicsCloth::GRID_SIZE + column;
}
}  // namespace

CTaPhysicsCloth::~CTaPhysicsCloth()
{
    Release();
}

void CTaPhysicsCloth::Initialize(unsigned int flags)
{
    // Links are appended below and the buffers are newly allocated, so a repeated call would pile
    // up links and leak both buffers without this.
    Release();

    const int n = GRID_SIZE;
    // The sheet is centred on x = 0: the integer half of 33 is 16, so columns
    // run from x = -32 to x = 32.
    const int half = GRID_SIZE / 2;
    m_aCurrent.SetCount(POINT_COUNT);
    m_aPrevious.SetCount(POINT_COUNT);
    m_aPinned.SetCount(POINT_COUNT);
    for (int r = 0; r < n; ++r)
    {
        for (int c = 0; c < n; ++c)
        {
            const int k = PointIndex(r, c);
            m_aCurrent[k] = CTaVector3(static_cast<float>(c - half) * GRID_SPACING,
                                       static_cast<float>(r) * GRID_SPACING, GRID_HEIGHT);
            // Equal current and previous positions mean zero velocity, so the sheet starts at
            // rest.
            m_aPrevious[k] = m_aCurrent[k];
            m_aPinned[k] = false;
        }
    }

    // A failed allocation gives null instead of throwing; the check below then drops everything,
    // leaving the cloth empty rather than half built.
    m_pVertices = new (std::nothrow) STaClothVertex[POINT_COUNT]();
    m_pIndices = new (std::nothrow) uint32_t[static_cast<size_t>(TRIANGLE_COUNT) * 3];
    if (!m_pVertices || !m_pIndices)
    {
        Release();
        return;
    }
    m_iTriangleCount = TRIANGLE_COUNT;
    uint32_t* index = m_pIndices;
    for (int r = 0; r < n - 1; ++r)
    {
        for (int c = 0; c < n - 1; ++c)
        {
            // Two triangles per cell, wound the same way: cell 0 gives (0, 1, 33) and (1, 34, 33).
            const uint32_t k = static_cast<uint32_t>(PointIndex(r, c));
            const uint32_t row = static_cast<uint32_t>(n);
            *index++ = k;
            *index++ = k + 1;
            *index++ = k + row;
            *index++ = k + 1;
            *index++ = k + row + 1;
            *index++ = k + row;
        }
    }

    for (int c = 0; c < n; c += kPinSpacing)
        m_aPinned[PointIndex(0, c)] = true;

    // The rest length is measured from the points, so their positions must be set before any link
    // is made. Neighbours get 2, diagonals about 2.83 and bend links 4, so no link pulls at the
    // start.
    auto link = [this](int a, int b) {
        m_aConstraints.Add(CTaPhysicsConstraintDistance(a, b, (m_aCurrent[b] - m_aCurrent[a]).GetLength()));
    };
    if (flags & CONSTRAINT_STRUCTURAL)
    {
        for (int r = 0; r < n; ++r)
        {
            for (int c = 0; c < n; ++c)
            {
                // Linking only to the right and downwards makes each pair once: 2 * 33 * 32 = 2112
                // links.
                if (c + 1 < n)
                    link(PointIndex(r, c), PointIndex(r, c + 1));
                if (r + 1 < n)
                    link(PointIndex(r, c), PointIndex(r + 1, c));
            }
        }
    }
    if (flags & CONSTRAINT_SHEAR)
    {
        for (int r = 0; r < n - 1; ++r)
        {
            for (int c = 0; c < n - 1; ++c)
            {
                link(PointIndex(r, c), PointIndex(r + 1, c + 1));
                link(PointIndex(r, c + 1), PointIndex(r + 1, c));
            }
        }
    }
    if (flags & CONSTRAINT_BEND_HORIZONTAL)
    {
        // Stopping at n - 2 keeps c + 2 within the last column, 32.
        for (int r = 0; r < n - 2; ++r)
            for (int c = 0; c < n - 2; ++c)
                link(PointIndex(r, c), PointIndex(r, c + 2));
    }
    if (flags & CONSTRAINT_BEND_VERTICAL)
    {
        for (int r = 0; r < n - 2; ++r)
            for (int c = 0; c < n - 2; ++c)
                link(PointIndex(r, c), PointIndex(r + 2, c));
    }

    // Lets Render draw the start pose before the first Update.
    FillVertices();
}

void CTaPhysicsCloth::MoveDebugSphere()
{
    // The sphere is static, so every cloth's Update moves the same one. Steps are per call, not
    // scaled by time, and opposite keys held together cancel out.
    CTaVector3 centre = s_sphere.getTranslation();
    const CTaInputDevice* device = CTaInputDriver::GetInstance()->GetDevice(TA_INPUT_DEVICE_KEYBOARD);
    // Gives null when there is no device or it is of another type; the sphere then stays where it
    // is.
    const CTaInputDeviceKeyboard* keyboard = dynamic_cast<const CTaInputDeviceKeyboard*>(device);
    if (keyboard)
    {
        for (const SSphereKey& key : kSphereKeys)
        {
            if (keyboard->IsPressed(static_cast<CTaInputDeviceKeyboard::EKey>(key.key)))
                centre += CTaVector3(key.dx, key.dy, key.dz);
        }
    }
    s_sphere = CTaMatrix44(1);
    s_sphere.m[12] = centre.x;
    s_sphere.m[13] = centre.y;
    s_sphere.m[14] = centre.z;
}

void CTaPhysicsCloth::Update(float elapsed)
{
    const int count = m_aCurrent.GetCount();
    // The sheet takes gravity twofold (springs a hundredfold), wind as is.
    const CTaVector3 a = CTaPhysicsSpringSystem::Acceleration(2.0f);
    // Verlet adds acceleration times the squared step straight to the position.
    const CTaVector3 pull = a * (elapsed * elapsed);

    for (int i = 0; i < count; ++i)
    {
        if (m_aPinned[i])
            continue;
        // The last displacement is carried on as a distance, not rescaled by elapsed, so uneven
        // steps change the apparent speed. With z 60 now, 61 before and a pull of -0.5, the next z
        // is 120 - 61 - 0.5 = 58.5.
        const CTaVector3 next = m_aCurrent[i] * 2.0f - m_aPrevious[i] + pull;
        m_aPrevious[i] = m_aCurrent[i];
        m_aCurrent[i] = next;
    }

    MoveDebugSphere();
    const CTaVector3 centre = s_sphere.getTranslation();
    const float radius = s_fSphereRadius;

    for (int pass = 0; pass < kClothRelaxations; ++pass)
    {
        if (CTaPhysicsGlobalSettings::IsGroundPlaneEnabled())
        {
            const float ground = CTaPhysicsGlobalSettings::GetGroundPlaneHeight();
            for (int i = 0; i < count; ++i)
            {
                if (m_aCurrent[i].z < ground)
                    m_aCurrent[i].z = ground;
            }
        }
        // Links work in place, so each sees the moves of those before it. They leave the previous
        // positions alone, so a correction also becomes velocity in the next step.
        for (int l = 0; l < m_aConstraints.GetCount(); ++l)
            m_aConstraints[l].Apply(m_aCurrent, m_aPrevious, m_aPinned);
        for (int i = 0; i < count; ++i)
        {
            if (m_aPinned[i])
                continue;
            const CTaVector3 away = m_aCurrent[i] - centre;
            const float distance = away.GetLength();
            // A point at the very centre has no direction out; it stays.
            if (distance < radius && distance > 0.0f)
            {
                // Pushes the point out to the surface along its own direction: at distance 2 from
                // a sphere of radius 4, the offset is doubled. Setting the previous position too
                // stops the point there instead of letting the push throw it outwards.
                m_aCurrent[i] = centre + away * (radius / distance);
                m_aPrevious[i] = m_aCurrent[i];
            }
        }
    }

    // Starts inverted so that the first point replaces both corners.
    CTaVector3 lo(kClothFloatMax, kClothFloatMax, kClothFloatMax);
    CTaVector3 hi(-kClothFloatMax, -kClothFloatMax, -kClothFloatMax);
    for (int i = 0; i < count; ++i)
    {
        for (unsigned axis = 0; axis < 3; ++axis)
        {
            lo[axis] = std::fmin(lo[axis], m_aCurrent[i][axis]);
            hi[axis] = std::fmax(hi[axis], m_aCurrent[i][axis]);
        }
    }
    m_boundingBox = CTaAABB3(lo, hi);

    // Must follow the relaxation, or the drawn sheet would show uncorrected positions.
    FillVertices();
}

void CTaPhysicsCloth::FillVertices()
{
    if (!m_pVertices)
        return;
    const int count = m_aCurrent.GetCount();
    for (int i = 0; i < count; ++i)
    {
        // Flat shading data: only the position changes from frame to frame.
        m_pVertices[i] = STaClothVertex{{m_aCurrent[i].x, m_aCurrent[i].y, m_aCurrent[i].z},
                                        {0.0f, 0.0f},
                                        {1.0f, 0.0f, 0.0f},
                                        {0.0f, 1.0f, 0.0f},
                                        {0.0f, 0.0f, 1.0f},
                                        {0.0f, 0.0f, 0.0f}};
    }
}

void CTaPhysicsCloth::Render() const
{
    if (!m_pVertices || !m_pIndices || m_iTriangleCount <= 0)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetVertexDeclaration(&TaVertexDeclarations::Cloth);
    // The driver gets the cloth's own arrays, so the vertex count, index count and stride must
    // match what Initialize allocated.
    driver->DrawIndexedPrimitiveUP(TA_PRIMITIVE_TRIANGLELIST, static_cast<unsigned>(m_aCurrent.GetCount()),
                                   static_cast<unsigned>(m_iTriangleCount), m_pIndices, m_pVertices,
                                   static_cast<unsigned>(sizeof(STaClothVertex)));
}

void CTaPhysicsCloth::RenderWithMaterial(const CTaMaterial* material) const
{
    // The owner and the three materials are references no operation sets
    // (and the material passes have no class to run them yet): with any of
    // them missing the pass draws nothing.
    if (!m_pOwner || !material)
        return;
}

void CTaPhysicsCloth::RenderNormalDepth() const
{
    RenderWithMaterial(m_pMaterialNormalDepth);
}

void CTaPhysicsCloth::RenderShadow() const
{
    RenderWithMaterial(m_pMaterialShadow);
}

void CTaPhysicsCloth::RenderLPPFinal() const
{
    RenderWithMaterial(m_pMaterialLPPFinal);
}

void CTaPhysicsCloth::Release()
{
    // Pointers and counts are cleared as well as freed, so calling this again, as the destructor
    // does after an explicit Release, does no harm.
    m_aCurrent.SetCount(0);
    m_aPrevious.SetCount(0);
    m_aPinned.SetCount(0);
    m_aConstraints.SetCount(0);
    delete[] m_pVertices;
    m_pVertices = nullptr;
    delete[] m_pIndices;
    m_pIndices = nullptr;
    m_iTriangleCount = 0;
}
