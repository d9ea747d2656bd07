// TaTextureOutputHandler.h -- CTaTextureOutputHandler, which captures in memory
// what the texture library produces for one texture: the 128-byte DDS header
// ("DDS " and the 124-byte header record) and the data of every mipmap level.
// The container writers (TaTextureFileWriters.h) then store it as DDS or KTX.
//
// The library announces each level with beginImage and then hands its bytes
// over in pieces through writeData; the header comes first, as one 128-byte
// piece, before any level begins. Anything else (a header of another size, a
// second header, bytes before the header, more bytes than a level announced, a
// level number outside 0..31) marks the capture as malformed; such a texture
// is never written.
//
// Cost: one buffer per level, of the size the library announces; all freed
// with the handler.
#pragma once

#include <nvtt/nvtt.h>

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t TA_TEXTURE_MAX_LEVELS = 32;
constexpr int32_t TA_DDS_HEADER_SIZE = 128;
// Byte offset in the DDS header of the 32-bit little-endian mipmap count.
constexpr int32_t TA_DDS_MIPMAP_COUNT_OFFSET = 28;

// Texture-library format numbers (nvtt::Format) as the tools name them.
enum ETaTextureFormat : int32_t
{
	e_texture_format_rgba = 0,
	e_texture_format_dxt1 = 1,
	e_texture_format_dxt1a = 2,
	e_texture_format_dxt3 = 3,
	e_texture_format_dxt5 = 4,
	e_texture_format_dxt5n = 5,
	e_texture_format_bc4 = 6,
	e_texture_format_bc5 = 7
};

// One captured mipmap level.
struct STaTextureLevel
{
	int32_t Size = 0;   // bytes
	int32_t Width = 0;  // pixels
	int32_t Height = 0; // pixels
	int32_t Pitch = 0;  // bytes per row, or per row of 4 x 4 blocks when compressed
	bool Begun = false;
	int32_t Written = 0;        // bytes received so far
	std::vector<uint8_t> Data;  // Size bytes
};

class CTaTextureOutputHandler : public nvtt::OutputHandler
{
public:
	// format: the texture-library format number that is compressed.
	explicit CTaTextureOutputHandler(int32_t format);
	~CTaTextureOutputHandler() override;
	CTaTextureOutputHandler(const CTaTextureOutputHandler&) = delete;
	CTaTextureOutputHandler& operator=(const CTaTextureOutputHandler&) = delete;

	// Starts level miplevel (depth and face are not used: 2D textures only).
	void beginImage(int size, int width, int height, int depth, int face, int miplevel) override;
	// The header while no level has begun, else bytes of the current level.
	// False when the bytes did not fit (the capture is then malformed).
	bool writeData(const void* data, int size) override;

	int32_t GetFormat() const { return m_format; }
	const uint8_t* GetHeader() const { return m_header; }
	// The header's mipmap count as stored (0 for a texture of one level).
	uint32_t GetHeaderMipmapCount() const;
	// The number of levels the texture has: the header's count, at least 1 (the
	// library stores 0 for a texture of one level). A count above 32 gives 33,
	// and IsComplete is then false.
	int32_t GetLevelCount() const;
	const STaTextureLevel& GetLevel(int32_t index) const { return m_levels[index]; }

	// True when the header arrived whole, its level count is at most 32, and
	// every level below it was announced and filled exactly; nothing wrong seen.
	bool IsComplete() const;
	// True once something the handler cannot accept arrived.
	bool HasFailed() const { return m_failed; }

private:
	int32_t m_format;
	uint8_t m_header[TA_DDS_HEADER_SIZE] = {};
	bool m_headerReceived = false;
	STaTextureLevel m_levels[TA_TEXTURE_MAX_LEVELS];
	int32_t m_currentLevel = TA_TEXTURE_MAX_LEVELS; // 32 while the header is written
	bool m_failed = false;
};
