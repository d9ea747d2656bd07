// The game API of sound on the sound driver with a capture device (48 kHz
// stereo, frames pulled by the test): handles played, paused, resumed and
// stopped as heard, resources found, made from memory and destroyed while
// they play, and the calls that only reach the sound manager.
#include "app/api/TaSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "interaction/TaSoundDriver.h"
#include "interaction/TaSoundManager.h"
#include "interaction/TaSoundTestSupport.h"
#include "platform/audio/TaAudioDeviceCapture.h"
#include "support/TaTestSupport.h"

namespace ta_game_api_sound_test
{

using namespace sound_test_support;
namespace fs = std::filesystem;

TTaString<char> T(const std::string& text) { return TTaString<char>(text.c_str()); }
// Converts a test path to the spelling the engine expects before it goes to the sound manager.
std::string Engine(const fs::path& path) { return ta_test_support::EngineSpelling(path.string()); }

class GameApiSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartResourceManagers();
        m_folder = ta_test_support::UniqueTestFolder("ta_api_sound");
        fs::create_directories(m_folder / "Sounds");
        fs::create_directories(m_folder / "Streams");
        // The driver takes ownership of the device through the unique_ptr below. The raw pointer
        // is kept only to pull frames, and it is valid until TearDown shuts the driver down.
        m_capture = new CTaAudioDeviceCapture(48000, 2);
        CTaSoundDriver::GetInstance()->SetDevice(std::unique_ptr<CTaAudioDevice>(m_capture));
        // The device has to be set before this call; otherwise the driver would not start on the
        // capture device.
        ASSERT_TRUE(CTaSoundDriver::GetInstance()->Initialize(64, 3));
        CTaSoundDriver::GetInstance()->InitializeAudio3D();
    }
    void TearDown() override
    {
        // Sound and resources go down first so that no file in the folder is still in use when it
        // is deleted. The error_code overload keeps a failed cleanup from throwing out of
        // TearDown.
        ShutDownSoundAndResources();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    static CTaSoundManager* Manager() { return CTaSoundManager::GetInstance(); }
    // Kept apart from SetUp so that a test can put files into the folders first, as
    // ResourcesFoundMadeFromMemoryAndDestroyed does.
    void InitializeManager()
    {
        // The two folders are passed with a trailing backslash, the two .bf entries as plain file
        // paths.
        Manager()->Initialize(T(Engine(m_folder / "Sounds") + "\\"), T(Engine(m_folder / "BF-wav.bf")),
                              T(Engine(m_folder / "Streams") + "\\"), T(Engine(m_folder / "BF-audiostreams.bf")));
    }
    // A resource of 4,800 mono samples of a constant level, made by the API.
    static TaSoundResource* Level(int16_t level = 8000)
    {
        std::vector<int16_t> samples(4800, level);
        // The last argument counts bytes: 4800 samples of two bytes are 9600. At 48 kHz that is
        // 0.1 seconds. The tests play the resource after this vector is gone, so they rely on the
        // resource keeping its own samples.
        return TaSoundResource::Create(1, 48000, samples.data(), unsigned(samples.size() * 2));
    }
    // The sum of |sample| of the next `frames` frames heard.
    double Heard(uint32_t frames = 480)
    {
        // Absolute values keep positive and negative samples from cancelling out. For the constant
        // level of Level() the sum depends on the volume and not on the position in the sound, so
        // two readings can be compared directly. Each call also moves playback on: 480 stereo
        // frames are 960 samples, or 10 ms.
        double sum = 0.0;
        for (float sample : m_capture->Pull(frames))
            sum += std::fabs(sample);
        return sum;
    }

    CTaAudioDeviceCapture* m_capture = nullptr;
    fs::path m_folder;
};

TEST_F(GameApiSound, AHandlePlaysPausesResumesAndStopsAsHeard)
{
    InitializeManager();
    TaSoundResource* resource = Level();
    TaSound::Handle handle;
    // A handle that has not been played has index -1.
    EXPECT_EQ(handle.Instance.Index, -1);
    ASSERT_TRUE(TaSound::PlaySFX(resource, handle, true));
    EXPECT_GE(handle.Instance.Index, 0);
    EXPECT_TRUE(TaSound::IsPlaying(handle));
    EXPECT_TRUE(TaSound::IsLooping(handle));
    // Every change is followed by an Update before listening. Its step of 0.01 seconds matches the
    // 480 frames Heard pulls by default.
    Manager()->Update(0.01f);
    const double playing = Heard();
    EXPECT_GT(playing, 0.0);

    // A looping sound pauses: still playing for the API, silent.
    TaSound::Pause(handle);
    Manager()->Update(0.01f);
    EXPECT_TRUE(TaSound::IsPlaying(handle));
    // Exact zero is expected, so one Update after the pause nothing of the sound may remain, not
    // even a fade.
    EXPECT_EQ(Heard(), 0.0);

    TaSound::Resume(handle);
    Manager()->Update(0.01f);
    EXPECT_NEAR(Heard(), playing, playing * 1e-3);

    TaSound::Stop(handle);
    // The API reports the stop at once, before the next Update; silence is checked only after it.
    EXPECT_FALSE(TaSound::IsPlaying(handle));
    Manager()->Update(0.01f);
    EXPECT_EQ(Heard(), 0.0);

    // A one-shot is stopped by a pause.
    ASSERT_TRUE(TaSound::PlaySFX(resource, handle, false));
    EXPECT_FALSE(TaSound::IsLooping(handle));
    Manager()->Update(0.01f);
    TaSound::Pause(handle);
    // Unlike the looping sound above, which counted as playing while paused, a paused one-shot is
    // over.
    EXPECT_FALSE(TaSound::IsPlaying(handle));
}

TEST_F(GameApiSound, MusicAndAmbientLoopOnTheirChannels)
{
    InitializeManager();
    TaSoundResource* resource = Level();
    // Function pointers let both kinds run through the same steps: play, check the loop and the
    // type, then halve the channel volume.
    struct SCase
    {
        const char* Name;
        bool (*Play)(TaSoundResource*, TaSound::Handle&);
        void (*SetChannel)(float);
        ESoundType Type;
    };
    const SCase cases[] = {{"music", &TaSound::PlayMusic, &TaSound::SetMusicVolume, e_sound_type_music},
                           {"ambient", &TaSound::PlayAmbient, &TaSound::SetAmbientVolume, e_sound_type_ambient}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TaSound::Handle handle;
        ASSERT_TRUE(c.Play(resource, handle));
        EXPECT_TRUE(TaSound::IsLooping(handle));
        EXPECT_EQ(Manager()->GetSoundInstance(handle.Instance.Index).Type, c.Type);
        Manager()->Update(0.01f);
        const double full = Heard();
        c.SetChannel(0.5f);
        Manager()->Update(0.01f);
        // Half the channel volume should give half the level, within one percent of the full one.
        EXPECT_NEAR(Heard(), full * 0.5, full * 0.01);
        // The volume is restored and the sound stopped, since a sound left running would add to
        // what the next case hears.
        c.SetChannel(1.0f);
        TaSound::Stop(handle);
    }

    // Nothing to play: the handle is made invalid.
    TaSound::Handle handle;
    // The handle starts with values other than -1, so the checks below prove that the failed call
    // reset it.
    handle.Instance = TaSoundInstanceHandle(3, 3);
    EXPECT_FALSE(TaSound::PlayMusic(nullptr, handle));
    EXPECT_EQ(handle.Instance.Index, -1);
    EXPECT_EQ(handle.Instance.Serial, -1);
}

TEST_F(GameApiSound, VolumesAndListenerReachTheSoundManager)
{
    InitializeManager();
    TaSound::SetGlobalVolume(1.5f);
    EXPECT_EQ(TaSound::GetGlobalVolume(), 1.0f); // held to 0..1
    // Each channel gets a different value, so a setter that reached the wrong channel would show.
    // All of them are exact in binary, which allows EXPECT_EQ.
    TaSound::SetGlobalVolume(0.25f);
    TaSound::SetMusicVolume(0.5f);
    TaSound::SetSFXVolume(0.75f);
    TaSound::SetAmbientVolume(0.125f);
    EXPECT_EQ(Manager()->GetGlobalVolume(), 0.25f);
    EXPECT_EQ(TaSound::GetMusicVolume(), 0.5f);
    EXPECT_EQ(TaSound::GetSFXVolume(), 0.75f);
    EXPECT_EQ(TaSound::GetAmbientVolume(), 0.125f);

    TaSound::SetListenerPosition(CTaVector3(1, 2, 3));
    TaSound::SetListenerDirection(CTaVector3(0, 1, 0));
    EXPECT_EQ(Manager()->GetListener().Position.y, 2.0f);
    EXPECT_EQ(Manager()->GetListener().Front.y, 1.0f);

    TaSound::Handle handle;
    ASSERT_TRUE(TaSound::PlaySFX(Level(), handle, true));
    TaSound::SetVolume(handle, 0.5f);
    TaSound::SetFrequency(handle, 0.75f);
    TaSound::SetInfo3D(handle, CTaVector3(4, 0, 0), CTaVector3(1, 0, 0), 1.0f, 10.0f);
    // A reference to the manager's own slot, so the later checks see the effect of Update3DInfo,
    // PauseAll and ResumeAll without fetching it again.
    const CTaSoundInstance& slot = Manager()->GetSoundInstance(handle.Instance.Index);
    EXPECT_EQ(slot.Volume, 0.5f);
    EXPECT_EQ(slot.Pitch, 0.75f);
    EXPECT_TRUE(slot.Positioned);
    EXPECT_EQ(slot.Emitter.MaxDistance, 10.0f);
    TaSound::Update3DInfo(handle, CTaVector3(5, 0, 0), CTaVector3(0, 1, 0));
    EXPECT_EQ(slot.Emitter.Position.x, 5.0f);

    // A second sound makes StopAll prove itself on more than one; the active count then has to be
    // 0.
    TaSound::Handle other;
    ASSERT_TRUE(TaSound::PlaySFX(Level(), other, true));
    TaSound::PauseAll();
    EXPECT_TRUE(slot.Paused);
    TaSound::ResumeAll();
    EXPECT_FALSE(slot.Paused);
    TaSound::StopAll();
    EXPECT_FALSE(TaSound::IsPlaying(handle));
    EXPECT_FALSE(TaSound::IsPlaying(other));
    EXPECT_EQ(Manager()->GetActiveCount(), 0);
}

TEST_F(GameApiSound, BackgroundMusicSwitchesChangeNothingAudible)
{
    InitializeManager();
    TaSound::Handle music;
    ASSERT_TRUE(TaSound::PlayMusic(Level(), music));
    Manager()->Update(0.01f);
    // The level before the switches is the reference; after each switch it may differ by at most a
    // thousandth.
    const double before = Heard();
    ASSERT_GT(before, 0.0);
    TaSound::DisableBackgroundMusic();
    Manager()->Update(0.01f);
    EXPECT_NEAR(Heard(), before, before * 1e-3);
    TaSound::EnableBackgroundMusic();
    Manager()->Update(0.01f);
    EXPECT_NEAR(Heard(), before, before * 1e-3);
    EXPECT_TRUE(TaSound::IsPlaying(music));
    EXPECT_EQ(TaSound::GetMusicVolume(), 1.0f);
    EXPECT_EQ(TaSound::GetGlobalVolume(), 1.0f);
}

TEST_F(GameApiSound, ResourcesFoundMadeFromMemoryAndDestroyed)
{
    // Written before InitializeManager, so the file is already in the folder when the manager is
    // given it.
    SoxSine(m_folder / "Sounds", "click.wav", 48000, 16, 1, "0.05");
    InitializeManager();
    TaSoundResource* click = TaSoundResource::Find(CTaIdentifier("click"));
    ASSERT_NE(click, nullptr);
    EXPECT_NE(TaToEngine(click)->GetBaseSound(), nullptr); // loaded by the lookup
    EXPECT_EQ(TaSoundResource::Find(CTaIdentifier("missing")), nullptr);

    TaSoundResource* made = Level();
    ASSERT_NE(made, nullptr);
    // Each resource made from memory has this same identifier, so callers have to keep the handle
    // to tell them apart.
    EXPECT_EQ(TaToEngine(made)->GetIdentifier(), CTaIdentifier("sound_created_from_sdk"));
    EXPECT_EQ(TaToEngine(made)->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_NE(Level(), made); // a new resource each time

    // Refused data still gives a resource, which plays nothing.
    const int16_t odd[3] = {1, 2, 3};
    // Six bytes are one and a half frames of 16-bit stereo, where a frame takes four, so the data
    // is refused.
    TaSoundResource* refused = TaSoundResource::Create(2, 48000, const_cast<int16_t*>(odd), 6);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(TaToEngine(refused)->GetBaseSound(), nullptr);
    TaSound::Handle handle;
    // PlaySFX still reports success here and the sound ends during the updates. A true result
    // therefore does not mean that something will be heard.
    ASSERT_TRUE(TaSound::PlaySFX(refused, handle, false));
    Manager()->Update(0.01f);
    Manager()->Update(0.01f);
    EXPECT_FALSE(TaSound::IsPlaying(handle));
    EXPECT_EQ(Heard(), 0.0);

    // Destroyed while two sounds play it: they stop before its samples go,
    // another resource plays on, and the object stays for a reload.
    TaSound::Handle first, second, other;
    // One resource plays as an effect and as music, so Destroy has to find its users across sound
    // types. The click plays another resource and must not be affected.
    ASSERT_TRUE(TaSound::PlaySFX(made, first, true));
    ASSERT_TRUE(TaSound::PlayMusic(made, second));
    ASSERT_TRUE(TaSound::PlaySFX(click, other, true));
    Manager()->Update(0.01f);
    ASSERT_GT(Heard(), 0.0);
    TaSoundResource::Destroy(made);
    EXPECT_FALSE(TaSound::IsPlaying(first));
    EXPECT_FALSE(TaSound::IsPlaying(second));
    EXPECT_TRUE(TaSound::IsPlaying(other));
    // The handle is still read after Destroy, which works because only the sample data is
    // released, not the resource object.
    EXPECT_EQ(TaToEngine(made)->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(TaToEngine(made)->GetBaseSound(), nullptr);
    EXPECT_EQ(TaToEngine(made)->GetCurrentPlaybackCount(), 0);
    Manager()->Update(0.01f);
    // 4800 frames cover a full pass of the destroyed 0.1 second loop, so a voice left behind would
    // have to read the released samples.
    Heard(4800); // the mixer reads only what is still alive
    TaSound::Stop(other);

    TaSoundResource::Destroy(nullptr);
    TaSoundResource::Destroy(made); // already unloaded: nothing
}

} // namespace ta_game_api_sound_test
