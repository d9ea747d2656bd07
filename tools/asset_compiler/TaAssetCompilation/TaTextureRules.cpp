#include "TaAssetCompilation/TaTextureRules.h"

#include "TaAssetCompilation/TaAssetConverterTable.h"
#include "TaAssetCompilation/TaSettingsAndSprites.h"
#include "TaAssetCompilation/TaWorkerPool.h"

#include "core/TaIdentifier.h"
#include "core/TaStringPrimitives.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{

using Text = TTaString<char>;

// The built-in rules: format, gamma, no target gamma, flags, downscale 1.
#define TA_RULE(name, format, gamma, mipmaps, normal) {name, format, gamma, nullptr, normal, mipmaps, 1}

// DX9, DX11 and XboxOne.
const STaTextureRule s_DesktopRules[] = {
    TA_RULE("opaque", "dxt1", "2.2", true, false),      TA_RULE("transparent", "dxt5", "2.2", true, false),
    TA_RULE("normalmap", "dxt5n", "1.0", true, true),   TA_RULE("raw", "rgba", "1.0", true, false),
    TA_RULE("sprite", "rgba", "2.2", false, false),     TA_RULE("default", "dxt5", "2.2", true, false),
};
const STaTextureRule s_Xbox360Rules[] = {
    TA_RULE("opaque", "dxt1", "2.2", true, false),      TA_RULE("transparent", "dxt5", "2.2", true, false),
    TA_RULE("normalmap", "dxn", "1.0", true, true),     TA_RULE("raw", "rgba", "1.0", true, false),
    TA_RULE("sprite", "rgba", "2.2", false, false),     TA_RULE("default", "dxt5", "2.2", true, false),
};
const STaTextureRule s_LinuxRules[] = {
    TA_RULE("opaque", "rgba", "2.2", true, false),          TA_RULE("transparent", "rgba", "2.2", true, false),
    TA_RULE("normalmap", "rgba", "1.0", true, true),        TA_RULE("raw", "rgba", "1.0", true, false),
    TA_RULE("sprite", "rgba", "2.2", false, false),         TA_RULE("gui opaque", "rgba", "2.2", false, false),
    TA_RULE("gui transparent", "rgba", "2.2", false, false), TA_RULE("default", "rgba", "2.2", true, false),
};
// The PS3 default's format is DXT5, like the desktop default: it keeps alpha.
const STaTextureRule s_PS3Rules[] = {
    TA_RULE("opaque", "dxt1", "2.2", true, false),          TA_RULE("transparent", "dxt5", "2.2", true, false),
    TA_RULE("normalmap", "dxt5n", "1.0", true, true),       TA_RULE("raw", "rgba", "1.0", true, false),
    TA_RULE("sprite", "rgba", "2.2", false, false),         TA_RULE("gui opaque", "dxt1", "2.2", false, false),
    TA_RULE("gui transparent", "dxt5", "2.2", false, false), TA_RULE("default", "dxt5", "2.2", true, false),
};
#undef TA_RULE

const STaTextureRule s_FallbackRule = {"fallback", "rgba", "1.0", nullptr, false, false, 1};

// Indexes into the rule tables above.
enum ERule
{
    e_opaque = 0,
    e_transparent,
    e_normalmap,
    e_raw,
    e_sprite
};

#define TA_SUFFIX(rules, index, suffix) {&rules[index], suffix, nullptr, nullptr, nullptr, nullptr, {}}
#define TA_COMMON_FILTERS(rules)                                                                        \
    {&rules[e_sprite], nullptr, nullptr, nullptr, "Sprites", nullptr, {}},                              \
        TA_SUFFIX(rules, e_opaque, "_color"), TA_SUFFIX(rules, e_transparent, "_colora"),               \
        TA_SUFFIX(rules, e_normalmap, "_nrm"), TA_SUFFIX(rules, e_opaque, "_spec"),                     \
        TA_SUFFIX(rules, e_opaque, "_opa"), TA_SUFFIX(rules, e_opaque, "_illu"),                        \
        TA_SUFFIX(rules, e_raw, "_raw"), { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {} }
#define TA_GUI_FILTERS(rules)                                                                           \
    {&rules[5], nullptr, nullptr, "gui_pause_menu.0.tileset", nullptr, nullptr, {}},                    \
        {&rules[6], nullptr, nullptr, "gui_htp.0.tileset", nullptr, nullptr, {}}

const STaTextureFilter s_DesktopFilters[] = {TA_COMMON_FILTERS(s_DesktopRules)};
const STaTextureFilter s_Xbox360Filters[] = {TA_COMMON_FILTERS(s_Xbox360Rules)};
const STaTextureFilter s_LinuxFilters[] = {TA_GUI_FILTERS(s_LinuxRules), TA_COMMON_FILTERS(s_LinuxRules)};
const STaTextureFilter s_PS3Filters[] = {TA_GUI_FILTERS(s_PS3Rules), TA_COMMON_FILTERS(s_PS3Rules)};
#undef TA_GUI_FILTERS
#undef TA_COMMON_FILTERS
#undef TA_SUFFIX

std::string LowerCase(const char* text)
{
    std::string lower = text != nullptr ? text : "";
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool IsEmpty(const char* text)
{
    return text == nullptr || text[0] == 0;
}

// A rule as read from the file, before its texts move into the set.
struct SLoadedRule
{
    std::string Name;
    std::string Format;
    std::string Gamma;
    std::string TargetGamma;
    bool NormalMap = false;
    bool Mipmaps = true;
    int32_t Downscale = 1;
};

struct SLoadedFilter
{
    size_t Rule;
    std::string FileName;
    std::string FileDir;
    std::string FileExt;
};

// An attribute's text; "" when absent.
std::string Attribute(const CTaScriptTreeNode& node, const char* name)
{
    return node.GetAttributeValueAsString(CTaIdentifier(name)).GetText();
}

bool BoolAttribute(const CTaScriptTreeNode& node, const char* name, bool defaultValue)
{
    if (Attribute(node, name).empty())
        return defaultValue;
    return node.GetAttributeValueAsBool(CTaIdentifier(name));
}

SLoadedRule ReadRule(const CTaScriptTreeNode& node, const std::string& name)
{
    SLoadedRule rule;
    rule.Name = name;
    rule.Format = Attribute(node, "format");
    if (rule.Format.empty())
        rule.Format = "rgba";
    rule.Gamma = Attribute(node, "gamma");
    if (rule.Gamma.empty())
        rule.Gamma = "1.0";
    rule.TargetGamma = Attribute(node, "target_gamma");
    rule.NormalMap = BoolAttribute(node, "is_normalmap", false);
    rule.Mipmaps = BoolAttribute(node, "mipmaps", true);
    rule.Downscale = Attribute(node, "downscale").empty() ? 1 : node.GetAttributeValueAsInt(CTaIdentifier("downscale"));
    return rule;
}

size_t FindLoadedRule(const std::vector<SLoadedRule>& rules, const std::string& name)
{
    const std::string lower = LowerCase(name.c_str());
    for (size_t i = 0; i < rules.size(); ++i)
    {
        if (LowerCase(rules[i].Name.c_str()) == lower)
            return i;
    }
    return rules.size();
}

// Whether text ends with suffix at or after position from.
bool EndsWithFrom(const std::string& text, size_t from, const std::string& suffix)
{
    return text.size() >= from + suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const STaTextureRule* RuleFromTable(const STaTextureRule* rules, size_t count, const char* name)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (taStrcmpNoCase(rules[i].Name, name) == 0)
            return &rules[i];
    }
    return nullptr;
}

void PrintText(const char* text)
{
    std::fputs(text, stdout);
}

} // namespace

CTaTextureRules& CTaTextureRules::GetInstance()
{
    // Never destroyed: converters may read rules until the process ends.
    static CTaTextureRules* s_instance = new CTaTextureRules();
    return *s_instance;
}

void CTaTextureRules::Release()
{
    m_loaded = false;
    m_rules.clear();
    m_filters.clear();
    m_defaultRule = nullptr;
    m_texts.clear();
}

const char* CTaTextureRules::Keep(const std::string& text)
{
    m_texts.push_back(text);
    return m_texts.back().c_str();
}

const STaTextureRule* CTaTextureRules::FindRule(const char* name) const
{
    const std::string lower = LowerCase(name);
    for (const STaTextureRule& rule : m_rules)
    {
        if (LowerCase(rule.Name) == lower)
            return &rule;
    }
    return nullptr;
}

void CTaTextureRules::Load(ETaAssetTarget target, const TTaString<char>& path)
{
    Release();
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML serializer;
    if (!serializer.Load(tree, path) || tree.GetRootNode() == nullptr)
    {
        PrintText("Missing or invalid texture resources configuration file.\n");
        return;
    }
    const CTaScriptTreeNode& root = *tree.GetRootNode();
    if (!(root.GetIdentifier() == CTaIdentifier("textures")))
    {
        PrintText("Not a texture resources configuration file.\n");
        return;
    }

    const CTaIdentifier ruleId("rule");
    const CTaIdentifier filterId("filter");
    const CTaIdentifier defaultFilterId("default_filter");
    const char* targetFolder = GetAssetTargetFolderName(target);

    // Rules: a later node of the same name (any case) replaces the earlier
    // one wholly; a rule for another target is not taken at all.
    std::vector<SLoadedRule> rules;
    for (int i = 0; i < root.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode& node = *root.GetChild(i);
        if (!(node.GetIdentifier() == ruleId))
            continue;
        const std::string name = Attribute(node, "name");
        if (name.empty())
        {
            PrintText("Unnamed textures rule will be skipped.\n");
            continue;
        }
        const std::string platform = Attribute(node, "platform");
        if (!platform.empty() && taStrcmpNoCase(platform.c_str(), targetFolder) != 0)
            continue;
        const size_t index = FindLoadedRule(rules, name);
        if (index == rules.size())
            rules.push_back(ReadRule(node, name));
        else
            rules[index] = ReadRule(node, name);
    }

    std::vector<SLoadedFilter> filters;
    for (int i = 0; i < root.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode& node = *root.GetChild(i);
        if (!(node.GetIdentifier() == filterId))
            continue;
        const std::string rule = Attribute(node, "rule");
        if (rule.empty())
        {
            PrintText("Filters applying no rules will be skipped (it's not possible to prevent conversion of a "
                      "texture).\n");
            continue;
        }
        const size_t index = FindLoadedRule(rules, rule);
        if (index == rules.size())
        {
            PrintText("Unknown texture rule referenced by filter.\n");
            continue;
        }
        filters.push_back({index, Attribute(node, "file_name"), Attribute(node, "file_dir"), Attribute(node, "file_ext")});
    }

    size_t defaultRule = rules.size();
    for (int i = 0; i < root.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode& node = *root.GetChild(i);
        if (!(node.GetIdentifier() == defaultFilterId))
            continue;
        // Only the first default filter counts.
        const std::string rule = Attribute(node, "rule");
        if (rule.empty())
        {
            PrintText("Empty texture rule in default filter.\n");
            break;
        }
        defaultRule = FindLoadedRule(rules, rule);
        if (defaultRule == rules.size())
            PrintText("Unknown texture rule referenced by default filter.\n");
        break;
    }

    // The set's own copies of every text; the rule array is sized once, so
    // the filters' references into it stay valid.
    m_rules.reserve(rules.size());
    for (const SLoadedRule& rule : rules)
    {
        m_rules.push_back({Keep(rule.Name), Keep(rule.Format), Keep(rule.Gamma),
                           rule.TargetGamma.empty() ? nullptr : Keep(rule.TargetGamma), rule.NormalMap, rule.Mipmaps,
                           rule.Downscale});
    }
    for (const SLoadedFilter& loaded : filters)
    {
        STaTextureFilter filter = {&m_rules[loaded.Rule], nullptr, nullptr, nullptr, nullptr, nullptr, {}};
        filter.FolderPattern = loaded.FileDir.empty() ? nullptr : Keep(loaded.FileDir);
        filter.Extension = loaded.FileExt.empty() ? nullptr : Keep(loaded.FileExt);
        const std::string& name = loaded.FileName;
        const size_t firstStar = name.find('*');
        if (firstStar == std::string::npos)
        {
            filter.ExactName = name.empty() ? nullptr : Keep(name);
        }
        else
        {
            // "a*b*c*d": prefix "a", middle parts "b", "c", suffix "d"; empty
            // parts are absent, and only the first four middle parts count.
            const size_t lastStar = name.rfind('*');
            if (firstStar > 0)
                filter.Prefix = Keep(name.substr(0, firstStar));
            if (lastStar + 1 < name.size())
                filter.Suffix = Keep(name.substr(lastStar + 1));
            int32_t parts = 0;
            size_t start = firstStar + 1;
            while (start <= lastStar && parts < TA_TEXTURE_FILTER_MIDDLE_PARTS)
            {
                const size_t end = name.find('*', start);
                if (end > start)
                    filter.MiddleParts[parts++] = Keep(name.substr(start, end - start));
                start = end + 1;
            }
        }
        m_filters.push_back(filter);
    }
    m_filters.push_back({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}});
    m_defaultRule = defaultRule < m_rules.size() ? &m_rules[defaultRule] : nullptr;
    m_loaded = true;
}

void LoadTextureRules(ETaAssetTarget target)
{
    const CTaAssetConverterTable& table = CTaAssetConverterTable::GetInstance();
    CTaTextureRules::GetInstance().Load(target, table.GetGenericPath() + CTaAssetConverterTable::RULES_FILE_NAME);
}

void SplitTexturePath(const TTaString<char>& path, std::string& folder, std::string& name, std::string& extension)
{
    const std::string text = path.GetText();
    const size_t slash = text.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    for (char& c : folder)
    {
        if (c == '\\')
            c = '/';
    }
    folder = LowerCase(folder.c_str());
    if (folder.empty() || folder.back() != '/')
        folder += '/';

    const std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
    const size_t dot = file.rfind('.');
    name = LowerCase(file.substr(0, dot).c_str());
    extension = dot == std::string::npos ? std::string() : LowerCase(file.substr(dot + 1).c_str());
    while (!name.empty() && (name.back() == ' ' || name.back() == '_' || (name.back() >= '0' && name.back() <= '9')))
        name.pop_back();
}

bool MatchTextureFilter(const std::string& name, const STaTextureFilter& filter, const std::string& folder,
                        const std::string& extension)
{
    if (!IsEmpty(filter.ExactName))
        return name == LowerCase(filter.ExactName);
    size_t cursor = 0;
    if (!IsEmpty(filter.Prefix))
    {
        const std::string prefix = LowerCase(filter.Prefix);
        if (name.compare(0, prefix.size(), prefix) != 0)
            return false;
        cursor = prefix.size();
    }
    for (const char* part : filter.MiddleParts)
    {
        if (IsEmpty(part))
            continue;
        const std::string middle = LowerCase(part);
        const size_t found = name.find(middle, cursor);
        if (found == std::string::npos)
            return false;
        cursor = found + middle.size();
    }
    if (!IsEmpty(filter.Suffix) && !EndsWithFrom(name, cursor, LowerCase(filter.Suffix)))
        return false;
    if (!IsEmpty(filter.FolderPattern) && folder.find(LowerCase(filter.FolderPattern)) == std::string::npos)
        return false;
    if (!IsEmpty(filter.Extension) && extension != LowerCase(filter.Extension))
        return false;
    return true;
}

const STaTextureRule* FindTextureRule(const STaTextureFilter* builtInFilters, const TTaString<char>& source)
{
    const CTaTextureRules& rules = CTaTextureRules::GetInstance();
    const STaTextureFilter* filters = rules.IsLoaded() ? rules.GetFilters() : builtInFilters;
    std::string folder;
    std::string name;
    std::string extension;
    SplitTexturePath(source, folder, name, extension);
    if (name.empty())
        return nullptr;
    for (const STaTextureFilter* filter = filters; filter != nullptr && filter->Rule != nullptr; ++filter)
    {
        if (MatchTextureFilter(name, *filter, folder, extension))
            return filter->Rule;
    }
    return rules.GetDefaultRule();
}

const STaTextureFilter* GetBuiltInTextureFilters(ETaAssetTarget target)
{
    switch (target)
    {
    case e_asset_target_dx9:
    case e_asset_target_dx11:
    case e_asset_target_xbox_one:
        return s_DesktopFilters;
    case e_asset_target_xbox360:
        return s_Xbox360Filters;
    case e_asset_target_linux:
        return s_LinuxFilters;
    case e_asset_target_ps3:
        return s_PS3Filters;
    default:
        return nullptr;
    }
}

const STaTextureRule* GetBuiltInTextureRule(ETaAssetTarget target, const char* name)
{
    switch (target)
    {
    case e_asset_target_dx9:
    case e_asset_target_dx11:
    case e_asset_target_xbox_one:
        return RuleFromTable(s_DesktopRules, std::size(s_DesktopRules), name);
    case e_asset_target_xbox360:
        return RuleFromTable(s_Xbox360Rules, std::size(s_Xbox360Rules), name);
    case e_asset_target_linux:
        return RuleFromTable(s_LinuxRules, std::size(s_LinuxRules), name);
    case e_asset_target_ps3:
        return RuleFromTable(s_PS3Rules, std::size(s_PS3Rules), name);
    default:
        return nullptr;
    }
}

const STaTextureRule* GetBuiltInDefaultTextureRule(ETaAssetTarget target)
{
    return GetBuiltInTextureRule(target, "default");
}

const STaTextureRule& GetFallbackTextureRule()
{
    return s_FallbackRule;
}

STaTextureConversion PrepareTextureConversion(ETaAssetTarget target, const STaTextureFilter* builtInFilters,
                                              const STaTextureRule* builtInDefault, const Text& source,
                                              const Text& output)
{
    STaTextureConversion conversion;
    const STaTextureRule* rule = FindTextureRule(builtInFilters, source);
    if (rule == nullptr)
        rule = builtInDefault;
    if (rule == nullptr)
        rule = &s_FallbackRule;
    conversion.Rule = rule;

    Text& options = conversion.Options;
    if (rule->Mipmaps)
        options += " -genmipmap";
    if (rule->NormalMap)
        options += " -normal";
    options += Text(" -format ") + rule->Format;
    options += Text(" -gamma ") + rule->Gamma;
    if (!IsEmpty(rule->TargetGamma))
        options += Text(" -outgamma ") + rule->TargetGamma;
    if (rule->Downscale >= 2)
        options += Text(" -rescale ") + Text::FromInt(rule->Downscale);

    // Our own compiler reads engine paths; quoting keeps blanks whole.
    conversion.Arguments = Text(GetAssetTargetFolderName(target)) + options + " -o " + TaQuotePathArgument(output) +
                           " " + TaQuotePathArgument(source);
    return conversion;
}

void ConvertTexture(ETaAssetTarget target, const STaTextureFilter* builtInFilters,
                    const STaTextureRule* builtInDefault, const Text& source, const Text& output)
{
    const STaTextureConversion conversion =
        PrepareTextureConversion(target, builtInFilters, builtInDefault, source, output);
    // Plain text: a rule name is the project's, and may hold '%'.
    PrintText("    using rule \"");
    PrintText(conversion.Rule->Name);
    PrintText("\" (");
    PrintText(conversion.Options.GetText());
    PrintText(" )\n");
    std::fflush(stdout);
    const Text program = CTaAssetConverterTable::GetInstance().GetToolPath(CTaAssetConverterTable::e_tool_texture_compiler);
    GetFreeWorker()->RunProcessAsync(program.GetText(), conversion.Arguments.GetText());
}

namespace
{

void ConvertWithBuiltIns(ETaAssetTarget target, const Text& source, const Text& output)
{
    ConvertTexture(target, GetBuiltInTextureFilters(target), GetBuiltInDefaultTextureRule(target), source, output);
}

} // namespace

void ConvertTextureDX9(const Text& source, const Text& output)
{
    ConvertWithBuiltIns(e_asset_target_dx9, source, output);
}

void ConvertTextureDX11(const Text& source, const Text& output)
{
    ConvertWithBuiltIns(e_asset_target_dx11, source, output);
}

void ConvertTextureXboxOne(const Text& source, const Text& output)
{
    ConvertWithBuiltIns(e_asset_target_xbox_one, source, output);
}

void ConvertTextureXbox360(const Text& source, const Text& output)
{
    ConvertWithBuiltIns(e_asset_target_xbox360, source, output);
}

void ConvertTextureLinux(const Text& source, const Text& output)
{
    ConvertWithBuiltIns(e_asset_target_linux, source, output);
}

void ConvertTexturePS3(const Text& source, const Text& output)
{
    ConvertWithBuiltIns(e_asset_target_ps3, source, output);
}
