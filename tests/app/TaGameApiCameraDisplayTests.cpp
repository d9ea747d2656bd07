// The game API of cameras (setters that update the matrices at once, the
// target, projection of points and rays, the pooled pattern), the display
// window, the global settings and the GUI (loading, connecting functors by
// name). The cameras the application renders with are tried with the
// application's own drawing tests (TaApplicationRenderTests.cpp).
#include "app/api/TaCamera.h"
#include "app/api/TaDisplay.h"
#include "app/api/TaGUI.h"
#include "app/api/TaGlobalSettings.h"
#include "core/TaLog.h"
#include "interaction/TaGUIControlManager.h"
#include "interaction/gui/TaGUIControlGroup.h"
#include "objects/TaCameraManager.h"
#include "objects/TaObjectsTestSupport.h"
#include "render/TaDisplayWindow.h"
#include "scene/TaGlobalSettings.h"
#include "support/TaLogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ta_game_api_camera_display_test
{

using namespace ta_objects_test;

// A camera of the default placement (at (0, -100, 0) looking at the origin)
// on a 640 x 480 viewport (not the display window's size, which tests leave
// at zero).
std::unique_ptr<CTaCamera> PlainCamera(const char* name)
{
    auto camera = std::make_unique<CTaCamera>(CTaIdentifier("level_a"), CTaIdentifier(name), false);
    camera->SetViewport(640.0f, 480.0f);
    camera->Update();
    return camera;
}

// Every matrix Update derives, compared as a whole.
void ExpectSameMatrices(const CTaCamera& actual, const CTaCamera& expected)
{
    EXPECT_TRUE(actual.GetViewMatrix() == expected.GetViewMatrix());
    EXPECT_TRUE(actual.GetProjectionMatrix() == expected.GetProjectionMatrix());
    EXPECT_TRUE(actual.GetViewProjectionMatrix() == expected.GetViewProjectionMatrix());
    EXPECT_TRUE(actual.GetInverseViewMatrix() == expected.GetInverseViewMatrix());
}

// Each setter stores its value and runs Update: the camera set through the
// API has the matrices of a camera given the same value and updated by
// hand, and they differ from the matrices before the call.
TEST(GameApiCamera, EverySetterStoresItsValueAndUpdatesTheMatricesAtOnce)
{
    struct SCase
    {
        const char* Name;
        std::function<void(TaCamera*)> ThroughApi;
        std::function<void(CTaCamera&)> ByHand;
        std::function<bool(TaCamera*)> Stored;
    };
    const CTaVector3 up(0.6f, 0.0f, 0.8f); // a roll: not along the view direction
    const SCase cases[] = {
        {"field of view", [](TaCamera* c) { TaCamera::SetFovY(c, 1.1f); },
         [](CTaCamera& c) { c.SetFovY(1.1f); }, [](TaCamera* c) { return TaCamera::GetFovY(c) == 1.1f; }},
        {"near plane", [](TaCamera* c) { TaCamera::SetNearPlaneDistance(c, 7.5f); },
         [](CTaCamera& c) { c.SetZNear(7.5f); },
         [](TaCamera* c) { return TaCamera::GetNearPlaneDistance(c) == 7.5f; }},
        {"far plane", [](TaCamera* c) { TaCamera::SetFarPlaneDistance(c, 250.0f); },
         [](CTaCamera& c) { c.SetZFar(250.0f); },
         [](TaCamera* c) { return TaCamera::GetFarPlaneDistance(c) == 250.0f; }},
        {"viewport", [](TaCamera* c) { TaCamera::SetViewport(c, 300.0f, 100.0f); },
         [](CTaCamera& c) { c.SetViewport(300.0f, 100.0f); },
         [](TaCamera* c) { return TaCamera::GetViewport(c) == CTaVector2(300.0f, 100.0f); }},
        {"up vector", [&](TaCamera* c) { TaCamera::SetUp(c, up); }, [&](CTaCamera& c) { c.SetUp(up); },
         [&](TaCamera* c) { return TaCamera::GetUp(c) == up; }},
        {"position", [](TaCamera* c) { TaCamera::SetPosition(c, CTaVector3(30.0f, -80.0f, 20.0f)); },
         [](CTaCamera& c) { c.SetRelativePosition(CTaVector3(30.0f, -80.0f, 20.0f), true); },
         [](TaCamera* c) { return TaCamera::GetPosition(c) == CTaVector3(30.0f, -80.0f, 20.0f); }},
        {"orthographic", [](TaCamera* c) { TaCamera::SetProjectionOrtho(c); },
         [](CTaCamera& c) { c.SetType(CTaCamera::EType(CTaCamera::EType::e_type_3d_ortho)); },
         [](TaCamera* c) { return TaCamera::IsProjectionOrtho(c); }},
        {"target", [](TaCamera* c) { TaCamera::SetTarget(c, CTaVector3(40.0f, 0.0f, 10.0f)); },
         [](CTaCamera& c) { c.SetTarget(CTaVector3(40.0f, 0.0f, 10.0f)); },
         [](TaCamera* c) { return TaCamera::GetTarget(c) == CTaVector3(40.0f, 0.0f, 10.0f); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<CTaCamera> viaApi = PlainCamera("api");
        std::unique_ptr<CTaCamera> byHand = PlainCamera("hand");
        const CTaMatrix44 viewProjectionBefore = viaApi->GetViewProjectionMatrix();
        c.ThroughApi(TaToHandle(viaApi.get()));
        c.ByHand(*byHand);
        byHand->Update();
        EXPECT_TRUE(c.Stored(TaToHandle(viaApi.get())));
        ExpectSameMatrices(*viaApi, *byHand);
        EXPECT_FALSE(viaApi->GetViewProjectionMatrix() == viewProjectionBefore);
    }
}

TEST(GameApiCamera, TheProjectionModeReadsBackAsOrthographicOnlyForTypeZero)
{
    std::unique_ptr<CTaCamera> camera = PlainCamera("c");
    TaCamera* handle = TaToHandle(camera.get());
    TaCamera::SetProjectionOrtho(handle);
    EXPECT_TRUE(TaCamera::IsProjectionOrtho(handle));
    EXPECT_EQ(int32_t(CTaCamera::EType::e_type_3d_ortho), int32_t(camera->GetType()));
    TaCamera::SetProjectionPerspective(handle);
    EXPECT_FALSE(TaCamera::IsProjectionOrtho(handle));
    EXPECT_EQ(int32_t(CTaCamera::EType::e_type_3d_perspective), int32_t(camera->GetType()));
    // The game type projects as perspective.
    camera->SetType(CTaCamera::EType(CTaCamera::EType::e_type_3d_game));
    EXPECT_FALSE(TaCamera::IsProjectionOrtho(handle));
}

// SetTarget moves the embedded target object only; the camera stays where it
// is and now looks at the new point (it projects to the viewport's centre).
TEST(GameApiCamera, SetTargetMovesOnlyTheTargetObject)
{
    std::unique_ptr<CTaCamera> camera = PlainCamera("c");
    TaCamera* handle = TaToHandle(camera.get());
    TaCamera::SetViewport(handle, 200.0f, 100.0f);
    const CTaVector3 position = TaCamera::GetPosition(handle);
    const CTaVector3 target(50.0f, 20.0f, 5.0f);
    TaCamera::SetTarget(handle, target);

    EXPECT_TRUE(TaCamera::GetPosition(handle) == position);
    EXPECT_EQ(&TaCamera::GetPosition(handle), &camera->GetRelativePosition());
    EXPECT_TRUE(TaCamera::GetTarget(handle) == target);
    TaObject* targetObject = TaCamera::GetTargetObject(handle);
    const CTaObject* targetMovable = camera->GetTargetAsMovable();
    EXPECT_EQ(static_cast<const void*>(targetObject), static_cast<const void*>(targetMovable));
    EXPECT_TRUE(TaObject::GetPosition(targetObject) == target);
    const CTaVector2 centre = TaCamera::Project(handle, target);
    EXPECT_NEAR(centre.x, 100.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 50.0f, 1e-3f);
}

// Project and Unproject are each other's inverse: the ray through the pixel
// a point projects to passes through the point.
TEST(GameApiCamera, ProjectAndUnprojectMeetAtThePoint)
{
    for (bool ortho : {false, true})
    {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        std::unique_ptr<CTaCamera> camera = PlainCamera("c");
        TaCamera* handle = TaToHandle(camera.get());
        if (ortho)
            TaCamera::SetProjectionOrtho(handle);
        const CTaVector3 point(12.0f, 30.0f, -7.0f);
        const CTaVector2 pixel = TaCamera::Project(handle, point);
        EXPECT_GT(pixel.x, 320.0f); // right of the centre
        EXPECT_GT(pixel.y, 240.0f); // below it (y runs downwards)
        const CTaRay3 ray = TaCamera::Unproject(handle, pixel);
        const CTaVector3 d = ray.GetDirection();
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.0f, 1e-4f);
        // The point's distance from the ray's line.
        const CTaVector3 o = ray.GetOrigin();
        const CTaVector3 v(point.x - o.x, point.y - o.y, point.z - o.z);
        const float along = v.x * d.x + v.y * d.y + v.z * d.z;
        const CTaVector3 off(v.x - along * d.x, v.y - along * d.y, v.z - along * d.z);
        EXPECT_GT(along, 0.0f);
        EXPECT_NEAR(std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z), 0.0f, 0.05f);
    }
}

class GameApiCameraPool : public ObjectsTest
{
protected:
    const CTaIdentifier m_pool{"level_a"};
};

// Create makes a camera the manager does not hold, even when the manager has
// a pool of that name, and Destroy deletes it whether such a pool exists or
// not (ASan sees a leak or a double delete); a camera of the manager is
// found, and destroyed only when the game made it.
TEST_F(GameApiCameraPool, CreateFindDestroyAndDuplicates)
{
    CTaCamera* loaded = Cameras()->CreateCamera(m_pool, CTaIdentifier("loaded"), CTaCamera::EType(),
                                                At(0, -100, 0), At(0, 0, 0), 1.0f, 1000.0f, 0.8f);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(TaToHandle(loaded), TaCamera::Find(m_pool, CTaIdentifier("loaded")));

    for (const char* poolName : {"level_a", "no_such_pool"})
    {
        const CTaIdentifier pool(poolName);
        for (bool free : {false, true})
        {
            SCOPED_TRACE(std::string(free ? "free" : "plain") + " camera in " + poolName);
            TaCamera* made = TaCamera::Create(pool, CTaIdentifier("made"), free);
            ASSERT_NE(nullptr, made);
            EXPECT_EQ(free, TaToEngine(made)->IsFree());
            EXPECT_TRUE(TaToEngine(made)->IsDestroyableFromSdk());
            EXPECT_EQ(pool, TaToEngine(made)->GetPoolIdentifier());
            EXPECT_EQ(nullptr, TaCamera::Find(pool, CTaIdentifier("made")));
            EXPECT_EQ(nullptr, TaCamera::Duplicates(made));
            TaCamera::SetCurrentCamera(made);
            TaCamera::Destroy(made);
            EXPECT_EQ(nullptr, Cameras()->GetCurrentCamera()); // it left the manager's slot
        }
    }
    EXPECT_EQ(TaToHandle(loaded), TaCamera::Find(m_pool, CTaIdentifier("loaded")));

    // Loaded with the level: left alone.
    TaCamera::Destroy(TaToHandle(loaded));
    EXPECT_EQ(TaToHandle(loaded), TaCamera::Find(m_pool, CTaIdentifier("loaded")));
    // Marked as the game's: its manager takes it out and deletes it.
    loaded->SetDestroyableFromSdk(true);
    TaCamera::Destroy(TaToHandle(loaded));
    EXPECT_EQ(nullptr, TaCamera::Find(m_pool, CTaIdentifier("loaded")));
    TaCamera::Destroy(nullptr);
}

// A camera that counts its deletions.
class CCountedCamera : public CTaCamera
{
public:
    CCountedCamera(const CTaIdentifier& pool, int* deleted)
        : CTaCamera(pool, CTaIdentifier("counted"), false), m_pDeleted(deleted)
    {
    }
    ~CCountedCamera() override { ++*m_pDeleted; }

private:
    int* m_pDeleted;
};

// A game's camera in no pool (as Create leaves it) is deleted once by
// Destroy, whether or not the manager has a pool of its pool's name.
TEST_F(GameApiCameraPool, DestroyDeletesAGamesCameraInNoPoolOnce)
{
    ASSERT_NE(nullptr, Cameras()->CreateCamera(m_pool, CTaIdentifier("loaded"), CTaCamera::EType(), At(0, -100, 0),
                                               At(0, 0, 0), 1.0f, 1000.0f, 0.8f));
    for (const char* poolName : {"level_a", "no_such_pool"})
    {
        SCOPED_TRACE(poolName);
        int deleted = 0;
        CCountedCamera* camera = new CCountedCamera(CTaIdentifier(poolName), &deleted);
        camera->SetDestroyableFromSdk(true);
        TaCamera::Destroy(TaToHandle(static_cast<CTaCamera*>(camera)));
        EXPECT_EQ(1, deleted);
    }
}

TEST_F(GameApiCameraPool, SetCurrentCameraIsTheManagersCurrentCamera)
{
    std::unique_ptr<CTaCamera> camera = PlainCamera("c");
    TaCamera::SetCurrentCamera(TaToHandle(camera.get()));
    EXPECT_EQ(camera.get(), Cameras()->GetCurrentCamera());
    TaCamera::SetCurrentCamera(nullptr);
    EXPECT_EQ(nullptr, Cameras()->GetCurrentCamera());
}

// --- the display window ----------------------------------------------------------------

TEST(GameApiDisplay, TheWindowsSizeFlagAndHandleAndTheFixedAnswers)
{
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    const unsigned width = window->GetWidth();
    const unsigned height = window->GetHeight();
    const bool fullscreen = window->IsFullscreen();
    const TaWindowHandle handle = window->m_hWindow;

    window->SetWidth(321);
    window->SetHeight(123);
    EXPECT_EQ(321u, TaDisplay::GetWidth());
    EXPECT_EQ(123u, TaDisplay::GetHeight());
    TaDisplay::SetFullScreen();
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_TRUE(TaDisplay::IsFullScreen());
    EXPECT_EQ(321u, TaDisplay::GetWidth()); // the flag alone
    TaDisplay::SetFullScreen(false);
    EXPECT_FALSE(TaDisplay::IsFullScreen());
    window->m_hWindow = 0;
    EXPECT_EQ(0u, TaDisplay::GetHWND()); // headless: no window
    window->m_hWindow = 0x2a00007;
    EXPECT_EQ(0x2a00007u, TaDisplay::GetHWND());
    EXPECT_EQ(-1, TaDisplay::GetDPI());
    EXPECT_EQ(0, TaDisplay::GetOrientation());

    window->SetWidth(width);
    window->SetHeight(height);
    window->SetFullscreen(fullscreen);
    window->m_hWindow = handle;
}

// --- the global settings ---------------------------------------------------------------

// Each pair writes and reads the singleton's own member.
TEST(GameApiGlobalSettings, EachFunctionWritesAndReadsTheSettingsMember)
{
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    const bool fog = settings->IsVerticalFogEnabled();
    const CTaRGBA<float> fogColour = settings->GetVerticalFogColor();
    const float fogStart = settings->GetVerticalFogStart();
    const float fogEnd = settings->GetVerticalFogEnd();
    const CTaVector3 lightVector = settings->GetDirectionalLightVector();
    const CTaRGBA<float> lightColour = settings->GetDirectionalLightColor();
    const CTaRGBA<float> ambient = settings->GetAmbientColor();

    TaGlobalSettings::EnableVerticalFog();
    EXPECT_TRUE(settings->IsVerticalFogEnabled());
    TaGlobalSettings::DisableVerticalFog();
    EXPECT_FALSE(settings->IsVerticalFogEnabled());
    const CTaRGBA<float> red(1.0f, 0.0f, 0.0f, 0.5f);
    const CTaRGBA<float> green(0.0f, 1.0f, 0.0f, 1.0f);
    const CTaRGBA<float> blue(0.0f, 0.0f, 1.0f, 0.25f);
    TaGlobalSettings::SetVerticalFogColor(red);
    TaGlobalSettings::SetVerticalFogStart(-12.5f);
    TaGlobalSettings::SetVerticalFogEnd(40.0f);
    TaGlobalSettings::SetDirectionalLightVector(CTaVector3(0.0f, 0.6f, -0.8f));
    TaGlobalSettings::SetDirectionalLightColor(green);
    TaGlobalSettings::SetAmbientLightColor(blue);
    EXPECT_TRUE(settings->GetVerticalFogColor() == red);
    EXPECT_EQ(-12.5f, settings->GetVerticalFogStart());
    EXPECT_EQ(40.0f, settings->GetVerticalFogEnd());
    EXPECT_TRUE(settings->GetDirectionalLightVector() == CTaVector3(0.0f, 0.6f, -0.8f));
    EXPECT_TRUE(settings->GetDirectionalLightColor() == green);
    EXPECT_TRUE(settings->GetAmbientColor() == blue);
    EXPECT_EQ(&settings->GetVerticalFogColor(), &TaGlobalSettings::GetVerticalFogColor());
    EXPECT_EQ(-12.5f, TaGlobalSettings::GetVerticalFogStart());
    EXPECT_EQ(40.0f, TaGlobalSettings::GetVerticalFogEnd());
    EXPECT_EQ(&settings->GetDirectionalLightVector(), &TaGlobalSettings::GetDirectionalLightVector());
    EXPECT_EQ(&settings->GetDirectionalLightColor(), &TaGlobalSettings::GetDirectionalLightColor());
    EXPECT_EQ(&settings->GetAmbientColor(), &TaGlobalSettings::GetAmbientLightColor());

    settings->SetVerticalFogEnabled(fog);
    settings->SetVerticalFogColor(fogColour);
    settings->SetVerticalFogStart(fogStart);
    settings->SetVerticalFogEnd(fogEnd);
    settings->SetDirectionalLightVector(lightVector);
    settings->SetDirectionalLightColor(lightColour);
    settings->SetAmbientColor(ambient);
}

// --- the GUI ---------------------------------------------------------------------------

class CCounter : public CTaGUIInterface
{
public:
    void Pressed(CTaArray<void*>) { ++Count; }
    int Count = 0;
};

class GameApiGUI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Manager()->Initialize();
        m_pMenu = Manager()->CreateGroup("menu", 0.0f, 0.0f, nullptr);
        ASSERT_NE(nullptr, m_pMenu);
    }
    void TearDown() override { Manager()->Release(); }
    static CTaGUIControlManager* Manager() { return CTaGUIControlManager::GetInstance(); }
    void Press() { m_pMenu->FireSlot(CTaGUIControl::e_signal_pressed, CTaArray<void*>()); }

    CTaGUIControl* m_pMenu = nullptr;
    CCounter m_counter;
    CTaGUIFunctor m_functor{&m_counter, static_cast<CTaGUIFunctor::TMethod>(&CCounter::Pressed)};
};

TEST_F(GameApiGUI, ConnectRegistersTheFunctorOnTheNamedControl)
{
    EXPECT_EQ(int32_t(CTaGUIControl::e_signal_pressed), int32_t(TaGUI::e_signal_pressed));
    TaGUI::Connect("menu", TaGUI::e_signal_pressed, &m_functor);
    Press();
    EXPECT_EQ(1, m_counter.Count);
    // Names match exactly.
    TaGUI::Connect("Menu", TaGUI::e_signal_pressed, &m_functor);
    Press();
    EXPECT_EQ(2, m_counter.Count);
    EXPECT_TRUE(TaGUI::Load("menus.gui"));
}

// An unknown name: one GUI warning (category 64) naming it as given, and no
// control gets the functor.
TEST_F(GameApiGUI, ConnectWithAnUnknownNameWarnsAndRegistersNothing)
{
    const uint32_t typeMask = TaLogGetTypeMask();
    const uint32_t levelMask = TaLogGetLevelMask();
    TaLogSetLevelMask(TA_LOG_WARNING);
    struct SCase
    {
        const char* Name;
        uint32_t TypeMask;
        size_t Lines;
    };
    const SCase cases[] = {
        {"x", TA_LOG_TYPE_GUI, 1},
        {"x", 0xFFFFFFFFu & ~uint32_t(TA_LOG_TYPE_GUI), 0}, // not logged outside the GUI category
        {"%s %n", TA_LOG_TYPE_GUI, 1},                       // a name is text, never a format
        {"", TA_LOG_TYPE_GUI, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TaLogSetTypeMask(c.TypeMask);
        ta_test_support::LogCatcher log;
        TaGUI::Connect(c.Name, TaGUI::e_signal_pressed, &m_functor);
        const std::vector<std::string> expected(
            c.Lines, std::string("[WARNING] The Control with name=\"") + c.Name + "\" does not exist");
        EXPECT_EQ(expected, log.Lines());
    }
    TaLogSetTypeMask(typeMask);
    TaLogSetLevelMask(levelMask);
    Press();
    EXPECT_EQ(0, m_counter.Count);
}

} // namespace ta_game_api_camera_display_test
