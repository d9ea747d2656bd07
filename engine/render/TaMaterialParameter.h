// Material parameters: one typed value for a named effect parameter
// (CTaMaterialParameter), the ordered list a material binds into its effect
// (CTaMaterialParametersList), and that list with the per-object overrides
// of selected and frozen objects (CTaMaterialOverrideParametersList).
//
// A parameter keeps the effect's handle it was looked up with; binding skips
// parameters without one. Textures are not owned: they belong to the texture
// manager. A parameter is a small value (about 64 bytes and its name); lists
// start with room for 16 and grow. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"
#include "math/TaColor.h"

class CTaShader;
class CTaTexture;
class CTaMaterial;

class CTaMaterialParameter
{
public:
    // The value a parameter holds.
    enum EType : int32_t
    {
        e_type_int = 0,
        e_type_float = 1,
        e_type_bool = 2,
        e_type_color = 3,
        e_type_texture = 4,
    };

    // No name, no handle, an int 0: the empty parameter.
    CTaMaterialParameter() = default;
    CTaMaterialParameter(const CTaMaterialParameter&) = default;
    CTaMaterialParameter& operator=(const CTaMaterialParameter&) = default;
    virtual ~CTaMaterialParameter() = default;

    // Every field compares (the handle by address).
    bool operator==(const CTaMaterialParameter& other) const;
    bool operator!=(const CTaMaterialParameter& other) const { return !(*this == other); }

    // The one shared empty parameter that failed look-ups return.
    static const CTaMaterialParameter& EmptyMaterialParameter();

    // Name, handle, type and value.
    void Set(const char* name, const char* handle, bool value);
    void Set(const char* name, const char* handle, int value);
    void Set(const char* name, const char* handle, float value);
    void Set(const char* name, const char* handle, const CTaRGBA<float>& value);
    void Set(const char* name, const char* handle, CTaTexture* value);
    // Type and value only.
    void SetValueBool(bool value);
    void SetValueInt(int value);
    void SetValueFloat(float value);
    void SetValueColor(const CTaRGBA<float>& value);
    void SetValueTexturePtr(CTaTexture* value);

    TTaString<char> GetName() const { return m_sName; }
    const char* GetHandle() const { return m_pHandle; }
    void SetHandle(const char* handle) { m_pHandle = handle; }
    int GetType() const { return m_iType; }
    bool GetValueBool() const { return m_bValue; }
    int GetValueInt() const { return m_iValue; }
    float GetValueFloat() const { return m_fValue; }
    const CTaRGBA<float>& GetValueColor() const { return m_colorValue; }
    CTaTexture* GetValueTexturePtr() const { return m_pTexture; }

    // Sets the value into the effect through the handle; nothing without one.
    void Bind(CTaShader* effect) const;

    // The object and its name's characters.
    int GetMemoryUsage() const;

private:
    TTaString<char> m_sName;
    const char* m_pHandle = nullptr;  // the effect's, looked up by name
    int m_iType = e_type_int;
    bool m_bValue = false;
    int m_iValue = 0;
    float m_fValue = 0.0f;
    CTaRGBA<float> m_colorValue = CTaRGBA<float>(0.0f, 0.0f, 0.0f, 0.0f);
    CTaTexture* m_pTexture = nullptr;  // not owned
};

class CTaMaterialParametersList
{
public:
    // Needed shader flags: optional features a material's maps switch on.
    enum ENeededShaderFlags : int32_t
    {
        e_needed_self_illumination = 2,
        e_needed_environment = 4,
        e_needed_specular = 8,
    };

    CTaMaterialParametersList() = default;
    CTaMaterialParametersList(const CTaMaterialParametersList&) = default;
    CTaMaterialParametersList& operator=(const CTaMaterialParametersList&) = default;
    virtual ~CTaMaterialParametersList() = default;

    // Appends a copy; its index.
    int AddParameter(const CTaMaterialParameter& parameter)
    {
        m_aParameters.Add(parameter);
        return m_aParameters.GetCount() - 1;
    }
    // 0 <= index < count is the caller's duty.
    CTaMaterialParameter& GetParameter(int index) { return m_aParameters[index]; }
    const CTaMaterialParameter& GetParameter(int index) const { return m_aParameters[index]; }
    int GetParameterCount() const { return m_aParameters.GetCount(); }
    // The first parameter of exactly that name, else the empty parameter.
    const CTaMaterialParameter& FindParameterByName(const char* name) const;
    // The parameter at that index, else the empty parameter.
    const CTaMaterialParameter& FindParameterByIdentifier(int index) const;

    // ORs the bits in.
    void SetNeededShaderFlags(int flags) { m_iNeededShaderFlags |= flags; }
    int GetNeededShaderFlags() const { return m_iNeededShaderFlags; }

    // Each parameter with a handle, in list order.
    void Bind(CTaShader* effect) const;

    // The parameters' usage and the list object.
    int GetMemoryUsage() const;

protected:
    int GetParametersMemoryUsage() const;

private:
    CTaArray<CTaMaterialParameter> m_aParameters;
    int m_iNeededShaderFlags = 0;
};

class CTaMaterialOverrideParametersList : public CTaMaterialParametersList
{
public:
    CTaMaterialOverrideParametersList() = default;
    CTaMaterialOverrideParametersList(const CTaMaterialOverrideParametersList&) = default;
    CTaMaterialOverrideParametersList& operator=(const CTaMaterialOverrideParametersList&) = default;
    ~CTaMaterialOverrideParametersList() override = default;

    void SetSilhouette(bool on) { m_bSilhouette = on; }
    bool GetSilhouette() const { return m_bSilhouette; }
    void SetSilhouetteConstant(const CTaRGBA<float>& value) { m_silhouetteConstant = value; }
    const CTaRGBA<float>& GetSilhouetteConstant() const { return m_silhouetteConstant; }
    void SetSilhouetteColor(const CTaRGBA<float>& value) { m_silhouetteColor = value; }
    const CTaRGBA<float>& GetSilhouetteColor() const { return m_silhouetteColor; }
    void SetModulateColor(const CTaRGBA<float>& value) { m_modulateColor = value; }
    const CTaRGBA<float>& GetModulateColor() const { return m_modulateColor; }
    void SetSaturateColor(const CTaRGBA<float>& value) { m_saturateColor = value; }
    const CTaRGBA<float>& GetSaturateColor() const { return m_saturateColor; }
    void SetSelfIllumColor(const CTaRGBA<float>& value) { m_selfIllumColor = value; }
    const CTaRGBA<float>& GetSelfIllumColor() const { return m_selfIllumColor; }

    // The list's parameters, then each override whose parameter the
    // material's effect has, in the order of the members above.
    void Bind(const CTaMaterial& material, CTaShader* effect) const;

    // The parameters' usage and the override list object.
    int GetMemoryUsage() const;

private:
    bool m_bSilhouette = false;
    CTaRGBA<float> m_silhouetteConstant = CTaRGBA<float>(1.0f, 0.0f, 0.0f, 0.0f);
    CTaRGBA<float> m_silhouetteColor = CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f);
    // White: the entity effects multiply the whole picture by it, so an
    // object nobody tinted draws in its own colours (not black and clear).
    CTaRGBA<float> m_modulateColor = CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f);
    CTaRGBA<float> m_saturateColor = CTaRGBA<float>(0.0f, 0.0f, 0.0f, 0.0f);
    CTaRGBA<float> m_selfIllumColor = CTaRGBA<float>(0.0f, 0.0f, 0.0f, 0.0f);
};
