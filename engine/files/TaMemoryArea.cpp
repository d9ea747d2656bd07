#include "files/TaMemoryArea.h"

#include "core/TaSystem.h"
#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"

#include <cstring>
#include <utility>
#include <vector>

void CTaMemoryArea::SetAlign(uint32_t a)
{
	if (a == 0)
		a = 1;
	const int32_t length = m_aData.GetCount();
	const int32_t padded = static_cast<int32_t>(TaAlignValue(static_cast<uint32_t>(length), a));
	if (padded != length && m_aData.SetCount(padded))
		std::memset(m_aData.GetData() + length, TA_MEMORY_AREA_PADDING, static_cast<size_t>(padded - length));
	if (a > m_uAlign)
		m_uAlign = a;
}

uint32_t CTaMemoryArea::AddBlock(const void* data, int n, uint32_t a, uint32_t flags)
{
	SetAlign(a);
	const int32_t offset = m_aData.GetCount();
	if (n > 0 && m_aData.SetCount(offset + n))
	{
		uint8_t* block = m_aData.GetData() + offset;
		std::memcpy(block, data, static_cast<size_t>(n));
		if ((flags & e_flag_swap_32) != 0)
		{
			for (int i = 0; i + 4 <= n; i += 4)
			{
				std::swap(block[i], block[i + 3]);
				std::swap(block[i + 1], block[i + 2]);
			}
		}
		else if ((flags & e_flag_swap_16) != 0)
		{
			for (int i = 0; i + 2 <= n; i += 2)
				std::swap(block[i], block[i + 1]);
		}
	}
	SetAlign(a);
	return static_cast<uint32_t>(offset);
}

uint32_t CTaMemoryArea::AddBlock(const CTaMemoryArea& other, uint32_t flags)
{
	return AddBlock(other.GetData(), other.GetSize(), other.GetAlign(), flags);
}

bool CTaMemoryArea::WriteToFile(CTaFile& file) const
{
	const int size = GetSize();
	return size == 0 || file.Write(GetData(), size) == size;
}

bool CreateAssetFile(const CTaMemoryAreas& areas, const void* root, int rootSize, uint32_t rootAlign,
                     CTaMemoryArea& image, const void* const* relocations)
{
	std::vector<uint32_t> offsets;
	const uint8_t* rootStart = static_cast<const uint8_t*>(root);
	for (int i = 0; relocations != nullptr && relocations[i] != nullptr; ++i)
	{
		const uint8_t* place = static_cast<const uint8_t*>(relocations[i]);
		if (place < rootStart || place >= rootStart + rootSize)
			return false;
		offsets.push_back(static_cast<uint32_t>(place - rootStart));
	}

	const uint32_t header[9] = {
		TA_ASSET_FILE_MAGIC,
		static_cast<uint32_t>(rootSize),
		rootAlign,
		static_cast<uint32_t>(offsets.size() * 4),
		4,
		static_cast<uint32_t>(areas.GetMain().GetSize()),
		areas.GetMain().GetAlign(),
		static_cast<uint32_t>(areas.GetVideo().GetSize()),
		areas.GetVideo().GetAlign(),
	};
	// The words are native (little-endian) here; the swap flag makes them big-endian.
	image.AddBlock(header, sizeof(header), 4, CTaMemoryArea::e_flag_swap_32);
	image.AddBlock(root, rootSize, rootAlign, CTaMemoryArea::e_flag_swap_32);
	image.AddBlock(offsets.data(), static_cast<int>(offsets.size() * 4), 4, CTaMemoryArea::e_flag_swap_32);
	image.AddBlock(areas.GetMain(), 0);
	image.AddBlock(areas.GetVideo(), 0);
	return true;
}

bool WriteAssetFile(const TTaString<char>& path, const CTaMemoryAreas& areas, const void* root, int rootSize,
                    uint32_t rootAlign, const void* const* relocations)
{
	CTaMemoryArea image;
	if (!CreateAssetFile(areas, root, rootSize, rootAlign, image, relocations))
		return false;
	// The image is laid out byte by byte already: the process-wide swap flag must
	// not reverse it a second time.
	const bool swap = CTaFileSystemUnCached::GetSwapDWORDOnWrite();
	CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);
	bool ok = false;
	CTaFile file;
	if (file.Open(path, e_file_system_open_mode_write_binary, false) == e_file_system_error_none)
	{
		if (image.WriteToFile(file))
			ok = file.Close() == e_file_system_error_none;
		else
			file.Discard();
	}
	CTaFileSystemUnCached::SetSwapDWORDOnWrite(swap);
	return ok;
}
