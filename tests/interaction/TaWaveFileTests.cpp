// The wave parser as one table of hand-made files, then the files sox and
// ffmpeg write, then damaged copies (truncated, short "fmt ", oversized
// chunks), which must be refused without reading past the bytes given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interaction/TaSoundTestSupport.h"
#include "interaction/TaWaveFile.h"

namespace
{

using namespace sound_test_support;

struct SParsed
{
    bool Ok = false;
    STaWaveFormat Format;
    uint32_t DataOffset = 0;
    uint32_t DataSize = 0;
};

// Parses a copy of exactly the bytes (so ASan sees a read past them), whole
// or, with `image` set, only the first `image` bytes of the file.
SParsed Parse(const Bytes& file, size_t image = SIZE_MAX)
{
    const size_t held = std::min(image, file.size());
    std::vector<uint8_t> copy(file.begin(), file.begin() + held);
    SParsed p;
    p.Ok = TaParseWaveFile(copy.empty() ? nullptr : copy.data(), uint32_t(held), uint32_t(file.size()), p.Format,
                           p.DataOffset, p.DataSize);
    return p;
}

Bytes Pcm16Mono() { return FormatBody(1, 1, 48000, 16); }

TEST(WaveFile, HandMadeFiles)
{
    const Bytes data = Samples16({1, -2, 3, -4});
    const Bytes pcm16 = Pcm16Mono();
    Bytes extensible = FormatBody(0xFFFE, 2, 48000, 24);
    Put16(extensible, 22);
    Put16(extensible, 20);       // valid bits
    Put32(extensible, 0x3);      // channel mask
    const uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    extensible.insert(extensible.end(), pcm, pcm + 16);

    Bytes shortRiff = Riff({{"fmt ", Pcm16Mono()}, {"data", data}});
    shortRiff[4] -= 1;  // RIFF size one short of the file size less 8
    Bytes trailing = Riff({{"fmt ", Pcm16Mono()}, {"data", data}});
    trailing.insert(trailing.end(), 7, 0xEE);  // under 8 bytes left: the walk ends
    trailing[4] += 7;
    Bytes oversized = Riff({{"fmt ", Pcm16Mono()}, {"data", data}});
    oversized[40] += 1;  // "data" one byte longer than the file
    Bytes hugeSkip = Riff({{"fmt ", Pcm16Mono()}, {"JUNK", Bytes(4)}, {"data", data}});
    hugeSkip[40] = hugeSkip[41] = hugeSkip[42] = hugeSkip[43] = 0xFF;  // JUNK of 4 GiB

    struct SCase
    {
        const char* Name;
        Bytes File;
        bool Ok;
        uint32_t DataOffset;
        uint32_t DataSize;
    };
    const SCase cases[] = {
        {"plain PCM", Riff({{"fmt ", Pcm16Mono()}, {"data", data}}), true, 44, 8},
        {"RIFF size one short", shortRiff, false, 0, 0},
        {"data before fmt", Riff({{"data", data}, {"fmt ", Pcm16Mono()}}), true, 20, 8},
        {"tag 3 (float)", Riff({{"fmt ", FormatBody(3, 1, 48000, 32)}, {"data", data}}), false, 0, 0},
        {"ADPCM", Riff({{"fmt ", FormatBody(2, 1, 48000, 4)}, {"data", data}}), false, 0, 0},
        {"no fmt", Riff({{"data", data}}), false, 0, 0},
        {"no data", Riff({{"fmt ", Pcm16Mono()}}), false, 0, 0},
        {"short fmt", Riff({{"fmt ", Bytes(pcm16.begin(), pcm16.begin() + 14)}, {"data", data}}), false, 0, 0},
        {"extensible cut short", Riff({{"fmt ", Bytes(extensible.begin(), extensible.begin() + 30)}, {"data", data}}),
         false, 0, 0},
        {"odd chunk and its pad", Riff({{"LIST", Bytes(5, 'x')}, {"fmt ", Pcm16Mono()}, {"data", data}}), true, 58, 8},
        {"odd data at the end", Riff({{"fmt ", FormatBody(1, 1, 8000, 8)}, {"data", Bytes(3, 0x80)}}), true, 44, 3},
        {"under 8 bytes trailing", trailing, true, 44, 8},
        {"data past the end", oversized, false, 0, 0},
        {"chunk size of 4 GiB", hugeSkip, false, 0, 0},
        {"not RIFF", Bytes(64, 0), false, 0, 0},
        {"extensible kept as read", Riff({{"fmt ", extensible}, {"data", data}}), true, 68, 8},
    };
    for (const SCase& c : cases)
    {
        const SParsed p = Parse(c.File);
        EXPECT_EQ(c.Ok, p.Ok) << c.Name;
        EXPECT_EQ(c.DataOffset, p.DataOffset) << c.Name;
        EXPECT_EQ(c.DataSize, p.DataSize) << c.Name;
    }
    const SParsed e = Parse(Riff({{"fmt ", extensible}, {"data", data}}));
    EXPECT_EQ(TA_WAVE_FORMAT_EXTENSIBLE, e.Format.GetFormatTag());
    EXPECT_EQ(20, e.Format.GetValidBitsPerSample());
    EXPECT_EQ(0x3u, e.Format.GetChannelMask());
    EXPECT_TRUE(e.Format.HasPcmSubFormat());
}

TEST(WaveFile, TheXma2ExtensionIsTurnedToLittleEndian)
{
    Bytes xma = FormatBody(0x166, 2, 48000, 16);
    Put16(xma, 34);
    xma.push_back(0x12);  // u16 at 18, big-endian 0x1234
    xma.push_back(0x34);
    for (uint32_t i = 0; i < 7; ++i)  // u32 at 20 .. 44, big-endian 0x01020300 + i
    {
        const uint8_t v[4] = {0x01, 0x02, 0x03, uint8_t(i)};
        xma.insert(xma.end(), v, v + 4);
    }
    xma.push_back(0xAB);  // u16 at 48 as it stands... the swap covers 50
    xma.push_back(0xCD);
    xma.push_back(0x56);
    xma.push_back(0x78);
    const SParsed p = Parse(Riff({{"fmt ", xma}, {"data", Bytes(4)}}));
    ASSERT_TRUE(p.Ok);
    EXPECT_EQ(0x1234, p.Format.U16(18));
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(0x01020300u + i, p.Format.U32(20 + 4 * i)) << i;
    EXPECT_EQ(0x5678, p.Format.U16(50));
    EXPECT_EQ(48000u, p.Format.GetSamplesPerSec());  // the header is not swapped
}

// A stream holds only its first 2,048 bytes: its format must come before its
// data, within them; the same file read whole loads.
TEST(WaveFile, AStreamStopsAtItsDataWithinTheBytesHeld)
{
    const Bytes data(100000, 0);
    const Bytes late = Riff({{"LIST", Bytes(3000, 'x')}, {"fmt ", Pcm16Mono()}, {"data", data}});
    EXPECT_FALSE(Parse(late, 2048).Ok);
    EXPECT_TRUE(Parse(late).Ok);

    const Bytes dataFirst = Riff({{"data", data}, {"fmt ", Pcm16Mono()}});
    EXPECT_FALSE(Parse(dataFirst, 2048).Ok);
    EXPECT_TRUE(Parse(dataFirst).Ok);

    const Bytes normal = Riff({{"fmt ", Pcm16Mono()}, {"data", data}, {"LIST", Bytes(10, 'y')}});
    const SParsed p = Parse(normal, 2048);
    ASSERT_TRUE(p.Ok);
    EXPECT_EQ(44u, p.DataOffset);
    EXPECT_EQ(100000u, p.DataSize);
}

// Files as sox and ffmpeg write them, read whole and as a stream.
TEST(WaveFile, FilesOfSoxAndFfmpeg)
{
    const auto folder = ta_test_support::UniqueTestFolder("wave");
    struct SCase
    {
        const char* Name;
        std::filesystem::path Path;
        uint16_t Tag;
        uint16_t Channels;
        uint16_t Bits;
        uint32_t Mask;     // extensible only
        uint32_t Offset;   // 0: not checked
        bool OddData;
    };
    const SCase cases[] = {
        {"ffmpeg 16-bit mono",
         ToolWav(folder, "f16.wav", "/usr/bin/ffmpeg",
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=0.1",
                  "-ac", "1", "-c:a", "pcm_s16le", "OUT"}),
         TA_WAVE_FORMAT_PCM, 1, 16, 0, 78, false},
        {"sox 24-bit stereo", SoxSine(folder, "s24.wav", 48000, 24, 2, "0.1"), TA_WAVE_FORMAT_EXTENSIBLE, 2, 24, 0x3,
         0, false},
        {"sox 5.1", SoxSine(folder, "s51.wav", 48000, 24, 6, "0.1"), TA_WAVE_FORMAT_EXTENSIBLE, 6, 24, 0x3F, 0, false},
        {"sox odd 8-bit mono", SoxSine(folder, "s8.wav", 8000, 8, 1, "1001s"), TA_WAVE_FORMAT_PCM, 1, 8, 0, 44, true},
        {"ffmpeg odd 8-bit mono",
         ToolWav(folder, "f8.wav", "/usr/bin/ffmpeg",
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000", "-af",
                  "atrim=end_sample=1001", "-ac", "1", "-c:a", "pcm_u8", "OUT"}),
         TA_WAVE_FORMAT_PCM, 1, 8, 0, 78, true},
    };
    for (const SCase& c : cases)
    {
        const Bytes file = ta_test_support::ReadFileBytes(c.Path);
        ASSERT_GT(file.size(), 44u) << c.Name;
        for (size_t image : {file.size(), size_t(2048)})
        {
            const SParsed p = Parse(file, image);
            ASSERT_TRUE(p.Ok) << c.Name << " image " << image;
            EXPECT_EQ(c.Tag, p.Format.GetFormatTag()) << c.Name;
            EXPECT_EQ(c.Channels, p.Format.GetChannels()) << c.Name;
            EXPECT_EQ(c.Bits, p.Format.GetBitsPerSample()) << c.Name;
            EXPECT_EQ(c.Channels * c.Bits / 8, p.Format.GetBlockAlign()) << c.Name;
            if (c.Tag == TA_WAVE_FORMAT_EXTENSIBLE)
            {
                EXPECT_EQ(c.Bits, p.Format.GetValidBitsPerSample()) << c.Name;
                EXPECT_EQ(c.Mask, p.Format.GetChannelMask()) << c.Name;
                EXPECT_TRUE(p.Format.HasPcmSubFormat()) << c.Name;
            }
            if (c.Offset)
            {
                EXPECT_EQ(c.Offset, p.DataOffset) << c.Name;
            }
            EXPECT_EQ(std::string("data"), std::string(file.begin() + p.DataOffset - 8, file.begin() + p.DataOffset - 4))
                << c.Name;
            EXPECT_EQ(Get32(file, p.DataOffset - 4), p.DataSize) << c.Name;
            EXPECT_EQ(c.OddData, (p.DataSize & 1) != 0) << c.Name;
            // The pad byte is the file's last.
            EXPECT_EQ(file.size(), p.DataOffset + p.DataSize + (p.DataSize & 1)) << c.Name;
        }
    }
}

// Every damaged copy of a real file is refused without a read past it:
// each cut (RIFF size left, and patched to the cut), each "fmt " size below
// its tag's, and each chunk size one past the file.
TEST(WaveFile, DamagedCopiesAreRefused)
{
    const auto folder = ta_test_support::UniqueTestFolder("wave");
    const Bytes file = ta_test_support::ReadFileBytes(SoxSine(folder, "s24.wav", 8000, 24, 2, "0.01"));
    ASSERT_TRUE(Parse(file).Ok);
    const SParsed whole = Parse(file);
    for (size_t cut = 0; cut < file.size(); ++cut)
    {
        Bytes copy(file.begin(), file.begin() + cut);
        EXPECT_FALSE(Parse(copy).Ok) << cut;
        if (cut >= 8)
        {
            const uint32_t size = uint32_t(cut - 8);
            for (int i = 0; i < 4; ++i)
                copy[4 + i] = uint8_t(size >> (8 * i));
            // Cut inside a header or a body before the data's end: refused.
            if (cut < whole.DataOffset + whole.DataSize)
            {
                EXPECT_FALSE(Parse(copy).Ok) << "patched " << cut;
            }
        }
    }
    for (uint32_t fmtSize = 0; fmtSize < 40; ++fmtSize)
    {
        Bytes copy = file;
        for (int i = 0; i < 4; ++i)
            copy[16 + i] = uint8_t(fmtSize >> (8 * i));
        EXPECT_FALSE(Parse(copy).Ok) << "fmt size " << fmtSize;
    }
    // Each chunk's size field made one past the end of the file.
    for (size_t at = 12; at + 8 <= file.size();)
    {
        const uint32_t size = Get32(file, at + 4);
        Bytes copy = file;
        const uint32_t over = uint32_t(file.size() - (at + 8) + 1);
        for (int i = 0; i < 4; ++i)
            copy[at + 4 + i] = uint8_t(over >> (8 * i));
        EXPECT_FALSE(Parse(copy).Ok) << "chunk at " << at;
        at += 8 + size + (size & 1);
    }
}

}  // namespace
