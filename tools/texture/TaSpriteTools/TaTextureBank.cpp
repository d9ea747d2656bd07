#include "TaSpriteTools/TaTextureBank.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace
{

bool TaHasArea(const CTaRectangle2i& r) { return r.GetWidth() > 0 && r.GetHeight() > 0; }

int64_t TaRight(const CTaRectangle2i& r) { return static_cast<int64_t>(r.GetPosition().x) + r.GetWidth(); }
int64_t TaBottom(const CTaRectangle2i& r) { return static_cast<int64_t>(r.GetPosition().y) + r.GetHeight(); }

// The interiors of a and b share some rows (a and b have area).
bool TaSharesRows(const CTaRectangle2i& a, const CTaRectangle2i& b)
{
	return a.GetPosition().y < TaBottom(b) && b.GetPosition().y < TaBottom(a);
}

bool TaSharesColumns(const CTaRectangle2i& a, const CTaRectangle2i& b)
{
	return a.GetPosition().x < TaRight(b) && b.GetPosition().x < TaRight(a);
}

// The overlap grid: 64 x 64 cells of 64 pixels; coordinates outside [0, 4096)
// fall into the first or last cell of their row or column, for placing and
// looking up alike, so no overlap is missed.
constexpr int32_t TA_BANK_CELL_SHIFT = 6;
constexpr int32_t TA_BANK_GRID_SIDE = TA_TEXTURE_BANK_MAX_SIZE >> TA_BANK_CELL_SHIFT;

int32_t TaBankCell(int64_t coordinate)
{
	const int64_t cell = coordinate >> TA_BANK_CELL_SHIFT;
	return cell < 0 ? 0 : (cell >= TA_BANK_GRID_SIDE ? TA_BANK_GRID_SIDE - 1 : static_cast<int32_t>(cell));
}

// The cells a rectangle with area covers: [x0, x1] x [y0, y1].
struct STaBankCells
{
	int32_t X0, Y0, X1, Y1;
	explicit STaBankCells(const CTaRectangle2i& r)
		: X0(TaBankCell(r.GetPosition().x)), Y0(TaBankCell(r.GetPosition().y)), X1(TaBankCell(TaRight(r) - 1)),
		  Y1(TaBankCell(TaBottom(r) - 1))
	{
	}
};

} // namespace

CTaTextureBank::CTaTextureBank(int32_t index, const CTaIdentifier& identifier)
	: m_iIndex(index), m_identifier(identifier)
{
	m_corners.Add(SCorner{CTaVector2i(0, 0), false});
}

CTaArray<CTaVector2i> CTaTextureBank::GetCorners() const
{
	CTaArray<CTaVector2i> corners;
	for (const SCorner& corner : m_corners)
		corners.Add(corner.Point);
	return corners;
}

bool CTaTextureBank::Overlaps(const CTaRectangle2i& candidate) const
{
	if (!TaHasArea(candidate))
		return false;
	if (m_iLastBlocker >= 0 && m_placed[m_iLastBlocker].Intersects(candidate))
		return true;
	if (m_cells.empty())
		return false;
	const STaBankCells cells(candidate);
	for (int32_t y = cells.Y0; y <= cells.Y1; ++y)
	{
		for (int32_t x = cells.X0; x <= cells.X1; ++x)
		{
			for (const int32_t i : m_cells[static_cast<size_t>(y * TA_BANK_GRID_SIDE + x)])
			{
				if (m_placed[i].Intersects(candidate))
				{
					m_iLastBlocker = i;
					return true;
				}
			}
		}
	}
	return false;
}

void CTaTextureBank::IndexPlaced(int32_t index)
{
	const CTaRectangle2i& placed = m_placed[index];
	if (!TaHasArea(placed))
		return;
	if (m_cells.empty())
		m_cells.resize(static_cast<size_t>(TA_BANK_GRID_SIDE) * TA_BANK_GRID_SIDE);
	const STaBankCells cells(placed);
	for (int32_t y = cells.Y0; y <= cells.Y1; ++y)
	{
		for (int32_t x = cells.X0; x <= cells.X1; ++x)
			m_cells[static_cast<size_t>(y * TA_BANK_GRID_SIDE + x)].push_back(index);
	}
}

bool CTaTextureBank::IsCovered(const CTaVector2i& point) const
{
	for (const CTaRectangle2i& placed : m_placed)
	{
		if (TaHasArea(placed) && placed.Contains(point))
			return true;
	}
	return false;
}

void CTaTextureBank::InsertCorner(const CTaVector2i& point)
{
	const int64_t sum = static_cast<int64_t>(point.x) + point.y;
	int32_t at = 0;
	while (at < m_corners.GetCount() &&
	       static_cast<int64_t>(m_corners[at].Point.x) + m_corners[at].Point.y <= sum)
		++at;
	m_corners.InsertAt(SCorner{point, IsCovered(point)}, at);
}

int32_t CTaTextureBank::FreeLeft(const CTaRectangle2i& rectangle) const
{
	// Sliding left, the first rectangle met is the one sharing rows whose right
	// edge is the largest at or left of the rectangle's left edge; ones further
	// right are behind it and never met.
	const int64_t x = rectangle.GetPosition().x;
	int64_t stop = 0;
	if (TaHasArea(rectangle))
	{
		for (const CTaRectangle2i& placed : m_placed)
		{
			if (TaHasArea(placed) && TaSharesRows(placed, rectangle) && TaRight(placed) <= x)
				stop = std::max(stop, TaRight(placed));
		}
	}
	return static_cast<int32_t>(x - stop);
}

int32_t CTaTextureBank::FreeUp(const CTaRectangle2i& rectangle) const
{
	const int64_t y = rectangle.GetPosition().y;
	int64_t stop = 0;
	if (TaHasArea(rectangle))
	{
		for (const CTaRectangle2i& placed : m_placed)
		{
			if (TaHasArea(placed) && TaSharesColumns(placed, rectangle) && TaBottom(placed) <= y)
				stop = std::max(stop, TaBottom(placed));
		}
	}
	return static_cast<int32_t>(y - stop);
}

bool CTaTextureBank::Place(CTaRectangle2i& rectangle)
{
	const bool hasArea = TaHasArea(rectangle);
	const CTaRectangle2i bank(CTaVector2i(0, 0), m_iWidth, m_iHeight);
	for (int32_t i = 0; i < m_corners.GetCount(); ++i)
	{
		if (hasArea && m_corners[i].Covered)
			continue;
		CTaRectangle2i candidate(m_corners[i].Point, rectangle.GetWidth(), rectangle.GetHeight());
		if (!bank.Contains(candidate) || Overlaps(candidate))
			continue;
		m_corners.RemoveAt(i);

		const int32_t left = FreeLeft(candidate);
		const int32_t up = FreeUp(candidate);
		CTaVector2i position = candidate.GetPosition();
		if (up > left)
			position.y -= up;
		else
			position.x -= left;
		candidate.SetPosition(position);
		m_placed.Add(candidate);
		IndexPlaced(m_placed.GetCount() - 1);

		if (hasArea)
		{
			for (SCorner& corner : m_corners)
				corner.Covered = corner.Covered || candidate.Contains(corner.Point);
		}
		InsertCorner(CTaVector2i(position.x, position.y + candidate.GetHeight()));
		InsertCorner(CTaVector2i(position.x + candidate.GetWidth(), position.y));
		rectangle = candidate;
		return true;
	}
	return false;
}

bool CTaTextureBank::Add(CTaRectangle2i& rectangle, int32_t maxWidth, int32_t maxHeight)
{
	if (rectangle.GetWidth() <= 0)
		return true;
	const int32_t startWidth = m_iWidth;
	const int32_t startHeight = m_iHeight;
	if (Place(rectangle))
		return true;
	while (true)
	{
		const int32_t w0 = m_iWidth;
		const int32_t h0 = m_iHeight;
		bool grewWidth = false;
		if (w0 < maxWidth)
		{
			grewWidth = w0 < h0 || (w0 == h0 && rectangle.GetWidth() >= rectangle.GetHeight());
			if (grewWidth)
				m_iWidth = 2 * w0;
			else
				m_iHeight = 2 * h0;
		}
		else
		{
			if (h0 >= maxHeight)
			{
				m_iWidth = startWidth;
				m_iHeight = startHeight;
				return false;
			}
			m_iHeight = 2 * h0;
		}
		if (Place(rectangle))
			return true;
		const int32_t firstWidth = m_iWidth;
		const int32_t firstHeight = m_iHeight;

		// The other side instead.
		if (grewWidth)
		{
			m_iWidth = w0;
			m_iHeight = h0 < maxHeight ? 2 * h0 : h0;
		}
		else
		{
			m_iHeight = h0;
			m_iWidth = w0 < maxWidth ? 2 * w0 : w0;
		}
		if ((m_iWidth != w0 || m_iHeight != h0) && Place(rectangle))
			return true;

		// Both sides. A size already tried would refuse again: placing has no
		// effect when it fails.
		m_iWidth = w0 < maxWidth ? 2 * w0 : w0;
		m_iHeight = h0 < maxHeight ? 2 * h0 : h0;
		if ((m_iWidth != firstWidth || m_iHeight != firstHeight) && Place(rectangle))
			return true;
	}
}

void CTaTextureBankList::Clear()
{
	for (CTaTextureBank* bank : m_banks)
		delete bank;
	m_banks = CTaArray<CTaTextureBank*>();
}

CTaTextureBank& CTaTextureBankList::Create()
{
	int32_t number = 1;
	char name[64];
	while (true)
	{
		std::snprintf(name, sizeof(name), "%s%03d", "TEXTUREBANK_AUTO_", number);
		bool used = false;
		for (const CTaTextureBank* bank : m_banks)
			used = used || bank->GetIdentifier().GetCrc64() == CTaIdentifier(name).GetCrc64();
		if (!used)
			break;
		++number;
	}
	CTaTextureBank* bank = new CTaTextureBank(m_banks.GetCount(), CTaIdentifier(name));
	m_banks.Add(bank);
	return *bank;
}

CTaTextureBankList& TaGetTextureBankList()
{
	static CTaTextureBankList s_banks;
	return s_banks;
}

void TaPackSprites(CTaArray<STaPackedSprite>& sprites, CTaTextureBankList& banks, int32_t maxWidth, int32_t maxHeight)
{
	std::vector<int32_t> order(static_cast<size_t>(sprites.GetCount()));
	std::iota(order.begin(), order.end(), 0);
	std::stable_sort(order.begin(), order.end(), [&sprites](int32_t a, int32_t b) {
		return sprites[a].Rectangle.GetArea() > sprites[b].Rectangle.GetArea();
	});

	banks.Clear();
	banks.Create();
	for (const int32_t index : order)
	{
		STaPackedSprite& sprite = sprites[index];
		bool placed = false;
		for (int32_t b = 0; b < banks.GetCount() && !placed; ++b)
		{
			CTaRectangle2i rectangle = sprite.Rectangle;
			if (banks[b].Add(rectangle, maxWidth, maxHeight))
			{
				sprite.Rectangle = rectangle;
				sprite.Bank = b;
				placed = true;
			}
		}
		if (placed)
			continue;
		CTaTextureBank& fresh = banks.Create();
		CTaRectangle2i rectangle = sprite.Rectangle;
		if (fresh.Add(rectangle, maxWidth, maxHeight))
		{
			sprite.Rectangle = rectangle;
			sprite.Bank = fresh.GetIndex();
			continue;
		}
		std::printf("ERROR: Texture (%d, %d) is too big to fit in any bank (%d, %d) !", sprite.Rectangle.GetWidth(),
		            sprite.Rectangle.GetHeight(), maxWidth, maxHeight);
		sprite.Bank = 0;
		sprite.Rectangle.SetPosition(CTaVector2i(0, 0));
	}
}
