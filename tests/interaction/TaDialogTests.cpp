// Dialogues and their manager: the sentence chosen for the player's class,
// the sentence clock, fades through the special-effect manager, speeches
// (string-table text, speech sound on a capture device), animation events
// on a 3D entity, the dialog camera, the faults of a dialogue stopped or
// released while it runs, the level form written and read back in XML and
// SML, and dialogues loaded and saved with a level.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "animation/TaSkeletonAnimation.h"
#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourcePreloadManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "files/TaStringTableManager.h"
#include "interaction/TaDialog.h"
#include "interaction/TaDialogManager.h"
#include "interaction/TaSoundDriver.h"
#include "interaction/TaSoundManager.h"
#include "interaction/TaSoundTestSupport.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEntity3.h"
#include "particles/TaSpecialEffectManager.h"
#include "platform/audio/TaAudioDeviceCapture.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "support/TaTestSupport.h"

namespace dialog_tests
{
namespace fs = std::filesystem;
using ta_test_support::EngineSpelling;

TTaString<char> T(const std::string& text) { return TTaString<char>(text.c_str()); }
const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
CTaDialogManager* Dialogs() { return CTaDialogManager::GetInstance(); }
CTaSoundManager* Sounds() { return CTaSoundManager::GetInstance(); }
CTaCameraManager* Cameras() { return CTaCameraManager::GetInstance(); }

// What the special-effect manager was last asked to fade: mode 0 none,
// 1 in, 2 out. Each step of a test reads and clears it.
struct SFade
{
    int Mode = 0;
    CTaRGB<float> Colour{1.0f, 1.0f, 1.0f};
    float Duration = 0.0f;
};

bool Audible(const std::vector<float>& samples)
{
    for (float s : samples)
    {
        if (s != 0.0f)
            return true;
    }
    return false;
}

SFade TakeFade()
{
    CTaSpecialEffectManager* effects = CTaSpecialEffectManager::GetInstance();
    const CTaSpecialEffectFade& started = effects->GetFade();
    SFade fade;
    if (started.IsStarted())
    {
        fade.Mode = started.GetMode();
        fade.Colour = CTaRGB<float>(started.GetColor().r, started.GetColor().g, started.GetColor().b);
        fade.Duration = started.GetDuration();
    }
    effects->CancelFade();
    return fade;
}

class DialogTest : public ta_test_support::TempFolderTest
{
protected:
    DialogTest() : TempFolderTest("ta_dialog_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        sound_test_support::StartResourceManagers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(Global());
        Dialogs()->Initialize();
        Cameras()->Initialize();
        CTaEntity3Manager::GetInstance()->Initialize();

        // Sounds on a capture device: a speech line and a footstep.
        fs::create_directories(m_root / "Sounds");
        fs::create_directories(m_root / "Streams");
        for (const char* name : {"line_hello.wav", "step.wav"})
            sound_test_support::ToolWav(m_root / "Sounds", name, "/usr/bin/sox",
                                        {"-n", "-r", "48000", "-b", "16", "-c", "1", "OUT", "synth", "48000s",
                                         "sine", "440"});
        m_capture = new CTaAudioDeviceCapture(48000, 2);
        CTaSoundDriver::GetInstance()->SetDevice(std::unique_ptr<CTaAudioDevice>(m_capture));
        ASSERT_TRUE(CTaSoundDriver::GetInstance()->Initialize(64, 3));
        Sounds()->Initialize(T(EngineSpelling((m_root / "Sounds").string()) + "\\"), T(""),
                             T(EngineSpelling((m_root / "Streams").string()) + "\\"), T(""));

        // Two texts, a skeleton animation and the entity it is given to.
        CTaStringTableManager* strings = CTaStringTableManager::GetInstance();
        strings->AddObject(new CTaStringTableEntry(CTaIdentifier("hello"), TTaString<wchar_t>(L"Gr\u00fc\u00dfe!")),
                           T("hello"));
        strings->AddObject(new CTaStringTableEntry(CTaIdentifier("bye"), TTaString<wchar_t>(L"Bye")), T("bye"));
        m_wave = new CTaSkeletonAnimation(CTaIdentifier("wave"));
        m_wave->SetStatus(CTaResource::e_status_loaded);
        CTaSkeletonAnimationManager::GetInstance()->AddObject(m_wave, T("wave"));
        m_hero = new CTaEntity3(Global(), CTaIdentifier("hero"));
        CTaEntity3Manager::GetInstance()->AddObject(Global(), m_hero);

        // The game's camera, current before any dialogue.
        m_game = Cameras()->CreateCamera(Global(), CTaIdentifier("game"), CTaCamera::EType(1),
                                         CTaVector3(3.0f, -40.0f, 12.0f), CTaVector3(1.0f, 2.0f, 3.0f), 2.0f,
                                         900.0f, 0.6f);
        Cameras()->SetCurrentCamera(m_game);
        CTaSpecialEffectManager::GetInstance()->CancelFade();
    }

    void TearDown() override
    {
        Dialogs()->Release();
        CTaEntity3Manager::GetInstance()->Release();
        Cameras()->Release();
        Cameras()->SetCurrentCamera(nullptr);
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaSkeletonAnimationManager::GetInstance()->Release();
        CTaStringTableManager::GetInstance()->Release();
        sound_test_support::ShutDownSoundAndResources();
        TempFolderTest::TearDown();
    }

    // The root node of an XML text written to the test folder and read back.
    CTaScriptTreeNode* ReadXml(CTaScriptTree& tree, const std::string& xml)
    {
        WriteText("in.xml", xml);
        CTaScriptTreeSerializerXML reader;
        EXPECT_TRUE(reader.Load(tree, T(EngineSpelling(Path("in.xml")))));
        return tree.GetRootNode();
    }

    // One dialogue read from its XML text into "global".
    CTaDialog* Make(const std::string& xml)
    {
        CTaScriptTree tree;
        CTaDialog* dialog = Dialogs()->CreateDialog(Global(), ReadXml(tree, xml));
        EXPECT_NE(dialog, nullptr) << xml;
        return dialog;
    }

    // Slots of the sound manager playing that sound.
    int Playing(const char* sound) const
    {
        const CTaSoundResource* resource = Sounds()->FindSoundResource(CTaIdentifier(sound));
        int count = 0;
        for (int i = 0; i < CTaSoundManager::MAX_INSTANCES; ++i)
            count += Sounds()->GetSoundInstance(i).Active && Sounds()->GetSoundInstance(i).Resource == resource;
        return count;
    }

    // The animation the hero was given, then taken back, so each step shows
    // only what it did.
    bool TakeHeroAnimation()
    {
        const bool given = m_hero->GetAnimationPlayer()->GetSkeletonAnimationPlayer().GetSkeletonAnimation() == m_wave;
        m_hero->StopAnimation();
        return given;
    }

    CTaAudioDeviceCapture* m_capture = nullptr;
    CTaSkeletonAnimation* m_wave = nullptr;
    CTaEntity3* m_hero = nullptr;
    CTaCamera* m_game = nullptr;
};

// --- choosing sentences and the clock ---------------------------------------------

TEST_F(DialogTest, StartsAtTheFirstSentenceForThePlayersClass)
{
    // Each case: the restrictions of the sentences ("" for every class), the
    // class played for, the sentence started at (-1: does not start).
    struct SCase
    {
        std::vector<std::string> restrictions;
        int playerClass;
        int first;
    };
    const SCase cases[] = {
        {{"wizard", "", "rogue"}, 1, 1},
        {{"wizard", "rogue", ""}, 1, 1},
        {{"wizard", "warrior", "rogue"}, 1, 2},
        {{"wizard", "warrior"}, 2, 0},
        {{"", "wizard"}, 0, 0},
        // Nothing for the class, or nothing at all: the dialogue never starts.
        {{"wizard", "warrior"}, 1, -1},
        {{}, 3, -1},
    };
    int n = 0;
    for (const SCase& c : cases)
    {
        const std::string name = "talk" + std::to_string(n++);
        std::string xml = "<dialog name=\"" + name + "\">";
        for (const std::string& r : c.restrictions)
            xml += "<sentence duration=\"100\"><speech string_id=\"hello\" duration=\"50\"" +
                   (r.empty() ? std::string() : " actor_restriction=\"" + r + "\"") + "/></sentence>";
        xml += "</dialog>";
        CTaDialog* dialog = Make(xml);
        Dialogs()->PlayDialog(Global(), CTaIdentifier(name.c_str()), c.playerClass, false);
        ASSERT_EQ(Dialogs()->GetCurrentDialog(), dialog) << name;
        EXPECT_EQ(dialog->IsPlaying(), c.first >= 0) << name;
        if (c.first >= 0)
        {
            EXPECT_EQ(dialog->GetCurrentSentenceIndex(), c.first) << name;
            EXPECT_EQ(dialog->GetCurrentText(), TTaString<char>("Gr\xc3\xbc\xc3\x9f" "e!")) << name;
            Dialogs()->StopCurrentDialog();
        }
        else
        {
            // Not updated past its list: the manager forgets it.
            EXPECT_EQ(dialog->GetDialogCamera(), nullptr) << name;
            Dialogs()->Update(1.0f / 60.0f);
            EXPECT_EQ(Dialogs()->GetCurrentDialog(), nullptr) << name;
            EXPECT_EQ(Cameras()->GetCurrentCamera(), m_game) << name;
        }
    }
}

TEST_F(DialogTest, SentencesAdvanceSkippingOtherClassesAndEndAfterTheLast)
{
    CTaDialog* dialog = Make("<dialog name=\"walk\">"
                             "<sentence duration=\"48\"/>"
                             "<sentence duration=\"48\"><speech actor_restriction=\"wizard\"/></sentence>"
                             "<sentence duration=\"32\"><speech actor_restriction=\"rogue\"/></sentence>"
                             "</dialog>");
    Dialogs()->PlayDialog(Global(), CTaIdentifier("walk"), 1, true);
    // At 60 updates a second the clock grows 16 ms a step (16.67 truncated).
    const int expected[][2] = {{0, 16}, {0, 32}, {2, 0}, {2, 16}};
    for (const auto& step : expected)
    {
        Dialogs()->Update(1.0f / 60.0f);
        EXPECT_EQ(dialog->GetCurrentSentenceIndex(), step[0]);
        EXPECT_EQ(dialog->GetSentenceTimeElapsed(), step[1]);
    }
    Dialogs()->Update(1.0f / 60.0f);
    EXPECT_FALSE(dialog->IsPlaying());
    EXPECT_EQ(Dialogs()->GetCurrentDialog(), nullptr);
    EXPECT_EQ(Cameras()->GetCurrentCamera(), m_game);
}

// --- fades --------------------------------------------------------------------------

TEST_F(DialogTest, FadesStartThroughTheSpecialEffectManager)
{
    // Each case: the sentence's fade nodes, then the fade asked for by Play
    // and by each of three updates of 40 ms (0 none, 1 in, 2 out).
    struct SCase
    {
        const char* nodes;
        int atPlay;
        int steps[3];
    };
    const SCase cases[] = {
        {"", 0, {0, 0, 0}},
        {"<fadein/>", 1, {0, 0, 0}},
        {"<fadeout/>", 2, {0, 0, 0}},
        {"<fadein start_time=\"70\" duration=\"500\"/>", 0, {0, 1, 0}},
        {"<fadeout start_time=\"40\" duration=\"0\"/>", 0, {2, 0, 0}},
        // A fade kept from every sentence by its -1 duration never runs.
        {"<fadein start_time=\"0\" duration=\"-1\"/>", 0, {0, 0, 0}},
    };
    int n = 0;
    for (const SCase& c : cases)
    {
        const std::string name = "fade" + std::to_string(n++);
        CTaDialog* dialog = Make("<dialog name=\"" + name + "\"><sentence duration=\"1000\">" + c.nodes +
                                 "</sentence></dialog>");
        Dialogs()->PlayDialog(Global(), CTaIdentifier(name.c_str()), 3, true);
        SFade fade = TakeFade();
        EXPECT_EQ(fade.Mode, c.atPlay) << c.nodes;
        if (fade.Mode != 0)
        {
            // To black, over one second, whatever the event's own duration.
            EXPECT_EQ(fade.Colour.r, 0.0f);
            EXPECT_EQ(fade.Colour.g, 0.0f);
            EXPECT_EQ(fade.Colour.b, 0.0f);
            EXPECT_EQ(fade.Duration, 1.0f);
        }
        for (int step = 0; step < 3; ++step)
        {
            Dialogs()->Update(0.04f);
            EXPECT_EQ(TakeFade().Mode, c.steps[step]) << c.nodes << " step " << step;
        }
        EXPECT_TRUE(dialog->IsPlaying());
        Dialogs()->StopCurrentDialog();
    }
}

// --- speech, animations and the camera ------------------------------------------

TEST_F(DialogTest, PlayAndStopHandTheCameraOverAndStopTheSpeech)
{
    CTaDialog* dialog = Make("<dialog name=\"greet\"><sentence duration=\"5000\">"
                             "<speech string_id=\"hello\" sound_id=\"line_hello\" start_time=\"0\" duration=\"3000\""
                             " speaking_actor_name=\"Ada\" speaking_actor_sprite=\"ada_face\"/>"
                             "</sentence></dialog>");
    Dialogs()->PlayDialog(Global(), CTaIdentifier("greet"), 0, true);
    ASSERT_TRUE(dialog->IsPlaying());
    // The dialog camera stands where the game's did and sees as it did; it
    // does not become current.
    const CTaCamera* camera = dialog->GetDialogCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetIdentifier(), CTaIdentifier("dialog camera"));
    EXPECT_EQ(camera->GetPoolIdentifier(), Global());
    EXPECT_EQ(camera->GetType(), CTaCamera::EType::e_type_3d_perspective);
    EXPECT_EQ(camera->GetRelativePosition(), m_game->GetRelativePosition());
    EXPECT_EQ(camera->GetTarget(), m_game->GetTarget());
    EXPECT_EQ(camera->GetZNear(), 2.0f);
    EXPECT_EQ(camera->GetZFar(), 900.0f);
    EXPECT_EQ(camera->GetFovY(), 0.6f);
    EXPECT_EQ(dialog->GetPreviousCamera(), m_game);
    EXPECT_EQ(Cameras()->GetCurrentCamera(), m_game);

    // The speech: its text in UTF-8, its sound playing on the capture device.
    EXPECT_TRUE(dialog->IsSpeaking());
    EXPECT_EQ(dialog->GetCurrentText(), TTaString<char>("Gr\xc3\xbc\xc3\x9f" "e!"));
    const TaSoundInstanceHandle speech = dialog->GetSpeechSound();
    EXPECT_TRUE(Sounds()->IsPlaying(speech));
    Sounds()->Update(0.01f);
    EXPECT_TRUE(Audible(m_capture->Pull(480)));

    // Someone else's camera was made current meanwhile: Stop hands back the
    // game's all the same.
    Cameras()->SetCurrentCamera(nullptr);
    Dialogs()->Update(0.5f);
    Dialogs()->StopCurrentDialog();
    EXPECT_FALSE(dialog->IsPlaying());
    EXPECT_EQ(Cameras()->GetCurrentCamera(), m_game);
    EXPECT_EQ(dialog->GetDialogCamera(), nullptr);
    EXPECT_EQ(dialog->GetCurrentText(), TTaString<char>(""));
    EXPECT_FALSE(dialog->IsSpeaking());
    EXPECT_FALSE(Sounds()->IsPlaying(speech));
    Sounds()->Update(0.01f);
    EXPECT_FALSE(Audible(m_capture->Pull(480)));
    EXPECT_EQ(Dialogs()->GetCurrentDialog(), nullptr);
}

TEST_F(DialogTest, SpeechEndsItsTextAndAMissingEntryStopsTheDialogueAtItsStart)
{
    CTaDialog* dialog = Make("<dialog name=\"lines\">"
                             "<sentence duration=\"100\"><speech string_id=\"bye\" start_time=\"20\" duration=\"40\"/>"
                             "</sentence>"
                             "<sentence duration=\"100\"><speech string_id=\"nowhere\" start_time=\"50\" duration=\"10\"/>"
                             "<animation_list><animation entity_id=\"hero\" animation_id=\"wave\" start_time=\"50\"/>"
                             "</animation_list></sentence>"
                             "</dialog>");
    Dialogs()->PlayDialog(Global(), CTaIdentifier("lines"), 3, true);
    // Time of the sentence after each 10 ms step, then the text shown.
    const struct
    {
        int sentence;
        int time;
        const char* text;
    } steps[] = {{0, 10, ""}, {0, 20, "Bye"}, {0, 50, "Bye"}, {0, 60, ""}, {1, 0, ""}, {1, 40, ""}};
    const float dts[] = {0.01f, 0.01f, 0.03f, 0.01f, 0.04f, 0.04f};
    for (size_t i = 0; i < sizeof(dts) / sizeof(dts[0]); ++i)
    {
        Dialogs()->Update(dts[i]);
        EXPECT_EQ(dialog->GetCurrentSentenceIndex(), steps[i].sentence) << i;
        EXPECT_EQ(dialog->GetSentenceTimeElapsed(), steps[i].time) << i;
        EXPECT_EQ(dialog->GetCurrentText(), TTaString<char>(steps[i].text)) << i;
    }
    // The second speech names no entry: at its start the dialogue stops,
    // and nothing after the speech runs in that update (the animation due
    // then, the dialog camera's update).
    Dialogs()->Update(0.01f);
    EXPECT_FALSE(dialog->IsPlaying());
    EXPECT_EQ(dialog->GetDialogCamera(), nullptr);
    EXPECT_EQ(Cameras()->GetCurrentCamera(), m_game);
    EXPECT_FALSE(TakeHeroAnimation());
    // The manager forgets it at its next update.
    EXPECT_EQ(Dialogs()->GetCurrentDialog(), dialog);
    Dialogs()->Update(0.01f);
    EXPECT_EQ(Dialogs()->GetCurrentDialog(), nullptr);
}

TEST_F(DialogTest, AnimationEventsFireOncePerVisitOfTheirSentence)
{
    CTaDialog* dialog = Make("<dialog name=\"dance\">"
                             "<sentence duration=\"60\"><animation_list>"
                             "<animation entity_id=\"hero\" animation_id=\"wave\" sound_id=\"step\" start_time=\"20\"/>"
                             "</animation_list></sentence>"
                             "<sentence duration=\"20\"/>"
                             "</dialog>");
    // One whole play-through, twice: fired once, at 20 ms, each time.
    for (int round = 0; round < 2; ++round)
    {
        Dialogs()->PlayDialog(Global(), CTaIdentifier("dance"), 3, true);
        int fired = 0;
        int sounds = 0;
        for (int step = 0; step < 8 && dialog->IsPlaying(); ++step)
        {
            Dialogs()->Update(0.01f);
            if (TakeHeroAnimation())
            {
                ++fired;
                EXPECT_EQ(dialog->GetSentenceTimeElapsed(), 20) << round;
            }
            sounds += Playing("step");
            Sounds()->StopAll();
        }
        EXPECT_EQ(fired, 1) << round;
        EXPECT_EQ(sounds, 1) << round;
        Dialogs()->Update(0.01f);
        EXPECT_FALSE(dialog->IsPlaying()) << round;
    }

    // Stopped mid-sentence after it fired: played again, it waits until the
    // sentence has been left once.
    Dialogs()->PlayDialog(Global(), CTaIdentifier("dance"), 3, true);
    Dialogs()->Update(0.03f);
    EXPECT_TRUE(TakeHeroAnimation());
    Dialogs()->StopCurrentDialog();
    Dialogs()->PlayDialog(Global(), CTaIdentifier("dance"), 3, true);
    for (int step = 0; step < 6; ++step)
    {
        Dialogs()->Update(0.01f);
        EXPECT_FALSE(TakeHeroAnimation()) << step;
    }
    EXPECT_EQ(dialog->GetCurrentSentenceIndex(), 1);
    Dialogs()->Update(0.02f);
    EXPECT_FALSE(dialog->IsPlaying());
    Dialogs()->PlayDialog(Global(), CTaIdentifier("dance"), 3, true);
    Dialogs()->Update(0.02f);
    EXPECT_TRUE(TakeHeroAnimation());
}

TEST_F(DialogTest, AnimationEventsSkipWhatIsMissing)
{
    // Each case: the event's names; whether the hero moves and the step sounds.
    struct SCase
    {
        const char* entity;
        const char* animation;
        const char* sound;
        bool moves;
        bool sounds;
    };
    const SCase cases[] = {
        {"hero", "wave", "step", true, true},
        {"ghost", "wave", "step", false, true},
        {"hero", "limp", "step", false, true},
        {"hero", "wave", "silence", true, false},
        {"", "", "", false, false},
    };
    int n = 0;
    for (const SCase& c : cases)
    {
        const std::string name = "skip" + std::to_string(n++);
        Make("<dialog name=\"" + name + "\"><sentence duration=\"100\"><animation_list><animation entity_id=\"" +
             c.entity + "\" animation_id=\"" + c.animation + "\" sound_id=\"" + c.sound +
             "\"/></animation_list></sentence></dialog>");
        Dialogs()->PlayDialog(Global(), CTaIdentifier(name.c_str()), 3, true);
        EXPECT_EQ(TakeHeroAnimation(), c.moves) << name;
        EXPECT_EQ(Playing("step"), c.sounds ? 1 : 0) << name;
        Sounds()->StopAll();
        Dialogs()->StopCurrentDialog();
    }
}

// --- the manager --------------------------------------------------------------------

TEST_F(DialogTest, PlayDialogKeepsOrStopsTheCurrentDialogue)
{
    CTaDialog* first = Make("<dialog name=\"first\"><sentence duration=\"1000\"/></dialog>");
    CTaDialog* second = Make("<dialog name=\"second\"><sentence duration=\"1000\"/></dialog>");

    // An unknown name leaves the current dialogue running and current.
    Dialogs()->PlayDialog(Global(), CTaIdentifier("first"), 3, false);
    Dialogs()->PlayDialog(Global(), CTaIdentifier("nobody"), 3, false);
    Dialogs()->PlayDialog(CTaIdentifier("elsewhere"), CTaIdentifier("first"), 3, false);
    EXPECT_EQ(Dialogs()->GetCurrentDialog(), first);
    EXPECT_TRUE(first->IsPlaying());

    // One that does not block the game is stopped for the next.
    Dialogs()->PlayDialog(Global(), CTaIdentifier("second"), 3, true);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_EQ(Dialogs()->GetCurrentDialog(), second);
    EXPECT_TRUE(second->IsGameBlocked());

    // One that blocks the game keeps playing where it was, no longer updated,
    // and goes on from there when played again.
    Dialogs()->Update(0.1f);
    Dialogs()->PlayDialog(Global(), CTaIdentifier("first"), 3, false);
    EXPECT_TRUE(second->IsPlaying());
    Dialogs()->Update(0.2f);
    EXPECT_EQ(second->GetSentenceTimeElapsed(), 100);
    EXPECT_EQ(first->GetSentenceTimeElapsed(), 200);
    Dialogs()->PlayDialog(Global(), CTaIdentifier("second"), 3, true);
    EXPECT_EQ(Dialogs()->GetCurrentDialog(), second);
    EXPECT_FALSE(first->IsPlaying());
    Dialogs()->Update(0.1f);
    EXPECT_EQ(second->GetSentenceTimeElapsed(), 200);
    EXPECT_TRUE(Dialogs()->IsDialogPlaying());
}

TEST_F(DialogTest, ADialogueReleasedWhileCurrentIsStoppedAndForgotten)
{
    // Released through each way a pool goes: its pool, every pool (the
    // editor's Clear), the manager's release.
    for (int way = 0; way < 3; ++way)
    {
        CTaScriptTree tree;
        CTaDialog* dialog = Dialogs()->CreateDialog(
            CTaIdentifier("cave"),
            ReadXml(tree, "<dialog name=\"mid\"><sentence duration=\"1000\">"
                          "<speech string_id=\"hello\" sound_id=\"line_hello\" duration=\"900\"/></sentence></dialog>"));
        ASSERT_NE(dialog, nullptr);
        Dialogs()->PlayDialog(CTaIdentifier("cave"), CTaIdentifier("mid"), 3, true);
        ASSERT_TRUE(Dialogs()->IsDialogPlaying());
        const TaSoundInstanceHandle speech = dialog->GetSpeechSound();
        ASSERT_TRUE(Sounds()->IsPlaying(speech));
        if (way == 0)
            Dialogs()->Clear(CTaIdentifier("cave"));
        else if (way == 1)
            Dialogs()->Clear();
        else
            Dialogs()->Release();
        EXPECT_EQ(Dialogs()->GetCurrentDialog(), nullptr) << way;
        EXPECT_FALSE(Dialogs()->IsDialogPlaying()) << way;
        EXPECT_FALSE(Sounds()->IsPlaying(speech)) << way;
        Dialogs()->Update(0.1f); // nothing left to update
        if (way == 2)
            Dialogs()->Initialize();
    }
}

// --- the level form --------------------------------------------------------------

class DialogFormTest : public DialogTest
{
protected:
    // The "dialog_list" the manager writes for the pool, under a fresh root.
    static CTaScriptTreeNode* Write(CTaScriptTree& tree, const CTaIdentifier& pool)
    {
        CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("object_list"));
        EXPECT_TRUE(Dialogs()->SerializeTo(pool, root));
        return root;
    }
};

// Two dialogues with every kind of node, events that never run and
// restrictions of each class.
const char* const kTwoDialogues =
    "<object_list><dialog_list>"
    "<dialog name=\"Intro_Talk\">"
    "<sentence duration=\"2500\">"
    "<camera camera_source_id=\"GAME\" camera_target_id=\"cam_b\" start_time=\"10\" duration=\"200\"/>"
    "<fadein start_time=\"0\" duration=\"300\"/>"
    "<speech string_id=\"hello\" sound_id=\"line_hello\" start_time=\"5\" duration=\"2000\""
    " speaking_actor_name=\"Ada\" speaking_actor_sprite=\"ada_face\" actor_restriction=\"rogue\"/>"
    "<animation_list>"
    "<animation entity_id=\"Hero\" animation_id=\"wave\" sound_id=\"step\" start_time=\"100\"/>"
    "<animation entity_id=\"hero\" animation_id=\"bow\" sound_id=\"\" start_time=\"-1\"/>"
    "</animation_list></sentence>"
    "<sentence duration=\"1000\"><fadeout start_time=\"500\" duration=\"400\"/>"
    "<speech string_id=\"bye\" actor_restriction=\"warrior\"/></sentence>"
    "<sentence duration=\"10\"><speech string_id=\"bye\" actor_restriction=\"wizard\"/></sentence>"
    "<sentence/>"
    "</dialog>"
    "<dialog name=\"quiet\"/>"
    "</dialog_list></object_list>";

TEST_F(DialogFormTest, WrittenReadAndWrittenAgainIsIdenticalInXmlAndSml)
{
    CTaScriptTree source;
    ASSERT_TRUE(Dialogs()->SerializeFrom(Global(), ReadXml(source, kTwoDialogues)->GetChild(0)));
    ASSERT_EQ(Dialogs()->FindPool(Global())->GetObjects().GetCount(), 2);

    CTaScriptTree first;
    Write(first, Global());
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Save(first, T(EngineSpelling(Path("first.xml")))));
    CTaScriptTreeSerializerSML sml;
    CTaArray<unsigned char> firstImage;
    ASSERT_TRUE(sml.SaveSmlToImage(first, false, firstImage));

    // Read back from the XML file.
    Dialogs()->Clear();
    CTaScriptTree fromXml;
    ASSERT_TRUE(xml.Load(fromXml, T(EngineSpelling(Path("first.xml")))));
    ASSERT_TRUE(Dialogs()->SerializeFrom(Global(), fromXml.GetRootNode()->GetChild(0)));
    CTaScriptTree second;
    Write(second, Global());
    ASSERT_TRUE(xml.Save(second, T(EngineSpelling(Path("second.xml")))));
    EXPECT_EQ(ReadText("first.xml"), ReadText("second.xml"));

    // Read back from the SML image.
    Dialogs()->Clear();
    CTaScriptTree fromSml;
    ASSERT_TRUE(sml.LoadSmlFromMemory(fromSml, firstImage.GetData(), static_cast<unsigned>(firstImage.GetCount())));
    ASSERT_TRUE(Dialogs()->SerializeFrom(Global(), fromSml.GetRootNode()->GetChild(0)));
    CTaScriptTree third;
    Write(third, Global());
    CTaArray<unsigned char> thirdImage;
    ASSERT_TRUE(sml.SaveSmlToImage(third, false, thirdImage));
    ASSERT_EQ(thirdImage.GetCount(), firstImage.GetCount());
    EXPECT_TRUE(std::equal(thirdImage.GetData(), thirdImage.GetData() + thirdImage.GetCount(), firstImage.GetData()));

    // What was read, as read.
    const CTaDialog* intro = static_cast<const CTaDialog*>(Dialogs()->FindObject(Global(), CTaIdentifier("intro_talk")));
    ASSERT_NE(intro, nullptr);
    EXPECT_STREQ(intro->GetIdentifier().GetName(), "intro_talk");
    ASSERT_EQ(intro->GetSentenceCount(), 4);
    const CTaDialogSentence& s0 = intro->GetSentence(0);
    EXPECT_EQ(s0.Duration, 2500);
    EXPECT_EQ(s0.Camera.SourceCamera, TTaString<char>("GAME"));
    EXPECT_EQ(s0.Camera.TargetCamera, TTaString<char>("cam_b"));
    EXPECT_EQ(s0.Camera.Start, 10);
    EXPECT_EQ(s0.FadeIn.Duration, 300);
    EXPECT_EQ(s0.FadeOut.Start, -1);
    EXPECT_EQ(s0.Speech.SpeakingActorSprite, TTaString<char>("ada_face"));
    EXPECT_EQ(s0.Speech.ActorRestriction, CTaDialogSentence::e_actor_rogue);
    ASSERT_EQ(s0.AnimationEvents.GetCount(), 2);
    EXPECT_EQ(s0.AnimationEvents[0].EntityId, CTaIdentifier("hero"));
    EXPECT_EQ(s0.AnimationEvents[1].Start, -1);
    EXPECT_EQ(intro->GetSentence(1).Speech.ActorRestriction, CTaDialogSentence::e_actor_warrior);
    EXPECT_EQ(intro->GetSentence(2).Speech.ActorRestriction, CTaDialogSentence::e_actor_wizard);
    EXPECT_EQ(intro->GetSentence(3).Duration, 0);
    EXPECT_GE(s0.GetMemoryUsage(), static_cast<int>(sizeof(CTaDialogSentence)) + 2 * s0.AnimationEvents[0].GetMemoryUsage());
}

TEST_F(DialogFormTest, EveryEventNodeIsWrittenWithMinusOneForEventsThatNeverRun)
{
    Make("<dialog name=\"Bare\"><sentence duration=\"7\"/>"
         "<sentence><speech actor_restriction=\"Rogue\"/></sentence></dialog>");
    CTaScriptTree tree;
    const CTaScriptTreeNode* list = Write(tree, Global())->GetChild(0);
    ASSERT_EQ(list->GetIdentifier(), TAID::GetSingleton()->dialog_list);
    const CTaScriptTreeNode* dialog = list->GetChild(0);
    EXPECT_EQ(dialog->GetAttributeValueAsString(CTaIdentifier("name")), TTaString<char>("bare"));
    ASSERT_EQ(dialog->GetChildCount(), 2);
    const CTaScriptTreeNode* sentence = dialog->GetChild(0);
    EXPECT_EQ(sentence->GetAttributeValueAsInt(CTaIdentifier("duration")), 7);
    // The five children, always, in this order.
    const char* const children[] = {"camera", "fadein", "fadeout", "speech", "animation_list"};
    ASSERT_EQ(sentence->GetChildCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        const CTaScriptTreeNode* child = sentence->GetChild(i);
        EXPECT_EQ(child->GetIdentifier(), CTaIdentifier(children[i]));
        if (i < 4)
        {
            EXPECT_EQ(child->GetAttributeValueAsString(CTaIdentifier("start_time")), TTaString<char>("-1"))
                << children[i];
            EXPECT_EQ(child->GetAttributeValueAsString(CTaIdentifier("duration")), TTaString<char>("-1"))
                << children[i];
        }
    }
    EXPECT_EQ(sentence->GetChild(4)->GetChildCount(), 0);
    // A speech for every class has no "actor_restriction"; the reading is
    // case-sensitive, so "Rogue" is every class.
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(dialog->GetChild(s)->GetChild(3)->FindAttribute(CTaIdentifier("actor_restriction")), nullptr) << s;
    // The speech node there without attributes: times of 0.
    EXPECT_EQ(dialog->GetChild(1)->GetChild(3)->GetAttributeValueAsString(CTaIdentifier("duration")),
              TTaString<char>("0"));
}

TEST_F(DialogFormTest, RestrictionsAreReadExactly)
{
    const struct
    {
        const char* text;
        int restriction;
    } cases[] = {{"warrior", 0}, {"rogue", 1}, {"wizard", 2}, {"Rogue", 3},   {"WIZARD", 3},
                 {" rogue", 3},  {"", 3},      {"knight", 3}, {"rogue\xc3\xa9", 3}};
    int n = 0;
    for (const auto& c : cases)
    {
        const std::string name = "r" + std::to_string(n++);
        CTaDialog* dialog = Make("<dialog name=\"" + name + "\"><sentence><speech actor_restriction=\"" + c.text +
                                 "\"/></sentence></dialog>");
        ASSERT_EQ(dialog->GetSentenceCount(), 1);
        EXPECT_EQ(dialog->GetSentence(0).Speech.ActorRestriction, c.restriction) << c.text;
    }
}

TEST_F(DialogFormTest, NodesOfOtherKeysAndDamagedValues)
{
    // CreateDialog of another key: null, and nothing added.
    for (const char* xml : {"<dialogue name=\"a\"/>", "<sentence name=\"a\"/>", "<Dialog_list/>"})
    {
        CTaScriptTree tree;
        EXPECT_EQ(Dialogs()->CreateDialog(Global(), ReadXml(tree, xml)), nullptr) << xml;
        EXPECT_EQ(Dialogs()->FindPool(Global())->GetObjects().GetCount(), 0) << xml;
    }
    EXPECT_EQ(Dialogs()->CreateDialog(Global(), nullptr), nullptr);
    EXPECT_EQ(Dialogs()->CreateObject(Global(), nullptr), nullptr);

    // Values that are not numbers read as 0; unknown children are skipped;
    // every child of a dialogue is a sentence and every child of an
    // animation list an event. Played, such a dialogue runs through and ends.
    CTaDialog* dialog = Make("<dialog name=\"odd\">"
                             "<sentence duration=\"abc\"><fadein start_time=\"x\" duration=\"\"/><music/></sentence>"
                             "<note duration=\"-50\"><animation_list><pose entity_id=\"hero\" animation_id=\"wave\"/>"
                             "</animation_list><speech string_id=\"hello\" start_time=\"2147483647\""
                             " duration=\"2147483647\"/></note>"
                             "<sentence duration=\"99999999999999\"/>"
                             "</dialog>");
    ASSERT_EQ(dialog->GetSentenceCount(), 3);
    EXPECT_EQ(dialog->GetSentence(0).Duration, 0);
    EXPECT_EQ(dialog->GetSentence(0).FadeIn.Start, 0);
    EXPECT_EQ(dialog->GetSentence(1).Duration, -50);
    ASSERT_EQ(dialog->GetSentence(1).AnimationEvents.GetCount(), 1);
    EXPECT_EQ(dialog->GetSentence(1).AnimationEvents[0].Start, 0);
    Dialogs()->PlayDialog(Global(), CTaIdentifier("odd"), 3, true);
    for (int i = 0; i < 10 && dialog->IsPlaying(); ++i)
        Dialogs()->Update(1.0f);
    EXPECT_TRUE(TakeHeroAnimation());
    Dialogs()->StopCurrentDialog();
    EXPECT_FALSE(dialog->IsPlaying());

    // A pool that does not exist is not written; an empty one writes nothing.
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("object_list"));
    EXPECT_FALSE(Dialogs()->SerializeTo(CTaIdentifier("nowhere"), root));
    Dialogs()->Clear();
    EXPECT_TRUE(Dialogs()->SerializeTo(Global(), root));
    EXPECT_EQ(root->GetChildCount(), 0);
}

// --- with a level ---------------------------------------------------------------------

TEST_F(DialogFormTest, ALevelLoadsAndSavesItsDialogues)
{
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    const TTaString<char> previousGeneric = settings->GetGenericResourcePath();
    settings->SetGenericResourcePath(T(EngineSpelling(m_root.string()) + "\\"));
    fs::create_directories(m_root / "Levels");
    CTaLayerManager::GetInstance()->DestroyAllLayers();
    CTaLayerManager::GetInstance()->Initialize();

    CTaScriptTree tree;
    CTaScriptTreeNode* root = ReadXml(tree, std::string("<level engine_save_ver=\"1.3.2\">") +
                                                "<object_list><dialog name=\"hail\"><sentence duration=\"30\"/></dialog>"
                                                "<dialog name=\"Farewell\"><sentence duration=\"40\">"
                                                "<speech string_id=\"bye\" duration=\"20\"/></sentence></dialog>"
                                                "</object_list></level>");
    CTaLevel level(CTaIdentifier("harbour"));
    ASSERT_TRUE(level.LoadLevel(root, CTaLevel::LOAD_ALL));
    ASSERT_EQ(Dialogs()->FindPool(Global())->GetObjects().GetCount(), 2);
    ASSERT_NE(Dialogs()->FindObject(Global(), CTaIdentifier("farewell")), nullptr);

    // Saved, released and loaded from its file: the same dialogues again.
    ASSERT_TRUE(level.Save());
    const std::string saved = ReadText("Levels/harbour/harbour.level");
    EXPECT_NE(saved.find("<dialog name=\"farewell\">"), std::string::npos);
    Dialogs()->PlayDialog(Global(), CTaIdentifier("farewell"), 3, true);
    ASSERT_TRUE(Dialogs()->IsDialogPlaying());
    level.ReleaseManager();
    EXPECT_EQ(Dialogs()->GetCurrentDialog(), nullptr);
    EXPECT_EQ(Dialogs()->FindPool(Global())->GetObjects().GetCount(), 0);
    CTaScriptTree again;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Load(again, T(EngineSpelling(Path("Levels/harbour/harbour.level")))));
    CTaLevel reloaded(CTaIdentifier("harbour"));
    ASSERT_TRUE(reloaded.LoadLevel(again.GetRootNode(), CTaLevel::LOAD_ALL));
    EXPECT_EQ(Dialogs()->FindPool(Global())->GetObjects().GetCount(), 2);
    ASSERT_TRUE(reloaded.Save());
    EXPECT_EQ(ReadText("Levels/harbour/harbour.level"), saved);

    // The editor's Clear leaves nothing playing.
    Dialogs()->PlayDialog(Global(), CTaIdentifier("hail"), 3, true);
    ASSERT_TRUE(Dialogs()->IsDialogPlaying());
    Dialogs()->Clear();
    EXPECT_FALSE(Dialogs()->IsDialogPlaying());
    EXPECT_EQ(Dialogs()->GetCurrentDialog(), nullptr);
    Dialogs()->Update(0.1f);

    reloaded.ReleaseManager();
    CTaLayerManager::GetInstance()->DestroyAllLayers();
    settings->SetGenericResourcePath(previousGeneric);
}

} // namespace dialog_tests
