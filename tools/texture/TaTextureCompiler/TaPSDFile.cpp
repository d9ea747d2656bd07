#include "TaPSDFile.h"

#include "files/TaFilePath.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "files/TaTgaImage.h"
#include "platform/os/TaOsFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// Appends one code point as UTF-8. What an XML attribute cannot hold (a
// control character other than tab, line feed and carriage return, a lone
// surrogate, U+FFFE, U+FFFF, anything past U+10FFFF) becomes U+FFFD, so that
// the layer list stays well-formed whatever a name holds.
void TaPSDAppendUtf8(std::string& out, uint32_t code)
{
	if ((code < 0x20 && code != '\t' && code != '\n' && code != '\r') || (code >= 0xD800 && code <= 0xDFFF) ||
	    code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF)
		code = 0xFFFD;
	if (code < 0x80)
		out += static_cast<char>(code);
	else if (code < 0x800)
	{
		out += static_cast<char>(0xC0 | (code >> 6));
		out += static_cast<char>(0x80 | (code & 0x3F));
	}
	else if (code < 0x10000)
	{
		out += static_cast<char>(0xE0 | (code >> 12));
		out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (code & 0x3F));
	}
	else
	{
		out += static_cast<char>(0xF0 | (code >> 18));
		out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
		out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (code & 0x3F));
	}
}

// The Unicode name of a layer: count big-endian UTF-16 units, a surrogate
// pair joined into one character; at most CTaPSDFile::MAX_NAME characters
// are kept.
std::string TaPSDNameFromUtf16(const uint8_t* units, size_t count)
{
	std::string name;
	size_t characters = 0;
	for (size_t i = 0; i < count && characters < CTaPSDFile::MAX_NAME; ++i, ++characters)
	{
		uint32_t code = static_cast<uint32_t>(units[i * 2]) << 8 | units[i * 2 + 1];
		if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count)
		{
			const uint32_t low = static_cast<uint32_t>(units[i * 2 + 2]) << 8 | units[i * 2 + 3];
			if (low >= 0xDC00 && low <= 0xDFFF)
			{
				code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
				++i;
			}
		}
		TaPSDAppendUtf8(name, code);
	}
	return name;
}

// The length of the UTF-8 sequence at text, or 0 when none starts there
// (shortest forms, no surrogates, at most U+10FFFF).
size_t TaPSDUtf8Length(const uint8_t* text, size_t size, uint32_t& code)
{
	const uint8_t lead = text[0];
	size_t length = 0;
	if (lead < 0x80)
	{
		code = lead;
		return 1;
	}
	if (lead >= 0xC2 && lead <= 0xDF)
		length = 2;
	else if (lead >= 0xE0 && lead <= 0xEF)
		length = 3;
	else if (lead >= 0xF0 && lead <= 0xF4)
		length = 4;
	else
		return 0;
	if (size < length)
		return 0;
	code = lead & (0x7F >> length);
	for (size_t k = 1; k < length; ++k)
	{
		if ((text[k] & 0xC0) != 0x80)
			return 0;
		code = code << 6 | (text[k] & 0x3F);
	}
	if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
	    (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
		return 0;
	return length;
}

// The 8-bit (Pascal) name of a layer, used when no Unicode name follows:
// kept as UTF-8 when its bytes are UTF-8, else read as Latin-1, one
// character per byte; at most CTaPSDFile::MAX_NAME characters are kept.
std::string TaPSDNameFromBytes(const uint8_t* bytes, size_t size)
{
	bool utf8 = true;
	uint32_t code = 0;
	for (size_t i = 0; i < size && utf8;)
	{
		const size_t length = TaPSDUtf8Length(bytes + i, size - i, code);
		utf8 = length != 0;
		i += length;
	}
	std::string name;
	size_t characters = 0;
	for (size_t i = 0; i < size && characters < CTaPSDFile::MAX_NAME; ++characters)
	{
		const size_t length = utf8 ? TaPSDUtf8Length(bytes + i, size - i, code) : 1;
		if (!utf8)
			code = bytes[i];
		TaPSDAppendUtf8(name, code);
		i += length;
	}
	return name;
}

// Big-endian reads inside [0, Size) of the held bytes; a read past the end
// marks the reader as failed and gives 0.
struct STaPSDReader
{
	const uint8_t* Data = nullptr;
	size_t Size = 0;
	size_t At = 0;
	bool Failed = false;

	size_t Left() const { return At <= Size ? Size - At : 0; }
	bool Has(uint64_t n) const { return !Failed && n <= Left(); }
	bool Fail()
	{
		Failed = true;
		return false;
	}
	bool Skip(uint64_t n)
	{
		if (!Has(n))
			return Fail();
		At += static_cast<size_t>(n);
		return true;
	}
	uint8_t U8()
	{
		if (!Has(1))
			return static_cast<uint8_t>(Fail());
		return Data[At++];
	}
	uint16_t U16()
	{
		if (!Has(2))
			return static_cast<uint16_t>(Fail());
		const uint16_t value = static_cast<uint16_t>((Data[At] << 8) | Data[At + 1]);
		At += 2;
		return value;
	}
	uint32_t U32()
	{
		if (!Has(4))
			return static_cast<uint32_t>(Fail());
		const uint32_t value = (static_cast<uint32_t>(Data[At]) << 24) | (static_cast<uint32_t>(Data[At + 1]) << 16) |
		                       (static_cast<uint32_t>(Data[At + 2]) << 8) | Data[At + 3];
		At += 4;
		return value;
	}
	int16_t S16() { return static_cast<int16_t>(U16()); }
	int32_t S32() { return static_cast<int32_t>(U32()); }
	bool Tag(const char* four)
	{
		if (!Has(4))
			return Fail();
		const bool same = std::memcmp(Data + At, four, 4) == 0;
		At += 4;
		return same;
	}
};

constexpr uint16_t TA_PSD_RAW = 0;
constexpr uint16_t TA_PSD_PACKBITS = 1;
constexpr size_t TA_PSD_MASK_RECORD = 20; // rectangle, default colour, flags, padding
// PackBits stores at most 128 values in 2 bytes: no plane holds more than 64
// values per byte of its data.
constexpr uint64_t TA_PSD_MAX_VALUES_PER_BYTE = 64;

// Decodes one plane of count values from [data, data + size): raw takes count
// bytes, PackBits runs until the plane is full (values beyond it are dropped).
// consumed gets the bytes used. False when the data ends before the plane is
// full or the compression is neither.
bool TaPSDDecodePlane(const uint8_t* data, size_t size, uint16_t compression, size_t count, std::vector<uint8_t>& plane,
                      size_t& consumed)
{
	plane.assign(count, 0);
	consumed = 0;
	if (compression == TA_PSD_RAW)
	{
		if (size < count)
			return false;
		if (count > 0)
			std::memcpy(plane.data(), data, count);
		consumed = count;
		return true;
	}
	if (compression != TA_PSD_PACKBITS)
		return false;
	size_t at = 0;
	size_t filled = 0;
	while (filled < count)
	{
		if (at >= size)
			return false;
		const int8_t n = static_cast<int8_t>(data[at++]);
		if (n == -128)
			continue;
		if (n < 0)
		{
			if (at >= size)
				return false;
			const uint8_t value = data[at++];
			const size_t run = static_cast<size_t>(1 - n);
			const size_t used = run < count - filled ? run : count - filled;
			std::memset(plane.data() + filled, value, used);
			filled += used;
		}
		else
		{
			const size_t run = static_cast<size_t>(n) + 1;
			if (size - at < run)
				return false;
			const size_t used = run < count - filled ? run : count - filled;
			std::memcpy(plane.data() + filled, data + at, used);
			filled += used;
			at += run;
		}
	}
	consumed = at;
	return true;
}

// The document header up to the layer and mask section; false when it is no
// RGB document of version 1 with 8 bits per channel and at least three channels.
bool TaPSDReadHeader(STaPSDReader& reader, uint16_t& channels, int32_t& width, int32_t& height, uint16_t& depth)
{
	if (!reader.Tag("8BPS") || reader.U16() != 1 || !reader.Skip(6))
		return false;
	channels = reader.U16();
	const uint32_t rows = reader.U32();
	const uint32_t columns = reader.U32();
	depth = reader.U16();
	const uint16_t mode = reader.U16();
	if (reader.Failed || mode != 3 || depth != 8 || channels < 3 || rows > 0x7FFFFFFFu || columns > 0x7FFFFFFFu)
		return false;
	width = static_cast<int32_t>(columns);
	height = static_cast<int32_t>(rows);
	// Colour-mode data and image resources.
	for (int i = 0; i < 2; ++i)
	{
		const uint32_t length = reader.U32();
		if (!reader.Skip(length))
			return false;
	}
	return !reader.Failed;
}

// The merged picture at the reader's position (the image data section) into
// RGBA pixels (alpha 255 unless a fourth plane is decoded). alphaDecoded tells
// whether it was.
bool TaPSDReadMerged(STaPSDReader& reader, uint16_t channels, int32_t width, int32_t height,
                     std::vector<uint8_t>& pixels, bool& alphaDecoded)
{
	alphaDecoded = false;
	const uint16_t compression = reader.U16();
	if (reader.Failed || (compression != TA_PSD_RAW && compression != TA_PSD_PACKBITS))
		return false;
	const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
	if (count > CTaTgaImage::MAX_PIXELS)
		return false;
	if (compression == TA_PSD_RAW && count * 3 > reader.Left())
		return false;
	if (compression == TA_PSD_PACKBITS)
	{
		// One byte count per row of every channel comes first.
		if (!reader.Skip(static_cast<uint64_t>(height) * channels * 2) ||
		    count > TA_PSD_MAX_VALUES_PER_BYTE * reader.Left())
			return false;
	}
	pixels.assign(static_cast<size_t>(count) * 4, 0xFF);
	const int planes = compression == TA_PSD_PACKBITS && channels == 4 ? 4 : 3;
	std::vector<uint8_t> plane;
	for (int c = 0; c < planes; ++c)
	{
		size_t consumed = 0;
		if (!TaPSDDecodePlane(reader.Data + reader.At, reader.Left(), compression, static_cast<size_t>(count), plane,
		                      consumed))
			return false;
		reader.At += consumed;
		for (size_t i = 0; i < plane.size(); ++i)
			pixels[i * 4 + static_cast<size_t>(c)] = plane[i];
	}
	alphaDecoded = planes == 4;
	return true;
}

// One layer record at the reader's position.
bool TaPSDReadLayerRecord(STaPSDReader& reader, STaPSDLayer& layer)
{
	layer.Top = reader.S32();
	layer.Left = reader.S32();
	layer.Bottom = reader.S32();
	layer.Right = reader.S32();
	const uint16_t channelCount = reader.U16();
	if (!reader.Has(static_cast<uint64_t>(channelCount) * 6))
		return false;
	layer.Channels.resize(channelCount);
	for (STaPSDChannel& channel : layer.Channels)
	{
		channel.Id = reader.S16();
		channel.Length = reader.U32();
	}
	reader.Skip(4); // blend-mode signature
	layer.BlendModeKey = reader.U32();
	layer.Opacity = reader.U8();
	layer.Clipping = reader.U8();
	layer.Flags = reader.U8();
	reader.U8(); // filler
	const uint32_t extraLength = reader.U32();
	if (reader.Failed || !reader.Has(extraLength))
		return false;
	// Width and height must be sizes: not negative, and within 32 bits.
	const int64_t width = static_cast<int64_t>(layer.Right) - layer.Left;
	const int64_t height = static_cast<int64_t>(layer.Bottom) - layer.Top;
	if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX)
		return false;
	const size_t extraEnd = reader.At + extraLength;
	if (extraLength == 0)
		return true;

	// The extra data is read inside its own length only.
	STaPSDReader extra = reader;
	extra.Size = extraEnd;
	const uint32_t maskSize = extra.U32();
	if (maskSize != 0)
	{
		const size_t maskStart = extra.At;
		if (maskSize < TA_PSD_MASK_RECORD || !extra.Has(maskSize))
			return false;
		layer.HasMask = true;
		layer.Mask.Top = extra.S32();
		layer.Mask.Left = extra.S32();
		layer.Mask.Bottom = extra.S32();
		layer.Mask.Right = extra.S32();
		layer.Mask.DefaultColor = extra.U8();
		layer.Mask.Flags = extra.U8();
		layer.Mask.Padding = extra.U16();
		// Larger mask records carry the real-mask fields, which are not used.
		extra.At = maskStart + maskSize;
	}
	const uint32_t blendingRanges = extra.U32();
	extra.Skip(blendingRanges);
	const uint8_t nameLength = extra.U8();
	if (!extra.Has(nameLength))
		return false;
	if (nameLength == 0)
		layer.Name = "BackGround";
	else
		layer.Name = TaPSDNameFromBytes(extra.Data + extra.At, nameLength);
	extra.At += nameLength;
	// The Pascal string is padded to a multiple of 4 bytes, its length byte included.
	const size_t padding = (4 - (1u + nameLength) % 4) % 4;
	extra.Skip(padding);
	if (extra.Failed)
		return false;

	// The first additional-information block, when one is there.
	if (extra.Has(8) && extra.Tag("8BIM") && extra.Tag("luni"))
	{
		extra.U32(); // the block's length
		const uint32_t count = extra.U32();
		if (extra.Failed || !extra.Has(static_cast<uint64_t>(count) * 2))
			return false;
		if (count != 0)
			layer.Name = TaPSDNameFromUtf16(extra.Data + extra.At, count);
	}
	reader.At = extraEnd;
	return true;
}

// The image data of one layer's channels at the reader's position, placed by
// channel identifier.
bool TaPSDReadLayerChannels(STaPSDReader& reader, STaPSDLayer& layer)
{
	const size_t width = static_cast<size_t>(layer.GetWidth());
	const size_t height = static_cast<size_t>(layer.GetHeight());
	const size_t count = width * height;
	const int64_t maskWidth = static_cast<int64_t>(layer.Mask.Right) - layer.Mask.Left;
	const int64_t maskHeight = static_cast<int64_t>(layer.Mask.Bottom) - layer.Mask.Top;
	const bool maskPlane = layer.HasMask && maskWidth > 0 && maskHeight > 0;
	std::vector<uint8_t> mask;
	std::vector<uint8_t> plane;
	layer.Pixels.assign(count * 4, 0xFF);
	for (const STaPSDChannel& channel : layer.Channels)
	{
		const size_t start = reader.At;
		if (!reader.Has(channel.Length))
			return false;
		if (channel.Length == 0)
			continue;
		const uint16_t compression = reader.U16();
		if (reader.Failed || (compression != TA_PSD_RAW && compression != TA_PSD_PACKBITS))
			return false;
		const bool pixelPlane = channel.Id >= -1 && channel.Id <= 2;
		const bool isMask = channel.Id == -2 && maskPlane;
		if (pixelPlane || isMask)
		{
			const uint64_t rows = isMask ? static_cast<uint64_t>(maskHeight) : height;
			const uint64_t values = isMask ? static_cast<uint64_t>(maskWidth) * static_cast<uint64_t>(maskHeight) : count;
			const size_t end = start + channel.Length;
			if (compression == TA_PSD_PACKBITS && !reader.Skip(rows * 2))
				return false;
			if (reader.At > end || values > TA_PSD_MAX_VALUES_PER_BYTE * channel.Length ||
			    values > CTaTgaImage::MAX_PIXELS)
				return false;
			size_t consumed = 0;
			if (!TaPSDDecodePlane(reader.Data + reader.At, end - reader.At, compression, static_cast<size_t>(values),
			                      isMask ? mask : plane, consumed))
				return false;
			if (pixelPlane)
			{
				const size_t offset = channel.Id == -1 ? 3 : static_cast<size_t>(channel.Id);
				for (size_t i = 0; i < count; ++i)
				{
					const uint8_t value = plane[i];
					layer.Pixels[i * 4 + offset] =
					    channel.Id == -1 ? static_cast<uint8_t>(value * layer.Opacity / 255) : value;
				}
			}
		}
		reader.At = start + channel.Length;
	}
	if (!mask.empty())
	{
		// Over the overlap of the mask and layer rectangles.
		const int64_t left = layer.Left > layer.Mask.Left ? layer.Left : layer.Mask.Left;
		const int64_t right = layer.Right < layer.Mask.Right ? layer.Right : layer.Mask.Right;
		const int64_t top = layer.Top > layer.Mask.Top ? layer.Top : layer.Mask.Top;
		const int64_t bottom = layer.Bottom < layer.Mask.Bottom ? layer.Bottom : layer.Mask.Bottom;
		for (int64_t y = top; y < bottom; ++y)
		{
			for (int64_t x = left; x < right; ++x)
			{
				const size_t pixel = static_cast<size_t>((y - layer.Top) * layer.GetWidth() + (x - layer.Left));
				const size_t sample = static_cast<size_t>((y - layer.Mask.Top) * maskWidth + (x - layer.Mask.Left));
				uint8_t& alpha = layer.Pixels[pixel * 4 + 3];
				const uint8_t value = mask[sample];
				alpha = static_cast<uint8_t>(alpha * value / 255);
			}
		}
	}
	return true;
}

} // namespace

bool CTaPSDFile::Parse(const uint8_t* data, size_t size)
{
	m_layers.clear();
	m_channelCount = 0;
	m_width = m_height = 0;
	m_depth = 0;
	STaPSDReader reader;
	reader.Data = data;
	reader.Size = data != nullptr ? size : 0;
	if (!TaPSDReadHeader(reader, m_channelCount, m_width, m_height, m_depth))
		return false;

	const uint32_t sectionLength = reader.U32();
	const size_t sectionStart = reader.At;
	if (reader.Failed || !reader.Has(sectionLength))
		return false;
	const uint32_t layerInfoLength = sectionLength != 0 ? reader.U32() : 0;
	if (layerInfoLength != 0)
	{
		if (!reader.Has(layerInfoLength))
			return false;
		const int16_t stored = reader.S16();
		const int32_t layerCount = stored < 0 ? -static_cast<int32_t>(stored) : stored;
		for (int32_t i = 0; i < layerCount; ++i)
		{
			STaPSDLayer layer;
			if (!TaPSDReadLayerRecord(reader, layer))
				return false;
			m_layers.push_back(std::move(layer));
		}
		// What the records announce must be held before any pixel buffer is made.
		uint64_t announced = 0;
		for (const STaPSDLayer& layer : m_layers)
		{
			uint64_t layerBytes = 0;
			for (const STaPSDChannel& channel : layer.Channels)
				layerBytes += channel.Length;
			const uint64_t pixels = static_cast<uint64_t>(layer.GetWidth()) * static_cast<uint64_t>(layer.GetHeight());
			if (pixels > CTaTgaImage::MAX_PIXELS || pixels > TA_PSD_MAX_VALUES_PER_BYTE * layerBytes)
				return false;
			announced += layerBytes;
		}
		if (announced > reader.Left())
			return false;
		for (STaPSDLayer& layer : m_layers)
		{
			if (!TaPSDReadLayerChannels(reader, layer))
				return false;
		}
		return true;
	}

	// No layer information: the merged picture is the one layer.
	reader.At = sectionStart;
	if (!reader.Skip(sectionLength))
		return false;
	STaPSDLayer layer;
	layer.Name = "BackGround";
	layer.Right = m_width;
	layer.Bottom = m_height;
	layer.Opacity = 255;
	layer.Channels.resize(m_channelCount);
	bool alphaDecoded = false;
	if (!TaPSDReadMerged(reader, m_channelCount, m_width, m_height, layer.Pixels, alphaDecoded))
		return false;
	m_layers.push_back(std::move(layer));
	return true;
}

bool CTaPSDFile::Load(const char* path)
{
	TTaString<char> directory;
	TTaString<char> name;
	TTaString<char> extension;
	CTaFilePath(path, false).extractPath(directory, name, extension);
	m_name = name.GetText();
	if (m_name.size() > MAX_NAME)
		m_name.resize(MAX_NAME);
	std::vector<uint8_t> bytes;
	if (!TaReadWholeFile(path, bytes))
		return false;
	return Parse(bytes.data(), bytes.size());
}

bool CTaPSDFile::DecodeMergedImage(const uint8_t* data, size_t size, STaTextureImage& image)
{
	image = STaTextureImage();
	STaPSDReader reader;
	reader.Data = data;
	reader.Size = data != nullptr ? size : 0;
	uint16_t channels = 0;
	int32_t width = 0;
	int32_t height = 0;
	uint16_t depth = 0;
	if (!TaPSDReadHeader(reader, channels, width, height, depth))
		return false;
	const uint32_t sectionLength = reader.U32();
	if (!reader.Skip(sectionLength) || width == 0 || height == 0)
		return false;
	std::vector<uint8_t> rgba;
	bool alphaDecoded = false;
	if (!TaPSDReadMerged(reader, channels, width, height, rgba, alphaDecoded))
		return false;
	for (size_t i = 0; i + 3 < rgba.size(); i += 4)
		std::swap(rgba[i], rgba[i + 2]); // red, green, blue, alpha -> blue, green, red, alpha
	image.Width = static_cast<uint32_t>(width);
	image.Height = static_cast<uint32_t>(height);
	image.HasAlpha = alphaDecoded;
	image.Pixels.swap(rgba);
	return true;
}

std::string TaPSDLayerListText(const CTaPSDFile& document, const std::vector<std::string>& outputPaths)
{
	std::string text = "<layers>\n";
	for (int32_t i = 0; i < document.GetLayerCount(); ++i)
	{
		const STaPSDLayer& layer = document.GetLayer(i);
		if (layer.Left == 0 && layer.Top == 0 && layer.Right == 0 && layer.Bottom == 0)
			continue;
		TTaString<char> directory;
		TTaString<char> name;
		TTaString<char> extension;
		CTaFilePath(i < static_cast<int32_t>(outputPaths.size()) ? outputPaths[i].c_str() : "", false)
		    .extractPath(directory, name, extension);
		char position[64];
		std::snprintf(position, sizeof(position), "x=\"%d\" y=\"%d\" ", layer.Left, layer.Top);
		text += "\t<layer ";
		text += "name=\"";
		CTaScriptTreeSerializerXML::AppendEscapedAttribute(text, layer.Name.c_str());
		text += "\" ";
		text += position;
		text += std::string("texture=\"") + name.GetText() + ".tga\" ";
		text += "/>\n";
	}
	text += "</layers>\n";
	return text;
}

int TaWritePSDLayerList(const CTaPSDFile& document, const std::vector<std::string>& outputPaths, const char* listPath)
{
	const std::string text = TaPSDLayerListText(document, outputPaths);
	STaOsFile* file = TaOsFileOpen(listPath, e_os_file_write);
	if (file == nullptr)
		return 1;
	if (TaOsFileWrite(file, text.data(), text.size()) != text.size())
	{
		TaOsFileDiscard(file);
		return 1;
	}
	return TaOsFileClose(file) ? 0 : 1;
}
