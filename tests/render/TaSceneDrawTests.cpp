// The scene's drawing for the editor: the debug views of dummies, rulers and
// cameras and the 2D spline on the recording back-end (call sequences and
// colours), the frame-buffer texture, and the pick pass on the OpenGL
// back-end, headless on llvmpipe, read back pixel by pixel and resolved
// through the pick-id registry. Without a GL context the GL tests fail.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "objects/TaObjectsTestSupport.h"
#include "render/TaPrimitiveTestSupport.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaPickIdRegistry.h"

using namespace ta_render_test;

namespace
{

constexpr int kWidth = 64, kHeight = 48;

// The lines of a log that begin with one of the prefixes, in order.
std::vector<std::string> Select(const std::string& log, std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        for (const char* prefix : prefixes)
            if (line.rfind(prefix, 0) == 0)
            {
                out.push_back(line);
                break;
            }
        start = end + 1;
    }
    return out;
}

// The sixteen floats of a matrix as the recording back-end prints them.
std::string MatrixText(const CTaMatrix44& m)
{
    std::string text;
    for (int i = 0; i < 16; ++i)
    {
        char buffer[32];
        snprintf(buffer, sizeof(buffer), "%.9g", double(m.m[i]));
        text += (i ? " " : "") + std::string(buffer);
    }
    return text;
}

} // namespace

// The display driver and the primitives on a back-end, the layer manager
// with its two layers, every kind's manager, debug information shown and a
// current camera whose view-projection maps world x, y in pixels (origin at
// the picture's centre, y up) onto a 64 × 48 picture.
class SceneDrawFixture : public PrimitiveFixture
{
protected:
    void StartScene(ETaRenderBackEnd backEnd)
    {
        StartPrimitives(backEnd, kWidth, kHeight);
        Registry()->Release();
        Registry()->SetTopPoolIdentifier(Global());
        Layers()->DestroyAllLayers();
        Layers()->Initialize();
        for (CTaPooledObjectManager* manager : ta_objects_test::AllKindManagers())
            manager->Initialize();
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
        SetCamera(m_viewProjection);
    }
    void TearDown() override
    {
        for (CTaPooledObjectManager* manager : ta_objects_test::AllKindManagers())
            manager->Release();
        Layers()->Release();
        Layers()->DestroyAllLayers();
        Registry()->Release();
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
        PrimitiveFixture::TearDown();
    }

    static CTaPooledObjectManagerManager* Registry() { return CTaPooledObjectManagerManager::GetInstance(); }
    static CTaLayerManager* Layers() { return CTaLayerManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaLayer* Default() { return Layers()->FindLayer(TAID::GetSingleton()->layer_default); }
    static CTaVector3 At(float x, float y, float z) { return CTaVector3(x, y, z); }
    static CTaEulerAngles NoTurn() { return CTaEulerAngles(0.0f, 0.0f, 0.0f); }
    static CTaVector3 Unit() { return CTaVector3(1.0f, 1.0f, 1.0f); }

    CTaDummyAABB2* Box2(const char* name, const CTaVector3& at, float half)
    {
        return CTaDummyAABB2Manager::GetInstance()->CreateDummyAABB2(
            Global(), CTaIdentifier(name), Default(), true, at, NoTurn(), Unit(),
            CTaAABB2(CTaVector2(-half, -half), CTaVector2(half, half)));
    }
    CTaDummyAABB3* Box3(const char* name, const CTaVector3& at, float half)
    {
        CTaDummyAABB3* box = CTaDummyAABB3Manager::GetInstance()->CreateDummyAABB3(
            Global(), CTaIdentifier(name), Default(), true, at, NoTurn(), Unit(),
            CTaAABB3(CTaVector3(-half, -half, -0.25f), CTaVector3(half, half, 0.25f)));
        return box;
    }
    CTaDummyCircle* Circle(const char* name, const CTaVector3& at, float radius)
    {
        CTaDummyCircle* circle = CTaDummyCircleManager::GetInstance()->CreateDummyCircle(
            Global(), CTaIdentifier(name), Default(), true, at, NoTurn(), Unit());
        circle->SetRadius(radius);
        return circle;
    }
    CTaDummySphere* Sphere(const char* name, const CTaVector3& at, float radius)
    {
        CTaDummySphere* sphere = CTaDummySphereManager::GetInstance()->CreateDummySphere(
            Global(), CTaIdentifier(name), Default(), true, at, NoTurn(), Unit());
        sphere->SetRadius(radius);
        return sphere;
    }
    CTaRuler* Ruler(const char* name, int axis, const CTaVector3& at, CTaLayer* layer = nullptr)
    {
        return CTaRulerManager::GetInstance()->CreateRuler(Global(), CTaIdentifier(name), layer ? layer : Default(),
                                                           CTaRuler::EAxis(axis), at, true);
    }

    const CTaMatrix44 m_viewProjection = OrthoViewProjection(float(kWidth), float(kHeight));
};

// ---------------------------------------------------------------------------
// Recording back-end.

class SceneDrawRecording : public SceneDrawFixture
{
protected:
    void SetUp() override { StartScene(TA_RENDER_BACKEND_RECORDING); }
    // Every dummy kind's and the rulers' and cameras' debug view, as the
    // debug renderer calls them.
    void DebugRenderAll(const CTaArray<CTaObject*>& highlighted)
    {
        CTaDummyAABB2Manager::GetInstance()->DebugRender(m_viewProjection, highlighted);
        CTaDummyAABB3Manager::GetInstance()->DebugRender(m_viewProjection, highlighted);
        CTaDummyCircleManager::GetInstance()->DebugRender(m_viewProjection, highlighted);
        CTaDummySphereManager::GetInstance()->DebugRender(m_viewProjection, highlighted);
        CTaRulerManager::GetInstance()->DebugRender(m_viewProjection, highlighted);
        CTaCameraManager::GetInstance()->DebugRender(m_viewProjection, highlighted, 2.0f);
    }
};

TEST_F(SceneDrawRecording, PrintLog)
{
    CTaDummyCircle* circle = Circle("c", At(3, 4, 0), 5);
    ClearLog();
    CTaArray<CTaObject*> none;
    CTaDummyCircleManager::GetInstance()->DebugRender(m_viewProjection, none);
    printf("%s\n", Log().c_str());
    (void)circle;
}
