// The pick pass of the kinds made of points -- collision segments,
// collision shapes and paths -- and the paths' debug view, on the OpenGL
// back-end headless (llvmpipe), read back pixel by pixel. The camera maps
// world x, y in pixels (origin at the centre, y up) onto a 64 x 48 picture,
// so every marker's scale factor is 1 and its radius is in pixels. Without
// a GL context the tests fail.
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaPath.h"
#include "objects/TaPathTangentPoint.h"
#include "objects/TaPointManager.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "render/TaPrimitiveTestSupport.h"
#include "render/TaRenderTexture.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"

using namespace ta_render_test;

namespace
{
constexpr int kPointPickWide = 64, kPointPickHigh = 48;

class PointPickGL : public PrimitiveFixture
{
protected:
    void SetUp() override
    {
        StartPrimitives(TA_RENDER_BACKEND_OPENGL_HEADLESS, kPointPickWide, kPointPickHigh);
        ASSERT_NE(nullptr, Manager()->GetSolidShader());
        ASSERT_NE(nullptr, Manager()->GetWireShader()->GetEffect()) << "the wire effect did not load";
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(Global());
        Layers()->DestroyAllLayers();
        Layers()->Initialize();
        for (CTaPooledObjectManager* manager : Kinds())
            manager->Initialize();
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
        SetPixelCamera(kPointPickWide, kPointPickHigh);
        m_pick = BeginPickTarget(kPointPickWide, kPointPickHigh);
    }
    void TearDown() override
    {
        if (m_pick)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pick);
        for (CTaPooledObjectManager* manager : Kinds())
            manager->Release();
        Layers()->Release();
        Layers()->DestroyAllLayers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        PrimitiveFixture::TearDown();
    }

    static std::vector<CTaPooledObjectManager*> Kinds()
    {
        return {CTaPointManager::GetInstance(), CTaPathManager::GetInstance(),
                CTaCollisionSegmentManager::GetInstance(), CTaCollisionShapeManager::GetInstance()};
    }
    static CTaLayerManager* Layers() { return CTaLayerManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }

    // The pick pass, then the value of the pixel whose centre is world (x, y).
    std::vector<uint32_t> Pick()
    {
        Layers()->RenderPickBuffer3D(3.0f);
        return ReadPixels(m_pick->GetD3DSurface(CTaRenderTexture::e_target_color0));
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, float x, float y)
    {
        return PixelAtWorld(pixels, kPointPickWide, kPointPickHigh, x, y);
    }
    static std::set<uint32_t> All(const std::vector<uint32_t>& pixels) { return NonZeroValues(pixels); }

    // A path "trail" of two points at (-16.5, 0.5) and (16.5, 0.5), each
    // with its handles moved upright: in at y = inY, out at y = outY.
    static CTaPath* TwoPointPath(float inY, float outY)
    {
        CTaPath* path = CTaPathManager::GetInstance()->CreatePath(Global(), CTaIdentifier("trail"));
        for (float x : {-16.5f, 16.5f})
        {
            CTaPathPoint* point = new CTaPathPoint(Global(), TAID::GetSingleton()->empty_identifier);
            point->SetRelativePosition(CTaVector3(x, 0.5f, 0), true);
            CTaPointManager::GetInstance()->AddObject(Global(), point);
            path->AddPoint(point);
        }
        for (int k = 0; k < 2; ++k)
        {
            CTaPathPoint* point = path->GetPoint(k);
            point->GetIn()->SetWorldPosition(CTaVector3(point->GetWorldPosition().x, inY, 0), true);
            point->GetOut()->SetWorldPosition(CTaVector3(point->GetWorldPosition().x, outY, 0), true);
        }
        return path;
    }

    CTaRenderTexture* m_pick = nullptr;
};

// A segment from (-20, 10.5) to (20, 10.5): each end's marker sits 2.5
// pixels inside the end and reads back its point; the line between them
// reads back the segment. A segment without a name is not drawn.
TEST_F(PointPickGL, CollisionSegmentEndsAndLine)
{
    CTaCollisionSegment* wall = CTaCollisionSegmentManager::GetInstance()->CreateCollisionSegment(
        Global(), CTaIdentifier("wall"), CTaVector2(-20, 10.5f), CTaVector2(20, 10.5f), 1.0f);
    CTaCollisionSegmentManager::GetInstance()->CreateCollisionSegment(
        Global(), TAID::GetSingleton()->empty_identifier, CTaVector2(-20, -12.5f), CTaVector2(20, -12.5f), 1.0f);
    const std::vector<uint32_t> pixels = Pick();
    EXPECT_EQ(wall->GetPoint1()->GetPickId(), At(pixels, -17.5f, 12.5f));
    EXPECT_EQ(wall->GetPoint2()->GetPickId(), At(pixels, 17.5f, 12.5f));
    EXPECT_EQ(wall->GetPickId(), At(pixels, 0.5f, 10.5f));
    EXPECT_EQ(wall, CTaLayerManager::FindPickedObject(At(pixels, 0.5f, 10.5f)));
    // The marker stops short of the end (5 pixels around a point 2.5 inside).
    EXPECT_EQ(0u, At(pixels, -24.5f, 12.5f));
    EXPECT_EQ((std::set<uint32_t>{wall->GetPickId(), wall->GetPoint1()->GetPickId(), wall->GetPoint2()->GetPickId()}),
              All(pixels))
        << "the nameless segment is not drawn";
}

// A triangle: each point's marker reads back the point, its edges the
// shape; a hidden point and a frozen point draw neither marker nor edge.
TEST_F(PointPickGL, CollisionShapePointsAndEdges)
{
    CTaCollisionShape* area =
        CTaCollisionShapeManager::GetInstance()->CreateCollisionShape(Global(), CTaIdentifier("area"));
    area->AddPoint(CTaVector2(-20.5f, -10.5f));
    area->AddPoint(CTaVector2(20.5f, -10.5f));
    area->AddPoint(CTaVector2(0.5f, 12.5f));
    std::vector<uint32_t> pixels = Pick();
    EXPECT_EQ(area->GetPoint(0)->GetPickId(), At(pixels, -20.5f, -16.5f));
    EXPECT_EQ(area->GetPoint(1)->GetPickId(), At(pixels, 20.5f, -16.5f));
    EXPECT_EQ(area->GetPoint(2)->GetPickId(), At(pixels, 0.5f, 18.5f));
    EXPECT_EQ(area->GetPickId(), At(pixels, 0.5f, -10.5f)) << "edge 0 to 1";
    EXPECT_EQ(area, CTaLayerManager::FindPickedObject(At(pixels, 0.5f, -10.5f)));

    m_pick->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 0));
    area->GetPoint(0)->SetHidden(true);
    area->GetPoint(1)->SetFrozen(true);
    pixels = Pick();
    EXPECT_EQ(0u, At(pixels, -20.5f, -16.5f));
    EXPECT_EQ(0u, At(pixels, 20.5f, -16.5f));
    EXPECT_EQ(0u, At(pixels, 0.5f, -10.5f)) << "the hidden point's edge is not drawn";
    EXPECT_EQ(area->GetPoint(2)->GetPickId(), At(pixels, 0.5f, 18.5f));
}

// A path of two points with upright handles: each point's marker and each
// handle's marker reads back its own object; a frozen path draws nothing.
TEST_F(PointPickGL, PathPointsAndHandles)
{
    CTaPath* path = TwoPointPath(17.5f, -16.5f);
    std::vector<uint32_t> pixels = Pick();
    for (int k = 0; k < 2; ++k)
    {
        const CTaPathPoint* point = path->GetPoint(k);
        const float x = point->GetWorldPosition().x;
        EXPECT_EQ(point->GetPickId(), At(pixels, x, 0.5f)) << k;
        EXPECT_EQ(point, CTaLayerManager::FindPickedObject(At(pixels, x, 0.5f))) << k;
        EXPECT_EQ(point->GetIn()->GetPickId(), At(pixels, x, 19.5f)) << k;
        EXPECT_EQ(point->GetOut()->GetPickId(), At(pixels, x, -18.5f)) << k;
    }
    // Sorting was asked for: the pass sorts first.
    path->GetPoint(0)->SetIndex(5);
    path->SetNeedSort(true);
    m_pick->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 0));
    pixels = Pick();
    EXPECT_FALSE(path->IsNeedSort());
    EXPECT_FLOAT_EQ(16.5f, path->GetPoint(0)->GetWorldPosition().x);

    m_pick->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 0));
    path->SetFrozen(true);
    pixels = Pick();
    EXPECT_TRUE(All(pixels).empty());
}

// The paths' debug view in the main target: the curve between two points is
// drawn while every point is shown; with one point hidden it is not, while
// the shown point's marker still is; with debug information off nothing is.
TEST_F(PointPickGL, PathDebugViewSkipsCurvesWithHiddenPoints)
{
    CTaPath* path = TwoPointPath(15.5f, -14.5f);
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    const CTaMatrix44 viewProjection(2.0f / kPointPickWide, 0, 0, 0, 0, 2.0f / kPointPickHigh, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0.5f, 1);
    auto draw = [&]() {
        driver->GetMainRenderTarget().Begin();
        driver->SetClearColor(0, 0, 0, 0);
        driver->ClearColor();
        CTaPathManager::GetInstance()->DebugRender(viewProjection, CTaArray<CTaObject*>());
        return ReadPixels(driver->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    };
    // Near the curve's middle (it crosses (0, 0.5) going up to the right).
    auto curveDrawn = [&](const std::vector<uint32_t>& pixels) {
        int lit = 0;
        for (float x = -3.5f; x <= 3.5f; x += 1.0f)
            for (float y = -3.5f; y <= 4.5f; y += 1.0f)
                lit += (At(pixels, x, y) & 0x00FFFFFFu) != 0;
        return lit;
    };
    EXPECT_GT(curveDrawn(draw()), 0);
    path->GetPoint(1)->SetHidden(true);
    std::vector<uint32_t> pixels = draw();
    EXPECT_EQ(0, curveDrawn(pixels));
    EXPECT_NE(0u, At(pixels, -16.5f, 0.5f) & 0x00FFFFFFu) << "the shown point's marker";
    EXPECT_EQ(0u, At(pixels, 16.5f, 0.5f) & 0x00FFFFFFu) << "the hidden point's marker";
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    path->GetPoint(1)->SetHidden(false);
    pixels = draw();
    EXPECT_EQ(0, curveDrawn(pixels));
    EXPECT_EQ(0u, At(pixels, -16.5f, 0.5f) & 0x00FFFFFFu);
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
}
} // namespace
