/*
 * Owns the mixer and two fixed arrays of voices that share it. Initialize builds the arrays, ties
 * each voice to the mixer and opens the output device; after that, reserving a voice is a scan for
 * the first free entry, and nothing is allocated here. InitializeAudio3D reads the channel count
 * of the open mixer, so it comes after Initialize. Release undoes both and may be repeated, since
 * the counts it leaves at zero make its loops empty.
 */
#include "interaction/TaSoundDriver.h"

#include "interaction/TaSoundStreamFile.h"
#include "platform/audio/TaAudioDeviceSdl.h"

namespace
{

constexpr uint32_t MATRIX_SIZE = 16;  // 8 outputs x 2 positioned source channels

}  // namespace

CTaSoundDriver* CTaSoundDriver::GetInstance()
{
    static CTaSoundDriver s_driver;
    return &s_driver;
}

CTaSoundDriver::~CTaSoundDriver() { Release(); }

bool CTaSoundDriver::Initialize(int bufferedCount, int streamedCount)
{
    // The loops in Release are bounded by the old counts, so it has to run before they are
    // overwritten.
    Release();
    m_bufferedCount = bufferedCount > 0 ? bufferedCount : 0;
    m_streamedCount = streamedCount > 0 ? streamedCount : 0;
    m_bufferedVoices.reset(new CTaSoundVoiceBuffered[size_t(m_bufferedCount)]);
    m_streamedVoices.reset(new CTaSoundVoiceStreamed[size_t(m_streamedCount)]);
    for (int i = 0; i < m_bufferedCount; ++i)
        m_bufferedVoices[i].m_mixer = &m_mixer;
    for (int i = 0; i < m_streamedCount; ++i)
    {
        m_streamedVoices[i].m_mixer = &m_mixer;
        std::unique_ptr<CTaSoundStreamFile> file;
        // Each streamed voice owns its own reader. With no factory, or one that returns null, the
        // voice gets the uncached reader, so m_file is set for every streamed voice.
        if (m_streamFileFactory)
            file = m_streamFileFactory();
        if (!file)
            file.reset(new CTaSoundStreamFileUnCached());
        m_streamedVoices[i].m_file = std::move(file);
    }
    // Moving the device out makes it serve one Initialize only; the one after falls back to SDL
    // unless SetDevice is called again. Release leaves m_nextDevice alone, so the call above does
    // not lose it.
    std::unique_ptr<CTaAudioDevice> device = std::move(m_nextDevice);
    if (!device)
        device.reset(new CTaAudioDeviceSdl());
    // The mixer gets one voice per pool entry: 24 buffered and 4 streamed ask for 28.
    return m_mixer.Open(std::move(device), uint32_t(m_bufferedCount + m_streamedCount));
}

void CTaSoundDriver::InitializeAudio3D()
{
    const uint32_t outputs = uint32_t(GetMaxOutputChannels());
    m_matrix.reset(new float[MATRIX_SIZE]());
    m_channelAzimuths.reset(new float[2]());
    m_dspSettings = STaAudio3DSettings();
    // The settings only borrow the matrix, so Release resets them together with it. The trailing
    // parentheses on the allocations above start all coefficients and azimuths at zero.
    m_dspSettings.MatrixCoefficients = m_matrix.get();
    m_dspSettings.DstChannelCount = outputs;
    TaAudio3DInitialize(TaAudioChannelMask(outputs), outputs, SPEED_OF_SOUND, m_audio3D);
}

void CTaSoundDriver::Release()
{
    m_channelAzimuths.reset();
    m_matrix.reset();
    m_dspSettings = STaAudio3DSettings();
    // Voices are released while the mixer they point to is still open; it is closed last.
    for (int i = 0; i < m_bufferedCount; ++i)
        m_bufferedVoices[i].Release();
    m_bufferedVoices.reset();
    m_bufferedCount = 0;
    for (int i = 0; i < m_streamedCount; ++i)
        m_streamedVoices[i].Release();
    m_streamedVoices.reset();
    m_streamedCount = 0;
    m_mixer.Close();
}

void CTaSoundDriver::Tick()
{
    for (int i = 0; i < m_streamedCount; ++i)
    {
        if (!m_streamedVoices[i].IsFree())
            m_streamedVoices[i].Tick();
    }
}

CTaSoundVoiceBuffered* CTaSoundDriver::ReserveFreeBufferedSoundVoice(CTaBaseSound* sound, bool loop)
{
    if (!HasEngine())
        return nullptr;
    for (int i = 0; i < m_bufferedCount; ++i)
    {
        CTaSoundVoiceBuffered& voice = m_bufferedVoices[i];
        if (!voice.IsFree())
            continue;
        if (!voice.Initialize(sound))
            return nullptr;
        voice.Initialize3D();
        return &voice;
    }
    return nullptr;
}

CTaSoundVoiceStreamed* CTaSoundDriver::ReserveFreeStreamedSoundVoice(const char* path)
{
    if (!HasEngine())
        return nullptr;
    for (int i = 0; i < m_streamedCount; ++i)
    {
        CTaSoundVoiceStreamed& voice = m_streamedVoices[i];
        if (voice.IsFree())
            return voice.Initialize(path) ? &voice : nullptr;
    }
    return nullptr;
}

void CTaSoundDriver::SetMasterVolume(float volume)
{
    if (HasEngine())
        m_mixer.SetMasterVolume(volume);
}

float CTaSoundDriver::GetMasterVolume() const { return HasEngine() ? m_mixer.GetMasterVolume() : 1.0f; }

int CTaSoundDriver::GetMaxOutputChannels() const { return int(m_mixer.GetChannelCount()); }

void CTaSoundDriver::SetDevice(std::unique_ptr<CTaAudioDevice> device) { m_nextDevice = std::move(device); }

void CTaSoundDriver::SetStreamFileFactory(std::function<std::unique_ptr<CTaSoundStreamFile>()> factory)
{
    m_streamFileFactory = std::move(factory);
}

CTaSoundVoiceBuffered* CTaSoundDriver::GetBufferedVoice(int i) const
{
    return i >= 0 && i < m_bufferedCount ? &m_bufferedVoices[i] : nullptr;
}

CTaSoundVoiceStreamed* CTaSoundDriver::GetStreamedVoice(int i) const
{
    return i >= 0 && i < m_streamedCount ? &m_streamedVoices[i] : nullptr;
}
