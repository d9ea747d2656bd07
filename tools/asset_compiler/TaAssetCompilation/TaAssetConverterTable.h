// CTaAssetConverterTable: for each asset target and asset kind, how a source
// is converted -- which converter, the extension of its output, the tool and
// rules file whose times make an output out of date -- and the folders every
// converter needs (tools, generic and compiled folder) with the platform of
// the running target.
//
// One process-wide table, created on first use and never freed. The entry
// point initialises it with the tools folder and the generic folder; the
// driver then stores the folders of the run, the platform and the reference
// times. Cost: 216 small records and a dozen path texts; nothing allocates
// after Initialize apart from the folder setters.
//
// Tools carry no ".exe" on this system; tool and rules paths are engine paths
// (the tools folder as the system gives it, the rest joined with '\').
#pragma once

#include "TaAssetCompilation/TaAssetKind.h"
#include "TaAssetTargets/TaAssetTarget.h"
#include "TaAssetTargets/TaCompiler.h"

#include "core/TaString.h"

#include <cstdint>

// Which converter a record uses. The converters themselves are the asset
// compiler's per-kind conversions, called through the record's id;
// e_asset_converter_copy is the plain copy TaCopyAsset.
enum ETaAssetConverter : int32_t
{
    e_asset_converter_copy = 0,
    e_asset_converter_shader_dx9,
    e_asset_converter_shader_dx11,
    e_asset_converter_shader_gl,
    e_asset_converter_shader_xbox360,
    e_asset_converter_shader_xbox_one,
    e_asset_converter_shader_ps3,
    e_asset_converter_shader_wii_u,
    e_asset_converter_shader_header_gl,
    e_asset_converter_font_metrics_big_endian,
    e_asset_converter_skeleton_animation_xbox360,
    e_asset_converter_skeleton_animation_ps3,
    e_asset_converter_animation_xml,
    e_asset_converter_submesh_xbox360,
    e_asset_converter_submesh_ps3,
    e_asset_converter_texture_dx9,
    e_asset_converter_texture_dx11,
    e_asset_converter_texture_linux,
    e_asset_converter_texture_mobile,
    e_asset_converter_texture_xbox360,
    e_asset_converter_texture_xbox_one,
    e_asset_converter_texture_ps3,
    e_asset_converter_texture_ps4,
    e_asset_converter_texture_ps_vita,
    e_asset_converter_texture_3ds,
    e_asset_converter_game_file_le,
    e_asset_converter_game_file_be,
    e_asset_converter_nav_mesh,
    e_asset_converter_nav_mesh_swapped,
    e_asset_converter_sound_wav,
    e_asset_converter_sound_caf,
    e_asset_converter_sound_mp3,
    e_asset_converter_sound_xma2,
    e_asset_converter_sound_msf,
    e_asset_converter_sound_vag,
    e_asset_converter_sprite_info_big_endian,
    e_asset_converter_script_tree_le,
    e_asset_converter_script_tree_be,
    e_asset_converter_game_xml_le,
    e_asset_converter_game_xml_be,
    e_asset_converter_level_gui_le,
    e_asset_converter_level_gui_be,
    e_asset_converter_count
};

// The converter's function name ("TaCopyAsset", "ConvertShaderDX9", ...), as
// progress lines and tests name it; "" for a value outside the enumeration.
const char* GetAssetConverterName(int32_t converter);

// One converter record.
struct STaAssetConverter
{
    ETaAssetConverter Converter = e_asset_converter_copy;
    const char* OutputExtension = nullptr; // without the dot; null keeps the source's extension
    const char* ToolPath = nullptr;        // full path of the tool whose time counts, or null
    const char* RulesPath = nullptr;       // full path of the texture rules file, or null
    uint64_t ReferenceTime = 0;            // RulesPath's time when set, else ToolPath's, else 0
};

class CTaAssetConverterTable
{
public:
    // The tools' file names below the tools folder, without ".exe".
    enum ETool : int32_t
    {
        e_tool_script_tree_converter = 0,
        e_tool_texture_compiler,
        e_tool_asset_compiler,
        e_tool_3ds_texture_packager,
        e_tool_ps_vita_gxt,
        e_tool_game_file_creator,
        e_tool_nav_mesh_compile,
        e_tool_submesh_compile_360,
        e_tool_xma2_encode,
        e_tool_fx_compiler,
        e_tool_ms_enc,
        e_tool_count
    };
    static const char* const TOOL_FILE_NAMES[e_tool_count];
    // Below the generic folder.
    static const char* const RULES_FILE_NAME; // "Game\texture_resources.xml"

    static CTaAssetConverterTable& GetInstance();

    // Stores the tools folder (with a separator at its end: '\' is added
    // unless it already ends with '\' or '/'), builds the tool paths and the
    // rules path (generic folder, separator, rules file name) and fills all
    // records; every reference time starts at 0.
    void Initialize(const TTaString<char>& toolsFolder, const TTaString<char>& genericFolder);

    // Store a copy of the folder with '\' added unless it ends with '\' or '/'.
    void SetGenericPath(const TTaString<char>& folder);
    void SetCompiledPath(const TTaString<char>& folder);
    void SetPlatform(int32_t platform) { m_platform = platform; }

    // For every record: the tool's file time when it has a tool (0 when the
    // file is missing), then the rules file's time in its place when it has
    // a rules file.
    void UpdateReferenceTimes();

    const TTaString<char>& GetToolsPath() const { return m_toolsPath; }
    const TTaString<char>& GetGenericPath() const { return m_genericPath; }
    const TTaString<char>& GetCompiledPath() const { return m_compiledPath; }
    int32_t GetPlatform() const { return m_platform; }
    // The full path of a tool: tools folder + file name.
    const TTaString<char>& GetToolPath(ETool tool) const { return m_toolPaths[tool]; }

    // The record of a target (0..11) and kind (0..17); null outside those.
    const STaAssetConverter* GetRecord(int32_t target, int32_t kind) const;

private:
    CTaAssetConverterTable() = default;
    void FillRecords();

    TTaString<char> m_toolsPath;
    TTaString<char> m_genericPath;
    TTaString<char> m_compiledPath;
    STaAssetConverter m_records[TA_ASSET_TARGET_COUNT][TA_ASSET_KIND_COUNT];
    int32_t m_platform = CTaCompiler::e_platform_windows;
    // The texts the records point into; rebuilt by each Initialize.
    TTaString<char> m_toolPaths[e_tool_count];
    TTaString<char> m_rulesPath;
};

// The folder with a separator at its end: '\' added unless it already ends
// with '\' or '/' (the folder of a program as the system gives it).
TTaString<char> TaWithTrailingSeparator(const TTaString<char>& folder);
