// PSD layer extraction and PSD merged pictures: documents written byte by
// byte by the tests, and layered documents saved by ImageMagick.
#include "TaTextureCompilerTestSupport.h"

#include "TaTextureCompiler/TaPSDFile.h"
#include "TaTextureCompiler/TaTextureCompiler.h"

#include <tinyxml.h>

namespace ta_texture_test
{
namespace
{

void PutU16(Bytes& out, uint32_t value)
{
	out.push_back(static_cast<uint8_t>(value >> 8));
	out.push_back(static_cast<uint8_t>(value));
}

void PutU32(Bytes& out, uint32_t value)
{
	PutU16(out, value >> 16);
	PutU16(out, value & 0xFFFF);
}

void PutBytes(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// PackBits of one row: literal runs only, at most 128 bytes each.
Bytes PackRow(const uint8_t* row, size_t size)
{
	Bytes out;
	for (size_t at = 0; at < size; at += 128)
	{
		const size_t n = size - at < 128 ? size - at : 128;
		out.push_back(static_cast<uint8_t>(n - 1));
		out.insert(out.end(), row + at, row + at + n);
	}
	return out;
}

// One channel's image data: compression word, then the plane raw or as
// PackBits rows (row byte counts first).
Bytes ChannelData(const Bytes& plane, uint32_t width, uint32_t height, bool packBits)
{
	Bytes out;
	PutU16(out, packBits ? 1 : 0);
	if (!packBits)
	{
		PutBytes(out, plane);
		return out;
	}
	std::vector<Bytes> rows;
	for (uint32_t y = 0; y < height; ++y)
		rows.push_back(PackRow(plane.data() + static_cast<size_t>(y) * width, width));
	for (const Bytes& row : rows)
		PutU16(out, static_cast<uint32_t>(row.size()));
	for (const Bytes& row : rows)
		PutBytes(out, row);
	return out;
}

struct SPsdChannel
{
	int16_t Id;
	Bytes Plane; // width x height values (mask: mask width x mask height)
	bool PackBits = false;
};

struct SPsdLayer
{
	int32_t Top = 0, Left = 0, Bottom = 0, Right = 0;
	std::vector<SPsdChannel> Channels;
	uint8_t Opacity = 255;
	std::string Name;
	std::vector<uint16_t> UnicodeName; // a "luni" block when not empty
	bool HasMask = false;
	int32_t MaskTop = 0, MaskLeft = 0, MaskBottom = 0, MaskRight = 0;
};

Bytes PsdHeader(uint16_t channels, uint32_t width, uint32_t height, uint16_t depth = 8, uint16_t mode = 3)
{
	Bytes out = {'8', 'B', 'P', 'S'};
	PutU16(out, 1);
	out.insert(out.end(), 6, 0);
	PutU16(out, channels);
	PutU32(out, height);
	PutU32(out, width);
	PutU16(out, depth);
	PutU16(out, mode);
	PutU32(out, 0); // colour-mode data
	PutU32(out, 4); // image resources: 4 bytes to skip
	PutU32(out, 0xDEADBEEF);
	return out;
}

// A document with layer information (and a small raw merged picture after it).
Bytes BuildLayeredPsd(uint32_t width, uint32_t height, const std::vector<SPsdLayer>& layers)
{
	Bytes info;
	PutU16(info, static_cast<uint32_t>(layers.size()));
	std::vector<Bytes> channelData;
	for (const SPsdLayer& layer : layers)
	{
		PutU32(info, static_cast<uint32_t>(layer.Top));
		PutU32(info, static_cast<uint32_t>(layer.Left));
		PutU32(info, static_cast<uint32_t>(layer.Bottom));
		PutU32(info, static_cast<uint32_t>(layer.Right));
		PutU16(info, static_cast<uint32_t>(layer.Channels.size()));
		Bytes data;
		for (const SPsdChannel& channel : layer.Channels)
		{
			const bool mask = channel.Id == -2;
			const uint32_t w = static_cast<uint32_t>(mask ? layer.MaskRight - layer.MaskLeft : layer.Right - layer.Left);
			const uint32_t h = static_cast<uint32_t>(mask ? layer.MaskBottom - layer.MaskTop : layer.Bottom - layer.Top);
			const Bytes bytes = ChannelData(channel.Plane, w, h, channel.PackBits);
			PutU16(info, static_cast<uint16_t>(channel.Id));
			PutU32(info, static_cast<uint32_t>(bytes.size()));
			PutBytes(data, bytes);
		}
		channelData.push_back(data);
		PutBytes(info, {'8', 'B', 'I', 'M', 'n', 'o', 'r', 'm'});
		info.insert(info.end(), {layer.Opacity, 0, 0, 0});
		Bytes extra;
		if (layer.HasMask)
		{
			PutU32(extra, 20);
			PutU32(extra, static_cast<uint32_t>(layer.MaskTop));
			PutU32(extra, static_cast<uint32_t>(layer.MaskLeft));
			PutU32(extra, static_cast<uint32_t>(layer.MaskBottom));
			PutU32(extra, static_cast<uint32_t>(layer.MaskRight));
			extra.insert(extra.end(), {0, 0, 0, 0});
		}
		else
			PutU32(extra, 0);
		PutU32(extra, 0); // blending ranges
		extra.push_back(static_cast<uint8_t>(layer.Name.size()));
		extra.insert(extra.end(), layer.Name.begin(), layer.Name.end());
		// The Pascal name is padded to a multiple of 4 bytes, its length byte included.
		extra.insert(extra.end(), (4 - (1 + layer.Name.size()) % 4) % 4, 0);
		if (!layer.UnicodeName.empty())
		{
			PutBytes(extra, {'8', 'B', 'I', 'M', 'l', 'u', 'n', 'i'});
			PutU32(extra, static_cast<uint32_t>(4 + 2 * layer.UnicodeName.size()));
			PutU32(extra, static_cast<uint32_t>(layer.UnicodeName.size()));
			for (uint16_t c : layer.UnicodeName)
				PutU16(extra, c);
		}
		PutU32(info, static_cast<uint32_t>(extra.size()));
		PutBytes(info, extra);
	}
	for (const Bytes& data : channelData)
		PutBytes(info, data);

	Bytes out = PsdHeader(3, width, height);
	PutU32(out, static_cast<uint32_t>(info.size() + 4));
	PutU32(out, static_cast<uint32_t>(info.size()));
	PutBytes(out, info);
	PutU16(out, 0); // merged picture, raw
	out.insert(out.end(), static_cast<size_t>(width) * height * 3, 0x40);
	return out;
}

// A document without layer information: the merged picture's planes.
Bytes BuildFlatPsd(uint32_t width, uint32_t height, uint16_t channels, const std::vector<Bytes>& planes, bool packBits)
{
	Bytes out = PsdHeader(channels, width, height);
	PutU32(out, 0);
	PutU16(out, packBits ? 1 : 0);
	if (!packBits)
	{
		for (const Bytes& plane : planes)
			PutBytes(out, plane);
		return out;
	}
	std::vector<Bytes> rows;
	for (const Bytes& plane : planes)
		for (uint32_t y = 0; y < height; ++y)
			rows.push_back(PackRow(plane.data() + static_cast<size_t>(y) * width, width));
	for (const Bytes& row : rows)
		PutU16(out, static_cast<uint32_t>(row.size()));
	for (const Bytes& row : rows)
		PutBytes(out, row);
	return out;
}

Bytes Plane(size_t count, uint8_t first, uint8_t step = 1)
{
	Bytes plane(count);
	for (size_t i = 0; i < count; ++i)
		plane[i] = static_cast<uint8_t>(first + i * step);
	return plane;
}

// A layer with red, green and blue planes and, optionally, alpha first.
SPsdLayer ColourLayer(const char* name, int32_t left, int32_t top, int32_t right, int32_t bottom, bool alpha,
                      bool packBits = false)
{
	SPsdLayer layer;
	layer.Name = name;
	layer.Left = left;
	layer.Top = top;
	layer.Right = right;
	layer.Bottom = bottom;
	const size_t count = static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top);
	if (alpha)
		layer.Channels.push_back({-1, Bytes(count, 255), packBits});
	layer.Channels.push_back({0, Plane(count, 10), packBits});
	layer.Channels.push_back({1, Plane(count, 100), packBits});
	layer.Channels.push_back({2, Plane(count, 200), packBits});
	return layer;
}

class PsdTest : public TextureCompilerTest
{
protected:
	CTaPSDFile Parsed(const Bytes& bytes)
	{
		CTaPSDFile document;
		EXPECT_TRUE(document.Parse(bytes.data(), bytes.size()));
		return document;
	}
};

TEST_F(PsdTest, LayerListAndTexturesPerTarget)
{
	std::vector<SPsdLayer> layers = {ColourLayer("hud", 10, 20, 14, 23, true), ColourLayer("empty", 0, 0, 0, 0, false),
	                                 ColourLayer("corner", 0, 0, 2, 1, false)};
	WriteBytes("art/hud.psd", BuildLayeredPsd(32, 32, layers));
	const std::string list = "<layers>\n"
	                         "\t<layer name=\"hud\" x=\"10\" y=\"20\" texture=\"hud00.tga\" />\n"
	                         "\t<layer name=\"corner\" x=\"0\" y=\"0\" texture=\"hud02.tga\" />\n"
	                         "</layers>\n";

	CurrentFolder here(m_root);
	const SToolRun dx9 = RunCompiler({"DX9", "-extract_psd_layers", "-o", "out", "art/hud.psd"});
	EXPECT_EQ(dx9.ExitCode, 0) << dx9.Err;
	EXPECT_EQ(ReadText("out/hud.xml"), list);
	// The empty layer is 0 x 0 and skipped; the others are rounded up to 4 x 4.
	EXPECT_EQ(EntryNames("out"), (std::vector<std::string>{"hud.xml", "hud00.dds", "hud02.dds"}));
	EXPECT_EQ(WordAt(ReadBytes("out/hud00.dds"), 12), 4u); // height
	EXPECT_EQ(WordAt(ReadBytes("out/hud00.dds"), 16), 4u); // width

	const SToolRun linux = RunCompiler({"Linux", "-extract_psd_layers", "-o", "gl", "art/hud.psd"});
	EXPECT_EQ(linux.ExitCode, 0) << linux.Err;
	const Bytes ktx = ReadBytes("gl/hud00.dds");
	ASSERT_EQ(FourCCAt(ktx, 0), std::string("\xABKTX", 4));
	ASSERT_EQ(WordAt(ktx, 36), 4u);
	ASSERT_EQ(WordAt(ktx, 40), 4u);
	// Rows 0 to 2 hold the layer (red from 10, green from 100, blue from 200),
	// row 3 is transparent black padding.
	for (uint32_t y = 0; y < 4; ++y)
	{
		for (uint32_t x = 0; x < 4; ++x)
		{
			const size_t i = y * 4 + x;
			const Bytes expected =
			    y < 3 ? Bytes{static_cast<uint8_t>(10 + i), static_cast<uint8_t>(100 + i), static_cast<uint8_t>(200 + i), 255}
			          : Bytes{0, 0, 0, 0};
			EXPECT_EQ(Slice(ktx, 68 + i * 4, 4), expected) << x << "," << y;
		}
	}

	const SToolRun ps3 = RunCompiler({"PS3", "-extract_psd_layers", "-o", "ps3", "art/hud.psd"});
	EXPECT_EQ(ps3.ExitCode, 0) << ps3.Err;
	EXPECT_EQ(EntryNames("ps3"), std::vector<std::string>{"hud.xml"});
	EXPECT_NE(ReadText("ps3/hud.xml").find("texture=\"hud00.tga\""), std::string::npos);
	CTaPSDFile document;
	ASSERT_TRUE(document.Load(Path("art/hud.psd").c_str()));
	EXPECT_EQ(document.GetName(), "hud");
}

// A layer of no height has no pixels: it is listed by its position but
// compiles to nothing, and the run still succeeds.
TEST_F(PsdTest, LayerWithoutPixelsListedNotCompiled)
{
	WriteBytes("line.psd", BuildLayeredPsd(8, 8, {ColourLayer("line", 2, 3, 6, 3, false), ColourLayer("dot", 0, 0, 1, 1, false)}));
	const SToolRun run = RunCompiler({"DX9", "-extract_psd_layers", "-o", Path("out"), Path("line.psd")});
	EXPECT_EQ(run.ExitCode, 0) << run.Err;
	EXPECT_EQ(ReadText("out/line.xml"), "<layers>\n"
	                                    "\t<layer name=\"line\" x=\"2\" y=\"3\" texture=\"line00.tga\" />\n"
	                                    "\t<layer name=\"dot\" x=\"0\" y=\"0\" texture=\"line01.tga\" />\n"
	                                    "</layers>\n");
	EXPECT_EQ(EntryNames("out"), (std::vector<std::string>{"line.xml", "line01.dds"}));
}

TEST_F(PsdTest, NamesBackgroundAndUnicode)
{
	// Without layer information: one layer "BackGround" over the whole document.
	const Bytes flat = BuildFlatPsd(4, 2, 3, {Plane(8, 1), Plane(8, 2), Plane(8, 3)}, false);
	const CTaPSDFile document = Parsed(flat);
	ASSERT_EQ(document.GetLayerCount(), 1);
	EXPECT_EQ(document.GetLayer(0).Name, "BackGround");
	EXPECT_EQ(TaPSDLayerListText(document, {"out\\doc00.dds"}),
	          "<layers>\n\t<layer name=\"BackGround\" x=\"0\" y=\"0\" texture=\"doc00.tga\" />\n</layers>\n");
	// A document of no size lists nothing.
	const CTaPSDFile none = Parsed(BuildFlatPsd(0, 0, 3, {{}, {}, {}}, false));
	EXPECT_EQ(TaPSDLayerListText(none, {"a.dds"}), "<layers>\n</layers>\n");

	SPsdLayer unicode = ColourLayer("Ae", 1, 1, 2, 2, false);
	unicode.UnicodeName = {0x00C4};
	SPsdLayer unnamed = ColourLayer("", 1, 1, 2, 2, false);
	const CTaPSDFile named = Parsed(BuildLayeredPsd(4, 4, {unicode, unnamed}));
	ASSERT_EQ(named.GetLayerCount(), 2);
	EXPECT_EQ(named.GetLayer(0).Name, "\xC3\x84");
	EXPECT_EQ(named.GetLayer(1).Name, "BackGround");
}

// Unicode names are UTF-16 in the file and UTF-8 in memory and in the list;
// an 8-bit name is kept when it is UTF-8 already and read as Latin-1
// otherwise. What XML cannot hold becomes U+FFFD.
TEST_F(PsdTest, NamesBecomeUtf8)
{
	struct SCase
	{
		const char* Name;
		std::string Pascal;
		std::vector<uint16_t> Unicode;
		std::string Expected;
	};
	const SCase cases[] = {
	    {"Latin letter", "x", {0x00E9}, "\xC3\xA9"},
	    {"CJK", "x", {0x65E5, 0x672C}, "\xE6\x97\xA5\xE6\x9C\xAC"},
	    {"surrogate pair", "x", {0x0061, 0xD83D, 0xDE00, 0x0062}, "a\xF0\x9F\x98\x80" "b"},
	    {"lone high surrogate", "x", {0xD83D, 0x0041}, "\xEF\xBF\xBD" "A"},
	    {"lone low surrogate at the end", "x", {0x0041, 0xDE00}, "A\xEF\xBF\xBD"},
	    {"control character", "x", {0x0001, 0x0041}, "\xEF\xBF\xBD" "A"},
	    {"8-bit name in Latin-1", "caf\xE9", {}, "caf\xC3\xA9"},
	    {"8-bit name in UTF-8", "caf\xC3\xA9", {}, "caf\xC3\xA9"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		SPsdLayer layer = ColourLayer(c.Pascal.c_str(), 1, 1, 2, 2, false);
		layer.UnicodeName = c.Unicode;
		const CTaPSDFile document = Parsed(BuildLayeredPsd(4, 4, {layer}));
		ASSERT_EQ(document.GetLayerCount(), 1);
		EXPECT_EQ(document.GetLayer(0).Name, c.Expected);
	}
	// The cut keeps whole characters: 259 of them, a pair counted once.
	SPsdLayer longName = ColourLayer("x", 1, 1, 2, 2, false);
	for (int i = 0; i < 300; ++i)
		longName.UnicodeName.insert(longName.UnicodeName.end(), {0xD83D, 0xDE00});
	const CTaPSDFile cut = Parsed(BuildLayeredPsd(4, 4, {longName}));
	ASSERT_EQ(cut.GetLayerCount(), 1);
	std::string expected;
	for (size_t i = 0; i < CTaPSDFile::MAX_NAME; ++i)
		expected += "\xF0\x9F\x98\x80";
	EXPECT_EQ(cut.GetLayer(0).Name, expected);
}

// Layer names are the artist's text: quotes, markup characters and letters
// beyond ASCII must come back from the list as they went in, through the
// program as well (the list is written by the real tool and read with TinyXML).
TEST_F(PsdTest, LayerNamesWithMarkupCharactersParseBack)
{
	SPsdLayer quoted = ColourLayer("a\"b<c&", 0, 0, 2, 2, false);
	SPsdLayer shadows = ColourLayer("Shadows & Highlights", 1, 1, 3, 3, false);
	SPsdLayer accented = ColourLayer("x", 2, 0, 4, 2, false);
	accented.UnicodeName = {0x00C4, 0x0026, 0x003E};
	WriteBytes("art/names.psd", BuildLayeredPsd(4, 4, {quoted, shadows, accented}));
	const CTaPSDFile document = Parsed(ReadBytes("art/names.psd"));
	ASSERT_EQ(document.GetLayerCount(), 3);
	const std::vector<std::string> names = {"a\"b<c&", "Shadows & Highlights", "\xC3\x84&>"};

	const SToolRun run = RunCompiler({"DX9", "-extract_psd_layers", "-o", Path("out"), Path("art/names.psd")});
	ASSERT_EQ(run.ExitCode, 0) << run.Err;
	const std::string list = ReadText("out/names.xml");
	EXPECT_EQ(list, TaPSDLayerListText(document, {"out\\names00.dds", "out\\names01.dds", "out\\names02.dds"}));
	TiXmlDocument xml;
	xml.Parse(list.c_str(), nullptr, TIXML_ENCODING_UTF8);
	ASSERT_FALSE(xml.Error()) << xml.ErrorDesc() << "\n" << list;
	std::vector<std::string> parsed;
	for (const TiXmlElement* layer = xml.RootElement()->FirstChildElement("layer"); layer != nullptr;
	     layer = layer->NextSiblingElement("layer"))
		parsed.push_back(layer->Attribute("name"));
	EXPECT_EQ(parsed, names);
}

// A list of names beyond ASCII (accents, CJK, a character outside the basic
// plane, a stray surrogate) is well-formed XML to another reader too: xmllint
// reads every name back as the UTF-8 of its text.
TEST_F(PsdTest, ALayerListOfUnicodeNamesPassesXmllint)
{
	const std::vector<std::vector<uint16_t>> unicode = {
	    {0x00C4, 0x00DF, 0x00E9}, {0x65E5, 0x672C, 0x8A9E}, {0xD83C, 0xDFA8, 0x0020, 0x0031}, {0xDC00, 0x0026}};
	const std::vector<std::string> names = {"\xC3\x84\xC3\x9F\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
	                                        "\xF0\x9F\x8E\xA8 1", "\xEF\xBF\xBD&"};
	std::vector<SPsdLayer> layers;
	for (size_t i = 0; i < unicode.size(); ++i)
	{
		layers.push_back(ColourLayer("x", 0, 0, 2, 2, false));
		layers.back().UnicodeName = unicode[i];
	}
	WriteBytes("art/world.psd", BuildLayeredPsd(4, 4, layers));
	const SToolRun run = RunCompiler({"DX9", "-extract_psd_layers", "-o", Path("out"), Path("art/world.psd")});
	ASSERT_EQ(run.ExitCode, 0) << run.Err;
	const std::string list = Path("out/world.xml");
	EXPECT_EQ(ta_test_support::XPath(list, "count(/layers/layer)"), std::to_string(names.size()));
	for (size_t i = 0; i < names.size(); ++i)
		EXPECT_EQ(ta_test_support::XPath(list, "string(/layers/layer[" + std::to_string(i + 1) + "]/@name)"), names[i])
		    << i;
}

// The list named like the input, or a layer file linked to it, would replace
// the document: refused by the writer, the document kept.
TEST_F(PsdTest, LayerOutputsThatAreTheDocumentAreRefused)
{
	WriteBytes("art/hud.psd", BuildLayeredPsd(4, 4, {ColourLayer("one", 0, 0, 2, 2, false)}));
	const Bytes document = ReadBytes("art/hud.psd");
	fs::create_directories(m_root / "out");
	for (const char* name : {"hud.xml", "hud00.dds"})
	{
		SCOPED_TRACE(name);
		fs::remove(m_root / "out" / "hud.xml");
		fs::remove(m_root / "out" / "hud00.dds");
		fs::create_symlink(m_root / "art/hud.psd", m_root / "out" / name);
		const SToolRun run = RunCompiler({"DX9", "-extract_psd_layers", "-o", Path("out"), Path("art/hud.psd")});
		EXPECT_NE(run.ExitCode, 0);
		EXPECT_NE(run.Err.find("Error : '" + Path("out") + "/" + name + "' is an input of this run: it is not overwritten\n"),
		          std::string::npos)
		    << run.Err;
		EXPECT_EQ(ReadBytes("art/hud.psd"), document);
	}
}

TEST_F(PsdTest, OpacityAndMask)
{
	for (bool packBits : {false, true})
	{
		SCOPED_TRACE(packBits);
		SPsdLayer layer = ColourLayer("half", 0, 0, 4, 3, true, packBits);
		layer.Opacity = 128;
		const CTaPSDFile document = Parsed(BuildLayeredPsd(4, 3, {layer}));
		ASSERT_EQ(document.GetLayerCount(), 1);
		const Bytes& pixels = document.GetLayer(0).Pixels;
		ASSERT_EQ(pixels.size(), 48u);
		for (size_t i = 0; i < 12; ++i)
			EXPECT_EQ(pixels[i * 4 + 3], 128);
		EXPECT_EQ(pixels[0], 10);
		EXPECT_EQ(pixels[11 * 4 + 2], 211);
	}

	// A raw 2 x 2 mask at (1, 1) inside a 4 x 3 layer, stored between the red and
	// green planes: only its 4 bytes are read, and the planes after it are right.
	SPsdLayer masked = ColourLayer("masked", 0, 0, 4, 3, true);
	masked.HasMask = true;
	masked.MaskLeft = 1;
	masked.MaskTop = 1;
	masked.MaskRight = 3;
	masked.MaskBottom = 3;
	masked.Channels.insert(masked.Channels.begin() + 2, SPsdChannel{-2, {0, 51, 102, 255}, false});
	const CTaPSDFile document = Parsed(BuildLayeredPsd(4, 3, {masked}));
	const Bytes& pixels = document.GetLayer(0).Pixels;
	const uint8_t alpha[12] = {255, 255, 255, 255, 255, 0, 51, 255, 255, 102, 255, 255};
	for (size_t i = 0; i < 12; ++i)
	{
		EXPECT_EQ(pixels[i * 4 + 3], alpha[i]) << i;
		EXPECT_EQ(pixels[i * 4 + 1], static_cast<uint8_t>(100 + i)) << i;
		EXPECT_EQ(pixels[i * 4 + 2], static_cast<uint8_t>(200 + i)) << i;
	}
}

TEST_F(PsdTest, LayerCountLimit)
{
	for (int count : {1024, 1025})
	{
		SCOPED_TRACE(count);
		std::vector<SPsdLayer> layers(static_cast<size_t>(count), ColourLayer("l", 0, 0, 1, 1, false));
		const std::string name = "many" + std::to_string(count) + ".psd";
		WriteBytes(name, BuildLayeredPsd(1, 1, layers));
		const SToolRun run = RunCompiler({"PS3", "-extract_psd_layers", "-o", Path("out"), Path(name)});
		if (count == 1024)
		{
			EXPECT_EQ(run.ExitCode, 0) << run.Err;
			const std::string list = ReadText("out/many1024.xml");
			EXPECT_NE(list.find("texture=\"many10241023.tga\""), std::string::npos);
		}
		else
		{
			EXPECT_EQ(run.ExitCode, 1);
			EXPECT_EQ(run.Err, "The PSD file '" + Path(name) + "' has too many layers (1025, max: 1024)\n");
		}
	}
}

TEST_F(PsdTest, MergedPictureAsAnOrdinaryImage)
{
	for (bool packBits : {false, true})
	{
		SCOPED_TRACE(packBits);
		const Bytes psd = BuildFlatPsd(4, 2, 4, {Plane(8, 1), Plane(8, 2), Plane(8, 3), Plane(8, 4)}, packBits);
		WriteBytes("flat.psd", psd);
		ASSERT_EQ(RunCompiler({"Linux", "-o", Path("flat.ktx"), Path("flat.psd")}).ExitCode, 0);
		const Bytes ktx = ReadBytes("flat.ktx");
		ASSERT_EQ(WordAt(ktx, 64), 32u);
		// A fourth plane is decoded only from run-length data.
		for (size_t i = 0; i < 8; ++i)
			EXPECT_EQ(Slice(ktx, 68 + i * 4, 4),
			          (Bytes{static_cast<uint8_t>(1 + i), static_cast<uint8_t>(2 + i), static_cast<uint8_t>(3 + i),
			                 static_cast<uint8_t>(packBits ? 4 + i : 255)}));
	}
}

// A layered document saved by ImageMagick: the layer list gives the positions
// it stored, and each texture holds the pixels ImageMagick reads back from the
// layer.
TEST_F(PsdTest, ImageMagickLayers)
{
	for (const char* compression : {"None", "RLE"})
	{
		SCOPED_TRACE(compression);
		fs::remove_all(m_root / "out");
		const SToolRun saved = RunProgram(
		    ImageMagickConvert(),
		    {"-size", "16x12", "xc:red", "(", "-size", "4x3", "xc:rgba(0,0,255,0.5)", "-repage", "+10+8", ")", "(",
		     "-size", "8x4", "gradient:white-green", "-repage", "+2+1", ")", "-depth", "8", "-compress", compression,
		     Path("doc.psd")});
		ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
		const SToolRun run = RunCompiler({"Linux", "-extract_psd_layers", "-o", Path("out"), Path("doc.psd")});
		ASSERT_EQ(run.ExitCode, 0) << run.Err;
		const std::string list = ReadText("out/doc.xml");
		EXPECT_NE(list.find("x=\"10\" y=\"8\" texture=\"doc00.tga\""), std::string::npos) << list;
		EXPECT_NE(list.find("x=\"2\" y=\"1\" texture=\"doc01.tga\""), std::string::npos) << list;

		const struct
		{
			const char* Texture;
			const char* Frame;
			uint32_t Width;
			uint32_t Height;
		} layers[] = {{"out/doc00.dds", "[1]", 4, 3}, {"out/doc01.dds", "[2]", 8, 4}};
		for (const auto& layer : layers)
		{
			const SToolRun decoded = RunProgram(ImageMagickConvert(), {Path("doc.psd") + layer.Frame, "-depth", "8",
			                                                           "rgba:" + Path("layer.rgba")});
			ASSERT_EQ(decoded.ExitCode, 0) << decoded.Err;
			const Bytes expected = ReadBytes("layer.rgba");
			ASSERT_EQ(expected.size(), layer.Width * layer.Height * 4);
			const Bytes ktx = ReadBytes(layer.Texture);
			const uint32_t width = WordAt(ktx, 36);
			for (uint32_t y = 0; y < layer.Height; ++y)
			{
				for (uint32_t x = 0; x < layer.Width; ++x)
				{
					Bytes want = Slice(expected, (y * layer.Width + x) * 4, 4);
					if (want[3] == 0)
						want = {0, 0, 0, 0};
					EXPECT_EQ(Slice(ktx, 68 + (y * width + x) * 4, 4), want) << layer.Texture << " " << x << "," << y;
				}
			}
		}
	}
}

// Damaged documents: refused by the reader; the program prints the load
// message, exits with 1 and writes nothing.
TEST_F(PsdTest, DamagedDocumentsRefused)
{
	const Bytes good = BuildLayeredPsd(8, 8, {ColourLayer("a", 1, 1, 5, 4, true, true), ColourLayer("b", 0, 0, 2, 2, false)});
	ASSERT_TRUE(CTaPSDFile().Parse(good.data(), good.size()));
	// Offsets in the layered document: header 26, colour-mode 4, resources 8,
	// section length 4, layer-info length 4, count 2: the first record at 48.
	const size_t record = 48;
	auto patched = [&](size_t offset, std::initializer_list<uint8_t> values) {
		Bytes bytes = good;
		for (uint8_t value : values)
			bytes[offset++] = value;
		return bytes;
	};
	auto cut = [&](size_t size) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)); };
	SPsdLayer lyingLength = ColourLayer("c", 0, 0, 2, 2, false);
	const struct
	{
		const char* Name;
		Bytes Data;
	} rows[] = {
	    {"empty", {}},
	    {"signature", patched(0, {'8', 'B', 'P', 'X'})},
	    {"version 2", patched(4, {0, 2})},
	    {"depth 16", patched(22, {0, 16})},
	    {"greyscale mode", patched(24, {0, 1})},
	    {"truncated header", cut(20)},
	    {"truncated records", cut(record + 30)},
	    {"truncated channel data", cut(good.size() - (2 + 8 * 8 * 3) - 5)},
	    {"huge layer count", patched(record - 2, {0x7F, 0xFF})},
	    {"rectangle past the data", patched(record + 8, {0x00, 0x10, 0x00, 0x00})},
	    {"negative rectangle", patched(record + 8, {0x80, 0, 0, 0})},
	    {"rectangle beyond 32 bits", patched(record, {0x80, 0, 0, 0})},
	    {"channel length past the data", patched(record + 20, {0x7F, 0xFF, 0xFF, 0xFF})},
	    {"extra data past the end", patched(record + 18 + 4 * 6 + 12, {0x7F, 0, 0, 0})},
	    {"section past the end", patched(38, {0x7F, 0, 0, 0})},
	    {"colour-mode data past the end", patched(26, {0x7F, 0, 0, 0})},
	    {"merged picture cut short", BuildFlatPsd(64, 64, 3, {Plane(64 * 64, 1), Plane(64 * 64, 2), {}}, false)},
	    {"merged huge", BuildFlatPsd(0x7FFFFF, 0x7FFFFF, 3, {{1}, {2}, {3}}, false)},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.Name);
		CTaPSDFile document;
		EXPECT_FALSE(document.Parse(row.Data.data(), row.Data.size()));
		WriteBytes("bad.psd", row.Data);
		const SToolRun run = RunCompiler({"DX9", "-extract_psd_layers", "-o", Path("out"), Path("bad.psd")});
		EXPECT_EQ(run.ExitCode, 1);
		EXPECT_EQ(run.Err, "The PSD file '" + Path("bad.psd") + "' could not be loaded.\n");
		EXPECT_FALSE(Exists("out"));
	}
	// A compression word other than 0 and 1 in a layer plane.
	std::vector<SPsdLayer> layers = {ColourLayer("z", 0, 0, 2, 2, false)};
	Bytes unknown = BuildLayeredPsd(2, 2, layers);
	// The first channel's compression word: before three channels of 2 + 4 bytes
	// and the raw merged picture (2 + 2 x 2 x 3 bytes).
	const size_t firstChannel = unknown.size() - (2 + 2 * 2 * 3) - 3 * (2 + 4);
	ASSERT_EQ(unknown[firstChannel], 0);
	unknown[firstChannel + 1] = 2;
	CTaPSDFile document;
	EXPECT_FALSE(document.Parse(unknown.data(), unknown.size()));
}

} // namespace
} // namespace ta_texture_test
