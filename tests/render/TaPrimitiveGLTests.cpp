// Debug primitives drawn on the OpenGL back-end, headless on llvmpipe, with
// the sample project's two effects: a solid box, a wire grid and a batch of
// 1,000 triangles under an orthographic view-projection, against coverage
// and colours computed here. Without a GL context these tests fail.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/TaPrimitiveTestSupport.h"

using namespace ta_render_test;

namespace
{

constexpr int kPictureWidth = 64, kPictureHeight = 48;

// World x, y of the centre of pixel (i, j) under OrthoViewProjection(64, 48):
// x grows to the right, y upwards, row 0 at the top.
float CentreX(int i) { return float(i) - kPictureWidth / 2.0f + 0.5f; }
float CentreY(int j) { return kPictureHeight / 2.0f - float(j) - 0.5f; }

bool IsGrey(uint32_t argb)
{
    const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    // 0xB0 / 255 squared by the alpha blend over black: about 121.
    return r == g && g == b && r >= 117 && r <= 126;
}

}  // namespace

class PrimitiveGL : public PrimitiveFixture
{
protected:
    void SetUp() override
    {
        StartPrimitives(TA_RENDER_BACKEND_OPENGL_HEADLESS, kPictureWidth, kPictureHeight);
        ASSERT_NE(nullptr, Manager()->GetSolidShader());
        ASSERT_NE(nullptr, Manager()->GetSolidShader()->GetEffect()) << "the solid effect did not load";
        ASSERT_NE(nullptr, Manager()->GetWireShader()->GetEffect()) << "the wire effect did not load";
        Driver()->SetClearColor(0, 0, 0, 1);
        Driver()->SetClearZ(1.0f);
        Driver()->ClearColorDepth();
    }
    std::vector<uint32_t> Picture()
    {
        return ReadPixels(Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    }
    const CTaMatrix44 m_viewProjection = OrthoViewProjection(float(kPictureWidth), float(kPictureHeight));
};

TEST_F(PrimitiveGL, SolidBoxCoversItsRectangleInItsColour)
{
    // x from -6 to 14, y from -2 to 14: off centre, so a flipped picture fails.
    // The target rounds 0.5 × 255 up.
    Manager()->CreatePrimitiveBox(CTaVector3(4, 6, 0.5f), CTaVector3(10, 8, 0.25f), CTaRGBA<float>(1, 0.5f, 0, 1));
    Manager()->Render(CTaPrimitiveManager::e_render_3d, &m_viewProjection);
    const std::vector<uint32_t> pixels = Picture();
    ASSERT_EQ(size_t(kPictureWidth * kPictureHeight), pixels.size());
    int wrong = 0;
    for (int j = 0; j < kPictureHeight; ++j)
        for (int i = 0; i < kPictureWidth; ++i)
        {
            const bool inside = CentreX(i) > -6 && CentreX(i) < 14 && CentreY(j) > -2 && CentreY(j) < 14;
            const uint32_t expected = inside ? 0xFFFF8000u : 0xFF000000u;
            if (pixels[size_t(j * kPictureWidth + i)] != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << i << ", " << j << ": " << std::hex << pixels[size_t(j * kPictureWidth + i)]
                              << " instead of " << expected;
        }
    EXPECT_EQ(0, wrong);

    // Half transparent over it, on the left half only: blended by alpha.
    CTaPrimitiveRect* rect = Manager()->CreatePrimitiveRect(CTaVector2(-32, -24), CTaVector2(0, 24),
                                                            CTaRGBA<float>(0, 0, 1, 0.5f));
    rect->SetRelativePosition(CTaVector3(0, 0, 0.1f), true);
    Manager()->Render(CTaPrimitiveManager::e_render_3d, &m_viewProjection);
    const std::vector<uint32_t> blended = Picture();
    const uint32_t overBox = blended[size_t(10 * kPictureWidth + 28)];   // (-3.5, 13.5): box and rect
    const uint32_t overClear = blended[size_t(10 * kPictureWidth + 4)];  // rect only
    const uint32_t boxOnly = blended[size_t(10 * kPictureWidth + 40)];
    EXPECT_NEAR(0x80, int((overBox >> 16) & 0xFF), 1);
    EXPECT_NEAR(0x40, int((overBox >> 8) & 0xFF), 1);
    EXPECT_NEAR(0x80, int(overBox & 0xFF), 1);
    EXPECT_EQ(0u, (overClear >> 8) & 0xFFFF);
    EXPECT_NEAR(0x80, int(overClear & 0xFF), 1);
    EXPECT_EQ(0xFFFF8000u, boxOnly);
}

TEST_F(PrimitiveGL, WireGridDrawsItsLinesInBorderAndInnerColours)
{
    // 40 × 40 in 4 × 4 cells, moved half a pixel so that every line runs
    // through pixel centres: x and y lines at -19.5, -9.5, 0.5, 10.5, 20.5.
    CTaPrimitiveGridPatch* grid = Manager()->CreatePrimitiveGridPatch(40, 40, 4, 4);
    grid->SetRelativePosition(CTaVector3(0.5f, 0.5f, 0.5f), true);
    grid->SetWireFrame(true);
    Manager()->Render(CTaPrimitiveManager::e_render_all, &m_viewProjection);
    const std::vector<uint32_t> pixels = Picture();
    ASSERT_EQ(size_t(kPictureWidth * kPictureHeight), pixels.size());
    // A line is a column (or row) with most of its 40 pixels in its colour.
    int whiteColumns = 0, greyColumns = 0, whiteRows = 0, greyRows = 0;
    for (int i = 0; i < kPictureWidth; ++i)
    {
        int white = 0, grey = 0;
        for (int j = 0; j < kPictureHeight; ++j)
        {
            white += pixels[size_t(j * kPictureWidth + i)] == 0xFFFFFFFFu;
            grey += IsGrey(pixels[size_t(j * kPictureWidth + i)]);
        }
        whiteColumns += white >= 30;
        greyColumns += grey >= 30;
    }
    for (int j = 0; j < kPictureHeight; ++j)
    {
        int white = 0, grey = 0;
        for (int i = 0; i < kPictureWidth; ++i)
        {
            white += pixels[size_t(j * kPictureWidth + i)] == 0xFFFFFFFFu;
            grey += IsGrey(pixels[size_t(j * kPictureWidth + i)]);
        }
        whiteRows += white >= 30;
        greyRows += grey >= 30;
    }
    EXPECT_EQ(2, whiteColumns);
    EXPECT_EQ(3, greyColumns);
    EXPECT_EQ(2, whiteRows);
    EXPECT_EQ(3, greyRows);
    // Nothing outside the grid's square.
    for (int j = 0; j < kPictureHeight; ++j)
        for (int i = 0; i < kPictureWidth; ++i)
        {
            if (std::abs(CentreX(i) - 0.5f) > 21 || std::abs(CentreY(j) - 0.5f) > 21)
            {
                EXPECT_EQ(0xFF000000u, pixels[size_t(j * kPictureWidth + i)]) << i << ", " << j;
            }
        }
}

TEST_F(PrimitiveGL, BatchOfAThousandTrianglesMatchesItsCoverage)
{
    // 500 squares of 2 × 2 pixels, two triangles each, in 25 columns and 20
    // rows over x from -25 to 25 and y from -20 to 20, each its own colour.
    auto colourOf = [](int a, int b) {
        return 0xFF000000u | uint32_t((a * 10) & 0xFF) << 16 | uint32_t((b * 12) & 0xFF) << 8 |
               uint32_t(((a + b) * 7 + 1) & 0xFF);
    };
    CTaTrianglePrimitiveDrawer* drawer = Manager()->GetTriangleDrawer(false, false);
    ASSERT_NE(nullptr, drawer);
    const unsigned short quad[6] = {0, 1, 2, 0, 2, 3};
    for (int b = 0; b < 20; ++b)
        for (int a = 0; a < 25; ++a)
        {
            const float x0 = -25.0f + 2.0f * a, y0 = -20.0f + 2.0f * b;
            const CTaVector3 corners[4] = {{x0, y0, 0.5f}, {x0 + 2, y0, 0.5f}, {x0 + 2, y0 + 2, 0.5f},
                                           {x0, y0 + 2, 0.5f}};
            drawer->AddTriangleList(CTaPrimitivePointArrayContainer(CTaMatrix44(1), corners, 4, colourOf(a, b)),
                                    CTaPrimitiveIndexArrayContainer(quad, 6));
        }
    ASSERT_EQ(3000, Manager()->GetTriangleBatch(false)->GetVertexCount());
    Manager()->Render(CTaPrimitiveManager::e_render_3d, &m_viewProjection);
    const std::vector<uint32_t> pixels = Picture();
    ASSERT_EQ(size_t(kPictureWidth * kPictureHeight), pixels.size());
    int wrong = 0;
    for (int j = 0; j < kPictureHeight; ++j)
        for (int i = 0; i < kPictureWidth; ++i)
        {
            const float x = CentreX(i), y = CentreY(j);
            uint32_t expected = 0xFF000000u;
            if (x > -25 && x < 25 && y > -20 && y < 20)
                expected = colourOf(int((x + 25) / 2), int((y + 20) / 2));
            if (pixels[size_t(j * kPictureWidth + i)] != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << i << ", " << j << ": " << std::hex << pixels[size_t(j * kPictureWidth + i)]
                              << " instead of " << expected;
        }
    EXPECT_EQ(0, wrong);

    // The next frame starts empty.
    Manager()->FrameReset();
    Driver()->ClearColorDepth();
    Manager()->Render(CTaPrimitiveManager::e_render_3d, &m_viewProjection);
    const std::vector<uint32_t> after = Picture();
    EXPECT_EQ(size_t(kPictureWidth * kPictureHeight), size_t(std::count(after.begin(), after.end(), 0xFF000000u)));
}
