#include "TaSpriteTools/TaTexturePacker.h"

#include "objects/TaSpriteInfo.h"
#include "TaSpriteTools/TaSpriteTga.h"
#include "TaSpriteTools/TaSpriteToolFiles.h"
#include "TaSpriteTools/TaTextureBank.h"
#include "core/TaArray.h"
#include "core/TaStringPrimitives.h"
#include "files/TaDirectory.h"
#include "files/TaFile.h"
#include "files/TaFilePath.h"
#include "platform/os/TaOsFile.h"

#include <cstdio>
#include <vector>

namespace
{

// One image of the listing: where it is read from and the sprite name.
struct STaPackerImage
{
	TTaString<char> Path;
	TTaString<char> Name;
};

void TaPackerEndWithSeparator(TTaString<char>& directory)
{
	if (!directory.EndsWith("\\") && !directory.EndsWith("/"))
		directory += "\\";
}

bool TaPackerCanOpen(const TTaString<char>& path)
{
	CTaFile file;
	return file.Open(path, e_file_system_open_mode_read_binary, false) == e_file_system_error_none;
}

// A path as the user reads it: with the system's separator.
std::string TaPackerShown(const TTaString<char>& path) { return TaOsToSystemPath(path.GetText()); }

bool TaPackerMatches(const STaTexturePackerOptions& options, const TTaString<char>& path, TTaString<char>& folder,
                     TTaString<char>& name, TTaString<char>& extension)
{
	CTaFilePath(path, false).extractPath(folder, name, extension);
	return taStrcmpNoCase(extension.GetText(), "tga") == 0 &&
	       taStrncmpNoCase(name.GetText(), options.Prefix.GetText(), options.Prefix.GetLength()) == 0;
}

// The TGA files of the input directory whose names start with the prefix, in
// listing order, each read from <its folder><platform subdir>\<name> when that
// file exists. Only regular files are pictures: a matching FIFO, device, folder
// or dangling link is told and left unopened.
void TaPackerListImages(const STaTexturePackerOptions& options, const TTaString<char>& inputDirectory,
                        std::vector<STaPackerImage>& out)
{
	CTaArray<TaFindFile> files;
	CTaArray<TTaString<char>> others;
	TaEnumerateDirectory(inputDirectory, files, &others);
	const int32_t prefixLength = options.Prefix.GetLength();
	for (const TTaString<char>& other : others)
	{
		TTaString<char> folder;
		TTaString<char> name;
		TTaString<char> extension;
		if (TaPackerMatches(options, other, folder, name, extension))
			std::fprintf(stderr, "Skipping '%s': not a regular file\n", TaPackerShown(other).c_str());
	}
	for (const TaFindFile& found : files)
	{
		TTaString<char> folder;
		TTaString<char> name;
		TTaString<char> extension;
		if (!TaPackerMatches(options, found.GetPath(), folder, name, extension))
			continue;
		STaPackerImage image;
		image.Path = found.GetPath();
		const TTaString<char> overridePath = folder + options.PlatformSubdir + "\\" + name + "." + extension;
		// A platform picture is read only when it is a regular file: opening a FIFO
		// would wait for a writer.
		if (TaOsIsRegularFile(overridePath.GetText()) && TaPackerCanOpen(overridePath))
			image.Path = overridePath;
		image.Name = name.SubString(prefixLength, -1);
		out.push_back(image);
	}
}

ETaTexturePackerResult TaPackerWriteInfo(const TTaString<char>& path, int32_t bankCount,
                                         const CTaArray<STaSpriteInfo>& records)
{
	std::vector<uint8_t> bytes;
	TaSpriteInfoSerialize(bankCount, records, bytes);
	const ETaSpriteToolWrite written = TaSpriteToolWriteOutput(path, bytes.data(), bytes.size());
	if (written == e_sprite_tool_write_written || written == e_sprite_tool_write_unchanged)
		return e_texture_packer_ok;
	std::fprintf(stderr, "Can't open info output file '%s'\n", TaOsToSystemPath(path.GetText()).c_str());
	return e_texture_packer_output_failed;
}

// Copies the single-mode image raw (a compressed file stays compressed) unless
// the copy already holds its bytes. The copy is a new writable file, so no
// read-only flag comes over from the source.
bool TaPackerCopyImage(const TTaString<char>& source, const TTaString<char>& target)
{
	if (TaSpriteToolIsSameFile(source, target))
		return false;
	std::vector<uint8_t> bytes;
	if (!TaSpriteToolReadRaw(source, bytes))
		return false;
	const ETaSpriteToolWrite written = TaSpriteToolWriteOutput(target, bytes.data(), bytes.size());
	return written == e_sprite_tool_write_written || written == e_sprite_tool_write_unchanged;
}

} // namespace

ETaTexturePackerResult TaTexturePackerParse(int argc, const char* const* argv, STaTexturePackerOptions& out)
{
	if (argc != 5)
	{
		std::fprintf(stderr, "Syntax:\n%s <input directory> <prefix> <platform subdir> <output directory>\n",
		             argc > 0 ? argv[0] : "TaTexturePacker");
		for (int i = 0; i < argc; ++i)
			std::fprintf(stderr, "%d: %s\n", i, argv[i]);
		return e_texture_packer_usage;
	}
	out.InputDirectory = argv[1];
	out.Prefix = argv[2];
	out.PlatformSubdir = argv[3];
	out.OutputDirectory = argv[4];
	return e_texture_packer_ok;
}

ETaTexturePackerResult TaTexturePackerRun(const STaTexturePackerOptions& options)
{
	TTaString<char> inputDirectory = options.InputDirectory;
	TTaString<char> outputDirectory = options.OutputDirectory;
	TaPackerEndWithSeparator(inputDirectory);
	TaPackerEndWithSeparator(outputDirectory);
	const bool sheet = options.Prefix.EndsWith(".");

	std::printf("Parsing source directory [%s]...\n", TaPackerShown(inputDirectory).c_str());
	std::vector<STaPackerImage> images;
	TaPackerListImages(options, inputDirectory, images);
	if (images.empty())
	{
		std::fprintf(stderr, "Failed to find any files matching %s%s*.tga\n", TaPackerShown(inputDirectory).c_str(),
		             options.Prefix.GetText());
		return e_texture_packer_no_match;
	}
	// No output (the description, the copied picture) may replace a picture
	// of the run.
	const STaOsRunInputScope inputs;
	for (const STaPackerImage& image : images)
		TaOsAddRunInput(image.Path.GetText());
	TaOsAddRunInput((inputDirectory + options.Prefix + ".tga").GetText());

	// The kept images: their sprites (packing input) and names, and one all-zero
	// record each.
	CTaArray<STaPackedSprite> sprites;
	std::vector<TTaString<char>> names;
	CTaArray<STaSpriteInfo> records;
	for (const STaPackerImage& image : images)
	{
		STaSpriteToolBytes bytes;
		const ETaSpriteToolRead read = TaSpriteToolReadImage(image.Path, bytes);
		if (read == e_sprite_tool_read_open_failed)
		{
			std::fprintf(stderr, "Failed to open the file '%s'\n", TaPackerShown(image.Path).c_str());
			return e_texture_packer_open_failed;
		}
		STaTgaHeader header;
		if (read != e_sprite_tool_read_ok || bytes.Size < 0 ||
		    !TaTgaReadHeader(bytes.Data, static_cast<size_t>(bytes.Size), header))
		{
			std::fprintf(stderr, "Failed to load the file '%s'\n", TaPackerShown(image.Path).c_str());
			return e_texture_packer_load_failed;
		}
		if (sheet && !TaTgaIsPlainTrueColour(header))
		{
			std::fprintf(stderr,
			             "This tool can only handle unpalettized 32bpp TGA images; please check '%s'\n",
			             TaPackerShown(image.Path).c_str());
			return e_texture_packer_not_true_colour;
		}
		// Anything but a TGA whose pixels the file holds is refused: its header
		// would describe a picture that is not there.
		if (!TaTgaFitsFile(header, static_cast<size_t>(bytes.Size)))
		{
			std::fprintf(stderr, "Failed to load the file '%s'\n", TaPackerShown(image.Path).c_str());
			return e_texture_packer_load_failed;
		}
		// Sizes are unsigned 16-bit values.
		const int32_t width = header.Width;
		const int32_t height = header.Height;
		std::printf("%s: %d x %d\n", image.Name.GetText(), width, height);
		if (width > TA_TEXTURE_BANK_MAX_SIZE || height > TA_TEXTURE_BANK_MAX_SIZE)
		{
			// No message box here: a modal window would hang a child of the asset
			// compiler. The run goes on without the image.
			std::fprintf(stderr, "Texture Height or Width > 4096 !\n");
			continue;
		}
		STaPackedSprite sprite;
		sprite.Rectangle = CTaRectangle2i(CTaVector2i(0, 0), width, height);
		sprites.Add(sprite);
		names.push_back(image.Name);
		records.Add(STaSpriteInfo());
	}

	if (sheet)
	{
		CTaTextureBankList& banks = TaGetTextureBankList();
		TaPackSprites(sprites, banks);
		for (int32_t b = 0; b < banks.GetCount(); ++b)
			std::printf("Texture bank #%d : Size %d x %d\n", b, banks[b].GetWidth(), banks[b].GetHeight());
		for (int32_t i = 0; i < sprites.GetCount(); ++i)
		{
			const CTaRectangle2i& placed = sprites[i].Rectangle;
			const CTaTextureBank& bank = banks[sprites[i].Bank];
			const char* name = names[static_cast<size_t>(i)].GetText();
			std::printf("Texture %d '%s' (%d, %d) -> texture bank %d at position (%d, %d)\n", i, name,
			            placed.GetWidth(), placed.GetHeight(), sprites[i].Bank, placed.GetPosition().x,
			            placed.GetPosition().y);
			if (!TaSpriteInfoFill(records[i], name, sprites[i].Bank, placed, bank.GetWidth(), bank.GetHeight()))
			{
				std::fprintf(stderr, "Sprite name '%s' is too long for SpriteInfo format\n", name);
				return e_texture_packer_name_too_long;
			}
		}
		return TaPackerWriteInfo(outputDirectory + options.Prefix + "sprite", banks.GetCount(), records);
	}

	if (sprites.IsEmpty())
	{
		// Every matching image was too large: there is nothing to describe, and an
		// empty description would pass for a sprite.
		std::fprintf(stderr, "No usable image matching %s%s*.tga: every one was left out\n",
		             TaPackerShown(inputDirectory).c_str(), options.Prefix.GetText());
		return e_texture_packer_no_match;
	}
	const CTaRectangle2i whole(CTaVector2i(0, 0), sprites[0].Rectangle.GetWidth(), sprites[0].Rectangle.GetHeight());
	TaSpriteInfoFill(records[0], "*", 0, whole, whole.GetWidth(), whole.GetHeight());
	// The texture coordinates cover the whole image also when a side is 0.
	records[0].Left = 0.0f;
	records[0].Top = 0.0f;
	records[0].Right = 1.0f;
	records[0].Bottom = 1.0f;

	const TTaString<char> source = inputDirectory + options.Prefix + ".tga";
	const TTaString<char> copy = outputDirectory + options.Prefix + ".0.tga";
	if (!TaPackerCopyImage(source, copy))
	{
		std::fprintf(stderr, "Can't copy '%s' to '%s'", TaPackerShown(source).c_str(), TaPackerShown(copy).c_str());
		return e_texture_packer_copy_failed;
	}
	return TaPackerWriteInfo(outputDirectory + options.Prefix + ".sprite", 1, records);
}
