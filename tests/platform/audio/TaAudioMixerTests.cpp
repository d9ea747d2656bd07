// The voice mixer on a capture device, with PCM made here, and the 3-D
// positioning calculation on its own.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/TaAudio3D.h"
#include "platform/audio/TaAudioDeviceCapture.h"
#include "platform/audio/TaAudioMixer.h"

namespace
{

struct SEndCounter : ITaAudioVoiceCallback
{
    int Ends = 0;
    void OnStreamEnd() override { ++Ends; }
};

class AudioMixer : public ::testing::Test
{
protected:
    void Open(uint32_t channels, uint32_t voices = 4)
    {
        m_capture = new CTaAudioDeviceCapture(48000, channels);
        ASSERT_TRUE(m_mixer.Open(std::unique_ptr<CTaAudioDevice>(m_capture), voices));
    }

    CTaAudioMixer m_mixer;
    CTaAudioDeviceCapture* m_capture = nullptr;
};

TEST(AudioFormat, PlayableFormats)
{
    struct SCase
    {
        STaAudioVoiceFormat Format;
        bool Ok;
    };
    const SCase cases[] = {
        {{1, 48000, 8, 1}, true},    {{2, 44100, 16, 4}, true},   {{6, 48000, 24, 18}, true},
        {{8, 200000, 32, 32}, true}, {{1, 1000, 16, 2}, true},    {{0, 48000, 16, 0}, false},
        {{9, 48000, 16, 18}, false}, {{1, 999, 16, 2}, false},    {{1, 200001, 16, 2}, false},
        {{1, 48000, 12, 2}, false},  {{2, 48000, 16, 2}, false},  {{2, 48000, 16, 8}, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.Ok, TaAudioIsPlayableFormat(c.Format))
            << c.Format.Channels << " ch " << c.Format.SampleRate << " Hz " << c.Format.BitsPerSample << " bits";
}

// Each sample width decodes to the same levels; mono feeds front left and
// right only, stereo channel n feeds output n, on a 5.1 output.
TEST_F(AudioMixer, SampleWidthsAndTheDefaultMatrix)
{
    Open(6);
    const uint8_t u8[] = {0xC0, 0x40};                                // 0.5, -0.5
    const uint8_t s16[] = {0x00, 0x40, 0x00, 0xC0};                    // 0.5, -0.5
    const uint8_t s24[] = {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0};        // 0.5, -0.5
    const uint8_t s32[] = {0, 0, 0, 0x40, 0, 0, 0, 0xC0};              // 0.5, -0.5
    struct SCase
    {
        uint32_t Bits;
        const uint8_t* Data;
        uint32_t Bytes;
    };
    const SCase cases[] = {{8, u8, 2}, {16, s16, 4}, {24, s24, 6}, {32, s32, 8}};
    for (const SCase& c : cases)
    {
        for (uint32_t channels : {1u, 2u})
        {
            CTaAudioVoice* voice = m_mixer.CreateVoice({channels, 48000, c.Bits, channels * c.Bits / 8}, nullptr);
            ASSERT_NE(nullptr, voice);
            STaAudioBuffer buffer;
            buffer.Data = c.Data;
            buffer.Bytes = c.Bytes;
            ASSERT_TRUE(voice->SubmitBuffer(buffer));
            voice->Start();
            const std::vector<float> out = m_capture->Pull(2);
            const std::vector<float> expected =
                channels == 1 ? std::vector<float>{0.5f, 0.5f, 0, 0, 0, 0, -0.5f, -0.5f, 0, 0, 0, 0}
                              : std::vector<float>{0.5f, -0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            EXPECT_EQ(expected, out) << c.Bits << " bits, " << channels << " channels";
            m_mixer.DestroyVoice(voice);
        }
    }
    EXPECT_EQ(0u, m_mixer.GetVoicesInUse());
}

// Buffers play in order, a buffer with a loop count plays that many extra
// times, a stopped voice keeps its place, and only a buffer flagged as the
// end of the stream is heard as one.
TEST_F(AudioMixer, QueueOrderLoopsAndEnds)
{
    Open(2);
    SEndCounter ends;
    CTaAudioVoice* voice = m_mixer.CreateVoice({1, 48000, 16, 2}, &ends);
    ASSERT_NE(nullptr, voice);
    const int16_t a[] = {100, 200};
    const int16_t b[] = {300};
    STaAudioBuffer first;
    first.Data = reinterpret_cast<const uint8_t*>(a);
    first.Bytes = sizeof(a);
    first.LoopCount = 2;
    STaAudioBuffer second;
    second.Data = reinterpret_cast<const uint8_t*>(b);
    second.Bytes = sizeof(b);
    second.EndOfStream = true;
    ASSERT_TRUE(voice->SubmitBuffer(first));
    ASSERT_TRUE(voice->SubmitBuffer(second));
    voice->Start();
    std::vector<float> out = m_capture->Pull(3);
    voice->Stop();
    EXPECT_TRUE(m_capture->Pull(5)[0] == 0.0f);  // stopped: silence, place kept
    voice->Start();
    const std::vector<float> rest = m_capture->Pull(6);
    out.insert(out.end(), rest.begin(), rest.end());
    const int16_t expected[] = {100, 200, 100, 200, 100, 200, 300, 0, 0};
    for (size_t n = 0; n < 9; ++n)
        EXPECT_EQ(expected[n] / 32768.0f, out[2 * n]) << n;
    EXPECT_EQ(1, ends.Ends);
    EXPECT_EQ(0u, voice->GetQueuedBufferCount());

    // The queue holds 64 buffers; a destroyed voice is heard of no more.
    for (uint32_t i = 0; i < TA_AUDIO_MAX_QUEUED_BUFFERS; ++i)
        EXPECT_TRUE(voice->SubmitBuffer(second)) << i;
    EXPECT_FALSE(voice->SubmitBuffer(second));
    m_mixer.DestroyVoice(voice);
    m_capture->Pull(100);
    EXPECT_EQ(1, ends.Ends);
}

// Interpolation reads on across buffer boundaries as if the queue were one
// buffer (0 past its end), at ratios that land between frames.
TEST_F(AudioMixer, InterpolationAcrossBuffers)
{
    Open(2);
    const int16_t a[] = {100, 200, 300};
    const int16_t b[] = {400};
    const int16_t c[] = {500, -600, 700, -800};
    const std::vector<int16_t> all = {100, 200, 300, 400, 500, -600, 700, -800};
    for (float ratio : {0.75f, 0.5f, 1.25f, 2.0f})
    {
        SEndCounter ends;
        CTaAudioVoice* voice = m_mixer.CreateVoice({1, 48000, 16, 2}, &ends);
        ASSERT_NE(nullptr, voice);
        for (const auto& part : {std::make_pair(a, sizeof(a)), std::make_pair(b, sizeof(b)), std::make_pair(c, sizeof(c))})
        {
            STaAudioBuffer buffer;
            buffer.Data = reinterpret_cast<const uint8_t*>(part.first);
            buffer.Bytes = uint32_t(part.second);
            buffer.EndOfStream = part.first == c;
            ASSERT_TRUE(voice->SubmitBuffer(buffer));
        }
        voice->SetFrequencyRatio(ratio);
        voice->Start();
        const uint32_t frames = uint32_t(all.size() / ratio) + 2;
        const std::vector<float> out = m_capture->Pull(frames);
        for (uint32_t n = 0; n < frames; ++n)
        {
            const double position = double(n) * ratio;
            const size_t i = size_t(position);
            float expected = 0.0f;
            if (i < all.size())
            {
                const float t = float(position - double(i));
                const float x = all[i] / 32768.0f;
                const float y = i + 1 < all.size() ? all[i + 1] / 32768.0f : 0.0f;
                expected = t != 0.0f ? x + (y - x) * t : x;
            }
            EXPECT_EQ(expected, out[2 * n]) << "ratio " << ratio << " frame " << n;
        }
        EXPECT_EQ(1, ends.Ends) << ratio;
        m_mixer.DestroyVoice(voice);
    }
}

TEST_F(AudioMixer, MasterVolumeAndClipping)
{
    Open(2);
    const int16_t loud[] = {30000, 30000};
    for (int i = 0; i < 2; ++i)
    {
        CTaAudioVoice* voice = m_mixer.CreateVoice({1, 48000, 16, 2}, nullptr);
        STaAudioBuffer buffer;
        buffer.Data = reinterpret_cast<const uint8_t*>(loud);
        buffer.Bytes = sizeof(loud);
        voice->SubmitBuffer(buffer);
        voice->Start();
    }
    EXPECT_EQ(1.0f, m_capture->Pull(1)[0]);  // two loud voices: held to 1
    m_mixer.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(30000 / 32768.0f, m_capture->Pull(1)[0]);
    EXPECT_EQ(2u, m_mixer.GetVoicesInUse());
    EXPECT_EQ(nullptr, m_mixer.CreateVoice({1, 48000, 16, 3}, nullptr));  // wrong block align
}

TEST(Audio3D, VolumeCurve)
{
    struct SCase
    {
        float Distance;
        float Maximum;
        float Volume;
    };
    const SCase cases[] = {
        {0.0f, 10.0f, 1.0f},  {1.0f, 10.0f, 1.0f},  {5.0f, 10.0f, 1.0f - 0.4f / 0.9f}, {10.0f, 10.0f, 0.0f},
        {50.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 1.0f},   {1.0f, 0.0f, 0.0f},               {1.0f, -5.0f, 0.0f},
        {FLT_MIN / 20, 0.0f, 1.0f},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(c.Volume, TaAudio3DVolume(c.Distance, c.Maximum), 1e-6) << c.Distance << " of " << c.Maximum;
}

// Doppler: velocities along the line are held to half the speed of sound.
TEST(Audio3D, DopplerIsHeldToHalfTheSpeedOfSound)
{
    STaAudio3DHandle handle;
    TaAudio3DInitialize(0x3, 2, 100.0f, handle);
    float matrix[2];
    struct SCase
    {
        float EmitterSpeed;   // towards the listener
        float ListenerSpeed;  // away from the emitter
        float Factor;
    };
    const SCase cases[] = {{1.0f, 0.0f, 100.0f / 99.0f}, {-1.0f, 0.0f, 100.0f / 101.0f}, {100.0f, 0.0f, 2.0f},
                           {-500.0f, 0.0f, 100.0f / 150.0f}, {0.0f, 10.0f, 0.9f}, {0.0f, 80.0f, 0.5f}};
    for (const SCase& c : cases)
    {
        STaAudio3DListener listener;
        listener.Velocity = CTaVector3(0, 0, c.ListenerSpeed);
        STaAudio3DEmitter emitter;
        emitter.Position = CTaVector3(0, 0, -5);  // behind the listener, moving along +z
        emitter.Velocity = CTaVector3(0, 0, c.EmitterSpeed);
        emitter.CurveDistanceScaler = 10.0f;
        STaAudio3DSettings settings;
        settings.MatrixCoefficients = matrix;
        settings.SrcChannelCount = 1;
        settings.DstChannelCount = 2;
        TaAudio3DCalculate(handle, listener, emitter, settings);
        EXPECT_NEAR(c.Factor, settings.DopplerFactor, 1e-5) << c.EmitterSpeed << " / " << c.ListenerSpeed;
    }
}

}  // namespace
