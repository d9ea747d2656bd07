/*
 * Mixes a fixed pool of voices into the frames a device asks for. Game code creates a voice,
 * queues PCM buffers on it and starts it; the device then calls Render, which has the started
 * voices add their resampled output to a cleared buffer, then applies the master volume and clips.
 * A voice reads through a ring of buffers at a fractional position that carries over from one
 * buffer to the next. Voice state is shared with the rendering thread, so the public methods take
 * the device lock before touching it.
 */
#include "platform/audio/TaAudioMixer.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr uint32_t MIN_SAMPLE_RATE = 1000;
constexpr uint32_t MAX_SAMPLE_RATE = 200000;
constexpr uint32_t REQUESTED_RATE = 48000;
constexpr uint32_t REQUESTED_CHANNELS = 2;

// One sample of little-endian PCM as a float in [-1, 1): 8-bit data is
// unsigned around 128, wider data signed.
inline float DecodeSample(const uint8_t* p, uint32_t bits)
{
    switch (bits)
    {
    case 8:
        // Byte 0 gives -1, 128 gives 0 and 255 gives 127/128.
        return (float(p[0]) - 128.0f) * (1.0f / 128.0f);
    case 16:
        return float(int16_t(uint16_t(p[0] | (p[1] << 8)))) * (1.0f / 32768.0f);
    case 24:
        // The three bytes go into the top of the word so that the shift back down by 8 extends the
        // sign: FF FF FF becomes -1, not 16777215.
        return float(int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8) *
               (1.0f / 8388608.0f);
    default:
        return float(int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                             (uint32_t(p[3]) << 24))) *
               (1.0f / 2147483648.0f);
    }
}

}  // namespace

bool TaAudioIsPlayableFormat(const STaAudioVoiceFormat& format)
{
    if (format.Channels < 1 || format.Channels > TA_AUDIO_MAX_CHANNELS)
        return false;
    if (format.SampleRate < MIN_SAMPLE_RATE || format.SampleRate > MAX_SAMPLE_RATE)
        return false;
    if (format.BitsPerSample != 8 && format.BitsPerSample != 16 && format.BitsPerSample != 24 &&
        format.BitsPerSample != 32)
        return false;
    // Stereo 16-bit needs 2 * 16 / 8 = 4. Accepted formats therefore have a nonzero BlockAlign,
    // which SubmitBuffer divides by.
    return format.BlockAlign == format.Channels * format.BitsPerSample / 8;
}

// ---------------------------------------------------------------------------
// Voices

void CTaAudioVoice::Reset()
{
    // m_mixer is left alone: it ties the pool slot to its mixer and is set only in Open.
    m_callback = nullptr;
    m_format = STaAudioVoiceFormat();
    m_inUse = false;
    m_started = false;
    m_volume = 1.0f;
    m_ratio = 1.0f;
    m_position = 0.0;
    m_head = 0;
    m_count = 0;
    m_submitted = 0;
}

void CTaAudioVoice::SetDefaultMatrix()
{
    const uint32_t outputs = m_mixer->m_channels;
    const uint32_t sources = m_format.Channels;
    std::fill(std::begin(m_matrix), std::end(m_matrix), 0.0f);
    for (uint32_t d = 0; d < outputs; ++d)
    {
        for (uint32_t s = 0; s < sources; ++s)
        {
            // Mono feeds the first two outputs at full gain. Wider sources map channel to channel,
            // so a 6-channel source on a stereo output is heard only through its first two
            // channels.
            const bool feeds = sources == 1 ? d < 2 : s == d;
            m_matrix[d * sources + s] = feeds ? 1.0f : 0.0f;
        }
    }
}

void CTaAudioVoice::Start()
{
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    m_started = true;
}

void CTaAudioVoice::Stop()
{
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    m_started = false;
}

bool CTaAudioVoice::IsStarted() const
{
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    return m_started;
}

bool CTaAudioVoice::SubmitBuffer(const STaAudioBuffer& buffer)
{
    if (!buffer.Data && buffer.Bytes)
        return false;
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    if (m_count >= TA_AUDIO_MAX_QUEUED_BUFFERS)
        return false;
    // The free slot follows the last queued one and wraps round; the count check above keeps it
    // from landing on a buffer still queued.
    SQueued& queued = m_queue[(m_head + m_count) % TA_AUDIO_MAX_QUEUED_BUFFERS];
    queued.Buffer = buffer;
    // Integer division drops a trailing partial frame: 10 bytes at 4 per frame count as 2 frames.
    queued.Frames = buffer.Bytes / m_format.BlockAlign;
    queued.LoopsLeft = buffer.LoopCount;
    ++m_count;
    ++m_submitted;
    return true;
}

uint32_t CTaAudioVoice::GetQueuedBufferCount() const
{
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    return m_count;
}

STaAudioBuffer CTaAudioVoice::GetQueuedBuffer(uint32_t i) const
{
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    return i < m_count ? m_queue[(m_head + i) % TA_AUDIO_MAX_QUEUED_BUFFERS].Buffer : STaAudioBuffer();
}

uint32_t CTaAudioVoice::GetSubmittedBufferCount() const
{
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    return m_submitted;
}

void CTaAudioVoice::FlushBuffers()
{
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    // Flushing discards buffers without calling OnStreamEnd, and the started flag and the
    // submitted count stay as they were.
    m_head = m_count = 0;
    m_position = 0.0;
}

void CTaAudioVoice::SetVolume(float volume)
{
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    m_volume = volume;
}

float CTaAudioVoice::GetVolume() const
{
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    return m_volume;
}

void CTaAudioVoice::SetFrequencyRatio(float ratio)
{
    // std::clamp would let a NaN through, and it would then spoil the read position.
    if (std::isnan(ratio))
        ratio = 1.0f;
    ratio = std::clamp(ratio, TA_AUDIO_MIN_FREQUENCY_RATIO, TA_AUDIO_MAX_FREQUENCY_RATIO);
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    m_ratio = ratio;
}

float CTaAudioVoice::GetFrequencyRatio() const
{
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    return m_ratio;
}

bool CTaAudioVoice::SetOutputMatrix(uint32_t sourceChannels, uint32_t outputChannels, const float* matrix)
{
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    // The shape must match the voice and the open device exactly, because Mix reads the matrix
    // with that row length. A mismatch leaves the old matrix in place.
    if (!matrix || sourceChannels != m_format.Channels || outputChannels != m_mixer->m_channels)
        return false;
    std::copy(matrix, matrix + sourceChannels * outputChannels, m_matrix);
    return true;
}

void CTaAudioVoice::GetOutputMatrix(float* matrix) const
{
    CTaAudioDeviceLock lock(m_mixer->GetDevice());
    // The caller's array needs room for source channels times device channels.
    std::copy(m_matrix, m_matrix + m_format.Channels * m_mixer->m_channels, matrix);
}

void CTaAudioVoice::DecodeFrame(const SQueued& queued, uint64_t index, float* frame) const
{
    const uint32_t bytes = m_format.BitsPerSample / 8;
    const uint8_t* p = queued.Buffer.Data + index * m_format.BlockAlign;
    for (uint32_t c = 0; c < m_format.Channels; ++c, p += bytes)
        frame[c] = DecodeSample(p, m_format.BitsPerSample);
}

// Finds the frame that follows index in playing order, which interpolation needs at a buffer's
// end. It only looks ahead: loops and queue stay unchanged until SkipPlayedBuffers moves the
// position over them.
bool CTaAudioVoice::ReadNextFrame(uint64_t index, float* frame) const
{
    const SQueued& first = m_queue[m_head];
    if (index + 1 < first.Frames)
    {
        DecodeFrame(first, index + 1, frame);
        return true;
    }
    if (first.LoopsLeft > 0)
    {
        DecodeFrame(first, 0, frame);
        return true;
    }
    // Buffers holding no whole frame are passed over, so they leave no gap between their
    // neighbours.
    for (uint32_t i = 1; i < m_count; ++i)
    {
        const SQueued& next = m_queue[(m_head + i) % TA_AUDIO_MAX_QUEUED_BUFFERS];
        if (next.Frames > 0)
        {
            DecodeFrame(next, 0, frame);
            return true;
        }
    }
    return false;
}

// Brings m_position back inside the first buffer, using up loops and releasing finished buffers.
// The overshoot is kept: at position 250 in a 100-frame buffer with one loop left, the loop brings
// it to 150, then the buffer is released and the next one starts at 50.
void CTaAudioVoice::SkipPlayedBuffers()
{
    while (m_count > 0)
    {
        SQueued& first = m_queue[m_head];
        if (m_position < double(first.Frames))
            return;
        if (first.Frames > 0 && first.LoopsLeft > 0)
        {
            // The infinite count is a marker and must not be decremented; fmod removes all whole
            // passes at once.
            if (first.LoopsLeft == TA_AUDIO_LOOP_INFINITE)
                m_position = std::fmod(m_position, double(first.Frames));
            else
            {
                --first.LoopsLeft;
                m_position -= double(first.Frames);
            }
            continue;
        }
        m_position -= double(first.Frames);
        const bool end = first.Buffer.EndOfStream;
        m_head = (m_head + 1) % TA_AUDIO_MAX_QUEUED_BUFFERS;
        --m_count;
        // Called on the rendering thread with the device locked, after the slot has been released,
        // so the finished buffer is no longer counted as queued.
        if (end && m_callback)
            m_callback->OnStreamEnd();
    }
    m_position = 0.0;  // a buffer queued later starts at its first frame
}

namespace
{

// Adds one source frame through the gains (output d, source s at d x sources + s).
inline void AddFrame(float* frame, const float* gains, const float* a, uint32_t sources, uint32_t outputChannels)
{
    for (uint32_t d = 0; d < outputChannels; ++d)
    {
        const float* row = gains + d * sources;
        float sum = 0.0f;
        for (uint32_t s = 0; s < sources; ++s)
            sum += row[s] * a[s];
        frame[d] += sum;
    }
}

// Mixes frames of one buffer while both frames around the read position lie
// inside it, for one sample width: the bulk of the work. Returns the frames done.
template <uint32_t Bits>
uint32_t MixInside(const uint8_t* data, uint32_t bufferFrames, uint32_t blockAlign, uint32_t sources,
                   const float* gains, float* out, uint32_t frames, uint32_t outputChannels, double& position,
                   double step)
{
    constexpr uint32_t bytes = Bits / 8;
    float a[TA_AUDIO_MAX_CHANNELS];
    uint32_t f = 0;
    for (; f < frames; ++f)
    {
        const uint64_t index = uint64_t(position);
        // Interpolation reads index and index + 1, so the loop stops at the buffer's last frame
        // and leaves it to Mix. With 100 frames, positions from 99 on are not handled here.
        if (index + 1 >= bufferFrames)
            break;
        const float t = float(position - double(index));
        const uint8_t* p = data + index * blockAlign;
        for (uint32_t s = 0; s < sources; ++s)
            a[s] = DecodeSample(p + s * bytes, Bits);
        // On a whole position the second frame has no weight, and its decoding is skipped.
        if (t != 0.0f)
        {
            p += blockAlign;
            for (uint32_t s = 0; s < sources; ++s)
                a[s] += (DecodeSample(p + s * bytes, Bits) - a[s]) * t;
        }
        AddFrame(out + size_t(f) * outputChannels, gains, a, sources, outputChannels);
        position += step;
    }
    return f;
}

}  // namespace

// Adds up to the requested frames to out, alternating between MixInside for the interior of a
// buffer and a single-frame path for its edge. It returns early when the queue runs dry, leaving
// the rest of out as it was.
void CTaAudioVoice::Mix(float* out, uint32_t frames, uint32_t outputChannels, double step)
{
    const uint32_t sources = m_format.Channels;
    float gains[TA_AUDIO_MAX_CHANNELS * TA_AUDIO_MAX_CHANNELS];
    // Voice volume is folded into the matrix once per call, sparing a multiplication per sample.
    for (uint32_t i = 0; i < sources * outputChannels; ++i)
        gains[i] = m_matrix[i] * m_volume;
    float a[TA_AUDIO_MAX_CHANNELS];
    float b[TA_AUDIO_MAX_CHANNELS];
    for (uint32_t f = 0; f < frames;)
    {
        SkipPlayedBuffers();
        if (m_count == 0)
            return;
        const SQueued& first = m_queue[m_head];
        // The width is chosen once per run, not per sample. 16 is the default case because
        // CreateVoice admits only 8, 16, 24 and 32 bits.
        auto inside = &MixInside<16>;
        switch (m_format.BitsPerSample)
        {
        case 8:
            inside = &MixInside<8>;
            break;
        case 24:
            inside = &MixInside<24>;
            break;
        case 32:
            inside = &MixInside<32>;
            break;
        default:
            break;
        }
        f += inside(first.Buffer.Data, first.Frames, m_format.BlockAlign, sources, gains,
                    out + size_t(f) * outputChannels, frames - f, outputChannels, m_position, step);
        if (f == frames)
            break;
        // A step above 1 can carry the position past the last frame, so the first buffer may have
        // changed or gone.
        SkipPlayedBuffers();
        if (m_count == 0)
            return;

        // The last frame of a buffer: the next one may be in the next buffer,
        // at the start of this one again, or nowhere.
        const uint64_t index = uint64_t(m_position);
        // Position 99.25 in a 100-frame buffer mixes 0.75 of frame 99 with 0.25 of the frame that
        // follows.
        const float t = float(m_position - double(index));
        DecodeFrame(m_queue[m_head], index, a);
        if (t != 0.0f)
        {
            // With nothing to follow, the last frame is blended towards silence.
            if (!ReadNextFrame(index, b))
                std::fill(b, b + sources, 0.0f);
            for (uint32_t s = 0; s < sources; ++s)
                a[s] += (b[s] - a[s]) * t;
        }
        AddFrame(out + size_t(f) * outputChannels, gains, a, sources, outputChannels);
        m_position += step;
        ++f;
    }
    // Without this, a buffer finishing exactly at the end of the request would report its end only
    // on the next call.
    SkipPlayedBuffers();  // the end is heard right after the last frame is read
}

// ---------------------------------------------------------------------------
// The mixer

CTaAudioMixer::~CTaAudioMixer() { Close(); }

bool CTaAudioMixer::Open(std::unique_ptr<CTaAudioDevice> device, uint32_t voiceCount)
{
    Close();
    if (!device)
        return false;
    // The pool is sized once per Open, so voice pointers handed out stay valid until Close. It is
    // ready before the device opens because the device may call Render from its own thread
    // straight away.
    m_voices = std::vector<CTaAudioVoice>(voiceCount);
    for (CTaAudioVoice& voice : m_voices)
        voice.m_mixer = this;
    CTaAudioDevice* raw = device.get();
    if (!raw->Open(this, REQUESTED_RATE, REQUESTED_CHANNELS))
    {
        m_voices.clear();
        return false;
    }
    // Mix keeps its gains and frames in arrays sized for TA_AUDIO_MAX_CHANNELS, and Render divides
    // by the rate.
    if (raw->GetChannelCount() < 1 || raw->GetChannelCount() > TA_AUDIO_MAX_CHANNELS || raw->GetSampleRate() == 0)
    {
        raw->Close();
        m_voices.clear();
        return false;
    }
    // Rendering may already be running. Until these fields are set under the lock, m_rate is 0 and
    // Render gives silence.
    CTaAudioDeviceLock lock(raw);
    m_rate = raw->GetSampleRate();
    m_channels = raw->GetChannelCount();
    m_masterVolume = 1.0f;
    m_device = std::move(device);
    return true;
}

void CTaAudioMixer::Close()
{
    // The device must stop calling Render before the voices it walks through are destroyed.
    if (m_device)
        m_device->Close();
    m_device.reset();
    m_voices.clear();
    m_rate = m_channels = 0;
    m_masterVolume = 1.0f;
}

CTaAudioVoice* CTaAudioMixer::CreateVoice(const STaAudioVoiceFormat& format, ITaAudioVoiceCallback* callback)
{
    if (!m_device || !TaAudioIsPlayableFormat(format))
        return nullptr;
    CTaAudioDeviceLock lock(m_device.get());
    for (CTaAudioVoice& voice : m_voices)
    {
        if (voice.m_inUse)
            continue;
        // Reset clears what the slot's last user left. The default matrix comes after the format,
        // whose channel count it reads.
        voice.Reset();
        voice.m_inUse = true;
        voice.m_format = format;
        voice.m_callback = callback;
        voice.SetDefaultMatrix();
        return &voice;
    }
    return nullptr;
}

void CTaAudioMixer::DestroyVoice(CTaAudioVoice* voice)
{
    // Voices of another mixer are refused, since this mixer's lock does not guard them.
    if (!voice || voice->m_mixer != this)
        return;
    CTaAudioDeviceLock lock(m_device.get());
    voice->Reset();
}

uint32_t CTaAudioMixer::GetVoicesInUse() const
{
    CTaAudioDeviceLock lock(m_device.get());
    return uint32_t(std::count_if(m_voices.begin(), m_voices.end(), [](const CTaAudioVoice& v) { return v.m_inUse; }));
}

void CTaAudioMixer::SetMasterVolume(float volume)
{
    CTaAudioDeviceLock lock(m_device.get());
    m_masterVolume = volume;
}

float CTaAudioMixer::GetMasterVolume() const
{
    CTaAudioDeviceLock lock(m_device.get());
    return m_masterVolume;
}

void CTaAudioMixer::Render(float* out, uint32_t frames, uint32_t channels)
{
    // Voices add to the buffer, so it must start at zero; this also makes the early return below
    // silent.
    std::fill(out, out + size_t(frames) * channels, 0.0f);
    if (channels != m_channels || m_rate == 0)
        return;
    for (CTaAudioVoice& voice : m_voices)
    {
        if (!voice.m_inUse || !voice.m_started || voice.m_count == 0)
            continue;
        // Source frames advanced per output frame: 44100 Hz on a 48000 Hz device at ratio 1 gives
        // 0.91875, and ratio 2 doubles it.
        const double step = double(voice.m_format.SampleRate) / double(m_rate) * double(voice.m_ratio);
        voice.Mix(out, frames, channels, step);
    }
    // Clipping follows the sum and the master volume: two voices at 0.8 add to 1.6, which a master
    // of 0.5 brings to 0.8 unclipped, while a master of 1 clips it to 1.
    const float master = m_masterVolume;
    for (size_t i = 0; i < size_t(frames) * channels; ++i)
        out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}
