#include "TaAssetCompilation/TaAssetConverters.h"

#include "TaAssetCompilation/TaSettingsAndSprites.h"
#include "TaAssetCompilation/TaSubMeshPS3.h"
#include "TaAssetCompilation/TaTextureRules.h"
#include "TaAssetCompilation/TaWorkerPool.h"

#include "files/TaDirectory.h"
#include "files/TaFile.h"
#include "files/TaFilePath.h"
#include "files/TaMemoryArea.h"
#include "platform/os/TaOsFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const TA_FXC_DX9_TOOL = "fxc_dx9";
const char* const TA_FXC_XBOX_ONE_TOOL = "fxc_xone";
const char* const TA_FXC_XBOX360_TOOL = "fxc_360";
const char* const TA_FX_COMPILER_TOOL = "TaFxCompiler";
const char* const TA_FFMPEG_TOOL = "ffmpeg";
const char* const TA_FBX_IMPORTER_TOOL = "TaFBXImporter";
const char* const TA_GAME_FILE_CREATOR_TOOL = "TaGameFileCreator";
const char* const TA_NAV_MESH_TOOL = "TaNavMeshCompile";
const char* const TA_COMPRESS_TOOL = "TaCompress";

namespace
{

using Text = TTaString<char>;

// Our own tools read engine paths.
Text Q(const Text& path)
{
    return TaQuotePathArgument(path);
}

// Outside programs read system paths.
Text QS(const Text& path)
{
    return TaQuotePathArgument(Text(TaOsToSystemPath(path.GetText()).c_str()));
}

void Start(const char* tool, const Text& arguments)
{
    const Text program = CTaAssetConverterTable::GetInstance().GetToolsPath() + tool;
    GetFreeWorker()->RunProcessAsync(program.GetText(), arguments.GetText());
}

// The whole file, raw (no decompression: sources are never compressed, and a
// converter must see the bytes as they are). False when it cannot be read.
bool ReadWhole(const Text& path, std::vector<uint8_t>& bytes, bool reportOpen)
{
    CTaFile file;
    if (file.Open(path, e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
    {
        if (reportOpen)
            std::fprintf(stderr, "Failed to open the file '%s'\n", TaOsToSystemPath(path.GetText()).c_str());
        return false;
    }
    const int size = file.GetSize();
    bytes.assign(size > 0 ? static_cast<size_t>(size) : 0u, 0);
    const bool ok = size >= 0 && (size == 0 || file.Read(bytes.data(), size) == size);
    file.Close();
    if (!ok && reportOpen)
        std::fprintf(stderr, "Failed to load the file '%s'\n", TaOsToSystemPath(path.GetText()).c_str());
    return ok;
}

uint16_t ReadLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void Swap16(uint8_t* p)
{
    std::swap(p[0], p[1]);
}

void Swap32(uint8_t* p)
{
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

// Script trees: our converter reads engine paths; the output goes first so a
// failed run leaves nothing stale behind.
void ConvertScriptTree(const Text& source, const Text& output, const char* byteOrder, const Text& templates)
{
    TaDeleteFile(output);
    Text arguments = Q(source) + " " + Q(output) + " " + byteOrder;
    if (!templates.IsEmpty())
        arguments += Text(" ") + Q(templates);
    Start(TA_SCRIPT_TREE_CONVERTER_TOOL, arguments);
}

void ConvertGameXml(const Text& source, const Text& output, const char* byteOrder)
{
    CTaFilePath path(source, false);
    ConvertScriptTree(source, output, byteOrder, Text(".\\Generic\\Game\\") + path.getFileName() + ".templates");
}

void CreateGameFile(const Text& source, const Text& output, const char* byteOrder)
{
    // The output is deleted and nothing copied in its place: a copy of the
    // rules would look up to date after a failed run and be packed as a game.
    TaDeleteFile(output);
    const Text level = source.ReplaceFirst(".gamerules", ".level");
    const Text templates = source.ReplaceFirst(".gamerules", ".templates");
    Start(TA_GAME_FILE_CREATOR_TOOL, Q(level) + " " + Q(source) + " " + Q(output) + " " +
                                         Q(".\\Generic\\Game\\gamerules.templates") + " " + Q(templates) + " " +
                                         byteOrder);
}

bool IsFxSource(const Text& source)
{
    return source.EndsWith(".fx");
}

void ConvertShaderTwice(const char* tool, const char* release, const char* debug, const Text& source,
                        const Text& output)
{
    if (!IsFxSource(source))
        return;
    Start(tool, Text(release) + QS(output) + " " + QS(source));
    Start(tool, Text(debug) + QS(output + "_debug") + " " + QS(source));
}

void ConvertTexturePS4(const Text& source, const Text& output)
{
    std::vector<uint8_t> bytes;
    const char* format = "";
    if (ReadWhole(source, bytes, true))
        format = TaPs4TextureFormat(bytes.data(), bytes.size());
    Start("orbis-image2gnf", Text(" -i ") + QS(source) + " -s Rxs_Gxs_Bxs_All -f " + format + " -o " + QS(output));
}

void ConvertTextureMobile(const Text& source, const Text& output)
{
    std::vector<uint8_t> bytes;
    if (!ReadWhole(source, bytes, true))
        return;
    std::vector<uint8_t> flipped;
    if (bytes.size() >= 18 && (bytes[17] & 0x20) != 0)
    {
        TaCopyAsset(source, output);
        return;
    }
    if (!TaFlipTgaToTopDown(bytes.data(), bytes.size(), flipped))
    {
        std::fprintf(stderr, "Failed to load the file '%s'\n", TaOsToSystemPath(source.GetText()).c_str());
        return;
    }
    if (!TaWriteAssetBytes(output, flipped))
        std::fprintf(stderr, "Can't open info output file '%s'\n", TaOsToSystemPath(output.GetText()).c_str());
}

void ConvertFontMetricsBigEndian(const Text& source, const Text& output)
{
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> swapped;
    if (!ReadWhole(source, bytes, false) || !TaSwapFontMetrics(bytes.data(), bytes.size(), swapped, source.GetText()))
        return;
    if (!TaWriteAssetBytes(output, swapped))
        std::fprintf(stderr, "Couldn't open output file '%s'\n", TaOsToSystemPath(output.GetText()).c_str());
}

void ConvertSpriteInfoBigEndian(const Text& source, const Text& output)
{
    std::vector<uint8_t> bytes;
    if (!ReadWhole(source, bytes, false))
    {
        std::fprintf(stderr, "Couldn't open input file '%s'\n", TaOsToSystemPath(source.GetText()).c_str());
        return;
    }
    std::vector<uint8_t> swapped;
    if (!TaSwapSpriteInfo(bytes.data(), bytes.size(), swapped, source.GetText()))
        return;
    if (!TaWriteAssetBytes(output, swapped))
        std::fprintf(stderr, "Couldn't open output file '%s'\n", TaOsToSystemPath(output.GetText()).c_str());
}

// The legacy skeleton animation (bone count B, key count K, then B x K keys
// of 44 bytes, little-endian) as an asset image: the keys in one main-area
// block with every word swapped, the root {keys, B, K} swapped, its first
// field relocated.
void ConvertSkeletonAnimation(const Text& source, const Text& output, bool ps3)
{
    std::vector<uint8_t> bytes;
    if (!ReadWhole(source, bytes, false))
        return;
    if (bytes.size() < 8)
    {
        std::fprintf(stderr, "Skeleton animation '%s' is too short\n", TaOsToSystemPath(source.GetText()).c_str());
        return;
    }
    const uint32_t bones = ReadLe32(bytes.data());
    const uint32_t keys = ReadLe32(bytes.data() + 4);
    const uint64_t keyBytes = static_cast<uint64_t>(bones) * keys * 44;
    if (keyBytes > bytes.size() - 8 || keyBytes > 0x7FFFFFFFu)
    {
        std::fprintf(stderr, "Skeleton animation '%s' is damaged: %u bones x %u keys do not fit its size\n",
                     TaOsToSystemPath(source.GetText()).c_str(), bones, keys);
        return;
    }
    uint32_t root[3] = {0, bones, keys};
    const int keyCount = static_cast<int>(keyBytes);
    if (ps3)
    {
        CTaMemoryAreas_PS3 areas;
        root[0] = areas.AddBlock(bytes.data() + 8, keyCount, 16, CTaMemoryArea::e_flag_swap_32, false);
        const void* const relocations[] = {&root[0], nullptr};
        if (!WriteAssetFile(output, areas, root, sizeof(root), 4, relocations))
            std::fprintf(stderr, "Couldn't write output file '%s'\n", TaOsToSystemPath(output.GetText()).c_str());
    }
    else
    {
        CTaMemoryAreas_360 areas;
        root[0] = areas.AddBlockMain(bytes.data() + 8, keyCount, 16, CTaMemoryArea::e_flag_swap_32);
        const void* const relocations[] = {&root[0], nullptr};
        if (!WriteAssetFile(output, areas, root, sizeof(root), 4, relocations))
            std::fprintf(stderr, "Couldn't write output file '%s'\n", TaOsToSystemPath(output.GetText()).c_str());
    }
}

} // namespace

bool TaWriteAssetBytes(const Text& path, const std::vector<uint8_t>& bytes)
{
    CTaFile file;
    if (file.Open(path, e_file_system_open_mode_write_binary, false) != e_file_system_error_none)
        return false;
    if (!bytes.empty() && file.Write(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size()))
    {
        file.Discard();
        return false;
    }
    return file.Close() == e_file_system_error_none;
}

bool TaCopyAsset(const Text& source, const Text& output)
{
    TaDeleteFile(output);
    return TaCopyFile(source, output);
}

const char* TaPs4TextureFormat(const uint8_t* data, size_t size)
{
    if (size < 17)
        return "";
    switch (data[16])
    {
    case 8:
        return "BC4Unorm";
    case 16:
        return "BC5Unorm";
    case 24:
        return "BC1Unorm";
    case 32:
        return "BC3Unorm";
    default:
        return "";
    }
}

bool TaFlipTgaToTopDown(const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    if (size < 18)
        return false;
    const uint64_t width = ReadLe16(data + 12);
    const uint64_t height = ReadLe16(data + 14);
    const uint64_t rowLength = width * (data[16] / 8);
    if (18 + rowLength * height > size)
        return false;
    out.assign(data, data + 18);
    out[17] = static_cast<uint8_t>(out[17] | 0x20);
    for (uint64_t row = height; row > 0; --row)
    {
        const uint8_t* start = data + 18 + (row - 1) * rowLength;
        out.insert(out.end(), start, start + rowLength);
    }
    return true;
}

bool TaSwapFontMetrics(const uint8_t* data, size_t size, std::vector<uint8_t>& out, const char* path)
{
    // Five words, the index count N, N + 1 indexes, the glyph count G and
    // G records of 24 bytes: every count is checked against the size.
    out.assign(data, data + size);
    const auto refuse = [&]() {
        std::fprintf(stderr, "Font metrics file '%s' is damaged: its counts do not fit its size\n", path);
        out.clear();
        return false;
    };
    if (size < 22)
        return refuse();
    const uint64_t indexCount = ReadLe16(data + 20);
    const uint64_t glyphCountAt = 22 + (indexCount + 1) * 2;
    if (glyphCountAt + 4 > size)
        return refuse();
    const uint64_t glyphCount = ReadLe32(data + glyphCountAt);
    if (glyphCount > (size - glyphCountAt - 4) / 24)
        return refuse();
    uint8_t* bytes = out.data();
    for (size_t i = 0; i < 5; ++i)
        Swap32(bytes + i * 4);
    for (uint64_t i = 0; i < indexCount + 2; ++i)
        Swap16(bytes + 20 + i * 2);
    Swap32(bytes + glyphCountAt);
    for (uint64_t g = 0; g < glyphCount; ++g)
    {
        uint8_t* record = bytes + glyphCountAt + 4 + g * 24;
        for (int i = 0; i < 4; ++i)
            Swap32(record + i * 4);
        for (int i = 0; i < 4; ++i)
            Swap16(record + 16 + i * 2);
    }
    return true;
}

bool TaSwapSpriteInfo(const uint8_t* data, size_t size, std::vector<uint8_t>& out, const char* path)
{
    out.clear();
    if (size < 4)
    {
        std::fprintf(stderr, "Sprite information file '%s' is too short (%zu bytes)\n", path, size);
        return false;
    }
    // The records the bytes hold, not the stored count: a count larger than
    // the file would read past its end.
    const size_t records = (size - 4) / 92;
    out.assign(data, data + 4 + records * 92);
    Swap32(out.data());
    for (size_t r = 0; r < records; ++r)
    {
        uint8_t* record = out.data() + 4 + r * 92;
        for (int i = 0; i < 7; ++i)
            Swap32(record + 64 + i * 4);
    }
    return true;
}

void RunAssetConverter(ETaAssetConverter converter, const Text& source, const Text& output)
{
    switch (converter)
    {
    case e_asset_converter_copy:
        TaCopyAsset(source, output);
        break;
    case e_asset_converter_shader_dx9:
        ConvertShaderTwice(TA_FXC_DX9_TOOL, "/Tfx_2_0 /DTA_PC=1 /O3 /Gec /WX /Fo",
                           "/Tfx_2_0 /DTA_PC=1 /O0 /Gec /WX /Zi /Fo", source, output);
        break;
    case e_asset_converter_shader_dx11:
    case e_asset_converter_shader_xbox_one:
        ConvertShaderTwice(converter == e_asset_converter_shader_dx11 ? TA_FXC_DX9_TOOL : TA_FXC_XBOX_ONE_TOOL,
                           "/Tfx_5_0 /DTA_PC=1 /DTA_DX11=1 /Zpr /O3 /Gec /WX /Zi /Fo",
                           "/Tfx_5_0 /DTA_PC=1 /DTA_DX11=1 /Zpr /Od /Gec /WX /Zi /Fo", source, output);
        break;
    case e_asset_converter_shader_xbox360:
        if (IsFxSource(source))
            Start(TA_FXC_XBOX360_TOOL, Text("/Tfxl_3_0 /XfxPv /DTA_X360=1 /Fo") + QS(output) + " " + QS(source));
        break;
    case e_asset_converter_shader_ps3:
        if (IsFxSource(source))
            Start(TA_FX_COMPILER_TOOL, Text("-fx -o ") + QS(output) + " " + QS(source));
        break;
    case e_asset_converter_shader_gl:
        if (source.EndsWith(".fx"))
            TaCopyAsset(source.ReplaceFirst(".fx", ".glfx"), output);
        break;
    case e_asset_converter_shader_header_gl:
        if (source.EndsWith(".fxh"))
            TaCopyAsset(source.ReplaceFirst(".fxh", ".glfxh"), output);
        break;
    case e_asset_converter_shader_wii_u:
        break;
    case e_asset_converter_font_metrics_big_endian:
        ConvertFontMetricsBigEndian(source, output);
        break;
    case e_asset_converter_sprite_info_big_endian:
        ConvertSpriteInfoBigEndian(source, output);
        break;
    case e_asset_converter_skeleton_animation_xbox360:
    case e_asset_converter_skeleton_animation_ps3:
        ConvertSkeletonAnimation(source, output, converter == e_asset_converter_skeleton_animation_ps3);
        break;
    case e_asset_converter_animation_xml:
        TaDeleteFile(output);
        Start(TA_FBX_IMPORTER_TOOL, Text("xml2anm ") + Q(source) + " " + Q(output));
        break;
    case e_asset_converter_submesh_xbox360:
        Start("TaSubmeshCompile_360", QS(source) + " " + QS(output));
        break;
    case e_asset_converter_submesh_ps3:
        ConvertSubMeshPS3(source, output);
        break;
    case e_asset_converter_texture_dx9:
        ConvertTextureDX9(source, output);
        break;
    case e_asset_converter_texture_dx11:
        ConvertTextureDX11(source, output);
        break;
    case e_asset_converter_texture_linux:
        ConvertTextureLinux(source, output);
        break;
    case e_asset_converter_texture_xbox360:
        ConvertTextureXbox360(source, output);
        break;
    case e_asset_converter_texture_xbox_one:
        ConvertTextureXboxOne(source, output);
        break;
    case e_asset_converter_texture_ps3:
        ConvertTexturePS3(source, output);
        break;
    case e_asset_converter_texture_mobile:
        ConvertTextureMobile(source, output);
        break;
    case e_asset_converter_texture_ps4:
        ConvertTexturePS4(source, output);
        break;
    case e_asset_converter_texture_ps_vita:
        Start("PsVita\\psp2gxt", Text(" -i ") + QS(source) + " -o " + QS(output));
        break;
    case e_asset_converter_texture_3ds:
        Start("3DS\\ctr_TexturePackager32", Text(" -l ") + QS(source) + " -o " + QS(output));
        break;
    case e_asset_converter_game_file_le:
    case e_asset_converter_game_file_be:
        CreateGameFile(source, output, converter == e_asset_converter_game_file_be ? "BE" : "LE");
        break;
    case e_asset_converter_nav_mesh:
        Start(TA_NAV_MESH_TOOL, Q(source) + " " + Q(output));
        break;
    case e_asset_converter_nav_mesh_swapped:
        Start(TA_NAV_MESH_TOOL, Text("-swapdata ") + Q(source) + " " + Q(output));
        break;
    case e_asset_converter_sound_wav:
        Start(TA_FFMPEG_TOOL, Text(" -nostdin -y -i ") + QS(source) + " -acodec pcm_s16le -ac 1 -ar 44100 " + QS(output));
        break;
    case e_asset_converter_sound_mp3:
        Start(TA_FFMPEG_TOOL, Text(" -nostdin -y -i ") + QS(source) + " -acodec libmp3lame -ac 1 -ar 44100 " + QS(output));
        break;
    case e_asset_converter_sound_caf:
        Start(TA_FFMPEG_TOOL, Text(" -nostdin -y -i ") + QS(source) + " -acodec adpcm_ima_qt -ac 1 -ar 44100 " + QS(output));
        break;
    case e_asset_converter_sound_xma2:
        Start("xma2encode_360", QS(source) + " /TargetFile " + QS(output) + " /Quality 70");
        break;
    case e_asset_converter_sound_msf:
        Start("MSEnc", Text("-in ") + QS(source) + " -atrac3 1 -loop -out " + QS(output));
        break;
    case e_asset_converter_sound_vag:
    {
        const int32_t slash = output.ReverseFind("\\", -1, true);
        const Text folder = slash >= 0 ? output.SubString(0, slash) : Text("");
        Start("psvita\\vagconv2", QS(source) + " /T " + QS(folder));
        break;
    }
    case e_asset_converter_script_tree_le:
    case e_asset_converter_script_tree_be:
        ConvertScriptTree(source, output, converter == e_asset_converter_script_tree_be ? "BE" : "LE", Text(""));
        break;
    case e_asset_converter_game_xml_le:
    case e_asset_converter_game_xml_be:
        ConvertGameXml(source, output, converter == e_asset_converter_game_xml_be ? "BE" : "LE");
        break;
    case e_asset_converter_level_gui_le:
    case e_asset_converter_level_gui_be:
        ConvertScriptTree(source, output, converter == e_asset_converter_level_gui_be ? "BE" : "LE",
                          Text(".\\Generic\\Game\\gui.templates"));
        break;
    default:
        break;
    }
}
