// The sound manager on the sound driver with a capture device (48 kHz stereo,
// frames pulled by the test): slots and handles, per-sound limits, channels
// and volumes, pausing, 3-D positions, shuffle arrays, the settings file
// compiled from XML by the script-tree converter, and the registration of the
// sound folders. WAV files are written by sox.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TaTemplates/TaScriptTreeConverter.h"
#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourcePreloadManager.h"
#include "files/TaResourceStartup.h"
#include "interaction/TaSoundDriver.h"
#include "interaction/TaSoundManager.h"
#include "interaction/TaSoundShuffleArray.h"
#include "interaction/TaSoundTestSupport.h"
#include "math/TaRandomValue.h"
#include "platform/audio/TaAudioDeviceCapture.h"
#include "scene/TaGlobalSettings.h"
#include "support/TaLogCatcher.h"
#include "support/TaResourceStartupSupport.h"

namespace
{

using namespace sound_test_support;
namespace fs = std::filesystem;
using ta_test_support::LogCatcher;

// Only the characters up to the first zero byte are carried over, because the text is passed on as
// a C string.
TTaString<char> T(const std::string& text) { return TTaString<char>(text.c_str()); }
// Paths that the engine receives or that expectations compare go through here. Callers append a
// trailing backslash themselves where a folder is meant.
std::string Engine(const fs::path& path) { return ta_test_support::EngineSpelling(path.string()); }

// Lines logged by `run` in one category only (the others are masked).
template <class F>
std::vector<std::string> LinesOfCategory(uint32_t category, F run)
{
    // The type mask is state shared by the whole log, so the old value is kept and put back.
    // Otherwise later tests would run with all but one category masked.
    const uint32_t previous = TaLogGetTypeMask();
    TaLogSetTypeMask(category);
    std::vector<std::string> lines;
    {
        // The catcher lives in a scope of its own: its lines are copied out before it is
        // destroyed, and it is gone before the old mask returns.
        LogCatcher log;
        run();
        lines = log.Lines();
    }
    TaLogSetTypeMask(previous);
    return lines;
}

// Counts lines, not occurrences: a line that holds the text twice still adds one.
size_t Count(const std::vector<std::string>& lines, const std::string& text)
{
    size_t n = 0;
    for (const std::string& line : lines)
        n += line.find(text) != std::string::npos;
    return n;
}

// Fixture of the tests below. GoogleTest builds a new object for each test, so the helpers can add
// sounds and files without regard to the other tests.
class SoundManager : public SoundFolderTest
{
protected:
    SoundManager() : SoundFolderTest("soundmgr") {}

    // A sox sine of `samples` frames, mono 16-bit 48 kHz, in the sub-folder.
    fs::path Sine(const std::string& sub, const std::string& name, int samples = 4800, int frequency = 440)
    {
        // The length carries sox's "s" suffix and so is a number of samples, not seconds. 480
        // samples are 10 ms at 48 kHz and 960 bytes of 16-bit mono data, a size the registration
        // test checks.
        return ToolWav(m_folder / sub, name, "/usr/bin/sox",
                       {"-n", "-r", "48000", "-b", "16", "-c", "1", "OUT", "synth", std::to_string(samples) + "s",
                        "sine", std::to_string(frequency)});
    }

    // The loaded resource of that name.
    CTaSoundResource* Loaded(const std::string& name)
    {
        // FindSoundResource loads a buffered sound on demand, so its samples can be read
        // afterwards. The check is an EXPECT because ASSERT macros cannot be used in a function
        // that returns a value; a missing name therefore comes back to the caller as null.
        CTaSoundResource* resource = Manager()->FindSoundResource(CTaIdentifier(name.c_str()));
        EXPECT_NE(resource, nullptr) << name;
        return resource;
    }

    // A resource of 4,800 samples made from memory (no file).
    CTaSoundResource* Memory(const std::string& name)
    {
        // The resource is handed to the manager by AddObject and is not deleted by the tests. Its
        // length matters to them: 4,800 samples at 48 kHz last 0.1 s, so a one-shot is over once
        // more than 4,800 frames have been pulled.
        auto* resource = new CTaSoundResource(CTaIdentifier(name.c_str()));
        std::vector<int16_t> samples(4800, 1000);
        // The size is given in bytes: 4,800 samples of two bytes make 9,600.
        EXPECT_TRUE(resource->LoadFromMemory(samples.data(), unsigned(samples.size() * 2), 1, 48000));
        Manager()->AddObject(resource, T(name));
        return resource;
    }

    // Rebuilds each 16-bit sample from its low and high byte and scales it to the range of the
    // captured floats. The bytes 0x00 0x40 give 0x4000 = 16384, and so 0.5. The resource must have
    // a base sound, and for mono data the index in the result equals the frame number.
    static std::vector<float> SamplesOf(const CTaSoundResource* resource)
    {
        const CTaBaseSound* sound = resource->GetBaseSound();
        std::vector<float> s(sound->GetDataSize() / 2);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = float(int16_t(uint16_t(sound->GetData()[2 * i] | (sound->GetData()[2 * i + 1] << 8)))) / 32768.0f;
        return s;
    }

    // Left and right of the pulled frames, each the sum of |sample|.
    static std::pair<double, double> Energy(const std::vector<float>& frames)
    {
        // The frames are interleaved, left before right. The sums grow with the number of frames,
        // so compare the two sides of one pull, or pulls of equal length.
        double left = 0.0, right = 0.0;
        for (size_t i = 0; i + 1 < frames.size(); i += 2)
        {
            left += std::fabs(frames[i]);
            right += std::fabs(frames[i + 1]);
        }
        return {left, right};
    }

};

// --- slots and handles -------------------------------------------------------------

TEST_F(SoundManager, SixtyThreePlaysSucceedAndTheSixtyFourthFailsThoughASlotIsFree)
{
    CTaSoundResource* r = Memory("a");
    // The manager has 64 slots, 0 to 63, but accepts only 63 sounds at a time.
    std::vector<TaSoundInstanceHandle> handles(63);
    for (int i = 0; i < 63; ++i)
        ASSERT_TRUE(Manager()->PlaySFX(r, false, &handles[i])) << i;
    // Without any stops in between, the slots are handed out in rising order from 0.
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(handles[i].Index, i);
    // The last slot is still free here, so the failure that follows comes from the limit and not
    // from a lack of slots.
    EXPECT_FALSE(Manager()->GetSoundInstance(63).Active);

    // The handle starts with values that look usable, so the check shows that a failed play
    // overwrites it with -1 and does not merely leave it alone.
    TaSoundInstanceHandle h(5, 5);
    EXPECT_FALSE(Manager()->PlaySFX(r, false, &h));
    EXPECT_EQ(h.Index, -1);
    EXPECT_EQ(h.Serial, -1);
    EXPECT_FALSE(Manager()->PlaySFX(nullptr, false, nullptr));
    // The refused plays must not have changed the count.
    EXPECT_EQ(Manager()->GetActiveCount(), 63);

    // Serials grow by one per successful play.
    for (int i = 1; i < 63; ++i)
        EXPECT_EQ(handles[i].Serial, handles[0].Serial + i);
}

TEST_F(SoundManager, AStaleHandleNeitherPlaysNorStopsTheSlotsNextSound)
{
    // A handle is a slot index together with the serial of one play. Everything below depends on
    // the serial being compared, because the index alone would reach whichever sound now holds the
    // slot.
    CTaSoundResource* r = Memory("a");
    struct SCase
    {
        const char* Name;
        bool FirstLoops;
        bool SecondLoops;
    };
    for (const SCase& c : {SCase{"stopped once, reused by a looping sound", false, true},
                           SCase{"stopped looping sound, reused by a one-shot", true, false}})
    {
        SCOPED_TRACE(c.Name);
        TaSoundInstanceHandle old, next;
        ASSERT_TRUE(Manager()->PlaySFX(r, c.FirstLoops, &old));
        Manager()->Stop(old);
        EXPECT_FALSE(Manager()->IsPlaying(old));
        ASSERT_TRUE(Manager()->PlaySFX(r, c.SecondLoops, &next));
        // The test means something only if the slot is really reused, hence an ASSERT. With the
        // slot just stopped being the lowest free one, the next play takes it again.
        ASSERT_EQ(next.Index, old.Index);
        EXPECT_NE(next.Serial, old.Serial);
        EXPECT_FALSE(Manager()->IsPlaying(old));
        // Three calls with the old handle, each of which would be visible on the new sound if the
        // serial were ignored: it would stop, pause or fall silent. The volume stays at the 1.0
        // that PlaySFX gave it.
        Manager()->Stop(old);
        Manager()->Pause(old);
        Manager()->SetVolume(old, 0.0f);
        EXPECT_TRUE(Manager()->IsPlaying(next));
        EXPECT_EQ(Manager()->GetSoundInstance(next.Index).Volume, 1.0f);
        // The loop flag is read from the slot whatever its serial.
        EXPECT_EQ(Manager()->IsLooping(old), c.SecondLoops);
        // This static check cannot see the slots and looks at the handle's numbers alone, so a
        // stale handle passes. Use IsPlaying to learn whether the sound is still there.
        EXPECT_TRUE(CTaSoundManager::IsValidSoundInstance(old));
        Manager()->Stop(next);
    }

    // A sound that finished by itself: its slot's serial becomes -1 first.
    TaSoundInstanceHandle h;
    ASSERT_TRUE(Manager()->PlaySFX(r, false, &h));
    Manager()->Update(0.01f);
    // One frame more than the sound holds, so the voice is past its end when the next update looks
    // at it.
    m_capture->Pull(4801);
    Manager()->Update(0.01f);
    EXPECT_FALSE(Manager()->IsPlaying(h));
    // Ending takes two steps. The update that notices the end invalidates the serial, so handles
    // are dead from then on; the slot is checked as free only after one more update.
    EXPECT_EQ(Manager()->GetSoundInstance(h.Index).Serial, -1);
    Manager()->Update(0.01f);
    EXPECT_FALSE(Manager()->GetSoundInstance(h.Index).Active);
    EXPECT_EQ(Manager()->GetActiveCount(), 0);
    EXPECT_EQ(r->GetCurrentPlaybackCount(), 0);

    // The default handle, an index one past the last slot, a negative index and a negative serial.
    // Besides failing the queries, they must be harmless to pass to Stop and SetInfo3D.
    for (const TaSoundInstanceHandle& bad : {TaSoundInstanceHandle(), TaSoundInstanceHandle(64, 0),
                                             TaSoundInstanceHandle(-2, 0), TaSoundInstanceHandle(0, -1)})
    {
        EXPECT_FALSE(CTaSoundManager::IsValidSoundInstance(bad));
        EXPECT_FALSE(Manager()->IsPlaying(bad));
        Manager()->Stop(bad);
        Manager()->SetInfo3D(bad, CTaVector3(1, 1, 1), CTaVector3(1, 0, 0), 0.0f, 1.0f);
    }
    // IsLooping ignores the serial, so the index range is what keeps it from reading outside the
    // slots.
    EXPECT_FALSE(Manager()->IsLooping(TaSoundInstanceHandle(64, 0)));
    EXPECT_FALSE(Manager()->IsLooping(TaSoundInstanceHandle(-1, -1)));
}

TEST_F(SoundManager, MaxPlaybackTwo)
{
    CTaSoundResource* r = Memory("limited");
    // The limit is applied when Update hands out voices, not when a sound is requested. That is
    // why all three plays below succeed.
    r->SetMaxPlayback(2);
    struct SCase
    {
        const char* Name;
        bool Loop;
    };
    for (const SCase& c : {SCase{"a third one-shot is dropped", false}, SCase{"a third looping sound waits", true}})
    {
        SCOPED_TRACE(c.Name);
        TaSoundInstanceHandle h[3];
        for (TaSoundInstanceHandle& handle : h)
            ASSERT_TRUE(Manager()->PlaySFX(r, c.Loop, &handle));
        // The first two slots get their voices and the third is refused, which leaves one line in
        // the log. It is written as information, not as an error.
        const auto first = LinesOfCategory(TA_LOG_TYPE_FILES, [&] { Manager()->Update(0.01f); });
        ASSERT_EQ(Count(first, "Can't play limited more than 2 times"), 1u);
        EXPECT_EQ(Count(first, "[   INFO]"), 1u);
        EXPECT_EQ(r->GetCurrentPlaybackCount(), 2);
        EXPECT_NE(Manager()->GetSoundInstance(h[0].Index).Voice, nullptr);
        EXPECT_NE(Manager()->GetSoundInstance(h[1].Index).Voice, nullptr);
        EXPECT_EQ(Manager()->GetSoundInstance(h[2].Index).Voice, nullptr);
        // A refused one-shot is marked finished because it would start too late to be of use as an
        // effect; a loop stays unfinished and tries again.
        EXPECT_EQ(Manager()->GetSoundInstance(h[2].Index).Finished, !c.Loop);
        if (!c.Loop)
        {
            // The update after the refusal clears the dropped sound. The first one is still
            // playing, since no frames have been pulled.
            Manager()->Update(0.01f);
            EXPECT_FALSE(Manager()->IsPlaying(h[2]));
            EXPECT_TRUE(Manager()->IsPlaying(h[0]));
        }
        else
        {
            // Logged again at each update while it waits, then it starts.
            const auto second = LinesOfCategory(TA_LOG_TYPE_FILES, [&] { Manager()->Update(0.01f); });
            EXPECT_EQ(Count(second, "Can't play limited more than 2 times"), 1u);
            // Stopping one sound lowers the count from 2 to 1. The next update can then give the
            // waiting loop a voice, which brings the count back to 2.
            Manager()->Stop(h[0]);
            const auto third = LinesOfCategory(TA_LOG_TYPE_FILES, [&] { Manager()->Update(0.01f); });
            EXPECT_EQ(Count(third, "Can't play"), 0u);
            EXPECT_NE(Manager()->GetSoundInstance(h[2].Index).Voice, nullptr);
            EXPECT_EQ(r->GetCurrentPlaybackCount(), 2);
        }
        // Both cases share one resource, so its playback count has to be back at 0 before the next
        // case begins.
        Manager()->StopAll();
        EXPECT_EQ(r->GetCurrentPlaybackCount(), 0);
        EXPECT_EQ(Manager()->GetActiveCount(), 0);
    }
}

TEST_F(SoundManager, PauseStopsAOneShotAndPausesALoop)
{
    CTaSoundResource* r = Memory("a");
    TaSoundInstanceHandle once, loop;
    ASSERT_TRUE(Manager()->PlaySFX(r, false, &once));
    ASSERT_TRUE(Manager()->PlaySFX(r, true, &loop));
    // The update gives both sounds a voice, so the playback count is 2 before the pauses. It falls
    // to 1 below because the one-shot gives its voice back, while the paused loop keeps its own.
    Manager()->Update(0.01f);
    Manager()->Pause(once);
    Manager()->Pause(loop);
    EXPECT_FALSE(Manager()->IsPlaying(once));
    EXPECT_TRUE(Manager()->IsPlaying(loop));  // paused counts as playing
    EXPECT_TRUE(Manager()->GetSoundInstance(loop.Index).Paused);
    EXPECT_EQ(r->GetCurrentPlaybackCount(), 1);
    // Pausing a one-shot is final: its handle is dead, and Resume does not bring the sound back.
    Manager()->Resume(once);
    EXPECT_FALSE(Manager()->IsPlaying(once));
    EXPECT_EQ(Manager()->GetActiveCount(), 1);
    Manager()->Resume(loop);
    EXPECT_FALSE(Manager()->GetSoundInstance(loop.Index).Paused);
}

TEST_F(SoundManager, Volumes)
{
    struct SCase
    {
        float Set;
        float Global;
    };
    // The global volume is clamped to the range 0 to 1 when it is set: 1.5 becomes 1 and -2
    // becomes 0.
    for (const SCase& c : {SCase{1.5f, 1.0f}, SCase{-2.0f, 0.0f}, SCase{1.0f, 1.0f}, SCase{0.0f, 0.0f},
                           SCase{0.25f, 0.25f}})
    {
        Manager()->SetGlobalVolume(c.Set);
        EXPECT_EQ(Manager()->GetGlobalVolume(), c.Global) << c.Set;
    }
    // The channel volumes are stored as given, without the clamping of the global one, so values
    // above 1 and below 0 come back unchanged.
    Manager()->SetMusicVolume(3.0f);
    Manager()->SetSFXVolume(-1.0f);
    Manager()->SetAmbientVolume(2.5f);
    EXPECT_EQ(Manager()->GetMusicVolume(), 3.0f);
    EXPECT_EQ(Manager()->GetSFXVolume(), -1.0f);
    EXPECT_EQ(Manager()->GetAmbientVolume(), 2.5f);

    // What reaches the voice: v > 0 is scaled by global and channel, v <= 0 is not.
    CTaSoundResource* r = Memory("a");
    Manager()->SetGlobalVolume(0.5f);
    Manager()->SetSFXVolume(0.5f);
    Manager()->SetMusicVolume(0.25f);
    Manager()->SetAmbientVolume(2.0f);
    struct SVoiceCase
    {
        ESoundType Type;
        float Volume;
        float Expected;
    };
    // With the global volume at 0.5, the effect gets 0.8 * 0.5 * 0.5 = 0.2, the music 0.8 * 0.5 *
    // 0.25 = 0.1 and the ambient sound 0.8 * 0.5 * 2 = 0.8. The last two cases reach the voice
    // untouched, even the negative one.
    for (const SVoiceCase& c :
         {SVoiceCase{e_sound_type_sfx, 0.8f, 0.2f}, SVoiceCase{e_sound_type_music, 0.8f, 0.1f},
          SVoiceCase{e_sound_type_ambient, 0.8f, 0.8f}, SVoiceCase{e_sound_type_sfx, 0.0f, 0.0f},
          SVoiceCase{e_sound_type_music, -0.5f, -0.5f}})
    {
        TaSoundInstanceHandle h;
        ASSERT_TRUE(Manager()->Play(STaSoundPlayInfo(r, c.Type, true, c.Volume, 1.0f), &h));
        // The voice exists only after an update, so its volume cannot be read right after Play.
        Manager()->Update(0.01f);
        CTaSoundVoice* voice = Manager()->GetSoundInstance(h.Index).Voice;
        ASSERT_NE(voice, nullptr);
        EXPECT_FLOAT_EQ(voice->GetSourceVoice()->GetVolume(), c.Expected) << c.Type << " " << c.Volume;
        Manager()->Stop(h);
    }
}

TEST_F(SoundManager, TopVectorOfTheEmitter)
{
    CTaSoundResource* r = Memory("a");
    struct SCase
    {
        CTaVector3 Direction;
        CTaVector3 Top;
    };
    const float s = std::sqrt(0.5f);
    // The expected tops equal z * |d|^2 - d * (d.z) for the direction d, normalised if long
    // enough. For (1, 0, 1) this is (0, 0, 2) - (1, 0, 1) = (-1, 0, 1), normalised to (-s, 0, s).
    // A direction along z gives the zero vector, and 0.01 along x gives a length of 0.0001, which
    // is left as it is.
    for (const SCase& c : {SCase{CTaVector3(0, 0, 1), CTaVector3(0, 0, 0)},      // left as computed
                           SCase{CTaVector3(1, 0, 0), CTaVector3(0, 0, 1)},
                           SCase{CTaVector3(0, 2, 0), CTaVector3(0, 0, 1)},      // normalised
                           SCase{CTaVector3(1, 0, 1), CTaVector3(-s, 0, s)},
                           SCase{CTaVector3(0.01f, 0, 0), CTaVector3(0, 0, 0.0001f)}})  // too short to normalise
    {
        TaSoundInstanceHandle h;
        ASSERT_TRUE(Manager()->PlaySFX(r, true, &h));
        Manager()->SetInfo3D(h, CTaVector3(1, 2, 3), c.Direction, 2.0f, 50.0f);
        const STaSoundEmitter& e = Manager()->GetSoundInstance(h.Index).Emitter;
        EXPECT_NEAR(e.Top.x, c.Top.x, 1e-6f);
        EXPECT_NEAR(e.Top.y, c.Top.y, 1e-6f);
        EXPECT_NEAR(e.Top.z, c.Top.z, 1e-6f);
        EXPECT_EQ(e.MinDistance, 2.0f);
        EXPECT_EQ(e.MaxDistance, 50.0f);
        EXPECT_TRUE(Manager()->GetSoundInstance(h.Index).Positioned);
        // Moving an emitter recomputes the top from the direction as well. The distances are not
        // passed again, since they were set by SetInfo3D.
        Manager()->Update3DInfo(h, CTaVector3(0, 0, 0), c.Direction);
        EXPECT_NEAR(Manager()->GetSoundInstance(h.Index).Emitter.Top.z, c.Top.z, 1e-6f);
        Manager()->Stop(h);
    }
}

// --- faults ----------------------------------------------------------------------

TEST_F(SoundManager, WithoutAnAudioEngineOneShotsEndAndLoopsWait)
{
    // Without the driver no voice can be had, which is the situation the rest of the test runs in.
    CTaSoundDriver::GetInstance()->Release();
    CTaSoundResource* r = Memory("a");
    TaSoundInstanceHandle loop;
    ASSERT_TRUE(Manager()->PlayMusic(r, &loop));
    for (int round = 0; round < 3; ++round)
    {
        // With the looping music these 62 make 63 sounds, the most the manager accepts. The second
        // and third rounds can only succeed if the one-shots before them have given up their
        // slots.
        for (int i = 0; i < 62; ++i)
            ASSERT_TRUE(Manager()->PlaySFX(r, false, nullptr)) << round << " " << i;
        // The first update finds no voice and ends the one-shots, the second frees their slots.
        // The loop is the one sound left.
        Manager()->Update(0.01f);
        Manager()->Update(0.01f);
        EXPECT_EQ(Manager()->GetActiveCount(), 1);
    }
    EXPECT_TRUE(Manager()->IsPlaying(loop));
    EXPECT_EQ(Manager()->GetCurrentMusicVoice(), nullptr);
    EXPECT_EQ(r->GetCurrentPlaybackCount(), 0);
}

TEST_F(SoundManager, AResourceWithoutDataOrAVoiceThatCannotPlayEnds)
{
    // Registered but never loaded: no voice; the one-shot ends, the loop waits.
    Sine("Sounds", "quiet.wav");
    // A well-formed header followed by a data chunk of zero bytes: the file can be opened, but
    // there is nothing in it to play.
    ta_test_support::WriteFileBytes(m_folder / "Streams" / "empty.wav",
                                     Riff({{"fmt ", FormatBody(1, 1, 48000, 16)}, {"data", {}}}));
    InitializeManager();
    // FindExist returns the registered resource without loading it. FindSoundResource would load
    // it here and spoil the case.
    CTaSoundResource* unloaded = Manager()->FindExist(CTaIdentifier("quiet"));
    ASSERT_NE(unloaded, nullptr);
    TaSoundInstanceHandle once, loop;
    ASSERT_TRUE(Manager()->PlaySFX(unloaded, false, &once));
    ASSERT_TRUE(Manager()->PlaySFX(unloaded, true, &loop));
    Manager()->Update(0.01f);
    Manager()->Update(0.01f);
    EXPECT_FALSE(Manager()->IsPlaying(once));
    EXPECT_TRUE(Manager()->IsPlaying(loop));
    Manager()->Stop(loop);

    // A streamed resource whose file holds no sound data: the voice can never
    // play; it counts as ended and the slot is freed.
    CTaSoundResource* stream = Manager()->FindExist(CTaIdentifier("empty"));
    ASSERT_NE(stream, nullptr);
    // The stream flag and the file name are set by hand, and both have to be in place before the
    // update that creates the voice.
    stream->SetStream(true);
    stream->SetStreamFilename(T(Engine(m_folder / "Streams" / "empty.wav")));
    TaSoundInstanceHandle h;
    ASSERT_TRUE(Manager()->PlaySFX(stream, false, &h));
    Manager()->Update(0.01f);
    // The voice is handed out although the stream is empty. The two updates that follow notice its
    // end and then free the slot, the playback count and the driver's voice.
    ASSERT_NE(Manager()->GetSoundInstance(h.Index).Voice, nullptr);
    Manager()->Update(0.01f);
    Manager()->Update(0.01f);
    EXPECT_FALSE(Manager()->GetSoundInstance(h.Index).Active);
    EXPECT_EQ(stream->GetCurrentPlaybackCount(), 0);
    EXPECT_TRUE(CTaSoundDriver::GetInstance()->GetStreamedVoice(0)->IsFree());

    // A loaded sound without samples: its voice ends at once.
    ta_test_support::WriteFileBytes(m_folder / "Sounds" / "silent.wav",
                                    Riff({{"fmt ", FormatBody(1, 1, 48000, 16)}, {"data", {}}}));
    // Registers the folders again so that the new file is found. The resources of the first
    // registration are released by this, so the earlier pointers must not be used from here on.
    InitializeManager();
    CTaSoundResource* silent = Loaded("silent");
    // Unlike the unloaded resource above, this one has a base sound; it merely holds no samples.
    // It therefore gets as far as a voice.
    ASSERT_NE(silent->GetBaseSound(), nullptr);
    ASSERT_TRUE(Manager()->PlaySFX(silent, false, &h));
    Manager()->Update(0.01f);
    m_capture->Pull(16);
    Manager()->Update(0.01f);
    Manager()->Update(0.01f);
    EXPECT_FALSE(Manager()->GetSoundInstance(h.Index).Active);
    EXPECT_EQ(silent->GetCurrentPlaybackCount(), 0);
}

TEST_F(SoundManager, VelocitiesComeFromTheMoveSinceTheLastUpdate)
{
    CTaSoundResource* r = Memory("a");
    TaSoundInstanceHandle h;
    ASSERT_TRUE(Manager()->PlaySFX(r, true, &h));
    Manager()->SetInfo3D(h, CTaVector3(0, -100, 0), CTaVector3(1, 0, 0), 0.0f, 1000.0f);
    // The first placement does not count as a move, or the sound would start with a velocity from
    // wherever the slot's emitter stood before.
    Manager()->Update(0.5f);
    EXPECT_EQ(Manager()->GetSoundInstance(h.Index).Emitter.Velocity, CTaVector3(0, 0, 0));

    // Two moves between updates add up; one update later all stand still again.
    Manager()->SetListenerPosition(CTaVector3(0, -5, 0));
    Manager()->SetListenerPosition(CTaVector3(0, -10, 0));
    Manager()->Update3DInfo(h, CTaVector3(0, -98, 0), CTaVector3(1, 0, 0));
    Manager()->Update3DInfo(h, CTaVector3(0, -96, 0), CTaVector3(1, 0, 0));
    Manager()->Update(0.5f);
    // Velocity is the distance between the positions at two updates divided by the time passed.
    // The listener went from 0 to -10 in 0.5 s, which gives -20; the emitter went from -100 to
    // -96, which gives 8. The positions in between do not matter.
    EXPECT_EQ(Manager()->GetListener().Velocity, CTaVector3(0, -20, 0));
    EXPECT_EQ(Manager()->GetSoundInstance(h.Index).Emitter.Velocity, CTaVector3(0, 8, 0));
    const CTaSoundVoice* voice = Manager()->GetSoundInstance(h.Index).Voice;
    ASSERT_NE(voice, nullptr);
    EXPECT_GT(voice->GetDopplerFactor(), 1.0f);  // approaching each other
    // No position was set since the last update, so both velocities have to fall back to zero. If
    // they were kept, the pitch shift would go on while nothing moves.
    Manager()->Update(0.5f);
    EXPECT_EQ(Manager()->GetListener().Velocity, CTaVector3(0, 0, 0));
    EXPECT_EQ(Manager()->GetSoundInstance(h.Index).Emitter.Velocity, CTaVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(voice->GetDopplerFactor(), 1.0f);
}

// --- shuffle arrays ---------------------------------------------------------------

TEST_F(SoundManager, ShuffleArrays)
{
    // The number 02 is left out on purpose: the gap must not end the search, and step_03 is still
    // found.
    for (const char* name : {"step.wav", "step_01.wav", "step_03.wav", "run.wav"})
        Sine("Sounds", name, 480);
    // With the plain run.wav there are twelve candidates, more than an array can hold. The numbers
    // are padded to two digits, as in run_01 and run_11.
    for (int i = 1; i <= 11; ++i)
        Sine("Sounds", "run_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".wav", 480);
    InitializeManager();

    CTaSoundShuffleArray steps;
    steps.Initialize(CTaIdentifier("step"), 4);
    ASSERT_EQ(steps.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(steps.GetSound(i)->GetStatus(), CTaResource::e_status_unloaded);  // found without loading

    // The same draws, made here: one per added sound, then n - 1 per reshuffle.
    CTaRandomValue random(0);
    std::vector<CTaSoundResource*> order = {Manager()->FindExist(CTaIdentifier("step")),
                                            Manager()->FindExist(CTaIdentifier("step_01")),
                                            Manager()->FindExist(CTaIdentifier("step_03"))};
    std::vector<int> draws;
    int cursor = 0;
    // Each added sound moves the cursor to a random place among those held so far: 0 % 1 = 0,
    // 21468 % 2 = 0 and 9988 % 3 = 1. The first call below therefore returns entry 2, and the
    // second one wraps.
    for (int n = 1; n <= 3; ++n)
    {
        draws.push_back(random.GetNextInt());
        cursor = draws.back() % n;
    }
    EXPECT_EQ(draws, (std::vector<int>{0, 21468, 9988}));
    EXPECT_EQ(steps.GetCursor(), cursor);
    for (int call = 0; call < 12; ++call)
    {
        // The cursor advances before it is used, and passing the end reshuffles the whole order.
        // Swapping from the back with a partner in 0 to i takes two draws for three sounds. The
        // twelve calls pass the end four times.
        if (++cursor >= 3)
        {
            cursor = 0;
            for (int i = 2; i >= 1; --i)
                std::swap(order[i], order[random.GetNextInt() % (i + 1)]);
        }
        EXPECT_EQ(steps.GetNextSound(), order[cursor]) << call;
    }

    struct SCase
    {
        int Asked;
        int Held;
    };
    // A request below 1 still takes one sound, and a request above 10 is cut to 10.
    for (const SCase& c : {SCase{0, 1}, SCase{1, 1}, SCase{-5, 1}, SCase{2, 2}, SCase{9, 9}, SCase{12, 10}})
    {
        CTaSoundShuffleArray runs;
        runs.Initialize(CTaIdentifier("run"), c.Asked);
        EXPECT_EQ(runs.GetCount(), c.Held) << c.Asked;
    }
    // Not emptied first, and never past 10.
    CTaSoundShuffleArray twice;
    // The second call adds to what is there: three step sounds and the first seven run sounds fill
    // the ten places.
    twice.Initialize(CTaIdentifier("step"), 4);
    twice.Initialize(CTaIdentifier("run"), 12);
    EXPECT_EQ(twice.GetCount(), 10);
    twice.Release();
    EXPECT_EQ(twice.GetCount(), 0);
    // An empty array, whether released or never filled, answers with null, so callers have to
    // check the result.
    EXPECT_EQ(twice.GetNextSound(), nullptr);
    CTaSoundShuffleArray none;
    none.Initialize(CTaIdentifier("nothing"), 5);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.GetNextSound(), nullptr);
}

// --- settings file and registration ------------------------------------------------

TEST_F(SoundManager, SettingsFileCompiledFromXml)
{
    Sine("Sounds", "door.wav", 480);
    Sine("Sounds", "bell.wav", 480);
    Sine("Sounds", "wind.wav", 480);
    InitializeManager();
    // Writes the XML, runs the converter on it and returns the path of the result in the engine's
    // spelling. The converter gets source, destination and byte order, without a program name in
    // front.
    auto compile = [&](const std::string& name, const std::string& xml) {
        const fs::path source = m_folder / (name + ".xml");
        const fs::path compiled = m_folder / name;
        ta_test_support::WriteFileText(source, xml);
        // The strings are named because the argument array only points into them; temporaries
        // would be gone before the converter runs.
        const std::string s = source.string(), d = compiled.string();
        const char* const arguments[] = {s.c_str(), d.c_str(), "LE"};
        ::testing::internal::CaptureStdout();
        // Standard output is captured so that the converter's messages appear only when its exit
        // code is not the expected one.
        const int32_t code = CTaScriptTreeConverter::Run(3, arguments);
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, CTaScriptTreeConverter::e_exit_success) << output;
        return T(Engine(compiled));
    };

    const TTaString<char> sounds = compile("sounds.sml", R"(<sounds>
  <sound name="door" max_playback="2" priority="5"/>
  <other name="bell" max_playback="7"/>
  <sound name="nosuch" max_playback="3"/>
  <sound name="bell"/>
</sounds>
)");
    // A name that is not registered is reported once and skipped, and the entry after it is still
    // applied.
    std::vector<std::string> errors = LinesOfCategory(TA_LOG_TYPE_FILES, [&] { Manager()->LoadMetaDataFromXML(sounds); });
    EXPECT_EQ(Count(errors, "[  ERROR] Can't find sound with name 'nosuch'"), 1u);
    struct SCase
    {
        const char* Name;
        int MaxPlayback;
        int Priority;
    };
    // The door takes both attributes. The bell's sound element has none, so it gets the defaults,
    // a limit of -1 and a priority of 1; the limit of 7 under another element name is ignored. The
    // wind is not listed and keeps its priority of -1.
    for (const SCase& c : {SCase{"door", 2, 5}, SCase{"bell", -1, 1}, SCase{"wind", -1, -1}})
    {
        CTaSoundResource* resource = Manager()->FindExist(CTaIdentifier(c.Name));
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->GetMaxPlayback(), c.MaxPlayback) << c.Name;
        EXPECT_EQ(resource->GetPriority(), c.Priority) << c.Name;
        // Settings are written to resources that are registered but not loaded, so reading the
        // file does not load any samples.
        EXPECT_EQ(resource->GetStatus(), CTaResource::e_status_unloaded) << c.Name;
    }

    // Another root: ignored without a line.
    const TTaString<char> other = compile("other.sml", "<music><sound name=\"wind\" max_playback=\"1\"/></music>\n");
    // All categories are let through here, so an error logged under any of them would be counted.
    const auto quiet = LinesOfCategory(0xFFFFFFFF, [&] { Manager()->LoadMetaDataFromXML(other); });
    EXPECT_EQ(Count(quiet, "[  ERROR]"), 0u);
    EXPECT_EQ(Manager()->FindExist(CTaIdentifier("wind"))->GetMaxPlayback(), -1);

    // Missing and damaged files.
    ta_test_support::WriteFileText(m_folder / "damaged.sml", "not a script tree");
    // A folder in place of a file is treated like a missing or unreadable one.
    for (const fs::path& bad : {m_folder / "missing.sml", m_folder / "damaged.sml", m_folder})
    {
        const std::string path = Engine(bad);
        const auto lines =
            LinesOfCategory(TA_LOG_TYPE_GAME_SERVICES, [&] { Manager()->LoadMetaDataFromXML(T(path)); });
        // The first ERROR is the level printed by the log and the second is part of the message.
        // The line belongs to the game services category, while unknown sound names are reported
        // under files.
        EXPECT_EQ(Count(lines, "[  ERROR] ERROR: Unable to read from file: \"" + path + "\""), 1u) << path;
    }
}

TEST_F(SoundManager, RegistrationOfBothFolders)
{
    Sine("Sounds", "hit.wav", 480);
    Sine("Sounds/Sub", "Deep.wav", 480);
    Sine("Streams", "theme.wav", 480);
    ta_test_support::WriteFileText(m_folder / "Sounds" / "notes.txt", "not a sound");
    InitializeManager();

    // The text file is passed over and the sub-folder is searched too. Its sound is registered as
    // "deep", without the folder in its name and although the file is spelled with a capital
    // letter.
    EXPECT_EQ(Manager()->GetCount(), 3);
    // The stored folder ends in a backslash.
    EXPECT_EQ(Manager()->GetStreamsFolder(), T(Engine(m_folder / "Streams") + "\\"));
    EXPECT_EQ(Manager()->GetSoundResourceNameArray().GetCount(), 3);
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->resource_type_sound),
              Manager());
    for (const char* name : {"hit", "deep", "theme"})
    {
        CTaSoundResource* resource = Manager()->FindExist(CTaIdentifier(name));
        ASSERT_NE(resource, nullptr) << name;
        EXPECT_EQ(resource->GetStatus(), CTaResource::e_status_unloaded);
        EXPECT_EQ(resource->ResourceType(), CTaResource::e_resource_type_sound);
    }
    // Pins the number itself, so that reordering the resource types does not go unnoticed.
    EXPECT_EQ(CTaSoundResource::StaticResourceType(), 15);

    // Loaded on demand: a buffered one by FindSoundResource, a streamed one not.
    CTaSoundResource* theme = Manager()->FindExist(CTaIdentifier("theme"));
    // With the flag set, the lookup returns the resource but leaves its samples on disk. The flag
    // has to be set before the lookup to have this effect.
    theme->SetStream(true);
    EXPECT_EQ(Manager()->FindSoundResource(CTaIdentifier("theme")), theme);
    EXPECT_EQ(theme->GetStatus(), CTaResource::e_status_unloaded);
    CTaSoundResource* hit = Manager()->FindSoundResource(CTaIdentifier("hit"));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetStatus(), CTaResource::e_status_loaded);
    ASSERT_NE(hit->GetBaseSound(), nullptr);
    // 480 samples of two bytes each.
    EXPECT_EQ(hit->GetBaseSound()->GetDataSize(), 960u);
    int ram = 0, vram = 0;
    hit->GetResourceMemoryUsage(ram, vram);
    // The reported memory is the sample data plus a fixed 64 bytes.
    EXPECT_EQ(ram, 960 + 64);
    EXPECT_EQ(Manager()->FindSoundResource(CTaIdentifier()), nullptr);
    EXPECT_EQ(Manager()->FindSoundResource(CTaIdentifier("absent")), nullptr);

    // A file that is not a WAV fails to load.
    ta_test_support::WriteFileText(m_folder / "Sounds" / "broken.wav", "RIFF but not really");
    InitializeManager();  // earlier resources are released
    // The broken file counts as well, because registration goes by the files found and does not
    // read them.
    EXPECT_EQ(Manager()->GetCount(), 4);
    // The resources are new objects, so they are looked up by name again. Neither the loaded
    // samples nor the stream flag set above is carried over.
    EXPECT_EQ(Manager()->FindExist(CTaIdentifier("hit"))->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_FALSE(Manager()->FindExist(CTaIdentifier("theme"))->IsStream());
    // A failed load still returns the resource, not null, so a caller has to look at the status to
    // learn that there is no sound.
    CTaSoundResource* broken = Manager()->FindSoundResource(CTaIdentifier("broken"));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetStatus(), CTaResource::e_status_failed);
    EXPECT_EQ(broken->GetBaseSound(), nullptr);
    TaSoundInstanceHandle h;
    // Play accepts a sound that failed to load. The updates find nothing to play and end it, as
    // for a resource that was not loaded at all.
    ASSERT_TRUE(Manager()->PlaySFX(broken, false, &h));
    Manager()->Update(0.01f);
    Manager()->Update(0.01f);
    EXPECT_FALSE(Manager()->IsPlaying(h));
}

// --- on the capture device ---------------------------------------------------------

TEST_F(SoundManager, ChannelsMixAtTheirVolumes)
{
    Sine("Sounds", "tone.wav", 4800);
    InitializeManager();
    CTaSoundResource* tone = Loaded("tone");
    const std::vector<float> samples = SamplesOf(tone);
    struct SCase
    {
        const char* Name;
        ESoundType Type;
        float Global, Sfx, Music, Ambient;
        float Expected;
    };
    // The expected factor is the global volume times that of the sound's own channel, as in 0.5 *
    // 0.5 = 0.25 for the music. The other channels have different values, so reading the wrong one
    // would show: the music would come out at 0.05.
    for (const SCase& c : {SCase{"effect", e_sound_type_sfx, 0.5f, 0.5f, 1.0f, 1.0f, 0.25f},
                           SCase{"music", e_sound_type_music, 0.5f, 0.1f, 0.5f, 0.1f, 0.25f},
                           SCase{"ambient", e_sound_type_ambient, 1.0f, 0.1f, 0.1f, 0.75f, 0.75f}})
    {
        SCOPED_TRACE(c.Name);
        Manager()->SetGlobalVolume(c.Global);
        Manager()->SetSFXVolume(c.Sfx);
        Manager()->SetMusicVolume(c.Music);
        Manager()->SetAmbientVolume(c.Ambient);
        TaSoundInstanceHandle h;
        ASSERT_TRUE(Manager()->Play(STaSoundPlayInfo(tone, c.Type, false, 1.0f, 1.0f), &h));
        EXPECT_EQ(m_capture->Pull(16), std::vector<float>(32, 0.0f));  // nothing before the update
        Manager()->Update(0.01f);
        const std::vector<float> out = m_capture->Pull(1000);
        for (size_t i = 0; i < 1000; ++i)
        {
            // A mono sound without a position reaches both sides at the same level. At pitch 1 and
            // 48 kHz each output frame is exactly one input sample, so they can be compared one by
            // one.
            ASSERT_NEAR(out[2 * i], samples[i] * c.Expected, 1e-6f) << i;
            ASSERT_NEAR(out[2 * i + 1], samples[i] * c.Expected, 1e-6f) << i;
        }
        // The sound is longer than the part pulled, so it must be stopped here; otherwise it would
        // be mixed into the next case.
        Manager()->StopAll();
        EXPECT_EQ(m_capture->Pull(16), std::vector<float>(32, 0.0f));
    }
}

TEST_F(SoundManager, PauseAllResumeAllAndStopAllOnTheOutput)
{
    // The two tones differ in frequency, so a remainder of the effect in the output could not pass
    // for the music.
    Sine("Sounds", "loop.wav", 4800, 500);
    Sine("Sounds", "shot.wav", 4800, 700);
    InitializeManager();
    CTaSoundResource* loop = Loaded("loop");
    CTaSoundResource* shot = Loaded("shot");
    const std::vector<float> s = SamplesOf(loop);
    TaSoundInstanceHandle music, effect;
    ASSERT_TRUE(Manager()->PlayMusic(loop, &music));
    ASSERT_TRUE(Manager()->PlaySFX(shot, false, &effect));
    Manager()->Update(0.01f);
    EXPECT_NE(Manager()->GetCurrentMusicVoice(), nullptr);
    // Moves the music on to sample 100, the place where it has to continue after the pause.
    m_capture->Pull(100);

    Manager()->PauseAll();  // the one-shot stops, the music pauses where it is
    EXPECT_FALSE(Manager()->IsPlaying(effect));
    EXPECT_TRUE(Manager()->IsPlaying(music));
    EXPECT_EQ(m_capture->Pull(50), std::vector<float>(100, 0.0f));
    Manager()->Update(0.01f);  // paused slots are skipped
    EXPECT_EQ(m_capture->Pull(50), std::vector<float>(100, 0.0f));

    Manager()->ResumeAll();
    const std::vector<float> out = m_capture->Pull(100);
    for (size_t i = 0; i < 100; ++i)
        ASSERT_NEAR(out[2 * i], s[100 + i], 1e-6f) << i;  // from where it paused, alone
    EXPECT_EQ(Manager()->GetActiveCount(), 1);

    // Sample 200 is next at this point: 100 frames came before the first pause and 100 after it.
    // The ten silent frames must not move the position, so the first frame after resuming is
    // sample 200.
    Manager()->PauseCurrentMusicVoice();
    EXPECT_EQ(m_capture->Pull(10), std::vector<float>(20, 0.0f));
    Manager()->ResumeCurrentMusicVoice();
    EXPECT_NEAR(m_capture->Pull(1)[0], s[200], 1e-6f);

    Manager()->StopAll();
    EXPECT_EQ(Manager()->GetActiveCount(), 0);
    EXPECT_EQ(Manager()->GetCurrentMusicVoice(), nullptr);
    EXPECT_EQ(loop->GetCurrentPlaybackCount(), 0);
    EXPECT_EQ(m_capture->Pull(50), std::vector<float>(100, 0.0f));
    // Every one of the 64 buffered voices must be back with the driver, or later sounds would run
    // short of them.
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(CTaSoundDriver::GetInstance()->GetBufferedVoice(i)->IsFree());
}

TEST_F(SoundManager, ALoopingStreamStartsAgainAfterItsEnd)
{
    Sine("Streams", "theme.wav", 1000, 300);
    InitializeManager();
    CTaSoundResource* theme = Manager()->FindSoundResource(CTaIdentifier("theme"));
    ASSERT_NE(theme, nullptr);
    theme->SetStream(true);
    theme->SetStreamFilename(T(Engine(m_folder / "Streams" / "theme.wav")));
    // The samples as a buffered sound would hold them.
    CTaSoundResource* copy = Memory("copy");
    {
        CTaFileHandle* file = nullptr;
        ASSERT_EQ(0, CTaFileSystemUnCached::Open(file, T((m_folder / "Streams" / "theme.wav").string()),
                                                 e_file_system_open_mode_read_binary, false));
        ASSERT_TRUE(copy->LoadResourceFromFileHandle(file));
        // The handle was opened here, so it is closed here once the samples have been read.
        CTaFileSystemUnCached::Close(file);
    }
    const std::vector<float> s = SamplesOf(copy);
    ASSERT_EQ(s.size(), 1000u);

    TaSoundInstanceHandle h;
    ASSERT_TRUE(Manager()->PlayMusic(theme, &h));
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        Manager()->Update(0.01f);  // a new voice: the stream from its start
        ASSERT_NE(Manager()->GetSoundInstance(h.Index).Voice, nullptr);
        EXPECT_EQ(theme->GetCurrentPlaybackCount(), 1);
        // Exactly the length of the stream, so the next update finds it at its end. Each round
        // compares from sample 0 again, which shows that the stream did not resume in the middle.
        const std::vector<float> out = m_capture->Pull(1000);
        for (size_t i = 0; i < 1000; ++i)
            ASSERT_NEAR(out[2 * i], s[i], 1e-6f) << i;
        CTaSoundDriver::GetInstance()->Tick();
        Manager()->Update(0.01f);  // the end is heard: the voice goes back
        EXPECT_EQ(Manager()->GetSoundInstance(h.Index).Voice, nullptr);
        // Between two runs the loop has no voice and does not count against the playback limit,
        // yet its handle stays valid. The next update gives it a new voice, so a loop takes two
        // updates per round here.
        EXPECT_TRUE(Manager()->IsPlaying(h));
        EXPECT_EQ(theme->GetCurrentPlaybackCount(), 0);
    }
}

TEST_F(SoundManager, APositionedSoundFollowsTheListener)
{
    Sine("Sounds", "buzz.wav", 48000, 400);
    InitializeManager();
    CTaSoundResource* buzz = Loaded("buzz");
    TaSoundInstanceHandle h;
    ASSERT_TRUE(Manager()->PlaySFX(buzz, true, &h));
    // The sound lies 100 units along x from the listener, who has not been moved yet.
    Manager()->SetInfo3D(h, CTaVector3(100, 0, 0), CTaVector3(1, 0, 0), 0.0f, 10000.0f);
    Manager()->Update(0.1f);
    m_capture->Pull(64);
    Manager()->Update(0.1f);
    const auto east = Energy(m_capture->Pull(4800));

    // The listener walks past it: the sound is on the other side.
    Manager()->SetListenerPosition(CTaVector3(200, 0, 0));
    Manager()->Update(0.1f);
    const CTaSoundVoice* voice = Manager()->GetSoundInstance(h.Index).Voice;
    ASSERT_NE(voice, nullptr);
    EXPECT_LT(voice->GetDopplerFactor(), 1.0f);  // it moved away from the sound
    Manager()->Update(0.1f);
    EXPECT_FLOAT_EQ(voice->GetDopplerFactor(), 1.0f);  // standing still again
    const auto west = Energy(m_capture->Pull(4800));
    // These checks demand a clear difference between the sides without saying which one is louder,
    // so they do not depend on the direction of the axes. The next one requires the louder side to
    // have changed.
    EXPECT_GT(std::max(east.first, east.second) / std::min(east.first, east.second), 1.5);
    EXPECT_GT(std::max(west.first, west.second) / std::min(west.first, west.second), 1.5);
    EXPECT_EQ(east.first > east.second, west.second > west.first);

    // The emitter moves toward the listener: pitch up while it moves.
    Manager()->Update3DInfo(h, CTaVector3(150, 0, 0), CTaVector3(1, 0, 0));
    Manager()->Update(0.1f);
    EXPECT_GT(voice->GetDopplerFactor(), 1.0f);
    Manager()->Update(0.1f);
    EXPECT_FLOAT_EQ(voice->GetDopplerFactor(), 1.0f);
}

}  // namespace

namespace
{

TEST_F(SoundManager, StartUpRegistersTheSoundsAndStreamsFolders)
{
    Sine("Resources/Sounds", "click.wav", 480);
    Sine("Resources/AudioStreams", "song.wav", 480);
    // The hooks must be installed before the resource managers start, since the start-up uses them
    // to register the sound folders. They are removed again at the end of the test.
    TaInstallSoundResourceKind();
    // The former resource path is kept because the setting is global and would outlast this test.
    const TTaString<char> previous = ta_test_support::StartResourceManagersAt(T(Engine(m_folder) + "\\"));
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->resource_type_sound),
              Manager());
    EXPECT_EQ(Manager()->GetCount(), 2);
    EXPECT_EQ(Manager()->GetStreamsFolder(), T(Engine(m_folder) + "\\Resources\\AudioStreams\\"));
    CTaSoundResource* click = Manager()->FindSoundResource(CTaIdentifier("click"));
    ASSERT_NE(click, nullptr);
    // The handle is optional. This loop can no longer be stopped by name, so it is still playing
    // when the managers are released.
    ASSERT_TRUE(Manager()->PlaySFX(click, true, nullptr));
    Manager()->Update(0.01f);
    EXPECT_EQ(click->GetCurrentPlaybackCount(), 1);

    // Shut-down stops the sounds before their resources go.
    {
        // Keeps the log lines of the shut-down out of the test's output.
        LogCatcher quiet;
        TaReleaseResourceManagers();
    }
    EXPECT_EQ(Manager()->GetCount(), 0);
    EXPECT_EQ(Manager()->GetActiveCount(), 0);
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(CTaSoundDriver::GetInstance()->GetBufferedVoice(i)->IsFree());
    TaSetResourceKindHooks(e_resource_kind_sounds, nullptr, nullptr);
    CTaGlobalSettings::GetInstance()->SetResourcePath(previous);
}

TEST_F(SoundManager, PlayRequestsAndRawSamples)
{
    // The resource lives on the stack and is not added to the manager. Each sound made from it
    // must be stopped before the test returns, since its slot refers to the resource.
    CTaSoundResource raw(CTaIdentifier("raw"));
    std::vector<int16_t> samples = {1, 2, 3, 4, 5};
    struct SCase
    {
        const char* Name;
        unsigned Bytes;
        int Channels;
        bool Loaded;
    };
    // Null data is refused before anything changes: the status stays unloaded and no base sound is
    // made.
    EXPECT_FALSE(raw.LoadFromMemory(nullptr, 10, 1, 22050));
    EXPECT_EQ(raw.GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(raw.GetBaseSound(), nullptr);
    // A frame takes two bytes per channel and the size must be a whole number of frames. Three
    // bytes are one and a half mono frames, ten bytes two and a half stereo frames, and eight
    // bytes two stereo frames. The nine-channel case is exactly one frame, so it is the number of
    // channels that gets it refused.
    for (const SCase& c : {SCase{"half a frame", 3, 1, false}, SCase{"odd frames of stereo", 10, 2, false},
                           SCase{"nine channels", 18, 9, false}, SCase{"no channel", 10, 0, false},
                           SCase{"mono", 10, 1, true}, SCase{"half a frame again", 3, 1, false},
                           SCase{"stereo", 8, 2, true}})
    {
        const bool loaded = raw.LoadFromMemory(samples.data(), c.Bytes, c.Channels, 22050);
        EXPECT_EQ(loaded, c.Loaded) << c.Name;
        if (loaded)
        {
            EXPECT_EQ(raw.GetStatus(), CTaResource::e_status_loaded) << c.Name;
            EXPECT_EQ(raw.GetBaseSound()->GetDataSize(), c.Bytes) << c.Name;
        }
    }
    // The last successful load replaced the mono sound.
    EXPECT_EQ(raw.GetBaseSound()->GetWaveFormat().GetChannels(), 2);
    EXPECT_EQ(raw.GetType(), CTaBaseSound::TYPE_DEFAULT);
    EXPECT_EQ(raw.GetMaxPlayback(), -1);
    EXPECT_EQ(raw.GetPriority(), -1);
    EXPECT_FALSE(raw.IsStream());

    struct SRequest
    {
        STaSoundPlayInfo Info;
        ESoundType Type;
        bool Loop;
        float Volume, Pitch;
    };
    // The plain request takes its loop flag from the caller and is an effect. The music and
    // ambient requests have no such argument and loop by themselves.
    for (const SRequest& r : {SRequest{STaSoundPlayInfo(&raw, false, 0.5f, 2.0f), e_sound_type_sfx, false, 0.5f, 2.0f},
                              SRequest{STaSoundPlayInfo::Music(&raw, 0.25f, 0.5f), e_sound_type_music, true, 0.25f, 0.5f},
                              SRequest{STaSoundPlayInfo::Ambient(&raw, 0.75f, 1.5f), e_sound_type_ambient, true, 0.75f,
                                       1.5f}})
    {
        TaSoundInstanceHandle h;
        ASSERT_TRUE(Manager()->Play(r.Info, &h));
        // A reference into the manager's slots, so it shows the changes made by Update and Stop
        // below without being fetched again.
        const CTaSoundInstance& slot = Manager()->GetSoundInstance(h.Index);
        EXPECT_EQ(slot.Type, r.Type);
        EXPECT_EQ(slot.Loop, r.Loop);
        EXPECT_EQ(slot.Volume, r.Volume);
        EXPECT_EQ(slot.Pitch, r.Pitch);
        Manager()->Update(0.01f);
        ASSERT_NE(slot.Voice, nullptr);
        EXPECT_FLOAT_EQ(slot.Voice->GetFrequencyRatio(), r.Pitch);
        // The new ratio is stored first and checked on the voice after the next update. It
        // replaces the pitch of the request and is not multiplied with it.
        Manager()->SetFrequency(h, 1.25f);
        Manager()->Update(0.01f);
        EXPECT_FLOAT_EQ(slot.Voice->GetFrequencyRatio(), 1.25f);
        Manager()->Stop(h);
        // Stopping clears the slot's type, so a free slot does not belong to any channel.
        EXPECT_EQ(slot.Type, e_sound_type_none);
    }
}

}  // namespace
