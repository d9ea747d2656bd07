// The voice mixer beside SDL's own tools on the same work: 64 voices of
// 44.1 kHz 16-bit stereo mixed into 10 s of 48 kHz float stereo, pulled in
// blocks of 1,024 frames as an output device pulls them. The peer converts
// each voice with an SDL_AudioStream (rate and format) and adds it with
// SDL_MixAudioFormat.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/TaAudioDeviceCapture.h"
#include "platform/audio/TaAudioMixer.h"

namespace
{

constexpr int VOICES = 64;
constexpr uint32_t SOURCE_RATE = 44100;
constexpr uint32_t OUTPUT_RATE = 48000;
constexpr uint32_t SECONDS = 10;
constexpr uint32_t BLOCK = 1024;
constexpr uint32_t OUTPUT_FRAMES = OUTPUT_RATE * SECONDS;

// A little over 10 s of stereo noise-like tones at a low level (no clipping).
const std::vector<int16_t>& Source()
{
    static const std::vector<int16_t> samples = [] {
        const uint32_t frames = SOURCE_RATE * SECONDS + SOURCE_RATE / 10;
        std::vector<int16_t> s(size_t(frames) * 2);
        for (uint32_t i = 0; i < frames; ++i)
        {
            s[2 * i] = int16_t(400.0 * std::sin(i * 0.0627));
            s[2 * i + 1] = int16_t(400.0 * std::sin(i * 0.0411 + 1.0));
        }
        return s;
    }();
    return samples;
}

void BM_MixerVoices(benchmark::State& state)
{
    const std::vector<int16_t>& source = Source();
    for (auto _ : state)
    {
        CTaAudioMixer mixer;
        CTaAudioDeviceCapture* capture = new CTaAudioDeviceCapture(OUTPUT_RATE, 2);
        mixer.Open(std::unique_ptr<CTaAudioDevice>(capture), VOICES);
        for (int v = 0; v < VOICES; ++v)
        {
            CTaAudioVoice* voice = mixer.CreateVoice({2, SOURCE_RATE, 16, 4}, nullptr);
            STaAudioBuffer buffer;
            buffer.Data = reinterpret_cast<const uint8_t*>(source.data());
            buffer.Bytes = uint32_t(source.size() * 2);
            buffer.EndOfStream = true;
            voice->SubmitBuffer(buffer);
            voice->SetVolume(0.5f);
            voice->Start();
        }
        float sum = 0.0f;
        for (uint32_t done = 0; done < OUTPUT_FRAMES; done += BLOCK)
        {
            const std::vector<float> out = capture->Pull(BLOCK);
            sum += out[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["output_seconds_per_second"] =
        benchmark::Counter(double(SECONDS) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerVoices)->Unit(benchmark::kMillisecond);

void BM_SdlAudioStreamAndMix(benchmark::State& state)
{
    const std::vector<int16_t>& source = Source();
    const int volume = SDL_MIX_MAXVOLUME / 2;
    std::vector<float> block(size_t(BLOCK) * 2);
    std::vector<float> out(size_t(BLOCK) * 2);
    for (auto _ : state)
    {
        std::vector<SDL_AudioStream*> streams;
        for (int v = 0; v < VOICES; ++v)
        {
            SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, int(SOURCE_RATE), AUDIO_F32SYS, 2, int(OUTPUT_RATE));
            SDL_AudioStreamPut(stream, source.data(), int(source.size() * 2));
            SDL_AudioStreamFlush(stream);
            streams.push_back(stream);
        }
        float sum = 0.0f;
        for (uint32_t done = 0; done < OUTPUT_FRAMES; done += BLOCK)
        {
            std::fill(out.begin(), out.end(), 0.0f);
            for (SDL_AudioStream* stream : streams)
            {
                const int got = SDL_AudioStreamGet(stream, block.data(), int(block.size() * sizeof(float)));
                if (got > 0)
                    SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(block.data()),
                                       AUDIO_F32SYS, Uint32(got), volume);
            }
            sum += out[0];
        }
        for (SDL_AudioStream* stream : streams)
            SDL_FreeAudioStream(stream);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["output_seconds_per_second"] =
        benchmark::Counter(double(SECONDS) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SdlAudioStreamAndMix)->Unit(benchmark::kMillisecond);

}  // namespace
