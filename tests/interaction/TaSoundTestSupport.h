// Small helpers of the sound tests: WAV files built byte by byte, and WAV
// files written by sox and ffmpeg (Debian's, the peers of the parser).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/TaResourceManagerManager.h"
#include "files/TaResourcePreloadManager.h"
#include "interaction/TaSoundDriver.h"
#include "interaction/TaSoundManager.h"
#include "platform/audio/TaAudioDeviceCapture.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

namespace sound_test_support
{

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

inline uint32_t Get32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

struct SChunk
{
    std::string Id;
    Bytes Body;
};

// A plain "fmt " body: tag, channels, rate, bits (block align and byte rate follow).
inline Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    Bytes b;
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bits / 8);
    Put16(b, channels * bits / 8);
    Put16(b, bits);
    return b;
}

// RIFF/WAVE of the chunks in order, each odd body followed by a pad byte, the
// size field right.
inline Bytes Riff(const std::vector<SChunk>& chunks)
{
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const SChunk& c : chunks)
    {
        b.insert(b.end(), c.Id.begin(), c.Id.end());
        Put32(b, uint32_t(c.Body.size()));
        b.insert(b.end(), c.Body.begin(), c.Body.end());
        if (c.Body.size() & 1)
            b.push_back(0);
    }
    const uint32_t size = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = uint8_t(size >> (8 * i));
    return b;
}

// 16-bit samples as data bytes.
inline Bytes Samples16(const std::vector<int16_t>& samples)
{
    Bytes b;
    for (int16_t s : samples)
        Put16(b, uint16_t(s));
    return b;
}

// A WAV file written by a tool into `folder`; the test fails when the tool does.
inline std::filesystem::path ToolWav(const std::filesystem::path& folder, const std::string& name,
                                     const std::string& program, const std::vector<std::string>& arguments)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    std::vector<std::string> args = arguments;
    for (std::string& a : args)
        if (a == "OUT")
            a = path.string();
    const ta_test_support::SToolRun run = ta_test_support::RunProgram(program, args);
    EXPECT_EQ(0, run.ExitCode) << program << ": " << run.Err;
    return path;
}

// sox making `seconds` of a 440 Hz sine: rate, bits, channels.
inline std::filesystem::path SoxSine(const std::filesystem::path& folder, const std::string& name, int rate,
                                     int bits, int channels, const std::string& length)
{
    return ToolWav(folder, name, "/usr/bin/sox",
                   {"-n", "-r", std::to_string(rate), "-b", std::to_string(bits), "-c", std::to_string(channels),
                    "OUT", "synth", length, "sine", "440"});
}

// A fresh resource-manager registry and preload list, as a test starts.
inline void StartResourceManagers()
{
    CTaResourceManagerManager::DeleteInstance();
    CTaResourcePreloadManager::GetProcessInstance()->Release();
    CTaResourceManagerManager::GetInstance()->Initialize();
}

// The sound manager released and deleted, the driver released, then the
// resource-manager registry and the preload list gone, as a test ends.
inline void ShutDownSoundAndResources()
{
    CTaSoundManager::GetInstance()->Release();
    CTaSoundManager::DeleteInstance();
    CTaSoundDriver::GetInstance()->Release();
    CTaResourceManagerManager::GetInstance()->Shutdown();
    CTaResourceManagerManager::DeleteInstance();
    CTaResourcePreloadManager::GetProcessInstance()->Release();
}

// The sound driver on a capture device (48 kHz stereo, frames pulled by the
// test) over fresh resource managers, and a test folder with empty "Sounds"
// and "Streams" sub-folders for the sound manager; all gone at the end.
class SoundFolderTest : public ::testing::Test
{
protected:
    explicit SoundFolderTest(std::string prefix) : m_prefix(std::move(prefix)) {}

    void SetUp() override
    {
        StartResourceManagers();
        m_folder = ta_test_support::UniqueTestFolder(m_prefix);
        std::filesystem::create_directories(m_folder / "Sounds");
        std::filesystem::create_directories(m_folder / "Streams");
        m_capture = new CTaAudioDeviceCapture(48000, 2);
        CTaSoundDriver::GetInstance()->SetDevice(std::unique_ptr<CTaAudioDevice>(m_capture));
        ASSERT_TRUE(CTaSoundDriver::GetInstance()->Initialize(64, 3));
        CTaSoundDriver::GetInstance()->InitializeAudio3D();
    }
    void TearDown() override
    {
        ShutDownSoundAndResources();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    static CTaSoundManager* Manager() { return CTaSoundManager::GetInstance(); }
    // The sound manager on the test folder's sub-folders (no big files).
    void InitializeManager()
    {
        const auto engine = [this](const std::string& name) {
            return TTaString<char>(ta_test_support::EngineSpelling((m_folder / name).string()).c_str());
        };
        Manager()->Initialize(engine("Sounds") + "\\", engine("BF-wav.bf"), engine("Streams") + "\\",
                              engine("BF-audiostreams.bf"));
    }

    std::string m_prefix;
    CTaAudioDeviceCapture* m_capture = nullptr;
    std::filesystem::path m_folder;
};

}  // namespace sound_test_support
