// TaFBXMaterial.h -- CTaFBXSurfaceMaterial, its named properties
// (CTaFBXProperty) and the file textures connected to them (CTaFBXFileTexture).
//
// Materials read from a file:
// - a node has only the material slots its polygons use, in order of first
//   use; the reader's stand-in for polygons without a material is no material;
// - every material has the twenty properties of Lambert and Phong surfaces
//   ("AmbientColor" ... "SpecularFactor"), and any other property the file gave
//   a value or a texture; a property carries at most one file texture (the
//   reader keeps one per property);
// - a texture object stands for one file text per scene, so the same file on
//   two properties or materials is the same object; it is named after the file
//   as the FBX file stores it (its relative name), and both its file name and
//   relative file name are that text; a texture embedded in the FBX file is
//   named after the embedded file's own name.
#pragma once

#include "TaFBXScene/TaFBXObject.h"

#include <string>
#include <vector>

class CTaFBXScene;
class CTaFBXSurfaceMaterial;

class CTaFBXFileTexture : public CTaFBXObject
{
public:
    static CTaFBXFileTexture* Create(CTaFBXScene* scene, const char* name);

    // The absolute path stored in the file.
    const char* GetFileName() const { return m_fileName.c_str(); }
    void SetFileName(const char* path) { m_fileName = path ? path : ""; }
    // The path relative to the FBX file.
    const char* GetRelativeFileName() const { return m_relativeFileName.c_str(); }
    void SetRelativeFileName(const char* path) { m_relativeFileName = path ? path : ""; }

private:
    explicit CTaFBXFileTexture(const char* name) : CTaFBXObject(name) {}

    std::string m_fileName;
    std::string m_relativeFileName;
};

// A handle on one property of a material, valid while the material lives. An
// invalid handle (a property the material lacks) has no textures.
class CTaFBXProperty
{
public:
    CTaFBXProperty() = default;

    bool IsValid() const { return m_pMaterial != nullptr; }
    const char* GetName() const;
    // The file textures connected to the property, in connection order.
    int GetSrcFileTextureCount() const;
    CTaFBXFileTexture* GetSrcFileTexture(int index) const;

private:
    friend class CTaFBXSurfaceMaterial;
    CTaFBXProperty(const CTaFBXSurfaceMaterial* material, int index) : m_pMaterial(material), m_index(index) {}

    const CTaFBXSurfaceMaterial* m_pMaterial = nullptr;
    int m_index = -1;
};

class CTaFBXSurfaceMaterial : public CTaFBXObject
{
public:
    static CTaFBXSurfaceMaterial* Create(CTaFBXScene* scene, const char* name);

    // Case-sensitive lookup; an invalid handle when the material lacks it.
    CTaFBXProperty FindProperty(const char* name) const;
    // Adds the property when missing; returns its handle.
    CTaFBXProperty AddProperty(const char* name);
    // Connects a texture to a property (added when missing); a texture already
    // connected there is not connected twice.
    void ConnectTexture(const char* property, CTaFBXFileTexture* texture);

    int GetPropertyCount() const { return static_cast<int>(m_properties.size()); }
    CTaFBXProperty GetProperty(int index) const;

private:
    friend class CTaFBXProperty;

    struct SProperty
    {
        std::string Name;
        std::vector<CTaFBXFileTexture*> Textures;
    };

    explicit CTaFBXSurfaceMaterial(const char* name) : CTaFBXObject(name) {}

    std::vector<SProperty> m_properties;
};
