#include "TaTextureFileWriters.h"

#include "platform/os/TaOsFile.h"

#include <cstdio>

namespace
{

const uint8_t TA_KTX_IDENTIFIER[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

constexpr uint32_t TA_GL_UNSIGNED_BYTE = 0x1401;
constexpr uint32_t TA_GL_RGBA = 0x1908;
constexpr uint32_t TA_GL_RGBA8 = 0x8058;
constexpr uint32_t TA_GL_COMPRESSED_RGB_S3TC_DXT1 = 0x83F0;
constexpr uint32_t TA_GL_COMPRESSED_RGBA_S3TC_DXT1 = 0x83F1;
constexpr uint32_t TA_GL_COMPRESSED_RGBA_S3TC_DXT3 = 0x83F2;
constexpr uint32_t TA_GL_COMPRESSED_RGBA_S3TC_DXT5 = 0x83F3;
constexpr uint32_t TA_GL_COMPRESSED_RED_RGTC1 = 0x8DBB;
constexpr uint32_t TA_GL_COMPRESSED_RG_RGTC2 = 0x8DBD;

void TaAppendU32(std::vector<uint8_t>& out, uint32_t value)
{
	out.push_back(static_cast<uint8_t>(value));
	out.push_back(static_cast<uint8_t>(value >> 8));
	out.push_back(static_cast<uint8_t>(value >> 16));
	out.push_back(static_cast<uint8_t>(value >> 24));
}

void TaAppendLevel(std::vector<uint8_t>& out, const STaTextureLevel& level)
{
	out.insert(out.end(), level.Data.begin(), level.Data.end());
}

} // namespace

bool TaWriteOutputBytes(const std::vector<uint8_t>& bytes, const char* path)
{
	STaOsFile* file = TaOsFileOpen(path, e_os_file_write);
	if (file == nullptr)
	{
		std::fprintf(stderr, "The file '%s' can't be opened for writing.\n", TaOsToSystemPath(path).c_str());
		return false;
	}
	bool written = TaOsFileWrite(file, bytes.data(), bytes.size()) == bytes.size();
	if (written)
		written = TaOsFileClose(file);
	else
		TaOsFileDiscard(file);
	if (!written)
		std::fprintf(stderr, "Could not write to file '%s'.\n", TaOsToSystemPath(path).c_str());
	return written;
}

uint32_t TaKTXInternalFormat(int32_t format)
{
	switch (format)
	{
	case e_texture_format_rgba:
		return TA_GL_RGBA8;
	case e_texture_format_dxt1:
		return TA_GL_COMPRESSED_RGB_S3TC_DXT1;
	case e_texture_format_dxt1a:
		return TA_GL_COMPRESSED_RGBA_S3TC_DXT1;
	case e_texture_format_dxt3:
		return TA_GL_COMPRESSED_RGBA_S3TC_DXT3;
	case e_texture_format_dxt5:
	case e_texture_format_dxt5n:
		return TA_GL_COMPRESSED_RGBA_S3TC_DXT5;
	case e_texture_format_bc4:
		return TA_GL_COMPRESSED_RED_RGTC1;
	case e_texture_format_bc5:
		return TA_GL_COMPRESSED_RG_RGTC2;
	default:
		return 0;
	}
}

std::vector<uint8_t> TaBuildDDSImage(const CTaTextureOutputHandler& handler)
{
	std::vector<uint8_t> out(handler.GetHeader(), handler.GetHeader() + TA_DDS_HEADER_SIZE);
	const int32_t count = handler.GetLevelCount();
	for (int32_t i = 0; i < count && i < TA_TEXTURE_MAX_LEVELS; ++i)
		TaAppendLevel(out, handler.GetLevel(i));
	return out;
}

std::vector<uint8_t> TaBuildKTXImage(const CTaTextureOutputHandler& handler)
{
	const int32_t format = handler.GetFormat();
	const bool uncompressed = format == e_texture_format_rgba;
	const int32_t count = handler.GetLevelCount() < TA_TEXTURE_MAX_LEVELS ? handler.GetLevelCount()
	                                                                      : TA_TEXTURE_MAX_LEVELS;
	const STaTextureLevel& top = handler.GetLevel(0);
	std::vector<uint8_t> out(TA_KTX_IDENTIFIER, TA_KTX_IDENTIFIER + sizeof(TA_KTX_IDENTIFIER));
	TaAppendU32(out, 0x04030201u);
	TaAppendU32(out, uncompressed ? TA_GL_UNSIGNED_BYTE : 0);
	TaAppendU32(out, 1);
	TaAppendU32(out, uncompressed ? TA_GL_RGBA : 0);
	TaAppendU32(out, TaKTXInternalFormat(format));
	TaAppendU32(out, TA_GL_RGBA);
	TaAppendU32(out, static_cast<uint32_t>(top.Width));
	TaAppendU32(out, static_cast<uint32_t>(top.Height));
	TaAppendU32(out, 0);
	TaAppendU32(out, 0);
	TaAppendU32(out, 1);
	TaAppendU32(out, static_cast<uint32_t>(count));
	TaAppendU32(out, 0);
	for (int32_t i = 0; i < count; ++i)
	{
		const STaTextureLevel& level = handler.GetLevel(i);
		TaAppendU32(out, static_cast<uint32_t>(level.Size));
		TaAppendLevel(out, level);
	}
	return out;
}

bool TaWriteDDSFile(const CTaTextureOutputHandler& handler, const char* path)
{
	return TaWriteOutputBytes(TaBuildDDSImage(handler), path);
}

bool TaWriteKTXFile(const CTaTextureOutputHandler& handler, const char* path)
{
	return TaWriteOutputBytes(TaBuildKTXImage(handler), path);
}
