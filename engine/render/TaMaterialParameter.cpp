/*
 * Stores typed values and sends them to a shader through the handles kept with them. The setters
 * record a type tag beside the value, and Bind uses that tag to pick the matching shader call. A
 * list binds its parameters in order, and the override list then sends its own silhouette and
 * colour values on top, through handles the material supplies. Failed look-ups share one empty
 * parameter, which binds nothing.
 */
#include "render/TaMaterialParameter.h"

#include "render/TaMaterial.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"

// ---------------------------------------------------------------------------
// CTaMaterialParameter

bool CTaMaterialParameter::operator==(const CTaMaterialParameter& other) const
{
    // Value fields of other types count too. A parameter set to int 5 and then to float 2.0
    // differs from a fresh one set to float 2.0, because m_iValue is still 5.
    return m_sName == other.m_sName && m_pHandle == other.m_pHandle && m_iType == other.m_iType &&
           m_bValue == other.m_bValue && m_iValue == other.m_iValue && m_fValue == other.m_fValue &&
           m_colorValue.r == other.m_colorValue.r && m_colorValue.g == other.m_colorValue.g &&
           m_colorValue.b == other.m_colorValue.b && m_colorValue.a == other.m_colorValue.a &&
           m_pTexture == other.m_pTexture;
}

const CTaMaterialParameter& CTaMaterialParameter::EmptyMaterialParameter()
{
    // Built on the first call and alive until the program ends, so look-ups can return it by
    // reference. Its null handle makes Bind return at once.
    static const CTaMaterialParameter s_empty;
    return s_empty;
}

// The overload follows the argument's C++ type and decides the type tag. A double such as 0.5 is
// ambiguous between bool, int and float and does not compile, so write 0.5f. The handle is kept as
// a pointer, so its string must outlive the parameter.
void CTaMaterialParameter::Set(const char* name, const char* handle, bool value)
{
    m_sName = name;
    m_pHandle = handle;
    SetValueBool(value);
}

void CTaMaterialParameter::Set(const char* name, const char* handle, int value)
{
    m_sName = name;
    m_pHandle = handle;
    SetValueInt(value);
}

void CTaMaterialParameter::Set(const char* name, const char* handle, float value)
{
    m_sName = name;
    m_pHandle = handle;
    SetValueFloat(value);
}

void CTaMaterialParameter::Set(const char* name, const char* handle, const CTaRGBA<float>& value)
{
    m_sName = name;
    m_pHandle = handle;
    SetValueColor(value);
}

void CTaMaterialParameter::Set(const char* name, const char* handle, CTaTexture* value)
{
    m_sName = name;
    m_pHandle = handle;
    SetValueTexturePtr(value);
}

// Tag and value change together in these setters, since Bind reads just the field the tag names.
// The other value fields keep their old contents.
void CTaMaterialParameter::SetValueBool(bool value)
{
    m_iType = e_type_bool;
    m_bValue = value;
}

void CTaMaterialParameter::SetValueInt(int value)
{
    m_iType = e_type_int;
    m_iValue = value;
}

void CTaMaterialParameter::SetValueFloat(float value)
{
    m_iType = e_type_float;
    m_fValue = value;
}

void CTaMaterialParameter::SetValueColor(const CTaRGBA<float>& value)
{
    m_iType = e_type_color;
    m_colorValue = value;
}

void CTaMaterialParameter::SetValueTexturePtr(CTaTexture* value)
{
    m_iType = e_type_texture;
    m_pTexture = value;
}

void CTaMaterialParameter::Bind(CTaShader* effect) const
{
    if (!effect || !m_pHandle)
        return;
    switch (m_iType)
    {
    case e_type_int: effect->SetInt(m_pHandle, m_iValue); break;
    case e_type_float: effect->SetFloat(m_pHandle, m_fValue); break;
    case e_type_bool: effect->SetBool(m_pHandle, m_bValue ? 1 : 0); break;
    case e_type_color: effect->SetVector(m_pHandle, m_colorValue); break;
    case e_type_texture:
        // A parameter without a texture still makes the call, with a null reference, instead of
        // being skipped.
        effect->SetTextureRef(m_pHandle, m_pTexture ? m_pTexture->GetTextureRef() : nullptr, false);
        break;
    default: break;
    }
}

int CTaMaterialParameter::GetMemoryUsage() const { return int(sizeof(*this)) + m_sName.GetLength(); }

// ---------------------------------------------------------------------------
// CTaMaterialParametersList

const CTaMaterialParameter& CTaMaterialParametersList::FindParameterByName(const char* name) const
{
    // The first match wins. The reference points into the array, so adding parameters, which can
    // make the array grow, may invalidate it.
    if (name)
        for (const CTaMaterialParameter& parameter : m_aParameters)
            if (parameter.GetName() == name)
                return parameter;
    return CTaMaterialParameter::EmptyMaterialParameter();
}

const CTaMaterialParameter& CTaMaterialParametersList::FindParameterByIdentifier(int index) const
{
    if (index >= 0 && index < m_aParameters.GetCount())
        return m_aParameters[index];
    return CTaMaterialParameter::EmptyMaterialParameter();
}

void CTaMaterialParametersList::Bind(CTaShader* effect) const
{
    // If two parameters share a handle, both are sent and the later one is set last.
    for (const CTaMaterialParameter& parameter : m_aParameters)
        parameter.Bind(effect);
}

int CTaMaterialParametersList::GetParametersMemoryUsage() const
{
    int bytes = 0;
    for (const CTaMaterialParameter& parameter : m_aParameters)
        bytes += parameter.GetMemoryUsage();
    return bytes;
}

// The parameter sum sits in its own helper so that the override list can add its larger object
// size without counting the base list twice.
int CTaMaterialParametersList::GetMemoryUsage() const { return GetParametersMemoryUsage() + int(sizeof(*this)); }

// ---------------------------------------------------------------------------
// CTaMaterialOverrideParametersList

void CTaMaterialOverrideParametersList::Bind(const CTaMaterial& material, CTaShader* effect) const
{
    // The list goes first, so an override aimed at the same shader parameter replaces the list's
    // value. The qualified name is needed because this class's two-argument Bind hides the
    // inherited one.
    CTaMaterialParametersList::Bind(effect);
    if (!effect)
        return;
    if (const char* handle = material.GetAutoParameterHandle(CTaMaterial::e_auto_lighting_silhouette))
        effect->SetBool(handle, m_bSilhouette ? 1 : 0);
    // The table refers to the members instead of copying them. A further colour override needs one
    // more row here; a null handle skips its row.
    const struct
    {
        CTaMaterial::EAutoParameter Parameter;
        const CTaRGBA<float>& Value;
    } colours[] = {
        {CTaMaterial::e_auto_lighting_silhouette_constant, m_silhouetteConstant},
        {CTaMaterial::e_auto_lighting_silhouette_color, m_silhouetteColor},
        {CTaMaterial::e_auto_modulate_color, m_modulateColor},
        {CTaMaterial::e_auto_saturate_color, m_saturateColor},
        {CTaMaterial::e_auto_self_illum_color2, m_selfIllumColor},
    };
    for (const auto& colour : colours)
        if (const char* handle = material.GetAutoParameterHandle(colour.Parameter))
            effect->SetVector(handle, colour.Value);
}

int CTaMaterialOverrideParametersList::GetMemoryUsage() const
{
    return GetParametersMemoryUsage() + int(sizeof(*this));
}
