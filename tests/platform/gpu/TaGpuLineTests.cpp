// The line drawer on the GL back-end: width, joints, antialiasing, the
// states it puts back and its lost/reset rules.
#include "TaGpuTestSupport.h"
#include "platform/gpu/TaGpuLine.h"

using namespace ta_gpu_test;

namespace
{


class Line : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m.Create()) << "no OpenGL 3.3 core context on llvmpipe";
        ASSERT_EQ(TA_GPU_OK, TaGpuCreateLine(D(), &m_Line));
        D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    }
    void TearDown() override
    {
        if (m_Line)
        {
            EXPECT_EQ(0u, m_Line->Release());
        }
    }
    ITaGpuDevice* D() { return m.Device; }
    SGLDevice m;
    CTaGpuLine* m_Line = nullptr;
};

}  // namespace

// Width 3 along y = 20 from x = 10 to 50: rows 19, 20 and 21, columns 10..49.
TEST_F(Line, WidthThreeCoversThreeRows)
{
    m_Line->SetWidth(3);
    STaGpuPoint2 points[2] = {{10, 20}, {50, 20}};
    ASSERT_EQ(TA_GPU_OK, m_Line->Begin());
    ASSERT_EQ(TA_GPU_OK, m_Line->Draw(points, 2, kRed));
    ASSERT_EQ(TA_GPU_OK, m_Line->End());
    std::vector<uint32_t> pixels = ReadTarget(D());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(y >= 19 && y <= 21 && x >= 10 && x < 50 ? kRed : kBlack, pixels[size_t(y * 64 + x)])
                << x << "," << y;
    // A vertical one of width 1: one column.
    D()->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
    m_Line->SetWidth(1);
    STaGpuPoint2 vertical[2] = {{30, 5}, {30, 40}};
    ASSERT_EQ(TA_GPU_OK, m_Line->Draw(vertical, 2, kRed));  // outside Begin/End: its own pair
    pixels = ReadTarget(D());
    int lit = 0;
    for (uint32_t p : pixels)
        lit += p == kRed;
    EXPECT_EQ(35, lit);
    EXPECT_EQ(kRed, pixels[5 * 64 + 30]);
    EXPECT_EQ(kRed, pixels[39 * 64 + 30]);
}

// A polyline's corner is filled: every pixel within half the width of both
// segments' corner square is lit.
TEST_F(Line, PolylineSegmentsJoin)
{
    m_Line->SetWidth(5);
    STaGpuPoint2 points[3] = {{10, 10}, {40, 10}, {40, 40}};
    ASSERT_EQ(TA_GPU_OK, m_Line->Draw(points, 3, kRed));
    std::vector<uint32_t> pixels = ReadTarget(D());
    // The square of the joint: x 38..42, y 8..12.
    for (int y = 8; y <= 12; ++y)
        for (int x = 38; x <= 42; ++x)
            EXPECT_EQ(kRed, pixels[size_t(y * 64 + x)]) << x << "," << y;
    EXPECT_EQ(kBlack, pixels[7 * 64 + 43]);
    EXPECT_EQ(kRed, pixels[39 * 64 + 40]);
    EXPECT_EQ(kBlack, pixels[41 * 64 + 40]);  // the open end is not lengthened
}

// Antialiasing: the core is the colour, a one-pixel fringe is partly blended,
// beyond it nothing.
TEST_F(Line, AntialiasingAddsAPartialFringe)
{
    m_Line->SetWidth(2);
    m_Line->SetAntialias(true);
    EXPECT_TRUE(m_Line->GetAntialias());
    STaGpuPoint2 points[2] = {{4, 20.5f}, {60, 20.5f}};
    ASSERT_EQ(TA_GPU_OK, m_Line->Draw(points, 2, kRed));
    std::vector<uint32_t> pixels = ReadTarget(D());
    auto red = [&](int y) { return int((pixels[size_t(y * 64 + 30)] >> 16) & 0xFF); };
    EXPECT_EQ(255, red(20));
    EXPECT_EQ(255, red(21));
    EXPECT_GT(red(19), 0);
    EXPECT_LT(red(19), 255);
    EXPECT_GT(red(22), 0);
    EXPECT_LT(red(22), 255);
    EXPECT_EQ(0, red(17));
    EXPECT_EQ(0, red(24));
}

// End puts back the render states Begin changed; Begin twice, End without
// Begin and drawing while lost are refused.
TEST_F(Line, StatesAndLostDevice)
{
    D()->SetRenderState(TA_GPU_RS_ALPHABLENDENABLE, 0);
    D()->SetRenderState(TA_GPU_RS_CULLMODE, TA_GPU_CULL_CW);
    D()->SetRenderState(TA_GPU_RS_ZENABLE, TA_GPU_ZB_TRUE);
    ASSERT_EQ(TA_GPU_OK, m_Line->Begin());
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Line->Begin());
    uint32_t value = 0;
    D()->GetRenderState(TA_GPU_RS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(1u, value);
    ASSERT_EQ(TA_GPU_OK, m_Line->End());
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Line->End());
    D()->GetRenderState(TA_GPU_RS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(0u, value);
    D()->GetRenderState(TA_GPU_RS_CULLMODE, &value);
    EXPECT_EQ(uint32_t(TA_GPU_CULL_CW), value);
    D()->GetRenderState(TA_GPU_RS_ZENABLE, &value);
    EXPECT_EQ(uint32_t(TA_GPU_ZB_TRUE), value);

    STaGpuPoint2 points[2] = {{0, 1}, {10, 1}};
    ASSERT_EQ(TA_GPU_OK, m_Line->Begin());
    EXPECT_EQ(TA_GPU_OK, m_Line->OnLostDevice());  // closes the open Begin
    D()->GetRenderState(TA_GPU_RS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(0u, value);
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Line->Draw(points, 2, kRed));
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Line->Begin());
    EXPECT_EQ(TA_GPU_OK, m_Line->OnResetDevice());
    EXPECT_EQ(TA_GPU_OK, m_Line->Draw(points, 2, kRed));
    EXPECT_EQ(kRed, ReadTarget(D())[64 + 5]);
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Line->Draw(nullptr, 2, kRed));
    EXPECT_EQ(TA_GPU_OK, m_Line->Draw(points, 1, kRed));  // nothing to draw
}
