// Device buffers and vertex declarations on the recording back-end: their
// device calls, their contents across a device reset and the engine's fixed
// layouts.
#include <cstring>
#include <string>
#include <vector>

#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaVertexDeclaration.h"
#include "support/TaLogCatcher.h"

using namespace ta_render_test;

// Checks the driver's buffer wrappers and vertex declarations against a device that writes each
// call to a text log. A fixture test creates buffers through the singleton managers, drives the
// device through Driver(), then compares the log text, the wrapper's getters and the device object
// behind it. The managers' lists and the recorded names (vb2, ib1) carry on through a test, so
// expected names and counts depend on the order of creation, and ClearLog() must come just before
// the calls being checked. The plain VertexDeclaration tests need no device: they look only at the
// element tables and their translation.
class DriverBuffers : public DisplayDriverFixture
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a
    // driver that did not start.
    void SetUp() override { ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING)); }
};

// Creates one buffer for each mix of usage bits and compares the recorded call. The table shows
// the bits are independent: 1 adds 0x200, 2 adds 0x8 and 4 moves the buffer from DEFAULT to
// MANAGED, so 3 gives 0x208 and 6 gives 0x8 MANAGED.
TEST_F(DriverBuffers, FormatAndUsageFlagsTranslate)
{
    // Names in the table start at vb2 because the driver's sprite quad is already in the manager
    // before the test creates anything. The buffers stay alive until the end, so each row takes
    // the next number and the rows cannot be reordered without renumbering.
    struct SCase
    {
        unsigned Usage, Format;
        const char* Created;
        unsigned long Fvf;
    } const table[] = {
        {0, 13, "CreateVertexBuffer 96 usage=0x0 fvf=0x142 DEFAULT -> vb2", 0x142},
        {1, 0, "CreateVertexBuffer 96 usage=0x200 fvf=0x0 DEFAULT -> vb3", 0},
        {3, 2, "CreateVertexBuffer 96 usage=0x208 fvf=0x4 DEFAULT -> vb4", 0x4},
        {4, 6, "CreateVertexBuffer 96 usage=0x0 fvf=0x44 MANAGED -> vb5", 0x44},
        {6, 9, "CreateVertexBuffer 96 usage=0x8 fvf=0x102 MANAGED -> vb6", 0x102},
    };
    std::vector<CTaDriverVertexBuffer*> buffers;
    for (const SCase& c : table)
    {
        ClearLog();
        // A stride of 24 and 4 vertices make the 96 bytes seen in each expected line.
        CTaDriverVertexBuffer* vb =
            CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(24, 4, c.Usage, c.Format, "t", nullptr);
        // The whole log is compared, so this also proves that a null data pointer causes no Lock
        // for an initial upload.
        EXPECT_EQ(std::string(c.Created) + "\n", Log());
        EXPECT_EQ(c.Fvf, vb->GetFVF());
        EXPECT_EQ(24, vb->GetStride());
        // The size counts as video memory only; the system memory figure stays 0, even for the
        // managed rows.
        EXPECT_EQ(96, vb->GetVideoMemoryUsage());
        EXPECT_EQ(0, vb->GetMemoryUsage());
        buffers.push_back(vb);
    }
    // The format survives a reset.
    Driver()->Reset();
    // buffers[0] is in the DEFAULT pool, so the reset has to create its device object again. The
    // wrapper's own value is checked first, then the description of the device object, which would
    // show a format dropped during the restore.
    EXPECT_EQ(0x142u, buffers[0]->GetFVF());
    STaGpuBufferDesc desc = {};
    ASSERT_NE(nullptr, buffers[0]->GetDrivenObj());
    buffers[0]->GetDrivenObj()->GetDesc(&desc);
    EXPECT_EQ(0x142u, desc.Fvf);
    // The loop variable is a reference because DestroyVertexBuffer sets the caller's pointer to
    // null.
    for (CTaDriverVertexBuffer*& vb : buffers)
        CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(vb);
}

// Follows two index buffers with the same contents, one in each pool, and a vertex buffer through
// a reset. The default ones must get a new device object with the old bytes, while the managed one
// must keep its object without being touched.
TEST_F(DriverBuffers, DefaultPoolContentsComeBackAfterAResetAndManagedOnesAreLeftAlone)
{
    std::vector<uint16_t> indices(600);
    // The values differ from one index to the next and the largest, 599 * 7 + 3 = 4196, fits in 16
    // bits, so shifted or partly restored contents would show up in the comparison.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i * 7 + 3);
    CTaDriverIndexBuffer* fresh = CTaDriverIndexBufferManager::GetInstance()->CreateIndexBuffer(
        2, 600, 0, "default", indices.data());
    CTaDriverIndexBuffer* managed = CTaDriverIndexBufferManager::GetInstance()->CreateIndexBuffer(
        2, 600, TA_DRIVER_BUFFER_MANAGED, "managed", indices.data());
    std::vector<uint8_t> vertices(24 * 5);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = uint8_t(i ^ 0x5A);
    CTaDriverVertexBuffer* vb =
        CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(24, 5, 0, 0, "vb", vertices.data());
    // Overrides the creation stride of 24 for now; the check after the reset expects the override
    // to be gone.
    vb->SetStride(48);
    // Both device pointers are kept only to compare addresses later. The old default one must not
    // be dereferenced after the reset.
    ITaGpuIndexBuffer* managedObject = managed->GetDrivenObj();
    ITaGpuIndexBuffer* freshObject = fresh->GetDrivenObj();

    ClearLog();
    Driver()->Reset();
    // ib2 is the managed buffer, as it was created second. No Lock means its contents were not
    // read out, and no Release means its object stayed in place.
    EXPECT_TRUE(Lines(Log(), "Lock ib2").empty()) << Log();
    EXPECT_TRUE(Lines(Log(), "Release ib2").empty()) << Log();
    EXPECT_EQ(managedObject, managed->GetDrivenObj());
    EXPECT_NE(freshObject, fresh->GetDrivenObj());
    // The restored buffer is recorded as ib3: the recorder hands out a new number instead of
    // reusing ib1. The size is 600 indices of 2 bytes.
    EXPECT_EQ("CreateIndexBuffer 1200 usage=0x0 INDEX16 DEFAULT -> ib3", Lines(Log(), "CreateIndexBuffer")[0]);

    for (CTaDriverIndexBuffer* ib : {fresh, managed})
    {
        const void* bytes = ib->Lock(0);
        ASSERT_NE(nullptr, bytes);
        EXPECT_EQ(0, memcmp(bytes, indices.data(), 1200));
        ib->Unlock();
    }
    const void* bytes = vb->Lock(0);
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(0, memcmp(bytes, vertices.data(), vertices.size()));
    vb->Unlock();
    EXPECT_EQ(24, vb->GetStride());  // back to the vertex size

    CTaDriverIndexBufferManager::GetInstance()->DestroyIndexBuffer(fresh);
    CTaDriverIndexBufferManager::GetInstance()->DestroyIndexBuffer(managed);
    CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(vb);
}

// Checks how lock modes reach the device. Mode 0 records flags 0x0, while modes 1 and 3 record
// 0x2000, here on buffers created with usage 1.
TEST_F(DriverBuffers, LocksAndIndexFormats)
{
    CTaDriverIndexBuffer* wide = CTaDriverIndexBufferManager::GetInstance()->CreateIndexBuffer(4, 3, 1, "w", nullptr);
    CTaDriverVertexBuffer* vb = CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(8, 2, 1, 0, "v", nullptr);
    ClearLog();
    wide->Lock(1);
    wide->Unlock();
    vb->Lock(0);
    vb->Unlock();
    // The second argument, 77, leaves no trace in the log: the recorded range is still the full 16
    // bytes from offset 0.
    vb->Lock(3, 77);
    vb->Unlock();
    EXPECT_EQ("Lock ib1 0 12 0x2000\nUnlock ib1\nLock vb2 0 16 0x0\nUnlock vb2\nLock vb2 0 16 0x2000\nUnlock vb2\n",
              Log());
    EXPECT_EQ(12, wide->GetVideoMemoryUsage());
    EXPECT_EQ(4, wide->GetIndexSize());
    EXPECT_EQ(3, wide->GetIndexCount());
    CTaDriverIndexBufferManager::GetInstance()->DestroyIndexBuffer(wide);
    CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(vb);

    // A buffer the device refuses is still listed; it locks to null.
    CTaDriverVertexBuffer* refused =
        CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(0, 4, 0, 0, "none", nullptr);
    // A stride of 0 asks for 0 bytes, which the device turns down. The manager still returns a
    // wrapper, so callers have to check Lock for null rather than the wrapper; Unlock after the
    // failed Lock is accepted.
    EXPECT_EQ(nullptr, refused->GetDrivenObj());
    EXPECT_EQ(nullptr, refused->Lock(0));
    refused->Unlock();
    // The sprite quad and the refused buffer; the earlier vb has already been destroyed.
    EXPECT_EQ(2, CTaDriverVertexBufferManager::GetInstance()->GetCount());
    CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(refused);
}

// Removing an entry must close the gap and leave the others in creation order, so an index from
// GetBuffer shifts down by one for the buffers after it.
TEST_F(DriverBuffers, DestroyingFromTheMiddleKeepsTheOrder)
{
    CTaDriverVertexBufferManager* manager = CTaDriverVertexBufferManager::GetInstance();
    CTaDriverVertexBuffer* made[4];
    for (CTaDriverVertexBuffer*& vb : made)
        vb = manager->CreateVertexBuffer(4, 1, 0, 0, "b", nullptr);
    manager->DestroyVertexBuffer(made[1]);
    EXPECT_EQ(nullptr, made[1]);
    CTaDriverVertexBuffer* none = nullptr;
    // Destroying a null pointer changes nothing, as the count below confirms. The clean-up loop
    // relies on this, because made[1] is already null by then.
    manager->DestroyVertexBuffer(none);
    ASSERT_EQ(4, manager->GetCount());  // the sprite quad and three
    EXPECT_EQ(Driver()->GetSpriteVertexBuffer(), manager->GetBuffer(0));
    EXPECT_EQ(made[0], manager->GetBuffer(1));
    EXPECT_EQ(made[2], manager->GetBuffer(2));
    EXPECT_EQ(made[3], manager->GetBuffer(3));
    for (CTaDriverVertexBuffer*& vb : made)
        manager->DestroyVertexBuffer(vb);

    CTaDriverIndexBufferManager* indices = CTaDriverIndexBufferManager::GetInstance();
    CTaDriverIndexBuffer* ib[3];
    for (CTaDriverIndexBuffer*& b : ib)
        b = indices->CreateIndexBuffer(2, 3, 0, "i", nullptr);
    indices->DestroyIndexBuffer(ib[1]);
    // Unlike the vertex manager, this one holds no buffer of the driver's own, so three made less
    // one destroyed leaves 2 and the indices start at 0.
    ASSERT_EQ(2, indices->GetCount());
    EXPECT_EQ(ib[0], indices->GetBuffer(0));
    EXPECT_EQ(ib[2], indices->GetBuffer(1));
    for (CTaDriverIndexBuffer*& b : ib)
        indices->DestroyIndexBuffer(b);
}

// Takes one dynamic buffer through its life: empty, created, filled, overfilled, locked, created
// again and released. The byte sizes must follow each step and the manager must not be left with
// an old buffer.
TEST_F(DriverBuffers, DynamicBufferSizesAndUploads)
{
    CTaDynamicVertexBuffer dynamic;
    EXPECT_EQ(0, dynamic.GetMemoryUsage());
    dynamic.Upload("x", 1);  // nothing without a buffer
    ClearLog();
    dynamic.Create(100, 20, "dynamic");
    // The flags 0x208 are those that usage 3 gives in the first test.
    EXPECT_EQ("CreateVertexBuffer 2000 usage=0x208 fvf=0x0 DEFAULT -> vb2\n", Log());
    EXPECT_EQ(2000, dynamic.GetByteSize());
    EXPECT_EQ(2000, dynamic.GetMemoryUsage());

    std::vector<uint8_t> data(2500);
    // 13 is odd, so the byte pattern repeats only after 256 entries and a misplaced copy would not
    // match.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 13);
    dynamic.Upload(data.data(), 300);
    {
        // More than the buffer holds: what fits is copied and an error logged.
        ta_test_support::LogCatcher log;
        // The source really has 2500 bytes, but only the first 2000 may be copied. They overwrite
        // the 300 uploaded before from offset 0.
        dynamic.Upload(data.data(), 2500);
        EXPECT_EQ(1u, log.Matching("2500 bytes uploaded into a buffer of 2000").size());
    }
    ClearLog();
    const void* bytes = dynamic.GetCurrentVB()->Lock(0);
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(0, memcmp(bytes, data.data(), 2000));
    dynamic.GetCurrentVB()->Unlock();

    EXPECT_NE(nullptr, dynamic.Lock(0));
    EXPECT_TRUE(dynamic.IsLocked());
    dynamic.Unlock();
    EXPECT_FALSE(dynamic.IsLocked());
    // The two locks differ although both pass 0: locking the inner vertex buffer directly records
    // 0x0, while the dynamic wrapper's own Lock records 0x2000.
    EXPECT_EQ("Lock vb2 0 2000 0x0\nUnlock vb2\nLock vb2 0 2000 0x2000\nUnlock vb2\n", Log());

    // A second Create destroys the first buffer through the manager.
    dynamic.Create(10, 8, "again");
    // The sprite quad and the new buffer; a count of 3 would mean the first dynamic buffer had
    // been leaked.
    EXPECT_EQ(2, CTaDriverVertexBufferManager::GetInstance()->GetCount());
    EXPECT_EQ(80, dynamic.GetMemoryUsage());
    dynamic.Release();
    EXPECT_EQ(0, dynamic.GetByteSize());
    EXPECT_EQ(nullptr, dynamic.GetCurrentVB());
    EXPECT_EQ(1, CTaDriverVertexBufferManager::GetInstance()->GetCount());
}

// ---------------------------------------------------------------------------
// Declarations.

TEST(VertexDeclaration, FindUsage)
{
    // Offset 36 follows from the three FLOAT3 elements before the normal in stream 2: position,
    // tangent and binormal, 12 bytes each.
    const TaVertexElement* normal2 = TaVertexDeclarations::SkinnedSubMesh.FindUsage(TA_VERTEX_USAGE_NORMAL, 2);
    ASSERT_NE(nullptr, normal2);
    EXPECT_EQ(2, normal2->Stream);
    EXPECT_EQ(36, normal2->Offset);
    // The usage index has to match as well: this layout has a texture coordinate 0 but no 1, so
    // the result is null, not the nearest element.
    EXPECT_EQ(nullptr, TaVertexDeclarations::StaticSubMesh.FindUsage(TA_VERTEX_USAGE_TEXCOORD, 1));
    const TaVertexElement* uv = TaVertexDeclarations::StaticSubMesh.FindUsage(TA_VERTEX_USAGE_TEXCOORD, 0);
    ASSERT_NE(nullptr, uv);
    EXPECT_EQ(12, uv->Offset);
    // Only the usage index's low byte counts.
    const TaVertexElement layout[] = {{0, 0, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_POSITION, 0x101},
                                      {0, 0, TA_VERTEX_TYPE_END, 0, 0}};
    CTaVertexDeclaration wide(layout);
    // 0x101 has the low byte 1, so a search for index 1 finds it.
    EXPECT_NE(nullptr, wide.FindUsage(TA_VERTEX_USAGE_POSITION, 1));
    EXPECT_EQ(nullptr, wide.FindUsage(TA_VERTEX_USAGE_COLOR, 0));
}

// Compares each fixed layout with a hand-written copy, element by element, then works out the
// stream sizes from the translated output. A layout change must be repeated in the table, in both
// the elements and the sizes.
TEST(VertexDeclaration, FixedLayoutsTranslateToTheirElementsAndSizes)
{
    struct SCase
    {
        const char* Name;
        const CTaVertexDeclaration& Declaration;
        std::vector<STaGpuVertexElement> Elements;  // without the end
        std::vector<int> StreamSizes;
    };
    using E = STaGpuVertexElement;
    const uint8_t F1 = TA_GPU_DECLTYPE_FLOAT1, F2 = TA_GPU_DECLTYPE_FLOAT2, F3 = TA_GPU_DECLTYPE_FLOAT3,
                  F4 = TA_GPU_DECLTYPE_FLOAT4, C = TA_GPU_DECLTYPE_D3DCOLOR, U4 = TA_GPU_DECLTYPE_UBYTE4,
                  S2 = TA_GPU_DECLTYPE_SHORT2;
    const uint8_t P = TA_GPU_DECLUSAGE_POSITION, T = TA_GPU_DECLUSAGE_TEXCOORD, K = TA_GPU_DECLUSAGE_COLOR,
                  TG = TA_GPU_DECLUSAGE_TANGENT, B = TA_GPU_DECLUSAGE_BINORMAL, N = TA_GPU_DECLUSAGE_NORMAL,
                  W = TA_GPU_DECLUSAGE_BLENDWEIGHT, I = TA_GPU_DECLUSAGE_BLENDINDICES;
    (void)F1;
    // Each size is the end of the last element in its stream. For the skinned sub-mesh, stream 0
    // ends with a 4-byte UBYTE4 at 72, giving 76, and streams 1 and 2 end with a FLOAT3 at 36,
    // giving 48.
    const SCase table[] = {
        {"full-screen quad", TaVertexDeclarations::FullScreenQuad, {E{0, 0, F4, 0, P, 0}, E{0, 16, F2, 0, T, 0}}, {24}},
        {"light pass", TaVertexDeclarations::LightPass, {E{0, 0, F2, 0, P, 0}, E{0, 8, F2, 0, T, 0}}, {16}},
        {"billboard", TaVertexDeclarations::Billboard, {E{0, 0, F3, 0, P, 0}, E{0, 12, F2, 0, T, 0}}, {20}},
        {"cloth",
         TaVertexDeclarations::Cloth,
         {E{0, 0, F3, 0, P, 0}, E{0, 12, F2, 0, T, 0}, E{0, 20, F3, 0, TG, 0}, E{0, 32, F3, 0, B, 0},
          E{0, 44, F3, 0, N, 0}, E{0, 56, F3, 0, K, 0}},
         {68}},
        {"ribbon trail",
         TaVertexDeclarations::RibbonTrail,
         {E{0, 0, F3, 0, P, 0}, E{0, 12, C, 0, K, 0}, E{0, 16, F2, 0, T, 0}},
         {24}},
        {"font text",
         TaVertexDeclarations::FontText,
         {E{0, 0, F2, 0, P, 0}, E{0, 8, F2, 0, T, 0}, E{0, 16, F4, 0, K, 0}},
         {32}},
        {"static sub-mesh",
         TaVertexDeclarations::StaticSubMesh,
         {E{0, 0, F3, 0, P, 0}, E{0, 12, F2, 0, T, 0}, E{0, 20, F3, 0, TG, 0}, E{0, 32, F3, 0, B, 0},
          E{0, 44, F3, 0, N, 0}},
         {56}},
        {"skinned sub-mesh",
         TaVertexDeclarations::SkinnedSubMesh,
         {E{0, 0, F3, 0, P, 0}, E{0, 12, F2, 0, T, 0}, E{0, 20, F3, 0, TG, 0}, E{0, 32, F3, 0, B, 0},
          E{0, 44, F3, 0, N, 0}, E{0, 56, F4, 0, W, 0}, E{0, 72, U4, 0, I, 0}, E{1, 0, F3, 0, P, 1},
          E{1, 12, F3, 0, TG, 1}, E{1, 24, F3, 0, B, 1}, E{1, 36, F3, 0, N, 1}, E{2, 0, F3, 0, P, 2},
          E{2, 12, F3, 0, TG, 2}, E{2, 24, F3, 0, B, 2}, E{2, 36, F3, 0, N, 2}},
         {76, 48, 48}},
        {"particle bucket",
         TaVertexDeclarations::ParticleBucket,
         {E{0, 0, F3, 0, P, 0}, E{0, 12, S2, 0, T, 0}, E{0, 16, C, 0, K, 0}},
         {20}},
        {"sprite", TaVertexDeclarations::Sprite, {E{0, 0, F2, 0, P, 0}, E{0, 8, F2, 0, T, 0}}, {16}},
        {"drawer", TaVertexDeclarations::Drawer, {E{0, 0, F2, 0, P, 0}, E{0, 8, F2, 0, T, 0}}, {16}},
        {"debug primitive", TaVertexDeclarations::DebugPrimitive, {E{0, 0, F3, 0, P, 0}, E{0, 12, C, 0, K, 0}}, {16}},
    };
    // The default covers FLOAT4. Any type added to the table without its own case would also count
    // as 16 bytes.
    auto typeBytes = [](uint8_t type) {
        switch (type)
        {
        case TA_GPU_DECLTYPE_FLOAT1: case TA_GPU_DECLTYPE_D3DCOLOR: case TA_GPU_DECLTYPE_UBYTE4:
        case TA_GPU_DECLTYPE_SHORT2: return 4;
        case TA_GPU_DECLTYPE_FLOAT2: return 8;
        case TA_GPU_DECLTYPE_FLOAT3: return 12;
        default: return 16;
        }
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Name);
        STaGpuVertexElement out[TA_VERTEX_DECLARATION_MAX_ELEMENTS];
        const unsigned written = c.Declaration.Translate(out, TA_VERTEX_DECLARATION_MAX_ELEMENTS);
        // The returned count includes the end marker. This has to be a fatal check, because the
        // loop and out[written - 1] read entries that exist only if the count is right.
        ASSERT_EQ(c.Elements.size() + 1, written);
        std::vector<int> sizes;
        for (size_t i = 0; i < c.Elements.size(); ++i)
        {
            EXPECT_EQ(0, memcmp(&c.Elements[i], &out[i], sizeof(STaGpuVertexElement))) << "element " << i;
            // Streams are numbered from 0, so the vector grows when an element names a stream not
            // yet seen.
            if (sizes.size() <= out[i].Stream)
                sizes.resize(out[i].Stream + 1u, 0);
            // Taking the largest end makes the result independent of element order. For the cloth
            // layout the last element gives 56 + 12 = 68.
            sizes[out[i].Stream] = std::max(sizes[out[i].Stream], out[i].Offset + typeBytes(out[i].Type));
        }
        EXPECT_EQ(0, memcmp(&TA_GPU_DECL_END, &out[written - 1], sizeof(STaGpuVertexElement)));
        EXPECT_EQ(c.StreamSizes, sizes);
    }
    // Translate stops at its limit.
    STaGpuVertexElement two[2];
    // Cloth would need seven entries, six elements and the end marker. With a limit of 2 no end
    // marker fits, so a caller passing a small array cannot count on finding one.
    EXPECT_EQ(2u, TaVertexDeclarations::Cloth.Translate(two, 2));
}

// Passes 39 real elements and an end marker. The declaration keeps 31 and still closes with an end
// marker, so Translate returns 32 although the output array has room for 64.
TEST(VertexDeclaration, LayoutsAreCutAt31Elements)
{
    std::vector<TaVertexElement> layout(40, TaVertexElement{0, 0, TA_VERTEX_TYPE_FLOAT1, TA_VERTEX_USAGE_TEXCOORD, 0});
    for (size_t i = 0; i < layout.size(); ++i)
        layout[i].Offset = uint16_t(i * 4);
    layout.back().Type = TA_VERTEX_TYPE_END;
    CTaVertexDeclaration declaration(layout.data());
    STaGpuVertexElement out[64];
    EXPECT_EQ(32u, declaration.Translate(out, 64));
    // The last element kept is the thirty-first, at index 30, with offset 30 * 4 = 120: the cut
    // drops the tail, not the start.
    EXPECT_EQ(120, out[30].Offset);
}

// GetDrivenObj keeps the device object it returns, so repeated calls give the same pointer, across
// a reset too. Only a new device makes it create another.
TEST_F(DriverBuffers, DeclarationsAreMadeOncePerDevice)
{
    // A separate declaration over the sprite's elements, so the test follows an object of its own
    // and not the shared static one.
    CTaVertexDeclaration declaration(TaVertexDeclarations::Sprite.GetElements());
    ITaGpuVertexDeclaration* first = declaration.GetDrivenObj();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, declaration.GetDrivenObj());
    Driver()->Reset();  // declarations survive a reset
    EXPECT_EQ(first, declaration.GetDrivenObj());
    // A new device: a new declaration on it.
    Driver()->Release();
    Driver()->Initialize(*CTaDisplayWindow::GetInstance(), false, false);
    ITaGpuVertexDeclaration* second = declaration.GetDrivenObj();
    ASSERT_NE(nullptr, second);
    STaGpuVertexElement elements[8];
    uint32_t count = 8;
    EXPECT_EQ(TA_GPU_OK, second->GetDeclaration(elements, &count));
    // count goes in as the room in the array and comes back as 3: the sprite layout's position and
    // texture coordinate, and the end marker.
    EXPECT_EQ(3u, count);
}

// A restore the device refuses (here: there is no device any more) logs the
// buffer and leaves it without a device buffer; its saved bytes are freed.
TEST_F(DriverBuffers, FailedRestoresAreLogged)
{
    const uint16_t indices[3] = {0, 1, 2};
    CTaDriverVertexBuffer* vb =
        CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(16, 4, 0, 0, "vb", nullptr);
    CTaDriverIndexBuffer* ib = CTaDriverIndexBufferManager::GetInstance()->CreateIndexBuffer(2, 3, 0, "ib", indices);
    // This has to run while the device still exists, since the contents are read back from it
    // before the device buffers are let go.
    CTaDriverVertexBufferManager::GetInstance()->OnDeviceLost();
    CTaDriverIndexBufferManager::GetInstance()->OnDeviceLost();
    EXPECT_EQ(nullptr, vb->GetDrivenObj());
    Driver()->Release();
    {
        ta_test_support::LogCatcher log;
        CTaDriverVertexBufferManager::GetInstance()->OnDeviceReset();
        CTaDriverIndexBufferManager::GetInstance()->OnDeviceReset();
        // The search text stops at 0x because the address that follows changes from run to run.
        const std::vector<std::string> vertexLines = log.Matching("Unable to Restore vertex buffer 0x");
        const std::vector<std::string> indexLines = log.Matching("Unable to Restore Index buffer 0x");
        // The driver's own sprite quad went with its Release.
        EXPECT_EQ(1u, vertexLines.size());
        EXPECT_EQ(1u, indexLines.size());
        // The EXPECT checks above do not stop the test, so reading element 0 needs this guard when
        // a message is absent.
        if (!vertexLines.empty() && !indexLines.empty())
        {
            EXPECT_NE(std::string::npos, vertexLines[0].find("(vertex count = 4)")) << vertexLines[0];
            EXPECT_NE(std::string::npos, indexLines[0].find("(index count = 3)")) << indexLines[0];
            EXPECT_NE(std::string::npos, indexLines[0].find("ERROR")) << indexLines[0];
        }
    }
    // After the failed restore the wrappers remain usable objects: they report no device buffer,
    // lock to null and can still be destroyed through their managers without a device.
    EXPECT_EQ(nullptr, vb->GetDrivenObj());
    EXPECT_EQ(nullptr, ib->Lock(0));
    CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(vb);
    CTaDriverIndexBufferManager::GetInstance()->DestroyIndexBuffer(ib);
}
