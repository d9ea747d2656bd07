// TaFBXMaterialRecord.h -- what the FBX mesh importer takes from each FBX
// material for the material list: STaFBXMaterialRecord (name, effect, the file
// textures on its properties) and its STaFBXTextureRecord entries; the list of
// known effects (TaFBXListEffects) and the material parameter names
// (TaFBXGetMaterialParameterName).
//
// Records point at the scene's texture objects without owning them; they are
// valid while the scene lives.
#pragma once

#include <map>
#include <string>
#include <vector>

class CTaFBXFileTexture;
class CTaFBXSurfaceMaterial;

struct STaFBXTextureRecord
{
    std::string TextureName;      // the texture object's name
    std::string Property;         // the material property it is connected to ("DiffuseColor")
    std::string Channel;          // the same name: the key of the parameter name
    std::string FileName;         // the absolute path stored in the FBX file
    std::string RelativeFileName; // the path relative to the FBX file
    // The relative file name's name part (no folder, no extension) with
    // ".tga", lower case: the texture as the engine's identifiers name it.
    std::string TextureIdentifier;
};

struct STaFBXMaterialRecord
{
    std::string Name;
    // The effect file's name without folder and extension.
    std::string EffectName;
    std::vector<STaFBXTextureRecord> TextureRecords;
    // The first texture object taken under each texture name.
    std::map<std::string, const CTaFBXFileTexture*> TexturesByName;
    // The textures taken under each property name.
    std::map<std::string, std::vector<const CTaFBXFileTexture*>> TexturesByProperty;
    // Set by the welding step: false when the material's sub-mesh got no
    // vertex, which keeps it out of the list and the texture conversion.
    bool HasVertices = true;

    // Name, effect (the longest known effect name that the material's name
    // begins with, case-sensitive; "entity_standard" when none does) and the
    // file textures of the twenty Lambert and Phong properties, in property
    // order then connection order. A second texture object under a name
    // already taken is ignored. Earlier contents are replaced.
    void SetFromFbxMaterial(const CTaFBXSurfaceMaterial* material, const std::vector<std::string>& knownEffects);
};

// The effect used when no known effect name starts the material's name.
extern const char* const TA_FBX_DEFAULT_EFFECT;

// The names (no folder, no extension) of every ".fx" file in the shaders
// folder and its sub-folders, longest first (equal lengths in the order
// found). A missing folder gives an empty list.
void TaFBXListEffects(const char* shadersFolder, std::vector<std::string>& out);

// The material parameter that a property's texture becomes: "DiffuseColor"
// gives "DiffuseMap", "NormalMap" "NormalMap", "TransparentColor"
// "OpacityMap", "SpecularColor" "SpecularMap"; any other name is kept.
std::string TaFBXGetMaterialParameterName(const std::string& property);
