// The display driver's states, targets, clears and draws on the recording
// back-end: each operation as the device calls it makes.
#include <cmath>
#include <functional>
#include <string>

#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaVertexDeclaration.h"

using namespace ta_render_test;

// Checks the driver by comparing the text that the recording back-end logs for each call with the
// exact device calls expected, so neither a GPU nor a picture is involved. The fixture starts the
// driver on that back-end and empties the log; each test then clears the log again just before the
// calls it measures, because setup work would otherwise land in the comparison. Where the driver
// also keeps a value, such as the fill mode, the scissor rectangle or a bound target, the getter
// is checked too. Object names such as decl1, vb1 and rt1 are part of the expected text, so
// creating objects in another order changes it.
class DisplayDriverDraw : public DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp is fatal, and GoogleTest then skips the test body, so no test
        // runs on a driver that did not start.
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
        // Clearing drops the calls made by startup but not the objects it created: the tests below
        // find decl1 and vb1 already in place, and their own new objects are numbered from 2.
        ClearLog();
    }
};

TEST_F(DisplayDriverDraw, EveryStateOperationSetsItsDeviceStatesInOrder)
{
    // The lambdas in the table capture this pointer by reference, so they may only run while this
    // function is active.
    CTaDisplayDriver* d = Driver();
    struct SCase
    {
        const char* Name;
        std::function<void()> Call;
        // The complete log text for one call. Since it is compared for equality, an extra, missing
        // or reordered device call fails the case.
        const char* Recorded;
    } const table[] = {
        {"SetCullModeNone", [&] { d->SetCullModeNone(); }, "SetRenderState CULLMODE 1\n"},
        {"SetCullModeCW", [&] { d->SetCullModeCW(); }, "SetRenderState CULLMODE 2\n"},
        {"SetCullModeCCW", [&] { d->SetCullModeCCW(); }, "SetRenderState CULLMODE 3\n"},
        {"SetBlendNone", [&] { d->SetBlendNone(0); },
         "SetRenderState ALPHABLENDENABLE 0\nSetRenderState BLENDOP 1\nSetRenderState SRCBLEND 2\n"
         "SetRenderState DESTBLEND 1\n"},
        {"SetBlendAlpha", [&] { d->SetBlendAlpha(0); },
         "SetRenderState ALPHABLENDENABLE 1\nSetRenderState BLENDOP 1\nSetRenderState SRCBLEND 5\n"
         "SetRenderState DESTBLEND 6\n"},
        {"SetBlendAdd", [&] { d->SetBlendAdd(7); },
         "SetRenderState ALPHABLENDENABLE 1\nSetRenderState BLENDOP 1\nSetRenderState SRCBLEND 2\n"
         "SetRenderState DESTBLEND 2\n"},
        {"SetBlendAlphaAdd", [&] { d->SetBlendAlphaAdd(0); },
         "SetRenderState ALPHABLENDENABLE 1\nSetRenderState BLENDOP 1\nSetRenderState SRCBLEND 5\n"
         "SetRenderState DESTBLEND 2\n"},
        {"SetBlendSub", [&] { d->SetBlendSub(0); },
         "SetRenderState ALPHABLENDENABLE 1\nSetRenderState BLENDOP 2\nSetRenderState SRCBLEND 5\n"
         "SetRenderState DESTBLEND 2\n"},
        {"EnableZRead", [&] { d->EnableZRead(); }, "SetRenderState ZENABLE 1\n"},
        {"DisableZRead", [&] { d->DisableZRead(); }, "SetRenderState ZENABLE 0\n"},
        {"EnableZWrite", [&] { d->EnableZWrite(); }, "SetRenderState ZWRITEENABLE 1\n"},
        {"DisableZWrite", [&] { d->DisableZWrite(); }, "SetRenderState ZWRITEENABLE 0\n"},
        {"EnableZ", [&] { d->EnableZ(); }, "SetRenderState ZENABLE 1\nSetRenderState ZWRITEENABLE 1\n"},
        {"DisableZ", [&] { d->DisableZ(); }, "SetRenderState ZENABLE 0\nSetRenderState ZWRITEENABLE 0\n"},
        {"SetZFunc", [&] { d->SetZFunc(TA_COMPARE_LESSEQUAL); }, "SetRenderState ZFUNC 4\n"},
        {"EnableStencilWrite(int)", [&] { d->EnableStencilWrite(5); },
         "SetRenderState STENCILENABLE 1\nSetRenderState STENCILPASS 3\nSetRenderState STENCILREF 5\n"
         "SetRenderState STENCILFUNC 8\n"},
        {"EnableStencilIncrement", [&] { d->EnableStencilIncrement(2); },
         "SetRenderState STENCILENABLE 1\nSetRenderState STENCILREF 2\nSetRenderState STENCILFUNC 8\n"
         "SetRenderState STENCILPASS 4\n"},
        {"EnableStencilCompare", [&] { d->EnableStencilCompare(3, TA_COMPARE_EQUAL); },
         "SetRenderState STENCILENABLE 1\nSetRenderState STENCILREF 3\nSetRenderState STENCILFUNC 3\n"
         "SetRenderState STENCILPASS 1\n"},
        {"ResetStencilWrite", [&] { d->ResetStencilWrite(); },
         "SetRenderState STENCILENABLE 0\nSetRenderState STENCILREF 0\nSetRenderState STENCILFUNC 8\n"
         "SetRenderState STENCILPASS 1\n"},
        {"EnableStencilWrite(bool)", [&] { d->EnableStencilWrite(false); }, "SetRenderState STENCILENABLE 0\n"},
        {"SetColorWrite", [&] { d->SetColorWrite(0x7); }, "SetRenderState COLORWRITEENABLE 7\n"},
        {"SetFillMode", [&] { d->SetFillMode(TA_FILL_WIREFRAME); }, "SetRenderState FILLMODE 2\n"},
        // 16.0f is 0x41800000.
        {"SetDepthBias", [&] { d->SetDepthBias(16.0f, 0); },
         "SetRenderState SLOPESCALEDEPTHBIAS 1098907648\nSetRenderState DEPTHBIAS 0\n"},
        {"EnableScissorTest", [&] { d->EnableScissorTest(); }, "SetRenderState SCISSORTESTENABLE 1\n"},
        {"DisableScissorTest", [&] { d->DisableScissorTest(); }, "SetRenderState SCISSORTESTENABLE 0\n"},
        {"EnableAlphaTest", [&] { d->EnableAlphaTest(128, TA_COMPARE_GREATEREQUAL); },
         "SetRenderState ALPHATESTENABLE 1\nSetRenderState ALPHAREF 128\nSetRenderState ALPHAFUNC 7\n"},
        {"DisableAlphaTest", [&] { d->DisableAlphaTest(); }, "SetRenderState ALPHATESTENABLE 0\n"},
        {"SetTextureAddressClamp2", [&] { d->SetTextureAddressClamp2(2); },
         "SetSamplerState 2 1 3\nSetSamplerState 2 2 3\n"},
        {"SetTexturePointSampling mip", [&] { d->SetTexturePointSampling(1, true); },
         "SetSamplerState 1 6 1\nSetSamplerState 1 5 1\nSetSamplerState 1 7 2\n"},
        {"SetTexturePointSampling", [&] { d->SetTexturePointSampling(0, false); },
         "SetSamplerState 0 6 1\nSetSamplerState 0 5 1\nSetSamplerState 0 7 0\n"},
        {"SetTextureLinearSampling", [&] { d->SetTextureLinearSampling(3, false); },
         "SetSamplerState 3 6 2\nSetSamplerState 3 5 2\nSetSamplerState 3 7 0\n"},
        {"SetVertexTexture", [&] { d->SetVertexTexture(1, nullptr); }, "SetTexture 258 null\n"},
        {"SetScissorRect", [&] { d->SetScissorRect(CTaRectangle2i(CTaVector2i(3, 4), 10, 7)); },
         "SetScissorRect 3 4 13 11\n"},
        {"SetMatrix texture",
         [&] {
             // The recorded values show that CTaMatrix44(1) is the identity. A texture matrix also
             // needs a texture stage state, set before the transform; the world matrix below sends
             // the transform alone.
             CTaMatrix44 m(1);
             d->SetMatrix(CTaDisplayDriver::e_matrix_texture, m);
         },
         "SetTextureStageState 0 24 2\nSetTransform 16 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"},
        {"SetMatrix world",
         [&] {
             CTaMatrix44 m(1);
             // One value off the diagonal pins the element order. Element (3, 0) must be logged at
             // position 3 * 4 + 0 = 12 counting from zero, which is the 13th value; a transposed
             // matrix would show the 5 as the 4th.
             m(3, 0) = 5;
             d->SetMatrix(CTaDisplayDriver::e_matrix_world, m);
         },
         "SetTransform 256 1 0 0 0 0 1 0 0 0 0 1 0 5 0 0 1\n"},
    };
    // The rows share one driver and states carry over from row to row. A state is sent even if it
    // already has that value: SetBlendAlpha leaves ALPHABLENDENABLE at 1, yet SetBlendAdd must log
    // it again. A filter for redundant states would break these expectations.
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Name);
        ClearLog();
        c.Call();
        EXPECT_EQ(c.Recorded, Log());
    }
    // This still reads the value set by the SetFillMode row, as no later row changes it.
    EXPECT_EQ(TA_FILL_WIREFRAME, d->GetFillMode());
    // The table left the scissor test off, so switching it on first proves that the getter follows
    // both changes.
    d->EnableScissorTest();
    EXPECT_TRUE(d->IsScissorTest());
    d->DisableScissorTest();
    EXPECT_FALSE(d->IsScissorTest());
    // The device receives edges, 3 + 10 = 13 and 4 + 7 = 11, but the getter must give back the
    // position and the size, 10 and 7.
    CTaRectangle2i scissor;
    d->SetScissorRect(CTaRectangle2i(CTaVector2i(3, 4), 10, 7));
    d->GetScissorRect(&scissor);
    EXPECT_EQ(3, scissor.GetPosition().x);
    EXPECT_EQ(4, scissor.GetPosition().y);
    EXPECT_EQ(10, scissor.GetWidth());
    EXPECT_EQ(7, scissor.GetHeight());
}

TEST_F(DisplayDriverDraw, ClearColourIsTruncatedClampedAndPackedAsARGB)
{
    struct SCase
    {
        float R, G, B, A;
        // Alpha is in the top byte, then red, green and blue. Each channel is limited to 0 to 1,
        // multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 0x7F, 0.999 gives 254.7
        // and so 0xFE, while 300 gives 0xFF and -5 gives 0.
        uint32_t Packed;
    } const table[] = {
        {1.5f, -0.2f, 0.5f, 1.0f, 0xFFFF007Fu}, {0, 0, 0, 0, 0x00000000u},  {1, 1, 1, 1, 0xFFFFFFFFu},
        {0.999f, 0.5f, 0.25f, 0.1f, 0x19FE7F3Fu}, {-5, 300, 0.004f, 2, 0xFF00FF01u},
    };
    for (const SCase& c : table)
    {
        Driver()->SetClearColor(c.R, c.G, c.B, c.A);
        EXPECT_EQ(c.Packed, Driver()->GetClearColor()) << c.R << " " << c.G << " " << c.B << " " << c.A;
    }
    // The setters come before ClearLog because only the clears are under test; the values stay in
    // the driver until a clear uses them.
    Driver()->SetClearColor(1.5f, -0.2f, 0.5f, 1.0f);
    Driver()->SetClearZ(0.25f);
    Driver()->SetClearStencil(3);
    ClearLog();
    // Every clear passes all three stored values, and the mask alone selects what is cleared.
    // ClearDepth sends 0x6, which includes the 0x4 of ClearStencil, so clearing the depth also
    // resets the stencil.
    Driver()->ClearColor();
    Driver()->ClearDepth();
    Driver()->ClearColorDepth();
    Driver()->ClearStencil();
    EXPECT_EQ("Clear 0 0x1 0xffff007f 0.25 3\n"
              "Clear 0 0x6 0xffff007f 0.25 3\n"
              "Clear 0 0x7 0xffff007f 0.25 3\n"
              "Clear 0 0x4 0xffff007f 0.25 3\n",
              Log());
}

TEST_F(DisplayDriverDraw, ScreenQuadsAreLimitedTo16384AndDrawnInsidePassZero)
{
    // More quads than one draw may hold. A quad has 4 vertices and 2 triangles, so the limit of
    // 16384 gives 65536 vertices, as many as a 16-bit index can address, and 32768 triangles.
    std::vector<SScreenQuad> quads(20000);
    ITaGpuEffect* effect = nullptr;
    ASSERT_EQ(TA_GPU_OK,
              TaGpuCreateEffect(Device(), kQuadEffect, uint32_t(strlen(kQuadEffect)), "quad.fx", &effect, nullptr));
    CTestShader shader(effect);
    // The effect must exist before this point, so that its creation stays out of the exact
    // comparison below.
    ClearLog();
    Driver()->DrawScreenQuad(quads.data(), 20000, nullptr);
    // A count of zero does not return early: the declaration and a draw of nothing are still sent.
    // A negative count is treated as zero, even with a null pointer.
    Driver()->DrawScreenQuad(quads.data(), 0, nullptr);
    Driver()->DrawScreenQuad(nullptr, -3, nullptr);
    EXPECT_EQ("SetVertexDeclaration decl1\n"
              "DrawIndexedPrimitiveUP TRIANGLELIST 0 65536 32768 INDEX16 36\n"
              "SetVertexDeclaration decl1\n"
              "DrawIndexedPrimitiveUP TRIANGLELIST 0 0 0 INDEX16 36\n"
              "SetVertexDeclaration decl1\n"
              "DrawIndexedPrimitiveUP TRIANGLELIST 0 0 0 INDEX16 36\n",
              Log());
    ClearLog();
    Driver()->DrawScreenQuad(quads.data(), 2, &shader);
    const std::string log = Log();
    // Only the order is checked here, leaving room for other effect calls in between. The newline
    // after End matters, since the text without it would also match EndPass. A missing Begin would
    // match BeginPass instead, making both positions equal and failing the first strict
    // comparison.
    const size_t begin = log.find("Effect quad.fx Begin"), pass = log.find("Effect quad.fx BeginPass 0"),
                 draw = log.find("DrawIndexedPrimitiveUP TRIANGLELIST 0 8 4 INDEX16 36"),
                 endPass = log.find("Effect quad.fx EndPass"), end = log.find("Effect quad.fx End\n");
    EXPECT_EQ(0u, log.find("SetVertexDeclaration decl1\n")) << log;
    EXPECT_LT(begin, pass) << log;
    EXPECT_LT(pass, draw) << log;
    EXPECT_LT(draw, endPass) << log;
    EXPECT_LT(endPass, end) << log;
    // find returns npos, the largest size_t, for missing text. With the strictly rising chain
    // above, ruling it out for the last position proves that all five were found.
    EXPECT_NE(std::string::npos, end) << log;
}

TEST_F(DisplayDriverDraw, TargetsAreRememberedAndSizeRenderTargetZero)
{
    CTaRenderTexture* target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    target->CreateTarget(CTaRenderTexture::e_target_color0, 40, 30, e_surface_pixel_format_argb8,
                         e_surface_msaa_none);
    target->CreateTarget(CTaRenderTexture::e_target_depth_stencil, 40, 30, e_surface_pixel_format_depth24s8,
                         e_surface_msaa_none);
    CTaSurface* colour = target->GetSurface(CTaRenderTexture::e_target_color0);
    ClearLog();
    // Binding slot 0 is what gives the driver its target size, here 40 by 30.
    Driver()->SetRenderTarget(0, colour);
    int width = 0, height = 0;
    Driver()->GetRenderTargetSize(width, height);
    EXPECT_EQ(40, width);
    EXPECT_EQ(30, height);
    EXPECT_EQ(colour, Driver()->GetRenderTarget(0));
    Driver()->SetRenderTarget(0, nullptr);
    // The variables still hold 40 and 30, so the getter has to write zeros when no target is
    // bound; leaving them untouched would fail.
    Driver()->GetRenderTargetSize(width, height);
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
    EXPECT_EQ(nullptr, Driver()->GetRenderTarget(0));

    // Begin binds every target with a surface; End unbinds 1 to 3 and the depth.
    ClearLog();
    target->Begin();
    target->End();
    EXPECT_EQ("SetRenderTarget 0 rt1\n"
              "SetDepthStencilSurface ds1\n"
              "SetRenderTarget 1 null\n"
              "SetRenderTarget 2 null\n"
              "SetRenderTarget 3 null\n"
              "SetDepthStencilSurface null\n",
              Log());
    // End leaves slot 0 bound, so the colour target is still current after it, while the depth
    // target is gone.
    EXPECT_EQ(colour, Driver()->GetRenderTarget(0));
    EXPECT_EQ(nullptr, Driver()->GetDepthStencilTarget());
    // Clears bind their target first.
    ClearLog();
    // A depth clear ignores the colour it is given: the red passed here is logged as 0x00000000,
    // with depth 1 and stencil 0. The colour clear below packs its own, where 0.5 becomes 0x7F.
    target->Clear(CTaRenderTexture::e_target_depth_stencil, CTaRGBA<float>(1, 0, 0, 0));
    target->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(1, 0.5f, 0, 1));
    EXPECT_EQ("SetDepthStencilSurface ds1\n"
              "Clear 0 0x6 0x00000000 1 0\n"
              "SetRenderTarget 0 rt1\n"
              "Clear 0 0x1 0xffff7f00 1 0\n",
              Log());
    CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(target);
}

TEST_F(DisplayDriverDraw, ArcsDrawTheirSegmentsAndAClosingLine)
{
    struct SCase
    {
        float Radius, Start, End;
        // The expected number of draw calls, one per line. At radius 100 the step is 0.08 radians,
        // so a full circle gives trunc(6.283 / 0.08) = 78 segments plus the last line. 720° must
        // not give more than 360°, and a start above the end counts by the difference between
        // them.
        size_t Lines;
    } const table[] = {
        {100, 0, 360, 79},   // 78 segments and a last line to 360°
        {100, 0, 720, 79},   // a full circle: 78 segments and the closing line
        {100, 90, 0, 20},    // trunc((π / 2) / 0.08) = 19 segments and a last line
        {4, 0, 100, 5},      // the step is at most π / 8: 4 segments and a last line
        {0, 0, 90, 0},       // no radius
        {100, 10, 10.005f, 0},  // less than 0.01° apart
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(std::to_string(c.Start) + " to " + std::to_string(c.End));
        ClearLog();
        Driver()->RenderArc(50, 50, c.Radius, c.Start, c.End, CTaRGBA<float>(1, 1, 1, 1), 1);
        // This counts draw calls only, so the states set for each line may change without breaking
        // the test.
        EXPECT_EQ(c.Lines, Lines(Log(), "DrawPrimitiveUP").size());
    }
}

TEST_F(DisplayDriverDraw, ImmediateDrawsUseTheFixedFunctionFormats)
{
    ClearLog();
    // The vertex format and the vertex size at the end of the draw belong together: 0x42 goes with
    // 16 bytes, 0x44 with 20 and 0x142 with 24. Changing a vertex struct means changing both.
    Driver()->RenderLine(CTaVector3(0, 0, 0), CTaVector3(1, 1, 1), CTaRGBA<float>(1, 0, 0, 1));
    EXPECT_EQ("SetTexture 0 null\nSetProgram null\nSetFVF 0x42\nDrawPrimitiveUP LINELIST 1 16\n", Log());
    ClearLog();
    // Unlike the line and the rectangle, the triangle does not reset the program, so one bound
    // earlier stays bound.
    Driver()->RenderTriangle2(CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(0, 10), CTaRGB<float>(0, 1, 0));
    EXPECT_EQ("SetTexture 0 null\nSetFVF 0x44\nDrawPrimitiveUP TRIANGLELIST 1 20\n", Log());
    ClearLog();
    // The rectangle turns culling off and does not restore it, so later draws inherit that state.
    Driver()->RenderRectangle2(CTaVector2(0, 0), CTaVector2(10, 10), CTaRGB<float>(0, 0, 1));
    EXPECT_EQ("SetTexture 0 null\nSetRenderState CULLMODE 1\nSetProgram null\nSetFVF 0x44\n"
              "DrawPrimitiveUP TRIANGLESTRIP 2 20\n",
              Log());
    ClearLog();
    // The sprite draws from vb1, which exists since startup, and sets no texture, so it uses
    // whatever is bound.
    Driver()->RenderSprite();
    EXPECT_EQ("SetProgram null\nSetStreamSource 0 vb1 0 24\nSetFVF 0x142\nDrawPrimitive TRIANGLESTRIP 0 2\n", Log());
}

TEST_F(DisplayDriverDraw, BuffersAndDeclarationsBindAsTheyAre)
{
    CTaDriverVertexBuffer* vb =
        CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(20, 3, 0, 0, "test", nullptr);
    CTaDriverIndexBuffer* ib = CTaDriverIndexBufferManager::GetInstance()->CreateIndexBuffer(4, 3, 0, "test", nullptr);
    // The zero stride must reach the device unchanged, as the 0 at the end of the SetStreamSource
    // line shows.
    vb->SetStride(0);
    ClearLog();
    // The device object is created on first use, which is why the creation appears inside the
    // measured log and ahead of the first bind; the second call only binds decl2 again.
    Driver()->SetVertexDeclaration(&TaVertexDeclarations::ParticleBucket);
    Driver()->SetVertexDeclaration(&TaVertexDeclarations::ParticleBucket);  // made once
    Driver()->SetVertexBuffer(1, vb);
    // A null buffer unbinds the stream, with offset and stride sent as 0.
    Driver()->SetVertexBuffer(1, nullptr);
    Driver()->SetIndexBuffer(ib);
    Driver()->SetIndexBuffer(nullptr);
    // Empty draws are passed on to the device, not dropped.
    Driver()->DrawPrimitive(TA_PRIMITIVE_TRIANGLELIST, 0, 0);
    Driver()->DrawIndexedPrimitive(TA_PRIMITIVE_TRIANGLELIST, 0, 0);
    EXPECT_EQ("CreateVertexDeclaration 0:0:2:0:0 0:12:6:5:0 0:16:4:10:0 -> decl2\n"
              "SetVertexDeclaration decl2\n"
              "SetVertexDeclaration decl2\n"
              "SetStreamSource 1 vb2 0 0\n"
              "SetStreamSource 1 null 0 0\n"
              "SetIndices ib1\n"
              "SetIndices null\n"
              "DrawPrimitive TRIANGLELIST 0 0\n"
              "DrawIndexedPrimitive TRIANGLELIST 0 0 0 0 0\n",
              Log());
    // Both buffers were unbound by the null calls above, so neither is bound to the device when it
    // is destroyed.
    CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(vb);
    CTaDriverIndexBufferManager::GetInstance()->DestroyIndexBuffer(ib);
}
