// TaTextureBank.h -- CTaTextureBank, one texture bank of the sprite packer: a
// power-of-two area of at most 4096 x 4096 pixels into which sprite rectangles
// are placed at candidate corners, and the bank list a packing run fills.
//
// Placing tries the candidate corners in increasing order of x + y; the first at
// which the rectangle lies inside the bank and overlaps nothing takes it, the
// rectangle then slides left or up as far as it can go, and its lower-left and
// upper-right corners become new candidates. When no corner takes it, Add grows
// the bank by doubling a side (or both) until one does or the bank is at its
// largest.
//
// Cost: a placement tests live candidate corners until one takes the
// rectangle. Corners that lie inside a placed rectangle can never take a
// rectangle with area again; they are marked and skipped. The overlap test looks
// only at the placed rectangles listed in the 64 x 64-pixel cells the candidate
// covers (a grid of 64 x 64 cells, about 100 KiB per bank once the first
// rectangle is placed; positions past 4096 share the last row or column).
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "math/TaVector2i.h"
#include "math/geometry/TaRectangle2i.h"

#include <cstdint>
#include <vector>

// The largest bank side in pixels.
constexpr int32_t TA_TEXTURE_BANK_MAX_SIZE = 4096;

class CTaTextureBank
{
public:
	// An empty bank of 1 x 1 pixels with the single candidate corner (0, 0).
	CTaTextureBank(int32_t index, const CTaIdentifier& identifier);

	int32_t GetIndex() const { return m_iIndex; }
	const CTaIdentifier& GetIdentifier() const { return m_identifier; }
	int32_t GetWidth() const { return m_iWidth; }
	int32_t GetHeight() const { return m_iHeight; }
	// In placement order.
	const CTaArray<CTaRectangle2i>& GetPlacedRectangles() const { return m_placed; }
	// The candidate corners, in increasing order of x + y (equal sums in the
	// order they were added).
	CTaArray<CTaVector2i> GetCorners() const;

	// Puts the rectangle (its size; the position is an output) at the first
	// candidate corner that takes it at the bank's current size, slides it, and
	// records it. False, with nothing changed, when no corner takes it.
	bool Place(CTaRectangle2i& rectangle);

	// Place, growing the bank up to maxWidth x maxHeight when needed. A rectangle
	// of width 0 or less counts as placed and is put nowhere. False, with the
	// bank's size as it was, when even the largest size does not take it.
	bool Add(CTaRectangle2i& rectangle, int32_t maxWidth = TA_TEXTURE_BANK_MAX_SIZE,
	         int32_t maxHeight = TA_TEXTURE_BANK_MAX_SIZE);

private:
	struct SCorner
	{
		CTaVector2i Point;
		// Inside a placed rectangle with area: no rectangle with area fits here
		// any more (placed rectangles never move or go).
		bool Covered;
	};

	bool Overlaps(const CTaRectangle2i& candidate) const;
	bool IsCovered(const CTaVector2i& point) const;
	void InsertCorner(const CTaVector2i& point);
	int32_t FreeLeft(const CTaRectangle2i& rectangle) const;
	int32_t FreeUp(const CTaRectangle2i& rectangle) const;
	void IndexPlaced(int32_t index);

	int32_t m_iIndex;
	CTaIdentifier m_identifier;
	int32_t m_iWidth = 1;
	int32_t m_iHeight = 1;
	CTaArray<CTaRectangle2i> m_placed;
	CTaArray<SCorner> m_corners;
	// The placed rectangle that last refused a candidate: tried first, since the
	// next corners usually lie next to the same one.
	mutable int32_t m_iLastBlocker = -1;
	// Per grid cell, the placed rectangles (with area) that cover part of it.
	std::vector<std::vector<int32_t>> m_cells;
};

// The banks of one packing run, in creation order. Owns its banks.
class CTaTextureBankList
{
public:
	CTaTextureBankList() = default;
	CTaTextureBankList(const CTaTextureBankList&) = delete;
	CTaTextureBankList& operator=(const CTaTextureBankList&) = delete;
	~CTaTextureBankList() { Clear(); }

	void Clear();
	// Appends a bank whose index is its position and whose identifier is
	// "TEXTUREBANK_AUTO_" with the first three-digit number from 1 that no bank of
	// the list uses yet.
	CTaTextureBank& Create();

	int32_t GetCount() const { return m_banks.GetCount(); }
	CTaTextureBank& operator[](int32_t index) { return *m_banks[index]; }
	const CTaTextureBank& operator[](int32_t index) const { return *m_banks[index]; }

private:
	CTaArray<CTaTextureBank*> m_banks;
};

// The process-wide bank list the packer tool fills; emptied at the start of each
// packing run.
CTaTextureBankList& TaGetTextureBankList();

// One sprite to pack: its size in (the rectangle's width and height) and, after
// packing, its bank and position.
struct STaPackedSprite
{
	CTaRectangle2i Rectangle;
	int32_t Bank = 0;
};

// Packs the sprites into banks of at most maxWidth x maxHeight: the list is
// emptied, the first bank created, and the sprites are placed in order of
// decreasing area (equal areas in their given order), each into the first bank
// that takes it, a new bank when none does. A sprite no bank takes prints
// "ERROR: Texture (%d, %d) is too big to fit in any bank (%d, %d) !" and keeps
// bank 0 at (0, 0).
void TaPackSprites(CTaArray<STaPackedSprite>& sprites, CTaTextureBankList& banks,
                   int32_t maxWidth = TA_TEXTURE_BANK_MAX_SIZE, int32_t maxHeight = TA_TEXTURE_BANK_MAX_SIZE);
