// CTaSubMeshInstance: CPU skinning sums, the identity past the matrices, what
// each state draws, the wait before a second Skin (at once and on a worker),
// the bone texels, copies and memory; and on llvmpipe a sub-mesh skinned on
// the GPU covering the pixels of its CPU-skinned twin.
#include "objects/TaSubMeshInstance.h"

#include "core/TaWorkerManager.h"
#include "math/TaMatrix44.h"
#include "math/geometry/TaSkinMatrixLUT.h"
#include "objects/TaLoaderSubMesh.h"
#include "objects/TaMeshManager.h"
#include "objects/TaSubMesh.h"
#include "objects/TaSubMeshTestSupport.h"
#include "render/TaDisplayDriverTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>


namespace ta_submesh_test
{

// Checks a sub-mesh instance by feeding it small hand-made meshes and bone matrices and reading
// back the skinned vertices, the bone texture, the recorded device calls or the drawn pixels. The
// fixture turns a loader mesh into bytes, loads those into a sub-mesh and makes instances that
// point at it, so instances have to go before sub-meshes. A CPU-skinned instance keeps its vertex
// buffer locked from Skin until Render, which is why the tests render before they read vertices.
// The last test needs a back end that runs shaders, while the others read a recording device.
CTaMatrix44 Translation(float x, float y, float z)
{
    return CTaMatrix44::makeTranslation(CTaVector3(x, y, z));
}

// Owns what the tests create, so that they can work with plain pointers that stay valid until
// TearDown.
class SubMeshInstances : public ta_render_test::DisplayDriverFixture
{
protected:
    void StartOn(ETaRenderBackEnd backEnd, unsigned size = 64)
    {
        // ASSERT_TRUE needs a function returning void. When the device does not start it leaves
        // this helper at once, so the mesh manager is not set up without a device.
        ASSERT_TRUE(Start(backEnd, size, size));
        CTaMeshManager::GetInstance()->Initialize("", "");
    }
    void TearDown() override
    {
        // Order matters here: the instances point at the sub-meshes and may have jobs on the
        // workers, and both hold device buffers. So instances go first, then sub-meshes, workers
        // and the mesh manager, and the base class takes the device down last.
        m_instances.clear();
        m_subMeshes.clear();
        CTaWorkerManager::GetInstance()->Destroy();
        CTaMeshManager::DeleteInstance();
        DisplayDriverFixture::TearDown();
    }
    // Sends the mesh through its file format, so the sub-mesh under test is built from bytes as a
    // loaded file would be. It checks with EXPECT, because ASSERT cannot be used in a function
    // that returns a value.
    CTaSubMesh* Make(CTaLoaderSubMesh& file, const char* name = "skin")
    {
        const std::vector<uint8_t> bytes = FileBytes(file);
        m_subMeshes.push_back(std::make_unique<CTaSubMesh>(CTaIdentifier(name)));
        CTaSubMesh* subMesh = m_subMeshes.back().get();
        EXPECT_TRUE(subMesh->LoadFromMemory(reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size())));
        // Loading does not replace this step: the buffers that Render binds are asked for here,
        // and they are built from the vertices just loaded.
        subMesh->CreateDriverObjects();
        return subMesh;
    }
    // The gpu flag is a request. A sub-mesh without skinning ends up neither CPU nor GPU skinned
    // even when true is passed, as the `plain` instance below shows.
    CTaSubMeshInstance* Instance(CTaSubMesh* subMesh, bool gpu)
    {
        m_instances.push_back(std::make_unique<CTaSubMeshInstance>());
        m_instances.back()->Initialize(subMesh, gpu);
        return m_instances.back().get();
    }
    // The CPU-skinned vertices (after a Render has unlocked them).
    static std::vector<STaSubMeshVertex> Skinned(CTaSubMeshInstance& instance)
    {
        CTaDriverVertexBuffer* buffer = instance.GetSkinnedVertices().GetCurrentVB();
        std::vector<STaSubMeshVertex> out(size_t(buffer->GetVertexCount()));
        const void* at = buffer->Lock(0);
        // A refused lock leaves the vertices as constructed, so the size is still right and the
        // caller's value checks report the failure.
        if (at)
            std::memcpy(out.data(), at, out.size() * sizeof(STaSubMeshVertex));
        buffer->Unlock();
        return out;
    }
    // The first stream-0 binding and the draw of one Render.
    std::string Stream0Of(const std::function<void()>& render)
    {
        // Clearing first makes the result belong to this render alone. The log is left filled
        // afterwards, so a caller can look for further calls of the same draw.
        ClearLog();
        render();
        const std::vector<std::string> lines = Lines(Log(), "SetStreamSource 0 ");
        // The line names the bound buffer, so two equal strings mean the same buffer was drawn. An
        // empty string means that stream 0 was not bound.
        return lines.empty() ? "" : lines[0];
    }

    // Members are destroyed in reverse order of declaration, so keeping the sub-meshes above the
    // instances lets the instances go first even without TearDown.
    std::vector<std::unique_ptr<CTaSubMesh>> m_subMeshes;
    std::vector<std::unique_ptr<CTaSubMeshInstance>> m_instances;
};

// Three vertices at (1, 2, 3): two influences, none, and one on bone 1.
void FillThree(CTaLoaderSubMesh& file)
{
    // Flag 0x08 on top of 0x05 gives the vertices an influence list. No influences are asked for
    // here, so the lists start empty and are filled by hand below.
    FillLine(file, 0x0d, 3);
    for (STaLoaderSubMeshVertex& vertex : file.m_vertices)
    {
        vertex.Position[0] = 1.0f;
        vertex.Position[1] = 2.0f;
        vertex.Position[2] = 3.0f;
    }
    // The weights add up to 1 and both influences carry the same point, so with identity bones the
    // sum gives (1, 2, 3) back. Skinning reads these influence positions and not the vertex
    // position, which is why vertex 1 lands on the origin later.
    file.m_vertices[0].Influences = {MakeInfluence({0, 0.25f, {1, 2, 3}, {0, 0, 1}}),
                                     MakeInfluence({1, 0.75f, {1, 2, 3}, {0, 0, 1}})};
    file.m_vertices[2].Influences = {MakeInfluence({1, 1.0f, {1, 2, 3}, {0, 1, 0}})};
    file.m_vertices[1].Frame[6] = 0.6f; // a frame of its own: normal (0.6, 0, 1)
}


// Skins the three vertices with two matrices, then with one, so that the same influences run once
// through a real bone 1 and once through the identity that stands in for it.
TEST_F(SubMeshInstances, CPUSkinningSumsTheInfluencesAndUsesTheIdentityPastTheMatrices)
{
    StartOn(TA_RENDER_BACKEND_RECORDING);
    CTaLoaderSubMesh file;
    FillThree(file);
    CTaSubMesh* subMesh = Make(file);
    CTaSubMeshInstance& instance = *Instance(subMesh, false);
    ASSERT_TRUE(instance.IsCPUSkinning());

    // A quarter turn about x on bone 1: its normal z becomes y.
    CTaMatrix44 matrices[2] = {CTaMatrix44(1), Translation(4, 0, 0)};
    // Points are row vectors, so m[4..6] is where y goes and m[8..10] where z goes. With these
    // entries x' = x + 4, y' = -z and z' = y, which takes (1, 2, 3) to (5, -3, 2).
    matrices[1].m[5] = 0.0f;
    matrices[1].m[6] = 1.0f;
    matrices[1].m[9] = -1.0f;
    matrices[1].m[10] = 0.0f;
    struct SCase
    {
        const char* Name;
        int32_t Count;
        float First[3], Third[3];
    };
    // For vertex 0 the first case works out to (4, -1.75, 2.25): x is 0.25 + 3.75, y is 0.5 - 2.25
    // and z is 0.75 + 1.5. Vertex 2 hangs on bone 1 with weight 1 and shows that matrix undiluted.
    const SCase cases[] = {
        // 0.25 × (1, 2, 3) + 0.75 × ((1, 2, 3) turned and moved by 4 on x)
        {"both matrices", 2, {0.25f + 0.75f * 5.0f, 0.5f + 0.75f * -3.0f, 0.75f + 0.75f * 2.0f}, {5, -3, 2}},
        {"bone 1 past the one matrix", 1, {1, 2, 3}, {1, 2, 3}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        instance.Skin(matrices, c.Count);
        // Render ends the job and unlocks the buffer, without which the Lock in Skinned would meet
        // a buffer still held by Skin.
        instance.Render();
        const std::vector<STaSubMeshVertex> out = Skinned(instance);
        ASSERT_EQ(out.size(), 3u);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(out[0].Position[i], c.First[i]);
            EXPECT_FLOAT_EQ(out[2].Position[i], c.Third[i]);
        }
        // Skinning leaves the UVs alone: FillLine sets u to 0.25 × v, so vertex 2 keeps 0.5.
        EXPECT_EQ(out[0].UV[0], 0.0f);
        EXPECT_EQ(out[2].UV[0], 0.5f);
        // With the turned bone the weighted normals add up to (0, -0.75, 0.25), about 0.79 long,
        // so a length of 1 shows that the sum is normalised.
        const float normal[3] = {out[0].Normal[0], out[0].Normal[1], out[0].Normal[2]};
        EXPECT_NEAR(std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]), 1.0f, 1e-5f);
        // Without influences: the origin, with the frame it was made with.
        EXPECT_EQ(out[1].Position[0], 0.0f);
        // The length of (0.6, 0, 1) is about 1.17. Finding it unchanged shows that a vertex
        // without influences skips the normalising as well as the matrices.
        EXPECT_EQ(out[1].Normal[0], 0.6f);
        EXPECT_EQ(out[1].Normal[2], 1.0f);
    }
    // The worked case: p = (1, 2, 3), (identity, 0.25) and (moved by (4, 0, 0), 0.75).
    CTaMatrix44 moved[2] = {CTaMatrix44(1), Translation(4, 0, 0)};
    instance.Skin(moved, 2);
    instance.Render();
    const std::vector<STaSubMeshVertex> out = Skinned(instance);
    // x is 0.25 × 1 + 0.75 × 5 = 4. These values have exact binary forms, so the comparison can be
    // exact.
    EXPECT_EQ(std::vector<float>(out[0].Position, out[0].Position + 3), (std::vector<float>{4, 2, 3}));
}

// Tells the states apart by the buffer bound to stream 0: the sub-mesh's static buffer in the bind
// pose, another one once Skin has been given matrices.
TEST_F(SubMeshInstances, WhatEachStateDraws)
{
    StartOn(TA_RENDER_BACKEND_RECORDING);
    CTaLoaderSubMesh file;
    FillThree(file);
    CTaSubMesh* skinned = Make(file, "skinned");
    // Reusing the loader mesh does not disturb `skinned`, which was built from a byte copy of the
    // earlier contents.
    FillLine(file, 0x05, 3);
    CTaSubMesh* still = Make(file, "still");
    const std::string staticSkinned = Stream0Of([&] { skinned->Render(nullptr); });
    const std::string staticStill = Stream0Of([&] { still->Render(nullptr); });
    // Guards the comparisons below: if both strings were empty or equal, finding the right static
    // buffer would prove nothing.
    ASSERT_NE(staticSkinned, "");
    ASSERT_NE(staticSkinned, staticStill);
    const CTaMatrix44 matrices[2] = {CTaMatrix44(1), Translation(4, 0, 0)};

    // Not skinned: the static buffer whatever Skin is given.
    CTaSubMeshInstance& plain = *Instance(still, true);
    EXPECT_FALSE(plain.IsCPUSkinning() || plain.IsGPUSkinning());
    plain.Skin(matrices, 2);
    EXPECT_FALSE(plain.IsGPUSkinned());
    EXPECT_EQ(Stream0Of([&] { plain.Render(); }), staticStill);

    for (bool gpu : {true, false})
    {
        SCOPED_TRACE(gpu ? "GPU" : "CPU");
        CTaSubMeshInstance& instance = *Instance(skinned, gpu);
        EXPECT_EQ(instance.IsGPUSkinning(), gpu);
        // An instance that can skin still draws the static buffer until matrices arrive, so
        // IsGPUSkinning (able to) and IsGPUSkinned (has matrices now) differ at this point.
        EXPECT_EQ(Stream0Of([&] { instance.Render(); }), staticSkinned) << "the bind pose before any Skin";
        instance.Skin(matrices, 2);
        EXPECT_EQ(instance.IsGPUSkinned(), gpu);
        const std::string drawn = Stream0Of([&] { instance.Render(); });
        EXPECT_NE(drawn, staticSkinned);
        if (gpu)
        {
            // Sampler 257 is the vertex texture holding the bones. Two calls are expected, the
            // bone texture and then null, so that it does not stay bound for later draws.
            EXPECT_EQ(Lines(Log(), "SetTexture 257 ").size(), 2u) << "bound, then let go: " << Log();
            // The sub-mesh has at most two influences per vertex, and the second one travels in
            // stream 1.
            EXPECT_EQ(Lines(Log(), "SetStreamSource 1 ").size(), 1u);
        }
        // A null matrix pointer is the way back to the bind pose. It clears the skinned state but
        // keeps the instance able to skin again.
        instance.Skin(nullptr, 0);
        EXPECT_FALSE(instance.IsGPUSkinned());
        EXPECT_EQ(Stream0Of([&] { instance.Render(); }), staticSkinned) << "the bind pose after Skin(null)";
    }
}

// Calls Skin twice without a Render between, first with a job small enough to run at once and then
// with one that goes to a worker. The second call has to finish the first job before it reuses the
// buffer.
TEST_F(SubMeshInstances, ASecondSkinWaitsUnlocksAndLocksAgain)
{
    StartOn(TA_RENDER_BACKEND_RECORDING);
    CTaLoaderSubMesh file;
    FillThree(file);
    CTaSubMeshInstance& instance = *Instance(Make(file), false);
    const CTaMatrix44 first[2] = {CTaMatrix44(1), Translation(4, 0, 0)};
    const CTaMatrix44 second[2] = {CTaMatrix44(1), Translation(8, 0, 0)};
    // Creating the sub-mesh and the instance may lock buffers too, so the log is emptied before
    // the calls whose locks are counted.
    ClearLog();
    instance.Skin(first, 2);
    // The job counts as pending even though no workers have been created yet: the flag stays set
    // until someone waits for it, here the next Skin or Render.
    EXPECT_TRUE(instance.IsJobPending());
    instance.Skin(second, 2);
    instance.Render();
    EXPECT_FALSE(instance.IsJobPending());
    std::vector<std::string> locks;
    // rfind with position 0 is a prefix test. Keeping the first word alone lets the order be
    // compared without the buffer names.
    for (const std::string& line : Lines(Log()))
        if (line.rfind("Lock ", 0) == 0 || line.rfind("Unlock ", 0) == 0)
            locks.push_back(line.substr(0, line.find(' ')));
    // The first Skin locks, the second unlocks and locks again, and Render does the final unlock.
    // Two locks in a row would mean that the buffer was taken while still held.
    EXPECT_EQ(locks, (std::vector<std::string>{"Lock", "Unlock", "Lock", "Unlock"})) << Log();
    EXPECT_EQ(Log().find("refused"), std::string::npos) << Log();
    // The second matrices win: 0.25 × 1 + 0.75 × (1 + 8) = 7, where the first ones would have
    // given 4.
    EXPECT_FLOAT_EQ(Skinned(instance)[0].Position[0], 0.25f + 0.75f * 9.0f);

    // 600 vertices go to a worker; the instance waits for it.
    CTaWorkerManager::GetInstance()->Create(2);
    CTaLoaderSubMesh large;
    // One influence per vertex, vertex v on bone v, so bones 0 to 599 are used and 601 matrices
    // cover them all.
    FillLine(large, 0x0d, 600, 1);
    CTaSubMesh* subMesh = Make(large, "large");
    CTaSubMeshInstance& worked = *Instance(subMesh, false);
    // The two sets move along different axes, so a vertex tells which job wrote it: `a` adds 1 to
    // x, `b` adds 1 to y.
    std::vector<CTaMatrix44> a(601, Translation(1, 0, 0)), b(601, Translation(0, 1, 0));
    worked.Skin(a.data(), 601);
    worked.Skin(b.data(), 601);
    worked.Render();
    const std::vector<STaSubMeshVertex> out = Skinned(worked);
    for (size_t v = 0; v < out.size(); ++v)
    {
        // Vertex v starts at (v, 2v), so vertex 599 must end at (599, 1199). A leftover of the
        // first job would show x = 600. ASSERT stops at the first wrong vertex instead of
        // reporting hundreds.
        ASSERT_EQ(out[v].Position[0], float(v)) << v;
        ASSERT_EQ(out[v].Position[1], 2.0f * float(v) + 1.0f) << v;
    }
    // Leaves a job outstanding on purpose, so that Release has something to wait for while the
    // worker may still be writing into the buffer.
    worked.Skin(a.data(), 601);
    worked.Release(); // waits for the job before the buffer goes
    EXPECT_FALSE(worked.IsJobPending());
}

// Uploads one matrix full of awkward numbers for two bones and compares the texels bit by bit,
// since comparing floats would not tell -0 from 0.
TEST_F(SubMeshInstances, BoneTexelsHoldTheFirstThreeColumnsAsFiniteHalves)
{
    StartOn(TA_RENDER_BACKEND_RECORDING);
    CTaLoaderSubMesh file;
    FillLine(file, 0x0d, 3);
    // The highest bone used sets the bone count: bone 1 means two bones, and at three texels a
    // bone the texture is 6 wide.
    file.m_vertices[0].Influences = {MakeInfluence({1, 1.0f, {0, 0, 0}, {0, 0, 1}})};
    CTaSubMeshInstance& instance = *Instance(Make(file), true);
    ASSERT_TRUE(instance.IsGPUSkinning());
    ASSERT_NE(instance.GetBoneTexture(), nullptr);
    EXPECT_EQ(instance.GetBoneTexture()->GetWidth(), 6);
    EXPECT_EQ(instance.GetBoneTexture()->GetHeight(), 1);
    EXPECT_EQ(instance.GetBoneTexture()->GetPixelFormat(), e_surface_pixel_format_argb16f);

    const float inf = std::numeric_limits<float>::infinity();
    // The arguments run row by row while a texel takes a column, so the first texel is made of the
    // first number of each row. The 7s form the fourth column, which is not uploaded and must not
    // turn up in the result.
    CTaMatrix44 bone0(1.0f, 65504.0f, std::nanf(""), 7.0f, 0.1f, 65520.0f, inf, 7.0f, std::ldexp(1.0f, -24),
                      131008.0f, -inf, 7.0f, 3.0f * std::ldexp(1.0f, -25), -1e5f, -0.0f, 7.0f);
    // One matrix for two bones: bone 1 is the identity.
    instance.Skin(&bone0, 1);
    // No Render is needed before this lock: Skin has written the texels and let go of the texture
    // by the time it returns.
    const uint16_t* texels = static_cast<const uint16_t*>(instance.GetBoneTexture()->Lock());
    ASSERT_NE(texels, nullptr);
    // Six texels of four halves make 24 values, 12 for each bone.
    const std::vector<uint16_t> got(texels, texels + 24);
    instance.GetBoneTexture()->Unlock();
    // Halves round to nearest with ties to even: 3 × 2^-25 lies midway between 0x0001 and 0x0002
    // and goes to 0x0002. Values too large, such as 65520 or infinity, are held at ±65504 (0x7BFF,
    // 0xFBFF) and NaN becomes 0, because one non-finite entry would spoil the vertices on that
    // bone.
    EXPECT_EQ(got, (std::vector<uint16_t>{0x3C00, 0x2E66, 0x0001, 0x0002,  // m00, m10, m20, m30
                                          0x7BFF, 0x7BFF, 0x7BFF, 0xFBFF,  // 65504, 65520, 131008, -1e5
                                          0x0000, 0x7BFF, 0xFBFF, 0x8000,  // NaN, infinities, -0
                                          0x3C00, 0, 0, 0, 0, 0x3C00, 0, 0, 0, 0, 0x3C00, 0}));
}

// Checks that copying and assigning an instance shares the sub-mesh but not the device objects
// written by Skin. Shared ones would let two instances overwrite each other's pose.
TEST_F(SubMeshInstances, CopiesHaveTheirOwnObjectsAndMemoryIsCounted)
{
    StartOn(TA_RENDER_BACKEND_RECORDING);
    CTaLoaderSubMesh file;
    FillThree(file);
    CTaSubMesh* subMesh = Make(file);
    for (bool gpu : {true, false})
    {
        SCOPED_TRACE(gpu ? "GPU" : "CPU");
        CTaSubMeshInstance original;
        original.Initialize(subMesh, gpu);
        int ram = 0, vram = 0;
        original.GetMemoryUsage(ram, vram);
        EXPECT_EQ(ram, int(sizeof(CTaSubMeshInstance)));
        // Two bones × 3 texels × 8 bytes make 48 for the GPU. The CPU path needs a whole vertex
        // buffer of its own, 3 vertices × 56 bytes = 168.
        EXPECT_EQ(vram, gpu ? 2 * 3 * 8 : 3 * 56);
        CTaSubMeshInstance copy(original);
        EXPECT_EQ(copy.GetSubMesh(), subMesh);
        EXPECT_EQ(copy.IsGPUSkinning(), gpu);
        if (gpu)
            EXPECT_NE(copy.GetBoneTexture(), original.GetBoneTexture());
        else
            EXPECT_NE(copy.GetSkinnedVertices().GetCurrentVB(), original.GetSkinnedVertices().GetCurrentVB());
        CTaSubMeshInstance assigned;
        assigned = copy;
        // Assigning an empty instance releases what `copy` held, and `assigned`, made from it,
        // must keep its sub-mesh.
        copy = CTaSubMeshInstance();
        EXPECT_EQ(copy.GetSubMesh(), nullptr);
        EXPECT_EQ(assigned.GetSubMesh(), subMesh);
    }
    // The table keeps pointers and not matrices, so `m` has to outlive it. A slot that was not set
    // reads as null, and a copy keeps its own count and pointers when the source shrinks.
    CTaSkinMatrixLUT lut;
    CTaMatrix44 m(1);
    lut.setNbMatrices(3);
    EXPECT_EQ(lut.getMatrix(2), nullptr);
    lut.setMatrix(1, &m);
    const CTaSkinMatrixLUT copied(lut);
    lut.setNbMatrices(1);
    EXPECT_EQ(copied.getNbMatrices(), 3u);
    EXPECT_EQ(copied.getMatrix(1), &m);
    EXPECT_EQ(lut.getNbMatrices(), 1u);
}

namespace
{

constexpr int kGrid = 9;

// A grid of kGrid × kGrid vertices over (-0.6, 0.6), three influences each
// (weights 0.5, 0.3, 0.2 on bones v, v + 3 and v + 5, modulo 8), bound with
// the identity.
void FillGrid(CTaLoaderSubMesh& file)
{
    file.Clear();
    file.m_iFlags = 0x0d;
    // The counts are stored apart from the vectors, so they have to be set to match whenever the
    // vectors are filled by hand.
    file.m_iVertexCount = kGrid * kGrid;
    file.m_vertices.resize(size_t(kGrid * kGrid));
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i)
        {
            const int v = j * kGrid + i;
            STaLoaderSubMeshVertex& vertex = file.m_vertices[size_t(v)];
            // Neighbours are 1.2 / 8 = 0.15 apart: i = 0 gives -0.6, i = 4 gives 0 and i = 8 gives
            // 0.6.
            const float x = -0.6f + 1.2f * float(i) / float(kGrid - 1), y = -0.6f + 1.2f * float(j) / float(kGrid - 1);
            vertex.Position[0] = x;
            vertex.Position[1] = y;
            vertex.Frame[8] = 1.0f;
            const float weights[3] = {0.5f, 0.3f, 0.2f};
            // The offsets 0, 3 and 5 differ modulo 8, so a vertex gets three different bones:
            // vertex 6 uses 6, 1 and 3. The modulo keeps them within the eight matrices of
            // GridBones.
            const int bones[3] = {v % 8, (v + 3) % 8, (v + 5) % 8};
            for (int k = 0; k < 3; ++k)
                vertex.Influences.push_back(MakeInfluence({bones[k], weights[k], {x, y, 0}, {0, 0, 1}}));
        }
    for (int j = 0; j + 1 < kGrid; ++j)
        for (int i = 0; i + 1 < kGrid; ++i)
        {
            const int v = j * kGrid + i;
            // Two triangles per cell with the same winding: the first cell gives (0, 1, 9) and (1,
            // 10, 9). The loops stop one short of the edge, which leaves 8 × 8 cells and 128
            // triangles.
            file.m_triangles.insert(file.m_triangles.end(), {v, v + 1, v + kGrid, v + 1, v + kGrid + 1, v + kGrid});
        }
    file.m_iTriangleCount = int32_t(file.m_triangles.size() / 3);
}

// Eight bones that scale, shear and move, with entries a half holds exactly.
std::vector<CTaMatrix44> GridBones()
{
    std::vector<CTaMatrix44> bones;
    for (int b = 0; b < 8; ++b)
    {
        CTaMatrix44 m(1);
        // Dividing by powers of two keeps the entries exact as halves, so the GPU reads the same
        // matrices as the CPU and any difference in pixels comes from the arithmetic. Bone 7, for
        // example, gets 0.78125 here. Bone 0 is not the identity either, as its m[5] is 0.75.
        m.m[0] = 1.0f - float(b) / 32.0f;
        m.m[1] = float(b) / 64.0f;
        m.m[4] = -float(b % 3) / 16.0f;
        m.m[5] = 0.75f + float(b) / 32.0f;
        m.m[12] = float(b) / 64.0f - 0.0625f;
        m.m[13] = float(b % 3) / 32.0f;
        bones.push_back(m);
    }
    return bones;
}

// Skins in the vertex shader as the CPU does: three positions through their bones, summed by
// weight. With eight bones the step is 1/24 and the width 24, so bone 2, column 1 gives 7.5 and
// truncates to texel 7. The added 0.5 keeps a rounding error from slipping to the texel before. A
// texel holds a matrix column, so a dot product with (p, 1) gives one coordinate.
const char* const kSkinnedEffect =
    "<effect>\n"
    "<sampler name='Bones' unit='257' minfilter='POINT' magfilter='POINT' mipfilter='NONE'/>\n"
    "<attribute name='inPosition0' usage='POSITION' index='0' type='float3'/>\n"
    "<attribute name='inPosition1' usage='POSITION' index='1' type='float3'/>\n"
    "<attribute name='inPosition2' usage='POSITION' index='2' type='float3'/>\n"
    "<attribute name='inWeights' usage='BLENDWEIGHT' type='float4'/>\n"
    "<attribute name='inBones' usage='BLENDINDICES' type='float4'/>\n"
    "<program name='P'>\n"
    "<vertex><![CDATA[\n"
    "// Texel c of a bone, addressed through the step the draw sets in\n"
    "// register 127 (1 / texels).\n"
    "vec3 Skinned(vec3 p, float bone)\n"
    "{\n"
    "    float width = float(textureSize(Bones, 0).x);\n"
    "    vec4 q = vec4(p, 1.0);\n"
    "    vec3 r;\n"
    "    for (int c = 0; c < 3; ++c)\n"
    "    {\n"
    "        int texel = int((bone * 3.0 + float(c) + 0.5) * ta_VSConstant[127].x * width);\n"
    "        r[c] = dot(q, texelFetch(Bones, ivec2(texel, 0), 0));\n"
    "    }\n"
    "    return r;\n"
    "}\n"
    "void main()\n"
    "{\n"
    "    vec3 p = inWeights.x * Skinned(inPosition0, inBones.x) + inWeights.y * Skinned(inPosition1, inBones.y) +\n"
    "             inWeights.z * Skinned(inPosition2, inBones.z);\n"
    "    gl_Position = vec4(p.xy, 0.5, 1.0);\n"
    "}]]></vertex>\n"
    "<pixel><![CDATA[void main() { ta_Target0 = vec4(1.0); }]]></pixel>\n"
    "</program>\n"
    "<technique name='T'><pass program='P'/></technique>\n"
    "</effect>\n";

// Draws already finished positions with the same depth and colour as the skinned effect, so two
// images can differ only in where the vertices land.
const char* const kStaticEffect =
    "<effect>\n"
    "<attribute name='inPosition' usage='POSITION' type='float3'/>\n"
    "<program name='P'>\n"
    "<vertex><![CDATA[void main() { gl_Position = vec4(inPosition.xy, 0.5, 1.0); }]]></vertex>\n"
    "<pixel><![CDATA[void main() { ta_Target0 = vec4(1.0); }]]></pixel>\n"
    "</program>\n"
    "<technique name='T'><pass program='P'/></technique>\n"
    "</effect>\n";

} // namespace

// Draws one sub-mesh through a GPU and a CPU instance in the bind pose, skinned, and back in the
// bind pose, and compares which pixels are covered.
TEST_F(SubMeshInstances, OnTheGPUASkinnedSubMeshCoversThePixelsOfItsCPUTwin)
{
    StartOn(TA_RENDER_BACKEND_OPENGL_HEADLESS);
    ITaGpuEffect* effects[2] = {};
    const char* texts[2] = {kSkinnedEffect, kStaticEffect};
    for (int e = 0; e < 2; ++e)
    {
        TTaString<char> errors;
        ASSERT_EQ(TA_GPU_OK, TaGpuCreateEffect(Device(), texts[e], uint32_t(std::strlen(texts[e])),
                                               e == 0 ? "skinned.fx" : "static.fx", &effects[e], &errors))
            << errors.GetText();
    }
    // Without culling and depth testing, coverage depends on the vertex positions alone.
    Driver()->SetCullModeNone();
    Driver()->DisableZ();

    CTaLoaderSubMesh file;
    FillGrid(file);
    CTaSubMesh* subMesh = Make(file);
    // Three influences and eight bones are within the GPU limits. Otherwise the GPU instance could
    // not take the path this test compares.
    ASSERT_TRUE(subMesh->IsGPUSkinnable());
    CTaSubMeshInstance& gpu = *Instance(subMesh, true);
    CTaSubMeshInstance& cpu = *Instance(subMesh, false);
    ASSERT_TRUE(gpu.IsGPUSkinning());
    ASSERT_TRUE(cpu.IsCPUSkinning());

    // The covered pixels of one draw.
    auto coverage = [&](CTaSubMeshInstance& instance) {
        Driver()->SetClearColor(0, 0, 0, 1);
        Driver()->ClearColor();
        // Picked at each draw and not once per instance: the GPU instance draws static vertices
        // while it has no matrices, and those need the static effect.
        ITaGpuEffect* effect = effects[instance.IsGPUSkinned() ? 0 : 1];
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        effect->BeginPass(0);
        instance.Render();
        effect->EndPass();
        effect->End();
        std::vector<uint32_t> pixels =
            ReadPixels(Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
        std::vector<bool> covered;
        // The mask drops the top byte, the alpha. The clear colour has alpha 1, so without the
        // mask the background would count as covered.
        for (uint32_t pixel : pixels)
            covered.push_back((pixel & 0xFFFFFF) != 0);
        return covered;
    };
    auto count = [](const std::vector<bool>& covered) { return std::count(covered.begin(), covered.end(), true); };
    auto differing = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        long n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i];
        return n;
    };

    const std::vector<bool> bindGPU = coverage(gpu), bindCPU = coverage(cpu);
    ASSERT_EQ(bindGPU.size(), 64u * 64u);
    // The grid spans 1.2 of the 2 units of clip space, about 38 of 64 pixels each way, so roughly
    // 1,470 pixels should be covered. The bound catches an empty or badly clipped image, which
    // would make the comparisons pass for nothing.
    EXPECT_GT(count(bindGPU), 1000);
    EXPECT_EQ(bindGPU, bindCPU) << "both draw the bind pose before any Skin";

    const std::vector<CTaMatrix44> bones = GridBones();
    gpu.Skin(bones.data(), int32_t(bones.size()));
    cpu.Skin(bones.data(), int32_t(bones.size()));
    const std::vector<bool> skinnedGPU = coverage(gpu), skinnedCPU = coverage(cpu);
    // Without this check two instances that both ignored their bones would agree perfectly.
    EXPECT_GT(differing(skinnedCPU, bindCPU), 100) << "the bones move the grid";
    EXPECT_GT(count(skinnedGPU), 1000);
    // Two pixels are allowed because the shader and the CPU may round a vertex on the outline
    // differently.
    EXPECT_LE(differing(skinnedGPU, skinnedCPU), 2) << "GPU and CPU skinning cover the same pixels";

    gpu.Skin(nullptr, 0);
    cpu.Skin(nullptr, 0);
    EXPECT_EQ(coverage(gpu), bindGPU);
    EXPECT_EQ(coverage(cpu), bindGPU);
    // The effects belong to the test and not to the fixture, so they are released before TearDown
    // takes the device away.
    for (ITaGpuEffect* effect : effects)
        effect->Release();
}

} // namespace ta_submesh_test
