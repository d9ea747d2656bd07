#include "TaTextureOutputHandler.h"

#include <cstring>

CTaTextureOutputHandler::CTaTextureOutputHandler(int32_t format) : m_format(format)
{
}

CTaTextureOutputHandler::~CTaTextureOutputHandler() = default;

void CTaTextureOutputHandler::beginImage(int size, int width, int height, int depth, int face, int miplevel)
{
	if (miplevel < 0 || miplevel >= TA_TEXTURE_MAX_LEVELS || size < 0 || width < 0 || height < 0 || face != 0)
	{
		m_failed = true;
		m_currentLevel = TA_TEXTURE_MAX_LEVELS;
		return;
	}
	STaTextureLevel& level = m_levels[miplevel];
	level.Size = size;
	level.Width = width;
	level.Height = height;
	// Block-compressed levels are stored in rows of 4 x 4 blocks.
	const int32_t rows = m_format != e_texture_format_rgba ? (height + 3) / 4 : height;
	level.Pitch = rows > 0 ? size / rows : 0;
	level.Data.assign(static_cast<size_t>(size), 0);
	level.Written = 0;
	level.Begun = true;
	m_currentLevel = miplevel;
}

bool CTaTextureOutputHandler::writeData(const void* data, int size)
{
	if (size < 0 || (size > 0 && data == nullptr))
	{
		m_failed = true;
		return false;
	}
	if (m_currentLevel == TA_TEXTURE_MAX_LEVELS)
	{
		if (m_headerReceived || size != TA_DDS_HEADER_SIZE)
		{
			m_failed = true;
			return false;
		}
		std::memcpy(m_header, data, TA_DDS_HEADER_SIZE);
		m_headerReceived = true;
		return true;
	}
	STaTextureLevel& level = m_levels[m_currentLevel];
	if (size > level.Size - level.Written)
	{
		m_failed = true;
		return false;
	}
	if (size > 0)
		std::memcpy(level.Data.data() + level.Written, data, static_cast<size_t>(size));
	level.Written += size;
	return true;
}

uint32_t CTaTextureOutputHandler::GetHeaderMipmapCount() const
{
	const uint8_t* p = m_header + TA_DDS_MIPMAP_COUNT_OFFSET;
	return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
	       (static_cast<uint32_t>(p[3]) << 24);
}

int32_t CTaTextureOutputHandler::GetLevelCount() const
{
	const uint32_t count = GetHeaderMipmapCount();
	if (count == 0)
		return 1;
	return count > static_cast<uint32_t>(TA_TEXTURE_MAX_LEVELS) ? TA_TEXTURE_MAX_LEVELS + 1
	                                                            : static_cast<int32_t>(count);
}

bool CTaTextureOutputHandler::IsComplete() const
{
	if (m_failed || !m_headerReceived)
		return false;
	const int32_t count = GetLevelCount();
	if (count > TA_TEXTURE_MAX_LEVELS)
		return false;
	for (int32_t i = 0; i < count; ++i)
	{
		if (!m_levels[i].Begun || m_levels[i].Written != m_levels[i].Size)
			return false;
	}
	return true;
}
