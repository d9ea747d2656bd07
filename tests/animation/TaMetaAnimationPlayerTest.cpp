// The meta-animation player: the timeline (which key frames start and stop
// over which intervals) and the trigger-event instances that tell game code.
#include "animation/TaAnimAccumulator.h"
#include "animation/TaAnimComponent.h"
#include "animation/TaAnimLayout.h"
#include "animation/TaAnimNode.h"
#include "animation/TaAnimPlaybackNode.h"
#include "animation/TaMetaAnimation.h"
#include "animation/TaMetaAnimationPlayer.h"
#include "animation/TaPropertyAnimation.h"
#include "animation/TaSkeletonAnimation.h"
#include "scene/TaObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ta_meta_animation_player_test
{

// Writes "B<id>" and "E<id>" in the order the events come.
class RecordingHandler : public CTaMetaAnimationEventHandler
{
public:
    void EventBegin(int32_t id) override { Add("B", id); }
    void EventEnd(int32_t id) override { Add("E", id); }
    // Hands over the log and empties it, so a check sees just the events since the previous Take.
    // The begins and ends counters are left alone and keep counting through the whole test.
    std::string Take()
    {
        std::string out;
        out.swap(log);
        return out;
    }
    std::string log;
    int begins = 0, ends = 0;

private:
    // The first letter picks the counter, and a space goes in front of an entry unless the log is
    // empty, so event 1 opening and closing gives "B1 E1" with no stray blanks to break the string
    // comparisons.
    void Add(const char* what, int32_t id)
    {
        (what[0] == 'B' ? begins : ends)++;
        if (!log.empty())
            log += ' ';
        log += what;
        log += std::to_string(id);
    }
};

// One trigger-event key frame in table form. Start and duration are in seconds on the animation's
// timeline, and id is the number the handler gets back.
struct Key
{
    int id;
    float start, duration;
    bool continuous;
};

// Holds a 2 s skeleton animation, a meta animation tied to it and a handler that logs events. The
// tests create their players as locals, so a player that ends open events on destruction still
// finds m_handler alive.
class TaMetaAnimationPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from a fresh manager, so the registered key-frame types are the default ones
        // whatever an earlier test did.
        CTaMetaAnimationManager::DeleteInstance();
        CTaMetaAnimationManager::GetInstance()->RegisterDefaultKeyFrameTypes();
        // One bone, keys at 0 and 2: length 2.
        ASSERT_TRUE(m_skeleton.SetBoneAnimationCount(1));
        m_skeleton.GetBoneAnimation(0).AllocateKeys(2)[1].SetTime(2.0f);
        m_meta.SetSkeletonAnimation(&m_skeleton);
    }
    void TearDown() override { CTaMetaAnimationManager::DeleteInstance(); }

    // Appends the keys in table order, not sorted by time. That order shows in the logs, because
    // events of one stretch come key by key.
    void AddKeys(const std::vector<Key>& keys)
    {
        for (const Key& k : keys)
        {
            // The cast relies on the default registration, which makes a trigger-event key frame
            // for this type identifier.
            auto* key = static_cast<CTaMetaAnimationKeyFrameTriggerEvent*>(
                m_meta.CreateKeyFrame(CTaMetaAnimationKeyFrameTriggerEvent::GetStaticTypeIdentifier(), k.start));
            key->SetDuration(k.duration);
            key->SetContinuous(k.continuous);
            key->SetEventId(k.id);
        }
    }
    // Call this after AddKeys: the player holds its key-frame instances as soon as
    // SetMetaAnimation returns. No target object is passed, as trigger events need just the
    // handler.
    std::unique_ptr<CTaMetaAnimationPlayer> NewPlayer(bool loop)
    {
        std::unique_ptr<CTaMetaAnimationPlayer> player(new CTaMetaAnimationPlayer());
        player->SetAnimation(&m_skeleton, loop);
        player->Play(loop);
        player->SetMetaAnimation(nullptr, &m_meta, &m_handler);
        return player;
    }

    CTaSkeletonAnimation m_skeleton{CTaIdentifier("walk")};
    CTaMetaAnimation m_meta{CTaIdentifier("hero.walk"), CTaResource::e_status_loaded};
    RecordingHandler m_handler;
};

TEST_F(TaMetaAnimationPlayerTest, TimelineStartsAndStopsOverHalfOpenIntervals)
{
    // Key 3 would end at 2.25, past the length of 2. Key 4 ends at 0.2, exactly where the
    // continuous key 5 starts. These two overlaps are what the wrap and end cases below depend on.
    AddKeys({{1, 0.0f, 0.5f, false},
             {2, 1.0f, 0.0f, false},
             {3, 1.95f, 0.3f, false},
             {4, 0.1f, 0.1f, false},
             {5, 0.2f, 0.1f, true}});
    // The steps are the from and to times of successive ProcessKeyFrames calls. The field expected
    // is the joined log of all of them, and onRelease is what destroying the player adds.
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, float>> steps;
        bool loop;
        const char* expected;
        const char* onRelease;
    };
    // In the wrapping case, 1.9 to 2.3 becomes 1.9 to 2 and then 0 to 0.3. Key 3 begins in the
    // first part; keys 1, 4 and 5 begin in the second, where key 4 also ends at 0.2. Key 3's end
    // at 2.25 is not carried over to 0.25, so E3 comes at release. In the last case 2.05 to 2.15
    // is brought back to 0.05 to 0.15, which holds the start of key 4 but not of key 1.
    const Case cases[] = {
        {"a key at 0 fires in the first update", {{0.0f, 0.15f}}, true, "B1 B4", "E1 E4"},
        {"the end is open", {{0.0f, 0.5f}}, true, "B1 B4 E4 B5", "E1 E5"},
        {"a boundary fires once", {{0.5f, 1.0f}, {1.0f, 1.5f}}, true, "B2 E2", ""},
        {"duration 0 starts and stops in one call", {{0.9f, 1.1f}}, false, "B2 E2", ""},
        {"a loop wraps once, in order", {{1.9f, 2.3f}}, true, "B3 B1 B4 E4 B5", "E1 E3 E5"},
        {"the end of a non-looping animation stops all", {{1.9f, 2.3f}}, false, "B3 E3", ""},
        {"continuous keys outlive the end", {{0.0f, 0.25f}, {0.25f, 2.5f}}, false, "B1 B4 E4 B5 E1 B2 E2 B3 E3",
         "E5"},
        {"a backward step fires nothing", {{0.5f, 0.0f}}, true, "", ""},
        {"past the length already", {{2.05f, 2.15f}}, true, "B4", "E4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new player per case keeps events left open by one case out of the next.
        std::unique_ptr<CTaMetaAnimationPlayer> player = NewPlayer(c.loop);
        for (const auto& step : c.steps)
            player->ProcessKeyFrames(step.first, step.second, 2.0f, c.loop);
        EXPECT_EQ(m_handler.Take(), c.expected);
        // Destroying the player ends the events still open, which the balance check below needs.
        player.reset();
        EXPECT_EQ(m_handler.Take(), c.onRelease);
        // The counters run over all cases so far, so an event left open by an earlier case would
        // show here too.
        EXPECT_EQ(m_handler.begins, m_handler.ends);
    }
}

TEST_F(TaMetaAnimationPlayerTest, UpdateDrivesTheTimelineWithTheMultiplier)
{
    // Key 3 would run to 2.9, so its end event can come just from the animation stopping at 2.
    AddKeys({{1, 0.0f, 0.0f, false}, {2, 1.0f, 0.5f, false}, {3, 1.9f, 1.0f, false}});
    std::unique_ptr<CTaMetaAnimationPlayer> player = NewPlayer(false);
    EXPECT_EQ(player->GetLength(), 2.0f);
    ASSERT_EQ(player->GetInstanceCount(), 3);
    // With a factor of 4, an Update of 0.25 moves the time by 1 s. That stops right at key 2's
    // start, which is left for the next step.
    player->SetTimeMultiplier(4.0f);
    player->Update(0.25f); // [0, 1)
    EXPECT_EQ(m_handler.Take(), "B1 E1");
    player->AddTime(0.5f); // [1, 1.5): no multiplier
    EXPECT_EQ(m_handler.Take(), "B2");
    // Key 2 ends at 1.5, the start of this step, so E2 comes first. Key 3 begins at 1.9 and is
    // closed by the end of the animation.
    player->Update(0.25f); // [1.5, 2.5) past the end: [1.5, 2], then every instance stops
    EXPECT_EQ(m_handler.Take(), "E2 B3 E3");
    EXPECT_FALSE(player->IsPlaying());
    player->Update(0.25f);
    EXPECT_EQ(m_handler.Take(), "");
    // Setting the time fires nothing.
    player->Play(false);
    player->SetTime(1.0f);
    EXPECT_EQ(m_handler.Take(), "");
    // The same animation again keeps the instances; Clear drops them.
    CTaMetaAnimationKeyFrameInstance* first = player->GetInstance(0);
    player->SetMetaAnimation(nullptr, &m_meta, &m_handler);
    EXPECT_EQ(player->GetInstance(0), first);
    player->Clear();
    EXPECT_EQ(player->GetInstanceCount(), 0);
    EXPECT_EQ(player->GetMetaAnimation(), nullptr);
    EXPECT_EQ(player->GetSkeletonAnimation(), nullptr);
    EXPECT_EQ(player->GetLength(), 0.0f);
}

TEST_F(TaMetaAnimationPlayerTest, TriggerEventsBeginOnceAndEndOnRelease)
{
    // The event spans 0.5 to 1.5, so a pass from 0 to 1 meets its start but not its end and leaves
    // it open.
    AddKeys({{7, 0.5f, 1.0f, false}});
    std::unique_ptr<CTaMetaAnimationPlayer> player = NewPlayer(true);
    player->ProcessKeyFrames(0.0f, 1.0f, 2.0f, true);
    // Restarting does not reset instances: the event stays open.
    player->ProcessKeyFrames(0.0f, 1.0f, 2.0f, true);
    EXPECT_EQ(m_handler.Take(), "B7");
    auto* instance = static_cast<CTaMetaAnimationKeyFrameTriggerEventInstance*>(player->GetInstance(0));
    EXPECT_TRUE(instance->IsActive());
    player->ClearMetaAnimation();
    EXPECT_EQ(m_handler.Take(), "E7");
    // Without a handler nothing is sent and nothing opens.
    player->SetMetaAnimation(nullptr, &m_meta, nullptr);
    player->ProcessKeyFrames(0.0f, 1.0f, 2.0f, true);
    EXPECT_FALSE(static_cast<CTaMetaAnimationKeyFrameTriggerEventInstance*>(player->GetInstance(0))->IsActive());
    player.reset();
    EXPECT_EQ(m_handler.Take(), "");
}

// A property animation whose event track plays through its playback node.
TEST_F(TaMetaAnimationPlayerTest, PlaybackNodesPlayTheEventTrack)
{
    CTaPropertyAnimation wave(CTaIdentifier("wave"), CTaResource::e_status_loaded);
    // One cycle lasts 1 s, so the update times below read directly as numbers of cycles.
    wave.SetDuration(1.0f);
    CTaMetaAnimation events(CTaIdentifier("wave.events"), CTaResource::e_status_loaded);
    events.SetPropertyAnimation(&wave);
    for (const Key& k : std::vector<Key>{{1, 0.0f, 0.25f, false}, {2, 0.5f, 0.0f, false}})
    {
        auto* key = static_cast<CTaMetaAnimationKeyFrameTriggerEvent*>(
            events.CreateKeyFrame(CTaMetaAnimationKeyFrameTriggerEvent::GetStaticTypeIdentifier(), k.start));
        key->SetDuration(k.duration);
        key->SetEventId(k.id);
    }
    CTaObject target(CTaIdentifier("global"), CTaIdentifier("target"));
    std::unique_ptr<CTaAnimLayout> layout(CTaAnimLayout::CreateDefault(CTaIdentifier("events_layout")));
    CTaAnimComponent component;
    component.SetLayoutExternal(layout.get());
    component.ConfigureEvents(&target, &m_handler);
    CTaAnimNode* root = component.GetGraphInstance();
    CTaAnimLayerNode* layer = CTaAnimLayerNode::CreateDefault(root);

    // Starts wave in loop mode and returns the last entry of the playback list, which is taken to
    // be the one just added.
    const auto play = [&](float speed) {
        EXPECT_TRUE(layer->Playback(&wave, speed, EWrapModeEnum(EWrapModeEnum::e_wrap_mode_loop), nullptr, nullptr));
        const CTaArray<CTaAnimNode*>& playbacks = layer->GetPlaybacks();
        return static_cast<CTaAnimPlaybackNode*>(playbacks[playbacks.GetCount() - 1]);
    };
    CTaAnimPlaybackNode* node = play(1.0f);
    ASSERT_NE(node->GetEventPlayer(), nullptr);
    EXPECT_EQ(node->GetEventPlayer()->GetMetaAnimation(), &events);

    // 3.5 s of a cycle of 1: three whole cycles, then [0, 0.5); the key at 0
    // fires in the first update although nothing was sampled before.
    root->Update(3.5f);
    EXPECT_EQ(m_handler.Take(), "B1 E1 B2 E2 B1 E1 B2 E2 B1 E1 B2 E2 B1 E1");
    // Key 2 sits at 0.5, the open end of the previous step, so it fires here and not twice.
    root->Update(0.25f); // [0.5, 0.75)
    EXPECT_EQ(m_handler.Take(), "B2 E2");

    // Skipping lags: one call over the whole step, which wraps once.
    node->Stop();
    node = play(1.0f);
    // This setting is global, so it is switched back straight after the update to keep it from
    // changing later steps and tests.
    CTaAnimConfig::Instance.SetSkipLags(true);
    root->Update(3.5f);
    CTaAnimConfig::Instance.SetSkipLags(false);
    EXPECT_EQ(m_handler.Take(), "B1 E1 B2 E2 B1 E1");

    // Backwards, events do not play.
    node->SetSpeed(-1.0f);
    root->Update(0.5f);
    EXPECT_EQ(m_handler.Take(), "");

    // A cycle of 0 returns.
    wave.SetDuration(0.0f);
    node = play(1.0f);
    root->Update(1.0f);
    EXPECT_EQ(m_handler.Take(), "");

    // Without a target there is no player.
    wave.SetDuration(1.0f);
    component.SetEventTarget(nullptr);
    // The playback made while a target was set is stopped, and the next one is made after the
    // target is gone, so the check below concerns a node created without one.
    node->Stop();
    node = play(1.0f);
    EXPECT_EQ(node->GetEventPlayer(), nullptr);
    // The component works on a layout owned by this test, so it is released before the layout is
    // destroyed.
    component.Release();
    layout.reset();
    // Locals are destroyed in reverse order, so events goes before wave. Cutting the link first
    // keeps wave from pointing at a destroyed track.
    wave.SetEventTrack(nullptr);
    EXPECT_EQ(m_handler.begins, m_handler.ends);
}

} // namespace ta_meta_animation_player_test
