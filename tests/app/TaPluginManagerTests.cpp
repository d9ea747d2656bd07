// Plugins and play mode: sequences of play, pause, stop (and direct starts)
// as one table -- the plugins' calls, their counters and levels, the
// manager's flags and the pooled objects' snapshot given back -- then the
// registry, the dependencies and the reset of a plugin's reflected members.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/TaPlugin.h"
#include "app/TaPluginManager.h"
#include "core/TaId.h"
#include "core/TaReflectionTestObject.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"

namespace ta_plugin_manager_tests
{

// Drives the singleton plugin manager with logging plugins and checks what they were told. The
// hooks append to this shared list, and the table test adds "restore" when a pooled value jumps
// back, so one comparison covers both calls and order. The PluginManager fixture owns the plugins,
// the level and the pool manager; the singletons are given raw pointers to them, so its TearDown
// has to detach these before the members die. The last two tests need no manager: they look at a
// single plugin's dependency list and at the reset of its reflected members.
std::vector<std::string> g_calls;

// Logs every hook as "<plugin> <hook> <level>".
class CLoggingPlugin : public CTaPlugin
{
public:
    explicit CLoggingPlugin(const char* name) : CTaPlugin(CTaIdentifier(name)), m_name(name) {}
    void OnPreUpdate() override { g_calls.push_back(m_name + " pre-update"); }
    // The step is logged in tenths as a whole number, which keeps the expected text free of float
    // formatting: 0.5 gives "post-update 5".
    void OnPostUpdate(float dt) override { g_calls.push_back(m_name + " post-update " + std::to_string(int(dt * 10))); }
    void OnPlayStart(const CTaIdentifier& level) override { Log("start", level); }
    void OnPlayStop(const CTaIdentifier& level) override { Log("stop", level); }
    void OnPlayPause(const CTaIdentifier& level) override { Log("pause", level); }
    void OnPlayResume(const CTaIdentifier& level) override { Log("resume", level); }

private:
    // Identifiers keep their text in lower case.
    void Log(const char* hook, const CTaIdentifier& level)
    {
        g_calls.push_back(m_name + " " + hook + " " + level.GetName());
    }
    std::string m_name;
};

// One pooled object whose value play changes and the snapshot gives back.
class CValue : public ta_reflection_test::CTestObject
{
public:
    CValue() : CTestObject(CTaIdentifier("value")) {}
    // Does nothing: the object holds only a plain value, with nothing of its own to let go.
    void Release() override {}
    const CTaIdentifier& GetPoolIdentifier() const override { return TAID::GetSingleton()->global; }
    const CTaIdentifier& GetTypeIdentifier() const override
    {
        // Static because the method returns a reference, which must stay valid after the call.
        static const CTaIdentifier s_type("plugin_test_value");
        return s_type;
    }
};

// The smallest manager that can hold a CValue: the hooks are empty, and objects come in through
// AddObject alone, which the using declaration makes callable from the fixture.
class CValueManager : public CTaPooledObjectManager
{
public:
    CValueManager() : CTaPooledObjectManager(CTaIdentifier("plugin_test_value_manager")) {}
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    TTaString<char> GetNamePrefix() const override { return "value"; }
    const CTaIdentifier& GetManagedTypeIdentifier() const override
    {
        static const CTaIdentifier s_type("plugin_test_value");
        return s_type;
    }
    // No object is built from a script here, so there is nothing to return; the fixture makes its
    // one value itself.
    CTaManaged* CreateObject(const CTaIdentifier&, CTaScriptTreeNode*) override { return nullptr; }
    using CTaPooledObjectManager::AddObject;
};

enum EStep
{
    e_play,
    e_pause,
    e_stop,
    e_frame,    // PreUpdate, then PostUpdate(0.5)
    e_activate, // the plugin "c" started directly for the level
    // The plugin "a" started directly, by pointer instead of by identifier, so both overloads of
    // ActivatePlugin are used.
    e_activate_a,
};

// One step of a sequence. The level counts for all steps but e_frame, which ignores it.
struct SStep
{
    EStep step;
    const char* level;
};

// One row of the table: the steps, the whole call log they must leave, and the state after the
// last step. Nothing but the log is compared between steps, apart from the restored value.
struct SCase
{
    const char* name;
    std::vector<SStep> steps;
    std::vector<std::string> calls; // "restore" when the snapshot came back
    int counters[3];                // a, b, c
    // Exactly one of the three is true in each row; stopped is also compared with
    // IsAllPluginsStopped.
    bool playing, stopped, paused;
};

// The steps for "l", the level the fixture sets as editor level; rows that need another level
// spell out their step with "m".
const SStep Play{e_play, "l"};
const SStep Pause{e_pause, "l"};
const SStep Stop{e_stop, "l"};
const SStep Frame{e_frame, "l"};

class PluginManager : public ::testing::Test
{
protected:
    // Builds the pool side first, then the level, then registers the plugins. The order a, b, c
    // matters: the expected frame and pause calls follow it, even where "c" was started before the
    // others.
    void SetUp() override
    {
        g_calls.clear();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        m_values.Initialize();
        m_value = new CValue();
        // Added to the pool that was made the top one above, so that the value is among the
        // objects a play snapshot covers.
        m_values.AddObject(TAID::GetSingleton()->global, m_value);
        m_level = std::make_unique<CTaLevel>(CTaIdentifier("l"));
        // "ghost" names no registered plugin; "c" is registered, not listed.
        for (const char* plugin : {"a", "ghost", "b"})
            m_level->AddPlugin(CTaIdentifier(plugin));
        CTaLevelManager::GetInstance()->SetEditorLevel(m_level.get());
        for (CLoggingPlugin* plugin : {&m_a, &m_b, &m_c})
            Manager()->RegisterPlugin(plugin);
    }
    void TearDown() override
    {
        // Ends any play a test left running while the level and the plugins still exist. As it
        // registers the plugins again, the manager has to be released once more below.
        ResetPlay();
        // The level manager holds a bare pointer to m_level, which is destroyed with the fixture.
        CTaLevelManager::GetInstance()->SetEditorLevel(nullptr);
        Manager()->Release();
        m_values.Release();
        CTaPooledObjectManagerManager::GetInstance()->Release();
    }

    static CTaPluginManager* Manager() { return CTaPluginManager::GetInstance(); }

    // Stopped, with fresh records: the records forgotten, a stop with nothing
    // listed, the plugins registered again.
    void ResetPlay()
    {
        // The records go first: a plugin still in use for another level, such as "c" for "m",
        // would otherwise keep the manager playing after the stop.
        Manager()->Release();
        // With no editor level the stop finds no listed plugins, so it changes the manager's state
        // without calling their stop hooks.
        CTaLevelManager::GetInstance()->SetEditorLevel(nullptr);
        Manager()->SetStopPlugins(CTaIdentifier("l"));
        // A failure here returns from this helper only, with the editor level unset and no plugin
        // registered; the calling test goes on.
        ASSERT_TRUE(Manager()->IsStopped());
        CTaLevelManager::GetInstance()->SetEditorLevel(m_level.get());
        for (CLoggingPlugin* plugin : {&m_a, &m_b, &m_c})
            Manager()->RegisterPlugin(plugin);
    }

    CLoggingPlugin m_a{"a"}, m_b{"b"}, m_c{"c"};
    CValueManager m_values;
    // The value in the pool, kept so that the test can write and read its speed directly.
    CValue* m_value = nullptr;
    std::unique_ptr<CTaLevel> m_level;
};

// Runs each row from the stopped state, then compares log, counters, flags and records.
TEST_F(PluginManager, PlayPauseAndStopSequences)
{
    const std::vector<std::string> none;
    // The counters count starts not yet matched by a stop. In "started twice", "a" is started for
    // "m" and for "l", and the one stop for "l" leaves it at 1, while "b" goes from 1 to 0. Since
    // "a" is still in use the manager stays playing. A pause and a resume leave the counters as
    // they are.
    const SCase cases[] = {
        {"play", {Play, Frame},
         {"a start l", "b start l", "a pre-update", "b pre-update", "a post-update 5", "b post-update 5"},
         {1, 1, 0}, true, false, false},
        {"play twice changes nothing", {Play, Play}, {"a start l", "b start l"}, {1, 1, 0}, true, false, false},
        {"pause: no frame hooks", {Play, Pause, Frame}, {"a start l", "b start l", "a pause l", "b pause l"},
         {1, 1, 0}, false, false, true},
        {"resume", {Play, Pause, Play},
         {"a start l", "b start l", "a pause l", "b pause l", "a resume l", "b resume l"}, {1, 1, 0}, true,
         false, false},
        {"stop", {Play, Stop, Frame}, {"a start l", "b start l", "a stop l", "b stop l", "restore"}, {0, 0, 0},
         false, true, false},
        {"stop from pause", {Play, Pause, Stop},
         {"a start l", "b start l", "a pause l", "b pause l", "a stop l", "b stop l", "restore"}, {0, 0, 0}, false,
         true, false},
        {"stop while stopped", {Stop}, none, {0, 0, 0}, false, true, false},
        {"pause while stopped", {Pause, Frame}, none, {0, 0, 0}, false, true, false},
        // A plugin started for another level stays in use: the manager keeps
        // playing, yet the snapshot comes back.
        {"stop with another level in use", {{e_activate, "m"}, Play, Frame, Stop},
         {"c start m", "a start l", "b start l", "a pre-update", "b pre-update", "c pre-update", "a post-update 5",
          "b post-update 5", "c post-update 5", "a stop l", "b stop l", "restore"},
         {0, 0, 1}, true, false, false},
        // Pause reaches every plugin in use; resume only the listed ones.
        {"pause and resume", {{e_activate, "m"}, Play, Pause, Play},
         {"c start m", "a start l", "b start l", "a pause l", "b pause l", "c pause l", "a resume l",
          "b resume l"},
         {1, 1, 1}, true, false, false},
        // Started twice (another level first): both stops are needed.
        {"started twice", {{e_activate_a, "m"}, Play, Stop},
         {"a start m", "a start l", "b start l", "a stop l", "b stop l", "restore"}, {1, 0, 0}, true, false,
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared per row, so that nothing logged during the previous ResetPlay is taken for a
        // call of this one.
        g_calls.clear();
        // No step writes a negative speed, so a restore without a preceding play from stopped
        // cannot match.
        float snapshot = -1.0f;
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const CTaIdentifier level(c.steps[i].level);
            // Each step writes a value of its own, which shows both that a restore happened and
            // which state came back. In "stop", play runs at 100 and stop at 101; finding 100
            // after the stop means the snapshot was put back.
            const float before = 100.0f + float(i);
            m_value->m_speed = before;
            // Read before the step, as play itself ends the stopped state.
            const bool fromStopped = Manager()->IsStopped();
            switch (c.steps[i].step)
            {
            case e_play: Manager()->SetPlayPlugins(level); break;
            case e_pause: Manager()->SetPausePlugins(level); break;
            case e_stop: Manager()->SetStopPlugins(level); break;
            case e_frame:
                Manager()->PreUpdate();
                Manager()->PostUpdate(0.5f);
                break;
            case e_activate: Manager()->ActivatePlugin(CTaIdentifier("c"), level); break;
            case e_activate_a: Manager()->ActivatePlugin(&m_a, level); break;
            }
            // Only play from stopped takes a snapshot. In "stop from pause" it is 100 from step 0,
            // and stop at step 2 must turn 102 back into 100. In "stop with another level in use"
            // the direct start must leave the manager stopped, so that play at step 1 records 101.
            if (c.steps[i].step == e_play && fromStopped)
                snapshot = before;
            // Checked once the step is over, so "restore" stands after the step's hooks in the log
            // whatever their order inside the manager.
            if (m_value->m_speed != before)
            {
                g_calls.push_back("restore");
                EXPECT_EQ(snapshot, m_value->m_speed);
            }
        }
        EXPECT_EQ(c.calls, g_calls);
        EXPECT_EQ(c.counters[0], Manager()->GetCounter(&m_a));
        EXPECT_EQ(c.counters[1], Manager()->GetCounter(&m_b));
        EXPECT_EQ(c.counters[2], Manager()->GetCounter(&m_c));
        EXPECT_EQ(c.playing, Manager()->IsPlaying());
        EXPECT_EQ(c.stopped, Manager()->IsStopped());
        EXPECT_EQ(c.paused, Manager()->IsPaused());
        EXPECT_EQ(c.stopped, Manager()->IsAllPluginsStopped());
        EXPECT_EQ(c.counters[0] > 0, Manager()->PluginIsUsed(&m_a));
        // The stored record's levels follow the starts and stops; the record
        // handed out by FindPluginStruct is a fresh one.
        const CTaArray<CTaIdentifier>* levels = Manager()->GetLevels(&m_a);
        // The record exists even when the counter is 0, because "a" stays registered throughout.
        ASSERT_NE(nullptr, levels);
        // No row ends with "a" in use for more than one level, so the count is 1 or 0: after
        // "started twice" only "m" is left.
        EXPECT_EQ(c.counters[0] > 0 ? 1 : 0, levels->GetCount());
        const CTaPluginManager::SPluginCounter found = Manager()->FindPluginStruct(CTaIdentifier("a"));
        EXPECT_EQ(&m_a, found.Plugin);
        // Holds also in rows where GetCounter gives 1 for the same plugin, so the returned record
        // must not be used to ask whether a plugin is in use.
        EXPECT_EQ(0, found.Counter);
        EXPECT_EQ(0, found.Levels.GetCount());

        ResetPlay();
    }
}

// Play and stop change the manager's state even when there is no plugin to call.
TEST_F(PluginManager, WithoutAnEditorLevelOrPrefabNothingIsListed)
{
    CTaLevelManager::GetInstance()->SetEditorLevel(nullptr);
    Manager()->SetPlayPlugins(CTaIdentifier("l"));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(Manager()->IsPlaying());
    Manager()->SetStopPlugins(CTaIdentifier("l"));
    EXPECT_TRUE(Manager()->IsStopped());
}

TEST_F(PluginManager, TheRegistryKeepsOnePluginPerIdentifierInOrder)
{
    // A second object with the identifier of m_a. It must be turned away: the first one registered
    // stays, and the count remains 3.
    CLoggingPlugin twin("a");
    Manager()->RegisterPlugin(&twin);
    Manager()->RegisterPlugin(nullptr);
    ASSERT_EQ(3, Manager()->GetPluginCount());
    EXPECT_EQ(&m_a, Manager()->FindPlugin(CTaIdentifier("a")));
    EXPECT_TRUE(Manager()->PluginAlreadyRegistered(CTaIdentifier("c")));
    EXPECT_FALSE(Manager()->PluginAlreadyRegistered(CTaIdentifier("ghost")));
    EXPECT_EQ(nullptr, Manager()->FindPluginStruct(CTaIdentifier("ghost")).Plugin);
    // Looking up by pointer compares the object, not its identifier: "a" is registered, yet the
    // twin is not found.
    EXPECT_EQ(nullptr, Manager()->FindPluginStruct(&twin).Plugin);

    Manager()->UnregisterPlugin(CTaIdentifier("a"));
    // Removing the first plugin closes the gap and keeps the order of the rest, so "b" moves to
    // index 0.
    CTaArray<CTaPlugin*> plugins = Manager()->GetPlugins();
    ASSERT_EQ(2, plugins.GetCount());
    EXPECT_EQ(&m_b, plugins[0]);
    EXPECT_EQ(&m_c, plugins[1]);
    // A record handed out by FindPluginStruct is enough to name the plugin to remove.
    Manager()->UnregisterPlugin(Manager()->FindPluginStruct(&m_b));
    EXPECT_EQ(1, Manager()->GetPluginCount());
    EXPECT_EQ(&m_c, Manager()->GetPlugins()[0]);

    // Nothing happens for plugins that are not registered or null.
    Manager()->ActivatePlugin(&m_a, CTaIdentifier("l"));
    Manager()->ActivatePlugin(nullptr, CTaIdentifier("l"));
    Manager()->ActivatePlugin(CTaIdentifier("ghost"), CTaIdentifier("l"));
    EXPECT_TRUE(g_calls.empty());

    // Release frees the records; the plugins live on with their owners.
    Manager()->Release();
    EXPECT_EQ(0, Manager()->GetPluginCount());
    EXPECT_EQ(CTaIdentifier("c"), m_c.GetIdentifier());

    // The identifier is the file name without folder and extension. The caller owns the new
    // plugin, hence the unique_ptr.
    std::unique_ptr<CTaPlugin> empty(CTaPluginManager::CreateEmptyObject("Plugins\\game_logic.plugin"));
    EXPECT_EQ(CTaIdentifier("game_logic"), empty->GetIdentifier());
    EXPECT_EQ(nullptr, empty->GetComponentFactory());
}

TEST(Plugin, DependenciesAreListedOnce)
{
    CTaPlugin plugin(CTaIdentifier("p"));
    plugin.AddDependencie(CTaIdentifier("x"));
    plugin.AddDependencie(CTaIdentifier("y"));
    plugin.AddDependencie(CTaIdentifier("x"));
    ASSERT_EQ(2, plugin.GetDependencieCount());
    EXPECT_EQ(CTaIdentifier("x"), plugin.GetDependencie(0));
    EXPECT_EQ(CTaIdentifier("y"), plugin.GetDependencie(1));
    // Just past the end (2 entries, index 2), far past it, and below 0: each gives the empty
    // identifier instead of reading outside the list.
    for (int32_t outside : {2, 5, -1})
        EXPECT_EQ(TAID::GetSingleton()->empty_identifier, plugin.GetDependencie(outside)) << outside;
    EXPECT_EQ(&CTaPlugin::TYPE, &plugin.GetRtti());
    EXPECT_EQ(TTaString<char>(), plugin.OnBind(nullptr));
}

// A plugin with a member of each reflected type.
class CSettingsPlugin : public CTaPlugin
{
public:
    CSettingsPlugin() : CTaPlugin(CTaIdentifier("settings")) {}

    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override
    {
        typedef CTaReflectionInformation R;
        // The defaults are static because the records keep pointers to them. Each differs from
        // what the member starts with where that is written out, as 7 against 0 for the count, so
        // a reset that skipped a member would show.
        static const bool s_flag = true;
        static const int32_t s_count = 7;
        static const float s_speed = 2.5f;
        static const CTaRGBA<float> s_colour(0.25f, 0.5f, 0.75f, 1.0f);
        static const CTaVector2 s_v2(1.0f, 2.0f);
        static const CTaVector3 s_v3(3.0f, 4.0f, 5.0f);
        static const CTaVector4 s_v4(6.0f, 7.0f, 8.0f, 9.0f);
        static const CTaEulerAngles s_angles(0.1f, 0.2f, 0.3f);
        static const int32_t s_mode = 2;
        // Built once, on the first call, and shared by all objects: the records hold member
        // offsets, not addresses. The base class's records come first, and the lambda captures
        // this only to call the base method for them.
        static const CTaArray<R> s_records = [this] {
            CTaArray<R> records = CTaPlugin::GetReflectionInformationArray();
            records.Add(R(CTaIdentifier("flag"), R::e_bool, TA_REFLECTION_OFFSET(CSettingsPlugin, m_flag), &s_flag,
                          nullptr, nullptr, nullptr, nullptr));
            records.Add(R(CTaIdentifier("count"), R::e_int, TA_REFLECTION_OFFSET(CSettingsPlugin, m_count), &s_count,
                          nullptr, nullptr, nullptr, nullptr));
            records.Add(R(CTaIdentifier("speed"), R::e_float, TA_REFLECTION_OFFSET(CSettingsPlugin, m_speed),
                          &s_speed, nullptr, nullptr, nullptr, nullptr));
            records.Add(R(CTaIdentifier("colour"), R::e_color, TA_REFLECTION_OFFSET(CSettingsPlugin, m_colour),
                          &s_colour, nullptr, nullptr, nullptr, nullptr));
            records.Add(R(CTaIdentifier("v2"), R::e_vector2, TA_REFLECTION_OFFSET(CSettingsPlugin, m_v2), &s_v2,
                          nullptr, nullptr, nullptr, nullptr));
            records.Add(R(CTaIdentifier("v3"), R::e_vector3, TA_REFLECTION_OFFSET(CSettingsPlugin, m_v3), &s_v3,
                          nullptr, nullptr, nullptr, nullptr));
            records.Add(R(CTaIdentifier("v4"), R::e_vector4, TA_REFLECTION_OFFSET(CSettingsPlugin, m_v4), &s_v4,
                          nullptr, nullptr, nullptr, nullptr));
            records.Add(R(CTaIdentifier("angles"), R::e_euler, TA_REFLECTION_OFFSET(CSettingsPlugin, m_angles),
                          &s_angles, nullptr, nullptr, nullptr, nullptr));
            records.Add(R(CTaIdentifier("mode"), R::e_enum, TA_REFLECTION_OFFSET(CSettingsPlugin, m_mode), &s_mode,
                          nullptr, nullptr, nullptr, nullptr));
            // A resource without a default is reset to null.
            records.Add(R(CTaIdentifier("texture"), R::e_resource, TA_REFLECTION_OFFSET(CSettingsPlugin, m_texture),
                          nullptr, nullptr, nullptr, nullptr, nullptr));
            // Other types keep their value, with or without a default.
            records.Add(R(CTaIdentifier("label"), R::e_string_editable,
                          TA_REFLECTION_OFFSET(CSettingsPlugin, m_label), nullptr, nullptr, nullptr, nullptr, nullptr));
            // Has a default, 99, that must not be applied: the type is not among those
            // Reinitialize sets.
            records.Add(R(CTaIdentifier("big"), R::e_uint64, TA_REFLECTION_OFFSET(CSettingsPlugin, m_big), &s_big,
                          nullptr, nullptr, nullptr, nullptr));
            return records;
        }();
        return s_records;
    }

    bool m_flag = false;
    int32_t m_count = 0;
    float m_speed = 0.0f;
    CTaRGBA<float> m_colour;
    CTaVector2 m_v2;
    CTaVector3 m_v3;
    CTaVector4 m_v4;
    CTaEulerAngles m_angles;
    int32_t m_mode = 0;
    CTaResource* m_texture = nullptr;
    TTaString<char> m_label;
    uint64_t m_big = 0;
    static constexpr uint64_t s_big = 99;
};

TEST(Plugin, ReinitializeSetsReflectedMembersToTheirDefaultsByType)
{
    CSettingsPlugin plugin;
    const CTaArray<CTaReflectionInformation>& records = plugin.GetReflectionInformationArray();
    // Guards the two indexed reads below, which rely on the base records standing at the front.
    ASSERT_GE(records.GetCount(), 2);
    EXPECT_EQ(CTaIdentifier("Plugin Name"), records[0].GetIdentifier());
    EXPECT_EQ(CTaReflectionInformation::e_title, records[0].GetType());
    EXPECT_EQ(CTaIdentifier("Identifier"), records[1].GetIdentifier());
    EXPECT_EQ(CTaReflectionInformation::e_string, records[1].GetType());
    // Reads the identifier out of the plugin itself by way of the record.
    EXPECT_EQ(TTaString<char>("settings"), records[1].GetValueString(&plugin));

    // Only a marker that is not null; it points to no resource, so it may be cleared but never
    // followed.
    plugin.m_texture = reinterpret_cast<CTaResource*>(&plugin);
    plugin.m_label = "kept";
    plugin.m_big = 5;
    plugin.Reinitialize();
    EXPECT_TRUE(plugin.m_flag);
    EXPECT_EQ(7, plugin.m_count);
    EXPECT_EQ(2.5f, plugin.m_speed);
    EXPECT_EQ(CTaRGBA<float>(0.25f, 0.5f, 0.75f, 1.0f), plugin.m_colour);
    EXPECT_EQ(CTaVector2(1.0f, 2.0f), plugin.m_v2);
    EXPECT_EQ(CTaVector3(3.0f, 4.0f, 5.0f), plugin.m_v3);
    EXPECT_EQ(CTaVector4(6.0f, 7.0f, 8.0f, 9.0f), plugin.m_v4);
    EXPECT_EQ(0.1f, plugin.m_angles.x);
    EXPECT_EQ(0.3f, plugin.m_angles.z);
    EXPECT_EQ(2, plugin.m_mode);
    EXPECT_EQ(nullptr, plugin.m_texture);
    EXPECT_EQ(TTaString<char>("kept"), plugin.m_label);
    // Still the 5 set above, neither the default 99 nor the initial 0.
    EXPECT_EQ(5u, plugin.m_big);
    // The identifier has a reflected record too, of type e_string, and must come through the reset
    // unchanged.
    EXPECT_EQ(CTaIdentifier("settings"), plugin.GetIdentifier());
}

} // namespace ta_plugin_manager_tests
