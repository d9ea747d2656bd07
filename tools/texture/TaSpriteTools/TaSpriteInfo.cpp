#include "TaSpriteTools/TaSpriteInfo.h"

#include <cstring>

namespace
{

void TaSpriteInfoPutU32(std::vector<uint8_t>& out, uint32_t value)
{
	for (int shift = 0; shift < 32; shift += 8)
		out.push_back(static_cast<uint8_t>(value >> shift));
}

void TaSpriteInfoPutF32(std::vector<uint8_t>& out, float value)
{
	uint32_t bits = 0;
	std::memcpy(&bits, &value, sizeof(bits));
	TaSpriteInfoPutU32(out, bits);
}

} // namespace

bool TaSpriteInfoFill(STaSpriteInfo& record, const char* name, int32_t bank, const CTaRectangle2i& rectangle,
                      int32_t bankWidth, int32_t bankHeight)
{
	const size_t length = std::strlen(name);
	if (length >= static_cast<size_t>(TA_SPRITE_INFO_NAME_SIZE))
		return false;
	record = STaSpriteInfo();
	std::memcpy(record.Name, name, length);
	const float x = static_cast<float>(rectangle.GetPosition().x);
	const float y = static_cast<float>(rectangle.GetPosition().y);
	const float width = static_cast<float>(rectangle.GetWidth());
	const float height = static_cast<float>(rectangle.GetHeight());
	const float bankW = static_cast<float>(bankWidth);
	const float bankH = static_cast<float>(bankHeight);
	record.Bank = bank;
	record.Width = width;
	record.Height = height;
	record.Left = x / bankW;
	record.Top = y / bankH;
	record.Right = (x + width) / bankW;
	record.Bottom = (y + height) / bankH;
	return true;
}

void TaSpriteInfoSerialize(int32_t bankCount, const CTaArray<STaSpriteInfo>& records, std::vector<uint8_t>& out)
{
	out.clear();
	out.reserve(4 + static_cast<size_t>(records.GetCount()) * TA_SPRITE_INFO_RECORD_SIZE);
	TaSpriteInfoPutU32(out, static_cast<uint32_t>(bankCount));
	for (const STaSpriteInfo& record : records)
	{
		out.insert(out.end(), record.Name, record.Name + TA_SPRITE_INFO_NAME_SIZE);
		TaSpriteInfoPutU32(out, static_cast<uint32_t>(record.Bank));
		TaSpriteInfoPutF32(out, record.Width);
		TaSpriteInfoPutF32(out, record.Height);
		TaSpriteInfoPutF32(out, record.Left);
		TaSpriteInfoPutF32(out, record.Top);
		TaSpriteInfoPutF32(out, record.Right);
		TaSpriteInfoPutF32(out, record.Bottom);
	}
}
