/*
 * Plays sounds through source voices of the audio mixer, either whole from memory or streamed from
 * disk. Initialize takes a source voice for the sound's format, Play starts it, and Release
 * returns it, which makes the pool slot free again. A stream also needs Tick called repeatedly to
 * keep its queue filled. The end of playback reaches the holder through the callback's flag, which
 * the code here also raises itself when a voice can no longer play.
 */
#include "interaction/TaSoundVoice.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "interaction/TaBaseSound.h"
#include "interaction/TaSoundDriver.h"
#include "interaction/TaSoundStreamFile.h"

namespace
{

// Engine coordinates (right-handed, z up) to the positioning frame (x right,
// y up, z ahead for a listener facing -y).
CTaVector3 ToAudioFrame(const CTaVector3& v) { return CTaVector3(-v.x, v.z, -v.y); }

// How long Initialize waits for the header of a stream: polls 1 ms apart.
constexpr int HEADER_POLLS = 5000;

}  // namespace

// An unsupported format tag returns before anything is written, while a PCM format the mixer
// cannot play still leaves its values in the output.
bool TaSoundVoiceFormatOf(const STaWaveFormat& wave, STaAudioVoiceFormat& format)
{
    const uint16_t tag = wave.GetFormatTag();
    if (tag != TA_WAVE_FORMAT_PCM && !(tag == TA_WAVE_FORMAT_EXTENSIBLE && wave.HasPcmSubFormat()))
        return false;
    format.Channels = wave.GetChannels();
    format.SampleRate = wave.GetSamplesPerSec();
    format.BitsPerSample = wave.GetBitsPerSample();
    format.BlockAlign = wave.GetBlockAlign();
    return TaAudioIsPlayableFormat(format);
}

// ---------------------------------------------------------------------------
// The base voice

bool CTaSoundVoice::CreateSourceVoice(const STaWaveFormat& wave)
{
    STaAudioVoiceFormat format;
    if (!m_mixer || !TaSoundVoiceFormatOf(wave, format))
        return false;
    m_sourceVoice = m_mixer->CreateVoice(format, &m_callback);
    return m_sourceVoice != nullptr;
}

void CTaSoundVoice::DestroySourceVoice()
{
    if (m_sourceVoice)
        m_mixer->DestroyVoice(m_sourceVoice);
    // The null pointer is what marks the slot as free to the pool.
    m_sourceVoice = nullptr;
}

void CTaSoundVoice::Release() { DestroySourceVoice(); }

void CTaSoundVoice::Play(bool loop, const STaSoundEmitter* emitter)
{
    if (m_sourceVoice)
        m_sourceVoice->Start();
}

void CTaSoundVoice::Stop()
{
    if (m_sourceVoice)
        m_sourceVoice->Stop();
}

void CTaSoundVoice::Pause() { Stop(); }

// Starts the source voice directly instead of calling Play, which in a buffered voice would queue
// the whole sound a second time.
void CTaSoundVoice::Resume()
{
    if (m_sourceVoice)
        m_sourceVoice->Start();
}

void CTaSoundVoice::SetVolume(float volume)
{
    if (m_sourceVoice)
        m_sourceVoice->SetVolume(volume);
}

void CTaSoundVoice::SetFrequencyRatio(float ratio)
{
    // Kept even without a source voice, because Update3D multiplies it by each new Doppler factor:
    // a ratio of 1.5 with a factor of 0.9 plays at 1.35.
    m_frequencyRatio = ratio;
    if (m_sourceVoice)
        m_sourceVoice->SetFrequencyRatio(ratio * m_dopplerFactor);
}

int CTaSoundVoice::GetChannelsCount() const { return m_sourceVoice ? int(m_sourceVoice->GetChannelCount()) : 0; }

void CTaSoundVoice::Update3D(const STaSoundListener& listener, const STaSoundEmitter& emitter)
{
    if (!m_sourceVoice)
        return;
    CTaSoundDriver* driver = CTaSoundDriver::GetInstance();
    // The settings and their matrix belong to the driver and are shared, so each call overwrites
    // the results of the one before.
    STaAudio3DSettings& settings = driver->GetDSPSettings();
    if (!settings.MatrixCoefficients)
        return;  // no 3-D state yet

    // Listener and emitter must go through the same conversion, velocities included. The default
    // front (0, -1, 0) becomes (0, 0, 1), straight ahead, and the default top (0, 0, 1) becomes
    // (0, 1, 0).
    STaAudio3DListener audioListener;
    audioListener.Front = ToAudioFrame(listener.Front);
    audioListener.Top = ToAudioFrame(listener.Top);
    audioListener.Position = ToAudioFrame(listener.Position);
    audioListener.Velocity = ToAudioFrame(listener.Velocity);
    STaAudio3DEmitter audioEmitter;
    audioEmitter.Front = ToAudioFrame(emitter.Front);
    audioEmitter.Top = ToAudioFrame(emitter.Top);
    audioEmitter.Position = ToAudioFrame(emitter.Position);
    audioEmitter.Velocity = ToAudioFrame(emitter.Velocity);
    audioEmitter.ChannelCount = uint32_t(GetChannelsCount());
    audioEmitter.CurveDistanceScaler = emitter.MaxDistance;
    audioEmitter.DopplerScaler = 1.0f;

    settings.SrcChannelCount = audioEmitter.ChannelCount;
    if (settings.SrcChannelCount > 2)
        return;  // such voices are not positioned
    const uint32_t outputs = settings.DstChannelCount;
    // Clears room for two source channels, the most that pass the check above: 6 outputs make 12
    // coefficients.
    std::fill(settings.MatrixCoefficients, settings.MatrixCoefficients + outputs * 2, 0.0f);
    TaAudio3DCalculate(driver->GetX3DAudioHandle(), audioListener, audioEmitter, settings);

    // Stored so that a later SetFrequencyRatio keeps the current Doppler shift.
    m_dopplerFactor = settings.DopplerFactor;
    m_sourceVoice->SetFrequencyRatio(m_frequencyRatio * m_dopplerFactor);
    m_sourceVoice->SetOutputMatrix(settings.SrcChannelCount, outputs, settings.MatrixCoefficients);
}

// ---------------------------------------------------------------------------
// Buffered voices

bool CTaSoundVoiceBuffered::Initialize(CTaBaseSound* sound)
{
    // The slot is reused, and a flag left from its previous sound would make the new one count as
    // ended at once.
    m_callback.Clear();
    if (!sound || !CreateSourceVoice(sound->GetWaveFormat()))
        return false;
    m_baseSound = sound;
    return true;
}

void CTaSoundVoiceBuffered::Release()
{
    m_baseSound = nullptr;
    DestroySourceVoice();
}

void CTaSoundVoiceBuffered::Play(bool loop, const STaSoundEmitter* emitter)
{
    if (!m_sourceVoice || !m_baseSound)
        return;
    STaAudioBuffer buffer;
    // No copy is made here: the buffer points at the base sound's own data.
    buffer.Data = m_baseSound->GetData();
    buffer.Bytes = m_baseSound->GetDataSize();
    buffer.EndOfStream = true;
    buffer.LoopCount = loop ? TA_AUDIO_LOOP_INFINITE : 0;
    if (!m_sourceVoice->SubmitBuffer(buffer))
    {
        // The voice cannot play: it counts as ended. It keeps its source
        // voice until its holder releases it, so that the pool does not
        // hand it out again meanwhile.
        m_callback.OnStreamEnd();
        return;
    }
    m_sourceVoice->Start();
}

// ---------------------------------------------------------------------------
// Streamed voices

CTaSoundVoiceStreamed::CTaSoundVoiceStreamed() = default;

CTaSoundVoiceStreamed::~CTaSoundVoiceStreamed() = default;

bool CTaSoundVoiceStreamed::Initialize(const char* path)
{
    m_callback.Clear();
    m_state = STATE_IDLE;
    if (!m_file || !m_file->Open(path))
        return false;

    const uint32_t fileSize = m_file->GetSize();
    // A file shorter than the header size is read whole: 1,044 bytes for a 1,044-byte file. The
    // first stream buffer is borrowed for this and is overwritten by the first data read.
    const uint32_t headerSize = std::min(fileSize, HEADER_SIZE);
    ETaSoundStreamRead read = m_file->StartRead(0, m_buffers[0], headerSize);
    // Blocks the caller until the read is done. Each incomplete poll sleeps at least 1 ms, so
    // 5,000 of them take 5 seconds or more before the read is cancelled and counted as failed.
    for (int poll = 0; read == TA_SOUND_STREAM_READ_PENDING || read == TA_SOUND_STREAM_READ_INCOMPLETE; ++poll)
    {
        if (poll == HEADER_POLLS)
        {
            m_file->Cancel();
            read = TA_SOUND_STREAM_READ_ERROR;
            break;
        }
        read = m_file->PollRead();
        if (read == TA_SOUND_STREAM_READ_INCOMPLETE)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    // The order matters: the header is parsed only after a completed read, and the source voice is
    // made only from a parsed format. As it comes last, a failure leaves no source voice to give
    // back.
    if (read != TA_SOUND_STREAM_READ_DONE ||
        !TaParseWaveFile(m_buffers[0], headerSize, fileSize, m_waveFormat, dataOffset, dataSize) ||
        !CreateSourceVoice(m_waveFormat))
    {
        m_file->Close();
        return false;
    }
    m_readPosition = dataOffset;
    m_bytesRemaining = dataSize;
    m_currentBuffer = 0;
    m_pendingSize = 0;
    m_state = STATE_READ;
    if (dataSize == 0)
        m_callback.OnStreamEnd();  // nothing to play: no end would ever be heard
    // Fills the queue ahead of Play, which for a stream only starts the source voice.
    Tick();
    return true;
}

void CTaSoundVoiceStreamed::Release()
{
    if (m_file && m_file->IsOpen())
    {
        // A read still in progress writes into this object's buffers, so it is dropped before the
        // file closes.
        m_file->Cancel();
        m_file->Close();
    }
    DestroySourceVoice();
    m_state = STATE_IDLE;
}

// Raises the flag at once, without waiting for buffers already queued. The file stays open until
// Release.
void CTaSoundVoiceStreamed::EndStream()
{
    m_state = STATE_IDLE;
    m_callback.OnStreamEnd();
}

// Runs the states in a loop until one cannot go on; the state is kept, so the next call resumes
// there. When reads complete at once, the first call queues two buffers, reads the third and stops
// in the submit state.
void CTaSoundVoiceStreamed::Tick()
{
    for (;;)
    {
        switch (m_state)
        {
        case STATE_READ:
        {
            // Whole frames only, so that no frame is split between two buffers.
            const uint32_t align = std::max<uint32_t>(m_waveFormat.GetBlockAlign(), 1);
            // With 6-byte frames a full buffer takes 65,532 bytes, as 65,536 leaves a remainder of
            // 4; with 4-byte frames it takes all 65,536.
            const uint32_t n = std::min(m_bytesRemaining, BUFFER_SIZE - BUFFER_SIZE % align);
            m_pendingSize = n;
            // The state stays at read, so later calls return here too. The end is then reported by
            // the mixer, after the buffer marked as the last.
            if (n == 0)
                return;  // read completely
            const ETaSoundStreamRead read = m_file->StartRead(m_readPosition, m_buffers[m_currentBuffer], n);
            if (read == TA_SOUND_STREAM_READ_DONE)
                m_state = STATE_SUBMIT;
            else if (read == TA_SOUND_STREAM_READ_PENDING)
            {
                m_state = STATE_WAIT;
                return;
            }
            else
            {
                EndStream();
                return;
            }
            break;
        }
        case STATE_WAIT:
        {
            const ETaSoundStreamRead read = m_file->PollRead();
            if (read == TA_SOUND_STREAM_READ_DONE)
                m_state = STATE_SUBMIT;
            else if (read == TA_SOUND_STREAM_READ_INCOMPLETE)
                return;
            else
            {
                EndStream();
                return;
            }
            break;
        }
        case STATE_SUBMIT:
        {
            // Two queued buffers leave the third for reading. Queuing that one as well would let
            // the next read overwrite data still waiting to play.
            if (!m_sourceVoice || m_sourceVoice->GetQueuedBufferCount() >= 2)
                return;
            m_readPosition += m_pendingSize;
            m_bytesRemaining -= m_pendingSize;
            STaAudioBuffer buffer;
            buffer.Data = m_buffers[m_currentBuffer];
            buffer.Bytes = m_pendingSize;
            // For 100,000 data bytes in 4-byte frames, the first buffer leaves 34,464 and is not
            // the last; the second takes those, leaves 0 and is marked as the end.
            buffer.EndOfStream = m_bytesRemaining == 0;
            if (!m_sourceVoice->SubmitBuffer(buffer))
            {
                // Refused data never plays: the stream ends here.
                EndStream();
                return;
            }
            m_currentBuffer = (m_currentBuffer + 1) % BUFFER_COUNT;
            m_state = STATE_READ;
            break;
        }
        // Idle: before a stream is opened, after its release, or once it has failed.
        default:
            return;
        }
    }
}
