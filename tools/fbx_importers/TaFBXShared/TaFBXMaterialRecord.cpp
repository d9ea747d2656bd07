#include "TaFBXShared/TaFBXMaterialRecord.h"

#include "TaFBXScene/TaFBXMaterial.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaDirectory.h"
#include "files/TaFilePath.h"

#include <algorithm>

const char* const TA_FBX_DEFAULT_EFFECT = "entity_standard";

namespace
{

// The properties of Lambert and Phong surfaces whose textures are collected,
// in the order their records are made.
const char* const s_textureProperties[] = {
    "AmbientColor",       "AmbientFactor",           "Bump",
    "BumpFactor",         "DiffuseColor",            "DiffuseFactor",
    "DisplacementColor",  "DisplacementFactor",      "EmissiveColor",
    "EmissiveFactor",     "NormalMap",               "TransparencyFactor",
    "TransparentColor",   "VectorDisplacementColor", "VectorDisplacementFactor",
    "ReflectionColor",    "ReflectionFactor",        "ShininessExponent",
    "SpecularColor",      "SpecularFactor",
};

// The name part of a path written with either separator.
std::string TaNamePart(const char* path)
{
    return CTaFilePath(path, false).getFileName().GetText();
}

} // namespace

void STaFBXMaterialRecord::SetFromFbxMaterial(const CTaFBXSurfaceMaterial* material,
                                              const std::vector<std::string>& knownEffects)
{
    Name.clear();
    EffectName = TA_FBX_DEFAULT_EFFECT;
    TextureRecords.clear();
    TexturesByName.clear();
    TexturesByProperty.clear();
    if (!material)
        return;

    Name = material->GetName();
    for (const std::string& effect : knownEffects)
    {
        if (!effect.empty() && Name.compare(0, effect.size(), effect) == 0)
        {
            EffectName = effect;
            break;
        }
    }

    for (const char* propertyName : s_textureProperties)
    {
        const CTaFBXProperty property = material->FindProperty(propertyName);
        if (!property.IsValid())
            continue;
        for (int i = 0; i < property.GetSrcFileTextureCount(); ++i)
        {
            const CTaFBXFileTexture* texture = property.GetSrcFileTexture(i);
            if (!texture)
                continue;
            const auto taken = TexturesByName.find(texture->GetName());
            if (taken != TexturesByName.end() && taken->second != texture)
                continue;
            TexturesByName[texture->GetName()] = texture;
            TexturesByProperty[propertyName].push_back(texture);

            STaFBXTextureRecord record;
            record.TextureName = texture->GetName();
            record.Property = propertyName;
            record.Channel = propertyName;
            record.FileName = texture->GetFileName();
            record.RelativeFileName = texture->GetRelativeFileName();
            // Identifiers keep their text in lower case.
            const CTaIdentifier identifier((TaNamePart(texture->GetRelativeFileName()) + ".tga").c_str());
            record.TextureIdentifier = identifier.GetName() ? identifier.GetName() : "";
            TextureRecords.push_back(record);
        }
    }
}

void TaFBXListEffects(const char* shadersFolder, std::vector<std::string>& out)
{
    out.clear();
    if (!shadersFolder || !shadersFolder[0])
        return;
    CTaArray<TTaString<char>> files;
    CTaArray<TTaString<char>> extensions;
    extensions.Add(TTaString<char>("fx"));
    TaRetrieveFilesFromDirectoryRecursive(TTaString<char>(shadersFolder), files, extensions);
    for (int i = 0; i < files.GetCount(); ++i)
        out.push_back(TaNamePart(files[i].GetText()));
    std::stable_sort(out.begin(), out.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

std::string TaFBXGetMaterialParameterName(const std::string& property)
{
    if (property == "DiffuseColor")
        return "DiffuseMap";
    if (property == "TransparentColor")
        return "OpacityMap";
    if (property == "SpecularColor")
        return "SpecularMap";
    return property;
}
