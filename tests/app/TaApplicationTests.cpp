// The application's orders and its frame on the recording device, with a
// project folder that holds only the input settings: the log of the start-up,
// the shut-down and the reload (after the clock and the level tag), what a
// reload keeps, the frame's update steps and their time step, pause, the
// main loop over scripted messages, and a logged-in user across a reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/TaApplication.h"
#include "app/TaPluginManager.h"
#include "app/TaUser.h"
#include "app/TaUserManager.h"
#include "core/TaTimer.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "interaction/TaInput.h"
#include "interaction/TaInputAction.h"
#include "interaction/TaInputDriver.h"
#include "interaction/TaGUIControlManager.h"
#include "interaction/TaInputManager.h"
#include "interaction/gui/TaGUIControl.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "platform/input/TaInputBackendScripted.h"
#include "platform/window/TaWindowMessages.h"
#include "render/TaAnimatedTexture.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaTexture.h"
#include "render/TaVideoDriver.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "support/TaLogCatcher.h"
#include "support/TaManualClock.h"
#include "support/TaTestSupport.h"

namespace ta_application_tests
{
namespace fs = std::filesystem;

// The code handed to the scripted backend's SetKey. The tests expect it to arrive as the control
// that WriteInputs calls "a" and as index 20 of the keyboard's state in the driver.
constexpr uint32_t kScanA = 0x10;

// The hooks log their names, so that they show in the orders.
class CTestHost : public CTaApplication
{
public:
    // The title is fixed because the reload test compares the window's title with this same text.
    CTestHost(const TTaString<char>& resourcePath, const CTaDisplayOptions& options)
        : CTaApplication("test host", "Generic", resourcePath, options)
    {
    }
    void OnPreInitialize() override { Hook("OnPreInitialize"); }
    void OnPostInitialize() override { Hook("OnPostInitialize"); }
    // The two counters are how tests see whether a frame updated and whether it drew: with the
    // quit flag set, a tick must raise m_renders but not m_updates.
    void OnPreUpdate() override { ++m_updates; }
    void OnPostUpdate() override {}
    void OnPreRender() override { ++m_renders; }
    void OnPostRender() override {}
    void OnPreRelease() override { Hook("OnPreRelease"); }
    void OnPostRelease() override { Hook("OnPostRelease"); }
    void OnBeginLoading() override {}
    void OnFinishLoading() override {}

    int m_updates = 0;
    int m_renders = 0;

private:
    // The text must stay equal to the "hook ..." entries of the two step tables, because
    // OrderLines keeps a line only on an exact match.
    static void Hook(const char* name) { TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "hook %s", name); }
};

// The dashes count as a log line of their own in the comparisons, so a section that loses its
// separator, or gains one, makes the order tests fail.
const std::string kSeparator(80, '-');

// "D" marks a line that opens a section (80 dashes before it).
typedef std::vector<std::string> Lines;
// Keyed by step number. A step without an entry logs nothing, and Join passes over it.
typedef std::map<int, Lines> StepLines;

Lines D(const std::string& line) { return {kSeparator, line}; }

// The lines of each start-up step that logs.
StepLines StartupLines()
{
    // Steps 1 to 4, 6, 11, 12, 19 to 21, 47 and 49 have no entry because they log nothing. Step 23
    // is a single step with seventeen plain lines and no separators; the reload test rewrites its
    // entries 0, 15 and 16 by index, so adding or moving a line there shifts those indices.
    StepLines steps = {
        {5, D("Initializing worker thread for 0 threads")},
        {7, {"hook OnPreInitialize"}},
        {8, D("Initializing debugger")},
        {9, D("Initializing managers")},
        {10, D("Initializing sound manager")},
        {13, D("Initializing display window")},
        {14, D("Initializing video driver")},
        {15, D("Initializing display driver")},
        {16, D("Initializing profiler")},
        {17, D("Initializing input driver")},
        {18, D("Initializing string table")},
        {22, D("Initializing layer manager")},
        {23,
         {"Initializing point manager", "Initializing dummy AABB2 manager", "Initializing dummy AABB3 manager",
          "Initializing dummy circle manager", "Initializing dummy sphere manager", "Initializing entity2 manager",
          "Initializing ruler manager", "Initializing spline2 manager", "Initializing text zone manager",
          "Initializing entity3 manager", "Initializing camera manager", "Initializing animation manager",
          "Initializing collision segment manager", "Initializing collision shape manager",
          "Initializing collision character controller manager", "Initializing light manager",
          "Initializing prefab manager"}},
        {24, D("Initializing sprite manager")},
        {25, D("Initializing material manager")},
        {26, D("Initializing submesh manager")},
        {27, D("Initializing mesh manager")},
        {28, D("Initializing Skeleton animation manager")},
        {29, D("Initializing shape manager")},
        {30, D("Initializing particle system manager")},
        {31, D("Initializing collision manager")},
        {32, D("Initializing navigation mesh manager")},
        {33, D("Initializing pathfinder")},
        {34, D("Initializing path")},
        {35, D("Initializing Group")},
        {36, D("Initializing meta animation manager")},
        {37, D("Initializing animation resources manager")},
        {38, D("Initializing animation layout resources manager")},
        {39, D("Initializing billboard manager")},
        {40, D("Initializing level manager")},
        {41, D("Initializing prefab manager")},
        {42, D("Initializing dialog manager")},
        {43, D("Initializing GUI control manager")},
        {44, D("Initializing primitive manager")},
        {45, D("Initializing default render graph")},
        {46, D("Initializing user manager")},
        {48, {"hook OnPostInitialize"}},
    };
    return steps;
}

StepLines ReleaseLines()
{
    // All of the steps 1 to 53 log here. Some texts occur in two steps, such as the billboard
    // manager in 12 and 44, the prefab manager in 11 and 24 and the entity3 manager in 34 and 36,
    // so a text alone does not identify its step. Steps 31, 32 and 34 have no separator.
    StepLines steps = {
        {1, {"hook OnPreRelease"}},
        {2, D("Releasing plugin manager")},
        {3, D("Releasing managers")},
        {4, D("Shutting down resource manager manager")},
        {5, D("Releasing user manager")},
        {6, D("Releasing default render graph")},
        {7, D("Releasing primitive manager")},
        {8, D("Releasing dialog manager")},
        {9, D("Releasing GUI control manager")},
        {10, D("Releasing level manager")},
        {11, D("Releasing prefab manager")},
        {12, D("Releasing billboard manager")},
        {13, D("Releasing layer manager")},
        {14, D("Releasing collision manager")},
        {15, D("Releasing particle system manager")},
        {16, D("Releasing Skeleton animation manager")},
        {17, D("Releasing mesh manager")},
        {18, D("Releasing submesh manager")},
        {19, D("Releasing sound manager")},
        {20, D("Releasing material manager")},
        {21, D("Releasing font manager")},
        {22, D("Releasing texture manager")},
        {23, D("Releasing light manager")},
        {24, D("Releasing prefab manager")},
        {25, D("Releasing navmeshfile manager")},
        {26, D("Releasing special effect manager")},
        {27, D("Releasing sprite manager")},
        {28, D("Releasing spline2 manager")},
        {29, D("Releasing ruler manager")},
        {30, D("Releasing collision character controller manager")},
        {31, {"Releasing collision shape manager"}},
        {32, {"Releasing collision segment manager"}},
        {33, D("Releasing path")},
        {34,
         {"Releasing animation manager", "Releasing camera manager", "Releasing entity3 manager",
          "Releasing text zone manager", "Releasing dummy sphere manager", "Releasing dummy circle manager",
          "Releasing dummy AABB3 manager", "Releasing dummy AABB2 manager", "Release point manager"}},
        {35, D("Releasing entity2 manager")},
        {36, D("Releasing entity3 manager")},
        {37, D("Releasing Group")},
        {38, D("Releasing pathfinder")},
        {39, D("Releasing navigation mesh manager")},
        {40, D("Releasing meta animation manager")},
        {41, D("Releasing animation resources manager")},
        {42, D("Releasing animation layout resources manager")},
        {43, D("Releasing string table manager")},
        {44, D("Releasing billboard manager")},
        {45, D("Releasing shader manager")},
        {46, D("Releasing input driver")},
        {47, D("Releasing profiler")},
        {48, D("Releasing display driver")},
        {49, D("Releasing video driver")},
        {50, D("Releasing display window")},
        {51, D("Releasing TRC")},
        {52, D("Releasing debugger")},
        {53, {"hook OnPostRelease"}},
    };
    return steps;
}

// Lays the steps' lines end to end in the given order, not in the map's. For the start-up table,
// {4, 5, 7} gives three lines: nothing for 4, the dashes and the worker thread line for 5, and the
// hook for 7.
Lines Join(const StepLines& steps, const std::vector<int>& order)
{
    Lines lines;
    for (int step : order)
    {
        auto found = steps.find(step);
        // A number without an entry is skipped without complaint, which lets an order list the
        // silent steps too.
        if (found != steps.end())
            lines.insert(lines.end(), found->second.begin(), found->second.end());
    }
    return lines;
}

// Both ends are included: Range(1, 3) gives 1, 2, 3. It is empty when first is greater than last.
std::vector<int> Range(int first, int last)
{
    std::vector<int> steps;
    for (int step = first; step <= last; ++step)
        steps.push_back(step);
    return steps;
}

// The fixture puts process-wide singletons (input driver, global settings, plugin manager, window,
// render back end) into a known state around each test. The host is not started here: a test calls
// Make and then Initialize itself, so that it can place a log catcher or a manual clock first.
class Application : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The back end is chosen before a host exists, since the display driver is brought up
        // inside Initialize.
        TaRenderSetBackEnd(TA_RENDER_BACKEND_RECORDING);
        TaWindowClearMessages();
        m_root = ta_test_support::UniqueTestFolder("ta_application_");
        fs::create_directories(m_root / "Settings");
        // The settings file has to be on disk before Initialize; the "jump" action that the login
        // test looks for comes from it.
        WriteInputs(m_root / "Settings" / "inputs.sml");
        // The driver is given the address of a fixture member, so TearDown must take it back
        // before the fixture is destroyed.
        CTaInputDriver::GetInstance()->SetBackend(&m_backend);
        ResetInput();
    }
    void TearDown() override
    {
        // The host goes first, while the backend, the settings and the project folder are still in
        // place. This also covers a test that left early on a failed ASSERT and never reached its
        // own Release.
        m_host.reset();
        CTaInputDriver::GetInstance()->SetBackend(nullptr);
        ResetInput();
        // The settings are a singleton too: the resource path, the display options and a pending
        // quit request would otherwise reach the next test, whose first tick would then skip its
        // update.
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        settings->Reset();
        settings->CancelQuit();
        settings->SetResourcePath("");
        settings->SetDisplayOptions(CTaDisplayOptions());
        CTaPluginManager::GetInstance()->Release();
        // The full screen test may have stopped before its own reset, so the flag is put back here
        // as well.
        CTaDisplayWindow::GetInstance()->SetFullscreen(false);
        TaWindowClearMessages();
        TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL);
        // With an error code, remove_all reports a failed deletion instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // The input driver outlives the tests: no key held (current or previous
    // state) and no pause carries from one test to the next.
    static void ResetInput()
    {
        CTaInputDriver::GetInstance()->Clear();
        CTaInputDriver::GetInstance()->Resume();
    }

    // One action, "jump": the keyboard's "a" just pressed.
    static void WriteInputs(const fs::path& path)
    {
        // Builds inputs > action "jump" > keyboard > description "just_pressed" > two parameters,
        // control = a and threshold = 0.5, and saves it as SML. The login test relies on there
        // being exactly one action with one input.
        CTaScriptTree tree;
        CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("inputs"));
        CTaScriptTreeNode* action = new CTaScriptTreeNode(CTaIdentifier("action"));
        action->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("name"), "jump"));
        CTaScriptTreeNode* keyboard = new CTaScriptTreeNode(CTaIdentifier("keyboard"));
        CTaScriptTreeNode* description = new CTaScriptTreeNode(CTaIdentifier("description"));
        description->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("name"), "just_pressed"));
        // The threshold is written as text so that both pairs have the same type; a braced list in
        // a range-based for cannot mix types.
        for (const auto& parameter : {std::make_pair("control", "a"), std::make_pair("threshold", "0.5")})
        {
            CTaScriptTreeNode* node = new CTaScriptTreeNode(CTaIdentifier("parameter"));
            node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("name"), parameter.first));
            node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("value"), parameter.second));
            description->AddChild(node);
        }
        keyboard->AddChild(description);
        action->AddChild(keyboard);
        root->AddChild(action);
        CTaScriptTreeSerializerSML sml;
        // A failed ASSERT returns from this function only and SetUp carries on, but the failure is
        // fatal, so gtest then skips the test body.
        ASSERT_TRUE(sml.Save(tree, TTaString<char>(path.string().c_str()), false));
    }

    // Replaces the fixture's host and returns a reference that is valid until the next Make or
    // m_host.reset(). The assignment constructs the new host before it destroys the old one, so
    // the tests that loop reset m_host at the end of each round to keep two hosts from existing at
    // once.
    CTestHost& Make(bool scene3D = true)
    {
        CTaDisplayOptions options;
        options.m_bScene3D = scene3D;
        // Other expectations depend on this size: the probe control covers 1280 by 720, and the
        // touch positions of the main loop test are measured from its centre.
        options.m_iWidth = 1280;
        options.m_iHeight = 720;
        // The resource path is given with a closing slash.
        m_host = std::make_unique<CTestHost>(TTaString<char>((m_root.string() + "/").c_str()), options);
        return *m_host;
    }

    // The application's lines among everything logged: the hooks' and those
    // of the orders, without the clock and the level tag.
    static Lines OrderLines(const ta_test_support::LogCatcher& log, const Lines& known)
    {
        Lines lines;
        for (const std::string& line : log.Lines())
        {
            // Cuts the first ten characters, the clock and the level tag. A line of ten characters
            // or fewer becomes empty and matches nothing, as no known line is empty.
            const std::string text = line.size() > 10 ? line.substr(10) : std::string();
            for (const std::string& candidate : known)
            {
                if (text == candidate)
                {
                    // Searched in the whole line, because text has already lost the tag. A known
                    // line at another level is still collected, so the test reports the wrong
                    // level without also reporting a missing step.
                    EXPECT_NE(std::string::npos, line.find("INFO")) << line;
                    lines.push_back(text);
                    // Stops at the first match, since known holds duplicates: the separator stands
                    // there once per section, and without the break one logged line would be
                    // collected many times.
                    break;
                }
            }
        }
        return lines;
    }

    static Lines Known()
    {
        // The filter for OrderLines: a logged line that is not in this list is ignored rather than
        // reported. A new start-up or release message therefore goes unnoticed until it is added
        // to one of the tables.
        Lines known;
        for (const StepLines& steps : {StartupLines(), ReleaseLines()})
        {
            for (const auto& step : steps)
                known.insert(known.end(), step.second.begin(), step.second.end());
        }
        // Wordings that only a reload uses. They are kept next to the start-up wordings, so that a
        // step logging the wrong one of the two shows up as a difference.
        for (const char* reload :
             {"Initialize point manager", "Initializing light manager manager", "Initializing prefab manager manager"})
            known.push_back(reload);
        return known;
    }

    fs::path m_root;
    CTaInputBackendScripted m_backend;
    std::unique_ptr<CTestHost> m_host;
};

TEST_F(Application, StartUpAndShutDownLogTheirStepsInOrder)
{
    CTestHost& host = Make();
    ta_test_support::LogCatcher log;
    host.Initialize();
    EXPECT_EQ(CTaApplication::e_status_initialized, host.GetStatus());
    // The range runs over the silent steps as well; only those with an entry add lines.
    EXPECT_EQ(Join(StartupLines(), Range(1, 49)), OrderLines(log, Known()));
    EXPECT_EQ(1, CTaPluginManager::GetInstance()->GetPluginCount());
    ASSERT_NE(nullptr, host.GetCurrentGraph());
    EXPECT_NE(nullptr, host.Get3DNode());

    // Drops the start-up lines, so that the second comparison sees the release alone.
    log.Clear();
    host.Release();
    EXPECT_EQ(CTaApplication::e_status_none, host.GetStatus());
    const Lines released = OrderLines(log, Known());
    EXPECT_EQ(Join(ReleaseLines(), Range(1, 53)), released);
    // Twice each, and the debugger last before the closing hook.
    EXPECT_EQ(2, std::count(released.begin(), released.end(), "Releasing billboard manager"));
    EXPECT_EQ(2, std::count(released.begin(), released.end(), "Releasing entity3 manager"));
    // Guards the index below: size() is unsigned, so size() - 2 on a shorter list would wrap to a
    // huge number.
    ASSERT_GE(released.size(), 2u);
    EXPECT_EQ("Releasing debugger", released[released.size() - 2]);
    EXPECT_EQ(0, CTaPluginManager::GetInstance()->GetPluginCount());
    EXPECT_EQ(nullptr, host.GetCurrentGraph());
}

// A reload runs its own orders and keeps the window, the video driver, the
// device, the plugins and the user manager.
TEST_F(Application, ReinitializeReleasesAndStartsInItsOwnOrderKeepingTheDevice)
{
    CTestHost& host = Make();
    // Started before the catcher exists, so the log holds the lines of the reload only.
    host.Initialize();
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    const ITaGpuDevice* device = driver->GetDevice();
    // A device that was destroyed and created again could land at the same address, so the serial
    // is compared besides the pointer.
    const uint32_t serial = CTaDisplayDriver::GetDeviceSerial();
    const int adapters = CTaVideoDriver::GetInstance()->GetVideoAdapterCount();

    ta_test_support::LogCatcher log;
    host.Reinitialize();
    // Starts from the normal start-up table and changes the three lines that a reload words
    // differently.
    StepLines start = StartupLines();
    start[23][0] = "Initialize point manager";
    start[23][15] = "Initializing light manager manager";
    start[23][16] = "Initializing prefab manager manager";
    // Left out against a full release are 2, 5, 9, 41, 42, 49 and 50, among them the plugins, the
    // user manager, the video driver and the window. Also, 7 comes before 6, and 33 only after 37.
    // Step 48 still logs the display driver's release, although the checks below require the same
    // device afterwards.
    Lines expected = Join(ReleaseLines(), {1,  3,  4,  7,  6,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                           19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 34,
                                           35, 36, 37, 33, 38, 39, 40, 43, 44, 45, 46, 47, 48, 51, 52, 53});
    // Left out against a full start are 12, 13, 14, 37, 38, 43 and 46. The worker threads (5) come
    // after the sound manager (10), and 20 and 21 after 23. Silent steps such as 11, 20 and 21 are
    // listed for completeness; moving them would not change the expected lines.
    const Lines started = Join(start, {1,  2,  3,  4,  6,  7,  8,  9,  10, 5,  11, 15, 16, 17,
                                       18, 19, 22, 23, 20, 21, 24, 25, 26, 27, 28, 29, 30, 31,
                                       32, 33, 34, 35, 36, 39, 40, 41, 42, 44, 45, 47, 48, 49});
    // Comparing one joined sequence also proves that the whole release is finished before the
    // first start-up step logs.
    expected.insert(expected.end(), started.begin(), started.end());
    EXPECT_EQ(expected, OrderLines(log, Known()));

    EXPECT_EQ(CTaApplication::e_status_initialized, host.GetStatus());
    EXPECT_EQ(device, driver->GetDevice());
    EXPECT_EQ(serial, CTaDisplayDriver::GetDeviceSerial());
    EXPECT_EQ(adapters, CTaVideoDriver::GetInstance()->GetVideoAdapterCount());
    EXPECT_STREQ("test host", CTaDisplayWindow::GetInstance()->GetTitle().GetText());
    EXPECT_EQ(1, CTaPluginManager::GetInstance()->GetPluginCount());
    EXPECT_NE(nullptr, host.GetCurrentGraph());
    host.Release();
}

// A logged-in user keeps working actions across a reload, and the input
// manager stays a listener once; all of it clean under the sanitizers.
TEST_F(Application, ALoggedInUserKeepsLiveActionsAcrossAReload)
{
    CTestHost& host = Make();
    ta_test_support::CScopedManualClock clock;
    host.Initialize();
    CTaUser user;
    CTaUserManager* users = CTaUserManager::GetInstance();
    // The login happens before the reload, so the actions read below are those the user has after
    // the managers were released and started again.
    users->NotifyLogin(user);
    host.Reinitialize();

    int inputListeners = 0;
    int applicationListeners = 0;
    // Counting instead of searching catches both a listener lost in the reload and one registered
    // a second time.
    for (int32_t i = 0; i < users->GetListenerCount(); ++i)
    {
        inputListeners += users->GetListener(i) == CTaInputManager::GetInstance() ? 1 : 0;
        applicationListeners += users->GetListener(i) == &host ? 1 : 0;
    }
    EXPECT_EQ(1, inputListeners);
    EXPECT_EQ(1, applicationListeners);

    const CTaArray<CTaInputAction*>* actions = user.GetInputActions(TA_INPUT_DEVICE_KEYBOARD);
    ASSERT_EQ(1, actions->GetCount());
    ASSERT_EQ(1, (*actions)[0]->GetInputCount());
    CTaInput* jump = (*actions)[0]->GetInput(0);
    // The input driver is updated by a frame only while plugins play, so without this the key
    // press would never reach the action.
    CTaPluginManager::GetInstance()->SetPlayPlugins(CTaIdentifier("level"));
    host.OnActivate();
    m_backend.SetKey(kScanA, true);
    clock.SetNow(16);
    // A single tick, because the action asks for a key that has just been pressed; it is down in
    // this frame and was up before it.
    host.Tick();
    EXPECT_TRUE(jump->IsTrue());
    CTaPluginManager::GetInstance()->SetStopPlugins(CTaIdentifier("level"));

    // The user is a local of this test, while the input manager is a singleton that outlives it,
    // so the manager has to let go of it before the test returns.
    CTaInputManager::GetInstance()->ForgetUser(user);
    host.Release();
}

// "SteamTenfoot" in the environment opens the window full screen.
TEST_F(Application, SteamTenfootOpensTheWindowFullScreen)
{
    for (bool set : {false, true})
    {
        SCOPED_TRACE(set ? "set" : "unset");
        if (set)
            setenv("SteamTenfoot", "", 1);
        CTestHost& host = Make();
        host.Initialize();
        EXPECT_EQ(set, CTaDisplayWindow::GetInstance()->IsFullscreen());
        host.Release();
        // The environment belongs to the whole process, so the variable is removed before another
        // host or test can start with it.
        unsetenv("SteamTenfoot");
        CTaDisplayWindow::GetInstance()->SetFullscreen(false);
        m_host.reset();
    }
}

class ApplicationFrame : public Application
{
protected:
    static std::vector<std::string> Events()
    {
        // Reads from the display driver's current device, so it can be called only between
        // Initialize and Release. The same holds for ClearEvents.
        return ta_test_support::NamedEvents(TaGpuRecordedLog(CTaDisplayDriver::GetInstance()->GetDevice()), false);
    }
    static void ClearEvents() { TaGpuClearRecordedLog(CTaDisplayDriver::GetInstance()->GetDevice()); }
};

TEST_F(ApplicationFrame, TheUpdateRunsItsStepsInOrderWithTheSmoothedTimeInSeconds)
{
    CTestHost& host = Make(false);
    ta_test_support::CScopedManualClock clock;
    host.Initialize();
    host.OnActivate();
    // Start-up may have recorded events too; clearing them leaves only those of the one tick.
    ClearEvents();
    CTaGlobalSettings::GetInstance()->SetWindPhase(0.0f);
    clock.SetNow(0);
    CTaTimer::GetInstance()->ResetUpdateCount();
    // Moving the clock by 100 between the two timer calls gives the timer elapsed time to work
    // with, so that the smoothed delta is not zero.
    clock.SetNow(100);
    const float phase = CTaGlobalSettings::GetInstance()->GetWindPhase();
    CTaTimer::GetInstance()->ResetUpdateCount();
    const int rendersBefore = host.m_renders;
    host.Tick();
    const std::vector<std::string> expected = {
        "U:Input Manager",     "U:User Manager",      "U:OnPreUpdate()",  "U:Sound Manager",
        "U:Dialog Manager",    "U:Texture Manager",   "U:Camera Manager", "U:Layer Entities",
        "U:Attach Manager",    "U:Layer Particles",   "U:Collision Manager", "U:pathfinder Manager",
        "U:group Manager",     "U:Particle Manager",  "U:Billboard Manager", "U:Light Manager",
        "U:OnPostUpdate()"};
    // Compares the complete list, so an additional step fails the test just as a missing or moved
    // one does.
    EXPECT_EQ(expected, Events());
    const int renders = host.m_renders;
    EXPECT_EQ(rendersBefore + 1, renders);
    // The global settings advanced by the timer's smoothed delta, in seconds.
    EXPECT_FLOAT_EQ(phase + CTaTimer::GetInstance()->GetSmoothDelta() * 0.001f,
                    CTaGlobalSettings::GetInstance()->GetWindPhase());
    // Without this the check above would also pass with a delta of zero and a phase that never
    // moved.
    EXPECT_GT(CTaTimer::GetInstance()->GetSmoothDelta(), 0.0f);

    // With the quit flag set the update does nothing: the frame draws the
    // previous state and presents it.
    ClearEvents();
    const int updates = host.m_updates;
    CTaGlobalSettings::GetInstance()->RequestQuit();
    host.Tick();
    EXPECT_EQ(updates, host.m_updates);
    EXPECT_EQ(renders + 1, host.m_renders);
    // Not even the input manager's step may appear: the whole update is skipped, not just its
    // later part.
    EXPECT_EQ(std::vector<std::string>(), Events());
    CTaGlobalSettings::GetInstance()->CancelQuit();
    host.Release();
}

// The input driver is updated by the frame only while the plugins play.
TEST_F(ApplicationFrame, TheInputDriverFollowsTheFrameOnlyInPlay)
{
    CTestHost& host = Make(false);
    ta_test_support::CScopedManualClock clock;
    host.Initialize();
    host.OnActivate();
    CTaInputDriver* driver = CTaInputDriver::GetInstance();
    CTaInputDevice* keyboard = driver->GetDevice(TA_INPUT_DEVICE_KEYBOARD);
    ASSERT_NE(nullptr, keyboard);
    m_backend.SetKey(kScanA, true);
    // The stopped case has to come first. Once the playing frames have moved the key into the
    // previous state, a stopped driver would leave it there and the expected 0 could not be seen.
    const struct
    {
        bool play;
        float state;
    } cases[] = {{false, 0.0f}, {true, 1.0f}};
    // Shared by both cases so that the clock only moves forward: 16, 32, 48, 64.
    int64_t now = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.play ? "playing" : "stopped");
        if (c.play)
            CTaPluginManager::GetInstance()->SetPlayPlugins(CTaIdentifier("level"));
        // Two frames with the key held: only a driver that was updated has
        // moved the key into its previous state.
        for (int frame = 0; frame < 2; ++frame)
        {
            clock.SetNow(now += 16);
            host.Tick();
        }
        // In play, the first frame makes the key current with 0 as its previous state and the
        // second moves the 1 into the previous state. When stopped, neither happens and it stays
        // 0.
        EXPECT_EQ(c.state, driver->GetDevicePreviousState(keyboard, 20));
    }
    CTaPluginManager::GetInstance()->SetStopPlugins(CTaIdentifier("level"));
    host.Release();
}

TEST_F(ApplicationFrame, PauseReachesTheTexturesAnimatedTexturesAndParticlesOnly)
{
    CTestHost& host = Make(false);
    host.Initialize();
    host.Pause();
    EXPECT_TRUE(host.IsPaused());
    EXPECT_TRUE(CTaTextureManager::GetInstance()->IsPaused());
    EXPECT_TRUE(CTaAnimatedTextureManager::GetInstance()->IsPaused());
    EXPECT_TRUE(CTaParticleSystemInstanceManager::GetInstance()->IsPaused());
    // The layer manager and the timer are the counterpart to the three checks above: they must
    // keep running while the application is paused.
    EXPECT_FALSE(CTaLayerManager::GetInstance()->IsPaused());
    EXPECT_FALSE(CTaTimer::GetInstance()->IsPaused());
    host.Resume();
    EXPECT_FALSE(host.IsPaused());
    EXPECT_FALSE(CTaTextureManager::GetInstance()->IsPaused());
    EXPECT_FALSE(CTaAnimatedTextureManager::GetInstance()->IsPaused());
    EXPECT_FALSE(CTaParticleSystemInstanceManager::GetInstance()->IsPaused());
    host.Release();
}

// --- the main loop over scripted messages ------------------------------------------

std::vector<std::string> g_touches;
// The records are globals because the touch callbacks and the window procedure are plain functions
// with no object to write to. ScriptedWindow also counts in this one, so clearing it arms its
// Escape reply again for the next case.
std::vector<uint32_t> g_dispatched;
std::vector<std::string> g_gui;

// A control over the whole window that notes the GUI events it is handed.
class CProbeControl : public CTaGUIControl
{
public:
    // Hangs the control under the manager's root at the full size that Make gives the window, so
    // the cursor at (10, 10) falls inside it.
    explicit CProbeControl(CTaGUIControlManager* manager)
        : CTaGUIControl(TTaString<char>("probe"), 0.0f, 0.0f, 1280.0f, 720.0f, manager->GetRoot(), manager)
    {
    }
    void OnLButtonDblClk() override { g_gui.push_back("dbl"); }
    void OnLButtonDown() override { g_gui.push_back("down"); }
    void OnLButtonUp() override { g_gui.push_back("up"); }
    void OnMouseMove() override { g_gui.push_back("move"); }
};

// The GUI's cursor (client pixels, y down): inside the probe.
CTaVector2 ProbeCursor() { return CTaVector2(10.0f, 10.0f); }

void Touch(const char* kind, int32_t finger, float x, float y)
{
    // Gives entries such as "down 0 -640 360". The coordinates are cut to whole numbers so that
    // they can be compared as text.
    g_touches.push_back(std::string(kind) + " " + std::to_string(finger) + " " + std::to_string(int(x)) + " " +
                        std::to_string(int(y)));
}
void TouchDown(int32_t finger, float x, float y) { Touch("down", finger, x, y); }
void TouchUp(int32_t finger, float x, float y) { Touch("up", finger, x, y); }
void TouchMove(int32_t finger, float x, float y) { Touch("move", finger, x, y); }

// Messages are posted to the same handle the procedure is registered for; that is how they find
// ScriptedWindow.
constexpr TaWindowHandle kWindow = 77;

// The scripted window: records what reaches it; the first Escape character
// it is handed types another one, which turns up while the first pass runs.
int64_t ScriptedWindow(TaWindowHandle window, uint32_t message, uint64_t wParam, int64_t)
{
    g_dispatched.push_back(message);
    // The message is recorded before it is counted, so the first Escape sees a count of 1 and
    // posts another. A second one would see 2 and post nothing, which keeps the chain from running
    // forever.
    if (message == TA_WM_CHAR && wParam == TA_CHAR_ESCAPE &&
        std::count(g_dispatched.begin(), g_dispatched.end(), TA_WM_CHAR) == 1)
        TaWindowPostMessage(window, TA_WM_CHAR, TA_CHAR_ESCAPE, 1);
    return 0;
}

TEST_F(Application, TheMainLoopPumpsTicksAndQuitsAsScripted)
{
    // A message the loop has no handling of its own for. Its arrival in g_dispatched shows that
    // the queue was pumped, even where no tick follows.
    const uint32_t kOther = TA_WM_USER + 40;
    // The activation, mouse and quit messages are absent from the dispatched lists, since the loop
    // consumes them itself. A double click reaches the two receivers differently: as a second
    // "down" for the touches, but as "dbl" for the GUI.
    const struct
    {
        const char* name;
        std::vector<uint32_t> messages; // queued for the window before the loop starts
        bool active;                    // the window's state before the loop
        bool requestQuit;
        // Counted through OnPreRender. The frame draws even with the quit flag set, so a pass that
        // ends the loop still counts as one.
        int ticks;
        bool activeAfter;
        // The messages carry position 0, 0. Touches are measured from the centre of the 1280 by
        // 720 window with y upwards, so the corner becomes 0 - 640 = -640 and 360 - 0 = 360.
        std::vector<std::string> touches;
        std::vector<uint32_t> dispatched;
        std::vector<std::string> gui;
    } cases[] = {
        {"WM_QUIT ends the loop after its pass, which still ticks", {TA_WM_QUIT}, true, false, 1, true, {}, {}, {}},
        {"activation then quit", {TA_WM_DISPLAY_ACTIVATE, kOther, TA_WM_QUIT}, false, false, 1, true, {}, {kOther}, {}},
        {"deactivation: pumped, not ticked", {TA_WM_DISPLAY_DEACTIVATE, kOther, TA_WM_QUIT}, true, false, 0, false,
         {}, {kOther}, {}},
        {"inactive window: pumped, not ticked", {kOther, TA_WM_QUIT}, false, false, 0, false, {}, {kOther}, {}},
        {"the quit flag", {}, true, true, 1, true, {}, {}, {}},
        {"the mouse messages, cursor at the top-left corner",
         {TA_WM_LBUTTONDOWN, TA_WM_LBUTTONUP, TA_WM_LBUTTONDBLCLK, TA_WM_MOUSEMOVE, TA_WM_QUIT},
         true,
         false,
         1,
         true,
         {"down 0 -640 360", "up 0 -640 360", "down 0 -640 360", "move 0 -640 360"},
         {},
         {"down", "up", "dbl", "move"}},
        // Escape waiting when the first pass begins is dispatched like any
        // other message; the one that turns up during the pass ends the loop
        // in the second pass, undispatched.
        {"Escape in either pass", {TA_WM_CHAR}, true, false, 1, true, {}, {TA_WM_CHAR}, {}},
    };
    CTaInputManager* input = CTaInputManager::GetInstance();
    // Registered once for all cases, so the callbacks also have to survive the start and release
    // of each host.
    input->AddOnTouchDown(&TouchDown);
    input->AddOnTouchUp(&TouchUp);
    input->AddOnTouchMove(&TouchMove);
    TaWindowSetProcedure(kWindow, &ScriptedWindow);
    // The GUI takes its cursor from this reader and not from the message, which is why the probe
    // is hit at (10, 10) while the touches report the corner.
    CTaGUIControl::SetCursorReader(&ProbeCursor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestHost& host = Make(false);
        host.Initialize();
        new CProbeControl(CTaGUIControlManager::GetInstance()); // the manager's tree owns it
        g_gui.clear();
        // Empties the queue after Initialize, so that the pass handles the messages of the case
        // and nothing from the start-up.
        TaWindowClearMessages();
        // Sets the window's state by calling the handler directly, so no activation message mixes
        // with those of the case.
        if (c.active)
            host.OnActivate();
        else
            host.OnDeactivate();
        g_touches.clear();
        g_dispatched.clear();
        for (uint32_t message : c.messages)
            TaWindowPostMessage(kWindow, message, message == TA_WM_CHAR ? TA_CHAR_ESCAPE : 0, 0);
        if (c.requestQuit)
            CTaGlobalSettings::GetInstance()->RequestQuit();
        const int renders = host.m_renders;
        // Returns only once something has asked to quit. Each case therefore needs a quit message,
        // the quit flag or an Escape; one without any of them would hang here.
        host.MainLoop();
        EXPECT_EQ(CTaApplication::e_status_quit, host.GetStatus());
        EXPECT_EQ(c.ticks, host.m_renders - renders);
        EXPECT_EQ(c.activeAfter, host.IsActive());
        EXPECT_EQ(c.touches, g_touches);
        EXPECT_EQ(c.dispatched, g_dispatched);
        EXPECT_EQ(c.gui, g_gui);
        // Shows that the loop took everything, including the second Escape, which leaves the queue
        // without reaching the window.
        EXPECT_EQ(0u, TaWindowGetQueuedMessageCount());
        CTaGlobalSettings::GetInstance()->CancelQuit();
        host.Release();
        m_host.reset();
    }
    // The procedure, the cursor reader and the touch callbacks are process-wide and would go on
    // recording in later tests.
    TaWindowForget(kWindow);
    CTaGUIControl::SetCursorReader(nullptr);
    input->RemoveOnTouchDown(&TouchDown);
    input->RemoveOnTouchUp(&TouchUp);
    input->RemoveOnTouchMove(&TouchMove);
}

} // namespace ta_application_tests
