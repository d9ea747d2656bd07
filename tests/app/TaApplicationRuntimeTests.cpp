// The game's application on the recording device: its hooks as a table (the
// time steps, the deactivation's keep flags, the event getter, the save,
// load and user notices), the default cameras its start-up makes, the
// language the game API reports for a locale, and the input driver that a
// game updates every frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/TaApplicationRuntime.h"
#include "app/TaLoadingScreen.h"
#include "app/TaPluginManager.h"
#include "app/TaUser.h"
#include "app/api/TaApplication.h"
#include "core/TaReflectionInformation.h"
#include "core/TaTimer.h"
#include "interaction/TaInputDriver.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "platform/input/TaInputBackendScripted.h"
#include "platform/window/TaWindowMessages.h"
#include "render/TaDisplayWindow.h"
#include "render/TaRenderBackEnd.h"
#include "scene/TaGlobalSettings.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

namespace ta_application_runtime_tests
{
namespace fs = std::filesystem;

constexpr uint32_t kScanA = 0x10;

// A counter the test sets; the timer reads it when the frame updates it.
class CSteppedClock : public ITaTimerClock
{
public:
    int64_t GetCounter() const override { return m_now; }
    int64_t GetFrequency() const override { return 1000; }
    int64_t m_now = 0;
};

// What the hooks saw.
struct SCalls
{
    std::vector<std::string> names;
    std::vector<float> preUpdate, postUpdate;
    std::vector<int> results;
    std::vector<TaUser*> users;
    bool keepActive = false;
    bool keepInput = false;
    bool getterAnswer = true;
};
SCalls g_calls;

void Reset() { g_calls = SCalls(); }

void SetEveryHook()
{
    TaApplication::SetOnPreInitialize([] { g_calls.names.push_back("pre-initialize"); });
    TaApplication::SetOnPostInitialize([] { g_calls.names.push_back("post-initialize"); });
    TaApplication::SetOnPreUpdate([](float dt) { g_calls.preUpdate.push_back(dt); });
    TaApplication::SetOnPostUpdate([](float dt) { g_calls.postUpdate.push_back(dt); });
    TaApplication::SetOnPreRelease([] { g_calls.names.push_back("pre-release"); });
    TaApplication::SetOnPostRelease([] { g_calls.names.push_back("post-release"); });
    TaApplication::SetOnActivate([] { g_calls.names.push_back("activate"); });
    TaApplication::SetOnDeactivate([](bool& keepActive, bool& keepInput) {
        g_calls.names.push_back(keepActive || keepInput ? "deactivate with flags set" : "deactivate");
        keepActive = g_calls.keepActive;
        keepInput = g_calls.keepInput;
    });
    TaApplication::SetOnSaveResult([](int result) {
        g_calls.names.push_back("save");
        g_calls.results.push_back(result);
    });
    TaApplication::SetOnLoadResult([](int result) {
        g_calls.names.push_back("load");
        g_calls.results.push_back(result);
    });
    TaApplication::SetEventReflectionInformationGetter(
        [](const CTaIdentifier&, CTaArray<CTaReflectionInformation>& information) {
            information.Add(CTaReflectionInformation());
            return g_calls.getterAnswer;
        });
    CTaApplicationRuntime::SetLoginCallback([](TaUser* user) {
        g_calls.names.push_back("login");
        g_calls.users.push_back(user);
    });
    CTaApplicationRuntime::SetLogoutCallback([](TaUser* user) {
        g_calls.names.push_back("logout");
        g_calls.users.push_back(user);
    });
    CTaApplicationRuntime::SetUserChangedCallback([](TaUser* user) {
        g_calls.names.push_back("user changed");
        g_calls.users.push_back(user);
    });
}

void ClearEveryHook()
{
    TaApplication::SetOnPreInitialize(nullptr);
    TaApplication::SetOnPostInitialize(nullptr);
    TaApplication::SetOnPreUpdate(nullptr);
    TaApplication::SetOnPostUpdate(nullptr);
    TaApplication::SetOnPreRelease(nullptr);
    TaApplication::SetOnPostRelease(nullptr);
    TaApplication::SetOnActivate(nullptr);
    TaApplication::SetOnDeactivate(nullptr);
    TaApplication::SetOnSaveResult(nullptr);
    TaApplication::SetOnLoadResult(nullptr);
    TaApplication::SetEventReflectionInformationGetter(nullptr);
    CTaApplicationRuntime::SetLoginCallback(nullptr);
    CTaApplicationRuntime::SetLogoutCallback(nullptr);
    CTaApplicationRuntime::SetUserChangedCallback(nullptr);
}

class ApplicationRuntime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TaRenderSetBackEnd(TA_RENDER_BACKEND_RECORDING);
        TaWindowClearMessages();
        m_root = ta_test_support::UniqueTestFolder("ta_application_runtime_");
        fs::create_directories(m_root);
        CTaInputDriver::GetInstance()->SetBackend(&m_backend);
        // The input driver outlives the tests: no key held and no pause
        // carries from one test to the next.
        CTaInputDriver::GetInstance()->Clear();
        CTaInputDriver::GetInstance()->Resume();
        Reset();
    }
    void TearDown() override
    {
        if (m_application)
        {
            if (m_application->GetStatus() != CTaApplication::e_status_none)
                m_application->Release();
            ForgetCameras();
            m_application.reset();
        }
        ClearEveryHook();
        CTaTimer::GetInstance()->SetClock(nullptr);
        CTaInputDriver::GetInstance()->SetBackend(nullptr);
        CTaInputDriver::GetInstance()->Clear();
        CTaInputDriver::GetInstance()->Resume();
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        settings->Reset();
        settings->CancelQuit();
        settings->SetResourcePath("");
        settings->SetDisplayOptions(CTaDisplayOptions());
        CTaPluginManager::GetInstance()->Release();
        TaWindowClearMessages();
        TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL);
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // The game's application, as TaMain makes it (the resource path is the
    // test's folder) and as g_pApplication points to it.
    CTaApplicationRuntime& Make()
    {
        CTaDisplayOptions options;
        options.m_bScene3D = false;
        options.m_iWidth = 1280;
        options.m_iHeight = 720;
        m_application = std::make_unique<CTaApplicationRuntime>(
            "Talvo Runtime", "Generic\\", TTaString<char>((m_root.string() + "/").c_str()), options);
        g_pApplication = m_application.get();
        return *m_application;
    }

    // The cameras the start-up made belong to nobody: the test frees them,
    // after no manager points at them any more.
    void ForgetCameras()
    {
        std::vector<CTaCamera*> cameras = {m_application->GetCamera2D(), m_application->GetCameraGUI(),
                                           m_application->GetCamera3D()};
        m_application->SetCamera2D(nullptr);
        m_application->SetCameraGUI(nullptr);
        m_application->SetCamera3D(nullptr);
        for (CTaCamera* camera : cameras)
            delete camera;
    }

    fs::path m_root;
    CTaInputBackendScripted m_backend;
    std::unique_ptr<CTaApplicationRuntime> m_application;
};

// The update hooks get the raw frame time, the managers the smoothed one:
// on an uneven clock the two differ.
TEST_F(ApplicationRuntime, TheUpdateHooksGetTheRawFrameTimeTheManagersTheSmoothedOne)
{
    CTaApplicationRuntime& application = Make();
    SetEveryHook();
    CSteppedClock clock;
    CTaTimer* timer = CTaTimer::GetInstance();
    timer->SetClock(&clock);
    application.Initialize();
    application.OnActivate();
    const int64_t frames[] = {10, 25, 75, 80};
    for (int64_t step : frames)
    {
        SCOPED_TRACE(step);
        clock.m_now += step;
        const float phase = CTaGlobalSettings::GetInstance()->GetWindPhase();
        g_calls.preUpdate.clear();
        g_calls.postUpdate.clear();
        application.Tick();
        ASSERT_EQ(1u, g_calls.preUpdate.size());
        ASSERT_EQ(1u, g_calls.postUpdate.size());
        EXPECT_FLOAT_EQ(timer->GetDelta() * 0.001f, g_calls.preUpdate[0]);
        EXPECT_FLOAT_EQ(timer->GetDelta() * 0.001f, g_calls.postUpdate[0]);
        EXPECT_FLOAT_EQ(float(step) * 0.001f, g_calls.preUpdate[0]);
        EXPECT_FLOAT_EQ(phase + timer->GetSmoothDelta() * 0.001f, CTaGlobalSettings::GetInstance()->GetWindPhase());
        EXPECT_NE(timer->GetDelta(), timer->GetSmoothDelta());
    }
}

// The deactivation: the hook's flags decide whether the game keeps running
// and reading input; the timer is paused in every case.
TEST_F(ApplicationRuntime, TheDeactivateHookKeepsTheGameActiveOrItsInputAsItSays)
{
    CTaApplicationRuntime& application = Make();
    const struct
    {
        bool hook, keepActive, keepInput;
        bool active, inputPaused;
    } cases[] = {
        {false, false, false, false, true}, // no hook
        {true, false, false, false, true},  {true, false, true, false, true},
        {true, true, false, true, true},    {true, true, true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "hook " << c.hook << " keep active " << c.keepActive << " keep input "
                                        << c.keepInput);
        Reset();
        ClearEveryHook();
        if (c.hook)
            SetEveryHook();
        g_calls.keepActive = c.keepActive;
        g_calls.keepInput = c.keepInput;
        application.OnActivate();
        EXPECT_TRUE(application.IsActive());
        EXPECT_FALSE(CTaTimer::GetInstance()->IsPaused());
        EXPECT_FALSE(CTaInputDriver::GetInstance()->IsPaused());
        application.OnDeactivate();
        EXPECT_EQ(c.active, application.IsActive());
        EXPECT_EQ(c.inputPaused, CTaInputDriver::GetInstance()->IsPaused());
        EXPECT_TRUE(CTaTimer::GetInstance()->IsPaused());
        // The hook is called with both flags false, after the activate hook.
        const std::vector<std::string> expected =
            c.hook ? std::vector<std::string>{"activate", "deactivate"} : std::vector<std::string>{};
        EXPECT_EQ(expected, g_calls.names);
    }
    CTaTimer::GetInstance()->Resume();
}

// The other notices reach their hooks with their arguments; without hooks
// nothing happens, and the event getter's answer is false.
TEST_F(ApplicationRuntime, TheNoticesReachTheirHooksWithTheirArguments)
{
    CTaApplicationRuntime& application = Make();
    CTaUser user;
    CTaArray<CTaReflectionInformation> information;
    const struct
    {
        bool hooks;
        bool answer;
    } cases[] = {{false, true}, {true, true}, {true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "hooks " << c.hooks << " answer " << c.answer);
        Reset();
        ClearEveryHook();
        if (c.hooks)
            SetEveryHook();
        g_calls.getterAnswer = c.answer;
        information.SetCount(0);
        application.OnSaveResult(7);
        application.OnLoadResult(-3);
        application.OnLogin(user);
        application.OnUserChanged(user);
        application.OnLogout(user);
        // Through the save listener's table, as the user manager calls it.
        static_cast<CTaGameSaveListener&>(application).OnSaveResult(11);
        const bool answer = application.GetEventReflectionInformation(CTaIdentifier("event"), information);
        if (!c.hooks)
        {
            EXPECT_FALSE(answer);
            EXPECT_EQ(0, information.GetCount());
            EXPECT_TRUE(g_calls.names.empty());
            continue;
        }
        EXPECT_EQ(c.answer, answer);
        EXPECT_EQ(1, information.GetCount());
        EXPECT_EQ((std::vector<std::string>{"save", "load", "login", "user changed", "logout", "save"}),
                  g_calls.names);
        EXPECT_EQ((std::vector<int>{7, -3, 11}), g_calls.results);
        TaUser* handle = reinterpret_cast<TaUser*>(&user);
        EXPECT_EQ((std::vector<TaUser*>{handle, handle, handle}), g_calls.users);
    }
}

// The start-up's cameras: 2D and GUI looking down z from 1000 at the origin
// over the whole display, orthographic; the 3D one as a camera starts. Each
// start-up makes new ones.
TEST_F(ApplicationRuntime, TheStartUpMakesTheDefaultCamerasOnEveryCall)
{
    CTaApplicationRuntime& application = Make();
    SetEveryHook();
    ta_test_support::LogCatcher log;
    application.Initialize();
    // The user manager's start adds the local profile, which logs in.
    EXPECT_EQ((std::vector<std::string>{"pre-initialize", "login", "post-initialize"}), g_calls.names);
    CTaCamera* camera2D = application.GetCamera2D();
    CTaCamera* cameraGUI = application.GetCameraGUI();
    CTaCamera* camera3D = application.GetCamera3D();
    ASSERT_NE(nullptr, camera2D);
    ASSERT_NE(nullptr, cameraGUI);
    ASSERT_NE(nullptr, camera3D);
    const CTaCamera fresh(CTaIdentifier("global"), CTaIdentifier("fresh"), false);
    const struct
    {
        CTaCamera* camera;
        const char* name;
        bool flat;
    } cases[] = {{camera2D, "camera_default_2d", true},
                 {cameraGUI, "camera_default_gui", true},
                 {camera3D, "camera_default_3d", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CTaIdentifier(c.name), c.camera->GetIdentifier());
        EXPECT_EQ(CTaIdentifier("global"), c.camera->GetPoolIdentifier());
        EXPECT_FALSE(c.camera->IsFree());
        if (c.flat)
        {
            EXPECT_EQ(CTaVector3(0.0f, 0.0f, 1000.0f), c.camera->GetRelativePosition());
            EXPECT_EQ(CTaVector3(0.0f, 0.0f, 0.0f), c.camera->GetTarget());
            EXPECT_EQ(CTaVector2(1280.0f, 720.0f), c.camera->GetViewport());
            EXPECT_EQ(int32_t(CTaCamera::EType::e_type_3d_ortho), int32_t(c.camera->GetType()));
        }
        else
        {
            EXPECT_EQ(fresh.GetRelativePosition(), c.camera->GetRelativePosition());
            EXPECT_EQ(fresh.GetTarget(), c.camera->GetTarget());
            EXPECT_EQ(fresh.GetViewport(), c.camera->GetViewport());
            EXPECT_EQ(int32_t(fresh.GetType()), int32_t(c.camera->GetType()));
        }
    }
    // The 2D camera is the camera manager's game 2D camera; the 3D one its
    // current and game perspective camera. None joined a pool.
    CTaCameraManager* cameras = CTaCameraManager::GetInstance();
    EXPECT_EQ(camera2D, cameras->GetGame2dCamera());
    EXPECT_EQ(camera3D, cameras->GetCurrentCamera());
    EXPECT_EQ(camera3D, cameras->GetGamePerspectiveCamera());
    EXPECT_EQ(nullptr, cameras->FindObject(CTaIdentifier("global"), CTaIdentifier("camera_default_2d")));

    // The runtime's lines follow the user manager's, each after a separator.
    const std::vector<std::string> lines = {"Preload Shaders", "Initializing System Error handler",
                                            "Initializing Loading Screen", "Initializing profile manager",
                                            "Initializing storage manager"};
    size_t at = 0;
    for (size_t i = 0; i < log.Lines().size() && at < lines.size(); ++i)
    {
        if (log.Lines()[i].size() > 10 && log.Lines()[i].substr(10) == lines[at])
        {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(std::string(80, '-'), log.Lines()[i - 1].substr(10));
            ++at;
        }
    }
    EXPECT_EQ(lines.size(), at);

    // The loading screen's description: no texture of it is there.
    const CTaLoadingScreenDescription& loading = CTaLoadingScreen::GetInstance()->GetDescription();
    EXPECT_EQ(nullptr, loading.m_pLogo);
    EXPECT_EQ(15, loading.m_iFrameCount);
    EXPECT_EQ(1, loading.m_iRendersPerFrame);
    EXPECT_EQ(0.5f, loading.m_fFadeInTime);
    EXPECT_EQ(0.25f, loading.m_fFadeOutTime);
    EXPECT_EQ(8.0f, loading.m_fTipTime);
    EXPECT_EQ(240, CTaLoadingScreen::GetInstance()->GetTipTimeInRenders());

    // Another call makes three new cameras.
    application.OnPostInitialize();
    EXPECT_NE(camera2D, application.GetCamera2D());
    EXPECT_NE(cameraGUI, application.GetCameraGUI());
    EXPECT_NE(camera3D, application.GetCamera3D());
    delete camera2D;
    delete cameraGUI;
    delete camera3D;
}

// The language the game API reports for the user's locale.
TEST_F(ApplicationRuntime, TheCurrentLanguageFollowsTheLocale)
{
    const char* const variables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, bool>> saved;
    for (const char* variable : variables)
    {
        const char* value = std::getenv(variable);
        saved.emplace_back(value ? value : "", value != nullptr);
    }
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    const struct
    {
        const char* lang;
        TaApplication::ELanguage language;
    } cases[] = {{"fr_FR.UTF-8", TaApplication::e_language_french}, {"it_IT", TaApplication::e_language_italian},
                 {"de_DE", TaApplication::e_language_german},       {"es_ES", TaApplication::e_language_spanish},
                 {"pt_BR", TaApplication::e_language_english},      {"C", TaApplication::e_language_english},
                 {"en_GB.UTF-8", TaApplication::e_language_english}};
    const int expected[] = {1, 2, 3, 4, 0, 0, 0};
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].lang);
        setenv("LANG", cases[i].lang, 1);
        settings->SetCurrentLanguage(CTaGlobalSettings::RetrievePlatformLanguage());
        EXPECT_EQ(cases[i].language, TaApplication::GetCurrentLanguage());
        EXPECT_EQ(expected[i], int(TaApplication::GetCurrentLanguage()));
    }
    for (size_t i = 0; i < std::size(variables); ++i)
    {
        if (saved[i].second)
            setenv(variables[i], saved[i].first.c_str(), 1);
        else
            unsetenv(variables[i]);
    }
    settings->SetCurrentLanguage(e_language_english);
}

// A game reads its input without play mode: its frame updates the input
// driver every time (the editor's only while the plugins play).
TEST_F(ApplicationRuntime, AGameUpdatesTheInputDriverEveryFrame)
{
    CTaApplicationRuntime& application = Make();
    CSteppedClock clock;
    CTaTimer::GetInstance()->SetClock(&clock);
    application.Initialize();
    application.OnActivate();
    ASSERT_FALSE(CTaPluginManager::GetInstance()->IsPlaying());
    CTaInputDriver* driver = CTaInputDriver::GetInstance();
    CTaInputDevice* keyboard = driver->GetDevice(TA_INPUT_DEVICE_KEYBOARD);
    ASSERT_NE(nullptr, keyboard);
    m_backend.SetKey(kScanA, true);
    // Two frames with the key held: an updated driver has moved the key into
    // its previous state.
    for (int frame = 0; frame < 2; ++frame)
    {
        clock.m_now += 16;
        application.Tick();
    }
    EXPECT_EQ(1.0f, driver->GetDevicePreviousState(keyboard, 20));
    // The key let go, so that the driver's states are clear again.
    m_backend.SetKey(kScanA, false);
    for (int frame = 0; frame < 2; ++frame)
    {
        clock.m_now += 16;
        application.Tick();
    }
    EXPECT_EQ(0.0f, driver->GetDevicePreviousState(keyboard, 20));
}

// The game API's application functions reach the application of
// g_pApplication and the plugin manager.
TEST_F(ApplicationRuntime, TheGameApiReachesTheApplicationAndThePlugins)
{
    CTaApplicationRuntime& application = Make();
    application.OnActivate();
    TaApplication::Suspend();
    EXPECT_FALSE(application.IsActive());
    EXPECT_TRUE(CTaTimer::GetInstance()->IsPaused());
    CTaTimer::GetInstance()->Resume();
    EXPECT_EQ(TTaString<char>(), TaApplication::GetCacheDir());

    CTaPlugin plugin(CTaIdentifier("game_logic"));
    TaApplication::RegisterPlugin(&plugin);
    EXPECT_EQ(&plugin, TaApplication::FindPlugin(CTaIdentifier("game_logic")));
    TaApplication::UnRegisterPlugin(&plugin);
    EXPECT_EQ(nullptr, TaApplication::FindPlugin(CTaIdentifier("game_logic")));

    EXPECT_FALSE(CTaGlobalSettings::GetInstance()->ShouldQuit());
    TaApplication::RequestQuit();
    EXPECT_TRUE(CTaGlobalSettings::GetInstance()->ShouldQuit());
}

} // namespace ta_application_runtime_tests
