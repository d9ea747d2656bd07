// Texture rules: which settings the texture compiler gets for each texture of
// the targets whose textures it compiles (DX9, DX11, Linux, Xbox360, XboxOne,
// PS3). A rule is one set of settings (format, gammas, normal map, mipmaps,
// downscale); a filter selects textures by name (with '*' wild cards or an
// exact name), by a text their folder contains and by their extension, and
// assigns a rule. The first filter that matches wins; a texture no filter
// selects takes the default rule.
//
// Rules and filters come from the project's "Game\texture_resources.xml"
// (root "textures"; children "rule", "filter" and one "default_filter"),
// loaded once per run into the process-wide CTaTextureRules. Without a usable
// file each target falls back to its built-in tables. A loaded file replaces
// the built-in filters entirely, even when it holds none; only its missing
// default rule leaves the built-in default in force.
//
// Matching works on lower-cased texts: the folder ("/" separators, ending in
// "/"), the name without extension and without trailing blanks, digits and
// '_' ("Wall_Color_01" -> "wall_color") and the extension.
//
// Messages go to standard output as plain text; none stops the run.
#pragma once

#include "TaAssetTargets/TaAssetTarget.h"

#include "core/TaString.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// One set of texture compiler settings. Texts are owned by the rule set (or
// are literals for the built-in tables).
struct STaTextureRule
{
    const char* Name;        // as written; shown in the progress line
    const char* Format;      // "-format"
    const char* Gamma;       // "-gamma"
    const char* TargetGamma; // "-outgamma"; null or "" leaves the option out
    bool NormalMap;          // "-normal"
    bool Mipmaps;            // "-genmipmap"
    int32_t Downscale;       // "-rescale" when 2 or more
};

constexpr int32_t TA_TEXTURE_FILTER_MIDDLE_PARTS = 4;

// One selection of textures. A filter with a null rule ends a filter list.
// Null texts are absent conditions.
struct STaTextureFilter
{
    const STaTextureRule* Rule;
    const char* Suffix;        // the name ends with it
    const char* Prefix;        // the name starts with it
    const char* ExactName;     // the name equals it (then nothing else is tested)
    const char* FolderPattern; // occurs in the folder
    const char* Extension;     // equals the extension
    const char* MiddleParts[TA_TEXTURE_FILTER_MIDDLE_PARTS]; // in order, between prefix and suffix
};

// The process-wide rule set loaded from the rules file.
class CTaTextureRules
{
public:
    static CTaTextureRules& GetInstance();

    // Loads the rules file for the target, releasing what an earlier call
    // loaded. A file that is missing, not XML or not rooted at "textures"
    // leaves the set empty (not loaded), after its message.
    void Load(ETaAssetTarget target, const TTaString<char>& path);
    // Back to the empty set.
    void Release();

    // True when a rules file was loaded: its filters (possibly none) replace
    // the built-in ones.
    bool IsLoaded() const { return m_loaded; }
    // The loaded filters, ended by a filter with a null rule; null when not
    // loaded.
    const STaTextureFilter* GetFilters() const { return m_loaded ? m_filters.data() : nullptr; }
    // The loaded default rule, or null.
    const STaTextureRule* GetDefaultRule() const { return m_defaultRule; }
    // The loaded rules, in the order their names first appeared.
    const std::vector<STaTextureRule>& GetRules() const { return m_rules; }
    // The rule of the lower-cased name, or null.
    const STaTextureRule* FindRule(const char* name) const;

private:
    CTaTextureRules() = default;
    const char* Keep(const std::string& text);

    bool m_loaded = false;
    std::vector<STaTextureRule> m_rules;
    std::vector<STaTextureFilter> m_filters;
    const STaTextureRule* m_defaultRule = nullptr;
    // Every text of the rules and filters; a deque never moves what it holds.
    std::deque<std::string> m_texts;
};

// Loads GenericPath + "Game\texture_resources.xml" of the converter table for
// the target into the process-wide set.
void LoadTextureRules(ETaAssetTarget target);

// The three texts filters are tested on: folder (lower case, '/', ending in
// '/'), name (lower case, no extension, no trailing blanks, digits or '_')
// and extension (lower case, "" when none).
void SplitTexturePath(const TTaString<char>& path, std::string& folder, std::string& name, std::string& extension);

// Whether the filter selects the texture of these (lower-cased) texts.
// Patterns are compared in their lower-cased form.
bool MatchTextureFilter(const std::string& name, const STaTextureFilter& filter, const std::string& folder,
                        const std::string& extension);

// The rule of the first matching filter (the loaded ones when a file was
// loaded, else builtInFilters), else the loaded default rule; null when the
// name is empty after trimming or nothing applies.
const STaTextureRule* FindTextureRule(const STaTextureFilter* builtInFilters, const TTaString<char>& source);

// The built-in tables of a target: its filters (ended by a null rule) and its
// default rule; null for the targets whose textures are not compiled by the
// texture compiler.
const STaTextureFilter* GetBuiltInTextureFilters(ETaAssetTarget target);
const STaTextureRule* GetBuiltInDefaultTextureRule(ETaAssetTarget target);
// The built-in rule of a target by name ("opaque", "gui opaque", ...), or null.
const STaTextureRule* GetBuiltInTextureRule(ETaAssetTarget target, const char* name);
// The rule of last resort: "rgba", "1.0", no mipmaps, no normal map.
const STaTextureRule& GetFallbackTextureRule();

// What a texture conversion starts: the chosen rule, the options text (each
// option after one blank) and the texture compiler's argument text.
struct STaTextureConversion
{
    const STaTextureRule* Rule = nullptr;
    TTaString<char> Options;
    TTaString<char> Arguments;
};
STaTextureConversion PrepareTextureConversion(ETaAssetTarget target, const STaTextureFilter* builtInFilters,
                                              const STaTextureRule* builtInDefault, const TTaString<char>& source,
                                              const TTaString<char>& output);

// Chooses the rule, prints "    using rule "<name>" (<options> )" and starts
// the texture compiler on a free slot of the pool without waiting.
void ConvertTexture(ETaAssetTarget target, const STaTextureFilter* builtInFilters,
                    const STaTextureRule* builtInDefault, const TTaString<char>& source,
                    const TTaString<char>& output);

// The texture converters of the converter records: ConvertTexture with the
// target's built-in tables.
void ConvertTextureDX9(const TTaString<char>& source, const TTaString<char>& output);
void ConvertTextureDX11(const TTaString<char>& source, const TTaString<char>& output);
void ConvertTextureXboxOne(const TTaString<char>& source, const TTaString<char>& output);
void ConvertTextureXbox360(const TTaString<char>& source, const TTaString<char>& output);
void ConvertTextureLinux(const TTaString<char>& source, const TTaString<char>& output);
void ConvertTexturePS3(const TTaString<char>& source, const TTaString<char>& output);
