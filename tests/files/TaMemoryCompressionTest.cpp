#include "files/TaMemoryCompression.h"

#include "files/TaFilesTestSupport.h"

#include <climits>

namespace ta_files_test
{

namespace
{

Bytes CompressBlock(const Bytes& data)
{
	const int capacity = CTaMemoryCompressor::ComputeCompressionBufferSize(data.data(), static_cast<int>(data.size()));
	Bytes block(static_cast<size_t>(capacity));
	const int length = CTaMemoryCompressor::Compress(data.data(), static_cast<int>(data.size()), block.data(), capacity);
	EXPECT_GT(length, 5);
	block.resize(static_cast<size_t>(length > 0 ? length : 0));
	return block;
}

} // namespace

TEST(MemoryCompressionTest, BufferSizeFormulaIn64Bits)
{
	EXPECT_EQ(CTaMemoryCompressor::ComputeCompressionBufferSize(nullptr, 0), 133);
	EXPECT_EQ(CTaMemoryCompressor::ComputeCompressionBufferSize(nullptr, 300), 533);
	EXPECT_EQ(CTaMemoryCompressor::ComputeCompressionBufferSize(nullptr, 1000000), 1333466);
	// n / 3 + n overflows 32 bits here: reported, not wrapped.
	EXPECT_EQ(CTaMemoryCompressor::ComputeCompressionBufferSize(nullptr, INT_MAX), -1);
	EXPECT_EQ(CTaMemoryCompressor::ComputeCompressionBufferSize(nullptr, -1), -1);
}

TEST(MemoryCompressionTest, CompressNeedsTheFullCapacity)
{
	const Bytes data = MakeSample(3000, 1);
	const int n = static_cast<int>(data.size());
	Bytes out(static_cast<size_t>(n / 3 + n + 133));
	EXPECT_GT(CTaMemoryCompressor::Compress(data.data(), n, out.data(), n / 3 + n + 133), 5);
	EXPECT_EQ(CTaMemoryCompressor::Compress(data.data(), n, out.data(), n / 3 + n + 132), 0);
	// The properties: lc 3, lp 0, pb 2 and a 1 MiB dictionary.
	EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{0x5D, 0x00, 0x00, 0x10, 0x00}));
}

TEST(MemoryCompressionTest, DecompressInPiecesGivesTheOriginal)
{
	const Bytes data = MakeSample(100000, 2);
	const Bytes block = CompressBlock(data);
	CTaMemoryDecompressor decompressor;
	ASSERT_TRUE(decompressor.Initialize(block.data(), static_cast<int>(block.size())));
	Bytes out;
	uint8_t piece[777];
	while (out.size() < data.size())
	{
		const int want = static_cast<int>(std::min(sizeof(piece), data.size() - out.size()));
		const int got = decompressor.DecompressOutputBytes(piece, want);
		ASSERT_EQ(got, want);
		out.insert(out.end(), piece, piece + got);
	}
	EXPECT_EQ(out, data);
	EXPECT_TRUE(decompressor.FinishStream());
	EXPECT_FALSE(decompressor.HasFailed());
	EXPECT_EQ(decompressor.GetInputConsumed(), static_cast<int>(block.size()));

	// Restart goes back to the first byte.
	decompressor.Restart();
	ASSERT_EQ(decompressor.DecompressOutputBytes(piece, 100), 100);
	EXPECT_TRUE(std::equal(piece, piece + 100, data.begin()));
}

TEST(MemoryCompressionTest, DecompressInputBytesStepsThroughTheBlock)
{
	const Bytes data = MakeSample(20000, 5);
	const Bytes block = CompressBlock(data);
	CTaMemoryDecompressor decompressor;
	ASSERT_TRUE(decompressor.Initialize(block.data(), static_cast<int>(block.size())));
	Bytes out(data.size());
	int produced = 0;
	for (int guard = 0; guard < 100000 && produced < static_cast<int>(data.size()); ++guard)
		produced += decompressor.DecompressInputBytes(out.data(), 64, static_cast<int>(data.size()) - produced);
	EXPECT_EQ(produced, static_cast<int>(data.size()));
	EXPECT_EQ(out, data);
	EXPECT_EQ(decompressor.DecompressInputBytes(out.data(), 64, 10), 0);  // all input consumed
}

TEST(MemoryCompressionTest, TruncatedOrDamagedBlocksFail)
{
	const Bytes data = MakeSample(50000, 4);
	const Bytes block = CompressBlock(data);
	Bytes out(data.size());

	CTaMemoryDecompressor decompressor;
	EXPECT_FALSE(decompressor.Initialize(block.data(), 4));
	EXPECT_FALSE(decompressor.IsActive());

	for (size_t cut : {size_t(5), size_t(6), block.size() / 2, block.size() - 1})
	{
		ASSERT_TRUE(decompressor.Initialize(block.data(), static_cast<int>(cut)));
		const int got = decompressor.DecompressOutputBytes(out.data(), static_cast<int>(out.size()));
		EXPECT_TRUE(got < static_cast<int>(out.size()) || !decompressor.FinishStream()) << "cut " << cut;
	}

	Bytes damaged = block;
	damaged[damaged.size() / 3] ^= 0x55;
	ASSERT_TRUE(decompressor.Initialize(damaged.data(), static_cast<int>(damaged.size())));
	const int got = decompressor.DecompressOutputBytes(out.data(), static_cast<int>(out.size()));
	const bool whole = got == static_cast<int>(out.size()) && decompressor.FinishStream();
	EXPECT_TRUE(!whole || out == data);
	EXPECT_FALSE(whole);
}

} // namespace ta_files_test
