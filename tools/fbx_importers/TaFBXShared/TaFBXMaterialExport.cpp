// The material part of CTaFBXMeshImporter: the material list writer and the
// texture conversion.
#include "TaFBXShared/TaFBXMeshImporter.h"

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaLog.h"
#include "core/TaString.h"
#include "files/TaFilePath.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaProcess.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "project/TaConfigurationHelper.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace
{

// Node and attribute names of the material list.
const CTaIdentifier& IdMaterialList()
{
    static const CTaIdentifier s_id("material_list");
    return s_id;
}
const CTaIdentifier& IdMaterial()
{
    static const CTaIdentifier s_id("material");
    return s_id;
}
const CTaIdentifier& IdParameterList()
{
    static const CTaIdentifier s_id("parameter_list");
    return s_id;
}
const CTaIdentifier& IdParameter()
{
    static const CTaIdentifier s_id("parameter");
    return s_id;
}
const CTaIdentifier& IdName()
{
    static const CTaIdentifier s_id("name");
    return s_id;
}
const CTaIdentifier& IdEdited()
{
    static const CTaIdentifier s_id("edited");
    return s_id;
}
const CTaIdentifier& IdType()
{
    static const CTaIdentifier s_id("type");
    return s_id;
}
const CTaIdentifier& IdFileName()
{
    static const CTaIdentifier s_id("file_name");
    return s_id;
}
const CTaIdentifier& IdEffectFileName()
{
    static const CTaIdentifier s_id("effect_file_name");
    return s_id;
}
const CTaIdentifier& IdCurrentTechnique()
{
    static const CTaIdentifier s_id("current_technique");
    return s_id;
}

const char* const DEFAULT_TECHNIQUE = "DefaultTechnique";

// A path for the system and outside programs: '/' separators.
std::string TaSystemSpelling(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// True when both paths name one existing file.
bool TaSameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(TaSystemSpelling(a), TaSystemSpelling(b), error);
}

// True for an existing regular file that nobody may write.
bool TaIsReadOnlyFile(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(TaSystemSpelling(path), error);
    const std::filesystem::perms write = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write;
    return !error && std::filesystem::is_regular_file(status) && (status.permissions() & write) == std::filesystem::perms::none;
}

// Deletes a node taken out of its tree, with its subtree.
void TaDeleteNode(CTaScriptTreeNode* node)
{
    if (!node)
        return;
    node->Empty();
    delete node;
}

// The first child of `list` named `child` whose "name" is exactly `name`.
CTaScriptTreeNode* TaFindByExactName(const CTaScriptTreeNode* list, const CTaIdentifier& child, const std::string& name)
{
    if (!list)
        return nullptr;
    for (int i = 0; i < list->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* node = list->GetChild(i);
        if (node->GetIdentifier() == child && name == node->GetAttributeValueAsString(IdName()).GetText())
            return node;
    }
    return nullptr;
}

bool TaIsEdited(const CTaScriptTreeNode* node)
{
    return node && node->GetAttributeValueAsBool(IdEdited());
}

// Takes every "parameter" of the old list whose name is `name` as an
// identifier (letter case ignored) out of it and deletes it.
void TaDropOldParameters(CTaScriptTreeNode* oldList, const char* name)
{
    if (!oldList)
        return;
    const CTaIdentifier wanted(name);
    for (int i = oldList->GetChildCount() - 1; i >= 0; --i)
    {
        CTaScriptTreeNode* node = oldList->GetChild(i);
        if (node->GetIdentifier() == IdParameter() &&
            CTaIdentifier(node->GetAttributeValueAsString(IdName())) == wanted)
        {
            oldList->RemoveChild(i);
            TaDeleteNode(node);
        }
    }
}

CTaScriptTreeNode* TaAddParameter(CTaScriptTreeNode* list, const char* name, const char* type)
{
    CTaScriptTreeNode* parameter = new CTaScriptTreeNode(IdParameter());
    parameter->AddAttribute(CTaScriptTreeAttribute(IdName(), name));
    parameter->AddAttribute(CTaScriptTreeAttribute(IdType(), type));
    list->AddChild(parameter);
    return parameter;
}

// Fills a new parameter list from the records' textures, the placeholders and
// the default colours and floats, keeping what the old list (may be null)
// holds that a user marked as edited.
void TaFillParameterList(CTaScriptTreeNode* list, CTaScriptTreeNode* oldList, const STaFBXMaterialRecord& record)
{
    std::vector<std::string> written;
    for (const STaFBXTextureRecord& texture : record.TextureRecords)
    {
        const std::string name = TaFBXGetMaterialParameterName(texture.Channel);
        TTaString<char> fileName =
            TTaString<char>(texture.TextureIdentifier.c_str()).Replace(TTaString<char>(" "), TTaString<char>("_"));
        CTaScriptTreeNode* old = TaFindByExactName(oldList, IdParameter(), name);
        const bool edited = TaIsEdited(old);
        if (edited)
            fileName = old->GetAttributeValueAsString(IdFileName());
        CTaScriptTreeNode* parameter = TaAddParameter(list, name.c_str(), "bitmap");
        parameter->AddAttribute(CTaScriptTreeAttribute(IdFileName(), fileName));
        if (edited)
            parameter->AddAttribute(CTaScriptTreeAttribute(IdEdited(), "1"));
        if (old)
        {
            oldList->RemoveChild(old);
            TaDeleteNode(old);
        }
        written.push_back(name);
    }

    static const char* const s_placeholders[][2] = {
        {"NormalMap", "_nomap_nrm.tga"}, {"SpecularMap", "_nomap_black.tga"}, {"OpacityMap", "_nomap_white.tga"},
        {"EnvMap", "_nomap_black.tga"},  {"EnvMapMask", "_nomap_black.tga"},  {"SelfIllumMap", "_nomap_black.tga"},
    };
    for (const auto& placeholder : s_placeholders)
    {
        if (std::find(written.begin(), written.end(), placeholder[0]) != written.end())
            continue;
        CTaScriptTreeNode* parameter = TaAddParameter(list, placeholder[0], "bitmap");
        parameter->AddAttribute(CTaScriptTreeAttribute(IdFileName(), placeholder[1]));
        TaDropOldParameters(oldList, placeholder[0]);
    }

    static const struct
    {
        const char* Name;
        float Color[4];
    } s_colors[] = {
        {"DiffuseMapModulator", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"SpecularMapModulator", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"SelfIllumMapModulator", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"SelfIllumColor", {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    static const char* const s_channels[] = {"red", "green", "blue", "alpha"};
    for (const auto& color : s_colors)
    {
        CTaScriptTreeNode* parameter = TaAddParameter(list, color.Name, "color");
        for (int c = 0; c < 4; ++c)
            parameter->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(s_channels[c]), color.Color[c]));
        TaDropOldParameters(oldList, color.Name);
    }

    static const struct
    {
        const char* Name;
        float Value;
    } s_floats[] = {
        {"Shininess", 30.0f}, {"SpecularLevel", 1.0f}, {"EnvMapFactor", 1.0f},
        {"TexCoordOffsetU", 0.0f}, {"TexCoordOffsetV", 0.0f},
    };
    static const CTaIdentifier s_value("value");
    for (const auto& value : s_floats)
    {
        CTaScriptTreeNode* parameter = TaAddParameter(list, value.Name, "float");
        parameter->AddAttribute(CTaScriptTreeAttribute(s_value, value.Value));
        TaDropOldParameters(oldList, value.Name);
    }

    // Leftovers: kept when edited or not a texture.
    while (oldList && oldList->GetChildCount() > 0)
    {
        CTaScriptTreeNode* node = oldList->GetChild(0);
        oldList->RemoveChild(0);
        if (node->GetIdentifier() == IdParameter() &&
            (TaIsEdited(node) || node->GetAttributeValueAsString(IdType()) != TTaString<char>("bitmap")))
            list->AddChild(node);
        else
            TaDeleteNode(node);
    }
}

// Whether a file of that system path is a regular file we may run.
bool TaIsRunnable(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    const std::filesystem::perms execute = std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_exec;
    return !error && std::filesystem::is_regular_file(status) && (status.permissions() & execute) != std::filesystem::perms::none;
}

} // namespace

std::string CTaFBXMeshImporter::GetMaterialListPath() const
{
    return m_sMaterialFolder + m_sName + ".materials";
}

bool CTaFBXMeshImporter::WriteMaterials() const
{
    const std::string path = GetMaterialListPath();
    CTaScriptTreeSerializerXML serializer;
    if (TaSameFile(path, m_sSourcePath))
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "The material list %s would replace the scene itself: not written.",
              path.c_str());
        return false;
    }
    if (TaIsReadOnlyFile(path))
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "The material list %s is read-only: it is left as it is.",
              path.c_str());
        return false;
    }

    // The earlier list, whose entries marked as edited survive a re-import. A
    // file there that is no material list is not ours to replace.
    CTaScriptTree oldTree;
    CTaScriptTreeNode* oldRoot = nullptr;
    if (CTaFileSystemUnCached::Exists(TTaString<char>(path.c_str())))
    {
        if (!serializer.Load(oldTree, TTaString<char>(path.c_str())))
        {
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0,
                  "The material list %s cannot be read as XML: it is left as it is and no material list is written.",
                  path.c_str());
            return false;
        }
        oldRoot = oldTree.GetRootNode();
        if (!oldRoot || oldRoot->GetIdentifier() != IdMaterialList())
        {
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0,
                  "%s is not a material list (its root is not material_list): it is left as it is and no material "
                  "list is written.",
                  path.c_str());
            return false;
        }
    }

    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(IdMaterialList());
    for (const STaFBXMaterialRecord& record : m_materialRecords)
    {
        if (!record.HasVertices)
            continue;
        TTaString<char> effectFileName((record.EffectName + ".fx").c_str());
        TTaString<char> technique(DEFAULT_TECHNIQUE);
        CTaScriptTreeNode* old = TaFindByExactName(oldRoot, IdMaterial(), record.Name);
        const bool edited = TaIsEdited(old);
        if (edited)
        {
            effectFileName = old->GetAttributeValueAsString(IdEffectFileName());
            technique = old->GetAttributeValueAsString(IdCurrentTechnique());
        }
        CTaScriptTreeNode* oldParameters = old ? old->FindChild(IdParameterList()) : nullptr;

        CTaScriptTreeNode* material = new CTaScriptTreeNode(IdMaterial());
        material->AddAttribute(CTaScriptTreeAttribute(IdName(), record.Name.c_str()));
        material->AddAttribute(CTaScriptTreeAttribute(IdEffectFileName(), effectFileName));
        material->AddAttribute(CTaScriptTreeAttribute(IdCurrentTechnique(), technique));
        if (edited)
            material->AddAttribute(CTaScriptTreeAttribute(IdEdited(), "1"));
        root->AddChild(material);
        CTaScriptTreeNode* parameters = new CTaScriptTreeNode(IdParameterList());
        material->AddChild(parameters);
        TaFillParameterList(parameters, oldParameters, record);
        if (old)
        {
            oldRoot->RemoveChild(old);
            TaDeleteNode(old);
        }
    }

    if (!serializer.Save(tree, TTaString<char>(path.c_str())))
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "Unable to write the material list %s.", path.c_str());
        return false;
    }
    return true;
}

std::string CTaFBXMeshImporter::FindImageConverter() const
{
    // Never the current folder: a folder holding a scene could plant its own.
    if (!m_sProgramFolder.empty())
    {
        std::string local = TaSystemSpelling(m_sProgramFolder);
        if (local.back() != '/')
            local += '/';
        local += "convert";
        if (local[0] == '/' && TaIsRunnable(local))
            return local;
    }
    const char* searchPath = std::getenv("PATH");
    const std::string folders = searchPath ? searchPath : "";
    size_t start = 0;
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string candidate = folders.substr(start, end - start);
        // Relative entries ("", ".") would name the current folder.
        if (!candidate.empty() && candidate[0] == '/')
        {
            if (candidate.back() != '/')
                candidate += '/';
            candidate += "convert";
            if (TaIsRunnable(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

std::vector<std::string> CTaFBXMeshImporter::GetConversionArguments(const STaFBXTextureRecord& record) const
{
    // The source: relative names are read next to the FBX file.
    std::string source = TaSystemSpelling(record.RelativeFileName);
    if (source.empty() || source[0] != '/')
    {
        const std::string folder = TaSystemSpelling(CTaFilePath(m_sSourcePath.c_str(), false).getFilePath().GetText());
        source = folder + source;
        if (source[0] != '/')
            source = "./" + source;
    }

    TTaString<char> name = CTaFilePath(record.RelativeFileName.c_str(), false).getFileName();
    name = name.Replace(TTaString<char>(" "), TTaString<char>("_"));
    std::string target = TaSystemSpelling(m_sTexturesFolder) + name.GetText() + ".tga";
    if (target[0] != '/')
        target = "./" + target;
    return {source, "-compress", "none", target};
}

bool CTaFBXMeshImporter::ConvertTextures() const
{
    bool anyTexture = false;
    for (const STaFBXMaterialRecord& record : m_materialRecords)
        anyTexture = anyTexture || (record.HasVertices && !record.TextureRecords.empty());
    if (!anyTexture)
        return true;

    const std::string converter = FindImageConverter();
    if (converter.empty())
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0,
              "The image converter 'convert' was found neither in the program's folder nor on PATH: no texture is "
              "converted.");
        return false;
    }

    bool allConverted = true;
    for (const STaFBXMaterialRecord& record : m_materialRecords)
    {
        if (!record.HasVertices)
            continue;
        CTaProcess process;
        for (const STaFBXTextureRecord& texture : record.TextureRecords)
        {
            if (texture.RelativeFileName.empty())
            {
                TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "The texture %s of %s names no file: not converted.",
                      texture.TextureName.c_str(), record.Name.c_str());
                allConverted = false;
                continue;
            }
            const std::vector<std::string> vector = GetConversionArguments(texture);
            if (TaSameFile(vector.front(), vector.back()))
            {
                TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "The texture %s is its own target: not converted.",
                      vector.front().c_str());
                allConverted = false;
                continue;
            }
            CTaArray<TTaString<char>> arguments;
            for (const std::string& argument : vector)
                arguments.Add(TTaString<char>(argument.c_str()));
            // Quoted so that the process layer hands the converter exactly
            // these arguments; no shell is involved.
            const TTaString<char> text = TaJoinCommandArguments(arguments);
            if (!process.RunProcess(converter.c_str(), text.GetText()))
            {
                allConverted = false;
                process.ResetAfterError();
            }
        }
    }
    std::fflush(stdout);
    return allConverted;
}
