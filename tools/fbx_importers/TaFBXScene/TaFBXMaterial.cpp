#include "TaFBXScene/TaFBXMaterial.h"

#include "TaFBXScene/TaFBXScene.h"

#include <algorithm>
#include <new>

CTaFBXFileTexture* CTaFBXFileTexture::Create(CTaFBXScene* scene, const char* name)
{
    if (!scene)
        return nullptr;
    auto* texture = new (std::nothrow) CTaFBXFileTexture(name);
    if (!texture)
        return nullptr;
    scene->Adopt(texture);
    scene->RegisterTexture(texture);
    return texture;
}

const char* CTaFBXProperty::GetName() const
{
    return m_pMaterial ? m_pMaterial->m_properties[static_cast<size_t>(m_index)].Name.c_str() : "";
}

int CTaFBXProperty::GetSrcFileTextureCount() const
{
    return m_pMaterial ? static_cast<int>(m_pMaterial->m_properties[static_cast<size_t>(m_index)].Textures.size()) : 0;
}

CTaFBXFileTexture* CTaFBXProperty::GetSrcFileTexture(int index) const
{
    if (index < 0 || index >= GetSrcFileTextureCount())
        return nullptr;
    return m_pMaterial->m_properties[static_cast<size_t>(m_index)].Textures[static_cast<size_t>(index)];
}

CTaFBXSurfaceMaterial* CTaFBXSurfaceMaterial::Create(CTaFBXScene* scene, const char* name)
{
    if (!scene)
        return nullptr;
    auto* material = new (std::nothrow) CTaFBXSurfaceMaterial(name);
    if (!material)
        return nullptr;
    scene->Adopt(material);
    scene->RegisterMaterial(material);
    return material;
}

CTaFBXProperty CTaFBXSurfaceMaterial::FindProperty(const char* name) const
{
    if (!name)
        return CTaFBXProperty();
    for (size_t i = 0; i < m_properties.size(); ++i)
        if (m_properties[i].Name == name)
            return CTaFBXProperty(this, static_cast<int>(i));
    return CTaFBXProperty();
}

CTaFBXProperty CTaFBXSurfaceMaterial::AddProperty(const char* name)
{
    CTaFBXProperty found = FindProperty(name);
    if (found.IsValid() || !name)
        return found;
    m_properties.push_back(SProperty{name, {}});
    return CTaFBXProperty(this, static_cast<int>(m_properties.size()) - 1);
}

void CTaFBXSurfaceMaterial::ConnectTexture(const char* property, CTaFBXFileTexture* texture)
{
    const CTaFBXProperty handle = AddProperty(property);
    if (!handle.IsValid() || !texture)
        return;
    auto& textures = m_properties[static_cast<size_t>(handle.m_index)].Textures;
    if (std::find(textures.begin(), textures.end(), texture) == textures.end())
        textures.push_back(texture);
}

CTaFBXProperty CTaFBXSurfaceMaterial::GetProperty(int index) const
{
    return index >= 0 && index < GetPropertyCount() ? CTaFBXProperty(this, index) : CTaFBXProperty();
}
