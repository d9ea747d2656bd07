// The sound driver on a capture device (48 kHz stereo, frames pulled by the
// test), with WAV files from sox and hand-made ones; streams through the
// uncached file system and through a scripted reader; one run on SDL's
// "disk" audio driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "files/TaFileSystemUnCached.h"
#include "interaction/TaBaseSound.h"
#include "interaction/TaSoundDriver.h"
#include "interaction/TaSoundStreamFile.h"
#include "interaction/TaSoundTestSupport.h"
#include "platform/audio/TaAudioDeviceCapture.h"
#include "support/TaLogCatcher.h"

namespace
{

using namespace sound_test_support;
namespace fs = std::filesystem;

// Sets an environment variable for a scope, then puts back what was there.
class CScopedEnvironment
{
public:
    // The old value is copied before setenv, since the pointer from getenv may no longer be good
    // after the variable changes.
    CScopedEnvironment(const char* name, const std::string& value) : m_name(name)
    {
        const char* previous = std::getenv(name);
        m_had = previous != nullptr;
        m_previous = previous ? previous : "";
        setenv(name, value.c_str(), 1);
    }
    // A variable that was not set is removed again rather than set to an empty string, which a
    // reader could tell apart.
    ~CScopedEnvironment()
    {
        if (m_had)
            setenv(m_name, m_previous.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass string
    // literals.
    const char* m_name;
    bool m_had = false;
    std::string m_previous;
};

// A device that never opens: the driver then has no engine.
class CDeviceThatFails : public CTaAudioDeviceNull
{
public:
    // Refuses whatever format is asked for, so Initialize has to report failure.
    bool Open(ITaAudioSource*, uint32_t, uint32_t) override { return false; }
};

// A stream reader over bytes in memory whose reads answer as scripted.
struct SReaderScript
{
    Bytes File;
    // Makes the reader's Open fail, so the reserve gets no stream.
    bool OpenFails = false;
    // Answers of StartRead for data reads (after the header), used in turn;
    // the last one repeats. Pending reads then poll `Incomplete` times
    // "incomplete", then done (or error with PollFails).
    std::vector<ETaSoundStreamRead> Starts = {TA_SOUND_STREAM_READ_DONE};
    // Applies to each data read anew: with 1, the first poll says "incomplete" and the second one
    // finishes.
    int Incomplete = 0;
    bool PollFails = false;
    int HeaderIncomplete = 0;  // the header read is pending and polls this often "incomplete"
    // Its length also tells the reader where it is: one element means the header read, more mean
    // data. A test that wants a new reader to begin with a header again has to empty it.
    std::vector<uint32_t> Reads;  // sizes asked, header included
};

class CScriptedReader : public CTaSoundStreamFile
{
public:
    // Keeps a pointer, not a copy, so a test can change the answers while a read is pending. The
    // script has to outlive the readers made on it.
    explicit CScriptedReader(SReaderScript* script) : m_script(script) {}
    bool Open(const char*) override { return m_open = !m_script->OpenFails; }
    bool IsOpen() const override { return m_open; }
    uint32_t GetSize() override { return uint32_t(m_script->File.size()); }
    // The bytes are copied at once, whatever answer follows; "pending" delays only the report. A
    // range that runs past the end copies nothing and leaves the buffer as it was.
    ETaSoundStreamRead StartRead(uint32_t offset, void* buffer, uint32_t bytes) override
    {
        m_script->Reads.push_back(bytes);
        // The sum is made in 64 bits so that a large offset cannot wrap round and pass the check.
        if (offset + uint64_t(bytes) <= m_script->File.size())
            std::memcpy(buffer, m_script->File.data() + offset, bytes);
        // The size was recorded above, so a count of 1 means that this is the header read.
        if (m_script->Reads.size() == 1)
        {
            m_polls = m_script->HeaderIncomplete;
            return m_polls ? TA_SOUND_STREAM_READ_PENDING : TA_SOUND_STREAM_READ_DONE;
        }
        // The first data read is the second one recorded, so 2 - 2 gives Starts[0]. Later reads
        // move on and then stay at the last answer. Starts must hold at least one element, or its
        // size less 1 would wrap.
        const size_t i = std::min(m_script->Reads.size() - 2, m_script->Starts.size() - 1);
        m_polls = m_script->Incomplete;
        return m_script->Starts[i];
    }
    // m_polls is tested before it is lowered: from 1, the first call gives "incomplete" and the
    // next goes on to the result.
    ETaSoundStreamRead PollRead() override
    {
        if (m_polls-- > 0)
            return TA_SOUND_STREAM_READ_INCOMPLETE;
        // PollFails is looked at when the poll is made, so it can be switched on for a read
        // already under way. The header read is left out, so it still succeeds.
        return m_script->PollFails && m_script->Reads.size() > 1 ? TA_SOUND_STREAM_READ_ERROR
                                                                  : TA_SOUND_STREAM_READ_DONE;
    }
    void Cancel() override {}
    void Close() override { m_open = false; }

private:
    // Not owned; the test holds it.
    SReaderScript* m_script;
    bool m_open = false;
    int m_polls = 0;
};

// Works on the shared sound driver with a capture device in place of real output. Nothing plays
// until a test calls Pull, so a test decides to the frame how far a voice has come.
class SoundDriver : public ::testing::Test
{
protected:
    // 64 buffered and 3 streamed voices. A test that needs other pool sizes releases the driver
    // and calls Start itself.
    void SetUp() override { Start(64, 3); }

    void TearDown() override
    {
        // The driver goes first, because its voices may still refer to sound data that the loop
        // below destroys.
        CTaSoundDriver::GetInstance()->Release();
        // The empty factory takes out a scripted one, whose lambda refers to a local variable of a
        // test that has ended.
        CTaSoundDriver::GetInstance()->SetStreamFileFactory({});
        for (CTaBaseSound*& sound : m_sounds)
            CTaBaseSoundManager::GetInstance()->DestroyBaseSound(sound);
        // With an error code remove_all reports a failure there instead of throwing, so a folder
        // that cannot be removed does not fail the test.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // The device has to be set before Initialize, which opens it. The ASSERT ends only this
    // helper, and then the 3D set-up is left out.
    void Start(int buffered, int streamed)
    {
        CTaSoundDriver* driver = CTaSoundDriver::GetInstance();
        m_capture = new CTaAudioDeviceCapture(48000, 2);
        // The driver takes ownership here; m_capture stays as a plain pointer for pulling frames.
        driver->SetDevice(std::unique_ptr<CTaAudioDevice>(m_capture));
        ASSERT_TRUE(driver->Initialize(buffered, streamed));
        driver->InitializeAudio3D();
    }

    // Made at the first call, so a test that writes no file leaves no folder behind.
    fs::path Folder()
    {
        if (m_folder.empty())
        {
            m_folder = ta_test_support::UniqueTestFolder("sound");
            fs::create_directories(m_folder);
        }
        return m_folder;
    }

    fs::path WriteWav(const std::string& name, const Bytes& bytes)
    {
        const fs::path path = Folder() / name;
        ta_test_support::WriteFileBytes(path, bytes);
        return path;
    }

    // Reads a sound through the engine's uncached file system. The handle is closed as soon as the
    // sound has been made, also when that failed and null is returned. A sound that was made is
    // noted for TearDown, so tests do not destroy it.
    CTaBaseSound* Load(const fs::path& path)
    {
        CTaFileHandle* file = nullptr;
        EXPECT_EQ(0, CTaFileSystemUnCached::Open(file, TTaString<char>(path.string().c_str()),
                                                 e_file_system_open_mode_read_binary, false));
        CTaBaseSound* sound = CTaBaseSoundManager::GetInstance()->CreateBaseSound(file);
        CTaFileSystemUnCached::Close(file);
        if (sound)
            m_sounds.push_back(sound);
        return sound;
    }

    // Makes a sound without a file. The size passed on is in bytes, twice the number of samples,
    // and samples of several channels have to be interleaved.
    CTaBaseSound* Raw(const std::vector<int16_t>& samples, int channels, unsigned rate)
    {
        const Bytes data = Samples16(samples);
        CTaBaseSound* sound =
            CTaBaseSoundManager::GetInstance()->CreateBaseSound(data.data(), unsigned(data.size()), channels, rate);
        if (sound)
            m_sounds.push_back(sound);
        return sound;
    }

    static std::vector<int16_t> SamplesOf(const CTaBaseSound* sound)
    {
        std::vector<int16_t> s(sound->GetDataSize() / 2);
        // Joins two bytes, low one first, whatever the machine's own order: 0x34, 0x12 gives
        // 0x1234. The step through uint16_t makes 0x00, 0x80 come out as -32768. It suits 16-bit
        // sounds only.
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = int16_t(uint16_t(sound->GetData()[2 * i] | (sound->GetData()[2 * i + 1] << 8)));
        return s;
    }

    CTaAudioDeviceCapture* m_capture = nullptr;
    std::vector<CTaBaseSound*> m_sounds;
    fs::path m_folder;
};

TEST_F(SoundDriver, AMonoWavAtRatioOneComesOutAsItsSamplesOnBothSides)
{
    CTaBaseSound* sound = Load(SoxSine(Folder(), "sine.wav", 48000, 16, 1, "0.05"));
    ASSERT_NE(nullptr, sound);
    const std::vector<int16_t> s = SamplesOf(sound);
    // 0.05 s at 48,000 frames a second.
    ASSERT_EQ(2400u, s.size());
    CTaSoundVoiceBuffered* voice = CTaSoundDriver::GetInstance()->ReserveFreeBufferedSoundVoice(sound, false);
    ASSERT_NE(nullptr, voice);
    voice->Play(false, nullptr);
    // Stops one frame short, at 2399, so that IsEnd can be checked both before and after the last
    // frame.
    const std::vector<float> out = m_capture->Pull(uint32_t(s.size() - 1));
    EXPECT_FALSE(voice->IsEnd());
    for (size_t n = 0; n + 1 < s.size(); ++n)
    {
        // Exact equality is right here: a 16-bit value divided by 32768 fits a float without
        // rounding, and at ratio 1 nothing is interpolated.
        ASSERT_EQ(s[n] / 32768.0f, out[2 * n]) << n;
        ASSERT_EQ(s[n] / 32768.0f, out[2 * n + 1]) << n;
    }
    const std::vector<float> last = m_capture->Pull(2);
    EXPECT_EQ(s.back() / 32768.0f, last[0]);
    // The output is interleaved stereo, so index 2 is the left side of the second frame, the first
    // one past the sound.
    EXPECT_EQ(0.0f, last[2]);
    EXPECT_TRUE(voice->IsEnd());  // right after the last frame
}

// Volume, master volume and frequency ratio: each output frame n is the
// source read at n x ratio, interpolated between the frames around it (0
// past the end), times both volumes.
TEST_F(SoundDriver, VolumesAndRatiosAsInterpolated)
{
    std::vector<int16_t> s;
    // Two waves that do not repeat together, so a sample read from the wrong place shows. Their
    // sum stays within 23,000 and does not overflow 16 bits.
    for (int i = 0; i < 200; ++i)
        s.push_back(int16_t(std::lround(20000.0 * std::sin(i * 0.37) + 3000.0 * std::cos(i * 2.1))));
    CTaBaseSound* sound = Raw(s, 1, 48000);
    ASSERT_NE(nullptr, sound);
    struct SCase
    {
        float Volume;
        float Master;
        float Ratio;
    };
    const SCase cases[] = {{1.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 2.0f}, {0.5f, 1.0f, 1.0f},
                           {1.0f, 0.25f, 1.0f}, {0.8f, 0.5f, 0.5f}, {1.0f, 1.0f, 5.0f}};
    CTaSoundDriver* driver = CTaSoundDriver::GetInstance();
    for (const SCase& c : cases)
    {
        CTaSoundVoiceBuffered* voice = driver->ReserveFreeBufferedSoundVoice(sound, false);
        ASSERT_NE(nullptr, voice);
        driver->SetMasterVolume(c.Master);
        EXPECT_EQ(c.Master, driver->GetMasterVolume());
        // Volume and ratio are set in each round, because a voice taken from the pool again can
        // still have the ratio of its last use.
        voice->SetVolume(c.Volume);
        voice->SetFrequencyRatio(c.Ratio);
        voice->Play(false, nullptr);
        const float ratio = std::min(c.Ratio, 2.0f);  // held to 2
        // Four frames more than the sound lasts: 200 / 0.5 + 4 = 404, or 200 / 2 + 4 = 104. The
        // extra ones have to be silent.
        const uint32_t frames = uint32_t(s.size() / ratio) + 4;
        const std::vector<float> out = m_capture->Pull(frames);
        for (uint32_t n = 0; n < frames; ++n)
        {
            const double position = double(n) * double(ratio);
            const size_t i = size_t(position);
            float expected = 0.0f;
            if (i < s.size())
            {
                // At ratio 0.5, frame 3 reads position 1.5, so i is 1, t is 0.5 and the result
                // lies midway between samples 1 and 2. Frame 399 reads 199.5 and goes halfway from
                // the last sample to 0.
                const float t = float(position - double(i));
                const float a = s[i] / 32768.0f;
                const float b = i + 1 < s.size() ? s[i + 1] / 32768.0f : 0.0f;
                expected = (t != 0.0f ? a + (b - a) * t : a) * c.Volume * c.Master;
            }
            // A small tolerance, since the mixer may round its products in another order than this
            // formula. The two sides must still be identical.
            ASSERT_NEAR(expected, out[2 * n], 1e-6) << "ratio " << c.Ratio << " frame " << n;
            ASSERT_EQ(out[2 * n], out[2 * n + 1]);
        }
        EXPECT_TRUE(voice->IsEnd()) << c.Ratio;
        voice->Stop();
        voice->Release();
    }
    // The master volume belongs to the shared driver, so it is put back to 1 after the last case.
    driver->SetMasterVolume(1.0f);
}

TEST_F(SoundDriver, ALoopingBufferWrapsWithoutAGapAndNeverEnds)
{
    // All samples differ and none is 0, so both a gap and a slip of one frame would show.
    const std::vector<int16_t> s = {1000, -2000, 3000, -4000, 5000, -6000, 7000};  // stereo pairs would be even
    CTaBaseSound* sound = Raw(s, 1, 48000);
    CTaSoundVoiceBuffered* voice = CTaSoundDriver::GetInstance()->ReserveFreeBufferedSoundVoice(sound, true);
    ASSERT_NE(nullptr, voice);
    voice->Play(true, nullptr);
    // A thousand rounds and three frames more, so the voice stops in the middle of a round and
    // goes on from there below.
    const std::vector<float> out = m_capture->Pull(7 * 1000 + 3);
    for (size_t n = 0; n < 7003; ++n)
        ASSERT_EQ(s[n % 7] / 32768.0f, out[2 * n]) << n;
    EXPECT_FALSE(voice->IsEnd());

    // At ratio 0.5 the frame between the last and the first is interpolated too.
    voice->SetFrequencyRatio(0.5f);
    // Twenty output frames at half speed cover ten source frames, more than one round of seven, so
    // they cross the wrap. The value between 7000 and 1000 is 4000, and no other midpoint is 0
    // either.
    const std::vector<float> slow = m_capture->Pull(20);
    for (float v : slow)
        EXPECT_NE(0.0f, v);
    EXPECT_FALSE(voice->IsEnd());
}

// 150,000 bytes of 16-bit stereo: 65,536 + 65,536 + 18,928, the last one
// flagged, two at most queued; the fourth request is of 0 bytes and leaves
// the stream reading.
TEST_F(SoundDriver, AStreamGoesInThreeBuffers)
{
    std::vector<int16_t> s(75000);
    // 7919 and 60000 have no common factor, so no value returns within 60,000 samples and a buffer
    // out of place is noticed. The subtraction wraps in size_t for small remainders, and the cast
    // brings it back: index 0 gives -30000.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t((i * 7919) % 60000 - 30000);
    const fs::path path =
        WriteWav("stream.wav", Riff({{"fmt ", FormatBody(1, 2, 48000, 16)}, {"data", Samples16(s)}}));
    CTaSoundDriver* driver = CTaSoundDriver::GetInstance();
    CTaSoundVoiceStreamed* voice =
        driver->ReserveFreeStreamedSoundVoice(ta_test_support::EngineSpelling(path.string()).c_str());
    ASSERT_NE(nullptr, voice);
    CTaAudioVoice* source = voice->GetSourceVoice();
    // The reserve has already filled the queue, before Play is called.
    ASSERT_EQ(2u, source->GetQueuedBufferCount());
    EXPECT_EQ(65536u, source->GetQueuedBuffer(0).Bytes);
    EXPECT_EQ(65536u, source->GetQueuedBuffer(1).Bytes);
    EXPECT_FALSE(source->GetQueuedBuffer(0).EndOfStream || source->GetQueuedBuffer(1).EndOfStream);
    // The third read is finished too, but with two buffers queued its 18,928 bytes have to wait:
    // 150,000 - 2 x 65,536.
    EXPECT_EQ(CTaSoundVoiceStreamed::STATE_SUBMIT, voice->GetState());
    EXPECT_EQ(18928u, voice->GetPendingSize());
    // With the queue still full, a tick must not submit the waiting buffer.
    driver->Tick();
    EXPECT_EQ(2u, source->GetQueuedBufferCount());

    voice->Play(false, nullptr);
    // 16,384 frames of 4 bytes are 65,536 bytes, exactly one buffer, so one place in the queue
    // becomes free.
    std::vector<float> out = m_capture->Pull(16384);  // the first buffer
    EXPECT_EQ(1u, source->GetQueuedBufferCount());
    driver->Tick();
    ASSERT_EQ(2u, source->GetQueuedBufferCount());
    EXPECT_EQ(18928u, source->GetQueuedBuffer(1).Bytes);
    EXPECT_TRUE(source->GetQueuedBuffer(1).EndOfStream);
    // This count includes buffers already played, unlike the queued one.
    EXPECT_EQ(3u, source->GetSubmittedBufferCount());
    EXPECT_EQ(CTaSoundVoiceStreamed::STATE_READ, voice->GetState());
    EXPECT_EQ(0u, voice->GetPendingSize());
    EXPECT_EQ(0u, voice->GetBytesRemaining());
    // Nothing is left to read, so another tick must not add a fourth, empty buffer.
    driver->Tick();
    EXPECT_EQ(3u, source->GetSubmittedBufferCount());

    // 150,000 bytes are 37,500 frames; this pulls what the first buffer left, to the last frame.
    const std::vector<float> rest = m_capture->Pull(37500 - 16384);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_TRUE(voice->IsEnd());
    for (size_t i = 0; i < s.size(); ++i)
        ASSERT_EQ(s[i] / 32768.0f, out[i]) << i;  // every byte in order, across the buffers
    voice->Release();
    EXPECT_TRUE(voice->IsFree());
}

TEST_F(SoundDriver, AFormatPastTheFirst2048BytesFailsAsAStreamAndLoadsBuffered)
{
    // The LIST chunk comes first and takes 8 + 3000 bytes after the 12 of the RIFF header, so the
    // format chunk starts at byte 3020.
    const fs::path path = WriteWav(
        "late.wav", Riff({{"LIST", Bytes(3000, 'x')}, {"fmt ", FormatBody(1, 1, 48000, 16)}, {"data", Bytes(400)}}));
    EXPECT_EQ(nullptr, CTaSoundDriver::GetInstance()->ReserveFreeStreamedSoundVoice(path.string().c_str()));
    // A reserve that fails has to give its voice back; otherwise each bad file would use up one of
    // the pool.
    EXPECT_TRUE(CTaSoundDriver::GetInstance()->GetStreamedVoice(0)->IsFree());
    CTaBaseSound* sound = Load(path);
    ASSERT_NE(nullptr, sound);
    EXPECT_EQ(400u, sound->GetDataSize());
    EXPECT_EQ(nullptr, CTaSoundDriver::GetInstance()->ReserveFreeStreamedSoundVoice("/no/such/file.wav"));
}

TEST_F(SoundDriver, StreamReadsThatWaitOrFail)
{
    SReaderScript script;
    script.File = Riff({{"fmt ", FormatBody(1, 2, 48000, 16)}, {"data", Bytes(150000, 1)}});
    CTaSoundDriver* driver = CTaSoundDriver::GetInstance();
    // The fixture has already started the driver, so it is released before the factory is changed
    // and then started with the smaller pools.
    driver->Release();
    // Every reserve gets a new reader, and all of them follow the one script.
    driver->SetStreamFileFactory([&] { return std::unique_ptr<CTaSoundStreamFile>(new CScriptedReader(&script)); });
    Start(4, 2);

    // The header read is waited for; a data read pending, incomplete once, then done.
    script.HeaderIncomplete = 3;
    script.Starts = {TA_SOUND_STREAM_READ_PENDING};
    script.Incomplete = 1;
    CTaSoundVoiceStreamed* voice = driver->ReserveFreeStreamedSoundVoice("any.wav");
    ASSERT_NE(nullptr, voice);
    // The reserve has polled the header to its end by itself but does not wait for sound data: the
    // first data read is still pending and nothing is queued.
    EXPECT_EQ(CTaSoundVoiceStreamed::STATE_WAIT, voice->GetState());
    EXPECT_EQ(0u, voice->GetSourceVoice()->GetQueuedBufferCount());
    // This tick uses up the single "incomplete" answer.
    driver->Tick();
    EXPECT_EQ(CTaSoundVoiceStreamed::STATE_WAIT, voice->GetState());
    driver->Tick();  // done: submitted, the next read pending
    EXPECT_EQ(CTaSoundVoiceStreamed::STATE_WAIT, voice->GetState());
    EXPECT_EQ(1u, voice->GetSourceVoice()->GetQueuedBufferCount());
    // 44 bytes come before the data: 12 for RIFF, 8 + 16 for the format chunk and 8 for the data
    // chunk's head. The position counts the finished block, not the one now pending.
    EXPECT_EQ(65536u, voice->GetReadPosition() - 44);

    // A poll that fails ends the streaming; the queued buffer stays.
    script.PollFails = true;
    driver->Tick();  // incomplete once
    EXPECT_EQ(CTaSoundVoiceStreamed::STATE_WAIT, voice->GetState());
    EXPECT_FALSE(voice->IsEnd());
    driver->Tick();
    EXPECT_EQ(CTaSoundVoiceStreamed::STATE_IDLE, voice->GetState());
    EXPECT_EQ(1u, voice->GetSourceVoice()->GetQueuedBufferCount());
    EXPECT_TRUE(voice->IsEnd());  // a stream that cannot go on has ended
    // An idle stream stays idle; a tick does not try the read again.
    driver->Tick();
    EXPECT_EQ(CTaSoundVoiceStreamed::STATE_IDLE, voice->GetState());
    voice->Release();

    // A read that fails at its start; a file that does not open.
    SReaderScript fresh;
    fresh.File = script.File;
    // Puts all answers back to their defaults and empties the list of reads, so the next reader's
    // first read counts as the header again.
    script = fresh;
    script.Starts = {TA_SOUND_STREAM_READ_ERROR};
    voice = driver->ReserveFreeStreamedSoundVoice("any.wav");
    // The header was good, so the voice is handed out even though its first data read fails. The
    // caller learns of the failure from IsEnd.
    ASSERT_NE(nullptr, voice);
    EXPECT_EQ(CTaSoundVoiceStreamed::STATE_IDLE, voice->GetState());
    EXPECT_TRUE(voice->IsEnd());
    voice->Release();

    // A file without sound data: nothing is ever submitted, so no end would be heard.
    script = fresh;
    script.File = Riff({{"fmt ", FormatBody(1, 2, 48000, 16)}, {"data", {}}});
    voice = driver->ReserveFreeStreamedSoundVoice("any.wav");
    ASSERT_NE(nullptr, voice);
    EXPECT_TRUE(voice->IsEnd());
    voice->Release();
    // A new reserve starts without the old end.
    script.File = fresh.File;
    voice = driver->ReserveFreeStreamedSoundVoice("any.wav");
    ASSERT_NE(nullptr, voice);
    // The end reported for the empty file must not stay on a voice that is reserved again.
    EXPECT_FALSE(voice->IsEnd());
    voice->Release();
    script.OpenFails = true;
    EXPECT_EQ(nullptr, driver->ReserveFreeStreamedSoundVoice("any.wav"));
}

// A buffered voice whose sound the queue refuses never plays: it reports its
// end at once and stays reserved until it is released.
TEST_F(SoundDriver, ABufferedVoiceThatCannotPlayHasEnded)
{
    CTaBaseSound* sound = Raw({100, 200, 300, 400}, 1, 48000);
    ASSERT_NE(nullptr, sound);
    CTaSoundDriver* driver = CTaSoundDriver::GetInstance();
    CTaSoundVoiceBuffered* voice = driver->ReserveFreeBufferedSoundVoice(sound, false);
    ASSERT_NE(nullptr, voice);
    STaAudioBuffer filler;
    filler.Data = sound->GetData();
    filler.Bytes = sound->GetDataSize();
    // Fills the voice's queue until it takes no more, which leaves no place for the sound that
    // Play is to start.
    while (voice->GetSourceVoice()->SubmitBuffer(filler))
    {
    }
    voice->Play(false, nullptr);
    EXPECT_TRUE(voice->IsEnd());
    EXPECT_FALSE(voice->IsFree());
    // The voice that has ended is not free yet, so a second reserve has to find another one.
    EXPECT_NE(voice, driver->ReserveFreeBufferedSoundVoice(sound, false));
    voice->Release();
    EXPECT_TRUE(voice->IsFree());
}

// Listener at the origin facing (0, -1, 0), top (0, 0, 1).
TEST_F(SoundDriver, PositionedVoices)
{
    CTaSoundDriver* driver = CTaSoundDriver::GetInstance();
    CTaBaseSound* mono = Raw(std::vector<int16_t>(480, 1000), 1, 48000);
    STaSoundListener listener;
    // Straight ahead both sides get the square root of 0.5, about 0.707, so that their powers add
    // up to 1.
    const float side = std::sqrt(0.5f);
    // The level falls in a straight line from 1 at a tenth of the maximum distance to 0 at the
    // maximum. Distance 5 of 10 is 0.5, which gives 1 - 0.4 / 0.9, about 0.556.
    const float curve = 1.0f - (0.5f - 0.1f) / 0.9f;
    struct SCase
    {
        const char* Name;
        CTaVector3 Position;
        CTaVector3 Velocity;
        float Left;
        float Right;
        float Ratio;
    };
    const float c = CTaSoundDriver::SPEED_OF_SOUND;
    // Facing -y with z up puts +x on the listener's left. The approaching source moves along +y
    // towards the origin at a hundredth of the speed of sound, so its ratio is c / (c - 0.01c) = 1
    // / 0.99, about 1.0101.
    const SCase cases[] = {
        {"ahead", CTaVector3(0, -5, 0), CTaVector3(0, 0, 0), curve * side, curve * side, 1.0f},
        {"left", CTaVector3(5, 0, 0), CTaVector3(0, 0, 0), curve, 0.0f, 1.0f},
        {"right", CTaVector3(-5, 0, 0), CTaVector3(0, 0, 0), 0.0f, curve, 1.0f},
        {"approaching", CTaVector3(0, -5, 0), CTaVector3(0, 0.01f * c, 0), curve * side, curve * side, 1.0f / 0.99f},
        {"beyond the maximum", CTaVector3(0, -20, 0), CTaVector3(0, 0, 0), 0.0f, 0.0f, 1.0f},
    };
    for (const SCase& k : cases)
    {
        CTaSoundVoiceBuffered* voice = driver->ReserveFreeBufferedSoundVoice(mono, false);
        ASSERT_NE(nullptr, voice);
        STaSoundEmitter emitter;
        emitter.Position = k.Position;
        emitter.Velocity = k.Velocity;
        emitter.MaxDistance = 10.0f;
        voice->SetFrequencyRatio(1.0f);  // a reused voice keeps the ratio it was last given
        voice->Update3D(listener, emitter);
        // One source channel on two outputs makes two factors, left and right.
        float matrix[2];
        voice->GetSourceVoice()->GetOutputMatrix(matrix);
        EXPECT_NEAR(k.Left, matrix[0], 1e-5) << k.Name;
        EXPECT_NEAR(k.Right, matrix[1], 1e-5) << k.Name;
        EXPECT_NEAR(k.Ratio, voice->GetSourceVoice()->GetFrequencyRatio(), 1e-5) << k.Name;
        voice->SetFrequencyRatio(0.5f);  // the Doppler factor stays on it
        EXPECT_NEAR(0.5f * k.Ratio, voice->GetSourceVoice()->GetFrequencyRatio(), 1e-5) << k.Name;
        voice->Release();
    }

    // A 6-channel voice is not positioned: its matrix and ratio stay.
    CTaBaseSound* six = Raw(std::vector<int16_t>(60, 1000), 6, 48000);
    CTaSoundVoiceBuffered* voice = driver->ReserveFreeBufferedSoundVoice(six, false);
    ASSERT_NE(nullptr, voice);
    // Six source channels on two outputs. The factors lie output by output, so 6 + 1 below is the
    // second channel on the second output.
    float before[12];
    voice->GetSourceVoice()->GetOutputMatrix(before);
    STaSoundEmitter emitter;
    emitter.Position = CTaVector3(5, 0, 0);
    // Position and speed would change both the matrix and the ratio of a mono voice, so unchanged
    // values show that the update was passed over.
    emitter.Velocity = CTaVector3(100, 0, 0);
    emitter.MaxDistance = 10.0f;
    voice->Update3D(listener, emitter);
    float after[12];
    voice->GetSourceVoice()->GetOutputMatrix(after);
    EXPECT_EQ(0, std::memcmp(before, after, sizeof(before)));
    EXPECT_EQ(1.0f, voice->GetSourceVoice()->GetFrequencyRatio());
    EXPECT_EQ(1.0f, before[0]);  // channel n to output n
    EXPECT_EQ(1.0f, before[6 + 1]);
}

TEST_F(SoundDriver, ReservesGiveNullWhenThePoolsAreFullOrThereIsNoEngine)
{
    CTaSoundDriver* driver = CTaSoundDriver::GetInstance();
    driver->Release();
    // Pools of two and one, small enough to be used up in a few calls.
    Start(2, 1);
    CTaBaseSound* sound = Raw({1, 2, 3, 4}, 1, 48000);
    EXPECT_NE(nullptr, driver->ReserveFreeBufferedSoundVoice(sound, false));
    EXPECT_NE(nullptr, driver->ReserveFreeBufferedSoundVoice(sound, false));
    EXPECT_EQ(nullptr, driver->ReserveFreeBufferedSoundVoice(sound, false));
    EXPECT_EQ(nullptr, driver->ReserveFreeBufferedSoundVoice(nullptr, false));
    const fs::path path = WriteWav("s.wav", Riff({{"fmt ", FormatBody(1, 1, 48000, 16)}, {"data", Bytes(100)}}));
    EXPECT_NE(nullptr, driver->ReserveFreeStreamedSoundVoice(path.string().c_str()));
    EXPECT_EQ(nullptr, driver->ReserveFreeStreamedSoundVoice(path.string().c_str()));

    driver->Release();
    driver->SetDevice(std::unique_ptr<CTaAudioDevice>(new CDeviceThatFails()));
    EXPECT_FALSE(driver->Initialize(4, 1));
    EXPECT_FALSE(driver->HasEngine());
    EXPECT_EQ(nullptr, driver->ReserveFreeBufferedSoundVoice(sound, false));
    EXPECT_EQ(nullptr, driver->ReserveFreeStreamedSoundVoice(path.string().c_str()));
    driver->SetMasterVolume(0.5f);
    // Without an engine the volume just set is not kept; the driver answers 1.
    EXPECT_EQ(1.0f, driver->GetMasterVolume());
    EXPECT_EQ(0, driver->GetMaxOutputChannels());

    // More than 8 output channels: no engine either.
    driver->Release();
    driver->SetDevice(std::unique_ptr<CTaAudioDevice>(new CTaAudioDeviceCapture(48000, 10)));
    EXPECT_FALSE(driver->Initialize(4, 1));
}

// Voices take 8- to 32-bit PCM of 1 to 8 channels, as tag 1 or extensible
// PCM; anything else fails the voice.
TEST_F(SoundDriver, VoiceFormats)
{
    // Builds a 40-byte extensible format block, 16 + 2 + 2 + 4 + 16, whatever the tag, so the
    // cases differ only in the fields they test. pcmSub chooses the sub-format, which matters when
    // the tag is the extensible one.
    auto wave = [](uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int alignDelta = 0, bool pcmSub = true) {
        Bytes body = FormatBody(tag, channels, rate, bits);
        // Byte 12 is the low byte of the block align. For 16-bit stereo, a delta of 1 turns the
        // right 4 into 5.
        body[12] = uint8_t(body[12] + alignDelta);
        Put16(body, 22);
        Put16(body, bits);
        Put32(body, 0);
        const uint8_t sub[16] = {uint8_t(pcmSub ? 1 : 3), 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        body.insert(body.end(), sub, sub + 16);
        STaWaveFormat format;
        // The block is copied byte by byte, so Bytes has to have room for all 40.
        std::memcpy(format.Bytes, body.data(), body.size());
        return format;
    };
    struct SCase
    {
        const char* Name;
        STaWaveFormat Format;
        bool Ok;
    };
    const SCase cases[] = {
        {"8-bit mono", wave(1, 1, 8000, 8), true},
        {"16-bit stereo", wave(1, 2, 44100, 16), true},
        {"24-bit 5.1 extensible", wave(0xFFFE, 6, 48000, 24), true},
        {"32-bit 7.1", wave(1, 8, 96000, 32), true},
        {"float", wave(3, 2, 48000, 32), false},
        {"extensible float", wave(0xFFFE, 2, 48000, 32, 0, false), false},
        {"ADPCM", wave(2, 1, 22050, 4), false},
        {"XMA2", wave(0x166, 2, 48000, 16), false},
        {"no channels", wave(1, 0, 48000, 16), false},
        {"no rate", wave(1, 2, 0, 16), false},
        {"9 channels", wave(1, 9, 48000, 16), false},
        {"12 bits", wave(1, 1, 48000, 12), false},
        {"wrong block align", wave(1, 2, 48000, 16, 1), false},
    };
    CTaSoundDriver* driver = CTaSoundDriver::GetInstance();
    for (const SCase& c : cases)
    {
        // Asks the conversion alone, without taking a voice.
        STaAudioVoiceFormat format;
        EXPECT_EQ(c.Ok, TaSoundVoiceFormatOf(c.Format, format)) << c.Name;
    }
    // Through a reserve: a WAV of 8-bit data plays; one of float data gives null.
    const fs::path ok = WriteWav("u8.wav", Riff({{"fmt ", FormatBody(1, 1, 48000, 8)}, {"data", {0x80, 0xC0, 0x40}}}));
    CTaBaseSound* sound = Load(ok);
    ASSERT_NE(nullptr, sound);
    CTaSoundVoiceBuffered* voice = driver->ReserveFreeBufferedSoundVoice(sound, false);
    ASSERT_NE(nullptr, voice);
    voice->Play(false, nullptr);
    const std::vector<float> out = m_capture->Pull(3);
    // 8-bit samples are unsigned with silence at 0x80: 0xC0 gives (192 - 128) / 128 = 0.5 and 0x40
    // gives -0.5. The indices step by 2 to read the left side of each frame.
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(0.5f, out[2]);
    EXPECT_EQ(-0.5f, out[4]);
}

// SDL's "disk" audio driver writes what the device plays to a file: a sound
// played through the SDL device reaches it frame for frame.
TEST(SoundDriverSdl, ASoundReachesSdlsDiskDriver)
{
    const fs::path folder = ta_test_support::UniqueTestFolder("sound");
    fs::create_directories(folder);
    const fs::path file = folder / "out.raw";
    // A tenth of a second, 44 full waves at 440 Hz.
    std::vector<int16_t> s(4800);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(std::lround(12000.0 * std::sin(double(i) * 2.0 * M_PI * 440.0 / 48000.0)));
    s[0] = 5;  // a first sample that is not 0, to find the start by
    const Bytes data = Samples16(s);
    CTaBaseSound* sound =
        CTaBaseSoundManager::GetInstance()->CreateBaseSound(data.data(), unsigned(data.size()), 1, 48000);
    ASSERT_NE(nullptr, sound);
    {
        // SDL reads these variables as it opens its audio, so they are set before Initialize. The
        // inner block puts them back only after the driver has been released.
        CScopedEnvironment driverName("SDL_AUDIODRIVER", "disk");
        CScopedEnvironment fileName("SDL_DISKAUDIOFILE", file.string());
        CScopedEnvironment delay("SDL_DISKAUDIODELAY", "1");
        CTaSoundDriver* driver = CTaSoundDriver::GetInstance();
        EXPECT_TRUE(driver->Initialize(4, 1));
        EXPECT_EQ(2, driver->GetMaxOutputChannels());
        CTaSoundVoiceBuffered* voice = driver->ReserveFreeBufferedSoundVoice(sound, false);
        // EXPECT and not ASSERT in this block, so that the driver is still released and the sound
        // destroyed after a failure.
        EXPECT_NE(nullptr, voice);
        if (voice)
        {
            voice->Play(false, nullptr);
            const auto limit =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
            // Here SDL's own audio thread pulls the frames, so the test can only wait for the end.
            // The time limit keeps it from hanging when no frames are taken.
            while (!voice->IsEnd() && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_TRUE(voice->IsEnd());
        }
        // Closing the device finishes the file, so this has to come before it is read.
        driver->Release();
    }
    CTaBaseSoundManager::GetInstance()->DestroyBaseSound(sound);

    const Bytes raw = ta_test_support::ReadFileBytes(file);
    // The file has no header: it is the plain 32-bit float samples, left and right in turn.
    std::vector<float> frames(raw.size() / sizeof(float));
    std::memcpy(frames.data(), raw.data(), frames.size() * sizeof(float));
    size_t start = 0;
    // The device may have written silence before the voice began. The first value that is not 0 is
    // the left side of s[0], which is 5 / 32768.
    while (start < frames.size() && frames[start] == 0.0f)
        ++start;
    // Keeps the loop below within the file; the sound needs 9600 values from its start.
    ASSERT_LE(start + 2 * s.size(), frames.size());
    for (size_t n = 0; n < s.size(); ++n)
    {
        ASSERT_EQ(s[n] / 32768.0f, frames[start + 2 * n]) << n;
        ASSERT_EQ(s[n] / 32768.0f, frames[start + 2 * n + 1]) << n;
    }
    fs::remove_all(folder);
}

// An SDL output that cannot be had: no engine, and one warning with SDL's
// reason however often the driver tries.
TEST(SoundDriverSdl, AnOutputThatFailsIsLoggedOnce)
{
    // SDL knows no driver of this name, so opening the output fails on every machine.
    CScopedEnvironment driverName("SDL_AUDIODRIVER", "no_such_driver");
    // Has to be listening before the first attempt, which is the one that logs.
    ta_test_support::LogCatcher log;
    CTaSoundDriver* driver = CTaSoundDriver::GetInstance();
    EXPECT_FALSE(driver->Initialize(4, 1));
    EXPECT_FALSE(driver->Initialize(4, 1));
    EXPECT_FALSE(driver->HasEngine());
    EXPECT_EQ(1.0f, driver->GetMasterVolume());
    driver->Release();
    const std::vector<std::string> lines = log.Matching("Audio:");
    ASSERT_EQ(1u, lines.size());
    // The warning has to carry SDL's reason, which names the driver that was asked for.
    EXPECT_NE(std::string::npos, lines[0].find("no_such_driver")) << lines[0];
}

}  // namespace
