/*
 * Checks the cutscene clock and the manager that holds the cutscenes. One test drives a single
 * cutscene through its stopped, playing and paused states and reads the time after the updates.
 * The other two work on local managers: one checks how automatic names fill gaps in the numbering,
 * the other how lookup, removal and release treat the list. The manager frees the cutscenes it
 * made, while the array of names belongs to the caller.
 */
#include "animation/TaCutscene.h"

#include <gtest/gtest.h>

#include <memory>

TEST(TaCutscene, StateTableKeepsTheClock)
{
    CTaCutscene cutscene(CTaIdentifier("intro"));
    EXPECT_EQ(cutscene.GetState(), CTaCutscene::STATE_STOPPED);
    EXPECT_EQ(cutscene.GetTime(), 0.0f);
    EXPECT_FALSE(cutscene.IsLooping());
    EXPECT_EQ(cutscene.GetTrackCount(), 0);

    cutscene.Update(1.0f); // stopped: frozen
    EXPECT_EQ(cutscene.GetTime(), 0.0f);

    cutscene.Play(false);
    EXPECT_EQ(cutscene.GetState(), CTaCutscene::STATE_PLAYING);
    cutscene.Update(0.5f);
    cutscene.Update(0.25f);
    EXPECT_FLOAT_EQ(cutscene.GetTime(), 0.75f);

    cutscene.Pause();
    EXPECT_EQ(cutscene.GetState(), CTaCutscene::STATE_PAUSED);
    cutscene.Update(3.0f); // paused: frozen
    EXPECT_FLOAT_EQ(cutscene.GetTime(), 0.75f);

    cutscene.Play(true); // resumes from the paused time
    EXPECT_TRUE(cutscene.IsLooping());
    cutscene.Update(100.0f); // looping does not wrap the time
    EXPECT_FLOAT_EQ(cutscene.GetTime(), 100.75f);

    cutscene.Stop();
    EXPECT_EQ(cutscene.GetState(), CTaCutscene::STATE_STOPPED);
    EXPECT_EQ(cutscene.GetTime(), 0.0f);
    cutscene.Play(false); // starts from 0
    cutscene.Update(0.5f);
    EXPECT_FLOAT_EQ(cutscene.GetTime(), 0.5f);

    cutscene.Pause();
    cutscene.Stop(); // from paused too
    EXPECT_EQ(cutscene.GetTime(), 0.0f);
}

TEST(TaCutsceneManager, AutomaticNamesTakeTheFirstFreeCounter)
{
    CTaCutsceneManager manager;
    manager.Initialize();
    EXPECT_STREQ(CTaCutsceneManager::GetNamePrefix(), "cutscene_auto");
    manager.CreateCutscene(CTaIdentifier("cutscene_auto001"));
    manager.CreateCutscene(CTaIdentifier("cutscene_auto003"));
    // With 001 and 003 taken, the first free counter is the gap at 002. The call after it finds
    // 001 to 003 in use and takes 004.
    CTaCutscene* made = manager.CreateCutsceneAutoName();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetIdentifier(), CTaIdentifier("cutscene_auto002"));
    EXPECT_EQ(manager.GetCutscene(2), made); // appended
    EXPECT_EQ(manager.CreateCutsceneAutoName()->GetIdentifier(), CTaIdentifier("cutscene_auto004"));

    CTaCutsceneManager full;
    // Counters are padded to three digits, so 999 is the last that fits. The next name has to
    // widen to four digits rather than be cut or start again.
    for (int32_t i = 0; i < 999; ++i)
        full.CreateCutsceneAutoName();
    EXPECT_EQ(full.GetCutscene(998)->GetIdentifier(), CTaIdentifier("cutscene_auto999"));
    EXPECT_EQ(full.CreateCutsceneAutoName()->GetIdentifier(), CTaIdentifier("cutscene_auto1000"));
}

TEST(TaCutsceneManager, FindListDestroyAndRelease)
{
    CTaCutsceneManager manager;
    CTaCutscene* first = manager.CreateCutscene(CTaIdentifier("Boss_Intro"));
    CTaCutscene* other = manager.CreateCutscene(CTaIdentifier("ending"));
    CTaCutscene* second = manager.CreateCutscene(CTaIdentifier("boss_intro"));
    ASSERT_EQ(manager.GetCutsceneCount(), 3); // same identifier kept twice

    EXPECT_EQ(manager.FindCutscene("BOSS_INTRO"), first); // case-blind, first wins
    EXPECT_EQ(manager.FindCutscene("ending"), other);
    EXPECT_EQ(manager.FindCutscene("missing"), nullptr);

    // The array is allocated for the caller, so the unique_ptr has to free it. Its order is that
    // of creation, duplicates included.
    std::unique_ptr<CTaArray<CTaIdentifier>> names(manager.GetCutsceneNameArray());
    ASSERT_EQ(names->GetCount(), 3);
    EXPECT_EQ((*names)[0], CTaIdentifier("boss_intro"));
    EXPECT_EQ((*names)[1], CTaIdentifier("ending"));
    EXPECT_EQ((*names)[2], CTaIdentifier("boss_intro"));

    manager.DestroyCutscene(nullptr);
    EXPECT_EQ(manager.GetCutsceneCount(), 3);
    // This deletes the cutscene, so first must not be dereferenced afterwards. The lookup by name
    // then falls through to second, which has an equal identifier.
    manager.DestroyCutscene(first); // keeps the order of the others
    ASSERT_EQ(manager.GetCutsceneCount(), 2);
    EXPECT_EQ(manager.GetCutscene(0), other);
    EXPECT_EQ(manager.GetCutscene(1), second);
    EXPECT_EQ(manager.FindCutscene("boss_intro"), second);

    // A cutscene outside the list is deleted all the same (the leak checker
    // sees it otherwise); the list is untouched.
    manager.DestroyCutscene(new CTaCutscene(CTaIdentifier("stray")));
    EXPECT_EQ(manager.GetCutsceneCount(), 2);

    manager.Release();
    EXPECT_EQ(manager.GetCutsceneCount(), 0);
    EXPECT_EQ(manager.FindCutscene("ending"), nullptr);
    manager.CreateCutscene(CTaIdentifier("after")); // usable after release; destructor frees it
    EXPECT_EQ(manager.GetCutsceneCount(), 1);
}
