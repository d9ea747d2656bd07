#include "TaAssetCompilation/TaAssetConverterTable.h"

#include "files/TaDirectory.h"

#include <initializer_list>

namespace
{

const char* const s_ConverterNames[e_asset_converter_count] = {
    "TaCopyAsset",
    "ConvertShaderDX9",
    "ConvertShaderDX11",
    "ConvertShaderGL",
    "ConvertShaderXbox360",
    "ConvertShaderXboxOne",
    "ConvertShaderPS3",
    "ConvertShaderWiiU",
    "ConvertShaderHeaderGL",
    "ConvertFontMetricsBigEndian",
    "ConvertSkeletonAnimationXbox360",
    "ConvertSkeletonAnimationPS3",
    "ConvertAnimationXml",
    "ConvertSubMeshXbox360",
    "ConvertSubMeshPS3",
    "ConvertTextureDX9",
    "ConvertTextureDX11",
    "ConvertTextureLinux",
    "ConvertTextureMobile",
    "ConvertTextureXbox360",
    "ConvertTextureXboxOne",
    "ConvertTexturePS3",
    "ConvertTexturePS4",
    "ConvertTexturePSVita",
    "ConvertTexture3DS",
    "CreateGameFileLE",
    "CreateGameFileBE",
    "CompileNavMesh",
    "CompileNavMeshSwapped",
    "ConvertSoundWav",
    "ConvertSoundCaf",
    "ConvertSoundMp3",
    "ConvertSoundXma2",
    "ConvertSoundMsf",
    "ConvertSoundVag",
    "ConvertSpriteInfoBigEndian",
    "ConvertScriptTreeLE",
    "ConvertScriptTreeBE",
    "ConvertGameXmlLE",
    "ConvertGameXmlBE",
    "ConvertLevelGuiLE",
    "ConvertLevelGuiBE",
};

bool EndsWithSeparator(const TTaString<char>& text)
{
    const int32_t length = text.GetLength();
    return length > 0 && (text.GetText()[length - 1] == '\\' || text.GetText()[length - 1] == '/');
}

} // namespace

const char* GetAssetConverterName(int32_t converter)
{
    return converter >= 0 && converter < e_asset_converter_count ? s_ConverterNames[converter] : "";
}

TTaString<char> TaWithTrailingSeparator(const TTaString<char>& folder)
{
    return EndsWithSeparator(folder) ? folder : folder + "\\";
}

const char* const CTaAssetConverterTable::TOOL_FILE_NAMES[e_tool_count] = {
    "TaScriptTreeConverter",
    "TaTextureCompiler",
    "TaAssetCompiler",
    "3DS\\ctr_TexturePackager32",
    "PsVita\\psp2gxt",
    "TaGameFileCreator",
    "TaNavMeshCompile",
    "TaSubmeshCompile_360",
    "xma2encode",
    "TaFxCompiler",
    "MSEnc",
};

const char* const CTaAssetConverterTable::RULES_FILE_NAME = "Game\\texture_resources.xml";

CTaAssetConverterTable& CTaAssetConverterTable::GetInstance()
{
    // Never destroyed: records point into its texts until the process ends.
    static CTaAssetConverterTable* s_instance = new CTaAssetConverterTable();
    return *s_instance;
}

void CTaAssetConverterTable::Initialize(const TTaString<char>& toolsFolder, const TTaString<char>& genericFolder)
{
    m_toolsPath = TaWithTrailingSeparator(toolsFolder);
    // The tool and rules paths follow the folders of this call: a table that
    // kept the first call's paths would time the tools of another folder.
    for (int32_t tool = 0; tool < e_tool_count; ++tool)
        m_toolPaths[tool] = m_toolsPath + TOOL_FILE_NAMES[tool];
    m_rulesPath = TaWithTrailingSeparator(genericFolder) + RULES_FILE_NAME;
    FillRecords();
}

void CTaAssetConverterTable::SetGenericPath(const TTaString<char>& folder)
{
    m_genericPath = TaWithTrailingSeparator(folder);
}

void CTaAssetConverterTable::SetCompiledPath(const TTaString<char>& folder)
{
    m_compiledPath = TaWithTrailingSeparator(folder);
}

const STaAssetConverter* CTaAssetConverterTable::GetRecord(int32_t target, int32_t kind) const
{
    if (target < 0 || target >= TA_ASSET_TARGET_COUNT || kind < 0 || kind >= TA_ASSET_KIND_COUNT)
        return nullptr;
    return &m_records[target][kind];
}

void CTaAssetConverterTable::UpdateReferenceTimes()
{
    for (auto& target : m_records)
    {
        for (STaAssetConverter& record : target)
        {
            if (record.ToolPath != nullptr)
                record.ReferenceTime = TaGetFileTime(TTaString<char>(record.ToolPath));
            if (record.RulesPath != nullptr)
                record.ReferenceTime = TaGetFileTime(TTaString<char>(record.RulesPath));
        }
    }
}

void CTaAssetConverterTable::FillRecords()
{
    const char* const KEEP = nullptr;
    const ETool NO_TOOL = e_tool_count;
    const ETool SELF = e_tool_asset_compiler;

    // Sets one record; the tool's path and, with rules, the rules path.
    auto set = [&](int32_t target, ETaAssetKind kind, ETaAssetConverter converter, const char* extension,
                   ETool tool, bool rules) {
        STaAssetConverter& record = m_records[target][kind];
        record.Converter = converter;
        record.OutputExtension = extension;
        record.ToolPath = tool == NO_TOOL ? nullptr : m_toolPaths[tool].GetText();
        record.RulesPath = rules ? m_rulesPath.GetText() : nullptr;
        record.ReferenceTime = 0;
    };
    auto setFor = [&](std::initializer_list<int32_t> targets, ETaAssetKind kind, ETaAssetConverter converter,
                      const char* extension, ETool tool, bool rules = false) {
        for (int32_t target : targets)
            set(target, kind, converter, extension, tool, rules);
    };
    auto setAll = [&](ETaAssetKind kind, ETaAssetConverter converter, const char* extension, ETool tool) {
        for (int32_t target = 0; target < TA_ASSET_TARGET_COUNT; ++target)
            set(target, kind, converter, extension, tool, false);
    };
    // The script-tree formats of a target: 3DS and WiiU take the big-endian
    // variants although their big files and hash file are little-endian.
    const std::initializer_list<int32_t> LITTLE = {0, 1, 2, 3, 4, 6, 8, 9};
    const std::initializer_list<int32_t> BIG = {5, 7, 10, 11};

    // Every kind starts as a plain copy keeping the source's extension.
    for (int32_t kind = 0; kind < TA_ASSET_KIND_COUNT; ++kind)
        setAll(static_cast<ETaAssetKind>(kind), e_asset_converter_copy, KEEP, NO_TOOL);

    // 0 shader
    setFor({0}, e_asset_kind_shader, e_asset_converter_shader_dx9, "fxb", SELF);
    setFor({1}, e_asset_kind_shader, e_asset_converter_shader_dx11, "fxb", SELF);
    setFor({2}, e_asset_kind_shader, e_asset_converter_shader_gl, "fxb", SELF);
    setFor({3, 4}, e_asset_kind_shader, e_asset_converter_shader_gl, "glfxb", SELF);
    setFor({5}, e_asset_kind_shader, e_asset_converter_shader_xbox360, "fxb", SELF);
    setFor({6}, e_asset_kind_shader, e_asset_converter_shader_xbox_one, "fxb", SELF);
    setFor({7}, e_asset_kind_shader, e_asset_converter_shader_ps3, "p3s", e_tool_fx_compiler);
    setFor({11}, e_asset_kind_shader, e_asset_converter_shader_wii_u, "fxb", SELF);
    // 1 shader header
    setFor({2}, e_asset_kind_shader_header, e_asset_converter_shader_header_gl, "glfxh", SELF);
    setFor({3, 4}, e_asset_kind_shader_header, e_asset_converter_shader_header_gl, "glfxhb", SELF);
    // 3 font metrics
    setAll(e_asset_kind_font_metrics, e_asset_converter_copy, "abc", NO_TOOL);
    setFor({5, 7}, e_asset_kind_font_metrics, e_asset_converter_font_metrics_big_endian, "abc", SELF);
    // 4 skeleton animation
    setAll(e_asset_kind_skeleton_animation, e_asset_converter_copy, "skelanim", NO_TOOL);
    setFor({5}, e_asset_kind_skeleton_animation, e_asset_converter_skeleton_animation_xbox360, "skelanim", SELF);
    setFor({7}, e_asset_kind_skeleton_animation, e_asset_converter_skeleton_animation_ps3, "skelanim", SELF);
    // 5 animation in XML
    setAll(e_asset_kind_animation_xml, e_asset_converter_animation_xml, "anm", NO_TOOL);
    // 6 sub-mesh
    setAll(e_asset_kind_submesh, e_asset_converter_copy, "submesh", NO_TOOL);
    setFor({5}, e_asset_kind_submesh, e_asset_converter_submesh_xbox360, "submesh", e_tool_submesh_compile_360);
    setFor({7}, e_asset_kind_submesh, e_asset_converter_submesh_ps3, "submesh", SELF);
    // 7 texture
    const ETool TEXTURES = e_tool_texture_compiler;
    setFor({0}, e_asset_kind_texture, e_asset_converter_texture_dx9, "dds", TEXTURES, true);
    setFor({1}, e_asset_kind_texture, e_asset_converter_texture_dx11, "dds", TEXTURES, true);
    setFor({2}, e_asset_kind_texture, e_asset_converter_texture_linux, "ktx", TEXTURES, true);
    setFor({3, 4}, e_asset_kind_texture, e_asset_converter_texture_mobile, "tga", NO_TOOL);
    setFor({5}, e_asset_kind_texture, e_asset_converter_texture_xbox360, "dds", TEXTURES, true);
    setFor({6}, e_asset_kind_texture, e_asset_converter_texture_xbox_one, "dds", TEXTURES, true);
    setFor({7}, e_asset_kind_texture, e_asset_converter_texture_ps3, "p3a", TEXTURES, true);
    setFor({8}, e_asset_kind_texture, e_asset_converter_texture_ps4, "gnf", SELF);
    setFor({9}, e_asset_kind_texture, e_asset_converter_texture_ps_vita, "gxt", e_tool_ps_vita_gxt);
    setFor({10}, e_asset_kind_texture, e_asset_converter_texture_3ds, "ctpk", e_tool_3ds_texture_packager);
    // 9 game rules
    setFor(LITTLE, e_asset_kind_game_rules, e_asset_converter_game_file_le, "game", e_tool_game_file_creator);
    setFor(BIG, e_asset_kind_game_rules, e_asset_converter_game_file_be, "game", e_tool_game_file_creator);
    // 10 navigation mesh
    setAll(e_asset_kind_navigation_mesh, e_asset_converter_nav_mesh, "navmesh", e_tool_nav_mesh_compile);
    setFor({5}, e_asset_kind_navigation_mesh, e_asset_converter_nav_mesh_swapped, "navmesh", e_tool_nav_mesh_compile);
    // 11 sound: the converting targets; the rest copy into ".wav"
    setFor({0, 1, 6, 8, 10, 11}, e_asset_kind_sound, e_asset_converter_copy, "wav", NO_TOOL);
    setFor({2, 4}, e_asset_kind_sound, e_asset_converter_sound_wav, "wav", NO_TOOL);
    setFor({3}, e_asset_kind_sound, e_asset_converter_sound_caf, "caf", NO_TOOL);
    setFor({5}, e_asset_kind_sound, e_asset_converter_sound_xma2, "xma2", e_tool_xma2_encode);
    setFor({7}, e_asset_kind_sound, e_asset_converter_sound_msf, "msf", e_tool_ms_enc);
    setFor({9}, e_asset_kind_sound, e_asset_converter_sound_vag, "vag", NO_TOOL);
    // 12 audio stream: PSVita copies, Android encodes MP3
    setFor({0, 1, 6, 8, 9, 10, 11}, e_asset_kind_audio_stream, e_asset_converter_copy, "wav", NO_TOOL);
    setFor({2}, e_asset_kind_audio_stream, e_asset_converter_sound_wav, "wav", NO_TOOL);
    setFor({3}, e_asset_kind_audio_stream, e_asset_converter_sound_caf, "caf", NO_TOOL);
    setFor({4}, e_asset_kind_audio_stream, e_asset_converter_sound_mp3, "mp3", NO_TOOL);
    setFor({5}, e_asset_kind_audio_stream, e_asset_converter_sound_xma2, "xma2", e_tool_xma2_encode);
    setFor({7}, e_asset_kind_audio_stream, e_asset_converter_sound_msf, "msf", e_tool_ms_enc);
    // 13 sprite information
    setAll(e_asset_kind_sprite_information, e_asset_converter_copy, "sprite", NO_TOOL);
    setFor({5, 7}, e_asset_kind_sprite_information, e_asset_converter_sprite_info_big_endian, "sprite", SELF);
    // 14 script tree, 15 game XML, 16 level GUI
    setFor(LITTLE, e_asset_kind_script_tree, e_asset_converter_script_tree_le, KEEP, SELF);
    setFor(BIG, e_asset_kind_script_tree, e_asset_converter_script_tree_be, KEEP, SELF);
    setFor(LITTLE, e_asset_kind_game_xml, e_asset_converter_game_xml_le, KEEP, e_tool_script_tree_converter);
    setFor(BIG, e_asset_kind_game_xml, e_asset_converter_game_xml_be, KEEP, e_tool_script_tree_converter);
    setFor(LITTLE, e_asset_kind_level_gui, e_asset_converter_level_gui_le, KEEP, e_tool_script_tree_converter);
    setFor(BIG, e_asset_kind_level_gui, e_asset_converter_level_gui_be, KEEP, e_tool_script_tree_converter);
    // 2, 8 and 17 stay plain copies keeping the extension.
}
