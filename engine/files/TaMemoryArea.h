// TaMemoryArea.h -- byte areas grown block by block with alignment padding, and
// the asset image that the asset compiler writes for two console targets.
//
// Asset image (every header word big-endian):
//
//   word 0  magic 0x000A5537        word 5  size of the main area
//   word 1  size of the root block  word 6  alignment of the main area
//   word 2  alignment of the root   word 7  size of the video area
//   word 3  relocation table bytes  word 8  alignment of the video area
//   word 4  4 (its alignment)
//
// followed by the root block (every whole 32-bit word byte-reversed), the
// relocation table (one byte-reversed u32 per relocation: the distance from the
// start of the root block to the place inside it that holds a pointer), the main
// area and the video area (as they are). Each block starts at a multiple of its
// alignment and is padded after its end to a multiple of it with 0xED bytes.
//
// An area grows to exactly the length it needs (one reallocation per block that
// does not fit).
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

#include <cstdint>

class CTaFile;

constexpr uint32_t TA_ASSET_FILE_MAGIC = 0x000A5537u;
constexpr uint8_t TA_MEMORY_AREA_PADDING = 0xED;

class CTaMemoryArea
{
public:
	// flags for AddBlock
	enum EFlags : uint32_t
	{
		e_flag_swap_32 = 1,  // byte-reverse every whole 32-bit word of the block
		e_flag_swap_16 = 2   // else: byte-reverse every whole 16-bit half-word
	};

	CTaMemoryArea() = default;

	// Pads to the alignment a (a power of two), appends n bytes of data (swapped
	// as the flags say), pads again; returns the block's offset. The area's
	// alignment becomes the largest alignment added.
	uint32_t AddBlock(const void* data, int n, uint32_t a, uint32_t flags);
	// Adds another area's bytes with the other area's alignment.
	uint32_t AddBlock(const CTaMemoryArea& other, uint32_t flags);

	int GetSize() const { return m_aData.GetCount(); }
	uint32_t GetAlign() const { return m_uAlign; }
	const uint8_t* GetData() const { return m_aData.GetData(); }

	// Writes the bytes to an open file; false when they were not all written.
	bool WriteToFile(CTaFile& file) const;

private:
	void SetAlign(uint32_t a);

	CTaArray<uint8_t> m_aData;
	uint32_t m_uAlign = 4;
};

// The main and video areas of an asset.
class CTaMemoryAreas
{
public:
	CTaMemoryArea& GetMain() { return m_Main; }
	CTaMemoryArea& GetVideo() { return m_Video; }
	const CTaMemoryArea& GetMain() const { return m_Main; }
	const CTaMemoryArea& GetVideo() const { return m_Video; }

protected:
	CTaMemoryArea m_Main;
	CTaMemoryArea m_Video;
};

// PS3 target: offsets come back tagged with the area they live in.
class CTaMemoryAreas_PS3 : public CTaMemoryAreas
{
public:
	static constexpr uint32_t MAIN_TAG = 0x80000000u;
	static constexpr uint32_t VIDEO_TAG = 0xC0000000u;

	uint32_t AddBlock(const void* data, int n, uint32_t a, uint32_t flags, bool video)
	{
		return video ? (m_Video.AddBlock(data, n, a, flags) | VIDEO_TAG) : (m_Main.AddBlock(data, n, a, flags) | MAIN_TAG);
	}
};

// Xbox 360 target: plain offsets.
class CTaMemoryAreas_360 : public CTaMemoryAreas
{
public:
	uint32_t AddBlockMain(const void* data, int n, uint32_t a, uint32_t flags) { return m_Main.AddBlock(data, n, a, flags); }
	uint32_t AddBlockVideo(const void* data, int n, uint32_t a, uint32_t flags) { return m_Video.AddBlock(data, n, a, flags); }
};

// Builds the asset image in `image`. relocations lists addresses inside the root
// block (the places that hold pointers), ended by a null entry (null: none).
// False, with nothing added, when a relocation lies outside the root block.
bool CreateAssetFile(const CTaMemoryAreas& areas, const void* root, int rootSize, uint32_t rootAlign,
                     CTaMemoryArea& image, const void* const* relocations);

// Builds the image and writes it to path (replacing the file only when every byte
// was written). False on any failure.
bool WriteAssetFile(const TTaString<char>& path, const CTaMemoryAreas& areas, const void* root, int rootSize,
                    uint32_t rootAlign, const void* const* relocations);
