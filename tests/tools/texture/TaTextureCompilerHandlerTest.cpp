// The capture handler and the container writers, fed by hand the way the
// texture library feeds them, including what the library never should send.
#include "TaTextureCompilerTestSupport.h"

#include "TaTextureCompiler/TaTextureFileWriters.h"
#include "TaTextureCompiler/TaTextureOutputHandler.h"

namespace ta_texture_test
{
namespace
{

// A DDS header with the given mipmap count at byte 28.
Bytes DdsHeader(uint32_t mipmapCount)
{
	Bytes header(128, 0);
	header[0] = 'D';
	header[1] = 'D';
	header[2] = 'S';
	header[3] = ' ';
	for (int i = 0; i < 4; ++i)
		header[28 + i] = static_cast<uint8_t>(mipmapCount >> (8 * i));
	return header;
}

// Feeds a header and the levels (each in two pieces) into the handler.
void Feed(CTaTextureOutputHandler& handler, uint32_t mipmapCount, const std::vector<Bytes>& levels, int width,
          int height)
{
	const Bytes header = DdsHeader(mipmapCount);
	EXPECT_TRUE(handler.writeData(header.data(), 128));
	for (size_t i = 0; i < levels.size(); ++i)
	{
		const int size = static_cast<int>(levels[i].size());
		handler.beginImage(size, width >> i, height >> i, 1, 0, static_cast<int>(i));
		EXPECT_TRUE(handler.writeData(levels[i].data(), size / 2));
		EXPECT_TRUE(handler.writeData(levels[i].data() + size / 2, size - size / 2));
	}
}

TEST(TextureOutputHandlerTest, CapturesHeaderAndLevels)
{
	CTaTextureOutputHandler handler(e_texture_format_dxt1);
	const std::vector<Bytes> levels = {MakeSample(128, 1), MakeSample(32, 2), MakeSample(8, 3)};
	Feed(handler, 3, levels, 16, 16);
	ASSERT_TRUE(handler.IsComplete());
	EXPECT_EQ(handler.GetLevelCount(), 3);
	EXPECT_EQ(handler.GetLevel(0).Pitch, 32); // 128 bytes in 4 rows of blocks
	EXPECT_EQ(handler.GetLevel(1).Width, 8);
	const Bytes dds = TaBuildDDSImage(handler);
	Bytes expected = DdsHeader(3);
	for (const Bytes& level : levels)
		expected.insert(expected.end(), level.begin(), level.end());
	EXPECT_EQ(dds, expected);

	const Bytes ktx = TaBuildKTXImage(handler);
	ASSERT_EQ(ktx.size(), 64u + 3u * 4u + 168u);
	EXPECT_EQ(WordAt(ktx, 28), 0x83F0u);
	EXPECT_EQ(WordAt(ktx, 36), 16u);
	EXPECT_EQ(WordAt(ktx, 56), 3u);
	EXPECT_EQ(WordAt(ktx, 64), 128u);
	EXPECT_EQ(Slice(ktx, 68, 128), levels[0]);
	EXPECT_EQ(WordAt(ktx, 196), 32u);
	EXPECT_EQ(WordAt(ktx, 232), 8u);
	EXPECT_EQ(Slice(ktx, 236, 8), levels[2]);
}

TEST(TextureOutputHandlerTest, SingleLevelCountZeroWritesOneLevel)
{
	CTaTextureOutputHandler handler(e_texture_format_rgba);
	const std::vector<Bytes> levels = {MakeSample(32, 4)};
	Feed(handler, 0, levels, 4, 2);
	ASSERT_TRUE(handler.IsComplete());
	EXPECT_EQ(handler.GetLevel(0).Pitch, 16); // 4 pixels of 4 bytes per row
	EXPECT_EQ(TaBuildDDSImage(handler).size(), 128u + 32u);
	const Bytes ktx = TaBuildKTXImage(handler);
	EXPECT_EQ(ktx.size(), 100u);
	EXPECT_EQ(WordAt(ktx, 56), 1u);
}

TEST(TextureOutputHandlerTest, InternalFormats)
{
	const std::pair<int32_t, uint32_t> rows[] = {{0, 0x8058}, {1, 0x83F0}, {2, 0x83F1}, {3, 0x83F2}, {4, 0x83F3},
	                                             {5, 0x83F3}, {6, 0x8DBB}, {7, 0x8DBD}, {8, 0},      {-1, 0}};
	for (const auto& row : rows)
		EXPECT_EQ(TaKTXInternalFormat(row.first), row.second) << row.first;
}

// What the library must never send marks the capture as malformed.
TEST(TextureOutputHandlerTest, MalformedOutputRefused)
{
	const Bytes header = DdsHeader(1);
	const Bytes data = MakeSample(64, 5);
	{
		CTaTextureOutputHandler handler(1);
		EXPECT_FALSE(handler.writeData(header.data(), 124)); // a header of another size
		EXPECT_TRUE(handler.HasFailed());
		EXPECT_FALSE(handler.IsComplete());
	}
	{
		CTaTextureOutputHandler handler(1);
		EXPECT_TRUE(handler.writeData(header.data(), 128));
		EXPECT_FALSE(handler.writeData(header.data(), 128)); // a second header
		EXPECT_FALSE(handler.IsComplete());
	}
	{
		CTaTextureOutputHandler handler(1);
		EXPECT_TRUE(handler.writeData(header.data(), 128));
		handler.beginImage(32, 8, 8, 1, 0, 0);
		EXPECT_TRUE(handler.writeData(data.data(), 24));
		EXPECT_FALSE(handler.writeData(data.data(), 9)); // more than the level announced
		EXPECT_FALSE(handler.IsComplete());
	}
	{
		CTaTextureOutputHandler handler(1);
		EXPECT_TRUE(handler.writeData(header.data(), 128));
		handler.beginImage(32, 8, 8, 1, 0, 32); // no such level
		EXPECT_FALSE(handler.writeData(data.data(), 8));
		EXPECT_FALSE(handler.IsComplete());
	}
	{
		CTaTextureOutputHandler handler(1);
		EXPECT_TRUE(handler.writeData(header.data(), 128));
		handler.beginImage(32, 8, 8, 1, 0, 0);
		EXPECT_TRUE(handler.writeData(data.data(), 16)); // half a level
		EXPECT_FALSE(handler.IsComplete());
	}
	{
		CTaTextureOutputHandler handler(1);
		const Bytes tooMany = DdsHeader(33);
		EXPECT_TRUE(handler.writeData(tooMany.data(), 128));
		EXPECT_FALSE(handler.IsComplete());
	}
	{
		CTaTextureOutputHandler handler(1);
		const Bytes twoLevels = DdsHeader(2);
		EXPECT_TRUE(handler.writeData(twoLevels.data(), 128));
		handler.beginImage(8, 4, 4, 1, 0, 0);
		EXPECT_TRUE(handler.writeData(data.data(), 8));
		EXPECT_FALSE(handler.IsComplete()); // level 1 never came
	}
}

class TextureWriterTest : public TextureCompilerTest
{
};

TEST_F(TextureWriterTest, UnwritablePathReportedAndNothingLeft)
{
	CTaTextureOutputHandler handler(e_texture_format_rgba);
	Feed(handler, 0, {MakeSample(32, 4)}, 4, 2);
	const std::string path = Path("missing/out.ktx");
	::testing::internal::CaptureStderr();
	EXPECT_FALSE(TaWriteKTXFile(handler, path.c_str()));
	EXPECT_EQ(::testing::internal::GetCapturedStderr(), "The file '" + path + "' can't be opened for writing.\n");

	fs::create_directories(m_root / "folder.dds");
	::testing::internal::CaptureStderr();
	EXPECT_FALSE(TaWriteDDSFile(handler, Path("folder.dds").c_str()));
	EXPECT_EQ(::testing::internal::GetCapturedStderr(),
	          "The file '" + Path("folder.dds") + "' can't be opened for writing.\n");
	EXPECT_EQ(EntryNames(), std::vector<std::string>{"folder.dds"});

	EXPECT_TRUE(TaWriteDDSFile(handler, Path("out.dds").c_str()));
	EXPECT_EQ(ReadBytes("out.dds"), TaBuildDDSImage(handler));
	EXPECT_EQ(EntryNames(), (std::vector<std::string>{"folder.dds", "out.dds"}));
}

// A full device: the write comes back short and is reported.
TEST_F(TextureWriterTest, ShortWriteReported)
{
	CTaTextureOutputHandler handler(e_texture_format_rgba);
	Feed(handler, 0, {MakeSample(32, 4)}, 4, 2);
	::testing::internal::CaptureStderr();
	EXPECT_FALSE(TaWriteDDSFile(handler, "/dev/full"));
	EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Could not write to file '/dev/full'.\n");
}

} // namespace
} // namespace ta_texture_test
