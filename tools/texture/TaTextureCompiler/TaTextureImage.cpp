#include "TaTextureImage.h"

#include "TaPSDFile.h"

#include "core/TaStringPrimitives.h"
#include "files/TaTgaImage.h"
#include "platform/os/TaOsFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <png.h>

// libpng and libjpeg report errors by longjmp. Each decoder below therefore
// runs its library calls in one function that holds no object with a
// destructor; everything that must outlive a jump sits in a plain record of
// the caller, which releases it on every path.

namespace
{

// ---- PNG --------------------------------------------------------------------

struct STaPngDecode
{
	png_structp Png = nullptr;
	png_infop Info = nullptr;
	const uint8_t* Data = nullptr;
	size_t Size = 0;
	size_t At = 0;
	uint8_t* Pixels = nullptr;
	png_bytep* Rows = nullptr;
	uint32_t Width = 0;
	uint32_t Height = 0;
	bool HasAlpha = false;
};

void TaPngRead(png_structp png, png_bytep out, png_size_t n)
{
	STaPngDecode* decode = static_cast<STaPngDecode*>(png_get_io_ptr(png));
	if (decode->Size - decode->At < n)
		png_error(png, "truncated");
	std::memcpy(out, decode->Data + decode->At, n);
	decode->At += n;
}

void TaPngError(png_structp png, png_const_charp)
{
	png_longjmp(png, 1);
}

void TaPngWarning(png_structp, png_const_charp)
{
}

// Deflate never packs more than 1032 bytes into one: a file that announces more
// filtered image bytes than that allows is lying about its size.
constexpr uint64_t TA_DEFLATE_MAX_RATIO = 1032;

bool TaPngDecodeSteps(STaPngDecode& d)
{
	if (setjmp(png_jmpbuf(d.Png)))
		return false;
	png_set_read_fn(d.Png, &d, &TaPngRead);
	png_read_info(d.Png, d.Info);

	png_uint_32 width = 0;
	png_uint_32 height = 0;
	int depth = 0;
	int colorType = 0;
	int interlace = 0;
	png_get_IHDR(d.Png, d.Info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
	const uint64_t pixels = static_cast<uint64_t>(width) * height;
	if (pixels == 0 || pixels > CTaTgaImage::MAX_PIXELS)
		return false;
	const uint64_t filtered = static_cast<uint64_t>(height) * (png_get_rowbytes(d.Png, d.Info) + 1);
	if (filtered > TA_DEFLATE_MAX_RATIO * (d.Size + 1))
		return false;

	const bool transparency = png_get_valid(d.Png, d.Info, PNG_INFO_tRNS) != 0;
	d.HasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
	if (colorType == PNG_COLOR_TYPE_PALETTE)
		png_set_palette_to_rgb(d.Png);
	if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
		png_set_expand_gray_1_2_4_to_8(d.Png);
	if (transparency)
		png_set_tRNS_to_alpha(d.Png);
	if (depth == 16)
		png_set_scale_16(d.Png); // rounds to the nearest 8-bit value
	if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
		png_set_gray_to_rgb(d.Png);
	if (!d.HasAlpha)
		png_set_add_alpha(d.Png, 0xFF, PNG_FILLER_AFTER);
	png_set_bgr(d.Png);
	png_set_interlace_handling(d.Png);
	png_read_update_info(d.Png, d.Info);
	if (png_get_rowbytes(d.Png, d.Info) != static_cast<size_t>(width) * 4)
		return false;

	d.Pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(pixels) * 4));
	d.Rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
	if (d.Pixels == nullptr || d.Rows == nullptr)
		return false;
	for (png_uint_32 y = 0; y < height; ++y)
		d.Rows[y] = d.Pixels + static_cast<size_t>(y) * width * 4;
	png_read_image(d.Png, d.Rows);
	png_read_end(d.Png, nullptr);
	d.Width = width;
	d.Height = height;
	return true;
}

bool TaDecodePng(const uint8_t* data, size_t size, STaTextureImage& image)
{
	if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
		return false;
	STaPngDecode d;
	d.Data = data;
	d.Size = size;
	d.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &TaPngError, &TaPngWarning);
	if (d.Png == nullptr)
		return false;
	d.Info = png_create_info_struct(d.Png);
	const bool decoded = d.Info != nullptr && TaPngDecodeSteps(d);
	png_destroy_read_struct(&d.Png, d.Info != nullptr ? &d.Info : nullptr, nullptr);
	if (decoded)
	{
		image.Width = d.Width;
		image.Height = d.Height;
		image.HasAlpha = d.HasAlpha;
		image.Pixels.assign(d.Pixels, d.Pixels + static_cast<size_t>(d.Width) * d.Height * 4);
	}
	std::free(d.Rows);
	std::free(d.Pixels);
	return decoded;
}

// ---- JPEG -------------------------------------------------------------------

struct STaJpegError
{
	jpeg_error_mgr Manager;
	std::jmp_buf Jump;
	int Warnings = 0;
};

struct STaJpegDecode
{
	jpeg_decompress_struct Info;
	STaJpegError Error;
	const uint8_t* Data = nullptr;
	size_t Size = 0;
	uint8_t* Pixels = nullptr;
	uint32_t Width = 0;
	uint32_t Height = 0;
};

void TaJpegErrorExit(j_common_ptr info)
{
	STaJpegError* error = reinterpret_cast<STaJpegError*>(info->err);
	std::longjmp(error->Jump, 1);
}

// Level -1 is a warning about damaged data (a truncated file among them), which
// the library would otherwise paper over with grey pixels.
void TaJpegEmitMessage(j_common_ptr info, int level)
{
	if (level < 0)
		++reinterpret_cast<STaJpegError*>(info->err)->Warnings;
}

void TaJpegOutputMessage(j_common_ptr)
{
}

bool TaJpegDecodeSteps(STaJpegDecode& d)
{
	if (setjmp(d.Error.Jump))
		return false;
	jpeg_create_decompress(&d.Info);
	jpeg_mem_src(&d.Info, d.Data, static_cast<unsigned long>(d.Size));
	if (jpeg_read_header(&d.Info, TRUE) != JPEG_HEADER_OK)
		return false;
	const uint64_t pixels = static_cast<uint64_t>(d.Info.image_width) * d.Info.image_height;
	if (pixels == 0 || pixels > CTaTgaImage::MAX_PIXELS)
		return false;
	// Grey and colour sources alike come out as B, G, R and an alpha of 255;
	// CMYK sources have no such conversion and are refused by the library.
	d.Info.out_color_space = JCS_EXT_BGRA;
	jpeg_start_decompress(&d.Info);
	if (d.Info.output_components != 4 || d.Info.output_width != d.Info.image_width ||
	    d.Info.output_height != d.Info.image_height)
		return false;
	const size_t rowBytes = static_cast<size_t>(d.Info.output_width) * 4;
	d.Pixels = static_cast<uint8_t*>(std::malloc(rowBytes * d.Info.output_height));
	if (d.Pixels == nullptr)
		return false;
	while (d.Info.output_scanline < d.Info.output_height)
	{
		JSAMPROW row = d.Pixels + rowBytes * d.Info.output_scanline;
		if (jpeg_read_scanlines(&d.Info, &row, 1) != 1 || d.Error.Warnings != 0)
			return false;
	}
	jpeg_finish_decompress(&d.Info);
	d.Width = d.Info.output_width;
	d.Height = d.Info.output_height;
	return d.Error.Warnings == 0;
}

bool TaDecodeJpeg(const uint8_t* data, size_t size, STaTextureImage& image)
{
	if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
		return false;
	STaJpegDecode d;
	std::memset(&d.Info, 0, sizeof(d.Info));
	d.Data = data;
	d.Size = size;
	d.Info.err = jpeg_std_error(&d.Error.Manager);
	d.Error.Manager.error_exit = &TaJpegErrorExit;
	d.Error.Manager.emit_message = &TaJpegEmitMessage;
	d.Error.Manager.output_message = &TaJpegOutputMessage;
	const bool decoded = TaJpegDecodeSteps(d);
	jpeg_destroy_decompress(&d.Info);
	if (decoded)
	{
		image.Width = d.Width;
		image.Height = d.Height;
		image.HasAlpha = false;
		image.Pixels.assign(d.Pixels, d.Pixels + static_cast<size_t>(d.Width) * d.Height * 4);
	}
	std::free(d.Pixels);
	return decoded;
}

// ---- TGA --------------------------------------------------------------------

bool TaDecodeTga(const uint8_t* data, size_t size, STaTextureImage& image)
{
	CTaTgaImage tga;
	if (!tga.Decode(data, size))
		return false;
	image.Width = tga.GetWidth();
	image.Height = tga.GetHeight();
	image.HasAlpha = tga.HasAlpha();
	image.Pixels.swap(tga.GetPixels());
	return true;
}

} // namespace

ETaTextureImageKind TaTextureImageKindFromPath(const char* path)
{
	if (path == nullptr)
		return e_texture_image_unknown;
	const char* dot = nullptr;
	for (const char* p = path; *p != 0; ++p)
	{
		if (*p == '.')
			dot = p;
		else if (*p == '/' || *p == '\\')
			dot = nullptr;
	}
	if (dot == nullptr)
		return e_texture_image_unknown;
	const char* extension = dot + 1;
	if (taStrcmpNoCase(extension, "tga") == 0)
		return e_texture_image_tga;
	if (taStrcmpNoCase(extension, "png") == 0)
		return e_texture_image_png;
	if (taStrcmpNoCase(extension, "jpg") == 0 || taStrcmpNoCase(extension, "jpeg") == 0)
		return e_texture_image_jpeg;
	if (taStrcmpNoCase(extension, "psd") == 0)
		return e_texture_image_psd;
	return e_texture_image_unknown;
}

bool TaDecodeTextureImage(ETaTextureImageKind kind, const uint8_t* data, size_t size, STaTextureImage& image)
{
	image = STaTextureImage();
	if (data == nullptr)
		return false;
	switch (kind)
	{
	case e_texture_image_tga:
		return TaDecodeTga(data, size, image);
	case e_texture_image_png:
		return TaDecodePng(data, size, image);
	case e_texture_image_jpeg:
		return TaDecodeJpeg(data, size, image);
	case e_texture_image_psd:
		return CTaPSDFile::DecodeMergedImage(data, size, image);
	case e_texture_image_unknown:
		break;
	}
	return false;
}

bool TaReadWholeFile(const char* path, std::vector<uint8_t>& bytes)
{
	bytes.clear();
	STaOsFile* file = TaOsFileOpen(path, e_os_file_read);
	if (file == nullptr)
		return false;
	int64_t size = -1;
	if (TaOsFileSeek(file, 0, e_os_seek_end))
		size = TaOsFileTell(file);
	bool read = false;
	if (size >= 0 && TaOsFileSeek(file, 0, e_os_seek_start))
	{
		bytes.resize(static_cast<size_t>(size));
		read = TaOsFileRead(file, bytes.data(), bytes.size()) == bytes.size();
	}
	TaOsFileClose(file);
	if (!read)
		bytes.clear();
	return read;
}

bool TaLoadTextureImage(const char* path, STaTextureImage& image)
{
	image = STaTextureImage();
	const ETaTextureImageKind kind = TaTextureImageKindFromPath(path);
	if (kind == e_texture_image_unknown)
		return false;
	std::vector<uint8_t> bytes;
	if (!TaReadWholeFile(path, bytes) || bytes.empty())
		return false;
	return TaDecodeTextureImage(kind, bytes.data(), bytes.size(), image);
}
