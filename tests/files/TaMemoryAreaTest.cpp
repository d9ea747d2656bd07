#include "files/TaMemoryArea.h"
#include "files/TaFileSystemUnCached.h"

#include "files/TaFilesTestSupport.h"

namespace ta_files_test
{

TEST(MemoryAreaTest, BlocksArePaddedWithEDToTheirAlignment)
{
	CTaMemoryArea area;
	const uint8_t three[3] = {1, 2, 3};
	EXPECT_EQ(area.AddBlock(three, 3, 4, 0), 0u);
	EXPECT_EQ(area.GetSize(), 4);
	EXPECT_EQ(area.GetData()[3], 0xED);
	const uint8_t two[2] = {4, 5};
	EXPECT_EQ(area.AddBlock(two, 2, 8, 0), 8u);
	EXPECT_EQ(area.GetSize(), 16);
	EXPECT_EQ(area.GetAlign(), 8u);
	EXPECT_EQ(Bytes(area.GetData(), area.GetData() + 16),
	          (Bytes{1, 2, 3, 0xED, 0xED, 0xED, 0xED, 0xED, 4, 5, 0xED, 0xED, 0xED, 0xED, 0xED, 0xED}));
}

TEST(MemoryAreaTest, FlagsSwapWholeWordsOrHalfWords)
{
	const uint8_t data[7] = {1, 2, 3, 4, 5, 6, 7};
	CTaMemoryArea words;
	words.AddBlock(data, 7, 1, CTaMemoryArea::e_flag_swap_32);
	EXPECT_EQ(Bytes(words.GetData(), words.GetData() + 7), (Bytes{4, 3, 2, 1, 5, 6, 7}));
	CTaMemoryArea halves;
	halves.AddBlock(data, 7, 1, CTaMemoryArea::e_flag_swap_16);
	EXPECT_EQ(Bytes(halves.GetData(), halves.GetData() + 7), (Bytes{2, 1, 4, 3, 6, 5, 7}));
	CTaMemoryArea both;
	both.AddBlock(data, 7, 1, CTaMemoryArea::e_flag_swap_32 | CTaMemoryArea::e_flag_swap_16);
	EXPECT_EQ(Bytes(both.GetData(), both.GetData() + 7), (Bytes{4, 3, 2, 1, 5, 6, 7}));
}

TEST(MemoryAreaTest, ConsoleAreasTagOrKeepTheirOffsets)
{
	const uint8_t data[4] = {};
	CTaMemoryAreas_PS3 ps3;
	EXPECT_EQ(ps3.AddBlock(data, 4, 4, 0, true), 0xC0000000u);
	EXPECT_EQ(ps3.AddBlock(data, 4, 4, 0, false), 0x80000000u);
	EXPECT_EQ(ps3.AddBlock(data, 4, 4, 0, false), 0x80000004u);
	CTaMemoryAreas_360 x360;
	EXPECT_EQ(x360.AddBlockVideo(data, 4, 4, 0), 0u);
	EXPECT_EQ(x360.AddBlockMain(data, 2, 4, 0), 0u);
	EXPECT_EQ(x360.AddBlockMain(data, 2, 4, 0), 4u);
}

// A small asset: a root block of two words (the second a pointer, relocated), a
// main area of two blocks and a video area of one half-word-swapped block.
Bytes GoldenAssetImage()
{
	return Bytes{
		// header: magic, root size, root alignment, relocation bytes, 4,
		// main size, main alignment, video size, video alignment (big-endian)
		0x00, 0x0A, 0x55, 0x37, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 4,
		0, 0, 0, 16, 0, 0, 0, 8, 0, 0, 0, 16, 0, 0, 0, 16,
		// padding to the root's alignment of 8, then the root with its words reversed
		0xED, 0xED, 0xED, 0xED, 0x11, 0x22, 0x33, 0x44, 0x80, 0x00, 0x00, 0x08,
		// relocation table: the pointer sits 4 bytes into the root
		0, 0, 0, 4,
		// padding to 8, the main area as it is
		0xED, 0xED, 0xED, 0xED, 1, 2, 3, 0xED, 0xED, 0xED, 0xED, 0xED, 4, 5, 0xED, 0xED, 0xED, 0xED, 0xED, 0xED,
		// padding to 16, the video area as it is
		0xED, 0xED, 0xED, 0xED, 0xED, 0xED, 0xED, 0xED, 0xBB, 0xAA, 0xDD, 0xCC, 0xED, 0xED, 0xED, 0xED, 0xED, 0xED,
		0xED, 0xED, 0xED, 0xED, 0xED, 0xED};
}

class AssetFileTest : public FilesTest
{
protected:
	void SetUp() override
	{
		FilesTest::SetUp();
		const uint8_t three[3] = {1, 2, 3};
		const uint8_t two[2] = {4, 5};
		const uint8_t video[4] = {0xAA, 0xBB, 0xCC, 0xDD};
		m_Areas.AddBlock(three, 3, 4, 0, false);
		const uint32_t second = m_Areas.AddBlock(two, 2, 8, 0, false);
		m_Areas.AddBlock(video, 4, 16, CTaMemoryArea::e_flag_swap_16, true);
		m_Root[0] = 0x11223344u;
		m_Root[1] = second;  // the tagged offset of the main area's second block
		m_Relocations[0] = &m_Root[1];
		m_Relocations[1] = nullptr;
	}
	void TearDown() override
	{
		CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);
		FilesTest::TearDown();
	}

	CTaMemoryAreas_PS3 m_Areas;
	uint32_t m_Root[2];
	const void* m_Relocations[2];
};

TEST_F(AssetFileTest, ImageGoldenBytes)
{
	CTaMemoryArea image;
	ASSERT_TRUE(CreateAssetFile(m_Areas, m_Root, sizeof(m_Root), 8, image, m_Relocations));
	EXPECT_EQ(Bytes(image.GetData(), image.GetData() + image.GetSize()), GoldenAssetImage());
	EXPECT_EQ(image.GetAlign(), 16u);
}

TEST_F(AssetFileTest, WrittenFileHoldsTheImageWhateverTheSwapFlag)
{
	CTaFileSystemUnCached::SetSwapDWORDOnWrite(true);
	ASSERT_TRUE(WriteAssetFile(TaPath("asset.bin"), m_Areas, m_Root, sizeof(m_Root), 8, m_Relocations));
	EXPECT_TRUE(CTaFileSystemUnCached::GetSwapDWORDOnWrite());
	EXPECT_EQ(ReadBytes("asset.bin"), GoldenAssetImage());
	EXPECT_FALSE(WriteAssetFile(TaPath("none/asset.bin"), m_Areas, m_Root, sizeof(m_Root), 8, m_Relocations));
}

TEST_F(AssetFileTest, RelocationsOutsideTheRootAreRefused)
{
	uint32_t elsewhere = 0;
	const void* relocations[2] = {&elsewhere, nullptr};
	CTaMemoryArea image;
	EXPECT_FALSE(CreateAssetFile(m_Areas, m_Root, sizeof(m_Root), 8, image, relocations));
	EXPECT_EQ(image.GetSize(), 0);
	// No relocations at all is fine.
	EXPECT_TRUE(CreateAssetFile(m_Areas, m_Root, sizeof(m_Root), 8, image, nullptr));
}

} // namespace ta_files_test
